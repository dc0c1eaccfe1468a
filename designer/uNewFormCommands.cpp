/*
 * Adds three rows to the command table in a single call, all flagged cfNoHandler and with empty or
 * zero values after the caption.
 */
#include "designer/uNewFormCommands.h"

#include "shell/commands/uBaseCommands.h"

void RegisterNewFormCommands()
{
    using R = TEnableRule;
    constexpr unsigned NH = cfNoHandler;
    RegisterCommandRows("New.Forms", {
        {"FileNewTemplatedFormCommand", "&Templated Form", "", "", 0, "", "", R::None, NH, 0},
        {"FileNewFormCommand", "&Form", "", "", 0, "", "", R::None, NH, 0},
        {"FileNewDataModuleCommand", "Data &Module", "", "", 0, "", "", R::None, NH, 0},
    });
}
