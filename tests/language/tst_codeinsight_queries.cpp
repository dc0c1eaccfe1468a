// The code-insight queries over a fixture project of two files joined by an
// include, with a small predefined library: completion lists by context and
// kind, members of a typed variable by visibility, parameter hints once per
// distinct text, find declaration across the include and in the library,
// "$this" only inside methods, the parts of an expression, scopes, and the
// class of a form component read from the form's XML.

#include "language/uCodeInsightFuncs.h"
#include "language/uPHPFileIncluder.h"
#include "language/uPredefinedLibrary.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/StringList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ModelDump.h"

#include <QTest>

namespace {

// Markers /*A*/ ... stand where the caret is.
const char *const kMain = R"(<?php
require_once 'lib.php';
define('LIMIT', 10);
$counter = 0;
class Shape extends Base {
    private $secret;
    protected $depth;
    public $name;
    static $count;
    const SIDES = 4;
    function area($w, $h) {
        $before = 1; /*M*/ $after = 2;
    }
    private function hidden() {}
    static function create() {}
}
function helper($x) {
    global $counter;
    /*F*/
}
$s = new Shape;
/*T*/
)";

const char *const kLib = R"(<?php
$libvar = 1;
class Root {
    function area($w) {}
}
class Base extends Root {
    private $basePrivate;
    protected $baseProtected;
    public $basePublic;
    function area($w, $h) {}
    protected function baseHelper() {}
    function __construct($a) {}
}
function libfunc($a, $b) {}
)";

QStringList libraryLines()
{
    // Three entries: the variable $_GET, the class Exception and the function strlen. The tests
    // expect these names and the parameter text "string $string" literally, so a change here must
    // be carried into their lists.
    return {QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<library>"), QStringLiteral("<variable>"),
            QStringLiteral("<name>$_GET</name>"), QStringLiteral("<vardesc text=\"HTTP GET\"></vardesc>"),
            QStringLiteral("</variable>"), QStringLiteral("<class>"), QStringLiteral("<name>Exception</name>"),
            QStringLiteral("<desc><![CDATA[]]></desc>"), QStringLiteral("</class>"), QStringLiteral("<function>"),
            QStringLiteral("<name>strlen</name>"), QStringLiteral("<prot>int strlen(string $string)</prot>"),
            QStringLiteral("<parameters>"), QStringLiteral("<parameter><![CDATA[string $string]]></parameter>"),
            QStringLiteral("</parameters>"), QStringLiteral("<return>int</return>"),
            QStringLiteral("<desc><![CDATA[]]></desc>"), QStringLiteral("<visib>0</visib>"),
            QStringLiteral("</function>"), QStringLiteral("</library>")};
}

// Owns one parsed copy of the fixture and the query object working on it. The query object gets a
// pointer to the unit list inside FParse, so a Project has to stay at one address while it is in
// use.
class Project {
public:
    // The order matters: the files must exist before the parse, and the parse must have run before
    // its generation can be copied and the main unit looked up in its list.
    Project()
    {
        // Both files go into one directory under the sandbox, and the second must be called
        // lib.php, because main.php names it in its require_once line.
        const QString root = testsupport::sandboxDir() + QStringLiteral("/queries");
        FMain = testsupport::writeFile(root + QStringLiteral("/main.php"), kMain);
        FLib = testsupport::writeFile(root + QStringLiteral("/lib.php"), kLib);
        // Just the main file is handed to the parser. The declarations of lib.php reach the
        // queries through the include, which is what the "across include" rows depend on.
        FParse.runFile(FMain);
        ReadPredefinedLibrary(libraryLines(), funcs.LibraryUnit(), funcs.VariablesUnit());
        // The engine gives the predefined units each parse's generation.
        funcs.LibraryUnit()->timeStamp = FParse.generation;
        funcs.VariablesUnit()->timeStamp = FParse.generation;
        // The list stays the property of FParse; the query object works on it in place, and
        // libraryUnitOnlyDuringQueries counts its units through the same pointer.
        funcs.SetUnitList(&FParse.list);
        // The current unit is found by the path writeFile returned. initTestCase checks that it is
        // set, since the queries start from this file.
        funcs.SetCurrentUnit(FParse.list.FindUnit(FMain));
    }

    // The 0-based position of a marker in the main file.
    static QPoint caret(const QString &marker)
    {
        const QStringList lines = QString::fromUtf8(kMain).split(u'\n');
        for (int i = 0; i < lines.size(); ++i)
            if (const int at = int(lines.at(i).indexOf(QStringLiteral("/*") + marker + QStringLiteral("*/"))); at >= 0)
                return QPoint(at, i);
        // No line holds the marker. The helpers below pass this on unchanged, so a marker name has
        // to be one that occurs in kMain.
        return QPoint(-1, -1);
    }

    const QString &mainFile() const { return FMain; }
    const QString &libFile() const { return FLib; }

    // Public because several tests call queries directly instead of going through the helpers
    // below.
    TCodeInsightFuncs funcs;

private:
    QString FMain;
    QString FLib;
    // Holds the unit list and the generation number of the parse, and so must live as long as
    // queries are made through funcs.
    modeldump::Parse FParse;
};

// "text:kind" of every entry.
QStringList entries(const TStringList &list)
{
    // The kinds as the expected lists use them: 1 predefined variable, 2 parameter or local, 3
    // global and also "$this", 4 static variable listed with its class, 6 define, 7 function, 8
    // method, 9 class. Member lists mark variables and constants by visibility instead: 10 public,
    // 11 protected, 12 private. Thus $count is 4 in "Shape::$count" but 10 after "$s->".
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << QStringLiteral("%1:%2").arg(list.Strings(i)).arg(CompletionKind(list, i));
    return out;
}

// The text before the caret is passed separately from the position, so a test can act as if "new "
// had been typed at a marker without changing the fixture file.
QStringList completion(Project &p, const QString &marker, const QString &lineText)
{
    // QPoint carries the column in x and the line in y, while the queries take the line first;
    // hence the swapped order in the call.
    const QPoint at = Project::caret(marker);
    TStringList list;
    p.funcs.GetCompletionList(at.y(), at.x(), list, lineText);
    return entries(list);
}

// The expression is what stands before the caret, with its operator: "$s->" or "Shape::". The
// position decides which variables are known and whether private members are listed.
QStringList members(Project &p, const QString &marker, const QString &expression)
{
    const QPoint at = Project::caret(marker);
    TStringList list;
    p.funcs.GetMemberList(at.y(), at.x(), list, expression);
    return entries(list);
}

// The expression ends with the open parenthesis of the call. The result has one text per parameter
// list, without the kinds the other two helpers add.
QStringList hints(Project &p, const QString &marker, const QString &expression)
{
    const QPoint at = Project::caret(marker);
    TStringList list;
    p.funcs.GetParameterHints(at.y(), at.x(), list, expression);
    return list.ToStringList();
}

}  // namespace

// The tests share one Project, built once in initTestCase, so a test that changes its state has to
// restore it: libraryUnitOnlyDuringQueries takes the library unit out again, and
// formComponentClass resets the file includer. Qt Test runs the slots in the order they are
// declared here and takes the rows for a test from the slot of the same name ending in _data.
class tst_codeinsight_queries : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void completionAtTopLevel();
    void completionInsideMethod();
    void completionAfterNewAndGlobal();
    void membersByVisibility_data();
    void membersByVisibility();
    void parameterHints_data();
    void parameterHints();
    void findDeclaration_data();
    void findDeclaration();
    void libraryUnitOnlyDuringQueries();
    void typesAndScopes();
    void splitExpression();
    void formComponentClass();

private:
    // Empty until initTestCase fills it. A pointer allows the parse to run inside a test function,
    // where QVERIFY can report a failure.
    std::unique_ptr<Project> FProject;
};

void tst_codeinsight_queries::initTestCase()
{
    FProject = std::make_unique<Project>();
    QVERIFY(FProject->funcs.CurrentUnit());
    // The fixture library has three entries, but the variable goes to the separate variables unit,
    // which leaves Exception and strlen.
    QCOMPARE(FProject->funcs.LibraryUnit()->Count(), 2);
}

void tst_codeinsight_queries::completionAtTopLevel()
{
    // An empty line text sets no special context, and T lies outside functions and classes, so
    // neither "$this" nor a parameter such as $w is offered. The comparison covers the order as
    // well as the contents.
    const QStringList list = completion(*FProject, QStringLiteral("T"), QStringLiteral(""));
    // Predefined variables first, then the globals of the file and of the
    // file it includes, defines, functions and classes (each class followed
    // by its static members), then the library's functions and classes.
    QCOMPARE(list, QStringList({"$_GET:1", "$counter:3", "$s:3", "$libvar:3", "LIMIT:6", "Shape:9",
                                "Shape::$count:4", "Shape::create:8", "helper($x):7", "Root:9", "Base:9",
                                "libfunc($a, $b):7", "Exception:9", "strlen(string $string):7"}));
}

void tst_codeinsight_queries::completionInsideMethod()
{
    // M sits between two assignments on the same line, so this covers the column of the caret and
    // not just its line.
    const QStringList inMethod = completion(*FProject, QStringLiteral("M"), QStringLiteral("        $before = 1; "));
    // "$this" inside a method; locals declared before the caret only.
    QVERIFY(inMethod.contains(QStringLiteral("$this:3")));
    // A parameter of area; it has the same kind as a local variable.
    QVERIFY(inMethod.contains(QStringLiteral("$w:2")));
    QVERIFY(inMethod.contains(QStringLiteral("$before:2")));
    // Assigned on the caret's line, but to the right of it.
    QVERIFY(!inMethod.contains(QStringLiteral("$after:2")));
    // $counter exists in the file, yet area has no global statement for it, so it is not visible
    // here.
    QVERIFY(!inMethod.contains(QStringLiteral("$counter:3")));

    // In a plain function: its globals, no "$this".
    const QStringList inFunction = completion(*FProject, QStringLiteral("F"), QStringLiteral(""));
    QVERIFY(!inFunction.contains(QStringLiteral("$this:3")));
    // The statement "global $counter;" stands one line above the marker. The variable keeps kind
    // 3, that of a global, although it is offered inside a function.
    QVERIFY(inFunction.contains(QStringLiteral("$counter:3")));
    QVERIFY(inFunction.contains(QStringLiteral("$x:2")));
}

// The markers are the same as in completionInsideMethod. What changes is the line text, so these
// lists show how "new " and "global " narrow the choice.
void tst_codeinsight_queries::completionAfterNewAndGlobal()
{
    // After new: classes only (the project's with their static members, then
    // the library's without them), and "$this" inside a method.
    QCOMPARE(completion(*FProject, QStringLiteral("M"), QStringLiteral("$o = new ")),
             QStringList({"$this:3", "Shape:9", "Shape::$count:4", "Shape::create:8", "Root:9", "Base:9",
                          "Exception:9"}));
    // In a global statement: the predefined variables and every global of
    // the file and its includes, each once.
    QCOMPARE(completion(*FProject, QStringLiteral("F"), QStringLiteral("global ")),
             QStringList({"$_GET:1", "$counter:3", "$s:3", "$libvar:3"}));
}

// Shape has private, protected and public members, and its ancestors come from the other file.
// From T, outside the class, secret, depth and hidden() are missing. area($w, $h) of Base is
// dropped because Shape already lists that text, while area($w) of Root differs and stays.
void tst_codeinsight_queries::membersByVisibility_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected");

    // Members in declaration order, then each ancestor's (a text already
    // listed is not repeated).
    QTest::newRow("typed variable") << "T" << "$s->"
                                    << QStringList({"name:10", "count:10", "SIDES:10", "area($w, $h):8",
                                                    "create():8", "basePublic:10", "__construct($a):8",
                                                    "area($w):8"});
    // Inside the class its own private and protected members appear too, and protected ones of
    // Base. basePrivate stays out, since a private member of an ancestor is not visible in Shape.
    QTest::newRow("$this") << "M" << "$this->"
                           << QStringList({"secret:12", "depth:11", "name:10", "count:10", "SIDES:10",
                                           "area($w, $h):8", "hidden():8", "create():8", "baseProtected:11",
                                           "basePublic:10", "baseHelper():8", "__construct($a):8", "area($w):8"});
    // After "::" the static variable, the constant and the static method remain; name and area are
    // left out as they need an object.
    QTest::newRow("class scope") << "T" << "Shape::" << QStringList({"count:10", "SIDES:10", "create():8"});
    // Shape is a class, not a variable holding an object, so the arrow has nothing to list.
    QTest::newRow("arrow after class name") << "T" << "Shape->" << QStringList();
    QTest::newRow("unknown variable") << "T" << "$nothing->" << QStringList();
}

void tst_codeinsight_queries::membersByVisibility()
{
    QFETCH(QString, marker);
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);
    QCOMPARE(members(*FProject, marker, expression), expected);
}

void tst_codeinsight_queries::parameterHints_data()
{
    // The rows name a marker because "$this->area(" can be resolved just inside the method, while
    // the other calls are tried at top level.
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("expected");

    // Same-named methods up the ancestry, each distinct text once.
    QTest::newRow("method") << "M" << "$this->area(" << QStringList({"$w, $h", "$w"});
    QTest::newRow("function across include") << "T" << "libfunc(" << QStringList{"$a, $b"};
    // Shape declares no constructor, so "$a" is that of Base, found by going up the ancestry.
    QTest::newRow("constructor of class name") << "T" << "Shape(" << QStringList{"$a"};
    QTest::newRow("new is not resolved") << "T" << "new Shape(" << QStringList();
    QTest::newRow("predefined function") << "T" << "strlen(" << QStringList{"string $string"};
}

void tst_codeinsight_queries::parameterHints()
{
    QFETCH(QString, marker);
    QFETCH(QString, expression);
    QFETCH(QStringList, expected);
    QCOMPARE(hints(*FProject, marker, expression), expected);
}

void tst_codeinsight_queries::findDeclaration_data()
{
    // The position is that of the name itself and mixes two bases: lines count from 0, columns
    // from 1. In "function libfunc" the name follows nine characters, which gives column 10, and "
    // public $basePublic" gives 12, the place of the "$".
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("file");  // "main", "lib" or ""
    QTest::addColumn<int>("line");      // from 0
    QTest::addColumn<int>("column");

    QTest::newRow("function across include") << "libfunc" << "lib" << 13 << 10;
    QTest::newRow("class across include") << "Base" << "lib" << 5 << 7;
    QTest::newRow("member through typed variable") << "$s->basePublic" << "lib" << 8 << 12;
    QTest::newRow("global of the file") << "$counter" << "main" << 3 << 1;
    // Found, but in a unit with no file to open: the file name is empty and the line -1. Column 0
    // tells this from an unknown name, which has -1 in both.
    QTest::newRow("predefined function") << "strlen" << "" << -1 << 0;
    QTest::newRow("unknown") << "nothing_here" << "" << -1 << -1;
}

void tst_codeinsight_queries::findDeclaration()
{
    QFETCH(QString, expression);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, column);
    // Every row asks from the same top-level place, so $s and $counter are in scope.
    const QPoint at = Project::caret(QStringLiteral("T"));
    QString fileName;
    // Starting from 0 shows that the query writes -1 itself when there is no place to go to.
    int declLine = 0;
    int declColumn = 0;
    // The position goes in as line, then column, but the results come back the other way round:
    // file name, column, line.
    FProject->funcs.FindDeclaration(at.y(), at.x(), fileName, declColumn, declLine, expression);
    const QString expectedFile = file == QStringLiteral("main")  ? FProject->mainFile()
                                 : file == QStringLiteral("lib") ? FProject->libFile()
                                                                 : QString();
    QCOMPARE(fileName, expectedFile);
    QCOMPARE(declLine, line);
    QCOMPARE(declColumn, column);
}

void tst_codeinsight_queries::libraryUnitOnlyDuringQueries()
{
    // A predefined class counts as an ancestor during a member query; the
    // library unit leaves the unit list again afterwards.
    TUnitList *list = FProject->funcs.UnitList();
    // Taken before the query, so that the later comparisons hold for whatever number of units the
    // parse produced.
    const int units = list->Count();
    // The result is not used; the call is made for its effect on the unit list.
    members(*FProject, QStringLiteral("T"), QStringLiteral("$s->"));
    QCOMPARE(list->Count(), units);
    // The count alone would not notice the library unit staying in place of another one, so the
    // units are compared by address too.
    for (int i = 0; i < list->Count(); ++i)
        QVERIFY(list->Items(i) != FProject->funcs.LibraryUnit());
    QVERIFY(!list->FindExactId(QStringLiteral("Exception")));
    // Does by hand what a query does for its own duration. The call has to be paired with
    // RemovePredefinedUnit, or the library would stay in the list that later tests use.
    FProject->funcs.AddPredefinedUnit();
    QVERIFY(list->FindExactId(QStringLiteral("Exception")));
    FProject->funcs.RemovePredefinedUnit();
    QCOMPARE(list->Count(), units);
}

void tst_codeinsight_queries::typesAndScopes()
{
    TCodeInsightFuncs &f = FProject->funcs;
    const QPoint top = Project::caret(QStringLiteral("T"));
    const QPoint inMethod = Project::caret(QStringLiteral("M"));
    // The type of $s comes from the assignment "$s = new Shape" on the line above the marker.
    TElementInfo *type = f.FindExpressionType(top.y(), top.x(), QStringLiteral("$s"));
    QVERIFY(type);
    QCOMPARE(type->display, QStringLiteral("Shape"));
    QCOMPARE(f.FindIdentifierType(inMethod.y(), inMethod.x(), QStringLiteral("$this"))->display,
             QStringLiteral("Shape"));
    // The member is written without "$" after the arrow, but its element displays it.
    QCOMPARE(f.FindExpressionElement(top.y(), top.x(), QStringLiteral("$s->name"))->display, QStringLiteral("$name"));
    QCOMPARE(f.FindIdentifierElement(inMethod.y(), inMethod.x(), QStringLiteral("$before"))->elementType, etLocalVar);

    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *cls = nullptr;
    f.FindScopeAt(inMethod.y() + 1, inMethod.x() + 1, function, cls);
    QCOMPARE(cls->display, QStringLiteral("Shape"));
    QCOMPARE(function->display, QStringLiteral("area"));
    // "parent" is resolved from the class around the position, so Shape leads to Base, which is
    // declared in the other file.
    QCOMPARE(f.FindClassByKeyword(QStringLiteral("parent"), inMethod.y() + 1, inMethod.x() + 1)->display,
             QStringLiteral("Base"));
    // No class surrounds T, so there is nothing "self" could mean.
    QCOMPARE(f.FindClassByKeyword(QStringLiteral("self"), top.y() + 1, top.x() + 1), nullptr);
    // The path starts at a class name, and the member is found although Shape inherits it from
    // Base.
    QCOMPARE(f.FollowMemberPath(QStringLiteral("Shape"), {QStringLiteral("basePublic")})->display,
             QStringLiteral("$basePublic"));
    // cls is still Shape from the scope query; its ancestry is Base and then Root, where it ends.
    QVERIFY(!f.InheritsFromObject(cls));

    std::vector<TElementInfo *> all;
    f.GetAllElements(all);
    QStringList names;
    for (TElementInfo *e : all)
        names << e->display;
    // The order is the current file, then the library, then the included file. The completion list
    // differs: there libfunc comes before strlen.
    QVERIFY(names.indexOf(QStringLiteral("Shape")) < names.indexOf(QStringLiteral("strlen")));
    QVERIFY(names.indexOf(QStringLiteral("strlen")) < names.indexOf(QStringLiteral("libfunc")));
}

void tst_codeinsight_queries::splitExpression()
{
    QStringList parts;
    QString op;
    // The last part keeps its open parenthesis, so a caller can still see that it is a call.
    FProject->funcs.SplitExpression(QStringLiteral("$a->b->c("), parts, op);
    QCOMPARE(parts, QStringList({"$a", "b", "c("}));
    QCOMPARE(op, QStringLiteral("->"));
    // Without a part, the expression itself.
    FProject->funcs.SplitExpression(QStringLiteral("new"), parts, op);
    // parts and op still hold the results of the first call, so this also shows that both are
    // replaced and not added to.
    QCOMPARE(parts, QStringList{"new"});
    QCOMPARE(op, QString());
}

void tst_codeinsight_queries::formComponentClass()
{
    TPHPFileIncluder includer;
    QStringList asked;
    // Supplies the form text in place of a file, so /p/unit1.php need not exist, and records the
    // name asked for. The XML stands between PHP tags, and Label1 is nested in Panel1 to give an
    // object two levels below the root.
    includer.OnGetFormText = [&asked](TPHPFileIncluder *, const QString &fileName, QStringList &lines) {
        asked << fileName;
        lines = QStringList{QStringLiteral("<?php"),
                            QStringLiteral("<object class=\"Page1\" name=\"Page1\">"),
                            QStringLiteral("  <object class=\"Button\" name=\"Button1\"/>"),
                            QStringLiteral("  <object class=\"Panel\" name=\"Panel1\">"),
                            QStringLiteral("    <object class=\"Label\" name=\"Label1\"/>"),
                            QStringLiteral("  </object>"),
                            QStringLiteral("</object>"),
                            QStringLiteral("?>")};
    };
    TCodeInsightFuncs &f = FProject->funcs;
    // A value left from before must not survive a query that finds nothing.
    QString cls = QStringLiteral("stale");
    f.GetFormComponentClass(QStringLiteral("/p/unit1.php"), QStringLiteral("Page1"), cls, QStringLiteral("$Button1"));
    QCOMPARE(cls, QString());  // no includer yet
    f.SetFileIncluder(&includer);
    // The leading "$" of the variable is not part of the component's name in the XML, yet
    // "$Button1" finds "Button1".
    f.GetFormComponentClass(QStringLiteral("/p/unit1.php"), QStringLiteral("Page1"), cls, QStringLiteral("$Button1"));
    QCOMPARE(cls, QStringLiteral("Button"));
    // One entry after two queries: the first, made without an includer, asked for no text.
    QCOMPARE(asked, QStringList{QStringLiteral("/p/unit1.php")});
    // Only the root object's direct children count.
    f.GetFormComponentClass(QStringLiteral("/p/unit1.php"), QStringLiteral("Page1"), cls, QStringLiteral("Label1"));
    QCOMPARE(cls, QString());
    // The root must be the page class, compared with case.
    f.GetFormComponentClass(QStringLiteral("/p/unit1.php"), QStringLiteral("page1"), cls, QStringLiteral("Button1"));
    QCOMPARE(cls, QString());
    // The includer is local to this test, while the shared Project lives on, so the pointer must
    // be taken back before returning.
    f.SetFileIncluder(nullptr);
}

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// below, after the class is complete.
TESSALY_TEST(tst_codeinsight_queries)
#include "tst_codeinsight_queries.moc"
