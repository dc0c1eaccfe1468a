#include "shell/options/uOptionPages.h"

#include "services/uDMLocalization.h"
#include "shell/options/uBrowserOptions.h"
#include "shell/options/uCharsetOptions.h"
#include "shell/options/uCodeExplorerOptions.h"
#include "shell/options/uProjectDebugOptions.h"
#include "shell/options/uCodeInsightOptions.h"
#include "editor/uCodefOptions.h"
#include "editor/uCodefOptionsSpacing.h"
#include "shell/options/uDesignerOptions.h"
#include "shell/options/uDisplayOptions.h"
#include "shell/options/uEditorOptions.h"
#include "shell/options/uEnvironmentOptions.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/options/uKeyMappingOptions.h"
#include "shell/options/uObjectInspectorOptions.h"
#include "shell/options/uReopenOptions.h"
#include "shell/options/uSourceOptions.h"
#include "shell/options/uSyntaxHighlightingOptions.h"
#include "shell/options/uToolPaletteColorOptions.h"
#include "shell/options/uToolPaletteOptions.h"
#include "shell/gallery/uTemplatesOptions.h"
#include "shell/options/uWebserverOptions.h"

QList<QPair<QString, const QMetaObject *>> BaseOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString editor = strsEditorOptions;
    const QString bar = QStringLiteral("|");
    return {
        {env, &TEnvironmentOptionsFrame::staticMetaObject},
        {env + bar + strsObjectInspector, &TObjectInspectorOptions::staticMetaObject},
        {env + bar + strsToolPalette, &TToolPaletteOptionsFrame::staticMetaObject},
        {env + bar + strsToolPalette + bar + strsColors, &TToolPaletteColorOptionsFrame::staticMetaObject},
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
