/*
 * Passes what a code editor asks of the IDE on to the hub, the current edit window's search bar
 * and the breakpoint manager. The hub is looked up at each call and not created for it, so while
 * the hub, the window or its bar is absent, the requests that need it do nothing.
 */
#include "shell/hub/uHubEditorServices.h"

#include "editor/uCodeEditor.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"

TStatusPanels *THubCodeEditorServices::StatusBar()
{
    TIDEIntf *hub = ExistingIDEIntf();
    QStatusBar *statusBar = hub ? hub->GetStatusBar() : nullptr;
    if (!statusBar)
        return nullptr;
    // The adapter is a member refilled by each call, so a pointer handed out earlier then stands
    // for the newer status bar.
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

namespace {

TSearchBarIntf *currentSearchBar()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TEditWindowIntf *window = hub ? hub->CurrentEditWindow() : nullptr;
    return window ? window->SearchBar() : nullptr;
}

}  // namespace

void THubCodeEditorServices::SearchBarWrappedAround(TCodeEditor *)
{
    if (TSearchBarIntf *bar = currentSearchBar())
        bar->ShowWrappedAround();
}

void THubCodeEditorServices::SearchBarTextChanged(TCodeEditor *editor, const QString &text)
{
    if (TSearchBarIntf *bar = currentSearchBar()) {
        bar->SetEditor(editor);
        bar->IncrementalSearchChanged(text);
    }
}
