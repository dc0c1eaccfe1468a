#pragma once
// The IDE hub: the one object through which every part of the IDE opens files
// and projects, creates, finds, activates and closes module tabs, reaches the
// active module and its editor, and uses the shared services around editing
// (backups, the delay timer, the modified-file check, the local server's
// configuration, the title, per-file-type editor settings).
//
// Registries: syntax analyzers paired with module classes (the first
// analyzer is the default one), project and project-group extensions paired
// with their classes, option pages. Extensions and names compare without
// regard to case, always as whole items of their lists.
//
// Everything runs on the main thread.

#include "platform/StringList.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDERegistrations.h"
#include "shell/menus/uIDEMenus.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uToolWindowSpec.h"

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class QMetaObject;
class QStatusBar;
class QTimer;
class TToolPaletteLink;
class TBasePersonalityLink;
class TBreakpointLink;
class TCodeEditor;
class TDebugSessionLink;
class TEditWindowIntf;
class TMainFormIntf;
class TProjectManagerLink;
class TSourceModule;
class TSyntaxAnalyzer;
class TSyntaxManager;
class TTemplatePopup;
class TImageList;
class TRepositoryItem;
class TToolWindowsLink;
class QDockWidget;
class TBrowseHistory;
class TDesktops;
class TReopenLists;
struct TIDEDesktopParts;

// A module's method that the delay timer calls.
using TDelayedMethod = void (TModule::*)();

// The menu, tool bar and shared-command operations come from TIDEMenus.
class TIDEIntf : public QObject, public TIDEMenus
{
    Q_OBJECT
public:
    // The first hub constructed becomes the IDE's hub (IDEIntf()) while it
    // lives.
    explicit TIDEIntf(QObject *owner = nullptr);
    ~TIDEIntf() override;

    // ---- Fields ----
    const QString &ProductName() const { return FProductName; }
    const QString &ProjectFileName() const { return FProjectFileName; }
    // Keys of the file-type icons in FileTypeImages(), in the order added.
    const TStringList &FileTypeKeys() const { return FFileTypeKeys; }
    // The icons of file types shown on module tabs (index = key index).
    const QList<QIcon> &FileTypeImages() const { return FFileTypeImages; }
    const QString &ProductTitle() const { return FProductTitle; }
    const QString &AboutText() const { return FAboutText; }
    const QString &Website() const { return FWebsite; }
    // Set whenever a module writes its file; cleared just before a module
    // is closed.
    bool ModuleSaved() const { return FModuleSaved; }
    void SetModuleSaved(bool saved) { FModuleSaved = saved; }
    const TStringList &InstalledProducts() const { return FInstalledProducts; }
    TModule *WelcomePage() const { return FWelcomePage; }
    void SetWelcomePage(TModule *module) { FWelcomePage = module; }
    const QList<TEditWindowIntf *> &EditWindows() const { return FEditWindows; }
    // Every open module including the welcome page, oldest first.
    const QList<TModule *> &Modules() const { return FModules; }
    // A module enters the list as it is made and leaves it as it goes (it
    // is in the list once).
    void AddModule(TModule *module) { FModules.append(module); }
    void RemoveModule(TModule *module) { FModules.removeAll(module); }
    TEditWindowIntf *MainEditWindow() const { return FMainEditWindow; }
    void SetMainEditWindow(TEditWindowIntf *window) { FMainEditWindow = window; }
    const QList<const TModuleClass *> &ModuleClasses() const { return FModuleClasses; }
    // The module class that opens the files of the analyzer at that index.
    void SetModuleClass(int index, const TModuleClass *moduleClass) { FModuleClasses[index] = moduleClass; }
    const QList<TSyntaxAnalyzer *> &SyntaxAnalyzers() const { return FSyntaxAnalyzers; }

    // ---- Links to the rest of the IDE ----
    // The main window calls this with null as its destructor begins: from
    // then on nothing of the hub (the desktops included) reaches it, while
    // the windows it owns are destroyed.
    void SetMainForm(TMainFormIntf *mainForm);
    TMainFormIntf *MainForm() const { return FMainForm; }
    void SetBasePersonality(TBasePersonalityLink *link) { FBasePersonality = link; }
    TBasePersonalityLink *BasePersonality() const { return FBasePersonality; }
    void SetDebugSession(TDebugSessionLink *link) { FDebugSession = link; }
    TDebugSessionLink *DebugSession() const { return FDebugSession; }
    void SetProjectManager(TProjectManagerLink *link) { FProjectManager = link; }
    TProjectManagerLink *ProjectManager() const { return FProjectManager; }
    void SetBreakpoints(TBreakpointLink *link) { FBreakpoints = link; }
    TBreakpointLink *Breakpoints() const { return FBreakpoints; }
    void SetToolWindows(TToolWindowsLink *link) { FToolWindows = link; }
    TToolWindowsLink *ToolWindows() const { return FToolWindows; }
    // The class of the welcome page module (it implements TWelcomePageIntf).
    void SetWelcomePageClass(const TModuleClass *moduleClass) { FWelcomePageClass = moduleClass; }
    // What upper subsystems offer one another (see uHubLinks.h).
    void SetProfilerViewerFactory(TProfilerViewerFactory factory) { FProfilerViewerFactory = std::move(factory); }
    const TProfilerViewerFactory &ProfilerViewerFactory() const { return FProfilerViewerFactory; }
    void SetStructureView(TStructureViewLink *link) { FStructureView = link; }
    TStructureViewLink *StructureView() const { return FStructureView; }
    void SetRepository(TRepositoryLink *link) { FRepository = link; }
    TRepositoryLink *Repository() const { return FRepository; }
    void SetDebugEvaluator(TDebugEvaluatorLink *link) { FDebugEvaluator = link; }
    TDebugEvaluatorLink *DebugEvaluator() const { return FDebugEvaluator; }
    void SetWatchProperties(TWatchPropertiesLink *link) { FWatchProperties = link; }
    TWatchPropertiesLink *WatchProperties() const { return FWatchProperties; }
    void SetCompletionList(TCompletionListLink *link) { FCompletionList = link; }
    TCompletionListLink *CompletionList() const { return FCompletionList; }
    void SetPreviewRenderers(TPreviewRendererFactory *factory) { FPreviewRenderers = factory; }
    TPreviewRendererFactory *PreviewRenderers() const { return FPreviewRenderers; }
    void SetMobileDevicesFactory(TMobileDevicesFactory factory) { FMobileDevicesFactory = std::move(factory); }
    const TMobileDevicesFactory &MobileDevicesFactory() const { return FMobileDevicesFactory; }
    // Setting the designer library hands it the New-gallery items
    // registered so far.
    void SetDesignerLibrary(TDesignerLibraryLink *link);
    TDesignerLibraryLink *DesignerLibrary() const { return FDesignerLibrary; }
    void SetToolPaletteLink(TToolPaletteLink *link) { FToolPalette = link; }
    TToolPaletteLink *ToolPaletteLink() const { return FToolPalette; }
    void SetDataExplorerChoices(TDataExplorerChoicesLink *link) { FDataExplorerChoices = link; }
    TDataExplorerChoicesLink *DataExplorerChoices() const { return FDataExplorerChoices; }
    void SetDataExplorerSelection(TDataExplorerSelectionLink *link) { FDataExplorerSelection = link; }
    TDataExplorerSelectionLink *DataExplorerSelection() const { return FDataExplorerSelection; }
    void SetDataExplorerTree(TDataExplorerTreeLink *link) { FDataExplorerTree = link; }
    TDataExplorerTreeLink *DataExplorerTree() const { return FDataExplorerTree; }
    void SetComponentLibrary(TComponentLibraryLink *link) { FComponentLibrary = link; }
    TComponentLibraryLink *ComponentLibrary() const { return FComponentLibrary; }

    // ---- Edit windows ----
    // Each edit window adds itself when created and removes itself when
    // destroyed; the current one is set by TEditWindowIntf::MakeCurrent.
    void AddEditWindow(TEditWindowIntf *window);
    void RemoveEditWindow(TEditWindowIntf *window);
    void SetCurrentEditWindow(TEditWindowIntf *window);
    TEditWindowIntf *CurrentEditWindow() const { return FCurrentEditWindow; }
    // The edit window whose page control this is (null when none).
    TEditWindowIntf *EditWindowOfPageControl(const QWidget *pageControl) const;
    // The current edit window's page control (null when none).
    QStackedWidget *CurrentPageControl() const;

    // ---- Registries ----
    TSyntaxAnalyzer *RegisterSyntax(const TSyntaxAnalyzer &analyzer, const TModuleClass *moduleClass);
    void RegisterProjectType(const QString &extension, const QMetaObject *projectClass, const QString &description);
    void RegisterProjectGroupType(const QString &extension, const QMetaObject *groupClass, const QString &description);
    bool IsProjectFile(const QString &fileName) const;
    bool IsProjectGroupFile(const QString &fileName) const;
    bool ContainsProjectFile(const QStringList &fileNames) const;
    // The first registration of a path wins; a path registered without a
    // class (its page comes with a later part of the IDE) takes the class
    // of a later registration.
    void RegisterOptionsPage(const QString &path, const QMetaObject *frameClass);
    // The registered option pages in registration order: path and frame
    // class (null for a path registered before its page exists).
    QList<QPair<QString, const QMetaObject *>> OptionPages() const;
    // The frame class of a path (without regard to case), null when none.
    const QMetaObject *OptionsPageClass(const QString &path) const;
    TSyntaxAnalyzer *GetDefaultSyntax() const;
    const TModuleClass *ModuleClassForFile(const QString &fileName) const;
    QString GetOpenDialogFilter() const;

    // ---- Module creation ----
    TCodeEditor *CreateCodeEditor();
    TModule *CreateModulePage(const QStringList &viewNames, const TModuleClass *moduleClass);
    void CreateModuleEditor(const QString &fileName, TSourceModule *module);
    TModule *CreateModule(const QString &fileName, const TModuleClass *moduleClass, bool isNew);
    void PlaceModuleEditor(TSourceModule *module);
    void ShowModuleEditor(TSourceModule *module);
    void LoadMarkupTemplate(const QString &extension, const QString &templateName, TCodeEditor *editor);

    // ---- Lookup ----
    // The first (oldest) source module of that file; null when none.
    TSourceModule *FindModule(const QString &fileName) const;
    TSourceModule *FindModuleFromLast(const QString &fileName) const;
    void GetOpenFileNames(QStringList &fileNames) const;
    TModule *GetActiveModule() const;
    TCodeEditor *GetActiveEditor() const;
    QString GetActiveFileName() const;
    bool ActiveEditorCanFocus() const;
    QString GetRunFileName() const;
    // False, after saying why, when the file a run would start (the project's
    // main script, else the active file) is open as a module that cannot run
    // as a page (RunRefusal); true otherwise. Asked before anything is saved.
    bool CheckRunFile();
    QString GetRunParameters() const;
    bool HasActiveProject() const;
    bool HasActiveProjectOrModule() const;
    // The editor keyboard macros play into and record from.
    TSyntaxMemo *MacroEditor() const override;
    TSyntaxManager *GetSyntaxManager() const { return FSyntaxManager.get(); }
    QStatusBar *GetStatusBar() const;
    QWidget *GetActiveControl() const;
    // The product's settings key "\Software\Maravel\Corvane\4.0\".
    static QString GetRegistryKey();

    // ---- File opening ----
    TModule *OpenFile(const QString &fileName, bool reportMissing);
    TModule *OpenAndActivateFile(const QString &fileName);
    // position: x the column, y the line, both from 0.
    TModule *OpenFileAt(const QString &fileName, QPoint position, bool reportMissing, bool activate);
    QObject *OpenProject(const QString &fileName);
    QObject *OpenProjectGroup(const QString &fileName);
    void OpenProjectDialog();
    void OpenProjectGroupDialog();
    void AddFilesToProject(QObject *project);

    // ---- Reopen lists, navigation history and desktops (uIDEDesktops) ----
    TReopenLists &ReopenLists();
    TBrowseHistory &BrowseHistory();
    TDesktops &Desktops();
    void LoadReopenLists();
    void SaveReopenLists();
    // A closed file goes to the top of the recent files, an opened one
    // leaves them.
    void AddReopenFile(const QString &fileName);
    void AddReopenProject(const QString &fileName);
    void RemoveFromReopenLists(const QString &fileName);
    void RefreshReopenMenu();
    // column and line from 1.
    void AddBrowseHistoryEntry(const QString &fileName, int column, int line);
    void AddCurrentPositionToHistory();
    void GotoBrowseHistoryEntry();
    void RefreshBrowseHistoryMenus();
    bool SaveDesktop(const QString &fileName);
    bool LoadDesktop(const QString &fileName);
    bool SaveDesktopAs(const QString &name);
    void LoadNamedDesktop(const QString &name);
    void LoadCurrentDesktop();
    bool DeleteDesktop(const QString &name);
    void SaveTempDesktop();
    void RestoreTempDesktop();
    void LoadDebugDesktop();
    // At the close of the main window: the arrangement left becomes the
    // current desktop, which the next start loads.
    bool SaveCurrentDesktopAtExit();
    QString GetCurrentDesktopName() const;
    QString GetDebugDesktopName() const;
    void SetCurrentDesktopName(const QString &name);
    void SetDebugDesktopName(const QString &name);
    void RefreshDesktopMenu();
    bool IsEditWindowDocked() const;
    void DockEditWindow();
    void UndockEditWindow();
    void ToggleEditWindowDocking();
    void PrepareUserFolder();
    // Shows a tool window (with its tab group) and focuses its content.
    void ShowToolWindow(QDockWidget *window, bool withTabSiblings);

    // ---- Backups, delayed calls, modified files, server configuration ----
    // Copies the file into "__history" beside it before it is overwritten;
    // returns the copy's name (empty when nothing was copied).
    QString BackupFile(const QString &fileName);
    void StartDelayedCall(TModule *module, TDelayedMethod method);
    void StopDelayedCall();
    void CancelDelayedCall(TModule *module, TDelayedMethod method);
    bool IsDelayedCallArmed() const;
    void CheckModifiedFiles();
    // Writes the local server's configuration for the folder of fileName
    // and returns the user's server folder.
    // phpIniDir: the folder of the php.ini the server reads (empty: the
    // IDE's php.ini without the debugger).
    QString WriteApacheConfig(const QString &fileName, const QString &phpIniDir = QString());
    static QString BackslashToSlash(const QString &text);

    // ---- Options dialog ----
    // Shows the Options dialog modally for one context ("IDE", "Project"),
    // on the node captioned startPage (empty: the first), without the tree
    // when hideTree is set, with the caption when one is given, and the
    // named control of the first page focused. After OK with a node
    // selected, the base personality remembers the node's caption as the
    // start page of the next Tools > Options. Returns the dialog's result.
    int ShowOptionsDialog(const QString &startPage, bool hideTree, const QString &context,
                          const QString &focusControl, const QString &caption);
    // The steps of the option pages in other subsystems.
    TOptionPageHooks &OptionHooks() { return FOptionHooks; }
    const TOptionPageHooks &OptionHooks() const { return FOptionHooks; }
    // Empties the object inspector for a module that has nothing to
    // inspect (set by the inspector when it exists).
    const std::function<void()> &ClearObjectInspectorHook() const { return FClearObjectInspectorHook; }
    void SetClearObjectInspectorHook(std::function<void()> hook) { FClearObjectInspectorHook = std::move(hook); }

    // ---- Title, About box, splash, help ----
    void UpdateTitle();
    void SetProductName(const QString &name);
    void SetProjectFileName(const QString &fileName);
    void SetModuleCaption(const QString &caption);
    void SetProductTitle(const QString &title);
    void SetAboutText(const QString &text);
    void SetWebsite(const QString &text);
    void AddInstalledProduct(const QString &name, const QString &value);
    // The main window title as UpdateTitle builds it.
    QString Title() const;
    void ShowSplash();
    void HideSplash();
    void InitHelp();
    void ShowHelpBrowser(const QString &url);
    void BringToFront();
    void LogEvent(const QString &text, int kind);
    void ClearEventLog();

    // ---- Activation and closing ----
    void ActivateModule(TModule *module);
    void ActivateLastModule();
    void CreateWelcomePage();
    void ShowWelcomePage();
    void MoveWelcomePageFirst();
    void MoveTab(int index, int newIndex);
    void ShowInWelcomeBrowser(const QString &url);
    QString GetWelcomeBrowserURL() const;
    // The close operations raise EAbort when a save question is cancelled;
    // the module that asked and every module not yet closed stay open.
    void CloseModule(TModule *module, bool quietly);
    void CloseActiveModule();
    void CloseAllOther(TModule *keep);
    void CloseAllModules();
    void CloseEditWindowModules();
    void CloseModulesOpenedWhileDebugging();
    void CloseAll();
    // Asks about every modified module of the list (last first) whether to
    // save it, before anything closes: Yes saves, No leaves it, Cancel
    // raises EAbort. A project closing its files asks this way too.
    void QuerySaveModules(const QList<QPointer<TModule>> &modules, bool closingAll);
    bool CloseAllBeforeOpeningProjects(const QStringList &fileNames);
    void AfterProjectChange();
    void SaveAll();
    void RegisterModuleDropTargets();
    // Runs the module's close step and deletes it.
    static void FreeModule(TModule *module);

    // ---- Editor, file and tool-window services ----
    void SetEditorSyntax(TCodeEditor *editor, const QString &fileName);
    void ApplySourceOptions(TCodeEditor *editor, const QString &fileName);
    void RefreshAllEditorSyntax();
    void ApplyEditorOptions();
    void ApplySourceOptionsToAll();
    void ApplyEditorFont();
    // Code templates of a source file type: the ".tpl" file of the type in
    // the user data folder's "templates" folder. Loading replaces the
    // templates of the popup when the file names them; a missing or empty
    // file leaves the popup as it is. Raises EComponentTextError for a file
    // that is not in the component text form.
    void LoadCodeTemplates(TTemplatePopup *templates, const QString &typeName);
    // Writes the whole file (creating the folder); raises ESilentException
    // when it cannot be written.
    void SaveCodeTemplates(TTemplatePopup *templates, const QString &typeName);
    static QString CodeTemplatesFileName(const QString &typeName);
    void SaveSyntaxScheme(const QString &name, const TSyntaxAnalyzer *analyzer);
    void SaveSyntaxSchemes();
    void ShowSearchBar(TCodeEditor *editor);
    void HideSearchBar();
    void ResetEditorMousePos();
    int GetActiveViewIndex() const;
    void SetActiveViewIndex(int index);
    int GetFileImageIndex(const QString &fileName);
    // An empty icon adds no image and gives -1.
    int AddFileTypeImage(const QString &key, const QIcon &icon);
    static void FindFilesRecursive(const QString &folder, const QString &mask, bool addFolders, bool recurse,
                                   QStringList &list);
    static void ListFiles(const QString &folder, const QString &mask, bool namesOnly, QStringList &list);
    static void ListFolders(const QString &pathMask, QStringList &list);
    static void FindFormTranslations(const QString &unitFileName, QStringList &list);
    static QString ExtractFormLanguage(const QString &formFileName);
    void RegisterDropTarget(QWidget *control);
    void UnregisterDropTarget(QWidget *control);
    void ShowToolPanels(bool show);
    void FreeToolWindows();
    // Tool windows the parts of the IDE register before the main window makes
    // its tool windows (a name registered again replaces its spec); the
    // specs in the order of creation; the window made for a name (null
    // before the main window made it and after it was freed). Registrations
    // and windows belong to the process, as the main window does.
    static void RegisterToolWindow(TToolWindowSpec spec);
    static QList<TToolWindowSpec> ToolWindowSpecs();
    static QDockWidget *ToolWindow(const QString &name);
    static void SetToolWindow(const QString &name, QDockWidget *window);
    void SetPaletteCategory(const QString &category, bool nonVisualOnly);
    QString GetBrowserPath(int index) const;
    QString GetSelectedBrowserName() const;
    QString GetSelectedBrowserPath() const;

    // ---- New gallery and IDE Insight (uIDERegistrations) ----
    // Registered gallery items in registration order (owned by the
    // personalities; an item leaves the list when it is destroyed).
    const QList<TRepositoryItem *> &RepositoryItems() const { return FRepositoryItems; }
    // The gallery's pictures, indexed by the items' ImageIndex.
    TImageList *RepositoryImages() const { return FRepositoryImages; }
    TImageList *RepositorySmallImages() const { return FRepositorySmallImages; }
    // The category node and the item chosen last in the New Items dialog.
    const QString &LastRepositoryCategory() const { return FLastRepositoryCategory; }
    void SetLastRepositoryCategory(const QString &category) { FLastRepositoryCategory = category; }
    const QString &LastRepositoryItem() const { return FLastRepositoryItem; }
    void SetLastRepositoryItem(const QString &item) { FLastRepositoryItem = item; }
    void RegisterRepositoryItem(TRepositoryItem *item);
    void UnregisterRepositoryItem(TRepositoryItem *item);
    // The first item of exactly that caption; null when none.
    TRepositoryItem *FindRepositoryItem(const QString &caption) const;
    // Palette registrations (the designer library files them; each gets an
    // IDE Insight entry). A null bitmap: the default component icon.
    void RegisterPaletteComponent(const QString &page, const QString &displayName, bool iconic,
                                  const QImage *bitmap);
    void UnregisterPaletteComponent(const QString &page, const QString &displayName);
    // The icon: the bitmap, else "<name>.bmp" of the HTML icons below the
    // installation root, else the "no icon" picture.
    void RegisterHTMLPaletteItem(const QString &page, const QString &name, int pageOrder, bool iconic,
                                 const QImage *bitmap);
    // Removes the library component of that display name (and its IDE
    // Insight entry); false when none is registered.
    bool UnregisterPHPComponent(const QString &displayName);
    // The folder of the gallery's icon files.
    static QString RepositoryIconFolder();

    QList<TInsightCategory> &InsightCategories() { return FInsightCategories; }
    const QList<TInsightCategory> &InsightCategories() const { return FInsightCategories; }
    // The categories switched on (every new category starts switched on).
    QStringList &InsightCategoryOrder() { return FInsightCategoryOrder; }
    const QStringList &InsightCategoryOrder() const { return FInsightCategoryOrder; }
    // Files the entry by its category and caption; the hub owns it.
    void AddInsightItem(TIDEInsightItem *item);
    // Takes the entry out of the catalogue (it is not freed); raises
    // ESilentException when its category or the entry is not there.
    void RemoveInsightItem(TIDEInsightItem *item);
    // Removes and frees the entries of the list, last first.
    void ClearInsightItems(QList<TIDEInsightItem *> &list);
    // The category of that name (null when none).
    TInsightCategory *FindInsightCategory(const QString &name);
    void RefreshInsightCommands();
    void RefreshInsightPreferences();
    void RefreshInsightModules();
    void RefreshInsightRecentFiles();
    void RefreshInsightProjects();
    void RefreshInsightLayouts();
    // The components of the page shown in its Design view ("Components"),
    // the forms of the project group ("Forms").
    void RefreshInsightFormComponents();
    void RefreshInsightProjectForms();
    // Every group, as IDE Insight does before it shows.
    void RefreshInsight();

protected:
    std::function<void()> FClearObjectInspectorHook;

private:
    // ---- The hub's own state, read through the accessors ----
    QString FModuleCaption;
    QTimer *FDelayTimer = nullptr;
    // "extension=description" with the class as object.
    TStringList FProjectTypes;
    TStringList FProjectGroupTypes;
    bool FCheckingModifiedFiles = false;
    QList<TIDEInsightItem *> FInsightModuleItems;
    QList<TIDEInsightItem *> FInsightRecentItems;
    QList<TIDEInsightItem *> FInsightProjectItems;
    QList<TIDEInsightItem *> FInsightLayoutItems;
    QList<TIDEInsightItem *> FInsightComponentItems;
    QList<TIDEInsightItem *> FInsightFormItems;
    QString FProductName;
    QString FProjectFileName;
    QString FProductTitle;
    QString FAboutText;
    QString FWebsite;
    TStringList FFileTypeKeys;
    QList<QIcon> FFileTypeImages;
    TStringList FInstalledProducts;
    QList<TEditWindowIntf *> FEditWindows;
    TImageList *FRepositoryImages = nullptr;
    TImageList *FRepositorySmallImages = nullptr;
    QList<TRepositoryItem *> FRepositoryItems;
    bool FModuleSaved = false;
    QString FLastRepositoryCategory;
    QString FLastRepositoryItem;
    // Option page paths ("Editor Options|Display") with the frame class.
    TStringList FOptionPages;
    QList<const TModuleClass *> FModuleClasses;
    QList<TSyntaxAnalyzer *> FSyntaxAnalyzers;
    QList<TInsightCategory> FInsightCategories;
    QStringList FInsightCategoryOrder;
    QList<TModule *> FModules;
    TModule *FWelcomePage = nullptr;
    TEditWindowIntf *FMainEditWindow = nullptr;
    TOptionPageHooks FOptionHooks;

    void DelayTimerFired();
    void FreeInsightCatalogue();
    bool FInsightCommandsLoaded = false;
    bool FInsightPreferencesLoaded = false;
    QList<TIDEInsightItem *> FInsightCommandItems;
    QList<TIDEInsightItem *> FInsightPreferenceItems;
    // Activates the tab at index of the current tab strip (none: nothing).
    void ActivateTab(int index);
    void CloseThroughProjectOrModule(TModule *module);
    // Asks about every modified module first, last first, then closes them
    // all; a cancelled question (EAbort) leaves every one of them open.
    // closingAll tells each module's question that the whole IDE is closing.
    void QuerySaveThenClose(const QList<QPointer<TModule>> &modules, bool closingAll);
    // Hides the content window once the current page control has no pages.
    void UpdateContentWindowWhenNoPages();
    // The current edit window has no module left: the editor content is
    // hidden, and nothing that described the closed module stays on screen
    // (status bar panels, macro buttons, the module's part of the title
    // unless the main edit window still shows a module).
    void ShowNoModule();
    // Runs work, then activates the last module, even when work raises.
    void ActivateLastModuleAfter(const std::function<void()> &work);
    bool SourceOptionsFit(const QString &setName, const QString &extension) const;
    void EnsureSourceSettings(const TSyntaxAnalyzer *analyzer);

    std::unique_ptr<TSyntaxManager> FSyntaxManager;
    TEditWindowIntf *FCurrentEditWindow = nullptr;
    QPointer<TModule> FDelayModule;
    TDelayedMethod FDelayMethod = nullptr;
    const TModuleClass *FWelcomePageClass = nullptr;

    TMainFormIntf *FMainForm = nullptr;
    TBasePersonalityLink *FBasePersonality = nullptr;
    TDebugSessionLink *FDebugSession = nullptr;
    TProjectManagerLink *FProjectManager = nullptr;
    TBreakpointLink *FBreakpoints = nullptr;
    TToolWindowsLink *FToolWindows = nullptr;
    TProfilerViewerFactory FProfilerViewerFactory;
    TStructureViewLink *FStructureView = nullptr;
    TRepositoryLink *FRepository = nullptr;
    TDebugEvaluatorLink *FDebugEvaluator = nullptr;
    TWatchPropertiesLink *FWatchProperties = nullptr;
    TCompletionListLink *FCompletionList = nullptr;
    TPreviewRendererFactory *FPreviewRenderers = nullptr;
    TMobileDevicesFactory FMobileDevicesFactory;
    TDesignerLibraryLink *FDesignerLibrary = nullptr;
    TToolPaletteLink *FToolPalette = nullptr;
    TDataExplorerChoicesLink *FDataExplorerChoices = nullptr;
    TDataExplorerSelectionLink *FDataExplorerSelection = nullptr;
    TDataExplorerTreeLink *FDataExplorerTree = nullptr;
    TComponentLibraryLink *FComponentLibrary = nullptr;
    // Made on first use and freed by the desktops' own unit (uIDEDesktops),
    // so the hub needs nothing of their types.
    struct TDesktopPartsDeleter
    {
        void operator()(TIDEDesktopParts *parts) const;
    };
    TIDEDesktopParts &DesktopParts() const;
    mutable std::unique_ptr<TIDEDesktopParts, TDesktopPartsDeleter> FDesktopParts;
};

// The hub of the running IDE, created on first use.
TIDEIntf *IDEIntf();
// The hub when one exists, else null (never creates it).
TIDEIntf *ExistingIDEIntf();
// Frees the hub created by IDEIntf() (at program end).
void FreeIDEIntf();

// Whether two names denote the same file: the same name, or two names of
// one existing file (links). File names are case-sensitive here.
bool IsSameFile(const QString &a, const QString &b);

// A localized message text of the hub by its key, the English text when no
// translation is active.
QString HubText(const char *key, const char *english);
// Fills each "%s" of a message text with the next argument, in order.
QString FormatHubText(const QString &text, std::initializer_list<QString> arguments);
// Sentences of a message, each without the blanks around it, joined by one
// blank (localized pieces may or may not carry blanks at their ends).
QString JoinHubSentences(std::initializer_list<QString> sentences);
