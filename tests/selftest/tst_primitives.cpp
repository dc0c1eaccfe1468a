// The primitives suites are written with: picture difference, the points of
// a mouse line, text and binary file comparisons and the test resources.

#include "tests/common/TestSupport.h"

#include "selftest/uAutoTest.h"
#include "selftest/uTestLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class tst_primitives : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FFolder = std::make_unique<QTemporaryDir>();
        SetLogOutputFolder(FFolder->path());
        TestLog()->clear();
    }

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
        QCOMPARE(BitmapDifference(a, b), value);
        QCOMPARE(TestLog()->errorcount, errors);
        if (errors)
            QCOMPARE(TestLog()->items.last()->msg, QStringLiteral("Compared images doesn't match (6)"));
    }

    void linePoints()
    {
        QCOMPARE(LinePoints(0, 0, 3, 0), (QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
        QCOMPARE(LinePoints(0, 0, 0, -2), (QList<QPoint>{{0, 0}, {0, -1}, {0, -2}}));
        const QList<QPoint> diagonal = LinePoints(10, 10, 4, 13);
        QCOMPARE(diagonal.size(), 7);
        QCOMPARE(diagonal.first(), QPoint(10, 10));
        QCOMPARE(diagonal.last(), QPoint(4, 13));
    }

    void textFilesCompareWhole()
    {
        const QString a = testsupport::writeFile(FFolder->filePath("a.txt"), "one\ntwo\n");
        const QString same = testsupport::writeFile(FFolder->filePath("same.txt"), "one\ntwo\n");
        const QString longer = testsupport::writeFile(FFolder->filePath("longer.txt"), "one\ntwo\n\n");
        QVERIFY(CompareTextFiles(a, same));
        QCOMPARE(TestLog()->errorcount, 0);
        QVERIFY(!CompareTextFiles(a, longer));
        QCOMPARE(TestLog()->errorcount, 1);
        QCOMPARE(TestLog()->items.last()->msg, QStringLiteral("Compared files doesn't match!!"));
        QCOMPARE(TestLog()->items.at(TestLog()->items.size() - 2)->atype, QStringLiteral("FILECMP"));
    }

    void binaryFilesCompareBytes()
    {
        const QString a = testsupport::writeFile(FFolder->filePath("a.bin"), QByteArray("ab\0c", 4));
        const QString b = testsupport::writeFile(FFolder->filePath("b.bin"), QByteArray("ab\0d", 4));
        QVERIFY(CompareBinaryFiles(a, a));
        QVERIFY(!CompareBinaryFiles(a, b));
        QCOMPARE(TestLog()->items.at(0)->msg, QStringLiteral("source:") + a);
        QCOMPARE(TestLog()->items.at(1)->msg, QStringLiteral("target:") + b);
    }

    void resourcesBelowTheInstallationRoot()
    {
        const QString root = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        QCOMPARE(GetTestResourcePath(QStringLiteral("\\Core\\string_bold.bmp")),
                 root + QStringLiteral("/testresources/Core/string_bold.bmp"));
        QCOMPARE(GetTestResourceFolder(), root + QStringLiteral("/testresources"));
    }

private:
    std::unique_ptr<QTemporaryDir> FFolder;
};

TESSALY_TEST(tst_primitives)
#include "tst_primitives.moc"
