#pragma once
// The debugger's option page: the project options' "Debugger" page (the
// run parameters). The base personality places the path in the tree
// without a class; registering here gives it its page.

class TIDEIntf;

void RegisterDebuggerOptionPages(TIDEIntf *hub);
