#pragma once
// The code-insight queries: what to offer at the caret (completion list),
// which members follow "->" or "::" (member list), which parameter texts
// to show for a call (parameter hints), where an element is declared, what
// type an expression or identifier has, the parts of an expression, the
// element at the end of a member path, all known elements, and whether a
// class descends from the component library's base class "Object".
//
// The queries read the code model that the background parse built (the
// unit list and the unit of the edited file, set before each query) and
// the two predefined units read from the library file (uPredefinedLibrary).
// They run on the caller's thread while no parse changes the model, and
// they take the text at the caret as an argument: they never touch an
// editor. They change the model only by resolving doc comments and by
// writing a form component's class into an untyped form field.
//
// Positions: the queries with a caret position take line and column
// counted from 0 and add 1 before comparing with element positions, which
// count from 1; FindScopeAt, FindScopeWithParamsAt and FindClassByKeyword
// take positions counted from 1.
//
// Result lists are string lists whose objects are the elements (adding an
// element sets its itype to the entry's kind, the image the editor shows).
// The one entry that is not an element, "$this", carries its kind 3 as a
// number; CompletionElement and CompletionKind read either. Duplicate tests
// use the list's own comparison (fresh lists compare without case).

#include "language/uElementInfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TPHPFileIncluder;
class TPHPLineParserEx;
class TStringList;
class TUnitInfo;
class TUnitList;

// Kinds of completion entries.
enum : int {
    ckPredefinedVariable = 1,
    ckLocalVariable = 2,  // a local variable or a parameter
    ckGlobalVariable = 3,  // also "$this"
    ckStaticField = 4,
    ckConstant = 6,  // a define or a class constant
    ckFunction = 7,
    ckMethod = 8,
    ckClass = 9,
    ckPublicField = 10,
    ckProtectedField = 11,
    ckPrivateField = 12,
};

// The element of a result entry, null for an entry that carries a bare kind.
TElementInfo *CompletionElement(const TStringList &list, int index);
// The kind of a result entry (the element's itype, or the bare kind).
int CompletionKind(const TStringList &list, int index);

class TCodeInsightFuncs {
public:
    TCodeInsightFuncs();
    ~TCodeInsightFuncs();
    TCodeInsightFuncs(const TCodeInsightFuncs &) = delete;
    TCodeInsightFuncs &operator=(const TCodeInsightFuncs &) = delete;

    // The model, set by the engine before each query. The unit list also
    // gets the two predefined units (searched last by its lookups).
    void SetUnitList(TUnitList *unitList);
    TUnitList *UnitList() const { return FUnitList; }
    void SetCurrentUnit(TUnitInfo *unit) { FCurrentUnit = unit; }
    TUnitInfo *CurrentUnit() const { return FCurrentUnit; }
    // Gives the text of a form open in a designer; not owned.
    void SetFileIncluder(TPHPFileIncluder *includer) { FIncluder = includer; }

    // The predefined units: PHP's functions, classes and interfaces, and
    // its predefined variables. The engine gives them the generation of
    // each parse so that they count as current units.
    TUnitInfo *LibraryUnit() const { return FLibraryUnit; }
    TUnitInfo *VariablesUnit() const { return FVariablesUnit.get(); }
    // Reads the library file (uPredefinedLibrary) into the two units,
    // adding to what they hold; nothing when the file does not exist.
    void LoadPredefinedElements();
    void LoadPredefinedElements(const QString &fileName);

    // --- queries

    // Adds what may be typed at the caret; the list is not cleared. The
    // line text decides the groups: after new only classes, in a global
    // statement the predefined and global variables, otherwise predefined
    // variables, the variables in scope, defines, functions and classes.
    void GetCompletionList(int line, int column, TStringList &list, const QString &lineText);
    // The members that may follow the expression (which ends in "->" or
    // "::"), by visibility as seen from the caret.
    void GetMemberList(int line, int column, TStringList &list, const QString &expression);
    // The parameter texts of the function, method or constructor that the
    // expression (which ends in "(") calls, once per distinct text.
    void GetParameterHints(int line, int column, TStringList &list, const QString &expression);
    // The declaration of what the expression denotes: line counted from 0,
    // column as the element holds it, the file ("" for a predefined
    // element); -1, -1 and "" when nothing is found.
    void FindDeclaration(int line, int column, QString &fileName, int &declColumn, int &declLine,
                         const QString &expression);
    TElementInfo *FindExpressionType(int line, int column, const QString &expression);
    TElementInfo *FindIdentifierType(int line, int column, const QString &identifier);
    TElementInfo *FindExpressionElement(int line, int column, const QString &expression);
    TElementInfo *FindIdentifierElement(int line, int column, const QString &identifier);
    // The class for "self", "parent" or a class name at the position.
    TElementInfo *FindClassByKeyword(const QString &keyword, int line, int column);
    // From a class through members (or their accessors) and their types.
    TElementInfo *FollowMemberPath(const QString &className, const QStringList &names);
    // The links of the expression's chain and its last access operator.
    void SplitExpression(const QString &expression, QStringList &parts, QString &op);
    // The elements of the current unit, the library and the other current
    // units.
    void GetAllElements(std::vector<TElementInfo *> &list);
    bool InheritsFromObject(TElementInfo *element);
    // The class of a component of the form open for the file ("" when the
    // form does not tell).
    void GetFormComponentClass(const QString &fileName, const QString &className, QString &componentClass,
                               const QString &componentName);
    // The resolving parser's question about a form field's component.
    void ResolveComponentClass(TPHPLineParserEx *sender, const QString &fileName, const QString &className,
                               const QString &componentName, QString &componentClass);
    // The function or method and the class whose body holds the position
    // (FindScopeWithParamsAt: a function's parameter list counts).
    void FindScopeAt(int line, int column, TClassFuncElementInfo *&function, TClassFuncElementInfo *&aClass);
    void FindScopeWithParamsAt(int line, int column, TClassFuncElementInfo *&function,
                               TClassFuncElementInfo *&aClass);

    // The library unit joins the unit list's entries for a query, so that
    // searches over all current units (the ancestors of a class, for one)
    // reach the predefined classes, and leaves them again.
    void AddPredefinedUnit();
    void RemovePredefinedUnit();

private:
    class TQuery;
    class TEntries;

    struct TResolved {
        TElementInfo *element = nullptr;
        TElementInfo *raw = nullptr;  // before the type was followed
        bool isThis = false;
        // The element stands at an earlier link of the chain than its
        // last (a member of an object whose class is not known).
        bool stopped = false;
        QString op;  // the trailing operator, or the context ("NEW", "GLOBAL")
    };

    void FindScope(int line, int column, bool withParams, TClassFuncElementInfo *&function,
                   TClassFuncElementInfo *&aClass) const;
    static void SplitTrailingOperator(const QString &expression, QString &op, QString &text);
    TResolved ResolveExpression(const QString &expression, bool followType, TClassFuncElementInfo *function,
                                TClassFuncElementInfo *aClass);
    TElementInfo *ResolveIdentifier(const QString &name, TClassFuncElementInfo *aClass, bool followType,
                                    bool &isThis, TClassFuncElementInfo *function);
    TElementInfo *FindVarOrMember(TClassFuncElementInfo *aClass, TClassFuncElementInfo *function, bool exact,
                                  const QString &name) const;
    bool IsMemberAccessValid(const TResolved &r) const;
    void ResolveDocComment(TElementInfo *element) const;
    TElementInfo *FindInScope(const QString &name) const;

    void AddVariablesInScope(TClassFuncElementInfo *function, TEntries &list, bool allGlobals, int caretLine,
                             int caretColumn);
    void AddGlobalVariables(TUnitInfo *unit, TEntries &list, QList<TUnitInfo *> &visited);
    void AddUnitElements(TEntries &list, bool defines, bool functions, bool classes);
    void AddPredefinedElements(TEntries &list, bool functions, bool classes);
    void AddStaticMembers(TClassFuncElementInfo *aClass, TEntries &list);
    void AddClassMembers(TClassFuncElementInfo *aClass, TEntries &list, bool staticOnly, bool privateAllowed,
                         bool protectedAllowed, bool ancestorsProtected);

    TUnitList *FUnitList = nullptr;
    TUnitInfo *FCurrentUnit = nullptr;
    // The library unit is owned here while it is not one of the unit
    // list's entries (FOwnedLibrary then holds it).
    TUnitInfo *FLibraryUnit = nullptr;
    std::unique_ptr<TUnitInfo> FOwnedLibrary;
    std::unique_ptr<TUnitInfo> FVariablesUnit;
    TPHPFileIncluder *FIncluder = nullptr;
};
