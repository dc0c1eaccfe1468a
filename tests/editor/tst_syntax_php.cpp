// The PHP analyzer: tokens and styles of PHP code, and HTML around it.

#include "editor/SyntaxParser.h"
#include "php_personality/uPHPSyntaxes.h"
#include "tests/common/TestSupport.h"

#include <QTest>

// Checks how PHP pages are split into styled and typed tokens and how the five analyzers of
// TPHPSyntaxes are set up. The two tests with tables find the first occurrence of a probe in a
// text and ask a new parser about that place: styles() for the style name, tokenTypes() for the
// whole token there. definition() and expressionsCompile() parse nothing and read the analyzers'
// own lists. Enumerators such as ssVariable and ttCodeEnd serve as indexes into these lists, so
// their order matters.
class tst_syntax_php : public QObject
{
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void tokenTypes_data();
    void tokenTypes();
    void definition();
    void expressionsCompile();
};

void tst_syntax_php::styles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");  // the style is asked at the probe's first occurrence
    QTest::addColumn<int>("shift");      // added to the probe's position
    QTest::addColumn<QString>("style");

    const QString code = QStringLiteral("<?php\n");
    QTest::newRow("variable") << code + "$name = 1;" << "$name" << 0 << "Variable";
    // Shift 4 lands on the last letter, so the style must cover the whole name and not just its
    // beginning.
    QTest::newRow("variable end") << code + "$name = 1;" << "$name" << 4 << "Variable";
    QTest::newRow("variable non-ascii") << code + "$café = 1;" << "é" << 0 << "Variable";
    // The probe leaves out the dollar sign; $this is styled as a variable like the others, not as
    // a reserved word.
    QTest::newRow("this") << code + "$this->x;" << "this" << 0 << "Variable";
    QTest::newRow("keyword echo") << code + "echo $x;" << "echo" << 0 << "Reserved word";
    QTest::newRow("keyword ECHO") << code + "ECHO $x;" << "ECHO" << 2 << "Reserved word";
    QTest::newRow("keyword Function") << code + "Function f() {}" << "Function" << 0 << "Reserved word";
    // The lower-case spelling is used on purpose of the check: key words are recognized in either
    // case.
    QTest::newRow("keyword __CLASS__") << code + "print __class__;" << "__class__" << 0 << "Reserved word";
    QTest::newRow("name") << code + "strlen($s);" << "strlen" << 0 << "Identifier";
    QTest::newRow("code start") << code << "<?php" << 3 << "Reserved word";
    QTest::newRow("short code start") << "<? echo 1; ?>" << "<?" << 0 << "Reserved word";
    QTest::newRow("code end") << code + "echo 1; ?>" << "?>" << 1 << "Reserved word";
    QTest::newRow("block comment") << code + "/* a\n b */ $x" << "b" << 0 << "Comment";
    QTest::newRow("after block comment") << code + "/* a\n b */ $x" << "$x" << 0 << "Variable";
    // A comment that is never closed reaches to the end of the text.
    QTest::newRow("unterminated comment") << code + "/* a\n b" << "b" << 0 << "Comment";
    QTest::newRow("hash comment") << code + "# note $x\n$y" << "$x" << 0 << "Comment";
    QTest::newRow("line comment") << code + "// note $x\n$y" << "$x" << 0 << "Comment";
    QTest::newRow("after line comment") << code + "// note $x\n$y" << "$y" << 0 << "Variable";
    QTest::newRow("double quoted") << code + "$a = \"x $b\";" << "$b" << 0 << "String";
    // The probe lies behind the escaped quote. If the backslash did not count, the string would
    // have ended before it; the next row checks that it does end at the real closing quote.
    QTest::newRow("escaped quote") << code + "$a = \"x\\\"y\"; $c" << "y" << 0 << "String";
    QTest::newRow("after escaped quote") << code + "$a = \"x\\\"y\"; $c" << "$c" << 0 << "Variable";
    // Two quotes in a row do not escape anything in PHP: these are two strings side by side, and
    // the probe is in the first.
    QTest::newRow("single quoted") << code + "$a = 'it''s';" << "it" << 0 << "String";
    QTest::newRow("multi-line string") << code + "$a = 'one\ntwo';" << "two" << 0 << "String";
    QTest::newRow("heredoc body") << code + "$a = <<<EOT\nsome $text\nEOT;\n$b;" << "some" << 0 << "String";
    QTest::newRow("heredoc start") << code + "$a = <<<EOT\nsome $text\nEOT;\n$b;" << "<<<" << 0 << "String";
    // EOT alone would first be found in the opening line, so the probe begins with the line feed
    // and shift 1 steps over it to the closing label.
    QTest::newRow("heredoc end label") << code + "$a = <<<EOT\nsome $text\nEOT;\n$b;" << "\nEOT;" << 1 << "String";
    QTest::newRow("after heredoc") << code + "$a = <<<EOT\nsome $text\nEOT;\n$b;" << "$b" << 0 << "Variable";
    // A line that begins with the label but goes on with other words does not end the heredoc; the
    // line with END and a semicolon does.
    QTest::newRow("heredoc label inside") << code + "$a = <<<END\nEND is near\nEND;\n$b;" << "is" << 0 << "String";
    // The carriage return after the label must not keep the heredoc from starting or ending.
    QTest::newRow("heredoc crlf") << code + "$a = <<<EOT\r\nsome\r\nEOT;\r\n$b;" << "$b" << 0 << "Variable";
    QTest::newRow("integer") << code + "$a = 42;" << "42" << 0 << "Number";
    QTest::newRow("float") << code + "$a = 3.25;" << "25" << 0 << "Number";
    QTest::newRow("float exponent") << code + "$a = 12e+5;" << "+5" << 1 << "Number";
    QTest::newRow("single symbol") << code + "f($a);" << "(" << 0 << "Symbol";
    QTest::newRow("symbol") << code + "$a = $b;" << "=" << 0 << "Symbol";
    QTest::newRow("blank") << code + "$a = $b;" << " =" << 0 << "Whitespace";

    // HTML outside the PHP tags.
    const QString para = QStringLiteral("<p><?php echo $x; ?></p>");
    QTest::newRow("html tag around php") << para << "p>" << 0 << "Reserved word";
    QTest::newRow("php echo in html") << para << "echo" << 0 << "Reserved word";
    QTest::newRow("php variable in html") << para << "$x" << 0 << "Variable";
    // The slash makes the probe miss the opening tag, and shift 1 moves on to the tag name.
    QTest::newRow("closing tag after php") << para << "/p" << 1 << "Reserved word";
    // Without a PHP tag, echo and $x are plain page text, which has the style Whitespace.
    QTest::newRow("html text") << "<b>echo $x</b>" << "echo" << 0 << "Whitespace";
    QTest::newRow("html attribute value") << "<a href=\"x.php\">" << "x.php" << 0 << "String";
    QTest::newRow("html before php") << "<div class=\"a\">\n<?php $v; ?>\n</div>" << "class" << 0 << "Reserved word";
    // PHP code is recognized even inside a quoted attribute value, where the HTML around it would
    // give the style String.
    QTest::newRow("php inside attribute") << "<a href=\"<?php echo $u ?>\">" << "$u" << 0 << "Variable";
    // The ?> inside the quotes must not end the code; otherwise $b would be read as page text.
    QTest::newRow("string holding ?>") << "<?php $a = \"?>\"; $b; ?>" << "$b" << 0 << "Variable";
    QTest::newRow("script in php page") << "<?php $a; ?>\n<script type=\"text/javascript\">var v = 1;</script>"
                                        << "var" << 0 << "Reserved word";
    // A plain name in JavaScript is an Identifier, where the Variable style of PHP belongs to
    // names with a dollar sign.
    QTest::newRow("javascript variable style") << "<?php $a; ?>\n<script type=\"text/javascript\">v = 1;</script>"
                                               << "v =" << 0 << "Identifier";
    QTest::newRow("php inside script") << "<script language=\"javascript\">var a = <?php echo $j ?>; function f(){}</script>"
                                       << "$j" << 0 << "Variable";
    // After the embedded code ends, the rest must be read as JavaScript again and not as HTML, or
    // function would lose its style.
    QTest::newRow("script resumes after php")
        << "<script language=\"javascript\">var a = <?php echo $j ?>; function f(){}</script>"
        << "function" << 0 << "Reserved word";
}

void tst_syntax_php::styles()
{
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, shift);
    QFETCH(QString, style);
    TPHPSyntaxes syntaxes;
    TSyntaxParser parser(syntaxes.phpSyntax.get());
    parser.SetText(text);
    const int pos = int(text.indexOf(probe));
    // A probe that is not in the text gives -1, and with a shift of 1 the test would then ask
    // about offset 0 unnoticed.
    QVERIFY2(pos >= 0, qPrintable(probe));
    QCOMPARE(parser.StyleNameAt(pos + shift), style);
}

void tst_syntax_php::tokenTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("tokenText");

    QTest::newRow("code start") << "<?php $a;" << "<?php" << int(ttCodeStart) << "<?php";
    QTest::newRow("code start upper") << "<?PHP $a;" << "<?PHP" << int(ttCodeStart) << "<?PHP";
    QTest::newRow("code end") << "<?php $a; ?>" << "?>" << int(ttCodeEnd) << "?>";
    QTest::newRow("variable is identifier") << "<?php $abc;" << "$abc" << int(ttIdentifier) << "$abc";
    QTest::newRow("name") << "<?php foo();" << "foo" << int(ttIdentifier) << "foo";
    QTest::newRow("float") << "<?php 1.5;" << "1.5" << int(ttFloatConst) << "1.5";
    QTest::newRow("integer") << "<?php 15;" << "15" << int(ttIntegerConst) << "15";
    // The heredoc is a single token from <<< through the closing label and its semicolon, without
    // the line feed after it.
    QTest::newRow("heredoc") << "<?php <<<A\nx\nA;\n" << "<<<" << int(ttString) << "<<<A\nx\nA;";
    // The line with the small letter does not end the heredoc: labels are compared by case, unlike
    // key words.
    QTest::newRow("heredoc: its label in other case is text")
        << "<?php <<<A\na;\nA;\n" << "<<<" << int(ttString) << "<<<A\na;\nA;";
    QTest::newRow("string") << "<?php 'a\\'b';" << "'" << int(ttString) << "'a\\'b'";
    // The probe only locates the token. The bracket is a token of its own, so the expected text is
    // "<" without the tag name.
    QTest::newRow("html open tag") << "<p>x</p>" << "<p" << int(ttOpenTag) << "<";
    // The bracket and slash of a closing tag form one token, with the same type as the bracket of
    // an opening tag.
    QTest::newRow("html close tag") << "<p>x</p>" << "</" << int(ttOpenTag) << "</";
    QTest::newRow("html text") << "<p>x y</p>" << "x y" << int(ttText) << "x y";
}

void tst_syntax_php::tokenTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, type);
    QFETCH(QString, tokenText);
    TPHPSyntaxes syntaxes;
    TSyntaxParser parser(syntaxes.phpSyntax.get());
    parser.SetText(text);
    const int i = parser.TokenIndexAt(int(text.indexOf(probe)));
    QVERIFY(i >= 0);
    const TSyntaxToken t = parser.Token(i);
    // The extent is compared before the type, so a token cut at the wrong place is reported with
    // its text.
    QCOMPARE(parser.TokenText(i), tokenText);
    QCOMPARE(t.Type, type);
}

void tst_syntax_php::definition()
{
    TPHPSyntaxes s;
    const TSyntaxAnalyzer *all[] = {s.phpSyntax.get(), s.htmlSyntax.get(), s.cssSyntax.get(),
                                    s.jsSyntax.get(), s.cgSyntax.get()};
    for (const TSyntaxAnalyzer *a : all) {
        // All five analyzers carry the same 30 styles in the same order, which lets one enumerator
        // pick the matching style in each of them.
        QCOMPARE(a->Styles.size(), 30);
        for (int i = 0; i < 30; ++i)
            QCOMPARE(a->Styles.at(i).Name, StandardStyleNames().at(i));
        QCOMPARE(a->Styles.at(0).FontName, QStringLiteral("Courier New"));
        QCOMPARE(a->Styles.at(0).FontPixels, 13);
        QCOMPARE(a->LineComment, QStringLiteral("//"));
    }
    QCOMPARE(s.phpSyntax->LexerName, QStringLiteral("PHP"));
    // The directory does not matter, nor does the case of the extension.
    QVERIFY(s.phpSyntax->MatchesFileName("/x/index.PHP"));
    QVERIFY(s.phpSyntax->MatchesFileName("lib.inc"));
    QVERIFY(s.phpSyntax->MatchesFileName("page.shtml"));
    QVERIFY(!s.phpSyntax->MatchesFileName("page.html"));
    QVERIFY(s.htmlSyntax->MatchesFileName("page.tpl"));
    QVERIFY(s.cssSyntax->MatchesFileName("site.css"));
    QCOMPARE(s.jsSyntax->LexerName, QStringLiteral("Javascript"));
    QVERIFY(s.jsSyntax->MatchesFileName("app.js"));
    QVERIFY(s.cgSyntax->MatchesFileName("/tmp/cachegrind.out.1234"));
    // The cachegrind files are told by the beginning of the name, "cachegrind.out", so the word
    // cachegrind alone is not enough.
    QVERIFY(!s.cgSyntax->MatchesFileName("/tmp/cachegrind.txt"));
    QCOMPARE(s.phpSyntax->TokenTypeNames.at(ttCodeEnd), QStringLiteral("Code End"));
    QCOMPARE(s.htmlSyntax->TokenTypeNames.at(ttCloseTag), QStringLiteral("Close Tag"));
    // Language differences of the styles.
    QCOMPARE(s.phpSyntax->Styles.at(ssVariable).Color, QColor(0, 0, 128));
    QCOMPARE(s.jsSyntax->Styles.at(ssVariable).Color, QColor(Qt::black));
    QVERIFY(s.phpSyntax->Styles.at(ssSymbol).Bold);
    QVERIFY(!s.jsSyntax->Styles.at(ssSymbol).Bold);
    // An invalid QColor means that no colour is set: PHP leaves the text colour of this style
    // open, while HTML gives one.
    QVERIFY(!s.phpSyntax->Styles.at(ssBraceHighlight).Color.isValid());
    QCOMPARE(s.htmlSyntax->Styles.at(ssBraceHighlight).Color, QColor(0xD6, 0xCC, 0xCC));
    QCOMPARE(s.phpSyntax->Styles.at(ssMarkedBlock).BgColor, QColor(0x53, 0x6D, 0xA5));
    QVERIFY(s.phpSyntax->Styles.at(ssSyntaxError).WavyUnderline);
    // The key word list is the first block rule (synchronized editing
    // leaves key words out).
    QCOMPARE(s.phpSyntax->BlockRules.first().Kind, TBlockKind::KeyWords);
    QVERIFY(s.phpSyntax->BlockRules.first().Open.Tags.contains("foreach"));
    // Nesting: PHP -> HTML -> JavaScript.
    QCOMPARE(s.phpSyntax->SubAnalyzers.first().Analyzer, s.htmlSyntax.get());
    QCOMPARE(s.htmlSyntax->SubAnalyzers.first().Analyzer, s.jsSyntax.get());
}

void tst_syntax_php::expressionsCompile()
{
    TPHPSyntaxes s;
    const TSyntaxAnalyzer *all[] = {s.phpSyntax.get(), s.htmlSyntax.get(), s.cssSyntax.get(),
                                    s.jsSyntax.get(), s.cgSyntax.get()};
    for (const TSyntaxAnalyzer *a : all) {
        // The message joins analyzer, rule and the error of the expression, since one loop covers
        // the rules of all the analyzers.
        for (const TTokenRule &r : a->TokenRules)
            QVERIFY2(r.Regex.isValid(), qPrintable(a->LexerName + ": " + r.Name + ": " + r.Regex.errorString()));
        // The expressions of the nesting rules are kept apart from the token rules, so the loop
        // above does not reach them.
        for (const TSubAnalyzerRule &r : a->SubAnalyzers) {
            QVERIFY(r.Start.isValid());
            QVERIFY(r.End.isValid());
        }
    }
}

TESSALY_TEST(tst_syntax_php)
#include "tst_syntax_php.moc"
