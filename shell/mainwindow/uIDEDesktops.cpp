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
#include "widgets/uFramePlacement.h"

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

// The tool windows that were docked in the main window when it became
// only its strip of menu and tool bars, and of those the ones in front of
// their tab group. A dock area has no room in that strip: left shown, its
// windows and tab bars would lie over the tool bars and take their clicks.
struct TStrippedToolWindows
{
    QList<QPointer<QDockWidget>> Hidden;
    QList<QPointer<QDockWidget>> Front;
};

TStrippedToolWindows &strippedToolWindows()
{
    static TStrippedToolWindows windows;
    return windows;
}

// Hides every tool window docked in the main window, remembering it.
void hideDockedToolWindows()
{
    TStrippedToolWindows &stripped = strippedToolWindows();
    for (QDockWidget *dock : MainForm->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dock->isFloating() || dock->isHidden() || MainForm->dockWidgetArea(dock) == Qt::NoDockWidgetArea)
            continue;
        stripped.Hidden.append(dock);
        // A window behind another of its tab group lies off the window.
        if (dock->geometry().right() >= 0 && dock->geometry().bottom() >= 0)
            stripped.Front.append(dock);
        dock->hide();
    }
}

// Shows the remembered tool windows that are still docked and hidden, the
// ones that were in front of their tab groups last, so they are in front
// again.
void showStrippedToolWindows()
{
    TStrippedToolWindows stripped = std::exchange(strippedToolWindows(), {});
    auto stillDocked = [](QDockWidget *dock) {
        return dock && dock->isHidden() && !dock->isFloating()
               && MainForm->dockWidgetArea(dock) != Qt::NoDockWidgetArea;
    };
    for (QDockWidget *dock : std::as_const(stripped.Hidden))
        if (stillDocked(dock) && !stripped.Front.contains(dock))
            dock->show();
    for (QDockWidget *dock : std::as_const(stripped.Front))
        if (stillDocked(dock)) {
            dock->show();
            dock->raise();
        }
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
// edit window's bottom edge.
void dockEditWindow()
{
    QWidget *window = mainEditWindow();
    if (!window || window->parentWidget())
        return;
    const QRect form = MainForm->geometry();
    const QRect edit = window->geometry();
    const QRect bounds(QPoint(form.left(), form.top()), QPoint(form.right(), std::max(form.bottom(), edit.bottom())));
    window->hide();
    window->setParent(MainForm->contentpanel, Qt::Widget);
    MainForm->contentpanel->layout()->addWidget(window);
    MainForm->setMinimumHeight(0);
    MainForm->setMaximumHeight(QWIDGETSIZE_MAX);
    MainForm->setProperty(ToolBarStripOnly, false);
    MainForm->setGeometry(bounds);
    showStrippedToolWindows();
    window->show();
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

// Makes the edit window a window of its own in the main window's former
// place; the main window keeps only its strip of menu and tool bars.
void undockEditWindow()
{
    QWidget *window = mainEditWindow();
    if (!window || window->parentWidget() != MainForm->contentpanel)
        return;
    const QRect formFrame = MainForm->frameGeometry();
    window->hide();
    MainForm->contentpanel->layout()->removeWidget(window);
    window->setParent(nullptr, Qt::Window);
    window->setWindowTitle(MainForm->windowTitle());
    hideDockedToolWindows();
    MainForm->setProperty(ToolBarStripOnly, true);
    const int strip = std::max(1, toolbarStripHeight(MainForm));
    MainForm->setFixedHeight(strip);
    // The edit window takes the rest of the main window's former place
    // below the strip, frame to frame (placed again once the window manager
    // framed it): its bottom stays where the main window's was, on the
    // screen, and docking it again gives the main window back its height.
    QRect former = formFrame;
    if (QScreen *screen = MainForm->screen())
        former = former.intersected(screen->availableGeometry());
    TFramePlacement::Place(window, [bottom = former.bottom()](const QMargins &) {
        const QRect main = MainForm ? MainForm->frameGeometry() : QRect();
        return QRect(QPoint(main.left(), main.bottom() + 1), QPoint(main.right(), std::max(bottom, main.bottom() + 2)));
    });
    static QPointer<TDockBackOnClose> dockBack;
    if (!dockBack)
        dockBack = new TDockBackOnClose(qApp);
    window->installEventFilter(dockBack);
    window->show();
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
            if (::MainForm)
                ApplyDefaultLayout(::MainForm);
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
            // A layout loaded while the edit window floats may dock tool
            // windows into the strip again.
            if (::MainForm && !editWindowDocked())
                hideDockedToolWindows();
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
