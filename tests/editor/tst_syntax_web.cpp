// The HTML, CSS, JavaScript and CacheGrind analyzers: styles, switching to
// JavaScript inside script blocks, and what the profiler files look like.

#include "editor/SyntaxParser.h"
#include "php_personality/uPHPSyntaxes.h"
#include "tests/editor/AnalyzerByName.h"
#include "tests/common/TestSupport.h"

#include <QTest>

// Qt Test runs the private slots as tests and pairs styles() with styles_data() by name, so
// styles() runs once for each row. Each row is one lookup: find a probe in a text, move by a
// shift, and compare the style name there. The class is declared in a .cpp file, so the moc output
// has to be included at the end of this file.
class tst_syntax_web : public QObject
{
    Q_OBJECT

private slots:
    void styles_data();
    void styles();
    void cachegrindIsPlain();
};

void tst_syntax_web::styles_data()
{
    // The column names and types must match the QFETCH lines in styles(), and each row streams its
    // values in this column order.
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe");
    // Characters to move from the start of the probe's first match; this lets a row test the
    // inside or the end of a token, not only its start.
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("style");

    // HTML
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html>\n"
        "<!-- a note\n over lines -->\n"
        "<body bgcolor=#ff00ff width=100 class=\"main\">\n"
        "Fish &amp; chips <br>\n"
        "<script type=\"text/javascript\">\n"
        "  function Show(n) { var s = \"x\"; return n + 0x1F; } // done\n"
        "</script>\n"
        "<p>var after</p>\n"
        "<script src=\"a.js\">var notjs;</script>\n"
        "<style>\n"
        "  p { color: red; }\n"
        "</style>\n"
        "</body></html>\n");
    QTest::newRow("html doctype") << "HTML" << page << "<!DOCTYPE" << 0 << "Reserved word";
    QTest::newRow("html tag name") << "HTML" << page << "html>" << 0 << "Reserved word";
    QTest::newRow("html comment") << "HTML" << page << "over lines" << 0 << "Comment";
    // Shift 2 lands on the final ">", so the whole closing mark has to belong to the comment.
    QTest::newRow("html comment end") << "HTML" << page << "-->" << 2 << "Comment";
    QTest::newRow("html attribute") << "HTML" << page << "bgcolor" << 0 << "Reserved word";
    // Shift 3 lands on the second "f" after "#", inside the number.
    QTest::newRow("html hex") << "HTML" << page << "#ff00ff" << 3 << "Number";
    QTest::newRow("html integer") << "HTML" << page << "100" << 0 << "Number";
    QTest::newRow("html equals") << "HTML" << page << "=\"main" << 0 << "Symbol";
    QTest::newRow("html value") << "HTML" << page << "\"main\"" << 1 << "String";
    // The quote before and the line break after make this match the end of the body tag; shift 1
    // steps over the quote to the bracket.
    QTest::newRow("html close bracket") << "HTML" << page << "\">\nFish" << 1 << "Reserved word";
    QTest::newRow("html text") << "HTML" << page << "Fish" << 0 << "Whitespace";
    QTest::newRow("html entity") << "HTML" << page << "&amp;" << 1 << "Whitespace";
    // JavaScript inside the script block.
    QTest::newRow("script tag") << "HTML" << page << "script type" << 0 << "Reserved word";
    QTest::newRow("script type value") << "HTML" << page << "\"text/javascript\"" << 2 << "String";
    QTest::newRow("js keyword") << "HTML" << page << "function" << 0 << "Reserved word";
    QTest::newRow("js name") << "HTML" << page << "Show" << 0 << "Identifier";
    QTest::newRow("js string") << "HTML" << page << "\"x\"" << 1 << "String";
    // Shift 3 lands on "F", so the hex letters have to be part of the number.
    QTest::newRow("js hex") << "HTML" << page << "0x1F" << 3 << "Number";
    QTest::newRow("js symbol") << "HTML" << page << "+ 0x" << 0 << "Symbol";
    QTest::newRow("js comment") << "HTML" << page << "// done" << 3 << "Comment";
    QTest::newRow("script end tag") << "HTML" << page << "</script>" << 2 << "Reserved word";
    // The same word "var" is a keyword inside the script block; here, after the end tag, it has to
    // be plain text again.
    QTest::newRow("html after script") << "HTML" << page << "var after" << 0 << "Whitespace";
    // This script tag has only a src attribute, with neither type nor language, and its body is
    // expected to stay plain text.
    QTest::newRow("script without type") << "HTML" << page << "var notjs" << 0 << "Whitespace";
    // A style element holds plain text for the HTML analyzer.
    QTest::newRow("style element text") << "HTML" << page << "color: red" << 0 << "Whitespace";
    // Upper-case tag and attribute names have to switch to JavaScript as well.
    QTest::newRow("language attribute") << "HTML"
                                        << "<SCRIPT LANGUAGE=\"JavaScript\">if (a) b();</SCRIPT>"
                                        << "if" << 0 << "Reserved word";
    QTest::newRow("jscript") << "HTML" << "<script language='jscript'>while(1);</script>"
                             << "while" << 0 << "Reserved word";
    // JavaScript can also be entered without a script tag, by the marker line; the next row checks
    // that the end marker leaves it again.
    QTest::newRow("begin js marker") << "HTML" << "<p>\n//begin js\nvar v = 1;\n//end\n</p>"
                                     << "var" << 0 << "Reserved word";
    QTest::newRow("after end marker") << "HTML" << "<p>\n//begin js\nvar v = 1;\n//end\nvar w</p>"
                                      << "var w" << 0 << "Whitespace";

    // CSS
    const QString css = QStringLiteral(
        "/* site */\n"
        "body, h1.title #main {\n"
        "  color: #336699;\n"
        "  font-family: Courier, monospace;\n"
        "}\n");
    QTest::newRow("css comment") << "CSS" << css << "site" << 0 << "Comment";
    QTest::newRow("css selector") << "CSS" << css << "body" << 0 << "Reserved word";
    // Shift 3 steps over "h1." to the "t" of "title", the part after the dot.
    QTest::newRow("css class selector") << "CSS" << css << "h1.title" << 3 << "Reserved word";
    QTest::newRow("css id selector") << "CSS" << css << "#main" << 0 << "Reserved word";
    QTest::newRow("css brace") << "CSS" << css << "{" << 0 << "Symbol";
    QTest::newRow("css property") << "CSS" << css << "color" << 0 << "String";
    // The "#" in the probe ties the match to the colon of the color line.
    QTest::newRow("css colon") << "CSS" << css << ": #" << 0 << "Symbol";
    QTest::newRow("css value") << "CSS" << css << "monospace" << 0 << "String";
    QTest::newRow("css hex value") << "CSS" << css << "#336699" << 0 << "Reserved word";
    // Shift 6 lands on the "a" of "family", behind the hyphen, so the hyphen must not end the
    // property name.
    QTest::newRow("css property with hyphen") << "CSS" << css << "font-family" << 6 << "String";

    // JavaScript files
    const QString js = QStringLiteral(
        "/* lib */\n"
        "function add(a, b) {\n"
        "  var Function = 'f';\n"
        "  return a + b * 1.5e3;\n"
        "}\n");
    QTest::newRow("js function") << "Javascript" << js << "function" << 0 << "Reserved word";
    // The search is case-sensitive and passes over the keyword "function" on the line before;
    // keywords have to be matched with their case too.
    QTest::newRow("js Function is a name") << "Javascript" << js << "Function" << 0 << "Identifier";
    QTest::newRow("js single quoted") << "Javascript" << js << "'f'" << 1 << "String";
    // Shift 4 lands on the "3" of the exponent, so fraction and exponent have to be in one number.
    QTest::newRow("js float") << "Javascript" << js << "1.5e3" << 4 << "Number";
    QTest::newRow("js block comment") << "Javascript" << js << "lib" << 0 << "Comment";
    QTest::newRow("js plus") << "Javascript" << js << "+ b" << 0 << "Symbol";
    QTest::newRow("js var") << "Javascript" << js << "var" << 0 << "Reserved word";
}

void tst_syntax_web::styles()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, shift);
    QFETCH(QString, style);
    // Declared before the parser and so destroyed after it, because the parser works with an
    // analyzer taken from this object.
    TPHPSyntaxes syntaxes;
    TSyntaxParser parser(analyzerByName(syntaxes, analyzer));
    parser.SetText(text);
    // First match only: a probe that occurs more than once in the text needs enough surrounding
    // characters to select the wanted place.
    const int pos = int(text.indexOf(probe));
    // A missing probe gives -1, and adding the shift could turn that into a valid but unrelated
    // position, so the row stops here and prints the probe.
    QVERIFY2(pos >= 0, qPrintable(probe));
    QCOMPARE(parser.StyleNameAt(pos + shift), style);
}

void tst_syntax_web::cachegrindIsPlain()
{
    TPHPSyntaxes syntaxes;
    TSyntaxParser parser(syntaxes.cgSyntax.get());
    // A small profile with a function name, a file path, a cost line and a call record, so several
    // kinds of line are covered.
    const QString text = QStringLiteral(
        "version: 1\ncmd: /var/www/index.php\npart: 1\n\nevents: Time\n\n"
        "fl=php:internal\nfn=php::strlen\n3 1\n\nfl=/var/www/index.php\nfn={main}\n\n"
        "cfl=php:internal\ncfn=php::strlen\ncalls=1 0 0\n3 1\n");
    parser.SetText(text);
    parser.Parse();
    QVERIFY(parser.IsComplete());
    // The parse has to reach the end and still produce no tokens; the two style lookups below then
    // have to fall back to plain text.
    QCOMPARE(parser.TokenCount(), 0);
    QCOMPARE(parser.StyleNameAt(int(text.indexOf("strlen"))), QStringLiteral("Whitespace"));
    QCOMPARE(parser.StyleNameAt(int(text.indexOf("calls"))), QStringLiteral("Whitespace"));
}

TESSALY_TEST(tst_syntax_web)
#include "tst_syntax_web.moc"
