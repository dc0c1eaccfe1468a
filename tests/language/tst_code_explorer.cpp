// The code explorer's tree over a fixture of two files: the tree after a
// full rebuild and after an incremental refresh (nodes of unchanged
// elements kept, nodes of changed ones replaced, a class constant shown as
// "name = value", a kind switched off absent), both sort orders, the
// ancestor's content under "extends: ", a method's return type from its
// doc comment also with a tag after "@return", hiding and showing the content, and
// the two sort orders being strict weak orderings. Every change is checked
// by Qt's item model tester.

#include "language/uCodeExplorerTree.h"
#include "language/uElementInfo.h"
#include "language/uFillCodeExplorer.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ModelDump.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// Base's members reach the tree only through Shape's "extends: Base" node. save() has no doc
// comment, and its expected caption is "void save()", so void stands in for a missing return type.
const char *const kBase = "<?php\n"
                          "class Base {\n"
                          "    public $id;\n"
                          "    function save() {}\n"
                          "}\n";

// Changing a line here changes kDeclarationOrder too. area() comes before hidden() although
// Protected is listed before Public, so group order and source order can be told apart. Loop names
// itself as its ancestor, and the expected tree ends at "extends: Loop" with nothing below it.
const char *const kMain = "<?php\n"
                          "require_once 'base.php';\n"
                          "define('MAX', 5);\n"
                          "interface Drawable { function draw(); }\n"
                          "class Shape extends Base implements Drawable {\n"
                          "    const SIDES = 4;\n"
                          "    private $secret;\n"
                          "    public $name;\n"
                          "    /**\n"
                          "     * The area.\n"
                          "     * @return int\n"
                          "     * @throws RangeException\n"
                          "     */\n"
                          "    function area($w, $h) {}\n"
                          "    protected function hidden() {}\n"
                          "}\n"
                          "class Loop extends Loop {}\n"
                          "function helper($x) {}\n";

// The main file after an edit: area() gained a parameter, a field went.
const char *const kMainEdited = "<?php\n"
                                "require_once 'base.php';\n"
                                "define('MAX', 5);\n"
                                "interface Drawable { function draw(); }\n"
                                "class Shape extends Base implements Drawable {\n"
                                "    const SIDES = 4;\n"
                                "    public $name;\n"
                                "    /**\n"
                                "     * The area.\n"
                                "     * @return int\n"
                                "     */\n"
                                "    function area($w, $h, $d) {}\n"
                                "    protected function hidden() {}\n"
                                "}\n"
                                "class Loop extends Loop {}\n"
                                "function helper($x) {}\n";

// One parsed project with a tree and an explorer bound to it. The explorer is given the addresses
// of the tree and of the unit list, so it is declared after both and destroyed before them.
class TExplorerFixture {
public:
    TExplorerFixture()
    {
        const QString root = testsupport::sandboxDir() + QStringLiteral("/explorer");
        // The base file has to be on disk before the parse, which reaches it through require_once.
        // The main file's text is handed to the parse directly.
        testsupport::writeFile(root + QStringLiteral("/base.php"), kBase);
        FMain = testsupport::writeFile(root + QStringLiteral("/main.php"), kMain);
        parse.run(FMain, QString::fromUtf8(kMain));
        explorer.SetTree(&tree);
        explorer.SetUnitList(&parse.list);
        explorer.FFileName = FMain;
        // Points into parse.list, so it has to be looked up again whenever the main file's unit is
        // replaced, as Reparse() does.
        explorer.FUnit = parse.list.FindUnit(FMain);
    }

    // A later parse of the main file, as code insight runs one.
    void Reparse(const char *text)
    {
        ++parse.generation;
        // Units of the main file alone are marked, so the one for base.php is left unmarked. The
        // marking comes before the new run, otherwise the fresh unit would be marked and purged
        // along with the old one.
        for (int i = 0; i < parse.list.Count(); ++i)
            if (parse.list.Items(i)->fileName == FMain)
                parse.list.Items(i)->markToBeDeleted();
        parse.run(FMain, QString::fromUtf8(text));
        parse.list.PurgeDeletedUnits();
        // Looked up after the purge, so that it is the unit of the new text. The tree is not
        // refreshed here: the caller runs Update() or Rebuild() before looking at nodes.
        explorer.FUnit = parse.list.FindUnit(FMain);
    }

    // The dump with the file's folder cut off.
    QStringList Dump() const
    {
        QStringList lines = tree.Dump();
        for (QString &line : lines)
            line.replace(FMain, QStringLiteral("main.php"));
        return lines;
    }

    // Follows captions downwards from the file node, which is not itself part of the path. A
    // caption must be given as displayed, for example "SIDES = 4" and not "SIDES". Once a step
    // finds nothing the result stays null, and an empty path gives the file node.
    TExplorerNode *Find(const QStringList &path) const
    {
        TExplorerNode *node = explorer.FileNode();
        for (const QString &caption : path)
            node = node ? explorer.FindChildNode(caption, node) : nullptr;
        return node;
    }

    QString FMain;
    modeldump::Parse parse;
    TCodeExplorerTree tree;
    // Initialised after the tree it watches and before the constructor's body runs, so it sees
    // each change from the first one on. In QtTest mode a broken model rule fails the running
    // test.
    QAbstractItemModelTester tester{&tree, QAbstractItemModelTester::FailureReportingMode::QtTest};
    TFillCodeExplorer explorer;
};

// The whole tree of kMain for sort mode 1, two spaces per level. Source order holds among the
// classes and inside a visibility node; the visibility nodes themselves go Private, Protected,
// Public, with constants after them. Other tests derive their expectation from this list, so a
// change here reaches them too.
const QStringList kDeclarationOrder = {
    "Errors [hidden]",
    "main.php",
    "  Drawable",
    "    Public",
    "      void draw()",
    "  Shape",
    "    extends: Base",
    "      Public",
    "        $id",
    "        void save()",
    "    implements: Drawable",
    "      Public",
    "        void draw()",
    "    Private",
    "      $secret",
    "    Protected",
    "      void hidden()",
    "    Public",
    "      $name",
    "      int area($w, $h)",
    "    SIDES = 4",
    "  Loop",
    "    extends: Loop",
    "  Functions",
    "    void helper($x)",
    "  Variables/Constants",
    "    MAX = 5",
    "  Uses",
    "    require_once 'base.php'",
};

}  // namespace

// Each test builds its own fixture, so no tree or model is carried from one to the next. In
// FSortMode, 1 is declaration order and 0 is alphabetical.
class tst_code_explorer : public QObject {
    Q_OBJECT

private slots:
    void rebuildInDeclarationOrder();
    void rebuildAlphabetical();
    void updateKeepsUnchangedNodes();
    void updateKeepsMembersInSourceOrder();
    void hiddenKindsAreAbsent();
    void hideAndShowContent();
    // Qt Test takes the _data suffix as the table for the test of the same name and does not run
    // it as a test itself.
    void newFileByDifferenceEqualsRebuild_data();
    void newFileByDifferenceEqualsRebuild();
    void sortOrdersAreStrictWeak();
};

void tst_code_explorer::rebuildInDeclarationOrder()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    f.explorer.Rebuild();
    QCOMPARE(f.Dump(), kDeclarationOrder);
}

void tst_code_explorer::rebuildAlphabetical()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 0;
    f.explorer.Rebuild();
    const QStringList dump = f.Dump();
    // Classes by name, members by name within each visibility, groups last.
    const QStringList topLevel = [&] {
        // Exactly two leading spaces mean a direct child of the file node: "  Shape" is taken,
        // while "main.php" and "    Public" are not.
        QStringList out;
        for (const QString &line : dump)
            if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("   ")))
                out << line.trimmed();
        return out;
    }();
    QCOMPARE(topLevel, QStringList({"Drawable", "Loop", "Shape", "Functions", "Variables/Constants", "Uses"}));
    // The search starts at Shape's line because Drawable has a "    Public" of its own further up.
    // The Public nodes below "extends:" and "implements:" are indented by six spaces, so the exact
    // match passes over them.
    const int pub = int(dump.indexOf(QStringLiteral("    Public"), dump.indexOf(QStringLiteral("  Shape"))));
    QCOMPARE(dump.mid(pub, 3), QStringList({"    Public", "      $name", "      int area($w, $h)"}));
}

void tst_code_explorer::updateKeepsUnchangedNodes()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    f.explorer.Rebuild();
    // These addresses are kept to compare node identity after the update; equal captions alone
    // would not show that a node was kept.
    TExplorerNode *shape = f.Find({"Shape"});
    TExplorerNode *name = f.Find({"Shape", "Public", "$name"});
    TExplorerNode *hidden = f.Find({"Shape", "Protected", "void hidden()"});
    TExplorerNode *constant = f.Find({"Shape", "SIDES = 4"});
    // Needed only to prove that the old caption was there before the edit. Its node is replaced by
    // the update, so the pointer must not be used afterwards; the last check searches by caption
    // instead.
    TExplorerNode *oldArea = f.Find({"Shape", "Public", "int area($w, $h)"});
    QVERIFY(shape && name && hidden && constant && oldArea);

    f.Reparse(kMainEdited);
    f.explorer.Update();
    QStringList expected = kDeclarationOrder;
    // $secret was the only private member, so its visibility node has to go with it.
    expected.removeAll(QStringLiteral("    Private"));
    expected.removeAll(QStringLiteral("      $secret"));
    // Replaced in place: the new node for area() must stand where the old one stood, after $name.
    expected.replace(expected.indexOf(QStringLiteral("      int area($w, $h)")),
                     QStringLiteral("      int area($w, $h, $d)"));
    QCOMPARE(f.Dump(), expected);

    // Unchanged elements keep their nodes, now pointing at the new model.
    QCOMPARE(f.Find({"Shape"}), shape);
    QCOMPARE(f.Find({"Shape", "Public", "$name"}), name);
    QCOMPARE(f.Find({"Shape", "Protected", "void hidden()"}), hidden);
    QCOMPARE(f.Find({"Shape", "SIDES = 4"}), constant);
    TUnitInfo *unit = f.parse.list.FindUnit(f.FMain);
    // A kept node must refer to the element of the new unit, since the unit it was built from has
    // been purged.
    QCOMPARE(f.tree.Element(shape), unit->findId(QStringLiteral("Shape")));
    QCOMPARE(f.tree.Element(constant)->elementType, etClassConstant);
    QVERIFY(!f.Find({"Shape", "Public", "int area($w, $h)"}));
}

void tst_code_explorer::updateKeepsMembersInSourceOrder()
{
    // A method renamed and renamed back, parse by parse as typing goes: in
    // source order it is listed where it is declared again.
    const char *const text = "<?php\nclass Pair {\n    function first($a) {}\n    function second($a) {}\n}\n";
    // The first update replaces first() by Afirst(), the second brings first() back as a new node.
    // If new nodes were simply appended, the list would end as second, first.
    const char *const renamed = "<?php\nclass Pair {\n    function Afirst($a) {}\n    function second($a) {}\n}\n";
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    // Replaces the fixture's default text before the first build, so the tree holds only Pair and
    // the first "    Public" in the dump is its own.
    f.Reparse(text);
    f.explorer.Rebuild();
    const QStringList before = f.Dump();
    f.Reparse(renamed);
    f.explorer.Update();
    f.Reparse(text);
    f.explorer.Update();
    QCOMPARE(f.Dump(), before);
    const int pub = int(before.indexOf(QStringLiteral("    Public")));
    QCOMPARE(before.mid(pub, 3), QStringList({"    Public", "      void first($a)", "      void second($a)"}));
}

void tst_code_explorer::hiddenKindsAreAbsent()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    f.explorer.Rebuild();
    // Methods and fields off: classes keep their nodes, without visibility
    // nodes; constants stay. Defines off: the group hides.
    f.explorer.FShowFlags = TFillCodeExplorer::ecAll & ~(TFillCodeExplorer::ecMethods | TFillCodeExplorer::ecFields
                                                          | TFillCodeExplorer::ecVarConstants);
    // Update() and not Rebuild(), so nodes already in the tree have to be taken out. helper()
    // stays, as ecMethods does not cover plain functions, and the "extends:" and "implements:"
    // nodes stay without children.
    f.explorer.Update();
    QCOMPARE(f.Dump(), QStringList({"Errors [hidden]", "main.php", "  Drawable", "  Shape", "    extends: Base",
                                    "    implements: Drawable", "    SIDES = 4", "  Loop", "    extends: Loop",
                                    "  Functions", "    void helper($x)", "  Variables/Constants [hidden]", "  Uses",
                                    "    require_once 'base.php'"}));
}

void tst_code_explorer::hideAndShowContent()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    f.explorer.Rebuild();
    f.explorer.SetEnabled(false);
    // Class nodes are gone altogether, while the file node and its three groups remain as hidden
    // nodes.
    QCOMPARE(f.Dump(), QStringList({"Errors [hidden]", "main.php [hidden]", "  Functions [hidden]",
                                    "  Variables/Constants [hidden]", "  Uses [hidden]"}));
    // Hidden nodes are in the dump but not in the model's row count. Both roots are hidden here;
    // after enabling, only the file node counts, because Errors is still hidden.
    QCOMPARE(f.tree.rowCount(), 0);
    f.explorer.SetEnabled(true);
    QCOMPARE(f.Dump(), kDeclarationOrder);
    QCOMPARE(f.tree.rowCount(), 1);
}

// Every node with its expansion.
static QStringList DumpExpanded(const TExplorerFixture &f)
{
    QStringList lines = f.Dump();
    const std::vector<TExplorerNode *> nodes = f.tree.AllNodes();
    // Line i belongs to node i: this relies on Dump() giving one line per node, hidden ones
    // included, in the order of AllNodes().
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->expanded)
            lines[qsizetype(i)] += QStringLiteral(" [expanded]");
    return lines;
}

void tst_code_explorer::newFileByDifferenceEqualsRebuild_data()
{
    QTest::addColumn<int>("sortMode");
    QTest::newRow("declaration order") << 1;
    QTest::newRow("alphabetical") << 0;
}

// Another file's model is shown by difference: the tree, expansion
// included, is the one a rebuild for that file makes, whatever the views
// changed on the nodes of the file before.
void tst_code_explorer::newFileByDifferenceEqualsRebuild()
{
    QFETCH(int, sortMode);
    TExplorerFixture f;
    f.explorer.FSortMode = sortMode;
    f.explorer.Rebuild();
    const QString base = QFileInfo(f.FMain).dir().filePath(QStringLiteral("base.php"));
    TExplorerNode *functions = f.Find({"Functions"});
    // Leaves traces a fresh tree does not have: a collapsed class, a visible Errors root and a
    // child below it. The update for another file has to clear them all.
    f.tree.SetExpanded(f.Find({"Shape"}), false);
    f.tree.SetHidden(f.tree.Root(0), false);
    f.tree.AddChild(f.tree.Root(0), QStringLiteral("an error"));
    // The tree starts on the main file, so each round is a real change of file: away, back, and
    // away again.
    for (const QString &file : {base, f.FMain, base}) {
        f.explorer.FFileName = file;
        f.explorer.FUnit = f.parse.list.FindUnit(file);
        QVERIFY(f.explorer.FUnit);
        f.explorer.Update();
        // The reference tree, built from nothing. It writes the same files with the same content
        // and finds its unit under the path taken from f, so both fixtures must share one folder.
        TExplorerFixture fresh;
        fresh.explorer.FSortMode = sortMode;
        fresh.explorer.FFileName = file;
        fresh.explorer.FUnit = fresh.parse.list.FindUnit(file);
        fresh.explorer.Rebuild();
        QCOMPARE(DumpExpanded(f), DumpExpanded(fresh));
    }
    // The group nodes the files share stayed the same nodes.
    QCOMPARE(f.Find({"Functions"}), functions);
}

void tst_code_explorer::sortOrdersAreStrictWeak()
{
    TExplorerFixture f;
    f.explorer.FSortMode = 1;
    f.explorer.Rebuild();
    // A mix of nodes with and without an element, such as classes beside visibility and group
    // nodes, which is where an ordering is easiest to break.
    const std::vector<TExplorerNode *> nodes = f.tree.AllNodes();
    for (const auto &less : {TFillCodeExplorer::LessByName, TFillCodeExplorer::LessByPosition}) {
        // Checks every triple. The tree has 29 nodes, so that is 29 * 29 * 29 = 24389 triples per
        // order; a larger fixture text makes this grow with the cube. Standard sorting algorithms
        // have undefined behaviour when the comparison breaks one of these rules.
        for (TExplorerNode *a : nodes) {
            QVERIFY(!less(a, a));
            for (TExplorerNode *b : nodes) {
                if (less(a, b))
                    QVERIFY(!less(b, a));
                for (TExplorerNode *c : nodes) {
                    if (less(a, b) && less(b, c))
                        QVERIFY(less(a, c));
                    // Incomparability is transitive.
                    const bool ab = !less(a, b) && !less(b, a);
                    // Two nodes are equivalent when neither is less than the other. If a ties with
                    // b and b with c, then a must tie with c, or the sorted result would depend on
                    // the starting order.
                    const bool bc = !less(b, c) && !less(c, b);
                    if (ab && bc)
                        QVERIFY(!less(a, c) && !less(c, a));
                }
            }
        }
    }
    // Element-less nodes come after every element, whichever side.
    TExplorerNode *functions = f.Find({"Functions"});
    TExplorerNode *shape = f.Find({"Shape"});
    // Both directions are tested, because a comparison that looked at only one side for a missing
    // element could pass one of them.
    QVERIFY(TFillCodeExplorer::LessByPosition(shape, functions));
    QVERIFY(!TFillCodeExplorer::LessByPosition(functions, shape));
}

TESSALY_TEST(tst_code_explorer)
#include "tst_code_explorer.moc"
