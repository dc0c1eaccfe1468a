// A scanner generated from a toy rule file, driven through yylex: longest
// match, rule order, start conditions, line starts, yyless, yymore,
// trailing context, case folding and the end of the input.

#include "language/dlib.h"
#include "tests/common/TestSupport.h"
#include "tests/language/ToyScanners.h"

#include <QTest>

namespace {

// A copy of what the scanner holds right after yylex returns. The copy is needed because the next
// call replaces the text and moves the counters.
struct Tok {
    int token;
    QString text;
    int line;
    // The column of the first character, counted from 1.
    int col;
};

// Resets the scanner for a new input the way every owner does.
void load(TLexerParserBase &s, const QStringList &lines)
{
    // The lines are replaced first and Restart follows, before the next yylex, so no character of
    // the new text is read under the state left by the old one.
    s.FLines = lines;
    s.Restart();
}

// Collects tokens until yylex returns 0. The zero itself is not stored, so an input without tokens
// gives an empty list.
QList<Tok> scanAll(TLexerParserBase &s, const QStringList &lines)
{
    load(s, lines);
    QList<Tok> result;
    // The limit stops a scanner that keeps returning tokens without moving on, for example one
    // that gives its whole match back and meets the same rule again. The test then fails on its
    // comparison instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        const int token = s.yylex();
        if (token == 0)
            return result;
        // After a token yycolno is the column of the next character, so taking off the length
        // gives the start. For "bb" in "a  bb" it is 6, and 6 - 2 = 4.
        result.append({token, s.yytext, s.yylineno, s.yycolno - s.yyleng()});
    }
    qWarning("scanner does not end");
    return result;
}

QList<int> tokens(const QList<Tok> &toks)
{
    QList<int> result;
    for (const Tok &t : toks)
        result.append(t.token);
    return result;
}

QStringList texts(const QList<Tok> &toks)
{
    QStringList result;
    for (const Tok &t : toks)
        result.append(t.text);
    return result;
}

}  // namespace

class tst_scanner_rules : public QObject {
    Q_OBJECT

private slots:
    void emptyInputGivesTokenZero();
    void lastLineEndsInALineFeed();
    void longestMatchAndLowestRule_data();
    void longestMatchAndLowestRule();
    void upperCaseMatchesLowerCaseRules();
    void charactersAbove255AreIdentifierLetters();
    void columnsOfTokens();
    void yylessZeroRescansUnderANewStartState();
    void yymoreAndTheStateStack();
    void unterminatedTokenAtTheEndIsDropped();
    void lineStartRules();
    void trailingContext();
    void endOfLineAnchor();
    void inclusiveConditionAndUnmatchedCharacters();
    void scannerIsReusable();
    void tooManyRules();
};

void tst_scanner_rules::emptyInputGivesTokenZero()
{
    TToyScanner s;
    load(s, {});
    QCOMPARE(s.yylex(), 0);
    // A second call after the end has to give 0 again. The line counter stays at 0 because no line
    // was ever read.
    QCOMPARE(s.yylex(), 0);
    QCOMPARE(s.yylineno, 0);
}

void tst_scanner_rules::lastLineEndsInALineFeed()
{
    TToyScanner s;
    // A text without a final line break still has one after its last line,
    // and that line feed ends the token before it.
    const QList<Tok> toks = scanAll(s, dlibSplitLines(QStringLiteral("a\r\nfoo")));
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_NEWLINE, TOK_ID, TOK_NEWLINE}));
    QCOMPARE(toks.at(2).text, QStringLiteral("foo"));
    QCOMPARE(toks.at(3).text, QStringLiteral("\n"));
    QCOMPARE(toks.at(3).line, 2);
}

// The expected lists leave out the line feed that ends each input, because the test takes it off
// before comparing.
void tst_scanner_rules::longestMatchAndLowestRule_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QStringList>("expectedTexts");
    // Two rules can match the same two characters here. At equal length the order of the rules
    // decides.
    QTest::newRow("keyword before identifier") << QStringLiteral("if")
        << QList<int>{TOK_IF} << QStringList{"if"};
    QTest::newRow("longer identifier beats keyword") << QStringLiteral("iffy")
        << QList<int>{TOK_ID} << QStringList{"iffy"};
    QTest::newRow("earlier identifier rule beats later keyword") << QStringLiteral("else")
        << QList<int>{TOK_ID} << QStringList{"else"};
    // The first two equal signs go together because the longer match wins; the single one later
    // gives TOK_ASSIGN.
    QTest::newRow("== over =") << QStringLiteral("a==b=c")
        << QList<int>{TOK_ID, TOK_EQ, TOK_ID, TOK_ASSIGN, TOK_ID}
        << QStringList{"a", "==", "b", "=", "c"};
    QTest::newRow("real over integer") << QStringLiteral("12.5 7")
        << QList<int>{TOK_REAL, TOK_NUM} << QStringList{"12.5", "7"};
    // "12." matches the integer only: the "." is given back, matches no
    // rule and is consumed silently.
    QTest::newRow("fallback to the shorter match") << QStringLiteral("12.y")
        << QList<int>{TOK_NUM, TOK_ID} << QStringList{"12", "y"};
}

void tst_scanner_rules::longestMatchAndLowestRule()
{
    QFETCH(QString, input);
    QFETCH(QList<int>, expected);
    QFETCH(QStringList, expectedTexts);
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {input});
    // The input is one line, so the last token has to be its line feed. Taking it off here also
    // checks it.
    QCOMPARE(toks.takeLast().token, int(TOK_NEWLINE));
    QCOMPARE(tokens(toks), expected);
    QCOMPARE(texts(toks), expectedTexts);
}

void tst_scanner_rules::upperCaseMatchesLowerCaseRules()
{
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {QStringLiteral("IF If iF ELSEIF")});
    toks.removeLast();
    // Letters are folded for matching, while the text keeps the case of the input, as the next
    // check shows. ELSEIF is taken whole as one identifier of six letters.
    QCOMPARE(tokens(toks), (QList<int>{TOK_IF, TOK_IF, TOK_IF, TOK_ID}));
    QCOMPARE(texts(toks), (QStringList{"IF", "If", "iF", "ELSEIF"}));
}

void tst_scanner_rules::charactersAbove255AreIdentifierLetters()
{
    TToyScanner s;
    // "пример_2 x\u00e9 ж" and a letter outside the Basic Multilingual Plane
    const QString input = QStringLiteral("\u043f\u0440\u0438\u043c\u0435\u0440_2 x\u00e9 \u0436")
                          + QString::fromUcs4(U"\U0001D49C");
    QList<Tok> toks = scanAll(s, {input});
    toks.removeLast();
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_ID, TOK_ID}));
    QCOMPARE(toks.at(0).text, QStringLiteral("\u043f\u0440\u0438\u043c\u0435\u0440_2"));
    // The second letter is 233, below the limit, so it reaches the rules as itself and not as an
    // underscore.
    QCOMPARE(toks.at(1).text, QStringLiteral("x\u00e9"));
    QCOMPARE(toks.at(2).text, QStringLiteral("\u0436") + QString::fromUcs4(U"\U0001D49C"));
}

void tst_scanner_rules::columnsOfTokens()
{
    TToyScanner s;
    const QList<Tok> toks = scanAll(s, {QStringLiteral("a  bb"), QStringLiteral("\tccc == 1")});
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_ID, TOK_NEWLINE, TOK_ID, TOK_EQ, TOK_NUM,
                                       TOK_NEWLINE}));
    // In the first line "a" is column 1, "bb" column 4 and the line feed column 6. In the second
    // the tab counts as one column, so "ccc" starts at 2, "==" at 6, "1" at 9 and the line feed at
    // 10.
    const QList<int> cols = {1, 4, 6, 2, 6, 9, 10};
    const QList<int> lines = {1, 1, 1, 2, 2, 2, 2};
    for (int i = 0; i < toks.size(); ++i) {
        QCOMPARE(toks.at(i).col, cols.at(i));
        QCOMPARE(toks.at(i).line, lines.at(i));
    }
}

void tst_scanner_rules::yylessZeroRescansUnderANewStartState()
{
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {QStringLiteral("a @tag @ b")});
    toks.removeLast();
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_TAG, TOK_HASH, TOK_ID}));
    QCOMPARE(texts(toks), (QStringList{"a", "@tag", "@", "b"}));
    // Giving characters back also moves the column back, so the token found in the second pass
    // still starts at column 3.
    QCOMPARE(toks.at(1).col, 3);
}

void tst_scanner_rules::yymoreAndTheStateStack()
{
    TToyScanner s;
    // The star inside "a*b" has no slash after it and must not end the comment.
    load(s, {QStringLiteral("x /* a*b"), QStringLiteral("c */ y")});
    QCOMPARE(s.yylex(), int(TOK_ID));
    QCOMPARE(s.yylex(), int(TOK_COMMENT));
    // The whole comment, over the line break, in one token.
    QCOMPARE(s.yytext, QStringLiteral("/* a*b\nc */"));
    QCOMPARE(s.yysstate, toy_conditions::initial());
    // Popping the last entry empties the list but does not delete it, so both its presence and its
    // size are checked.
    QVERIFY(s.FStateStack && s.FStateStack->isEmpty());
    QCOMPARE(s.yylex(), int(TOK_ID));
    QCOMPARE(s.yytext, QStringLiteral("y"));

    // Pushed from the inclusive condition, the comment returns to it.
    load(s, {QStringLiteral("~/**/-")});
    QCOMPARE(s.yylex(), int(TOK_COMMENT));
    QCOMPARE(s.yysstate, toy_conditions::loose());
    QCOMPARE(s.yylex(), int(TOK_DASH));
}

void tst_scanner_rules::unterminatedTokenAtTheEndIsDropped()
{
    TToyScanner s;
    load(s, {QStringLiteral("a /* never closed")});
    QCOMPARE(s.yylex(), int(TOK_ID));
    QCOMPARE(s.yylex(), 0);
    // The end of input resets the start state; the stack is the owner's.
    QCOMPARE(s.yysstate, toy_conditions::initial());
    QVERIFY(s.yytext.isEmpty());
    // The comment pushed a state and never reached its end, so one entry remains although the
    // start state was reset.
    QVERIFY(s.FStateStack && s.FStateStack->size() == 1);
    QCOMPARE(s.yylex(), 0);
}

void tst_scanner_rules::lineStartRules()
{
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {QStringLiteral("#define x #define"), QStringLiteral("#if")});
    // The second "#define" stands inside a line, so it falls apart into "#" and the identifier
    // "define". "#if" on the next line is at a line start again and is one token.
    QCOMPARE(tokens(toks), (QList<int>{TOK_DIRECTIVE, TOK_ID, TOK_HASH, TOK_ID, TOK_NEWLINE,
                                       TOK_DIRECTIVE, TOK_NEWLINE}));
    QCOMPARE(toks.at(0).text, QStringLiteral("#define"));
    QCOMPARE(toks.at(5).text, QStringLiteral("#if"));
}

void tst_scanner_rules::trailingContext()
{
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {QStringLiteral("abcd abc")});
    toks.removeLast();
    // "ab" is a token of its own when "cd" follows. The following letters help the match but are
    // given back, so "cd" comes next as an identifier at column 3. In "abc" the context is
    // incomplete and the whole word is one identifier.
    QCOMPARE(tokens(toks), (QList<int>{TOK_AB, TOK_ID, TOK_ID}));
    QCOMPARE(texts(toks), (QStringList{"ab", "cd", "abc"}));
    QCOMPARE(toks.at(1).col, 3);
}

void tst_scanner_rules::endOfLineAnchor()
{
    TToyScanner s;
    QList<Tok> toks = scanAll(s, {QStringLiteral("x x"), QStringLiteral("xy")});
    // The first "x" is followed by a space, the second by the line feed, which stays in the input
    // and gives its own token. In "xy" the identifier is longer than the "x" alone.
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_X_AT_END, TOK_NEWLINE, TOK_ID, TOK_NEWLINE}));
    QCOMPARE(toks.at(1).text, QStringLiteral("x"));
}

void tst_scanner_rules::inclusiveConditionAndUnmatchedCharacters()
{
    TToyScanner s;
    // "-" has no rule outside LOOSE: it is consumed without a token. LOOSE
    // keeps the rules without a condition.
    QList<Tok> toks = scanAll(s, {QStringLiteral("a-b ~ c-d ! e-f")});
    toks.removeLast();
    // Three dashes are read but one becomes a token, the one between "~" and "!". Those two
    // characters switch the condition and give no token themselves.
    QCOMPARE(tokens(toks), (QList<int>{TOK_ID, TOK_ID, TOK_ID, TOK_DASH, TOK_ID, TOK_ID, TOK_ID}));
    QCOMPARE(texts(toks), (QStringList{"a", "b", "c", "-", "d", "e", "f"}));
}

void tst_scanner_rules::scannerIsReusable()
{
    TToyScanner s;
    const QList<Tok> first = scanAll(s, {QStringLiteral("~ a /* open")});
    // There is no line feed token because the open comment swallows it and is then dropped at the
    // end of the input.
    QCOMPARE(tokens(first), (QList<int>{TOK_ID}));
    const QList<Tok> second = scanAll(s, {QStringLiteral("b-c")});
    QCOMPARE(tokens(second), (QList<int>{TOK_ID, TOK_ID, TOK_NEWLINE}));
    QCOMPARE(second.at(0).line, 1);
}

void tst_scanner_rules::tooManyRules()
{
    TManyRulesScanner s;
    load(s, {QStringLiteral("zz256q")});
    // Rule number 256 still works, because the limit is inclusive. The second input reaches a rule
    // beyond it and yylex throws.
    QCOMPARE(s.yylex(), 256);
    load(s, {QStringLiteral("a")});
    try {
        s.yylex();
        // QFAIL returns from the test at once, so a scan that does not throw cannot pass
        // unnoticed.
        QFAIL("no exception");
    } catch (const ELexLibError &e) {
        QCOMPARE(e.message(), QStringLiteral("LexLib: too many rules"));
    }
}

TESSALY_TEST(tst_scanner_rules)
#include "tst_scanner_rules.moc"
