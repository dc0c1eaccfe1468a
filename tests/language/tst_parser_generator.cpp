// The parser table generator as a build step: the form of the tables it
// writes, clear messages for faulty grammars, and the same output for the
// same input.

#include "language/dyacclib.h"
#include "tests/common/TestSupport.h"
#include "tests/language/GeneratorRun.h"
#include "tests/language/ToyParsers.h"
#include "tests/language/toy_calc_tokens.h"

#include <QFile>
#include <QTest>

namespace {

using generatorrun::readAll;
using generatorrun::RunResult;
using generatorrun::runPython;

// Runs the generator script in Python, with the script and the bison program taken from macros set
// by the build. The grammar yields two files, the tables at output and the token numbers at
// tokens. The caller judges the run by its exit code and its error text.
RunResult runGenerator(const QString &grammar, const QString &output, const QString &tokens)
{
    return runPython({QStringLiteral(TESSALY_PARSERGEN), grammar, QStringLiteral("-o"), output,
                      QStringLiteral("--tokens"), tokens, QStringLiteral("--bison"),
                      QStringLiteral(TESSALY_BISON)});
}

}  // namespace

// The first two tests look at the toy calculator parser that was generated during the build. The
// others run the generator themselves on grammars in the sandbox and check its messages, exit code
// and files.
class tst_parser_generator : public QObject {
    Q_OBJECT

private slots:
    void tokenNumbersFollowTheDeclarations();
    void tableForm();
    void faultyGrammars_data();
    void faultyGrammars();
    void conflictsAreReportedAgainstTheGrammar();
    void sameInputSameOutput();
};

// Named tokens are numbered upwards from 257 in the order of declaration, so moving a declaration
// in the grammar changes the numbers. The six from 257 to 262 are also the parser's token count.
void tst_parser_generator::tokenNumbersFollowTheDeclarations()
{
    // %token NUM IDENT PRINT SHOW LIST, then UMINUS from %right.
    QCOMPARE(int(toy_calc_tokens::NUM), 257);
    QCOMPARE(int(toy_calc_tokens::IDENT), 258);
    QCOMPARE(int(toy_calc_tokens::LIST), 261);
    QCOMPARE(int(toy_calc_tokens::UMINUS), 262);
    QCOMPARE(toy_calc_tokens::yymaxtoken, 262);
    TToyCalcParser p;
    QCOMPARE(p.yytables().tokenCount, 6);
}

// Checks the layout that code reading the tables can rely on: negative symbols for nonterminals,
// negative actions for reductions, and 0 for accepting.
void tst_parser_generator::tableForm()
{
    TToyCalcParser p;
    const TParserTables &t = p.yytables();
    // Rule 0 is $accept: start $end.
    QCOMPARE(t.rules[0].len, 2);
    QCOMPARE(t.rules[0].sym, -1);
    QCOMPARE(QString::fromLatin1(t.nonterminalNames[0]), QStringLiteral("$accept"));
    QCOMPARE(QString::fromLatin1(t.nonterminalNames[1]), QStringLiteral("program"));
    int accepts = 0;
    int midRules = 0;
    // Names that start with $@ stand for actions in the middle of a rule, and the toy grammar is
    // expected to have exactly one.
    for (int i = 0; i < t.nonterminalCount; ++i)
        midRules += QString::fromLatin1(t.nonterminalNames[i]).startsWith(QStringLiteral("$@"));
    QCOMPARE(midRules, 1);
    // The entries of state s run from actionStart[s] up to, but not including, actionStart[s + 1].
    // The start arrays therefore need one element more than there are states, and the same holds
    // for gotoStart.
    for (int s = 0; s < t.stateCount; ++s) {
        const int begin = t.actionStart[s];
        const int end = t.actionStart[s + 1];
        // A state with a default reduction has no action entries.
        if (t.yyd[s] != 0) {
            // A default reduction is stored as the negated rule number. Rule 0 cannot appear here,
            // because accepting is an action entry of its own.
            QVERIFY(t.yyd[s] < 0 && -t.yyd[s] < t.ruleCount);
            QCOMPARE(begin, end);
        }
        // Shifts (and the accepting entry) first, then reductions; each
        // group by ascending token number.
        bool inReductions = false;
        // Starting below 0 lets the end token, number 0, be the first entry of a group.
        int lastSym = -1;
        for (int k = begin; k < end; ++k) {
            const TParserAction &a = t.actions[k];
            const bool reduction = a.act < 0;
            // Accepting is possible only on the end token. Its action 0 is not negative, so it
            // counts as part of the shift group.
            if (a.act == 0) {
                QCOMPARE(a.sym, 0);
                ++accepts;
            }
            if (reduction && !inReductions) {
                inReductions = true;
                // The order starts anew for the reductions. Shifts on 40 and 257 followed by
                // reductions on 0 and 41 are thus in order.
                lastSym = -1;
            }
            QVERIFY2(!inReductions || reduction, "a shift after a reduction");
            // The comparison is strict, so it also rules out two entries for the same token within
            // a group.
            QVERIFY2(a.sym > lastSym, "entries out of token order");
            lastSym = a.sym;
        }
        // The symbol of $accept is -1, and no state has a goto on it, so goto symbols start at -2.
        // The target state is positive, as nothing leads back to state 0.
        for (int k = t.gotoStart[s]; k < t.gotoStart[s + 1]; ++k)
            QVERIFY(t.gotos[k].sym <= -2 && t.gotos[k].act > 0);
    }
    QCOMPARE(accepts, 1);
}

// Each row pairs a faulty grammar with a part of the message it must cause. Where the part starts
// with a number between colons, that is the line in the grammar: B stands on the fourth line of
// its text, hence ":4:".
void tst_parser_generator::faultyGrammars_data()
{
    QTest::addColumn<QByteArray>("grammar");
    QTest::addColumn<QString>("message");
    QTest::newRow("no class") << QByteArray("%%\ns : 'a' ;\n") << QStringLiteral(":1: error: missing %class");
    QTest::newRow("no rules section") << QByteArray("%class TP\n%token A\n")
                                      << QStringLiteral("missing '%%' before the rules");
    QTest::newRow("undeclared symbol") << QByteArray("%class TP\n%%\ns : 'a'\n  | B ;\n")
        << QStringLiteral(":4: error: B is neither a declared token nor a nonterminal");
    QTest::newRow("value beyond the rule") << QByteArray("%class TP\n%%\ns : 'a' 'b' { $$ = $3; } ;\n")
        << QStringLiteral(":3: error: $3 beyond the 2 symbols before this action");
    // Only symbols before the action count. The rule has two symbols, but 'b' comes after the
    // action, so $2 is already out of range there.
    QTest::newRow("mid-rule value beyond") << QByteArray("%class TP\n%%\ns : 'a' { $$ = $2; } 'b' ;\n")
        << QStringLiteral(":3: error: $2 beyond the 1 symbols before this action");
    QTest::newRow("typed value") << QByteArray("%class TP\n%%\ns : 'a' { $<x>1; } ;\n")
        << QStringLiteral("must be followed by '$' or a symbol number");
    QTest::newRow("missing semicolon") << QByteArray("%class TP\n%%\ns : 'a'\n")
        << QStringLiteral("is not ended with ';'");
    QTest::newRow("token as left side") << QByteArray("%class TP\n%token A\n%%\nA : 'a' ;\n")
        << QStringLiteral(":4: error: A is a token");
    QTest::newRow("unknown start") << QByteArray("%class TP\n%start t\n%%\ns : 'a' ;\n")
        << QStringLiteral("start symbol t has no rules");
    // Without %start the first left side, s, is the start symbol. Nothing reachable from s uses u.
    QTest::newRow("useless rule") << QByteArray("%class TP\n%%\ns : 'a' ;\nu : 'b' ;\n")
        << QStringLiteral(":4: error: rule can never be used");
    QTest::newRow("unterminated action") << QByteArray("%class TP\n%%\ns : 'a' { if (x) { ;\n")
        << QStringLiteral(":3: error: unterminated action");
    QTest::newRow("reserved name") << QByteArray("%class TP\n%%\nyy_mid_1 : 'a' ;\n")
        << QStringLiteral("reserved");
    QTest::newRow("numbered token") << QByteArray("%class TP\n%left A 300\n%%\ns : A ;\n")
        << QStringLiteral("token numbers are given by the order of declaration");
    // The grammar has no conflict, so expecting one makes bison itself fail. Only "error:" is
    // compared, because the wording is bison's own.
    QTest::newRow("bison's own complaint") << QByteArray("%class TP\n%expect 1\n%%\ns : 'a' ;\n")
        << QStringLiteral("error:");
    QTest::newRow("yacc conflicts and expect") << QByteArray("%class TP\n%yacc-conflicts\n%expect 1\n%%\ns : 'a' ;\n")
        << QStringLiteral("%yacc-conflicts and %expect exclude each other");
}

void tst_parser_generator::faultyGrammars()
{
    QFETCH(QByteArray, grammar);
    QFETCH(QString, message);
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/faulty");
    const QString file = testsupport::writeFile(dir + QStringLiteral("/g.y"), grammar);
    const QString out = dir + QStringLiteral("/g_parser.inc");
    // All rows write to the same paths, so an output left by an earlier run has to be removed
    // before the final check can prove that this run wrote none.
    QFile::remove(out);
    const RunResult r = runGenerator(file, out, dir + QStringLiteral("/g_tokens.h"));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
    // The message must name the grammar file as it was passed in, also when the complaint comes
    // from bison.
    QVERIFY2(r.errors.contains(file), qPrintable(r.errors));
    QVERIFY(!QFile::exists(out));
}

// After "IF s" an ELSE can be shifted or the shorter rule reduced. The three grammars show this
// conflict reported, expected and silenced.
void tst_parser_generator::conflictsAreReportedAgainstTheGrammar()
{
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/conflict");
    // The dangling else: one shift/reduce conflict, resolved as a shift.
    const QString file = testsupport::writeFile(
        dir + QStringLiteral("/c.y"),
        "%class TP\n%token IF ELSE X\n%%\n"
        "s : IF s\n  | IF s ELSE s\n  | X\n  ;\n");
    const RunResult r = runGenerator(file, dir + QStringLiteral("/c_parser.inc"),
                                     dir + QStringLiteral("/c_tokens.h"));
    // A conflict is only a warning, so the tables are still produced.
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.errors.contains(QStringLiteral("shift/reduce")), qPrintable(r.errors));
    // The name of the intermediate file handed to bison must not show in the messages, which have
    // to point to the grammar the user can edit.
    QVERIFY2(!r.errors.contains(QStringLiteral(".bison.y")), qPrintable(r.errors));
    QVERIFY2(r.errors.contains(file), qPrintable(r.errors));

    // Declared with %expect, the same grammar builds quietly.
    const QString quiet = testsupport::writeFile(
        dir + QStringLiteral("/q.y"),
        "%class TP\n%token IF ELSE X\n%expect 1\n%%\n"
        "s : IF s\n  | IF s ELSE s\n  | X\n  ;\n");
    const RunResult q = runGenerator(quiet, dir + QStringLiteral("/q_parser.inc"),
                                     dir + QStringLiteral("/q_tokens.h"));
    QCOMPARE(q.exitCode, 0);
    QVERIFY2(q.errors.isEmpty(), qPrintable(q.errors));

    // With %yacc-conflicts, shift/reduce and reduce/reduce conflicts and the
    // rules they leave unused are resolved as yacc does, quietly.
    const QString yacc = testsupport::writeFile(
        dir + QStringLiteral("/y.y"),
        "%class TP\n%token IF ELSE X\n%yacc-conflicts\n%%\n"
        "s : IF s\n  | IF s ELSE s\n  | a\n  | b\n  ;\na : X ;\nb : X ;\n");
    // Both a and b can be reduced from X. As in yacc the earlier rule wins, so "b : X" is never
    // used, which must not cause a message here either.
    const RunResult y = runGenerator(yacc, dir + QStringLiteral("/y_parser.inc"),
                                     dir + QStringLiteral("/y_tokens.h"));
    QCOMPARE(y.exitCode, 0);
    QVERIFY2(y.errors.isEmpty(), qPrintable(y.errors));
}

// Both runs use the same grammar and the same output paths, so a difference can come only from the
// generator itself.
void tst_parser_generator::sameInputSameOutput()
{
    const QString grammar = QStringLiteral(TESSALY_LANGUAGE_TEST_DIR) + QStringLiteral("/toy_calc.y");
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/again");
    const QString out = dir + QStringLiteral("/toy_calc_parser.inc");
    const QString tokens = dir + QStringLiteral("/toy_calc_tokens.h");
    // This placeholder file is written just so that the directory exists before the generator
    // writes into it, since here the grammar lies elsewhere.
    testsupport::writeFile(dir + QStringLiteral("/.keep"), QByteArray());
    RunResult r = runGenerator(grammar, out, tokens);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    const QByteArray first = readAll(out);
    const QByteArray firstTokens = readAll(tokens);
    // Looking for known text in the first output makes sure that the later comparison is not one
    // between two empty files.
    QVERIFY(first.contains("void TToyCalcParser::yyaction(int yyruleno)"));
    QVERIFY(firstTokens.contains("NUM = 257,"));
    // Without removing the files, a second run that wrote nothing would still compare equal to the
    // first.
    QVERIFY(QFile::remove(out));
    QVERIFY(QFile::remove(tokens));
    r = runGenerator(grammar, out, tokens);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(readAll(out), first);
    QCOMPARE(readAll(tokens), firstTokens);
}

TESSALY_TEST(tst_parser_generator)
#include "tst_parser_generator.moc"
