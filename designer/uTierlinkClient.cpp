/*
 * Runs an external proxy generator and turns what it writes into PHP source for a client module.
 * Run puts the settings as INI text into a temporary file, starts the program on it, waits while
 * the progress window stays usable, and leaves the result in a folder that the run object owns;
 * the Output methods read it from there. ProxyClassNames picks the class names out of such lines,
 * and ClientModuleMembers makes fields and accessors from the names. The output lasts until the
 * next Run or the object's end, so it must be read before either.
 */
#include "designer/uTierlinkClient.h"

#include "platform/ChildProcesses.h"
#include "platform/IniFile.h"
#include "platform/StringList.h"
#include "platform/Waiting.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

const QString KSection = QStringLiteral("VqConnection");
// The quotes are part of the match: an entry 'VqAdmin' is left out of the class list, while one
// such as 'VqAdminTools' stays.
const QString KAdminClass = QStringLiteral("'VqAdmin'");

}  // namespace

// The text carries the password, which is why Run narrows the file's permissions before writing
// it. The Output entry names the path that OutputText later reads, so both must come from the same
// OutputFile().
QString ConnectionIniText(const TTierlinkClientSettings &settings, const QString &outputFile)
{
    TIniFile ini;
    ini.WriteString(KSection, QStringLiteral("Protocol"), settings.Protocol);
    ini.WriteString(KSection, QStringLiteral("Language"), settings.Language);
    ini.WriteString(KSection, QStringLiteral("Host"), settings.Host);
    ini.WriteString(KSection, QStringLiteral("Port"), settings.Port);
    ini.WriteString(KSection, QStringLiteral("URLPath"), settings.URLPath);
    ini.WriteString(KSection, QStringLiteral("Context"), settings.Context);
    ini.WriteString(KSection, QStringLiteral("Username"), settings.UserName);
    ini.WriteString(KSection, QStringLiteral("Password"), settings.Password);
    ini.WriteString(KSection, QStringLiteral("Output"), outputFile);
    ini.WriteBool(KSection, QStringLiteral("PurePHPCode"), settings.PurePHPCode);
    return ini.Text();
}

QString ProxyGeneratorExitMeaning(int exitStatus)
{
    // The statuses Brenvik documents for its failures (it is a program of its
    // own; the IDE knows it by its exit statuses only).
    switch (exitStatus) {
    case 0:
        return QStringLiteral("The proxy was written.");
    case 2:
        return QStringLiteral("The proxy generator was started without a connection file.");
    case 3:
        return QStringLiteral("The proxy generator could not read its connection file.");
    case 4:
        return QStringLiteral("The proxy generator does not know the chosen language.");
    case 5:
        return QStringLiteral("The Tierlink server cannot be reached, or the connection settings are wrong.");
    case 6:
        return QStringLiteral("The Tierlink server refused the user name and password.");
    case 7:
        return QStringLiteral("The class information of the Tierlink server cannot be read.");
    case 8:
        return QStringLiteral("The proxy file cannot be written.");
    // Not a status the program returns itself: Run passes -1 when the process did not end
    // normally.
    case -1:
        return QStringLiteral("The proxy generator crashed.");
    default:
        return QStringLiteral("The proxy generator failed (exit status %1).").arg(exitStatus);
    }
}

QStringList ProxyClassNames(const QStringList &proxyLines)
{
    // The class list closes the proxy; it is read from its end up to the
    // line that opens it.
    static const QString entry = QStringLiteral("=>array(");
    QStringList classes;
    for (qsizetype i = proxyLines.size() - 1; i >= 0; --i) {
        const QString line = proxyLines.at(i).trimmed();
        // The opening line is tested first, so an entry on that same line is not read. When no
        // line holds this name, the scan goes on to the first line of the text.
        if (line.contains(QLatin1String("PHPProxyClassList")))
            break;
        // The closing quote must stand directly before the arrow. For 'TShop'=>array( the marker
        // is found at 7, and mid(1, 5) cuts out TShop.
        const qsizetype at = line.indexOf(entry);
        if (at < 0 || line.contains(KAdminClass))
            continue;
        // The class name between its quotes.
        const QString name = line.mid(1, at - 2).trimmed();
        if (!name.isEmpty())
            classes << name;
    }
    return classes;
}

QStringList ClientModuleMembers(const QStringList &classNames)
{
    QStringList lines;
    for (const QString &c : classNames) {
        // TShop gives n = Shop and l = shop, hence $_shopclient, readShopClient and
        // writeShopClient, while @return and new keep the full TShop. A name without a leading t,
        // such as Orders, is used whole.
        const QString n = c.startsWith(QLatin1Char('t'), Qt::CaseInsensitive) ? c.mid(1) : c;
        const QString l = n.toLower();
        lines << QStringLiteral("    protected $_%1client=null;").arg(l) << QString() << QStringLiteral("    /**")
              << QStringLiteral("    * @return %1").arg(c) << QStringLiteral("    */")
              << QStringLiteral("    function read%1Client() {").arg(n)
              << QStringLiteral("      if ($this->_%1client == null) $this->_%1client = new %2($this->VqRestConnection1->ConnectionInfo);")
                     .arg(l, c)
              << QStringLiteral("      return $this->_%1client;").arg(l) << QStringLiteral("    }")
              << QStringLiteral("    function write%1Client($value) { $this->_%2client=$value; }").arg(n, l);
    }
    return lines;
}

TProxyGeneratorRun::TProxyGeneratorRun() = default;

TProxyGeneratorRun::~TProxyGeneratorRun()
{
    delete FDir;
}

QString TProxyGeneratorRun::ProgramPath()
{
    return GetScriptsDir() + QStringLiteral("/Brenvik");
}

std::function<void(const QString &iniFile)> &TProxyGeneratorRun::StartedHook()
{
    // Handed out by reference so that a caller can assign it; while it is empty, Run skips the
    // call.
    static std::function<void(const QString &)> hook;
    return hook;
}

QString TProxyGeneratorRun::OutputFile() const
{
    // Empty before the first Run, when there is no folder yet.
    return FDir ? FDir->filePath(QStringLiteral("proxy.out")) : QString();
}

QString TProxyGeneratorRun::OutputText() const
{
    // A missing or unreadable file gives an empty text, the same as an empty proxy; Run reports
    // both alike after a successful exit.
    QFile file(OutputFile());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QStringList TProxyGeneratorRun::OutputLines() const
{
    TStringList lines;
    lines.SetText(OutputText());
    return lines.ToStringList();
}

bool TProxyGeneratorRun::Run(const TTierlinkClientSettings &settings, QWidget *parent)
{
    FMessage.clear();
    // A second Run discards the first one's folder, and its proxy with it.
    delete FDir;
    // A private folder (owner only) for the proxy.
    FDir = new QTemporaryDir;
    if (!FDir->isValid()) {
        FMessage = QStringLiteral("No temporary folder for the proxy: %1").arg(FDir->errorString());
        return false;
    }
    // The INI file holds the password: readable by its owner only, and
    // removed when this function ends, however it ends.
    QTemporaryFile ini(QDir::tempPath() + QStringLiteral("/tessaly-tierlink-XXXXXX.ini"));
    if (!ini.open()) {
        FMessage = QStringLiteral("The connection file cannot be written: %1").arg(ini.errorString());
        return false;
    }
    // Done before the write, so the password is never in the file under wider permissions.
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ini.write(ConnectionIniText(settings, OutputFile()).toUtf8());
    // The generator opens the file by name while it is still open here; without the flush it could
    // find the text missing, still in this process's buffer.
    ini.flush();

    // A range of 0 to 0 shows a busy bar, as there is no count of steps to report.
    QProgressDialog progress(QStringLiteral("Generating the client proxy from the Tierlink server..."),
                             QStringLiteral("Cancel"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("New Tierlink REST Client Module"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setValue(0);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancelled] { cancelled = true; });

    // The program runs while the window keeps working; it is stopped at the
    // time limit, on Cancel and when the IDE ends.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = ProgramPath();
    // Taken before the start: the modifier runs in the child, where getpid would answer the
    // child's own id.
    const qint64 ide = ::getpid();
    process.setChildProcessModifier([ide] { EndWithParent(ide); });
    process.start(program, {ini.fileName()}, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        FMessage = QStringLiteral("The proxy generator \"%1\" cannot be started: %2").arg(program, process.errorString());
        return false;
    }
    if (StartedHook())
        StartedHook()(ini.fileName());
    bool stopped = false;
    const bool ended = WaitUntil(
        [&] {
            // Looked at before Cancel: a generator that has already ended is judged by its exit
            // status, even if Cancel was pressed in the same moment.
            if (process.state() == QProcess::NotRunning)
                return true;
            stopped = cancelled || progress.wasCanceled() || QCoreApplication::closingDown();
            return stopped;
        },
        // The progress window's Cancel takes the user's click.
        TimeLimit, nullptr, TWaitInput::Delivered);
    progress.reset();
    // ended is false when the time limit passed; stopped is true after Cancel or when the
    // application closes. In both cases the process may still be running, so it is killed and
    // given up to five seconds to go.
    if (!ended || stopped) {
        process.kill();
        process.waitForFinished(5000);
        // Only the time limit leaves a message. After Cancel or at closing, it stays empty as
        // cleared at the start, so a caller can tell these from a failure.
        if (!ended)
            FMessage = QStringLiteral("The proxy generator did not end within %1 seconds and was stopped.")
                           .arg(TimeLimit / 1000);
        return false;
    }
    const int exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitStatus != 0) {
        FMessage = ProxyGeneratorExitMeaning(exitStatus);
        // With the channels merged, this holds what the program wrote to its error output as well.
        const QString said = QString::fromUtf8(process.readAll()).trimmed();
        if (!said.isEmpty())
            FMessage += QStringLiteral("\n\n") + said;
        return false;
    }
    // An exit status of 0 alone is not enough: without any lines there would be nothing to take
    // classes from.
    if (OutputLines().isEmpty()) {
        FMessage = QStringLiteral("The proxy generator wrote no proxy.");
        return false;
    }
    return true;
}
