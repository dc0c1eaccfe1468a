#pragma once
// The model of one PHP file: its top-level elements in the order the
// parser created them, the file's name, its date and editor change counter
// at parse time, and the parse generation that last confirmed it. A file
// is never reparsed in place: each parse makes a new unit and marks the
// old one for deletion.

#include "language/uElementInfo.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TClassFuncElementInfo;

class TUnitInfo {
public:
    // File dates are milliseconds since the epoch (64 bits, so that a file
    // rewritten within the same second is seen as changed).
    static constexpr qint64 DateUnknown = -1;
    static constexpr qint64 DateDeleted = -999999;  // marked for deletion

    TUnitInfo();
    ~TUnitInfo();
    TUnitInfo(const TUnitInfo &) = delete;
    TUnitInfo &operator=(const TUnitInfo &) = delete;

    QString fileName;  // the full path, as the parser received it
    int timeStamp = 0;  // the parse generation that created or last confirmed it
    qint64 unitDate = DateUnknown;
    int ticks = 0;  // the editor's change counter at parse time (0 from disk)
    // The unit's include elements in parse order (also items of the unit).
    std::vector<TElementInfo *> includes;

    const std::vector<std::unique_ptr<TElementInfo>> &items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    TElementInfo *Items(int index) const { return FItems[std::size_t(index)].get(); }
    // Adds a top-level element (owned from now on) and returns it.
    TElementInfo *Add(std::unique_ptr<TElementInfo> element);

    // Ignoring case. The first element of that name; found through an index
    // of the names (an element's display is set before it joins the unit).
    TElementInfo *findId(const QString &aIdName) const;
    TElementInfo *findIdCase(const QString &aIdName) const;
    TElementInfo *findExactId(const QString &aIdName) const;
    TElementInfo *findExactIdOfType(const QString &aIdName, TElementType aEType) const;
    // The first function of that name, ignoring case.
    TClassFuncElementInfo *findFunctionId(const QString &aFuncIdName) const;
    TElementInfo *findVarId(const QString &aVarName) const;

    // fileName in the form SameFileName compares (FileNameKey), kept until
    // fileName changes, so that a lookup by name over many units cleans
    // each name once.
    const QString &FileNameKey() const;

    void markToBeDeleted() { unitDate = DateDeleted; }
    bool markedToBeDeleted() const { return unitDate == DateDeleted; }
    // The file name without folder and extension.
    QString getUnitName() const;

private:
    std::vector<std::unique_ptr<TElementInfo>> FItems;
    mutable QString FKeyOf;  // shares fileName's text while FKey is current
    mutable QString FKey;

    // The first element of each name, exactly and with case folded, and
    // the further elements of a name that more than one has, in the order
    // added, for the items indexed so far (names with characters outside
    // the basic plane are compared one by one when case is ignored). The
    // kind is tested when asked for, so a lookup of one kind costs the few
    // elements that share the name, not the unit.
    void IndexNames() const;
    mutable QHash<QString, TElementInfo *> FByName;
    mutable QHash<QString, QList<TElementInfo *>> FMoreByName;
    mutable QHash<QString, TElementInfo *> FByFoldedName;
    mutable std::size_t FNamesIndexed = 0;
};
