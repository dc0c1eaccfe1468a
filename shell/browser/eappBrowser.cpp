/*
 * Remembers the virtual site given to a browser and makes it the current one, from which "app"
 * requests are answered.
 */
#include "shell/browser/eappBrowser.h"

#include "shell/browser/VirtualSite.h"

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
