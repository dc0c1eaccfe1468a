#pragma once
// The code formatter's parser and lexer (grammar:
// php_language_syntax_codef.y). The output is built while parsing: grammar
// actions append each token's text with the blanks of its option as soon as
// the token is recognised, and the lexer writes what lies between tokens
// (line breaks at the current indent, comments, tags, text outside PHP
// code) in front of the next token it belongs to. Tokens, comments,
// strings, here-documents and outside text come from the source exactly as
// written (an opening tag is never moved: blanks before it are part of the
// page); blanks and tabs between tokens are dropped and put back by the
// rules. Every line break the output gets is the document's own.
//
// One run: the component binds the lexer to the parser, loads the lines,
// resets both and calls yyparse; FOutput then holds the result (or, after a
// rejected token, what was produced so far).

#include "editor/uCodeFormatterOptions.h"
#include "editor/uElementInfoCodef.h"
#include "editor/uPHPEditorScanner.h"
#include "language/dyacclib.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// A list of integers used as a stack: pop gives -1 when it is empty.
class TIntegerList
{
public:
    void push(int value) { FItems.append(value); }
    int pop() { return FItems.isEmpty() ? -1 : FItems.takeLast(); }
    void clear() { FItems.clear(); }
    int count() const { return int(FItems.size()); }

private:
    QList<int> FItems;
};

// A string list used as a stack: top and pop give "" when it is empty.
class TParserStack
{
public:
    void push(const QString &value) { FItems.append(value); }
    QString top() const { return FItems.isEmpty() ? QString() : FItems.last(); }
    QString pop() { return FItems.isEmpty() ? QString() : FItems.takeLast(); }
    void clear() { FItems.clear(); }
    int count() const { return int(FItems.size()); }

private:
    QStringList FItems;
};

class TPHPParserCodef;

class TPHPLexerCodef : public TPHPEditorScanner
{
public:
    TPHPParserCodef *FParser = nullptr;  // bound by the component, not owned
    int FCommentIndent = 0;  // blanks that start each further line of a block comment

    // Starts a run over the loaded lines: nothing pending, no token read.
    // The whole text is scanned here once; the parser then reads the tokens
    // from that list.
    void ResetRun();
    // Every token of the input as scanned, up to __halt_compiler (compared
    // with the output's to check that a run kept the code).
    const std::vector<TScannedToken> &ScannedTokens() const { return FScanned; }
    // The next token for the parser; what lies before it is kept until the
    // parser writes the token (FlushTo its index).
    int NextToken(uElementInfoCodef::YYSType &value);
    // Writes what lies before the token of that index (and before earlier
    // tokens).
    void FlushTo(int index);
    // Writes everything still pending (at the end of a run).
    void FlushAll();
    // The kind of the token of that index, and for an opening brace the line
    // of the brace that closes it (0 when unknown).
    int TokenKind(int index) const;
    int CloseLineOf(int index) const;

    // Output operations of the lexer.
    static QString StripLineBreaks(const QString &text);
    int OutputColumn() const;
    void TrimTrailingBlanks();
    void WriteLineBreaks(const QString &text, int n);
    void PadToCommentColumn();
    void WriteBlockComment(const QString &text);

private:
    struct TPending {
        int Index;  // the token it stands before
        int Token;  // 0: source text written as it stands
        QString Text;
    };
    void Queue(int token, const QString &text);
    void Write(const TPending &pending);
    void ScanAll();

    std::deque<TPending> FPending;
    int FTokenCount = 0;
    std::vector<TScannedToken> FScanned;  // the whole input, in order
    std::size_t FNextScanned = 0;
    std::vector<int> FTokenKinds;  // by token index
    std::vector<int> FCloseLines;  // by token index, for opening braces
    // After __halt_compiler: the tokens that end the statement come without
    // text, then the end; the rest of the input is written as it stands.
    int FHaltTokens = 0;
};

class TPHPParserCodef : public TTableParser<uElementInfoCodef::YYSType>
{
public:
    using YYSType = uElementInfoCodef::YYSType;

    TPHPParserCodef();
    ~TPHPParserCodef() override;

    QString FOutput;
    QString FIndent;  // blanks; one unit is three
    QStringList FIndentStack;
    int FArrayColumn = -1;
    TIntegerList FArrayColumnStack;
    TParserStack FContextStack;  // "array" while inside an array constructor
    std::unique_ptr<TCodeFormatterOptions> FOptions;
    TPHPLexerCodef *FLexer = nullptr;  // not owned
    // The document's line break; every line break of the output is it.
    QString FLineBreak = QStringLiteral("\r\n");

    const TParserTables &yytables() const override;
    int yyparse() override;
    const TCodeFormatterOptions &Opt() const { return *FOptions; }

    // Output operations of the parser.
    bool AtLineStart() const;
    void RemoveLineBreak();
    void JoinBraceLine();
    void PushIndent();
    void AddIndentUnit();
    void PopIndent();
    void OuterIndent();
    void FixLineStart();
    void EndBody();
    QString Separator() const;
    void BraceIndent();
    // breakAfter: what follows on the brace's line moves to a new line.
    void OpenBrace(YYSType &brace, bool breakAfter);
    void BreakAfterOpenBrace(int p);
    void CloseBrace(const YYSType &token);
    void CloseBody(const YYSType &brace, const YYSType &close);
    void JoinBlock(int p);
    // The statement body after this token starts on a line of its own
    // (BreakSingleIfElse), unless it is a brace block.
    void BreakSingleStatement(const YYSType &after);
    void BeforeElse();
    int CurrentColumn() const;
    QString SpaceChar(const QString &c) const;
    static QString Spaced(const QString &text, TAddSpaces mode);
    // Edits of the output other than appending go through these, so that
    // the line starts CurrentColumn keeps follow them.
    void Truncate(qsizetype length);
    void Chop(qsizetype n);
    void InsertAt(qsizetype at, const QString &text);
    void EnterArray();
    void LeaveArray();
    // A blank after the keyword, unless the expression begins with "(".
    void BlankAfterKeyword(const YYSType &keyword);
    int Len() const { return int(FOutput.size()); }

    // Writing. Out appends formatted text: a blank before it is left out at
    // the start of a line or after a blank, and a blank goes in where two
    // tokens would otherwise run together into different ones. OutRaw
    // appends source text as it stands.
    void Out(const QString &text);
    void OutSpaced(const QString &text, bool before, bool after);
    void OutRaw(const QString &text);
    QString FromSource(const QString &text) const;

protected:
    int yylex() override;
    YYSType yylval() override { return FNextValue; }
    void yyaction(int yyruleno) override;

private:
    // The grammar's actions (php_language_syntax_codef.y).
    void Touch(const YYSType &token);
    void K(const YYSType &token);
    void KB(const YYSType &token);
    void KC(const YYSType &token);
    void KS(const YYSType &token, TAddSpaces mode);
    void Raw(const YYSType &token);
    void Sep() { Out(Separator()); }
    static YYSType Stmt() { return YYSType(); }
    void BodyMarks(YYSType &value);
    void BlockOpen(YYSType &brace, const YYSType &before);
    void BlockClose(const YYSType &brace, const YYSType &close, const YYSType &before);
    void BodyBrace(YYSType &brace);
    void IfBodyEnd(const YYSType &head, YYSType &statement);
    void ElseKeyword(const YYSType &keyword);
    void ElseBody(YYSType &keyword);
    void ElseBodyEnd(const YYSType &head, YYSType &statement);
    void ForeachAs(const YYSType &as) { KS(as, asBoth); }
    void CatchVariable(const YYSType &variable, const YYSType &close);
    // The alternative syntax: the colon that opens a body follows its head
    // at once (never on a line of its own), and else, elseif and the end
    // keywords stand at the indent of their statement, not of its body.
    void AltColon(const YYSType &colon);
    void AltKeyword(const YYSType &keyword);
    void InterfaceName(const YYSType &name);

public:
    // A line break the layout needs before the next output, decided before
    // that output is written (so every column is taken on the final line):
    // before the first thing written after the token of index Token - 1,
    // unless that is a line break anyway, or (SkipBrace) the token is an
    // opening brace. A blank after an include keyword waits the same way.
    struct TPendingBreak {
        bool Active = false;
        int Token = -1;
        bool SkipBrace = false;
    };
    TPendingBreak FPendingBreak;
    TPendingBreak FPendingBlank;
    void PendBreak(int token, bool skipBrace);
    // Called before the lexer writes what stands before token `token`
    // (isLineBreak: it begins with a line break) and before a token is
    // written.
    void BeforeOutput(int token, bool isLineBreak, bool isToken);

    YYSType FNextValue;

private:
    void ForgetLinesAfter(qsizetype length) const;
    // Offsets where the output's lines start (after each line end), for
    // the output's first FLinesRead characters.
    mutable std::vector<qsizetype> FLineStarts;
    mutable qsizetype FLinesRead = 0;
};
