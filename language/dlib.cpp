#include "language/dlib.h"

#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

ELexLibError::ELexLibError(const QString &message)
    : FMessage(message), FUtf8(message.toUtf8())
{
}

QStringList dlibSplitLines(const QString &text)
{
    QStringList lines;
    qsizetype begin = 0;
    const qsizetype n = text.size();
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(begin, i - begin));
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            begin = i + 1;
        }
    }
    if (begin < n)
        lines.append(text.mid(begin));
    return lines;
}

void dlibCopyText(QString &to, const QString &from)
{
    const qsizetype n = from.size();
    if (to.isDetached() && to.capacity() >= n) {
        to.resize(n);
        if (n > 0)
            std::memcpy(static_cast<void *>(to.data()), from.constData(), std::size_t(n) * sizeof(QChar));
    } else {
        to = QString(from.constData(), n);
    }
}

TLexerParserBase::TLexerParserBase()
{
    yylineno = 0;
    yyclear();
}

TLexerParserBase::~TLexerParserBase() = default;

bool TLexerParserBase::FetchLine()
{
    if (yylineno >= FLines.size())
        return false;
    yyline = FLines.at(yylineno);
    ++yylineno;
    yycolno = 1;
    // The line goes in reversed behind a line feed, so that reading from
    // the top gives its characters in order and then the line feed,
    // whatever line ending the text had.
    const int n = int(yyline.size());
    if (FBuf.size() < std::size_t(n) + 2)
        FBuf.resize(std::size_t(n) + 2);
    char16_t *buf = FBuf.data();
    const char16_t *line = reinterpret_cast<const char16_t *>(yyline.constData());
    buf[1] = u'\n';
    for (int i = 0; i < n; ++i)
        buf[n + 1 - i] = line[i];
    bufptr = n + 1;
    return true;
}

char16_t TLexerParserBase::get_char()
{
    if (bufptr == 0 && !FetchLine()) {
        yyeof = true;
        return 0;
    }
    yyeof = false;
    const char16_t c = FBuf[std::size_t(bufptr)];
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

void TLexerParserBase::GiveBack(const char16_t *text, int from, int to)
{
    if (to <= from)
        return;
    const std::size_t need = std::size_t(bufptr) + std::size_t(to - from) + 1;
    if (FBuf.size() < need)
        FBuf.resize(need);
    char16_t *buf = FBuf.data();
    for (int i = to - 1; i >= from; --i)
        buf[++bufptr] = text[i];
    yycolno -= to - from;
}

void TLexerParserBase::SetText(const char16_t *text, int n)
{
    if (yytext.isDetached() && yytext.capacity() >= n) {
        yytext.resize(n);
        if (n > 0)
            std::memcpy(static_cast<void *>(yytext.data()), text, std::size_t(n) * sizeof(char16_t));
    } else {
        yytext = QString(reinterpret_cast<const QChar *>(text), n);
    }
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
    if (!yyeof) {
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
    FCloseTagEnded = false;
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

// The transitions of a scanner's tables in a form for look-up by character:
// the 256 characters fall into classes that no character set of the tables
// tells apart, and every state has one target per class (-1: none). The
// generated tables stay as they are; this form is derived from them once per
// process and shared by every scanner object that uses them.
struct TScannerRows {
    // What the driver needs of a state, in one place.
    struct State {
        int markBegin, markEnd;  // the state's marks in TScannerTables::marks
        int topMatch;            // the lowest rule matching here, 0 for none
        bool dead;               // no transitions
    };
    std::uint16_t classOf[256];  // class of each character as read (folding included)
    std::uint16_t wideClass;     // class of every character above 255 (read as '_')
    int classCount = 0;
    std::vector<State> states;
    std::vector<std::int32_t> next;  // [state * classCount + class]
    std::vector<char> skipped;       // by token number: yylex does not hand it out
};

namespace {

char16_t foldForAutomaton(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + (u'a' - u'A'));
    if (c > 255)
        return u'_';
    return c;
}

std::unique_ptr<TScannerRows> buildRows(const TScannerTables &t)
{
    auto rows = std::make_unique<TScannerRows>();
    const int transitionCount = t.transitionStart[t.stateCount];
    // Characters with the same membership in every set used are one class.
    std::vector<int> used;
    {
        std::vector<bool> seen;
        for (int k = 0; k < transitionCount; ++k) {
            const int cs = t.transitions[k].charSet;
            if (std::size_t(cs) >= seen.size())
                seen.resize(std::size_t(cs) + 1);
            if (!seen[std::size_t(cs)]) {
                seen[std::size_t(cs)] = true;
                used.push_back(cs);
            }
        }
    }
    std::map<std::vector<bool>, int> classes;
    std::uint16_t classOfFolded[256];
    std::vector<unsigned> representative;
    for (unsigned c = 0; c < 256; ++c) {
        std::vector<bool> signature(used.size());
        for (std::size_t i = 0; i < used.size(); ++i)
            signature[i] = t.charSets[used[i]].contains(c);
        auto [it, added] = classes.emplace(std::move(signature), int(classes.size()));
        if (added)
            representative.push_back(c);
        classOfFolded[c] = std::uint16_t(it->second);
    }
    rows->classCount = int(classes.size());
    for (unsigned c = 0; c < 256; ++c)
        rows->classOf[c] = classOfFolded[foldForAutomaton(char16_t(c))];
    rows->wideClass = classOfFolded[u'_'];
    for (int k = 0; k < t.skippedCount; ++k) {
        const int token = t.skippedTokens[k];
        if (token < 0)
            continue;
        if (std::size_t(token) >= rows->skipped.size())
            rows->skipped.resize(std::size_t(token) + 1);
        rows->skipped[std::size_t(token)] = 1;
    }
    rows->states.resize(std::size_t(t.stateCount));
    for (int s = 0; s < t.stateCount; ++s) {
        // Matches are listed lowest rule first; the driver pushed them last
        // to first, so the first one ended on top of the stack.
        rows->states[std::size_t(s)] = {t.markStart[s], t.markStart[s + 1],
                                        t.matchStart[s] != t.matchStart[s + 1] ? t.matches[t.matchStart[s]] : 0,
                                        t.transitionStart[s] == t.transitionStart[s + 1]};
    }
    rows->next.assign(std::size_t(t.stateCount) * std::size_t(rows->classCount), -1);
    for (int s = 0; s < t.stateCount; ++s) {
        std::int32_t *row = rows->next.data() + std::size_t(s) * std::size_t(rows->classCount);
        for (int cls = 0; cls < rows->classCount; ++cls) {
            // The first transition in table order whose set holds the class.
            for (int k = t.transitionStart[s]; k < t.transitionStart[s + 1]; ++k) {
                if (t.charSets[t.transitions[k].charSet].contains(representative[std::size_t(cls)])) {
                    row[cls] = t.transitions[k].target;
                    break;
                }
            }
        }
    }
    return rows;
}

const TScannerRows *rowsFor(const TScannerTables &t)
{
    static std::mutex lock;
    static std::unordered_map<const TScannerTables *, std::unique_ptr<TScannerRows>> all;
    const std::lock_guard<std::mutex> guard(lock);
    auto &rows = all[&t];
    if (!rows)
        rows = buildRows(t);
    return rows.get();
}

}  // namespace

int TLexerParserBase::yydrive(const TScannerTables &t)
{
    if (FRowsFor != &t) {
        FRows = rowsFor(t);
        FRowsFor = &t;
    }
    const TScannerRows &rows = *FRows;
    const std::size_t classCount = std::size_t(rows.classCount);
    const TScannerRows::State *states = rows.states.data();
    const std::int32_t *next = rows.next.data();
    const int *marks = t.marks;
    int *pos = yypos.data();
    if (FToken.size() < 64)
        FToken.resize(64);
    for (;;) {
        // Start: the state by the start condition and the line position, the
        // text carried by yymore. The carried text stays in yytext (its only
        // holder then), and the characters read now are appended to it at
        // the end, so a long here-document or comment collected piece by
        // piece is never copied whole again.
        if (yylastchar != 0)
            yylstate = yylastchar == u'\n' ? 1 : 0;
        yystate = yysstate + yylstate;
        const int carried = int(yystext.size());
        if (carried > 0) {
            yytext = std::move(yystext);
            yystext = QString();
        }
        yymatches = 0;
        yydone = false;

        // Scan: walk the automaton as far as it goes, marking the rules that
        // accept on the way. Of the match stack only the top is kept: the
        // lowest rule matching in the last state that had matches. (Every
        // rule matched in this walk was marked in it at a length of 1 or
        // more, so the search down the stack would stop at the top.) The
        // read position lives in a local while the walk runs; the column
        // follows from it (each character taken from the buffer adds one).
        int s = yystate;
        int topRule = 0;
        char16_t *read = FToken.data();  // the characters read in this walk
        int readCap = int(FToken.size());
        int n = 0;  // characters read in this walk
        bool atEnd = false;
        int bp = bufptr;
        int colBase = yycolno + bp;  // yycolno == colBase - bp
        const char16_t *buf = FBuf.data();
        for (;;) {
            const TScannerRows::State &st = states[s];
            for (int k = st.markBegin; k < st.markEnd; ++k) {
                const int rule = marks[k];
                if (rule > yymaxrules) {
                    bufptr = bp;
                    yycolno = colBase - bp;
                    fatal(QStringLiteral("too many rules"));
                }
                if (rule >= 1)
                    pos[rule] = carried + n;
            }
            if (st.topMatch != 0)
                topRule = st.topMatch;
            if (st.dead)
                break;
            char16_t c;
            if (bp > 0) {
                c = buf[bp];
                --bp;
            } else {
                bufptr = bp;
                yycolno = colBase - bp;
                c = get_char();
                if (yyeof) {
                    atEnd = true;
                    break;
                }
                bp = bufptr;
                colBase = yycolno + bp;
                buf = FBuf.data();
            }
            if (n == readCap) {
                FToken.resize(std::size_t(readCap) * 2);
                read = FToken.data();
                readCap = int(FToken.size());
            }
            read[n++] = c;
            const std::size_t cls = c < 256 ? rows.classOf[c] : rows.wideClass;
            const int target = next[std::size_t(s) * classCount + cls];
            if (target < 0)
                break;
            s = target;
        }
        if (!atEnd) {
            bufptr = bp;
            yycolno = colBase - bp;
        }
        yystate = s;
        yyactchar = foldForAutomaton(n > 0 ? read[n - 1] : char16_t(0));
        if (atEnd) {
            // End of input: a partly matched token is dropped.
            yyclear();
            yyreturn(0);
            return 0;
        }

        // Action: the rule on top of the match stack that accepted, with the
        // text it accepted; what was read beyond goes back to the input.
        const int rule = topRule >= 1 && topRule <= yymaxrules && pos[topRule] != 0 ? topRule : 0;
        const int keep = rule != 0 ? pos[rule] : 0;
        if (keep >= carried) {
            if (keep - carried == n - 1 && std::size_t(bufptr) + 1 < FBuf.size()) {
                // The usual case: the one character read past the token.
                FBuf[std::size_t(++bufptr)] = read[n - 1];
                --yycolno;
            } else {
                GiveBack(read, keep - carried, n);
            }
            if (carried == 0)
                SetText(read, keep);
            else
                yytext.append(reinterpret_cast<const QChar *>(read), keep - carried);
        } else {
            // The whole text goes back, the carried part too.
            GiveBack(read, 0, n);
            GiveBack(reinterpret_cast<const char16_t *>(yytext.constData()), keep, carried);
            yytext.truncate(keep);
        }
        if (rule != 0) {
            pos[rule] = 0;
            yylastchar = keep > carried ? read[keep - carried - 1] : keep > 0 ? yytext.at(keep - 1).unicode() : char16_t(0);
            yyrule = rule;
            yyaction(rule);
        } else {
            yylastchar = 0;
            if (!yydefault() && yywrap()) {
                yyclear();
                yyreturn(0);
            }
        }
        if (!yydone)
            continue;
        if (yyretval < 0 || std::size_t(yyretval) >= rows.skipped.size() || !rows.skipped[std::size_t(yyretval)])
            return yyretval;
    }
}
