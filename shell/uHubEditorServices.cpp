/*
 * Gives code editors access to the hub's status bar, search bar and breakpoint marks; without a
 * hub, the search bar calls do nothing and StatusBar returns null.
 */
#include "shell/uHubEditorServices.h"

#include "editor/uCodeEditor.h"
#include "shell/uBreakpoints.h"
#include "shell/uIDEIntf.h"

TStatusPanels *THubCodeEditorServices::StatusBar()
{
    TIDEIntf *hub = ExistingIDEIntf();
    QStatusBar *statusBar = hub ? hub->GetStatusBar() : nullptr;
    if (!statusBar)
        return nullptr;
    // The caller gets a pointer to this one member, which the next call overwrites.
    FPanels = TStatusBarPanels(statusBar);
    return &FPanels;
}

void THubCodeEditorServices::ShowSearchBar(TCodeEditor *editor)
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->ShowSearchBar(editor);
}

void THubCodeEditorServices::HideSearchBar()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->HideSearchBar();
}

void THubCodeEditorServices::RestyleBreakpointMarks(TCodeEditor *editor)
{
    BreakpointManager().UpdateEditorMarks(editor);
}
