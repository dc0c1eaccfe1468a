#pragma once
// All file models known to code insight, and the lookups that cross files:
// by name in one file and the files it includes, in all files, in a class
// and its ancestors, and the inheritance of doc comments. The predefined
// library and the predefined variables (not owned) are searched last.
//
// The list is written by the background parse and read by queries on the
// main thread; code insight's busy flag keeps the two apart, so the list
// takes no lock (what it remembers for lookups is kept by whichever side
// looks up).
//
// A unit's fileName is set before the unit joins the list and not changed
// afterwards: units are found by name through an index.

#include "language/uElementInfo.h"
#include "language/uUnitIndex.h"
#include "language/uUnitInfo.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class TUnitList {
public:
    TUnitList();
    ~TUnitList();
    TUnitList(const TUnitList &) = delete;
    TUnitList &operator=(const TUnitList &) = delete;

    int FCurrentTick = 0;  // the generation of the parse in progress
    TUnitInfo *FPredefinedLibrary = nullptr;  // not owned
    TUnitInfo *FPredefinedVars = nullptr;     // not owned

    int Count() const { return int(FUnits.size()); }
    TUnitInfo *Items(int index) const { return FUnits[std::size_t(index)].get(); }
    // Adds a unit (owned from now on) and returns it.
    TUnitInfo *Add(std::unique_ptr<TUnitInfo> unit);
    // Takes a unit out of the list without freeing it; null when the list
    // does not hold it.
    std::unique_ptr<TUnitInfo> TakeUnit(TUnitInfo *unit);

    // Not marked for deletion and confirmed by the parse in progress.
    bool isCurrent(const TUnitInfo *unit) const;

    // The first unit of that file that is not marked for deletion, of any
    // generation.
    TUnitInfo *FindUnit(const QString &fileName) const;
    // The unit of a file named relative to the including unit's folder.
    TUnitInfo *FindIncludedUnit(const TUnitInfo *unit, const TElementInfo *include) const;
    // The unit an include element leads to: by its resolved name when it
    // has one, else relative to the including unit.
    TUnitInfo *UnitOfInclude(const TUnitInfo *unit, const TElementInfo *include) const;

    TElementInfo *FindExactId(const QString &name) const;
    TElementInfo *FindExactIdInIncludes(const QString &name, TUnitInfo *unit,
                                        QList<TUnitInfo *> &visited) const;
    TElementInfo *FindIdInIncludes(const QString &name, TUnitInfo *unit,
                                   QList<TUnitInfo *> &visited) const;
    TElementInfo *FindIdInScope(const QString &name, TUnitInfo *unit) const;
    TElementInfo *FindIdInAllUnits(const QString &name, TUnitInfo *unit) const;
    TElementInfo *FindId(const QString &name, TUnitInfo *unit, TClassFuncElementInfo *aClass) const;
    TElementInfo *ResolveTypeElement(const TElementInfo *element, TUnitInfo *unit) const;

    bool IsClassOrDescendant(const QString &className, const QString &ancestorName,
                             TUnitInfo *scopeUnit) const;
    void GetDescendantClasses(const QString &className, std::vector<TElementInfo *> &list) const;
    TElementInfo *FindMember(const QString &name, TClassFuncElementInfo *aClass, bool inherited) const;
    void CollectMembers(const QString &name, TElementType kind, std::vector<TElementInfo *> &list,
                        bool caseSensitive, bool inherited, TClassFuncElementInfo *aClass) const;
    TElementInfo *FindMemberOrAccessor(TClassFuncElementInfo *aClass, const QString &name) const;
    TElementInfo *FindDocumentedAccessor(TClassFuncElementInfo *aClass, QString name) const;

    void InheritDocComment(TElementInfo *element) const;
    void ResolveDocComment(TElementInfo *element) const;

    void PurgeDeletedUnits();
    void RemoveUnit(TUnitInfo *unit);

    // While a lookup cache is open the answers of FindIdInScope and
    // FindExactId are remembered. A code-insight query opens one for its
    // run, during which no name, include or unit of the list changes
    // (adding or removing a unit forgets the answers all the same). Caches
    // nest; the last close forgets. (The units that includes lead to are
    // remembered until a unit joins or leaves the list.)
    void OpenLookupCache() { ++FCacheDepth; }
    void CloseLookupCache();

private:
    // The walks through includes, with the units met so far in a set.
    TElementInfo *FindExactIdInIncludes(const QString &name, TUnitInfo *unit, QSet<TUnitInfo *> &visited) const;
    TElementInfo *FindIdInIncludes(const QString &name, TUnitInfo *unit, QSet<TUnitInfo *> &visited) const;
    static void CopyVisited(const QSet<TUnitInfo *> &from, QList<TUnitInfo *> &to);
    TElementInfo *FindIdInScopeWalk(const QString &name, TUnitInfo *unit) const;
    void ForgetQueryAnswers() const;

    // The class and its ancestors, in walk order; the walk ends at a class
    // that extends itself or a descendant, at a parent that cannot be
    // found, and at a class already met.
    std::vector<TClassFuncElementInfo *> ClassAndAncestors(TClassFuncElementInfo *aClass,
                                                           bool inherited) const;

    std::vector<std::unique_ptr<TUnitInfo>> FUnits;
    // File names, includes and search orders, remembered (see uUnitIndex).
    mutable TUnitIndex FIndex;
    // The file an include names relative to the including unit's folder;
    // null when the include's text is too short to name one.
    static QString IncludedFileName(const TUnitInfo *unit, const TElementInfo *include);
    // The units a search from a unit meets, in order: the unit, then,
    // depth first, the files it includes.
    const std::vector<TUnitInfo *> &SearchOrder(TUnitInfo *unit) const;

    int FCacheDepth = 0;
    mutable QHash<QPair<const TUnitInfo *, QString>, TElementInfo *> FScopeCache;
    mutable QHash<QString, TElementInfo *> FExactCache;
};

// Opens a lookup cache of a unit list (none when null) for its lifetime.
class TLookupCache {
public:
    explicit TLookupCache(TUnitList *list) : FList(list)
    {
        if (FList)
            FList->OpenLookupCache();
    }
    ~TLookupCache()
    {
        if (FList)
            FList->CloseLookupCache();
    }
    TLookupCache(const TLookupCache &) = delete;
    TLookupCache &operator=(const TLookupCache &) = delete;

private:
    TUnitList *FList;
};

// The path with the path delimiter appended unless it is empty or already
// ends with one ("/" here, where the original platform used "\").
QString AddTrailingBackslash(const QString &path);

// Same number of parameters and, position by position, the same name and
// default, compared exactly.
bool SameParameters(const TClassFuncElementInfo *a, const TClassFuncElementInfo *b);
