#include "shell/eappBrowser.h"

#include "shell/VirtualSite.h"

TAPPWebBrowser::TAPPWebBrowser(QWidget *parent, const TWebEngineViewSettings &settings,
                               TNavigationFilter acceptNavigation)
    : TWebBrowser(parent, settings, std::move(acceptNavigation))
{
}

void TAPPWebBrowser::SetVirtualSite(TVirtualSite *site)
{
    FVirtualSite = site;
    SetCurrentVirtualSite(site);
}
