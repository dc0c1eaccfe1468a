#pragma once
// The IDE's dockable tool windows, their default layout around the edit
// window, and the commands over them: showing a tool window (with its tab
// group), the Window menu and Next Window over floating windows, the Window
// List, and the desktop commands (save, delete, debug desktop, the desktop
// combo).
//
// The windows are those registered on the hub (TIDEIntf::RegisterToolWindow:
// each part of the IDE registers its own; the shell's own are the Structure
// window, the Event Log, Messages and Templates). The default layout follows
// the specs: the bottom panel one tab group, on each side a top half with a
// bottom half split off under it, each half a tab group; the windows made in
// their creation order, freed in their free order.

#include "platform/StringList.h"
#include "shell/hub/uHubLinks.h"
#include "shell/mainwindow/uToolWindowsHubLink.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QDockWidget>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QComboBox;
class QMainWindow;
class TAction;
class TActionClientItem;
class TBasePersonality;
class TDesktops;
class TIDEIntf;
class TEventLog;
class TLanguageTexts;
class TMessages;
class TToolWindowCommands;

// The tool window type of the IDE's windows.
using TToolWindowBase = TToolWindow;

// The shell's own tool windows (null before CreateToolWindows and after
// FreeToolWindows); the windows of other parts are reached through the hub
// by name (TIDEIntf::ToolWindow).
struct TToolWindowSet
{
    QPointer<TToolWindowBase> Structure;
    QPointer<TEventLog> EventLog;
    QPointer<TMessages> Messages;
    QPointer<TToolWindowBase> Templates;

    // Every window made, in the order of creation.
    QList<QDockWidget *> All() const;
};
TToolWindowSet &ToolWindows();

// Registers the shell's own tool windows on the hub (again: no change).
void RegisterShellToolWindows();
// Creates the registered tool windows, in their order, as children of the
// main window and docks them into the default layout.
void CreateToolWindows(QMainWindow *mainForm);
// Docks the made windows into the default layout of their specs.
void ApplyDefaultLayout(QMainWindow *mainForm);
// The tab bars of the main window's tab groups show whole captions.
void ShowWholeTabCaptions(QMainWindow *mainForm);
// Frees the tool windows (at exit), in the order the IDE frees them.
void FreeToolWindows();

// The number of visible floating tool windows of the main window.
int VisibleFloatingWindowCount(QMainWindow *mainForm);

// Gives the base personality's View, Window, history, desktop and reopen
// commands their work, the Window menu its rebuilding, the tab strip menu
// its Pages, and the hub its reopen, history and desktop menus.
TToolWindowCommands *BindToolWindowCommands(TBasePersonality *personality, TIDEIntf *hub);

// Shows a tool window and puts the focus on its content. With
// withTabSiblings, the other windows of its tab group are shown first.
void ShowToolWindow(QDockWidget *window, bool withTabSiblings);
// The windows docked in the same tab group as the window (itself
// included), in tab order; just the window when it is in no tab group.
QList<QDockWidget *> TabGroupOf(QDockWidget *window);

// The commands over tool windows, floating windows and desktops that the
// base personality's View, Window and desktop commands run.
class TToolWindowCommands : public QObject
{
    Q_OBJECT
public:
    TToolWindowCommands(QMainWindow *mainForm, TDesktops *desktops, QObject *owner = nullptr);
    ~TToolWindowCommands() override;

    QPointer<QMainWindow> FMainForm;
    TDesktops *FDesktops;
    TLanguageTexts *lang = nullptr;

    // Caption to window of every visible floating tool window, sorted,
    // without duplicates (of two windows with one caption the first found).
    TStringList FFloatingWindows;
    // The Window menu's Next Window command.
    QPointer<TAction> FNextWindowCommand;
    // The saved-desktop chooser of the Desktop toolbar (made here when none
    // is given).
    QPointer<QComboBox> FDesktopCombo;

    void CollectFloatingWindows();
    // Rebuilds the Window menu (the given item, else the one found by
    // FindWindowMenu): one entry per floating window (or "(no windows)"), a
    // separator and Next Window; an open menu shows the new items at once.
    void BuildWindowMenu(TActionClientItem *windowMenu);
    std::function<TActionClientItem *()> FindWindowMenu;
    void WindowNextWindowCommandExecute();
    // Whether Next Window has a window to go to.
    bool WindowNextWindowCommandUpdate();
    void ViewWindowListCommandExecute();

    // Desktops.
    QComboBox *CreateDesktopCombo();
    QStringList GetDesktopNames() const;
    void FillDesktopCombo();
    void DesktopComboCloseUp(int index);
    void DesktopSaveCurrentDesktopExecute();
    void DesktopDeleteCommandExecute();
    void DesktopSetDebugDesktopExecute();

    // Editor tabs.
    // The next (previous) page of the current edit window, wrapping around,
    // becomes the active module.
    void ViewNextSourceExecute();
    void ViewPreviousSourceExecute();
    // A further edit window with a new view of the active module.
    void NewEditWindow1Click();
    // Refills the tab strip menu's Pages submenu: one checkable item per
    // tab (the full file name of a source module), the active one checked.
    void FillPagesMenu(TActionClientItem *pagesMenu);

    // Runs a dialog modally (tests replace it to answer the dialog).
    std::function<int(QDialog *dialog)> ExecDialog;

private:
    // Actions of the rebuilt menus, freed on the next rebuild.
    void dropActions(QList<QPointer<TAction>> &actions);
    TAction *makeAction(const QString &caption, QList<QPointer<TAction>> &actions);
    QList<QPointer<TAction>> FWindowActions;
    QList<QPointer<TAction>> FPageActions;
    bool FOwnsCombo = false;
    void activatePage(int step);
    static bool canFocus(QWidget *window);
    static void focusWindow(QWidget *window);
};
