#include "shell/browser/VirtualSiteInit.h"

#include "shell/browser/VirtualSite.h"
#include "shell/browser/uWebBrowser.h"

#include <QUrl>

void InitVirtualSite()
{
    if (IsLocalScheme(QStringLiteral("app")))
        return;
    RegisterLocalScheme(QStringLiteral("app"), [](const QUrl &url) {
        TLocalSchemeReply reply;
        // A handler that fails (a missing file) answers nothing.
        const TAppContent content = LoadAppData(ParseAppURL(url.toString(QUrl::FullyEncoded)));
        reply.Found = true;
        reply.Data = content.Data;
        reply.MimeType = content.MimeType.toLatin1();
        return reply;
    });
}
