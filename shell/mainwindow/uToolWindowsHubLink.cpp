#include "shell/mainwindow/uToolWindowsHubLink.h"

#include "platform/ColorText.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/mainwindow/uSplash.h"
#include "shell/models/uWatchGroups.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uStructure.h"

#include <QDockWidget>
#include <QMetaObject>

void TToolWindowsHubLink::RemoveAllRefactorings()
{
    // The content comes from the PHP personality, which the shell does not
    // know: it is asked by name.
    if (QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("Refactorings")))
        if (QWidget *content = window->widget())
            QMetaObject::invokeMethod(content, "RemoveAll");
}

// ---- The hub's link ----------------------------------------------------------------

void TToolWindowsHubLink::ShowStructureTree(bool clear)
{
    if (auto *structure = qobject_cast<TStructure *>(ToolWindows().Structure.data()))
        structure->ShowStructureTree(clear);
}

void TToolWindowsHubLink::HideHTMLToolbar()
{
    // It goes as the next module comes, before that module's views are laid
    // out and shown: left to the bar's own idle check, it went a moment
    // later and everything below it jumped up under the user's pointer.
    auto *edit = IDEIntf() ? dynamic_cast<TEditWindow *>(IDEIntf()->MainEditWindow()) : nullptr;
    if (!edit || !edit->clientPanel)
        return;
    if (auto *bar = edit->clientPanel->findChild<QWidget *>(QStringLiteral("htmlcontrolbar"), Qt::FindDirectChildrenOnly))
        bar->hide();
}

void TToolWindowsHubLink::LogEvent(const QString &text, int kind)
{
    if (!ToolWindows().EventLog)
        return;
    ToolWindows().EventLog->AddLine(text, TColor(kind));
    // An error comes forward (its tab over the others), without taking
    // the keyboard from where the user works.
    if (TColor(kind) == clRed) {
        ToolWindows().EventLog->show();
        ToolWindows().EventLog->raise();
    }
}

void TToolWindowsHubLink::ClearEventLog()
{
    if (ToolWindows().EventLog)
        ToolWindows().EventLog->Clear();
}

void TToolWindowsHubLink::SetProjectManagerCaption(const QString &caption)
{
    // A tab showing the window follows its title.
    if (QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("ProjectManager")))
        window->setWindowTitle(caption);
}

void TToolWindowsHubLink::ResetWatchList()
{
    WatchGroups().ResetGroups();
}

bool TToolWindowsHubLink::ProjectManagerExists() const
{
    return TIDEIntf::ToolWindow(QStringLiteral("ProjectManager")) != nullptr;
}

void TToolWindowsHubLink::ShowSplash()
{
    ShowSplashScreen();
}

void TToolWindowsHubLink::HideSplash()
{
    HideSplashScreen();
}

void TToolWindowsHubLink::ShowHelpBrowser(const QString &url)
{
    OpenHelpBrowser(url);
}

void TToolWindowsHubLink::FreeToolWindows()
{
    ::FreeToolWindows();
}

// ---- The palette through the hub's link -------------------------------------------

bool TToolWindowsHubLink::PaletteExists() const
{
    TIDEIntf *hub = ExistingIDEIntf();
    return hub && hub->ToolPaletteLink() && TIDEIntf::ToolWindow(QStringLiteral("ToolPalette"));
}

QString TToolWindowsHubLink::PaletteCategory() const
{
    return PaletteExists() ? ExistingIDEIntf()->ToolPaletteLink()->PaletteCategory() : QString();
}

bool TToolWindowsHubLink::PaletteNonVisualOnly() const
{
    return PaletteExists() && ExistingIDEIntf()->ToolPaletteLink()->PaletteNonVisualOnly();
}

void TToolWindowsHubLink::SetPaletteCategory(const QString &category, bool nonVisualOnly)
{
    if (PaletteExists())
        ExistingIDEIntf()->ToolPaletteLink()->SetPaletteCategory(category, nonVisualOnly);
}
