// The primitives suites are written with: picture difference and the
// comparisons and references of pictures, the points of a mouse line, text
// and binary file comparisons and the test resources.

#include "tests/common/TestSupport.h"

#include "selftest/uAutoTest.h"
#include "selftest/uTestLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// A window of known colours: red left half, blue right half, and a green
// child 30 x 20 at (10, 10).
class TPainted : public QWidget
{
public:
    // The child is owned by the window through Qt's parent link. It needs autoFillBackground, as a
    // child widget otherwise leaves its background unpainted and the red of the window would show
    // through.
    TPainted()
    {
        resize(100, 60);
        child = new QWidget(this);
        child->setGeometry(10, 10, 30, 20);
        child->setAutoFillBackground(true);
        QPalette palette = child->palette();
        palette.setColor(QPalette::Window, Qt::green);
        child->setPalette(palette);
    }
    // Not to be deleted by hand: the window deletes it as its parent.
    QWidget *child;

protected:
    // Red covers x 0 to 49 and blue x 50 to 99. The tests count on the border at 50, so the
    // numbers must match the 100 x 60 size set in the constructor.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 50, 60, Qt::red);
        painter.fillRect(50, 0, 50, 60, Qt::blue);
    }
};

// A copy of the picture with every tenth pixel of each row made white.
QImage tenthChanged(const QImage &picture)
{
    // The conversion gives a format that can hold white whatever the source was, and leaves the
    // caller's picture alone.
    QImage changed = picture.convertToFormat(QImage::Format_RGB32);
    // At a width of 100, the columns 0, 10 up to 90 change, which is 10 of 100 or a share of 0.10.
    // White occurs nowhere in TPainted, so each of these pixels really differs.
    for (int y = 0; y < changed.height(); ++y)
        for (int x = 0; x < changed.width(); x += 10)
            changed.setPixelColor(x, y, Qt::white);
    return changed;
}

// A file that cannot be opened gives an empty array, so a missing file fails the caller's
// comparison with the expected bytes.
QByteArray head(const QString &fileName, int bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

}  // namespace

// The tests check the log as well as the results, since the comparisons report through it: a match
// should leave it empty, and a mismatch should leave entries in a known order.
class tst_primitives : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so error counts and entry positions
    // start from zero. Captures and other log files go to a fresh folder.
    void init()
    {
        FFolder = std::make_unique<QTemporaryDir>();
        SetLogOutputFolder(FFolder->path());
        TestLog()->clear();
    }

    // The rows sit on both sides of the limit: a difference of 5 is reported as a value but logs
    // no error, while 6 logs one.
    void bitmapDifference_data()
    {
        QTest::addColumn<QImage>("a");
        QTest::addColumn<QImage>("b");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("errors");
        QImage grey(20, 10, QImage::Format_RGB32);
        grey.fill(QColor(100, 100, 100));
        QImage greener(20, 10, QImage::Format_RGB32);
        greener.fill(QColor(100, 106, 100));
        QImage slightly(20, 10, QImage::Format_RGB32);
        slightly.fill(QColor(105, 100, 100));
        // A taller picture whose top part is the same.
        QImage taller(20, 30, QImage::Format_RGB32);
        taller.fill(Qt::black);
        // Rows 0 to 9 get the grey of the smaller picture and rows 10 to 29 stay black. The result
        // is 0 only if the black part is left out.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                taller.setPixelColor(x, y, QColor(100, 100, 100));
        QTest::newRow("identical") << grey << grey << 0.0 << 0;
        QTest::newRow("six in one channel") << grey << greener << 6.0 << 1;
        QTest::newRow("five matches") << grey << slightly << 5.0 << 0;
        QTest::newRow("common top left part") << grey << taller << 0.0 << 0;
    }

    void bitmapDifference()
    {
        QFETCH(QImage, a);
        QFETCH(QImage, b);
        QFETCH(double, value);
        QFETCH(int, errors);
        // Every pixel of the "greener" picture is 6 off in green alone, and the value is 6. It is
        // not averaged over the three channels, which would give 2.
        QCOMPARE(BitmapDifference(a, b), value);
        QCOMPARE(TestLog()->errorcount, errors);
        // The value is written into the message without decimals, so 6.0 appears as "(6)".
        if (errors)
            QCOMPARE(TestLog()->items.last()->msg, QStringLiteral("Compared images doesn't match (6)"));
    }

    void differingPixelShare()
    {
        QImage grey(4, 1, QImage::Format_RGB32);
        grey.fill(QColor(100, 100, 100));
        QImage one = grey;
        // One pixel of four differs, by 3 in green. That is a share of 0.25, and a tolerance of 3
        // includes a difference of exactly 3.
        one.setPixelColor(2, 0, QColor(100, 103, 100));
        QCOMPARE(DifferingPixelShare(grey, grey), 0.0);
        QCOMPARE(DifferingPixelShare(grey, one), 0.25);
        // Within the channel tolerance the pixel counts as the same.
        QCOMPARE(DifferingPixelShare(grey, one, 3), 0.0);
        // Only the common top left part counts.
        QImage wider(8, 2, QImage::Format_RGB32);
        wider.fill(Qt::black);
        // The common part is 4 x 1. Its first pixel is grey in both pictures and the other three
        // are black in one, so the share is 3 of 4.
        wider.setPixelColor(0, 0, QColor(100, 100, 100));
        QCOMPARE(DifferingPixelShare(grey, wider), 0.75);
        // This function just returns the share. Unlike BitmapDifference() it logs no error, even
        // for 0.75.
        QCOMPARE(TestLog()->errorcount, 0);
    }

    void comparisonsWithATolerance()
    {
        TPainted window;
        QImage picture;
        // A size of -1 stands for the control's own width or height, here 100 x 60.
        CaptureControl(&window, picture, -1, -1);
        QCOMPARE(picture.size(), QSize(100, 60));
        // A match logs nothing at all, neither a message nor the pictures.
        QVERIFY(CompareControlWithBitmap(&window, picture, -1, -1, QStringLiteral("\\Pictures\\same.png")));
        QCOMPARE(TestLog()->items.size(), 0);

        // A tenth of the pixels differ: too far for the difference value,
        // within a tolerance of a fifth, beyond one of a twentieth.
        const QImage changed = tenthChanged(picture);
        QVERIFY(!CompareControlWithBitmap(&window, changed, -1, -1, QStringLiteral("\\Pictures\\changed.png")));
        QCOMPARE(TestLog()->errorcount, 1);
        // A failed comparison logs four entries in order: the error, the share of differing
        // pixels, the reference as "Original" and the capture as "Current".
        QVERIFY(TestLog()->items.at(0)->msg.startsWith(QStringLiteral("Compared images doesn't match (")));
        QCOMPARE(TestLog()->items.at(1)->msg, QStringLiteral("10.00% of the pixels differ"));
        QCOMPARE(TestLog()->items.at(2)->atype, QStringLiteral("BITMAP"));
        QCOMPARE(TestLog()->items.at(2)->msg, QStringLiteral("Original"));
        QCOMPARE(TestLog()->items.at(3)->msg, QStringLiteral("Current"));
        // The capture is kept under the reference's name, as a PNG.
        const QString current = TestLog()->items.at(3)->data;
        // The backslashes of the name become folders below the log output folder.
        QCOMPARE(current, FFolder->filePath(QStringLiteral("Pictures/changed.png")));
        // A PNG file starts with the byte 0x89 and the letters PNG. This checks the contents,
        // since a file of another format could carry the same name.
        QCOMPARE(head(current, 4), QByteArray("\x89PNG"));
        QCOMPARE(QImage(current).size(), QSize(100, 60));

        TestLog()->clear();
        // With a tolerance given, the share of differing pixels decides instead of the difference
        // value: 0.10 is within 0.2 but beyond 0.05. The error then names both the share found and
        // the share allowed.
        QVERIFY(CompareControlWithBitmap(&window, changed, -1, -1, QString(), 0.2));
        QCOMPARE(TestLog()->items.size(), 0);
        QVERIFY(!CompareControlWithBitmap(&window, changed, -1, -1, QString(), 0.05));
        QCOMPARE(TestLog()->errorcount, 1);
        QCOMPARE(TestLog()->items.at(0)->msg,
                 QStringLiteral("Compared images doesn't match (10.00% of the pixels differ, 5.00% may)"));
    }

    void referencePicturesOfWindowAreas()
    {
        TPainted window;
        // Recorded below the test resources, in a folder of this test's own.
        const QString folder = QStringLiteral("SelfTestPictures%1").arg(QCoreApplication::applicationPid());
        const QString area = QStringLiteral("\\%1\\area.png").arg(folder);
        const QString child = QStringLiteral("\\%1\\child.png").arg(folder);
        // QCOMPARE and QVERIFY return from the function when they fail. The destructor removes the
        // recorded pictures on that path too.
        struct TRemove {
            QString folder;
            ~TRemove() { QDir(folder).removeRecursively(); }
        } remove{GetTestResourcePath(folder)};

        // The area covers x 45 to 54 and so crosses the colour border at 50: five red columns,
        // then five blue ones.
        SaveWindowBitmap(&window, area, 45, 0, 10, 5);
        QCOMPARE(head(GetTestResourcePath(area), 4), QByteArray("\x89PNG"));
        const QImage saved(GetTestResourcePath(area));
        QCOMPARE(saved.size(), QSize(10, 5));
        QCOMPARE(saved.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(saved.pixelColor(9, 4), QColor(Qt::blue));
        QVERIFY(CompareWindowBitmap(&window, area, 45, 0, 10, 5));
        // The same area one pixel to the left holds one red column more.
        QVERIFY(!CompareWindowBitmap(&window, area, 44, 0, 10, 5, 0.05));
        QCOMPARE(TestLog()->errorcount, 1);
        QCOMPARE(TestLog()->items.at(0)->msg,
                 QStringLiteral("Compared images doesn't match (10.00% of the pixels differ, 5.00% may)"));
        TestLog()->clear();

        // A control's area: its place in its parent, its size for -1.
        SaveControlAreaBitmap(&window, window.child, child, window.child->x(), window.child->y(), -1, -1);
        const QImage green(GetTestResourcePath(child));
        QCOMPARE(green.size(), QSize(30, 20));
        QCOMPARE(green.pixelColor(15, 10), QColor(Qt::green));
        QVERIFY(CompareControlAreaBitmap(&window, window.child, child, 10, 10, -1, -1));
        // The child captured by itself must equal its area cut from the window, so both ways can
        // share one reference.
        QVERIFY(CompareControlBitmap(window.child, child, -1, -1));
        QCOMPARE(TestLog()->items.size(), 0);

        // A reference that is not there.
        QVERIFY(!CompareWindowBitmap(&window, QStringLiteral("\\%1\\none.png").arg(folder), 0, 0, 5, 5));
        QCOMPARE(TestLog()->items.last()->msg,
                 QStringLiteral("Cannot find resource bitmap ") + GetTestResourcePath(folder + QStringLiteral("/none.png")));
    }

    // Both end points are part of the line, and it can run towards smaller coordinates.
    void linePoints()
    {
        QCOMPARE(LinePoints(0, 0, 3, 0), (QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
        QCOMPARE(LinePoints(0, 0, 0, -2), (QList<QPoint>{{0, 0}, {0, -1}, {0, -2}}));
        const QList<QPoint> diagonal = LinePoints(10, 10, 4, 13);
        // The longer side sets the number of points: 6 across and 3 down give 6 steps, so 7 points
        // with the start.
        QCOMPARE(diagonal.size(), 7);
        QCOMPARE(diagonal.first(), QPoint(10, 10));
        QCOMPARE(diagonal.last(), QPoint(4, 13));
    }

    void textFilesCompareWhole()
    {
        const QString a = testsupport::writeFile(FFolder->filePath("a.txt"), "one\ntwo\n");
        const QString same = testsupport::writeFile(FFolder->filePath("same.txt"), "one\ntwo\n");
        // The extra empty line at the end must count as a difference, so the comparison may not
        // ignore trailing blank lines.
        const QString longer = testsupport::writeFile(FFolder->filePath("longer.txt"), "one\ntwo\n\n");
        QVERIFY(CompareTextFiles(a, same));
        QCOMPARE(TestLog()->errorcount, 0);
        QVERIFY(!CompareTextFiles(a, longer));
        QCOMPARE(TestLog()->errorcount, 1);
        QCOMPARE(TestLog()->items.last()->msg, QStringLiteral("Compared files doesn't match!!"));
        // The comparison entry comes just before the error, so the error is the last entry.
        QCOMPARE(TestLog()->items.at(TestLog()->items.size() - 2)->atype, QStringLiteral("FILECMP"));
    }

    void binaryFilesCompareBytes()
    {
        // The length is given because a plain literal would end at the zero byte. The files differ
        // only after that byte, so a comparison that stopped there would call them equal.
        const QString a = testsupport::writeFile(FFolder->filePath("a.bin"), QByteArray("ab\0c", 4));
        const QString b = testsupport::writeFile(FFolder->filePath("b.bin"), QByteArray("ab\0d", 4));
        QVERIFY(CompareBinaryFiles(a, a));
        QVERIFY(!CompareBinaryFiles(a, b));
        // Entries 0 and 1 belong to the second call, which shows that comparing equal files logged
        // nothing.
        QCOMPARE(TestLog()->items.at(0)->msg, QStringLiteral("source:") + a);
        QCOMPARE(TestLog()->items.at(1)->msg, QStringLiteral("target:") + b);
    }

    void resourcesBelowTheInstallationRoot()
    {
        // cleanPath() resolves the "..", so the expected text is the plain parent of the program's
        // folder. Names given with backslashes come back with forward slashes.
        const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        QCOMPARE(GetTestResourcePath(QStringLiteral("\\Core\\string_bold.bmp")),
                 root + QStringLiteral("/testresources/Core/string_bold.bmp"));
        QCOMPARE(GetTestResourceFolder(), root + QStringLiteral("/testresources"));
    }

    // The class numbers are not in order of release: 2003 is 7 and XP is 8. They are keys for
    // choosing a folder, not values to compare by size.
    void windowsVersionClasses_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("servicePack");
        QTest::addColumn<int>("versionClass");
        QTest::addColumn<QString>("folder");
        QTest::newRow("95") << int(wpWin9x) << 4 << 0 << "" << 1 << "";
        // 98 and 98 SE share version 4.10, and the service pack letter, here after a space, tells
        // them apart. Both use the same folder.
        QTest::newRow("98") << int(wpWin9x) << 4 << 10 << " B" << 2 << "w98/";
        QTest::newRow("98 SE") << int(wpWin9x) << 4 << 10 << " A" << 3 << "w98/";
        QTest::newRow("Me") << int(wpWin9x) << 4 << 90 << "" << 5 << "w2000/";
        QTest::newRow("NT 3.51") << int(wpWinNT) << 3 << 51 << "" << 4 << "w2000/";
        QTest::newRow("NT 4") << int(wpWinNT) << 4 << 0 << "" << 4 << "w2000/";
        QTest::newRow("2000") << int(wpWinNT) << 5 << 0 << "" << 6 << "w2000/";
        QTest::newRow("XP") << int(wpWinNT) << 5 << 1 << "" << 8 << "xp/";
        QTest::newRow("2003") << int(wpWinNT) << 5 << 2 << "" << 7 << "w2000/";
        QTest::newRow("Vista") << int(wpWinNT) << 6 << 0 << "" << 9 << "vista/";
        // Version 7 has a class but no folder, while the rows below have class 0, which stands for
        // a version that is not recognised.
        QTest::newRow("7") << int(wpWinNT) << 6 << 1 << "" << 10 << "";
        QTest::newRow("8") << int(wpWinNT) << 6 << 2 << "" << 0 << "";
        QTest::newRow("9x other") << int(wpWin9x) << 4 << 20 << "" << 0 << "";
        // Without a known platform the numbers do not count: 5.1 would be XP on NT but gives 0
        // here.
        QTest::newRow("no platform") << 0 << 5 << 1 << "" << 0 << "";
    }
    void windowsVersionClasses()
    {
        QFETCH(int, platform);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, servicePack);
        QFETCH(int, versionClass);
        QCOMPARE(WindowsVersionClass(platform, major, minor, servicePack), versionClass);
        // QTEST compares with the "folder" column of the current row. The class passed in is the
        // expected one, which the line above has just found equal to the computed one.
        QTEST(WindowsVersionFolder(versionClass), "folder");
        // This system is no Windows: no version, no sub-folder.
        QCOMPARE(GetWindowsVersion(), 0);
    }

    // A version's sub-folder is taken for a file or folder it holds, else
    // the resource without it.
    void resourcesOfAVersionFolder()
    {
        const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../testresources"));
        const QString topic = QStringLiteral("VersionStep%1").arg(QCoreApplication::applicationPid());
        // Removes just this test's own folder below xp, also when a check fails and returns early.
        struct TRemove {
            QString path;
            ~TRemove() { QDir(path).removeRecursively(); }
        } remove{root + QStringLiteral("/xp/") + topic};
        // Creates the missing parents as well, so the file below can be written straight into the
        // topic folder.
        QVERIFY(QDir().mkpath(remove.path + QStringLiteral("/sub")));
        testsupport::writeFile(remove.path + QStringLiteral("/there.bmp"), QByteArray("x"));
        // 8 is the XP class, whose folder is "xp/". The file exists there, so the version's path
        // is taken.
        QCOMPARE(TestResourcePathFor(QLatin1Char('\\') + topic + QStringLiteral("\\there.bmp"), 8),
                 root + QStringLiteral("/xp/") + topic + QStringLiteral("/there.bmp"));
        // The path without the version folder is returned although no file exists there either.
        // The function picks a path and leaves it to the caller to find the file missing.
        QCOMPARE(TestResourcePathFor(QLatin1Char('\\') + topic + QStringLiteral("\\gone.bmp"), 8),
                 root + QLatin1Char('/') + topic + QStringLiteral("/gone.bmp"));
        // A folder counts as present just as a file does.
        QCOMPARE(TestResourcePathFor(QLatin1Char('\\') + topic + QStringLiteral("\\sub"), 8),
                 root + QStringLiteral("/xp/") + topic + QStringLiteral("/sub"));
        QCOMPARE(TestResourcePathFor(QLatin1Char('\\') + topic + QStringLiteral("\\nosub"), 8),
                 root + QLatin1Char('/') + topic + QStringLiteral("/nosub"));
        // Windows 7 and this system use no sub-folder.
        QCOMPARE(TestResourcePathFor(QLatin1Char('\\') + topic + QStringLiteral("\\there.bmp"), 10),
                 root + QLatin1Char('/') + topic + QStringLiteral("/there.bmp"));
        // The file under xp still exists, yet the path without it is returned, as the version of
        // this system is 0 and has no folder.
        QCOMPARE(GetTestResourcePath(QLatin1Char('\\') + topic + QStringLiteral("\\there.bmp")),
                 root + QLatin1Char('/') + topic + QStringLiteral("/there.bmp"));
    }

private:
    // Owns the folder for log output and test files. It is deleted with its contents when init()
    // replaces it or the test object ends.
    std::unique_ptr<QTemporaryDir> FFolder;
};

TESSALY_TEST(tst_primitives)
#include "tst_primitives.moc"
