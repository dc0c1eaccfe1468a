#pragma once
// Runs the rule tables of a syntax analyzer (and of its nested analyzers)
// over a text: the token list, the block ranges and the Structure tree.
//
// The text is read as UTF-8 where it lies: a text of the parser's own
// (SetText, for tests and previews) or an editor's document (SetSource).
// Inside, positions are byte offsets of that text; the public positions
// are character offsets (UTF-16 code units), as everywhere outside the memo.
// The editor's lexer uses the byte-level part below.
//
// Parsing is lazy and incremental:
// - tokens are made only as far as someone asks (the editor asks up to the
//   end of what it shows);
// - an edit (TextChanged: where, bytes removed, bytes inserted) moves the
//   tokens after it and makes them tentative from the last token before the
//   edit's line on. Lexing starts again there and stops as soon as it meets
//   a tentative token past the edit in the same parse state: from there the
//   old tokens stand, up to the next edit;
// - block ranges are built along the tokens as far as asked, from a
//   checkpoint every 1024 tokens, so an edit rebuilds from the last
//   checkpoint before it.
// Each token keeps the parse state it started in, so lexing can start again
// at any token that is not in the middle of a switch between analyzers.

#include "editor/SyntaxAnalyzer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <array>
#include <vector>

struct TSyntaxToken
{
    int Start = 0;  // [Start, End), character offsets
    int End = 0;
    int Type = 0;   // token type of the token's analyzer
    int Style = 0;  // style index in the token's analyzer
    int Node = 0;   // the analyzer (TSyntaxParser::NodeAnalyzer)
    int Rule = 0;   // the token rule that made it
    int State = 0;  // parse state at the token's start
    bool Restartable = true;
};

struct TSyntaxRange
{
    int Rule = -1;         // block rule of the node's analyzer
    int Node = 0;
    int StartToken = -1;
    int EndToken = -1;     // -1 while the range is not closed
    int Parent = -1;       // enclosing range in the tree of ranges, -1 at the top
    QString Name;          // TagPair: the element name; Function: the function name
    bool Collapsible = false;
    bool Highlight = false;
};

struct TSyntaxTreeNode
{
    QString Caption;
    int Start = 0;  // character offsets of the range
    int End = 0;
    QList<TSyntaxTreeNode> Children;
};

// The text a parser reads: UTF-8 (valid) with its lines and the character
// offsets of its positions. CR, LF and CR LF end a line.
class TSyntaxText
{
public:
    virtual ~TSyntaxText() = default;
    // The whole text; valid until the text changes.
    virtual const char *Data() = 0;
    virtual int Length() const = 0;
    virtual int CharOfPos(int pos) const = 0;
    virtual int PosOfChar(int offset) const = 0;
    virtual int LineOfPos(int pos) const = 0;
    // The position where a line starts (the length for lines after the last).
    virtual int LineStart(int line) const = 0;
};

class TSyntaxStringText;

class TSyntaxParser
{
public:
    explicit TSyntaxParser(TSyntaxAnalyzer *root);
    ~TSyntaxParser();

    TSyntaxAnalyzer *Analyzer() const { return FNodes.empty() ? nullptr : FNodes.front().Analyzer; }

    // -- A text of the parser's own
    // Replaces the whole text; every token is dropped.
    void SetText(const QString &text);
    // The text changed from a position on (everything before it is as it
    // was): handled as the one edit that turns the old text into the new.
    void ChangeText(const QString &text, int changedFrom);
    QString Text() const;

    // -- Or a text someone else keeps (not owned; null: an empty text of its own)
    void SetSource(TSyntaxText *source);
    // The source changed at byte position pos: removed bytes replaced by
    // inserted ones. Reads no text, so it may be told before the source
    // shows the change.
    void TextChanged(int pos, int removed, int inserted);

    // Makes the token list cover the text up to pos (-1: the whole text).
    void Parse(int upTo = -1);
    bool IsComplete() const { return FDone; }
    int ParsedTo() const;

    // The tokens made so far.
    int TokenCount() const { return FValid; }
    TSyntaxToken Token(int index) const;
    // The index of the token that holds pos (Start <= pos < End), -1 when
    // none; parses as far as needed.
    int TokenIndexAt(int pos);
    // The last token that starts at or before pos, -1 when none.
    int TokenIndexBefore(int pos);
    QString TokenText(int index) const;

    int NodeCount() const { return int(FNodes.size()); }
    TSyntaxAnalyzer *NodeAnalyzer(int node) const { return FNodes.at(node).Analyzer; }
    const TSyntaxStyle *TokenStyle(const TSyntaxToken &token) const;
    // The analyzer node in charge of a position (also between tokens).
    int NodeAt(int pos);
    // The name of the style shown at a position: the token's style, or the
    // default style of the analyzer in charge between tokens.
    QString StyleNameAt(int pos);

    // Block ranges in the order their openers appear: of the whole text, or
    // (complete false) of the tokens made so far.
    int RangeCount(bool complete = true);
    TSyntaxRange Range(int index) const;
    // For a token that opens or closes a highlighted range: the token at the
    // other end; -1 otherwise.
    int PairedToken(int tokenIndex);
    // The Structure tree of the text.
    QList<TSyntaxTreeNode> SyntaxTree();
    // The text a collapsed range shows.
    QString CollapsedText(const TSyntaxRange &range) const;

    // Lines (CR, LF and CR LF end a line).
    int LineOfPos(int pos) const;

    // -- Byte positions (the lexer that styles the editor's document)
    void ParseBytes(int upTo);
    // The last token starting at or before pos, -1 when none (parses up to pos).
    int TokenIndexBeforeByte(int pos);
    int TokenStartByte(int index) const { return int(FTokens[size_t(index)].Start); }
    int TokenEndByte(int index) const { return int(FTokens[size_t(index)].End); }
    int TokenNode(int index) const { return NodeOf(FTokens[size_t(index)]); }
    int TokenStyleIndex(int index) const { return StyleOf(FTokens[size_t(index)]); }
    int NodeAtByte(int pos);
    // Fold depth (collapsible ranges around each line, the line that opens
    // one not counted) and header flag (a range of several lines starts
    // there) of the lines first..last.
    void FoldLevels(int firstLine, int lastLine, std::vector<int> &depth, std::vector<bool> &header);
    // The first collapsible range that starts on a line, -1 when none.
    int CollapsibleRangeOnLine(int line);

private:
    // A token in 12 bytes: byte offsets, then state (15 bits), restartable,
    // style (5 bits), node (4 bits) and token rule (7 bits).
    struct TTok
    {
        quint32 Start;
        quint32 End;
        quint32 Bits;
    };
    static int StateOf(const TTok &t) { return int(t.Bits & 0x7FFF); }
    static bool RestartableOf(const TTok &t) { return t.Bits & 0x8000; }
    static int StyleOf(const TTok &t) { return int((t.Bits >> 16) & 0x1F); }
    static int NodeOf(const TTok &t) { return int((t.Bits >> 21) & 0xF); }
    static int RuleOf(const TTok &t) { return int(t.Bits >> 25); }
    int TypeOf(const TTok &t) const;

    // A block condition prepared for UTF-8 token texts.
    struct TCondition
    {
        quint32 TypeMask = ~0u;      // token types that may match (all: no types given)
        QList<QByteArray> Tags;      // lower case when IgnoreCase
        bool AnyText = true;
        bool IgnoreCase = false;
        const TBlockCondition *Source = nullptr;
        bool Matches(int type, QByteArrayView text) const;
    };
    struct TBlockPrep
    {
        TCondition Open, Close;
    };
    struct TLexerBlockPrep
    {
        QByteArray OpenText, CloseText;  // lower case
    };
    struct TNode
    {
        TSyntaxAnalyzer *Analyzer = nullptr;
        int Parent = -1;
        int Rule = -1;                 // sub-analyzer rule of the parent that starts it
        std::vector<int> Children;     // per sub-analyzer rule of this analyzer
        std::vector<TBlockPrep> Blocks;
        std::vector<TLexerBlockPrep> LexerBlocks;
        // The block rules (the first 64, one bit each) that a token may
        // open or close, by its type and by its first byte (the last entry:
        // a non-ASCII first byte or none, which may concern every rule).
        std::array<quint64, 32> RulesOfType{};
        std::array<quint64, 129> RulesOfFirstByte{};
        quint64 CandidateBlockRules(int type, QByteArrayView text) const;
    };
    struct TSavedFrame
    {
        int Node = 0;
        std::vector<int> Depths;
    };
    struct TFrame
    {
        int Node = 0;
        std::vector<int> Depths;              // per lexer block of the analyzer
        std::vector<TSavedFrame> Suspended;   // a resumable child that was interrupted
        int Limit = 0;                        // runtime only
    };
    // A range in 20 bytes; the name is an index into FNames.
    struct TRng
    {
        qint32 StartToken;
        qint32 EndToken;
        qint32 Parent;
        qint32 Name;
        quint16 Rule;
        quint8 Node;
        quint8 Flags;  // 1 collapsible, 2 highlight
    };

    void AddNode(TSyntaxAnalyzer *analyzer, int parent, int rule, int depth);
    TSyntaxText *Src() const;
    void StartFresh();
    void FreshState(int length);
    void RestartAt(int tokenIndex, int length);
    void EnsureCursor(int length);
    int InternState();
    void DecodeState(int state, std::vector<TFrame> &stack) const;
    int FindEnd(int node, int from, int bound) const;
    void PushChild(int rule);
    void PopFinished();
    void Step(const char *text, int length);
    void PushToken(const TTok &t);
    bool TryMeet(int state);
    void SpliceNew();
    int ParsedToByte() const;
    int FirstTokenEndingAfter(int pos, int from, int to) const;
    void BuildRanges(int upToToken);
    void StepRanges(int tokenIndex);
    QByteArrayView TokenBytes(const TTok &t) const { return QByteArrayView(FData + t.Start, qsizetype(t.End - t.Start)); }
    int NameIndex(const QString &name);
    TSyntaxRange RangeOf(const TRng &r) const;

    std::vector<TNode> FNodes;
    std::unique_ptr<TSyntaxStringText> FOwnText;
    TSyntaxText *FSource = nullptr;
    const char *FData = nullptr;  // the source's data during one operation

    // Tokens: [0, FValid) valid; [FValid, size) tentative (an edit's old
    // tokens, moved to the new positions); new tokens made while tentative
    // ones exist wait in FNew until they are spliced in.
    std::vector<TTok> FTokens;
    int FValid = 0;
    int FTentFirst = 0;            // tentative tokens before this one are dropped
    std::vector<TTok> FNew;
    std::vector<std::pair<int, int>> FDamage;  // edited stretches not yet lexed again
    int FDamageFirst = 0;
    bool FNeedMeet = false;        // lexing passed an edit: may meet a tentative token
    bool FOldComplete = false;     // the tentative tokens reach the end of the text
    int FEndNode = 0;              // the analyzer in charge at the end of a complete text

    // The lexer's cursor: where lexing goes on and in which state.
    bool FCursorLive = false;
    int FPos = 0;
    bool FDone = false;
    std::vector<TFrame> FStack;
    int FPendingRule = -1;   // sub-analyzer rule waiting for its start text to be lexed
    int FPendingAt = 0;
    int FPoppedAt = -1;      // a child ended here: no child starts at this position
    int FStateIndex = -1;    // interned state of FStack, -1 when it changed

    std::vector<std::vector<int>> FStates;
    QHash<QByteArray, int> FStateIndexes;

    // Building the block ranges along the tokens.
    struct TRangeState
    {
        int TokenIndex = 0;   // the next token to take
        int RangeCount = 0;
        QHash<qint64, std::vector<int>> Open;  // (node, rule) -> open ranges
        std::vector<int> Nesting;              // open ranges in opening order
        QHash<int, int> PendingFunction;       // node -> function waiting for its body
        QHash<int, int> FunctionOfPair;        // brace range -> its function
        QHash<int, int> OpenProperty;          // node -> open property entry
        QHash<int, std::vector<int>> PendingAngle;  // node -> tags waiting for ">"
        QHash<int, int> OpenStartTag;          // node -> element whose start tag is not ended yet
    };
    std::vector<TRng> FRanges;
    TRangeState FRangeState;
    std::vector<TRangeState> FRangeCheckpoints;
    int FRangesDirtyFrom = 0;
    QStringList FNames;
    QHash<QString, int> FNameIndexes;
};
