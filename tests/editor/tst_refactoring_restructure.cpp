// Extract Method, Extract Interface, Extract Superclass, Pull Members Up,
// Push Members Down and Change Parameters over real code insight, with the
// dialogs' answers scripted: whole-file results as tables, and the cases
// where code must not break or get lost (variables assigned in an
// extracted selection, partial lines, properties sharing a statement,
// calls of a parameter list changed in the middle, type hints, signatures
// over several lines, moves to another file, unformattable code). Every
// applied result passes the real PHP syntax check.

#include "editor/uClassRestructuring.h"
#include "tests/editor/RefactoringFixture.h"
#include "tests/editor/RefactoringSamples.h"

#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

// Sample A with the line at index 37 turned from a method2 call into an assignment of the field.
// The extraction tests use it, and changeParams_data keeps the plain sample because it needs that
// call.
QStringList sampleAPrime()
{
    QStringList l = refactoringSampleA();
    l[37] = "  $b->param1=5;";
    return l;
}

// Indices count from 0: the field stands at 3, the method's head at 5, its one statement at 7, the
// class's closing brace at 9 and "?>" at 10. Tests insert at 10 to add code between the class and
// the closing tag, so a line added here shifts their numbers.
QStringList smallClass()
{
    return {"<?php", "  class test", "  {", "    public $param1;", "", "    function method($param1)", "    {",
            "      echo $param1;", "    }", "  }", "?>"};
}

// Stands in for the user. Each scripted question copies the prepared fields into its reference
// parameters and returns Answer, and it records what the engine offered so that a test can check
// that too.
class TScriptedDialogs : public TRefactoringDialogs
{
public:
    // False plays the user cancelling. The out parameters are still filled in then, so the engine
    // has to heed the return value.
    bool Answer = true;
    // Left empty, it keeps the name the engine proposes for a new method. AskExtractClass has no
    // such fallback and hands over the empty name.
    QString Name;
    QStringList Members;  // empty: every listed member
    QStringList Listed;   // what the question listed
    QString Target;
    TParameterList Parameters;
    // The preview passed to the Extract Method question. Once it is filled, the question was
    // really asked.
    QStringList Sample;

    // No test here reaches the rename and declare-field questions, so both just answer no.
    bool AskRename(TElementInfo *, QString &, bool &) override { return false; }
    bool AskDeclareField(const QString &, QString &, int &) override { return false; }
    bool AskExtractMethod(const QString &, const QStringList &sample, QString &name) override
    {
        Sample = sample;
        // The first row of extractMethod_data depends on this: its name is empty and the preset
        // extracted_method has to survive into the result.
        if (!Name.isEmpty())
            name = Name;
        return Answer;
    }
    bool AskExtractClass(TElementInfo *, bool, QString &name, QStringList &members) override
    {
        // Recorded before the next lines overwrite members, so Listed holds the engine's offer and
        // not the scripted choice.
        Listed = members;
        name = Name;
        if (!Members.isEmpty())
            members = Members;
        return Answer;
    }
    bool AskMoveMembers(TElementInfo *, bool, QString &target, QStringList &members) override
    {
        Listed = members;
        target = Target;
        if (!Members.isEmpty())
            members = Members;
        return Answer;
    }
    bool AskChangeParams(TElementInfo *, const QString &, bool, TParameterList &parameters) override
    {
        // This list is built up entry by entry, so the entries of an earlier question have to go
        // first. The other questions assign Listed whole.
        Listed.clear();
        for (const TParameterItem &p : std::as_const(parameters.Items))
            Listed << p.AsDeclaration();
        // The whole list is replaced. The order of Items becomes the new parameter order, and an
        // old parameter that is missing from it counts as removed.
        parameters = Parameters;
        return Answer;
    }
};

class TFixture : public TRefactoringFixture
{
public:
    // Base classes are constructed before members, so the base gets the address of a Dialogs that
    // does not exist yet. Its constructor may keep the pointer but must not call through it.
    TFixture() : TRefactoringFixture(QStringLiteral("restructure"), &Dialogs) {}
    // Applies, writes and reads back the current file; checks the syntax.
    QStringList Apply(TEditorOpList &ops)
    {
        // The operations run as one batch. On failure each one is printed with its kind, line and
        // text, and the empty list returned cannot equal an expected file, so the calling test
        // fails as well.
        const TApplyResult result = Engine.ApplyEditOps(ops);
        if (!result.Ok) {
            qWarning().noquote() << result.Message;
            for (int i = 0; i < ops.Count(); ++i)
                qWarning().noquote() << ops.Op(i)->Kind << ops.Op(i)->Line << "[" + ops.Op(i)->Text + "]";
            return {};
        }
        // The syntax check gets a path and not the text in memory, so the result has to be on disk
        // before it runs.
        Save();
        QString lint;
        // A result that PHP rejects comes back as a single marker line. It differs from every
        // expected file, so broken code fails even where the test looks at a few lines only.
        if (!testsupport::phpLint(File, &lint)) {
            qWarning().noquote() << lint;
            return {QStringLiteral("php -l failed")};
        }
        return Read(File);
    }
    // Fill this in before the engine call and read Listed and Sample after it. Answers stay in
    // force between calls, which is why extractSuperclassTwice sets Name again for its second run.
    TScriptedDialogs Dialogs;
};

// A failing QCOMPARE returns from this helper and not from the test that called it. The test would
// run on, so the tests make this call their last statement.
void compareLines(const QStringList &actual, const QStringList &expected)
{
    // QCOMPARE names just the first differing entry, so on a mismatch both lists are printed side
    // by side with "!!" at the differing lines. value(i) yields an empty string past the end,
    // which lets lists of unequal length print too.
    if (actual != expected) {
        for (int i = 0; i < std::max(actual.size(), expected.size()); ++i)
            qDebug().noquote() << i << (actual.value(i) == expected.value(i) ? "  " : "!!") << "[" + actual.value(i) + "]"
                               << "[" + expected.value(i) + "]";
    }
    QCOMPARE(actual, expected);
}

// Works on a copy, so the sample passed in stays as it was. A count of 0 makes it a pure insertion
// before first; otherwise the lines after the gap shift by with.size() - count.
QStringList replaced(QStringList lines, int first, int count, const QStringList &with)
{
    lines.remove(first, count);
    for (int i = 0; i < with.size(); ++i)
        lines.insert(first + i, with.at(i));
    return lines;
}

// method1 (with its line that reads the field) or method2 of the class of
// sample A as the formatter writes them, at the indentation given: the
// body one step of three blanks further in.
QStringList formattedMethod(int number, const QString &indent)
{
    // With number 1 the body has seven statements and the method ten lines; with number 2 it has
    // six and nine, because the read of the field is missing. Both need the same text otherwise,
    // in the order of the sample.
    QStringList body{"global $globalvar;", "echo $globalvar;", "echo CONSTANT;", "echo $param1;"};
    if (number == 1)
        body << "echo $this->param1;";
    body << "$var1 = 10;" << "echo $var1;";
    QStringList lines{indent + QStringLiteral("function method%1($param1)").arg(number), indent + u'{'};
    for (const QString &line : std::as_const(body))
        lines << indent + QStringLiteral("   ") + line;
    return lines << indent + u'}';
}

// Both methods, a line of the indentation between them.
QStringList formattedMethods(const QString &indent)
{
    // The separating line consists of the indentation's blanks and is not empty: the expected
    // files compare it blank for blank. The whole comes to 10 + 1 + 9 = 20 lines.
    return formattedMethod(1, indent) + QStringList{indent} + formattedMethod(2, indent);
}

// Lines and columns count from 0 and LastCol is exclusive. In "  $b = $a + 1; echo $b;" columns 2
// to 14 cover the twelve characters of "$b = $a + 1;". A tab counts as one column.
struct TSelection
{
    int FirstLine, FirstCol, LastLine, LastCol;
};

}  // namespace

// addColumn and QFETCH carry the struct inside a QVariant, which needs it known as a metatype. The
// macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TSelection)

class tst_refactoring_restructure : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: a slot ending in _data runs first and fills the table, then
    // its partner runs once for each row with a fixture of its own.
    void extractMethod_data();
    void extractMethod();
    void extractMethodCancelled();
    void extractMethodUnformattableRefused();
    void extractMethodLeavingCodeRefused();
    void extractInterface();
    void extractSuperclass_data();
    void extractSuperclass();
    void extractSuperclassTwice();
    void extractSuperclassKeepsOtherProperties();
    void moveMembers_data();
    void moveMembers();
    void pushDownLeavingUsesRefused_data();
    void pushDownLeavingUsesRefused();
    void moveMembersChecks();
    void pullFieldFromItsDeclaration();
    void moveToAnotherFileRefused();
    void changeParams_data();
    void changeParams();
    void changeParamsCancelled();
};

// ---- Extract Method ------------------------------------------------------------------------

void tst_refactoring_restructure::extractMethod_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<TSelection>("selection");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    QStringList bug739 = smallClass();
    // The statement at index 7 becomes the call, so the count of lines stays the same. Index 9 is
    // then still the class's closing brace, and the five lines inserted there end up as the last
    // method of the class.
    QStringList expected = replaced(bug739, 7, 1, {"      $this->extracted_method($param1);"});
    expected = replaced(expected, 9, 0,
                        {"", "    function extracted_method($param1)", "    {", "       echo $param1;", "    }"});
    // Column 0 to the line's size selects the whole line. The method indents by 4 and the
    // formatter's step is 3, which puts the extracted echo at 7 blanks instead of its former 6.
    QTest::newRow("one statement of a method, preset name")
        << bug739 << TSelection{7, 0, 7, int(bug739[7].size())} << QString() << expected;

    // $var1 is assigned in the selection and echoed after it: it goes by
    // reference, so the echo still sees the value.
    QStringList a = sampleAPrime();
    // Four lines shrink to one, so everything below moves up by three: the line that was at index
    // 11 is now at 8, where the blank line and the new function go in. $globalvar is not passed
    // along; the new function declares it global itself.
    expected = replaced(a, 5, 4, {"      refactoredmethod($param1, $var1);"});
    const QStringList function{"function refactoredmethod($param1, &$var1)",
                               "{",
                               "   global $globalvar;",
                               "   ",
                               "   echo $globalvar;",
                               "   echo CONSTANT;",
                               "   echo $param1;",
                               "   $var1 = 10;",
                               "}"};
    // After the function it came from, at that function's indentation.
    expected.insert(8, QString());
    for (int i = 0; i < function.size(); ++i)
        expected.insert(9 + i, QStringLiteral("    ") + function.at(i));
    QTest::newRow("four lines of a function") << a << TSelection{5, 0, 8, int(a[8].size())}
                                              << QStringLiteral("refactoredmethod") << expected;

    // A selection inside a line keeps the rest of the line.
    const QStringList partial{"<?php", "function f($a)", "{", "  $b = $a + 1; echo $b;", "  return $b;", "}", "?>"};
    // $b gets its value in the selection and is read by the rest of the line and by the return, so
    // it goes by reference. $a is only read and goes by value. The parameters stand in the order
    // in which the selection first mentions them.
    expected = {"<?php", "function f($a)", "{", "  inc($b, $a); echo $b;", "  return $b;", "}", "",
                "function inc(&$b, $a)", "{", "   $b = $a + 1;", "}", "?>"};
    QTest::newRow("part of a line") << partial << TSelection{3, 2, 3, 14} << QStringLiteral("inc") << expected;

    // The class closes on the line of its last method's end.
    const QStringList closing{"<?php", "class k {", "  function m($x) {", "    echo $x;", "  } }", "?>"};
    // The line "  } }" has to be split: its first brace still ends m, the new method follows, and
    // the class's own brace moves to a line below it. Inserting after the whole line would put the
    // method outside the class, where $this->show could not find it.
    QTest::newRow("class closing on the last method's line")
        << closing << TSelection{3, 0, 3, 12} << QStringLiteral("show")
        << QStringList{"<?php", "class k {", "  function m($x) {", "    $this->show($x);", "  }",
                       "    function show($x)", "    {", "       echo $x;", "    }", "  }", "?>"};

    // A loop runs the code before the selection again: what the
    // selection changes goes by reference, what it only reads by value.
    const QStringList loop{"<?php", "function count3($n)", "{", "  $i = 0;", "  while ($i < $n) {", "    echo $i;",
                           "    $i++;", "  }", "}", "?>"};
    // No line below the selection reads $i, but the loop's condition does on the next pass. By
    // value $i would stay 0 and, for any $n above 0, the loop would not end. $n is not mentioned
    // in the selection and is not passed.
    QTest::newRow("a counter changed in a loop")
        << loop << TSelection{6, 0, 6, 9} << QStringLiteral("advance")
        << QStringList{"<?php", "function count3($n)", "{", "  $i = 0;", "  while ($i < $n) {", "    echo $i;",
                       "    advance($i);", "  }", "}", "", "function advance(&$i)", "{", "   $i++;", "}", "?>"};

    // Whole lines selected from the blank line above them: the call stands
    // where the code stood, not at the line's start. The file indents by
    // four blanks, and so does the new function.
    const QStringList blankFirst{"<?php", "function g($a)", "{", "    $b = 1;", "", "    echo $a;", "    echo $b;",
                                 "}", "?>"};
    QTest::newRow("selection from a blank line")
        << blankFirst << TSelection{4, 0, 6, 12} << QStringLiteral("show")
        << QStringList{"<?php", "function g($a)", "{", "    $b = 1;", "    show($a, $b);", "}", "",
                       "function show($a, $b)", "{", "    ", "    echo $a;", "    echo $b;", "}", "?>"};

    // A file indented with tabs: the call and the new method take its tabs,
    // and the body has the formatter's layout with a tab for each of its
    // levels.
    const QStringList tabbed{"<?php",
                             "class Shop",
                             "{",
                             "\tfunction total($items)",
                             "\t{",
                             "\t\t$sum = 0;",
                             "\t\tforeach ($items as $item) {",
                             "\t\t\tif ($item > 0) $sum += $item;",
                             "\t\t}",
                             "\t\treturn $sum;",
                             "\t}",
                             "}",
                             "?>"};
    // $sum is returned after the selection and goes by reference, while $item lives in the loop
    // alone and stays a local of the new method. The formatter puts the if's statement on a line
    // of its own, which takes it one tab deeper than the if.
    QTest::newRow("a file indented with tabs")
        << tabbed << TSelection{6, 0, 8, 3} << QStringLiteral("addUp")
        << QStringList{"<?php",
                       "class Shop",
                       "{",
                       "\tfunction total($items)",
                       "\t{",
                       "\t\t$sum = 0;",
                       "\t\t$this->addUp($items, $sum);",
                       "\t\treturn $sum;",
                       "\t}",
                       "",
                       "\tfunction addUp($items, &$sum)",
                       "\t{",
                       "\t\tforeach($items as $item)",
                       "\t\t{",
                       "\t\t\tif($item > 0)",
                       "\t\t\t\t$sum += $item;",
                       "\t\t}",
                       "\t}",
                       "}",
                       "?>"};

    // Global code: the new function works on the same globals.
    const QStringList global{"<?php", "$a = 1;", "$b = $a + 1;", "echo $b;", "?>"};
    // No parameters are passed here: both variables are declared global in the function, since
    // otherwise $a would be undefined inside it and the new $b would be lost to the echo. The
    // function goes in above the first statement and the call stays where the code was.
    QTest::newRow("global code")
        << global << TSelection{2, 0, 2, 12} << QStringLiteral("step")
        << QStringList{"<?php", "function step()", "{", "   global $b;", "   global $a;", "   ", "   $b = $a + 1;", "}",
                       "$a = 1;", "step();", "echo $b;", "?>"};
}

// Takes the full path through the engine, question included: select, ask for the name, build the
// operations, apply them and compare the whole file.
void tst_refactoring_restructure::extractMethod()
{
    QFETCH(QStringList, input);
    QFETCH(TSelection, selection);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("extract.php"), input));
    f.Dialogs.Name = name;
    QStringList functionLines;
    std::unique_ptr<TEditorOpList> ops = f.Engine.ExtractMethod(selection.FirstLine, selection.FirstCol,
                                                                selection.LastLine, selection.LastCol, 4, functionLines);
    // A null result means that nothing was built. LastRefusal then holds the reason and serves as
    // the failure message.
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    // Shows that the dialog was asked and was given a preview of the code, which the comparison of
    // files could not tell.
    QVERIFY(!f.Dialogs.Sample.isEmpty());
    // The new code stands in full before the first removal.
    QCOMPARE(ops->Op(0)->Kind, TEditorOp::InsertLine);
    compareLines(f.Apply(*ops), expected);
}

// Cancelling and refusing both give a null result. An empty LastRefusal is what tells them apart,
// so that a user who cancels is not shown an error.
void tst_refactoring_restructure::extractMethodCancelled()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("cancel.php"), smallClass()));
    f.Dialogs.Answer = false;
    QStringList functionLines;
    QVERIFY(!f.Engine.ExtractMethod(7, 0, 7, 19, 4, functionLines));
    QVERIFY(f.Engine.LastRefusal().isEmpty());
    QCOMPARE(f.Read(f.File), smallClass());
}

void tst_refactoring_restructure::extractMethodUnformattableRefused()
{
    // Half a block is no code of its own: nothing is made.
    TFixture f;
    const QStringList input{"<?php", "function f($a)", "{", "  if ($a) {", "    echo $a;", "  }", "}", "?>"};
    QVERIFY(f.Open(QStringLiteral("half.php"), input));
    QStringList functionLines;
    QVERIFY(!f.Engine.ExtractMethodEdits(3, 0, 4, 12, QStringLiteral("x"), 4, functionLines));
    QVERIFY(!f.Engine.LastRefusal().isEmpty());
}

void tst_refactoring_restructure::extractMethodLeavingCodeRefused()
{
    // A return or a break of the selection would leave the new function.
    TFixture f;
    const QStringList input{"<?php", "function f($a)", "{", "  while ($a) {", "    if ($a > 2) break;", "    $a--;",
                            "  }", "  return $a;", "}", "?>"};
    QVERIFY(f.Open(QStringLiteral("leave.php"), input));
    QStringList functionLines;
    QVERIFY(!f.Engine.ExtractMethodEdits(4, 0, 5, 9, QStringLiteral("x"), 4, functionLines));
    QVERIFY(f.Engine.LastRefusal().contains(QStringLiteral("loop")));
    QVERIFY(!f.Engine.ExtractMethodEdits(7, 0, 7, 12, QStringLiteral("x"), 4, functionLines));
    QVERIFY(!f.Engine.LastRefusal().isEmpty());
    // The whole loop, break included, can go.
    QVERIFY(f.Engine.ExtractMethodEdits(3, 0, 6, 3, QStringLiteral("x"), 4, functionLines));
}

// ---- Extract Interface, Extract Superclass -------------------------------------------------------

void tst_refactoring_restructure::extractInterface()
{
    TFixture f;
    const QStringList input = sampleAPrime();
    TElementInfo *element = f.OpenAt(QStringLiteral("iface.php"), input, 10, 11);
    QVERIFY(element);
    QVERIFY(f.Engine.CanExtractInterface(element, 11, 10));
    f.Dialogs.Name = QStringLiteral("newinterface");
    std::unique_ptr<TEditorOpList> ops = f.Engine.ExtractInterface(element, 11, 4, 10);
    QVERIFY(ops);
    // The class's field is not offered for an interface, although the class has one. The moves of
    // members do list the field.
    QCOMPARE(f.Dialogs.Listed, (QStringList{"method1", "method2"}));
    QStringList expected = input;
    const QStringList block{"", "  interface newinterface", "  {", "      function method1($param1);", "",
                            "      function method2($param1);", "", "  }", ""};
    // Index 36 is the line after the class's closing brace. The nine lines inserted there are the
    // whole difference: the class keeps its head and its methods.
    for (int i = 0; i < block.size(); ++i)
        expected.insert(36 + i, block.at(i));
    compareLines(f.Apply(*ops), expected);
}

void tst_refactoring_restructure::extractSuperclass_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    const QStringList a = sampleAPrime();
    // The new class goes in above the old one, and its members indent by 5: the class's 2 and a
    // step of 3. Emptying test leaves two blank lines between its braces, and they are part of the
    // expected text.
    QTest::newRow("all members of a class")
        << a << 10 << 11 << "superclass"
        << replaced(a, 11, 24,
                    QStringList{"", "  class superclass", "  {", "     public $param1;", "     "}
                        + formattedMethods(QStringLiteral("     "))
                        + QStringList{"  }", "", "  class test extends superclass", "  {", "", ""});
    const QStringList oneField{"<?php", "  class test", "  {", "    public $param1;", "  }", "?>"};
    // The cursor is on $param1 in the declaration and not on the class's name, so the extraction
    // has to find the class from its member. With its only member gone, test is left as a head and
    // two braces.
    QTest::newRow("from the only field")
        << oneField << 15 << 3 << "Superclass"
        << QStringList{"<?php", "",   "  class Superclass",
                       "  {", "     public $param1;", "  }", "", "  class test extends Superclass", "  {", "  }", "?>"};

    // The class head in eight forms.
    struct THead
    {
        // One case of the table: the lines of the class's head as written, the head line of the
        // new superclass, and the lines of the old class's head afterwards.
        QStringList Head;
        QString Super;
        QStringList NewHead;
    };
    // The new class is put between the class and its former parent: "third extends two" gives
    // "fourth extends two" and "third extends fourth". Without a parent, fourth extends nothing.
    // An implements clause stays with third in every case.
    const QList<THead> heads{
        {{"class third", "{"}, "class fourth", {"class third extends fourth", "{"}},
        {{"class third{"}, "class fourth", {"class third extends fourth{"}},
        {{"class third extends two{"}, "class fourth extends two", {"class third extends fourth{"}},
        {{"class third extends two implements interface_one{"},
         "class fourth extends two",
         {"class third extends fourth implements interface_one{"}},
        {{"class third implements interface_one{"}, "class fourth", {"class third extends fourth implements interface_one{"}},
        {{"class third extends two", "{"}, "class fourth extends two", {"class third extends fourth", "{"}},
        {{"class third extends two implements interface_one", "{"},
         "class fourth extends two",
         {"class third extends fourth implements interface_one", "{"}},
        {{"class third implements interface_one", "{"},
         "class fourth",
         {"class third extends fourth implements interface_one", "{"}},
    };
    const QStringList body{"   public $myvar;", "   function myfunct()", "   {", "      return $this->myvar;", "   }",
                           "}", "?>"};
    for (int i = 0; i < heads.size(); ++i) {
        const THead &h = heads.at(i);
        QStringList input = QStringList{"<?php"} + h.Head + body;
        // The superclass gets its opening brace on a line of its own whatever the source does,
        // while the old head keeps the brace where it was. After that head comes just the closing
        // brace, because both members have moved.
        QStringList expected = QStringList{"<?php", "", h.Super, "{", "   public $myvar;", "   ",
                                           "   function myfunct()", "   {", "      return $this->myvar;", "   }",
                                           "}", ""} +
                               h.NewHead + QStringList{"}", "?>"};
        QTest::addRow("class head %d", i + 1) << input << 11 << 1 << "fourth" << expected;
    }
}

void tst_refactoring_restructure::extractSuperclass()
{
    QFETCH(QStringList, input);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    TFixture f;
    TElementInfo *element = f.OpenAt(QStringLiteral("super.php"), input, col, line);
    QVERIFY(element);
    QVERIFY(f.Engine.CanExtractSuperclass(element, line, col));
    f.Dialogs.Name = name;
    std::unique_ptr<TEditorOpList> ops = f.Engine.ExtractSuperclass(element, line, 4, col);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    // With the insertion first, stopping between two operations would leave the members in the
    // file twice and not lose them.
    QCOMPARE(ops->Op(0)->Kind, TEditorOp::InsertLine);
    compareLines(f.Apply(*ops), expected);
}

// Runs the extraction on its own result, so that a class that is already a parent gets a parent
// itself. The chain ends as test, superclass, super_superclass.
void tst_refactoring_restructure::extractSuperclassTwice()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("twice.php"), sampleAPrime()));
    f.Dialogs.Name = QStringLiteral("superclass");
    std::unique_ptr<TEditorOpList> ops = f.Engine.ExtractSuperclass(f.ElementAt(10, 11), 11, 4, 10);
    QVERIFY(ops);
    const QStringList first = f.Apply(*ops);
    QCOMPARE(first.value(12), QStringLiteral("  class superclass"));
    // Opened again with the new text so that the engine works on the classes as they are now. The
    // blank line inserted at index 11 has moved the head of superclass to index 12, where the
    // second extraction starts.
    QVERIFY(f.Open(QStringLiteral("twice.php"), first));
    f.Dialogs.Name = QStringLiteral("super_superclass");
    ops = f.Engine.ExtractSuperclass(f.ElementAt(12, 12), 12, 4, 12);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    const QStringList second = f.Apply(*ops);
    QVERIFY(second.join(u'\n').contains(QStringLiteral("class superclass extends super_superclass")));
    QVERIFY(second.join(u'\n').contains(QStringLiteral("class super_superclass")));
}

void tst_refactoring_restructure::extractSuperclassKeepsOtherProperties()
{
    // One property of a shared statement moves; the others stay, with
    // their values; code after the class on its closing line stays.
    TFixture f;
    const QStringList input{"<?php", "class test", "{", "  public $a = 1, $b = 2, $c;", "  function m() { return 1; } var $d;",
                            "}", "?>"};
    QVERIFY(f.Open(QStringLiteral("share.php"), input));
    f.Dialogs.Name = QStringLiteral("base");
    // Fields are named with their dollar sign and methods without it, the same form in which
    // Listed returns them.
    f.Dialogs.Members = QStringList{"$b", "m"};
    std::unique_ptr<TEditorOpList> ops = f.Engine.ExtractSuperclass(f.ElementAt(7, 1), 1, 4, 7);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    // The shared statement loses $b together with its value and one comma, so $a = 1 and $c stay
    // declared. The line of m loses the method, and "var $d;" remains on it with the line's
    // indentation.
    compareLines(f.Apply(*ops), {"<?php", "", "class base", "{", "   public $b = 2;", "   ", "   function m() {return 1;}",
                                 "}", "", "class test extends base", "{", "  public $a = 1, $c;", "  var $d;", "}",
                                 "?>"});
}

// ---- Pull Members Up, Push Members Down -------------------------------------------------------

void tst_refactoring_restructure::moveMembers_data()
{
    QTest::addColumn<bool>("upwards");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("input");

    const QStringList b = refactoringSampleB();
    // The 25 lines from index 13 run from baseclass's closing brace to the last line of method2.
    // The methods go in before that brace, 20 lines of them, and with the six lines of the second
    // list the file grows by one line.
    QTest::newRow("pull the two methods up")
        << true << QStringList{"method1", "method2"} << "baseclass"
        << replaced(b, 13, 25,
                    formattedMethods(QStringLiteral("   "))
                        + QStringList{"  }", "  class test extends baseclass", "  {", "    public $param1;", "", ""})
        << b;
    // Pushed down alone, with no call left on the class: the call now
    // goes to method1, which stays.
    QStringList callsMethod1 = b;
    callsMethod1[43] = "  $b->method1(5);";
    // method2 goes from test into derived, which stands below it, so the moved text lands further
    // down than it was taken from. derived has no member before the move and holds just method2
    // afterwards.
    QTest::newRow("push method2 down")
        << false << QStringList{"method2"} << "derived"
        << replaced(callsMethod1, 28, 14,
                    QStringList{"", "  }", "  class derived extends test", "  {"}
                        + formattedMethod(2, QStringLiteral("   ")) + QStringList{"  }"})
        << callsMethod1;
}

void tst_refactoring_restructure::moveMembers()
{
    QFETCH(bool, upwards);
    QFETCH(QStringList, members);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, input);
    TFixture f;
    TElementInfo *element = f.OpenAt(QStringLiteral("move.php"), input, 10, 14);
    QVERIFY(element);
    QVERIFY(upwards ? f.Engine.CanPullMembersUp(element, 14, 10) : f.Engine.CanPushMembersDown(element, 14, 10));
    f.Dialogs.Members = members;
    f.Dialogs.Target = target;
    std::unique_ptr<TEditorOpList> ops = f.Engine.PullPushMembers(element, 14, upwards, 4, 10);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    // All three members are offered in both directions, although the rows choose fewer. The choice
    // in Dialogs.Members takes effect after the list was recorded.
    QCOMPARE(f.Dialogs.Listed, (QStringList{"$param1", "method1", "method2"}));
    QCOMPARE(ops->Op(0)->Kind, TEditorOp::InsertLine);
    compareLines(f.Apply(*ops), expected);
}

void tst_refactoring_restructure::pushDownLeavingUsesRefused_data()
{
    // The rows give the members to push and the one that the refusal has to name.
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("named");
    // "$b=new test(); $b->method2(5);" stays below the classes.
    QTest::newRow("a method still called on the class") << QStringList{"method2"} << "method2";
    // method1 stays in test and reads $this->param1.
    QTest::newRow("a field a staying method reads") << QStringList{"$param1", "method2"} << "$param1";
    // With all members going, method1 takes its read of $param1 along, so the field is no obstacle
    // any more. The call of method2 below the classes remains, and the refusal names that method.
    QTest::newRow("every member") << QStringList{"$param1", "method1", "method2"} << "method2";
}

void tst_refactoring_restructure::pushDownLeavingUsesRefused()
{
    QFETCH(QStringList, members);
    QFETCH(QString, named);
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("push.php"), refactoringSampleB()));
    f.Dialogs.Members = members;
    f.Dialogs.Target = QStringLiteral("derived");
    std::unique_ptr<TEditorOpList> ops = f.Engine.PullPushMembers(f.ElementAt(10, 14), 14, false, 4, 10);
    // Both a null result and an empty list of operations count as nothing to apply.
    QVERIFY(!ops || ops->Count() == 0);
    // The message begins with the member's name, so the check shows that the right member stopped
    // the move and not just any of them.
    QVERIFY2(f.Engine.LastRefusal().startsWith(named + QStringLiteral(" is still used on line")),
             qPrintable(f.Engine.LastRefusal()));
    QCOMPARE(f.Read(f.File), refactoringSampleB());
}

void tst_refactoring_restructure::moveMembersChecks()
{
    TFixture f;
    QStringList input = smallClass();
    // Each insertion at 10 pushes the earlier ones down, so the lines are added in reverse. They
    // end as a blank line at 10, the head of newtest at 11, its braces at 12 and 13 and "?>" at
    // 14.
    input.insert(10, "  }");
    input.insert(10, "  {");
    input.insert(10, "  class newtest extends test");
    input.insert(10, "");
    QVERIFY(f.Open(QStringLiteral("checks.php"), input));
    // A class without members of its own has nothing to pull up.
    TElementInfo *empty = f.ElementAt(11, 11);
    QVERIFY(empty);
    // Makes sure that the position hit newtest. On another element the negative checks below could
    // pass for the wrong reason.
    QCOMPARE(empty->display, QStringLiteral("newtest"));
    QVERIFY(!f.Engine.CanPullMembersUp(empty, 11, 11));
    // A class that extends nothing has no ancestor to take members.
    TElementInfo *base = f.ElementAt(9, 1);
    QVERIFY(base);
    QVERIFY(!f.Engine.CanPullMembersUp(base, 1, 9));
    // test has members and a class that extends it, so it can push down. newtest has no members
    // and no class below it.
    QVERIFY(f.Engine.CanPushMembersDown(base, 1, 9));
    QVERIFY(!f.Engine.CanPushMembersDown(empty, 11, 11));
}

void tst_refactoring_restructure::pullFieldFromItsDeclaration()
{
    // From the field's declaration only the field is listed, and it moves.
    TFixture f;
    TElementInfo *field = f.OpenAt(QStringLiteral("field.php"), refactoringSampleB(), 13, 16);
    QVERIFY(field);
    // The cursor has to give the field itself and not its class, because that is what narrows the
    // list to one member.
    QCOMPARE(field->elementType, etClassField);
    QVERIFY(f.Engine.CanPullMembersUp(field, 16, 13));
    f.Dialogs.Target = QStringLiteral("baseclass");
    std::unique_ptr<TEditorOpList> ops = f.Engine.PullPushMembers(field, 16, true, 4, 13);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    // Dialogs.Members is left empty, so the single member listed is also the one that moves.
    QCOMPARE(f.Dialogs.Listed, QStringList{"$param1"});
    const QStringList result = f.Apply(*ops);
    // Index 13 held baseclass's closing brace. The field now stands there, indented by the
    // formatter's 3 blanks in place of its former 4, and the lines after it have moved down by
    // one.
    QCOMPARE(result.mid(11, 6), (QStringList{"  class baseclass", "  {", "   public $param1;", "  }",
                                            "  class test extends baseclass", "  {"}));
    QCOMPARE(result.value(17), QString());
    // One line was added in baseclass and the declaration's line was removed from test, so the
    // total is the same. Had the declaration left an empty line behind, there would be one line
    // more.
    QCOMPARE(result.size(), refactoringSampleB().size());
}

void tst_refactoring_restructure::moveToAnotherFileRefused()
{
    // The target class lives in an included file: nothing is removed.
    TFixture f;
    // base.php has to exist before child.php is opened, since the parent class is found through
    // the require_once.
    f.Write(QStringLiteral("base.php"), {"<?php", "class base", "{", "}", "?>"});
    const QStringList input{"<?php", "require_once('base.php');", "class child extends base", "{",
                            "  function m() { return 1; }", "}", "?>"};
    TElementInfo *element = f.OpenAt(QStringLiteral("child.php"), input, 8, 2);
    QVERIFY(element);
    f.Dialogs.Target = QStringLiteral("base");
    std::unique_ptr<TEditorOpList> ops = f.Engine.PullPushMembers(element, 2, true, 4, 8);
    QVERIFY(!ops || ops->Count() == 0);
    QVERIFY(!f.Engine.LastRefusal().isEmpty());
}

// ---- Change Parameters ---------------------------------------------------------------------------

using TParams = QList<QStringList>;  // name, type, value, extra, "new"/"existing"

// The list of a row is the wanted order. Existing parameters are recognised by name, so their new
// place tells where the argument of each call has to go, and a parameter that is left out takes
// its argument with it.
void tst_refactoring_restructure::changeParams_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<TParams>("params");
    QTest::addColumn<QString>("oldText");
    QTest::addColumn<QStringList>("expected");

    // After the three insertions at 10 the call stands at index 12. The new parameter has no
    // default, so that call passes null. Signature and call are both written anew with a blank
    // after each comma, as is the text reported as the old parameters.
    QStringList bug733 = smallClass();
    bug733[5] = "    function method($param1,&$param2)";
    bug733.insert(10, "  $b->method(1,$a);");
    bug733.insert(10, "  $b=new test();");
    bug733.insert(10, "");
    QStringList expected = bug733;
    expected[5] = "    function method($param1, &$param2, $nuevo)";
    expected[12] = "  $b->method(1, $a, null);";
    QTest::newRow("a new last parameter after a reference parameter")
        << bug733 << 16 << 5
        << TParams{{"$param1", "", "", "", "existing"}, {"$param2", "", "", "&", "existing"}, {"$nuevo", "", "", "", "new"}}
        << "$param1, &$param2" << expected;

    // Just two lines may differ: the head of method2 and its call. method1 has the same parameter
    // list and must stay as it is.
    const QStringList a = refactoringSampleA();
    expected = a;
    expected[26] = "    function method2($param1, $nuevo)";
    expected[37] = "  $b->method2(5, null);";
    QTest::newRow("a new parameter of a method")
        << a << 15 << 26 << TParams{{"$param1", "", "", "", "existing"}, {"$nuevo", "", "", "", "new"}} << "$param1"
        << expected;

    // In the middle, with a default: every call gets that value; the type
    // hints stay; a signature over two lines and a call over two lines.
    const QStringList middle{"<?php",
                             "function f(array $a,",
                             "           $b = 2)",
                             "{",
                             "  return count($a) + $b;",
                             "}",
                             "echo f(array(1), 3); echo f(array(2));",
                             "echo f(array(3),",
                             "       4);",
                             "?>"};
    // The second call left out $b and gets 7 alone, so $b still falls back to 2; the others get 7
    // between their two arguments. The commas and parentheses of array(1) must not be taken for
    // the call's own. Signature and last call each come out on one line, so the file is two lines
    // shorter.
    QTest::newRow("a parameter in the middle, over several lines")
        << middle << 10 << 1
        << TParams{{"$a", "array", "", "", "existing"}, {"$c", "int", "7", "", "new"}, {"$b", "", "2", "", "existing"}}
        << "array $a, $b = 2"
        << QStringList{"<?php",
                       "function f(array $a, int $c = 7, $b = 2)",
                       "{",
                       "  return count($a) + $b;",
                       "}",
                       "echo f(array(1), 7, 3); echo f(array(2), 7);",
                       "echo f(array(3), 7, 4);",
                       "?>"};
    // The call g(1, 2, 3) means x = 1, y = 2 and z = 3, so it becomes g(2, 1) and the 3 goes. The
    // body is not touched, and $x - $y is still 1 - 2 = -1.
    QTest::newRow("parameters swapped and one removed")
        << QStringList{"<?php", "function g($x, $y, $z) { return $x - $y; }", "echo g(1, 2, 3);", "?>"} << 10 << 1
        << TParams{{"$y", "", "", "", "existing"}, {"$x", "", "", "", "existing"}} << "$x, $y, $z"
        << QStringList{"<?php", "function g($y, $x) { return $x - $y; }", "echo g(2, 1);", "?>"};
}

void tst_refactoring_restructure::changeParams()
{
    QFETCH(QStringList, input);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(TParams, params);
    QFETCH(QString, oldText);
    QFETCH(QStringList, expected);
    TFixture f;
    TElementInfo *element = f.OpenAt(QStringLiteral("params.php"), input, col, line);
    QVERIFY(element);
    QVERIFY(f.Engine.CanChangeParams(element, line, col));
    for (const QStringList &p : params) {
        TParameterItem item;
        item.Name = p.at(0);
        item.Type = p.at(1);
        item.Value = p.at(2);
        item.ExtraText = p.at(3);
        item.Op = p.at(4) == QStringLiteral("new") ? poNew : poExisting;
        // Collected in the dialog's answer, which AskChangeParams hands to the engine in place of
        // the current list.
        f.Dialogs.Parameters.Items << item;
    }
    QString newText, old;
    std::unique_ptr<TEditorOpList> ops = f.Engine.ChangeParams(element, line, newText, old, col);
    QVERIFY2(ops, qPrintable(f.Engine.LastRefusal()));
    QCOMPARE(old, oldText);
    // The engine has to report exactly the text that the new list gives as declarations, so the
    // caller can show the old and the new signature side by side.
    QCOMPARE(newText, f.Dialogs.Parameters.Declarations());
    compareLines(f.Apply(*ops), expected);
}

void tst_refactoring_restructure::changeParamsCancelled()
{
    TFixture f;
    const QStringList input{"<?php", "class palmito", "{", "  function vamos()", "  {", "  }", "}", "?>"};
    TElementInfo *element = f.OpenAt(QStringLiteral("palmito.php"), input, 13, 3);
    QVERIFY(element);
    f.Dialogs.Answer = false;
    QString newText, oldText;
    // The class and the method are valid and the element was found, so the null result comes from
    // the answer alone.
    QVERIFY(!f.Engine.ChangeParams(element, 3, newText, oldText, 13));
    QCOMPARE(oldText, QString());
    QCOMPARE(f.Read(f.File), input);
}

// The test class is declared in a .cpp file, so the code that moc generates for its Q_OBJECT has
// to be included below the class.
TESSALY_TEST(tst_refactoring_restructure)
#include "tst_refactoring_restructure.moc"
