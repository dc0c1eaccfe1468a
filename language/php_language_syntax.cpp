/*
 * Turns PHP source into a model of includes, defines, functions, classes and variables, with one
 * unit per file in a shared list. The scanner delivers tokens and collects doc comments, to-do
 * items and variable names on the side; the table-driven parser pulls those tokens through yylex,
 * and the builder operations below turn them into elements. These operations share state: the
 * current unit, function and class decide where an element goes, FStartPos where it begins, and
 * the chain fields which element an assignment gives a type. An include is followed as soon as it
 * is met, by a nested scanner and parser working on the same list, and FGeneration marks the units
 * already handled.
 */
#include "language/php_language_syntax.h"

#include "language/php_language_syntax_tokens.h"
#include "language/uToDoList.h"

using namespace php_language_syntax_tokens;

// ---------------------------------------------------------------------------
// TPHPLexer

#include "language/php_language_syntax_scanner.inc"

int TPHPLexer::RuleCount()
{
    return php_language_syntax_scanner_info::yyrulecount;
}

int TPHPLexer::StateCount()
{
    return php_language_syntax_scanner_info::yystatecount;
}

int TPHPLexer::ConditionCount()
{
    return php_language_syntax_scanner_info::yyconditioncount;
}

TPHPLexer::TPHPLexer() : FTodoStart(std::make_unique<TNTodoComment>()) {}

TPHPLexer::~TPHPLexer() = default;

// Runs while the token is still being scanned, so the handler sees the parser's state as it was
// before the parser received this variable.
void TPHPLexer::ReportVariable()
{
    if (OnVariable)
        OnVariable(this, yytext, yycolno, yylineno);
}

void TPHPLexer::StartTodoComment()
{
    FTodoFlag = true;
    FTodoStart->beginLine = yylineno;
    FTodoStart->beginCol = yycolno;
}

// Replaces a pending comment that no declaration took, so only the latest one can be attached.
// Text goes to the description until SetDocCommentPart switches the part.
void TPHPLexer::BeginDocComment()
{
    FDocComment = std::make_unique<TDocComment>();
    FDocPart = 1;
}

void TPHPLexer::SetDocCommentPart(int part)
{
    FDocPart = quint8(part);
    // Each switch to part 2 opens a new empty entry, and the text that follows is added to that
    // last entry. Two such switches therefore give two separate parameters.
    if (part == 2 && FDocComment)
        FDocComment->pars.append(QString());
}

// Each piece is added with a space in front, so pieces from successive lines do not run together
// and a filled part starts with a space: "a" then "b" gives " a b".
void TPHPLexer::AddDocCommentText(const QString &text)
{
    if (!FDocComment)
        return;
    switch (FDocPart) {
    case 1:
        FDocComment->desc += u' ' + text;
        break;
    case 2:
        // last() must not be called on an empty list, so an entry is made when none is there.
        if (FDocComment->pars.isEmpty())
            FDocComment->pars.append(QString());
        FDocComment->pars.last() += u' ' + text;
        break;
    case 3:
        FDocComment->return_ += u' ' + text;
        break;
    default:
        break;
    }
}

void TPHPLexer::AddTodoItem(bool removeLineBreak)
{
    if (!FTodoList)
        return;
    QString text = yytext;
    if (removeLineBreak) {
        // The two-character ending has to be tested first: "x\r\n" also ends with "\n", and
        // chopping only that would leave the "\r" in the item.
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        else if (text.endsWith(u'\n'))
            text.chop(1);
    }
    // The item gets the position saved by StartTodoComment, not the scanner's current one, which
    // has moved past the text by now.
    FTodoList->AddItem(FTodoStart->beginLine, FTodoStart->beginCol - 1, FFileName, text);
}

// ---------------------------------------------------------------------------
// TPHPParser

#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"


namespace {

// "$name": a variable written plainly, which a chain can start at and an
// assignment can record.
bool isPlainVariable(const QString &text)
{
    if (text.size() < 2 || text.at(0) != u'$')
        return false;
    const QChar first = text.at(1);
    if (!(first.isLetter() || first == u'_' || first.unicode() >= 0x7f))
        return false;
    for (qsizetype i = 2; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isLetterOrNumber() || c == u'_' || c.unicode() >= 0x7f))
            return false;
    }
    return true;
}

// The length test cheaply rejects other names before the comparison, which ignores case, so
// "$THIS" matches too.
bool isThis(const QString &name)
{
    return name.size() == 5 && name.compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TPHPParser::TPHPParser() : FStartPos(std::make_unique<TSourcePos>()) {}

TPHPParser::~TPHPParser() = default;

// Without a scanner the parser gets 0, the end of input for a yacc-style parser, instead of
// following a null pointer.
int TPHPParser::yylex()
{
    return FScanner ? FScanner->yylex() : 0;
}

TPHPParser::YYSType TPHPParser::yylval()
{
    return FScanner ? FScanner->yylval : YYSType();
}

int TPHPParser::yyparse()
{
    auto unit = std::make_unique<TUnitInfo>();
    unit->fileName = FFileName;
    unit->unitDate = FFileDate;
    unit->ticks = FFileTicks;
    unit->timeStamp = FGeneration;
    // The list takes ownership of the unit, and FCurrentUnit is only a borrowed pointer to it. The
    // file date, ticks and generation are stored first because NeedsParse compares them later to
    // decide whether the unit is still current.
    FCurrentUnit = FUnitList ? FUnitList->Add(std::move(unit)) : nullptr;
    if (!FCurrentUnit)
        return 1;
    // A parse starts clean whatever the previous one (perhaps stopped at a
    // syntax error) left behind.
    FCurrentFunction = nullptr;
    FCurrentClass = nullptr;
    FChainElement = nullptr;
    FChainStarted = false;
    FChainFrames.clear();
    FTrackVariables = true;
    FPendingModifiers = 0;
    FStartPos->line = -1;
    FStartPos->col = -1;
    return TTableParser::yyparse();
}

// --- positions and new elements

void TPHPParser::MarkStartPos(const QString &tokenText, bool useLength, bool minusOne)
{
    FStartPos->line = FScanner->yylineno;
    int col = FScanner->yycolno;
    if (useLength) {
        col -= int(tokenText.size());
        if (minusOne)
            --col;
    }
    FStartPos->col = col;
}

void TPHPParser::SetOpenBracePos(TClassFuncElementInfo *element)
{
    if (!element)
        return;
    element->OKeyLine = FScanner->yylineno;
    element->OKeyCol = FScanner->yycolno;
}

namespace {

// Gives the element the position saved by MarkStartPos and clears it, or else the scanner's
// current position. A saved position thus serves exactly one element: the first one made through
// here after the mark.
template <class T>
std::unique_ptr<T> placed(TPHPParser &p, std::unique_ptr<T> e)
{
    if (p.FStartPos->line != -1) {
        e->line = p.FStartPos->line;
        e->col = p.FStartPos->col;
        p.FStartPos->line = -1;
        p.FStartPos->col = -1;
    } else {
        e->line = p.FScanner->yylineno;
        e->col = p.FScanner->yycolno;
    }
    e->parentUnit = p.FCurrentUnit;
    return e;
}

}  // namespace

std::unique_ptr<TElementInfo> TPHPParser::NewElement(TElementType kind)
{
    auto e = placed(*this, std::make_unique<TElementInfo>());
    e->elementType = kind;
    return e;
}

std::unique_ptr<TClassFuncElementInfo> TPHPParser::NewFunctionElement()
{
    auto e = placed(*this, std::make_unique<TClassFuncElementInfo>());
    e->elementType = etFunction;
    return e;
}

std::unique_ptr<TClassFuncElementInfo> TPHPParser::NewClassElement()
{
    auto e = placed(*this, std::make_unique<TClassFuncElementInfo>());
    e->elementType = etClass;
    return e;
}

// Takes an explicit position and leaves FStartPos alone, so recording a variable in passing cannot
// use up the position saved for a declaration.
std::unique_ptr<TElementInfo> TPHPParser::NewElementAt(const QString &name, int line, TElementType kind, int col)
{
    auto e = std::make_unique<TElementInfo>();
    e->display = name;
    e->line = line;
    e->col = col;
    e->elementType = kind;
    e->parentUnit = FCurrentUnit;
    return e;
}

void TPHPParser::AttachDocComment(TElementInfo *element)
{
    if (!FScanner->FDocComment)
        return;
    // Only a comment that ended less than five lines before.
    if (FScanner->yylineno - FScanner->FLastDocLine < 5)
        element->docInfo = FScanner->TakeDocComment();
}

TElementInfo *TPHPParser::AddToUnit(std::unique_ptr<TElementInfo> element)
{
    return FCurrentUnit->Add(std::move(element));
}

// The parent is set before the move, because the local pointer is empty afterwards.
TElementInfo *TPHPParser::AddToClassOrUnit(std::unique_ptr<TElementInfo> element)
{
    if (FCurrentClass) {
        element->parent = FCurrentClass;
        return FCurrentClass->Add(std::move(element));
    }
    return AddToUnit(std::move(element));
}

// --- includes and defines

void TPHPParser::AddIncludedFileName(const QString &text)
{
    if (FIncludedNames)
        FIncludedNames->append(text);
}

void TPHPParser::AddInclude(const QString &text, TIncludeKind kind)
{
    // Indexed by TIncludeKind, so the order must match that enum. The trailing space belongs to
    // the stored text: CheckIncludesOf compares extraInfo with "use_unit " including it.
    static const char *const keywords[] = {"include ", "include_once ", "require ", "require_once ", "use_unit "};
    auto e = NewElement(etRequires);
    e->extraInfo = QString::fromLatin1(keywords[kind]);
    e->display = text;
    AddIncludedFileName(text);
    // The included file is parsed inside this call, before the include element joins the unit. The
    // resolved name is kept in value, which CheckIncludesOf reads later to find the file again; it
    // stays empty when nothing was resolved.
    if (OnIncludeFile) {
        QString resolved;
        OnIncludeFile(this, text, resolved, kind == ikUseUnit);
        e->value = resolved;
    }
    TElementInfo *added = AddToUnit(std::move(e));
    FCurrentUnit->includes.push_back(added);
}

// Expects the name and the value joined by ListSeparator and splits at the first one. Quotes are
// removed from the name only, so 'A' is stored as A. The first define of a name in a unit wins,
// and later ones are dropped.
void TPHPParser::AddDefine(const QString &text)
{
    const qsizetype at = text.indexOf(ListSeparator());
    if (at < 0)
        return;
    QString name = text.left(at);
    name.remove(u'\'');
    name.remove(u'"');
    if (FCurrentUnit->findExactIdOfType(name, etDefine))
        return;
    auto e = NewElement(etDefine);
    e->display = name;
    e->value = text.mid(at + ListSeparator().size());
    AddToUnit(std::move(e));
}

// Handles a list of names joined by ListSeparator. Each name ends up as a global in the unit and,
// inside a function, also as a global in that function, with the type taken from an element of
// that name found through the includes, if there is one.
void TPHPParser::AddGlobals(const QString &text)
{
    QStringList names;
    Explode(text, names, ListSeparator());
    for (const QString &name : std::as_const(names)) {
        QList<TUnitInfo *> visited;
        TElementInfo *known = FUnitList->FindExactIdInIncludes(name, FCurrentUnit, visited);
        const QString knownType = known ? known->stringType : QString();
        // The unit already has this global, so only the function's side needs updating.
        // LexerVariable may have recorded the name there as a local, in which case that element is
        // retagged rather than duplicated.
        if (FCurrentUnit->findExactIdOfType(name, etGlobalVar)) {
            if (FCurrentFunction) {
                if (TElementInfo *child = FCurrentFunction->findId(name)) {
                    child->elementType = etGlobalVar;
                    if (known)
                        child->stringType = knownType;
                } else {
                    auto e = NewElement(etGlobalVar);
                    e->display = name;
                    e->stringType = knownType;
                    e->parent = FCurrentFunction;
                    AttachDocComment(e.get());
                    FCurrentFunction->Add(std::move(e));
                }
            }
            continue;
        }
        auto e = NewElement(etGlobalVar);
        e->display = name;
        e->stringType = knownType;
        AttachDocComment(e.get());
        if (FCurrentFunction) {
            if (TElementInfo *child = FCurrentFunction->findId(name)) {
                child->elementType = etGlobalVar;
                if (known)
                    child->stringType = knownType;
            } else {
                // The function gets this element; the unit a twin of it.
                e->parent = FCurrentFunction;
                // An element has a single owner, so function and unit need one each. The twin
                // copies the position from the first element because NewElement has already used
                // up the saved start position.
                auto twin = NewElementAt(name, e->line, etGlobalVar, e->col);
                twin->stringType = knownType;
                FCurrentFunction->Add(std::move(e));
                e = std::move(twin);
            }
        }
        AddToUnit(std::move(e));
    }
}

// --- functions and classes

void TPHPParser::BeginFunction(const QString &isReference, const QString &name)
{
    auto f = NewFunctionElement();
    f->display = name;
    // "void" stands until NoteReturnType sees a return statement with a value.
    f->stringType = QStringLiteral("void");
    f->extraInfo = isReference;
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. It then
    // serves as the current function while the unit owns the element.
    TClassFuncElementInfo *added = f.get();
    AddToUnit(std::move(f));
    FCurrentFunction = added;
    AttachDocComment(added);
}

void TPHPParser::BeginMethod(int modifiers, const QString &isReference, const QString &name)
{
    auto f = NewFunctionElement();
    f->display = name;
    f->stringType = QStringLiteral("void");
    f->extraInfo = isReference;
    f->isStatic = (modifiers & mmStatic) != 0;
    TClassFuncElementInfo *added = f.get();
    if (FCurrentClass) {
        f->parent = FCurrentClass;
        f->elementType = etClassFunction;
        // Accessors are what the designers publish as properties.
        const QString prefix = name.left(3);
        // The prefix overrides the modifiers and is case-sensitive: a private "getName" becomes
        // published, while "GetName" keeps the visibility its modifiers give.
        if (prefix == QStringLiteral("set") || prefix == QStringLiteral("get"))
            f->visibility = evPublished;
        else
            f->visibility = ModifiersToVisibility(modifiers);
        FCurrentClass->Add(std::move(f));
    } else {
        AddToUnit(std::move(f));
    }
    FCurrentFunction = added;
    AttachDocComment(added);
}

void TPHPParser::EndFunction()
{
    if (!FCurrentFunction)
        return;
    FCurrentFunction->endLine = FScanner->yylineno;
    FCurrentFunction->endCol = FScanner->yycolno;
    // Built only at the end, when the parameters and the return type have been gathered. Clearing
    // the current function afterwards sends later variables back to the class or unit scope.
    FCurrentFunction->value = FCurrentFunction->getFuncString(false);
    FCurrentFunction = nullptr;
}

void TPHPParser::BeginClass(const QString &name, bool isInterface, const QString &implements,
                            const QString &extends)
{
    auto c = NewClassElement();
    if (isInterface) {
        c->elementType = etInterface;
        c->itype = 13;
    }
    c->OKeyLine = FScanner->yylineno;
    c->OKeyCol = FScanner->yycolno;
    c->display = name;
    // The replacement works on a copy because the argument is const. Several names joined by
    // ListSeparator become one comma-separated text.
    c->extends = QString(extends).replace(ListSeparator(), QStringLiteral(","));
    if (!isInterface)
        c->implements = QString(implements).replace(ListSeparator(), QStringLiteral(","));
    TClassFuncElementInfo *added = c.get();
    AddToUnit(std::move(c));
    FCurrentClass = added;
    AttachDocComment(added);
}

void TPHPParser::EndClass()
{
    if (!FCurrentClass)
        return;
    FCurrentClass->endLine = FScanner->yylineno;
    FCurrentClass->endCol = FScanner->yycolno;
    FCurrentClass = nullptr;
}

void TPHPParser::AddClassField(const YYSType &variable, const YYSType *value)
{
    auto e = NewElement(etClassField);
    e->display = variable.trad;
    // A field declared without a value has no known type.
    e->stringType = SemTypeName(value ? value->aType : stNone);
    // The pending modifiers are read but not cleared here, so they apply to each field added until
    // they are changed.
    e->visibility = FlagsToVisibility(FPendingModifiers);
    e->isStatic = (FPendingModifiers & mmStatic) != 0;
    if (value)
        e->value = value->trad;
    AddToClassOrUnit(std::move(e));
}

void TPHPParser::AddClassConstant(const QString &name, const YYSType &value)
{
    auto e = NewElement(etClassConstant);
    e->display = name;
    e->stringType = SemTypeName(value.aType);
    e->value = value.trad;
    e->visibility = evPublic;
    AddToClassOrUnit(std::move(e));
}

void TPHPParser::AddParameter(const QString &typeHint, bool byReference, const QString *defaultValue,
                              const QString &name)
{
    if (!FCurrentFunction)
        return;
    auto e = NewElement(etParameter);
    e->stringType = typeHint;
    e->extraInfo = byReference ? QStringLiteral("&") : QString();
    e->display = name;
    if (defaultValue)
        e->value = *defaultValue;
    e->parent = FCurrentFunction;
    FCurrentFunction->Add(std::move(e));
}

// Tests the bits in the order public, protected, private, so the first match wins. With none of
// them set, as for a plain "static", the result is public, PHP's own default.
TElementVisibility TPHPParser::ModifiersToVisibility(int bits)
{
    if (bits & mmPublic)
        return evPublic;
    if (bits & mmProtected)
        return evProtected;
    if (bits & mmPrivate)
        return evPrivate;
    return evPublic;
}

TElementVisibility TPHPParser::FlagsToVisibility(int bits)
{
    return ModifiersToVisibility(bits);
}

QString TPHPParser::SemTypeName(TSemType type)
{
    switch (type) {
    case stInteger:
        return QStringLiteral("integer");
    case stDouble:
        return QStringLiteral("float");
    case stString:
        return QStringLiteral("string");
    case stBoolean:
        return QStringLiteral("boolean");
    case stArray:
        return QStringLiteral("array");
    case stObject:
        return QStringLiteral("object");
    case stNone:
    default:
        return QStringLiteral("mixed");
    }
}

// --- types and variables

void TPHPParser::NoteReturnType(const YYSType *value)
{
    if (!FCurrentFunction)
        return;
    const QString type = value ? SemTypeName(value->aType) : QStringLiteral("void");
    QString &current = FCurrentFunction->stringType;
    if (current.isEmpty() || current == QStringLiteral("void"))
        current = type;
    else if (current != type)
        current = QStringLiteral("mixed");
}

// Records the first sighting of a variable as a local of the current function, or as a global
// outside functions and classes. In a class body but outside a method nothing is recorded, as
// AddClassField makes the fields. The column arrives just past the name, so "$foo" ending at 12
// starts at 12 - 4 = 8.
void TPHPParser::LexerVariable(TPHPLexer *, const QString &name, int col, int line)
{
    if (!FTrackVariables || isThis(name) || !FCurrentUnit)
        return;
    if (FCurrentFunction) {
        if (!FCurrentFunction->findId(name)) {
            auto e = NewElementAt(name, line, etLocalVar, col - int(name.size()));
            e->parent = FCurrentFunction;
            FCurrentFunction->Add(std::move(e));
        }
    } else if (!FCurrentClass) {
        if (!FCurrentUnit->findExactIdOfType(name, etGlobalVar))
            AddToUnit(NewElementAt(name, line, etGlobalVar, col - int(name.size())));
    }
}

// Points FChainElement at the element a chain starts from, unless an outer chain is being
// followed. "$this" gives the current class, or null outside one.
void TPHPParser::BeginVariableChain(const YYSType &value)
{
    if (FChainStarted)
        return;
    const QString &name = value.trad;
    if (isThis(name)) {
        FChainElement = FCurrentClass;
        return;
    }
    // Only a plain "$name" is a variable of its own; "$a[1]" or "Foo::$b"
    // name no element.
    if (!isPlainVariable(name)) {
        FChainElement = nullptr;
        return;
    }
    if (FCurrentFunction) {
        FChainElement = FCurrentFunction->findId(name);
        // A new variable is recorded, but the chain element stays null: it has no known type yet,
        // so there are no members to follow.
        if (!FChainElement)
            FCurrentFunction->addLocalVar(name, FScanner->yylineno, FScanner->yycolno);
    } else if (FCurrentClass) {
        FChainElement = FCurrentClass->findId(name);
    } else {
        FChainElement = FUnitList->FindId(name, FCurrentUnit, nullptr);
        if (!FChainElement)
            AddToUnit(NewElementAt(name, FScanner->yylineno, etGlobalVar, FScanner->yycolno - int(name.size())));
    }
}

void TPHPParser::BeginObjectChain(const YYSType &base)
{
    // Must be read before FChainStarted is set, and BeginVariableChain must run before that too,
    // since it returns at once when a chain is already started. In "$a->b($c->d)" the outer chain
    // pushes true and the inner one false.
    const bool own = !FChainStarted;
    BeginVariableChain(base);
    FChainStarted = true;
    FChainFrames.push_back(own);
}

void TPHPParser::EndObjectChain()
{
    if (FChainFrames.empty())
        return;
    const bool own = FChainFrames.back();
    FChainFrames.pop_back();
    // The element reached stays for an assignment that may follow.
    if (own)
        FChainStarted = false;
}

// Moves the chain one member further. A variable or field is first replaced by the class its type
// names, then the member is looked up there. The last field reached stays as the field itself, so
// that an assignment can give it a type. Any failed step leaves null, and the rest of the chain
// resolves nothing.
void TPHPParser::ResolveChainMember(const YYSType &property, const YYSType &methodOrNot)
{
    if (!FChainFrames.empty() && !FChainFrames.back())
        return;
    if (!FChainElement)
        return;
    if (!dynamic_cast<TClassFuncElementInfo *>(FChainElement) && !FChainElement->stringType.isEmpty())
        FChainElement = FUnitList->ResolveTypeElement(FChainElement, FCurrentUnit);
    auto *cls = dynamic_cast<TClassFuncElementInfo *>(FChainElement);
    if (!cls) {
        FChainElement = nullptr;
        return;
    }
    const bool isCall = !methodOrNot.trad.isEmpty();
    // Fields are stored with their "$" and methods without, so "$a->name" looks up "$name" and
    // "$a->name()" looks up "name".
    const QString member = isCall ? property.trad : u'$' + property.trad;
    FChainElement = cls->findId(member);
    // After a call the chain goes on from the method's return type, not from the method itself.
    if (isCall && FChainElement)
        FChainElement = FUnitList->ResolveTypeElement(FChainElement, FCurrentUnit);
}

// Only "new" gives a type. For "$this->b = new Foo" the chain has already reached field "$b",
// which gets "Foo"; without a chain element the plain variable is looked up in its scope and
// created if absent.
void TPHPParser::NoteAssignment(const QString &variable, const YYSType &value)
{
    if (value.opType == otNew) {
        const QString &className = value.trad;
        if (FChainElement) {
            FChainElement->stringType = className;
        } else if (!isPlainVariable(variable)) {
            // "$a[1] = new Foo" types no element.
        } else if (FCurrentFunction) {
            TClassFuncElementInfo *scope =
                isThis(variable) && FCurrentClass ? FCurrentClass : FCurrentFunction;
            if (TElementInfo *found = scope->findId(variable)) {
                found->stringType = className;
                // Inside a function a global has its own element, so the type is copied to the
                // unit's element as well, where code outside the function looks it up.
                if (found->elementType == etGlobalVar)
                    if (TElementInfo *global = FCurrentUnit->findExactId(variable))
                        global->stringType = className;
            } else {
                auto e = NewElement(etLocalVar);
                e->display = variable;
                e->stringType = className;
                e->parent = FCurrentFunction;
                FCurrentFunction->Add(std::move(e));
            }
        } else if (TElementInfo *found = FCurrentUnit->findExactId(variable)) {
            found->stringType = className;
        } else {
            auto e = NewElement(etGlobalVar);
            e->display = variable;
            e->stringType = className;
            AddToUnit(std::move(e));
        }
    }
    // Runs for every assignment, typed or not, so that an element left by one chain cannot receive
    // the type of a later assignment.
    ClearChain();
}

// --- includes

bool TPHPParser::NeedsParse(const QString &fileName)
{
    TUnitInfo *unit = FUnitList->FindUnit(fileName);
    if (!unit)
        return true;
    // Made or confirmed by this parse already: each file is parsed at most
    // once per parse, which also ends include cycles.
    if (unit->timeStamp == FGeneration)
        return false;
    int ticks = 0;
    const qint64 date = FIncluder ? FIncluder->GetFileDate(fileName, ticks) : -1;
    // A date of -1 means that no date could be had, and the existing unit is then kept.
    if (date == -1 || (date == unit->unitDate && ticks == unit->ticks)) {
        // The stamp has to come before the check of the includes. If A includes B and B includes
        // A, the check comes back to A, finds it stamped and stops; otherwise it would recurse
        // without end.
        unit->timeStamp = FGeneration;
        CheckIncludesOf(unit);
        return false;
    }
    unit->markToBeDeleted();
    return true;
}

// An unchanged file can still include changed ones, so its includes are followed again without
// parsing the file itself. Includes that were never resolved have an empty value and are skipped.
void TPHPParser::CheckIncludesOf(TUnitInfo *unit)
{
    // A copy: parsing an include may add units, never elements of this one.
    const std::vector<TElementInfo *> elements = [unit] {
        std::vector<TElementInfo *> v;
        for (const auto &e : unit->items())
            v.push_back(e.get());
        return v;
    }();
    for (TElementInfo *e : elements) {
        if ((e->elementType != etRequires && e->elementType != etUses) || e->value.isEmpty())
            continue;
        TUnitInfo *included = FUnitList->FindUnit(e->value);
        if (!included || included->timeStamp != FGeneration) {
            QString resolved;
            IncludeFile(this, e->value,
                        resolved, e->elementType == etUses || e->extraInfo == QStringLiteral("use_unit "));
        }
    }
}

void TPHPParser::IncludeFile(TPHPParser *, const QString &fileName, QString &resolvedName, bool isUseUnit)
{
    if (!FIncluder || !FUnitList) {
        resolvedName.clear();
        return;
    }
    // The includer is shared with the nested parsers, which set their own file here, so this must
    // be set again before each resolution.
    FIncluder->FCurrentFile = FFileName;
    const QString name = FIncluder->ResolveInclude(fileName, isUseUnit);
    // NeedsParse comes last because it has side effects: the earlier tests keep it from marking a
    // unit for deletion when the depth limit rules out a parse.
    if (!name.isEmpty() && FIncludeDepth < MaxIncludeDepth && NeedsParse(name)) {
        QStringList lines;
        int ticks = 0;
        qint64 date = -1;
        bool loaded = false;
        try {
            loaded = FIncluder->LoadFile(name, lines, ticks, date);
        } catch (...) {
            // An exception while loading counts as a file that could not be loaded, so the
            // including file's parse goes on.
            loaded = false;
        }
        if (loaded) {
            // The nested parser lives only as long as its file's parse.
            auto scanner = std::make_unique<TPHPLexer>();
            auto parser = std::make_unique<TPHPParser>();
            parser->FScanner = scanner.get();
            parser->FUnitList = FUnitList;
            // The nested parser shares the list, the name collection, the includer and the
            // generation, so units handled at any depth are recognised at every other. Its depth
            // is one more, which is what MaxIncludeDepth is checked against.
            parser->FIncludedNames = FIncludedNames;
            parser->FIncluder = FIncluder;
            parser->FGeneration = FGeneration;
            parser->FIncludeDepth = FIncludeDepth + 1;
            TPHPParser *nested = parser.get();
            // Capturing the raw pointer is enough, since the parser owns this handler and the two
            // go away together.
            parser->OnIncludeFile = [nested](TPHPParser *sender, const QString &file, QString &resolved,
                                             bool useUnit) { nested->IncludeFile(sender, file, resolved, useUnit); };
            scanner->FLines = lines;
            scanner->Restart();
            parser->FFileName = name;
            parser->FFileDate = date;
            parser->FFileTicks = ticks;
            // The result is ignored: after a syntax error the unit keeps what was built so far,
            // and the including file goes on.
            parser->yyparse();
            scanner->FreeStateStack();
        }
    }
    // The resolved name is reported even when the file was not parsed, whether it was up to date,
    // too deep or could not be loaded.
    resolvedName = name;
}

#include "language/php_language_syntax_parser.inc"
