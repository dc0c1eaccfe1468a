#include "language/uUnitList.h"

#include "platform/Paths.h"

#include <QSet>

QString AddTrailingBackslash(const QString &path)
{
    return path.isEmpty() ? path : IncludeTrailingPathDelimiter(path);
}

bool SameParameters(const TClassFuncElementInfo *a, const TClassFuncElementInfo *b)
{
    std::vector<TElementInfo *> pa, pb;
    a->getParsInList(pa);
    b->getParsInList(pb);
    if (pa.size() != pb.size())
        return false;
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (pa[i]->display != pb[i]->display || pa[i]->value != pb[i]->value)
            return false;
    return true;
}

TUnitList::TUnitList() = default;

TUnitList::~TUnitList()
{
    while (!FUnits.empty())
        FUnits.pop_back();
}

TUnitInfo *TUnitList::Add(std::unique_ptr<TUnitInfo> unit)
{
    FUnits.push_back(std::move(unit));
    return FUnits.back().get();
}

std::unique_ptr<TUnitInfo> TUnitList::TakeUnit(TUnitInfo *unit)
{
    for (auto it = FUnits.begin(); it != FUnits.end(); ++it) {
        if (it->get() == unit) {
            std::unique_ptr<TUnitInfo> taken = std::move(*it);
            FUnits.erase(it);
            return taken;
        }
    }
    return nullptr;
}

bool TUnitList::isCurrent(const TUnitInfo *unit) const
{
    return !unit->markedToBeDeleted() && unit->timeStamp == FCurrentTick;
}

TUnitInfo *TUnitList::FindUnit(const QString &fileName) const
{
    for (const auto &u : FUnits)
        if (!u->markedToBeDeleted() && SameFileName(u->fileName, fileName))
            return u.get();
    return nullptr;
}

TUnitInfo *TUnitList::FindIncludedUnit(const TUnitInfo *unit, const TElementInfo *include) const
{
    QString name = include->display;
    if (name.size() < 2)
        return nullptr;
    if (name.startsWith(u'\'') || name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'\'') || name.endsWith(u'"'))
        name.chop(1);
    // Names written with Windows separators name the same file here.
    name.replace(u'\\', u'/');
    return FindUnit(AddTrailingBackslash(ExtractFileDir(unit->fileName)) + name);
}

TUnitInfo *TUnitList::UnitOfInclude(const TUnitInfo *unit, const TElementInfo *include) const
{
    if (!include->value.isEmpty())
        return FindUnit(include->value);
    return FindIncludedUnit(unit, include);
}

TElementInfo *TUnitList::FindExactId(const QString &name) const
{
    for (const auto &u : FUnits) {
        if (!isCurrent(u.get()))
            continue;
        if (TElementInfo *e = u->findExactId(name))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindExactIdInIncludes(const QString &name, TUnitInfo *unit,
                                               QList<TUnitInfo *> &visited) const
{
    if (!unit)
        return nullptr;
    if (TElementInfo *e = unit->findExactId(name))
        return e;
    visited.append(unit);
    for (TElementInfo *include : unit->includes) {
        TUnitInfo *included = UnitOfInclude(unit, include);
        if (!included || visited.contains(included))
            continue;
        if (TElementInfo *e = FindExactIdInIncludes(name, included, visited))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindIdInIncludes(const QString &name, TUnitInfo *unit,
                                          QList<TUnitInfo *> &visited) const
{
    if (!unit)
        return nullptr;
    if (TElementInfo *e = unit->findId(name))
        return e;
    visited.append(unit);
    for (TElementInfo *include : unit->includes) {
        if (include->value.isEmpty())
            continue;
        TUnitInfo *included = FindUnit(include->value);
        if (!included || visited.contains(included))
            continue;
        if (TElementInfo *e = FindIdInIncludes(name, included, visited))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindIdInScope(const QString &name, TUnitInfo *unit) const
{
    if (unit) {
        if (TElementInfo *e = unit->findId(name))
            return e;
        QList<TUnitInfo *> visited{unit};
        for (TElementInfo *include : unit->includes) {
            TUnitInfo *included = UnitOfInclude(unit, include);
            if (!included || visited.contains(included))
                continue;
            if (TElementInfo *e = FindIdInIncludes(name, included, visited))
                return e;
        }
    }
    if (FPredefinedLibrary && FPredefinedVars) {
        if (TElementInfo *e = FPredefinedLibrary->findId(name))
            return e;
        if (TElementInfo *e = FPredefinedVars->findId(name))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindIdInAllUnits(const QString &name, TUnitInfo *unit) const
{
    if (unit)
        if (TElementInfo *e = unit->findId(name))
            return e;
    for (const auto &u : FUnits) {
        if (u.get() == unit || !isCurrent(u.get()))
            continue;
        if (TElementInfo *e = u->findId(name))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindId(const QString &name, TUnitInfo *unit, TClassFuncElementInfo *aClass) const
{
    if (aClass)
        if (TElementInfo *e = aClass->findId(name))
            return e;
    if (unit)
        if (TElementInfo *e = unit->findId(name))
            return e;
    return FindIdInAllUnits(name, unit);
}

TElementInfo *TUnitList::ResolveTypeElement(const TElementInfo *element, TUnitInfo *unit) const
{
    if (!element || element->stringType.isEmpty() || element->stringType == QStringLiteral("unknown"))
        return nullptr;
    return FindIdInAllUnits(element->stringType, unit);
}

bool TUnitList::IsClassOrDescendant(const QString &className, const QString &ancestorName,
                                    TUnitInfo *scopeUnit) const
{
    if (className == ancestorName)
        return true;
    if (!scopeUnit)
        return false;
    QSet<const TElementInfo *> visited;
    QString current = className;
    for (;;) {
        auto *c = dynamic_cast<TClassFuncElementInfo *>(FindIdInScope(current, scopeUnit));
        if (!c || visited.contains(c))
            return false;
        visited.insert(c);
        if (c->extends.isEmpty() || c->extends == c->display)
            return false;
        if (c->extends == ancestorName)
            return true;
        current = c->extends;
    }
}

void TUnitList::GetDescendantClasses(const QString &className, std::vector<TElementInfo *> &list) const
{
    for (const auto &u : FUnits) {
        if (!isCurrent(u.get()))
            continue;
        for (const auto &e : u->items()) {
            if (e->elementType != etClass)
                continue;
            auto *c = static_cast<TClassFuncElementInfo *>(e.get());
            if (c->extends == className)
                list.push_back(c);
        }
    }
}

std::vector<TClassFuncElementInfo *> TUnitList::ClassAndAncestors(TClassFuncElementInfo *aClass,
                                                                  bool inherited) const
{
    std::vector<TClassFuncElementInfo *> walk;
    QSet<const TClassFuncElementInfo *> seen;
    TClassFuncElementInfo *c = aClass;
    while (c && !seen.contains(c)) {
        walk.push_back(c);
        seen.insert(c);
        if (!inherited || c->extends.isEmpty()
            || IsClassOrDescendant(c->extends, c->display, c->parentUnit))
            break;
        c = dynamic_cast<TClassFuncElementInfo *>(FindExactId(c->extends));
    }
    return walk;
}

TElementInfo *TUnitList::FindMember(const QString &name, TClassFuncElementInfo *aClass, bool inherited) const
{
    for (TClassFuncElementInfo *c : ClassAndAncestors(aClass, inherited))
        if (TElementInfo *e = c->findId(name))
            return e;
    return nullptr;
}

void TUnitList::CollectMembers(const QString &name, TElementType kind, std::vector<TElementInfo *> &list,
                               bool caseSensitive, bool inherited, TClassFuncElementInfo *aClass) const
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (TClassFuncElementInfo *c : ClassAndAncestors(aClass, inherited))
        for (const auto &e : c->elements())
            if (e->elementType == kind && e->display.compare(name, cs) == 0)
                list.push_back(e.get());
}

TElementInfo *TUnitList::FindMemberOrAccessor(TClassFuncElementInfo *aClass, const QString &name) const
{
    QStringList candidates{name};
    if (!name.isEmpty() && !name.startsWith(u'$'))
        candidates << u'$' + name;
    candidates << QStringLiteral("get") + name << QStringLiteral("read") + name;
    for (TClassFuncElementInfo *c : ClassAndAncestors(aClass, true))
        for (const QString &candidate : std::as_const(candidates))
            if (TElementInfo *e = c->findId(candidate))
                return e;
    return nullptr;
}

TElementInfo *TUnitList::FindDocumentedAccessor(TClassFuncElementInfo *aClass, QString name) const
{
    if (name.startsWith(QStringLiteral("get")))
        name.remove(0, 3);
    if (name.startsWith(QStringLiteral("read")))
        name.remove(0, 4);
    for (TClassFuncElementInfo *c : ClassAndAncestors(aClass, true)) {
        TElementInfo *e = c->findId(QStringLiteral("get") + name);
        if (!e || !e->docInfo)
            e = c->findId(QStringLiteral("read") + name);
        if (e && e->docInfo)
            return e;
    }
    return nullptr;
}

namespace {

// Gives element a copy of the source's (processed) doc comment.
void copyDocComment(TElementInfo *element, TElementInfo *source)
{
    source->processDocInfo();
    element->docInfo = std::make_unique<TDocComment>();
    source->docInfo->clone(element->docInfo.get());
    element->processDocInfo();
}

}  // namespace

void TUnitList::InheritDocComment(TElementInfo *element) const
{
    element->processDocInfo();
    if (element->docInfo)
        return;
    auto *cls = dynamic_cast<TClassFuncElementInfo *>(element->parent);
    if (!cls)
        return;
    std::vector<TElementInfo *> members;
    if (element->elementType == etClassFunction) {
        auto *method = dynamic_cast<TClassFuncElementInfo *>(element);
        if (!method)
            return;
        CollectMembers(element->display, etClassFunction, members, false, true, cls);
        for (TElementInfo *m : members) {
            auto *other = dynamic_cast<TClassFuncElementInfo *>(m);
            if (other && other->docInfo && SameParameters(method, other)) {
                copyDocComment(element, other);
                return;
            }
        }
    } else if (element->elementType == etClassField) {
        CollectMembers(element->display, etClassField, members, false, true, cls);
        for (TElementInfo *m : members) {
            if (m->docInfo) {
                copyDocComment(element, m);
                return;
            }
        }
    }
}

void TUnitList::ResolveDocComment(TElementInfo *element) const
{
    InheritDocComment(element);
    if (element->docInfo)
        return;
    auto *cls = dynamic_cast<TClassFuncElementInfo *>(element->parent);
    if (!cls || (cls->elementType != etClass && cls->elementType != etInterface))
        return;
    TElementInfo *accessor = FindDocumentedAccessor(cls, element->display);
    if (accessor && accessor->docInfo)
        copyDocComment(element, accessor);
}

void TUnitList::PurgeDeletedUnits()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FUnits[std::size_t(i)]->markedToBeDeleted())
            FUnits.erase(FUnits.begin() + i);
}

void TUnitList::RemoveUnit(TUnitInfo *unit)
{
    for (auto it = FUnits.begin(); it != FUnits.end(); ++it) {
        if (it->get() == unit) {
            FUnits.erase(it);
            return;
        }
    }
}
