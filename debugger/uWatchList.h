#pragma once
// The Watch List window: the IDE's watch groups (WatchGroups()) on tabs,
// each a value tree over the group's own watches with a check box per
// watch, and the watch commands. The groups are the shared model; the
// window shows them again whenever they change.

#include "debugger/uTabbedToolWindow.h"

#include <QHash>

class QAction;
class QMenu;
class TWatch;
class TWatchFrame;
class TWatchProperties;

class TWatchList : public TTabbedToolWindow
{
    Q_OBJECT
public:
    explicit TWatchList(QWidget *owner = nullptr);

    TWatchFrame *Group(int index) const;
    TWatchFrame *ActiveGroup() const;
    // "WatchEditCommand", "WatchAddCommand", "WatchDeleteCommand",
    // "WatchEnableCommand", "WatchDisableCommand", "WatchEnableAllCommand",
    // "WatchDisableAllCommand", "WatchDeleteAllCommand",
    // "WatchCopyValueCommand", "WatchCopyNameCommand", "AddGroupCommand",
    // "DeleteGroupCommand", "EvaluateCommand", "ShowHeadersCommand".
    QAction *Command(const QString &name) const { return FCommands.value(name); }
    QMenu *MoveToGroupMenu() const { return FMoveMenu; }
    void UpdateCommands();

    // The pages follow the groups of the model.
    void SyncGroups();
    void ShowAllWatches();
    void InvalidateAllValues();
    void RepaintActiveGroup();

    // The properties dialog for a new watch (expression prefilled).
    void AddWatch(const QString &expression = QString());
    void EditWatch();
    void DeleteWatch();
    void DeleteAllWatches();
    void SetWatchChecked(bool checked, bool all);
    void AddGroup();
    void DeleteGroup();
    void RebuildMoveMenu();
    void MoveWatchToGroup(int group);
    // Renames a watch (the session is told).
    void RenameWatch(TWatch *watch, const QString &expression);

    // Runs a dialog modally (tests answer it).
    std::function<int(TWatchProperties *dialog)> ExecDialog;

    void FocusContent() override;

protected:
    void FrameCreated(TTabbedToolFrame *frame) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *command(const char *name, const QString &caption, const QString &key, std::function<void()> work);

    QMenu *FMenu;
    QMenu *FMoveMenu;
    QHash<QString, QAction *> FCommands;
    bool FShowHeaders = true;
};

// Adds a watch of the expression to the active group and registers it with
// a running session (what the variables windows' Watch command does).
void AddWatchExpression(const QString &expression);
// The IDE's Watch List (null when it was not made).
TWatchList *WatchListWindow();
