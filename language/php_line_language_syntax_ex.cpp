/*
 * Supplies the lookups with which the line grammar's actions walk an access chain through the code
 * model. ResolveFirst or ResolveStaticMember sets FElement to a starting point, and ResolveMember
 * moves it one link on, going through the class of the element's type. For "$this->db->query("
 * FElement is first the class, then its field, then the member found in the field's class. While
 * FInArguments is above 0 these steps do nothing, so the arguments of a call cannot disturb the
 * chain around it.
 */
#include "language/php_line_language_syntax_ex.h"

#include "language/uUnitInfo.h"
#include "language/uUnitList.h"

#include <QList>

namespace {

bool isThis(const QString &name)
{
    return name.compare(QStringLiteral("$this"), Qt::CaseInsensitive) == 0;
}

}  // namespace

TElementInfo *FindVarOrMemberIn(const TUnitList *unitList, TUnitInfo *currentUnit, TClassFuncElementInfo *aClass,
                                TClassFuncElementInfo *function, bool exact, const QString &name)
{
    if (isThis(name))
        return aClass;
    if (function)
        if (TElementInfo *e = function->findVar(name))
            return e;
    if (aClass && unitList) {
        // For "name" this tries "name", "getname", "$name" and "readname", and the first hit wins.
        // The "$" form is needed because a field is written without it after "->" but declared
        // with it.
        for (const QString &candidate : {name, QStringLiteral("get") + name, u'$' + name, QStringLiteral("read") + name})
            if (TElementInfo *e = unitList->FindMember(candidate, aClass, true))
                return e;
    }
    // Only the first link of a chain asks for this; a member that its class lacks must not match a
    // global name.
    if (exact && unitList) {
        QList<TUnitInfo *> visited;
        return unitList->FindExactIdInIncludes(name, currentUnit, visited);
    }
    return nullptr;
}

#include "language/php_line_language_syntax_ex_parser.inc"

TElementInfo *TPHPLineParserEx::FindVarOrMember(TClassFuncElementInfo *aClass, TClassFuncElementInfo *function,
                                                bool exact, const QString &name) const
{
    return FindVarOrMemberIn(FUnitList, FCurrentUnit, aClass, function, exact, name);
}

void TPHPLineParserEx::ResolveFirst(const QString &text)
{
    if (FInArguments > 0 || text.isEmpty())
        return;
    FChainStopped = false;
    if (isThis(text)) {
        FElement = FClass;
        FIsThis = true;
        return;
    }
    FElement = FindVarOrMember(FClass, FMethod, true, text);
    if (!FElement && FUnitList)
        FElement = FUnitList->FindIdInScope(text, FCurrentUnit);
    if (FElement && FUnitList)
        FUnitList->ResolveDocComment(FElement);
}

void TPHPLineParserEx::ResolveStaticMember(const QString &classText, const QString &member)
{
    if (FInArguments > 0 || classText.isEmpty() || member.isEmpty() || !FUnitList)
        return;
    FChainStopped = false;
    TElementInfo *owner = nullptr;
    // "self" and "static" both mean the class around the caret. Outside a class the owner is null,
    // and so is the result.
    if (classText.compare(QStringLiteral("self"), Qt::CaseInsensitive) == 0 ||
        classText.compare(QStringLiteral("static"), Qt::CaseInsensitive) == 0)
        owner = FClass;
    else if (classText.compare(QStringLiteral("parent"), Qt::CaseInsensitive) == 0)
        owner = FClass ? FUnitList->FindIdInScope(FClass->extends, FCurrentUnit) : nullptr;
    else
        owner = FUnitList->FindIdInScope(classText, FCurrentUnit);
    // An owner that is not a class or function stays as the result; otherwise the member replaces
    // it, or null when it is not found.
    FElement = owner;
    if (auto *cls = dynamic_cast<TClassFuncElementInfo *>(owner))
        FElement = FindVarOrMember(cls, nullptr, false, member);
}

void TPHPLineParserEx::ResolveMember(const QString &member)
{
    // A failed lookup leaves FElement null, so the later links of that chain stop here and the
    // result stays null.
    if (FInArguments > 0 || member.isEmpty() || !FElement || !FUnitList)
        return;
    if (FElement->elementType != etClass) {
        // A typed element leads to its class; an element without a type
        // ends the chain where it is.
        if (FElement->stringType.isEmpty()) {
            FChainStopped = true;
            return;
        }
        FElement = FUnitList->FindIdInScope(FElement->stringType, FCurrentUnit);
        if (!dynamic_cast<TClassFuncElementInfo *>(FElement)) {
            FChainStopped = true;
            return;
        }
        FUnitList->ResolveDocComment(FElement);
    }
    // The element is now a member, so a flag set for a bare "$this" does not outlast the first
    // link looked up.
    FIsThis = false;
    FElement = FindVarOrMember(dynamic_cast<TClassFuncElementInfo *>(FElement), nullptr, false, member);
    // A field that the form designer declared without a type gets the class
    // of the form's component of the same name.
    TElementInfo *field = FElement;
    if (field && field->elementType == etClassField && field->parentUnit
        && (field->stringType.isEmpty() || field->stringType == QStringLiteral("mixed")) && FOnComponentClass) {
        const QString owner = field->parent ? field->parent->display : QString();
        QString componentClass;
        FOnComponentClass(this, field->parentUnit->fileName, owner, field->display, componentClass);
        // Stored in the model, so the next link can follow the type. An empty answer also replaces
        // "mixed", and a further member then stops the chain.
        field->stringType = componentClass;
    }
}
