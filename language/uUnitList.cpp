/*
 * Owns the parsed files in one vector and answers name lookups over them: along a file's includes,
 * across the whole list, or up a class hierarchy. Units enter through Add and leave through
 * TakeUnit, RemoveUnit or PurgeDeletedUnits; a change to the vector also updates or resets FIndex
 * and drops the remembered answers, since those hold bare pointers. Scope lookups use SearchOrder,
 * which flattens the include graph into a list that is kept for reuse. Member lookups rest on
 * ClassAndAncestors, and doc comment inheritance is built on top of them. The elements returned
 * stay owned by their units, so they must not be used once the unit is freed.
 */
#include "language/uUnitList.h"

#include "platform/Paths.h"

#include <QSet>

QString AddTrailingBackslash(const QString &path)
{
    // An empty folder stays empty so that a name joined to it remains relative; a delimiter here
    // would turn "a.php" into "/a.php".
    return path.isEmpty() ? path : IncludeTrailingPathDelimiter(path);
}

bool SameParameters(const TClassFuncElementInfo *a, const TClassFuncElementInfo *b)
{
    std::vector<TElementInfo *> pa, pb;
    a->getParsInList(pa);
    b->getParsInList(pb);
    // The sizes must match before the loop, because it indexes pb by the length of pa. A method
    // with ($a) and one with ($a, $b) differ here without a look at the names.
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
    // Frees the units one by one from the back, in reverse order of joining, while the index and
    // the caches still exist.
    while (!FUnits.empty())
        FUnits.pop_back();
}

TUnitInfo *TUnitList::Add(std::unique_ptr<TUnitInfo> unit)
{
    FUnits.push_back(std::move(unit));
    // Taken from the vector because the parameter is empty after the move. The pointer stays valid
    // when the vector grows, as growth moves the owning pointers and not the units.
    TUnitInfo *added = FUnits.back().get();
    FIndex.Added(added);
    // A remembered "not found" may be wrong now that another unit can declare the name.
    ForgetQueryAnswers();
    return added;
}

// Const because lookups are const and the caches mutable. FCacheDepth is left alone, so a cache
// that is open goes on collecting fresh answers.
void TUnitList::ForgetQueryAnswers() const
{
    FScopeCache.clear();
    FExactCache.clear();
}

void TUnitList::CloseLookupCache()
{
    // The first test keeps a close without an open from taking the depth below zero. With two
    // caches open, the first close goes from 2 to 1 and keeps the answers; the second reaches 0
    // and drops them.
    if (FCacheDepth > 0 && --FCacheDepth == 0)
        ForgetQueryAnswers();
}

std::unique_ptr<TUnitInfo> TUnitList::TakeUnit(TUnitInfo *unit)
{
    for (auto it = FUnits.begin(); it != FUnits.end(); ++it) {
        if (it->get() == unit) {
            // Ownership moves out before the erase, which then destroys an empty pointer instead
            // of the unit, and the index can still be given a living unit.
            std::unique_ptr<TUnitInfo> taken = std::move(*it);
            FUnits.erase(it);
            FIndex.Removed(taken.get());
            ForgetQueryAnswers();
            return taken;
        }
    }
    return nullptr;
}

bool TUnitList::isCurrent(const TUnitInfo *unit) const
{
    // With FCurrentTick at 7, a unit stamped 6 does not count, even though it is still in the
    // list.
    return !unit->markedToBeDeleted() && unit->timeStamp == FCurrentTick;
}

TUnitInfo *TUnitList::FindUnit(const QString &fileName) const
{
    // Names compare as SameFileName compares them: by their keys.
    if (!FIndex.Built())
        FIndex.Build(FUnits);
    // The index is filled from FUnits at the first lookup that finds it unbuilt, so loading many
    // units costs nothing here until a name is asked for.
    return FIndex.Find(FileNameKey(fileName));
}

// For the unit /w/main.php and the include text 'lib\a.php', the quotes go, the separator turns
// and the folder is put in front, giving /w/lib/a.php.
QString TUnitList::IncludedFileName(const TUnitInfo *unit, const TElementInfo *include)
{
    QString name = include->display;
    // Returns a null string, not just an empty one: the callers test isNull to tell "names no
    // file" from a name.
    if (name.size() < 2)
        return QString();
    if (name.startsWith(u'\'') || name.startsWith(u'"'))
        name.remove(0, 1);
    if (name.endsWith(u'\'') || name.endsWith(u'"'))
        name.chop(1);
    // Names written with Windows separators name the same file here.
    name.replace(u'\\', u'/');
    return AddTrailingBackslash(ExtractFileDir(unit->fileName)) + name;
}

TUnitInfo *TUnitList::FindIncludedUnit(const TUnitInfo *unit, const TElementInfo *include) const
{
    // Goes by the include's text alone and ignores its resolved value, unlike UnitOfInclude, and
    // the answer is not remembered.
    const QString name = IncludedFileName(unit, include);
    return name.isNull() ? nullptr : FindUnit(name);
}

TUnitInfo *TUnitList::UnitOfInclude(const TUnitInfo *unit, const TElementInfo *include) const
{
    TUnitInfo *found = nullptr;
    // The index is asked by the include element alone, so the include has to belong to the unit
    // passed with it: the first answer is reused whatever unit comes later. A true result can
    // still leave found null, for an include known to lead nowhere.
    if (FIndex.KnownInclude(include, found))
        return found;
    const QString name = include->value.isEmpty() ? IncludedFileName(unit, include) : include->value;
    found = name.isNull() ? nullptr : FindUnit(name);
    // Misses are stored as well, together with the key of the file that was looked for, or a null
    // key when the include names none.
    FIndex.RememberInclude(include, found, name.isNull() ? QString() : FileNameKey(name));
    return found;
}

TElementInfo *TUnitList::FindExactId(const QString &name) const
{
    if (FCacheDepth > 0) {
        const auto known = FExactCache.constFind(name);
        // Comparing with the end tells a remembered null from a name not asked yet, so a name
        // known to be missing does not scan the units again.
        if (known != FExactCache.constEnd())
            return *known;
    }
    TElementInfo *found = nullptr;
    for (const auto &u : FUnits) {
        if (!isCurrent(u.get()))
            continue;
        // The first current unit in list order wins when several declare the name.
        if ((found = u->findExactId(name)))
            break;
    }
    // The answer depends on FCurrentTick through isCurrent, so the tick must not change while a
    // cache is open.
    if (FCacheDepth > 0)
        FExactCache.insert(name, found);
    return found;
}

void TUnitList::CopyVisited(const QSet<TUnitInfo *> &from, QList<TUnitInfo *> &to)
{
    // New units are appended in the set's own order, which is not the order of the visit; entries
    // already in the list keep their places.
    for (TUnitInfo *u : from)
        if (!to.contains(u))
            to.append(u);
}

TElementInfo *TUnitList::FindExactIdInIncludes(const QString &name, TUnitInfo *unit,
                                               QList<TUnitInfo *> &visited) const
{
    // The walk uses a set so that the test for a met unit stays quick with many includes; the
    // caller's list is brought up to date afterwards.
    QSet<TUnitInfo *> met(visited.cbegin(), visited.cend());
    TElementInfo *e = FindExactIdInIncludes(name, unit, met);
    CopyVisited(met, visited);
    return e;
}

TElementInfo *TUnitList::FindExactIdInIncludes(const QString &name, TUnitInfo *unit,
                                               QSet<TUnitInfo *> &visited) const
{
    if (!unit)
        return nullptr;
    if (TElementInfo *e = unit->findExactId(name))
        return e;
    // Marked before going down, so files that include each other end the recursion. The unit that
    // holds the match returns above and is not marked by this call.
    visited.insert(unit);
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
    QSet<TUnitInfo *> met(visited.cbegin(), visited.cend());
    TElementInfo *e = FindIdInIncludes(name, unit, met);
    CopyVisited(met, visited);
    return e;
}

TElementInfo *TUnitList::FindIdInIncludes(const QString &name, TUnitInfo *unit,
                                          QSet<TUnitInfo *> &visited) const
{
    if (!unit)
        return nullptr;
    if (TElementInfo *e = unit->findId(name))
        return e;
    visited.insert(unit);
    for (TElementInfo *include : unit->includes) {
        // Includes without a resolved name are skipped at every level here, while SearchOrder
        // still follows those of its starting unit.
        if (include->value.isEmpty())
            continue;
        TUnitInfo *included = UnitOfInclude(unit, include);
        if (!included || visited.contains(included))
            continue;
        if (TElementInfo *e = FindIdInIncludes(name, included, visited))
            return e;
    }
    return nullptr;
}

TElementInfo *TUnitList::FindIdInScope(const QString &name, TUnitInfo *unit) const
{
    if (FCacheDepth == 0)
        return FindIdInScopeWalk(name, unit);
    // The unit is part of the key because the same name can lead to different elements from
    // different files.
    const QPair<const TUnitInfo *, QString> key(unit, name);
    const auto known = FScopeCache.constFind(key);
    if (known != FScopeCache.constEnd())
        return *known;
    TElementInfo *found = FindIdInScopeWalk(name, unit);
    FScopeCache.insert(key, found);
    return found;
}

// If a includes b and c, and b includes d, the order is a, b, d, c. An explicit stack replaces
// recursion, so a long include chain does not use up the call stack.
const std::vector<TUnitInfo *> &TUnitList::SearchOrder(TUnitInfo *unit) const
{
    if (const std::vector<TUnitInfo *> *known = FIndex.Order(unit))
        return *known;
    // The order of FindIdInIncludes: a unit, then each include that leads
    // to a unit not met yet, depth first. The first unit follows includes
    // without a resolved name too (relative to its folder).
    std::vector<TUnitInfo *> order{unit};
    QSet<TUnitInfo *> met{unit};
    struct TStep {
        TUnitInfo *unit;
        std::size_t next;
    };
    std::vector<TStep> stack{{unit, 0}};
    while (!stack.empty()) {
        TStep &step = stack.back();
        if (step.next >= step.unit->includes.size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before anything is pushed: push_back may move the stack's storage
        // and leave step dangling, so step must not be used after it.
        TElementInfo *include = step.unit->includes[step.next++];
        if (step.unit != unit && include->value.isEmpty())
            continue;
        TUnitInfo *included = UnitOfInclude(step.unit, include);
        if (!included || met.contains(included))
            continue;
        met.insert(included);
        order.push_back(included);
        stack.push_back({included, 0});
    }
    FIndex.RememberOrder(unit, std::move(order));
    // Read back from the index because order was moved into it. The reference is to the index's
    // own copy, so do not hold it while units join or leave.
    return *FIndex.Order(unit);
}

TElementInfo *TUnitList::FindIdInScopeWalk(const QString &name, TUnitInfo *unit) const
{
    if (unit)
        for (TUnitInfo *u : SearchOrder(unit))
            if (TElementInfo *e = u->findId(name))
                return e;
    // Both predefined units must be set, or neither is searched. Coming after the files, they give
    // way to a script's own declaration of the same name.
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
        // The given unit was searched above, whether current or not, so it is passed over here;
        // the others must be current.
        if (u.get() == unit || !isCurrent(u.get()))
            continue;
        if (TElementInfo *e = u->findId(name))
            return e;
    }
    return nullptr;
}

// Goes from the narrowest place to the widest, so a class member hides a name in the file, and
// that one hides the same name elsewhere.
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
    // The literal "unknown" counts as having no type, so a declaration that happens to bear that
    // name is not returned.
    if (!element || element->stringType.isEmpty() || element->stringType == QStringLiteral("unknown"))
        return nullptr;
    return FindIdInAllUnits(element->stringType, unit);
}

// Follows the extends names upwards. If C extends B and B extends A, asking for C and A looks up
// C, then B, and succeeds on the text "A" without A being declared. Names are compared exactly,
// and equal names succeed even without a scope unit.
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
        // Ends the walk when the name is not found or is not a class or function element, and when
        // a ring of classes comes round again.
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
            // Matches direct children only: with C extends B and B extends A, asking for A adds B
            // but not C. Results are appended, and list is not cleared first.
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
        // If A extends B and B extends A, the walk from A stops after A when B can be found from
        // A's file. The seen set covers rings this test cannot resolve.
        if (!inherited || c->extends.isEmpty()
            || IsClassOrDescendant(c->extends, c->display, c->parentUnit))
            break;
        // The parent is looked up among all current units, not just the files included by the
        // class's own file.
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
    // Nearest class first, so an override comes before what it overrides; InheritDocComment relies
    // on this when it takes the first match.
    for (TClassFuncElementInfo *c : ClassAndAncestors(aClass, inherited))
        for (const auto &e : c->elements())
            if (e->elementType == kind && e->display.compare(name, cs) == 0)
                list.push_back(e.get());
}

TElementInfo *TUnitList::FindMemberOrAccessor(TClassFuncElementInfo *aClass, const QString &name) const
{
    // For "title" the candidates are title, $title, gettitle and readtitle. They are all tried in
    // one class before its parent, so a child's gettitle wins over a parent's title.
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
        // An undocumented "get" method does not end the search in this class; the "read" one gets
        // its turn, and then the parent class.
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
    // The source must still have a comment after this call, as it is dereferenced below. The
    // element gets its own copy, so the two units can be freed independently.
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
        // Matches names without regard to case. The element itself may be in the result too, but
        // it is passed over because it has no comment at this point.
        CollectMembers(element->display, etClassFunction, members, false, true, cls);
        for (TElementInfo *m : members) {
            auto *other = dynamic_cast<TClassFuncElementInfo *>(m);
            // An override with other parameters does not take the comment, since its parameter
            // descriptions would not fit.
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
    // Reached when no ancestor supplied a comment. An undocumented readName is cut to Name and can
    // take over the comment of getName.
    TElementInfo *accessor = FindDocumentedAccessor(cls, element->display);
    if (accessor && accessor->docInfo)
        copyDocComment(element, accessor);
}

void TUnitList::PurgeDeletedUnits()
{
    // Runs backwards so that an erase shifts only entries already checked. The index is signed
    // because the loop ends at -1, which is also where it starts for an empty list.
    for (int i = Count() - 1; i >= 0; --i)
        if (FUnits[std::size_t(i)]->markedToBeDeleted()) {
            FUnits.erase(FUnits.begin() + i);
            FIndex.Reset();
            ForgetQueryAnswers();
        }
}

void TUnitList::RemoveUnit(TUnitInfo *unit)
{
    for (auto it = FUnits.begin(); it != FUnits.end(); ++it) {
        if (it->get() == unit) {
            // The index must hear of the removal before the erase, which frees the unit. The
            // caller's pointer is dangling afterwards; a unit not in the list is left untouched.
            FIndex.Removed(unit);
            ForgetQueryAnswers();
            FUnits.erase(it);
            return;
        }
    }
}
