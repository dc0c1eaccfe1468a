/*
 * Caches answers about the unit list: units by file name, include targets, failed includes and
 * search orders. A query that finds nothing stored leaves it to the caller to work out the answer
 * and store it with the matching Remember method. Added, Removed and Reset drop what a change of
 * the list makes stale. The pointers are not owned, so Removed has to run while the unit still
 * exists.
 */
#include "language/uUnitIndex.h"

#include "language/uUnitInfo.h"

void TUnitIndex::Build(const std::vector<std::unique_ptr<TUnitInfo>> &units)
{
    FByKey.clear();
    // Units sharing a key stay in list order, so Find returns the earliest one not marked for
    // deletion.
    for (const auto &u : units)
        FByKey[u->FileNameKey()].push_back(u.get());
    FBuilt = true;
}

TUnitInfo *TUnitIndex::Find(const QString &key) const
{
    const auto bucket = FByKey.constFind(key);
    if (bucket == FByKey.constEnd())
        return nullptr;
    for (TUnitInfo *u : *bucket)
        if (!u->markedToBeDeleted())
            return u;
    return nullptr;
}

bool TUnitIndex::KnownInclude(const TElementInfo *include, TUnitInfo *&unit) const
{
    const auto known = FIncludes.constFind(include);
    // A unit marked for deletion since is looked for again.
    if (known != FIncludes.constEnd() && !(*known)->markedToBeDeleted()) {
        unit = *known;
        return true;
    }
    if (FMisses.contains(include)) {
        unit = nullptr;
        return true;
    }
    return false;
}

void TUnitIndex::RememberInclude(const TElementInfo *include, TUnitInfo *unit, const QString &missKey)
{
    if (unit) {
        FIncludes.insert(include, unit);
        FIncludeTargets.insert(unit);
    } else if (!missKey.isNull()) {
        FMisses.insert(include, missKey);
        FMissKeys.insert(missKey);
    }
}

const std::vector<TUnitInfo *> *TUnitIndex::Order(const TUnitInfo *root) const
{
    const auto known = FOrders.constFind(root);
    if (known == FOrders.constEnd())
        return nullptr;
    // If a unit was met with 2 includes and now has 3, the order no longer holds and the caller
    // gets null.
    for (std::size_t i = 0; i < known->units.size(); ++i) {
        const TUnitInfo *u = known->units[i];
        if (u->markedToBeDeleted() || u->includes.size() != known->includeCounts[i])
            return nullptr;
    }
    return &known->units;
}

void TUnitIndex::RememberOrder(const TUnitInfo *root, std::vector<TUnitInfo *> order)
{
    TOrder remembered;
    for (TUnitInfo *u : order) {
        FOrderMembers.insert(u);
        remembered.includeCounts.push_back(u->includes.size());
    }
    // The counts are taken above, before the move empties order.
    remembered.units = std::move(order);
    FOrders.insert(root, std::move(remembered));
}

void TUnitIndex::ForgetOrders()
{
    FOrders.clear();
    FOrderMembers.clear();
}

void TUnitIndex::Added(TUnitInfo *unit)
{
    const QString &key = unit->FileNameKey();
    // Before Build there is nothing to extend, as Build collects the units from the list itself.
    if (FBuilt)
        FByKey[key].push_back(unit);
    // Includes that found no unit of this name do now, and so may a search
    // through them.
    if (FMissKeys.contains(key)) {
        FMisses.clear();
        FMissKeys.clear();
        ForgetOrders();
    }
}

void TUnitIndex::Removed(TUnitInfo *unit)
{
    if (FBuilt) {
        const auto bucket = FByKey.find(unit->FileNameKey());
        if (bucket != FByKey.end())
            std::erase(*bucket, unit);
    }
    // The set spares a sweep through all remembered includes when none led to this unit.
    if (FIncludeTargets.remove(unit))
        FIncludes.removeIf([unit](const auto &entry) { return entry.value() == unit; });
    // Its include elements go with it; others may take their places.
    for (const TElementInfo *include : unit->includes) {
        FIncludes.remove(include);
        FMisses.remove(include);
    }
    // The root is checked separately, as its order need not contain it.
    if (FOrderMembers.contains(unit) || FOrders.contains(unit))
        ForgetOrders();
}

void TUnitIndex::Reset()
{
    FByKey.clear();
    FBuilt = false;
    FIncludes.clear();
    FIncludeTargets.clear();
    FMisses.clear();
    FMissKeys.clear();
    ForgetOrders();
}
