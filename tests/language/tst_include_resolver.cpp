// The include resolver over a temporary tree: the resolution order, names
// written with either separator, include_path from a php.ini, use_unit
// names below the root folder first, and the hooks through which editor texts
// and dates come.

#include "language/uPHPFileIncluder.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Builds a small tree of PHP files in the sandbox and checks which file an include name resolves
// to, and how texts and dates are loaded from disk or through callbacks. initTestCase() writes the
// tree once and the tests after it read it, so a file added there can change which candidate wins
// in order(). Paths are put together from root(), and expected results are given relative to it.
// The callback tests put lambdas in place of the editor, with FakeEditor as the live buffer.
QString root()
{
    return testsupport::sandboxDir() + QStringLiteral("/includes");
}

// Writes a file below root() and passes on the path from writeFile(), which includePath() and
// diskTextAndDate() hand to the includer. The short default content will do where a test asks just
// which file is found.
QString file(const QString &relative, const QByteArray &content = "<?php\n")
{
    return testsupport::writeFile(root() + u'/' + relative, content);
}

}  // namespace

class tst_include_resolver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void order_data();
    void order();
    void workingFolderNeverUsed();
    void includePath_data();
    void includePath();
    void missingIni();
    void iniLocationFolderOrFile();
    void diskTextAndDate();
    void hooks();
    void loadInclude();
};

void tst_include_resolver::initTestCase()
{
    // Several names exist twice on purpose, so that the order of the search decides: x.php and
    // same.php under both site and inc, Forms.php under both vorn and site.
    file(QStringLiteral("site/main.php"));
    file(QStringLiteral("site/lib/x.php"));
    file(QStringLiteral("site/same.php"));
    file(QStringLiteral("site/sub/deeper.php"));
    file(QStringLiteral("inc/x.php"));
    file(QStringLiteral("inc/y.php"));
    file(QStringLiteral("inc/same.php"));
    // Reached through the relative entry "rel" of include_path, taken from the folder of
    // site/main.php.
    file(QStringLiteral("site/rel/r.php"));
    file(QStringLiteral("vorn/Forms.php"));
    file(QStringLiteral("vorn/sub/Grid.php"));
    file(QStringLiteral("site/Forms.php"));
    // A folder with a PHP file's name, to show that existing is not enough to be resolved.
    QDir().mkpath(root() + QStringLiteral("/site/folder.php"));
    // Of the three settings the first is commented out and the third comes too late, so the second
    // counts. It gives three entries: ".", the inc folder and "rel". The colon separates entries,
    // so the sandbox path must not contain one.
    file(QStringLiteral("php.ini"), "; settings\n;include_path = \"/nowhere\"\ninclude_path = \".:"
                                        + root().toUtf8() + "/inc:rel\"\ninclude_path = \"/later\"\n");
}

void tst_include_resolver::order_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("useUnit");
    QTest::addColumn<QString>("expected");
    // Names are passed as they stand in PHP source, with their quotes, in either style.
    QTest::newRow("next to the including file") << "'lib/x.php'" << false << "site/lib/x.php";
    QTest::newRow("including folder before include_path") << "\"same.php\"" << false << "site/same.php";
    QTest::newRow("include_path folder") << "'y.php'" << false << "inc/y.php";
    // site/r.php and inc/r.php do not exist, so the entry "rel" is what finds the file, as
    // site/rel/r.php.
    QTest::newRow("relative include_path entry from the including folder") << "'r.php'" << false << "site/rel/r.php";
    QTest::newRow("backslashes") << "'lib\\x.php'" << false << "site/lib/x.php";
    QTest::newRow("parent folder") << "'../inc/y.php'" << false << "inc/y.php";
    // The result is compared as a string, so "." and ".." must be gone from it:
    // site/./sub/../lib/x.php has to come out as site/lib/x.php.
    QTest::newRow("dot segments") << "'./sub/../lib/x.php'" << false << "site/lib/x.php";
    // order() puts the real sandbox path in place of <root>.
    QTest::newRow("absolute") << "'<root>/inc/y.php'" << false << "inc/y.php";
    QTest::newRow("missing") << "'missing.php'" << false << "";
    QTest::newRow("a folder is no file") << "'folder.php'" << false << "";
    // An expression is not evaluated. It resolves to nothing, although the file it would name
    // exists.
    QTest::newRow("expression") << "dirname(__FILE__) . '/lib/x.php'" << false << "";
    // site/Forms.php exists as well, so this row fails if the including folder is searched before
    // the root.
    QTest::newRow("use_unit below the root before the including folder") << "'Forms.php'" << true << "vorn/Forms.php";
    QTest::newRow("use_unit with folder and backslash") << "\"sub\\Grid.php\"" << true << "vorn/sub/Grid.php";
    // There is no vorn/lib/x.php, so the search goes on to the folder of the including file.
    QTest::newRow("use_unit beside the file after the root") << "'lib/x.php'" << true << "site/lib/x.php";
    QTest::newRow("use_unit through include_path") << "'y.php'" << true << "inc/y.php";
    QTest::newRow("use_unit missing everywhere") << "'nowhere.php'" << true << "";
}

void tst_include_resolver::order()
{
    QFETCH(QString, name);
    QFETCH(bool, useUnit);
    QFETCH(QString, expected);
    TPHPFileIncluder includer(root() + QStringLiteral("/php.ini"));
    includer.SetRootDir(root() + QStringLiteral("/vorn"));
    includer.FCurrentFile = root() + QStringLiteral("/site/main.php");
    // Leaves names without the mark unchanged.
    name.replace(QStringLiteral("<root>"), root());
    const QString result = includer.ResolveInclude(name, useUnit);
    // An expected empty string means "not found" and must not get the root put in front, which
    // would turn it into a folder path.
    QCOMPARE(result, expected.isEmpty() ? QString() : root() + u'/' + expected);
}

void tst_include_resolver::workingFolderNeverUsed()
{
    // A bare name that exists only in the process's working folder is not
    // found, and resolving never changes that folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root() + QStringLiteral("/inc")));
    // Built without a php.ini, so there is no include_path. The working folder would then be the
    // one way to reach inc/y.php.
    TPHPFileIncluder includer;
    includer.FCurrentFile = root() + QStringLiteral("/site/main.php");
    QCOMPARE(includer.ResolveInclude(QStringLiteral("'y.php'"), false), QString());
    // With no including file there is no folder to start from either, and the search must still
    // not fall back to the working folder.
    includer.FCurrentFile.clear();
    QCOMPARE(includer.ResolveInclude(QStringLiteral("'y.php'"), false), QString());
    QCOMPARE(QDir::currentPath(), root() + QStringLiteral("/inc"));
    QDir::setCurrent(before);
}

void tst_include_resolver::includePath_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("entries");
    // value is the text between the quotes as written, and entries is that text split at the
    // colons.
    QTest::newRow("first setting line wins") << QByteArray("include_path = \".:/a:/b\"\ninclude_path = \"/c\"\n")
                                             << ".:/a:/b" << QStringList({".", "/a", "/b"});
    // The second line is passed over as well, because of the blank before its name, so the third
    // one supplies the value.
    QTest::newRow("commented line skipped") << QByteArray(";include_path = \"/x\"\n include_path = \"/y\"\ninclude_path = \"/z\"\n")
                                            << "/z" << QStringList({"/z"});
    // The first setting line ends the search even when its value has no quotes, so "/b" is not
    // used.
    QTest::newRow("unquoted first line gives nothing") << QByteArray("include_path = /usr/share/php\ninclude_path = \"/b\"\n")
                                                       << "" << QStringList();
    QTest::newRow("no setting") << QByteArray("memory_limit = 128M\n") << "" << QStringList();
    // Dropping happens in the split list alone; the value keeps its double and trailing colons.
    QTest::newRow("empty entries dropped") << QByteArray("include_path=\"/a::/b:\"\n") << "/a::/b:" << QStringList({"/a", "/b"});
    QTest::newRow("trailing blanks") << QByteArray("include_path = \".:/a\"   \r\n") << ".:/a" << QStringList({".", "/a"});
}

void tst_include_resolver::includePath()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, value);
    QFETCH(QStringList, entries);
    // The row's tag becomes the file name, so tags must be unique and usable in a path. The file
    // has to exist before the includer is built, since a location that cannot be loaded throws.
    const QString path = file(QStringLiteral("ini/") + QTest::currentDataTag() + QStringLiteral(".ini"), ini);
    TPHPFileIncluder includer(path);
    QCOMPARE(includer.LoadIncludePath(), value);
    QCOMPARE(includer.IncludePath(), entries);
}

void tst_include_resolver::missingIni()
{
    try {
        TPHPFileIncluder includer(root() + QStringLiteral("/nothing-here"));
        // QFAIL records the failure and returns from the test, so a missing exception cannot slip
        // through to the checks below.
        QFAIL("no error for a missing php.ini");
    } catch (const EIncludePathError &e) {
        QCOMPARE(e.Message(), QStringLiteral("Can not load php.ini file"));
    }
    // Without a location nothing is read at construction.
    TPHPFileIncluder includer;
    QVERIFY(includer.IncludePath().isEmpty());
    try {
        // The folder itself exists, but it has no php.ini in it, which is an error just like a
        // missing location.
        includer.SetPHPIniLocation(root() + QStringLiteral("/site"));
        QFAIL("no error for a folder without php.ini");
    } catch (const EIncludePathError &) {
    }
}

void tst_include_resolver::iniLocationFolderOrFile()
{
    TPHPFileIncluder byFolder(root());
    TPHPFileIncluder byFile(root() + QStringLiteral("/php.ini"));
    QCOMPARE(byFolder.IncludePath(), byFile.IncludePath());
    // Two empty lists would also be equal, so the size shows that the setting was really read.
    QCOMPARE(byFile.IncludePath().size(), 3);
}

void tst_include_resolver::diskTextAndDate()
{
    const QString path = file(QStringLiteral("disk/a.php"), "<?php\r\n$a = 1;\r\n// \xc3\xa9\n");
    TPHPFileIncluder includer;
    // Starts at a value other than 0 to show that reading a date from disk sets it to 0.
    int ticks = 7;
    const qint64 date = includer.GetFileDate(path, ticks);
    QCOMPARE(ticks, 0);
    QCOMPARE(date, QFileInfo(path).lastModified().toMSecsSinceEpoch());
    QCOMPARE(includer.GetFileDate(root() + QStringLiteral("/disk/none.php"), ticks), qint64(-1));
    // Old content must be replaced, not added to.
    QStringList lines{QStringLiteral("old")};
    qint64 loadedDate = 0;
    ticks = 3;
    QVERIFY(includer.LoadFile(path, lines, ticks, loadedDate));
    // Both kinds of line break are removed, the final one adds no empty line, and the two bytes c3
    // a9 are read as UTF-8.
    QCOMPARE(lines, QStringList({"<?php", "$a = 1;", QStringLiteral("// é")}));
    QCOMPARE(ticks, 0);
    QCOMPARE(loadedDate, date);
    // A failed load empties the list too, so a caller is not left with the lines of the file
    // before.
    QVERIFY(!includer.LoadFile(root() + QStringLiteral("/disk/none.php"), lines, ticks, loadedDate));
    QVERIFY(lines.isEmpty());
    // Without hooks there is no editor to ask.
    QVERIFY(!includer.GetFileText(path, lines));
    // A made-up address that the test never follows. It just has to differ from null, to show that
    // the call resets the pointer.
    TEditorLines *editor = reinterpret_cast<TEditorLines *>(1);
    QVERIFY(!includer.GetEditableLines(path, lines, editor));
    QCOMPARE(editor, nullptr);
    QVERIFY(!includer.GetFormText(path, lines));
}

namespace {

// Stands in for an open editor. Lines() returns a copy, so a list taken from it does not follow
// later changes to text.
class FakeEditor : public TEditorLines {
public:
    QStringList text;
    QStringList Lines() const override { return text; }
    void SetLines(const QStringList &lines) override { text = lines; }
};

}  // namespace

void tst_include_resolver::hooks()
{
    TPHPFileIncluder includer;
    FakeEditor editor;
    editor.text = QStringList({"<?php", "// editor"});
    // Gets one entry per call of the text hook, in order: two from LoadFile(), one from
    // GetFileText() and one from GetEditableLines().
    QList<bool> slotOffered;
    includer.OnGetFileText = [&](TPHPFileIncluder *, const QString &name, bool &handled, int &ticks, qint64 &date,
                                 TEditorLines **editorLines, QStringList &lines) {
        slotOffered << (editorLines != nullptr);
        // Returning with handled still false tells the includer that no editor has the file.
        if (!name.endsWith(QStringLiteral("open.php")))
            return;
        handled = true;
        ticks = 42;
        date = 1234;
        if (editorLines)
            *editorLines = &editor;
        else
            lines = editor.Lines();  // a snapshot, never the live buffer
    };
    includer.OnGetFileDate = [](TPHPFileIncluder *, const QString &name, int &ticks, qint64 &date) {
        if (name.endsWith(QStringLiteral("open.php"))) {
            ticks = 42;
            date = 1234;
        }
    };
    QStringList lines;
    int ticks = 0;
    qint64 date = 0;
    QVERIFY(includer.LoadFile(QStringLiteral("/x/open.php"), lines, ticks, date));
    QCOMPARE(lines, editor.text);
    QCOMPARE(ticks, 42);
    QCOMPARE(date, qint64(1234));
    // The hook declines this name and the disk has no such file, so loading fails.
    QVERIFY(!includer.LoadFile(QStringLiteral("/x/closed.php"), lines, ticks, date));
    QVERIFY(includer.GetFileText(QStringLiteral("/x/open.php"), lines));
    TEditorLines *own = nullptr;
    QVERIFY(includer.GetEditableLines(QStringLiteral("/x/open.php"), lines, own));
    // The very object must come back, since a caller will write through it.
    QCOMPARE(own, static_cast<TEditorLines *>(&editor));
    // Only the main-thread request for editable lines offers the slot.
    QCOMPARE(slotOffered, QList<bool>({false, false, false, true}));

    ticks = 5;
    QCOMPARE(includer.GetFileDate(QStringLiteral("/x/open.php"), ticks), qint64(1234));
    QCOMPARE(ticks, 42);
    ticks = 5;
    // With a date hook set, a name it does not touch gives 0 and leaves ticks at 5, whereas the
    // missing file without a hook gave -1.
    QCOMPARE(includer.GetFileDate(QStringLiteral("/x/closed.php"), ticks), qint64(0));
    QCOMPARE(ticks, 5);

    QStringList projectFiles;
    includer.GetProjectFiles(projectFiles);
    QVERIFY(projectFiles.isEmpty());
    includer.OnGetProjectFiles = [](TPHPFileIncluder *, QStringList &list) { list << QStringLiteral("/p/a.php"); };
    includer.GetProjectFiles(projectFiles);
    QCOMPARE(projectFiles, QStringList({"/p/a.php"}));
    includer.OnGetFormText = [](TPHPFileIncluder *, const QString &, QStringList &l) { l << QStringLiteral("<form/>"); };
    QStringList form;
    QVERIFY(includer.GetFormText(QStringLiteral("/p/a.php"), form));
    QCOMPARE(form, QStringList({"<form/>"}));
}

void tst_include_resolver::loadInclude()
{
    TPHPFileIncluder includer;
    includer.FCurrentFile = root() + QStringLiteral("/site/main.php");
    // Handles each name and returns it as text, so the lines show which path the includer asked
    // for.
    includer.OnGetFileText = [](TPHPFileIncluder *, const QString &name, bool &handled, int &, qint64 &,
                                TEditorLines **, QStringList &lines) {
        handled = true;
        lines << QStringLiteral("text of ") + name;
    };
    QString resolved;
    QStringList lines{QStringLiteral("old")};
    // The hook appends to its list, so "old" would still be there if LoadInclude() handed the
    // caller's lines on uncleared.
    includer.LoadInclude(QStringLiteral("'lib/x.php'"), false, resolved, lines);
    QCOMPARE(resolved, root() + QStringLiteral("/site/lib/x.php"));
    QCOMPARE(lines, QStringList({QStringLiteral("text of ") + resolved}));
    // resolved still holds the path from the first call, so this shows that a name that cannot be
    // found clears it.
    includer.LoadInclude(QStringLiteral("'none.php'"), false, resolved, lines);
    QCOMPARE(resolved, QString());
}

TESSALY_TEST(tst_include_resolver)
#include "tst_include_resolver.moc"
