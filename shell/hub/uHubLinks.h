#pragma once
// The hub's links to the parts of the IDE that it calls but does not own:
// the personalities, the project manager, the breakpoint list, the tool
// windows and the History view. Each part installs its link when it is
// created (TIDEIntf::SetLinks...); while a link is absent the hub skips the
// steps that need it, so nothing of that part happens.
//
// The same goes for what one upper subsystem offers another: the lower
// side of the pair is this header, the upper side implements the interface
// and registers it with the hub at start-up (the profiler viewer, the
// Structure window's views, the New gallery, the debugger's evaluation, the
// off-screen renderers, the mobile device profiles).

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>


class QImage;
class QMetaObject;
class QObject;
class QStatusBar;
class QWidget;
class TCodeEditor;
class TCodeInsight;
class TModule;
class TRefactoring;
class TBreakpoint;
class TOISettings;
class TSyntaxAnalyzer;
class TSourceModule;
class TRepositoryItem;
struct TBreakpointArgs;
struct TStructureNodeData;
class TCodeExplorerTree;
class TExplorerNode;
class TImageList;
class TStringList;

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

// The debug session state kept by the PHP personality.
// The debugger's control sets it as sessions start, pause and stop; each
// change of the two flags refreshes the main window's title.
class TDebugSessionLink
{
public:
    virtual ~TDebugSessionLink() = default;
    virtual bool IsDebugging() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetDebugging(bool debugging) { (void)debugging; }
    virtual void SetPaused(bool paused) { (void)paused; }
    // The file by which every debugger call addresses the session: the run
    // file at the start, then the file of each pause.
    virtual QString DebugScript() const { return QString(); }
    virtual void SetDebugScript(const QString &fileName) { (void)fileName; }
    // A watch value as the debug views show it (the watch conversion
    // options applied while a session runs).
    virtual QString ConvertWatchValue(const QString &text) const { return text; }
    // The engines the debugger works with, owned by the personality (null
    // while it has none): code insight splits the member chains of watches,
    // the refactoring engine lists the variables of an evaluated expression.
    virtual TCodeInsight *DebuggerCodeInsight() const { return nullptr; }
    virtual TRefactoring *DebuggerRefactoring() const { return nullptr; }
    // The debugger lost a session's connection: a hint over the code that
    // waits for the debugger's answer stops waiting.
    virtual void DebuggerConnectionLost() {}
};

// The project model. Projects and groups are the project manager's objects;
// the hub passes them on without looking inside.
class TProjectManagerLink
{
public:
    virtual ~TProjectManagerLink() = default;
    // Creates a project of the class (and the group when there is none),
    // makes it the group's active project and loads it from the file.
    virtual QObject *OpenProject(const QMetaObject *projectClass, const QString &fileName) = 0;
    // Creates a group of the class that then loads the file.
    virtual QObject *OpenProjectGroup(const QMetaObject *groupClass, const QString &fileName) = 0;
    // Whether the project of that file is loaded.
    virtual bool FindProject(const QString &fileName) const = 0;
    // The loaded project that holds the file, null when none.
    virtual QObject *FindProjectForFile(const QString &fileName) const = 0;
    // Closes a file of a project; a new file that was not saved while
    // closing (TIDEIntf::FModuleSaved) leaves the project.
    virtual void CloseFileOfProject(QObject *project, TModule *module) = 0;
    virtual void AddFileToProject(QObject *project, const QString &fileName) = 0;
    virtual void FileRenamed(const QString &oldName, const QString &newName) = 0;
    // Files may have come or gone on disk behind the IDE's back (the IDE
    // is active again): the project view shows what is there now.
    virtual void FilesOnDiskChecked() {}
    // Saves the group, its projects and their files.
    virtual void SaveAll() = 0;
    // Closes the group, asking about modified projects; Cancel raises EAbort.
    virtual void CloseAll() = 0;
    virtual bool HasActiveProject() const = 0;
    virtual QString ActiveProjectMainScript() const = 0;
    virtual QString ActiveProjectParameters() const = 0;
    // The active project's files in project order (empty without one).
    virtual QStringList ActiveProjectFiles() const { return {}; }
    // The active project (null without one); a project's file name and its
    // run parameters (the query a run appends to the script's URL).
    virtual QObject *ActiveProjectObject() const { return nullptr; }
    virtual QString ProjectFileName(QObject *project) const { (void)project; return QString(); }
    virtual QString ProjectParameters(QObject *project) const { (void)project; return QString(); }
    virtual void SetProjectParameters(QObject *project, const QString &parameters)
    {
        (void)project;
        (void)parameters;
    }
    // The folder the active project's Save As dialogs start in (empty
    // without an active project) and its change.
    virtual QString ActiveProjectInitialDir() const { return QString(); }
    virtual void SetActiveProjectInitialDir(const QString &folder) { (void)folder; }
    // The Project Manager window's update lock.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void EndTreeEdit() = 0;
    // Remembers the open group (or project) for the next start; the main
    // window calls it when it is about to close.
    virtual void SaveLastProject() {}
    // Reopens the project remembered by the last run; the main window calls
    // it when it is first shown. Nothing is reopened when the IDE was
    // started with files to open.
    virtual void LoadLastProject(bool startedWithFiles) { (void)startedWithFiles; }
    // What find in files searches besides ActiveProjectFiles: the active
    // project's file (empty when none), and the files of every project of
    // the group in project order.
    virtual QString ActiveProjectFileName() const { return QString(); }
    virtual QStringList ProjectGroupFiles() const { return QStringList(); }
    // What the New gallery and IDE Insight ask: a free name for a new file
    // (the active project's folder, else the default projects folder; empty
    // when the manager cannot tell), whether a group is open, a new empty
    // group, the group's projects in order and making one of them active.
    virtual QString FreeFileName(const QString &baseName, const QString &extension) const
    {
        (void)baseName;
        (void)extension;
        return QString();
    }
    virtual bool HasProjectGroup() const { return false; }
    virtual void NewProjectGroup() {}
    virtual QList<QObject *> GroupProjects() const { return {}; }
    virtual void SetActiveProject(QObject *project) { (void)project; }
    // The forms of every project of the group, in group order, as lines
    // of the form's name, "=" and its unit's full path.
    virtual QStringList GroupFormList() const { return {}; }
    // A picture of the Project Manager's node images (none when the
    // window has none).
    virtual QPixmap ProjectManagerImage(int index) const
    {
        (void)index;
        return QPixmap();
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

// The steps of the option pages whose effect lands in parts of the IDE that
// other subsystems build. Each part sets the hooks it serves when it is
// created; a page skips a hook that is not set (its values are stored all
// the same).
struct TOptionPageHooks
{
    // Code Insight page: the PHP personality applies the code insight
    // options (completion and parameter hints with their delay, the active
    // PHP module attached again, the editor options of every editor).
    std::function<void()> ApplyCodeInsightOptions;
    // Explorer page: when the active module is a PHP source module, its
    // code insight, error insight and explorer are attached again.
    std::function<void()> ReattachCodeInsight;
    // Object Inspector page: the settings go to every property list of the
    // object inspector window, which then reads its settings from the store.
    std::function<void(const TOISettings &settings)> ApplyInspectorSettings;
    // Designer page: every open module applies the designer options (form
    // pages their design surface, HTML modules their HTML designer).
    std::function<void()> ApplyDesignerOptions;
    // Tool Palette pages: the palette window applies the palette options
    // (keeping its current random category colours when asked).
    std::function<void(bool keepRandomColors)> ApplyToolPaletteSettings;
    // Internal Webserver page: the PHP personality releases its debugger,
    // so the next debug run creates one on the new port.
    std::function<void()> ReleaseDebugger;
    // The debugger listener's port setting (a debugger created afterwards
    // listens on it); also set from the store at start-up.
    std::function<void(const QString &port)> SetDebuggerPort;
    // How watch values are shown (converted from UTF-8; to Shift JIS); the
    // debug views are refreshed.
    std::function<void(bool convertUTF, bool convertEncoding)> SetWatchConversion;
    // Display page: the PHP personality's PHP analyzer, whose first style's
    // font the page shows first (null: the hub's default analyzer).
    std::function<TSyntaxAnalyzer *()> PHPSyntax;
    // The Options dialog's Help button: help at a help context.
    std::function<void(int helpContext)> ShowHelp;
};

// The viewer of a profiler output file, shown by the profiler module in its
// "Viewer" view. The debugger provides it (TIDEIntf::SetProfilerViewerFactory).
class TProfilerViewerIntf
{
public:
    virtual ~TProfilerViewerIntf() = default;
    // The viewer's frame; the module parents it and deletes it.
    virtual QWidget *Widget() = 0;
    // Reads the profile (in the background) and shows it.
    virtual void LoadFromFile(const QString &fileName) = 0;
    virtual bool IsLoading() const = 0;
};
using TProfilerViewerFactory = std::function<TProfilerViewerIntf *(QWidget *parent)>;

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

// The debugger's evaluation of an expression in the paused session of a
// file, for hints over the code. The debugger provides it
// (TIDEIntf::SetDebugEvaluator). The answer comes later on the main thread:
// the value, or none when the session could not evaluate it.
class TDebugEvaluatorLink
{
public:
    virtual ~TDebugEvaluatorLink() = default;
    virtual void Evaluate(const QString &fileName, const QString &expression,
                          std::function<void(bool hasValue, const QString &value)> answer) = 0;
};

// The debugger's Watch Properties dialog while it is open: the code
// completion list then completes its expression box instead of an editor.
// The debugger provides it (TIDEIntf::SetWatchProperties) while the dialog
// exists; without it the completion list serves editors only.
class TWatchPropertiesLink
{
public:
    virtual ~TWatchPropertiesLink() = default;
    virtual bool IsOpen() const = 0;
    // The expression text before the member being completed.
    virtual QString TypedPrefix() const = 0;
    // The typed expression without the prefix and the completed selection.
    virtual QString TypedExpression() const = 0;
    virtual void SetExpression(const QString &text) = 0;
    // The expression box's own completion, off while the list shows.
    virtual void SetAutoComplete(bool on) = 0;
    // The expression box in screen coordinates.
    virtual QRect ExpressionBoxRect() const = 0;
};

// The code completion list as the Watch Properties dialog steers it: the
// dialog opens it after "->" in its expression box, has it filter again as
// the text changes, closes it and passes it the keys that move through it.
// The list asks the dialog (TWatchPropertiesLink) for the prefix and the
// filter, and takes the code insight context of its own editor (the one it
// last served, at that editor's caret). The PHP personality provides it
// (TIDEIntf::SetCompletionList); without it the dialog offers no list.
class TCompletionListLink
{
public:
    virtual ~TCompletionListLink() = default;
    virtual bool IsShowing() const = 0;
    // Opens the list for the dialog's prefix; false when it has no entry.
    virtual bool OpenForWatch() = 0;
    // Filters the open list again with the dialog's typed expression.
    virtual void UpdateList() = 0;
    // Closes the list; with accept the chosen entry completes the dialog's
    // expression.
    virtual void CloseList(bool accept) = 0;
    // Passes a key (a Qt::Key: Up, Down, Page Up, Page Down, Home, End) to
    // the list.
    virtual void PassKey(int key) = 0;
};

// The hidden renderers in which the form designer draws component
// previews: the browser controls and the WebKit renderers. The designer
// provides them (TIDEIntf::SetPreviewRenderers); without it the pools stay
// empty and previews get none.
class TPreviewRendererFactory
{
public:
    virtual ~TPreviewRendererFactory() = default;
    virtual QWidget *CreatePreviewBrowser(QObject *owner) = 0;
    virtual QWidget *CreateChromeRenderer(QObject *owner) = 0;
};

// The mobile device profiles offered by mobile page designers. The designer
// provides them (TIDEIntf::SetMobileDevicesFactory).
class TMobileDevicesIntf
{
public:
    virtual ~TMobileDevicesIntf() = default;
    virtual void SetMasterKey(const QString &key) = 0;
    virtual void AddDevice(const QString &name, const QString &background, int width, int height, QPoint origin) = 0;
    // Replaces the profiles by the stored ones when there are any; the
    // number of stored profiles.
    virtual int LoadFromRegistry() = 0;
};
using TMobileDevicesFactory = std::function<TMobileDevicesIntf *()>;

// The form designer's side of the component library: the tool palette, the
// open form designers and the object inspector's property categories. The
// designer provides it (TIDEIntf::SetDesignerLibrary); without it the
// packages fill only the PHP personality's registries.
class TDesignerLibraryLink
{
public:
    virtual ~TDesignerLibraryLink() = default;
    // A library component on a palette page, shown by its class name; a
    // null bitmap gives the palette's default component icon.
    virtual void RegisterPaletteComponent(const QString &page, const QString &className, bool iconic,
                                          const QImage *bitmap) = 0;
    virtual void UnregisterPaletteComponent(const QString &page, const QString &className) = 0;
    // The palette's stored settings of the named palette ("Components").
    virtual void ReadPaletteRegInfo(const QString &name) = 0;
    // Every open form designer loads its page again (before packages change).
    virtual void ReloadFormDesigners() = 0;
    // The object inspector shows the property under the category.
    virtual void AddPropertyToCategory(const QString &category, const QString &propertyName) = 0;
    // An HTML element on a page of the "HTML" context, at the position
    // among the page's entries (-1: at the end).
    virtual void RegisterHTMLPaletteItem(const QString &, const QString &, int, bool, const QImage *) {}
    // Removes the library component of that display name; false when none.
    virtual bool UnregisterPHPComponent(const QString &) { return false; }
    // A New-gallery item on the "Repository" page of its category.
    virtual void RegisterRepositoryItem(TRepositoryItem *) {}
    virtual void UnregisterRepositoryItem(TRepositoryItem *) {}

    // The components of the page shown in its Design view, the page
    // itself among them (none while no page is shown so), each with its
    // name, its library class and the palette's picture of that class
    // (none for a class the palette does not list).
    struct TDesignedComponent
    {
        QPointer<QObject> Component;
        QString Name;
        QString ClassName;
        QImage Icon;
    };
    virtual QList<TDesignedComponent> ActivePageComponents() const { return {}; }
    // The active page's designer selects the component (the page itself:
    // no component selected).
    virtual void SelectDesignedComponent(QObject *component) { (void)component; }
};

// The Tool Palette's shown contexts as the hub sets them. The designers
// provide it (TIDEIntf::SetToolPaletteLink) once the palette has content.
class TToolPaletteLink
{
public:
    virtual ~TToolPaletteLink() = default;
    virtual QString PaletteCategory() const = 0;
    virtual bool PaletteNonVisualOnly() const = 0;
    // Empties both palettes' search boxes, shows the contexts ("+"
    // separated) and has every palette rebuild.
    virtual void SetPaletteCategory(const QString &category, bool nonVisualOnly) = 0;
};

// The component classes the Data Explorer offers for dropped fields
// ("Fields:", single-line) and datasets ("Datasets:", multi-line). The
// Data Explorer provides it (TIDEIntf::SetDataExplorerChoices).
class TDataExplorerChoicesLink
{
public:
    virtual ~TDataExplorerChoicesLink() = default;
    // Added when absent.
    virtual void AddComponentChoice(bool multiLine, const QString &className) = 0;
    virtual void RemoveComponentChoice(bool multiLine, const QString &className) = 0;
    // Selects the class; when it is not offered, the first choice.
    virtual void SelectComponentChoice(bool multiLine, const QString &className) = 0;
};

// The Data Explorer's selected node as the form designer reads it when a
// node is dragged onto a page. The Data Explorer provides it
// (TIDEIntf::SetDataExplorerSelection); without it a page accepts no such
// drop. Drags from the explorer's tree carry DataExplorerNodeMimeType.
inline constexpr const char *DataExplorerNodeMimeType = "application/x-tessaly-dataexplorer-node";

class TDataExplorerSelectionLink
{
public:
    // The kinds of node a page makes components of.
    enum TNodeKind { nkNone = 0, nkConnection = 2, nkTable = 4, nkIndexField = 7, nkField = 8 };
    virtual ~TDataExplorerSelectionLink() = default;
    // Whether the object a drag comes from is the explorer's tree.
    virtual bool IsDragSource(const QObject *source) const = 0;
    // The selected node's kind (nkNone when nothing or another kind of
    // node is selected) and its text.
    virtual TNodeKind SelectedKind() const = 0;
    virtual QString SelectedText() const = 0;
    // The table of a selected table, field or index field (else empty).
    virtual QString SelectedTableName() const = 0;
    // Whether the selection belongs to a connection, that connection's
    // parameter of a name (compared without case; empty when absent) and
    // its driver's name ("DevartPostgreSQL", "MYSQL", ...).
    virtual bool HasSelectedConnection() const = 0;
    virtual QString SelectedConnectionParam(const QString &name) const = 0;
    virtual QString SelectedDriverName() const = 0;
    // The component class chosen for dropped fields (single line) and for
    // dropped tables (multi line).
    virtual QString ChosenComponent(bool multiLine) const = 0;
};

// The Data Explorer's tree of drivers and connections as the self-test
// suites drive it from the user's side: nodes found by their texts,
// focused and expanded, the commands of the popup menu the focused node
// offers, and the parameters a connection keeps. The Data Explorer
// provides it (TIDEIntf::SetDataExplorerTree); the drivers are made the
// first time it is asked, as when the window is first shown.
class TDataExplorerTreeLink
{
public:
    virtual ~TDataExplorerTreeLink() = default;
    // The driver nodes' texts in tree order.
    virtual QStringList DriverNames() = 0;
    // The texts of a driver's connection nodes (empty for no such driver).
    virtual QStringList ConnectionNames(const QString &driver) = 0;
    // Focuses and expands the node of the driver, or of its connection
    // when one is named; false when there is no such node.
    virtual bool FocusNode(const QString &driver, const QString &connection = QString()) = 0;
    // Runs a command of the focused node's popup menu, by the command's
    // name ("DriverAddNewConnectionCommand", "ConnectionModifyCommand",
    // "ConnectionDeleteCommand", ...) as a click on its menu item does;
    // false when that menu holds no such command.
    virtual bool RunMenuCommand(const QString &commandName) = 0;
    // A parameter of the named connection (name compared without case;
    // empty when the connection or the parameter is absent).
    virtual QString ConnectionParam(const QString &connection, const QString &name) = 0;
};

// A design component of the form designer as the component library's
// class information fills it: its PHP class and unit, and its lists of
// "name=value" lines.
class TClassInfoTarget
{
public:
    virtual ~TClassInfoTarget() = default;
    virtual QString DesignClassName() const = 0;
    // The PHP file that defines the class.
    virtual QString Requires() const = 0;
    virtual TStringList &Properties() = 0;
    virtual TStringList &Events() = 0;
    virtual TStringList &JSEvents() = 0;
    virtual TStringList &Defaults() = 0;
    // The ancestor classes, nearest first.
    virtual TStringList &Parents() = 0;
    virtual TStringList &DesignControlStyle() = 0;
    // Takes the bounds from the Left, Top, Width and Height properties.
    virtual void ApplyBoundsFromProperties() = 0;
};

// What the form designer and the object inspector ask of the component
// library (the PHP personality provides it, TIDEIntf::SetComponentLibrary).
class TComponentLibraryLink
{
public:
    virtual ~TComponentLibraryLink() = default;
    // Loads the plug-ins and installs the packages (once per run).
    virtual void LoadDesignTime() = 0;
    // The unit of a registered component class ("" when none).
    virtual QString ComponentUnit(const QString &className) const = 0;
    virtual void LoadClassInfo(TClassInfoTarget *component) = 0;
    virtual bool IsBooleanProperty(TClassInfoTarget *component, const QString &className,
                                   const QString &propertyName) = 0;
    virtual bool IsPasswordProperty(TClassInfoTarget *component, const QString &propertyName) = 0;
    virtual QString GetComponentHint(const QString &className) = 0;
    // The display text and style of the plug-in editor of a property; the
    // display text stays empty and the style unchanged when none is found.
    virtual void GetNativePropertyEditor(TClassInfoTarget *component, const QString &propertyName,
                                         QString &displayText, int &style) = 0;
};
