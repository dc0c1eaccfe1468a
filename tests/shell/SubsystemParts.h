#pragma once
// The tool windows the other parts of the IDE register, registered by their
// owners as the program does before its main window: a fixture that builds
// the shell alone calls this before the base personality (or the tool
// windows) so the main window holds the product's windows in their places.
// The shell is tested alone: the windows come without their owners' content
// (plain windows with their names and captions, as the owners' factories
// need the owners' parts of the IDE).

#include "dataexplorer/uCommonPersonality.h"
#include "debugger/uDebuggerControl.h"
#include "designer/uObjectInspector.h"
#include "php_personality/uProjectManager.h"
#include "shell/hub/uIDEIntf.h"

inline void RegisterSubsystemToolWindows()
{
    RegisterProjectManagerWindows();
    RegisterDesignerWindows();
    RegisterDebuggerWindows();
    RegisterDataExplorerWindow();
    for (TToolWindowSpec spec : TIDEIntf::ToolWindowSpecs())
        if (spec.Factory) {
            spec.Factory = {};
            TIDEIntf::RegisterToolWindow(std::move(spec));
        }
}
