#pragma once
// The commands the subsystems above the shell define in the base
// personality (the designer's New items and window commands, the PHP
// personality's project commands, the debugger's run, watch, breakpoint and
// window commands, the Data Explorer's window command), registered
// through their own registration functions as the IDE does before it makes
// its base personality. Registering once per test program is enough; doing
// it again changes nothing.

#include "dataexplorer/uDataExplorerCommands.h"
#include "debugger/uDebuggerCommands.h"
#include "designer/uDesignerViewCommands.h"
#include "designer/uNewFormCommands.h"
#include "php_personality/uProjectCommands.h"

inline void RegisterSubsystemCommands()
{
    RegisterNewFormCommands();
    RegisterProjectCommands();
    RegisterDebuggerCommands();
    RegisterDesignerViewCommands();
    RegisterDataExplorerCommands();
}

// Test functions read the command table before any fixture is made.
inline const bool SubsystemCommandsRegistered = (RegisterSubsystemCommands(), true);
