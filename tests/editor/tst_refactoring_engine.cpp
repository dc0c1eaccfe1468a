// The refactoring engine over real code insight: renames as the user
// starts them from a caret (tables of whole-file results), references
// across an include pair, Declare Field, the variable listing, and the
// application step that never breaks or loses code: stale edits, deleted
// files, results that do not parse and a second application are refused,
// and every result passes the real PHP syntax check.

#include "tests/editor/RefactoringFixture.h"
#include "tests/editor/RefactoringSamples.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "editor/uPHPEditorScanner.h"
#include "language/php_language_syntax_tokens.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace php_language_syntax_tokens;

namespace {

// Sample A without its constant (the define and each echo of it) and
// without method1's echo of the field; the last line calls method2 with 4.
QStringList sampleC()
{
    // The line numbers in the rename table depend on what is left here. Afterwards the function
    // method1 has its head at index 1, the class at 9, its field at 11, the method heads at 13 and
    // 22, and the two lines that use $b at 31 and 32. A change to sample A that adds or drops a
    // line shifts the carets and expected changes of all rows built on it.
    QStringList l = refactoringSampleA();
    l.removeIf([](const QString &line) {
        // The second test compares the whole line, indentation included, so an echo of the field
        // written with other blanks would stay and move the indexes after it.
        return line.contains(QLatin1String("CONSTANT")) || line == QLatin1String("      echo $this->param1;");
    });
    l.replaceInStrings(QStringLiteral("$b->method2(5);"), QStringLiteral("$b->method2(4);"));
    return l;
}

// Sample C with "$this->param1" used in method1 and "$b->param1=5;" at the end.
QStringList sampleCPrime()
{
    QStringList l = sampleC();
    // The insert moves everything from index 18 down by one, so the method call that sample C has
    // at 32 is at 33 when the next line overwrites it. In the other order, 33 would still be the
    // closing tag.
    l.insert(18, "      echo $this->param1;");
    l[33] = "  $b->param1=5;";
    return l;
}

// Both methods have a parameter $param1 and a local $var1, and the class has a field $param1 as
// well, so a rename that ignores scope changes lines the table doesn't expect.
QStringList localVarInput()
{
    return {"<?php", "  class test", "  {", "    public $param1;", "", "    function method1($param1)", "    {",
            "      echo $param1;", "      $var1=10;", "      echo $var1;", "    }", "", "    function method2($param1)",
            "    {", "      echo $param1;", "      $var1=10;", "      echo $var1;", "    }", "  }", "?>"};
}

QStringList derivedMethodInput()
{
    return {"<?php", "  class baseclass", "  {", "    function mymethod()", "    {", "      echo \"base\";",
            "    }", "  }", "", "  class derivedclass extends baseclass", "  {", "    function mymethod()",
            "    {", "      echo \"inherited\";", "    }", "  }", "?>"};
}

QStringList baseClassInput()
{
    return {"<?php", "  class baseclass", "  {", "    public $field=100;", "  }", "", "  class derivedclass extends baseclass",
            "  {", "    function method()", "    {", "      echo $this->field;", "    }", "  }", "", "  $d=new baseclass();",
            "?>"};
}

// Builds the expected file from the input: each pair holds a zero-based line index and the full
// new text of that line. Lines are replaced and never inserted, so the indexes of a row don't
// influence each other, but each must exist in the input. The list is taken by value, which leaves
// the caller's input as it was for later comparisons.
QStringList withChanges(QStringList lines, const QList<std::pair<int, QString>> &changes)
{
    for (const auto &[line, text] : changes)
        lines[line] = text;
    return lines;
}

// Stands in for the user: the engine's questions are answered at once from fields the test sets
// beforehand, and what the engine passed in is kept for the test to check. A test must set NewName
// before calling Rename, because AskRename overwrites the proposed name even with an empty string.
class TScriptedDialogs : public TRefactoringDialogs
{
public:
    QString NewName;
    bool ViewReferences = true;
    QString FieldName;
    // The numbers follow the declareField table: 3 declares public, 2 protected, 1 private and 0
    // "var".
    int Visibility = 3;
    QString AskedClass;
    bool AskRename(TElementInfo *, QString &newName, bool &viewReferences) override
    {
        newName = NewName;
        viewReferences = ViewReferences;
        return true;
    }
    // Holds the places of the last ConfirmUnchanged call. It isn't reset when no question is
    // asked, so a test that expects no question must clear it first.
    QStringList Unchanged;
    // With the default the rename is cancelled as soon as places are listed, and Rename returns
    // null.
    bool GoOnWithoutThem = false;
    bool ConfirmUnchanged(const QString &, const QStringList &places) override
    {
        Unchanged = places;
        return GoOnWithoutThem;
    }
    bool AskDeclareField(const QString &className, QString &fieldName, int &visibility) override
    {
        AskedClass = className;
        // An empty FieldName keeps the name the engine proposes; the visibility is overwritten in
        // either case.
        if (!FieldName.isEmpty())
            fieldName = FieldName;
        visibility = Visibility;
        return true;
    }
};

class TFixture : public TRefactoringFixture
{
public:
    // The base class is constructed before Dialogs and destroyed after it, so its constructor and
    // destructor may hold this pointer but must not call through it.
    TFixture() : TRefactoringFixture(QStringLiteral("refac"), &Dialogs) {}
    TScriptedDialogs Dialogs;
};

using TChanges = QList<std::pair<int, QString>>;

}  // namespace

// Lets QFETCH carry the list of changes in a test column. The alias is needed because the comma
// inside std::pair<int, QString> would split the macro's argument, and the macro has to stand
// outside the namespace.
Q_DECLARE_METATYPE(TChanges)

class tst_refactoring_engine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its "_data" slot by name, so renaming one of them without the
    // other leaves the test without its rows.
    void rename_data();
    void rename();
    void renameAcrossIncludes();
    void renameListsWhatItLeaves();
    void renameListsPlacesByTheirPath();
    void renameAddsTheMissingDollar_data();
    void renameAddsTheMissingDollar();
    void renameKeepsCloseTagColumns();
    void staleEditRefused();
    void deletedFileReported();
    void brokenResultRefused();
    void appliedOnce();
    void declareField_data();
    void declareField();
    void canDeclareField();
    void collectVariables();
    void syntaxCheckDisablesRename();
};

void tst_refactoring_engine::rename_data()
{
    // A row is the file, the caret as column and then line, the name typed, and the lines that
    // must differ afterwards. Lines not listed in the changes must stay exactly as they are, which
    // is how a row proves that a rename doesn't go too far.
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("newName");
    QTest::addColumn<TChanges>("changes");

    QTest::newRow("local variable of the second of two methods")
        << localVarInput() << 14 << 16 << "$nuevavar"
        << TChanges{{15, "      $nuevavar=10;"}, {16, "      echo $nuevavar;"}};
    QStringList globalInput = sampleC();
    globalInput.remove(31, 2);
    globalInput.remove(1, 8);
    QTest::newRow("global variable declared in two methods")
        << globalInput << 14 << 17 << "$nuevavar"
        << TChanges{{7, "      global $nuevavar;"}, {8, "      echo $nuevavar;"}, {16, "      global $nuevavar;"},
                    {17, "      echo $nuevavar;"}};
    QTest::newRow("global variable outside functions")
        << QStringList{"<?php", "$a=1;", "$a=$a+1;", "?>"} << 2 << 1 << "$b"
        << TChanges{{1, "$b=1;"}, {2, "$b=$b+1;"}};
    const QStringList legolas{"<?php", "$legolas = 4;", "$legolas = $legolas - 3;", "$a = $legolas;", "?>"};
    QTest::newRow("two uses on one line, shorter")
        << legolas << 3 << 1 << "$leg"
        << TChanges{{1, "$leg = 4;"}, {2, "$leg = $leg - 3;"}, {3, "$a = $leg;"}};
    QTest::newRow("two uses on one line, longer")
        << legolas << 3 << 1 << "$legolas22"
        << TChanges{{1, "$legolas22 = 4;"}, {2, "$legolas22 = $legolas22 - 3;"}, {3, "$a = $legolas22;"}};
    QTest::newRow("parameter of a method")
        << sampleCPrime() << 23 << 13 << "$newparam"
        << TChanges{{13, "    function method1($newparam)"}, {17, "      echo $newparam;"}};
    QStringList functionInput = sampleC();
    functionInput[31] = "  $b=method1(5);";
    functionInput[32] = "  echo $b;";
    QTest::newRow("function from a call, a method of that name stays")
        << functionInput << 9 << 31 << "nuevometodo"
        << TChanges{{1, "    function nuevometodo($param1)"}, {31, "  $b=nuevometodo(5);"}};
    QTest::newRow("method from its head")
        << sampleC() << 14 << 22 << "newmethod"
        << TChanges{{22, "    function newmethod($param1)"}, {32, "  $b->newmethod(4);"}};
    QTest::newRow("method of a base class renames the override")
        << derivedMethodInput() << 17 << 3 << "comeon"
        << TChanges{{3, "    function comeon()"}, {11, "    function comeon()"}};
    // A call whose arguments read members of their own is renamed as
    // well as the calls inside it.
    QTest::newRow("method called with members of $this in its arguments")
        << QStringList{"<?php",
                       "class Circle",
                       "{",
                       "    public $radius = 1;",
                       "    function area($r)",
                       "    {",
                       "        return 3.14 * $r * $r;",
                       "    }",
                       "    function grow($by)",
                       "    {",
                       "        return $this->area($this->radius) + $this->area($this->area($by))->radius;",
                       "    }",
                       "}"}
        << 15 << 4 << "surface"
        << TChanges{{4, "    function surface($r)"},
                    {10, "        return $this->surface($this->radius) + $this->surface($this->surface($by))->radius;"}};
    QTest::newRow("class from its declaration")
        << sampleC() << 9 << 9 << "newclass"
        << TChanges{{9, "  class newclass"}, {31, "  $b=new newclass();"}};
    // The caret is on the declaration; the derived class's own name and the field read through
    // $this stay.
    QTest::newRow("base class")
        << baseClassInput() << 15 << 1 << "testbaseclass"
        << TChanges{{1, "  class testbaseclass"}, {6, "  class derivedclass extends testbaseclass"},
                    {14, "  $d=new testbaseclass();"}};
    QStringList fieldInput = sampleCPrime();
    fieldInput[11] = "    public $param1=100;";
    QTest::newRow("field with its uses through objects")
        << fieldInput << 13 << 11 << "$newfield"
        << TChanges{{11, "    public $newfield=100;"}, {18, "      echo $this->newfield;"}, {33, "  $b->newfield=5;"}};
    // "$$x" reads the variable named by $x: renaming $x keeps the "$" in
    // front of it.
    QTest::newRow("variable variable")
        << QStringList{"<?php", "function f($x) {", "    return $$x;", "}"} << 13 << 1 << "$y"
        << TChanges{{1, "function f($y) {"}, {2, "    return $$y;"}};
    // Static methods are called through "self::", "parent::" and the
    // class's name: every such call follows the rename.
    const QStringList calc{"<?php",
                           "class Calc",
                           "{",
                           "    static function twice($x)",
                           "    {",
                           "        return $x * 2;",
                           "    }",
                           "    static function quad($x)",
                           "    {",
                           "        return self::twice(self::twice($x));",
                           "    }",
                           "}",
                           "echo Calc::quad(3);"};
    QTest::newRow("static method called through self::")
        << calc << 22 << 3 << "double"
        << TChanges{{3, "    static function double($x)"}, {9, "        return self::double(self::double($x));"}};
    QTest::newRow("static method called through its class")
        << calc << 21 << 7 << "fourfold"
        << TChanges{{7, "    static function fourfold($x)"}, {12, "echo Calc::fourfold(3);"}};
    const QStringList lateBound{"<?php",
                                "class Base",
                                "{",
                                "    static function make()",
                                "    {",
                                "        return self::label();",
                                "    }",
                                "    static function label()",
                                "    {",
                                "        return 'base';",
                                "    }",
                                "}",
                                "class Child extends Base",
                                "{",
                                "    static function label()",
                                "    {",
                                "        return parent::label() . '+';",
                                "    }",
                                "}",
                                "echo Child::make();"};
    QTest::newRow("static method called through parent::, its override too")
        << lateBound << 22 << 7 << "title"
        << TChanges{{5, "        return self::title();"},
                    {7, "    static function title()"},
                    {14, "    static function title()"},
                    {16, "        return parent::title() . '+';"}};
    // "static::" binds late: for a rename it is the enclosing class, as
    // "self::", whether the call comes before the declaration or after it.
    QStringList calcStatic = calc;
    // A copy is edited so that the rows built on calc keep their "self::" calls.
    calcStatic[9] = "        return static::twice(static::twice($x));";
    QTest::newRow("static method called through static::")
        << calcStatic << 22 << 3 << "double"
        << TChanges{{3, "    static function double($x)"}, {9, "        return static::double(static::double($x));"}};
    QTest::newRow("static method renamed from its call through static::")
        << calcStatic << 25 << 9 << "double"
        << TChanges{{3, "    static function double($x)"}, {9, "        return static::double(static::double($x));"}};
    QStringList callsFirst = lateBound;
    // Puts "static::" in front of a method, a property and a constant and also uses "new static",
    // so the row shows that just the method call is taken for a use of label.
    callsFirst[5] = "        return static::label() . static::$mark . static::SEP . get_class(new static);";
    callsFirst.insert(7, "    static $mark = '!';");
    callsFirst.insert(8, "    const SEP = '/';");
    QTest::newRow("static:: before the declaration, from the call")
        << callsFirst << 25 << 5 << "title"
        << TChanges{{5, "        return static::title() . static::$mark . static::SEP . get_class(new static);"},
                    {9, "    static function title()"},
                    {16, "    static function title()"},
                    {18, "        return parent::title() . '+';"}};
    // A property of the same name as a global is no use of the global.
    QTest::newRow("global in a method, a property of that name stays")
        << QStringList{"<?php", "class C {", "    public $ary;", "    function f() {", "        global $ary;",
                       "        return $this->ary;", "    }", "}"}
        << 17 << 4 << "$bry" << TChanges{{4, "        global $bry;"}};
}

// The tokens of the renamed text are those of the original, kind by kind,
// and only the renamed name differs: a rename that joins or splits tokens
// ("$$x" into "$y") is caught even where PHP accepts the result.
QString renamedTokensDiffer(const QStringList &before, const QStringList &after, const QString &oldName,
                            const QString &newName)
{
    // Whitespace is dropped, so the comparison is about tokens alone; the exact text of each line
    // is already compared in rename(). Next returns 0 at the end of the text, which ends the loop.
    auto scan = [](const QStringList &lines) {
        TPHPEditorScanner scanner;
        scanner.SetLines(lines);
        QList<TScannedToken> tokens;
        TScannedToken token;
        while (const int t = scanner.Next(token)) {
            if (t != T_WHITESPACE)
                tokens.append(token);
        }
        return tokens;
    };
    // A property is declared as "$size" but read as "->size", so a renamed token may appear with
    // or without the "$". For functions, methods and classes, which have none, both forms are the
    // same.
    auto bare = [](const QString &name) { return name.startsWith(u'$') ? name.mid(1) : name; };
    const QList<TScannedToken> a = scan(before), b = scan(after);
    // Has to come before the loop, which indexes both lists by the size of the first. If "$$x"
    // turned into "$y", two tokens would have become one and the counts would differ here.
    if (a.size() != b.size())
        return QStringLiteral("%1 tokens became %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The kind is compared apart from the text, so a new name that the scanner reads as
        // another sort of token is reported even when the text is the expected one.
        if (a[i].Token != b[i].Token)
            return QStringLiteral("token %1 (%2) became %3").arg(i).arg(a[i].Text, b[i].Text);
        // A differing text is accepted only as the exact pair of old and new name. A use wrongly
        // left with the old name passes here, since its text is equal; the comparison with the
        // expected lines catches that.
        if (a[i].Text != b[i].Text && !(a[i].Text == oldName && b[i].Text == newName) &&
            !(a[i].Text == bare(oldName) && b[i].Text == bare(newName)))
            return QStringLiteral("token %1 (%2) became %3").arg(i).arg(a[i].Text, b[i].Text);
    }
    return QString();
}

void tst_refactoring_engine::rename()
{
    QFETCH(QStringList, input);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(QString, newName);
    QFETCH(TChanges, changes);
    TFixture f;
    // OpenAt takes the column before the line, while CanRename takes the line before the column;
    // both are plain integers, so the compiler doesn't notice a swap.
    TElementInfo *element = f.OpenAt(QStringLiteral("unit1.php"), input, col, line);
    QVERIFY2(element, "no element under the caret");
    QVERIFY(f.Engine.CanRename(element, line, col));
    f.Dialogs.NewName = newName;
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(element, entered, view);
    QVERIFY(ops);
    // Rename hands back the name it really used. The names of this table are typed in full, with
    // "$" where one belongs, so nothing may be added to them.
    QCOMPARE(entered, newName);
    QVERIFY(view);
    // Read before the edits are applied, so the token check below gets the name the element had in
    // the input.
    const QString oldName = element->display;
    const TApplyResult applied = f.Engine.ApplyEditOps(*ops);
    QVERIFY2(applied.Ok, qPrintable(applied.Message));
    // The checks that follow work on the file by its path, so the applied edits must be saved
    // first.
    f.Save();
    const QStringList expected = withChanges(input, changes);
    const QStringList actual = f.Read(f.File);
    // QCOMPARE reports just the first difference between two lists; the whole result is printed so
    // that a failing row can be judged at a glance.
    if (actual != expected)
        qDebug().noquote() << actual.join(u'\n');
    QCOMPARE(actual, expected);
    QString lint;
    QVERIFY2(testsupport::phpLint(f.File, &lint), qPrintable(lint));
    const QString differ = renamedTokensDiffer(input, actual, oldName, newName);
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // A sample that prints something still runs after the rename: a call
    // left with the old name stops it ("Call to undefined method").
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    // This step is skipped without a failure when the program isn't found, and for samples that
    // end in "?>" or "}". A passing run on such a machine therefore says nothing about undefined
    // calls.
    if (!php.isEmpty() && actual.last().startsWith(QStringLiteral("echo "))) {
        QProcess run;
        // The option -n makes PHP ignore php.ini, so local settings can't change the outcome.
        run.start(php, {QStringLiteral("-n"), f.File});
        QVERIFY(run.waitForFinished(30000));
        // Both channels are read, because PHP's settings decide where an error message goes.
        const QString out = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
        QVERIFY2(run.exitCode() == 0 && !out.contains(QStringLiteral("Error")), qPrintable(out));
    }
}

void tst_refactoring_engine::renameAcrossIncludes()
{
    // A function of an included file renamed from its call in the
    // including file, and a global variable of the including file renamed
    // in a project file that includes it: each file changes, and both
    // still pass the syntax check.
    TFixture f;
    const QString lib =
        f.Write(QStringLiteral("lib.php"), {"<?php", "function helper($x)", "{", "  return $x + 1;", "}", "?>"});
    const QStringList main{"<?php", "require_once('lib.php');", "$total = helper(2);", "echo helper($total);", "?>"};
    const QString mainFile = f.Write(QStringLiteral("main.php"), main);
    const QString user = f.Write(QStringLiteral("user.php"),
                                 {"<?php", "require_once('main.php');", "echo $total;", "?>"});
    // From the declaration in lib.php: main.php, a project file that
    // includes it, calls the function.
    QVERIFY(f.Open(QStringLiteral("lib.php"), f.Read(lib)));
    // Rename looks for other users of the name in these files, so the list must be set before it
    // is called.
    f.ProjectFiles = {mainFile, lib, user};
    f.Dialogs.NewName = QStringLiteral("assist");
    QString entered;
    bool view = false;
    TElementInfo *function = f.ElementAt(11, 1);
    QVERIFY(function);
    QCOMPARE(function->elementType, etFunction);
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(function, entered, view);
    QVERIFY(ops);
    // The groups are built here because the test looks at them before the edits are applied. There
    // are two, lib.php and main.php: user.php is in the project and reaches helper through
    // main.php, but doesn't call it and so gets no edit.
    ops->BuildFileGroups();
    QCOMPARE(ops->FileGroups().size(), 2);
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    f.Save();
    QCOMPARE(f.Read(mainFile), (QStringList{"<?php", "require_once('lib.php');", "$total = assist(2);",
                                            "echo assist($total);", "?>"}));
    QCOMPARE(f.Read(lib).value(1), QStringLiteral("function assist($x)"));
    QVERIFY(testsupport::phpLint(mainFile));
    QVERIFY(testsupport::phpLint(lib));

    // The global of main.php, used by user.php which includes it.
    TElementInfo *global = f.OpenAt(QStringLiteral("main.php"), f.Read(mainFile), 2, 2);
    QVERIFY(global);
    f.Dialogs.NewName = QStringLiteral("$sum");
    // Assigning to ops frees the first list, which has been applied and can't be used again. The
    // global is renamed in main.php as the first rename left it, with assist in place of helper.
    ops = f.Engine.Rename(global, entered, view);
    QVERIFY(ops);
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    f.Save();
    QCOMPARE(f.Read(f.File).value(2), QStringLiteral("$sum = assist(2);"));
    QCOMPARE(f.Read(f.File).value(3), QStringLiteral("echo assist($sum);"));
    // The use is in another file than the caret: user.php is found because it is a project file
    // that includes main.php.
    QCOMPARE(f.Read(user).value(2), QStringLiteral("echo $sum;"));
    QVERIFY(testsupport::phpLint(user));
}

void tst_refactoring_engine::renameListsWhatItLeaves()
{
    // A project file that calls the function without including its file
    // (the including is done elsewhere at run time) is not searched: the
    // user learns where the old name stays before anything changes, and
    // may cancel.
    TFixture f;
    const QString lib =
        f.Write(QStringLiteral("lib.php"), {"<?php", "function helper($x)", "{", "  return $x + 1;", "}", "?>"});
    const QString main =
        f.Write(QStringLiteral("main.php"), {"<?php", "require_once('lib.php');", "echo helper(2);", "?>"});
    // Just one of these lines is a place where the old name stays. PHP ignores case in function
    // names, so "Helper(3)" calls helper; the comment, the variable $helper and the longer name
    // helper_two merely contain the text.
    const QString other = f.Write(QStringLiteral("other.php"),
                                  {"<?php", "// helpers", "echo Helper(3);", "$helper = 1;", "echo helper_two();", "?>"});
    QVERIFY(f.Open(QStringLiteral("lib.php"), f.Read(lib)));
    f.ProjectFiles = {main, lib, other};
    f.Dialogs.NewName = QStringLiteral("assist");
    QString entered;
    bool view = false;
    TElementInfo *function = f.ElementAt(11, 1);
    QVERIFY(function);
    // GoOnWithoutThem is still false, so the question is answered with no and Rename returns null
    // instead of a list of edits.
    QVERIFY(!f.Engine.Rename(function, entered, view));
    QCOMPARE(f.Dialogs.Unchanged, QStringList{"other.php:3: echo Helper(3);"});
    QCOMPARE(f.Read(other).value(2), QStringLiteral("echo Helper(3);"));

    // The same rename with the answer yes: main.php, which includes lib.php, is changed, and the
    // listed call in other.php stays as the user was told.
    f.Dialogs.GoOnWithoutThem = true;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(f.ElementAt(11, 1), entered, view);
    QVERIFY(ops);
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    f.Save();
    QCOMPARE(f.Read(main).value(2), QStringLiteral("echo assist(2);"));
    QCOMPARE(f.Read(other).value(2), QStringLiteral("echo Helper(3);"));

    // Nothing left elsewhere: no question.
    f.Dialogs.Unchanged.clear();
    f.ProjectFiles = {main, lib};
    // The file is opened again from its saved text, so that the element at the caret is the
    // function now called assist.
    QVERIFY(f.Open(QStringLiteral("lib.php"), f.Read(lib)));
    f.Dialogs.NewName = QStringLiteral("support");
    // The edits are not applied here; the test is only about whether the question comes up while
    // they are collected.
    QVERIFY(f.Engine.Rename(f.ElementAt(11, 1), entered, view));
    QVERIFY(f.Dialogs.Unchanged.isEmpty());
}

// Two files of one name in different folders of the project: the list
// names each by its path in the project.
void tst_refactoring_engine::renameListsPlacesByTheirPath()
{
    TFixture f;
    const QString lib =
        f.Write(QStringLiteral("lib.php"), {"<?php", "function helper($x)", "{", "  return $x + 1;", "}", "?>"});
    // The folders must exist before files are written into them.
    QDir().mkpath(f.Dir + QStringLiteral("/admin"));
    QDir().mkpath(f.Dir + QStringLiteral("/shop"));
    const QString admin = f.Write(QStringLiteral("admin/page.php"), {"<?php", "echo helper(1);", "?>"});
    const QString shop = f.Write(QStringLiteral("shop/page.php"), {"<?php", "", "echo helper(2);", "?>"});
    QVERIFY(f.Open(QStringLiteral("lib.php"), f.Read(lib)));
    f.ProjectFiles = {lib, admin, shop};
    // The places are listed relative to this folder; with the bare file name both entries would
    // read "page.php".
    f.Engine.SetProjectFolder(f.Dir);
    f.Dialogs.NewName = QStringLiteral("assist");
    QString entered;
    bool view = false;
    // The default answer cancels the rename, but the places have been recorded by then.
    QVERIFY(!f.Engine.Rename(f.ElementAt(11, 1), entered, view));
    QCOMPARE(f.Dialogs.Unchanged,
             (QStringList{"admin/page.php:2: echo helper(1);", "shop/page.php:3: echo helper(2);"}));
}

// A variable's or property's new name typed without "$" gets it.
void tst_refactoring_engine::renameAddsTheMissingDollar_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<TChanges>("changes");
    QTest::newRow("global variable")
        << QStringList{"<?php", "$a=1;", "$a=$a+1;", "?>"} << 2 << 1 << "total"
        << TChanges{{1, "$total=1;"}, {2, "$total=$total+1;"}};
    QTest::newRow("parameter")
        << QStringList{"<?php", "function f($x) {", "    return $x;", "}"} << 12 << 1 << "y"
        << TChanges{{1, "function f($y) {"}, {2, "    return $y;"}};
    // The "$" is added for the declaration only: the use after "->" must become "width", since
    // "$this->$width" would read the property named by a variable.
    QTest::newRow("field")
        << QStringList{"<?php", "class C {", "    public $size;", "    function f() {", "        return $this->size;",
                       "    }", "}"}
        << 13 << 2 << "width"
        << TChanges{{2, "    public $width;"}, {4, "        return $this->width;"}};
}

void tst_refactoring_engine::renameAddsTheMissingDollar()
{
    QFETCH(QStringList, input);
    QFETCH(int, col);
    QFETCH(int, line);
    QFETCH(QString, typed);
    QFETCH(TChanges, changes);
    TFixture f;
    TElementInfo *element = f.OpenAt(QStringLiteral("dollar.php"), input, col, line);
    QVERIFY(element);
    f.Dialogs.NewName = typed;
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(element, entered, view);
    QVERIFY(ops);
    // The name handed back to the caller is the completed one, not the one typed.
    QCOMPARE(entered, u'$' + typed);
    const TApplyResult applied = f.Engine.ApplyEditOps(*ops);
    QVERIFY2(applied.Ok, qPrintable(applied.Message));
    f.Save();
    QCOMPARE(f.Read(f.File), withChanges(input, changes));
}

void tst_refactoring_engine::renameKeepsCloseTagColumns()
{
    // The engine reads ";?>" where the file has "?>": a use after a closing
    // tag on the same line is still replaced at its own column, and the
    // line keeps its "?>".
    TFixture f;
    // Counted from zero, the later uses are at columns 30 and 51 of the file. Each closing tag
    // before them adds one character to the text the engine reads, so there they are at 31 and 53,
    // and the edits must be mapped back by one and by two. The last echo has no semicolon of its
    // own, and the result must not gain one.
    const QStringList input{"<?php $a = 1; ?><b><?php echo $a; ?></b><?php echo $a ?>"};
    TElementInfo *element = f.OpenAt(QStringLiteral("tags.php"), input, 7, 0);
    QVERIFY(element);
    f.Dialogs.NewName = QStringLiteral("$count");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(element, entered, view);
    QVERIFY(ops);
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    f.Save();
    QCOMPARE(f.Read(f.File),
             QStringList{"<?php $count = 1; ?><b><?php echo $count; ?></b><?php echo $count ?>"});
    QVERIFY(testsupport::phpLint(f.File));
}

void tst_refactoring_engine::staleEditRefused()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("stale.php"), {"<?php", "$a=1;", "$a=$a+1;", "?>"}));
    f.Dialogs.NewName = QStringLiteral("$b");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(f.ElementAt(1, 1), entered, view);
    // $a is used three times but on two lines, and that makes two operations.
    QVERIFY(ops && ops->Count() == 2);
    // The user changes the file before the pending rename is applied.
    const QStringList changed{"<?php", "$a=1;", "$a=$a+2;", "?>"};
    f.Write(QStringLiteral("stale.php"), changed);
    const TApplyResult result = f.Engine.ApplyEditOps(*ops);
    QVERIFY(!result.Ok);
    QVERIFY2(result.Message.contains(QStringLiteral("line 3")), qPrintable(result.Message));
    // A refused list isn't marked as applied, and no file is noted as touched.
    QVERIFY(!ops->Applied);
    QVERIFY(f.Engine.TouchedFiles.isEmpty());
    QCOMPARE(f.Read(f.File), changed);
}

void tst_refactoring_engine::deletedFileReported()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("gone.php"), {"<?php", "$a=1;", "?>"}));
    f.Dialogs.NewName = QStringLiteral("$b");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(f.ElementAt(1, 1), entered, view);
    QVERIFY(ops && ops->Count() == 1);
    // The file goes after the edits were collected, so it is the application step that has to
    // notice. It must return an error that names the file rather than create it again.
    QFile::remove(f.File);
    const TApplyResult result = f.Engine.ApplyEditOps(*ops);
    QVERIFY(!result.Ok);
    QVERIFY(result.Message.contains(QStringLiteral("gone.php")));
}

void tst_refactoring_engine::brokenResultRefused()
{
    // A new name that is no PHP name would leave the file unparsable.
    TFixture f;
    const QStringList input{"<?php", "function f($x)", "{", "  return $x;", "}", "?>"};
    QVERIFY(f.Open(QStringLiteral("broken.php"), input));
    f.Dialogs.NewName = QStringLiteral("two words");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(f.ElementAt(10, 1), entered, view);
    // Rename itself accepts the name and builds the edits. It is ApplyEditOps that checks the text
    // they would give, "function two words($x)", and refuses it before the file changes.
    QVERIFY(ops && ops->Count() > 0);
    const TApplyResult result = f.Engine.ApplyEditOps(*ops);
    QVERIFY(!result.Ok);
    QVERIFY(result.Message.contains(QStringLiteral("syntax error")));
    QCOMPARE(f.Read(f.File), input);
}

void tst_refactoring_engine::appliedOnce()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("once.php"), {"<?php", "$a=1;", "?>"}));
    // The new name starts with the old one on purpose. Replacing "$a" a second time in "$ab=1;"
    // would give "$abb=1;", so a repeated application would show in the file.
    f.Dialogs.NewName = QStringLiteral("$ab");
    QString entered;
    bool view = false;
    std::unique_ptr<TEditorOpList> ops = f.Engine.Rename(f.ElementAt(1, 1), entered, view);
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    QVERIFY(ops->Applied);
    f.Save();
    // The first list was applied in full and saved; the second call must report failure and leave
    // that result alone.
    QVERIFY(!f.Engine.ApplyEditOps(*ops).Ok);
    QCOMPARE(f.Read(f.File), (QStringList{"<?php", "$ab=1;", "?>"}));
}

void tst_refactoring_engine::declareField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("visibility");
    QTest::addColumn<QString>("fieldLine");
    QTest::addColumn<QString>("useLine");
    QTest::newRow("public") << "$newfield1" << 3 << "   public $newfield1;" << "      $this->newfield1 = 1;";
    QTest::newRow("protected") << "$newfield2" << 2 << "   protected $newfield2;" << "      $this->newfield2 = 1;";
    QTest::newRow("private") << "$newfield3" << 1 << "   private $newfield3;" << "      $this->newfield3 = 1;";
    QTest::newRow("var") << "$newfield4" << 0 << "   var $newfield4;" << "      $this->newfield4 = 1;";
    // The caret is on "$newfield" while the dialog returns "$this->newfield5". The declaration
    // takes the name without "$this->", and the line under the caret is expected to stay, because
    // the field entered has another name than the variable.
    QTest::newRow("$this-> form") << "$this->newfield5" << 3 << "   public $newfield5;" << "      $newfield = 1;";
}

void tst_refactoring_engine::declareField()
{
    // The new property goes below the last property before the first
    // method, one blank deeper than the class's brace; the variable under
    // the caret becomes "$this->" and its name.
    QFETCH(QString, name);
    QFETCH(int, visibility);
    QFETCH(QString, fieldLine);
    QFETCH(QString, useLine);
    TFixture f;
    const QString variable = name.startsWith(QStringLiteral("$this")) ? QStringLiteral("$newfield") : name;
    // The brace of the class is two blanks in, so the new declaration is expected with three,
    // whatever the indentation of the properties around it. The last property before the method is
    // at index 4, which makes 5 the index of the new line.
    const QStringList input{"<?php", "class test", "  {", "    public $a;", "    public $b, $c;", "",
                            "    function m()", "    {", "      " + variable + " = 1;", "    }", "  }", "?>"};
    QVERIFY(f.Open(QStringLiteral("field.php"), input));
    f.Dialogs.FieldName = name;
    f.Dialogs.Visibility = visibility;
    // Here the line comes before the column: index 8 is the statement inside m(), and column 8
    // lies within the variable.
    std::unique_ptr<TEditorOpList> ops = f.Engine.DeclareField(8, 8, variable);
    QVERIFY(ops);
    QCOMPARE(f.Dialogs.AskedClass, QStringLiteral("test"));
    QVERIFY(f.Engine.ApplyEditOps(*ops).Ok);
    f.Save();
    QStringList expected = input;
    // The insert moves the statement from index 8 to 9, so the use line is set after it.
    expected.insert(5, fieldLine);
    if (name.startsWith(QStringLiteral("$this")))
        expected[9] = useLine;
    else
        expected[9] = useLine;
    QCOMPARE(f.Read(f.File), expected);
    QVERIFY(testsupport::phpLint(f.File));
}

void tst_refactoring_engine::canDeclareField()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("can.php"), {"<?php", "class test", "{", "  function m()", "  {", "    $x = 1;",
                                               "    $this->y = 2;", "  }", "}", "$z = 3;", "?>"}));
    QVERIFY(f.Engine.CanDeclareField(5, 5, QStringLiteral("$x")));
    // A member that is read or written through $this but not declared can be turned into a field,
    // while $this alone, checked next, can't.
    QVERIFY(f.Engine.CanDeclareField(6, 11, QStringLiteral("$this->y")));
    QVERIFY(!f.Engine.CanDeclareField(6, 5, QStringLiteral("$this")));
    QVERIFY(!f.Engine.CanDeclareField(9, 1, QStringLiteral("$z")));
    // Inside a method with nothing under the caret the user names the field.
    QVERIFY(f.Engine.CanDeclareField(5, 5, QString()));
    QVERIFY(!f.Engine.CanDeclareField(9, 1, QString()));
}

void tst_refactoring_engine::collectVariables()
{
    TFixture f;
    QVERIFY(f.Open(QStringLiteral("vars.php"), {"<?php", "$q = 1;", "?>"}));
    // The variables come from the text set here and not from the opened file, whose $q must not
    // show up in the list.
    f.Engine.SetSource({"<?php", "$a+$b->c;", "?>"});
    QStringList list{QStringLiteral("old")};
    f.Engine.CollectVariables(list);
    // The earlier entry "old" is gone, so the list is replaced and not added to. The member c
    // after "->" is no variable of its own.
    QCOMPARE(list, (QStringList{"$a", "$b"}));
    f.Engine.SetSource({"<?php", "$this->x + $a * $a;", "?>"});
    f.Engine.CollectVariables(list);
    // A variable is listed once for each use, in the order of the text: $a is there twice. A
    // caller that wants each name once has to drop the repeats itself.
    QCOMPARE(list, (QStringList{"$this", "$a", "$a"}));
}

void tst_refactoring_engine::syntaxCheckDisablesRename()
{
    TFixture f;
    TElementInfo *element = f.OpenAt(QStringLiteral("err.php"), {"<?php", "$a=1;", "?>"}, 1, 1);
    QVERIFY(element);
    // The same element and caret are asked about before and after the source changes, so the
    // refusal below can come only from the syntax error.
    QVERIFY(f.Engine.CanRename(element, 1, 1));
    f.Engine.SetSource({"<?php", "$a=1 +;", "?>"});
    QVERIFY(!f.Engine.CanRename(element, 1, 1));
}

// The test class is defined in this .cpp, so the .moc file has to be included below, once the
// class is complete.
TESSALY_TEST(tst_refactoring_engine)
#include "tst_refactoring_engine.moc"
