// The line grammars of code insight, derived from the full grammar at build
// time: their sizes (rules, states, tokens, the actions in the middle of
// rules), the empty alternatives that the default conflict resolution never
// reduces, the line scanner, and the split of the expression before the
// caret into the links of its chain.

#include "language/UCILineParser.h"
#include "language/php_language_syntax.h"
#include "language/php_language_syntax_tokens.h"
#include "language/php_line_language_syntax.h"
#include "language/php_line_language_syntax_ex.h"
#include "language/php_line_language_syntax_ex_tokens.h"
#include "language/php_line_language_syntax_tokens.h"
#include "tests/common/TestSupport.h"
#include "tests/language/GeneratorRun.h"

#include <QTest>

namespace {

int midRuleCount(const TParserTables &t)
{
    int count = 0;
    for (int r = 1; r < t.ruleCount; ++r)
        if (QByteArray(t.nonterminalNames[-1 - t.rules[r].sym]).startsWith("$@"))
            ++count;
    return count;
}

QStringList ruleNames(const TParserTables &t)
{
    QStringList names;
    for (int r = 1; r < t.ruleCount; ++r)
        names << QString::fromLatin1(t.nonterminalNames[-1 - t.rules[r].sym]);
    return names;
}

// Every rule number that some state reduces by.
QSet<int> reducedRules(const TParserTables &t)
{
    QSet<int> rules;
    for (int s = 0; s < t.stateCount; ++s) {
        if (t.yyd[s] < 0)
            rules.insert(-t.yyd[s]);
        for (int k = t.actionStart[s]; k < t.actionStart[s + 1]; ++k)
            if (t.actions[k].act < 0)
                rules.insert(-t.actions[k].act);
    }
    return rules;
}

QStringList tokenNames(const char *const *names, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(names[i]);
    return out;
}

}  // namespace

class tst_line_parser : public QObject {
    Q_OBJECT

private slots:
    void lineGrammar();
    void resolvingGrammar();
    void emptyAlternativesNeverReduced();
    void tokensOfTheFullGrammar();
    void lineScanner();
    void derivationNamesAMissingProduction();
    void split_data();
    void split();
};

void tst_line_parser::lineGrammar()
{
    TPHPLineParser parser;
    const TParserTables &t = parser.yytables();
    QCOMPARE(t.ruleCount - 1, 364);  // rule 0 is $accept
    QCOMPARE(t.stateCount - 1, 714);  // without bison's final state
    QCOMPARE(t.tokenCount, 118);
    QCOMPARE(midRuleCount(t), 2);
    // The full grammar's rules in its order, with the line grammar's own
    // nonterminals placed after the rules they serve.
    const QStringList names = ruleNames(t);
    QCOMPARE(names.first(), QStringLiteral("start"));
    QCOMPARE(names.last(), QStringLiteral("class_constant_string_or_not"));
    QCOMPARE(names.count(QStringLiteral("function_call")), 4);
    QCOMPARE(names.indexOf(QStringLiteral("function_call_scope_op_1")),
             names.lastIndexOf(QStringLiteral("function_call")) + 1);
    QCOMPARE(names.count(QStringLiteral("variable")), 3);
    QCOMPARE(names.count(QStringLiteral("expr_without_variable")), 67);
}

void tst_line_parser::resolvingGrammar()
{
    TPHPLineParserEx parser;
    const TParserTables &t = parser.yytables();
    QCOMPARE(t.ruleCount - 1, 354);
    QCOMPARE(t.stateCount - 1, 715);
    QCOMPARE(t.tokenCount, 118);
    QCOMPARE(midRuleCount(t), 4);
    // Without the actions in the middle of rules, the full grammar's rules.
    TPHPParser full;
    QStringList fullNames = ruleNames(full.yytables());
    fullNames.removeIf([](const QString &n) { return n.startsWith(QStringLiteral("$@")); });
    QStringList names = ruleNames(t);
    names.removeIf([](const QString &n) { return n.startsWith(QStringLiteral("$@")); });
    QCOMPARE(names, fullNames);
}

void tst_line_parser::emptyAlternativesNeverReduced()
{
    // Shift before reduce, and of two reductions the earlier rule: the
    // empty variable, function_call_scope_op_1 and variable_without_objects
    // rules win over these.
    TPHPLineParser parser;
    const TParserTables &t = parser.yytables();
    const QSet<int> reduced = reducedRules(t);
    QStringList never;
    for (int r = 1; r < t.ruleCount; ++r)
        if (!reduced.contains(r))
            never << QString::fromLatin1(t.nonterminalNames[-1 - t.rules[r].sym])
                         + (t.rules[r].len == 0 ? QStringLiteral(" (empty)") : QString());
    QCOMPARE(never, QStringList({QStringLiteral("function_call_scope_op_2 (empty)"),
                                 QStringLiteral("dim_offset (empty)"), QStringLiteral("object_property (empty)"),
                                 QStringLiteral("assignment_list_element (empty)"),
                                 QStringLiteral("array_pair_list (empty)"),
                                 QStringLiteral("class_constant_string_or_not (empty)")}));
}

void tst_line_parser::tokensOfTheFullGrammar()
{
    const QStringList full = tokenNames(php_language_syntax_tokens::yytoknames, 118);
    QCOMPARE(tokenNames(php_line_language_syntax_tokens::yytoknames, 118), full);
    QCOMPARE(tokenNames(php_line_language_syntax_ex_tokens::yytoknames, 118), full);
    QCOMPARE(int(php_line_language_syntax_tokens::T_PAAMAYIM_NEKUDOTAYIM), 374);
}

void tst_line_parser::lineScanner()
{
    // The full scanner's rules without the two to-do comment rules and the
    // two doc comment tag rules.
    QCOMPARE(TPHPLineLexer::RuleCount(), TPHPLexer::RuleCount() - 4);
    // Comments, doc comments, tags and blanks are skipped; keywords keep
    // the text of the token before them.
    TPHPLineLexer lexer;
    lexer.FLines = QStringList{QStringLiteral("<?php /** @return Foo */ $a /* x */ -> b ; ?>")};
    lexer.Restart();
    QStringList seen;
    for (int token = lexer.yylex(); token > 0; token = lexer.yylex())
        seen << QStringLiteral("%1:%2").arg(token).arg(lexer.yylval.trad);
    using namespace php_line_language_syntax_tokens;
    QCOMPARE(seen, QStringList({QStringLiteral("%1:$a").arg(T_VARIABLE), QStringLiteral("%1:->").arg(T_OBJECT_OPERATOR),
                                QStringLiteral("%1:b").arg(T_STRING), QStringLiteral("59:b")}));
}

void tst_line_parser::derivationNamesAMissingProduction()
{
    // A full grammar without a production that an edit changes stops the
    // derivation with a message naming the production.
    QString full = QString::fromUtf8(generatorrun::readAll(QStringLiteral(TESSALY_FULL_GRAMMAR)));
    QVERIFY(!full.isEmpty());
    full.replace(QStringLiteral("\t|\tT_NEW class_name_reference ctor_arguments"), QStringLiteral("\t|\tT_NEW class_name_reference"));
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/derive");
    const QString grammar = testsupport::writeFile(dir + QStringLiteral("/full.y"), full.toUtf8());
    for (const QString &variant : {QStringLiteral("line"), QStringLiteral("resolving")}) {
        const QString out = dir + u'/' + variant + QStringLiteral(".y");
        const generatorrun::RunResult r = generatorrun::runPython(
            {QStringLiteral(TESSALY_LINEGRAMMAR), grammar, QStringLiteral("--variant"), variant, QStringLiteral("-o"), out});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.errors.contains(QStringLiteral("expr_without_variable : T_NEW class_name_reference ctor_arguments")),
                 qPrintable(r.errors));
        QVERIFY(!QFile::exists(out));
    }
}

void tst_line_parser::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parts");  // "(empty)" marks an empty part
    QTest::addColumn<QString>("op");     // "none" for no operator

    QTest::newRow("chain") << "$a->b->c" << "$a, b, c" << "->";
    QTest::newRow("call inside chain") << "$a->b()->c" << "$a, b(), c" << "->";
    QTest::newRow("open method call") << "$a->b(" << "$a, b(" << "->";
    QTest::newRow("open call at end") << "$a->b->c(" << "$a, b, c(" << "->";
    QTest::newRow("trailing arrow") << "$a->b->" << "$a, b, (empty)" << "->";
    QTest::newRow("this arrow") << "$this->" << "$this, (empty)" << "->";
    QTest::newRow("argument of open call") << "foo($x->y" << "$x, y" << "->";
    QTest::newRow("argument of open method") << "$a->b($c" << "$c" << "->";
    QTest::newRow("open call in open call") << "foo(bar(" << "bar(" << "none";
    QTest::newRow("later chain wins") << "$x = $a->b" << "$a, b" << "->";
    QTest::newRow("open function call") << "foo(" << "foo(" << "none";
    QTest::newRow("variable") << "$a" << "$a" << "none";
    QTest::newRow("static call") << "Foo::bar(" << "bar" << "::";
    // (A constant named CONST would scan as the keyword const.)
    QTest::newRow("class constant") << "Foo::SIZE" << "Foo, SIZE" << "::";
    QTest::newRow("trailing scope") << "Foo::" << "(empty)" << "::";
    QTest::newRow("static field") << "Foo::$bar" << "Foo::$bar" << "::";
    QTest::newRow("static field chain") << "Foo::$bar->baz" << "Foo, $bar, baz" << "->";
    QTest::newRow("indexed variable") << "$a[1]->b" << "$a[1], b" << "->";
    QTest::newRow("bare new") << "new" << "" << "none";
    QTest::newRow("open constructor") << "new Foo(" << "" << "none";
    QTest::newRow("open index") << "$a->b[" << "" << "none";
}

void tst_line_parser::split()
{
    QFETCH(QString, text);
    QFETCH(QString, parts);
    QFETCH(QString, op);
    TCILineParser parser;
    parser.GetLines() = QStringList{QStringLiteral("<?php ") + text + QStringLiteral(" ;?>")};
    parser.Parse();
    QStringList shown;
    for (const QString &part : parser.Parts())
        shown << (part.isEmpty() ? QStringLiteral("(empty)") : part);
    QCOMPARE(shown.join(QStringLiteral(", ")), parts);
    QCOMPARE(parser.Operator().isEmpty() ? QStringLiteral("none") : parser.Operator(), op);
}

TESSALY_TEST(tst_line_parser)
#include "tst_line_parser.moc"
