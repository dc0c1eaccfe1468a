#pragma once
// Commands and the bars that show them: our layer over Qt's actions, menus
// and tool bars, shaped like the classic action framework the IDE is written
// against.
//
// - TAction is a QAction that carries the command's name (its objectName),
//   help context, category, tag and hint, its image index in its list's image
//   list, a shortcut with secondary shortcuts, and an execute and an update
//   handler. Update handlers run when the application is idle and before any
//   shortcut is matched, so a shortcut always sees the current enabling.
// - TActionList groups actions with one image list; TActionManager links the
//   lists, owns the action bars (the main menu bar and the tool bars), keeps a
//   copy of each bar's built-in items for Reset, and saves and loads the tool
//   bars in "toolbars.txt".
// - An action bar item (TActionBarItem) is the model of one bar: a tree of
//   TActionClientItem nodes, each with an action (or a caption, "-" for a
//   separator), a visibility, a help context and a tag. The bar control
//   (TActionMainMenuBar, TActionToolBar) renders the tree; menus are found
//   again by the help contexts in the tree, never by walking Qt widgets.
//
// Shortcuts. Qt fires nothing on a key that two enabled shortcuts of one
// context share, and Qt switches off the shortcut of a hidden action. So each
// action's shortcut has a scope: Live (the key works in every window of the
// IDE that no modal dialog blocks), Shown (the key is only displayed beside
// the command; a command that does nothing, or the second of two commands
// with one key, must not take the key from the editor), or routed through a
// TShortcutRouter that gives one key to whichever of several commands applies
// where the focus is. An action that only carries a shortcut for an invisible
// menu item stays visible to Qt and is simply kept out of the menus.

#include "platform/ImageList.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <QToolBar>
#include <functional>
#include <memory>

// Drag data of the Customize dialog and the tool bars.
namespace ActionBandMime {
inline constexpr const char Item[] = "application/x-tessaly-toolbar-item";          // a bar item
inline constexpr const char Actions[] = "application/x-tessaly-actions";            // action names, one a line
inline constexpr const char Category[] = "application/x-tessaly-category";          // category, then action names
inline constexpr const char Separator[] = "application/x-tessaly-separator";
}  // namespace ActionBandMime

// Captions mark their accelerator with "&" and a literal ampersand as "&&".
// The caption text without accelerator marks.
QString StripAccelerators(QString caption);
// A text (a path, a desktop name) made safe as a caption: every "&" doubled.
QString EscapeAmpersands(const QString &text);

class QMainWindow;
class QShortcut;
class QTimer;
class QToolButton;
class TActionList;
class TActionManager;
class TActionBarItem;

// ---- Actions ---------------------------------------------------------------

class TAction : public QAction
{
    Q_OBJECT
public:
    using THandler = std::function<void(TAction *)>;

    enum class TShortCutScope {
        Live,   // works in every IDE window not blocked by a modal dialog
        Shown,  // displayed only; the key is left to whoever has the focus
        Routed  // displayed here; a TShortcutRouter owns the key
    };

    // An action of a list (the list owns it) ...
    TAction(const QString &name, TActionList *list);
    // ... or a free action owned by any object (null: the caller frees it).
    TAction(const QString &name, QObject *owner);
    ~TAction() override;

    QString Name() const { return objectName(); }
    TActionList *ActionList() const { return FActionList; }

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }

    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int helpContext) { FHelpContext = helpContext; }
    QString Category() const { return FCategory; }
    void SetCategory(const QString &category) { FCategory = category; }

    // A number that tells one of several like commands apart (a bookmark,
    // a text format, a browser); TagObject is an object the command stands
    // for (the tool bar of a tool bar's toggle command).
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    QObject *TagObject() const { return FTagObject; }
    void SetTagObject(QObject *object) { FTagObject = object; }

    // The tool tip and status text.
    QString Hint() const { return FHint; }
    void SetHint(const QString &hint);

    // Index into the image list of the action's list; -1 for none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);

    QKeySequence ShortCut() const { return FShortCut; }
    void SetShortCut(const QKeySequence &key);
    QList<QKeySequence> SecondaryShortCuts() const { return FSecondary; }
    void SetSecondaryShortCuts(const QList<QKeySequence> &keys);
    void AddSecondaryShortCut(const QKeySequence &key);
    void ClearSecondaryShortCuts();
    // The shortcut followed by the secondary ones, without repeats.
    QList<QKeySequence> ShortCuts() const;
    TShortCutScope ShortCutScope() const { return FScope; }
    void SetShortCutScope(TShortCutScope scope);
    // Whether the keys of this action are live at this moment (Live scope,
    // enabled, at least one key).
    bool HasLiveShortCut() const;

    // The command's visibility. A shortcut carrier (an action that sits in a
    // menu only as an invisible item so that its key works) keeps its Qt
    // visibility, because Qt disables the keys of hidden actions.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ShortCutCarrier() const { return FCarrier; }
    void SetShortCutCarrier(bool carrier);

    THandler OnExecute;
    THandler OnUpdate;

    // Runs the update handler. Without update handler, an action without
    // execute handler is disabled (it could do nothing) and any other keeps
    // its state.
    void Update();
    // Updates, then runs the execute handler when the action is enabled.
    // Returns whether the handler ran.
    bool Execute();

private:
    friend class TActionList;
    void init();
    void applyShortCuts();
    void onTriggered();

    TActionList *FActionList = nullptr;
    int FHelpContext = 0;
    QString FCategory;
    int FTag = 0;
    QPointer<QObject> FTagObject;
    QString FHint;
    int FImageIndex = -1;
    QKeySequence FShortCut;
    QList<QKeySequence> FSecondary;
    TShortCutScope FScope = TShortCutScope::Live;
    bool FVisible = true;
    bool FCarrier = false;
};

class TActionList : public QObject
{
    Q_OBJECT
public:
    explicit TActionList(const QString &name, QObject *owner = nullptr);
    ~TActionList() override;

    // The caption shown by the Customize dialog's list selector.
    QString Caption() const { return FCaption.isEmpty() ? objectName() : FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *images);

    QList<TAction *> Actions() const { return FActions; }
    int Count() const { return int(FActions.size()); }
    TAction *Find(const QString &name) const;
    // Creates an action of this list.
    TAction *Add(const QString &name);

    // Runs every action's update handler, in list order.
    void UpdateActions();

signals:
    void ActionAdded(TAction *action);
    void ActionRemoved(TAction *action);

private:
    friend class TAction;
    void attach(TAction *action);
    void detach(TAction *action);
    void applyImages();

    QString FCaption;
    QPointer<TImageList> FImages;
    QList<TAction *> FActions;
};

// One key shared by several commands: the key goes to the first command whose
// context applies (and that is enabled after its update). The commands show
// the key with the Routed scope.
class TShortcutRouter : public QObject
{
    Q_OBJECT
public:
    using TContext = std::function<bool()>;
    TShortcutRouter(const QKeySequence &key, QWidget *window, QObject *owner = nullptr);

    QKeySequence Key() const { return FKey; }
    void AddRoute(TAction *action, TContext context);
    // The action the key would run now (null when none applies).
    TAction *Target() const;
    // Runs the applying action as the key does; false when none ran.
    bool Activate();
    // A router switched off leaves its key to the commands that have it.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

private:
    struct TRoute
    {
        QPointer<TAction> action;
        TContext context;
    };
    QKeySequence FKey;
    QShortcut *FShortcut;
    QList<TRoute> FRoutes;
};

// ---- Action-bar styles ---------------------------------------------------

// A look of action bars: the style that draws a bar's menus, menu bar items
// and tool buttons. Styles are registered by name; a bar takes the style of
// its action manager, a popup bar the style registered under the default
// name.
class TActionBarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // base: the style drawn over (owned by this style; null: the
    // application's style).
    TActionBarStyle(const QString &name, QStyle *base);
    QString StyleName() const { return FName; }

private:
    QString FName;
};

// The registered styles, in registration order.
QList<TActionBarStyle *> ActionBarStyles();
void RegisterActionBarStyle(TActionBarStyle *style);
void UnregisterActionBarStyle(TActionBarStyle *style);
// The registered style of that name (names compare without case), or null.
TActionBarStyle *FindActionBarStyle(const QString &name);
QString DefaultActionBarStyleName();
void SetDefaultActionBarStyleName(const QString &name);
// The style registered under the default name, or null.
TActionBarStyle *DefaultActionBarStyle();
// Gives a bar control, the menus it made and its item controls the style
// (null: the application's style); controls the bar hosts for others keep
// their own.
void ApplyActionBarStyle(QWidget *bar, QStyle *style);

// ---- Action bands -------------------------------------------------------

// One entry of a menu or tool bar: an action (or only a caption; "-" is a
// separator), its visibility, help context and tag, and its sub-items.
class TActionClientItem
{
public:
    explicit TActionClientItem(TActionBarItem *bar, TActionClientItem *parent = nullptr);
    ~TActionClientItem();
    TActionClientItem(const TActionClientItem &) = delete;
    TActionClientItem &operator=(const TActionClientItem &) = delete;

    TAction *Action() const { return FAction; }
    // Giving an action also takes its help context.
    void SetAction(TAction *action);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption) { FCaption = caption; }
    // The caption shown: the action's when there is one.
    QString DisplayCaption() const;
    bool IsSeparator() const { return !FAction && FCaption == QLatin1String("-"); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) { FVisible = visible; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int helpContext) { FHelpContext = helpContext; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }
    // Tool bar buttons: show the caption beside the picture.
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool show) { FShowCaption = show; }
    // Usage data of personalized menus: kept and saved, no effect here.
    int UsageCount = 0;
    int LastSession = 0;

    TActionBarItem *Bar() const { return FBar; }
    TActionClientItem *Parent() const { return FParent; }
    int Index() const;
    int Count() const { return int(FItems.size()); }
    TActionClientItem *Item(int index) const { return FItems.value(index); }
    const QList<TActionClientItem *> &Items() const { return FItems; }
    bool HasItems() const { return !FItems.isEmpty(); }

    TActionClientItem *Add();
    TActionClientItem *Insert(int index);
    // Moves this item under newParent at index (clamped).
    void MoveTo(TActionClientItem *newParent, int index);
    // Removes and frees the sub-items.
    void Clear();
    // Removes this item from its parent and frees it.
    void Free();

    // The control that shows the item on a tool bar (null in menus and
    // before the bar is rendered).
    QWidget *Control() const { return FControl; }
    void SetControl(QWidget *control) { FControl = control; }
    // The submenu shown for the item's sub-items (null when none).
    QMenu *Menu() const { return FMenu; }
    void SetMenu(QMenu *menu) { FMenu = menu; }

    // Expires when the item is freed (for weak references).
    std::weak_ptr<int> AliveToken() const { return FAlive; }

private:
    void setBar(TActionBarItem *bar);

    TActionBarItem *FBar;
    TActionClientItem *FParent;
    QPointer<TAction> FAction;
    QString FCaption;
    bool FVisible = true;
    int FHelpContext = 0;
    int FTag = 0;
    bool FShowCaption = false;
    QList<TActionClientItem *> FItems;
    QPointer<QWidget> FControl;
    QPointer<QMenu> FMenu;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

enum class TCaptionOptions { None, Selective, All };

// The control of an action bar item; the main menu bar and the tool bars
// implement it.
class TCustomActionBar
{
public:
    virtual ~TCustomActionBar() = default;
    virtual QWidget *Widget() = 0;
    virtual bool IsMainMenu() const { return false; }

    TActionBarItem *ActionClient() const { return FActionClient; }
    void SetActionClient(TActionBarItem *client) { FActionClient = client; }

    // Rebuilds the widgets from the item tree.
    virtual void RecreateControls() = 0;

    // While in design mode (the Customize dialog is open) items can be dragged
    // on, off and along the bar, and nothing is executed.
    bool DesignMode() const { return FDesignMode; }
    virtual void SetDesignMode(bool on) { FDesignMode = on; }

    bool AllowHiding() const { return FAllowHiding; }
    void SetAllowHiding(bool allow) { FAllowHiding = allow; }

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

private:
    TActionBarItem *FActionClient = nullptr;
    bool FDesignMode = false;
    bool FAllowHiding = true;
    int FTag = 0;
};

// One bar of the action manager: its item tree, its control and settings.
class TActionBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TActionBarItem(TActionManager *manager);
    ~TActionBarItem() override;

    TActionManager *Manager() const { return FManager; }
    // The invisible root whose sub-items are the bar's items.
    TActionClientItem *Items() const { return FRoot; }
    int Index() const;

    TCustomActionBar *ActionBar() const { return FActionBar; }
    QWidget *ActionBarWidget() const;
    void SetActionBar(TCustomActionBar *bar);

    // The bar's visibility; the control follows.
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool AutoSize = true;
    TCaptionOptions CaptionOptions() const { return FCaptionOptions; }
    void SetCaptionOptions(TCaptionOptions options);
    // Menus: personalized menus (hide unused items) and animation style;
    // kept and saved, no effect here.
    bool HideUnused = false;
    int AnimationStyle = 1;
    // Place on the control bar: row (0 is the top one) and left edge.
    int BandRow = 0;
    int BandLeft = 0;

    // The control's caption and tag (empty and 0 without a control).
    QString Caption() const;
    int Tag() const;

    // Rebuilds the control from the tree now.
    void Refresh();
    // The tree changed: tool bars are rebuilt now, menus once control returns
    // to the event loop (or when a menu of the bar is about to open).
    void Changed();
    // Runs a pending menu rebuild now.
    void FlushRefresh();

signals:
    void VisibleChanged(bool visible);

private:
    friend class TActionManager;
    TActionManager *FManager;
    TActionClientItem *FRoot;
    TCustomActionBar *FActionBar = nullptr;
    QPointer<QWidget> FActionBarWidget;
    bool FVisible = true;
    bool FRefreshPending = false;
    TCaptionOptions FCaptionOptions = TCaptionOptions::None;
};

// The main menu bar.
class TActionMainMenuBar : public QMenuBar, public TCustomActionBar
{
    Q_OBJECT
public:
    explicit TActionMainMenuBar(QWidget *parent = nullptr);
    QWidget *Widget() override { return this; }
    bool IsMainMenu() const override { return true; }
    void RecreateControls() override;

    // Fills a menu with the visible items under an item (used for every
    // submenu and for popup menus built from items).
    static void FillMenu(QMenu *menu, TActionClientItem *parent);

signals:
    // A top-level menu is about to open (the item that heads it).
    void Popup(TActionClientItem *item);
};

// A tool bar that renders its action bar item. In design mode its buttons
// can be dragged: along the bar or to another bar (moved), or off every bar
// (removed); commands, categories and separators can be dropped on it.
class TActionToolBar : public QToolBar, public TCustomActionBar
{
    Q_OBJECT
public:
    explicit TActionToolBar(QWidget *parent = nullptr);
    QWidget *Widget() override { return this; }
    void RecreateControls() override;
    void SetDesignMode(bool on) override;

    // Pixels between two items and around them.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int width);
    // Size of each button (default 23 x 22).
    QSize ButtonSize() const { return FButtonSize; }
    void SetButtonSize(QSize size);
    bool LargeIcons() const { return FLargeIcons; }
    void SetLargeIcons(bool on);
    // A widget the bar hosts in front of its items (a chooser, the component
    // palette); items of the placeholder action only reserve its place in
    // the saved arrangement and get no button.
    void SetHostedWidget(QWidget *widget, TAction *placeholder);
    QWidget *HostedWidget() const { return FHosted; }

    // The insertion index for a drop at a point of the bar (before the item
    // under the point, or at the end).
    int DropIndexAt(const QPoint &pos) const;

    // Design-mode edits, also used by drag and drop: insert commands (or a
    // separator when `actions` is empty) at index; insert a submenu item
    // headed by a category; move an item of any bar to index of this bar.
    void DropActions(const QList<TAction *> &actions, int index);
    void DropSeparator(int index);
    void DropCategory(const QString &category, const QList<TAction *> &actions, int index);
    void DropItem(TActionClientItem *item, int index);

protected:
    // Creates the control of one item; subclasses adjust it afterwards.
    virtual QWidget *CreateControl(TActionClientItem *item);
    // Called once every control is made, before the bar is laid out (once)
    // with them: a subclass sizes the bar here.
    virtual void ControlsMade() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyItemStyle(QToolButton *button, TActionClientItem *item);
    void startItemDrag(TActionClientItem *item);

    int FSpacing = 0;
    int FBorderWidth = 0;
    QSize FButtonSize{23, 22};
    bool FLargeIcons = false;
    QPoint FPressPos;
    QPointer<QWidget> FPressed;
    QPointer<QWidget> FHosted;
    QPointer<TAction> FPlaceholder;
};

// A popup menu holding its own item tree (context menus).
class TPopupActionBar : public QMenu
{
    Q_OBJECT
public:
    explicit TPopupActionBar(const QString &name, QWidget *parent = nullptr);
    ~TPopupActionBar() override;
    TActionClientItem *Items() const { return FRoot; }
    // Rebuilds the menu from the tree.
    void Refresh();

private:
    TActionBarItem *FBar;
    TActionClientItem *FRoot;
};

class TActionManager : public QObject
{
    Q_OBJECT
public:
    enum class TState { Normal, SuspendedEnabled };

    // `host` is the window whose tool bar area is the control bar: tool bars
    // are laid out in its top area, row by row.
    explicit TActionManager(QMainWindow *host, QObject *owner = nullptr);
    ~TActionManager() override;

    QMainWindow *Host() const { return FHost; }

    // The style of every bar of this manager (null: the application's).
    TActionBarStyle *Style() const { return FStyle; }
    void SetStyle(TActionBarStyle *style);

    TImageList *Images() const { return FImages; }
    void SetImages(TImageList *images) { FImages = images; }

    // ---- Action bars
    QList<TActionBarItem *> ActionBars() const { return FActionBars; }
    int ActionBarCount() const { return int(FActionBars.size()); }
    TActionBarItem *ActionBar(int index) const { return FActionBars.value(index); }
    TActionBarItem *AddActionBar();
    void MoveActionBar(int from, int to);
    // Frees the bar item (not its control).
    void RemoveActionBar(TActionBarItem *bar);
    TActionBarItem *FindActionBarByTag(int tag) const;

    // The built-in arrangement: a copy of the bars' items, taken once they
    // are built, that Reset restores.
    void CopyToDefaultActionBars();
    bool HasDefaultActionBars() const { return !FDefaults.isEmpty(); }
    // Restores the built-in items of bar number index.
    void ResetActionBar(int index);
    void ResetUsageData();

    // ---- Action lists
    void LinkActionList(TActionList *list);
    QList<TActionList *> LinkedActionLists() const { return FLinked; }
    QList<TAction *> AllActions() const;
    TAction *FindAction(const QString &name) const;
    // An action outside the linked lists whose update handler the idle
    // update runs too (the tool bars' toggle commands).
    void AddUpdatedAction(TAction *action);

    // ---- Updating
    TState State() const { return FState; }
    void SetState(TState state) { FState = state; }
    // Runs the update handlers of every linked action (not while suspended).
    void UpdateActions();

    // ---- Settings shown by the Customize dialog
    bool ShowHints() const { return FShowHints; }
    void SetShowHints(bool on);
    bool ShowShortCutsInTips() const { return FShortCutsInTips; }
    void SetShowShortCutsInTips(bool on);
    // The tool tip of an action as the settings ask.
    QString ToolTipFor(const TAction *action) const;

    // ---- Control bar layout: tool bars in rows of the host's top area.
    // Lays the bands out row by row, each row in the order of the bands'
    // BandLeft (the main menu bar's band is the tool bar that holds it).
    void ArrangeBands();
    // Reads back the rows and positions the user dragged the bars to.
    void CaptureBandPositions();

    // ---- "toolbars.txt": the tool bars (not the main menu, which the IDE
    // builds each start), their tags, visibility, rows, positions and items.
    bool SaveToFile(const QString &fileName, QString *error = nullptr);
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    QString SaveToText();
    bool LoadFromText(const QString &text, QString *error = nullptr);

signals:
    void ActionBarsChanged();
    void ActionBarRemoved(TActionBarItem *bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TActionBarItem;
    void barDestroyed(TActionBarItem *bar);

    QMainWindow *FHost;
    QPointer<TActionBarStyle> FStyle;
    QPointer<TImageList> FImages;
    QList<TActionBarItem *> FActionBars;
    QList<TActionList *> FLinked;
    QList<QPointer<TAction>> FUpdated;
    // Bar index -> the built-in items, as saved text of that bar.
    QHash<int, QString> FDefaults;
    TState FState = TState::Normal;
    bool FShowHints = true;
    bool FShortCutsInTips = false;
    QTimer *FIdleTimer;
    bool FUpdating = false;
    // Bars are taken off and put back while arranging: that is no hiding.
    bool FArranging = false;
};

// The band of a bar on the control bar: the tool bar itself, or the tool bar
// that holds the main menu bar (null when the bar is elsewhere).
QToolBar *BandOf(TActionBarItem *bar);
