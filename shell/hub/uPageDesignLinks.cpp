/*
 * Holds one pointer per link or probe; its setter replaces it and its getter hands it back
 * unchanged.
 */
#include "shell/hub/uPageDesignLinks.h"

namespace {

// These pointers are not owned: replacing one deletes nothing, so a provider must set null before
// its object goes.
TDesignerSourceEditsLink *g_sourceEdits = nullptr;
TPageDesignProbe *g_probe = nullptr;
TObjectInspectorProbe *g_inspectorProbe = nullptr;
TPaletteProbe *g_paletteProbe = nullptr;
THTMLDesignProbe *g_htmlProbe = nullptr;

}  // namespace

void SetDesignerSourceEdits(TDesignerSourceEditsLink *link)
{
    g_sourceEdits = link;
}

TDesignerSourceEditsLink *DesignerSourceEdits()
{
    return g_sourceEdits;
}

void SetPageDesignProbe(TPageDesignProbe *probe)
{
    g_probe = probe;
}

TPageDesignProbe *PageDesignProbe()
{
    return g_probe;
}

void SetObjectInspectorProbe(TObjectInspectorProbe *probe)
{
    g_inspectorProbe = probe;
}

TObjectInspectorProbe *ObjectInspectorProbe()
{
    return g_inspectorProbe;
}

void SetPaletteProbe(TPaletteProbe *probe)
{
    g_paletteProbe = probe;
}

TPaletteProbe *PaletteProbe()
{
    return g_paletteProbe;
}

void SetHTMLDesignProbe(THTMLDesignProbe *probe)
{
    g_htmlProbe = probe;
}

THTMLDesignProbe *HTMLDesignProbe()
{
    // A caller that keeps this pointer does not notice a later replacement.
    return g_htmlProbe;
}
