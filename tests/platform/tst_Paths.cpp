/*
 * Checks the path helpers, which work on path text with "/" as separator: joining, splitting,
 * comparing, expanding and converting stored backslashes. The paths in these tables are made up,
 * so the expected results follow from the text alone. The last test is of another kind: it
 * searches the program's own sources for calls that change the working folder.
 */
#include "platform/Paths.h"
#include "tests/common/TestSupport.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

class tst_Paths : public QObject
{
    Q_OBJECT

private slots:
    void join_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("joined");
        QTest::newRow("plain") << QStringList{"/opt/app", "themes"} << "/opt/app/themes";
        QTest::newRow("trailing") << QStringList{"/opt/app/", "themes"} << "/opt/app/themes";
        QTest::newRow("leading") << QStringList{"/opt/app", "/themes/x.theme"} << "/opt/app/themes/x.theme";
        QTest::newRow("both") << QStringList{"/opt/app//", "//themes"} << "/opt/app/themes";
        // The root's own slash is kept while separators are folded, so the result stays absolute.
        QTest::newRow("root") << QStringList{"/", "etc"} << "/etc";
        QTest::newRow("relative") << QStringList{"a", "b", "c.txt"} << "a/b/c.txt";
        // An empty first part adds no slash; otherwise the relative "b" would become "/b".
        QTest::newRow("empty first") << QStringList{"", "b"} << "b";
        QTest::newRow("empty middle") << QStringList{"/a", "", "b"} << "/a/b";
        // An empty last part leaves the first part as it is, including its trailing slash.
        QTest::newRow("empty last") << QStringList{"/a/", ""} << "/a/";
    }
    void join()
    {
        QFETCH(QStringList, parts);
        // Folds the list from left to right with the two-part form; value(0) would give an empty
        // text for an empty list instead of failing.
        QString joined = parts.value(0);
        for (int i = 1; i < parts.size(); ++i)
            joined = PathJoin(joined, parts[i]);
        QTEST(joined, "joined");
        // The three-part form must give the same result as two nested joins.
        if (parts.size() == 3)
            QTEST(PathJoin(parts[0], parts[1], parts[2]), "joined");
    }

    void storedPaths()
    {
        // Only the separators change; the drive letter is kept as it is.
        QCOMPARE(FromStoredPath("C:\\site\\index.php"), QString("C:/site/index.php"));
        QCOMPARE(FromStoredPath("sub\\dir/mixed.php"), QString("sub/dir/mixed.php"));
        QCOMPARE(FromStoredPath("/already/fine"), QString("/already/fine"));
    }

    void sameFileName_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << "/a/b.php" << "/a/b.php" << true;
        QTest::newRow("case differs") << "/a/B.php" << "/a/b.php" << false;
        QTest::newRow("doubled separator") << "/a//b.php" << "/a/b.php" << true;
        QTest::newRow("dot part") << "/a/./b.php" << "/a/b.php" << true;
        QTest::newRow("trailing separator") << "/a/dir/" << "/a/dir" << true;
        // Parent parts are resolved before comparing: /a/x/../b.php becomes /a/b.php.
        QTest::newRow("parent part") << "/a/x/../b.php" << "/a/b.php" << true;
        QTest::newRow("leading dot part") << "./b.php" << "b.php" << true;
        QTest::newRow("root") << "//" << "/" << true;
        QTest::newRow("other folder") << "/a/x/b.php" << "/a/y/b.php" << false;
        QTest::newRow("other file") << "/a/b.php" << "/a/c.php" << false;
        QTest::newRow("empty") << "" << "/a" << false;
        QTest::newRow("both empty") << "" << "" << true;
    }
    void sameFileName()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Asked in both orders, since the comparison must not depend on which name comes first.
        QTEST(SameFileName(a, b), "same");
        QTEST(SameFileName(b, a), "same");
    }

    void parts_data()
    {
        QTest::addColumn<QString>("path");
        // In each row filePath followed by name gives the path again, and dir is filePath without
        // its trailing slash, except for the root, which stays "/".
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("changed");  // ChangeFileExt(path, ".bak")
        QTest::newRow("file") << "/a/b/c.txt" << "c.txt" << "/a/b/" << "/a/b" << ".txt" << "/a/b/c.bak";
        QTest::newRow("two dots") << "/a/c.tar.gz" << "c.tar.gz" << "/a/" << "/a" << ".gz" << "/a/c.tar.bak";
        // The dot in the folder name a.d is no extension; the search stops at the last separator.
        // ChangeFileExt then appends, since there is nothing to replace.
        QTest::newRow("no ext") << "/a.d/README" << "README" << "/a.d/" << "/a.d" << "" << "/a.d/README.bak";
        QTest::newRow("bare") << "x.php" << "x.php" << "" << "" << ".php" << "x.bak";
        QTest::newRow("in root") << "/x.php" << "x.php" << "/" << "/" << ".php" << "/x.bak";
        // A path ending in a slash has an empty file name, so the new extension becomes the whole
        // name.
        QTest::newRow("folder") << "/a/b/" << "" << "/a/b/" << "/a/b" << "" << "/a/b/.bak";
    }
    void parts()
    {
        QFETCH(QString, path);
        QTEST(ExtractFileName(path), "name");
        QTEST(ExtractFilePath(path), "filePath");
        QTEST(ExtractFileDir(path), "dir");
        QTEST(ExtractFileExt(path), "ext");
        QTEST(ChangeFileExt(path, ".bak"), "changed");
    }

    void delimiters()
    {
        QCOMPARE(IncludeTrailingPathDelimiter("/a"), QString("/a/"));
        QCOMPARE(IncludeTrailingPathDelimiter("/a/"), QString("/a/"));
        // All trailing separators go, not just one, yet the root keeps its slash, since it would
        // otherwise turn into an empty path.
        QCOMPARE(ExcludeTrailingPathDelimiter("/a//"), QString("/a"));
        QCOMPARE(ExcludeTrailingPathDelimiter("/"), QString("/"));
        QCOMPARE(ExcludeTrailingPathDelimiter("a"), QString("a"));
    }

    void expand()
    {
        QCOMPARE(ExpandFileName("../lib/x.php", "/srv/site/pages"), QString("/srv/site/lib/x.php"));
        QCOMPARE(ExpandFileName("/etc//hosts", "/srv"), QString("/etc/hosts"));
        QCOMPARE(ExpandFileName("./a.php", "/srv/"), QString("/srv/a.php"));
    }

    // The working folder is shared by every thread of the IDE; nothing may
    // change it.
    void noCodeChangesTheWorkingFolder()
    {
        // fchdir needs its own alternative, because there is no word boundary between its f and
        // chdir. The match is on plain text, so a call written in a comment or string counts too.
        const QRegularExpression banned(R"(QDir::setCurrent\s*\(|\bchdir\s*\(|\bfchdir\s*\()");
        QStringList offenders;
        const QString root = TESSALY_SOURCE_DIR;
        // A folder that does not exist yields no files and no failure, so keep this list in step
        // with the source tree when folders are added or renamed.
        for (const char *folder : {"platform", "services", "widgets", "shell", "language",
                                      "editor", "php_personality", "designer", "plugins",
                                      "debugger", "dataexplorer", "Brenvik", "selftest", "app",
                                      "tools"}) {
            QDirIterator it(root + "/" + QLatin1String(folder), {"*.cpp", "*.h"}, QDir::Files,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                if (banned.match(QString::fromUtf8(f.readAll())).hasMatch())
                    offenders << f.fileName();
            }
        }
        // Checked after the whole search, so the message names all the files at once.
        QVERIFY2(offenders.isEmpty(), qPrintable(offenders.join(", ")));
    }
};

TESSALY_TEST(tst_Paths)
#include "tst_Paths.moc"
