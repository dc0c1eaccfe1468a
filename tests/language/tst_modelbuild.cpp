// The full parser as model builder: fixture PHP trees parsed into the code
// model and dumped as text, compared with golden text; one row per rule of
// the builder (published accessors, types from new, return types, includes
// parsed once, doc comment distance, defines, globals, fields, constants),
// and the parser's state between parses.

#include "language/php_language_syntax.h"
#include "language/uToDoList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ModelDump.h"
#include "tests/language/PHPTestLexer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Writes the files of a tree given as "=== name" sections; returns its root.
QString writeTree(const QString &name, const QString &tree)
{
    // The row name becomes a directory of its own, so two tests that use the same name would share
    // one tree.
    const QString root = testsupport::sandboxDir() + QStringLiteral("/trees/") + name;
    // Files left by an earlier run have to go, because a stale file could satisfy an include that
    // the test expects to stay unresolved.
    QDir(root).removeRecursively();
    // The marker is split wherever it occurs, not just at the start of a line, so fixture PHP must
    // not contain three equals signs followed by a space.
    const QStringList sections = tree.split(QStringLiteral("=== "), Qt::SkipEmptyParts);
    for (const QString &section : sections) {
        // The first line of a section is the path relative to the root and the rest is the file's
        // content. For "main.php\n<?php\n", eol is 8, so the path is the first 8 characters and
        // the content starts at index 9.
        const qsizetype eol = section.indexOf(u'\n');
        testsupport::writeFile(root + u'/' + section.left(eol).trimmed(), section.mid(eol + 1).toUtf8());
    }
    return root;
}

// The lines are joined without a trailing line break, so a dump equals the golden text only if it
// does not end in one either.
QString golden(const QStringList &lines)
{
    return lines.join(u'\n');
}

}  // namespace

// Qt Test calls the private slots in the order of declaration and runs trees() once for each row
// of trees_data(). Apart from closingTagsEndStatements(), which drives a bare lexer, each test
// function builds its own modeldump::Parse. Where a test calls run() or runFile() on one Parse
// several times, the state carried over between the calls is what it checks.
class tst_modelbuild : public QObject {
    Q_OBJECT

private slots:
    void trees_data();
    void trees();
    void includesFollowed();
    void upToDateIncludesNotParsedAgain();
    void syntaxErrorKeepsWhatWasBuilt();
    void abortedParseLeavesNoState();
    void closingTagsEndStatements();
};

void tst_modelbuild::trees_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("expected");
    // Private getName and setName come out as published, while Getname, with its different
    // capitals, stays private. The abstract method has no body, so it has no brace and its range
    // ends after the semicolon.
    QTest::newRow("published accessors")
        << "=== main.php\n<?php\nclass Shape {\n    private function getName() {}\n    private function setName($v) {}\n"
           "    private function Getname() {}\n    protected static function build() {}\n    function plain() {}\n"
           "    abstract public function draw();\n}\n"
        << golden({"unit <root>/main.php",
                  "  class Shape @2:7-9:2 brace=2:14",
                  "    method getName value=() type=void vis=published @3:22-3:34 brace=3:33",
                  "    method setName value=($v) type=void vis=published @4:22-4:36 brace=4:35",
                  "      parameter $v @4:32",
                  "    method Getname value=() type=void vis=private @5:22-5:34 brace=5:33",
                  "    method build value=() type=void vis=protected static @6:31-6:41 brace=6:40",
                  "    method plain value=() type=void vis=public @7:14-7:24 brace=7:23",
                  "    method draw value=() type=void vis=public @8:30-8:37"});
    // Only a direct "new" gives a variable its type, and assigning to $this->obj sets the type of
    // the declared field. The type is not passed on from variable to variable: $h = $g leaves $h
    // untyped although $g is a Foo, and $y = 1 gives no type either.
    QTest::newRow("types from new")
        << "=== main.php\n<?php\nclass Foo {\n    public $obj;\n    function make() {\n        $this->obj = new Bar;\n"
           "        $local = new Baz();\n    }\n}\nfunction f($p) {\n    $x = new Foo;\n    $y = 1;\n}\n$g = new Foo;\n$h = $g;\n"
        << golden({"unit <root>/main.php",
                  "  class Foo @2:7-8:2 brace=2:12",
                  "    field $obj type=Bar vis=public @3:12",
                  "    method make value=() type=void vis=public @4:14-7:6 brace=4:22",
                  "      local $local type=Baz @6:9",
                  "  function f value=($p) type=void @9:10-12:2 brace=9:17",
                  "    parameter $p @9:14",
                  "    local $x type=Foo @10:5",
                  "    local $y @11:5",
                  "  global $g type=Foo @13:1",
                  "  global $h @14:1"});
    // Returns of different types give mixed, as with 1 and 'x', and equal ones keep their type. A
    // bare return does not count against a later value, so "return; return 2.5;" is float, and a
    // function without any returned value is void. A cast decides the type, so (string) 5 is
    // string.
    QTest::newRow("return types")
        << "=== main.php\n<?php\nfunction mixedOne($a) { if ($a) return 1; return 'x'; }\nfunction noReturn() { echo 1; }\n"
           "function emptyReturn() { return; }\nfunction ints() { return 1; return 2; }\n"
           "function cast() { return (string) 5; }\nfunction later() { return; return 2.5; }\n"
        << golden({"unit <root>/main.php",
                  "  function mixedOne value=($a) type=mixed @2:10-2:56 brace=2:24",
                  "    parameter $a @2:21",
                  "  function noReturn value=() type=void @3:10-3:32 brace=3:22",
                  "  function emptyReturn value=() type=void @4:10-4:35 brace=4:25",
                  "  function ints value=() type=integer @5:10-5:40 brace=5:18",
                  "  function cast value=() type=string @6:10-6:39 brace=6:18",
                  "  function later value=() type=float @7:10-7:41 brace=7:19"});
    // The three files include each other in circles, yet each has just one unit, listed in the
    // order in which it was first reached. The include entries are still recorded in every file,
    // also those that lead back to a unit already being parsed. Their column is the one after the
    // semicolon.
    QTest::newRow("mutual includes")
        << "=== main.php\n<?php\ninclude 'a.php';\nfunction inMain() {}\n"
           "=== a.php\n<?php\ninclude 'main.php';\ninclude_once \"b.php\";\nfunction inA() {}\n"
           "=== b.php\n<?php\nrequire 'a.php';\nrequire_once('main.php');\nclass B {}\n"
        << golden({"unit <root>/main.php",
                  "  include 'a.php' value=<root>/a.php extra=include @2:17",
                  "  function inMain value=() type=void @3:10-3:21 brace=3:20",
                  "unit <root>/a.php",
                  "  include 'main.php' value=<root>/main.php extra=include @2:20",
                  "  include \"b.php\" value=<root>/b.php extra=include_once @3:22",
                  "  function inA value=() type=void @4:10-4:18 brace=4:17",
                  "unit <root>/b.php",
                  "  include 'a.php' value=<root>/a.php extra=require @2:17",
                  "  include 'main.php' value=<root>/main.php extra=require_once @3:26",
                  "  class B @4:7-4:11 brace=4:10"});
    QTest::newRow("doc comment distance")
        << "=== main.php\n<?php\n/**\n * Three lines before.\n */\n\n\nfunction near() {}\n/**\n * Five lines before.\n */\n\n\n\n\nfunction far() {}\n"
           "/** For the field. */\nclass K {\n    /** Field doc. */\n    public $f;\n    /** Method doc. */\n    function m() {}\n}\n"
        << golden({"unit <root>/main.php",
                  "  function near value=() type=void @7:10-7:19 brace=7:18 doc=\"Three lines before.\"",
                  "  function far value=() type=void @15:10-15:18 brace=15:17",
                  "  class K @17:7-22:2 brace=17:10 doc=\"For the field.\"",
                  "    field $f type=mixed vis=public @19:12",
                  "    method m value=() type=void vis=public @21:14-21:20 brace=21:19 doc=\"Method doc.\""});
    // The second define of A is ignored although its quotes differ, and define('C') without a
    // value makes no entry. A third argument is appended to the value after the separator #$$#. A
    // global statement inside g() is entered twice, in the function at the variable and in the
    // unit just after the semicolon, so the later top-level "global $shared" adds nothing. An
    // array initializer is kept only as the word array.
    QTest::newRow("defines globals fields constants")
        << "=== main.php\n<?php\ndefine('A', 1);\ndefine(\"A\", 2);\ndefine('B', 'x', true);\ndefine('C');\nvar_dump(1);\n"
           "function g() {\n    global $shared, $other;\n    $shared = 1;\n}\nglobal $shared;\nclass C {\n    var $v = 'x';\n"
           "    public $w, $z = array(1, 2);\n    protected static $s = 1.5;\n    const K = \"k\", L = -2;\n    private $untyped;\n}\n"
        << golden({"unit <root>/main.php",
                  "  define A value=1 @2:8",
                  "  define B value='x'#$$#true @4:8",
                  "  function g value=() type=void @7:10-10:2 brace=7:15",
                  "    global $shared @8:12",
                  "    global $other @8:21",
                  "  global $shared @8:28",
                  "  global $other @8:28",
                  "  class C @12:7-18:2 brace=12:10",
                  "    field $v value='x' type=string vis=public @13:10",
                  "    field $w type=mixed vis=public @14:12",
                  "    field $z value=array type=array vis=public @14:17",
                  "    field $s value=1.5 type=float vis=protected static @15:23",
                  "    constant K value=\"k\" type=string vis=public @16:11",
                  "    constant L value=-2 type=integer vis=public @16:20",
                  "    field $untyped type=mixed vis=private @17:13"});
    // use_unit finds Forms.php in vorn because trees() sets that directory as the includer's root.
    // An include that is an expression or names a missing file keeps its entry, but without a
    // resolved path and without a unit of its own.
    QTest::newRow("include kinds")
        << "=== main.php\n<?php\nuse_unit(\"Forms.php\");\ninclude 'lib/a.php';\nrequire_once dirname(__FILE__) . '/x.php';\n"
           "include_once \"missing.php\";\n"
           "=== vorn/Forms.php\n<?php\nclass TForm {}\n"
           "=== lib/a.php\n<?php\nfunction fromA() {}\n"
        << golden({"unit <root>/main.php",
                  "  include \"Forms.php\" value=<root>/vorn/Forms.php extra=use_unit @2:10",
                  "  include 'lib/a.php' value=<root>/lib/a.php extra=include @3:21",
                  "  include dirname(__FILE__) extra=require_once @4:22",
                  "  include \"missing.php\" extra=include_once @5:28",
                  "unit <root>/vorn/Forms.php",
                  "  class TForm @2:7-2:15 brace=2:14",
                  "unit <root>/lib/a.php",
                  "  function fromA value=() type=void @2:10-2:20 brace=2:19"});
    // A parameter with a default is shown in brackets in the signature and carries the default as
    // its own value. Returning a plain variable gives mixed, since its type is not known. The
    // words abstract and final leave no mark in the dump.
    QTest::newRow("classes and interfaces")
        << "=== main.php\n<?php\ninterface I extends J, K { function f($a = 1); }\n"
           "abstract class A extends B implements I, J {\n    final public function f($a = 1) { return $a; }\n}\n"
        << golden({"unit <root>/main.php",
                  "  interface I @2:11-2:49 extends=J,K brace=2:27 itype=13",
                  "    method f value=([$a = 1]) type=void vis=public @2:37-2:47",
                  "      parameter $a value=1 @2:41",
                  "  class A @3:16-5:2 extends=B implements=I,J brace=3:45",
                  "    method f value=([$a = 1]) type=mixed vis=public @4:27-4:51 brace=4:38",
                  "      parameter $a value=1 @4:31"});
    // A variable is entered at its first appearance, even if that is inside a double-quoted string
    // or as an array element, and later uses such as $loc++ add nothing. Inside a function it
    // becomes a local, outside a global. Assigning to $this->field creates neither a local nor a
    // second field.
    QTest::newRow("variables")
        << "=== main.php\n<?php\n$top = 1;\necho \"$inString\";\nclass V {\n    public $field;\n"
           "    function m($p) { $this->field = $p; $loc = 2; $loc++; }\n}\nfunction n() { $q = 1; }\n$arr[0] = 1;\n"
        << golden({"unit <root>/main.php",
                  "  global $top @2:1",
                  "  global $inString @3:7",
                  "  class V @4:7-7:2 brace=4:10",
                  "    field $field type=mixed vis=public @5:12",
                  "    method m value=($p) type=void vis=public @6:14-6:60 brace=6:21",
                  "      parameter $p @6:18",
                  "      local $loc @6:41",
                  "  function n value=() type=void @8:10-8:25 brace=8:15",
                  "    local $q @8:16",
                  "  global $arr @9:1"});
}

void tst_modelbuild::trees()
{
    QFETCH(QString, tree);
    QFETCH(QString, expected);
    // The data tag names the tree's directory, with underscores for spaces, so the tags of the
    // rows must stay distinct.
    const QString root = writeTree(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'), tree);
    modeldump::Parse p;
    // The root directory has to be set before the parse, since includes are resolved while the
    // file is being read.
    p.includer.SetRootDir(root + QStringLiteral("/vorn"));
    p.runFile(root + QStringLiteral("/main.php"));
    // The golden texts name paths with <root>, so they hold wherever the sandbox lies.
    const QString actual = modeldump::dumpList(p.list, root);
    // A failed QCOMPARE shows the text with its line breaks escaped. Printing it unquoted first
    // gives a dump that can be read and compared line by line.
    if (actual != expected)
        qWarning().noquote() << "\n" << actual;
    QCOMPARE(actual, expected);
}

// The main file includes a.php twice and a file that does not exist, and b.php is reached only
// through a.php.
void tst_modelbuild::includesFollowed()
{
    const QString root = writeTree(QStringLiteral("followed"),
                                   "=== main.php\n<?php\n// todo top\ninclude 'a.php';\ninclude 'a.php';\nrequire 'none.php';\n"
                                   "=== a.php\n<?php\n// todo in include\ninclude \"b.php\";\nfunction inA() {}\n"
                                   "=== b.php\n<?php\nclass InB {}\n");
    modeldump::Parse p;
    TTodoList todos;
    // The list is attached before the parse, since items are recorded as the scanner meets the
    // comments.
    p.lexer.FTodoList = &todos;
    QCOMPARE(p.runFile(root + QStringLiteral("/main.php")), 0);
    // Every include name met, in the order met, nested ones included.
    QCOMPARE(p.includedNames, QStringList({"'a.php'", "\"b.php\"", "'a.php'", "'none.php'"}));
    // The units are main, a and b: the second include of a.php makes no new unit, and none.php
    // makes none at all.
    QCOMPARE(p.list.Count(), 3);
    // Only the top-level scanner records to-do items.
    QCOMPARE(todos.Count(), 1);
    QCOMPARE(todos.Items(0)->text, QStringLiteral("// todo top"));
    TUnitInfo *main = p.list.FindUnit(root + QStringLiteral("/main.php"));
    QVERIFY(main);
    // Both includes of a.php are kept as entries of their own, and the unresolved one is the
    // third, with an empty path.
    QCOMPARE(main->includes.size(), std::size_t(3));
    QCOMPARE(main->includes[2]->value, QString());
    // The included class is found through the includes of the main file.
    QVERIFY(p.list.FindIdInScope(QStringLiteral("inb"), main));
}

// The generation of a parse ends up as the time stamp of the units it parsed or confirmed.
// Comparing unit pointers shows whether a file was parsed again, as a new parse makes a new unit.
void tst_modelbuild::upToDateIncludesNotParsedAgain()
{
    const QString root = writeTree(QStringLiteral("uptodate"),
                                   "=== main.php\n<?php\ninclude 'a.php';\n"
                                   "=== a.php\n<?php\ninclude 'b.php';\nfunction one() {}\n"
                                   "=== b.php\n<?php\nfunction two() {}\n");
    modeldump::Parse p;
    p.generation = 1;
    p.runFile(root + QStringLiteral("/main.php"));
    // These pointers are kept over the later parses on purpose, because the checks depend on the
    // same objects being found again.
    TUnitInfo *a = p.list.FindUnit(root + QStringLiteral("/a.php"));
    TUnitInfo *b = p.list.FindUnit(root + QStringLiteral("/b.php"));
    QVERIFY(a && b);
    QCOMPARE(a->timeStamp, 1);

    // Unchanged files are confirmed, with the files they include.
    p.generation = 2;
    p.runFile(root + QStringLiteral("/main.php"));
    QCOMPARE(p.list.FindUnit(root + QStringLiteral("/a.php")), a);
    QCOMPARE(a->timeStamp, 2);
    // b.php is included only by a.php, which was not parsed again, so its new stamp shows that
    // confirming a unit reaches the files it includes.
    QCOMPARE(b->timeStamp, 2);

    // A file written since is parsed again; its old unit is marked.
    testsupport::writeFile(root + QStringLiteral("/b.php"), "<?php\nfunction three() {}\n");
    QFile f(root + QStringLiteral("/b.php"));
    // The file must be open for setFileTime to work. Moving the modification time 60 seconds ahead
    // makes the file newer than the last parse even if both fall within the same tick of the file
    // system's clock.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    p.generation = 3;
    p.runFile(root + QStringLiteral("/main.php"));
    // The old unit is still in the list at this point, only marked, while FindUnit already returns
    // its replacement. The check has to come before the purge, after which b is not used again.
    QVERIFY(b->markedToBeDeleted());
    TUnitInfo *b2 = p.list.FindUnit(root + QStringLiteral("/b.php"));
    QVERIFY(b2 && b2 != b);
    QCOMPARE(b2->timeStamp, 3);
    QVERIFY(b2->findId(QStringLiteral("three")));
    // a.php itself is unchanged, so its old unit is kept and confirmed although a file it includes
    // was parsed again.
    QCOMPARE(a->timeStamp, 3);
    p.list.PurgeDeletedUnits();
    QCOMPARE(p.list.FindUnit(root + QStringLiteral("/b.php")), b2);
}

// The error lies inside a method inside a class, so both are still open when the parse stops.
void tst_modelbuild::syntaxErrorKeepsWhatWasBuilt()
{
    modeldump::Parse p;
    QStringList errors;
    // The handler collects the messages, and comparing the whole list also shows that the error is
    // reported only once.
    p.parser.OnError = [&errors](const QString &message, int) { errors << message; };
    QCOMPARE(p.run(QStringLiteral("/x/broken.php"),
                   QStringLiteral("<?php\nfunction a() {}\nclass B {\n    function c() {\n        $x = ;\n    }\n}\nfunction d() {}\n")),
             1);
    QCOMPARE(errors, QStringList({"syntax error, unexpected ';', expecting T_FILE or T_START_HEREDOC"}));
    QCOMPARE(p.parser.yynerrs, 1);
    // Function a() was finished and is complete. Class B and method c() have a start and a brace
    // but no end, and c() also lacks its signature. $x is present because the left side is entered
    // before the value is read. Function d() comes after the error and is missing.
    QCOMPARE(modeldump::dumpList(p.list),
             golden({"unit /x/broken.php",
                     "  function a value=() type=void @2:10-2:16 brace=2:15",
                     "  class B @3:7 brace=3:10",
                     "    method c type=void vis=public @4:14 brace=4:19",
                     "      local $x @5:9"}));
}

// The same Parse object is used for all three runs, so anything the parser kept from the two
// broken ones would show in the third.
void tst_modelbuild::abortedParseLeavesNoState()
{
    modeldump::Parse p;
    // Stopped inside a parameter list, inside a class, and inside an
    // assignment to an object member.
    QCOMPARE(p.run(QStringLiteral("/x/a.php"), QStringLiteral("<?php class K { function f($a")), 1);
    QCOMPARE(p.run(QStringLiteral("/x/b.php"), QStringLiteral("<?php function g() { $o->p = ")), 1);
    p.list.FCurrentTick = 0;
    while (p.list.Count() > 0)
        p.list.RemoveUnit(p.list.Items(0));
    // A class or function left open would put $x in the wrong scope, and a remembered "new" or
    // assignment target could give $w a type. Both have to come out as plain globals, with only $x
    // typed.
    QCOMPARE(p.run(QStringLiteral("/x/c.php"), QStringLiteral("<?php\n$x = new Foo;\necho $w;\n")), 0);
    QCOMPARE(modeldump::dumpList(p.list),
             golden({"unit /x/c.php", "  global $x type=Foo @2:1", "  global $w @3:6"}));
}

void tst_modelbuild::closingTagsEndStatements()
{
    // The parser's scanner hands out ";" before every closing tag "?>" in
    // code, at the tag's column, and counts it in the columns after it on
    // the line; a "?>" in a string, a block comment, a here-document or
    // outside code is no tag. A tag after a one-line comment ends the
    // statement before the comment.
    const QList<QPair<QString, QString>> rows = {
        {"<?php $a ?>", "T_VARIABLE:$a@1:7 ';'@1:10"},
        {"<?php echo '?>'; ?>", "T_ECHO:echo@1:7 T_CONSTANT_ENCAPSED_STRING:'?>'@1:12 ';'@1:16 ';'@1:18"},
        {"<?php echo \"a ?> b\" ?>x", "T_ECHO:echo@1:7 T_CONSTANT_ENCAPSED_STRING:\"a ?> b\"@1:12 ';'@1:21"},
        {"<?php /* ?> */ $a?>", "T_VARIABLE:$a@1:16 ';'@1:18"},
        {"<?php echo 1 // c ?> html ?> <?php $b ?>",
         "T_ECHO:echo@1:7 T_LNUMBER:1@1:12 ';'@1:19 T_VARIABLE:$b@1:37 ';'@1:40"},
        {"text ?> more", ""},
        {"<?php $s = <<<EOT\na ?> b\nEOT;\n?>",
         "T_VARIABLE:$s@1:7 '='@1:10 T_START_HEREDOC:<<<EOT\\n@1:12 T_ENCAPSED_AND_WHITESPACE:a ?> b\\nEO@3:-6 "
         "T_END_HEREDOC:EOT@3:1 ';'@3:4 ';'@4:1"},
        {"<?php $a ?>\n<?php $b ?>", "T_VARIABLE:$a@1:7 ';'@1:10 T_VARIABLE:$b@2:7 ';'@2:10"},
        {"<?php $a ?><?php $b ?>", "T_VARIABLE:$a@1:7 ';'@1:10 T_VARIABLE:$b@1:19 ';'@1:22"},
    };
    // The inserted semicolon shifts the rest of its line by one column. In the last row $b really
    // stands at 18 but is reported at 19, and the closing tag at 21 is reported at 22. In the row
    // with two lines, $b is back at its true column 7, as the shift ends with the line.
    for (const auto &row : rows) {
        // A new lexer for each row keeps columns and scanning state from one row out of the next.
        TPHPLexer lexer;
        phptest::reset(lexer, row.first);
        QStringList tokens;
        for (int t = lexer.yylex(); t != 0; t = lexer.yylex())
            tokens << QStringLiteral("%1@%2:%3")
                          .arg(phptest::describe(t, lexer.yytext))
                          .arg(lexer.yylineno)
                          .arg(lexer.yycolno - lexer.yyleng());
        QCOMPARE(tokens.join(u' '), row.second);
    }
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
TESSALY_TEST(tst_modelbuild)
#include "tst_modelbuild.moc"
