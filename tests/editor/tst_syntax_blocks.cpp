// Block ranges of the analyzers (brace pairs, folding ranges, the Structure
// tree) and incremental parsing after edits.

#include "editor/SyntaxParser.h"
#include "php_personality/uPHPSyntaxes.h"
#include "tests/editor/AnalyzerByName.h"
#include "tests/common/TestSupport.h"

#include <QRandomGenerator>
#include <QTest>

class tst_syntax_blocks : public QObject
{
    Q_OBJECT

private slots:
    void bracePairs_data();
    void bracePairs();
    void phpCodeBlocks();
    void javaScriptTree();
    void cssTree();
    void htmlTree();
    void collapsedTexts();
    void incrementalEqualsFresh_data();
    void incrementalEqualsFresh();
    void parsesOnlyAsFarAsAsked();
};

static QString dumpTree(const QList<TSyntaxTreeNode> &nodes, int depth = 0)
{
    QString s;
    for (const TSyntaxTreeNode &n : nodes) {
        s += QString(depth * 2, QLatin1Char(' ')) + n.Caption + QLatin1Char('\n');
        s += dumpTree(n.Children, depth + 1);
    }
    return s;
}

void tst_syntax_blocks::bracePairs_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");   // offset of a bracket token
    QTest::addColumn<int>("to");     // offset of its partner, -1: none

    const QString php = QStringLiteral("<?php if ($a[1]) { f(\"}\"); } ?>");
    QTest::newRow("php brace") << "PHP" << php << int(php.indexOf('{')) << int(php.lastIndexOf('}'));
    QTest::newRow("php brace back") << "PHP" << php << int(php.lastIndexOf('}')) << int(php.indexOf('{'));
    QTest::newRow("php parenthesis") << "PHP" << php << int(php.indexOf('(')) << int(php.indexOf(')', php.indexOf(']')));
    QTest::newRow("php bracket") << "PHP" << php << int(php.indexOf('[')) << int(php.indexOf(']'));
    QTest::newRow("php brace in string") << "PHP" << php << int(php.indexOf("\"}\"") + 1) << -1;
    const QString html = QStringLiteral("<p class=\"a\">text</p>");
    QTest::newRow("html tag brackets") << "HTML" << html << 0 << int(html.indexOf('>'));
    QTest::newRow("html closing tag") << "HTML" << html << int(html.indexOf("</")) << int(html.lastIndexOf('>'));
    const QString js = QStringLiteral("function f(a) { return [a, (1)]; }");
    QTest::newRow("js brace") << "Javascript" << js << int(js.indexOf('{')) << int(js.indexOf('}'));
    QTest::newRow("js square") << "Javascript" << js << int(js.indexOf('[')) << int(js.indexOf(']'));
}

void tst_syntax_blocks::bracePairs()
{
    QFETCH(QString, analyzer);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    TPHPSyntaxes s;
    TSyntaxParser p(analyzerByName(s, analyzer));
    p.SetText(text);
    const int i = p.TokenIndexAt(from);
    QVERIFY(i >= 0);
    const int j = p.PairedToken(i);
    if (to < 0) {
        QCOMPARE(j, -1);
    } else {
        QVERIFY(j >= 0);
        QCOMPARE(p.Tokens().at(j).Start, to);
    }
}

void tst_syntax_blocks::phpCodeBlocks()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.phpSyntax.get());
    const QString text = QStringLiteral("<html>\n<?php\nfunction f() {\n  return 1;\n}\n?>\n</html>\n");
    p.SetText(text);
    int code = 0, braces = 0;
    for (const TSyntaxRange &r : p.Ranges()) {
        const TBlockRule &br = p.NodeAnalyzer(r.Node)->BlockRules.at(r.Rule);
        if (br.Name == "Code block") {
            ++code;
            QCOMPARE(p.Tokens().at(r.StartToken).Start, int(text.indexOf("<?php")));
            QCOMPARE(p.Tokens().at(r.EndToken).Start, int(text.indexOf("?>")));
            QVERIFY(r.Collapsible);
            QVERIFY(!r.Highlight);
        }
        if (br.Name == "Braces") {
            ++braces;
            QCOMPARE(p.LineOfPos(p.Tokens().at(r.StartToken).Start), 2);
            QCOMPARE(p.LineOfPos(p.Tokens().at(r.EndToken).Start), 4);
        }
    }
    QCOMPARE(code, 1);
    QCOMPARE(braces, 1);
    // PHP shows nothing in the tree.
    QVERIFY(dumpTree(p.SyntaxTree()).trimmed().split('\n').contains("html"));
    QVERIFY(!dumpTree(p.SyntaxTree()).contains("function"));
}

void tst_syntax_blocks::javaScriptTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.jsSyntax.get());
    p.SetText(QStringLiteral("function outer(a) {\n  function inner() { if (a) { return [1]; } }\n}\n"
                             "var x = function () {\n};\nfunction last() {}\n"));
    QCOMPARE(dumpTree(p.SyntaxTree()),
             QStringLiteral("function outer\n  function inner\nfunction\nfunction last\n"));
    // Parentheses and brackets never fold; braces and functions do.
    for (const TSyntaxRange &r : p.Ranges()) {
        const QString name = p.NodeAnalyzer(r.Node)->BlockRules.at(r.Rule).Name;
        if (name == "Parentheses" || name == "Brackets")
            QVERIFY(!r.Collapsible);
        if (name == "Function" || name == "Braces")
            QVERIFY(r.Collapsible);
        QVERIFY2(r.EndToken >= 0, qPrintable(name));
    }
}

void tst_syntax_blocks::cssTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.cssSyntax.get());
    p.SetText(QStringLiteral("/* site */\nbody, h1.title {\n  color: red;\n  margin: 0\n}\n"
                             "#main { font-family: Courier, monospace; }\n"));
    QCOMPARE(dumpTree(p.SyntaxTree()),
             QStringLiteral("body, h1.title\n  color\n  margin\n#main\n  font-family\n"));
}

void tst_syntax_blocks::htmlTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.htmlSyntax.get());
    p.SetText(QStringLiteral("<html>\n<body class=\"main\" id=x>\n<p>one<br>two</p>\n"
                             "<IMG src=\"a.png\">\n<ul><li>a<li>b</ul>\n</body>\n</html>\n"));
    QCOMPARE(dumpTree(p.SyntaxTree()),
             QStringLiteral("html\n"
                            "  body\n"
                            "    class=\"main\"\n"
                            "    id=x\n"
                            "    p\n"
                            "      br\n"
                            "    img\n"
                            "      src=\"a.png\"\n"
                            "    ul\n"
                            "      li\n"
                            "        li\n"));
    // br and img are closed on their own and never fold.
    for (const TSyntaxRange &r : p.Ranges())
        if (r.Name == "br" || r.Name == "img")
            QVERIFY(!r.Collapsible);
}

void tst_syntax_blocks::collapsedTexts()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.htmlSyntax.get());
    p.SetText(QStringLiteral("<div>\n<!-- one\ntwo -->\n</div>\n"));
    QStringList texts;
    for (const TSyntaxRange &r : p.Ranges())
        if (r.Collapsible)
            texts << p.CollapsedText(r);
    QCOMPARE(texts, QStringList({"< div >", "<!--...-->"}));
}

void tst_syntax_blocks::incrementalEqualsFresh_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("text");
    QTest::newRow("php page") << "PHP" << QStringLiteral(
        "<html>\n<head>\n<script type=\"text/javascript\">\nfunction f(a) { return a + 1; }\n"
        "var s = '<?php echo $js; ?>';\n</script>\n</head>\n<body class=\"x\">\n"
        "<?php\n/* comment\n over lines */\n$a = <<<EOT\nheredoc $x\nEOT;\n"
        "if ($a == \"?>\") { echo 'quoted'; } // line\n# hash\n?>\n"
        "<p>text &amp; more</p>\n<!-- html\ncomment -->\n</body>\n</html>\n");
    QString longPage;
    for (int i = 0; i < 40; ++i)
        longPage += QStringLiteral("<div id=\"d%1\">\n<?php if ($a[%1]) { f(\"x\"); } ?>\n<br>\n<p>t</div>\n").arg(i);
    QTest::newRow("long page") << "PHP" << longPage;
    QTest::newRow("css") << "CSS" << QStringLiteral(
        "/* a */\nbody { color: red; }\n@media screen {\n  p { margin: 0 }\n}\n#x{a:b}\n");
}

void tst_syntax_blocks::incrementalEqualsFresh()
{
    // After any edit, the tokens made from the kept ones on must equal a
    // parse of the whole new text.
    QFETCH(QString, analyzer);
    QFETCH(QString, text);
    TPHPSyntaxes s;
    TSyntaxAnalyzer *a = analyzerByName(s, analyzer);
    TSyntaxParser inc(a);
    inc.SetText(text);
    inc.Parse();
    const QStringList pieces = {"<?php ", "?>", "/*", "*/", "\"", "'", "\n", "<<<EOT\n", "EOT;\n",
                                "<script type=\"text/javascript\">", "</script>", "{", "}", "<", ">",
                                "x", " ", "//", "<!--", "-->", "#"};
    QRandomGenerator rng(12345);
    for (int step = 0; step < 400; ++step) {
        const int pos = int(rng.bounded(int(text.size()) + 1));
        if (rng.bounded(3) == 0 && pos < text.size()) {
            text.remove(pos, int(rng.bounded(1, 8)));
        } else {
            text.insert(pos, pieces.at(int(rng.bounded(int(pieces.size())))));
        }
        inc.ChangeText(text, pos);
        // Ask only up to a point now and then, as the editor does.
        if (step % 3 == 0) {
            inc.Parse(pos + 40);
            inc.Ranges(false);
        }
        inc.Parse();
        TSyntaxParser fresh(a);
        fresh.SetText(text);
        fresh.Parse();
        const auto &x = inc.Tokens();
        const auto &y = fresh.Tokens();
        if (x.size() != y.size())
            QFAIL(qPrintable(QStringLiteral("step %1 at %2: %3 tokens instead of %4 in: %5")
                                 .arg(step).arg(pos).arg(x.size()).arg(y.size()).arg(text)));
        for (size_t i = 0; i < x.size(); ++i) {
            if (x[i].Start != y[i].Start || x[i].End != y[i].End || x[i].Style != y[i].Style
                || x[i].Node != y[i].Node || x[i].Type != y[i].Type)
                QFAIL(qPrintable(QStringLiteral("step %1 token %2 differs: %3").arg(step).arg(i).arg(text)));
        }
        // The ranges built on from a checkpoint equal those of a fresh parse.
        const auto &rx = inc.Ranges();
        const auto &ry = fresh.Ranges();
        if (rx.size() != ry.size())
            QFAIL(qPrintable(QStringLiteral("step %1: %2 ranges instead of %3").arg(step).arg(rx.size()).arg(ry.size())));
        for (size_t i = 0; i < rx.size(); ++i) {
            if (rx[i].StartToken != ry[i].StartToken || rx[i].EndToken != ry[i].EndToken || rx[i].Rule != ry[i].Rule
                || rx[i].Parent != ry[i].Parent || rx[i].Name != ry[i].Name || rx[i].Collapsible != ry[i].Collapsible)
                QFAIL(qPrintable(QStringLiteral("step %1 range %2 differs").arg(step).arg(i)));
        }
    }
}

void tst_syntax_blocks::parsesOnlyAsFarAsAsked()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.phpSyntax.get());
    QString text = QStringLiteral("<?php\n");
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("$a%1 = %1;\n").arg(i);
    p.SetText(text);
    p.Parse(100);
    QVERIFY(!p.IsComplete());
    QVERIFY(p.ParsedTo() >= 100);
    QVERIFY(p.ParsedTo() < 200);
    QCOMPARE(p.StyleNameAt(int(text.indexOf("$a1999"))), QStringLiteral("Variable"));
}

TESSALY_TEST(tst_syntax_blocks)
#include "tst_syntax_blocks.moc"
