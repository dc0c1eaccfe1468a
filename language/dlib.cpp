#include "language/dlib.h"

ELexLibError::ELexLibError(const QString &message)
    : FMessage(message), FUtf8(message.toUtf8())
{
}

QStringList dlibSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(begin, i - begin));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            begin = i + 1;
        }
    }
    if (begin < n)
        lines.append(text.mid(begin));
    return lines;
}

TLexerParserBase::TLexerParserBase()
{
    yylineno = 0;
    yyclear();
}

TLexerParserBase::~TLexerParserBase() = default;

char16_t TLexerParserBase::get_char()
{
    if (bufptr == 0 && yylineno < FLines.size()) {
        yyline = FLines.at(yylineno);
        ++yylineno;
        yycolno = 1;
        // The line goes in reversed behind a line feed, so that reading from
        // the top gives its characters in order and then the line feed,
        // whatever line ending the text had.
        const int n = int(yyline.size());
        PutBuf(1, u'\n');
        for (int i = 0; i < n; ++i)
            PutBuf(n + 1 - i, yyline.at(i).unicode());
        bufptr = n + 1;
    }
    if (bufptr == 0)
        return 0;
    const char16_t c = GetBuf(bufptr);
    --bufptr;
    ++yycolno;
    return c;
}

void TLexerParserBase::unget_char(char16_t c)
{
    PutBuf(bufptr + 1, c);
    ++bufptr;
    --yycolno;
}

void TLexerParserBase::put_char(char16_t)
{
    // Echoed text has no destination: characters no rule matches vanish.
}

void TLexerParserBase::yymore()
{
    yystext = yytext;
}

void TLexerParserBase::yyless(int n)
{
    if (n < 0)
        n = 0;
    for (int i = int(yytext.size()) - 1; i >= n; --i)
        unget_char(yytext.at(i).unicode());
    if (n < yytext.size())
        yytext.truncate(n);
}

void TLexerParserBase::yyreturn(int n)
{
    yyretval = n;
    yydone = true;
}

void TLexerParserBase::yyreturnc(char16_t c)
{
    yyreturn(int(c));
}

void TLexerParserBase::start(int n)
{
    yysstate = n;
}

void TLexerParserBase::yy_push_state(int n)
{
    if (!FStateStack)
        FStateStack = std::make_unique<QList<int>>();
    FStateStack->append(yysstate);
    start(n);
}

void TLexerParserBase::yy_pop_state()
{
    if (FStateStack && !FStateStack->isEmpty())
        start(FStateStack->takeLast());
}

void TLexerParserBase::yynew()
{
    if (yylastchar != 0)
        yylstate = yylastchar == u'\n' ? 1 : 0;
    yystate = yysstate + yylstate;
    yytext = yystext;
    yystext.clear();
    yymatches = 0;
    yydone = false;
}

void TLexerParserBase::yyscan()
{
    const char16_t c = get_char();
    yytext.append(QChar(c));
    // Only the automaton sees the folded character: ASCII letters match
    // their lower-case rules and everything past Latin-1 behaves like "_",
    // so such letters can be part of identifiers.
    char16_t folded = c;
    if (folded >= u'A' && folded <= u'Z')
        folded = char16_t(folded + (u'a' - u'A'));
    else if (folded > 255)
        folded = u'_';
    yyactchar = folded;
}

void TLexerParserBase::yymark(int n)
{
    if (n > yymaxrules)
        fatal(QStringLiteral("too many rules"));
    if (n >= 1)
        yypos[std::size_t(n)] = int(yytext.size());
}

void TLexerParserBase::yymatch(int n)
{
    ++yymatches;
    SetMatch(yymatches, n);
}

bool TLexerParserBase::yyfind(int &n)
{
    auto position = [this](int rule) {
        return rule >= 1 && rule <= yymaxrules ? yypos[std::size_t(rule)] : 0;
    };
    while (yymatches > 0 && position(GetMatch(yymatches)) == 0)
        --yymatches;
    if (yymatches > 0) {
        n = GetMatch(yymatches);
        yyless(yypos[std::size_t(n)]);
        yypos[std::size_t(n)] = 0;
        yylastchar = yytext.isEmpty() ? char16_t(0) : yytext.back().unicode();
        return true;
    }
    yyless(0);
    yylastchar = 0;
    return false;
}

bool TLexerParserBase::yydefault()
{
    yyactchar = get_char();
    bool result;
    if (yyactchar != 0) {
        put_char(yyactchar);
        result = true;
    } else {
        yylstate = 1;
        result = false;
    }
    yylastchar = yyactchar;
    return result;
}

void TLexerParserBase::Restart()
{
    FreeStateStack();
    yylineno = 0;
    yyclear();
}

void TLexerParserBase::yyclear()
{
    bufptr = 0;
    yysstate = 2;
    yylstate = 1;
    yylastchar = 0;
    yytext.clear();
    yystext.clear();
}

void TLexerParserBase::fatal(const QString &message) const
{
    throw ELexLibError(QStringLiteral("LexLib: ") + message);
}

int TLexerParserBase::GetScannerInt(int kind) const
{
    // Short open tags (1) and ASP-style tags (2) are always off.
    if (kind == 4)
        return FHereDocLabelLen;
    return 0;
}

QString TLexerParserBase::GetScannerStr(int kind) const
{
    if (kind == 3)
        return FHereDocLabel;
    return QString();
}

void TLexerParserBase::PutBuf(int index, char16_t c)
{
    if (index < 0)
        return;
    if (std::size_t(index) >= FBuf.size())
        FBuf.resize(std::size_t(index) + 1);
    FBuf[std::size_t(index)] = c;
}

char16_t TLexerParserBase::GetBuf(int index) const
{
    if (index < 0 || std::size_t(index) >= FBuf.size())
        return 0;
    return FBuf[std::size_t(index)];
}

void TLexerParserBase::SetMatch(int index, int rule)
{
    if (index < 0)
        return;
    if (std::size_t(index) >= FMatchStack.size())
        FMatchStack.resize(std::size_t(index) + 1);
    FMatchStack[std::size_t(index)] = rule;
}

int TLexerParserBase::GetMatch(int index) const
{
    if (index < 0 || std::size_t(index) >= FMatchStack.size())
        return 0;
    return FMatchStack[std::size_t(index)];
}

int TLexerParserBase::yydrive(const TScannerTables &t)
{
    for (;;) {
        yynew();
        for (;;) {
            const int s = yystate;
            for (int k = t.markStart[s]; k < t.markStart[s + 1]; ++k)
                yymark(t.marks[k]);
            // Pushed from the last to the first, so that the lowest rule
            // number of this length ends on top of the match stack.
            for (int k = t.matchStart[s + 1] - 1; k >= t.matchStart[s]; --k)
                yymatch(t.matches[k]);
            const int tBegin = t.transitionStart[s];
            const int tEnd = t.transitionStart[s + 1];
            if (tBegin == tEnd)
                break;  // dead state
            yyscan();
            if (yyactchar == 0) {
                // End of input: a partly matched token is dropped.
                yyclear();
                yyreturn(0);
                return 0;
            }
            int target = -1;
            for (int k = tBegin; k < tEnd; ++k) {
                if (t.charSets[t.transitions[k].charSet].contains(yyactchar)) {
                    target = t.transitions[k].target;
                    break;
                }
            }
            if (target < 0)
                break;
            yystate = target;
        }
        int rule = 0;
        if (yyfind(rule)) {
            yyrule = rule;
            yyaction(rule);
        } else if (!yydefault() && yywrap()) {
            yyclear();
            yyreturn(0);
        }
        if (!yydone)
            continue;
        bool skipped = false;
        for (int k = 0; k < t.skippedCount; ++k) {
            if (t.skippedTokens[k] == yyretval) {
                skipped = true;
                break;
            }
        }
        if (!skipped)
            return yyretval;
    }
}
