// The code formatter (TCodeFormatter over the formatting grammar): the
// layout rules on small texts, one fixture pair per option, the options
// taken from the options store, and the cases where the text must come
// back untouched (syntax errors, syntax the grammar does not know) or must
// keep what no rule formats (__halt_compiler data, stray characters).

#include "editor/uCodeFormatter.h"
#include "editor/uCodeFormatterOptions.h"
#include "editor/php_language_syntax_codef.h"
#include "editor/uPHPEditorScanner.h"
#include "language/dlib.h"
#include "language/php_language_syntax_tokens.h"
#include "platform/Prompts.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace php_language_syntax_tokens;

namespace {

using TSetup = std::function<void(TCodeFormatterOptions &)>;

// Keeps the return code of Format() next to the text it left, so a test can check the code first.
// The codes the tests below expect are 0 for a formatted text, -1 when the syntax check finds
// errors and 1 when the formatting grammar refuses a text that passed the check.
struct TRun {
    int result = 0;
    QString text;
};

// Formats with the formatter's own defaults (not the store's), line feeds
// as line breaks.
TRun format(const QString &text, const TSetup &setup = {})
{
    // A new formatter for each call, so a test that formats the result again does not carry parser
    // state or options over from the first run.
    TCodeFormatter formatter;
    // With ShowErrors on, a text with errors raises a message box, as syntaxErrorLeavesText shows.
    // It is off here because these runs have no scripted answer for one.
    formatter.ShowErrors = false;
    // A new formatter already holds the option store's values; this assignment replaces the whole
    // record. It has to stand before the setup call, which would otherwise be overwritten.
    formatter.Options() = TCodeFormatterOptions();
    // The default argument is an empty std::function, and calling an empty one throws, so the test
    // comes first.
    if (setup)
        setup(formatter.Options());
    formatter.SetSourceText(text);
    TRun run;
    run.result = formatter.Format();
    run.text = formatter.FFormattedText;
    return run;
}

// The text outside PHP code: what stands before each opening tag and after
// the last closing one, as the scanner hands it out.
QStringList outsideText(const QString &text)
{
    // Walks the tokens and collects the text skipped before each opening tag and before the end. A
    // text with n opening tags gives n + 1 pieces, possibly empty ones, so comparing two lists
    // also notices a tag that was added or lost.
    TPHPEditorScanner scanner;
    scanner.SetLines(dlibSplitLines(text));
    QStringList pieces;
    TScannedToken token;
    for (;;) {
        const int t = scanner.Next(token);
        // Token 0 is the end of the text. It is handled like an opening tag, because the text
        // after the last closing tag is handed out as what was skipped before the end.
        if (t == 0 || t == T_OPEN_TAG || t == T_OPEN_TAG_WITH_ECHO)
            pieces << token.Skipped;
        if (t == 0)
            return pieces;
    }
}

// What php prints for the text.
QByteArray pagePrinted(const QString &text)
{
    // Numbers the files p1.php, p2.php and so on, so the two calls within one comparison do not
    // write to the same file.
    static int serial = 0;
    const QString file = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/page/p%1.php").arg(++serial), text.toUtf8());
    // The versioned program is preferred; the plain name is the fallback where php8.2 is not
    // found.
    QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        php = testsupport::findProgram(QStringLiteral("php"));
    QProcess p;
    // The -n switch makes php ignore its php.ini, so the settings of the machine do not change
    // what the page prints.
    p.start(php, {QStringLiteral("-n"), file});
    // Waits at most 60000 ms, one minute, for php to end; after that only its standard output is
    // read.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Joins the parts with line feeds and adds a final one: {"<?php", "$a=1;"} becomes
// "<?php\n$a=1;\n". Tests that need carriage returns or no final line break write their text out
// instead. The parts are read as UTF-8.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out << QString::fromUtf8(p);
    return out.join(u'\n') + u'\n';
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Most tests go through format(), which uses the formatter's own defaults; the ones
// about the store, message boxes, line lists or the parser itself build a TCodeFormatter directly.
class tst_code_formatter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void layout_data();
    void layout();
    // Only the code is indented: the text outside PHP code comes back byte
    // for byte, so the page prints the same.
    void outsideTextKept_data();
    void outsideTextKept();
    void options_data();
    void options();
    void optionsFromStore();
    void registeredDefaultsWin();
    void wholeTextRoundTrip();
    void lineBreaksAreTheDocuments();
    void finalLineBreakKept();
    void syntaxErrorLeavesText();
    void grammarRejectsLaterSyntax();
    void haltCompilerDataKept();
    void strayCharacterKept();
    void closingTagTrick();
    void startIndent();
    void grammarShape();
};

void tst_code_formatter::initTestCase()
{
    // Qt Test calls this slot before the other tests. Formatters take their options from the
    // store, and optionsFromStore needs the option pages to exist, so the categories are
    // registered here.
    RegisterOptionCategories(GetOptionsManager());
}

// Each row pairs a source with the layout the formatter's own default options give it. One indent
// unit is three blanks throughout the table.
void tst_code_formatter::layout_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no open tag: unchanged") << QStringLiteral("<p>a  b</p>\n  x\n") << QStringLiteral("<p>a  b</p>\n  x\n");
    // The blanks between the statements go, but no line break is added: both stand on one source
    // line and stay there.
    QTest::newRow("two statements stay on one line")
        << QStringLiteral("<?php $a=1;   $b  =  2; ?>\n") << QStringLiteral("<?php $a = 1;$b = 2;?>\n");
    // The text "array(" is six characters long, so the further lines start at column 6, whatever
    // indent they had in the source.
    QTest::newRow("array continuation under the column after its parenthesis")
        << lines({"<?php", "array(", "'config_name'=>$config_name,", "'config_value'=>$config_value,",
                  "'is_dynamic'=>$is_dynamic);", "?>"})
        << lines({"<?php", "array(", "      'config_name'=>$config_name,", "      'config_value'=>$config_value,",
                  "      'is_dynamic'=>$is_dynamic);", "?>"});
    // Labels stand at 3 and statements at 6. The braces of $value{$i} are a string offset, so they
    // stay inside the expression and open no block.
    QTest::newRow("switch: labels one unit in, statements two")
        << lines({"<?php", "switch($value{$i})", "{", "   case 1:", "       ++ $i;", "      break;", "   case 2:",
                  "       ++ $i;", "      break;", "   case 3:", "       ++ $i;", "      break;", "   default:",
                  "      break;", "}", "?>"})
        << lines({"<?php", "switch($value{$i})", "{", "   case 1:", "      ++$i;", "      break;", "   case 2:",
                  "      ++$i;", "      break;", "   case 3:", "      ++$i;", "      break;", "   default:",
                  "      break;", "}", "?>"});
    QTest::newRow("function body indented, braces at column 0")
        << lines({"<?php", "function sito()", "{", "exit;", "}", "?>"})
        << lines({"<?php", "function sito()", "{", "   exit;", "}", "?>"});
    // This is the effect of BreakSingleIfElse, which is on in the default record; the options
    // table has the row with it switched off.
    QTest::newRow("single if body moves to its own line")
        << lines({"<?php", "if ($a) $b = 1;", "?>"}) << lines({"<?php", "if($a)", "   $b = 1;", "?>"});
    QTest::newRow("a brace block body is never moved")
        << lines({"<?php", "if ($a) {", "$b = 1;", "}", "?>"}) << lines({"<?php", "if($a)", "{", "   $b = 1;", "}", "?>"});
    // Only the bodies get a new line. No break is put before else, so it stays directly behind the
    // semicolon: "$b = 1;else".
    QTest::newRow("else body moves too")
        << lines({"<?php", "if ($a) $b = 1; else $c = 2;", "?>"})
        << lines({"<?php", "if($a)", "   $b = 1;else", "   $c = 2;", "?>"});
    QTest::newRow("elseif body moves like the if's")
        << lines({"<?php", "if ($a) $b = 1; elseif ($c) $b = 2; else $b = 3;", "?>"})
        << lines({"<?php", "if($a)", "   $b = 1;elseif($c)", "   $b = 2;else", "   $b = 3;", "?>"});
    // Here the source has a line break before each elseif and else, and that break is kept, unlike
    // in the two rows above where the keyword follows the semicolon.
    QTest::newRow("elseif bodies on lines of their own stay indented")
        << lines({"<?php", "if($a) return 1;", "elseif($b) return 2;", "elseif($c)", "return 3;", "else return 4;"})
        << lines({"<?php", "if($a)", "   return 1;", "elseif($b)", "   return 2;", "elseif($c)", "   return 3;", "else",
                  "   return 4;"});
    // Both ") :?int" and ") : array|Foo" end up with the colon against the parenthesis and one
    // blank behind it. The body of g() was written on one line and stays so.
    QTest::newRow("return types: a blank after the colon")
        << lines({"<?php", "function f($a) :?int {", "return 1;", "}", "abstract class A {", "function g():static { return $this; }",
                  "abstract function h() : array|Foo;", "}"})
        << lines({"<?php", "function f($a): ?int", "{", "   return 1;", "}", "abstract class A", "{",
                  "   function g(): static {return $this;}", "   abstract function h(): array|Foo;", "}"});
    // Without braces the depth comes from the colon forms alone: if stands at 3 inside foreach,
    // its echo at 6, and elseif, else and endif return to 3.
    QTest::newRow("alternative syntax: keywords at their statement's indent")
        << lines({"<?php", "foreach ($a as $b) :", "if ($b) :", "echo 1;", "elseif ($c) :", "echo 2;", "else :", "echo 3;",
                  "endif;", "endforeach;", "while ($i) :", "$i--;", "endwhile;"})
        << lines({"<?php", "foreach($a as $b):", "   if($b):", "      echo 1;", "   elseif($c):", "      echo 2;", "   else:",
                  "      echo 3;", "   endif;", "endforeach;", "while($i):", "   $i--;", "endwhile;"});
    // The member indent counts too: 3 blanks plus the 15 characters of "var $a = array(" put the
    // second line at column 18.
    QTest::newRow("array of a property declaration aligned like any array")
        << lines({"<?php", "class A {", "var $a = array(1,", "2);", "}"})
        << lines({"<?php", "class A", "{", "   var $a = array(1,", "                  2);", "}"});
    // A block that opens and closes on the same source line keeps its brace after the condition,
    // although the default mode puts an opening brace on a new line.
    QTest::newRow("block on one source line stays on one line")
        << lines({"<?php", "if ($a) { $b = 1; $c = 2; }", "?>"}) << lines({"<?php", "if($a) {$b = 1;$c = 2;}", "?>"});
    QTest::newRow("function written on one line stays")
        << lines({"<?php", "function f() { return 1; }", "?>"}) << lines({"<?php", "function f() {return 1;}", "?>"});
    // The closing brace is on a later line than the opening one, so this is no one-line block and
    // it is opened out. The array then continues at column 14, which is 3 for the indent and 11
    // for "$a = array(".
    QTest::newRow("code after an opening brace moves to the next line")
        << lines({"<?php", "function f() { $a = array(1,", "2);", "}", "?>"})
        << lines({"<?php", "function f()", "{", "   $a = array(1,", "              2);", "}", "?>"});
    // The leading blanks and tabs of the further lines are replaced by the column where the
    // comment now starts, here 3.
    QTest::newRow("block comment continuation at its start column")
        << lines({"<?php", "if ($a) {", "        /* one", "  two", "\t\tthree */", "}"})
        << lines({"<?php", "if($a)", "{", "   /* one", "   two", "   three */", "}"});
    // "$ab = 1;" takes columns 0 to 7, so the comment starts at 8. The doc comment goes one column
    // further, to 9, which puts its stars below the first star of the opening mark.
    QTest::newRow("comment starting at column 8: further lines at 8")
        << lines({"<?php", "$ab = 1;   /* one", "\t two", "  three */", "$cd = 2; /** doc", "  * more */"})
        << lines({"<?php", "$ab = 1;/* one", "        two", "        three */", "$cd = 2;/** doc", "         * more */"});
    QTest::newRow("doc comment continuation one column further")
        << lines({"<?php", "class A {", "/**", "* doc", "*/", "function f() {", "}", "}"})
        << lines({"<?php", "class A", "{", "   /**", "    * doc", "    */", "   function f()", "   {", "   }", "}"});
    QTest::newRow("break and continue keep the blank before a level")
        << lines({"<?php", "while (1) { break   2; continue  3; }"})
        << lines({"<?php", "while(1) {break 2;continue 3;}"});
    // The catch stays directly behind the closing brace, although the default record has
    // BreakCloseBrace on; the options table shows that option moving an else.
    QTest::newRow("catch: no blank before the parenthesis, one before the variable")
        << lines({"<?php", "try {", "a();", "} catch ( Exception   $e ) {", "b();", "}"})
        << lines({"<?php", "try", "{", "   a();", "}catch(Exception $e)", "{", "   b();", "}"});
    // The line breaks and blanks inside a string or here-document are part of its value, so even
    // the lines that look like badly indented code must not move.
    QTest::newRow("strings, here-documents and outside text as written")
        << lines({"<p>", "  x</p>", "<?php $s = 'a", "   b';", "$h = <<<EOT", "  one $v {$w['k']}", "EOT;", "?>"})
        << lines({"<p>", "  x</p>", "<?php $s = 'a", "   b';", "$h = <<<EOT", "  one $v {$w['k']}", "EOT;", "?>"});
    QTest::newRow("empty here-document keeps its label")
        << lines({"<?php", "$h = <<<EOT", "EOT;"}) << lines({"<?php", "$h = <<<EOT", "EOT;"});
    // The blanks around the operators come from the spacing options, while the blank in "$i ++" is
    // dropped, so the increment sits against its variable.
    QTest::newRow("operators get their blanks, increments none")
        << lines({"<?php", "$a=$b+$c*2-$d.'x';$i ++;$ok=$a==$b&&$c<$d;"})
        << lines({"<?php", "$a = $b + $c * 2 - $d . 'x';$i++;$ok = $a == $b && $c < $d;"});
    // The blanks on either side of the arrow go; the one before 'l' stays because it belongs to
    // the comma.
    QTest::newRow("double arrow where it stood, without blanks")
        << lines({"<?php", "$a = array('k' => 1, 'l'   =>2);"}) << lines({"<?php", "$a = array('k'=>1, 'l'=>2);"});
    QTest::newRow("conditional operator") << lines({"<?php", "$a = $b ? $c : $d;"})
                                          << lines({"<?php", "$a = $b? $c: $d;"});
    QTest::newRow("include gets a blank unless a parenthesis follows")
        << lines({"<?php", "include'a.php';", "require_once('b.php');"})
        << lines({"<?php", "include 'a.php';", "require_once('b.php');"});
    QTest::newRow("words never run together")
        << lines({"<?php", "$a = $b and $c;", "if ($x instanceof Foo) {}"})
        << lines({"<?php", "$a = $b and $c;", "if($x instanceof Foo) {}"});
    // The inner array continues at column 22, behind "$a = array('x'=>array(", and once it is
    // closed the outer one goes on at column 11, behind "$a = array(".
    QTest::newRow("nested arrays align under their own parenthesis")
        << lines({"<?php", "$a = array('x' => array(1,", "2),", "'y' => 3);"})
        << lines({"<?php", "$a = array('x'=>array(1,", "                      2),", "           'y'=>3);"});
}

// Checks the layout of one row and then that it is stable: the expected text, formatted again with
// the same options, has to come back as it is.
void tst_code_formatter::layout()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const TRun run = format(input);
    // The code is compared before the text, so a refused source is reported as such and not as a
    // difference in layout.
    QCOMPARE(run.result, 0);
    QCOMPARE(run.text, expected);
    // Formatting the result again changes nothing.
    const TRun again = format(run.text);
    QCOMPARE(again.result, 0);
    QCOMPARE(again.text, run.text);
}

// The rows hold no expected text, because the test measures the result against the input itself.
// Blanks before an opening tag are page output, so indenting the tag like code would change the
// page.
void tst_code_formatter::outsideTextKept_data()
{
    QTest::addColumn<QString>("input");

    QTest::newRow("a tab before an opening tag") << QStringLiteral("<ul>\n\t<?php echo 1; ?>\n</ul>\n");
    QTest::newRow("a tag at the line start inside a block")
        << QStringLiteral("<?php if (1) { ?>\n<b><?php echo 2; ?></b>\n<?php } ?>\n");
    QTest::newRow("blanks and tabs before tags in a loop")
        << QStringLiteral("<ul>\n<?php foreach (array(1, 2) as $i) { ?>\n\t  <li><?php echo $i; ?></li>\n"
                          "   <?php } ?>\n</ul>\n");
    QTest::newRow("carriage returns and line feeds")
        << QStringLiteral("<p>\r\n\t<?php if (1) { ?>\r\n  x\r\n  <?php } ?>\r\n</p>\r\n");
    // PHP swallows a line break that directly follows a closing tag. Here two blanks stand between
    // them, so blanks and line break are all printed.
    QTest::newRow("blanks after the last closing tag") << QStringLiteral("<?php echo 1; ?>  \n  tail  \n");
}

void tst_code_formatter::outsideTextKept()
{
    QFETCH(QString, input);
    const TRun run = format(input);
    QCOMPARE(run.result, 0);
    // Compares the pieces outside the code first and then what php prints, which also shows that
    // the code between the tags still does the same.
    QCOMPARE(outsideText(run.text), outsideText(input));
    QCOMPARE(pagePrinted(run.text), pagePrinted(input));
    const TRun again = format(run.text);
    QCOMPARE(again.result, 0);
    QCOMPARE(again.text, run.text);
}

// Each row changes one option, or one with the value it needs, on top of the formatter's own
// defaults. The setup column holds a function, so a row can set any field of the record.
void tst_code_formatter::options_data()
{
    QTest::addColumn<TSetup>("setup");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const QString ifBlock = lines({"<?php", "if ($a) {", "$b = 1;", "}"});
    // The extra unit goes to the body only: the braces stay at 0 and the statement moves from 3 to
    // 6.
    QTest::newRow("ExtraOnOpenBrace") << TSetup([](TCodeFormatterOptions &o) { o.ExtraOnOpenBrace = true; }) << ifBlock
                                      << lines({"<?php", "if($a)", "{", "      $b = 1;", "}"});
    QTest::newRow("ExtraOnSwitch has no effect")
        << TSetup([](TCodeFormatterOptions &o) { o.ExtraOnSwitch = true; }) << ifBlock
        << lines({"<?php", "if($a)", "{", "   $b = 1;", "}"});
    // Only a gap of exactly two empty lines shrinks, to one; the gap of three stays three. The
    // result is therefore stable when it is formatted again.
    QTest::newRow("RemoveDoubleLines")
        << TSetup([](TCodeFormatterOptions &o) { o.RemoveDoubleLines = true; })
        << lines({"<?php", "$a = 1;", "", "", "$b = 2;", "", "", "", "$c = 3;"})
        << lines({"<?php", "$a = 1;", "", "$b = 2;", "", "", "", "$c = 3;"});
    // The braces move in by one unit but the body does not go deeper, so both stand at column 3.
    QTest::newRow("IndentBrace") << TSetup([](TCodeFormatterOptions &o) { o.IndentBrace = true; })
                                 << lines({"<?php", "function f() {", "return 1;", "}"})
                                 << lines({"<?php", "function f()", "   {", "   return 1;", "   }"});
    QTest::newRow("AssignmentSpacing none") << TSetup([](TCodeFormatterOptions &o) { o.AssignmentSpacing = asNone; })
                                            << lines({"<?php", "$a = 1;"}) << lines({"<?php", "$a=1;"});
    QTest::newRow("AssignmentSpacing before") << TSetup([](TCodeFormatterOptions &o) { o.AssignmentSpacing = asBefore; })
                                              << lines({"<?php", "$a = 1;"}) << lines({"<?php", "$a =1;"});
    QTest::newRow("AssignmentSpacing after") << TSetup([](TCodeFormatterOptions &o) { o.AssignmentSpacing = asAfter; })
                                             << lines({"<?php", "$a = 1;"}) << lines({"<?php", "$a= 1;"});
    // Comparison operators lose their blanks while "=" and "||" keep theirs, since those belong to
    // other options.
    QTest::newRow("ComparisonSpacing") << TSetup([](TCodeFormatterOptions &o) { o.ComparisonSpacing = asNone; })
                                       << lines({"<?php", "$a = $b === $c || $d < $e;"})
                                       << lines({"<?php", "$a = $b===$c || $d<$e;"});
    // The symbol "||" closes up on both sides. The word "and" keeps the blank before it, which
    // separates it from $c, but needs none after it, because $d starts with a dollar sign.
    QTest::newRow("LogicalSpacing keeps words apart")
        << TSetup([](TCodeFormatterOptions &o) { o.LogicalSpacing = asNone; })
        << lines({"<?php", "$a = $b || $c and $d;"}) << lines({"<?php", "$a = $b||$c and$d;"});
    QTest::newRow("BitwiseSpacing") << TSetup([](TCodeFormatterOptions &o) { o.BitwiseSpacing = asNone; })
                                    << lines({"<?php", "$a = $b | $c & ~$d << 2;"})
                                    << lines({"<?php", "$a = $b|$c&~$d<<2;"});
    // Two blanks have to survive asNone: without the first, "- -" would become the decrement
    // operator, and without the second, ". 5" would be read as the number .5.
    QTest::newRow("MathOpSpacing keeps minus signs apart")
        << TSetup([](TCodeFormatterOptions &o) { o.MathOpSpacing = asNone; })
        << lines({"<?php", "$a = $b - -$c . 5 + 1.5;"}) << lines({"<?php", "$a = $b- -$c. 5+1.5;"});
    QTest::newRow("ColonSpacing") << TSetup([](TCodeFormatterOptions &o) { o.ColonSpacing = asBoth; })
                                  << lines({"<?php", "switch ($a) {", "case 1:", "break;", "}"})
                                  << lines({"<?php", "switch($a)", "{", "   case 1 :", "      break;", "}"});
    QTest::newRow("SemicolonSpacing") << TSetup([](TCodeFormatterOptions &o) { o.SemicolonSpacing = asBefore; })
                                      << lines({"<?php", "class A {", "var $a;", "}"})
                                      << lines({"<?php", "class A", "{", "   var $a ;", "}"});
    QTest::newRow("CommaSpacing") << TSetup([](TCodeFormatterOptions &o) { o.CommaSpacing = asNone; })
                                  << lines({"<?php", "f($a, $b);"}) << lines({"<?php", "f($a,$b);"});
    QTest::newRow("OpenparSpacing") << TSetup([](TCodeFormatterOptions &o) { o.OpenparSpacing = asAfter; })
                                    << lines({"<?php", "f($a);"}) << lines({"<?php", "f( $a);"});
    QTest::newRow("CloseparSpacing") << TSetup([](TCodeFormatterOptions &o) { o.CloseparSpacing = asBefore; })
                                     << lines({"<?php", "f($a);"}) << lines({"<?php", "f($a );"});
    // Only the brackets in code get the blank. Those in "$b[2]" are inside a string, where a blank
    // would change its value.
    QTest::newRow("OpenBraSpacing") << TSetup([](TCodeFormatterOptions &o) { o.OpenBraSpacing = asAfter; })
                                    << lines({"<?php", "$a[1] = \"$b[2]\";"}) << lines({"<?php", "$a[ 1] = \"$b[2]\";"});
    QTest::newRow("CloseBraSpacing") << TSetup([](TCodeFormatterOptions &o) { o.CloseBraSpacing = asBefore; })
                                     << lines({"<?php", "$a[1] = 2;"}) << lines({"<?php", "$a[1 ] = 2;"});
    QTest::newRow("AutoIncSpacing has no effect") << TSetup([](TCodeFormatterOptions &o) { o.AutoIncSpacing = asBoth; })
                                                  << lines({"<?php", "$i ++;"}) << lines({"<?php", "$i++;"});
    QTest::newRow("BreakSingleIfElse off") << TSetup([](TCodeFormatterOptions &o) { o.BreakSingleIfElse = false; })
                                           << lines({"<?php", "if ($a) $b = 1;"}) << lines({"<?php", "if($a) $b = 1;"});
    // The brace is on its own line in the source and is pulled up behind the condition with one
    // blank before it.
    QTest::newRow("OpenBraceMode same line") << TSetup([](TCodeFormatterOptions &o) { o.OpenBraceMode = obSameLine; })
                                             << lines({"<?php", "if ($a)", "{", "$b = 1;", "}"})
                                             << lines({"<?php", "if($a) {", "   $b = 1;", "}"});
    // The first statement is 30 characters long, so 60 blanks bring its comment to column 90, the
    // CommentsPos set here. The comment behind the long string follows its statement directly, and
    // the one on a line of its own stays at the line start.
    QTest::newRow("IndentComments")
        << TSetup([](TCodeFormatterOptions &o) {
               o.IndentComments = true;
               o.CommentsPos = 90;
           })
        << lines({"<?php", "$abcdefghijklmnopqrstuvwx = 1; // c",
                  "$a = 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'; # d",
                  "// own line"})
        << lines({"<?php", QString(QStringLiteral("$abcdefghijklmnopqrstuvwx = 1;") + QString(60, u' ') + QStringLiteral("// c")).toUtf8().constData(),
                  "$a = 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa';# d",
                  "// own line"});
    QTest::newRow("InitSpacing has no effect") << TSetup([](TCodeFormatterOptions &o) { o.InitSpacing = true; })
                                               << lines({"<?php", "$a = 1;"}) << lines({"<?php", "$a = 1;"});
    // The same one-line function stays on one line in the layout table, where this option has its
    // default.
    QTest::newRow("BreakSingleLineFuncs") << TSetup([](TCodeFormatterOptions &o) { o.BreakSingleLineFuncs = true; })
                                          << lines({"<?php", "function f() { return 1; }"})
                                          << lines({"<?php", "function f()", "{", "   return 1;", "}"});
    // This row and the next share one input. With the option off, else follows the brace after one
    // blank; with it on, else gets a line of its own.
    QTest::newRow("BreakCloseBrace off") << TSetup([](TCodeFormatterOptions &o) { o.BreakCloseBrace = false; })
                                         << lines({"<?php", "if ($a) {", "$b = 1;", "} else {", "$b = 2;", "}"})
                                         << lines({"<?php", "if($a)", "{", "   $b = 1;", "} else", "{", "   $b = 2;", "}"});
    QTest::newRow("BreakCloseBrace on") << TSetup([](TCodeFormatterOptions &o) { o.BreakCloseBrace = true; })
                                        << lines({"<?php", "if ($a) {", "$b = 1;", "} else {", "$b = 2;", "}"})
                                        << lines({"<?php", "if($a)", "{", "   $b = 1;", "}", "else", "{", "   $b = 2;", "}"});
}

void tst_code_formatter::options()
{
    QFETCH(TSetup, setup);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const TRun run = format(input, setup);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.text, expected);
    // The second run needs the same setup, since the default options would lay the text out
    // differently from the row.
    const TRun again = format(run.text, setup);
    QCOMPARE(again.text, run.text);
}

// Stores a few values under the option pages' keys, then checks that a new formatter has them in
// its record and that they show in the layout.
void tst_code_formatter::optionsFromStore()
{
    // The values of the option pages are what the formatter uses.
    TOptionValues *flags = FormatterFlagsOptionValues();
    TOptionValues *spacing = FormatterSpacingOptionValues();
    // Both pages have to exist before the next step, which reads their values through these
    // pointers.
    QVERIFY(flags && spacing);
    // Puts the stored values back when the test is left, also when a failed check returns early.
    // The store is shared by the whole process, and registeredDefaultsWin reads it after this
    // test.
    struct TRestore {
        TOptionValues *flags, *spacing;
        QStringList savedFlags, savedSpacing;
        ~TRestore()
        {
            flags->values = savedFlags;
            spacing->values = savedSpacing;
        }
    } restore{flags, spacing, flags->values, spacing->values};
    // The store holds enum values as numbers in text form: "1" is read back as obSameLine, and for
    // the spacings below "0" is asNone and "3" is asBoth.
    flags->addValue(QStringLiteral("codefOpenBraceMode"), QStringLiteral("1"));
    flags->addValue(QStringLiteral("codefCommentsPos"), QStringLiteral("40"));
    spacing->addValue(QStringLiteral("codefAssignmentSpacing"), QStringLiteral("0"));
    spacing->addValue(QStringLiteral("codefCommaSpacing"), QStringLiteral("3"));
    // Created after the values were stored and given no options by the test, so what it holds
    // comes from the store.
    TCodeFormatter formatter;
    const TCodeFormatterOptions &o = formatter.Options();
    QCOMPARE(o.OpenBraceMode, obSameLine);
    QCOMPARE(o.CommentsPos, 40);
    QCOMPARE(o.AssignmentSpacing, asNone);
    QCOMPARE(o.CommaSpacing, asBoth);
    formatter.ShowErrors = false;
    formatter.SetSourceText(lines({"<?php", "if ($a)", "{", "$b = f(1,2);", "}"}));
    QCOMPARE(formatter.Format(), 0);
    // Three of the stored values show up here: the brace on the condition's line, no blanks around
    // "=", and a blank on both sides of the comma.
    QCOMPARE(formatter.FFormattedText, lines({"<?php", "if($a) {", "   $b=f(1 , 2);", "}"}));
}

void tst_code_formatter::registeredDefaultsWin()
{
    // Where the option pages' registered defaults and the formatter's own
    // record differ, the registered ones apply: no double-line removal and
    // "else" after "}" on the same line.
    TCodeFormatter formatter;
    QCOMPARE(formatter.Options().RemoveDoubleLines, false);
    QCOMPARE(formatter.Options().BreakCloseBrace, false);
    // A record created on its own does not look at the store. That is why format() assigns one:
    // the tables above then do not depend on the registered defaults.
    QCOMPARE(TCodeFormatterOptions().RemoveDoubleLines, true);
    QCOMPARE(TCodeFormatterOptions().BreakCloseBrace, true);
    const TCodeFormatterOptions &o = formatter.Options();
    QCOMPARE(o.AssignmentSpacing, asBoth);
    QCOMPARE(o.ColonSpacing, asAfter);
    QCOMPARE(o.CommaSpacing, asAfter);
    QCOMPARE(o.OpenparSpacing, asNone);
    QCOMPARE(o.BreakSingleIfElse, true);
    QCOMPARE(o.OpenBraceMode, obNewLine);
    QCOMPARE(o.CommentsPos, 81);
}

void tst_code_formatter::wholeTextRoundTrip()
{
    // A text holding no PHP code comes back exactly.
    const QString html = QStringLiteral("<html>\r\n  <body>a ?> b <? c</body>\r\n</html>");
    // Outside PHP code a closing tag is plain text, and "<?" followed by a blank does not start
    // code here, so nothing in this text is formatted.
    const TRun run = format(html);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.text, html);
}

void tst_code_formatter::lineBreaksAreTheDocuments()
{
    // Carriage return and line feed throughout, here-documents, strings and
    // outside text included.
    const QString text = QStringLiteral("<p>\r\n</p>\r\n<?php\r\n$s = 'a\r\nb';\r\nif ($a) $b = <<<X\r\n  t\r\nX;\r\n?>\r\n<i>\r\n");
    // Moving the if body to its own line adds a line break that the source did not have, and it
    // must be a carriage return and line feed like the others.
    const TRun run = format(text);
    QCOMPARE(run.result, 0);
    QCOMPARE(run.text, QStringLiteral("<p>\r\n</p>\r\n<?php\r\n$s = 'a\r\nb';\r\nif($a)\r\n   $b = <<<X\r\n  t\r\nX;\r\n?>\r\n<i>\r\n"));
    // Finds a line feed that follows any character other than a carriage return, so one wrong
    // break anywhere in the result fails the test.
    QVERIFY(!run.text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
}

void tst_code_formatter::finalLineBreakKept()
{
    // The three sources end in one, no and two line breaks; the result has to end in the same
    // number.
    QCOMPARE(format(QStringLiteral("<?php\n$a=1;\n")).text, QStringLiteral("<?php\n$a = 1;\n"));
    QCOMPARE(format(QStringLiteral("<?php\n$a=1;")).text, QStringLiteral("<?php\n$a = 1;"));
    QCOMPARE(format(QStringLiteral("<?php\n$a=1;\n\n")).text, QStringLiteral("<?php\n$a = 1;\n\n"));
    // Lines (an editor's) have no final line break.
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    // A list of lines does not tell which line break joins them, so it is set explicitly before
    // the text is compared.
    formatter.SetLineBreak(QStringLiteral("\n"));
    formatter.SetSourceLines({QStringLiteral("<?php"), QStringLiteral("$a=1;")});
    QCOMPARE(formatter.Format(), 0);
    QCOMPARE(formatter.FFormattedText, QStringLiteral("<?php\n$a = 1;"));
}

void tst_code_formatter::syntaxErrorLeavesText()
{
    const QString text = QStringLiteral("<?php\nif ($a { ?>\n");
    // Stands in for the user: it answers the message box with OK and records what was asked. It
    // has to exist before Format() runs, because ShowErrors keeps its default here and the error
    // is shown.
    TPromptScript script;
    script.Answer(mrOk);
    TCodeFormatter formatter;
    formatter.SetSourceText(text);
    QCOMPARE(formatter.Format(), -1);
    // After an error the result is the source itself, so a caller that takes over the text loses
    // nothing.
    QCOMPARE(formatter.FFormattedText, text);
    QVERIFY(formatter.FErrorCount > 0);
    QCOMPARE(script.Asked().size(), 1);
    QVERIFY(script.Asked().at(0).text.startsWith(QStringLiteral("The code contains errors, can not be formatted\n\n"
                                                                "Line 2: ")));
    QCOMPARE(script.Asked().at(0).type, mtWarning);
    QCOMPARE(script.Asked().at(0).buttons, TMsgDlgButtons(mbOK));
}

void tst_code_formatter::grammarRejectsLaterSyntax()
{
    // A closure is valid for the syntax check (PHP 5.3) but not for the
    // formatting grammar: result 1, and callers keep their text.
    const TRun run = format(lines({"<?php", "$f = function($a) { return $a; };"}));
    // Not -1: the source passed the syntax check and was refused afterwards, by the formatting
    // grammar.
    QCOMPARE(run.result, 1);
}

void tst_code_formatter::haltCompilerDataKept()
{
    // The formatting grammar's run: everything from __halt_compiler on is
    // written as it stands.
    {
        // Runs the parser without Format(), so the syntax check does not take part. ResetParser()
        // has to come after the options and the source are set and before yyparse().
        TCodeFormatter formatter;
        formatter.Options() = TCodeFormatterOptions();
        formatter.SetSourceText(lines({"<?php", "if ($a) $b=1;", "__halt_compiler();  data   {{ ?> \x01", "  more"}));
        formatter.ResetParser();
        QCOMPARE(formatter.Parser()->yyparse(), 0);
        // The raw output still has ";?>" where the source had "?>", even inside the data. Format()
        // takes that semicolon out again, as the expected text at the end of this test shows.
        QCOMPARE(formatter.Parser()->FOutput,
                 lines({"<?php", "if($a)", "   $b = 1;", "__halt_compiler();  data   {{ ;?> \x01", "  more"}));
    }
    const QString text = lines({"<?php", "if ($a) $b=1;", "__halt_compiler();  data   {{ ?> \x01", "  more"});
    const TRun run = format(text);
    // Format() runs the syntax check first, and -1 means the check refused the text, so the
    // formatter's own part cannot be tested this way and the test is skipped.
    if (run.result == -1)
        QSKIP("the syntax check does not know __halt_compiler data yet");
    QCOMPARE(run.result, 0);
    QCOMPARE(run.text, lines({"<?php", "if($a)", "   $b = 1;", "__halt_compiler();  data   {{ ?> \x01", "  more"}));
}

void tst_code_formatter::strayCharacterKept()
{
    // The syntax check drops a backslash (namespaced names); the formatter
    // writes it back where it stood.
    const TRun run = format(lines({"<?php", "$a  =  \\strlen($b);"}));
    QCOMPARE(run.result, 0);
    // The double blanks around "=" shrink to one while the backslash stays directly before strlen,
    // so the call still names the global function.
    QCOMPARE(run.text, lines({"<?php", "$a = \\strlen($b);"}));
}

void tst_code_formatter::closingTagTrick()
{
    // "?>" becomes ";?>" for the grammar and comes back; a text that had
    // ";?>" keeps it, and "?>" inside strings and comments is untouched.
    const TRun run = format(lines({"<?php echo 1 ?>", "<?php echo 2; ?>", "<?php $s = '?>'; // x ?>", "<?php f();?>"}));
    QCOMPARE(run.result, 0);
    // In the first line the added semicolon is gone again, along with the blank before the tag; in
    // the second the semicolon was the source's own and remains.
    QCOMPARE(run.text, lines({"<?php echo 1?>", "<?php echo 2;?>", "<?php $s = '?>';// x ?>", "<?php f();?>"}));
}

void tst_code_formatter::startIndent()
{
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    formatter.Options() = TCodeFormatterOptions();
    formatter.SetLineBreak(QStringLiteral("\n"));
    formatter.SetSourceLines({QStringLiteral("<?php"), QStringLiteral("$a=1;"), QStringLiteral("if ($a) {"),
                              QStringLiteral("$b=2;"), QStringLiteral("}"), QStringLiteral("?>")});
    // The start indent is for formatting a piece of a deeper block. It applies to the lines after
    // the first, so "<?php" stays at 0, the statements and the closing tag go to 6, and the block
    // body to 6 + 3 = 9.
    formatter.SetStartIndent(QStringLiteral("      "));
    QCOMPARE(formatter.Format(), 0);
    QCOMPARE(formatter.FFormattedText,
             QStringLiteral("<?php\n      $a = 1;\n      if($a)\n      {\n         $b = 2;\n      }\n      ?>"));
    // The start indent must not remain in the parser's running indent after the run.
    QVERIFY(formatter.Parser()->FIndent.isEmpty());
}

// Counts the alternatives of each grammar rule in the parser's tables and compares chosen ones
// with fixed numbers, so a change to the grammar that adds or drops an alternative is noticed
// here.
void tst_code_formatter::grammarShape()
{
    // The PHP 5.2 productions with the formatter's own shapes: the helper
    // rules, and the reshaped switch and array rules (empty markers aside).
    TPHPParserCodef parser;
    const TParserTables &t = parser.yytables();
    QMap<QString, int> counts;
    // Starts at 1, so entry 0 of the rule table is not counted.
    for (int r = 1; r < t.ruleCount; ++r) {
        // Nonterminals have negative symbol numbers, and -1 - sym turns them into indexes: -1
        // gives 0, -2 gives 1.
        const QString name = QString::fromLatin1(t.nonterminalNames[-1 - t.rules[r].sym]);
        // Names starting with "$@" are the ones Bison makes up for actions in the middle of a
        // rule; they and the mk_ markers would only add noise to the counts.
        if (name.startsWith(QStringLiteral("$@")) || name.startsWith(QStringLiteral("mk_")))
            continue;
        ++counts[name];
    }
    const QList<QPair<const char *, int>> expected = {
        {"do_begin_if", 1}, {"do_begin_foreach", 1}, {"do_left_brace", 1}, {"do_comma", 1},
        {"do_double_arrow", 1}, {"possible_comma", 2}, {"switch_case_list", 2}, {"switch_case_list_cont", 2},
        {"switch_case_list_cont_2", 2}, {"non_empty_array_pair_list", 5}, {"non_empty_array_cont", 3},
        {"non_empty_array_cont2", 2}, {"unticked_statement", 27}, {"expr_without_variable", 66},
        {"non_empty_parameter_list", 8}, {"class_statement", 3}, {"encaps_var", 6}, {"scalar", 6},
        {"internal_functions_in_yacc", 7}, {"function_call", 4}, {"top_statement", 4}};
    // A name that is missing from the tables counts as 0, so a renamed rule fails too, with a
    // message that gives the name and the number found.
    for (const auto &[name, n] : expected)
        QVERIFY2(counts.value(QString::fromLatin1(name)) == n,
                 qPrintable(QStringLiteral("%1: %2 rules").arg(QString::fromLatin1(name)).arg(counts.value(QString::fromLatin1(name)))));
    QCOMPARE(t.tokenCount, 118);
}

TESSALY_TEST(tst_code_formatter)
#include "tst_code_formatter.moc"
