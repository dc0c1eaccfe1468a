/*
 * Helpers the IDE shares: its folders, uniquely named files, string and list conversions, saved
 * histories, child processes, window and key handling, fonts and file versions. Most stand alone,
 * but temporary files build on the private folder from GetTempDirectory, and both functions that
 * run a program share one wait loop. Folder and file creation report failure by throwing
 * ESilentException, while running a program reports it through TRunOutcome. The fallback folder,
 * the font list and the TCommon object are made on first use and kept in function statics without
 * a lock, so they belong to one thread.
 */
#include "services/uCommon.h"

#include "platform/ChildProcesses.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/StringList.h"
#include "platform/TextEncoding.h"
#include "platform/Waiting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TESSALY_VERSION
// Used only when the build defines no version; getAppVersionInfo splits it at the dots, so it must
// stay a dotted number.
#define TESSALY_VERSION "4.0.0"
#endif

ESilentException::ESilentException(const QString &message)
    : FMessage(message), FWhat(message.toUtf8())
{
}

// ---- Folders and files ---------------------------------------------------

QString GetInstallRoot()
{
    // The parent of the folder that holds the executable: a program in /opt/ide/bin gives
    // /opt/ide.
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("..")));
}

QString GetScriptsDir()
{
    return PathJoin(GetInstallRoot(), QStringLiteral("scripts"));
}

QString GetUserDir()
{
    TRegistry reg;
    // A stored folder counts only while it exists; otherwise the platform's data folder takes its
    // place.
    if (reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\userdir"))) {
        const QString stored = reg.ReadString(QStringLiteral("userdir"));
        if (!stored.isEmpty() && QFileInfo(FromStoredPath(stored)).isDir())
            return FromStoredPath(stored);
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        throw ESilentException(QStringLiteral("Could not determine User dir path"));
    return ExcludeTrailingPathDelimiter(data);
}

QString GetUserDataDir()
{
    const QString dir = IncludeTrailingPathDelimiter(PathJoin(GetUserDir(), QStringLiteral("Maravel/Corvane/4.0")));
    QDir().mkpath(dir);
    return dir;
}

QString GetMyDocumentsDir()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        throw ESilentException(QStringLiteral("Could not determine My Documents path"));
    return ExcludeTrailingPathDelimiter(docs);
}

namespace {

// A folder is safe for private temporary files when it is a real folder (not
// a link) that this user owns and nobody else may enter.
bool isPrivateFolder(const QByteArray &path)
{
    // lstat looks at the name itself, so a link to a folder is seen as a link and refused.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    // The mask 077 covers all rights of group and others: mode 0750 leaves 050 and is refused,
    // 0700 leaves 0 and passes.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

QString GetTempDirectory()
{
    // The system folder is shared by every user; this user's files go into
    // a folder of its own. Should the expected name be taken by something
    // that is not ours, a fresh folder serves for the rest of the run.
    static QString fallback;
    // Checked again on each call, because the folder may have been removed or changed during the
    // run.
    if (!fallback.isEmpty() && isPrivateFolder(QFile::encodeName(fallback)))
        return fallback;

    const QString base = ExcludeTrailingPathDelimiter(QDir::tempPath());
    const QString dir = base + QStringLiteral("/corvane-%1").arg(::geteuid());
    const QByteArray encoded = QFile::encodeName(dir);
    // Creating comes first and the check second, so no other process can slip in between a check
    // and the creation. For user id 1000 the folder is "corvane-1000" under the system's temporary
    // folder.
    if (::mkdir(encoded.constData(), 0700) == 0 || isPrivateFolder(encoded))
        return dir + QLatin1Char('/');

    // mkdtemp writes the chosen name over the X characters in this buffer, so it has to be a
    // modifiable copy; it creates the folder with mode 0700.
    QByteArray templ = QFile::encodeName(dir + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(templ.data())) {
        fallback = QFile::decodeName(templ) + QLatin1Char('/');
        return fallback;
    }
    throw ESilentException(QStringLiteral("Cannot create a temporary folder in %1: %2")
                               .arg(base, QString::fromLocal8Bit(std::strerror(errno))));
}

namespace {

// Creates an empty file and returns its name; the file stays on disk and removing it is up to the
// caller. The process's umask may narrow the given mode.
QString createUniqueFile(const QString &folder, const QString &extension, mode_t mode)
{
    const QString dir = IncludeTrailingPathDelimiter(folder);
    for (int attempt = 0; attempt < 10000; ++attempt) {
        // The bound is below 2^31, so eight hex digits always suffice: 255 with ".tmp" becomes
        // "~000000FF.tmp".
        const quint32 number = QRandomGenerator::global()->bounded(2147483647u);
        const QString name = dir + QLatin1Char('~')
                             + QStringLiteral("%1").arg(number, 8, 16, QLatin1Char('0')).toUpper()
                             + extension;
        // O_EXCL makes the test for a free name and the creation a single step, so two processes
        // can never get the same file.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Only a taken name is worth another try; any other error, such as a missing folder, would
        // repeat 10000 times.
        if (errno != EEXIST)
            throw ESilentException(QStringLiteral("Cannot create a file in %1: %2")
                                       .arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    }
    throw ESilentException(QStringLiteral("Cannot find a free file name in %1").arg(dir));
}

}  // namespace

QString GetUniqueTempFileName(const QString &Extension)
{
    return createUniqueFile(GetTempDirectory(), Extension, 0600);
}

QString GetTempFileNameIn(const QString &Folder, const QString &Extension)
{
    // Unlike the private temporary files, this one gets the ordinary rights of a new file, 0666
    // less the umask.
    return createUniqueFile(FromStoredPath(Folder), Extension, 0666);
}

QString ExpandFileNameFrom(const QString &Dir, const QString &FileName)
{
    const QString base = QDir(FromStoredPath(Dir)).absolutePath();
    return ExpandFileName(FromStoredPath(FileName), base);
}

bool IsValidFileName(const QString &Name)
{
    if (Name.isEmpty())
        return false;
    // Characters from 128 up are let through before the cast to char, which would cut them down to
    // an unrelated ASCII character: U+012F would become "/".
    for (const QChar c : Name)
        if (c.unicode() != 0 && c.unicode() < 128 && std::strchr(InvalidFileNameChars, char(c.unicode())))
            return false;
    return true;
}

// ---- Strings -------------------------------------------------------------

QString MakeIdentifier(const QString &Text)
{
    QString text = Text;
    text.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const qsizetype slash = text.lastIndexOf(QLatin1Char('\\'));
    // An extension is removed only when there is a folder part: "src/my-unit.php" gives "my_unit",
    // but "my-unit.php" gives "my_unit_php".
    if (slash >= 0) {
        text = text.mid(slash + 1);
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            text.truncate(dot);
    }
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ok)
            c = QLatin1Char('_');
    }
    return text;
}

QString MakeValidIdentifier(const QString &Text)
{
    const QString trimmed = Text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Component");
    QString ident = MakeIdentifier(trimmed);
    // The underscore may be typed or stand for a replaced character: "_box" becomes "Cbox", and
    // "Übung" becomes "Cbung".
    if (ident.startsWith(QLatin1Char('_')))
        ident[0] = QLatin1Char('C');
    return ident;
}

QString ReverseString(const QString &S)
{
    QString r = S;
    std::reverse(r.begin(), r.end());
    return r;
}

// Positions count from 1 and 0 means not found: "b" in "abcb" gives 4. An empty search text counts
// as not found.
int LastPos(const QString &SubStr, const QString &S)
{
    if (SubStr.isEmpty())
        return 0;
    const qsizetype i = S.lastIndexOf(SubStr);
    return i < 0 ? 0 : int(i) + 1;
}

QString StripFirstAndLastChar(const QString &S)
{
    return S.size() < 2 ? QString() : S.mid(1, S.size() - 2);
}

void SplitDelimited(QChar Delimiter, const QString &Text, TStringList *List)
{
    Q_ASSERT_X(List, "SplitDelimited", "no list given");
    // The delimiter settings must be in place before the text is parsed, and they stay on the
    // caller's list afterwards.
    List->Clear();
    List->SetStrictDelimiter(true);
    List->SetDelimiter(Delimiter);
    List->SetQuoteChar(QLatin1Char('"'));
    List->SetDelimitedText(Text);
}

void CopyValueNames(const TStringList &Source, TStringList &Target)
{
    // Source and Target must be different lists, as clearing the target would otherwise empty the
    // source before it is read.
    Target.Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Target.Add(Source.Names(i));
}

void ConvertStringsToASCII(TStringList &List)
{
    // A sorted list is re-sorted afterwards, as the changed lines may sort
    // differently.
    const bool sorted = List.Sorted();
    List.SetSorted(false);
    for (int i = 0; i < List.Count(); ++i) {
        const QString &line = List.Strings(i);
        QString ascii;
        ascii.reserve(line.size());
        for (qsizetype k = 0; k < line.size(); ++k) {
            const QChar c = line.at(k);
            if (c.unicode() < 128) {
                ascii += c;
            } else {
                ascii += QLatin1Char('?');
                // One character outside the basic plane is one "?".
                if (c.isHighSurrogate() && k + 1 < line.size() && line.at(k + 1).isLowSurrogate())
                    ++k;
            }
        }
        if (ascii != line)
            List.SetStrings(i, ascii);
    }
    List.SetSorted(sorted);
}

void FreeNestedStringLists(TStringList &List)
{
    for (int i = 0; i < List.Count(); ++i) {
        auto *nested = qvariant_cast<TStringList *>(List.Objects(i));
        if (!nested)
            continue;
        // The deepest lists go first, and the entry is cleared before its list is deleted, so no
        // entry keeps a dangling pointer. A nested list must hang on one entry only, or it would
        // be deleted twice.
        FreeNestedStringLists(*nested);
        List.SetObjects(i, QVariant());
        delete nested;
    }
}

// ---- Settings-backed histories -------------------------------------------

void SaveStringsToRegistry(const QString &Key, const QString &ValueName, const TStringList &List)
{
    TRegistry reg;
    if (reg.OpenKey(Key, true))
        reg.WriteString(ValueName, List.Text());
}

void LoadStringsFromRegistry(const QString &Key, const QString &ValueName, TStringList &List)
{
    TRegistry reg;
    // When the key cannot be opened, the list keeps what it held, so defaults set beforehand
    // survive.
    if (reg.OpenKeyReadOnly(Key))
        List.SetText(reg.ReadString(ValueName));
}

void AddComboTextToItems(QComboBox *Combo)
{
    if (!Combo)
        return;
    const QString text = Combo->currentText();
    // MatchFixedString ignores case, so "Index" is not added beside "index".
    if (Combo->findText(text, Qt::MatchFixedString) < 0)
        Combo->addItem(text);
}

// ---- Processes -----------------------------------------------------------

namespace {

// A program the IDE waits for ends with the IDE, however the IDE ends.
void endsWithTheIde(QProcess &process)
{
    // The id is taken here because the modifier runs in the child process, where getpid would
    // return the child's own id. It must be set before the process starts.
    const qint64 ide = ::getpid();
    process.setChildProcessModifier([ide] { EndWithParent(ide); });
}

// Waits for a started process while the event loop keeps running; kills it
// when the wait ends for another reason than its end.
TRunOutcome waitForProcess(QProcess &process, const TRunOptions &options)
{
    TRunOutcome stop = TRunOutcome::Finished;
    const bool ended = WaitUntil(
        [&] {
            // The end of the process is tested before the cancel request, so a program that has
            // already finished is reported as finished.
            if (process.state() == QProcess::NotRunning)
                return true;
            if ((options.cancelled && options.cancelled()) || QCoreApplication::closingDown()) {
                stop = TRunOutcome::Cancelled;
                return true;
            }
            return false;
        },
        // The caller's window may offer Cancel: the user's input reaches it.
        options.timeoutMs > 0 ? options.timeoutMs : -1, nullptr, TWaitInput::Delivered);
    if (!ended)
        stop = TRunOutcome::TimedOut;
    if (stop != TRunOutcome::Finished) {
        process.kill();
        // Gives the killed process up to five seconds to go, so that the QProcess object is
        // normally not destroyed while it still runs.
        process.waitForFinished(5000);
    }
    return stop;
}

}  // namespace

TRunOutcome RunAndCaptureOutput(const QString &Program, const QStringList &Arguments,
                                TStringList &Output, const TRunOptions &Options)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    if (!Options.workingDirectory.isEmpty())
        process.setWorkingDirectory(Options.workingDirectory);
    endsWithTheIde(process);
    process.start(Program, Arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return TRunOutcome::NotStarted;
    // A program that reads its input meets the end of file instead of waiting for text that never
    // comes.
    process.closeWriteChannel();
    const TRunOutcome outcome = waitForProcess(process, Options);
    // Runs after a cancel or timeout too, so the output printed until then is still appended.
    // Lines already in Output stay.
    const QString text = DecodeText(process.readAll());
    if (!text.isEmpty()) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // A final line feed ends the last line and starts no new one: "a", line feed, "b", line
        // feed gives two lines, not three.
        if (lines.last().isEmpty())
            lines.removeLast();
        for (QString &line : lines) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            Output.Add(line);
        }
    }
    return outcome;
}

TRunOutcome ShellExecuteAndWait(const QString &FileName, const QStringList &Parameters,
                                const TRunOptions &Options)
{
    QProcess process;
    // The program writes straight to the IDE's own output and error streams; nothing is captured.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!Options.workingDirectory.isEmpty())
        process.setWorkingDirectory(Options.workingDirectory);
    endsWithTheIde(process);
    process.start(FileName, Parameters, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return TRunOutcome::NotStarted;
    return waitForProcess(process, Options);
}

// ---- Windows -------------------------------------------------------------

bool ForceForegroundWindow(QWidget *Window)
{
    if (!Window)
        return false;
    QWidget *window = Window->window();
    if (window->isMinimized())
        window->showNormal();
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    // Activation is only a request to the window system, so pending events are handled before
    // asking whether it took effect.
    QCoreApplication::processEvents();
    return window->isActiveWindow();
}

void PostKeyToWindow(QWidget *Window, int Key, int Flags)
{
    if (!Window)
        return;
    // Keys go to the child widget that has the focus, as typed ones would, or to the window itself
    // when none has.
    QWidget *target = Window->focusWidget() ? Window->focusWidget() : Window;
    Qt::KeyboardModifiers modifiers;
    if (Flags & pkShift)
        modifiers |= Qt::ShiftModifier;
    if (Flags & pkAlt)
        modifiers |= Qt::AltModifier;
    if (Flags & pkCtrl)
        modifiers |= Qt::ControlModifier;
    // Printable keys carry their character, as a keyboard would type it.
    QString text;
    // With Alt or Ctrl held the key is a command and carries no text. Key 0x41 carries "a", or "A"
    // with Shift.
    if (!(Flags & (pkAlt | pkCtrl)) && Key >= 0x20 && Key <= 0x7E) {
        const QChar c(Key);
        text = (Flags & pkShift) ? QString(c.toUpper()) : QString(c.toLower());
    }
    // The event queue takes ownership of posted events and deletes them, so they must be created
    // with new.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Key, modifiers, text));
    QCoreApplication::processEvents();
}

TStringList &ScreenFonts()
{
    static TStringList fonts;
    static bool filled = false;
    if (!filled) {
        filled = true;
        fonts.Clear();
        const QStringList families = QFontDatabase::families();
        for (const QString &family : families) {
            const int type = QFontDatabase::isSmoothlyScalable(family) ? 4 : 1;
            fonts.AddObject(family.left(32), type);
        }
        // Sorting is switched on once all families are in. The list is filled a single time, so
        // fonts installed later do not appear until the next start.
        fonts.SetSorted(true);
    }
    return fonts;
}

void FillScreenFonts()
{
    ScreenFonts();
}

TStringList &StyleNames()
{
    static TStringList names;
    return names;
}

// ---- TCommon -------------------------------------------------------------

namespace {

QString fourPartVersion(const QStringList &parts)
{
    QStringList p = parts.mid(0, 4);
    while (p.size() < 4)
        p.append(QStringLiteral("0"));
    return QLatin1Char(' ') + p.join(QLatin1Char('.'));
}

}  // namespace

QString TCommon::getAppVersionInfo(const QString &path)
{
    const QFileInfo info(FromStoredPath(path));
    if (!info.exists())
        return QString();
    // Canonical paths are compared so that the running program is recognised through a link as
    // well. The path of the executable needs an application object, hence the first test.
    if (QCoreApplication::instance()
        && info.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
        return fourPartVersion(QStringLiteral(TESSALY_VERSION).split(QLatin1Char('.')));
    // A shared library carries its version in its file name; a link such as
    // "libx.so.1" leads to the fully versioned file, which is asked first.
    static const QRegularExpression soVersion(QStringLiteral("\\.so\\.(\\d+(?:\\.\\d+){0,3})$"));
    for (const QString &name : {QFileInfo(info.canonicalFilePath()).fileName(), info.fileName()}) {
        const QRegularExpressionMatch m = soVersion.match(name);
        if (m.hasMatch())
            return fourPartVersion(m.captured(1).split(QLatin1Char('.')));
    }
    return QString();
}

bool TCommon::getFileOwner(const QString &FileName, QString &Domain, QString &Username)
{
    const QFileInfo info(FromStoredPath(FileName));
    if (!info.exists())
        return false;
    const QString owner = info.owner();
    if (owner.isEmpty())
        return false;
    // Both results are written only on success; on false the caller's strings are unchanged.
    // Domain is the name of this machine.
    Username = owner;
    Domain = QSysInfo::machineHostName();
    return true;
}

void TCommon::RemovePageControlBorder(QTabWidget *pagecontrol)
{
    if (!pagecontrol)
        return;
    // With the tab bar hidden the user cannot switch pages there, so the code has to select them.
    pagecontrol->tabBar()->hide();
    // Document mode draws no frame around the pages.
    pagecontrol->setDocumentMode(true);
}

TCommon &Common()
{
    static TCommon *common = nullptr;
    if (!common) {
        common = new TCommon(QCoreApplication::instance());
        // The application object owns the instance and deletes it; clearing the pointer then keeps
        // a later call from returning a deleted object.
        QObject::connect(common, &QObject::destroyed, [] { common = nullptr; });
    }
    return *common;
}
