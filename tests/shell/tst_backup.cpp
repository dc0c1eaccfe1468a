// Numbered backup copies in "__history" beside a file, made before every
// save that overwrites it.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/uCodeEditor.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Saves files through an open module, or calls the hub's BackupFile directly, and then looks on
// disk at which numbered copies exist and what text they hold. BackupFile returns the path of the
// copy it made. Each test passes its own name to TestFolder, so the numbering in one does not
// depend on the copies another leaves behind.
class tst_backup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PrepareOptions(); }

    void savesAreNumberedFromTheFirstFreeNumber()
    {
        const QString folder = TestFolder(QStringLiteral("backup"));
        const QString file = testsupport::writeFile(folder + QStringLiteral("/index.php"), "version 0");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        QVERIFY(module);
        QVERIFY(!QDir(folder + QStringLiteral("/__history")).exists());
        // Round i first copies the text of round i - 1, so number 3 ends up with "version 2" while
        // the file itself holds "version 3".
        for (int i = 1; i <= 3; ++i) {
            module->FEditor->setText(QStringLiteral("version %1").arg(i));
            module->Save();
        }
        const QString history = folder + QStringLiteral("/__history/");
        // Sorting by name matches the numeric order here because the three numbers have one digit
        // each.
        QCOMPARE(QDir(history).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("index.php.~1~"), QStringLiteral("index.php.~2~"),
                              QStringLiteral("index.php.~3~")}));
        // Each copy holds the file as it was before the save.
        QCOMPARE(ReadText(history + QStringLiteral("index.php.~1~")), QStringLiteral("version 0"));
        QCOMPARE(ReadText(history + QStringLiteral("index.php.~3~")), QStringLiteral("version 2"));
        QCOMPARE(ReadText(file), QStringLiteral("version 3"));

        // This leaves a gap between 1 and 3. The next save fills the gap rather than continuing at
        // 4, so a higher number does not mean a newer copy.
        QVERIFY(QFile::remove(history + QStringLiteral("index.php.~2~")));
        module->FEditor->setText(QStringLiteral("version 4"));
        module->Save();
        QCOMPARE(ReadText(history + QStringLiteral("index.php.~2~")), QStringLiteral("version 3"));
        QVERIFY(!QFile::exists(history + QStringLiteral("index.php.~4~")));
    }

    void unmodifiedSaveWritesNothing()
    {
        const QString folder = TestFolder(QStringLiteral("backup-unmodified"));
        const QString file = testsupport::writeFile(folder + QStringLiteral("/a.php"), "a");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        // The text was not touched after opening, so even the history folder must not appear.
        module->Save();
        QVERIFY(!QDir(folder + QStringLiteral("/__history")).exists());
    }

    void missingFileHasNoBackup()
    {
        const QString folder = TestFolder(QStringLiteral("backup-missing"));
        THubFixture ide;
        // An empty path is the result when there is no file to copy.
        QCOMPARE(ide.Hub->BackupFile(folder + QStringLiteral("/none.php")), QString());
        QVERIFY(!QDir(folder + QStringLiteral("/__history")).exists());
    }

    void the999thCopyIsReplaced()
    {
        const QString folder = TestFolder(QStringLiteral("backup-full"));
        const QString file = testsupport::writeFile(folder + QStringLiteral("/full.txt"), "newest");
        // With every number from 1 to 999 taken there is no gap to fill, and the last copy is
        // overwritten.
        for (int i = 1; i <= 999; ++i)
            testsupport::writeFile(folder + QStringLiteral("/__history/full.txt.~%1~").arg(i), "old");
        THubFixture ide;
        QCOMPARE(ide.Hub->BackupFile(file), folder + QStringLiteral("/__history/full.txt.~999~"));
        QCOMPARE(ReadText(folder + QStringLiteral("/__history/full.txt.~999~")), QStringLiteral("newest"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/__history/full.txt.~1000~")));
    }
};

TESSALY_TEST(tst_backup)
#include "tst_backup.moc"
