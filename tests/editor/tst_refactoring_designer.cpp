// The edits the page designer asks of the refactoring engine, run on the
// engine directly: include lines, component fields, event handlers, class
// and component renames, empty handlers removed and functions inserted.
// Each result is applied through ApplyEditOps to a real file, compared
// with the whole expected text and passed through the real PHP syntax
// check; the cases show that nothing is removed that was not meant.

#include "editor/uRefactoring.h"
#include "language/uPHPFileIncluder.h"
#include "tests/common/TestSupport.h"
#include "tests/editor/RefactoringSamples.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <functional>

namespace {

// The six spaces are the indentation that the engine must produce for a member of derived when
// called with 4, as the tests do. The expected texts are compared whole, so a change here alters
// the expectation of every field test.
QString fieldLine(int n)
{
    return QStringLiteral("      public $Button%1 = null;").arg(n);
}

// The names carry the dollar sign, as the engine's component-field calls expect them.
QStringList buttonNames(const QList<int> &numbers)
{
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("$Button%1").arg(n);
    return names;
}

// Both ends are included: range(1, 17, 2) gives the nine numbers 1, 3 and so on up to 17.
QList<int> range(int first, int last, int step = 1)
{
    QList<int> r;
    for (int n = first; n <= last; n += step)
        r << n;
    return r;
}

// Sample B with the field lines of the numbers after derived's brace.
QStringList withFields(const QList<int> &numbers)
{
    QStringList l = refactoringSampleB();
    int at = 41;
    for (int n : numbers)
        l.insert(at++, fieldLine(n));
    return l;
}

// Seven lines: the header, the braces and a four-line body that leaves PHP and enters it again.
// The line that looks empty holds ten spaces, because the engine indents empty body lines too.
QStringList jsHandler(const QString &name)
{
    return {"      function " + name + "($sender, $params)", "      {", "          ?>",
            "          //Add your javascript code here", "          ", "          <?php", "      }"};
}

// Four lines, with a body of just ten spaces, which gives the caret a line to go to.
QStringList phpHandler(const QString &name)
{
    return {"      function " + name + "($sender, $params)", "      {", "          ", "      }"};
}

QStringList sampleD() { return withFields({1}); }
QStringList sampleE() { return withFields(range(1, 18)); }
QStringList sampleF()
{
    QStringList l = sampleE();
    const QStringList handlers = jsHandler("newjsevent") + phpHandler("newevent");
    for (int i = 0; i < handlers.size(); ++i)
        l.insert(59 + i, handlers.at(i));
    return l;
}

// The lines are taken by value, so the caller's list stays as it is and can serve as both input
// and basis of the expected text.
QStringList insertedAt(QStringList lines, int at, const QStringList &added)
{
    for (int i = 0; i < added.size(); ++i)
        lines.insert(at + i, added.at(i));
    return lines;
}

// The renaming test addresses this text by line number (8, 14, 17, 20 and 23), so adding or
// removing a line here means changing those numbers too.
QStringList pageSkeleton()
{
    return {"<?php",
            "require_once(\"vorn/vorn.inc.php\");",
            "//Includes",
            "use_unit(\"forms.inc.php\");",
            "use_unit(\"extctrls.inc.php\");",
            "use_unit(\"stdctrls.inc.php\");",
            "",
            "//Class definition",
            "class Page63 extends Page",
            "{",
            "}",
            "",
            "global $application;",
            "",
            "global $Page63;",
            "",
            "//Creates the form",
            "$Page63=new Page63($application);",
            "",
            "//Read from resource file",
            "$Page63->loadResource(__FILE__);",
            "",
            "//Shows the form",
            "$Page63->show();",
            "",
            "?>"};
}

// The page skeleton as PHP can check it: its base class declared.
QStringList checkable(QStringList lines)
{
    // The line that loads the library is overwritten by a one-line class, so all other lines keep
    // their numbers in the messages of the syntax check. Only the text for that check is changed
    // this way; the comparison with the expected text uses the unchanged result.
    lines[1] = "class Page { function __construct($a) {} function loadResource($f) {} function show() {} }";
    for (QString &l : lines)
        if (l.startsWith(QStringLiteral("use_unit")))
            l = "//" + l;
    return lines;
}

// What an operation hands back besides its edits.
struct TOutputs
{
    // The value -100 is no possible caret position, so it shows whether an operation has set one.
    // It has to match noCaret in the test data.
    int Col = -100;
    int Line = -100;
    QStringList Deleted;
};

using TStep = std::function<std::unique_ptr<TEditorOpList>(TRefactoring &, TOutputs &)>;
using TSteps = QList<TStep>;

// A file on disk, the engine on it, and the application of edit lists.
class TDesignerFixture
{
public:
    TDesignerFixture()
    {
        // The counter gives each fixture its own folder, so a row can't find the page or the lint
        // file of an earlier one.
        static int counter = 0;
        Dir = testsupport::sandboxDir() + QStringLiteral("/designer%1").arg(++counter);
        QDir().mkpath(Dir);
        // Each request is answered as not handled, so the fixture supplies no text of its own to
        // the includer.
        Includer.OnGetFileText = [](TPHPFileIncluder *, const QString &, bool &handled, int &, qint64 &,
                                    TEditorLines **, QStringList &) { handled = false; };
        Engine.SetFileIncluder(&Includer);
    }
    void Load(const QStringList &lines)
    {
        // The file and the engine's source start out with the same lines. The file name has to be
        // set as well, because most of the edits raise an exception without it.
        File = Dir + QStringLiteral("/page.php");
        testsupport::writeFile(File, lines.join(u'\n').toUtf8() + "\n");
        Engine.SetFileName(File);
        Engine.SetSource(lines);
    }
    QStringList Read() const
    {
        QStringList lines;
        TPHPFileIncluder::ReadLines(File, lines);
        // Load and Apply end the file with a line break, which can show up as one empty line at
        // the end. It is dropped so that the result compares equal to the list that was written.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Applies the list and writes the file; the engine reads it anew.
    bool Apply(TEditorOpList &ops, QString *message)
    {
        // The engine only works out the new text. The changed files come back in TouchedFiles and
        // TouchedLines, two lists that belong together index by index, and it is the caller who
        // writes them.
        const TApplyResult result = Engine.ApplyEditOps(ops);
        *message = result.Message;
        // After a failure nothing is written, so the file keeps its text from before the step, and
        // the message tells the test why.
        if (!result.Ok)
            return false;
        for (int i = 0; i < Engine.TouchedFiles.size(); ++i)
            testsupport::writeFile(Engine.TouchedFiles.at(i), Engine.TouchedLines.at(i).join(u'\n').toUtf8() + "\n");
        // The engine must see the new text before the next step, or that step would compute its
        // positions from the old lines.
        Engine.SetSource(Read());
        return true;
    }
    bool Lint(const QStringList &lines, QString *output)
    {
        // A separate file is used because the checked text may differ from the page, as it does
        // after checkable().
        const QString file = Dir + QStringLiteral("/lint.php");
        testsupport::writeFile(file, lines.join(u'\n').toUtf8() + "\n");
        return testsupport::phpLint(file, output);
    }

    QString Dir;
    QString File;
    // The engine holds a pointer to the includer. Members are destroyed in reverse order, so
    // declaring the includer first makes it outlive the engine.
    TPHPFileIncluder Includer;
    TRefactoring Engine;
};

// The fixture creates no such file, so the include edits have to work from the name alone.
const QString includeName = QStringLiteral("nowhere/notthere.inc.php");

}  // namespace

// QTest keeps its columns as meta-type values, so a list of steps has to be known as one. The
// macro must stand in the global namespace, which is why it comes after the anonymous one is
// closed.
Q_DECLARE_METATYPE(TSteps)

class tst_refactoring_designer : public QObject
{
    Q_OBJECT

private slots:
    void designerEdits_data();
    void designerEdits();
    void nothingToDo_data();
    void nothingToDo();
    void existingHandlerMovesCaret();
    void insertFunction_data();
    void insertFunction();
    void missingFileNameRaises();
};

// Each row gives a text, the steps to run on it and everything expected afterwards. The steps are
// functions because the engine doesn't exist yet when the rows are built; designerEdits passes it
// in later. The values of a row must follow the order of the addColumn calls.
void tst_refactoring_designer::designerEdits_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<TSteps>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QPoint>("caret");  // (column, line) the caret goes to; (-100, -100): none
    QTest::addColumn<QStringList>("deleted");
    // Skeletons that need a base class to pass the syntax check get one.
    QTest::addColumn<bool>("lintCheckable");

    const QPoint noCaret(-100, -100);
    // Wraps a single function as a list of one step, since nearly all rows need just one.
    auto step = [](std::function<std::unique_ptr<TEditorOpList>(TRefactoring &, TOutputs &)> f) { return TSteps{f}; };

    // ---- The designer's own cases
    QTest::newRow("use_unit line after the opening line")
        << refactoringSampleB() << step([](TRefactoring &e, TOutputs &) { return e.AddUseUnit(includeName); })
        << insertedAt(refactoringSampleB(), 1, {"use_unit(\"" + includeName + "\");"}) << noCaret << QStringList()
        << false;
    QTest::newRow("require_once line after the opening line")
        << refactoringSampleB() << step([](TRefactoring &e, TOutputs &) { return e.AddRequireOnce(includeName); })
        << insertedAt(refactoringSampleB(), 1, {"require_once(\"" + includeName + "\");"}) << noCaret << QStringList()
        << false;
    QTest::newRow("one component field")
        << refactoringSampleB()
        << step([](TRefactoring &e, TOutputs &) { return e.AddComponentField("derived", "$Button1", 4); })
        << sampleD() << noCaret << QStringList() << false;
    // The engine must keep the order of the names it is given, not reverse it by inserting each
    // one directly below the brace.
    QTest::newRow("eighteen component fields in their order")
        << refactoringSampleB()
        << step([](TRefactoring &e, TOutputs &) { return e.AddComponentFields("derived", buttonNames(range(1, 18)), 4); })
        << sampleE() << noCaret << QStringList() << false;
    QTest::newRow("component renamed")
        << sampleD()
        << step([](TRefactoring &e, TOutputs &) { return e.RenameComponent("derived", "$Button1", "$NewButtonName"); })
        << [] {
               QStringList l = sampleD();
               l[41] = "      public $NewButtonName = null;";
               return l;
           }()
        << noCaret << QStringList() << false;
    // Deleting undoes adding exactly: the whole line goes and no blank one stays behind.
    QTest::newRow("component field deleted")
        << sampleD() << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentField("derived", "$Button1"); })
        << refactoringSampleB() << noCaret << QStringList() << false;
    // The odd numbers go and the even ones stay, so each deletion lies between lines that must
    // survive, and the later positions must allow for the lines already removed.
    QTest::newRow("nine of eighteen component fields deleted")
        << sampleE()
        << step([](TRefactoring &e, TOutputs &) {
               return e.DeleteComponentFields("derived", buttonNames(range(1, 17, 2)));
           })
        << withFields(range(2, 18, 2)) << noCaret << QStringList() << false;
    QTest::newRow("event handler with an empty body")
        << sampleE()
        << step([](TRefactoring &e, TOutputs &o) {
               return e.AddEventHandler(QString(), "derived", 4, o.Col, o.Line, "newevent");
           })
        << insertedAt(sampleE(), 59, phpHandler("newevent") + QStringList{""}) << QPoint(6, 61) << QStringList()
        << false;
    QTest::newRow("event handler with a JavaScript body")
        << sampleE()
        << step([](TRefactoring &e, TOutputs &o) {
               const QString body = "?>\r//Add your javascript code here\r\r<?php";
               return e.AddEventHandler(body, "derived", 4, o.Col, o.Line, "newjsevent");
           })
        << insertedAt(sampleE(), 59, jsHandler("newjsevent") + QStringList{""}) << QPoint(6, 61) << QStringList()
        << false;
    QTest::newRow("two event handlers renamed")
        << sampleF()
        << TSteps{[](TRefactoring &e, TOutputs &) { return e.RenameEventHandler("derived", "newjsevent", "modifiedjsevent"); },
                  [](TRefactoring &e, TOutputs &) { return e.RenameEventHandler("derived", "newevent", "modifiedevent"); }}
        << [] {
               QStringList l = sampleF();
               l[59] = "      function modifiedjsevent($sender, $params)";
               l[66] = "      function modifiedevent($sender, $params)";
               return l;
           }()
        << noCaret << QStringList() << false;
    // The global variable named after the class is renamed along with it, in declarations and
    // calls alike, while the base class Page and $application stay. This is the one row whose
    // result goes through checkable() before the syntax check.
    QTest::newRow("page class renamed")
        << pageSkeleton() << step([](TRefactoring &e, TOutputs &) { return e.ChangeClassName("Page63", "NewPage"); })
        << [] {
               QStringList l = pageSkeleton();
               l[8] = "class NewPage extends Page";
               l[14] = "global $NewPage;";
               l[17] = "$NewPage=new NewPage($application);";
               l[20] = "$NewPage->loadResource(__FILE__);";
               l[23] = "$NewPage->show();";
               return l;
           }()
        << noCaret << QStringList() << true;
    QTest::newRow("empty PHP handlers removed")
        << sampleF()
        << step([](TRefactoring &e, TOutputs &o) {
               return e.DeleteEmptyEvents("derived", {"newjsevent", "newevent"}, o.Deleted);
           })
        << [] {
               QStringList l = sampleF();
               l.remove(66, 4);
               return l;
           }()
        << noCaret << QStringList{"newevent"} << false;
    // The counterpart of the row above: a JavaScript handler that holds just the placeholder
    // comment counts as empty, and its seven lines from 59 on are removed.
    QTest::newRow("empty JavaScript handlers removed")
        << sampleF()
        << step([](TRefactoring &e, TOutputs &o) {
               return e.DeleteEmptyJSEvents("derived", {"newjsevent", "newevent"}, o.Deleted);
           })
        << [] {
               QStringList l = sampleF();
               l.remove(59, 7);
               return l;
           }()
        << noCaret << QStringList{"newjsevent"} << false;

    // ---- Only what is meant goes, nothing is lost
    const QStringList shared{"<?php", "class P", "{", "  public $Button1, $Keep;", "  public $A = null, $B = array(1, 2), $C;",
                             "  function f() { return $this->Keep; }", "}", "?>"};
    // The comma has to go with the name, and the statement's remaining part must stay valid PHP.
    QTest::newRow("a field declared beside another keeps the other")
        << shared << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentField("P", "$Button1"); })
        << [&] {
               QStringList l = shared;
               l[3] = "  public $Keep;";
               return l;
           }()
        << noCaret << QStringList() << false;
    // The commas around $B go, but the one inside array(1, 2) must not be taken for a separator
    // between fields.
    QTest::newRow("first and last of three fields deleted")
        << shared << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentFields("P", {"$A", "$C"}); })
        << [&] {
               QStringList l = shared;
               l[4] = "  public $B = array(1, 2);";
               return l;
           }()
        << noCaret << QStringList() << false;
    // The request says $a while the class declares $A: the engine finds fields without regard to
    // case. The initial value of $B goes with its name.
    QTest::newRow("the first two of three fields deleted")
        << shared << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentFields("P", {"$a", "$B"}); })
        << [&] {
               QStringList l = shared;
               l[4] = "  public $C;";
               return l;
           }()
        << noCaret << QStringList() << false;
    // When no name is left, the whole statement is removed with its line, since "public ;" would
    // be a syntax error.
    QTest::newRow("every field of both statements deleted")
        << shared
        << step([](TRefactoring &e, TOutputs &) {
               return e.DeleteComponentFields("P", {"$Button1", "$Keep", "$A", "$B", "$C"});
           })
        << [&] {
               QStringList l = shared;
               l.remove(3, 2);
               return l;
           }()
        << noCaret << QStringList() << false;
    const QStringList spread{"<?php", "class P", "{", "  public $a,", "         $b = null;", "}", "?>"};
    // The remaining field moves up behind the keyword, so the line break goes together with the
    // deleted name and its comma.
    QTest::newRow("the first field of a statement over two lines")
        << spread << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentField("P", "$a"); })
        << QStringList{"<?php", "class P", "{", "  public $b = null;", "}", "?>"} << noCaret << QStringList()
        << false;
    // Here the comma lies on the line before the deleted field. It has to go too, and the
    // semicolon moves up to $a.
    QTest::newRow("the last field of a statement over two lines")
        << spread << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentField("P", "$b"); })
        << QStringList{"<?php", "class P", "{", "  public $a;", "}", "?>"} << noCaret << QStringList() << false;
    const QStringList withButton2{"<?php", "class P", "{", "  public $Button2 = null;", "}", "?>"};
    // Only the missing fields are added, below the existing one and in the order asked for. Their
    // indentation is the class's own, 0, plus the 4 passed in, not the two spaces of the field
    // above.
    QTest::newRow("one field declared already does not cancel the others")
        << withButton2
        << step([](TRefactoring &e, TOutputs &) { return e.AddComponentFields("P", {"$Button1", "$Button2", "$Button3"}, 4); })
        << QStringList{"<?php", "class P", "{", "  public $Button2 = null;", "    public $Button1 = null;",
                       "    public $Button3 = null;", "}", "?>"}
        << noCaret << QStringList() << false;
    const QStringList uses{"<?php",
                           "class P",
                           "{",
                           "  public $Button1 = null;",
                           "  public $Button10 = null;",
                           "  function Button1Click($sender, $params)",
                           "  {",
                           "    $this->Button1->Caption = \"Hi {$this->Button1->Name}\"; $this->Button10->Hide();",
                           "    $this->Button1();",
                           "  }",
                           "  function Button1() {}",
                           "}",
                           "class Q { public $Button1; function f() { return $this->Button1; } }",
                           "?>"};
    // Changed are the declaration in P and the property uses, including the one inside a string.
    // The longer name Button10, the handler Button1Click, the method Button1 with its call, and
    // class Q's own field must all stay.
    QTest::newRow("component renamed with its $this-> uses")
        << uses << step([](TRefactoring &e, TOutputs &) { return e.RenameComponent("P", "$Button1", "$btnOk"); })
        << [&] {
               QStringList l = uses;
               l[3] = "  public $btnOk = null;";
               l[7] = "    $this->btnOk->Caption = \"Hi {$this->btnOk->Name}\"; $this->Button10->Hide();";
               return l;
           }()
        << noCaret << QStringList() << false;
    const QStringList tags{"<?php class Page63 {} ?><p><?php $Page63 = new Page63(); ?></p><?php echo get_class($Page63); ?>",
                           "<?php $Page63 = new Page63; ?>"};
    // Each change from Page63 to Home shortens the line by 2 characters. Three changes come before
    // the one in get_class, so that one ends up 6 columns further left. The class is also found
    // although it is asked for in lower case.
    QTest::newRow("closing tags shift no column of a later change on the line")
        << tags << step([](TRefactoring &e, TOutputs &) { return e.ChangeClassName("page63", "Home"); })
        << QStringList{"<?php class Home {} ?><p><?php $Home = new Home(); ?></p><?php echo get_class($Home); ?>",
                       "<?php $Home = new Home; ?>"}
        << noCaret << QStringList() << false;
    const QStringList htmlAfter{"<?php require_once(\"a.php\"); ?>", "<html><body></body></html>"};
    // The new line stands outside PHP, where a bare require_once would be sent to the browser as
    // text.
    QTest::newRow("an include after a line that closes PHP brings its tags")
        << htmlAfter << step([](TRefactoring &e, TOutputs &) { return e.AddRequireOnce("b.inc.php"); })
        << insertedAt(htmlAfter, 1, {"<?php require_once(\"b.inc.php\"); ?>"}) << noCaret << QStringList() << false;
    const QStringList includes{"<?php", "  require_once(\"vorn.inc.php\");", "  use_unit(\"forms.inc.php\");", "?>"};
    QTest::newRow("use_unit goes below the last use_unit, indented like it")
        << includes << step([](TRefactoring &e, TOutputs &) { return e.AddUseUnit("x.inc.php"); })
        << insertedAt(includes, 3, {"  use_unit(\"x.inc.php\");"}) << noCaret << QStringList() << false;
    // The new line goes to index 2, between the require_once and the use_unit, so it follows the
    // includes of PHP's own kind and not the use_unit calls.
    QTest::newRow("require_once goes below the last include")
        << includes << step([](TRefactoring &e, TOutputs &) { return e.AddRequireOnce("x.inc.php"); })
        << insertedAt(includes, 2, {"  require_once(\"x.inc.php\");"}) << noCaret << QStringList() << false;
    const QStringList crowded{"<?php",
                              "class P",
                              "{",
                              "  function a($sender, $params)",
                              "  {",
                              "  } function b($sender, $params) {",
                              "  }",
                              "  function c($sender, $params)",
                              "  {",
                              "  }",
                              "}",
                              "?>"};
    QTest::newRow("an empty handler sharing a line with other code stays")
        << crowded
        << step([](TRefactoring &e, TOutputs &o) { return e.DeleteEmptyEvents("P", {"a", "b", "c"}, o.Deleted); })
        << [&] {
               QStringList l = crowded;
               l.remove(7, 3);
               return l;
           }()
        << noCaret << QStringList{"c"} << false;
}

// Runs the steps one after another, each on the result of the one before, and then checks the
// final text, the caret, the reported names and the PHP syntax.
void tst_refactoring_designer::designerEdits()
{
    QFETCH(QStringList, input);
    QFETCH(TSteps, steps);
    QFETCH(QStringList, expected);
    QFETCH(QPoint, caret);
    QFETCH(QStringList, deleted);
    QFETCH(bool, lintCheckable);
    TDesignerFixture f;
    f.Load(input);
    TOutputs out;
    for (const TStep &s : steps) {
        std::unique_ptr<TEditorOpList> ops = s(f.Engine, out);
        // A missing list and an empty one both mean that there was nothing to do, so for these
        // rows either is a failure.
        QVERIFY(ops);
        QVERIFY(ops->Count() > 0);
        // No operation may address another file than the one loaded.
        for (int i = 0; i < ops->Count(); ++i)
            QCOMPARE(ops->Op(i)->FileName, f.File);
        QString message;
        QVERIFY2(f.Apply(*ops, &message), qPrintable(message));
    }
    const QStringList actual = f.Read();
    // Prints the whole result, because QCOMPARE on lists names just the first difference.
    if (actual != expected)
        qDebug().noquote() << actual.join(u'\n');
    QCOMPARE(actual, expected);
    QCOMPARE(QPoint(out.Col, out.Line), caret);
    QCOMPARE(out.Deleted, deleted);
    QString lint;
    QVERIFY2(f.Lint(lintCheckable ? checkable(actual) : actual, &lint), qPrintable(lint));
}

// The engine reports "nothing to do" in two ways, and callers have to handle both. Adding fields
// and renaming a component give an empty list; the other operations tried here give no list at
// all.
void tst_refactoring_designer::nothingToDo_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<TSteps>("steps");
    QTest::addColumn<bool>("emptyList");  // an empty list rather than none

    auto step = [](std::function<std::unique_ptr<TEditorOpList>(TRefactoring &, TOutputs &)> f) { return TSteps{f}; };
    // One file for each way of including, with differing quotes and letter case. Any of them must
    // count as included already.
    const QStringList included{"<?php",      "include('A.php');", "include_once 'b.php';", "require(\"C.php\");",
                               "require_once('d.php');", "use_unit(\"e.inc.php\");", "?>"};
    // Each name differs from its include line in case alone, so file names are compared without
    // regard to case. The pointer is captured by value because the step runs long after the loop
    // has ended.
    for (const char *name : {"a.php", "B.PHP", "c.php", "D.php", "E.INC.PHP"})
        QTest::addRow("%s included already", name)
            << included << step([name](TRefactoring &e, TOutputs &) { return e.AddUseUnit(name); }) << false;
    // The two kinds of include count for each other: a file loaded by use_unit gets no
    // require_once as well.
    QTest::newRow("require_once of a file used already")
        << included << step([](TRefactoring &e, TOutputs &) { return e.AddRequireOnce("e.inc.php"); }) << false;
    QTest::newRow("no PHP code to include into")
        << QStringList{"<html></html>"} << step([](TRefactoring &e, TOutputs &) { return e.AddUseUnit("x.php"); })
        << false;
    // The names come in another order and one in capitals, yet both are recognised as declared.
    QTest::newRow("every field declared already")
        << withFields({1, 2})
        << step([](TRefactoring &e, TOutputs &) { return e.AddComponentFields("derived", {"$Button2", "$BUTTON1"}, 4); })
        << true;
    QTest::newRow("field of an unknown class")
        << refactoringSampleB()
        << step([](TRefactoring &e, TOutputs &) { return e.AddComponentField("nosuch", "$Button1", 4); })
        << true;
    // The field belongs to derived, so asking for it in the class test must not reach across to
    // it.
    QTest::newRow("deleting a field the class does not have")
        << sampleD() << step([](TRefactoring &e, TOutputs &) { return e.DeleteComponentField("test", "$Button1"); })
        << false;
    QTest::newRow("renaming a handler the class does not have")
        << sampleF() << step([](TRefactoring &e, TOutputs &) { return e.RenameEventHandler("test", "newevent", "x"); })
        << false;
    QTest::newRow("renaming a class nobody uses")
        << refactoringSampleB() << step([](TRefactoring &e, TOutputs &) { return e.ChangeClassName("nosuch", "other"); })
        << false;
    QTest::newRow("renaming a component the class does not have")
        << sampleD() << step([](TRefactoring &e, TOutputs &) { return e.RenameComponent("derived", "$Button9", "$x"); })
        << true;
    // The only candidate has a JavaScript body, which the removal of empty PHP handlers leaves
    // alone.
    QTest::newRow("no empty handler among the candidates")
        << sampleF()
        << step([](TRefactoring &e, TOutputs &o) { return e.DeleteEmptyEvents("derived", {"newjsevent"}, o.Deleted); })
        << false;
}

void tst_refactoring_designer::nothingToDo()
{
    QFETCH(QStringList, input);
    QFETCH(TSteps, steps);
    QFETCH(bool, emptyList);
    TDesignerFixture f;
    f.Load(input);
    TOutputs out;
    // Nothing is applied here; the test looks just at what the first step returns.
    std::unique_ptr<TEditorOpList> ops = steps.first()(f.Engine, out);
    if (emptyList) {
        QVERIFY(ops);
        QCOMPARE(ops->Count(), 0);
    } else {
        QVERIFY(!ops);
    }
    // A handler must not be reported as deleted when no edit removes it.
    QVERIFY(out.Deleted.isEmpty());
}

void tst_refactoring_designer::existingHandlerMovesCaret()
{
    // A second double click on a component: no second handler, the caret
    // goes into the existing one.
    TDesignerFixture f;
    f.Load(sampleF());
    int col = -1;
    int line = -1;
    // The name is given in capitals because PHP ignores the case of function names, so a second
    // handler that differs in case alone would be a redeclaration. No list comes back, yet the
    // position is still set.
    QVERIFY(!f.Engine.AddEventHandler(QString(), "derived", 4, col, line, "NEWEVENT"));
    QCOMPARE(QPoint(col, line), QPoint(6, 68));
}

void tst_refactoring_designer::insertFunction_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("format");
    QTest::addColumn<QStringList>("expected");

    const QStringList page{"<?php", "  require_once(\"a.php\");", "  class P", "  {", "    public $x;", "  }", "?>"};
    const QStringList function{"function added($a)", "{", "return $a;", "}"};
    // Index 5 is the closing brace of the class, so the function becomes its last member. Without
    // formatting the lines go in unindented, just as they were given.
    QTest::newRow("class level, as given")
        << page << "P" << function << false << insertedAt(page, 5, function);
    // The class is indented by 2 and the call passes 4, so the header and braces stand at column
    // 6. The formatter puts the statement inside three columns further in.
    QTest::newRow("class level, formatted at the class's member indentation")
        << page << "P" << function << true
        << insertedAt(page, 5, {"      function added($a)", "      {", "         return $a;", "      }"});
    // An empty class name means file level. The function goes below the require_once, to index 2,
    // and not to the end of the file.
    QTest::newRow("file level after the includes")
        << page << "" << function << false << insertedAt(page, 2, function);
    const QStringList html{"<?php require_once(\"a.php\"); ?>", "<p>text</p>"};
    QTest::newRow("file level after a line that closes PHP")
        << html << "" << function << false << insertedAt(html, 1, QStringList{"<?php"} + function + QStringList{"?>"});
}

void tst_refactoring_designer::insertFunction()
{
    QFETCH(QStringList, input);
    QFETCH(QString, className);
    QFETCH(QStringList, lines);
    QFETCH(bool, format);
    QFETCH(QStringList, expected);
    TDesignerFixture f;
    f.Load(input);
    std::unique_ptr<TEditorOpList> ops = f.Engine.InsertFunction(className, lines, format, 4);
    QVERIFY(ops);
    QString message;
    QVERIFY2(f.Apply(*ops, &message), qPrintable(message));
    const QStringList actual = f.Read();
    if (actual != expected)
        qDebug().noquote() << actual.join(u'\n');
    QCOMPARE(actual, expected);
    QString lint;
    QVERIFY2(f.Lint(actual, &lint), qPrintable(lint));
}

void tst_refactoring_designer::missingFileNameRaises()
{
    TRefactoring engine;
    // Only the source is set, not the file name. The calls below must raise for that reason before
    // they look for the fields or handlers named, some of which needn't exist.
    engine.SetSource(refactoringSampleB());
    int col = 0;
    int line = 0;
    QStringList deleted;
    const QList<std::function<void()>> edits{
        [&] { engine.AddUseUnit("a.php"); },
        [&] { engine.AddRequireOnce("a.php"); },
        [&] { engine.DeleteComponentField("derived", "$a"); },
        [&] { engine.AddEventHandler(QString(), "derived", 4, col, line, "h"); },
        [&] { engine.RenameEventHandler("derived", "a", "b"); },
        [&] { engine.DeleteEmptyEvents("derived", {"a"}, deleted); },
        [&] { engine.ChangeClassName("derived", "x"); },
        [&] { engine.RenameComponent("derived", "$a", "$b"); },
        [&] { engine.InsertFunction(QString(), {"function f() {}"}, false, 4); },
    };
    // QFAIL returns from the test, so the first operation that doesn't raise ends it. The message
    // is compared as well, so that a runtime error with another cause doesn't pass for the
    // expected one.
    for (const auto &edit : edits) {
        try {
            edit();
            QFAIL("no exception without a file name");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("IDECurrentUnit refactoring property not assigned"));
        }
    }
    // The component-field edits do not need the file name.
    QVERIFY(engine.AddComponentField("derived", "$Button1", 4));
}

TESSALY_TEST(tst_refactoring_designer)
#include "tst_refactoring_designer.moc"
