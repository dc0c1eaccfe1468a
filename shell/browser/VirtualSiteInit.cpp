/*
 * Connects the "app" scheme to the current virtual site: a request URL is parsed, its content
 * loaded and the result packed into a scheme reply.
 */
#include "shell/browser/VirtualSiteInit.h"

#include "shell/browser/VirtualSite.h"
#include "shell/browser/uWebBrowser.h"

#include <QUrl>

TLocalSchemeReply ServeAppRequest(const QUrl &url)
{
    TLocalSchemeReply reply;
    // A handler that fails (a missing file) answers nothing.
    const TAppRequest request = ParseAppURL(url.toString(QUrl::FullyEncoded));
    const TAppContent content = LoadAppData(request);
    reply.Found = true;
    reply.Data = content.Data;
    reply.MimeType = (content.MimeType.isEmpty() ? MimeTypeForFile(request.Path) : content.MimeType).toLatin1();
    return reply;
}

void InitVirtualSite()
{
    // A repeated call returns here, so the scheme is not registered twice.
    if (IsLocalScheme(QStringLiteral("app")))
        return;
    RegisterLocalScheme(QStringLiteral("app"), ServeAppRequest);
}
