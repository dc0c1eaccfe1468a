/*
 * Registers one command row and puts that command in the View menu; both calls use the same
 * command name.
 */
#include "dataexplorer/uDataExplorerCommands.h"

#include "shell/commands/uBaseCommands.h"

void RegisterDataExplorerCommands()
{
    using R = TEnableRule;
    RegisterCommandRows("View.DataExplorer", {
        {"ViewDataExplorerCommand", "Data E&xplorer", "", "", 4560, "View", "View Data Explorer", R::Always, 0, 0},
    });
    RegisterCommandItems("Menu.View.DataExplorer", {{"ViewDataExplorerCommand"}});
}
