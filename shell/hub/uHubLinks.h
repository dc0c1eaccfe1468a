#pragma once
// The hub's links to the parts of the IDE that it calls but does not own:
// the personalities, the project manager, the breakpoint list, the tool
// windows and the History view. Each part installs its link when it is
// created (TIDEIntf::SetLinks...); while a link is absent the hub skips the
// steps that need it, so nothing of that part happens.
//
// The same goes for what one upper subsystem offers another: the lower
// side of the pair is the hub's header, the upper side implements the
// interface and registers it with the hub at start-up (the profiler viewer,
// the Structure window's views, the New gallery, the debugger's evaluation,
// the off-screen renderers, the mobile device profiles).
//
// The interfaces live in one header per subsystem that implements them;
// this header gathers them all.

#include "shell/hub/uShellLinks.h"
#include "shell/hub/uPHPLinks.h"
#include "shell/hub/uDebuggerLinks.h"
#include "shell/hub/uDesignerLinks.h"
#include "shell/hub/uDataExplorerLinks.h"
#include "shell/hub/uOptionPageHooks.h"
