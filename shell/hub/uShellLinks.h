#pragma once
// Implemented by the rest of the shell, above the hub: the base
// personality's commands (TBasePersonalityLink, commands/uBaseHubCommands),
// the tool windows (TToolWindowsLink, mainwindow/uCreateToolWindows), the
// History view (THistoryFrameIntf, toolwindows/uHistoryFrame), the welcome
// page (TWelcomePageIntf, browser/uWelcomePage), the Structure window
// (TStructureViewLink, toolwindows/uStructure), the New gallery
// (TRepositoryLink, gallery/uNewMenuCommands) and the shared breakpoint
// list (TBreakpointLink, shell/models/uBreakpoints).

#include <QString>
#include <QStringList>
#include <functional>

class QStatusBar;
class QWidget;
class TCodeEditor;
class TModule;
class TBreakpoint;
class TSourceModule;
struct TBreakpointArgs;
struct TStructureNodeData;
class TCodeExplorerTree;
class TExplorerNode;
class TImageList;

// The base personality: shared editor objects, file dialogs, the execution
// point and the Run > Stop command.
class TBasePersonalityLink
{
public:
    virtual ~TBasePersonalityLink() = default;
    // Gives a new code editor the shared key mapping and editor popup menu.
    virtual void SetupCodeEditor(TCodeEditor *editor) = 0;
    // The Save As dialog; the chosen full name, empty when cancelled.
    virtual QString AskSaveFileName(const QString &proposedName) = 0;
    // The Save As dialogs of a project and of a project group.
    virtual QString AskProjectFileName(const QString &proposedName) { return AskSaveFileName(proposedName); }
    virtual QString AskProjectGroupFileName(const QString &proposedName) { return AskSaveFileName(proposedName); }
    // The open dialog with a title and a filter ("description|masks|...");
    // the chosen files, empty when cancelled.
    virtual QStringList AskOpenFileNames(const QString &title, const QString &filter) = 0;
    // The same, starting in a folder (empty: where the last one was left).
    virtual QStringList AskOpenFileNamesIn(const QString &title, const QString &filter, const QString &folder)
    {
        (void)folder;
        return AskOpenFileNames(title, filter);
    }
    // The current execution point of the debugger (file empty when none).
    virtual QString ExecutionPointFile() const = 0;
    virtual int ExecutionPointLine() const = 0;
    virtual void ClearExecutionPoint() = 0;
    // Run > Stop: ends the running debug session.
    virtual void StopRunning() = 0;
    // The caption of Help > About.
    virtual void SetAboutCaption(const QString &caption) = 0;
    // Builds File > New from the stored New-menu entries (the main window
    // asks when it is first shown).
    virtual void BuildNewMenu() {}
};

// The tool windows and toolbars that modules and the hub update.
class TToolWindowsLink
{
public:
    virtual ~TToolWindowsLink() = default;
    // Brings the Structure window's tree to the front, emptied first when
    // clear is set.
    virtual void ShowStructureTree(bool clear) = 0;
    virtual void HideHTMLToolbar() = 0;
    // The tool palette (absent: PaletteExists false and nothing happens).
    virtual bool PaletteExists() const = 0;
    virtual QString PaletteCategory() const = 0;
    virtual bool PaletteNonVisualOnly() const = 0;
    // Clears the palette filters and shows the category ("+" separated).
    virtual void SetPaletteCategory(const QString &category, bool nonVisualOnly) = 0;
    virtual void LogEvent(const QString &text, int kind) = 0;
    virtual void ClearEventLog() = 0;
    virtual void ResetWatchList() = 0;
    virtual void RemoveAllRefactorings() = 0;
    // The caption of the Project Manager window (when it exists).
    virtual void SetProjectManagerCaption(const QString &caption) = 0;
    virtual bool ProjectManagerExists() const = 0;
    virtual void ShowSplash() = 0;
    virtual void HideSplash() = 0;
    virtual void ShowHelpBrowser(const QString &url) = 0;
    virtual void FreeToolWindows() = 0;
};

// The History view of a source module: the revisions of its files in the
// "__history" folder beside them.
class THistoryFrameIntf
{
public:
    virtual ~THistoryFrameIntf() = default;
    virtual QWidget *Widget() = 0;
    // The files whose revisions it shows.
    virtual void ClearFileNames() = 0;
    virtual void AddFileName(const QString &fileName) = 0;
    virtual void SetFileName(const QString &fileName) = 0;
    virtual void FillFileNames() = 0;
    virtual void RefreshRevisions() = 0;
    virtual void UpdateStatusBar(QStatusBar *statusBar) = 0;
};

// The welcome page module's own operations.
class TWelcomePageIntf
{
public:
    virtual ~TWelcomePageIntf() = default;
    // Its tab caption and the browser panel in view 0.
    virtual void SetupView() = 0;
    virtual void Navigate(const QString &url) = 0;
    virtual QString BrowserURL() const = 0;
    // The text of its address box.
    virtual QString AddressText() const = 0;
    // Loads the start page again.
    virtual void Home() = 0;
    // True from the page's first showing until its first page has loaded:
    // the web engine is made then, which holds the window for a while.
    virtual bool FirstPageLoading() const = 0;
};

// The Structure window as source modules drive it. The code explorer
// provides it (TIDEIntf::SetStructureView); without it the modules' updates
// of the window do nothing.
class TStructureViewLink
{
public:
    virtual ~TStructureViewLink() = default;
    // The syntax tree of an editor (JavaScript, CSS): the blocks its
    // analyzer marks for the tree, brought to the front.
    virtual void ShowSyntaxTree(TCodeEditor *editor) = 0;
    // The code explorer tree: a double click on a node runs the handler with
    // the node's data.
    virtual void ShowCodeExplorer(std::function<void(TStructureNodeData *node)> doubleClick) = 0;
    // The errors node: shown with one error line, or hidden.
    virtual void ShowErrors(const QString &title, const QString &errorText, int errorMark) = 0;
    virtual void HideErrors() = 0;
    // The code explorer's tree the window shows; code insight fills it.
    virtual TCodeExplorerTree *CodeExplorerTree() = 0;
    // The pictures of the code explorer's nodes: an index into the images
    // for a node (-1 none), asked while the tree paints.
    virtual void SetCodeExplorerImages(TImageList *images,
                                       std::function<int(const TExplorerNode *node)> imageIndex) = 0;
};

// The New Items dialog as the project manager opens it (the shell provides
// it, TIDEIntf::SetRepository).
class TRepositoryLink
{
public:
    virtual ~TRepositoryLink() = default;
    // Shows the New Items dialog; with reuseProjectGroup a new project joins
    // the open group. False when the gallery cannot show it.
    virtual bool ShowNewItems(bool reuseProjectGroup)
    {
        (void)reuseProjectGroup;
        return false;
    }
};

// The breakpoint list shared by the editors and the debugger.
class TBreakpointLink
{
public:
    virtual ~TBreakpointLink() = default;
    // The breakpoints of the module's file appear in its editor.
    virtual void AttachModule(TSourceModule *module) = 0;
    // The breakpoints of the file forget the module.
    virtual void DetachModule(TModule *module) = 0;
    virtual void RenameFile(const QString &oldName, const QString &newName) = 0;
    // Deletes the breakpoint at the line (from 1) of the module's file, or
    // creates one there with the condition, pass count and group of args
    // (its file name is the module's); returns the new breakpoint, null when
    // one was deleted.
    virtual TBreakpoint *ToggleBreakpoint(TSourceModule *module, const TBreakpointArgs &args) = 0;
};
