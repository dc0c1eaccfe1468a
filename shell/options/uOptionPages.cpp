/*
 * Lists the base personality's option pages as pairs of a caption path and the frame class that
 * makes the page. The class is handed over as its staticMetaObject, so no page is created here;
 * the options dialog creates one from it when the page's node is selected.
 */
#include "shell/options/uOptionPages.h"

#include "services/uDMLocalization.h"
#include "shell/gallery/uTemplatesOptions.h"
#include "shell/options/uCodeExplorerOptions.h"
#include "shell/options/uCodeInsightOptions.h"
#include "shell/options/uDisplayOptions.h"
#include "shell/options/uEditorOptions.h"
#include "shell/options/uEnvironmentOptions.h"
#include "shell/options/uKeyMappingOptions.h"
#include "shell/options/uReopenOptions.h"
#include "shell/options/uSourceOptions.h"
#include "shell/options/uSyntaxHighlightingOptions.h"

// The order matters: the dialog adds its nodes in the order of the hub's registrations, and here
// each parent path stands before its children. A null class only holds a place, and BuildTree
// skips the entry while it stays null.
QList<QPair<QString, const QMetaObject *>> BaseOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString editor = strsEditorOptions;
    const QString bar = QStringLiteral("|");
    return {
        {env, &TEnvironmentOptionsFrame::staticMetaObject},
        // The designer brings the inspector's and the palette's pages.
        {env + bar + strsObjectInspector, nullptr},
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
        // The debugger brings the project's run parameters.
        {strsDebugger, nullptr},
    };
}
