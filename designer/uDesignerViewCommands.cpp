/*
 * Adds one command row each for the Tool Palette and the Object Inspector, then a menu item for
 * each that refers to its row by command name, so both spellings must stay equal.
 */
#include "designer/uDesignerViewCommands.h"

#include "shell/commands/uBaseCommands.h"

void RegisterDesignerViewCommands()
{
    using R = TEnableRule;
    RegisterCommandRows("View.ToolPalette", {
        {"ViewToolPaletteCommand", "Too&l Palette", "Ctrl+Alt+P", "", 0, "View", "View Tool Palette", R::Always, 0,
         0},
    });
    RegisterCommandRows("View.ObjectInspector", {
        {"ViewObjectInspectorCommand", "&Object Inspector", "F11", "", 0, "View", "View Object Inspector",
         R::Always, 0, 0},
    });
    RegisterCommandItems("Menu.View.ToolPalette", {{"ViewToolPaletteCommand"}});
    RegisterCommandItems("Menu.View.ObjectInspector", {{"ViewObjectInspectorCommand"}});
}
