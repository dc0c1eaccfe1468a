// Parsers generated from toy grammars, driven through yyparse: values and
// actions, error messages and codes, error recovery, and the stack limit.

#include "language/dyacclib.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ToyParsers.h"

#include <QTest>

namespace {

struct Error {
    QString message;
    int code;
};

struct CalcRun {
    TToyCalcLexer lexer;
    TToyCalcParser parser;
    QList<Error> errors;

    CalcRun()
    {
        parser.FScanner = &lexer;
        parser.OnError = [this](const QString &message, int code) { errors.append({message, code}); };
    }

    int parse(const QString &text)
    {
        lexer.FLines = dlibSplitLines(text);
        lexer.Restart();
        errors.clear();
        parser.FTrace.clear();
        return parser.yyparse();
    }
};

int parseNest(const QString &text, QList<Error> *errors = nullptr)
{
    TToyNestLexer lexer;
    TToyNestParser parser;
    parser.FScanner = &lexer;
    parser.OnError = [errors](const QString &message, int code) {
        if (errors)
            errors->append({message, code});
    };
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
    return parser.yyparse();
}

}  // namespace

class tst_parser_grammar : public QObject {
    Q_OBJECT

private slots:
    void acceptsAndRunsActions();
    void emptyInputIsAccepted();
    void valueCarriedOverByRulesWithoutFullValue();
    void syntaxErrorMessages_data();
    void syntaxErrorMessages();
    void secondErrorWithinThreeShiftsIsNotCounted();
    void errorsFurtherApartAreEachReported();
    void endOfInputDuringRecoveryAborts();
    void actionsCanAcceptAbortOrRaiseAnError();
    void firstErrorEndsAGrammarWithoutErrorRules();
    void stackLimit();
    void parserIsReusable();
};

void tst_parser_grammar::acceptsAndRunsActions()
{
    CalcRun run;
    QCOMPARE(run.parse(QStringLiteral("a = 6; print a * 7 - -2;\nlist (x, y, z);")), 0);
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(run.parser.yynerrs, 0);
    // The mid-rule action runs before the expression is read.
    QCOMPARE(run.parser.FTrace, (QStringList{"assign a", "44", "x,y,z"}));
    QCOMPARE(run.parser.FVars.value(QStringLiteral("a")), 6);
}

void tst_parser_grammar::emptyInputIsAccepted()
{
    CalcRun run;
    QCOMPARE(run.parse(QString()), 0);
    QCOMPARE(run.parse(QStringLiteral("\n\n")), 0);
    QVERIFY(run.errors.isEmpty());
}

void tst_parser_grammar::valueCarriedOverByRulesWithoutFullValue()
{
    CalcRun run;
    // carry is empty and has no action, so its value is what the reduction
    // before it left: the expression's. Negation and addition set only the
    // number, so the text is what the last reduction before them left: the
    // right operand's.
    QCOMPARE(run.parse(QStringLiteral("show -5; show 3 + 4; show (8);")), 0);
    QCOMPARE(run.parser.FTrace, (QStringList{"-5:5", "7:4", "8:8"}));
}

void tst_parser_grammar::syntaxErrorMessages_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    QTest::newRow("one expected symbol") << QStringLiteral("x ;")
        << QStringLiteral("syntax error, unexpected ';', expecting '='") << 1;
    QTest::newRow("two expected symbols") << QStringLiteral("list (a b")
        << QStringLiteral("syntax error, unexpected IDENT, expecting ')' or ','") << -1;
    // After "print 1" the state shifts '*', '+', '-', '/' and ';': only the
    // last two of the list are named.
    QTest::newRow("five expected symbols") << QStringLiteral("print 1 2")
        << QStringLiteral("syntax error, unexpected NUM, expecting '/' or ';'") << -1;
    // Shifts come before reductions in a state's list: here '*' and '/'
    // shift, ')' '+' '-' ';' reduce.
    QTest::newRow("shifts then reductions") << QStringLiteral("print 1 + 2 x")
        << QStringLiteral("syntax error, unexpected IDENT, expecting '-' or ';'") << -1;
    QTest::newRow("end of input") << QStringLiteral("print 1")
        << QStringLiteral("syntax error, unexpected $end, expecting '/' or ';'") << -1;
    QTest::newRow("character token") << QStringLiteral("print )")
        << QStringLiteral("syntax error, unexpected ')', expecting NUM or IDENT") << 1;
    QTest::newRow("control character token") << QStringLiteral("list (a \x01")
        << QStringLiteral("syntax error, unexpected '\\0x01', expecting ')' or ','") << 1;
}

void tst_parser_grammar::syntaxErrorMessages()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(int, code);
    CalcRun run;
    run.parse(input);
    QVERIFY(!run.errors.isEmpty());
    QCOMPARE(run.errors.first().message, message);
    QCOMPARE(run.errors.first().code, code);
    QCOMPARE(run.parser.yynerrs, 1);
}

void tst_parser_grammar::secondErrorWithinThreeShiftsIsNotCounted()
{
    CalcRun run;
    // Recovery shifts the error symbol and ";", then "print" is the only
    // token shifted before the second error: no message, no count.
    QCOMPARE(run.parse(QStringLiteral("print ; print ; x = 1; print x;")), 0);
    QCOMPARE(run.errors.size(), 1);
    QCOMPARE(run.errors.first().message,
             QStringLiteral("syntax error, unexpected ';', expecting NUM or IDENT"));
    QCOMPARE(run.parser.yynerrs, 1);
    QCOMPARE(run.parser.FTrace, (QStringList{"recovered", "recovered", "assign x", "1"}));
}

void tst_parser_grammar::errorsFurtherApartAreEachReported()
{
    CalcRun run;
    QCOMPARE(run.parse(QStringLiteral("print ; x = 1; print ;")), 0);
    QCOMPARE(run.errors.size(), 2);
    QCOMPARE(run.parser.yynerrs, 2);
}

void tst_parser_grammar::endOfInputDuringRecoveryAborts()
{
    CalcRun run;
    QCOMPARE(run.parse(QStringLiteral("print 1 +")), 1);
    QCOMPARE(run.errors.size(), 1);  // no further message
    QCOMPARE(run.errors.first().code, -1);
    QVERIFY(run.errors.first().message.startsWith(QStringLiteral("syntax error, unexpected $end")));
    QCOMPARE(run.parser.yynerrs, 1);
}

void tst_parser_grammar::actionsCanAcceptAbortOrRaiseAnError()
{
    CalcRun run;
    QCOMPARE(run.parse(QStringLiteral("print 1; . print ; this is never read")), 0);
    QCOMPARE(run.parser.FTrace, QStringList{"1"});
    QVERIFY(run.errors.isEmpty());

    QCOMPARE(run.parse(QStringLiteral("print 2; ! print 3;")), 1);
    QCOMPARE(run.parser.FTrace, QStringList{"2"});
    QVERIFY(run.errors.isEmpty());

    // An error raised by an action recovers without a message, but counts.
    QCOMPARE(run.parse(QStringLiteral("? ; print 4;")), 0);
    QVERIFY(run.errors.isEmpty());
    QCOMPARE(run.parser.yynerrs, 1);
    QCOMPARE(run.parser.FTrace, (QStringList{"recovered", "4"}));
}

void tst_parser_grammar::firstErrorEndsAGrammarWithoutErrorRules()
{
    QList<Error> errors;
    QCOMPARE(parseNest(QStringLiteral("((x)"), &errors), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().message, QStringLiteral("syntax error, unexpected $end, expecting ')'"));
    QCOMPARE(errors.first().code, -1);

    errors.clear();
    QCOMPARE(parseNest(QStringLiteral("(x))"), &errors), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().message, QStringLiteral("syntax error, unexpected ')', expecting $end"));
    QCOMPARE(errors.first().code, 1);

    QCOMPARE(parseNest(QStringLiteral("((x))")), 0);
}

void tst_parser_grammar::stackLimit()
{
    // n open parentheses put n + 3 states on the stack at the innermost
    // point: the start state, the parentheses, "x" (or s) and ")".
    const int deepest = TToyNestParser::yymaxdepth - 3;
    auto nested = [](int n) {
        return QString(n, u'(') + u'x' + QString(n, u')');
    };
    QList<Error> errors;
    QCOMPARE(parseNest(nested(deepest), &errors), 0);
    QVERIFY(errors.isEmpty());

    QCOMPARE(parseNest(nested(deepest + 1), &errors), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().message, QStringLiteral("yyparse stack overflow"));
    QCOMPARE(errors.first().code, 0);

    errors.clear();
    QCOMPARE(parseNest(QString(20000, u'('), &errors), 1);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().message, QStringLiteral("yyparse stack overflow"));
}

void tst_parser_grammar::parserIsReusable()
{
    CalcRun run;
    QCOMPARE(run.parse(QStringLiteral("print ;")), 0);
    QCOMPARE(run.parser.yynerrs, 1);
    QCOMPARE(run.parse(QStringLiteral("print 9;")), 0);
    QCOMPARE(run.parser.yynerrs, 0);
    QCOMPARE(run.parser.FTrace, QStringList{"9"});
}

TESSALY_TEST(tst_parser_grammar)
#include "tst_parser_grammar.moc"
