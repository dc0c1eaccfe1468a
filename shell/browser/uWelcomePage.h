#pragma once
// The welcome page tab: a module that hosts the welcome page's browser
// form (uWelcomePageTools). The hub creates it at the main window's first
// showing and when View > Welcome Page asks for it after it was closed.

#include "shell/hub/uHubLinks.h"
#include "shell/hub/uModules.h"

class TfrmWelcomePageTools;
class TWebBrowser;

class TWelcomePageModule : public TModule, public TWelcomePageIntf
{
    Q_OBJECT
public:
    TWelcomePageModule();
    ~TWelcomePageModule() override;

    TfrmWelcomePageTools *FTools = nullptr;
    int FImageIndex = -1;

    // TWelcomePageIntf
    void SetupView() override;
    void Navigate(const QString &url) override;
    QString BrowserURL() const override;
    QString AddressText() const override;
    void Home() override;
    bool FirstPageLoading() const override;

    // TModule
    int GetImageIndex() override { return FImageIndex; }
    bool IsModified() override { return false; }
    void Activated() override;
    // The page shows the "Repository" part of the palette, an empty
    // Structure window and a status bar of two panels (the first takes
    // the browser's status text) without the macro buttons.
    void UpdateToolPalette() override;
    void UpdateStructureView() override;
    void UpdateStatusBar() override;

    // The page's browser (made on first use).
    TWebBrowser *Browser() const;
};

// Makes the welcome page the hub's (the program's start-up step): its
// module class, and the "app" and "qvx" schemes when they are not yet
// registered.
void RegisterWelcomePage(class TIDEIntf *hub);
