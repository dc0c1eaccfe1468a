/*
 * Answers the parse loop's questions about the generated tables: which action or goto a state has
 * for a symbol, and how a symbol is named in a message. The loop first tries the index from
 * yyindex, which is built once per set of tables and shared between parsers. When that look-up
 * fails or the index is not usable, yyact scans the state's list and records the symbols it passes
 * over. yysyntaxmessage turns that record into the expected symbols, so it has to run before
 * another yyact call resets the record.
 */
#include "language/dyacclib.h"

#include <mutex>
#include <unordered_map>

TBaseParser::TBaseParser() = default;

TBaseParser::~TBaseParser() = default;

void TBaseParser::yyerror(const QString &message, int code)
{
    // Calling an empty std::function throws, so without a handler the error is dropped here.
    if (OnError)
        OnError(message, code);
}

bool TBaseParser::yyact(int state, int sym, int &act)
{
    const TParserTables &t = yytables();
    // Only the count is reset; older symbols stay in FHistory, and readers must go by the count. A
    // state out of range thus leaves an empty history.
    FHistoryCount = 0;
    if (state < 0 || state >= t.stateCount)
        return false;
    for (int k = t.actionStart[state]; k < t.actionStart[state + 1]; ++k) {
        const TParserAction &entry = t.actions[k];
        if (entry.sym == sym) {
            act = entry.act;
            return true;
        }
        FHistory[3] = FHistory[2];
        FHistory[2] = FHistory[1];
        FHistory[1] = FHistory[0];
        FHistory[0] = entry.sym;
        ++FHistoryCount;
    }
    return false;
}

bool TBaseParser::yygoto(int state, int nonterminal, int &target) const
{
    const TParserTables &t = yytables();
    if (state < 0 || state >= t.stateCount)
        return false;
    for (int k = t.gotoStart[state]; k < t.gotoStart[state + 1]; ++k) {
        if (t.gotos[k].sym == nonterminal) {
            target = t.gotos[k].act;
            return true;
        }
    }
    return false;
}

QString TBaseParser::yytokname(int sym) const
{
    if (sym >= 1 && sym <= 255) {
        if (sym >= 32)
            return QStringLiteral("'") + QChar(char16_t(sym)) + QStringLiteral("'");
        if (sym == 9)
            return QStringLiteral("'\\t'");
        // Control characters and codes from 1 to 31 other than tab print as two hex digits: 10
        // gives '\0x0A'.
        return QStringLiteral("'\\0x%1'").arg(QString::number(sym, 16).toUpper().rightJustified(2, u'0'));
    }
    switch (sym) {
    case 0:
        return QStringLiteral("$end");
    case -1:
        return QStringLiteral("$accept");
    case yyerrortoken:
        return QStringLiteral("$error");
    default:
        break;
    }
    if (sym < -1)
        return QStringLiteral("unknown");
    const TParserTables &t = yytables();
    // Named tokens start at 257, so 258 reads tokenNames[1].
    if (sym - 257 < t.tokenCount)
        return QString::fromLatin1(t.tokenNames[sym - 257]);
    return QStringLiteral("unknown token");
}

QString TBaseParser::yysyntaxmessage() const
{
    QString message = QStringLiteral("syntax error, unexpected %1").arg(yytokname(yychar));
    // At most the last two symbols passed over are named, the older one first. A failed search
    // over 40, 41, 59 gives "expecting ')' or ';'".
    const int k = FHistoryCount < 2 ? FHistoryCount : 2;
    if (k == 2) {
        message += QStringLiteral(", expecting %1").arg(yytokname(FHistory[1]));
        message += QStringLiteral(" or %1").arg(yytokname(FHistory[0]));
    } else if (k == 1) {
        message += QStringLiteral(", expecting %1").arg(yytokname(FHistory[0]));
    }
    return message;
}

namespace {

std::unique_ptr<TParserIndex> buildIndex(const TParserTables &t)
{
    auto index = std::make_unique<TParserIndex>();
    constexpr int limit = 32767;
    if (t.stateCount >= limit || t.ruleCount >= limit)
        return index;  // not usable: the searches serve
    const int symbolCount = 257 + t.tokenCount;
    // Columns are handed out in order of first appearance, so a symbol without an action in any
    // state keeps -1 and takes no room in the action table.
    index->column.assign(std::size_t(symbolCount), -1);
    const int actionCount = t.actionStart[t.stateCount];
    for (int k = 0; k < actionCount; ++k) {
        const int sym = t.actions[k].sym;
        if (sym < 0 || sym >= symbolCount)
            return index;
        if (index->column[std::size_t(sym)] < 0)
            index->column[std::size_t(sym)] = std::int16_t(index->columnCount++);
    }
    // The empty mark cannot be 0 or -1, since these are accept and reduce by rule 1. The limit on
    // states and rules keeps real actions clear of it.
    index->actions.assign(std::size_t(t.stateCount) * std::size_t(index->columnCount), TParserIndex::none);
    for (int s = 0; s < t.stateCount; ++s) {
        std::int16_t *row = index->actions.data() + std::size_t(s) * std::size_t(index->columnCount);
        // The first entry of a symbol wins, as in the search.
        for (int k = t.actionStart[s]; k < t.actionStart[s + 1]; ++k) {
            std::int16_t &cell = row[index->column[std::size_t(t.actions[k].sym)]];
            if (cell == TParserIndex::none)
                cell = std::int16_t(t.actions[k].act);
        }
    }
    index->nonterminalCount = t.nonterminalCount;
    index->gotos.assign(std::size_t(t.stateCount) * std::size_t(t.nonterminalCount), -1);
    for (int s = 0; s < t.stateCount; ++s) {
        std::int16_t *row = index->gotos.data() + std::size_t(s) * std::size_t(t.nonterminalCount);
        for (int k = t.gotoStart[s]; k < t.gotoStart[s + 1]; ++k) {
            // Nonterminal -1 maps to 0, -2 to 1, and so on.
            const int i = -1 - t.gotos[k].sym;
            // A negative target would read as an empty cell, so such tables get a fresh index with
            // usable still false.
            if (i < 0 || i >= t.nonterminalCount || t.gotos[k].act < 0 || t.gotos[k].act >= limit)
                return std::make_unique<TParserIndex>();
            if (row[i] < 0)
                row[i] = std::int16_t(t.gotos[k].act);
        }
    }
    // Set last, so that each early return leaves the caller on the searches.
    index->usable = true;
    return index;
}

}  // namespace

const TParserIndex &TBaseParser::yyindex()
{
    const TParserTables &t = yytables();
    // The tables' address is the key, so yytables must return the same lasting object on each
    // call. After the first call a parser skips the lock.
    if (FIndexFor != &t) {
        static std::mutex lock;
        static std::unordered_map<const TParserTables *, std::unique_ptr<TParserIndex>> all;
        const std::lock_guard<std::mutex> guard(lock);
        auto &index = all[&t];
        if (!index)
            index = buildIndex(t);
        // The map holds the index by unique_ptr, so this pointer stays valid when later insertions
        // rehash the map.
        FIndex = index.get();
        FIndexFor = &t;
    }
    return *FIndex;
}
