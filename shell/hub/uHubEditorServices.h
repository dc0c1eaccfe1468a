#pragma once
// The hub's part of what the code editor asks of the IDE: the status bar of
// the current edit window, its search bar and the look of breakpoint marks. The IDE installs it (or a
// class built on it that adds the base personality's part) with
// SetCodeEditorServices at start-up.

#include "editor/CodeEditorServices.h"
#include "shell/hub/uStatusPanels.h"

class THubCodeEditorServices : public TCodeEditorServices
{
public:
    // The panels of the current edit window's status bar (null without one).
    TStatusPanels *StatusBar() override;
    void ShowSearchBar(TCodeEditor *editor) override;
    void HideSearchBar() override;
    // The current edit window's search bar follows the editor's
    // incremental search.
    void SearchBarWrappedAround(TCodeEditor *editor) override;
    void SearchBarTextChanged(TCodeEditor *editor, const QString &text) override;
    // The breakpoint list re-styles the editor's breakpoint marks.
    void RestyleBreakpointMarks(TCodeEditor *editor) override;

private:
    TStatusBarPanels FPanels{nullptr};
};
