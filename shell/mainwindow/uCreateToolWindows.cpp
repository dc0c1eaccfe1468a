/*
 * Builds the IDE's dock windows from registered specs, lays them out in the main window, and
 * carries out the commands that show, list and focus them, step through the editor tabs and manage
 * saved desktops. CreateToolWindows makes a window for each spec and puts it in the hub's table;
 * the layout, the show commands and FreeToolWindows find the windows there by spec name.
 * TToolWindowCommands holds the menu and desktop work, and BindToolWindowCommands ties it to the
 * personality's commands. The list of floating windows is collected anew before it is used,
 * because windows float, dock and close in between.
 */
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/gallery/uTemplates.h"

#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "shell/commands/uBasePersonality.h"
#include "services/uDMLocalization.h"
#include "shell/mainwindow/uDeleteDesktopForm.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/mainwindow/uIDEDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/hub/uModules.h"
#include "shell/mainwindow/uSelectDebugDesktopForm.h"
#include "shell/hub/uSourceModule.h"
#include "shell/mainwindow/uSplash.h"
#include "shell/toolwindows/uStructure.h"
#include "widgets/uThemingSupport.h"
#include "shell/models/uWatchGroups.h"
#include "shell/toolwindows/uWindowList.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace {

// Typed shortcuts to the windows registered here, filled by CreateToolWindows. All() does not read
// them: it goes through the hub's table and so also returns windows that other code registered.
TToolWindowSet GWindows;

// A window made by its spec's factory, else a plain one with the caption;
// the theme's caption wins when the theme gives one.
QDockWidget *createToolWindow(QMainWindow *mainForm, const TToolWindowSpec &spec)
{
    // A spec without a factory and a factory that returns null both end in the plain window, so
    // the result is never null.
    QDockWidget *window = spec.Factory ? spec.Factory(mainForm) : nullptr;
    if (!window) {
        window = new TToolWindowBase(mainForm);
        window->setWindowTitle(spec.Caption);
    }
    // Qt's saveState and restoreState match dock windows by object name, so a changed spec name no
    // longer fits a state saved under the old one.
    window->setObjectName(spec.Name);
    // ThemedTitle points to a member function of the theme object. An empty title from it leaves
    // the caption set before.
    if (ThemeSupport && spec.ThemedTitle && !(ThemeSupport->*spec.ThemedTitle)().isEmpty())
        window->setWindowTitle((ThemeSupport->*spec.ThemedTitle)());
    return window;
}

}  // namespace

// Describes the shell's own windows. The ranks are sort keys: SlotRank orders the windows inside a
// slot, a RaiseRank above 0 brings a window to the front, and FreeRank orders destruction, so
// Messages (3) goes before Templates (4), Structure (7) and EventLog (8). Both CreateToolWindows
// and BindToolWindowCommands call this, since each reads the specs right afterwards.
void RegisterShellToolWindows()
{
    TToolWindowSpec structure;
    structure.Name = QStringLiteral("Structure");
    // The Structure window takes its themed title itself.
    structure.Factory = [](QMainWindow *mainForm) -> QDockWidget * {
        auto *window = new TStructure(mainForm);
        // A structure view the hub already has is kept; the window made here takes the part only
        // when there is none.
        if (TIDEIntf *hub = IDEIntf(); !hub->StructureView())
            hub->SetStructureView(window);
        return window;
    };
    structure.CreationRank = 5;
    structure.FreeRank = 7;
    structure.Slot = TDockSlot::LeftTop;
    structure.SlotRank = 1;
    structure.RaiseRank = 2;
    structure.Share = 1;
    structure.ViewCommands = {QStringLiteral("ViewObjectTreeviewCommand")};
    TIDEIntf::RegisterToolWindow(structure);

    TToolWindowSpec eventLog;
    eventLog.Name = QStringLiteral("EventLog");
    eventLog.Factory = [](QMainWindow *mainForm) -> QDockWidget * {
        // This window is reachable through a global as well as through the hub's table, so
        // FreeToolWindows has to reset both. The same goes for Messages below.
        EventLog = new TEventLog(mainForm);
        return EventLog;
    };
    eventLog.CreationRank = 6;
    eventLog.FreeRank = 8;
    eventLog.Slot = TDockSlot::Bottom;
    eventLog.SlotRank = 1;
    eventLog.ViewCommands = {QStringLiteral("ViewLogWindowCommand")};
    // The view command of such a window also shows the other windows of its tab group, through the
    // withTabSiblings argument of ShowToolWindow.
    eventLog.ShowWithGroup = true;
    TIDEIntf::RegisterToolWindow(eventLog);

    TToolWindowSpec messages;
    messages.Name = QStringLiteral("Messages");
    messages.Factory = [](QMainWindow *mainForm) -> QDockWidget * {
        Messages = new TMessages(mainForm);
        return Messages;
    };
    messages.CreationRank = 13;
    messages.FreeRank = 3;
    messages.Slot = TDockSlot::Bottom;
    messages.SlotRank = 8;
    messages.ViewCommands = {QStringLiteral("ViewMessagesCommand"), QStringLiteral("ViewMessageViewCommand")};
    messages.ShowWithGroup = true;
    TIDEIntf::RegisterToolWindow(messages);

    TToolWindowSpec templates;
    templates.Name = QStringLiteral("Templates");
    templates.Factory = [](QMainWindow *mainForm) -> QDockWidget * { return new TTemplates(mainForm); };
    templates.CreationRank = 14;
    templates.FreeRank = 4;
    templates.Slot = TDockSlot::RightBottom;
    templates.SlotRank = 2;
    // The window still gets its place in the slot and is hidden only afterwards, so its view
    // command later shows it in that place.
    templates.HiddenAtFirst = true;
    templates.ViewCommands = {QStringLiteral("ViewTemplatesCommand")};
    TIDEIntf::RegisterToolWindow(templates);
}

namespace {

// The made windows of the specs, in the specs' order.
QList<std::pair<TToolWindowSpec, QDockWidget *>> madeWindows(QList<TToolWindowSpec> specs)
{
    QList<std::pair<TToolWindowSpec, QDockWidget *>> made;
    // The lookup needs spec.Name and therefore comes before the spec is moved into the result.
    // Specs whose window is not made, or already freed, are left out.
    for (TToolWindowSpec &spec : specs)
        if (QDockWidget *window = TIDEIntf::ToolWindow(spec.Name))
            made.append({std::move(spec), window});
    return made;
}

// A TToolWindow chooses for itself what gets the focus. For another dock it is the content widget,
// and only when that is enabled.
void focusContent(QDockWidget *window)
{
    if (auto *tool = qobject_cast<TToolWindow *>(window))
        tool->FocusContent();
    else if (window->widget() && window->widget()->isEnabled())
        window->widget()->setFocus();
}

// Walks up the parent chain. A floating dock keeps the main window as its parent, so this finds it
// for floating docks too; null means the dock has no main window above it.
QMainWindow *mainWindowOf(QDockWidget *window)
{
    for (QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w))
            return main;
    return nullptr;
}

}  // namespace

QList<QDockWidget *> TToolWindowSet::All() const
{
    QList<QDockWidget *> all;
    for (const auto &[spec, window] : madeWindows(TIDEIntf::ToolWindowSpecs()))
        all.append(window);
    return all;
}

TToolWindowSet &ToolWindows()
{
    return GWindows;
}

void CreateToolWindows(QMainWindow *mainForm)
{
    // The hub reaches the tool windows through this link.
    static TToolWindowsHubLink link;
    // The link is static, so the pointer handed to the hub stays valid after this function
    // returns. A link set earlier is kept.
    if (TIDEIntf *hub = IDEIntf(); !hub->ToolWindows())
        hub->SetToolWindows(&link);
    RegisterShellToolWindows();
    // The table has to be filled before the steps below: the typed shortcuts and the default
    // layout both look the windows up in it.
    for (const TToolWindowSpec &spec : TIDEIntf::ToolWindowSpecs())
        TIDEIntf::SetToolWindow(spec.Name, createToolWindow(mainForm, spec));
    TToolWindowSet &w = GWindows;
    // The cast gives null when the window under that name is of another class, for example the
    // plain one made when a factory returned null.
    w.Structure = qobject_cast<TStructure *>(TIDEIntf::ToolWindow(QStringLiteral("Structure")));
    w.EventLog = qobject_cast<TEventLog *>(TIDEIntf::ToolWindow(QStringLiteral("EventLog")));
    w.Messages = qobject_cast<TMessages *>(TIDEIntf::ToolWindow(QStringLiteral("Messages")));
    w.Templates = qobject_cast<TTemplates *>(TIDEIntf::ToolWindow(QStringLiteral("Templates")));
    // The main window is shown on the whole work area; laid out at that size
    // from the start, the side panels keep their widths when it appears.
    if (!mainForm->isVisible())
        if (const QScreen *screen = mainForm->screen())
            mainForm->setGeometry(screen->availableGeometry());
    ApplyDefaultLayout(mainForm);
}

// Puts the made windows where their specs say, also when they were moved, floated or closed
// before. The steps build on each other: dock, place and split, join tabs, show and hide, raise,
// and only then set sizes, which need the docks in their final places.
void ApplyDefaultLayout(QMainWindow *mainForm)
{
    const auto windows = madeWindows(TIDEIntf::ToolWindowSpecs());
    // The windows of a slot in their order there.
    auto slotWindows = [&windows](TDockSlot slot) {
        QList<std::pair<int, QDockWidget *>> ranked;
        for (const auto &[spec, window] : windows)
            if (spec.Slot == slot)
                ranked.append({spec.SlotRank, window});
        // The sort is stable, so windows with equal ranks keep the order of the specs.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<QDockWidget *> list;
        for (const auto &entry : ranked)
            list.append(entry.second);
        return list;
    };
    // The rest of a slot joins its first window as tabs.
    auto tabify = [mainForm](const QList<QDockWidget *> &group) {
        // Starts at 1 because the first window is the one the others join; a group of one or none
        // is left alone.
        for (qsizetype i = 1; i < group.size(); ++i)
            mainForm->tabifyDockWidget(group.first(), group[i]);
    };

    // The side panels run the full height; the bottom panel lies between
    // them, under the edit window.
    mainForm->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    // Each corner goes to the side area next to it, which is what keeps the bottom panel from
    // running under the side panels.
    mainForm->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    mainForm->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    mainForm->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // Floating windows are docked first, so that the placing below deals with docked windows only.
    for (const auto &[spec, window] : windows)
        window->setFloating(false);

    // Bottom: one tab group.
    const QList<QDockWidget *> bottom = slotWindows(TDockSlot::Bottom);
    if (!bottom.isEmpty()) {
        mainForm->addDockWidget(Qt::BottomDockWidgetArea, bottom.first());
        tabify(bottom);
    }
    // Each side: its top half, the bottom half split off under it; then the
    // tabs of each half (a window split off a tabbed one would join its
    // tabs: split first).
    auto side = [&](Qt::DockWidgetArea area, TDockSlot topSlot, TDockSlot bottomSlot) {
        const QList<QDockWidget *> top = slotWindows(topSlot);
        const QList<QDockWidget *> under = slotWindows(bottomSlot);
        if (!top.isEmpty()) {
            mainForm->addDockWidget(area, top.first());
            // Only the first window of each half is placed here. The other windows of the half
            // join it as tabs further down.
            if (!under.isEmpty())
                mainForm->splitDockWidget(top.first(), under.first(), Qt::Vertical);
        } else if (!under.isEmpty()) {
            // With no window for the top half, the lower group takes the whole side.
            mainForm->addDockWidget(area, under.first());
        }
        if (!top.isEmpty())
            tabify(top);
        if (!under.isEmpty())
            tabify(under);
    };
    side(Qt::LeftDockWidgetArea, TDockSlot::LeftTop, TDockSlot::LeftBottom);
    side(Qt::RightDockWidgetArea, TDockSlot::RightTop, TDockSlot::RightBottom);

    // Showing everything first also brings back windows the user had closed; the ones meant to
    // start hidden are then hidden again.
    for (const auto &[spec, window] : windows)
        window->show();
    for (const auto &[spec, window] : windows)
        if (spec.HiddenAtFirst)
            window->hide();
    QList<std::pair<int, QDockWidget *>> raised;
    for (const auto &[spec, window] : windows)
        if (spec.RaiseRank > 0)
            raised.append({spec.RaiseRank, window});
    // Ascending order, because the window raised last ends in front: of two tabs in one group with
    // ranks 1 and 2, the second wins. Rank 0 asks for no raising.
    std::stable_sort(raised.begin(), raised.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : raised)
        entry.second->raise();

    // The depths: the bottom panel's height, then the sides' widths.
    QList<QDockWidget *> deep, wide;
    QList<int> depths, widths;
    for (const auto &[spec, window] : windows) {
        // An Extent of 0 or less leaves the size to Qt. For the bottom slot the number is a
        // height, for the side slots a width, hence the two pairs of lists.
        if (spec.Extent <= 0)
            continue;
        QList<QDockWidget *> &docks = spec.Slot == TDockSlot::Bottom ? deep : wide;
        QList<int> &sizes = spec.Slot == TDockSlot::Bottom ? depths : widths;
        docks.append(window);
        sizes.append(spec.Extent);
    }
    if (!deep.isEmpty())
        mainForm->resizeDocks(deep, depths, Qt::Vertical);
    if (!wide.isEmpty())
        mainForm->resizeDocks(wide, widths, Qt::Horizontal);
    // The halves of each side get their shares of its height (not the few
    // rows a window asks for at least).
    const int height = std::max(mainForm->height(), 400);
    // Divides a side's height between its two halves. The height has a floor of 400, so a main
    // window that is still small does not squeeze the halves to almost nothing.
    auto share = [&](TDockSlot topSlot, TDockSlot bottomSlot) {
        QList<QDockWidget *> halves;
        QList<int> shares;
        // The slots form the outer loop so that the top half comes first in both lists, as the
        // sizes below expect. Only the first window of a slot counts, because its tabs share one
        // height.
        for (TDockSlot slot : {topSlot, bottomSlot})
            for (const auto &[spec, window] : windows)
                if (spec.Slot == slot && spec.Share > 0 && window == slotWindows(slot).value(0)) {
                    halves.append(window);
                    shares.append(spec.Share);
                }
        // A side with only one half, or with a half whose first window has no Share, keeps the
        // split it has.
        if (halves.size() != 2)
            return;
        // With shares 1 and 2 and a height of 900 the halves get 300 and 600. Both shares are
        // above 0 here, so the total cannot be zero.
        const int total = shares[0] + shares[1];
        mainForm->resizeDocks(halves, {height * shares[0] / total, height * shares[1] / total}, Qt::Vertical);
    };
    share(TDockSlot::LeftTop, TDockSlot::LeftBottom);
    share(TDockSlot::RightTop, TDockSlot::RightBottom);
    // Comes last because the tab bars it adjusts result from the grouping above.
    ShowWholeTabCaptions(mainForm);
}

void ShowWholeTabCaptions(QMainWindow *mainForm)
{
    // Whole captions in the groups there are; the bar scrolls when they do
    // not fit. The main window keeps the bars of groups that went for later
    // ones: those get shortened captions back, so a group made
    // later shares its row however often a layout was loaded before.
    for (QTabBar *bar : mainForm->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        bar->setElideMode(bar->count() > 0 ? Qt::ElideNone : Qt::ElideRight);
        bar->setUsesScrollButtons(true);
    }
}

void FreeToolWindows()
{
    QList<TToolWindowSpec> specs = TIDEIntf::ToolWindowSpecs();
    // FreeRank alone decides the order of destruction; equal ranks go in the order of the specs.
    std::stable_sort(specs.begin(), specs.end(),
                     [](const TToolWindowSpec &a, const TToolWindowSpec &b) { return a.FreeRank < b.FreeRank; });
    for (const TToolWindowSpec &spec : specs) {
        // The table entry is cleared right after its window goes and before the next one does, so
        // a lookup made while later windows are destroyed does not find a freed one. Deleting
        // null, for a window never made, does nothing.
        delete TIDEIntf::ToolWindow(spec.Name);
        TIDEIntf::SetToolWindow(spec.Name, nullptr);
    }
    EventLog = nullptr;
    Messages = nullptr;
}

// Returns the docks that share a tab bar with the window, in tab order and including the window
// itself. A floating window, one outside a main window and one without open tab neighbours come
// back alone, so the result is never empty.
QList<QDockWidget *> TabGroupOf(QDockWidget *window)
{
    QMainWindow *main = mainWindowOf(window);
    if (main && !window->isFloating()) {
        for (QTabBar *bar : main->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
            // A group's tab bar shows only with two open windows or more.
            if (bar->isHidden() || bar->count() < 2)
                continue;
            QList<QDockWidget *> group;
            bool found = false;
            for (int i = 0; i < bar->count(); ++i) {
                // Qt keeps the dock's address as a number in the tab's data. It is compared with
                // the addresses of the main window's real children and not turned back into a
                // pointer, so a number without a matching dock is simply skipped.
                const quintptr id = bar->tabData(i).value<quintptr>();
                for (QDockWidget *dock : main->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    if (reinterpret_cast<quintptr>(dock) == id) {
                        group.append(dock);
                        found = found || dock == window;
                    }
            }
            if (found)
                return group;
        }
    }
    return {window};
}

void ShowToolWindow(QDockWidget *window, bool withTabSiblings)
{
    if (!window)
        return;
    // A closed window goes back to its place first, then its group follows.
    window->show();
    if (withTabSiblings)
        for (QDockWidget *sibling : TabGroupOf(window))
            sibling->show();
    // Raised after its siblings are shown, so that this window ends as the front tab.
    window->raise();
    // Only a floating window is a top-level window that needs activating; a docked one belongs to
    // the main window.
    if (window->isFloating())
        window->activateWindow();
    focusContent(window);
}

// ---- Commands --------------------------------------------------------------------

TToolWindowCommands::TToolWindowCommands(QMainWindow *mainForm, TDesktops *desktops, QObject *owner)
    : QObject(owner), FMainForm(mainForm), FDesktops(desktops)
{
    // Sorted by title, which makes that the order of the Window menu, of the window list and of
    // the steps to the next window.
    FFloatingWindows.SetSorted(true);
    FFloatingWindows.SetDuplicates(TStringList::dupIgnore);
    lang = new TLanguageTexts(QStringLiteral("BasePersonality"), this);
    lang->SetEnglishText(QStringLiteral("IDS_20"), QStringLiteral("Save Desktop"));
    lang->SetEnglishText(QStringLiteral("IDS_21"), QStringLiteral("&Save current desktop as:"));
    lang->SetEnglishText(QStringLiteral("IDS_86"), QStringLiteral("Default Layout"));
    lang->SetEnglishText(QStringLiteral("IDS_97"), QStringLiteral("(no windows)"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);
    // The window list, delete and debug desktop dialogs run through this function, so replacing it
    // changes how they are shown. The name question for saving a desktop uses InputQuery instead.
    ExecDialog = [](QDialog *dialog) { return dialog->exec(); };
}

TToolWindowCommands::~TToolWindowCommands()
{
    // FOwnsCombo is set only when CreateDesktopCombo made the combo; one handed over by the
    // personality is left to its owner. The guarded pointer is null if a parent widget has already
    // deleted it.
    if (FOwnsCombo)
        delete FDesktopCombo.data();
    // makeAction creates these actions without an owner, so they have to be freed here.
    for (QList<QPointer<TAction>> *list : {&FWindowActions, &FPageActions})
        for (const QPointer<TAction> &action : std::as_const(*list))
            delete action.data();
}

void TToolWindowCommands::dropActions(QList<QPointer<TAction>> &actions)
{
    // A menu entry may be rebuilding its menu from its own handler.
    for (const QPointer<TAction> &action : std::as_const(actions))
        if (action)
            action->deleteLater();
    actions.clear();
}

TAction *TToolWindowCommands::makeAction(const QString &caption, QList<QPointer<TAction>> &actions)
{
    // No name and no owner: the list passed in is what keeps track of the action until dropActions
    // or the destructor frees it.
    auto *action = new TAction(QString(), static_cast<QObject *>(nullptr));
    action->SetCaption(EscapeAmpersands(caption));
    action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
    actions.append(action);
    return action;
}

bool TToolWindowCommands::canFocus(QWidget *window)
{
    return window && window->isVisible() && window->isEnabled();
}

void TToolWindowCommands::focusWindow(QWidget *window)
{
    // The window may have been closed, hidden or disabled since the menu or list was built; then
    // nothing happens.
    if (!canFocus(window))
        return;
    window->raise();
    window->activateWindow();
    if (auto *dock = qobject_cast<QDockWidget *>(window))
        focusContent(dock);
    else
        window->setFocus();
}

void TToolWindowCommands::CollectFloatingWindows()
{
    // Cleared before the main window is checked, so that without one the list is empty and not
    // left over from an earlier call.
    FFloatingWindows.Clear();
    if (!FMainForm)
        return;
    // Floating docks are still direct children of the main window, so one search finds docked and
    // floating ones; the test below keeps the visible floating ones.
    const QList<QDockWidget *> docks = FMainForm->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = docks.crbegin(); it != docks.crend(); ++it) {
        QDockWidget *dock = *it;
        if (dock->isFloating() && dock->isVisible())
            FFloatingWindows.AddObject(dock->windowTitle(), QVariant::fromValue<QObject *>(dock));
    }
}

// Fills the given menu, or without one the menu that FindWindowMenu returns. The windows are
// collected before the menu is checked, so the next-window command and the window list, which pass
// null, get a fresh FFloatingWindows even when there is no menu.
void TToolWindowCommands::BuildWindowMenu(TActionClientItem *windowMenu)
{
    CollectFloatingWindows();
    TActionClientItem *menu = windowMenu ? windowMenu : FindWindowMenu ? FindWindowMenu() : nullptr;
    if (!menu)
        return;
    menu->Clear();
    dropActions(FWindowActions);
    for (int i = 0; i < FFloatingWindows.Count(); ++i) {
        auto *window = qobject_cast<QWidget *>(FFloatingWindows.Objects(i).value<QObject *>());
        if (!canFocus(window))
            continue;
        TAction *action = makeAction(FFloatingWindows[i], FWindowActions);
        action->setIcon(window->windowIcon());
        action->SetTagObject(window);
        // The guarded pointer turns null if the window is freed before the entry is chosen, and
        // focusWindow ignores null.
        QPointer<QWidget> target(window);
        action->OnExecute = [target](TAction *) { focusWindow(target); };
        menu->Add()->SetAction(action);
    }
    const bool any = FFloatingWindows.Count() > 0;
    if (FNextWindowCommand)
        FNextWindowCommand->setEnabled(any);
    // Without floating windows the menu still gets a line of text, so it does not open blank.
    if (!any)
        menu->Insert(0)->SetCaption(lang->GetText(QStringLiteral("IDS_97")));
    menu->Add()->SetCaption(QStringLiteral("-"));
    if (FNextWindowCommand)
        menu->Add()->SetAction(FNextWindowCommand);
    if (menu->Menu())
        TActionMainMenuBar::FillMenu(menu->Menu(), menu);
}

bool TToolWindowCommands::WindowNextWindowCommandUpdate()
{
    // Collected again on each update, so the command's enabled state follows windows that were
    // floated, docked or closed since.
    CollectFloatingWindows();
    const bool any = FFloatingWindows.Count() > 0;
    if (FNextWindowCommand)
        FNextWindowCommand->setEnabled(any);
    return any;
}

void TToolWindowCommands::WindowNextWindowCommandExecute()
{
    BuildWindowMenu(nullptr);
    if (FFloatingWindows.Count() == 0)
        return;
    // Stays -1 when the active window is not in the list, for example when it is the main window.
    int index = -1;
    for (int i = 0; i < FFloatingWindows.Count(); ++i)
        if (FFloatingWindows.Objects(i).value<QObject *>() == QApplication::activeWindow())
            index = i;
    // With three windows, active index 0 leads to 1, and the last one, 2, wraps to 0. An index of
    // -1 starts at 0 as well.
    const int next = index < 0 || index + 1 >= FFloatingWindows.Count() ? 0 : index + 1;
    focusWindow(qobject_cast<QWidget *>(FFloatingWindows.Objects(next).value<QObject *>()));
}

void TToolWindowCommands::ViewWindowListCommandExecute()
{
    TWindowListDlg dialog(FMainForm);
    // Called for the collected list; that the menu is rebuilt too is a side effect.
    BuildWindowMenu(nullptr);
    for (int i = 0; i < FFloatingWindows.Count(); ++i)
        dialog.lbWindowList->addItem(FFloatingWindows[i]);
    // Read once before the dialog runs, so that the caption compared afterwards is the very text
    // put in the list.
    const QString mainCaption = FMainForm ? FMainForm->windowTitle() : QString();
    if (FMainForm)
        dialog.lbWindowList->addItem(mainCaption);
    // The dialog is not shown yet, so the active window is still the one the user came from, and
    // its entry is preselected.
    if (QWidget *active = QApplication::activeWindow()) {
        const QList<QListWidgetItem *> items =
            dialog.lbWindowList->findItems(active->windowTitle(), Qt::MatchExactly);
        if (!items.isEmpty())
            dialog.lbWindowList->setCurrentItem(items.first());
    }
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    const QList<QListWidgetItem *> selected = dialog.lbWindowList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString caption = selected.first()->text();
    // The choice comes back as a caption. Floating windows are searched first, so one titled like
    // the main window takes precedence over it.
    const int index = FFloatingWindows.IndexOf(caption);
    if (index >= 0)
        focusWindow(qobject_cast<QWidget *>(FFloatingWindows.Objects(index).value<QObject *>()));
    else if (FMainForm && caption == mainCaption)
        focusWindow(FMainForm);
}

// ---- Editor tabs ----------------------------------------------------------------------

void TToolWindowCommands::activatePage(int step)
{
    TIDEIntf *hub = ExistingIDEIntf();
    QStackedWidget *pages = hub ? hub->CurrentPageControl() : nullptr;
    if (!pages || pages->count() == 0)
        return;
    const int count = pages->count();
    // The count is added because % keeps the sign in C++: with 3 pages, going back from page 0
    // gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last page. Going forward from page 2 gives 0.
    const int index = ((pages->currentIndex() + step) % count + count) % count;
    pages->setCurrentIndex(index);
    hub->ActivateModule(qobject_cast<TModule *>(pages->widget(index)));
}

void TToolWindowCommands::ViewNextSourceExecute()
{
    activatePage(1);
}

void TToolWindowCommands::ViewPreviousSourceExecute()
{
    activatePage(-1);
}

void TToolWindowCommands::NewEditWindow1Click()
{
    // The active module is read before the new window exists, because making that window current
    // may change what the hub calls active. Without a module no window is created.
    TIDEIntf *hub = ExistingIDEIntf();
    TModule *active = hub ? hub->GetActiveModule() : nullptr;
    if (!active)
        return;
    TEditWindowIntf *window = CreateEditWindow(nullptr);
    if (!window)
        return;
    QWidget *w = window->Window();
    // setWindowFlags hides the widget in Qt, so show() has to come after it.
    w->setWindowFlags(Qt::Window);
    window->MakeCurrent();
    // Called by name, so no compiler checks it: ArrangeTopPanel has to stay an invokable method
    // without arguments, or the call fails at run time and the result is not looked at here.
    QMetaObject::invokeMethod(w, "ArrangeTopPanel", Qt::DirectConnection);
    w->show();
    window->MakeCurrent();
    if (TModule *view = active->NewEditWindow())
        hub->ActivateModule(view);
}

void TToolWindowCommands::FillPagesMenu(TActionClientItem *pagesMenu)
{
    if (!pagesMenu)
        return;
    pagesMenu->Clear();
    dropActions(FPageActions);
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    TModuleTabStrip *tabs = window ? window->TabSet() : nullptr;
    // Without a hub, an edit window or a tab strip the loop does not run, and the submenu ends up
    // with only the hidden entry added below.
    for (int i = 0; tabs && i < tabs->TabCount(); ++i) {
        TModule *module = tabs->TabModule(i);
        if (!module)
            continue;
        const auto *source = qobject_cast<TSourceModule *>(module);
        // Source modules are listed by file name, the rest by their caption.
        TAction *item = makeAction(source ? source->GetFileName() : module->Caption(), FPageActions);
        item->setCheckable(true);
        item->setChecked(i == tabs->TabIndex());
        item->SetTag(i);
        // The module may be closed while its entry exists, so the entry holds a guarded pointer
        // and asks for the hub again when chosen.
        QPointer<TModule> target(module);
        item->OnExecute = [target](TAction *) {
            if (TIDEIntf *h = ExistingIDEIntf(); h && target)
                h->ActivateModule(target);
        };
        pagesMenu->Add()->SetAction(item);
    }
    // An empty submenu keeps its place.
    if (!pagesMenu->HasItems())
        pagesMenu->Add()->SetVisible(false);
    if (pagesMenu->Menu())
        TActionMainMenuBar::FillMenu(pagesMenu->Menu(), pagesMenu);
}

// ---- Desktops ------------------------------------------------------------------------

QComboBox *TToolWindowCommands::CreateDesktopCombo()
{
    // Makes a combo only when none was assigned or the assigned one has been destroyed. Callers
    // can rely on a non-null result.
    if (!FDesktopCombo) {
        FOwnsCombo = true;
        FDesktopCombo = new QComboBox;
        FDesktopCombo->setObjectName(QStringLiteral("DesktopCombo"));
        FDesktopCombo->setFixedWidth(123);
        FDesktopCombo->setEditable(false);
    }
    return FDesktopCombo;
}

QStringList TToolWindowCommands::GetDesktopNames() const
{
    return FDesktops ? FDesktops->GetDesktopNames() : QStringList();
}

void TToolWindowCommands::FillDesktopCombo()
{
    QComboBox *combo = CreateDesktopCombo();
    // This runs after each change of the desktops. Without the disconnect the connections would
    // pile up, and one choice would load the desktop several times.
    combo->disconnect(this);
    combo->clear();
    combo->addItems(GetDesktopNames());
    QString name = TDesktops::GetCurrentDesktopName();
    // A blank name stands for the default layout, so its translated caption is looked up in the
    // list instead.
    if (name.trimmed().isEmpty())
        name = lang->GetText(QStringLiteral("IDS_86"));
    // findText gives -1 for a name not in the list, which leaves the combo without a selection.
    // Setting the index from code does not emit activated, so nothing is loaded here.
    combo->setCurrentIndex(combo->findText(name, Qt::MatchExactly));
    connect(combo, &QComboBox::activated, this, &TToolWindowCommands::DesktopComboCloseUp);
}

void TToolWindowCommands::DesktopComboCloseUp(int index)
{
    if (!FDesktopCombo || index < 0 || !FDesktops)
        return;
    const QString name = FDesktopCombo->itemText(index);
    FDesktops->LoadNamedDesktop(name);
    TDesktops::SetCurrentDesktopName(name);
}

void TToolWindowCommands::DesktopSaveCurrentDesktopExecute()
{
    // Offers the shown desktop's name as the start value. The call also makes sure that the combo
    // exists for the lines after the save.
    QString name = CreateDesktopCombo()->currentText();
    if (!InputQuery(lang->GetText(QStringLiteral("IDS_20")), lang->GetText(QStringLiteral("IDS_21")), name))
        return;
    if (!FDesktops || !FDesktops->SaveDesktopAs(name))
        return;
    // Reached only after a successful save, so a cancelled question or a failed save leaves the
    // current name as it was.
    TDesktops::SetCurrentDesktopName(name);
    // Saving over an existing desktop finds the name already listed; only a new name is added.
    if (FDesktopCombo->findText(name, Qt::MatchExactly) < 0)
        FDesktopCombo->addItem(name);
    FDesktopCombo->setCurrentIndex(FDesktopCombo->findText(name, Qt::MatchExactly));
}

void TToolWindowCommands::DesktopDeleteCommandExecute()
{
    TDeleteSavedDesktopForm dialog(FMainForm);
    dialog.lbDesktops->addItems(GetDesktopNames());
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    // An empty name means that nothing was selected, and then nothing is deleted.
    const QString name = dialog.SelectedName();
    if (!name.isEmpty() && FDesktops)
        FDesktops->DeleteDesktop(name);
}

void TToolWindowCommands::DesktopSetDebugDesktopExecute()
{
    TfrmSelectDebugDesktop dialog(FMainForm);
    const QStringList names = GetDesktopNames();
    // The change handler is off while the list is filled and the start entry set, so these steps
    // do not count as a choice by the user.
    dialog.SetChangeHandlerAttached(false);
    dialog.cbDesktops->addItems(names);
    dialog.FInitialIndex = int(names.indexOf(TDesktops::GetDebugDesktopName()));
    // indexOf gives -1 when the debug desktop is not among the names. With four names, entry 3 is
    // then shown; with no names the result is -1, no selection.
    dialog.cbDesktops->setCurrentIndex(dialog.FInitialIndex >= 0 ? dialog.FInitialIndex : int(names.size()) - 1);
    dialog.SetChangeHandlerAttached(true);
    // The entry shown is judged like a chosen one: when the debug desktop is
    // not among the saved ones, the last entry shown can be confirmed as it
    // stands (with a single saved desktop nothing else could be chosen).
    dialog.cbDesktopsChange();
    if (ExecDialog(&dialog) != QDialog::Accepted)
        return;
    TDesktops::SetDebugDesktopName(dialog.cbDesktops->currentText());
}

// ---- Binding to the base personality ------------------------------------------------

int VisibleFloatingWindowCount(QMainWindow *mainForm)
{
    int count = 0;
    if (mainForm)
        for (QDockWidget *dock : mainForm->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
            count += dock->isFloating() && dock->isVisible();
    return count;
}

// Creates the commands object as a child of the personality, so it goes with it, and connects it
// to the commands, the hub's menus, the desktops and the history. The handlers keep a plain
// pointer to the hub, so the hub has to outlive the commands that use it.
TToolWindowCommands *BindToolWindowCommands(TBasePersonality *p, TIDEIntf *hub)
{
    QMainWindow *main = hub->MenuHost() ? hub->MenuHost()->Window() : nullptr;
    auto *commands = new TToolWindowCommands(main, &hub->Desktops(), p);
    // The view commands further down are made from the specs, so these have to be registered
    // before that loop.
    RegisterShellToolWindows();
    commands->setObjectName(QStringLiteral("ToolWindowCommands"));
    // Handed over before FillDesktopCombo runs, which would otherwise make a combo of its own.
    commands->FDesktopCombo = p->FDesktopCombo;
    commands->FNextWindowCommand = p->Action(QStringLiteral("WindowNextWindowCommand"));
    // The Popup handler below tests for the same number as this lookup; the two have to stay
    // equal, or one path no longer reaches the Window menu.
    commands->FindWindowMenu = [hub] { return hub->FindMenuItem(10000); };

    // Connects a command to a piece of work. Only EAbort is caught; other exceptions pass on to
    // the caller.
    auto on = [p](const char *name, std::function<void()> work) {
        p->SetCommandHandler(QString::fromLatin1(name), [work](TAction *) {
            try {
                work();
            } catch (const EAbort &) {
                // A cancelled question ends the command quietly.
            }
        });
    };

    // ---- View: tool windows (with their tab group where it says so)
    auto show = [p](const QString &name, std::function<QDockWidget *()> window, bool group) {
        // The window is looked up when the command runs, not when it is bound, so windows created
        // or replaced later are found. A null result is ignored by ShowToolWindow.
        p->SetCommandHandler(name, [window, group](TAction *) {
            try {
                ShowToolWindow(window(), group);
            } catch (const EAbort &) {
                // A cancelled question ends the command quietly.
            }
        });
    };
    // The inner lambda copies the spec's name, because the spec itself belongs to a list that is
    // gone after the loop.
    for (const TToolWindowSpec &spec : TIDEIntf::ToolWindowSpecs())
        for (const QString &command : spec.ViewCommands)
            show(command, [name = spec.Name] { return TIDEIntf::ToolWindow(name); }, spec.ShowWithGroup);

    // ---- View and Window: edit windows, floating windows
    on("ViewDockEditWindowCommand", [hub] { hub->ToggleEditWindowDocking(); });
    on("ViewWindowListCommand", [commands] { commands->ViewWindowListCommandExecute(); });
    on("WindowNextWindowCommand", [commands] { commands->WindowNextWindowCommandExecute(); });
    on("ViewNextSource", [commands] { commands->ViewNextSourceExecute(); });
    on("ViewPreviousSource", [commands] { commands->ViewPreviousSourceExecute(); });
    on("NewEditWindow1", [commands] { commands->NewEditWindow1Click(); });
    // The Window menu is rebuilt each time it opens. With commands as the context object, the
    // connection ends when that object is destroyed.
    if (hub->MenuHost() && hub->MenuHost()->MainMenuBar)
        QObject::connect(hub->MenuHost()->MainMenuBar, &TActionMainMenuBar::Popup, commands,
                         [commands](TActionClientItem *item) {
                             if (item && item->HelpContext() == 10000)
                                 commands->BuildWindowMenu(item);
                         });
    // The submenu is recognised by its exact caption, ampersand included, so renaming it means
    // changing the text here as well.
    QObject::connect(p, &TBasePersonality::IDETabsetPopup, commands, [p, commands] {
        for (TActionClientItem *item : p->pmIDETabset->Items()->Items())
            if (item->Caption() == QLatin1String("&Pages"))
                commands->FillPagesMenu(item);
    });

    // ---- Desktops
    on("DesktopSaveCurrentDesktop", [commands] { commands->DesktopSaveCurrentDesktopExecute(); });
    on("DesktopDeleteCommand", [commands] { commands->DesktopDeleteCommandExecute(); });
    on("DesktopSetDebugDesktop", [commands] { commands->DesktopSetDebugDesktopExecute(); });
    TDesktops &desktops = hub->Desktops();
    desktops.FActionOwner = p;
    // The personality may go before the hub: its parts are reached through
    // guarded pointers.
    QPointer<TToolWindowCommands> guarded(commands);
    QPointer<TBasePersonality> personality(p);
    desktops.OnDesktopsChanged = [hub, guarded] {
        hub->RefreshDesktopMenu();
        if (guarded)
            guarded->FillDesktopCombo();
    };
    // The hook above runs only on a change, so the combo needs this first fill.
    commands->FillDesktopCombo();

    // ---- Navigation history
    on("BrowseBackCommand", [hub] { hub->BrowseHistory().Back(); });
    on("BrowseForwardCommand", [hub] { hub->BrowseHistory().Forward(); });
    TBrowseHistory &history = hub->BrowseHistory();
    history.FActionOwner = p;
    // The history asks for its menus on each refresh instead of keeping pointers to them.
    history.BackMenu = [hub] { return hub->BrowseBackMenu(); };
    history.ForwardMenu = [hub] { return hub->BrowseForwardMenu(); };
    history.OnMenuChanged = [](TActionClientItem *item) { RefreshItemMenu(item); };

    // ---- Reopen: a recent file opens and shows; a recent project replaces
    // everything open.
    p->SetCommandHandler(QStringLiteral("FileReopenItemCommand"), [hub](TAction *a) {
        // The action's tag is the index in the recent list; one that no longer fits the list is
        // ignored.
        const TStringList &files = hub->ReopenLists().FReopenFiles;
        if (a->Tag() < 0 || a->Tag() >= files.Count())
            return;
        if (TModule *module = hub->OpenFile(files[a->Tag()], true))
            hub->ActivateModule(module);
    });
    p->SetCommandHandler(QStringLiteral("FileReopenProjectCommand"), [hub](TAction *a) {
        const TStringList &projects = hub->ReopenLists().FReopenProjects;
        if (a->Tag() < 0 || a->Tag() >= projects.Count())
            return;
        // Copied before CloseAll, because closing may change the recent list that the reference
        // points to, and the tag could then mean another project.
        const QString project = projects[a->Tag()];
        try {
            // A cancelled question stops here, so the chosen project is not opened.
            hub->CloseAll();
        } catch (const EAbort &) {
            return;
        }
        hub->OpenFile(project, true);
    });
    TReopenLists &reopen = hub->ReopenLists();
    // The lists can ask for an entry after the personality has gone; they then get null instead of
    // an action.
    reopen.MakeEntryAction = [personality](const TReopenLists::TEntry &entry) -> TAction * {
        if (!personality)
            return nullptr;
        TAction *command = personality->Action(entry.Project ? QStringLiteral("FileReopenProjectCommand")
                                                             : QStringLiteral("FileReopenItemCommand"));
        // Each entry gets an action of its own, since the shared handler tells entries apart by
        // the tag of the action passed to it. The personality owns it.
        auto *action = new TAction(command->Name(), static_cast<QObject *>(personality.data()));
        // The handler is copied when the entry is made, so both reopen commands need their
        // handlers before the first RefreshReopenMenu.
        action->OnExecute = command->OnExecute;
        action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        return action;
    };
    hub->SetRefreshReopenMenuHook([hub] { hub->RefreshReopenMenu(); });

    // These first refreshes come last because they use the hooks set above.
    hub->RefreshReopenMenu();
    hub->RefreshBrowseHistoryMenus();
    hub->RefreshDesktopMenu();
    return commands;
}
