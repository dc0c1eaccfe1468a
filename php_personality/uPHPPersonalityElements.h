#pragma once
// TPHPPersonality: the data module that turns the IDE shell into a PHP IDE.
// Created once by the program's main block, after the base personality, it
// plugs the PHP world into the hub: the New-gallery items, the PHP commands
// merged into the base personality's menus and tool bars, the option pages,
// the syntax analyzers with the module classes that edit their files, and
// the language services (error insight, the include resolver and code
// insight) wired to one another. It owns the embedded PHP engine, the
// off-screen renderer pools and the debug state.
//
// Creation never stops half way: a step that fails is logged in red in the
// Event Log and the later steps still run (without a php.ini the IDE still
// edits PHP with error insight).
//
// Parts built later plug in through narrow interfaces, each with a harmless
// default: the code-insight engine (SetCodeInsightFactory), the completion
// popups (SetCompletionPopups), the page modules and their designers
// (uPHPPageLinks.h), the project classes (SetProjectClasses), and through
// the hub the New gallery, the Structure window, the debugger's evaluation,
// the renderers and the mobile device profiles (uHubLinks.h).
//
// Everything runs on the main thread, except the include resolver's hooks,
// which the background parse calls with copies of the open editors' texts
// taken before it started.

#include "editor/SyntaxAnalyzer.h"
#include "php_personality/uFormPrinter.h"
#include "php_personality/uPHPIni.h"
#include "php_personality/uProjectManagement.h"
#include "platform/StringList.h"
#include "platform/Waiting.h"
#include "shell/hub/uHubLinks.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QMetaObject;
class QWidget;
class QRect;
class TAction;
class TActionList;
class TCodeEditor;
class TCodeInsightLink;
class TCodeExplorerTree;
class TDockToolBar;
class TEditorLines;
class TEditorOpList;
class TElementInfo;
class TExplorerNode;
class TErrorInsight;
class TIDEIntf;
class TImageList;
class TLanguageTexts;
class TModule;
struct TOstraPropertyEditorClass;
class TOstraHTMLEditView;
class TPHPEngine;
class TPHPFileIncluder;
class TPHPRefactorCommands;
class TPHPSourceModule;
class TSourceModule;
class TpsvPHP;

// The six lists of one PHP component class's information, filled by the
// class-information script.
class TPHPPropertiesEventsCache
{
public:
    TStringList Properties;
    TStringList Events;
    TStringList JSEvents;
    TStringList Defaults;
    TStringList Parents;
    TStringList ControlStyle;
};

// The completion and parameter-hint popups of the PHP code editor
// (TPHPCompletionPopups unless another set is given).
class TCompletionPopups
{
public:
    virtual ~TCompletionPopups() = default;
    virtual void Attach(TCodeEditor *editor) = 0;
    virtual bool IsShowing() const = 0;
    // "Code Insight" options: enabling, delays, the popup's size.
    virtual void ApplyOptions() = 0;
};

// A PHP project: a PHP file of it may have one additional file, its form
// file (the same path with ".xml.php" in place of the extension).
class TPHPProject : public TProject
{
    Q_OBJECT
public:
    // Named with the first free "ProjectN.phprj" of the group's folder.
    Q_INVOKABLE explicit TPHPProject(QObject *owner = nullptr);

    static QString FormFileOf(const QString &fileName);

    void getForms(QStringList &forms) const override;
    int getFileAdditionalFileCount(int index) const override;
    QString getFileAdditionalFile(int index, int additional) const override;
    QString getDesignClassForFile(int index) const override;
    QString getFormNameForFile(int index) const override;
    int getImageIndexForAdditionalFile(int index, int additional) const override;

private:
    // The open module of the file at index, and whether it is a page.
    TModule *openModuleAt(int index, bool &isPage) const;
};

class TPHPPersonality : public QObject, public TDebugSessionLink, public TComponentLibraryLink
{
    Q_OBJECT
public:
    explicit TPHPPersonality(TIDEIntf *hub, QObject *owner = nullptr);
    ~TPHPPersonality() override;

    // ---- Parts plugged in by later subsystems (set before creation)
    using TCodeInsightFactory = std::function<std::unique_ptr<TCodeInsightLink>(QObject *owner)>;
    static void SetCodeInsightFactory(TCodeInsightFactory factory);
    // The project and project-group classes for ".phprj" and ".groupproj".
    static void SetProjectClasses(const QMetaObject *projectClass, const QMetaObject *groupClass);
    void SetCompletionPopups(TCompletionPopups *popups) { FCompletionPopups = popups; }
    // Shows a Help Insight page (from its XML) in the editor's HTML hint
    // window and answers the hint text (ShowHelpInsightHint by default).
    std::function<QString(TCodeEditor *editor, const QString &xml)> HelpInsightHint;
    TCompletionPopups *CompletionPopups() const { return FCompletionPopups; }

    // ---- Components
    TActionList *ActionList;
    TActionList *ExtraActionList;
    TImageList *MainImageList;
    TImageList *treeImages;
    TPHPEngine *phpengine;
    TpsvPHP *phpexec;
    TLanguageTexts *lang;
    std::unique_ptr<TSyntaxAnalyzer> phpSyntax;
    std::unique_ptr<TSyntaxAnalyzer> htmlSyntax;
    std::unique_ptr<TSyntaxAnalyzer> cssSyntax;
    std::unique_ptr<TSyntaxAnalyzer> jsSyntax;
    std::unique_ptr<TSyntaxAnalyzer> cgSyntax;
    TAction *Action(const QString &name) const;

    // ---- State
    bool FConvertUTF = false;
    bool FConvertEncoding = false;
    bool FDebugging = false;
    bool FPaused = false;
    QString FDebugScript;
    QString FPHPIniFile;
    QString FPHPDir;
    QString FUserIniDir;
    QString FScriptErrors;
    bool FLoadingForm = false;
    int FErrorCount = 0;
    QString FErrorText;
    // The last error's message in a PHP user's words, without its position.
    QString FErrorMessage;
    // The file code insight parsed last (with its module's change time,
    // kept by the module).
    QString FLastParsedFile;
    TErrorInsight *FErrorInsight = nullptr;
    std::unique_ptr<TPHPFileIncluder> FFileIncluder;
    std::unique_ptr<TCodeInsightLink> FCodeInsight;
    std::unique_ptr<TMobileDevicesIntf> FMobileDevices;
    // Prints designed pages (the page's design form asks it).
    std::unique_ptr<TFormPrinter> FFormPrinter;
    // The Refactor commands with the refactoring engine, the pending
    // refactorings and the Refactorings window.
    TPHPRefactorCommands *FRefactorCommands = nullptr;
    QList<QWidget *> FBrowserPool;
    QList<QWidget *> FChromePool;
    // Registries of the component library and the plug-ins. The objects of
    // FPackageComponents, FPropertyInfo, FComponentEditors and
    // FComponentAssets are value lists (TValueList, shared: one list may
    // serve several properties); those of FNativeEditors and FEditorClasses
    // the editor classes, of FLayoutManagerList the manager classes
    // (pointers to the plug-ins' own class records).
    TStringList FPackages, FDisabledPackages, FPackageComponents, FComponentClasses, FComponentEditors,
        FComponentAssets, FPropertyInfo, FNativeEditors, FLayoutManagerList, FEditorClasses;
    QHash<QString, TPHPPropertiesEventsCache *> FClassInfoCache;
    // Listed packages whose file is missing: not run, kept in the stored
    // list so they come back once installed.
    QStringList FMissingPackages;
    bool FPackagesRegistered = false;
    bool FPluginsLoaded = false;
    // Plug-ins that could not be used in this run, each with its reason.
    QStringList FPluginFailures;
    // Steps of the creation that failed, with their messages.
    QStringList FCreationFailures;

    // ---- Creation steps (run by the constructor, in this order)
    void DataModuleCreate();
    void RegisterRepositoryItems();
    void MergeMenus();
    void RegisterOptionPages();
    void RegisterModuleClasses();
    void CreateDesignToolbars();
    void ApplyCodeInsightOptions();
    void SeedMobileDevices();
    // The project model and the breakpoint list become the hub's.
    void LinkProjects();

    // ---- Embedded engine and php.ini
    // Writes php.ini from its template (with Xdebug when asked) and returns
    // its path.
    QString WritePHPIni(const TXdebugModes &modes = {});
    void StartPHPEngine();
    // Runs a script in the embedded engine and returns what it printed;
    // errors collect in FScriptErrors. A time limit (milliseconds) ends a
    // script that runs longer with the engine's time-out error.
    QString ExecuteScript(const QString &fileName, int timeLimitMs = 0);
    void phpengineScriptError(const QByteArray &text, int type, const QByteArray &fileName, int line);
    // Renderers lent to design components, by index; the pools grow a few
    // at a time when asked for more. A negative index gives none.
    QWidget *GetPreviewBrowser(int index);
    QWidget *GetChromeRenderer(int index);
    void GrowBrowserPool();
    void GrowChromePool(bool wait);
    void CreateWebKitRenderer();
    // How many renderers a pool grows by.
    static constexpr int PoolBatch = 4;

    // ---- Component-library packages (uPHPPackages.cpp)
    using TValueList = std::shared_ptr<TStringList>;
    static TValueList ValueList(const TStringList &registry, int index);
    // The shipped default package list (paths below the installation root).
    static QStringList DefaultPackages();
    void RegisterPackages();
    // mode: 0 install, 1 uninstall.
    void ProcessPackage(const QString &fileName, int mode);
    void InstallPackage(const QString &fileName);
    void UninstallPackage(const QString &fileName);
    QString GetPackageTitle(const QString &fileName);
    void SavePackageList();
    void ToolsPackagesCommandExecute();
    // Component > New Vorn Component...: the design-time parts first (the
    // class lists need them), then the New Component dialog.
    void ComponentNewVornComponentExecute();
    // The script's output as lines: trimmed, without a byte-order mark.
    static QStringList PackageOutputLines(const QString &output);
    // Script errors in red in the Event Log, which is brought up.
    void LogScriptErrors(const QString &errors);
    // Runs the New gallery's item of that caption (nothing when there is
    // none).
    void RunRepositoryItem(const QString &caption);

    // ---- Class information (uPHPClassInfo.cpp)
    QString ComponentUnit(const QString &className) const override;
    void LoadClassInfo(TClassInfoTarget *component) override;
    bool IsBooleanProperty(TClassInfoTarget *component, const QString &className,
                           const QString &propertyName) override;
    bool IsPasswordProperty(TClassInfoTarget *component, const QString &propertyName) override;
    QString GetComponentHint(const QString &className) override;
    // The file of the first package whose components hold the class ("" when
    // none does).
    QString ComponentPackage(const QString &className) const;
    // The asset folders a package declared for the class (relative to the
    // library folder).
    QStringList ComponentAssets(const QString &className) const;
    // The value list of the property entry of the class or, failing that,
    // of its nearest listed parent; null when none.
    TValueList FindPropertyEntry(TClassInfoTarget *component, const QString &className,
                                 const QString &propertyName) const;

    // ---- Plug-ins and hooks (uPHPPlugins.cpp)
    void LoadDesignTime() override;
    void LoadPlugins();
    // The folder of the plug-ins: FPluginFolder, by default the "plugins"
    // folder beside the program.
    QString PluginFolder() const;
    QString FPluginFolder;
    static void ClearPluginServices();
    // Makes the HTML editing view the packages' HTML editor edits in (the
    // designers set it; none: the packages edit without one).
    std::function<TOstraHTMLEditView *(QWidget *parent)> HTMLEditViewFactory;
    void GetNativePropertyEditor(TClassInfoTarget *component, const QString &propertyName, QString &displayText,
                                 int &style) override;
    // The plug-in editor class of a property: the one registered under the
    // component's class or its nearest listed parent, else the "native"
    // editor its value list names; null when none.
    const TOstraPropertyEditorClass *NativeEditorClass(TClassInfoTarget *component,
                                                       const QString &propertyName) const;
    void RealignParentLayout(const QString &layoutType, QObject *moved, const QStringList &parentProperties);
    void RealignContainerLayout(const QString &layoutType, QObject *container, const QStringList &properties,
                                const QRect &oldBounds);

    // ---- Pages and the designer
    // Whether a form file holds the template engine property (and the
    // template file named in it).
    static bool IsTemplatedFormFile(const QString &formFileName, QString &templateFileName);
    bool IsDesignerActive() const;
    bool HasDesignerSelection() const;
    bool IsDesignerBusy() const;
    bool IsDesignSurfaceFocused() const;
    bool CanEditDesignerSelection() const;
    bool CanPasteInDesigner() const;
    bool CanUndoDesigner() const;
    bool CanRedoHTML() const;
    bool HasPageDesigner() const;
    void CopySelection();
    void CutSelection();
    void DeleteSelection();
    // ---- Designer-driven source edits (uPHPDesignerEdits.cpp)
    // What the designer does changes the page's code through the
    // refactoring engine: each operation hands the engine the file name and
    // the editor's lines, asks it for one edit list and applies it at once
    // (ApplyEditOps). A null editor does nothing, and so does source the
    // engine cannot parse. Component names come as the PHP field names,
    // with their "$"; handler and class names without it. The editor's
    // Undo cannot take back such an edit on its own (its history is
    // forgotten): the design's Undo takes back the change with its code.
    void AddComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                           const QString &componentName);
    void AddComponentFields(const QString &fileName, TCodeEditor *editor, const QStringList &componentNames,
                            const QString &className);
    void DeleteComponentField(const QString &fileName, TCodeEditor *editor, const QString &className,
                              const QString &componentName);
    void DeleteComponentFields(const QString &fileName, TCodeEditor *editor, const QStringList &componentNames,
                               const QString &className);
    void AddUseUnit(const QString &fileName, TCodeEditor *editor, const QString &unitFile);
    // Member lines after the last member of the class, as they stand
    // (nothing when the parser finds no such class); an ordinary edit of
    // the code, which its Undo takes back.
    void AddClassMembers(const QString &fileName, TCodeEditor *editor, const QString &className,
                         const QStringList &lines);
    // A require_once of the file in the active PHP module, as a path
    // relative to it.
    void AddRequireOnce(const QString &includeFile);
    // A method "<methodName>($sender, $params)" in the class (or the one
    // there already); line and col receive the place in its body where the
    // editor's caret is put (zero-based).
    void AddEventHandler(const QString &fileName, TCodeEditor *editor, const QString &methodName,
                         const QString &body, const QString &className, int &line, int &col);
    void RenameEventHandler(const QString &fileName, TCodeEditor *editor, const QString &className,
                            const QString &oldName, const QString &newName);
    // The field's declaration and its uses in the class.
    void RenameComponent(const QString &fileName, TCodeEditor *editor, const QString &className,
                         const QString &oldName, const QString &newName);
    // Every use of the class name as a word, its global variable included.
    void ChangeClassName(const QString &fileName, TCodeEditor *editor, const QString &oldName,
                         const QString &newName);
    // Removes the handlers among eventMethods whose bodies are empty and
    // appends their names to deleted.
    void DeleteEmptyEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                           const QStringList &eventMethods, QStringList &deleted);
    void DeleteEmptyJSEvents(const QString &fileName, TCodeEditor *editor, const QString &className,
                             const QStringList &eventMethods, QStringList &deleted);
    // Applies an edit list (nothing for null or an empty one): open
    // editors change and are marked modified, closed files are written in
    // their own coding. False when nothing was applied.
    bool ApplyEditOps(TEditorOpList *list);

    // A new PHP unit (the next free "unitN.php" when no name is given),
    // from a text file or the "PHPTemplate" markup template; activated.
    TPHPSourceModule *NewUnit(const QString &fileName = QString(), const QString &textFile = QString());
    QString FreeUnitFileName() const;
    // The first free base name with a number and the extension
    // ("ClientClassUnit1.php"), as FreeUnitFileName finds "unitN.php".
    QString FreeFileName(const QString &baseName, const QString &extension) const;

    // ---- Debug state (TDebugSessionLink)
    bool IsDebugging() const override { return FDebugging; }
    bool IsPaused() const override { return FPaused; }
    void SetDebugging(bool debugging) override;
    void SetPaused(bool paused) override;
    QString DebugScript() const override { return FDebugScript; }
    void SetDebugScript(const QString &fileName) override { FDebugScript = fileName; }
    // With "Convert watch values from UTF-8" (only while debugging): the
    // text's characters taken as bytes and read as UTF-8; with "Convert
    // watch values to ShiftJIS": that UTF-8 text in Shift JIS bytes, read
    // back as characters. Text that is not such bytes stays as it is.
    QString ConvertWatchValue(const QString &text) const override;
    // The language engine behind code insight and the Refactor commands'
    // engine (made on first use).
    TCodeInsight *DebuggerCodeInsight() const override;
    TRefactoring *DebuggerRefactoring() const override;
    // The active PHP module's hint stops waiting for the debugger.
    void DebuggerConnectionLost() override;

    // ---- Code insight and error insight
    // Gives code insight and error insight a module's text (a copy) and
    // starts a parse; the open editors' texts are copied for the parse's
    // include reads.
    // insightLines: the text code insight parses instead (part of the
    // module's text, for the completion list); error insight checks lines.
    void StartParse(TPHPSourceModule *module, const QStringList &lines, const QStringList *insightLines = nullptr);
    void CodeInsightParsed();
    void ErrorInsightError(const QString &message);
    void WaitForCodeInsight();
    QString IDS(int number) const;
    // Parses the editor's file first when it changed since its last parse
    // (the completion list is then asked of the text as it is); waits for
    // the parse, with a time limit.
    void ParseBeforeCompletion(TCodeEditor *editor);
    // The Structure window's tree, handed to code insight.
    void ConnectStructureTree(TCodeExplorerTree *tree);
    // The picture of a Structure node (an index into treeImages, -1 none).
    int StructureGetImageIndex(const TExplorerNode *node) const;
    // The element at the caret of the active PHP editor, null for none.
    TElementInfo *ElementAtCursor();
    // The element a dotted member path leads to from a name.
    TElementInfo *FindElementInfo(const QString &name, const QString &path);

    // ---- Help Insight and context help
    QString GetHelpInsightXML(const QString &name, TElementInfo *element) const;
    // The default Help Insight hint: the page in the editor's HTML hint
    // window; answers the placeholder text the hint shows meanwhile.
    QString ShowHelpInsightHint(TCodeEditor *editor, const QString &xml);
    void ShowContextHelp(TCodeEditor *editor);
    // False when the reference has no page for the class (nothing shows).
    bool ShowLibraryHelp(const QString &className, const QString &member, const QString &prefix);
    void ShowPHPManual(const QString &word);
    bool FindPHPManualPage(const QString &word, const QString &language);
    // The page of the PHP manual in a language folder for a word ("" when
    // none exists).
    static QString FindPHPManualFile(const QString &folder, const QString &word);
    // The language folder of the help ("English" without another).
    static QString HelpLanguage();
    void HelpPHPManualCommandExecute();
    void HelpYarrowCommandExecute();
    // A message in the status bar of the current edit window.
    void ShowStatusMessage(const QString &text);

    // ---- Include resolver hooks
    void IncluderGetFileText(const QString &fileName, bool &handled, int &ticks, qint64 &date,
                             TEditorLines **editorLines, QStringList &lines);
    void IncluderGetFileDate(const QString &fileName, int &ticks, qint64 &date);
    void IncluderGetProjectFiles(QStringList &list);
    void IncluderGetOpenFiles(QStringList &list);
    void IncluderGetFormText(const QString &fileName, QStringList &lines);

    TIDEIntf *Hub() const { return FHub; }

private:
    struct TOpenFile
    {
        QStringList Lines;
        qint64 Date = -1;
        int Ticks = 0;
    };
    using TOpenFiles = QHash<QString, TOpenFile>;

    void createActions();
    void createImages();
    void bindCommands();
    void runStep(const QString &step, const std::function<void()> &work);
    TSourceModule *openModule(const QString &fileName) const;
    static void moduleStamp(const TSourceModule *module, qint64 &date, int &ticks);

    TIDEIntf *FHub;
    QHash<QString, TAction *> FActions;
    TCompletionPopups *FCompletionPopups = nullptr;
    // The module whose text error insight and the parse received, with its
    // change time then.
    QPointer<TPHPSourceModule> FParseModule;
    qint64 FParseStamp = 0;
    // Copies of the open editors for the running parse; replaced only while
    // no parse runs.
    std::shared_ptr<const TOpenFiles> FParseSnapshot;
    // The active project's files when the running parse started.
    std::shared_ptr<const QStringList> FParseProjectFiles;
    QHash<TSourceModule *, std::shared_ptr<TEditorLines>> FEditorLines;
    QList<TDockToolBar *> FDesignToolbars;
    QPointer<TCodeExplorerTree> FExplorerTree;
    TWaitGuard FCompletionParseWait;
};

// The PHP personality of the running IDE (null before it exists).
TPHPPersonality *PHPPersonality();
// Creates the PHP personality with the hub (the main block's step).
TPHPPersonality *CreatePHPPersonality(TIDEIntf *hub);
