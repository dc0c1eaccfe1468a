#include "editor/SyntaxParser.h"

#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr int MaxNesting = 6;
constexpr int MaxNodes = 16;        // node numbers fit in four bits of a token
constexpr int MaxStoredState = 0x7FFF;
constexpr int RangeCheckpointEvery = 4096;

// The pages of a list's room past its last element, up to `count` more
// elements, are mapped in one system call, before they are written. Writing
// into fresh pages one by one costs a page fault each, which under a
// hypervisor takes many times as long as mapping them in one go. Pages
// already mapped are left as they are; without the call (an older kernel)
// the pages come with the writes, as before.
template <typename T>
void MapRoomAhead(const std::vector<T> &list, size_t count)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const size_t ahead = std::min(count, list.capacity() - list.size());
    const uintptr_t from = (reinterpret_cast<uintptr_t>(list.data() + list.size()) + page - 1) & ~(page - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(list.data() + list.size() + ahead) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(list);
    Q_UNUSED(count);
#endif
}

bool IsContinuation(char c) { return (uchar(c) & 0xC0) == 0x80; }

// UTF-16 code units of UTF-8 bytes.
int Utf16Units(const char *s, int n)
{
    int units = 0;
    for (int i = 0; i < n; ++i) {
        const uchar c = uchar(s[i]);
        if ((c & 0xC0) != 0x80)
            units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// ASCII case-insensitive equality of a text with a lower-case tag.
bool EqualsLower(QByteArrayView text, const QByteArray &lower)
{
    if (text.size() != lower.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        uchar c = uchar(text[i]);
        if (c >= 'A' && c <= 'Z')
            c += 32;
        if (c != uchar(lower[i]))
            return false;
    }
    return true;
}

bool IsAscii(QByteArrayView text)
{
    for (const char c : text)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// A text of the parser's own: UTF-8 with its line starts and the character
// offset of every line start.

class TSyntaxStringText : public TSyntaxText
{
public:
    void Set(const QString &text)
    {
        FBytes = text.toUtf8();
        FLineStarts.clear();
        FLineChars.clear();
        FLineStarts.push_back(0);
        FLineChars.push_back(0);
        const char *d = FBytes.constData();
        const int n = int(FBytes.size());
        int chars = 0;
        for (int i = 0; i < n; ++i) {
            const uchar c = uchar(d[i]);
            if ((c & 0xC0) != 0x80)
                chars += c >= 0xF0 ? 2 : 1;
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < n && d[i + 1] == '\n') {
                    ++i;
                    ++chars;
                }
                FLineStarts.push_back(i + 1);
                FLineChars.push_back(chars);
            }
        }
    }
    const QByteArray &Bytes() const { return FBytes; }
    const char *Data() override { return FBytes.constData(); }
    int Length() const override { return int(FBytes.size()); }
    int LineOfPos(int pos) const override
    {
        auto it = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), pos);
        return std::max(0, int(it - FLineStarts.begin()) - 1);
    }
    int LineStart(int line) const override
    {
        if (line < 0)
            return 0;
        return line < int(FLineStarts.size()) ? FLineStarts[size_t(line)] : Length();
    }
    int CharOfPos(int pos) const override
    {
        pos = std::clamp(pos, 0, Length());
        const int line = LineOfPos(pos);
        const int start = FLineStarts[size_t(line)];
        return FLineChars[size_t(line)] + Utf16Units(FBytes.constData() + start, pos - start);
    }
    int PosOfChar(int offset) const override
    {
        if (offset <= 0)
            return 0;
        auto it = std::upper_bound(FLineChars.begin(), FLineChars.end(), offset);
        const int line = std::max(0, int(it - FLineChars.begin()) - 1);
        int pos = FLineStarts[size_t(line)];
        int chars = FLineChars[size_t(line)];
        const char *d = FBytes.constData();
        const int n = Length();
        while (pos < n && chars < offset) {
            const uchar c = uchar(d[pos]);
            chars += c >= 0xF0 ? 2 : 1;
            ++pos;
            while (pos < n && IsContinuation(d[pos]))
                ++pos;
        }
        return pos;
    }

private:
    QByteArray FBytes;
    std::vector<int> FLineStarts;
    std::vector<int> FLineChars;
};

// ---------------------------------------------------------------------------
// Set-up

bool TSyntaxParser::TCondition::Matches(int type, QByteArrayView text) const
{
    if (type < 0 || type > 31 || !(TypeMask & (1u << type)))
        return false;
    if (AnyText)
        return true;
    if (!IgnoreCase) {
        for (const QByteArray &tag : Tags)
            if (text == tag)
                return true;
        return false;
    }
    if (!IsAscii(text))
        return Source->Matches(type, QStringView(QString::fromUtf8(text)));
    for (const QByteArray &tag : Tags)
        if (EqualsLower(text, tag))
            return true;
    return false;
}

TSyntaxParser::TSyntaxParser(TSyntaxAnalyzer *root)
    : FOwnText(std::make_unique<TSyntaxStringText>())
{
    if (root)
        AddNode(root, -1, -1, 0);
    FSource = FOwnText.get();
    StartFresh();
}

TSyntaxParser::~TSyntaxParser() = default;

void TSyntaxParser::AddNode(TSyntaxAnalyzer *analyzer, int parent, int rule, int depth)
{
    const int index = int(FNodes.size());
    TNode node;
    node.Analyzer = analyzer;
    node.Parent = parent;
    node.Rule = rule;
    auto prepare = [](const TBlockCondition &c) {
        TCondition p;
        p.Source = &c;
        if (!c.TokenTypes.isEmpty()) {
            p.TypeMask = 0;
            for (int t : c.TokenTypes)
                if (t >= 0 && t < 32)
                    p.TypeMask |= 1u << t;
        }
        p.AnyText = c.Tags.isEmpty();
        p.IgnoreCase = c.IgnoreCase;
        for (const QString &tag : c.Tags)
            p.Tags << (c.IgnoreCase ? tag.toLower() : tag).toUtf8();
        return p;
    };
    for (const TBlockRule &br : analyzer->BlockRules)
        node.Blocks.push_back(TBlockPrep{prepare(br.Open), prepare(br.Close)});
    for (const TLexerBlock &b : analyzer->LexerBlocks)
        node.LexerBlocks.push_back(TLexerBlockPrep{b.OpenText.toLower().toUtf8(), b.CloseText.toLower().toUtf8()});
    // Which block rules a token's type and first byte may concern.
    node.RulesOfFirstByte.back() = ~quint64(0);
    for (size_t r = 0; r < node.Blocks.size() && r < 64; ++r) {
        const quint64 bit = quint64(1) << r;
        for (const TCondition *c : {&node.Blocks[r].Open, &node.Blocks[r].Close}) {
            for (int type = 0; type < 32; ++type)
                if (c->TypeMask & (1u << type))
                    node.RulesOfType[size_t(type)] |= bit;
            if (c->AnyText) {
                for (quint64 &m : node.RulesOfFirstByte)
                    m |= bit;
                continue;
            }
            for (const QByteArray &tag : c->Tags) {
                // A tag that is empty or begins beyond ASCII is left to
                // the whole comparison.
                const uchar first = tag.isEmpty() ? 0x80 : uchar(tag.at(0));
                if (first >= 0x80) {
                    for (quint64 &m : node.RulesOfFirstByte)
                        m |= bit;
                    break;
                }
                node.RulesOfFirstByte[first] |= bit;
                if (c->IgnoreCase)
                    node.RulesOfFirstByte[uchar(QChar::toUpper(char16_t(first))) & 0x7F] |= bit;
            }
        }
    }
    FNodes.push_back(node);
    for (int r = 0; r < analyzer->SubAnalyzers.size(); ++r) {
        TSyntaxAnalyzer *child = analyzer->SubAnalyzers.at(r).Analyzer;
        if (!child || depth + 1 >= MaxNesting || int(FNodes.size()) >= MaxNodes) {
            FNodes[index].Children.push_back(-1);
            continue;
        }
        const int childIndex = int(FNodes.size());
        FNodes[index].Children.push_back(childIndex);
        AddNode(child, index, r, depth + 1);
    }
}

quint64 TSyntaxParser::TNode::CandidateBlockRules(int type, QByteArrayView text) const
{
    if (type < 0 || type > 31)
        return 0;
    const uchar first = text.isEmpty() ? 0x80 : std::min(uchar(text.front()), uchar(0x80));
    return RulesOfType[size_t(type)] & RulesOfFirstByte[first];
}

int TSyntaxParser::TypeOf(const TTok &t) const
{
    const QList<TTokenRule> &rules = FNodes[size_t(NodeOf(t))].Analyzer->TokenRules;
    const int rule = RuleOf(t);
    return rule < rules.size() ? rules.at(rule).TokenType : 0;
}

TSyntaxText *TSyntaxParser::Src() const
{
    return FSource;
}

// ---------------------------------------------------------------------------
// Text

void TSyntaxParser::SetText(const QString &text)
{
    FSource = FOwnText.get();
    FOwnText->Set(text);
    StartFresh();
}

void TSyntaxParser::ChangeText(const QString &text, int changedFrom)
{
    if (FSource != FOwnText.get()) {
        SetText(text);
        return;
    }
    const QByteArray old = FOwnText->Bytes();
    const QByteArray now = text.toUtf8();
    // The one edit that turns the old text into the new: the common start
    // (up to the position given) and the common end, on character bounds.
    const int limit = std::min<int>(int(std::min(old.size(), now.size())), FOwnText->PosOfChar(std::max(0, changedFrom)));
    int prefix = 0;
    while (prefix < limit && old[prefix] == now[prefix])
        ++prefix;
    while (prefix > 0 && prefix < now.size() && IsContinuation(now[prefix]))
        --prefix;
    int suffix = 0;
    const int maxSuffix = int(std::min(old.size(), now.size())) - prefix;
    while (suffix < maxSuffix && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
        ++suffix;
    while (suffix > 0 && IsContinuation(now[now.size() - suffix]))
        --suffix;
    FOwnText->Set(text);
    TextChanged(prefix, int(old.size()) - prefix - suffix, int(now.size()) - prefix - suffix);
}

QString TSyntaxParser::Text() const
{
    TSyntaxText *src = Src();
    return QString::fromUtf8(src->Data(), src->Length());
}

void TSyntaxParser::SetSource(TSyntaxText *source)
{
    FSource = source ? source : FOwnText.get();
    StartFresh();
}

int TSyntaxParser::FirstTokenEndingAfter(int pos, int from, int to) const
{
    // The first token in [from, to) whose end lies beyond pos.
    auto it = std::upper_bound(FTokens.begin() + from, FTokens.begin() + to, pos,
                               [](int p, const TTok &t) { return p < int(t.End); });
    return int(it - FTokens.begin());
}

void TSyntaxParser::TextChanged(int pos, int removed, int inserted)
{
    if (removed == 0 && inserted == 0)
        return;
    SpliceNew();
    const int delta = inserted - removed;
    const int oldEnd = pos + removed;
    auto move = [&](quint32 &p) {
        if (int(p) >= oldEnd)
            p = quint32(int(p) + delta);
        else if (int(p) > pos)
            p = quint32(pos);
    };
    // Every token ending after the edit moves (tokens inside it shrink onto it).
    for (size_t i = size_t(FirstTokenEndingAfter(pos, 0, int(FTokens.size()))); i < FTokens.size(); ++i) {
        move(FTokens[i].Start);
        move(FTokens[i].End);
    }
    // The stretches edited before and not yet lexed again.
    std::vector<std::pair<int, int>> damage;
    int start = pos, end = pos + inserted;
    for (size_t i = size_t(FDamageFirst); i < FDamage.size(); ++i) {
        std::pair<int, int> d = FDamage[i];
        quint32 a = quint32(d.first), b = quint32(d.second);
        move(a);
        move(b);
        if (int(b) < start || int(a) > end) {
            damage.push_back({int(a), int(b)});
        } else {
            start = std::min(start, int(a));
            end = std::max(end, int(b));
        }
    }
    damage.push_back({start, end});
    std::sort(damage.begin(), damage.end());
    FDamage = std::move(damage);
    FDamageFirst = 0;

    if (FDone) {
        FOldComplete = true;
        FDone = false;
    } else if (FValid == int(FTokens.size())) {
        FOldComplete = false;
    }
    // Lexing starts again with the last token before the edit's line: the
    // rules may look ahead up to the end of a line, and that token's start
    // and state are untouched by the edit.
    TSyntaxText *src = Src();
    const int lineStart = src->LineStart(src->LineOfPos(pos));
    int k = FirstTokenEndingAfter(lineStart - 1, 0, int(FTokens.size())) - 1;
    while (k >= 0 && !RestartableOf(FTokens[size_t(k)]))
        --k;
    FValid = std::min(FValid, std::max(0, k));
    FTentFirst = FValid;
    FRangesDirtyFrom = std::min(FRangesDirtyFrom, std::max(0, FValid - 1));
    // The nested analyzers' ends were searched in the old text.
    FCursorLive = false;
    FNeedMeet = false;
}

int TSyntaxParser::ParsedToByte() const
{
    if (FDone)
        return Src()->Length();
    if (FCursorLive)
        return FPos;
    return FValid > 0 ? int(FTokens[size_t(FValid - 1)].End) : 0;
}

int TSyntaxParser::ParsedTo() const
{
    return Src()->CharOfPos(ParsedToByte());
}

int TSyntaxParser::LineOfPos(int pos) const
{
    TSyntaxText *src = Src();
    return src->LineOfPos(src->PosOfChar(pos));
}

// ---------------------------------------------------------------------------
// Parse states

void TSyntaxParser::StartFresh()
{
    FTokens.clear();
    FTokens.shrink_to_fit();
    FNew.clear();
    FValid = 0;
    FTentFirst = 0;
    FDamage.clear();
    FDamageFirst = 0;
    FNeedMeet = false;
    FOldComplete = false;
    FEndNode = 0;
    FRanges.clear();
    FRangeState = TRangeState();
    FRangeCheckpoints.clear();
    FRangesDirtyFrom = 0;
    FCursorLive = false;
    FDone = FNodes.empty();
    FStack.clear();
    FPos = 0;
}

void TSyntaxParser::FreshState(int length)
{
    FPos = 0;
    FStack.clear();
    FPendingRule = -1;
    FPoppedAt = -1;
    FStateIndex = -1;
    TFrame root;
    root.Node = 0;
    root.Depths.assign(size_t(FNodes[0].Analyzer->LexerBlocks.size()), 0);
    root.Limit = length;
    FStack.push_back(root);
    // Analyzers that start with the text (HTML around PHP blocks).
    for (bool pushed = true; pushed;) {
        pushed = false;
        const TNode &node = FNodes[size_t(FStack.back().Node)];
        const QList<TSubAnalyzerRule> &subs = node.Analyzer->SubAnalyzers;
        for (int r = 0; r < subs.size(); ++r) {
            if (subs.at(r).FromTextStart && node.Children[size_t(r)] >= 0) {
                PushChild(r);
                pushed = FStack.size() < size_t(MaxNesting);
                break;
            }
        }
    }
}

int TSyntaxParser::InternState()
{
    if (FStateIndex >= 0)
        return FStateIndex;
    std::vector<int> code;
    code.push_back(int(FStack.size()));
    for (const TFrame &f : FStack) {
        code.push_back(f.Node);
        code.push_back(int(f.Depths.size()));
        code.insert(code.end(), f.Depths.begin(), f.Depths.end());
        code.push_back(int(f.Suspended.size()));
        for (const TSavedFrame &s : f.Suspended) {
            code.push_back(s.Node);
            code.push_back(int(s.Depths.size()));
            code.insert(code.end(), s.Depths.begin(), s.Depths.end());
        }
    }
    const QByteArray key(reinterpret_cast<const char *>(code.data()), qsizetype(code.size() * sizeof(int)));
    auto it = FStateIndexes.constFind(key);
    if (it != FStateIndexes.constEnd()) {
        FStateIndex = it.value();
    } else {
        FStateIndex = int(FStates.size());
        FStates.push_back(std::move(code));
        FStateIndexes.insert(key, FStateIndex);
    }
    return FStateIndex;
}

void TSyntaxParser::DecodeState(int state, std::vector<TFrame> &stack) const
{
    const std::vector<int> &code = FStates.at(size_t(state));
    stack.clear();
    size_t i = 0;
    const int frames = code[i++];
    for (int f = 0; f < frames; ++f) {
        TFrame frame;
        frame.Node = code[i++];
        const int depths = code[i++];
        for (int d = 0; d < depths; ++d)
            frame.Depths.push_back(code[i++]);
        const int saved = code[i++];
        for (int s = 0; s < saved; ++s) {
            TSavedFrame sf;
            sf.Node = code[i++];
            const int sd = code[i++];
            for (int d = 0; d < sd; ++d)
                sf.Depths.push_back(code[i++]);
            frame.Suspended.push_back(sf);
        }
        stack.push_back(frame);
    }
}

void TSyntaxParser::RestartAt(int tokenIndex, int length)
{
    const TTok &token = FTokens[size_t(tokenIndex)];
    FPos = int(token.Start);
    FPendingRule = -1;
    FPoppedAt = -1;
    DecodeState(StateOf(token), FStack);
    FStateIndex = StateOf(token);
    // The ends of the nested analyzers are looked for again from here: the
    // text after this point may have changed.
    FStack[0].Limit = length;
    for (size_t i = 1; i < FStack.size(); ++i)
        FStack[i].Limit = FindEnd(FStack[i].Node, FPos, FStack[i - 1].Limit);
    FCursorLive = true;
}

void TSyntaxParser::EnsureCursor(int length)
{
    if (FCursorLive)
        return;
    // Again from the last valid token that lexing can start at; the tokens
    // from there on become tentative (they are made again the same way).
    int k = FValid - 1;
    while (k >= 0 && !RestartableOf(FTokens[size_t(k)]))
        --k;
    FValid = std::max(0, k);
    FTentFirst = FValid;
    FNeedMeet = false;
    FRangesDirtyFrom = std::min(FRangesDirtyFrom, std::max(0, FValid - 1));
    if (k < 0)
        FreshState(length);
    else
        RestartAt(k, length);
    FCursorLive = true;
}

int TSyntaxParser::FindEnd(int node, int from, int bound) const
{
    const TNode &n = FNodes[size_t(node)];
    const TSubAnalyzerRule &rule = FNodes[size_t(n.Parent)].Analyzer->SubAnalyzers.at(n.Rule);
    if (rule.EndExpression.isEmpty() || from >= bound)
        return bound;
    int start = 0, end = 0;
    if (rule.End.Match(FData, bound, from, &start, &end))
        return std::min(start, bound);
    return bound;
}

void TSyntaxParser::PushChild(int rule)
{
    TFrame &parent = FStack.back();
    const TNode &node = FNodes[size_t(parent.Node)];
    const int childNode = node.Children.at(size_t(rule));
    if (childNode < 0)
        return;
    std::vector<TSavedFrame> frames;
    if (node.Analyzer->SubAnalyzers.at(rule).Resume && !parent.Suspended.empty()
        && parent.Suspended.front().Node == childNode) {
        frames = parent.Suspended;
        parent.Suspended.clear();
    } else {
        TSavedFrame f;
        f.Node = childNode;
        f.Depths.assign(size_t(FNodes[size_t(childNode)].Analyzer->LexerBlocks.size()), 0);
        frames.push_back(f);
    }
    for (const TSavedFrame &s : frames) {
        TFrame f;
        f.Node = s.Node;
        f.Depths = s.Depths;
        f.Limit = FindEnd(s.Node, FPos, FStack.back().Limit);
        FStack.push_back(f);
    }
    FStateIndex = -1;
}

void TSyntaxParser::PopFinished()
{
    std::vector<TSavedFrame> popped;
    while (FStack.size() > 1 && FStack.back().Limit <= FPos) {
        TSavedFrame s;
        s.Node = FStack.back().Node;
        s.Depths = FStack.back().Depths;
        popped.insert(popped.begin(), s);
        FStack.pop_back();
    }
    if (popped.empty())
        return;
    // The lowest popped analyzer ended on its own end text; the ones above
    // it ended with it.
    const TNode &lowest = FNodes[size_t(popped.front().Node)];
    TFrame &parent = FStack.back();
    const TSubAnalyzerRule &rule = FNodes[size_t(parent.Node)].Analyzer->SubAnalyzers.at(lowest.Rule);
    parent.Suspended.clear();
    if (rule.Resume)
        parent.Suspended = popped;
    FPoppedAt = FPos;
    FStateIndex = -1;
}

// ---------------------------------------------------------------------------
// Lexing

void TSyntaxParser::Parse(int upTo)
{
    if (upTo < 0) {
        ParseBytes(-1);
        return;
    }
    ParseBytes(Src()->PosOfChar(upTo));
}

void TSyntaxParser::ParseBytes(int upTo)
{
    if (FDone)
        return;
    TSyntaxText *src = Src();
    FData = src->Data();
    const int n = src->Length();
    if (upTo < 0 || upTo > n)
        upTo = n;
    // A long stretch to lex (a large file shown whole, a jump far ahead) is
    // often followed by the rest of the text: room is made for the tokens of
    // all of it at once (about one per six bytes) rather than copying the
    // list each time it grows, and the room is mapped a block ahead of the
    // tokens written into it.
    const bool bulk = upTo - ParsedToByte() > 64 * 1024;
    const size_t expected = FTokens.size() + size_t(std::max(0, n - ParsedToByte()) / 6);
    if (bulk && expected > FTokens.capacity())
        FTokens.reserve(expected);
    constexpr size_t MapTokensAhead = 16 * 1024;
    size_t mappedTo = 0;
    for (;;) {
        if (bulk && FTokens.size() >= mappedTo) {
            MapRoomAhead(FTokens, MapTokensAhead);
            mappedTo = FTokens.size() + MapTokensAhead;
        }
        if (!FCursorLive) {
            // What the valid tokens cover is known; beyond it, lex.
            if (FValid > 0 && int(FTokens[size_t(FValid - 1)].End) >= upTo && upTo < n)
                break;
            EnsureCursor(n);
        }
        if (FPos >= n) {
            // The whole text is lexed: nothing tentative is left.
            FTentFirst = int(FTokens.size());
            SpliceNew();
            FTokens.erase(FTokens.begin() + FValid, FTokens.end());
            FDone = true;
            FCursorLive = false;
            FEndNode = FStack.empty() ? 0 : FStack.back().Node;
            FDamage.clear();
            FDamageFirst = 0;
            break;
        }
        if (FPos >= upTo && FPendingRule < 0)
            break;
        Step(FData, n);
        if (FDone)
            break;
    }
    // Old tokens that lexing has passed are gone, also those the next step
    // would have dropped.
    if (FCursorLive)
        while (FTentFirst < int(FTokens.size()) && int(FTokens[size_t(FTentFirst)].Start) < FPos)
            ++FTentFirst;
    SpliceNew();
    // Lexing stopped after an edit without meeting the old tokens again:
    // those ahead are checked like the text of an edit before they stand.
    if (FCursorLive && FNeedMeet && FTentFirst < int(FTokens.size())) {
        auto at = std::lower_bound(FDamage.begin() + FDamageFirst, FDamage.end(), std::make_pair(FPos, FPos));
        FDamage.insert(at, {FPos, FPos});
    }
}

void TSyntaxParser::Step(const char *text, int n)
{
    if (FStack.size() > 1 && FStack.back().Limit <= FPos) {
        PopFinished();
        return;
    }
    TFrame &top = FStack.back();
    const int limit = top.Limit;
    int p = FPos;
    while (p < limit && uchar(text[p]) <= 0x20)
        ++p;
    FPos = p;
    if (p >= limit)
        return;  // the root ends with the text; a child is popped next
    const TNode &node = FNodes[size_t(top.Node)];
    TSyntaxAnalyzer *a = node.Analyzer;
    const uchar first = uchar(text[FPos]);

    if (FPendingRule >= 0 && FPos >= FPendingAt) {
        const int rule = FPendingRule;
        FPendingRule = -1;
        PushChild(rule);
        return;
    }
    if (FPendingRule < 0 && FPoppedAt != FPos) {
        for (int r = 0; r < a->SubAnalyzers.size(); ++r) {
            const TSubAnalyzerRule &sub = a->SubAnalyzers.at(r);
            if (sub.StartExpression.isEmpty() || node.Children[size_t(r)] < 0 || !sub.Start.MayStartWith(first))
                continue;
            int ms = 0, me = 0;
            if (!sub.Start.Match(text, limit, FPos, &ms, &me))
                continue;
            if (me <= FPos) {
                PushChild(r);
                return;
            }
            FPendingRule = r;
            FPendingAt = me;
            break;
        }
    }

    // The text that starts a child is the parent's, but no parent token
    // may run past the child's start.
    const int tokenLimit = FPendingRule >= 0 ? std::min(limit, FPendingAt) : limit;
    const bool restartable = FPendingRule < 0 && FPoppedAt != FPos;
    const int state = InternState();

    // Old tokens this position has passed are gone; an edit passed makes
    // the old tokens worth meeting again.
    while (FTentFirst < int(FTokens.size()) && int(FTokens[size_t(FTentFirst)].Start) < FPos)
        ++FTentFirst;
    while (FDamageFirst < int(FDamage.size()) && FDamage[size_t(FDamageFirst)].second < FPos) {
        ++FDamageFirst;
        FNeedMeet = true;
    }
    if (restartable && FNeedMeet && TryMeet(state))
        return;

    for (int r = 0; r < a->TokenRules.size(); ++r) {
        const TTokenRule &rule = a->TokenRules.at(r);
        if (rule.Block >= 0 && (rule.Block >= int(top.Depths.size()) || top.Depths[size_t(rule.Block)] <= 0))
            continue;
        if (!rule.Regex.MayStartWith(first))
            continue;
        int ms = 0, me = 0;
        if (!rule.Regex.Match(text, tokenLimit, FPos, &ms, &me) || me <= FPos)
            continue;
        const QByteArrayView tokenText(text + FPos, me - FPos);
        int style = rule.Style;
        const int kw = a->KeyWordStyle(rule.TokenType, tokenText);
        if (kw >= 0)
            style = kw;
        const bool stored = state <= MaxStoredState;
        TTok t;
        t.Start = quint32(FPos);
        t.End = quint32(me);
        t.Bits = quint32(stored ? state : 0) | (restartable && stored ? 0x8000u : 0u)
                 | (quint32(style & 0x1F) << 16) | (quint32(top.Node & 0xF) << 21) | (quint32(r & 0x7F) << 25);
        // Lexer blocks opened or closed by this token.
        for (int b = 0; b < a->LexerBlocks.size(); ++b) {
            const TLexerBlock &blk = a->LexerBlocks.at(b);
            const TLexerBlockPrep &prep = node.LexerBlocks[size_t(b)];
            int &depth = top.Depths[size_t(b)];
            auto same = [&](const QString &want, const QByteArray &lower) {
                if (want.isEmpty())
                    return true;
                if (IsAscii(tokenText))
                    return EqualsLower(tokenText, lower);
                return QString::fromUtf8(tokenText).compare(want, Qt::CaseInsensitive) == 0;
            };
            if (blk.CloseTokenType == rule.TokenType && depth > 0 && same(blk.CloseText, prep.CloseText)) {
                depth = blk.Nested ? depth - 1 : 0;
                FStateIndex = -1;
            } else if (blk.OpenTokenType == rule.TokenType && same(blk.OpenText, prep.OpenText)) {
                depth = blk.Nested ? depth + 1 : 1;
                FStateIndex = -1;
            }
        }
        PushToken(t);
        FPos = me;
        return;
    }
    // A character no rule knows stays without a token.
    ++FPos;
    while (FPos < n && IsContinuation(text[FPos]))
        ++FPos;
}

void TSyntaxParser::PushToken(const TTok &t)
{
    if (FTentFirst < int(FTokens.size()) || !FNew.empty()) {
        FNew.push_back(t);
        return;
    }
    FTokens.resize(size_t(FValid));  // tentative tokens passed and dropped
    FTokens.push_back(t);
    FValid = int(FTokens.size());
    FTentFirst = FValid;
}

void TSyntaxParser::SpliceNew()
{
    // The new tokens take the place of the dropped tentative ones.
    const size_t gap = size_t(FTentFirst - FValid);
    const size_t add = FNew.size();
    if (gap == 0 && add == 0)
        return;
    auto at = FTokens.begin() + FValid;
    if (add <= gap) {
        std::copy(FNew.begin(), FNew.end(), at);
        FTokens.erase(at + qsizetype(add), at + qsizetype(gap));
    } else {
        std::copy(FNew.begin(), FNew.begin() + qsizetype(gap), at);
        FTokens.insert(at + qsizetype(gap), FNew.begin() + qsizetype(gap), FNew.end());
    }
    FValid += int(add);
    FTentFirst = FValid;
    FNew.clear();
}

bool TSyntaxParser::TryMeet(int state)
{
    if (FTentFirst >= int(FTokens.size()))
        return false;
    const TTok &u = FTokens[size_t(FTentFirst)];
    if (int(u.Start) != FPos || !RestartableOf(u) || StateOf(u) != state)
        return false;
    // From here the old tokens are what lexing would make again, up to the
    // line of the next edit.
    SpliceNew();
    const int met = FValid;
    FNeedMeet = false;
    if (FDamageFirst < int(FDamage.size())) {
        TSyntaxText *src = Src();
        const int lineStart = src->LineStart(src->LineOfPos(FDamage[size_t(FDamageFirst)].first));
        int r = FirstTokenEndingAfter(lineStart - 1, met, int(FTokens.size())) - 1;
        while (r > met && !RestartableOf(FTokens[size_t(r)]))
            --r;
        if (r <= met)
            return false;  // the next edit is close: lexing simply goes on
        FValid = r;
        FTentFirst = r;
        RestartAt(r, Src()->Length());
        return true;
    }
    FValid = int(FTokens.size());
    FTentFirst = FValid;
    FCursorLive = false;
    if (FOldComplete) {
        FDone = true;
        FDamage.clear();
        FDamageFirst = 0;
    }
    return true;
}

int TSyntaxParser::TokenIndexBeforeByte(int pos)
{
    ParseBytes(pos + 1);
    auto it = std::upper_bound(FTokens.begin(), FTokens.begin() + FValid, pos,
                               [](int p, const TTok &t) { return p < int(t.Start); });
    return int(it - FTokens.begin()) - 1;
}

int TSyntaxParser::TokenIndexBefore(int pos)
{
    return TokenIndexBeforeByte(Src()->PosOfChar(pos));
}

int TSyntaxParser::TokenIndexAt(int pos)
{
    const int byte = Src()->PosOfChar(pos);
    const int i = TokenIndexBeforeByte(byte);
    if (i >= 0 && int(FTokens[size_t(i)].End) > byte)
        return i;
    return -1;
}

TSyntaxToken TSyntaxParser::Token(int index) const
{
    const TTok &t = FTokens.at(size_t(index));
    TSyntaxText *src = Src();
    TSyntaxToken r;
    r.Start = src->CharOfPos(int(t.Start));
    r.End = src->CharOfPos(int(t.End));
    r.Type = TypeOf(t);
    r.Style = StyleOf(t);
    r.Node = NodeOf(t);
    r.Rule = RuleOf(t);
    r.State = StateOf(t);
    r.Restartable = RestartableOf(t);
    return r;
}

QString TSyntaxParser::TokenText(int index) const
{
    const TTok &t = FTokens.at(size_t(index));
    return QString::fromUtf8(Src()->Data() + t.Start, qsizetype(t.End - t.Start));
}

const TSyntaxStyle *TSyntaxParser::TokenStyle(const TSyntaxToken &token) const
{
    const TSyntaxAnalyzer *a = FNodes.at(size_t(token.Node)).Analyzer;
    if (token.Style < 0 || token.Style >= a->Styles.size())
        return nullptr;
    return &a->Styles.at(token.Style);
}

int TSyntaxParser::NodeAtByte(int pos)
{
    const int i = TokenIndexBeforeByte(pos);
    if (i >= 0 && int(FTokens[size_t(i)].End) > pos)
        return NodeOf(FTokens[size_t(i)]);
    // Between tokens: the analyzer of the next token, else of the last.
    if (i + 1 < FValid)
        return NodeOf(FTokens[size_t(i + 1)]);
    ParseBytes(pos + 256);
    if (i + 1 < FValid)
        return NodeOf(FTokens[size_t(i + 1)]);
    if (FDone)
        return FEndNode;
    if (FCursorLive && !FStack.empty())
        return FStack.back().Node;
    return 0;
}

int TSyntaxParser::NodeAt(int pos)
{
    return NodeAtByte(Src()->PosOfChar(pos));
}

QString TSyntaxParser::StyleNameAt(int pos)
{
    if (FNodes.empty())
        return QString();
    const int i = TokenIndexAt(pos);
    if (i >= 0) {
        const TSyntaxStyle *s = TokenStyle(Token(i));
        return s ? s->Name : QString();
    }
    return FNodes[size_t(NodeAt(pos))].Analyzer->DefaultStyle;
}

// ---------------------------------------------------------------------------
// Block ranges

int TSyntaxParser::NameIndex(const QString &name)
{
    if (name.isEmpty())
        return -1;
    auto it = FNameIndexes.constFind(name);
    if (it != FNameIndexes.constEnd())
        return it.value();
    FNames << name;
    FNameIndexes.insert(name, int(FNames.size()) - 1);
    return int(FNames.size()) - 1;
}

TSyntaxRange TSyntaxParser::RangeOf(const TRng &r) const
{
    TSyntaxRange out;
    out.Rule = r.Rule;
    out.Node = r.Node;
    out.StartToken = r.StartToken;
    out.EndToken = r.EndToken;
    out.Parent = r.Parent;
    out.Name = r.Name >= 0 ? FNames.at(r.Name) : QString();
    out.Collapsible = r.Flags & 1;
    out.Highlight = r.Flags & 2;
    return out;
}

int TSyntaxParser::RangeCount(bool complete)
{
    if (complete)
        ParseBytes(-1);
    BuildRanges(INT_MAX);
    return int(FRanges.size());
}

TSyntaxRange TSyntaxParser::Range(int index) const
{
    return RangeOf(FRanges.at(size_t(index)));
}

void TSyntaxParser::BuildRanges(int upToToken)
{
    FData = Src()->Data();
    // Ranges are built along the tokens and kept; after a change they are
    // built again from the last checkpoint before the first changed token.
    if (FRangesDirtyFrom < FRangeState.TokenIndex) {
        while (!FRangeCheckpoints.empty() && FRangeCheckpoints.back().TokenIndex > FRangesDirtyFrom)
            FRangeCheckpoints.pop_back();
        if (FRangeCheckpoints.empty()) {
            FRangeState = TRangeState();
            FRanges.clear();
        } else {
            FRangeState = FRangeCheckpoints.back();
            FRanges.resize(size_t(FRangeState.RangeCount));
            for (const int ri : FRangeState.Nesting)
                FRanges[size_t(ri)].EndToken = -1;
            for (auto it = FRangeState.Open.cbegin(); it != FRangeState.Open.cend(); ++it)
                for (const int ri : it.value())
                    FRanges[size_t(ri)].EndToken = -1;
            for (auto it = FRangeState.PendingAngle.cbegin(); it != FRangeState.PendingAngle.cend(); ++it)
                for (const int ri : it.value())
                    FRanges[size_t(ri)].EndToken = -1;
            for (auto it = FRangeState.OpenProperty.cbegin(); it != FRangeState.OpenProperty.cend(); ++it)
                FRanges[size_t(it.value())].EndToken = -1;
        }
    }
    FRangesDirtyFrom = INT_MAX;
    // A token is taken once the one after it is known (names follow "<",
    // "function" and property names).
    const int last = std::min(upToToken, FDone ? FValid : FValid - 1);
    // Room for the ranges of many tokens at once (about one per six
    // tokens), mapped a block ahead, as for the tokens.
    const bool bulk = last - FRangeState.TokenIndex > 8 * 1024;
    const size_t expected = FRanges.size() + size_t(std::max(0, last - FRangeState.TokenIndex) / 6);
    if (bulk && expected > FRanges.capacity())
        FRanges.reserve(expected);
    constexpr size_t MapRangesAhead = 4 * 1024;
    size_t mappedTo = 0;
    for (int i = FRangeState.TokenIndex; i < last; ++i) {
        if (bulk && FRanges.size() >= mappedTo) {
            MapRoomAhead(FRanges, MapRangesAhead);
            mappedTo = FRanges.size() + MapRangesAhead;
        }
        if (i % RangeCheckpointEvery == 0) {
            FRangeState.RangeCount = int(FRanges.size());
            FRangeState.TokenIndex = i;
            FRangeCheckpoints.push_back(FRangeState);
            // A map emptied since it was filled keeps its table; the
            // checkpoint holds none for it.
            TRangeState &saved = FRangeCheckpoints.back();
            auto drop = [](auto &map) {
                if (map.isEmpty())
                    map = std::remove_reference_t<decltype(map)>();
            };
            drop(saved.Open);
            drop(saved.PendingFunction);
            drop(saved.FunctionOfPair);
            drop(saved.OpenProperty);
            drop(saved.PendingAngle);
            drop(saved.OpenStartTag);
        }
        StepRanges(i);
    }
    FRangeState.TokenIndex = std::max(FRangeState.TokenIndex, last);
    FRangeState.RangeCount = int(FRanges.size());
}

void TSyntaxParser::StepRanges(int i)
{
    TRangeState &st = FRangeState;
    auto key = [](int node, int rule) { return (qint64(node) << 32) | quint32(rule); };
    auto closeNesting = [&](int rangeIndex) {
        auto it = std::find(st.Nesting.rbegin(), st.Nesting.rend(), rangeIndex);
        if (it != st.Nesting.rend())
            st.Nesting.erase(std::next(it).base());
    };
    auto newRange = [&](int rule, int node, int tok, const TBlockRule &br) {
        TRng r;
        r.Rule = quint16(rule);
        r.Node = quint8(node);
        r.StartToken = tok;
        r.EndToken = -1;
        r.Name = -1;
        r.Flags = quint8((br.Collapsible ? 1 : 0) | (br.Highlight ? 2 : 0));
        r.Parent = st.Nesting.empty() ? -1 : st.Nesting.back();
        FRanges.push_back(r);
        return int(FRanges.size()) - 1;
    };
    auto nextTokenOfNode = [&](int k, int node) -> int {
        const int j = k + 1;
        if (j < FValid && NodeOf(FTokens[size_t(j)]) == node)
            return j;
        return -1;
    };

    const TTok &t = FTokens[size_t(i)];
    const int tNode = NodeOf(t);
    const int tType = TypeOf(t);
    const TNode &node = FNodes[size_t(tNode)];
    const TSyntaxAnalyzer *a = node.Analyzer;
    const QByteArrayView text = TokenBytes(t);
    // A ">" ends the tags that wait for it. (Compared by its bytes: this
    // runs for every token.)
    const bool angle = text.size() == 1 && text.front() == '>';
    const bool emptyElementEnd = text.size() == 2 && text.front() == '/' && text.back() == '>';
    if (angle) {
        auto pending = st.PendingAngle.find(tNode);
        if (pending != st.PendingAngle.end()) {
            for (const int ri : pending.value())
                FRanges[size_t(ri)].EndToken = i;
            st.PendingAngle.erase(pending);
        }
        st.OpenStartTag.remove(tNode);
    }
    // "/>" ends a start tag and its element with it (XML's empty element).
    if (emptyElementEnd) {
        if (auto open = st.OpenStartTag.find(tNode); open != st.OpenStartTag.end()) {
            const int ri = open.value();
            st.OpenStartTag.erase(open);
            std::vector<int> &stack = st.Open[key(tNode, FRanges[size_t(ri)].Rule)];
            if (!stack.empty() && stack.back() == ri) {
                stack.pop_back();
                closeNesting(ri);
                FRanges[size_t(ri)].EndToken = i;
            }
        }
    }
    // Most tokens can neither open nor close a block of most rules: only
    // the rules that the token's type and first byte may concern are asked
    // (all of them when there are more than the filter holds).
    const int ruleCount = int(a->BlockRules.size());
    const bool filtered = ruleCount <= 64;
    quint64 pending = filtered ? node.CandidateBlockRules(tType, text) : 0;
    auto nextRule = [&](int r) {
        if (!filtered)
            return r + 1;
        if (!pending)
            return ruleCount;
        const int k = std::countr_zero(pending);
        pending &= pending - 1;
        return k;
    };
    for (int r = nextRule(-1); r < ruleCount; r = nextRule(r)) {
        const TBlockRule &br = a->BlockRules.at(r);
        const TBlockPrep &prep = node.Blocks[size_t(r)];
        switch (br.Kind) {
        case TBlockKind::KeyWords:
            break;
        case TBlockKind::Pair: {
            const bool closes = prep.Close.Matches(tType, text);
            const bool opens = !closes && prep.Open.Matches(tType, text);
            if (!closes && !opens)
                break;
            std::vector<int> &stack = st.Open[key(tNode, r)];
            if (closes && !stack.empty()) {
                const int ri = stack.back();
                stack.pop_back();
                FRanges[size_t(ri)].EndToken = i;
                closeNesting(ri);
                // A closed pair is never asked for its function again: the
                // entry goes, so the map (copied into every checkpoint) holds
                // only the pairs still open.
                if (auto f = st.FunctionOfPair.find(ri); f != st.FunctionOfPair.end()) {
                    const int function = f.value();
                    st.FunctionOfPair.erase(f);
                    FRanges[size_t(function)].EndToken = i;
                    closeNesting(function);
                }
                // A property entry ends with the block that holds it.
                if (auto p = st.OpenProperty.constFind(tNode); p != st.OpenProperty.constEnd()) {
                    if (FRanges[size_t(p.value())].Parent == ri || FRanges[size_t(p.value())].Parent < 0) {
                        FRanges[size_t(p.value())].EndToken = i;
                        closeNesting(p.value());
                        st.OpenProperty.remove(tNode);
                    }
                }
            } else if (prep.Open.Matches(tType, text)) {
                const int ri = newRange(r, tNode, i, br);
                stack.push_back(ri);
                if (auto f = st.PendingFunction.constFind(tNode);
                    f != st.PendingFunction.constEnd()
                    && a->BlockRules.at(FRanges[size_t(f.value())].Rule).PairRule == r) {
                    st.FunctionOfPair.insert(ri, f.value());
                    st.PendingFunction.remove(tNode);
                }
                st.Nesting.push_back(ri);
            }
            break;
        }
        case TBlockKind::Token: {
            if (prep.Open.Matches(tType, text)) {
                const int ri = newRange(r, tNode, i, br);
                FRanges[size_t(ri)].EndToken = i;
            }
            break;
        }
        case TBlockKind::Function: {
            if (prep.Open.Matches(tType, text)) {
                const int ri = newRange(r, tNode, i, br);
                // The name is the identifier right after the key word.
                const int j = nextTokenOfNode(i, tNode);
                if (j >= 0) {
                    const TTok &u = FTokens[size_t(j)];
                    const int uType = TypeOf(u);
                    if (uType == tType && !prep.Open.Matches(uType, TokenBytes(u)))
                        FRanges[size_t(ri)].Name = NameIndex(QString::fromUtf8(TokenBytes(u)));
                }
                st.PendingFunction.insert(tNode, ri);
                st.Nesting.push_back(ri);
            }
            break;
        }
        case TBlockKind::Property: {
            if (auto p = st.OpenProperty.constFind(tNode);
                p != st.OpenProperty.constEnd() && prep.Close.Matches(tType, text)) {
                FRanges[size_t(p.value())].EndToken = i;
                closeNesting(p.value());
                st.OpenProperty.remove(tNode);
                break;
            }
            if (!prep.Open.Matches(tType, text) || st.OpenProperty.contains(tNode))
                break;
            // A name followed by ":" inside a block of the pair rule.
            const int j = nextTokenOfNode(i, tNode);
            if (j < 0 || TokenBytes(FTokens[size_t(j)]) != QByteArrayView(":"))
                break;
            if (br.PairRule >= 0 && st.Open.value(key(tNode, br.PairRule)).empty())
                break;
            const int ri = newRange(r, tNode, i, br);
            FRanges[size_t(ri)].Name = NameIndex(QString::fromUtf8(text));
            st.OpenProperty.insert(tNode, ri);
            st.Nesting.push_back(ri);
            break;
        }
        case TBlockKind::Section: {
            const bool closes = prep.Close.Matches(tType, text);
            const bool opens = !closes && prep.Open.Matches(tType, text);
            if (!closes && !opens)
                break;
            // Sections follow each other: one ends at its closing token or
            // right before the next one starts.
            std::vector<int> &stack = st.Open[key(tNode, r)];
            if (!stack.empty()) {
                const int ri = stack.back();
                stack.pop_back();
                FRanges[size_t(ri)].EndToken = closes ? i : std::max(FRanges[size_t(ri)].StartToken, i - 1);
            }
            if (opens)
                stack.push_back(newRange(r, tNode, i, br));
            break;
        }
        case TBlockKind::TagPair: {
            // "<" name ... opens, "</" name ... closes the element.
            const bool closes = prep.Close.Matches(tType, text);
            if (!closes && !prep.Open.Matches(tType, text))
                break;
            const int j = nextTokenOfNode(i, tNode);
            if (j < 0)
                break;
            const QString name = QString::fromUtf8(TokenBytes(FTokens[size_t(j)])).toLower();
            if (name.isEmpty() || !name.at(0).isLetter())
                break;
            std::vector<int> &stack = st.Open[key(tNode, r)];
            if (closes) {
                const int nameIndex = NameIndex(name);
                auto found = std::find_if(stack.rbegin(), stack.rend(),
                                          [&](int ri) { return FRanges[size_t(ri)].Name == nameIndex; });
                if (found == stack.rend())
                    break;
                // The closing tag's ">" ends the element; elements left open
                // inside end with it, before the closing tag.
                const int target = *found;
                while (!stack.empty()) {
                    const int ri = stack.back();
                    stack.pop_back();
                    closeNesting(ri);
                    if (ri == target) {
                        FRanges[size_t(ri)].EndToken = j;
                        st.PendingAngle[tNode].push_back(ri);
                        break;
                    }
                    FRanges[size_t(ri)].EndToken = std::max(FRanges[size_t(ri)].StartToken, i - 1);
                }
            } else {
                const int ri = newRange(r, tNode, i, br);
                FRanges[size_t(ri)].Name = NameIndex(name);
                if (br.ClosedTags.contains(name, Qt::CaseInsensitive)) {
                    FRanges[size_t(ri)].EndToken = j;
                    FRanges[size_t(ri)].Flags &= quint8(~1u);
                    st.PendingAngle[tNode].push_back(ri);
                } else {
                    stack.push_back(ri);
                    st.Nesting.push_back(ri);
                    st.OpenStartTag[tNode] = ri;
                }
            }
            break;
        }
        }
    }
}

void TSyntaxParser::FoldLevels(int firstLine, int lastLine, std::vector<int> &depth, std::vector<bool> &header)
{
    const int count = std::max(0, lastLine - firstLine + 1);
    depth.assign(size_t(count), 0);
    header.assign(size_t(count), false);
    if (count == 0 || FNodes.empty())
        return;
    TSyntaxText *src = Src();
    const int from = src->LineStart(firstLine);
    const int to = src->LineStart(lastLine + 1);
    // The tokens of the lines and two after them, so that every range that
    // opens on these lines knows whether it closes on them. Ranges are built
    // that far and no further.
    ParseBytes(to + 1);
    const int after = FirstTokenEndingAfter(to, 0, FValid);
    for (int guard = 0; !FDone && FValid - after < 2 && guard < 64; ++guard) {
        const int before = FValid;
        ParseBytes(ParsedToByte() + 256);
        if (FValid == before && FDone)
            break;
    }
    BuildRanges(after + 2);
    FData = src->Data();

    // The ranges that reach into the lines: those open at the checkpoint
    // before the first of their tokens, and those opened since.
    const int firstToken = FirstTokenEndingAfter(from, 0, FValid);
    std::vector<int> candidates;
    int fromRange = 0;
    auto cp = std::upper_bound(FRangeCheckpoints.begin(), FRangeCheckpoints.end(), firstToken,
                               [](int token, const TRangeState &s) { return token < s.TokenIndex; });
    if (cp != FRangeCheckpoints.begin()) {
        const TRangeState &s = *std::prev(cp);
        fromRange = s.RangeCount;
        candidates = s.Nesting;
        for (auto it = s.Open.cbegin(); it != s.Open.cend(); ++it)
            candidates.insert(candidates.end(), it.value().begin(), it.value().end());
        for (auto it = s.PendingAngle.cbegin(); it != s.PendingAngle.cend(); ++it)
            candidates.insert(candidates.end(), it.value().begin(), it.value().end());
        for (auto it = s.OpenProperty.cbegin(); it != s.OpenProperty.cend(); ++it)
            candidates.push_back(it.value());
        for (auto it = s.PendingFunction.cbegin(); it != s.PendingFunction.cend(); ++it)
            candidates.push_back(it.value());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    for (int r = fromRange; r < int(FRanges.size()); ++r) {
        if (int(FTokens[size_t(FRanges[size_t(r)].StartToken)].Start) >= to)
            break;
        candidates.push_back(r);
    }
    // The last line of a range (INT_MAX while it is open).
    auto lastLineOf = [&](const TRng &r) {
        if (r.EndToken < 0)
            return INT_MAX;
        const TTok &e = FTokens[size_t(r.EndToken)];
        return src->LineOfPos(std::max(int(e.Start), int(e.End) - 1));
    };
    auto givesWay = [&](const TRng &r) {
        return FNodes[size_t(r.Node)].Analyzer->BlockRules.at(r.Rule).GivesWay;
    };
    // Folds must nest. A range that gives way and crosses another of its
    // analyzer's ranges yields to it: it reaches on to the end of a range
    // begun inside it, and ends with the range it was begun in.
    QHash<int, int> lastLines;
    std::vector<int> extended;
    // The giving-way rules of each analyzer node.
    std::vector<int> givingWayRules(FNodes.size(), 0);
    for (size_t n = 0; n < FNodes.size(); ++n)
        for (const TBlockRule &br : FNodes[n].Analyzer->BlockRules)
            givingWayRules[n] += br.GivesWay ? 1 : 0;
    // For a range that gives way: the first range above it of its analyzer
    // that does not (-1 none). Ranges that give way may nest deeply (code
    // blocks left open hold the ones after them), and the one above a range
    // answers for the range too, so each is walked once per call.
    QHash<int, int> firmAbove;
    auto firstFirmAbove = [&](int ri) {
        const int node = FRanges[size_t(ri)].Node;
        int found = -1;
        std::vector<int> passed{ri};
        for (int up = FRanges[size_t(ri)].Parent; up >= 0; up = FRanges[size_t(up)].Parent) {
            const TRng &u = FRanges[size_t(up)];
            if (u.Node != node)
                continue;
            if (!givesWay(u)) {
                found = up;
                break;
            }
            if (const auto known = firmAbove.constFind(up); known != firmAbove.constEnd()) {
                found = known.value();
                break;
            }
            passed.push_back(up);
        }
        for (const int k : passed)
            firmAbove.insert(k, found);
        return found;
    };
    for (const int ri : candidates) {
        const TRng &r = FRanges[size_t(ri)];
        const int b = lastLineOf(r);
        if (givesWay(r)) {
            if (const int firm = firstFirmAbove(ri); firm >= 0)
                lastLines[ri] = std::min(b, lastLineOf(FRanges[size_t(firm)]));
            continue;
        }
        // Ancestors that give way and end before this range are extended to
        // its end; that changes nothing on these lines when it ends above
        // them. Ranges of one rule close innermost first, so once one of a
        // rule reaches as far as this range, those of the rule above it do
        // too.
        const int rules = givingWayRules[size_t(r.Node)];
        if (rules == 0 || b < firstLine)
            continue;
        QVarLengthArray<int, 4> reached;
        for (int up = r.Parent; up >= 0 && reached.size() < rules; up = FRanges[size_t(up)].Parent) {
            const TRng &u = FRanges[size_t(up)];
            if (u.Node != r.Node || !givesWay(u) || reached.contains(u.Rule))
                continue;
            if (lastLineOf(u) >= b) {
                reached.append(u.Rule);
                continue;
            }
            extended.push_back(up);
            lastLines[up] = std::max(lastLines.value(up, 0), b);
        }
    }
    candidates.insert(candidates.end(), extended.begin(), extended.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<int> delta(size_t(count) + 1, 0);
    for (const int ri : candidates) {
        const TRng &r = FRanges[size_t(ri)];
        if (!(r.Flags & 1))
            continue;
        const int a = src->LineOfPos(int(FTokens[size_t(r.StartToken)].Start));
        const int b = lastLines.value(ri, lastLineOf(r));
        if (b <= a || b < firstLine || a > lastLine)
            continue;
        if (a >= firstLine)
            header[size_t(a - firstLine)] = true;
        // The lines after the first, up to the last, are inside the range.
        const int lo = std::max(a + 1, firstLine), hi = std::min(b, lastLine);
        if (lo <= hi) {
            ++delta[size_t(lo - firstLine)];
            --delta[size_t(hi - firstLine + 1)];
        }
    }
    int d = 0;
    for (int k = 0; k < count; ++k) {
        d += delta[size_t(k)];
        depth[size_t(k)] = std::max(0, d);
    }
}

int TSyntaxParser::CollapsibleRangeOnLine(int line)
{
    TSyntaxText *src = Src();
    const int from = src->LineStart(line);
    const int to = src->LineStart(line + 1);
    std::vector<int> depth;
    std::vector<bool> header;
    FoldLevels(line, line, depth, header);  // tokens and ranges up to the line and past it
    for (const TRng &r : FRanges) {
        const int start = int(FTokens[size_t(r.StartToken)].Start);
        if (start >= to)
            break;
        if ((r.Flags & 1) && start >= from)
            return int(&r - FRanges.data());
    }
    return -1;
}

int TSyntaxParser::PairedToken(int tokenIndex)
{
    if (tokenIndex < 0 || tokenIndex >= FValid)
        return -1;
    FData = Src()->Data();
    // Brackets are paired by walking from the bracket to its partner,
    // parsing further only as far as that takes.
    const TTok t = FTokens[size_t(tokenIndex)];
    const int tNode = NodeOf(t);
    const int tType = TypeOf(t);
    const TNode &node = FNodes[size_t(tNode)];
    const TSyntaxAnalyzer *a = node.Analyzer;
    const QByteArray text = TokenBytes(t).toByteArray();
    for (int r = 0; r < a->BlockRules.size(); ++r) {
        const TBlockRule &br = a->BlockRules.at(r);
        if (br.Kind != TBlockKind::Pair || !br.Highlight)
            continue;
        const TBlockPrep &prep = node.Blocks[size_t(r)];
        const bool opens = prep.Open.Matches(tType, text);
        const bool closes = !opens && prep.Close.Matches(tType, text);
        if (!opens && !closes)
            continue;
        int depth = 0;
        if (opens) {
            for (int k = tokenIndex + 1;; ++k) {
                if (k >= FValid) {
                    if (FDone)
                        return -1;
                    ParseBytes(ParsedToByte() + 4096);
                    FData = Src()->Data();
                    if (k >= FValid)
                        return -1;
                }
                const TTok &u = FTokens[size_t(k)];
                if (NodeOf(u) != tNode)
                    continue;
                const int uType = TypeOf(u);
                const QByteArrayView ut = TokenBytes(u);
                if (prep.Open.Matches(uType, ut))
                    ++depth;
                else if (prep.Close.Matches(uType, ut) && depth-- == 0)
                    return k;
            }
        }
        for (int k = tokenIndex - 1; k >= 0; --k) {
            const TTok &u = FTokens[size_t(k)];
            if (NodeOf(u) != tNode)
                continue;
            const int uType = TypeOf(u);
            const QByteArrayView ut = TokenBytes(u);
            if (prep.Close.Matches(uType, ut))
                ++depth;
            else if (prep.Open.Matches(uType, ut) && depth-- == 0)
                return k;
        }
        return -1;
    }
    return -1;
}

QString TSyntaxParser::CollapsedText(const TSyntaxRange &range) const
{
    const TBlockRule &br = FNodes[size_t(range.Node)].Analyzer->BlockRules.at(range.Rule);
    QString text = br.CollapsedText;
    text.replace(QLatin1String("%s"), range.Name);
    return text;
}

QList<TSyntaxTreeNode> TSyntaxParser::SyntaxTree()
{
    if (TSyntaxAnalyzer *root = Analyzer(); root && root->TreeBuilder) {
        Parse();
        QList<TSyntaxTreeNode> tree;
        root->TreeBuilder(*this, tree);
        return tree;
    }
    const int n = RangeCount();
    TSyntaxText *src = Src();
    FData = src->Data();
    std::vector<TSyntaxTreeNode> nodes(static_cast<size_t>(n));
    std::vector<bool> shown(static_cast<size_t>(n), false);
    const int textEnd = src->Length();
    auto chars = [&](int pos) { return src->CharOfPos(pos); };
    auto textOf = [&](int from, int to) { return QString::fromUtf8(FData + from, to - from); };

    for (int i = 0; i < n; ++i) {
        const TRng &r = FRanges[size_t(i)];
        const TBlockRule &br = FNodes[r.Node].Analyzer->BlockRules.at(r.Rule);
        if (br.Tree == TTreeCaption::None)
            continue;
        shown[size_t(i)] = true;
        TSyntaxTreeNode &node = nodes[size_t(i)];
        const TTok &opener = FTokens[size_t(r.StartToken)];
        node.Start = chars(int(opener.Start));
        node.End = chars(r.EndToken >= 0 ? int(FTokens[size_t(r.EndToken)].End) : textEnd);
        const QString name = r.Name >= 0 ? FNames.at(r.Name) : QString();
        switch (br.Tree) {
        case TTreeCaption::None:
            break;
        case TTreeCaption::OpenerText:
            node.Caption = QString::fromUtf8(TokenBytes(opener));
            break;
        case TTreeCaption::KeyWordAndName:
            node.Caption = QString::fromUtf8(TokenBytes(opener));
            if (!name.isEmpty())
                node.Caption += QLatin1Char(' ') + name;
            break;
        case TTreeCaption::TextBefore: {
            // Back to the previous token that ends a rule set or statement.
            int k = r.StartToken - 1;
            while (k >= 0 && NodeOf(FTokens[size_t(k)]) == r.Node) {
                const QByteArrayView tt = TokenBytes(FTokens[size_t(k)]);
                if (tt == QByteArrayView("}") || tt == QByteArrayView("{") || tt == QByteArrayView(";"))
                    break;
                --k;
            }
            const int from = k >= 0 ? int(FTokens[size_t(k)].End) : 0;
            node.Caption = textOf(from, int(opener.Start)).simplified();
            // Comments before the selector are not part of it.
            int first = k + 1;
            while (first < r.StartToken && TypeOf(FTokens[size_t(first)]) == 1)
                ++first;
            if (first < r.StartToken)
                node.Caption = textOf(int(FTokens[size_t(first)].Start), int(opener.Start)).simplified();
            break;
        }
        case TTreeCaption::TagName: {
            node.Caption = name;
            // Attributes of the opening tag: name "=" value.
            for (int k = r.StartToken + 2; k < FValid && NodeOf(FTokens[size_t(k)]) == r.Node; ++k) {
                const QByteArrayView tt = TokenBytes(FTokens[size_t(k)]);
                if (tt == QByteArrayView(">") || tt == QByteArrayView("/>") || tt.startsWith('<'))
                    break;
                if (k + 2 < FValid && TokenBytes(FTokens[size_t(k + 1)]) == QByteArrayView("=")) {
                    TSyntaxTreeNode attr;
                    attr.Caption = QString::fromUtf8(tt) + QLatin1Char('=')
                                   + QString::fromUtf8(TokenBytes(FTokens[size_t(k + 2)]));
                    attr.Start = chars(int(FTokens[size_t(k)].Start));
                    attr.End = chars(int(FTokens[size_t(k + 2)].End));
                    node.Children.append(attr);
                    k += 2;
                }
            }
            break;
        }
        }
    }
    // Attach every shown range to its nearest shown ancestor, children
    // first so that the tree is built bottom-up.
    QList<TSyntaxTreeNode> roots;
    std::vector<std::vector<int>> children(static_cast<size_t>(n));
    std::vector<int> topLevel;
    for (int i = 0; i < n; ++i) {
        if (!shown[size_t(i)])
            continue;
        int p = FRanges[size_t(i)].Parent;
        while (p >= 0 && !shown[size_t(p)])
            p = FRanges[size_t(p)].Parent;
        if (p >= 0)
            children[size_t(p)].push_back(i);
        else
            topLevel.push_back(i);
    }
    std::function<TSyntaxTreeNode(int)> build = [&](int i) {
        TSyntaxTreeNode node = nodes[size_t(i)];
        for (int c : children[size_t(i)])
            node.Children.append(build(c));
        return node;
    };
    for (int i : topLevel)
        roots.append(build(i));
    return roots;
}
