#pragma once
// The hub's menus, tool bars and shared commands.
//
// - TMainFormBands: what the main window holds for menus and tool bars and
//   shares through the hub: the main action list (with its disabled
//   placeholder Action1), the shared image list, the main menu bar on its
//   band, the action manager, the tool bars' popup menu and the Customize
//   dialog.
// - TActionHandlerLists: the handler lists of shared commands (Edit > Cut
//   serves the code editor and hands over to the designers otherwise), kept
//   in a side table keyed by the action.
// - TIDEMenus: the hub operations that build and find menus and tool bars,
//   save and load the tool bar arrangement ("toolbars.txt" in the user data
//   folder, thrown away when another build of the program starts) and run
//   the shared commands' handlers. The hub object derives from it.
//
// Menus are found by the help context of the item that heads them; tool bars
// by their tag. Pointers to particular items are weak (TItemRef): an item
// that a loaded arrangement or the Customize dialog replaced reads as null.

#include "shell/menus/ActionBands.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class QMainWindow;
class QToolBar;
class QsciMacro;
class TSyntaxMemo;
class TCustomizeDlg;
class TDockToolBar;

// Menu identifiers (help contexts of the items that head them).
enum : int {
    hcReopenMenu = 1040,
    hcDesktopMenu = 4700,
    hcToolbarsMenu = 4900,
};

// Tool bar identifiers (tags).
enum : int {
    tagStandardToolbar = 1000,
    tagDebugToolbar = 2000,
    tagDesktopToolbar = 3000,
    tagCustomToolbar = 4000,
    tagPersonalityToolbar = 5000,
    tagBrowserToolbar = 6000,
    tagViewToolbar = 7000,
    tagComponentToolbar = 8000,
};

class TMainFormBands : public QObject
{
    Q_OBJECT
public:
    // Creates the components on the window: the menu bar on the first row
    // of its tool bar area.
    explicit TMainFormBands(QMainWindow *window);
    ~TMainFormBands() override;

    QMainWindow *Window() const { return FWindow; }
    // The strip of the window that holds the docked tool bars, across the
    // window's whole width; empty when no tool bar is docked at the top.
    QRect ControlBarRect() const;

    TActionList *ActionList;
    TAction *Action1;
    TImageList *ImageList;
    TActionMainMenuBar *MainMenuBar;
    // The band that carries the main menu bar.
    QToolBar *MenuBand;
    TActionManager *ActionManager;
    // The bar item of the main menu.
    TActionBarItem *MainMenu;
    QMenu *pmToolbars;
    QAction *N2;
    QAction *Customize2;
    TCustomizeDlg *FCustomizeDlg;
    // The tool bar that carries the component palette (tag 8000), set by
    // the base personality.
    QPointer<TDockToolBar> FPaletteToolbar;
    QPointer<TDockToolBar> FUnitsToolbar;

private:
    QMainWindow *FWindow;
};

class TActionHandlerLists
{
public:
    using THandler = std::function<void(QAction *)>;

    TActionHandlerLists() = default;
    ~TActionHandlerLists();
    TActionHandlerLists(const TActionHandlerLists &) = delete;
    TActionHandlerLists &operator=(const TActionHandlerLists &) = delete;

    bool HasLists(const QAction *action) const { return FLists.contains(action); }
    // Creates the two empty lists of an action that has none.
    void Ensure(QAction *action);
    void AddUpdateHandler(QAction *action, THandler handler);
    void AddExecuteHandler(QAction *action, THandler handler);
    int ExecuteHandlerCount(const QAction *action) const;

    // Disables the action, then calls the update handlers in registration
    // order until one has enabled it.
    void Update(QAction *action);
    // Calls every execute handler in registration order.
    void Execute(QAction *action);

private:
    struct TLists
    {
        QList<THandler> update;
        QList<THandler> execute;
    };
    QHash<const QAction *, std::shared_ptr<TLists>> FLists;
    QList<QMetaObject::Connection> FConnections;
};

// The IDE's one keyboard macro: the keystrokes recorded in one editor,
// played into whichever editor is active.
class TKeyMacroRecorder
{
public:
    TKeyMacroRecorder();
    ~TKeyMacroRecorder();
    bool IsRecording() const;
    // At least one recorded command.
    bool HasMacro() const { return !FMacro.isEmpty(); }
    void Start(TSyntaxMemo *editor);
    void Stop();
    void Play(TSyntaxMemo *editor);

private:
    QPointer<QsciMacro> FRecording;
    QString FMacro;
};

// A weak reference to a menu or tool bar item.
class TItemRef
{
public:
    TItemRef() = default;
    TItemRef(TActionClientItem *item);
    TActionClientItem *get() const;
    operator TActionClientItem *() const { return get(); }
    TActionClientItem *operator->() const { return get(); }

private:
    TActionClientItem *FItem = nullptr;
    std::weak_ptr<int> FAlive;
};

class TIDEMenus
{
public:
    TIDEMenus();
    virtual ~TIDEMenus();

    // The main window's components (set when the main window is created).
    TMainFormBands *MenuHost() const { return FMenuHost; }
    // Also binds the Customize dialog's Close button to the hub.
    void SetMenuHost(TMainFormBands *host);
    TActionManager *ActionManager() const;

    // ---- Menus
    TActionClientItem *AddMenuItem(TAction *action, TActionClientItem *parent, bool visible = true);
    TActionClientItem *InsertMenuItem(TAction *action, TActionClientItem *item, bool before);
    TActionClientItem *AddMenuSeparator(TActionClientItem *parent);
    TActionClientItem *FindMenuItem(int helpContext, TActionClientItem *parent = nullptr) const;
    void LinkActionList(TActionList *actionList);
    int AddImages(TImageList *imageList);

    // ---- Tool bars
    TDockToolBar *CreateToolbar(const QString &caption, int index = -1);
    TActionClientItem *AddToolbarButton(TAction *action, TDockToolBar *toolbar, bool dropDown = false);
    void AddToolbarSeparator(TDockToolBar *toolbar);
    TCustomActionBar *FindActionBar(int tag) const;
    TDockToolBar *FindToolbar(int tag) const;
    void FindRunToolbarButtons();
    void ToolbarActionExecute(TAction *action);
    void ToolbarActionUpdate(TAction *action);

    // ---- Shared commands
    void AddActionUpdateHandler(QAction *action, TActionHandlerLists::THandler handler);
    void AddActionExecuteHandler(QAction *action, TActionHandlerLists::THandler handler);
    void UpdateActionHandlers(QAction *action);
    void ExecuteActionHandlers(QAction *action);
    void UpdateSharedAction(QAction *action, bool baseTest);
    TActionHandlerLists &ActionHandlerLists() { return FActionHandlerLists; }

    // ---- Saved arrangement
    void LoadToolbars();
    void SaveToolbars();
    void ResetToolbarsOnNewBuild();
    void ResetRegistrySettings();
    // "toolbars.txt" in the user data folder.
    static QString ToolbarsFileName();
    // The program's version as the "build" key stores it.
    static QString ProgramVersion();

    // ---- Component palette settings (the palette's package manager)
    void ReadPaletteRegInfo(const QString &context);
    void SavePaletteRegInfo();

    void ShowCustomizeDialog();

    // ---- Keyboard macros (the base personality's recorder)
    bool IsRecordingMacro() const;
    bool CanPlayMacro() const;
    void PlayMacro();
    void StartMacroRecording();
    void StopMacroRecording();
    // The editor macros record from and play into (none here; the hub
    // answers its active editor).
    virtual TSyntaxMemo *MacroEditor() const { return nullptr; }
    // The recorder the macro commands use (set by the base personality).
    TKeyMacroRecorder *MacroRecorder() const { return FMacroRecorder; }
    void SetMacroRecorder(TKeyMacroRecorder *recorder) { FMacroRecorder = recorder; }

    // The layout (tool bars and the "Syntax", "Palette" and "NewMenu"
    // settings) is thrown away when the IDE closes.
    bool ResetLayoutOnExit() const { return FResetLayoutOnExit; }
    void SetResetLayoutOnExit(bool reset) { FResetLayoutOnExit = reset; }
    // Only the tool bars and the palette layout are thrown away when the
    // IDE closes (their captions follow the interface language); colour
    // schemes and the New menu stay.
    bool ResetToolbarsOnExit() const { return FResetToolbarsOnExit; }
    void SetResetToolbarsOnExit(bool reset) { FResetToolbarsOnExit = reset; }

    // Particular items (null once replaced or before they exist): View >
    // Toolbars and the separator above its Customize item, File > Reopen and
    // the Open button's drop-down, the Run buttons of the debug tool bar and
    // the browser tool bar's Back and Forward drop-downs.
    TActionClientItem *ToolbarsMenu() const { return FToolbarsMenu.get(); }
    void SetToolbarsMenu(TActionClientItem *item) { FToolbarsMenu = item; }
    TActionClientItem *ToolbarsMenuSeparator() const { return FToolbarsMenuSeparator.get(); }
    void SetToolbarsMenuSeparator(TActionClientItem *item) { FToolbarsMenuSeparator = item; }
    TActionClientItem *ReopenMenu() const { return FReopenMenu.get(); }
    void SetReopenMenu(TActionClientItem *item) { FReopenMenu = item; }
    TActionClientItem *ReopenDropDown() const { return FReopenDropDown.get(); }
    void SetReopenDropDown(TActionClientItem *item) { FReopenDropDown = item; }
    TActionClientItem *RunWithDebugButton() const { return FRunWithDebugButton.get(); }
    void SetRunWithDebugButton(TActionClientItem *item) { FRunWithDebugButton = item; }
    TActionClientItem *RunButton() const { return FRunButton.get(); }
    TActionClientItem *BrowseBackMenu() const { return FBrowseBackMenu.get(); }
    void SetBrowseBackMenu(TActionClientItem *item) { FBrowseBackMenu = item; }
    TActionClientItem *BrowseForwardMenu() const { return FBrowseForwardMenu.get(); }
    void SetBrowseForwardMenu(TActionClientItem *item) { FBrowseForwardMenu = item; }

    // Steps of other parts that the tool bar operations run: rebuilding the
    // Reopen menu, the base personality's browser menus, and the palette's
    // package manager reading, saving and resetting its settings under the
    // settings root. Unset hooks are skipped.
    using TReadPaletteSettings = std::function<void(const QString &context, const QString &registryRoot)>;
    using TSavePaletteSettings = std::function<void(const QString &registryRoot)>;
    const std::function<void()> &RefreshReopenMenuHook() const { return FRefreshReopenMenuHook; }
    void SetRefreshReopenMenuHook(std::function<void()> hook) { FRefreshReopenMenuHook = std::move(hook); }
    const std::function<void()> &BuildBrowserMenusHook() const { return FBuildBrowserMenusHook; }
    void SetBuildBrowserMenusHook(std::function<void()> hook) { FBuildBrowserMenusHook = std::move(hook); }
    const TReadPaletteSettings &ReadPaletteSettingsHook() const { return FReadPaletteSettingsHook; }
    void SetReadPaletteSettingsHook(TReadPaletteSettings hook) { FReadPaletteSettingsHook = std::move(hook); }
    const TSavePaletteSettings &SavePaletteSettingsHook() const { return FSavePaletteSettingsHook; }
    void SetSavePaletteSettingsHook(TSavePaletteSettings hook) { FSavePaletteSettingsHook = std::move(hook); }
    const std::function<void()> &ResetPaletteHook() const { return FResetPaletteHook; }
    void SetResetPaletteHook(std::function<void()> hook) { FResetPaletteHook = std::move(hook); }

protected:
    TActionHandlerLists FActionHandlerLists;
    TKeyMacroRecorder *FMacroRecorder = nullptr;
    bool FResetLayoutOnExit = false;
    bool FResetToolbarsOnExit = false;
    TItemRef FToolbarsMenu;
    TItemRef FToolbarsMenuSeparator;
    TItemRef FReopenMenu;
    TItemRef FReopenDropDown;
    TItemRef FRunWithDebugButton;
    TItemRef FRunButton;
    TItemRef FBrowseBackMenu;
    TItemRef FBrowseForwardMenu;
    std::function<void()> FRefreshReopenMenuHook;
    std::function<void()> FBuildBrowserMenusHook;
    TReadPaletteSettings FReadPaletteSettingsHook;
    TSavePaletteSettings FSavePaletteSettingsHook;
    std::function<void()> FResetPaletteHook;

private:
    TActionBarItem *mainMenu() const;
    TActionClientItem *menuParent(TActionClientItem *parent) const;
    void itemsChanged(TActionClientItem *parent);

    TMainFormBands *FMenuHost = nullptr;
};
