/*
 * Hosts the welcome page as a module whose browser work lies in a TfrmWelcomePageTools that it
 * owns. SetupView moves that form's content panel into the module's view; navigation calls go
 * straight to the form, and the update methods fit the hub's palette, structure window and status
 * bar to the page. RegisterWelcomePage runs first, at start-up, so that the hub can make the
 * module later.
 */
#include "shell/browser/uWelcomePage.h"

#include "shell/browser/VirtualSiteInit.h"
#include "shell/browser/eappBrowser.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uShellLinks.h"
#include "shell/hub/uStatusPanels.h"
#include "widgets/uThemingSupport.h"
#include "shell/browser/uWelcomePageTools.h"

#include <QApplication>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString welcomeTitle()
{
    if (ThemeSupport && !ThemeSupport->TitleWelcomePage().isEmpty())
        return ThemeSupport->TitleWelcomePage();
    return QStringLiteral("Welcome Page");
}

}  // namespace

TWelcomePageModule::TWelcomePageModule()
{
    setObjectName(QStringLiteral("WelcomePage"));
    // The welcome page is never a new file.
    FIsNew = false;
    FTools = new TfrmWelcomePageTools(IDEIntf());
    // The form sets the tab's caption through this pointer when the page's title changes; without
    // it titles are dropped.
    FTools->FWelcomeModule = this;
    FImageIndex = IDEIntf()->AddFileTypeImage(welcomeTitle(),
                                              QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon));
}

TWelcomePageModule::~TWelcomePageModule()
{
    // The browser goes before the objects its pages reach.
    FTools->FreeBrowser();
    delete FTools;
    // Another module may have taken the place since, so the hub's entry is cleared only while it
    // still names this one.
    if (TIDEIntf *hub = Hub(); hub && hub->WelcomePage() == this)
        hub->SetWelcomePage(nullptr);
}

void TWelcomePageModule::SetupView()
{
    SetCaption(welcomeTitle());
    QWidget *view = GetView(0);
    if (!view)
        return;
    if (!view->layout()) {
        auto *layout = new QVBoxLayout(view);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Changing a widget's parent hides it, hence the show() below; the Show event is also what
    // sets off the making of the browser.
    FTools->pnContent->setParent(view);
    view->layout()->addWidget(FTools->pnContent);
    FTools->pnContent->show();
}

void TWelcomePageModule::Navigate(const QString &url)
{
    FTools->Navigate(url);
}

QString TWelcomePageModule::BrowserURL() const
{
    return FTools->BrowserURL();
}

QString TWelcomePageModule::AddressText() const
{
    return FTools->AddressText();
}

void TWelcomePageModule::Home()
{
    // The toolbar's own command is used, so this works before the browser exists too: the address
    // then waits.
    FTools->BrowserHomeCommand->trigger();
}

bool TWelcomePageModule::FirstPageLoading() const
{
    return FTools->FirstPageLoading();
}

TWebBrowser *TWelcomePageModule::Browser() const
{
    return FTools->browser();
}

void TWelcomePageModule::Activated()
{
    TModule::Activated();
    // HasBrowser() is asked first because browser() would make one.
    if (FTools->HasBrowser())
        FTools->browser()->updateGeometry();
}

void TWelcomePageModule::UpdateToolPalette()
{
    TModule::UpdateToolPalette();
    if (TIDEIntf *hub = Hub())
        hub->SetPaletteCategory(QStringLiteral("Repository"), false);
}

void TWelcomePageModule::UpdateStructureView()
{
    if (TToolWindowsLink *tools = Hub() ? Hub()->ToolWindows() : nullptr)
        tools->ShowStructureTree(true);
}

void TWelcomePageModule::UpdateStatusBar()
{
    TModule::UpdateStatusBar();
    TIDEIntf *hub = Hub();
    if (!hub)
        return;
    if (hub->MainEditWindow())
        if (QWidget *macros = hub->MainEditWindow()->MacroToolbar())
            macros->setVisible(false);
    if (QStatusBar *statusBar = hub->GetStatusBar())
        SetStatusPanels(statusBar, {298, 800});
}

void RegisterWelcomePage(TIDEIntf *hub)
{
    // Both schemes must be known before the web engine's module loads, since they are handed to it
    // at that moment.
    InitVirtualSite();
    RegisterWelcomePageScheme();
    if (hub)
        hub->SetWelcomePageClass(ModuleClass<TWelcomePageModule>());
}
