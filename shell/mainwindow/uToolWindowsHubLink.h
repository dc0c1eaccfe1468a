#pragma once
// The hub's link to the main window's tool windows (TToolWindowsLink): the
// Structure window, the Event Log, the watch groups, the splash screen and
// the help browser, and the windows other parts of the IDE register, which
// it reaches by their names.

#include "shell/hub/uHubLinks.h"

// What the hub asks of the tool windows. Windows whose content other parts
// of the IDE build (Structure, Tool Palette, Watch List, Refactorings) answer
// as absent or do nothing until those parts give them their content; the
// splash screen and the help browser are handed to the hooks.
class TToolWindowsHubLink : public TToolWindowsLink
{
public:
    void ShowStructureTree(bool clear) override;
    // The HTML designer's bar above the edit window's views, found by its
    // name (the shell does not know the designer).
    void HideHTMLToolbar() override;
    // The palette answers once the designers gave it content (the hub's
    // tool palette link).
    bool PaletteExists() const override;
    QString PaletteCategory() const override;
    bool PaletteNonVisualOnly() const override;
    void SetPaletteCategory(const QString &category, bool nonVisualOnly) override;
    // Adds a line in a colour (the kind is the line's colour).
    void LogEvent(const QString &text, int kind) override;
    void ClearEventLog() override;
    // The watch groups go back to the one empty group "Watches".
    void ResetWatchList() override;
    // The Refactorings window's content drops the pending refactorings.
    void RemoveAllRefactorings() override;
    void SetProjectManagerCaption(const QString &caption) override;
    bool ProjectManagerExists() const override;
    void ShowSplash() override;
    void HideSplash() override;
    void ShowHelpBrowser(const QString &url) override;
    void FreeToolWindows() override;
};
