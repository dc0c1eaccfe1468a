/*
 * Implements the part of the hub that remembers the user's work, mostly by forwarding to the
 * objects held in TIDEDesktopParts. DesktopParts builds that struct on first use and wires its
 * callbacks back to the hub, so a chosen history entry opens a file and a change of desktops
 * refreshes the menu. Menu and docking operations rely on callbacks that may be unset, and each
 * tests for them before the call.
 */
#include "shell/uIDEDesktops.h"

#include "editor/uCodeEditor.h"
#include "shell/uCommon.h"
#include "shell/uCreateToolWindows.h"
#include "shell/uIDEIntf.h"
#include "shell/uSourceModule.h"

#include <QCoreApplication>

// Const methods such as IsEditWindowDocked come through here too, so the first call may build the
// parts from a const hub. The const_cast is there because the callbacks need a hub they can
// change.
TIDEDesktopParts &TIDEIntf::DesktopParts() const
{
    if (!FDesktopParts) {
        FDesktopParts = std::make_unique<TIDEDesktopParts>();
        auto *hub = const_cast<TIDEIntf *>(this);
        // The bare hub pointer is enough because the hub owns the parts and with them this
        // callback. The column travels as x and the line as y.
        FDesktopParts->Browse.OnOpenFileAt = [hub](const QString &fileName, int column, int line) {
            hub->OpenFileAt(fileName, QPoint(column, line), true, true);
        };
        FDesktopParts->Desktops.OnDesktopsChanged = [hub] { hub->RefreshDesktopMenu(); };
    }
    return *FDesktopParts;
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
    ReopenLists().RefreshReopenMenu();
}

// ---- Navigation history ---------------------------------------------------------------

void TIDEIntf::AddBrowseHistoryEntry(const QString &fileName, int column, int line)
{
    BrowseHistory().AddBrowseHistoryEntry(fileName, column, line);
}

void TIDEIntf::AddCurrentPositionToHistory()
{
    // The cast gives null both when no module is active and when the active one is not a source
    // module; neither adds an entry.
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

// The four name accessors call static functions of TDesktops, so they do not cause the desktop
// parts to be built.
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
    TIDEDesktopParts &parts = DesktopParts();
    // Until the menus have supplied this callback there is no item to list the desktops before, so
    // the refresh is skipped.
    if (parts.SaveDesktopMenuItem)
        parts.Desktops.RefreshDesktopMenu(parts.SaveDesktopMenuItem());
}

// ---- Edit window -----------------------------------------------------------------------

bool TIDEIntf::IsEditWindowDocked() const
{
    const TDesktops &desktops = DesktopParts().Desktops;
    // With no callback installed the edit window counts as docked.
    return desktops.IsEditWindowDocked ? desktops.IsEditWindowDocked() : true;
}

void TIDEIntf::DockEditWindow()
{
    TDesktops &desktops = Desktops();
    // The setter runs only on a real change of state; docking a docked window does nothing.
    if (desktops.SetEditWindowDocked && !IsEditWindowDocked())
        desktops.SetEditWindowDocked(true);
}

void TIDEIntf::UndockEditWindow()
{
    TDesktops &desktops = Desktops();
    if (desktops.SetEditWindowDocked && IsEditWindowDocked())
        desktops.SetEditWindowDocked(false);
}

// Without callbacks this has no effect: the window counts as docked, so the undock branch is
// taken, and that finds no setter to call.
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
    TIDEDesktopParts &parts = DesktopParts();
    // The tool bar reset has to come before the folder is prepared, as the callback's contract in
    // TIDEDesktopParts says.
    if (parts.ResetToolbarsOnNewBuild)
        parts.ResetToolbarsOnNewBuild();
    TDesktops::PrepareUserFolder(QCoreApplication::applicationDirPath(), GetInstallRoot(), GetUserDataDir());
}

// The leading :: selects the free function. Without it the name would resolve to this method,
// which would call itself without end.
void TIDEIntf::ShowToolWindow(QDockWidget *window, bool withTabSiblings)
{
    ::ShowToolWindow(window, withTabSiblings);
}
