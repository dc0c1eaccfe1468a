#pragma once
// The browser that serves the in-process "app" scheme: giving it a site
// makes that site the one every "app" request of the process is answered
// from (see VirtualSite). The scheme itself is registered at program start
// (VirtualSiteInit).

#include "shell/browser/VirtualSite.h"
#include "shell/browser/uWebBrowser.h"

#include <QPointer>

class TAPPWebBrowser : public TWebBrowser
{
    Q_OBJECT
public:
    explicit TAPPWebBrowser(QWidget *parent = nullptr, const TWebEngineViewSettings &settings = {},
                            TNavigationFilter acceptNavigation = {});

    TVirtualSite *VirtualSite() const { return FVirtualSite; }
    // Stores the reference (not owned) and makes the site current.
    void SetVirtualSite(TVirtualSite *site);

private:
    QPointer<TVirtualSite> FVirtualSite;
};
