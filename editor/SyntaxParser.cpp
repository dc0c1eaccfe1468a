#include "editor/SyntaxParser.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

constexpr int MaxNesting = 6;

bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

// The text is checked once when it is set (lone surrogates replaced), so
// the expressions need not check the whole text again at every match.
constexpr QRegularExpression::MatchOption NoSubjectCheck = QRegularExpression::DontCheckSubjectStringMatchOption;

QString ValidUtf16(const QString &text)
{
    if (text.isValidUtf16())
        return text;
    QString s = text;
    QChar *d = s.data();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            ++i;
        } else if (d[i].isSurrogate()) {
            d[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return s;
}

}  // namespace

TSyntaxParser::TSyntaxParser(TSyntaxAnalyzer *root)
{
    if (root)
        AddNode(root, -1, -1, 0);
    StartFresh();
}

void TSyntaxParser::AddNode(TSyntaxAnalyzer *analyzer, int parent, int rule, int depth)
{
    const int index = int(FNodes.size());
    TNode node;
    node.Analyzer = analyzer;
    node.Parent = parent;
    node.Rule = rule;
    FNodes.push_back(node);
    for (int r = 0; r < analyzer->SubAnalyzers.size(); ++r) {
        TSyntaxAnalyzer *child = analyzer->SubAnalyzers.at(r).Analyzer;
        if (!child || depth + 1 >= MaxNesting) {
            FNodes[index].Children.push_back(-1);
            continue;
        }
        const int childIndex = int(FNodes.size());
        FNodes[index].Children.push_back(childIndex);
        AddNode(child, index, r, depth + 1);
    }
}

// ---------------------------------------------------------------------------
// Text and lines

void TSyntaxParser::SetText(const QString &text)
{
    FText = ValidUtf16(text);
    ComputeLines();
    StartFresh();
}

void TSyntaxParser::ChangeText(const QString &text, int changedFrom)
{
    FText = ValidUtf16(text);
    ComputeLines();
    if (FTokens.empty() || changedFrom <= 0) {
        StartFresh();
        return;
    }
    // Drop every token that reaches the line of the change: the rules may
    // look ahead up to the end of a line.
    changedFrom = std::min<int>(changedFrom, int(FText.size()));
    const int lineStart = FLineStarts.at(LineOfPos(changedFrom));
    auto it = std::lower_bound(FTokens.begin(), FTokens.end(), lineStart,
                               [](const TSyntaxToken &t, int pos) { return t.End < pos; });
    // Parsing starts again with the last token before that line: its start
    // and its state are untouched by the change (a later token may already
    // lie in the changed text).
    int index = int(it - FTokens.begin()) - 1;
    while (index >= 0 && !FTokens[index].Restartable)
        --index;
    if (index < 0) {
        StartFresh();
        return;
    }
    Restart(index);
}

void TSyntaxParser::ComputeLines()
{
    FLineStarts.clear();
    FLineStarts.push_back(0);
    const QChar *d = FText.constData();
    const int n = int(FText.size());
    for (int i = 0; i < n; ++i) {
        const ushort c = d[i].unicode();
        if (c == '\r') {
            if (i + 1 < n && d[i + 1].unicode() == '\n')
                ++i;
            FLineStarts.push_back(i + 1);
        } else if (c == '\n') {
            FLineStarts.push_back(i + 1);
        }
    }
}

int TSyntaxParser::LineOfPos(int pos) const
{
    auto it = std::upper_bound(FLineStarts.begin(), FLineStarts.end(), pos);
    return std::max(0, int(it - FLineStarts.begin()) - 1);
}

// ---------------------------------------------------------------------------
// Parse states

void TSyntaxParser::StartFresh()
{
    FTokens.clear();
    FRangesDirtyFrom = 0;
    FPos = 0;
    FDone = FNodes.empty();
    FStack.clear();
    FPendingRule = -1;
    FPoppedAt = -1;
    FStateIndex = -1;
    if (FNodes.empty())
        return;
    TFrame root;
    root.Node = 0;
    root.Depths.assign(FNodes[0].Analyzer->LexerBlocks.size(), 0);
    root.Limit = int(FText.size());
    FStack.push_back(root);
    // Analyzers that start with the text (HTML around PHP blocks).
    for (bool pushed = true; pushed;) {
        pushed = false;
        const TNode &node = FNodes[FStack.back().Node];
        const QList<TSubAnalyzerRule> &subs = node.Analyzer->SubAnalyzers;
        for (int r = 0; r < subs.size(); ++r) {
            if (subs.at(r).FromTextStart && node.Children[r] >= 0) {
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
    const QByteArray key(reinterpret_cast<const char *>(code.data()), int(code.size() * sizeof(int)));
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
    const std::vector<int> &code = FStates.at(state);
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

void TSyntaxParser::Restart(int tokenIndex)
{
    const TSyntaxToken token = FTokens[tokenIndex];
    FTokens.resize(tokenIndex);
    FRangesDirtyFrom = std::min(FRangesDirtyFrom, std::max(0, tokenIndex - 1));
    FPos = token.Start;
    FDone = false;
    FPendingRule = -1;
    FPoppedAt = -1;
    DecodeState(token.State, FStack);
    FStateIndex = token.State;
    // The ends of the nested analyzers are looked for again from here: the
    // text after this point may have changed.
    FStack[0].Limit = int(FText.size());
    for (size_t i = 1; i < FStack.size(); ++i)
        FStack[i].Limit = FindEnd(FStack[i].Node, FPos, FStack[i - 1].Limit);
}

int TSyntaxParser::FindEnd(int node, int from, int bound) const
{
    const TNode &n = FNodes[node];
    const TSubAnalyzerRule &rule = FNodes[n.Parent].Analyzer->SubAnalyzers.at(n.Rule);
    if (rule.EndExpression.isEmpty() || from >= bound)
        return bound;
    const QRegularExpressionMatch m = rule.End.match(QStringView(FText).left(bound), from,
                                                     QRegularExpression::NormalMatch, NoSubjectCheck);
    if (m.hasMatch())
        return std::min<int>(int(m.capturedStart()), bound);
    return bound;
}

void TSyntaxParser::PushChild(int rule)
{
    TFrame &parent = FStack.back();
    const TNode &node = FNodes[parent.Node];
    const int childNode = node.Children.at(rule);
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
        f.Depths.assign(FNodes[childNode].Analyzer->LexerBlocks.size(), 0);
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
    const TNode &lowest = FNodes[popped.front().Node];
    TFrame &parent = FStack.back();
    const TSubAnalyzerRule &rule = FNodes[parent.Node].Analyzer->SubAnalyzers.at(lowest.Rule);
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
    if (FDone)
        return;
    const int n = int(FText.size());
    if (upTo < 0 || upTo > n)
        upTo = n;
    const QStringView all(FText);
    while (FPos < n && (FPos < upTo || FPendingRule >= 0)) {
        if (FStack.size() > 1 && FStack.back().Limit <= FPos) {
            PopFinished();
            continue;
        }
        TFrame &top = FStack.back();
        const int limit = top.Limit;
        int p = FPos;
        while (p < limit && IsBlank(all[p]))
            ++p;
        FPos = p;
        if (p >= limit) {
            if (FStack.size() == 1)
                break;
            continue;
        }
        const TNode &node = FNodes[top.Node];
        TSyntaxAnalyzer *a = node.Analyzer;
        const QStringView view = all.left(limit);

        if (FPendingRule >= 0 && FPos >= FPendingAt) {
            const int rule = FPendingRule;
            FPendingRule = -1;
            PushChild(rule);
            continue;
        }
        if (FPendingRule < 0 && FPoppedAt != FPos) {
            bool switched = false;
            for (int r = 0; r < a->SubAnalyzers.size(); ++r) {
                const TSubAnalyzerRule &sub = a->SubAnalyzers.at(r);
                if (sub.StartExpression.isEmpty() || node.Children[r] < 0)
                    continue;
                const QRegularExpressionMatch m = sub.Start.match(
                    view, FPos, QRegularExpression::NormalMatch,
                    QRegularExpression::AnchorAtOffsetMatchOption | NoSubjectCheck);
                if (!m.hasMatch())
                    continue;
                if (m.capturedEnd() <= FPos) {
                    PushChild(r);
                    switched = true;
                } else {
                    FPendingRule = r;
                    FPendingAt = int(m.capturedEnd());
                }
                break;
            }
            if (switched)
                continue;
        }

        // The text that starts a child is the parent's, but no parent token
        // may run past the child's start.
        const QStringView tokenView =
            FPendingRule >= 0 ? all.left(std::min(limit, FPendingAt)) : view;
        const int state = InternState();
        bool matched = false;
        for (int r = 0; r < a->TokenRules.size(); ++r) {
            const TTokenRule &rule = a->TokenRules.at(r);
            if (rule.Block >= 0 && (rule.Block >= int(top.Depths.size()) || top.Depths[rule.Block] <= 0))
                continue;
            const QRegularExpressionMatch m = rule.Regex.match(
                tokenView, FPos, QRegularExpression::NormalMatch,
                QRegularExpression::AnchorAtOffsetMatchOption | NoSubjectCheck);
            if (!m.hasMatch() || m.capturedLength() <= 0)
                continue;
            TSyntaxToken t;
            t.Start = FPos;
            t.End = int(m.capturedEnd());
            t.Type = rule.TokenType;
            t.Style = rule.Style;
            t.Node = top.Node;
            t.Rule = r;
            t.State = state;
            t.Restartable = FPendingRule < 0 && FPoppedAt != FPos;
            const QStringView text = all.mid(t.Start, t.End - t.Start);
            const int kw = a->KeyWordStyle(t.Type, text);
            if (kw >= 0)
                t.Style = kw;
            // Lexer blocks opened or closed by this token.
            for (int b = 0; b < a->LexerBlocks.size(); ++b) {
                const TLexerBlock &blk = a->LexerBlocks.at(b);
                int &depth = top.Depths[b];
                if (blk.CloseTokenType == t.Type && depth > 0
                    && (blk.CloseText.isEmpty() || text.compare(blk.CloseText, Qt::CaseInsensitive) == 0)) {
                    depth = blk.Nested ? depth - 1 : 0;
                    FStateIndex = -1;
                } else if (blk.OpenTokenType == t.Type
                           && (blk.OpenText.isEmpty() || text.compare(blk.OpenText, Qt::CaseInsensitive) == 0)) {
                    depth = blk.Nested ? depth + 1 : 1;
                    FStateIndex = -1;
                }
            }
            FTokens.push_back(t);
            FPos = t.End;
            matched = true;
            break;
        }
        if (!matched)
            ++FPos;  // a character no rule knows stays without a token
    }
    if (FPos >= n)
        FDone = true;
}

int TSyntaxParser::TokenIndexBefore(int pos)
{
    Parse(pos + 1);
    auto it = std::upper_bound(FTokens.begin(), FTokens.end(), pos,
                               [](int p, const TSyntaxToken &t) { return p < t.Start; });
    return int(it - FTokens.begin()) - 1;
}

int TSyntaxParser::TokenIndexAt(int pos)
{
    const int i = TokenIndexBefore(pos);
    if (i >= 0 && FTokens[i].End > pos)
        return i;
    return -1;
}

QStringView TSyntaxParser::TokenText(const TSyntaxToken &token) const
{
    return QStringView(FText).mid(token.Start, token.End - token.Start);
}

const TSyntaxStyle *TSyntaxParser::TokenStyle(const TSyntaxToken &token) const
{
    const TSyntaxAnalyzer *a = FNodes.at(token.Node).Analyzer;
    if (token.Style < 0 || token.Style >= a->Styles.size())
        return nullptr;
    return &a->Styles.at(token.Style);
}

int TSyntaxParser::NodeAt(int pos)
{
    const int i = TokenIndexBefore(pos);
    if (i >= 0 && FTokens[i].End > pos)
        return FTokens[i].Node;
    // Between tokens: the analyzer of the next token, else of the last.
    if (i + 1 < int(FTokens.size()))
        return FTokens[i + 1].Node;
    Parse(pos + 256);
    if (i + 1 < int(FTokens.size()))
        return FTokens[i + 1].Node;
    if (!FStack.empty())
        return FStack.back().Node;
    return 0;
}

QString TSyntaxParser::StyleNameAt(int pos)
{
    if (FNodes.empty())
        return QString();
    const int i = TokenIndexAt(pos);
    if (i >= 0) {
        const TSyntaxStyle *s = TokenStyle(FTokens[i]);
        return s ? s->Name : QString();
    }
    return FNodes[NodeAt(pos)].Analyzer->DefaultStyle;
}

// ---------------------------------------------------------------------------
// Block ranges

const std::vector<TSyntaxRange> &TSyntaxParser::Ranges(bool complete)
{
    if (complete)
        Parse(-1);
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
                FRanges[ri].EndToken = -1;
            for (auto it = FRangeState.Open.cbegin(); it != FRangeState.Open.cend(); ++it)
                for (const int ri : it.value())
                    FRanges[ri].EndToken = -1;
            for (auto it = FRangeState.PendingAngle.cbegin(); it != FRangeState.PendingAngle.cend(); ++it)
                for (const int ri : it.value())
                    FRanges[ri].EndToken = -1;
        }
    }
    FRangesDirtyFrom = INT_MAX;
    // A token is taken once the one after it is known (names follow "<",
    // "function" and property names).
    const int last = FDone ? int(FTokens.size()) : int(FTokens.size()) - 1;
    for (int i = FRangeState.TokenIndex; i < last; ++i) {
        if (i % 1024 == 0) {
            FRangeState.RangeCount = int(FRanges.size());
            FRangeState.TokenIndex = i;
            FRangeCheckpoints.push_back(FRangeState);
        }
        StepRanges(i);
    }
    FRangeState.TokenIndex = std::max(FRangeState.TokenIndex, last);
    FRangeState.RangeCount = int(FRanges.size());
    return FRanges;
}

void TSyntaxParser::StepRanges(int i)
{
    TRangeState &st = FRangeState;
    auto key = [](int node, int rule) { return (qint64(node) << 32) | quint32(rule); };
    auto closeNesting = [&](int rangeIndex) {
        auto it = std::find(st.Nesting.begin(), st.Nesting.end(), rangeIndex);
        if (it != st.Nesting.end())
            st.Nesting.erase(it);
    };
    auto newRange = [&](int rule, int node, int tok, const TBlockRule &br) {
        TSyntaxRange r;
        r.Rule = rule;
        r.Node = node;
        r.StartToken = tok;
        r.Collapsible = br.Collapsible;
        r.Highlight = br.Highlight;
        r.Parent = st.Nesting.empty() ? -1 : st.Nesting.back();
        FRanges.push_back(r);
        return int(FRanges.size()) - 1;
    };
    auto nextTokenOfNode = [&](int k, int node) -> int {
        const int j = k + 1;
        if (j < int(FTokens.size()) && FTokens[j].Node == node)
            return j;
        return -1;
    };

    const TSyntaxToken &t = FTokens[i];
    const TSyntaxAnalyzer *a = FNodes[t.Node].Analyzer;
    const QStringView text = TokenText(t);
    // A ">" ends the tags that wait for it.
    if (text == QLatin1String(">")) {
        auto pending = st.PendingAngle.find(t.Node);
        if (pending != st.PendingAngle.end()) {
            for (const int ri : pending.value())
                FRanges[ri].EndToken = i;
            st.PendingAngle.erase(pending);
        }
    }
    for (int r = 0; r < a->BlockRules.size(); ++r) {
        const TBlockRule &br = a->BlockRules.at(r);
        switch (br.Kind) {
        case TBlockKind::KeyWords:
            break;
        case TBlockKind::Pair: {
            std::vector<int> &stack = st.Open[key(t.Node, r)];
            if (br.Close.Matches(t.Type, text) && !stack.empty()) {
                const int ri = stack.back();
                stack.pop_back();
                FRanges[ri].EndToken = i;
                closeNesting(ri);
                if (auto f = st.FunctionOfPair.constFind(ri); f != st.FunctionOfPair.constEnd()) {
                    FRanges[f.value()].EndToken = i;
                    closeNesting(f.value());
                }
                // A property entry ends with the block that holds it.
                if (auto p = st.OpenProperty.constFind(t.Node); p != st.OpenProperty.constEnd()) {
                    if (FRanges[p.value()].Parent == ri || FRanges[p.value()].Parent < 0) {
                        FRanges[p.value()].EndToken = i;
                        closeNesting(p.value());
                        st.OpenProperty.remove(t.Node);
                    }
                }
            } else if (br.Open.Matches(t.Type, text)) {
                const int ri = newRange(r, t.Node, i, br);
                stack.push_back(ri);
                if (auto f = st.PendingFunction.constFind(t.Node);
                    f != st.PendingFunction.constEnd()
                    && a->BlockRules.at(FRanges[f.value()].Rule).PairRule == r) {
                    st.FunctionOfPair.insert(ri, f.value());
                    st.PendingFunction.remove(t.Node);
                }
                st.Nesting.push_back(ri);
            }
            break;
        }
        case TBlockKind::Token: {
            if (br.Open.Matches(t.Type, text)) {
                const int ri = newRange(r, t.Node, i, br);
                FRanges[ri].EndToken = i;
            }
            break;
        }
        case TBlockKind::Function: {
            if (br.Open.Matches(t.Type, text)) {
                const int ri = newRange(r, t.Node, i, br);
                // The name is the identifier right after the key word.
                const int j = nextTokenOfNode(i, t.Node);
                if (j >= 0 && FTokens[j].Type == t.Type && !br.Open.Matches(FTokens[j].Type, TokenText(FTokens[j])))
                    FRanges[ri].Name = TokenText(FTokens[j]).toString();
                st.PendingFunction.insert(t.Node, ri);
                st.Nesting.push_back(ri);
            }
            break;
        }
        case TBlockKind::Property: {
            if (auto p = st.OpenProperty.constFind(t.Node);
                p != st.OpenProperty.constEnd() && br.Close.Matches(t.Type, text)) {
                FRanges[p.value()].EndToken = i;
                closeNesting(p.value());
                st.OpenProperty.remove(t.Node);
                break;
            }
            if (!br.Open.Matches(t.Type, text) || st.OpenProperty.contains(t.Node))
                break;
            // A name followed by ":" inside a block of the pair rule.
            const int j = nextTokenOfNode(i, t.Node);
            if (j < 0 || TokenText(FTokens[j]) != QLatin1String(":"))
                break;
            if (br.PairRule >= 0 && st.Open.value(key(t.Node, br.PairRule)).empty())
                break;
            const int ri = newRange(r, t.Node, i, br);
            FRanges[ri].Name = text.toString();
            st.OpenProperty.insert(t.Node, ri);
            st.Nesting.push_back(ri);
            break;
        }
        case TBlockKind::TagPair: {
            // "<" name ... opens, "</" name ... closes the element.
            if (!br.Open.Matches(t.Type, text) && !br.Close.Matches(t.Type, text))
                break;
            const int j = nextTokenOfNode(i, t.Node);
            if (j < 0)
                break;
            const QString name = TokenText(FTokens[j]).toString().toLower();
            if (name.isEmpty() || !name.at(0).isLetter())
                break;
            std::vector<int> &stack = st.Open[key(t.Node, r)];
            if (br.Close.Matches(t.Type, text)) {
                auto found = std::find_if(stack.rbegin(), stack.rend(),
                                          [&](int ri) { return FRanges[ri].Name == name; });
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
                        FRanges[ri].EndToken = j;
                        st.PendingAngle[t.Node].push_back(ri);
                        break;
                    }
                    FRanges[ri].EndToken = std::max(FRanges[ri].StartToken, i - 1);
                }
            } else {
                const int ri = newRange(r, t.Node, i, br);
                FRanges[ri].Name = name;
                if (br.ClosedTags.contains(name, Qt::CaseInsensitive)) {
                    FRanges[ri].EndToken = j;
                    FRanges[ri].Collapsible = false;
                    st.PendingAngle[t.Node].push_back(ri);
                } else {
                    stack.push_back(ri);
                    st.Nesting.push_back(ri);
                }
            }
            break;
        }
        }
    }
}

int TSyntaxParser::PairedToken(int tokenIndex)
{
    if (tokenIndex < 0 || tokenIndex >= int(FTokens.size()))
        return -1;
    // Brackets are paired by walking from the bracket to its partner,
    // parsing further only as far as that takes.
    const TSyntaxToken t = FTokens[tokenIndex];
    const TSyntaxAnalyzer *a = FNodes[t.Node].Analyzer;
    const QStringView text = TokenText(t);
    for (const TBlockRule &br : a->BlockRules) {
        if (br.Kind != TBlockKind::Pair || !br.Highlight)
            continue;
        const bool opens = br.Open.Matches(t.Type, text);
        const bool closes = !opens && br.Close.Matches(t.Type, text);
        if (!opens && !closes)
            continue;
        int depth = 0;
        if (opens) {
            for (int k = tokenIndex + 1;; ++k) {
                if (k >= int(FTokens.size())) {
                    if (FDone)
                        return -1;
                    Parse(FPos + 4096);
                    if (k >= int(FTokens.size()))
                        return -1;
                }
                const TSyntaxToken &u = FTokens[k];
                if (u.Node != t.Node)
                    continue;
                const QStringView ut = TokenText(u);
                if (br.Open.Matches(u.Type, ut))
                    ++depth;
                else if (br.Close.Matches(u.Type, ut) && depth-- == 0)
                    return k;
            }
        }
        for (int k = tokenIndex - 1; k >= 0; --k) {
            const TSyntaxToken &u = FTokens[k];
            if (u.Node != t.Node)
                continue;
            const QStringView ut = TokenText(u);
            if (br.Close.Matches(u.Type, ut))
                ++depth;
            else if (br.Open.Matches(u.Type, ut) && depth-- == 0)
                return k;
        }
        return -1;
    }
    return -1;
}

QString TSyntaxParser::CollapsedText(const TSyntaxRange &range) const
{
    const TBlockRule &br = FNodes[range.Node].Analyzer->BlockRules.at(range.Rule);
    QString text = br.CollapsedText;
    text.replace(QLatin1String("%s"), range.Name);
    return text;
}

QList<TSyntaxTreeNode> TSyntaxParser::SyntaxTree()
{
    const std::vector<TSyntaxRange> &ranges = Ranges();
    const int n = int(ranges.size());
    std::vector<TSyntaxTreeNode> nodes(n);
    std::vector<bool> shown(n, false);
    const int textEnd = int(FText.size());

    auto rangeEnd = [&](const TSyntaxRange &r) {
        return r.EndToken >= 0 ? FTokens[r.EndToken].End : textEnd;
    };

    for (int i = 0; i < n; ++i) {
        const TSyntaxRange &r = ranges[i];
        const TBlockRule &br = FNodes[r.Node].Analyzer->BlockRules.at(r.Rule);
        if (br.Tree == TTreeCaption::None)
            continue;
        shown[i] = true;
        TSyntaxTreeNode &node = nodes[i];
        node.Start = FTokens[r.StartToken].Start;
        node.End = rangeEnd(r);
        const TSyntaxToken &opener = FTokens[r.StartToken];
        switch (br.Tree) {
        case TTreeCaption::None:
            break;
        case TTreeCaption::OpenerText:
            node.Caption = TokenText(opener).toString();
            break;
        case TTreeCaption::KeyWordAndName:
            node.Caption = TokenText(opener).toString();
            if (!r.Name.isEmpty())
                node.Caption += QLatin1Char(' ') + r.Name;
            break;
        case TTreeCaption::TextBefore: {
            // Back to the previous token that ends a rule set or statement.
            int k = r.StartToken - 1;
            while (k >= 0 && FTokens[k].Node == r.Node) {
                const QStringView tt = TokenText(FTokens[k]);
                if (tt == QLatin1String("}") || tt == QLatin1String("{") || tt == QLatin1String(";"))
                    break;
                --k;
            }
            const int from = k >= 0 ? FTokens[k].End : 0;
            node.Caption = FText.mid(from, opener.Start - from).simplified();
            // Comments before the selector are not part of it.
            int first = k + 1;
            while (first < r.StartToken && FTokens[first].Type == 1)
                ++first;
            if (first < r.StartToken)
                node.Caption = FText.mid(FTokens[first].Start, opener.Start - FTokens[first].Start).simplified();
            break;
        }
        case TTreeCaption::TagName: {
            node.Caption = r.Name;
            // Attributes of the opening tag: name "=" value.
            for (int k = r.StartToken + 2; k < int(FTokens.size()) && FTokens[k].Node == r.Node; ++k) {
                const QStringView tt = TokenText(FTokens[k]);
                if (tt == QLatin1String(">") || tt.startsWith(QLatin1Char('<')))
                    break;
                if (k + 2 < int(FTokens.size()) && TokenText(FTokens[k + 1]) == QLatin1String("=")) {
                    TSyntaxTreeNode attr;
                    attr.Caption = tt.toString() + QLatin1Char('=') + TokenText(FTokens[k + 2]).toString();
                    attr.Start = FTokens[k].Start;
                    attr.End = FTokens[k + 2].End;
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
    std::vector<std::vector<int>> children(n);
    std::vector<int> topLevel;
    for (int i = 0; i < n; ++i) {
        if (!shown[i])
            continue;
        int p = ranges[i].Parent;
        while (p >= 0 && !shown[p])
            p = ranges[p].Parent;
        if (p >= 0)
            children[p].push_back(i);
        else
            topLevel.push_back(i);
    }
    std::function<TSyntaxTreeNode(int)> build = [&](int i) {
        TSyntaxTreeNode node = nodes[i];
        for (int c : children[i])
            node.Children.append(build(c));
        return node;
    };
    for (int i : topLevel)
        roots.append(build(i));
    return roots;
}
