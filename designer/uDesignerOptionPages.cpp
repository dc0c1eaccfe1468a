/*
 * Pairs option paths with frame classes and registers each pair with the hub. Paths are localized
 * captions joined by bars, so a further bar nests a page, as Colors lies under the tool palette.
 * Only meta-objects are handed over; no frame is created here.
 */
#include "designer/uDesignerOptionPages.h"

#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "designer/uDesignerOptions.h"
#include "designer/uObjectInspectorOptions.h"
#include "designer/uToolPaletteColorOptions.h"
#include "designer/uToolPaletteOptions.h"

QList<QPair<QString, const QMetaObject *>> DesignerOptionPages()
{
    const QString env = strsEnvironmentOptions;
    const QString bar = QStringLiteral("|");
    return {
        {env + bar + strsObjectInspector, &TObjectInspectorOptions::staticMetaObject},
        {env + bar + strsToolPalette, &TToolPaletteOptionsFrame::staticMetaObject},
        {env + bar + strsToolPalette + bar + strsColors, &TToolPaletteColorOptionsFrame::staticMetaObject},
        {env + bar + strsDesigner, &TDesignerOptions::staticMetaObject},
    };
}

void RegisterDesignerOptionPages(TIDEIntf *hub)
{
    // Without a hub nothing is registered.
    if (!hub)
        return;
    for (const auto &[path, frameClass] : DesignerOptionPages())
        hub->RegisterOptionsPage(path, frameClass);
}
