// The scanner run time's building blocks, driven by hand: input lines and
// the push-back buffer, token text, marks and matches, start states.

#include "language/dlib.h"
#include "tests/common/TestSupport.h"

#include <QTest>

namespace {

// A generated scanner supplies yylex and yyaction; here both are stubs. The tests call the
// inherited steps themselves, in the order they want to examine.
class TBareScanner : public TLexerParserBase {
public:
    int yylex() override { return 0; }

protected:
    void yyaction(int) override {}
};

}  // namespace

// Each test creates its own scanner, so the order of the tests does not matter and no state passes
// between them.
class tst_scanner_runtime : public QObject {
    Q_OBJECT

private slots:
    void constructionClearsState();
    void getCharGivesEveryLineWithALineFeed();
    void getCharAtEndTouchesNoCounters();
    void ungetCharAndBufferGrowth();
    void yylessGivesBackLastCharacterFirst();
    void yyscanFoldsOnlyForTheAutomaton();
    void yymarkBeyondTheRuleLimit();
    void yyfindTakesTheTopMarkedRule();
    void yyfindWithoutRuleGivesEverythingBack();
    void yydefaultConsumesOneCharacter();
    void yynewPicksTheLineStartState_data();
    void yynewPicksTheLineStartState();
    void yymoreCarriesTextIntoTheNextToken();
    void startStateStack();
    void yyclearKeepsLinesAndStack();
    void yyreturnSetsTheToken();
    void scannerSettings();
    void splitLines_data();
    void splitLines();
};

void tst_scanner_runtime::constructionClearsState()
{
    TBareScanner s;
    QVERIFY(s.FLines.isEmpty());
    QCOMPARE(s.yylineno, 0);
    QCOMPARE(s.bufptr, 0);
    // 2 is the number of the predefined start condition. Together with the line start flag of 1
    // below, it lets the first token match rules that need the start of a line.
    QCOMPARE(s.yysstate, 2);
    QCOMPARE(s.yylstate, 1);
    QCOMPARE(s.yylastchar, char16_t(0));
    QVERIFY(s.yytext.isEmpty());
    // The stack is not created until the first push, so a null pointer is a normal state that code
    // reading it has to expect.
    QVERIFY(!s.FStateStack);
    QCOMPARE(s.FHereDocLabelLen, 0);
    QVERIFY(s.FHereDocLabel.isEmpty());
}

void tst_scanner_runtime::getCharGivesEveryLineWithALineFeed()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("ab"), QString(), QStringLiteral("c")};
    struct Step {
        char16_t c;
        int line;
        int colAfter;
    };
    // The column after a read is that of the next character. "ab" plus its line feed takes columns
    // 1 to 3 and leaves the counter at 4; the next line starts counting afresh.
    const Step steps[] = {
        {u'a', 1, 2}, {u'b', 1, 3}, {u'\n', 1, 4},  // the line feed is column n + 1
        {u'\n', 2, 2},                              // an empty line is a line feed alone
        {u'c', 3, 2}, {u'\n', 3, 3},
    };
    for (const Step &step : steps) {
        QCOMPARE(s.get_char(), step.c);
        QCOMPARE(s.yylineno, step.line);
        QCOMPARE(s.yycolno, step.colAfter);
    }
    // The current line is kept without the added line feed, and it is still there after its last
    // character was read.
    QCOMPARE(s.yyline, QStringLiteral("c"));
    QCOMPARE(s.get_char(), char16_t(0));
}

void tst_scanner_runtime::getCharAtEndTouchesNoCounters()
{
    TBareScanner s;
    // With no lines at all the end is reached on the first read, and the line counter stays at 0.
    QCOMPARE(s.get_char(), char16_t(0));
    QCOMPARE(s.yylineno, 0);
    s.FLines = {QStringLiteral("x")};
    s.get_char();
    s.get_char();
    // Reading "x" and its line feed leaves the column at 3. Further reads give 0 and must not move
    // it, or positions reported at the end would depend on how often the end was read.
    const int col = s.yycolno;
    QCOMPARE(s.get_char(), char16_t(0));
    QCOMPARE(s.get_char(), char16_t(0));
    QCOMPARE(s.yylineno, 1);
    QCOMPARE(s.yycolno, col);
}

void tst_scanner_runtime::ungetCharAndBufferGrowth()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("xy")};
    QCOMPARE(s.get_char(), u'x');
    QCOMPARE(s.yycolno, 2);
    s.unget_char(u'q');
    QCOMPARE(s.yycolno, 1);
    // bufptr counts the characters waiting. "y" and the line feed were left after the first read,
    // and the pushed "q" makes three.
    QCOMPARE(s.bufptr, 3);
    // The buffer hands out the character pushed last first. It need not be the one that was read
    // before: "q" never occurred in the line.
    QCOMPARE(s.get_char(), u'q');
    QCOMPARE(s.get_char(), u'y');

    // No fixed capacity: a store far past the end grows the array.
    s.PutBuf(5000, u'z');
    QCOMPARE(s.GetBuf(5000), u'z');
    // Growing the array fills the gap with zeros, so a place that was never written reads as 0.
    QCOMPARE(s.GetBuf(4999), char16_t(0));
    s.SetMatch(3000, 42);
    QCOMPARE(s.GetMatch(3000), 42);
    // Reading past the end of the match array gives 0 and does not fail.
    QCOMPARE(s.GetMatch(7000), 0);

    // A long line goes through the buffer whole.
    TBareScanner t;
    // A fresh scanner is used because the stores above wrote directly into the buffer of the first
    // one.
    t.FLines = {QString(20000, u'w')};
    int count = 0;
    while (t.get_char() == u'w')
        ++count;
    QCOMPARE(count, 20000);
}

void tst_scanner_runtime::yylessGivesBackLastCharacterFirst()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("abcd")};
    for (int i = 0; i < 4; ++i)
        s.yyscan();
    QCOMPARE(s.yytext, QStringLiteral("abcd"));
    QCOMPARE(s.yycolno, 5);
    // Keeping one character gives back "d", then "c", then "b". The buffer returns the last one
    // pushed first, so they are read again in their original order, and the column drops from 5 to
    // 2.
    s.yyless(1);
    QCOMPARE(s.yytext, QStringLiteral("a"));
    QCOMPARE(s.yyleng(), 1);
    QCOMPARE(s.yycolno, 2);
    QCOMPARE(s.get_char(), u'b');
    QCOMPARE(s.get_char(), u'c');
    QCOMPARE(s.get_char(), u'd');
    QCOMPARE(s.get_char(), u'\n');

    // This text never came from the input. It shows that yyless works from the token text alone,
    // so an action that changes the text also changes what is given back.
    s.yytext = QStringLiteral("xyz");
    s.yyless(3);  // nothing to give back
    QCOMPARE(s.yytext, QStringLiteral("xyz"));
    s.yyless(0);
    QVERIFY(s.yytext.isEmpty());
    QCOMPARE(s.get_char(), u'x');
}

void tst_scanner_runtime::yyscanFoldsOnlyForTheAutomaton()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("Az\u0416\u00e9")};
    s.yyscan();
    // The folded character is for the transition tables only. The token text, checked at the end,
    // keeps the capital letter and the character above 255 as they were read.
    QCOMPARE(s.yyactchar, u'a');
    s.yyscan();
    QCOMPARE(s.yyactchar, u'z');
    s.yyscan();
    QCOMPARE(s.yyactchar, u'_');  // above 255
    s.yyscan();
    QCOMPARE(s.yyactchar, u'\u00e9');  // Latin-1 letters stay themselves
    QCOMPARE(s.yytext, QStringLiteral("Az\u0416\u00e9"));
}

void tst_scanner_runtime::yymarkBeyondTheRuleLimit()
{
    TBareScanner s;
    s.yytext = QStringLiteral("abc");
    s.yymark(256);
    // Marking a rule stores the current length of the text under the rule's number, here 3. That
    // is how yyfind later knows how much belongs to the token.
    QCOMPARE(s.yypos[256], 3);
    try {
        s.yymark(257);
        QFAIL("no exception");
    } catch (const ELexLibError &e) {
        QCOMPARE(e.message(), QStringLiteral("LexLib: too many rules"));
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("LexLib: too many rules"));
    }
    try {
        // The caller passes the bare reason and fatal puts the "LexLib: " prefix in front.
        s.fatal(QStringLiteral("bad table"));
        QFAIL("no exception");
    } catch (const ELexLibError &e) {
        QCOMPARE(e.message(), QStringLiteral("LexLib: bad table"));
    }
}

void tst_scanner_runtime::yyfindTakesTheTopMarkedRule()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("abc")};
    s.yynew();
    s.yyscan();  // "a": rules 4 and 2 accept here, 2 ends on top
    s.yymark(2);
    s.yymark(4);
    // The order of these calls decides: the list is searched from its end, so the rule entered
    // last at a position is tried first.
    s.yymatch(4);
    s.yymatch(2);
    s.yyscan();
    s.yyscan();  // "abc": rule 7 passes through without accepting
    s.yymatch(7);
    QCOMPARE(s.yymatches, 3);
    int rule = 0;
    // The search begins with rule 7, which has no mark and is passed over. Rule 2 is next and has
    // a mark of length 1, so the text is cut to "a".
    QVERIFY(s.yyfind(rule));
    QCOMPARE(rule, 2);
    QCOMPARE(s.yytext, QStringLiteral("a"));
    QCOMPARE(s.yypos[2], 0);  // used up
    // Only the mark of the chosen rule is cleared; that of rule 4 remains.
    QCOMPARE(s.yypos[4], 1);
    // The last character of the accepted token is remembered, and yynew uses it to tell whether
    // the next token starts a line.
    QCOMPARE(s.yylastchar, u'a');
    QCOMPARE(s.get_char(), u'b');  // "bc" was given back
}

void tst_scanner_runtime::yyfindWithoutRuleGivesEverythingBack()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("ab")};
    s.yynew();
    s.yyscan();
    s.yyscan();
    s.yymatch(3);  // never marked
    int rule = -1;
    // Rule 3 was entered as a match but never marked, so it does not count. All that was read goes
    // back and the column returns to 1, leaving the input as it was before the attempt.
    QVERIFY(!s.yyfind(rule));
    QVERIFY(s.yytext.isEmpty());
    QCOMPARE(s.yylastchar, char16_t(0));
    QCOMPARE(s.yycolno, 1);
    QCOMPARE(s.get_char(), u'a');
}

void tst_scanner_runtime::yydefaultConsumesOneCharacter()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("q")};
    // The flag is set to a value other than its default so that a change by yydefault would show.
    s.yylstate = 0;
    QVERIFY(s.yydefault());
    QCOMPARE(s.yylastchar, u'q');
    QVERIFY(s.yydefault());
    QCOMPARE(s.yylastchar, u'\n');
    // Consuming a line feed does not change the flag here. It is yynew that works it out from
    // yylastchar at the next token, while the end of the input sets it directly.
    QCOMPARE(s.yylstate, 0);
    QVERIFY(!s.yydefault());  // end of input
    QCOMPARE(s.yylstate, 1);
    QCOMPARE(s.yylastchar, char16_t(0));
}

void tst_scanner_runtime::yynewPicksTheLineStartState_data()
{
    QTest::addColumn<int>("lastChar");
    QTest::addColumn<int>("lstateBefore");
    QTest::addColumn<int>("expectedState");
    // Start state 6: 6 inside a line, 7 at the start of one.
    QTest::newRow("after a line feed") << 10 << 0 << 7;
    // The flag says line start, but a known last character overrules it. In the two rows below
    // there is no last character, so the flag decides.
    QTest::newRow("after a letter") << int('x') << 1 << 6;
    QTest::newRow("no previous token keeps the flag (start)") << 0 << 1 << 7;
    QTest::newRow("no previous token keeps the flag (inside)") << 0 << 0 << 6;
}

void tst_scanner_runtime::yynewPicksTheLineStartState()
{
    QFETCH(int, lastChar);
    QFETCH(int, lstateBefore);
    QFETCH(int, expectedState);
    TBareScanner s;
    s.start(6);
    s.yylastchar = char16_t(lastChar);
    s.yylstate = lstateBefore;
    // A match count and a done flag are left over on purpose, so the checks below can see that
    // yynew clears them.
    s.yymatches = 5;
    s.yydone = true;
    s.yynew();
    QCOMPARE(s.yystate, expectedState);
    QCOMPARE(s.yymatches, 0);
    QVERIFY(!s.yydone);
}

void tst_scanner_runtime::yymoreCarriesTextIntoTheNextToken()
{
    TBareScanner s;
    s.yytext = QStringLiteral("/*");
    s.yymore();
    // yymore sets the text aside, and yynew makes it the beginning of the new token and empties
    // the store. The second yynew therefore starts with nothing: the effect lasts for one token.
    s.yynew();
    QCOMPARE(s.yytext, QStringLiteral("/*"));
    QVERIFY(s.yystext.isEmpty());
    s.yynew();
    QVERIFY(s.yytext.isEmpty());
}

void tst_scanner_runtime::startStateStack()
{
    TBareScanner s;
    s.yy_pop_state();  // no stack yet: nothing happens
    QCOMPARE(s.yysstate, 2);
    QVERIFY(!s.FStateStack);
    s.yy_push_state(4);
    QVERIFY(s.FStateStack);
    s.yy_push_state(8);
    QCOMPARE(s.yysstate, 8);
    // The list holds the states that were left, oldest first. The current state, 8, is not part of
    // it.
    QCOMPARE(*s.FStateStack, (QList<int>{2, 4}));
    s.yy_pop_state();
    QCOMPARE(s.yysstate, 4);
    s.yy_pop_state();
    QCOMPARE(s.yysstate, 2);
    // Unlike a push, start replaces the state without recording the old one, so the pop that
    // follows finds nothing to return to.
    s.start(10);
    s.yy_pop_state();  // empty stack: nothing happens
    QCOMPARE(s.yysstate, 10);
    s.FreeStateStack();
    QVERIFY(!s.FStateStack);
}

void tst_scanner_runtime::yyclearKeepsLinesAndStack()
{
    TBareScanner s;
    s.FLines = {QStringLiteral("abc")};
    // One read loads the line, which leaves characters waiting in the buffer and sets the line
    // counter to 1. Without it the checks of bufptr and yylineno would say nothing.
    s.get_char();
    s.yy_push_state(4);
    s.yytext = QStringLiteral("t");
    s.yystext = QStringLiteral("u");
    s.yylastchar = u'x';
    s.yylstate = 0;
    s.yyclear();
    QCOMPARE(s.bufptr, 0);
    QCOMPARE(s.yysstate, 2);
    QCOMPARE(s.yylstate, 1);
    QCOMPARE(s.yylastchar, char16_t(0));
    QVERIFY(s.yytext.isEmpty());
    QVERIFY(s.yystext.isEmpty());
    // The counter, the lines and the stack survive, so yyclear alone does not prepare the scanner
    // for a new text.
    QCOMPARE(s.yylineno, 1);
    QCOMPARE(s.FLines.size(), 1);
    QVERIFY(s.FStateStack && s.FStateStack->size() == 1);
}

void tst_scanner_runtime::yyreturnSetsTheToken()
{
    TBareScanner s;
    s.yyreturn(300);
    // Returning a token sets a flag and a value; it does not leave the calling function. The flag
    // is reset by hand below so that the second call has something to show.
    QVERIFY(s.yydone);
    QCOMPARE(s.yyretval, 300);
    s.yydone = false;
    s.yyreturnc(u';');
    QVERIFY(s.yydone);
    QCOMPARE(s.yyretval, int(';'));
    QVERIFY(s.yywrap());
}

void tst_scanner_runtime::scannerSettings()
{
    TBareScanner s;
    s.FHereDocLabel = QStringLiteral("EOT");
    s.FHereDocLabelLen = 3;
    QCOMPARE(s.GetScannerInt(1), 0);  // short open tags: off
    QCOMPARE(s.GetScannerInt(2), 0);  // ASP-style tags: off
    QCOMPARE(s.GetScannerInt(4), 3);
    // Integers and strings have separate numbers. Asking for a number that belongs to the other
    // kind gives 0 or an empty string, not an error.
    QCOMPARE(s.GetScannerInt(3), 0);
    QCOMPARE(s.GetScannerStr(3), QStringLiteral("EOT"));
    QCOMPARE(s.GetScannerStr(4), QString());
}

void tst_scanner_runtime::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text has no lines at all, so a scanner given this result reaches the end without a
    // single line feed.
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("no final break") << QStringLiteral("a\nb") << QStringList{"a", "b"};
    // A final break ends the last line and does not add an empty one, so "a" and "a\n" give the
    // same list.
    QTest::newRow("final break") << QStringLiteral("a\n") << QStringList{"a"};
    // "\r\n" counts as one break; taken as two it would put an empty line between "a" and "b" and
    // shift all later line numbers.
    QTest::newRow("crlf and cr") << QStringLiteral("a\r\nb\rc") << QStringList{"a", "b", "c"};
    QTest::newRow("empty lines") << QStringLiteral("\n\nx") << QStringList{"", "", "x"};
}

void tst_scanner_runtime::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(dlibSplitLines(text), lines);
}

TESSALY_TEST(tst_scanner_runtime)
#include "tst_scanner_runtime.moc"
