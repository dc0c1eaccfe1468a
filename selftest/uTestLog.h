#pragma once
// The test log of a self-test run: every entry the run produces (messages,
// errors, multi-line texts, exceptions, file comparisons, pictures) kept in
// memory, the attachments written at once as side files of the run's log
// folder, and the whole log written to "testresults.txt" there whenever the
// runner asks.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One entry.
class TTestRecord
{
public:
    QString atype;      // "INFO", "*ERROR*", "MULTILINE", "EXCEPTION", "FILECMP", "BITMAP"
    QString data;       // a file name, two joined by "@#@", or a text
    QDateTime timestamp;
    QString msg;
};

class TTestLog : public QObject
{
    Q_OBJECT
public:
    explicit TTestLog(QObject *owner = nullptr);
    ~TTestLog() override;

    QList<TTestRecord *> items;
    int errorcount = 0;
    int bitmaps = 0;
    int files = 0;
    int exceptions = 0;

    TTestRecord *AddMessage(const QString &msg);
    TTestRecord *AddError(const QString &msg);
    TTestRecord *AddMultiline(const QString &msg, const QString &multiline);
    // The text is the exception's; the entry's message is fixed.
    TTestRecord *AddException(const QString &str);
    TTestRecord *AddFileComparison(const QString &str, const QString &file1, const QString &file2,
                                   const QString &filename = QString());
    TTestRecord *AddBitmap(const QString &str, const QImage &bmp, const QString &bmpname = QString());
    // A numbered file name in the log folder for a test's own output.
    QString GetFileName(const QString &base);
    void clear();
    // Rewrites "testresults.txt" in the log folder. Raises
    // std::runtime_error when the file cannot be written.
    void saveresults();
    // The log viewer, modally.
    void showresults();

    // The "c" date-time text of an entry (results file and viewer).
    static QString TimeText(const QDateTime &time);

private:
    TTestRecord *add(const QString &msg);
    static QString fullName(const QString &relative);
};

// The one log of the process, created on first use.
TTestLog *TestLog();
// The folder of the current run's log; side files and the results file go
// below it.
QString LogOutputFolder();
void SetLogOutputFolder(const QString &folder);
// The lines of a log, side file or reference text; std::runtime_error when
// the file cannot be opened.
QStringList ReadLogLines(const QString &fileName);
