#pragma once
// The event-driven refactoring parser: the refactoring grammar
// (php_language_syntax_refac.y) reporting, through events, every place where
// a class, function, method, constant or variable is declared or used, with
// the scope boundaries. It keeps no results: the refactoring engine's
// handlers resolve each report. An unassigned event is not raised.
//
// Positions as in php_language_syntax_refac.h: 1-based lines; a column
// counter is the column just after a token, a start column its first one.

#include "editor/php_language_syntax_refac.h"
#include "language/php_language_syntax.h"

#include <functional>
#include <memory>
#include <vector>

class TPHPLexerRefacEvents;
class TPHPParserRefacEvents;

// Sender, the variable with its "$", the line and the column where it starts.
using TRefacVariableEvent = std::function<void(TPHPLexerRefacEvents *sender, const QString &name, int line, int col)>;
using TRefacNameEvent = std::function<void(TPHPParserRefacEvents *sender, const QString &name, int line, int col)>;
using TRefacFunctionParamsEvent = std::function<void(TPHPParserRefacEvents *sender, const QString &name,
                                                     int nameLine, int nameCol, int line, int col)>;
using TRefacCallEvent = std::function<void(TPHPParserRefacEvents *sender, const QString &name, int nameLine,
                                           int nameCol, int line, int col, const QString &arguments)>;
using TRefacMemberEvent = std::function<void(TPHPParserRefacEvents *sender, const QString &name, int line, int col,
                                             int endLine, int endCol, const QString &arguments)>;
using TRefacIncludeEvent = std::function<void(TPHPParserRefacEvents *sender, const QString &fileText, bool isUseUnit)>;

// The refactoring scanner that also reports every variable token, those
// inside strings and here-documents included.
class TPHPLexerRefacEvents : public TPHPRefacLexer {
public:
    TRefacVariableEvent OnVariable;

protected:
    void Variable(const TScannedToken &token) override;
};

class TPHPParserRefacEvents : public TPHPRefacParser {
public:
    TPHPParserRefacEvents();
    ~TPHPParserRefacEvents() override;

    TPHPLexerRefacEvents *FLexer = nullptr;  // owned by the engine
    // Where the member name after the last "->" starts.
    std::unique_ptr<TSourcePos> FSourcePos;
    // True while OnMember reports a member after "->" (false for the
    // static forms after "::").
    bool MemberAfterArrow() const { return FMemberAfterArrow; }

    TRefacNameEvent OnClassBegin;
    TRefacNameEvent OnClassEnd;
    TRefacNameEvent OnFunctionBegin;
    TRefacFunctionParamsEvent OnFunctionParams;
    TRefacNameEvent OnFunctionEnd;
    TRefacNameEvent OnCallBegin;
    TRefacCallEvent OnCall;
    TRefacNameEvent OnConstant;
    TRefacNameEvent OnVariableRef;
    // Raised after each "->", before its member's name and arguments are
    // read; the member's own OnMember follows once they are.
    TRefacNameEvent OnMemberStart;
    TRefacMemberEvent OnMember;
    TRefacNameEvent OnVariableEnd;
    TRefacNameEvent OnReturn;
    TRefacNameEvent OnAssign;
    TRefacIncludeEvent OnInclude;
    TRefacNameEvent OnDefine;
    TRefacNameEvent OnClassRef;
    TRefacNameEvent OnStaticClass;

    // 0 when the text was accepted, 1 when the parse was aborted.
    int yyparse() override;

protected:
    void ClassName(const YYSType &entry, const YYSType &name) override;
    void ClassOpen(const YYSType &entry, const YYSType &name, const YYSType &brace) override;
    void ClassClose(const YYSType &name, const YYSType &brace) override;
    void InterfaceOpen(const YYSType &name, const YYSType &brace) override;
    void InterfaceClose(const YYSType &name, const YYSType &brace) override;
    void FunctionName(const YYSType &name) override;
    void FunctionParams(const YYSType &name, const YYSType &close) override;
    void FunctionEnd(const YYSType &name) override;
    void MethodName(const YYSType &modifiers, const YYSType &keyword, const YYSType &name) override;
    void MethodParams(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                      const YYSType &close) override;
    void MethodEnd(const YYSType &modifiers, const YYSType &keyword, const YYSType &name,
                   const YYSType &body) override;
    void Parameter(const YYSType &type, const YYSType &variable) override;
    void ClassConstant(const YYSType &name) override;
    void ClassNameUse(const YYSType &name, TClassNameUse use) override;
    void StaticClass(const YYSType &className) override;
    void StaticCall(const YYSType &className, const YYSType &name, const YYSType &arguments,
                    const YYSType &close) override;
    void StaticVariable(const YYSType &className, const YYSType &variable) override;
    void Constant(const YYSType &name) override;
    void CallBegin(const YYSType &name) override;
    void Call(const YYSType &name, const YYSType &arguments, const YYSType &close) override;
    void Include(const YYSType &keyword, const YYSType &expression) override;
    void ObjectBase(const YYSType &base) override;
    void MemberStart(const YYSType &arrow) override;
    void Member(const YYSType &name, const YYSType &methodOrNot) override;
    void VariableEnd(const YYSType &base) override;
    void PlainVariable(const YYSType &variable) override;
    void Assign(const YYSType &variable) override;
    void Return(const YYSType &keyword) override;

private:
    void Raise(const TRefacNameEvent &event, const QString &name, int line, int col);

    // The starts of the "->" members whose names or arguments are still
    // being read, innermost last: a call's arguments may hold members of
    // their own.
    std::vector<TSourcePos> FMemberStarts;
    bool FMemberAfterArrow = false;
};
