/*
 * Pairs the path of each option page with the meta-object of its frame class, a "|" separating the
 * levels of a path, and hands the pairs to the hub in list order.
 */
#include "php_personality/uPHPOptionPages.h"

#include "editor/uFormatterOptionPages.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "php_personality/uBrowserOptions.h"
#include "php_personality/uCharsetOptions.h"
#include "php_personality/uWebserverOptions.h"

QList<QPair<QString, const QMetaObject *>> PHPOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString php = QStringLiteral("PHP");
    const QString bar = QStringLiteral("|");
    QList<QPair<QString, const QMetaObject *>> pages{
        {env + bar + strsBrowsers, &TBrowserOptionsFrame::staticMetaObject},
        // The form designer's page: the designer brings its class.
        {env + bar + strsDesigner, nullptr},
        {php, &TCharsetOptions::staticMetaObject},
        {php + bar + strsInternalWebserver, &TWebServerOptions::staticMetaObject},
    };
    return pages + FormatterOptionPages();
}

void RegisterPHPOptionPages(TIDEIntf *hub)
{
    if (!hub)
        return;
    // The designer's entry is passed on with its null class, so RegisterOptionsPage has to accept
    // a path without one.
    for (const auto &[path, frameClass] : PHPOptionPages())
        hub->RegisterOptionsPage(path, frameClass);
}
