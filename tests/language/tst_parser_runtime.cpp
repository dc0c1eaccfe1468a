// The parser run time's building blocks over generated toy tables: symbol
// names, the error event, and the action search with its history.

#include "language/dyacclib.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ToyParsers.h"
#include "tests/language/toy_calc_tokens.h"

#include <QTest>

using namespace toy_calc_tokens;

// Exercises the parts a generated parser is made of one by one, with no scanner attached and
// yyparse never called. The searches in the tables are checked against what yytables() returns: a
// test picks a state with enough entries, asks yyact or yygoto for one of its symbols and compares
// the answer with the entry itself. No state number is written down, so the toy grammar can change
// without breaking these tests. Each test makes its own parser, since yyact leaves its history
// behind in the object.
class tst_parser_runtime : public QObject {
    Q_OBJECT

private slots:
    void constructionState();
    void yyerrorCallsTheEventWhenAssigned();
    void tokenNames_data();
    void tokenNames();
    void yyactRecordsNonMatchingEntries();
    void yygotoFindsTheTarget();
};

void tst_parser_runtime::constructionState()
{
    TToyCalcParser p;
    QVERIFY(!p.OnError);
    // Differs from 0, which is the end-of-input token, so a new parser doesn't look as if it had
    // already reached the end.
    QCOMPARE(p.yychar, -1);
    QCOMPARE(p.yynerrs, 0);
    QCOMPARE(p.yyflag, 0);
    QCOMPARE(p.yyerrflag, 0);
    QCOMPARE(TToyCalcParser::yymaxdepth, 10240);
}

void tst_parser_runtime::yyerrorCallsTheEventWhenAssigned()
{
    TToyCalcParser p;
    p.yyerror(QStringLiteral("nobody listens"), 1);  // no handler: nothing happens
    QStringList seen;
    p.OnError = [&seen](const QString &message, int code) {
        seen << QStringLiteral("%1|%2").arg(message).arg(code);
    };
    p.yyerror(QStringLiteral("oops"), -1);
    // One entry only: the message sent before the handler was assigned is dropped, not kept for
    // later.
    QCOMPARE(seen, QStringList{QStringLiteral("oops|-1")});
}

void tst_parser_runtime::tokenNames_data()
{
    QTest::addColumn<int>("symbol");
    QTest::addColumn<QString>("name");
    QTest::newRow("end") << 0 << QStringLiteral("$end");
    QTest::newRow("accept") << -1 << QStringLiteral("$accept");
    QTest::newRow("nonterminal") << -2 << QStringLiteral("unknown");
    QTest::newRow("error") << 256 << QStringLiteral("$error");
    QTest::newRow("semicolon") << int(';') << QStringLiteral("';'");
    QTest::newRow("blank") << 32 << QStringLiteral("' '");
    QTest::newRow("latin-1") << 0xe9 << QStringLiteral("'\u00e9'");
    QTest::newRow("tab") << 9 << QStringLiteral("'\\t'");
    // Tab has its short escape, while line feed takes the hexadecimal form with two upper-case
    // digits, as 31 gives 1F.
    QTest::newRow("line feed") << 10 << QStringLiteral("'\\0x0A'");
    QTest::newRow("control 1") << 1 << QStringLiteral("'\\0x01'");
    QTest::newRow("control 31") << 31 << QStringLiteral("'\\0x1F'");
    QTest::newRow("first named") << 257 << QStringLiteral("NUM");
    QTest::newRow("last named") << int(LIST) << QStringLiteral("LIST");
    QTest::newRow("precedence-only name") << int(UMINUS) << QStringLiteral("UMINUS");
    // Relies on UMINUS having the highest token number of the grammar.
    QTest::newRow("beyond the grammar") << int(UMINUS) + 1 << QStringLiteral("unknown token");
}

void tst_parser_runtime::tokenNames()
{
    QFETCH(int, symbol);
    QFETCH(QString, name);
    TToyCalcParser p;
    QCOMPARE(p.yytokname(symbol), name);
}

void tst_parser_runtime::yyactRecordsNonMatchingEntries()
{
    TToyCalcParser p;
    const TParserTables &t = p.yytables();
    // A state with at least five action entries.
    int state = -1;
    // A state's entries run from actionStart[s] up to, but not including, actionStart[s + 1], so
    // the array has one element more than there are states.
    for (int s = 0; s < t.stateCount && state < 0; ++s) {
        if (t.actionStart[s + 1] - t.actionStart[s] >= 5)
            state = s;
    }
    QVERIFY(state >= 0);
    const int first = t.actionStart[state];
    const int count = t.actionStart[state + 1] - first;

    // A value no search would produce, to show that a failed search leaves act alone.
    int act = 12345;
    QVERIFY(!p.yyact(state, 9999, act));
    QCOMPARE(act, 12345);
    QCOMPARE(p.yyhistorycount(), count);
    // With first = 20 and count = 5 this compares entries 24, 23, 22 and 21.
    for (int i = 0; i < 4; ++i)  // newest first: the last entries of the list
        QCOMPARE(p.yyhistory(i), t.actions[first + count - 1 - i].sym);

    // A hit after one miss: the count starts again from 0 for each search.
    QVERIFY(p.yyact(state, t.actions[first + 1].sym, act));
    QCOMPARE(act, t.actions[first + 1].act);
    QCOMPARE(p.yyhistorycount(), 1);
    QCOMPARE(p.yyhistory(0), t.actions[first].sym);
    QCOMPARE(p.yyhistory(1), t.actions[first + count - 1].sym);  // older entries stay

    QVERIFY(p.yyact(state, t.actions[first].sym, act));
    QCOMPARE(p.yyhistorycount(), 0);
    // States outside 0 to stateCount - 1 are refused instead of being used as an index.
    QVERIFY(!p.yyact(-1, 0, act));
    QVERIFY(!p.yyact(t.stateCount, 0, act));
}

void tst_parser_runtime::yygotoFindsTheTarget()
{
    TToyCalcParser p;
    const TParserTables &t = p.yytables();
    int state = -1;
    // Takes the first state that has a goto entry at all.
    for (int s = 0; s < t.stateCount && state < 0; ++s) {
        if (t.gotoStart[s + 1] > t.gotoStart[s])
            state = s;
    }
    QVERIFY(state >= 0);
    const TParserAction &entry = t.gotos[t.gotoStart[state]];
    int target = -1;
    QVERIFY(p.yygoto(state, entry.sym, target));
    QCOMPARE(target, entry.act);
    // Symbol -1, named $accept by yytokname, has no goto here.
    QVERIFY(!p.yygoto(state, -1, target));
    QVERIFY(!p.yygoto(t.stateCount, entry.sym, target));
}

TESSALY_TEST(tst_parser_runtime)
#include "tst_parser_runtime.moc"
