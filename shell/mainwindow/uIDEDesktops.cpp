#include "shell/mainwindow/uIDEDesktops.h"

#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "services/uCommon.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uSourceModule.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>
#include <utility>

void RefreshItemMenu(TActionClientItem *item)
{
    if (!item)
        return;
    if (item->Menu())
        TActionMainMenuBar::FillMenu(item->Menu(), item);
    else if (item->Bar())
        item->Bar()->Changed();
}

namespace {

// The edit window of the IDE's main window, when both exist.
QWidget *mainEditWindow()
{
    return MainForm && MainForm->FMainEditWindow ? MainForm->FMainEditWindow->Window() : nullptr;
}

// An undocked edit window is never made lower than this.
constexpr int MinEditHeight = 120;

// The height of the strip of menu bar and tool bars at the main window's top.
int toolbarStripHeight(TMainForm *form)
{
    int bottom = form->menuBar() && form->menuBar()->isVisible() ? form->menuBar()->geometry().bottom() + 1 : 0;
    for (QToolBar *bar : form->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && !bar->isFloating() && form->toolBarArea(bar) == Qt::TopToolBarArea)
            bottom = std::max(bottom, bar->geometry().bottom() + 1);
    return bottom;
}

bool editWindowDocked()
{
    QWidget *window = mainEditWindow();
    return !window || window->parentWidget();
}

// The tool windows that undocking the edit window took out of the main
// window; docking it again puts those still floating back in their places.
QList<QPointer<QDockWidget>> &floatedByUndock()
{
    static QList<QPointer<QDockWidget>> windows;
    return windows;
}

// View > Dock Edit Window is checked exactly while the edit window is
// docked, whichever way it came there (the command, a desktop, closing the
// floating window).
void showDockingState()
{
    if (::BasePersonality)
        if (QAction *command = ::BasePersonality->Action(QStringLiteral("ViewDockEditWindowCommand")))
            command->setChecked(editWindowDocked());
}

// Puts the edit window back into the main window, which grows down to the
// lowest bottom edge of the edit window and the tool windows the undocking
// floated; those dock again where they were.
void dockEditWindow()
{
    QWidget *window = mainEditWindow();
    if (!window || window->parentWidget())
        return;
    const QRect form = MainForm->geometry();
    int bottom = std::max(form.bottom(), window->geometry().bottom());
    for (const QPointer<QDockWidget> &dock : std::as_const(floatedByUndock()))
        if (dock && dock->isFloating() && dock->isVisible())
            bottom = std::max(bottom, dock->geometry().bottom());
    const QRect bounds(QPoint(form.left(), form.top()), QPoint(form.right(), bottom));
    window->hide();
    window->setParent(MainForm->contentpanel, Qt::Widget);
    MainForm->contentpanel->layout()->addWidget(window);
    MainForm->setMinimumHeight(0);
    MainForm->setMaximumHeight(QWIDGETSIZE_MAX);
    MainForm->setGeometry(bounds);
    window->show();
    const QList<QPointer<QDockWidget>> floated = std::exchange(floatedByUndock(), {});
    for (const QPointer<QDockWidget> &dock : floated)
        if (dock && dock->isFloating())
            dock->setFloating(false);
    showDockingState();
}

// Closing the undocked edit window of the main window puts it back into
// the main window: that edit window lives as long as the main window.
class TDockBackOnClose : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched == mainEditWindow() && !editWindowDocked()) {
            event->ignore();
            QMetaObject::invokeMethod(qApp, [] { dockEditWindow(); }, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
};

// While the edit window is undocked the main window is only its strip of
// menu and tool bars: a tool window shown in its place there (a command,
// a layout) floats instead, in the middle of the screen.
class TFloatOutOfStrip : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !editWindowDocked())
            if (auto *dock = qobject_cast<QDockWidget *>(watched); dock && !dock->isFloating())
                QMetaObject::invokeMethod(this, [dock = QPointer<QDockWidget>(dock)] { floatOutOfStrip(dock); },
                                          Qt::QueuedConnection);
        return false;
    }

private:
    static void floatOutOfStrip(QDockWidget *dock)
    {
        if (!dock || dock->isFloating() || dock->isHidden() || editWindowDocked() || !MainForm
            || MainForm->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            return;
        const QScreen *screen = MainForm->screen();
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size = dock->sizeHint()
                               .expandedTo(QSize(320, 240))
                               .boundedTo(QSize(std::max(320, work.width() / 2), std::max(240, work.height() / 2)));
        dock->setFloating(true);
        dock->setGeometry(QRect(QPoint(0, 0), size).translated(work.center() - QPoint(size.width() / 2, size.height() / 2)));
        floatedByUndock().append(dock);
    }
};

// A tool window open in the main window's dock areas: the place on the
// screen where its group is seen, and whether it is the one in front (the
// others of a tab group lie outside the main window).
struct TDockedWindow
{
    QDockWidget *Dock;
    QRect Place;
    bool Front;
};

QList<TDockedWindow> dockedToolWindows(QMainWindow *form)
{
    const auto inFront = [form](QDockWidget *dock) { return dock->geometry().intersects(form->rect()); };
    QList<TDockedWindow> docked;
    for (QDockWidget *dock : form->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dock->isFloating() || dock->isHidden() || form->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            continue;
        QDockWidget *front = dock;
        for (QDockWidget *member : TabGroupOf(dock))
            if (inFront(member))
                front = member;
        docked.append({dock, QRect(front->mapToGlobal(QPoint(0, 0)), front->size()), front == dock});
    }
    return docked;
}

// Makes the edit window a window of its own where it was seen in the main
// window; the main window keeps only its strip of menu and tool bars. The
// strip has no room for docked tool windows: each floats where it was seen,
// beside the edit window rather than over it.
void undockEditWindow()
{
    QWidget *window = mainEditWindow();
    if (!window || window->parentWidget() != MainForm->contentpanel)
        return;
    MainForm->layout()->activate();
    const QRect seen(window->mapToGlobal(QPoint(0, 0)), window->size());
    const int titleHeight = std::max(0, MainForm->geometry().top() - MainForm->frameGeometry().top());
    const QList<TDockedWindow> docked = dockedToolWindows(MainForm);
    window->hide();
    MainForm->contentpanel->layout()->removeWidget(window);
    window->setParent(nullptr, Qt::Window);
    window->setWindowTitle(MainForm->windowTitle());
    const int strip = std::max(1, toolbarStripHeight(MainForm));
    MainForm->setFixedHeight(strip);
    // The frame goes under the strip; the window's bottom edge stays.
    const int frameTop = MainForm->geometry().top() + strip + 1;
    const int top = frameTop + titleHeight;
    window->setGeometry(QRect(seen.left(), top, seen.width(), std::max(MinEditHeight, seen.bottom() + 1 - top)));
    window->move(seen.left(), frameTop);
    for (const TDockedWindow &entry : docked) {
        entry.Dock->setFloating(true);
        // Its frame where the window was: the title bar takes the top.
        entry.Dock->setGeometry(entry.Place.adjusted(0, std::min(titleHeight, entry.Place.height() / 2), 0, 0));
        floatedByUndock().append(entry.Dock);
    }
    // A tab group's windows lie on one another, the one that was in front
    // on top.
    for (const TDockedWindow &entry : docked)
        if (entry.Front)
            entry.Dock->raise();
    static QPointer<TFloatOutOfStrip> outOfStrip;
    if (!outOfStrip)
        outOfStrip = new TFloatOutOfStrip(qApp);
    for (QDockWidget *dock : MainForm->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
        dock->installEventFilter(outOfStrip);
    static QPointer<TDockBackOnClose> dockBack;
    if (!dockBack)
        dockBack = new TDockBackOnClose(qApp);
    window->installEventFilter(dockBack);
    window->show();
    // The edit window keeps the user's work: it, not a tool window that
    // floated a moment before it, is the active window.
    window->activateWindow();
    showDockingState();
}

}  // namespace

void TIDEIntf::TDesktopPartsDeleter::operator()(TIDEDesktopParts *parts) const
{
    delete parts;
}

TIDEDesktopParts &TIDEIntf::DesktopParts() const
{
    if (!FDesktopParts) {
        FDesktopParts.reset(new TIDEDesktopParts());
        auto *hub = const_cast<TIDEIntf *>(this);
        FDesktopParts->Browse.OnOpenFileAt = [hub](const QString &fileName, int column, int line) {
            hub->OpenFileAt(fileName, QPoint(column, line), true, true);
        };
        FDesktopParts->Reopen.OnChanged = [hub] { hub->RefreshReopenMenu(); };
        TDesktops &desktops = FDesktopParts->Desktops;
        desktops.OnDesktopsChanged = [hub] { hub->RefreshDesktopMenu(); };
        // What a damaged desktop file said that could not be used.
        desktops.OnProblem = [hub](const QString &text) { hub->LogEvent(text, clRed); };
        desktops.IsEditWindowDocked = [] { return editWindowDocked(); };
        desktops.SetEditWindowDocked = [](bool docked) {
            if (docked)
                dockEditWindow();
            else
                undockEditWindow();
        };
        desktops.ApplyDefaultLayout = [] {
            if (!::MainForm)
                return;
            // The IDE's arrangement is made in the whole main window; with
            // the edit window undocked, that arrangement floats as the
            // undocking leaves it.
            const bool undocked = !editWindowDocked();
            if (undocked)
                dockEditWindow();
            ApplyDefaultLayout(::MainForm);
            if (undocked)
                undockEditWindow();
        };
        desktops.OnAfterLoad = [hub] {
            // Files dropped anywhere open in the IDE again.
            if (hub->MainForm())
                hub->RegisterDropTarget(hub->MainForm()->Window());
            if (QWidget *edit = mainEditWindow())
                hub->RegisterDropTarget(edit);
            hub->RegisterModuleDropTargets();
            if (::MainForm)
                ShowWholeTabCaptions(::MainForm);
        };
    }
    // The main window's layout is what a desktop keeps.
    if (!FDesktopParts->Desktops.FMainForm && FMainForm)
        FDesktopParts->Desktops.FMainForm = qobject_cast<QMainWindow *>(FMainForm->Window());
    return *FDesktopParts;
}

void TIDEIntf::SetMainForm(TMainFormIntf *mainForm)
{
    FMainForm = mainForm;
    // The desktops find the new main window when they are next used.
    if (FDesktopParts)
        FDesktopParts->Desktops.FMainForm = nullptr;
}

TReopenLists &TIDEIntf::ReopenLists()
{
    return DesktopParts().Reopen;
}

TBrowseHistory &TIDEIntf::BrowseHistory()
{
    return DesktopParts().Browse;
}

TDesktops &TIDEIntf::Desktops()
{
    return DesktopParts().Desktops;
}

// ---- Reopen lists -------------------------------------------------------------------

void TIDEIntf::LoadReopenLists()
{
    ReopenLists().LoadReopenLists();
}

void TIDEIntf::SaveReopenLists()
{
    ReopenLists().SaveReopenLists();
}

void TIDEIntf::AddReopenFile(const QString &fileName)
{
    ReopenLists().AddReopenFile(fileName);
}

void TIDEIntf::AddReopenProject(const QString &fileName)
{
    ReopenLists().AddReopenProject(fileName);
}

void TIDEIntf::RemoveFromReopenLists(const QString &fileName)
{
    ReopenLists().RemoveFromReopenLists(fileName);
}

void TIDEIntf::RefreshReopenMenu()
{
    // Nothing until File > Reopen exists.
    TActionClientItem *menu = FReopenMenu.get();
    if (!menu)
        return;
    TActionClientItem *dropDown = FReopenDropDown.get();
    TAction *customize = ::BasePersonality ? ::BasePersonality->Action(QStringLiteral("FileReopenCustomizeCommand"))
                                           : nullptr;
    ReopenLists().RefreshReopenMenu(menu, dropDown, ::BasePersonality ? ::BasePersonality->reopenMenu : nullptr,
                                    customize);
    RefreshItemMenu(menu);
    RefreshItemMenu(dropDown);
}

// ---- Navigation history ---------------------------------------------------------------

void TIDEIntf::AddBrowseHistoryEntry(const QString &fileName, int column, int line)
{
    BrowseHistory().AddBrowseHistoryEntry(fileName, column, line);
}

void TIDEIntf::AddCurrentPositionToHistory()
{
    auto *module = qobject_cast<TSourceModule *>(GetActiveModule());
    if (!module || !module->FEditor)
        return;
    const QPoint caret = module->FEditor->CaretPos();
    AddBrowseHistoryEntry(module->GetFileName(), caret.x() + 1, caret.y() + 1);
}

void TIDEIntf::GotoBrowseHistoryEntry()
{
    BrowseHistory().GotoBrowseHistoryEntry();
}

void TIDEIntf::RefreshBrowseHistoryMenus()
{
    BrowseHistory().RefreshBrowseHistoryMenus();
}

// ---- Desktops ---------------------------------------------------------------------------

bool TIDEIntf::SaveDesktop(const QString &fileName)
{
    return Desktops().SaveDesktop(fileName);
}

bool TIDEIntf::LoadDesktop(const QString &fileName)
{
    return Desktops().LoadDesktop(fileName);
}

bool TIDEIntf::SaveDesktopAs(const QString &name)
{
    return Desktops().SaveDesktopAs(name);
}

void TIDEIntf::LoadNamedDesktop(const QString &name)
{
    Desktops().LoadNamedDesktop(name);
}

void TIDEIntf::LoadCurrentDesktop()
{
    Desktops().LoadCurrentDesktop();
}

bool TIDEIntf::DeleteDesktop(const QString &name)
{
    return Desktops().DeleteDesktop(name);
}

void TIDEIntf::SaveTempDesktop()
{
    Desktops().SaveTempDesktop();
}

void TIDEIntf::RestoreTempDesktop()
{
    Desktops().RestoreTempDesktop();
}

void TIDEIntf::LoadDebugDesktop()
{
    Desktops().LoadDebugDesktop();
}

bool TIDEIntf::SaveCurrentDesktopAtExit()
{
    return Desktops().SaveCurrentDesktopAtExit();
}

QString TIDEIntf::GetCurrentDesktopName() const
{
    return TDesktops::GetCurrentDesktopName();
}

QString TIDEIntf::GetDebugDesktopName() const
{
    return TDesktops::GetDebugDesktopName();
}

void TIDEIntf::SetCurrentDesktopName(const QString &name)
{
    TDesktops::SetCurrentDesktopName(name);
}

void TIDEIntf::SetDebugDesktopName(const QString &name)
{
    TDesktops::SetDebugDesktopName(name);
}

void TIDEIntf::RefreshDesktopMenu()
{
    TActionClientItem *save = ::BasePersonality ? ::BasePersonality->FSaveDesktopMenuItem.get() : nullptr;
    if (!save)
        return;
    Desktops().RefreshDesktopMenu(save);
    RefreshItemMenu(save->Parent());
}

// ---- Edit window -----------------------------------------------------------------------

bool TIDEIntf::IsEditWindowDocked() const
{
    const TDesktops &desktops = DesktopParts().Desktops;
    return desktops.IsEditWindowDocked ? desktops.IsEditWindowDocked() : true;
}

void TIDEIntf::DockEditWindow()
{
    TDesktops &desktops = Desktops();
    if (desktops.SetEditWindowDocked && !IsEditWindowDocked())
        desktops.SetEditWindowDocked(true);
}

void TIDEIntf::UndockEditWindow()
{
    TDesktops &desktops = Desktops();
    if (desktops.SetEditWindowDocked && IsEditWindowDocked())
        desktops.SetEditWindowDocked(false);
}

void TIDEIntf::ToggleEditWindowDocking()
{
    if (IsEditWindowDocked())
        UndockEditWindow();
    else
        DockEditWindow();
}

// ---- User folder and tool windows ---------------------------------------------------------

void TIDEIntf::PrepareUserFolder()
{
    ResetToolbarsOnNewBuild();
    TDesktops::PrepareUserFolder(QCoreApplication::applicationDirPath(), GetInstallRoot(), GetUserDataDir());
}

void TIDEIntf::ShowToolWindow(QDockWidget *window, bool withTabSiblings)
{
    ::ShowToolWindow(window, withTabSiblings);
}
