#pragma once
// What the unit list remembers to answer lookups by name quickly: the units
// by file name, the unit each include leads to, and for a unit the order in
// which a search through it and the files it includes meets the units.
// Everything here is derived from the list and forgotten as the list
// changes: a unit joining the list can only answer file names nothing
// answered before, a unit leaving it takes with it what pointed at it and
// what its includes led to, a unit marked for deletion is looked for again,
// and a search order is made again when one of its units got includes. A
// unit's fileName is set before it joins the list.
//
// Like the unit list it takes no lock: the background parse and the
// queries never use the list at the same time.

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TElementInfo;
class TUnitInfo;

class TUnitIndex {
public:
    // --- units by FileNameKey

    bool Built() const { return FBuilt; }
    void Build(const std::vector<std::unique_ptr<TUnitInfo>> &units);
    // The first unit of that key that is not marked for deletion.
    TUnitInfo *Find(const QString &key) const;

    // --- the unit an include leads to

    // True when the answer is known (unit null when the include leads
    // nowhere).
    bool KnownInclude(const TElementInfo *include, TUnitInfo *&unit) const;
    // missKey: the file name key that was looked for; an include that can
    // never lead anywhere need not be remembered.
    void RememberInclude(const TElementInfo *include, TUnitInfo *unit, const QString &missKey);

    // --- the units a search from a unit meets, in order

    // The order remembered for the root when none of its units has been
    // marked for deletion or has got includes since; null otherwise.
    const std::vector<TUnitInfo *> *Order(const TUnitInfo *root) const;
    void RememberOrder(const TUnitInfo *root, std::vector<TUnitInfo *> order);
    void ForgetOrders();

    // --- changes of the list

    void Added(TUnitInfo *unit);
    void Removed(TUnitInfo *unit);
    void Reset();

private:
    QHash<QString, std::vector<TUnitInfo *>> FByKey;
    bool FBuilt = false;
    QHash<const TElementInfo *, TUnitInfo *> FIncludes;
    QSet<const TUnitInfo *> FIncludeTargets;
    QHash<const TElementInfo *, QString> FMisses;
    QSet<QString> FMissKeys;
    struct TOrder {
        std::vector<TUnitInfo *> units;
        std::vector<std::size_t> includeCounts;  // of each unit when met
    };
    QHash<const TUnitInfo *, TOrder> FOrders;
    QSet<const TUnitInfo *> FOrderMembers;
};
