/*
 * Registers the debugger's option frame class with the hub, and does nothing without a hub.
 */
#include "debugger/uDebuggerOptionPages.h"

#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "debugger/uProjectDebugOptions.h"

void RegisterDebuggerOptionPages(TIDEIntf *hub)
{
    if (hub)
        hub->RegisterOptionsPage(strsDebugger, &TDebugOptionsFrame::staticMetaObject);
}
