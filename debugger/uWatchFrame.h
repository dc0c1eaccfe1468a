#pragma once
// A tree of watch values (name, value, type) over a TWatches list: a watch
// group's own watches, or the variables a session reported. Expanded rows
// and cleared check boxes are remembered by path (the full names from the
// top down, joined with "."), so a later pause that brings the same paths
// back shows them the same way.

#include "debugger/uTabbedToolFrame.h"

#include <QSet>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TWatch;
class TWatches;

class TWatchFrame : public TTabbedToolFrame
{
    Q_OBJECT
public:
    explicit TWatchFrame(QWidget *owner = nullptr);

    QTreeWidget *Tree() const { return FTree; }
    // Top rows get check boxes (the Watch List's groups).
    void SetCheckSupport(bool on) { FCheckSupport = on; }

    // The list the frame calls its own (a watch group's watches; not owned).
    void SetOwnList(TWatches *list) { FOwnList = list; }
    TWatches *OwnList() const { return FOwnList; }
    TWatches *ShownList() const { return FShownList; }
    // Shows a list (null: nothing, and the remembered paths are forgotten).
    void SetWatchList(TWatches *list);
    void ShowOwnWatches() { SetWatchList(FOwnList); }
    // Rebuilds the rows from the shown list.
    void Rebuild();
    void InvalidateValues();
    // Registers the watch with a running session (the hook below).
    void RegisterWatch(TWatch *watch);
    std::function<void(TWatch *watch)> OnRegisterWatch;
    // A top row's text edited in place (the Watch List renames the watch).
    std::function<void(TWatch *watch, const QString &text)> OnRename;

    // The watch of a row, null for none.
    TWatch *WatchOf(QTreeWidgetItem *item) const;
    // The texts of a cell (as shown).
    static QString NameText(const TWatch *watch, bool childOfArray);
    static QString ValueText(const TWatch *watch, bool enabled);
    static QString TypeText(const TWatch *watch, bool enabled);
    // The selected top rows' indexes in the shown list, ascending.
    QList<int> SelectedTopIndexes() const;
    TWatch *SelectedWatch() const;
    bool IsExpandedPath(const QString &path) const { return FExpanded.contains(path); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Widens the name column to its longest visible name, within the room
    // the tree has; never narrows what the user set.
    // The name column as wide as its names, until the user sizes it.
    void fitNameColumn();
    // The same once the expanding in progress is over: sizing the column
    // lays the tree out again, under the expanding pass (every row at
    // once, "*") still walking the tree's rows.
    void fitNameColumnLater();
    void addRows(QTreeWidgetItem *parent, const TWatches *list, const QString &parentPath, bool enabled,
                 bool arrayParent);
    QString pathOf(QTreeWidgetItem *item) const;

    QTreeWidget *FTree;
    TWatches *FOwnList = nullptr;
    TWatches *FShownList = nullptr;
    QSet<QString> FExpanded;
    QSet<QString> FUnchecked;
    bool FCheckSupport = false;
    bool FBuilding = false;
    bool FFittingNames = false;
    bool FUserSizedNames = false;
    bool FFitQueued = false;
};

// The debugger's session state as the value views need it.
bool DebugSessionRunning();
QString ConvertWatchValue(const QString &text);
