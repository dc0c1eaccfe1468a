#pragma once
// Runs the rule tables of a syntax analyzer (and of its nested analyzers)
// over a text: the token list, the block ranges and the Structure tree.
//
// Parsing is incremental: after a change only the tokens from the line of
// the change on are dropped, and tokens are made only as far as someone
// asks (the memo asks up to the end of the visible text). Each token keeps
// the parse state it started in, so parsing can start again at any token
// that is not in the middle of a switch between analyzers.
//
// Positions are character offsets into the text (UTF-16 code units).

#include "editor/SyntaxAnalyzer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

struct TSyntaxToken
{
    int Start = 0;  // [Start, End)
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

class TSyntaxParser
{
public:
    explicit TSyntaxParser(TSyntaxAnalyzer *root);

    TSyntaxAnalyzer *Analyzer() const { return FNodes.empty() ? nullptr : FNodes.front().Analyzer; }

    // Replaces the whole text; every token is dropped.
    void SetText(const QString &text);
    // The text changed from a position on (everything before it is as it
    // was): tokens from the line of that position on are dropped.
    void ChangeText(const QString &text, int changedFrom);
    const QString &Text() const { return FText; }

    // Makes the token list cover the text up to pos (-1: the whole text).
    void Parse(int upTo = -1);
    bool IsComplete() const { return FDone; }
    int ParsedTo() const { return FDone ? int(FText.size()) : FPos; }

    // The tokens made so far.
    const std::vector<TSyntaxToken> &Tokens() const { return FTokens; }
    // The index of the token that holds pos (Start <= pos < End), -1 when
    // none; parses as far as needed.
    int TokenIndexAt(int pos);
    // The last token that starts at or before pos, -1 when none.
    int TokenIndexBefore(int pos);
    QStringView TokenText(const TSyntaxToken &token) const;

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
    const std::vector<TSyntaxRange> &Ranges(bool complete = true);
    // For a token that opens or closes a highlighted range: the token at the
    // other end; -1 otherwise.
    int PairedToken(int tokenIndex);
    // The Structure tree of the text.
    QList<TSyntaxTreeNode> SyntaxTree();
    // The text a collapsed range shows.
    QString CollapsedText(const TSyntaxRange &range) const;

    // Lines (CR, LF and CR LF end a line).
    int LineOfPos(int pos) const;

private:
    struct TNode
    {
        TSyntaxAnalyzer *Analyzer = nullptr;
        int Parent = -1;
        int Rule = -1;                 // sub-analyzer rule of the parent that starts it
        std::vector<int> Children;     // per sub-analyzer rule of this analyzer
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

    void AddNode(TSyntaxAnalyzer *analyzer, int parent, int rule, int depth);
    void Restart(int tokenIndex);
    void StartFresh();
    int InternState();
    void DecodeState(int state, std::vector<TFrame> &stack) const;
    int FindEnd(int node, int from, int bound) const;
    void PushChild(int rule);
    void PopFinished();
    void ComputeLines();
    void StepRanges(int tokenIndex);

    std::vector<TNode> FNodes;
    QString FText;
    std::vector<int> FLineStarts;

    std::vector<TSyntaxToken> FTokens;
    // Continuation after the last token.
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
    };
    std::vector<TSyntaxRange> FRanges;
    TRangeState FRangeState;
    std::vector<TRangeState> FRangeCheckpoints;
    int FRangesDirtyFrom = 0;
};
