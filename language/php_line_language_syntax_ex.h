#pragma once
// The resolving line parser: finds the code element that the expression
// before the caret denotes. Its grammar (derived at build time from the
// full grammar by tools/linegrammar.py) has the full grammar's productions;
// its actions look each link of the access chain up in the code model, from
// the first variable, function or class name through each "->" and "::"
// member, following declared and documented types. It also tells whether
// the chain began at "$this" and whether the text is a new expression or a
// global statement. TCILineParserEx (uCILineParserEx) is its wrapper.
//
// It runs on the caller's thread inside a code-insight query, while no
// parse changes the model; a form field's component class found on the way
// is written into the model.

#include "language/dyacclib.h"
#include "language/php_line_language_syntax.h"
#include "language/uElementInfo.h"

#include <QString>

#include <functional>

class TPHPLineParserEx;
class TUnitInfo;
class TUnitList;

// The line scanner again: the same rules, tables and token numbers.
class TPHPLineLexerEx : public TPHPLineLexer {};

// Asks for the class of a component of a form: Sender, the file of the unit
// that declares the field, the class that declares it, the field's name as
// declared ("$" included), out: the component's class ("" when the form
// does not tell).
using TComponentClassEvent = std::function<void(TPHPLineParserEx *sender, const QString &fileName,
                                                const QString &className, const QString &componentName,
                                                QString &componentClass)>;

// The lookup of a name in a function, then in a class and its ancestors
// (the name, "get" + name, "$" + name, "read" + name), then, with exact set,
// in the unit and the files it includes. "$this" gives the class.
TElementInfo *FindVarOrMemberIn(const TUnitList *unitList, TUnitInfo *currentUnit, TClassFuncElementInfo *aClass,
                                TClassFuncElementInfo *function, bool exact, const QString &name);

class TPHPLineParserEx : public TTableParser<uElementInfo::YYSType> {
public:
    using YYSType = uElementInfo::YYSType;

    TPHPLineLexerEx *FScanner = nullptr;  // not owned

    TElementInfo *FElement = nullptr;  // the element reached so far
    bool FIsThis = false;              // the chain started at "$this"
    // A member of the chain could not be looked up (its object has no
    // known class): FElement stands at an earlier link, not at the last.
    bool FChainStopped = false;
    QString FContext;                  // "GLOBAL" or "NEW" once read; '' at creation
    // Open argument lists of method calls; while one is open nothing
    // resolves.
    int FInArguments = 0;
    const TUnitList *FUnitList = nullptr;      // not owned
    TUnitInfo *FCurrentUnit = nullptr;         // not owned; scope of plain names
    TClassFuncElementInfo *FClass = nullptr;   // the class around the caret
    TClassFuncElementInfo *FMethod = nullptr;  // the function or method around the caret
    TComponentClassEvent FOnComponentClass;

    const TParserTables &yytables() const override;

    // The resolution steps of the grammar's actions.
    void ResolveFirst(const QString &text);
    void ResolveMember(const QString &member);
    void ResolveStaticMember(const QString &classText, const QString &member);
    TElementInfo *FindVarOrMember(TClassFuncElementInfo *aClass, TClassFuncElementInfo *function, bool exact,
                                  const QString &name) const;
    void BeginArguments() { ++FInArguments; }
    void EndArguments()
    {
        if (FInArguments > 0)
            --FInArguments;
    }

protected:
    int yylex() override { return FScanner ? FScanner->yylex() : 0; }
    YYSType yylval() override { return FScanner ? FScanner->yylval : YYSType(); }
    void yyaction(int yyruleno) override;
};
