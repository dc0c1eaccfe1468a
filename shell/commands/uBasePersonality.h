#pragma once
// The base personality: the IDE's shared, language-independent commands
// (File, Edit, Search, View, Project, Run, Tools, Window and Help), the
// context menus of the code editor, of the editor tab strip and of
// breakpoint marks, the main menu and the eight default tool bars, the
// registration of the IDE's option pages and the Help Insight
// transformation.
//
// The commands come from the command table (uBaseCommands); each is enabled
// by its rule, asked of the rest of the IDE through TBaseCommandContext. A
// command whose work belongs to a part of the IDE that is not there gets no
// execute handler and stays disabled; SetCommandHandler gives it one when
// that part exists.
//
// Shared commands (Undo, Redo, Cut, Copy, Paste, Delete, Select All and the
// search commands) serve the focused code editor and plain edit boxes
// themselves and hand over to the handlers other personalities registered
// with the hub otherwise.

#include "shell/menus/ActionBands.h"
#include "shell/commands/XSLPageProducer.h"
#include "shell/commands/uBaseCommands.h"
#include "shell/menus/uIDEMenus.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>
#include <QPointer>
#include <QStringList>

class QComboBox;
class TCodeEditor;
class QMetaObject;
class TSyntKeyMapping;
class TDockToolBar;
class TLanguageTexts;
class TLocalServer;

// What the commands' enabling rules and the creation steps ask of the rest
// of the IDE. Every answer defaults to "nothing there", so a command whose
// rule cannot be answered yet is disabled.
class TBaseCommandContext
{
public:
    virtual ~TBaseCommandContext();

    // The hub
    virtual bool HasActiveEditor() const { return false; }
    virtual bool ActiveEditorCanFocus() const { return false; }
    virtual bool ActiveEditorFocused() const { return false; }
    virtual bool HasActiveProject() const { return false; }
    virtual bool HasActiveProjectOrModule() const { return false; }
    // The current edit window has an active module (the welcome page too).
    virtual bool HasActiveModule() const { return false; }
    // The active module is a document, not the welcome page.
    virtual bool ActiveIsDocument() const { return false; }
    virtual bool SomethingModified() const { return false; }
    // Tabs of the current edit window, the welcome page included.
    virtual int EditorTabCount() const { return 0; }
    virtual bool WelcomePageOpen() const { return false; }
    virtual bool DebugOpenedModulesExist() const { return false; }
    virtual bool ActiveModuleOpenedWhileDebugging() const { return false; }
    virtual bool ActiveModuleCanPrint() const { return false; }
    virtual bool ActiveIsSourceModule() const { return false; }
    virtual bool ActiveEditorReadOnly() const { return false; }
    // The active editor's text format (0 ANSI, 1 UCS-2 LE, 2 UCS-2 BE,
    // 3 UTF-8), -1 without one.
    virtual int ActiveEditorTextFormat() const { return -1; }
    virtual bool ActiveEditorHasBookmarks() const { return false; }
    virtual bool HistoryCanGoBack() const { return false; }
    virtual bool HistoryCanGoForward() const { return false; }
    virtual int VisibleFloatingWindows() const { return 0; }
    // A Project Manager window command's enabling after its update; false
    // when the window does not exist.
    virtual bool ProjectManagerCommandEnabled(const QString &name) const { Q_UNUSED(name); return false; }

    // The focused code editor (the focused control being one).
    virtual bool FocusedEditor() const { return false; }
    virtual bool FocusedEditorHasSelection() const { return false; }
    virtual bool FocusedEditorCanUndo() const { return false; }
    virtual bool FocusedEditorCanRedo() const { return false; }
    virtual bool FocusedEditorCanPaste() const { return false; }
    // Runs a shared edit or search command ("EditCutCommand",
    // "SearchFindCommand" ...) on the focused code editor.
    virtual void FocusedEditorDo(const QString &command) { Q_UNUSED(command); }
    // The search bar has the focus while bound to an editor; Search Again
    // from there.
    virtual bool SearchBarFocused() const { return false; }
    virtual void SearchBarSearchAgain() {}

    // The PHP personality
    virtual bool IsDebugging() const { return false; }

    // Keyboard macros
    virtual bool IsRecordingMacro() const { return false; }
    virtual bool CanPlayMacro() const { return false; }

    // Registrations made while the personality is created.
    virtual void RegisterOptionsPage(const QString &path, const QMetaObject *frameClass)
    {
        Q_UNUSED(path);
        Q_UNUSED(frameClass);
    }
    virtual void InitHelp() {}
    virtual void RefreshReopenMenu() {}
};

class TBasePersonality : public QObject
{
    Q_OBJECT
public:
    // The hub's menu part and the context; neither is owned.
    TBasePersonality(TIDEMenus *hub, TBaseCommandContext *context, QObject *owner = nullptr);
    ~TBasePersonality() override;

    // ---- Components
    TActionList *ActionList;
    TImageList *MainImageList;
    TActionList *alMacros;
    TImageList *imgExtra;
    QMenu *reopenMenu;
    TPopupActionBar *editorPopup;
    TPopupActionBar *pmBreakpoints;
    TPopupActionBar *pmIDETabset;
    TImageList *imOverlap;
    TImageList *imOIEditorImages;
    TImageList *syncimages;
    TLanguageTexts *lang;
    TXSLPageProducer producer;
    // The IDE's one keyboard macro.
    TKeyMacroRecorder macroRecorder;
    // The editor key mapping every code editor of the IDE uses (shared with
    // the editors; the key-mapping file named by "Editor Options"/
    // "SpeedSetting" is applied to it).
    std::shared_ptr<TSyntKeyMapping> keymapping;
    // The commands of context-menu items that have no command of their own
    // (the bookmark entries, New Edit Window); not linked, so they take no
    // keys.
    TActionList *PopupItemActions;

    // ---- Fields
    QString FLastFolder;
    bool FRunInInternalBrowser = false;
    QObject *FOptionsProject = nullptr;
    bool FGutterPopup = false;
    QString FExecutionPointFile;
    int FExecutionPointLine = 0;
    TItemRef FSaveDesktopMenuItem;
    bool FSearchStarting = false;
    QString FLastOptionsPage;
    QString FLastUpdatedFile;
    QString FLastServerFolder;
    // Lives on the Desktop tool bar (and goes with it).
    QPointer<QComboBox> FDesktopCombo;
    // The local web server of Run Without Debugging and of debug runs (a
    // child of the personality, made with it over the hub; null without a
    // hub). Stopped when the personality goes.
    TLocalServer *LocalServer = nullptr;

    // Takes ownership of the context the personality was created with.
    void AdoptContext(std::unique_ptr<TBaseCommandContext> context);
    TBaseCommandContext *Context() const { return FContext; }
    TIDEMenus *Hub() const { return FHub; }
    // Run when the personality goes (undoes what was installed for it).
    std::function<void()> OnDestroy;

    // What Help > Topic Search (F1) shows: help for the word at the caret
    // of the focused code editor (the PHP personality), else help for what
    // the focused control of a designer or inspector names (the designers);
    // unset, nothing is shown.
    struct TContextHelpHooks
    {
        std::function<void(TCodeEditor *editor)> Editor;
        std::function<void(QWidget *focused)> Designer;
    } ContextHelp;

    // ---- Commands
    TAction *Action(const QString &name) const;
    // Gives a command its execute handler (its work now exists); the rule
    // of the table enables it from then on.
    void SetCommandHandler(const QString &name, TAction::THandler handler);
    // Whether a command has an execute handler.
    bool HasCommandHandler(const QString &name) const;
    // Names of the commands that should do something but have no handler yet.
    QStringList CommandsWithoutHandler() const;
    // The keys that go to whichever of several commands applies.
    QList<TShortcutRouter *> ShortcutRouters() const { return FRouters; }

    // ---- Creation steps (run by the constructor, in this order)
    void DataModuleCreate();
    void BuildMainMenu();
    void BuildToolbars();
    void BuildContextMenus();
    void RegisterOptionPages();

    // Context-menu items that refer to other personalities' commands by
    // name get their commands once those exist.
    void ResolvePopupActions();

    // ---- Operations other parts call
    QString GetDefaultProjectsDir() const;
    // The line (from 1) the breakpoint commands act on: the line of the
    // gutter mark whose menu is open, else the caret line of the editor.
    int BreakpointCommandLine(const TCodeEditor *editor) const;
    // Remembers the folder of the last Save As; the active project keeps it
    // as its initial folder.
    void SetLastFolder(const QString &folder);
    // Help Insight: the page made from the XML text through the style sheet
    // below the installation root; returns the written HTML file. The file
    // belongs to this IDE (another IDE running writes its own) and goes
    // with the personality.
    QString TransformHelpInsight(const QString &xml);
    // Lays a Help Insight page out in the current edit window's hidden
    // browser; when it is measured, ready gets that browser (for the hint
    // window's FitToControl). skip: the next ready page is only noted.
    void ShowHelpInsightPage(const QString &fileName, bool skip, std::function<void(QWidget *browser)> ready,
                             QWidget *hintWindow);
    void ClearHelpInsightBrowser();
    // Stores nothing (the hub calls it at shut-down).
    void SaveState() {}

    // ---- Shared edit tests
    bool HasSelection() const;
    bool CanDelete() const;
    bool CanPaste() const;
    bool CanUndo() const;
    bool CanRedo() const;
    bool EditorFocused() const;
    static bool ClipboardHasText();

    // The focused plain edit box (line or text box), null when the focus is
    // elsewhere.
    static QWidget *FocusedEditBox();

    // Runs the rule of a command (what its update handler does).
    void ApplyRule(TAction *action, TEnableRule rule);

signals:
    // Before the tab strip's menu shows (the Pages submenu is refilled).
    void IDETabsetPopup();

private:
    void createActions();
    void createImages();
    void assignShortcutScopes();
    void bindOwnHandlers();
    void addSharedEditCommand(const QString &name, std::function<bool()> baseTest,
                              std::function<void(QWidget *editBox)> editBoxAction);
    TAction *popupItemAction(const QString &name, const QString &caption, int tag);

    TIDEMenus *FHub;
    TBaseCommandContext *FContext;
    std::unique_ptr<TBaseCommandContext> FOwnedContext;
    QHash<QString, TAction *> FActions;
    QHash<QString, TEnableRule> FRules;
    QList<TShortcutRouter *> FRouters;
    // Context-menu items waiting for another personality's command.
    QList<QPair<TItemRef, QString>> FPendingPopupItems;
    QString FHelpInsightPage;
};

// The base personality of the running IDE (null before it exists).
extern TBasePersonality *BasePersonality;
