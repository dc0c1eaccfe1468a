#pragma once
// The refactoring parsers' grammar (php_language_syntax_refac.y) and the
// mode-driven refactoring parser.
//
// TPHPRefacParser is the generated LALR(1) parser of the PHP 5.2 grammar;
// its actions call the action interface below (empty by default). Two
// parsers implement it: TPHPParserRefac (here) finds places in one source
// text for the refactoring engine's modes (where a field, handler, include
// or class goes, which lines hold given fields or empty handlers, where a
// class or component name is used, where members begin and end), and
// TPHPParserRefacEvents (php_language_syntax_refac_events.h) reports every
// declaration and use as an event.
//
// Positions: lines are 1-based; "column counter" is the 1-based column of
// the character after a token (a name token's `col`), "start column" the
// 1-based column of its first character. The current position of an action
// is the one right after the last token the parser shifted.

#include "editor/uEditorOps.h"
#include "editor/uPHPEditorScanner.h"
#include "language/dyacclib.h"
#include "language/uElementInfo.h"
#include "platform/StringList.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace php_language_syntax_refac {

// The value of a symbol of the refactoring grammar.
struct YYSType {
    QString trad;                        // the construct's text
    qint32 line = 0;                     // a token's line
    qint32 col = 0;                      // a token's column counter
    qint32 startLine = 0;                // where a token or construct begins
    qint32 startCol = 0;
    qint32 endLine = -1;                 // a method call's position after ")"
    qint32 endCol = -1;
    QString args;                        // a method call's argument texts
    qint32 kind = 0;                     // vk... of a variable expression
};

enum : qint32 { vkOther = 0, vkVariable = 1, vkCall = 2, vkObject = 3 };

}  // namespace php_language_syntax_refac

// Where a class name may stand (mode 6 renames them all).
enum TClassNameUse {
    ucQualified,  // after extends, in implements and catch, before "::"
    ucNew,        // after new or instanceof
    ucTypeHint,   // a parameter's type
    ucGlobal,     // a variable of a global statement
    ucVariable,   // any variable
};

// The scanner of both refactoring parsers: the editor's PHP scanner without
// whitespace, comments and tags, each token's value with its text and
// positions. Text outside PHP code, comments and tags go to the hooks;
// after __halt_compiler() and its ";" the input ends.
class TPHPRefacLexer : public TPHPEditorScanner {
public:
    php_language_syntax_refac::YYSType yylval;

    int yylex() override;
    // Starts a scan over FLines (line counter 0, HTML state).
    void Reset();

protected:
    virtual void OpenTag(const TScannedToken &) {}
    virtual void CloseTag(const TScannedToken &) {}
    virtual void Comment(const TScannedToken &) {}
    virtual void OutsideText(const QString &) {}
    virtual void Variable(const TScannedToken &) {}

private:
    bool FInHtml = true;
    int FHaltTokens = -1;
};

class TPHPRefacParser : public TTableParser<php_language_syntax_refac::YYSType> {
public:
    using YYSType = php_language_syntax_refac::YYSType;

    TPHPRefacLexer *FRefacLexer = nullptr;  // not owned

    const TParserTables &yytables() const override;
    // The position right after the last shifted token.
    int CurLine() const { return FLastLine; }
    int CurCol() const { return FLastCol; }

protected:
    int yylex() override;
    YYSType yylval() override;
    void yyaction(int yyruleno) override;
    void ResetPosition() { FLastLine = FLastCol = 0; }

    static QString NoEmpty() { return QStringLiteral("NoEmpty"); }

    // The action interface of the grammar.
    virtual void ClassName(const YYSType &entry, const YYSType &name) {}
    virtual void ClassOpen(const YYSType &entry, const YYSType &name, const YYSType &brace) {}
    virtual void ClassClose(const YYSType &name, const YYSType &brace) {}
    virtual void ExtendsClause(const YYSType &keyword, const YYSType &parent) {}
    virtual void ImplementsClause(const YYSType &keyword) {}
    virtual void InterfaceOpen(const YYSType &name, const YYSType &brace) {}
    virtual void InterfaceClose(const YYSType &name, const YYSType &brace) {}
    virtual void FunctionName(const YYSType &name) {}
    virtual void FunctionParams(const YYSType &name, const YYSType &close) {}
    virtual void FunctionEnd(const YYSType &name) {}
    virtual void MethodName(const YYSType &modifiers, const YYSType &keyword, const YYSType &name) {}
    virtual void MethodParams(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                              const YYSType &close) {}
    virtual void MethodBodyOpen(const YYSType &brace) {}
    virtual void MethodEnd(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                           const YYSType &body) {}
    virtual void Parameter(const YYSType &type, const YYSType &variable) {}
    virtual void FieldStatementStart(const YYSType &modifiers) {}
    virtual void FieldSeparator(const YYSType &token, bool atEnd) {}
    virtual void FieldStatementEnd(const YYSType &semicolon) {}
    virtual void FieldVariable(const YYSType &variable) {}
    virtual void ClassConstant(const YYSType &name) {}
    virtual void ClassNameUse(const YYSType &name, TClassNameUse use) {}
    virtual void StaticClass(const YYSType &className) {}
    virtual void StaticCall(const YYSType &className, const YYSType &name, const YYSType &arguments,
                            const YYSType &close) {}
    virtual void StaticVariable(const YYSType &className, const YYSType &variable) {}
    virtual void Constant(const YYSType &name) {}
    virtual void CallBegin(const YYSType &name) {}
    virtual void Call(const YYSType &name, const YYSType &arguments, const YYSType &close) {}
    virtual void Include(const YYSType &keyword, const YYSType &expression) {}
    virtual void ObjectBase(const YYSType &base) {}
    virtual void MemberStart(const YYSType &arrow) {}
    virtual void Member(const YYSType &name, const YYSType &methodOrNot) {}
    virtual void VariableEnd(const YYSType &base) {}
    virtual void PlainVariable(const YYSType &variable) {}
    virtual void Assign(const YYSType &variable) {}
    virtual void Return(const YYSType &keyword) {}

private:
    int FLastLine = 0;
    int FLastCol = 0;
};

class TPHPParserRefac;

// The mode-driven parser's scanner: counts tags, notes comments, and reads
// the line comments of text outside PHP code, into the parser's fields
// (connected by ConnectCounters, which the parser does before a parse).
class TPHPLexerRefac : public TPHPRefacLexer {
public:
    int *FFirstOpenTagLine = nullptr;
    bool *FHasComment = nullptr;
    int *FCommentCount = nullptr;
    bool *FHasInlineText = nullptr;
    int *FOpenTagCount = nullptr;
    int *FCloseTagCount = nullptr;
    QStringList *FJSComments = nullptr;

    void ConnectCounters(TPHPParserRefac &parser);

protected:
    void OpenTag(const TScannedToken &token) override;
    void CloseTag(const TScannedToken &token) override;
    void Comment(const TScannedToken &token) override;
    void OutsideText(const QString &text) override;
};

class TPHPParserRefac : public TPHPRefacParser {
public:
    TPHPParserRefac();
    ~TPHPParserRefac() override;

    // Inputs.
    TPHPLexerRefac *FLexer = nullptr;  // owned by the engine
    QString FFileName;
    quint8 FMode = 0;
    QString FClassName;
    QString FName;
    QStringList FNames;
    QString FNewName;
    TClassFuncElementInfo *FTargetClass = nullptr;  // not owned
    QStringList *FDeletedNames = nullptr;          // owned by the engine
    bool FSeenMethod = false;

    // Outputs, reset by every parse.
    int FIncludeFirstLine = -1;
    int FIncludeLastLine = -1;
    int FUseUnitFirstLine = -1;
    int FUseUnitLastLine = -1;
    int FFirstOpenTagLine = -1;
    int FInsertLine = -1;
    int FLastMemberLine = -1;
    QStringList FIncludes;
    bool FInClass = false;
    int FHandlerLine = -1;
    int FHandlerCol = -1;
    bool FExists = false;
    TStringList FResult;  // cleared by the engine before a parse
    bool FRenamed = false;
    bool FHasComment = false;
    int FCommentCount = 0;
    bool FHasInlineText = false;
    bool FIsCandidate = false;
    int FOpenTagCount = 0;
    int FCloseTagCount = 0;
    QStringList FDeletedRanges;
    QStringList FJSComments;
    int FMethodStartLine = -1;
    TEditorOpList FOps;
    int FBraceCol = -1;
    TClassFuncElementInfo *FCurrentStatement = nullptr;
    std::vector<std::unique_ptr<TClassFuncElementInfo>> FStatements;
    std::vector<std::unique_ptr<TClassFuncElementInfo>> FHeritage;
    QString FCurrentMethod;

    void Reset();
    void SetNames(const QStringList &names) { FNames = names; }
    bool IsTargetName(const QString &name, bool caseSensitive) const;
    TClassFuncElementInfo *FindHeritage(TElementType elementType) const;
    // 0 when the text was accepted, 1 when the parse was aborted.
    int yyparse() override;

protected:
    int yylex() override;

    void ClassName(const YYSType &entry, const YYSType &name) override;
    void ClassOpen(const YYSType &entry, const YYSType &name, const YYSType &brace) override;
    void ClassClose(const YYSType &name, const YYSType &brace) override;
    void ExtendsClause(const YYSType &keyword, const YYSType &parent) override;
    void ImplementsClause(const YYSType &keyword) override;
    void MethodName(const YYSType &modifiers, const YYSType &keyword, const YYSType &name) override;
    void MethodParams(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                      const YYSType &close) override;
    void MethodBodyOpen(const YYSType &brace) override;
    void MethodEnd(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                   const YYSType &body) override;
    void Parameter(const YYSType &type, const YYSType &variable) override;
    void FieldStatementStart(const YYSType &modifiers) override;
    void FieldSeparator(const YYSType &token, bool atEnd) override;
    void FieldStatementEnd(const YYSType &semicolon) override;
    void FieldVariable(const YYSType &variable) override;
    void ClassNameUse(const YYSType &name, TClassNameUse use) override;
    void Call(const YYSType &name, const YYSType &arguments, const YYSType &close) override;
    void Include(const YYSType &keyword, const YYSType &expression) override;

private:
    bool InNames(const QString &name) const;
    bool IsTargetClass(const QString &name) const;
    bool MatchesClassMode() const;
    QString LineText(int line) const;
    void RenameUse(const QString &name, int line, int startCol);
    void RecordInclude(const QString &text, bool useUnit);
    // "line:col->line:col" from a start to the current position.
    QString RangeTo(int startLine, int startCol, int endLine, int endCol) const;
    void AddMember(const QString &name, bool isField, int startLine, int startCol,
                   const YYSType *variable);
    bool EmptyHandler(bool javaScript) const;

    int FLastFieldLine = -1;
};
