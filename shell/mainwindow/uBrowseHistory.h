#pragma once
// The navigation history behind Back and Forward: the places the user
// jumped from, as entries "file|line|" (line from 1) with the column (from
// 1) as the entry's object, and the current position in the list. It lives
// only while the IDE runs and has no length limit. File names keep their
// case.

#include "platform/StringList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QObject;
class TAction;
class TActionClientItem;

class TBrowseHistory
{
public:
    TBrowseHistory();
    ~TBrowseHistory();

    TStringList FBrowseHistory;
    int FBrowseHistoryIndex = -1;

    // The drop-downs of the Back and Forward buttons (either may be absent).
    std::function<TActionClientItem *()> BackMenu;
    std::function<TActionClientItem *()> ForwardMenu;
    // Called after the drop-downs' items changed.
    std::function<void(TActionClientItem *menu)> OnMenuChanged;
    // The owner of the drop-down entries' actions (none: freed here).
    QPointer<QObject> FActionOwner;
    // Opens a file at a position (column and line from 0), reporting a
    // missing file and activating it; the hub's OpenFileAt.
    std::function<void(const QString &fileName, int column, int line)> OnOpenFileAt;

    // Appends the place (an equal entry moves to the end), makes it current
    // and rebuilds the drop-downs.
    void AddBrowseHistoryEntry(const QString &fileName, int column, int line);
    // The parts of an entry; false for an index out of range.
    bool Entry(int index, QString &fileName, int &line, int &column) const;
    // Goes to the current entry.
    void GotoBrowseHistoryEntry();
    // Back and Forward: move one entry, go there and rebuild the drop-downs;
    // false when there is nowhere to go.
    bool Back();
    bool Forward();
    bool CanGoBack() const;
    bool CanGoForward() const;
    // A drop-down entry: makes that entry current, goes there, rebuilds.
    void BrowseHistoryItemClick(int index);
    void RefreshBrowseHistoryMenus();

private:
    void clearActions();
    QList<QPointer<TAction>> FActions;
};
