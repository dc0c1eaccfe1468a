/*
 * Answers what can be said about a caret position from the parsed code model: the names that may
 * be typed there, the members of an object, the parameters of a call, the declaration or type of a
 * name. The usual path is that a TQuery opens the lookup cache, FindScope finds the enclosing
 * function and class, ResolveExpression or ResolveIdentifier turns the text into an element, and
 * the element is returned or its members are listed through TEntries. The library unit is owned
 * here and lent to the unit list for queries that search ancestors through it, so each loan has to
 * be taken back. SetCurrentUnit and SetUnitList come before the queries.
 */
#include "language/uCodeInsightFuncs.h"

#include "language/UCILineParser.h"
#include "language/dlib.h"
#include "language/uCILineParserEx.h"
#include "language/uPHPFileIncluder.h"
#include "language/uPredefinedLibrary.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/StringList.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

bool isThis(const QString &name)
{
    return name.compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0;
}

// The text the line parsers read for an expression.
QStringList lineParserInput(const QString &expression)
{
    // For "$a->b" the parser reads "<?php $a->b ;?>": the opening tag switches the scanner to code
    // and the semicolon ends the statement. The text is split because an expression may run over
    // several lines.
    return dlibSplitLines(QStringLiteral("<?php ") + expression + QStringLiteral(" ;?>"));
}

bool isPublicOrPublished(const TElementInfo *e)
{
    return e->visibility == evPublic || e->visibility == evPublished;
}

}  // namespace

TElementInfo *CompletionElement(const TStringList &list, int index)
{
    // An entry's object is an element, a plain kind number or nothing, depending on which TEntries
    // method added it; an entry that holds no element gives null here.
    const QVariant object = list.Objects(index);
    return object.canConvert<TElementInfo *>() ? qvariant_cast<TElementInfo *>(object) : nullptr;
}

int CompletionKind(const TStringList &list, int index)
{
    if (const TElementInfo *e = CompletionElement(list, index))
        return e->itype;
    // An entry added as text only, such as a parameter hint, has an empty object and gives 0.
    return list.Objects(index).toInt();
}

// ---------------------------------------------------------------------------
// Helpers

// What every query holds for its run: the library unit among the unit
// list's entries when the query searches all current units (so that the
// ancestors of a class reach the predefined classes), and the unit list's
// lookup cache (nothing the lookups read changes while a query runs).
class TCodeInsightFuncs::TQuery {
public:
    TQuery(TCodeInsightFuncs &funcs, bool withLibrary) : FFuncs(funcs), FWithLibrary(withLibrary)
    {
        // The list is changed before the cache opens, and the destructor closes the cache before
        // it takes the library back. The cache thus lives only while the set of units stays the
        // same.
        if (FWithLibrary)
            FFuncs.AddPredefinedUnit();
        if (FFuncs.FUnitList)
            FFuncs.FUnitList->OpenLookupCache();
    }
    ~TQuery()
    {
        if (FFuncs.FUnitList)
            FFuncs.FUnitList->CloseLookupCache();
        if (FWithLibrary)
            FFuncs.RemovePredefinedUnit();
    }
    // A copy would close the cache and take the library back while the first object still relies
    // on them.
    TQuery(const TQuery &) = delete;
    TQuery &operator=(const TQuery &) = delete;

private:
    TCodeInsightFuncs &FFuncs;
    bool FWithLibrary;
};

// A result list with a fast duplicate test that compares as the list does.
class TCodeInsightFuncs::TEntries {
public:
    // Entries the caller already has in the list count as duplicates too; GetCompletionList relies
    // on this, as it does not clear the list.
    explicit TEntries(TStringList &list) : FList(list)
    {
        for (int i = 0; i < FList.Count(); ++i)
            FKeys.insert(Key(FList.Strings(i)));
    }

    bool Contains(const QString &text) const { return FKeys.contains(Key(text)); }

    // Sets the element's kind and adds it under the text.
    void Add(const QString &text, TElementInfo *element, int kind)
    {
        // The kind is written into the shared element, not into the entry. If the element is
        // listed again under another kind, CompletionKind gives the new one for older lists as
        // well.
        element->itype = kind;
        Append(text, QVariant::fromValue(element));
    }
    void AddUnique(const QString &text, TElementInfo *element, int kind)
    {
        if (!Contains(text))
            Add(text, element, kind);
    }
    void AddKind(const QString &text, int kind) { Append(text, QVariant(kind)); }
    void AddText(const QString &text) { Append(text, QVariant()); }

private:
    // In a list that ignores case, "Foo" and "foo" share one key, so the second counts as a
    // duplicate.
    QString Key(const QString &text) const { return FList.CaseSensitive() ? text : text.toCaseFolded(); }
    void Append(const QString &text, const QVariant &object)
    {
        // List and key set grow together; an entry added to the list directly would be missed by
        // Contains.
        FList.AddObject(text, object);
        FKeys.insert(Key(text));
    }

    TStringList &FList;
    QSet<QString> FKeys;
};

// ---------------------------------------------------------------------------
// TCodeInsightFuncs

TCodeInsightFuncs::TCodeInsightFuncs()
    : FOwnedLibrary(std::make_unique<TUnitInfo>()), FVariablesUnit(std::make_unique<TUnitInfo>())
{
    // FLibraryUnit stays a valid pointer whichever side owns the unit. FOwnedLibrary is empty
    // exactly while the unit list has it on loan, and that is how AddPredefinedUnit and
    // RemovePredefinedUnit tell the two states apart.
    FLibraryUnit = FOwnedLibrary.get();
}

TCodeInsightFuncs::~TCodeInsightFuncs()
{
    RemovePredefinedUnit();
    if (FUnitList) {
        // The unit list outlives this object, so its pointers to units that are about to go are
        // cleared, but only if they still name ours.
        if (FUnitList->FPredefinedLibrary == FLibraryUnit)
            FUnitList->FPredefinedLibrary = nullptr;
        if (FUnitList->FPredefinedVars == FVariablesUnit.get())
            FUnitList->FPredefinedVars = nullptr;
    }
}

void TCodeInsightFuncs::SetUnitList(TUnitList *unitList)
{
    // The loan is taken back while FUnitList still names the old list; afterwards TakeUnit would
    // search the wrong one.
    if (unitList != FUnitList)
        RemovePredefinedUnit();
    FUnitList = unitList;
    if (FUnitList) {
        FUnitList->FPredefinedLibrary = FLibraryUnit;
        FUnitList->FPredefinedVars = FVariablesUnit.get();
    }
}

void TCodeInsightFuncs::LoadPredefinedElements()
{
    LoadPredefinedElements(PredefinedLibraryFileName());
}

void TCodeInsightFuncs::LoadPredefinedElements(const QString &fileName)
{
    LoadPredefinedLibrary(fileName, FLibraryUnit, FVariablesUnit.get());
}

void TCodeInsightFuncs::AddPredefinedUnit()
{
    // The move empties FOwnedLibrary, so a second call does nothing.
    if (FUnitList && FOwnedLibrary)
        FUnitList->Add(std::move(FOwnedLibrary));
}

void TCodeInsightFuncs::RemovePredefinedUnit()
{
    if (FUnitList && !FOwnedLibrary)
        FOwnedLibrary = FUnitList->TakeUnit(FLibraryUnit);
}

void TCodeInsightFuncs::ResolveDocComment(TElementInfo *element) const
{
    // Null is accepted, so a query can pass on its result without a test.
    if (element && FUnitList)
        FUnitList->ResolveDocComment(element);
}

TElementInfo *TCodeInsightFuncs::FindInScope(const QString &name) const
{
    return FUnitList ? FUnitList->FindIdInScope(name, FCurrentUnit) : nullptr;
}

TElementInfo *TCodeInsightFuncs::FindVarOrMember(TClassFuncElementInfo *aClass, TClassFuncElementInfo *function,
                                                 bool exact, const QString &name) const
{
    return FindVarOrMemberIn(FUnitList, FCurrentUnit, aClass, function, exact, name);
}

// --- scope

void TCodeInsightFuncs::FindScopeAt(int line, int column, TClassFuncElementInfo *&function,
                                    TClassFuncElementInfo *&aClass)
{
    FindScope(line, column, false, function, aClass);
}

void TCodeInsightFuncs::FindScopeWithParamsAt(int line, int column, TClassFuncElementInfo *&function,
                                              TClassFuncElementInfo *&aClass)
{
    FindScope(line, column, true, function, aClass);
}

void TCodeInsightFuncs::FindScope(int line, int column, bool withParams, TClassFuncElementInfo *&function,
                                  TClassFuncElementInfo *&aClass) const
{
    function = nullptr;
    aClass = nullptr;
    if (!FCurrentUnit)
        return;
    // A function's body, or from its declaration on with its parameters.
    const auto holds = [line, column, withParams](const TClassFuncElementInfo *f) {
        return withParams ? f->insideWithPars(line, column) : f->inside(line, column);
    };
    // Only the current unit is searched: the position is one in its text.
    for (const auto &item : FCurrentUnit->items()) {
        auto *e = dynamic_cast<TClassFuncElementInfo *>(item.get());
        if (!e)
            continue;
        // A plain function ends the walk at once; a method is reported together with its class.
        if (e->elementType == etFunction && holds(e)) {
            function = e;
            return;
        }
        // Interfaces are no scopes; a class stays the scope when none of
        // its methods holds the position, and the walk goes on.
        if (e->elementType == etClass && e->inside(line, column)) {
            aClass = e;
            for (const auto &member : e->elements()) {
                auto *m = dynamic_cast<TClassFuncElementInfo *>(member.get());
                if (m && m->elementType == etClassFunction && holds(m)) {
                    function = m;
                    return;
                }
            }
        }
    }
}

// --- resolution

void TCodeInsightFuncs::SplitTrailingOperator(const QString &expression, QString &op, QString &text)
{
    // "$a->" gives the text "$a" and the operator "->", and "foo(" gives "foo()" with no operator,
    // so the line parser sees a complete call. Where no ending matches, op keeps the value it came
    // with.
    text = expression;
    if (expression.size() <= 1) {
        op.clear();
        return;
    }
    if (expression.endsWith(u'(')) {
        text += u')';
        op.clear();
    } else if (expression.endsWith(QStringLiteral("::")) || expression.endsWith(QStringLiteral("->"))) {
        op = expression.right(2);
        text.chop(2);
    }
}

TCodeInsightFuncs::TResolved TCodeInsightFuncs::ResolveExpression(const QString &expression, bool followType,
                                                                  TClassFuncElementInfo *function,
                                                                  TClassFuncElementInfo *aClass)
{
    TResolved r;
    QString text;
    SplitTrailingOperator(expression, r.op, text);
    TCILineParserEx parser;
    // The callback is called, if at all, while this parser works, and the parser ends with this
    // function, so capturing this is enough.
    parser.FOnComponentClass = [this](TPHPLineParserEx *sender, const QString &fileName, const QString &className,
                                      const QString &componentName, QString &componentClass) {
        ResolveComponentClass(sender, fileName, className, componentName, componentClass);
    };
    parser.GetLines() = lineParserInput(text);
    parser.FClass = aClass;
    parser.FMethod = function;
    parser.FCurrentUnit = FCurrentUnit;
    parser.FUnitList = FUnitList;
    parser.Parse();
    // A context found by the parser, such as NEW or GLOBAL, replaces the operator cut off above;
    // GetCompletionList tests for those words.
    if (!parser.FContext.isEmpty())
        r.op = parser.FContext;
    r.isThis = parser.FIsThis;
    r.stopped = parser.FChainStopped;
    r.element = parser.FElement;
    // The raw element is what the text named, before its type is followed. For "$f->" with $f of
    // type Foo, raw stays the variable while element becomes the class Foo.
    r.raw = parser.FElement;
    // A type whose name is not found leaves the element as it is.
    if (followType && r.element && !r.element->stringType.isEmpty())
        if (TElementInfo *type = FindInScope(r.element->stringType))
            r.element = type;
    return r;
}

TElementInfo *TCodeInsightFuncs::ResolveIdentifier(const QString &name, TClassFuncElementInfo *aClass,
                                                   bool followType, bool &isThisOut,
                                                   TClassFuncElementInfo *function)
{
    // Outside a class this gives null, yet the flag is set, as the name itself was recognised.
    if (isThis(name)) {
        isThisOut = true;
        return aClass;
    }
    TElementInfo *e = FindVarOrMember(aClass, function, true, name);
    // A name with a dollar sign is a variable, so it is not searched among the functions and
    // classes in scope.
    if (!e && !name.startsWith(u'$'))
        e = FindInScope(name);
    // Functions and classes are not followed to a type here, while ResolveExpression follows the
    // type of whatever element it gets.
    if (followType && e && !dynamic_cast<TClassFuncElementInfo *>(e) && !e->stringType.isEmpty())
        if (TElementInfo *type = FindInScope(e->stringType))
            e = type;
    return e;
}

// "Foo->" is refused because raw is the class itself, while "Foo::" passes. "$this->" passes as
// well, although it too resolves to a class, because isThis is set.
bool TCodeInsightFuncs::IsMemberAccessValid(const TResolved &r) const
{
    if (!r.element || !r.raw)
        return false;
    // "->" after a class name lists nothing.
    return !(r.op == QStringLiteral("->")
             && (r.raw->elementType == etClass || r.raw->elementType == etInterface) && !r.isThis);
}

// --- completion list

void TCodeInsightFuncs::GetCompletionList(int line, int column, TStringList &list, const QString &lineText)
{
    // The library is not lent for this query: AddPredefinedElements adds its entries by itself,
    // and AddUnitElements could list them a second time.
    TQuery query(*this, false);
    if (!FUnitList || !FCurrentUnit)
        return;
    // The caret comes in counted from 0, while the model's positions count from 1.
    ++line;
    ++column;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeAt(line, column, function, aClass);
    // Only the context matters here; what the expression resolves to is not used.
    const QString context = ResolveExpression(lineText, false, function, aClass).op;

    bool predefinedVariables = true;
    bool scopeVariables = true;
    bool defines = true;
    bool functions = true;
    bool classes = true;
    // After "new" variables, constants and functions are left out; after "global" only variables
    // remain.
    if (context == QStringLiteral("NEW")) {
        predefinedVariables = scopeVariables = defines = functions = false;
    } else if (context == QStringLiteral("GLOBAL")) {
        defines = functions = classes = false;
    }

    TEntries entries(list);
    // Added first, so that AddUnique later skips a global variable of the same name.
    if (predefinedVariables)
        for (const auto &v : FVariablesUnit->items())
            entries.Add(v->display, v.get(), ckPredefinedVariable);
    if (function && aClass)
        entries.AddKind(QStringLiteral("$this"), ckGlobalVariable);
    // After "global" the file's global variables are wanted even inside a function, whose own
    // variables are then left out.
    if (context == QStringLiteral("GLOBAL"))
        AddVariablesInScope(function, entries, true, line, column);
    else if (scopeVariables)
        AddVariablesInScope(function, entries, false, line, column);
    if (functions || classes) {
        AddUnitElements(entries, defines, functions, classes);
        AddPredefinedElements(entries, functions, classes);
    }
}

void TCodeInsightFuncs::AddVariablesInScope(TClassFuncElementInfo *function, TEntries &list, bool allGlobals,
                                            int caretLine, int caretColumn)
{
    // Outside a function, or after "global", the caret position plays no part: the globals of the
    // file and of the files it includes are listed.
    if (!function || allGlobals) {
        QList<TUnitInfo *> visited;
        AddGlobalVariables(FCurrentUnit, list, visited);
        return;
    }
    for (const auto &child : function->elements()) {
        int kind = 0;
        if (child->elementType == etGlobalVar)
            kind = ckGlobalVariable;
        else if (child->elementType == etLocalVar || child->elementType == etParameter)
            kind = ckLocalVariable;
        if (!kind)
            continue;
        const bool before = child->line < caretLine || (child->line == caretLine && child->col < caretColumn);
        if (before)
            list.AddUnique(child->display, child.get(), kind);
    }
}

void TCodeInsightFuncs::AddGlobalVariables(TUnitInfo *unit, TEntries &list, QList<TUnitInfo *> &visited)
{
    // Files may include each other in a circle; each unit is entered once, which ends the
    // recursion. A null unit, from an include that has no unit, is passed over.
    if (!unit || visited.contains(unit))
        return;
    visited.append(unit);
    // The unit's own globals go in before those of its includes, so of two with the same name the
    // nearer one is kept.
    for (const auto &e : unit->items())
        if (e->elementType == etGlobalVar)
            list.AddUnique(e->display, e.get(), ckGlobalVariable);
    for (const auto &e : unit->items())
        if (e->elementType == etRequires && !e->value.isEmpty())
            AddGlobalVariables(FUnitList->FindUnit(e->value), list, visited);
}

void TCodeInsightFuncs::AddUnitElements(TEntries &list, bool defines, bool functions, bool classes)
{
    for (int u = 0; u < FUnitList->Count(); ++u) {
        TUnitInfo *unit = FUnitList->Items(u);
        // Units that the latest parse did not confirm, or that await deletion, must not offer
        // names.
        if (unit->timeStamp != FUnitList->FCurrentTick || unit->markedToBeDeleted())
            continue;
        for (const auto &item : unit->items()) {
            TElementInfo *e = item.get();
            if (e->elementType == etDefine) {
                // The display text of a constant is cut at its first blank: "FOO 1" is listed as
                // "FOO".
                if (defines)
                    list.AddUnique(e->display.section(u' ', 0, 0), e, ckConstant);
                continue;
            }
            if (e->elementType != etFunction && e->elementType != etClass)
                continue;
            auto *fc = dynamic_cast<TClassFuncElementInfo *>(e);
            if (!fc)
                continue;
            ResolveDocComment(fc);
            const QString text =
                fc->elementType == etFunction ? fc->getFuncString(true) : fc->display + fc->value;
            // The first unit with a text wins. A class passed over here does not add its static
            // members either.
            if (list.Contains(text))
                continue;
            if (fc->elementType == etFunction) {
                if (functions)
                    list.Add(text, fc, ckFunction);
            } else if (classes) {
                list.Add(text, fc, ckClass);
                AddStaticMembers(fc, list);
            }
        }
    }
}

void TCodeInsightFuncs::AddPredefinedElements(TEntries &list, bool functions, bool classes)
{
    for (const auto &item : FLibraryUnit->items()) {
        auto *e = dynamic_cast<TClassFuncElementInfo *>(item.get());
        if (!e)
            continue;
        if (e->elementType == etFunction && functions) {
            list.Add(e->display + e->value, e, ckFunction);
        } else if (e->elementType == etClass && classes) {
            list.Add(e->display + e->value, e, ckClass);
            // Static members come only where functions are wanted too, so "new" offers just the
            // names of the library's classes.
            if (functions)
                AddStaticMembers(e, list);
        }
    }
}

void TCodeInsightFuncs::AddStaticMembers(TClassFuncElementInfo *aClass, TEntries &list)
{
    for (const auto &member : aClass->elements()) {
        if (!member->isStatic)
            continue;
        // The text is complete as it would be typed, for example "Foo::bar".
        const QString text = aClass->display + QStringLiteral("::") + member->display;
        switch (member->elementType) {
        case etClassFunction:
            list.Add(text, member.get(), ckMethod);
            break;
        case etClassField:
            list.Add(text, member.get(), ckStaticField);
            break;
        case etClassConstant:
            list.Add(text, member.get(), ckConstant);
            break;
        default:
            break;
        }
    }
}

// --- member list

void TCodeInsightFuncs::GetMemberList(int line, int column, TStringList &list, const QString &expression)
{
    TQuery query(*this, true);
    // Cleared before the checks below, so a query that finds nothing leaves an empty list, not the
    // previous one.
    list.Clear();
    if (!FUnitList || !FCurrentUnit)
        return;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeAt(line + 1, column + 1, function, aClass);
    // The type is followed because the members belong to the class of a variable, not to the
    // variable.
    const TResolved r = ResolveExpression(expression, true, function, aClass);
    if (!IsMemberAccessValid(r))
        return;
    ResolveDocComment(r.element);
    // Only classes and interfaces have members to list: a function or a
    // method that the chain ends at (one whose result has no known class)
    // would otherwise offer its parameters and local variables.
    auto *cls = dynamic_cast<TClassFuncElementInfo *>(r.element);
    if (cls && (cls->elementType == etClass || cls->elementType == etInterface)) {
        TEntries entries(list);
        // "::" asks for static members and constants. Private and protected members show only when
        // the expression is $this, and the last flag carries the protected right on to the
        // ancestors.
        AddClassMembers(cls, entries, r.op == QStringLiteral("::"), r.isThis, r.isThis, r.isThis);
    }
}

void TCodeInsightFuncs::AddClassMembers(TClassFuncElementInfo *aClass, TEntries &list, bool staticOnly,
                                        bool privateAllowed, bool protectedAllowed, bool ancestorsProtected)
{
    // Code being typed can make two classes extend each other; a class met a second time ends the
    // walk.
    QSet<const TClassFuncElementInfo *> met;
    TClassFuncElementInfo *cls = aClass;
    while (cls && !met.contains(cls)) {
        met.insert(cls);
        for (const auto &item : cls->elements()) {
            TElementInfo *m = item.get();
            if (m->elementType == etFunction || m->elementType == etClassFunction)
                ResolveDocComment(m);
            if (m->elementType == etClassFunction) {
                if (staticOnly && !m->isStatic)
                    continue;
                // Parameters are part of the text, so an ancestor's method is hidden by an
                // override with the same parameters, but is listed beside one whose parameters
                // differ.
                const QString text = m->display + m->value;
                if (list.Contains(text))
                    continue;
                if (isPublicOrPublished(m) || (m->visibility == evProtected && protectedAllowed)
                    || (m->visibility == evPrivate && privateAllowed))
                    list.Add(text, m, ckMethod);
            } else {
                // Constants are reached through "::" without being marked static, so they are let
                // through by their kind.
                if (staticOnly && !m->isStatic && m->elementType != etClassConstant)
                    continue;
                // A field is typed without its dollar sign after "->", so "$name" is listed as
                // "name".
                QString text = m->display;
                if (text.startsWith(u'$'))
                    text.remove(0, 1);
                if (list.Contains(text))
                    continue;
                if (isPublicOrPublished(m))
                    list.Add(text, m, ckPublicField);
                else if (m->visibility == evProtected && protectedAllowed)
                    list.Add(text, m, ckProtectedField);
                else if (m->visibility == evPrivate && privateAllowed)
                    list.Add(text, m, ckPrivateField);
            }
        }
        // The ancestors: never their private members.
        if (cls->extends.isEmpty())
            break;
        cls = dynamic_cast<TClassFuncElementInfo *>(FUnitList->FindExactId(cls->extends));
        // From the first ancestor on, private members are out. Protected ones stay for $this. An
        // ancestor that the unit list does not know gives null and ends the loop.
        privateAllowed = false;
        protectedAllowed = ancestorsProtected;
    }
}

// --- parameter hints

void TCodeInsightFuncs::GetParameterHints(int line, int column, TStringList &list, const QString &expression)
{
    TQuery query(*this, true);
    list.Clear();
    if (!FUnitList || !FCurrentUnit)
        return;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeAt(line + 1, column + 1, function, aClass);
    // A class body outside its methods holds no calls.
    if (aClass && !function)
        return;
    // The type is not followed: the hint is for the function called, not for the class of its
    // result.
    const TResolved r = ResolveExpression(expression, false, function, aClass);
    if (!r.element)
        return;

    std::vector<TElementInfo *> functions;
    // Three kinds of call are told apart: a method, a class after "new", whose "__construct" is
    // looked for, and a plain function. For "new Foo(" the text is closed to "new Foo()" and
    // resolves to the class Foo. Other elements leave the list empty.
    if (r.element->elementType == etClassFunction) {
        // The collection starts from the method's own class; a method without one stands for
        // itself.
        if (auto *owner = dynamic_cast<TClassFuncElementInfo *>(r.element->parent))
            FUnitList->CollectMembers(r.element->display, etClassFunction, functions, false, true, owner);
        else
            functions.push_back(r.element);
    } else if (r.element->elementType == etClass) {
        FUnitList->CollectMembers(QStringLiteral("__construct"), etClassFunction, functions, true, true,
                                  static_cast<TClassFuncElementInfo *>(r.element));
    } else if (r.element->elementType == etFunction) {
        functions.push_back(r.element);
    }

    TEntries entries(list);
    for (TElementInfo *e : functions) {
        auto *f = dynamic_cast<TClassFuncElementInfo *>(e);
        if (!f)
            continue;
        // A comment that is already resolved is not resolved again; this comes before the
        // parameter text is built.
        if (!f->docInfo)
            ResolveDocComment(f);
        const QString pars = f->getPars();
        // Several methods may have the same parameters; each distinct text is shown once.
        if (!entries.Contains(pars))
            entries.AddText(pars);
    }
}

// --- declarations and types

void TCodeInsightFuncs::FindDeclaration(int line, int column, QString &fileName, int &declColumn, int &declLine,
                                        const QString &expression)
{
    TQuery query(*this, false);
    declColumn = -1;
    declLine = -1;
    fileName.clear();
    if (!FUnitList || !FCurrentUnit)
        return;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeAt(line + 1, column + 1, function, aClass);
    const TResolved r = ResolveExpression(expression, false, function, aClass);
    // A chain whose last member could not be looked up names no declaration:
    // the link it stopped at is another name.
    if (!r.element || r.stopped)
        return;
    declLine = r.element->line - 1;
    declColumn = r.element->col;
    // An element that belongs to no unit has a position but an empty file name.
    fileName = r.element->parentUnit ? r.element->parentUnit->fileName : QString();
}

TElementInfo *TCodeInsightFuncs::FindExpressionType(int line, int column, const QString &expression)
{
    TQuery query(*this, true);
    if (!FUnitList)
        return nullptr;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    // The scope includes the parameter list, so a parameter under the mouse in the declaration
    // itself is found as well.
    FindScopeWithParamsAt(line + 1, column + 1, function, aClass);
    const TResolved r = ResolveExpression(expression, true, function, aClass);
    // A chain whose last member could not be looked up has no element: the
    // link it stopped at is another name (a hint or a help page of the
    // field before the member would name the wrong thing).
    if (r.stopped)
        return nullptr;
    TElementInfo *e = r.element;
    // A result that is still a global variable was not followed to a class. If it has no type, its
    // own display name is looked up instead, and if that finds nothing the variable is returned.
    if (e && e->elementType == etGlobalVar)
        if (TElementInfo *type = FindInScope(e->stringType.isEmpty() ? e->display : e->stringType))
            e = type;
    ResolveDocComment(e);
    return e;
}

TElementInfo *TCodeInsightFuncs::FindIdentifierType(int line, int column, const QString &identifier)
{
    TQuery query(*this, true);
    if (!FUnitList)
        return nullptr;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeAt(line + 1, column + 1, function, aClass);
    bool thisFlag = false;
    // Following the type is what sets this query apart from FindIdentifierElement, which returns
    // the variable itself. The flag is only there because the call requires it.
    TElementInfo *e = ResolveIdentifier(identifier, aClass, true, thisFlag, function);
    if (e && e->elementType == etGlobalVar)
        if (TElementInfo *type = FindInScope(e->stringType.isEmpty() ? e->display : e->stringType))
            e = type;
    ResolveDocComment(e);
    return e;
}

TElementInfo *TCodeInsightFuncs::FindExpressionElement(int line, int column, const QString &expression)
{
    TQuery query(*this, true);
    if (!FUnitList || !FCurrentUnit)
        return nullptr;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeWithParamsAt(line + 1, column + 1, function, aClass);
    // Here the element named by the text is wanted, so a variable is returned as such and not as
    // its class.
    TElementInfo *e = ResolveExpression(expression, false, function, aClass).element;
    ResolveDocComment(e);
    return e;
}

TElementInfo *TCodeInsightFuncs::FindIdentifierElement(int line, int column, const QString &identifier)
{
    TQuery query(*this, true);
    if (!FUnitList)
        return nullptr;
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    FindScopeWithParamsAt(line + 1, column + 1, function, aClass);
    bool thisFlag = false;
    TElementInfo *e = ResolveIdentifier(identifier, aClass, false, thisFlag, function);
    ResolveDocComment(e);
    return e;
}

TElementInfo *TCodeInsightFuncs::FindClassByKeyword(const QString &keyword, int line, int column)
{
    TQuery query(*this, false);
    TClassFuncElementInfo *function = nullptr;
    TClassFuncElementInfo *aClass = nullptr;
    // Unlike in the other queries the position is passed on unchanged, so it has to count from 1
    // already.
    FindScopeAt(line, column, function, aClass);
    // "static" binds late, to the class the call runs for: as far as the
    // text can tell, the enclosing class, as "self".
    if (keyword.compare(QStringLiteral("self"), Qt::CaseInsensitive) == 0 ||
        keyword.compare(QStringLiteral("static"), Qt::CaseInsensitive) == 0)
        return aClass;
    // Outside a class, "parent" gives null, just as "self" and "static" do.
    if (keyword.compare(QStringLiteral("parent"), Qt::CaseInsensitive) == 0)
        return aClass ? FindInScope(aClass->extends) : nullptr;
    // Any other word is taken as a name, so the result may be an element that is not a class; the
    // caller has to check its kind.
    return FindInScope(keyword);
}

TElementInfo *TCodeInsightFuncs::FollowMemberPath(const QString &className, const QStringList &names)
{
    TQuery query(*this, false);
    if (!FUnitList)
        return nullptr;
    auto *current = dynamic_cast<TClassFuncElementInfo *>(FUnitList->FindExactId(className));
    // The path can only start at a class or interface that the unit list knows.
    if (!current || (current->elementType != etClass && current->elementType != etInterface))
        return nullptr;
    TElementInfo *found = nullptr;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // For "Form" and the names "Button", "Font", Button is found in Form, the class named by
        // its type becomes current, and Font is then found there. The result is overwritten in
        // each round, so a last name that is not found gives null, as does an empty path.
        found = FUnitList->FindMemberOrAccessor(current, names.at(i));
        if (!found)
            continue;  // the class stays; the walk goes on
        ResolveDocComment(found);
        // The last name gives the member itself; its type is not followed.
        if (i == names.size() - 1)
            break;
        if (found->elementType == etClass || found->elementType == etInterface) {
            if (auto *cls = dynamic_cast<TClassFuncElementInfo *>(found))
                current = cls;
            continue;
        }
        // A member in the middle of the path without a type leaves no class in which to look for
        // the next name.
        if (found->stringType.isEmpty())
            return nullptr;
        // If the type's class is not known, the search for the next name stays in the present
        // class.
        if (auto *type = dynamic_cast<TClassFuncElementInfo *>(FUnitList->FindExactId(found->stringType)))
            current = type;
    }
    return found;
}

void TCodeInsightFuncs::SplitExpression(const QString &expression, QStringList &parts, QString &op)
{
    TCILineParser parser;
    parser.GetLines() = lineParserInput(expression);
    parser.Parse();
    // When the parser finds no parts, the whole expression becomes the only one, so the caller
    // gets at least one part.
    parts = parser.Parts().isEmpty() ? QStringList{expression} : parser.Parts();
    op = parser.Operator();
}

void TCodeInsightFuncs::GetAllElements(std::vector<TElementInfo *> &list)
{
    // No TQuery is needed: nothing is looked up by name, and the library is read through its own
    // pointer.
    list.clear();
    if (!FCurrentUnit)
        return;
    for (const auto &e : FCurrentUnit->items())
        list.push_back(e.get());
    for (const auto &e : FLibraryUnit->items())
        list.push_back(e.get());
    if (!FUnitList)
        return;
    for (int u = 0; u < FUnitList->Count(); ++u) {
        TUnitInfo *unit = FUnitList->Items(u);
        // The current unit and the library are already in the list, and units of earlier parses
        // are stale.
        if (unit == FCurrentUnit || unit == FLibraryUnit || unit->timeStamp != FUnitList->FCurrentTick)
            continue;
        for (const auto &e : unit->items())
            list.push_back(e.get());
    }
}

bool TCodeInsightFuncs::InheritsFromObject(TElementInfo *element)
{
    TQuery query(*this, false);
    auto *e = dynamic_cast<TClassFuncElementInfo *>(element);
    if (!e)
        return false;
    // A member is judged by the class it belongs to. A function outside a class has none, so the
    // loop is not entered and the answer is false.
    TClassFuncElementInfo *cls = e->elementType == etClass ? e : dynamic_cast<TClassFuncElementInfo *>(e->parent);
    QSet<const TClassFuncElementInfo *> met;
    // The component library's base class: "Object", or VornObject, the
    // name of the library shipped (PHP reserves "Object" since 7.2).
    const auto isBase = [](const QString &name) {
        return name.compare(QStringLiteral("Object"), Qt::CaseInsensitive) == 0
               || name.compare(QStringLiteral("VornObject"), Qt::CaseInsensitive) == 0;
    };
    // The set of classes met stops a circle of classes that extend each other.
    while (cls && !met.contains(cls)) {
        met.insert(cls);
        // The parent is tested by name, so a class that directly extends the base is recognised
        // even when the base itself is not in the model.
        if (isBase(cls->display) || isBase(cls->extends))
            return true;
        const QString extends = cls->extends.trimmed();
        if (extends.isEmpty() || !FUnitList)
            return false;
        cls = dynamic_cast<TClassFuncElementInfo *>(FUnitList->FindExactId(extends));
        // A name that leads to something other than a class breaks the chain.
        if (cls && cls->elementType != etClass)
            return false;
    }
    return false;
}

// --- forms

void TCodeInsightFuncs::GetFormComponentClass(const QString &fileName, const QString &className,
                                              QString &componentClass, const QString &componentName)
{
    // Cleared first, so that every early return below means no component was found.
    componentClass.clear();
    if (!FIncluder)
        return;
    QString name = componentName;
    // The form file holds names without the dollar sign, so "$Button1" is searched as "Button1".
    if (name.startsWith(u'$'))
        name.remove(0, 1);
    QStringList lines;
    FIncluder->GetFormText(fileName, lines);
    if (lines.isEmpty())
        return;
    // The form file is XML between a "<?php" line and a "?>" line.
    lines[0] = QStringLiteral("<?xml version=\"1.0\"?>");
    // A text of a single line leaves nothing to read, and the reader then finds no start element.
    lines.removeLast();
    QXmlStreamReader xml(lines.join(u'\n'));
    if (!xml.readNextStartElement())
        return;
    // The root object has to be of the class asked for; another page's form would give components
    // of the wrong class.
    if (xml.name() != QStringLiteral("object") || xml.attributes().value(QStringLiteral("class")) != className)
        return;
    // Only the root object's direct children are components of the page.
    while (xml.readNextStartElement()) {
        if (xml.name() == QStringLiteral("object")
            && xml.attributes().value(QStringLiteral("name")) == name) {
            componentClass = xml.attributes().value(QStringLiteral("class")).toString();
            return;
        }
        // Steps over the whole element with all it contains, so the loop stays among the root's
        // children and a nested object of the same name is not taken.
        xml.skipCurrentElement();
    }
}

void TCodeInsightFuncs::ResolveComponentClass(TPHPLineParserEx *, const QString &fileName,
                                              const QString &className, const QString &componentName,
                                              QString &componentClass)
{
    // The two calls order their arguments differently: here the component's name comes before the
    // result, there after it.
    GetFormComponentClass(fileName, className, componentClass, componentName);
}
