/*
 * Collects the entries of a test run in one shared TTestLog and turns them into text on disk. Each
 * Add method goes through add(), which stamps the time and appends the record; type and data are
 * then filled in as needed. Attachments are written before that, under names fullName() builds
 * from the folder given to SetLogOutputFolder(), so the folder has to be set first. saveresults()
 * later reads the same list.
 */
#include "selftest/uTestLog.h"

#include "selftest/uLogViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<TTestLog> g_log;
QString g_logOutputFolder;

// Side file names in the log use "\" as in the reference names the suites
// pass ("\Designer\unit1.php"); on disk they are "/".
QString toSlashes(QString name)
{
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Creates missing parent folders first, because a given name may lead into a subfolder, such as
// "Designer/unit1.php", and QFile creates none itself. An existing file is overwritten.
void writeText(const QString &fileName, const QString &text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    file.write(text.toUtf8());
}

}  // namespace

TTestLog *TestLog()
{
    // Made without a QObject owner, since g_log alone deletes it; callers only borrow the pointer.
    if (!g_log)
        g_log = std::make_unique<TTestLog>();
    return g_log.get();
}

QString LogOutputFolder()
{
    return g_logOutputFolder;
}

void SetLogOutputFolder(const QString &folder)
{
    g_logOutputFolder = folder;
}

TTestLog::TTestLog(QObject *owner) : QObject(owner) {}

TTestLog::~TTestLog()
{
    // Records are plain objects, not QObject children, so Qt's ownership would not free them.
    qDeleteAll(items);
}

QString TTestLog::TimeText(const QDateTime &time)
{
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(time.time(), QLocale::LongFormat);
}

QString TTestLog::fullName(const QString &relative)
{
    return QDir::cleanPath(LogOutputFolder() + QLatin1Char('/') + toSlashes(relative));
}

// The list owns the record; the returned pointer is valid until clear() or the log's destruction.
// "INFO" stands unless the caller overwrites it.
TTestRecord *TTestLog::add(const QString &msg)
{
    auto *record = new TTestRecord;
    record->atype = QStringLiteral("INFO");
    record->timestamp = QDateTime::currentDateTime();
    record->msg = msg;
    items.append(record);
    return record;
}

TTestRecord *TTestLog::AddMessage(const QString &msg)
{
    return add(msg);
}

TTestRecord *TTestLog::AddError(const QString &msg)
{
    // SelfTestExitStatus() reads this count, so a single error makes the run return 1.
    ++errorcount;
    TTestRecord *record = add(msg);
    record->atype = QStringLiteral("*ERROR*");
    return record;
}

TTestRecord *TTestLog::AddMultiline(const QString &msg, const QString &multiline)
{
    TTestRecord *record = add(msg);
    record->atype = QStringLiteral("MULTILINE");
    record->data = multiline;
    return record;
}

// The entries with a side file are added only once their file is written:
// an entry never names a file that is not there (the log viewer shows it).

TTestRecord *TTestLog::AddException(const QString &str)
{
    // The number is counted only after the write, so a failed attempt leaves it free for the next
    // one. Unlike writeText(), this creates no folder: the log folder must exist.
    const QString name = fullName(QStringLiteral("exception%1.txt").arg(exceptions + 1));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(str.toUtf8()) < 0)
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(name, file.errorString())
                                     .toStdString());
    ++exceptions;
    TTestRecord *record = add(QStringLiteral("Check exception details below"));
    record->atype = QStringLiteral("EXCEPTION");
    record->data = name;
    return record;
}

TTestRecord *TTestLog::AddFileComparison(const QString &str, const QString &file1, const QString &file2,
                                         const QString &filename)
{
    // The two names are built in separate statements to fix their order: from files at 0, an
    // unnamed pair becomes file1.txt and file2.txt, while a named first file leaves file1.txt to
    // the second.
    const QString first =
        filename.isEmpty() ? fullName(QStringLiteral("file%1.txt").arg(++files)) : fullName(filename);
    const QString second = fullName(QStringLiteral("file%1.txt").arg(++files));
    writeText(first, file1);
    writeText(second, file2);
    TTestRecord *record = add(str);
    record->atype = QStringLiteral("FILECMP");
    record->data = first + QStringLiteral("@#@") + second;
    return record;
}

TTestRecord *TTestLog::AddBitmap(const QString &str, const QImage &bmp, const QString &bmpname)
{
    const QString name =
        bmpname.isEmpty() ? fullName(QStringLiteral("bitmap%1.bmp").arg(bitmaps + 1)) : fullName(bmpname);
    QDir().mkpath(QFileInfo(name).absolutePath());
    // A picture named after a PNG reference is a PNG, any other a bitmap.
    const bool png = QFileInfo(name).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
    if (!bmp.save(name, png ? "PNG" : "BMP"))
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(name).toStdString());
    // Only generated names use up a number, and only after a successful save.
    if (bmpname.isEmpty())
        ++bitmaps;
    TTestRecord *record = add(str);
    record->atype = QStringLiteral("BITMAP");
    record->data = name;
    return record;
}

QString TTestLog::GetFileName(const QString &base)
{
    // Shares its counter with AddFileComparison(): with files at 2, base "out" gives "out3.txt".
    // Only the name is made, not the file.
    ++files;
    return fullName(base + QString::number(files) + QStringLiteral(".txt"));
}

void TTestLog::clear()
{
    errorcount = 0;
    bitmaps = 0;
    exceptions = 0;
    qDeleteAll(items);
    items.clear();
}

void TTestLog::saveresults()
{
    QString text = QStringLiteral("%1 errors\n \n").arg(errorcount);
    for (const TTestRecord *record : std::as_const(items))
        text += record->atype + QLatin1Char(' ') + TimeText(record->timestamp) + QLatin1Char(' ') + record->msg +
                QLatin1Char(' ') + record->data + QLatin1Char('\n');
    const QString name = fullName(QStringLiteral("testresults.txt"));
    // Replaced whole, so a reader never sees half a file.
    QSaveFile file(name);
    // The earlier results stay in place until commit() succeeds; leaving by the exception discards
    // the new text.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(name, file.errorString())
                                     .toStdString());
}

void TTestLog::showresults()
{
    TLogViewer viewer(this);
    viewer.exec();
}

QStringList ReadLogLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    QStringList lines;
    QTextStream in(&file);
    // readLine() drops the line ends, and a final line break adds no empty line: "a\nb\n" gives
    // two entries, an empty file none.
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}
