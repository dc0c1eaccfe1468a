// Block ranges of the analyzers (brace pairs, folding ranges, the Structure
// tree) and incremental parsing after edits.

#include "editor/SyntaxParser.h"
#include "php_personality/uPHPSyntaxes.h"
#include "tests/editor/AnalyzerByName.h"
#include "tests/common/TestSupport.h"

#include <QRandomGenerator>
#include <QTest>

// Runs TSyntaxParser over sample texts and checks which tokens pair up, which lines fold, what the
// tree shows and whether an edited parse still matches a new one. Qt Test calls the private slots
// in turn; a slot ending in _data fills the table of rows from which the slot of the same name
// fetches its values. Each parsing test makes its own TPHPSyntaxes and parsers, so nothing carries
// over between tests. The TPHPSyntaxes is declared before the parsers, which get plain pointers to
// its analyzers. Edits are checked with two parsers, one fed by ChangeText, one parsing afresh.
class tst_syntax_blocks : public QObject
{
    Q_OBJECT

private slots:
    void bracePairs_data();
    void bracePairs();
    void phpCodeBlocks();
    void foldAcrossHtmlInsideAFunction();
    void foldLevelsOfAStretchEqualLineByLine_data();
    void foldLevelsOfAStretchEqualLineByLine();
    void javaScriptTree();
    void cssTree();
    void htmlTree();
    void collapsedTexts();
    void incrementalEqualsFresh_data();
    void incrementalEqualsFresh();
    void parsesOnlyAsFarAsAsked();
};

// Every block range of the whole text.
static QList<TSyntaxRange> allRanges(TSyntaxParser &p)
{
    QList<TSyntaxRange> ranges;
    for (int i = 0, n = p.RangeCount(); i < n; ++i)
        ranges << p.Range(i);
    return ranges;
}

// Writes a parent before its children and indents by two spaces a level, so nesting and order can
// be compared as one string: a node at depth 3 gets six spaces. An empty list gives an empty
// string, which ends the recursion.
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

    // The opening brace is at offset 17 and its partner at 27; the brace inside the string is at
    // 22. Pairing by characters alone would stop at 22.
    const QString php = QStringLiteral("<?php if ($a[1]) { f(\"}\"); } ?>");
    QTest::newRow("php brace") << "PHP" << php << int(php.indexOf('{')) << int(php.lastIndexOf('}'));
    QTest::newRow("php brace back") << "PHP" << php << int(php.lastIndexOf('}')) << int(php.indexOf('{'));
    // The search for the parenthesis starts at the square bracket (offset 14) and finds 15, the
    // end of the condition, not the end of the call at 24.
    QTest::newRow("php parenthesis") << "PHP" << php << int(php.indexOf('(')) << int(php.indexOf(')', php.indexOf(']')));
    QTest::newRow("php bracket") << "PHP" << php << int(php.indexOf('[')) << int(php.indexOf(']'));
    // The + 1 steps over the quote to the brace. It lies within a string token, which has no
    // partner.
    QTest::newRow("php brace in string") << "PHP" << php << int(php.indexOf("\"}\"") + 1) << -1;
    const QString html = QStringLiteral("<p class=\"a\">text</p>");
    // The brackets of one tag pair with each other, here 0 with 12; the opening tag is not paired
    // with the closing tag.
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
    // The rows give character offsets but PairedToken works on token indexes, so the offset is
    // turned into an index first and the partner is turned back into an offset through its Start.
    const int i = p.TokenIndexAt(from);
    QVERIFY(i >= 0);
    const int j = p.PairedToken(i);
    if (to < 0) {
        QCOMPARE(j, -1);
    } else {
        QVERIFY(j >= 0);
        QCOMPARE(p.Token(j).Start, to);
    }
}

void tst_syntax_blocks::phpCodeBlocks()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.phpSyntax.get());
    const QString text = QStringLiteral("<html>\n<?php\nfunction f() {\n  return 1;\n}\n?>\n</html>\n");
    p.SetText(text);
    int code = 0, braces = 0;
    for (const TSyntaxRange &r : allRanges(p)) {
        // Rule is an index into the block rules of the analyzer that owns the range's node. HTML
        // surrounds the PHP here, so the analyzer must be looked up for each range rather than
        // taken from the parser's start.
        const TBlockRule &br = p.NodeAnalyzer(r.Node)->BlockRules.at(r.Rule);
        if (br.Name == "Code block") {
            ++code;
            QCOMPARE(p.Token(r.StartToken).Start, int(text.indexOf("<?php")));
            QCOMPARE(p.Token(r.EndToken).Start, int(text.indexOf("?>")));
            QVERIFY(r.Collapsible);
            QVERIFY(!r.Highlight);
        }
        if (br.Name == "Braces") {
            ++braces;
            QCOMPARE(p.LineOfPos(p.Token(r.StartToken).Start), 2);
            QCOMPARE(p.LineOfPos(p.Token(r.EndToken).Start), 4);
        }
    }
    // Without the counts the loop would also pass when no range bore either name, or when one came
    // up twice.
    QCOMPARE(code, 1);
    QCOMPARE(braces, 1);
    // PHP shows nothing in the tree.
    QVERIFY(dumpTree(p.SyntaxTree()).trimmed().split('\n').contains("html"));
    QVERIFY(!dumpTree(p.SyntaxTree()).contains("function"));
}

// A function whose body leaves PHP for HTML and comes back folds as a
// whole, up to its closing brace.
void tst_syntax_blocks::foldAcrossHtmlInsideAFunction()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.phpSyntax.get());
    p.SetText(QStringLiteral("<?php\n"
                             "function f() {\n"
                             "  ?>\n"
                             "  <p>x</p>\n"
                             "  <?php\n"
                             "}\n"
                             "echo 1;\n"));
    std::vector<int> depth;
    std::vector<bool> header;
    // Both end lines are included and the vectors start at the first line asked for; depth[n] is
    // line n only because this stretch starts at 0.
    p.FoldLevels(0, 6, depth, header);
    // The fold of line 1 takes the lines below it that lie deeper: 2 to 5,
    // the closing brace included, and not the line after it.
    QVERIFY(header[1]);
    for (int line = 2; line <= 5; ++line)
        QVERIFY2(depth[size_t(line)] > depth[1], qPrintable(QString::number(line)));
    QVERIFY(depth[6] <= depth[1]);
    // A single line asked for alone has the same level.
    for (int line = 0; line <= 6; ++line) {
        std::vector<int> one;
        std::vector<bool> oneHeader;
        p.FoldLevels(line, line, one, oneHeader);
        QCOMPARE(one[0], depth[size_t(line)]);
        QCOMPARE(bool(oneHeader[0]), bool(header[size_t(line)]));
    }
}

void tst_syntax_blocks::foldLevelsOfAStretchEqualLineByLine_data()
{
    QTest::addColumn<QString>("text");
    QString crossing;
    for (int i = 0; i < 40; ++i)
        crossing += QStringLiteral("<?php if ($a%1) { ?>\n<p>x</p>\n<?php foreach ($b as $c) { ?>\n<li>\n<?php } } ?>\n")
                        .arg(i);
    QTest::newRow("code blocks crossing braces") << crossing;
    QString unclosed = QStringLiteral("<div>\n<ul>\n");
    // The div, ul, li and span elements are never closed, so open elements pile up while the
    // braces and brackets of each function close normally.
    for (int i = 0; i < 60; ++i)
        unclosed += QStringLiteral("<li><span>\n<?php\nfunction f%1($x) {\n  if ($x) {\n    return [1,\n 2];\n  }\n}\n?>\n").arg(i);
    QTest::newRow("unclosed elements holding code") << unclosed;
    QString open = QStringLiteral("<?php\nclass A {\n  function f() {\n");
    // Each round opens a while that is never closed. With the braces of the class and the
    // function, 52 are open at the end of the text.
    for (int i = 0; i < 50; ++i)
        open += QStringLiteral("    ?><b>%1</b><?php\n    while ($i) {\n").arg(i);
    QTest::newRow("blocks left open to the end") << open;
    QString joined;
    // The class closes in each round, but html and body are opened anew every time without being
    // closed.
    for (int i = 0; i < 30; ++i)
        joined += QStringLiteral("<?php\n/**\n * File %1\n */\nclass C%1 {\n  public function g() {\n    $a = array(\n      1);\n"
                                 "  }\n}\n?>\n<html><body>\n<?php echo 1; ?>\n")
                      .arg(i);
    QTest::newRow("files joined") << joined;
}

// The fold levels of a stretch of lines, worked out in one pass, are those
// of each line asked for alone, however the stretch is cut.
void tst_syntax_blocks::foldLevelsOfAStretchEqualLineByLine()
{
    QFETCH(QString, text);
    TPHPSyntaxes s;
    TSyntaxParser whole(s.phpSyntax.get());
    whole.SetText(text);
    // The number of line feeds is also the zero-based index of the last line, the empty one after
    // the final line feed.
    const int last = int(text.count(u'\n'));
    std::vector<int> depth;
    std::vector<bool> header;
    whole.FoldLevels(0, last, depth, header);
    // A second parser is asked line by line, so its answers cannot draw on the long stretch that
    // the first has already worked out.
    TSyntaxParser single(s.phpSyntax.get());
    single.SetText(text);
    // Two parsers that both found no fold at all would agree on every line; this flag makes such a
    // result fail.
    bool folds = false;
    for (int line = 0; line <= last; ++line) {
        std::vector<int> one;
        std::vector<bool> oneHeader;
        single.FoldLevels(line, line, one, oneHeader);
        QCOMPARE(one[0], depth[size_t(line)]);
        QCOMPARE(bool(oneHeader[0]), bool(header[size_t(line)]));
        folds = folds || header[size_t(line)];
    }
    QVERIFY(folds);
    // Stretches cut anywhere, asked in any order.
    QRandomGenerator random(7);
    for (int k = 0; k < 20; ++k) {
        // The upper bound of bounded() is excluded, so a lies in 0 to last and b at most 59 lines
        // further, cut off at last: with last 200, a = 190 and a draw of 30, b is 200. The fixed
        // seed gives the same stretches on every run.
        const int a = int(random.bounded(last + 1));
        const int b = std::min(last, a + int(random.bounded(60)));
        std::vector<int> part;
        std::vector<bool> partHeader;
        single.FoldLevels(a, b, part, partHeader);
        for (int line = a; line <= b; ++line) {
            QCOMPARE(part[size_t(line - a)], depth[size_t(line)]);
            QCOMPARE(bool(partHeader[size_t(line - a)]), bool(header[size_t(line)]));
        }
    }
}

void tst_syntax_blocks::javaScriptTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.jsSyntax.get());
    p.SetText(QStringLiteral("function outer(a) {\n  function inner() { if (a) { return [1]; } }\n}\n"
                             "var x = function () {\n};\nfunction last() {}\n"));
    // The function assigned to x has no name of its own and shows as a bare "function". The inner
    // function hangs below the outer one; the if and the braces between them give no nodes.
    QCOMPARE(dumpTree(p.SyntaxTree()),
             QStringLiteral("function outer\n  function inner\nfunction\nfunction last\n"));
    // Parentheses and brackets never fold; braces and functions do.
    for (const TSyntaxRange &r : allRanges(p)) {
        const QString name = p.NodeAnalyzer(r.Node)->BlockRules.at(r.Rule).Name;
        if (name == "Parentheses" || name == "Brackets")
            QVERIFY(!r.Collapsible);
        if (name == "Function" || name == "Braces")
            QVERIFY(r.Collapsible);
        // Every bracket in the sample is closed, so each range must have found its end token.
        QVERIFY2(r.EndToken >= 0, qPrintable(name));
    }
}

void tst_syntax_blocks::cssTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.cssSyntax.get());
    // The last property before the closing brace has no semicolon and must still get its node. A
    // selector is kept whole, comma included, while the values and the comment do not appear in
    // the tree.
    p.SetText(QStringLiteral("/* site */\nbody, h1.title {\n  color: red;\n  margin: 0\n}\n"
                             "#main { font-family: Courier, monospace; }\n"));
    QCOMPARE(dumpTree(p.SyntaxTree()),
             QStringLiteral("body, h1.title\n  color\n  margin\n#main\n  font-family\n"));
}

void tst_syntax_blocks::htmlTree()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.htmlSyntax.get());
    // IMG shows in lower case, and attributes become children with their quotes as typed. The
    // first li has no closing tag and stays open until the ul ends, so the second lies below it;
    // br and img do not take in what follows them.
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
    for (const TSyntaxRange &r : allRanges(p))
        if (r.Name == "br" || r.Name == "img")
            QVERIFY(!r.Collapsible);
}

void tst_syntax_blocks::collapsedTexts()
{
    TPHPSyntaxes s;
    TSyntaxParser p(s.htmlSyntax.get());
    p.SetText(QStringLiteral("<div>\n<!-- one\ntwo -->\n</div>\n"));
    QStringList texts;
    for (const TSyntaxRange &r : allRanges(p))
        if (r.Collapsible)
            texts << p.CollapsedText(r);
    QCOMPARE(texts, QStringList({"< div >", "<!--...-->"}));
}

// A generated PHP page of about `size` characters: HTML around PHP blocks
// with functions, comments, strings, heredocs and a script block.
static QString largePage(int size)
{
    QString text;
    // Whole rounds are added until the size is reached, so the page may run over it but never
    // breaks off inside a construct. The "?>" in the quoted string must not end the PHP code.
    for (int i = 0; text.size() < size; ++i) {
        text += QStringLiteral(
                    "<div class=\"row%1\">\n<?php\n/* block %1\n   over lines */\nfunction f%1($a, $b = 'x') {\n"
                    "  if ($a[%1] == \"?>\") { echo 'quoted'; } // line %1\n  # hash\n"
                    "  $s = <<<EOT\nheredoc $a\nEOT;\n  return $a + %1 * $b;\n}\n?>\n"
                    "<p>text &amp; more</p>\n<!-- html\ncomment -->\n")
                    .arg(i);
        if (i % 7 == 0)
            text += QStringLiteral("<script type=\"text/javascript\">\nfunction g%1() { return [%1]; }\n</script>\n").arg(i);
        text += QStringLiteral("</div>\n");
    }
    return text;
}

// What differs between the tokens and ranges of a parser kept up to date
// by edits and those of a fresh parse of the same text; empty when nothing.
static QString differenceToFresh(TSyntaxParser &inc, TSyntaxAnalyzer *a, const QString &text)
{
    // The edited parser may have stopped partway, so it is brought to the end before anything is
    // counted.
    inc.Parse();
    TSyntaxParser fresh(a);
    fresh.SetText(text);
    fresh.Parse();
    // Tokens are compared before the counts, so that a failure names the first place where the two
    // part and not just a different total.
    for (int i = 0; i < std::min(inc.TokenCount(), fresh.TokenCount()); ++i) {
        const TSyntaxToken x = inc.Token(i), y = fresh.Token(i);
        // Equal offsets are not enough: text can be cut at the same places and still belong to
        // another node or have another type.
        if (x.Start != y.Start || x.End != y.End || x.Style != y.Style || x.Node != y.Node || x.Type != y.Type)
            return QStringLiteral("token %1 differs: %2..%3 (node %6 type %7) instead of %4..%5 (node %8 type %9)")
                .arg(i).arg(x.Start).arg(x.End).arg(y.Start).arg(y.End).arg(x.Node).arg(x.Type).arg(y.Node).arg(y.Type);
    }
    if (inc.TokenCount() != fresh.TokenCount())
        return QStringLiteral("%1 tokens instead of %2").arg(inc.TokenCount()).arg(fresh.TokenCount());
    // The ranges built on from a checkpoint equal those of a fresh parse.
    const int n = inc.RangeCount();
    if (n != fresh.RangeCount())
        return QStringLiteral("%1 ranges instead of %2").arg(n).arg(fresh.RangeCount());
    for (int i = 0; i < n; ++i) {
        const TSyntaxRange x = inc.Range(i), y = fresh.Range(i);
        // Token indexes can be compared directly because both token lists have been found equal
        // above.
        if (x.StartToken != y.StartToken || x.EndToken != y.EndToken || x.Rule != y.Rule || x.Parent != y.Parent
            || x.Name != y.Name || x.Collapsible != y.Collapsible)
            return QStringLiteral("range %1 differs").arg(i);
    }
    return QString();
}

void tst_syntax_blocks::incrementalEqualsFresh_data()
{
    QTest::addColumn<QString>("analyzer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("window");  // characters parsed around the caret between edits; 0: all
    QTest::newRow("php page") << "PHP" << QStringLiteral(
        "<html>\n<head>\n<script type=\"text/javascript\">\nfunction f(a) { return a + 1; }\n"
        "var s = '<?php echo $js; ?>';\n</script>\n</head>\n<body class=\"x\">\n"
        "<?php\n/* comment\n over lines */\n$a = <<<EOT\nheredoc $x\nEOT;\n"
        "if ($a == \"?>\") { echo 'quoted'; } // line\n# hash\n?>\n"
        "<p>text &amp; more</p>\n<!-- html\ncomment -->\n</body>\n</html>\n") << 400 << 0;
    QString longPage;
    for (int i = 0; i < 40; ++i)
        longPage += QStringLiteral("<div id=\"d%1\">\n<?php if ($a[%1]) { f(\"x\"); } ?>\n<br>\n<p>t</div>\n").arg(i);
    QTest::newRow("long page") << "PHP" << longPage << 400 << 0;
    QTest::newRow("css") << "CSS" << QStringLiteral(
        "/* a */\nbody { color: red; }\n@media screen {\n  p { margin: 0 }\n}\n#x{a:b}\n") << 400 << 0;
    // Large texts seen through a window, as the editor sees them, with
    // edits near the caret and far from it.
    QTest::newRow("large page") << "PHP" << largePage(300000) << 60 << 3000;
    // With window 0 each of the 30 steps compares the whole page; the row above does so at every
    // tenth of its 60 steps, six times in all.
    QTest::newRow("large page, whole text parsed") << "PHP" << largePage(300000) << 30 << 0;
}

void tst_syntax_blocks::incrementalEqualsFresh()
{
    // After any edit, the tokens made from the kept ones on must equal a
    // parse of the whole new text.
    QFETCH(QString, analyzer);
    QFETCH(QString, text);
    QFETCH(int, steps);
    QFETCH(int, window);
    TPHPSyntaxes s;
    TSyntaxAnalyzer *a = analyzerByName(s, analyzer);
    TSyntaxParser inc(a);
    inc.SetText(text);
    if (window == 0)
        inc.Parse();
    // Many pieces are delimiters, so that one insertion can turn all the text after it into a
    // comment, a string or code.
    const QStringList pieces = {"<?php ", "?>", "/*", "*/", "\"", "'", "\n", "<<<EOT\n", "EOT;\n",
                                "<script type=\"text/javascript\">", "</script>", "{", "}", "<", ">",
                                "x", " ", "//", "<!--", "-->", "#"};
    // Edits that open or close comments and strings, far from the caret.
    const QStringList openers = {"/*", "*/", "\"", "'", "<!--", "-->", "<?php ", "?>"};
    // The seed is fixed, so the step number in a failure message leads to the same edit on the
    // next run.
    QRandomGenerator rng(12345);
    int caret = 0;
    for (int step = 0; step < steps; ++step) {
        // In rows with a window the odd steps edit far away: they fall anywhere in the text,
        // always insert an opener and leave the caret where it was. Even steps stay near the caret
        // and move it.
        const bool far = window > 0 && step % 2 == 1;
        int pos = int(rng.bounded(int(text.size()) + 1));
        // With the caret at 5000 and a window of 3000 the edit falls between 2000 and 7999; the
        // clamp matters near either end of the text.
        if (window > 0 && !far)
            pos = std::clamp(caret + int(rng.bounded(2 * window)) - window, 0, int(text.size()));
        const QString piece = far ? openers.at(int(rng.bounded(int(openers.size()))))
                                  : pieces.at(int(rng.bounded(int(pieces.size()))));
        // About one near edit in three removes 1 to 7 characters. At the very end nothing can be
        // removed, so a piece is inserted instead.
        if (!far && rng.bounded(3) == 0 && pos < text.size()) {
            text.remove(pos, int(rng.bounded(1, 8)));
        } else {
            text.insert(pos, piece);
        }
        // The parser gets the complete new text and the first changed position. Everything ahead
        // of pos is the same as before, for insertions and removals alike.
        inc.ChangeText(text, pos);
        if (!far)
            caret = pos;
        if (window > 0) {
            // The editor asks for the text around the caret only; what it
            // holds for valid must be what a fresh parse makes.
            inc.Parse(std::min<int>(int(text.size()), caret + window));
            inc.RangeCount(false);
            TSyntaxParser fresh(a);
            fresh.SetText(text);
            fresh.Parse(std::min<int>(int(text.size()), caret + window));
            // The last token that both hold is left out, and only the extents are compared; style,
            // node, type and ranges wait for differenceToFresh.
            for (int i = 0; i + 1 < std::min(inc.TokenCount(), fresh.TokenCount()); ++i)
                if (inc.Token(i).Start != fresh.Token(i).Start || inc.Token(i).End != fresh.Token(i).End)
                    QFAIL(qPrintable(QStringLiteral("step %1 at %2: token %3 made so far differs").arg(step).arg(pos).arg(i)));
            // Now and then the whole text is compared (which parses it all).
            if (step % 10 != 9)
                continue;
        } else if (step % 3 == 0) {
            // Ask only up to a point now and then, as the editor does.
            inc.Parse(pos + 40);
            // The ranges are asked for while only part of the text has been requested;
            // differenceToFresh then goes on to the end from this state.
            inc.RangeCount(false);
        }
        // Rows with a window get here at steps 9, 19, 29 and so on, the others at every step.
        const QString difference = differenceToFresh(inc, a, text);
        if (!difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("step %1 at %2: %3").arg(step).arg(pos).arg(difference)
                             + (text.size() < 5000 ? QStringLiteral(" in: ") + text : QString())));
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
    // The parse need not stop exactly at 100, but it must stop soon after, although the text is
    // many times longer.
    QVERIFY(p.ParsedTo() < 200);
    // This name stands on the last line, far beyond the parsed part, so asking for its style has
    // to carry the parse forward without a call to Parse.
    QCOMPARE(p.StyleNameAt(int(text.indexOf("$a1999"))), QStringLiteral("Variable"));
}

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, after
// the class it refers to.
TESSALY_TEST(tst_syntax_blocks)
#include "tst_syntax_blocks.moc"
