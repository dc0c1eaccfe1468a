// The test log: its entries, the counters that number the side files, and
// the results file.

#include "tests/common/TestSupport.h"

#include "selftest/uTestLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

QString readText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class tst_testlog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FFolder = std::make_unique<QTemporaryDir>();
        SetLogOutputFolder(FFolder->path());
        TestLog()->clear();
        TestLog()->files = 0;
    }

    void emptyRunWritesHeaderOnly()
    {
        TestLog()->saveresults();
        QCOMPARE(readText(FFolder->filePath("testresults.txt")), QStringLiteral("0 errors\n \n"));
    }

    void entriesAndErrorCount()
    {
        TTestLog *log = TestLog();
        log->AddError(QStringLiteral("first"));
        log->AddMessage(QStringLiteral("hello"));
        log->AddError(QStringLiteral("second"));
        log->AddMultiline(QStringLiteral("Source code"), QStringLiteral("a\nb\nc"));
        log->saveresults();
        const QStringList lines = readText(FFolder->filePath("testresults.txt")).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("2 errors"));
        QCOMPARE(lines.value(1), QStringLiteral(" "));
        QVERIFY(lines.value(2).startsWith(QStringLiteral("*ERROR* ")));
        QVERIFY(lines.value(2).endsWith(QStringLiteral(" first ")));
        QVERIFY(lines.value(3).startsWith(QStringLiteral("INFO ")));
        QVERIFY(lines.value(3).endsWith(QStringLiteral(" hello ")));
        // The entry: kind, time, message, data; the text goes on over three
        // lines.
        const QString time = TTestLog::TimeText(log->items.at(3)->timestamp);
        QCOMPARE(lines.value(5), QStringLiteral("MULTILINE ") + time + QStringLiteral(" Source code a"));
        QCOMPARE(lines.value(6), QStringLiteral("b"));
        QCOMPARE(lines.value(7), QStringLiteral("c"));
        QCOMPARE(lines.size(), 9);  // the last line break ends the file
    }

    void sideFilesShareNumbers()
    {
        TTestLog *log = TestLog();
        TTestRecord *first = log->AddFileComparison(QStringLiteral("Files do not match"), QStringLiteral("one"),
                                                    QStringLiteral("two"));
        const QString folder = FFolder->path();
        QCOMPARE(first->data, folder + QStringLiteral("/file1.txt@#@") + folder + QStringLiteral("/file2.txt"));
        QCOMPARE(log->GetFileName(QStringLiteral("tree")), folder + QStringLiteral("/tree3.txt"));
        TTestRecord *named = log->AddFileComparison(QStringLiteral("named"), QStringLiteral("produced"),
                                                    QStringLiteral("expected"), QStringLiteral("\\Designer\\unit1.php"));
        QCOMPARE(named->data,
                 folder + QStringLiteral("/Designer/unit1.php@#@") + folder + QStringLiteral("/file4.txt"));
        QCOMPARE(readText(folder + QStringLiteral("/Designer/unit1.php")), QStringLiteral("produced"));
        QCOMPARE(readText(folder + QStringLiteral("/file4.txt")), QStringLiteral("expected"));

        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QCOMPARE(log->AddBitmap(QStringLiteral("Original"), picture)->data, folder + QStringLiteral("/bitmap1.bmp"));
        QCOMPARE(log->AddBitmap(QStringLiteral("Current"), picture, QStringLiteral("\\Bookmark\\allset.bmp"))->data,
                 folder + QStringLiteral("/Bookmark/allset.bmp"));
        QCOMPARE(log->AddBitmap(QStringLiteral("Original"), picture)->data, folder + QStringLiteral("/bitmap2.bmp"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/Bookmark/allset.bmp")));

        TTestRecord *exception = log->AddException(QStringLiteral("it broke"));
        QCOMPARE(exception->msg, QStringLiteral("Check exception details below"));
        QCOMPARE(exception->atype, QStringLiteral("EXCEPTION"));
        QCOMPARE(readText(exception->data), QStringLiteral("it broke"));
        QCOMPARE(log->errorcount, 0);

        // Clearing keeps the file counter.
        log->clear();
        QCOMPARE(log->GetFileName(QStringLiteral("tree")), folder + QStringLiteral("/tree5.txt"));
    }

    // An entry with a side file comes only with its file: a picture or an
    // exception text that cannot be written adds no entry (and takes no
    // number), and the failure is raised.
    void failedSideFilesAddNoEntry()
    {
        TTestLog *log = TestLog();
        const QString folder = FFolder->path();
        // A file where the picture's folder would have to be.
        testsupport::writeFile(folder + QStringLiteral("/blocker"), "not a folder");
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 log->AddBitmap(QStringLiteral("Current"), picture, QStringLiteral("\\blocker\\x.bmp")));
        QCOMPARE(log->items.size(), 0);
        // A folder where the exception text would have to be.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("exception1.txt")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, log->AddException(QStringLiteral("it broke")));
        QCOMPARE(log->items.size(), 0);
        QCOMPARE(log->exceptions, 0);
        // A comparison whose produced text cannot be written.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 log->AddFileComparison(QStringLiteral("differ"), QStringLiteral("a"),
                                                        QStringLiteral("b"), QStringLiteral("\\blocker\\unit.php")));
        QCOMPARE(log->items.size(), 0);

        // Written pictures and texts add their entries as before; a picture
        // named ".png" is a PNG.
        TTestRecord *png = log->AddBitmap(QStringLiteral("Current"), picture, QStringLiteral("\\Shots\\a.png"));
        QCOMPARE(png->data, folder + QStringLiteral("/Shots/a.png"));
        QFile written(png->data);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.read(4), QByteArray("\x89PNG"));
        QCOMPARE(log->AddBitmap(QStringLiteral("Original"), picture)->data, folder + QStringLiteral("/bitmap1.bmp"));
        QCOMPARE(log->items.size(), 2);
    }

private:
    std::unique_ptr<QTemporaryDir> FFolder;
};

TESSALY_TEST(tst_testlog)
#include "tst_testlog.moc"
