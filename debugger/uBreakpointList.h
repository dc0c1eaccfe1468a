#pragma once
// The Breakpoint List window: a view over the IDE's breakpoint list (the
// list is the model: one row per breakpoint, a check box per row), and the commands to add, delete,
// enable, disable and edit breakpoints and to open their source.

#include "shell/toolwindows/uToolWindow.h"

#include <QHash>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QTreeView;
class TBreakpoint;
class TfrmBreakpointProperties;

class TBreakpointList : public TToolWindow
{
    Q_OBJECT
public:
    explicit TBreakpointList(QWidget *owner = nullptr);

    QTreeView *Grid() const { return FGrid; }
    QToolBar *ToolBar() const { return FToolBar; }
    // The window's commands by name ("BreakpointAddCommand",
    // "BreakpointDeleteCommand", "BreakpointDeleteAllCommand",
    // "BreakpointEnableAllCommand", "BreakpointDisableAllCommand",
    // "BreakpointPropertiesCommand", "BreakpointEnabledCommand",
    // "BreakpointViewSourceCommand", "BreakpointEditSourceCommand",
    // "ToolbarCommand", "TextLabelsCommand").
    QAction *Command(const QString &name) const { return FCommands.value(name); }
    // Enables the commands for the current state.
    void UpdateCommands();
    TBreakpoint *SelectedBreakpoint() const;
    void SelectRow(int row);

    // The dialog for a breakpoint (nothing for none): a changed file
    // replaces the breakpoint, else its setters take the values.
    void EditBreakpoint(TBreakpoint *breakpoint);
    // The dialog for a new breakpoint, prefilled from the active source
    // module.
    void AddBreakpoint();
    void DeleteSelected();
    void DeleteAll();
    void SetAllEnabled(bool enabled);
    void ToggleSelectedEnabled();
    void OpenSource(bool activate, bool reportMissing);
    // The group sub-menus (Disable Group, Enable Group) rebuilt from the
    // groups.
    void RebuildGroupMenus();
    QMenu *DisableGroupMenu() const { return FDisableGroupMenu; }
    QMenu *EnableGroupMenu() const { return FEnableGroupMenu; }

    // Runs a dialog modally (tests answer it).
    std::function<int(TfrmBreakpointProperties *dialog)> ExecDialog;

    void FocusContent() override;

private:
    QAction *command(const QString &name, const QString &caption, std::function<void()> work);
    void showMenu(const QPoint &pos);
    void setTextLabels(bool on);

    QTreeView *FGrid;
    QToolBar *FToolBar;
    QMenu *FRowMenu;
    QMenu *FListMenu;
    QMenu *FDisableGroupMenu;
    QMenu *FEnableGroupMenu;
    QHash<QString, QAction *> FCommands;
};
