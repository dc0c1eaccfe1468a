#include "shell/uOptionPages.h"

#include "shell/services/uDMLocalization.h"
#include "shell/uBrowserOptions.h"
#include "shell/uCharsetOptions.h"
#include "shell/uCodeExplorerOptions.h"
#include "shell/uProjectDebugOptions.h"
#include "shell/uCodeInsightOptions.h"
#include "shell/uCodefOptions.h"
#include "shell/uCodefOptionsSpacing.h"
#include "shell/uDesignerOptions.h"
#include "shell/uDisplayOptions.h"
#include "shell/uEditorOptions.h"
#include "shell/uEnvironmentOptions.h"
#include "shell/uIDEIntf.h"
#include "shell/uKeyMappingOptions.h"
#include "shell/uObjectInspectorOptions.h"
#include "shell/uReopenOptions.h"
#include "shell/uSourceOptions.h"
#include "shell/uSyntaxHighlightingOptions.h"
#include "shell/uTemplatesOptions.h"
#include "shell/uWebserverOptions.h"

QList<QPair<QString, const QMetaObject *>> BaseOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString editor = strsEditorOptions;
    const QString bar = QStringLiteral("|");
    return {
        {env, &TEnvironmentOptionsFrame::staticMetaObject},
        {env + bar + strsObjectInspector, &TObjectInspectorOptions::staticMetaObject},
        {env + bar + strsToolPalette, nullptr},
        {env + bar + strsToolPalette + bar + strsColors, nullptr},
        {env + bar + strsExplorer, &TCodeExplorerOptions::staticMetaObject},
        {env + bar + strsReopenMenu, &TReopenOptionsFrame::staticMetaObject},
        {editor, &TEditorOptionsFrame::staticMetaObject},
        {editor + bar + strsSourceOptions, &TSourceOptions::staticMetaObject},
        {editor + bar + strsColor, &TSyntaxHighlightingOptions::staticMetaObject},
        {editor + bar + strsDisplay, &TDisplayOptions::staticMetaObject},
        {editor + bar + strsKeyMappings, &TKeymappingOptions::staticMetaObject},
        {editor + bar + strsCodeInsight, &TCodeInsightOptions::staticMetaObject},
        {editor + bar + strsCodeInsight + bar + strsTemplates, &TTemplatesOptions::staticMetaObject},
        {strsDebugger, &TDebugOptionsFrame::staticMetaObject},
    };
}

QList<QPair<QString, const QMetaObject *>> PHPOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString php = QStringLiteral("PHP");
    const QString formatter = strsFormatter + QStringLiteral("|PHP|");
    const QString bar = QStringLiteral("|");
    return {
        {env + bar + strsBrowsers, &TBrowserOptionsFrame::staticMetaObject},
        {env + bar + strsDesigner, &TDesignerOptions::staticMetaObject},
        {php, &TCharsetOptions::staticMetaObject},
        {php + bar + strsInternalWebserver, &TWebServerOptions::staticMetaObject},
        {formatter + strsIndentation, &TcodefOptionsFrame::staticMetaObject},
        {formatter + strsSpacing, &TcodefOptionsFrameSpacing::staticMetaObject},
    };
}

void RegisterPHPOptionPages(TIDEIntf *hub)
{
    if (!hub)
        return;
    for (const auto &[path, frameClass] : PHPOptionPages())
        hub->RegisterOptionsPage(path, frameClass);
}
