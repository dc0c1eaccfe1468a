#pragma once
// A syntax analyzer: the rule tables that describe one language for the
// code editor. The tables are plain data; TSyntaxParser runs them over a text
// and TSyntaxLexer shows the result in a memo.
//
// - Styles: every analyzer of the IDE carries the same thirty styles in the
//   same order (TStandardStyle), so that marks, overlays and the colour
//   scheme can address them by index or name whatever the language.
// - Token rules are regular expressions tried in order at each position;
//   blanks between tokens are skipped. A rule may be limited to the inside
//   of a lexer block ("inside tag"), which token rules open and close.
// - Block rules turn tokens into ranges (brace pairs, folding, the
//   Structure tree). The first block rule of a language with key words is
//   its key word detector.
// - Sub-analyzer rules switch to another analyzer for a stretch of text
//   (HTML outside the PHP tags, JavaScript inside script blocks).

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The thirty styles shared by every analyzer, by index.
enum TStandardStyle {
    ssWhitespace = 0,
    ssComment,
    ssReservedWord,
    ssIdentifier,
    ssVariable,
    ssSymbol,
    ssString,
    ssNumber,
    ssHotLink,
    ssBraceHighlight,
    ssLineHighlight,
    ssPlainText,
    ssMarkedBlock,
    ssSearchMatch,
    ssExecutionPoint,
    ssEnabledBreak,
    ssDisabledBreak,
    ssErrorLine,
    ssRightMargin,
    ssCodeFoldingTree,
    ssFoldedCode,
    ssLineNumber,
    ssSyncEditBackground,
    ssSyncEditHighlight,
    ssDiffAddition,
    ssDiffDeletion,
    ssDiffMove,
    ssModifiedLine,
    ssSyntaxError,
    ssAdditionalSearchMatch,
    StandardStyleCount
};

// The names of the thirty styles, in index order.
const QStringList &StandardStyleNames();

struct TSyntaxStyle
{
    QString Name;
    QString FontName = QStringLiteral("Courier New");
    int FontPixels = 13;  // font height in pixels
    QColor Color;         // text colour; invalid = keep the colour underneath
    QColor BgColor;       // background; invalid = keep the colour underneath
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool WavyUnderline = false;  // drawn in Color when set, else in the text colour
    QColor UnderlineColor;       // colour of the wavy underline
};

// A block that limits token rules to its inside ("inside tag").
struct TLexerBlock
{
    QString Name;
    int OpenTokenType = -1;   // a token of this type opens the block...
    QString OpenText;         // ...when its text equals this (empty: any text)
    int CloseTokenType = -1;
    QString CloseText;
    bool Nested = false;      // counts openings (CSS rule sets inside @media)
};

// An expression of the analyzers' dialect, compiled once and matched
// against UTF-8 text (the text as the editor's document holds it, so nothing
// is converted while lexing). Copies share the compiled form. Matching runs
// on the thread that made the calls; the analyzers are used on the main
// thread only.
class TSyntaxExpression
{
public:
    TSyntaxExpression() = default;
    // Anchored expressions match only at the offset they are given (token
    // rules); the others search from it (the end of a nested analyzer).
    TSyntaxExpression(const QString &expression, bool anchored, bool caseSensitive = false);

    bool isValid() const { return FCompiled != nullptr; }
    QString errorString() const { return FError; }
    // Matches text[offset, ...) within text[0, length): true with the match
    // in [*start, *end) (byte offsets).
    bool Match(const char *text, int length, int offset, int *start, int *end) const;
    // False when no match can start with this byte (a quick test before
    // Match; true whenever the expression cannot tell).
    bool MayStartWith(uchar byte) const { return (FFirstBytes[byte >> 6] >> (byte & 63)) & 1u; }

private:
    struct TCompiled;
    std::shared_ptr<const TCompiled> FCompiled;
    QString FError;
    quint64 FFirstBytes[4] = {~0ull, ~0ull, ~0ull, ~0ull};
};

struct TTokenRule
{
    QString Name;
    int Style = ssWhitespace;
    int TokenType = 0;
    QString Expression;         // the expression as written in the table
    TSyntaxExpression Regex;    // compiled (anchored) by TSyntaxAnalyzer::AddTokenRule
    int Block = -1;             // index of the limiting lexer block, -1: none
};

// What opens or closes a block range: a token of one of the types whose text
// is one of the tags (no tags: any text).
struct TBlockCondition
{
    QList<int> TokenTypes;
    QStringList Tags;
    bool IgnoreCase = false;

    bool Matches(int tokenType, QStringView text) const;
    // The same for the UTF-8 text of a token.
    bool Matches(int tokenType, QByteArrayView utf8) const;
};

enum class TBlockKind {
    KeyWords,      // identifier tokens whose text is a tag take Style
    Pair,          // Open ... Close, nested, matched per rule
    TagPair,       // an HTML element: "<name ...>" ... "</name>"
    Token,         // one token that spans lines (an HTML comment)
    Function,      // a key word that owns the next brace pair (JavaScript)
    Property,      // "name:" up to ";" or the end of the enclosing pair (CSS)
    Section,       // a key word up to the next key word of the rule or a Close token (SQL clauses)
};

enum class TTreeCaption {
    None,            // not shown in the Structure tree
    TextBefore,      // the text between the previous range boundary and the opener (CSS selector)
    KeyWordAndName,  // the opening key word followed by the next identifier ("function foo")
    OpenerText,      // the opening token's text (CSS property name)
    TagName,         // an HTML element's name; its attributes become children
};

struct TBlockRule
{
    QString Name;
    TBlockKind Kind = TBlockKind::Pair;
    TBlockCondition Open;    // for KeyWords: the key word list
    TBlockCondition Close;
    int Style = -1;          // KeyWords: the style of a key word
    bool Highlight = false;  // both ends highlighted while the caret is on one
    bool Collapsible = true;
    TTreeCaption Tree = TTreeCaption::None;
    QString CollapsedText = QStringLiteral("...");  // %s stands for the tag name
    QStringList ClosedTags;  // TagPair: elements that form a block on their own
    int PairRule = -1;       // Function, Property: the Pair rule they lean on
    // Pair: folds need not follow it. Where it crosses another range of its
    // analyzer (code that leaves the language inside a block and comes back),
    // its fold yields and the other range folds whole.
    bool GivesWay = false;
};

class TSyntaxAnalyzer;
class TSyntaxParser;
struct TSyntaxTreeNode;

// Switches to another analyzer. The child starts where Start matched (after
// the matched text, which the parent lexes itself) or at the start of the
// text; it runs up to the next match of End, which the parent lexes again.
struct TSubAnalyzerRule
{
    TSyntaxAnalyzer *Analyzer = nullptr;  // not owned
    bool FromTextStart = false;
    QString StartExpression;
    TSyntaxExpression Start;  // matched where the parent is
    QString EndExpression;
    TSyntaxExpression End;    // searched from the child's start
    // When the child ends, its state is kept and taken up again at its next
    // start (HTML interrupted by a PHP block goes on where it was).
    bool Resume = false;
};

class TSyntaxAnalyzer
{
public:
    explicit TSyntaxAnalyzer(const QString &lexerName = QString());
    TSyntaxAnalyzer(const TSyntaxAnalyzer &other) = default;
    TSyntaxAnalyzer &operator=(const TSyntaxAnalyzer &other) = default;

    // The copy the hub keeps at registration; sub-analyzer links are copied
    // as they are (they are set on the copies afterwards).
    TSyntaxAnalyzer *Clone() const { return new TSyntaxAnalyzer(*this); }

    QString LexerName;
    QStringList Extensions;   // without dots, lower case
    QString FileMask;         // a wildcard such as "cachegrind.out.*"; empty: none
    QString LineComment;
    QStringList TokenTypeNames;
    // A short text of the language that shows its styles (the Color page's
    // preview); empty: a general sample is shown.
    QString SampleText;

    QList<TSyntaxStyle> Styles;
    QList<TLexerBlock> LexerBlocks;
    QList<TTokenRule> TokenRules;
    QList<TBlockRule> BlockRules;
    QList<TSubAnalyzerRule> SubAnalyzers;
    // A Structure tree of the language's own, built from the parsed tokens,
    // in place of the blocks marked for the tree (SQL: the tables a script
    // reads and their aliases).
    std::function<void(TSyntaxParser &parser, QList<TSyntaxTreeNode> &tree)> TreeBuilder;

    // Names of the styles used for the editor's special states.
    QString MarkedBlockStyle = QStringLiteral("Marked block");
    QString SearchMarkStyle = QStringLiteral("Search Match");
    QString AdditionalSearchMarkStyle = QStringLiteral("Additional search match highlight");
    QString CurrentLineStyle = QStringLiteral("Line Highlight");
    QString DefaultStyle = QStringLiteral("Whitespace");
    QString CollapseStyle = QStringLiteral("Folded code");
    bool CurrentLineEnabled = true;  // the editor switches it per source type

    // Adds the thirty standard styles with their common defaults.
    void AddStandardStyles();
    int StyleIndex(const QString &name) const;  // -1 when absent
    const TSyntaxStyle *StyleByName(const QString &name) const;
    TSyntaxStyle *StyleByName(const QString &name);

    // Compiles the expression with the analyzers' dialect: case-insensitive,
    // multi-line, extended; "(?s)" at its start lets "." match line breaks.
    // Line ends are CR, LF and CR LF alike. Returns the rule's index.
    int AddTokenRule(const QString &name, int style, int tokenType, const QString &expression,
                     int block = -1);
    int AddLexerBlock(const TLexerBlock &block);
    int AddBlockRule(const TBlockRule &rule);
    void AddSubAnalyzer(TSyntaxAnalyzer *analyzer, bool fromTextStart, const QString &start,
                        const QString &end, bool resume);

    // True when a file name fits the extensions or the file mask.
    bool MatchesFileName(const QString &fileName) const;

    // The key word style for an identifier token, or -1 when it is no key word.
    int KeyWordStyle(int tokenType, QStringView text) const;
    // The same for the UTF-8 text of a token (no allocation for ASCII).
    int KeyWordStyle(int tokenType, QByteArrayView utf8) const;

    // Compiles an expression of the dialect; invalid expressions give an
    // invalid expression (a programming error in a rule table).
    static TSyntaxExpression CompileExpression(const QString &expression, bool anchored,
                                               bool caseSensitive = false);

private:
    struct TKeyWordSet
    {
        int TokenTypeMask = 0;
        int Style = -1;
        bool IgnoreCase = false;
        QSet<QString> Words;
        QSet<QByteArray> Utf8Words;  // lower case when IgnoreCase
        int LongestWord = 0;         // in bytes
    };
    void RebuildKeyWords();
    QList<TKeyWordSet> FKeyWords;
};
