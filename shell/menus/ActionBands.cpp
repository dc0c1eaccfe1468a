/*
 * Builds the menus and tool bars of the IDE from trees of items bound to shared command actions,
 * and lets the user rearrange, save and restore them. A manager holds the bars it adds; each bar
 * has a hidden root item, and the widget attached to the bar makes its buttons or menus from that
 * root's children. Editing the tree leaves the widgets as they are until the bar is refreshed, so
 * callers change items first and refresh afterwards. Actions come from lists linked to the
 * manager, which keeps their enabling current by timer and before shortcuts are matched. Saved
 * text and drag data refer to commands by name, and loading parses the whole text before it
 * replaces the items of bars matched by tag.
 */
#include "shell/menus/ActionBands.h"

#include "platform/CommandFocus.h"
#include "shell/menus/MenuAccelerators.h"
#include "services/uFailureGuard.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QSaveFile>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>
#include <algorithm>
#include <map>

namespace {

// The drop handler tells drags apart by these four formats. An item travels as its address in
// decimal, actions as names split by newlines, a category as its caption, a newline and then
// action names; the separator's data is not read.
const char *const kItemMime = ActionBandMime::Item;
const char *const kActionsMime = ActionBandMime::Actions;
const char *const kCategoryMime = ActionBandMime::Category;
const char *const kSeparatorMime = ActionBandMime::Separator;
// Loading compares the first line of a file with this text, so changing it makes files saved
// earlier fail to load.
const char *const kFileHeader = "Tessaly toolbars 1";

// The action-bar style a bar was given (null: the application's), found
// from any control of the bar.
QStyle *barStyleOf(const QWidget *widget)
{
    // The nearest ancestor that carries the property decides. A bar that was given a null style
    // still has the property set, so the walk stops there and does not go on to an outer bar's
    // style.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property("tessalyBarStyle");
        if (v.isValid()) {
            auto *style = qobject_cast<TActionBarStyle *>(v.value<QObject *>());
            // A style that is not in the registry counts as none, so the new control falls back to
            // the application's style.
            return ActionBarStyles().contains(style) ? style : nullptr;
        }
    }
    return nullptr;
}

// A control a bar makes takes the style the bar was given.
void inheritStyle(QWidget *child, const QWidget *from)
{
    if (QStyle *style = barStyleOf(from); child && style)
        child->setStyle(style);
}

}  // namespace

// ---- Action-bar styles -----------------------------------------------------

namespace {
// The registry holds guarded pointers and does not own the styles. Entries of destroyed styles are
// dropped on each access, which is why the loops below use the entries without a null test. Since
// an access can shorten the list, do not call this again while walking the result.
QList<QPointer<TActionBarStyle>> &styleList()
{
    static QList<QPointer<TActionBarStyle>> list;
    list.removeAll(nullptr);
    return list;
}
QString g_defaultStyleName;
}  // namespace

TActionBarStyle::TActionBarStyle(const QString &name, QStyle *base) : QProxyStyle(base), FName(name)
{
    setObjectName(name);
}

// Returns a copy in registration order, so callers may register or unregister styles while walking
// it.
QList<TActionBarStyle *> ActionBarStyles()
{
    QList<TActionBarStyle *> styles;
    for (const QPointer<TActionBarStyle> &style : styleList())
        styles.append(style.data());
    return styles;
}

// Null and repeated registrations are ignored. Two different styles may share a name; lookup then
// finds the one registered first.
void RegisterActionBarStyle(TActionBarStyle *style)
{
    if (style && !styleList().contains(style))
        styleList().append(style);
}

void UnregisterActionBarStyle(TActionBarStyle *style)
{
    styleList().removeAll(style);
}

TActionBarStyle *FindActionBarStyle(const QString &name)
{
    for (const QPointer<TActionBarStyle> &style : styleList())
        if (style->StyleName().compare(name, Qt::CaseInsensitive) == 0)
            return style.data();
    return nullptr;
}

QString DefaultActionBarStyleName()
{
    return g_defaultStyleName;
}

// The default is kept as a name and looked up at each use, so it may be set before the style of
// that name is registered. Until then DefaultActionBarStyle returns null, which means the
// application's style.
void SetDefaultActionBarStyleName(const QString &name)
{
    g_defaultStyleName = name;
}

TActionBarStyle *DefaultActionBarStyle()
{
    return FindActionBarStyle(g_defaultStyleName);
}

// Gives a bar and its own controls a style, or with null hands them back to the application's.
// Widgets that a bar merely hosts carry no item mark and keep their style.
void ApplyActionBarStyle(QWidget *bar, QStyle *style)
{
    if (!bar)
        return;
    // Setting a null style removes a widget's own one, so in that case the comparison is with the
    // application's style. Widgets that already have the right style are skipped, which spares
    // them a needless restyling.
    auto give = [style](QWidget *w) {
        QStyle *target = style ? style : QApplication::style();
        if (w->style() != target)
            w->setStyle(style);
    };
    // The style is recorded on the bar so that controls made by a later rebuild find it through
    // inheritStyle; null is recorded too.
    bar->setProperty("tessalyBarStyle", QVariant::fromValue<QObject *>(style));
    // A tool bar keeps its own style (its metrics); its items take this one.
    if (!qobject_cast<QToolBar *>(bar))
        give(bar);
    // Item controls (buttons, separators) are marked as the bar's own; the
    // menus are those of the bar and of its items.
    for (QWidget *child : bar->findChildren<QWidget *>())
        if (qobject_cast<QMenu *>(child) || child->property("tessalyItem").isValid())
            give(child);
}

// Doubled ampersands are parked on a character that is not valid text while the single ones are
// removed. "Cut && &Paste" first becomes "Cut ? Paste" with the placeholder at the mark, then "Cut
// & Paste".
QString StripAccelerators(QString caption)
{
    caption.replace(QLatin1String("&&"), QString(QChar(0xFFFF)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0xFFFF), QLatin1Char('&'));
    return caption;
}

// The reverse of StripAccelerators for plain text: "R&D" becomes "R&&D", which a menu shows as
// "R&D" instead of underlining the D.
QString EscapeAmpersands(const QString &text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// ---- TAction ---------------------------------------------------------------

TAction::TAction(const QString &name, TActionList *list) : QAction(list), FActionList(list)
{
    // The name has to be set before init, which uses it as the first caption.
    setObjectName(name);
    init();
    if (list)
        list->attach(this);
}

// An action made this way belongs to no list: it gets no picture from an image index, FindAction
// cannot find it, and its items are therefore left out of saved text. AddUpdatedAction brings it
// into the regular updates.
TAction::TAction(const QString &name, QObject *owner) : QAction(owner)
{
    setObjectName(name);
    init();
}

void TAction::init()
{
    setText(objectName());
    setShortcutVisibleInContextMenu(true);
    connect(this, &QAction::triggered, this, &TAction::onTriggered);
}

// A list that is being destroyed clears this pointer first, so the action calls back only when it
// goes before its list.
TAction::~TAction()
{
    if (FActionList)
        FActionList->detach(this);
}

// Menu entries, tool buttons and keys share the one QAction, so all of them arrive here through
// its triggered signal.
void TAction::onTriggered()
{
    // The command boundary: nothing a command's work throws goes further.
    if (OnExecute)
        RunGuarded([this] { OnExecute(this); }, qPrintable(QStringLiteral("command ") + objectName()));
}

// With an empty hint the tool tip is made from the caption as it stands now, so set the caption
// first. The status tip stays empty in that case.
void TAction::SetHint(const QString &hint)
{
    FHint = hint;
    setToolTip(hint.isEmpty() ? StripAccelerators(text()) : hint);
    setStatusTip(hint);
}

// The index is stored even when there are no images or it is out of range; the icon is then empty.
// When the list gets other images, applyImages passes the stored index in again and the icon
// appears.
void TAction::SetImageIndex(int index)
{
    FImageIndex = index;
    const TImageList *images = FActionList ? FActionList->Images() : nullptr;
    setIcon(images && index >= 0 && index < images->Count() ? QIcon(images->Image(index)) : QIcon());
}

void TAction::SetShortCut(const QKeySequence &key)
{
    FShortCut = key;
    applyShortCuts();
}

void TAction::SetSecondaryShortCuts(const QList<QKeySequence> &keys)
{
    FSecondary = keys;
    applyShortCuts();
}

void TAction::AddSecondaryShortCut(const QKeySequence &key)
{
    FSecondary.append(key);
    applyShortCuts();
}

void TAction::ClearSecondaryShortCuts()
{
    FSecondary.clear();
    applyShortCuts();
}

// The primary key comes first, then the secondary ones in order, without empty or repeated keys.
// With Ctrl+S as primary and Ctrl+S and F2 as secondary the result is Ctrl+S, F2. Tool tips show
// the first entry.
QList<QKeySequence> TAction::ShortCuts() const
{
    QList<QKeySequence> keys;
    if (!FShortCut.isEmpty())
        keys.append(FShortCut);
    for (const QKeySequence &k : FSecondary)
        if (!k.isEmpty() && !keys.contains(k))
            keys.append(k);
    return keys;
}

void TAction::SetShortCutScope(TShortCutScope scope)
{
    FScope = scope;
    applyShortCuts();
}

bool TAction::HasLiveShortCut() const
{
    return FScope == TShortCutScope::Live && isEnabled() && isVisible() && !ShortCuts().isEmpty();
}

// A live key works in every window of the application. For the other scopes the keys stay on the
// action, so menus can show them, but they are limited to a focused widget that holds the action;
// a TShortcutRouter can then serve the key application-wide.
void TAction::applyShortCuts()
{
    setShortcutContext(FScope == TShortCutScope::Live ? Qt::ApplicationShortcut : Qt::WidgetShortcut);
    setShortcuts(ShortCuts());
}

// FVisible remembers what was asked for. While the action carries a shortcut, Qt's own visibility
// is left alone, so code that decides whether to show the command must look at Visible() too, as
// bindMenuHead does.
void TAction::SetVisible(bool visible)
{
    FVisible = visible;
    if (!FCarrier)
        setVisible(visible);
}

// Qt does not fire the shortcut of an invisible action, so a carrier is kept visible to Qt
// whatever FVisible says. When it stops being a carrier, the remembered visibility takes effect.
void TAction::SetShortCutCarrier(bool carrier)
{
    FCarrier = carrier;
    setVisible(carrier ? true : FVisible);
}

// An action with neither handler can do nothing and is disabled. One that has OnExecute but no
// OnUpdate keeps the enabling it was last given.
void TAction::Update()
{
    if (OnUpdate)
        OnUpdate(this);
    else if (!OnExecute)
        setEnabled(false);
}

// The enabling is brought up to date first, so a command is not run on a stale state. The result
// tells that a handler was there to run, not that its work succeeded.
bool TAction::Execute()
{
    Update();
    if (!isEnabled())
        return false;
    trigger();
    return bool(OnExecute);
}

// ---- TActionList -----------------------------------------------------------

TActionList::TActionList(const QString &name, QObject *owner) : QObject(owner)
{
    setObjectName(name);
}

TActionList::~TActionList()
{
    // The actions are children and go with the list; they must not call back.
    for (TAction *a : std::as_const(FActions))
        a->FActionList = nullptr;
    FActions.clear();
}

void TActionList::SetImages(TImageList *images)
{
    // Without this, a change in the former image list would go on resetting the icons of this
    // list.
    if (FImages)
        disconnect(FImages, nullptr, this, nullptr);
    FImages = images;
    if (images)
        connect(images, &TImageList::Changed, this, &TActionList::applyImages);
    applyImages();
}

// Setting each index to itself makes the action fetch its picture again from the current image
// list.
void TActionList::applyImages()
{
    for (TAction *a : std::as_const(FActions))
        a->SetImageIndex(a->ImageIndex());
}

TAction *TActionList::Find(const QString &name) const
{
    for (TAction *a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

TAction *TActionList::Add(const QString &name)
{
    return new TAction(name, this);
}

void TActionList::attach(TAction *action)
{
    FActions.append(action);
}

// This runs from the action's destructor, so receivers of the signal should use the pointer to
// drop their references and not keep it.
void TActionList::detach(TAction *action)
{
    if (FActions.removeOne(action))
        emit ActionRemoved(action);
}

void TActionList::UpdateActions()
{
    // The loop works on a copy because an update handler may add actions to the list.
    const QList<TAction *> actions = FActions;
    for (TAction *a : actions)
        a->Update();
}

// ---- TShortcutRouter -------------------------------------------------------

TShortcutRouter::TShortcutRouter(const QKeySequence &key, QWidget *window, QObject *owner)
    : QObject(owner), FKey(key), FShortcut(new QShortcut(key, window))
{
    // The key has to work whichever window has the focus; the routes then decide which command it
    // means.
    FShortcut->setContext(Qt::ApplicationShortcut);
    connect(FShortcut, &QShortcut::activated, this, [this] { Activate(); });
    // The shortcut is a child of the window and not of the router. If the router goes first, it
    // has to be deleted here or the key would stay taken with nothing behind it.
    connect(this, &QObject::destroyed, FShortcut, &QObject::deleteLater);
}

// Routes are tried in the order they are added, so add the more specific contexts first. A route
// without a context matches in every situation.
void TShortcutRouter::AddRoute(TAction *action, TContext context)
{
    FRoutes.append({action, std::move(context)});
}

// The first route whose context applies decides, even when its command is disabled. With A out of
// context, B in context but disabled and C in context, the result is null and C is not tried, so
// the key does not slip through to another command.
TAction *TShortcutRouter::Target() const
{
    for (const TRoute &r : FRoutes) {
        // A command with a key of its own is no longer routed.
        if (!r.action || r.action->ShortCutScope() != TAction::TShortCutScope::Routed)
            continue;
        if (r.context && !r.context())
            continue;
        r.action->Update();
        return r.action->isEnabled() ? r.action.data() : nullptr;
    }
    return nullptr;
}

bool TShortcutRouter::Activate()
{
    TAction *target = Target();
    return target && target->Execute();
}

void TShortcutRouter::SetEnabled(bool enabled)
{
    FShortcut->setEnabled(enabled);
}

bool TShortcutRouter::IsEnabled() const
{
    return FShortcut->isEnabled();
}

// ---- TActionClientItem -----------------------------------------------------

TActionClientItem::TActionClientItem(TActionBarItem *bar, TActionClientItem *parent) : FBar(bar), FParent(parent)
{
}

// Deletes the whole subtree but does not take the item out of its parent's list. Use Free for an
// item that is still in a tree.
TActionClientItem::~TActionClientItem()
{
    Clear();
}

// The action's help context is copied and can be overridden afterwards, so SetHelpContext must
// come after this call. Clearing the action leaves the help context as it was.
void TActionClientItem::SetAction(TAction *action)
{
    FAction = action;
    if (action)
        FHelpContext = action->HelpContext();
}

QString TActionClientItem::DisplayCaption() const
{
    return FAction ? FAction->Caption() : FCaption;
}

// The root of a bar has no parent and gives -1.
int TActionClientItem::Index() const
{
    return FParent ? int(FParent->FItems.indexOf(const_cast<TActionClientItem *>(this))) : -1;
}

TActionClientItem *TActionClientItem::Add()
{
    return Insert(int(FItems.size()));
}

// The index is clamped: 9 in a list of three appends at position 3, and a negative one inserts at
// the front. The new item belongs to this item's bar, but gets a control only at the next refresh.
TActionClientItem *TActionClientItem::Insert(int index)
{
    auto *item = new TActionClientItem(FBar, this);
    FItems.insert(std::clamp(index, 0, int(FItems.size())), item);
    return item;
}

// The index is meant for the target list as it is before the move. A null target, the item itself
// or one of its descendants leaves the tree unchanged, since the last two would cut the subtree
// off in a loop.
void TActionClientItem::MoveTo(TActionClientItem *newParent, int index)
{
    if (!newParent || newParent == this)
        return;
    for (TActionClientItem *p = newParent; p; p = p->FParent)
        if (p == this)
            return;  // never under itself
    // For A, B, C, D with A moved to index 3, the removal leaves B, C, D and the index drops to 2,
    // which gives B, C, A, D: A lands before D as asked.
    int oldIndex = -1;
    if (FParent) {
        oldIndex = Index();
        FParent->FItems.removeAt(oldIndex);
    }
    // Moving forward within the same list: the removal shifted the target.
    if (FParent == newParent && oldIndex >= 0 && oldIndex < index)
        --index;
    FParent = newParent;
    newParent->FItems.insert(std::clamp(index, 0, int(newParent->FItems.size())), this);
    // Every item stores its bar, so the whole subtree has to be told. Neither bar is refreshed
    // here; that is left to the caller, as in DropItem.
    setBar(newParent->FBar);
}

void TActionClientItem::setBar(TActionBarItem *bar)
{
    FBar = bar;
    for (TActionClientItem *i : std::as_const(FItems))
        i->setBar(bar);
}

// The list is emptied and the children are cut loose before they are deleted, so no half-destroyed
// item can be reached through this parent.
void TActionClientItem::Clear()
{
    const QList<TActionClientItem *> items = FItems;
    FItems.clear();
    for (TActionClientItem *i : items) {
        i->FParent = nullptr;
        delete i;
    }
}

// The item no longer exists when this returns. Read its bar beforehand if the bar is to be
// refreshed, as startItemDrag does.
void TActionClientItem::Free()
{
    if (FParent)
        FParent->FItems.removeOne(this);
    FParent = nullptr;
    delete this;
}

// ---- TActionBarItem --------------------------------------------------------

TActionBarItem::TActionBarItem(TActionManager *manager) : QObject(manager), FManager(manager)
{
    // The root gets no control of its own; its children are the buttons of a tool bar or the
    // top-level menus of a menu bar.
    FRoot = new TActionClientItem(this);
}

TActionBarItem::~TActionBarItem()
{
    delete FRoot;
    // The widget pointer becomes null when the widget is destroyed, so it is tested before the bar
    // interface of that widget is called.
    if (FActionBar && FActionBarWidget)
        FActionBar->SetActionClient(nullptr);
    // The manager clears this pointer when it is itself being destroyed, and no removal signals
    // are sent then.
    if (FManager)
        FManager->barDestroyed(this);
}

int TActionBarItem::Index() const
{
    return FManager ? int(FManager->FActionBars.indexOf(const_cast<TActionBarItem *>(this))) : -1;
}

QWidget *TActionBarItem::ActionBarWidget() const
{
    return FActionBarWidget;
}

void TActionBarItem::SetActionBar(TCustomActionBar *bar)
{
    FActionBar = bar;
    FActionBarWidget = bar ? bar->Widget() : nullptr;
    if (bar) {
        bar->SetActionClient(this);
        // TActionManager::SetStyle reaches only the widgets that exist when it is called, so a bar
        // attached later takes the manager's style here.
        if (FManager && FManager->Style())
            ApplyActionBarStyle(FActionBarWidget, FManager->Style());
        if (auto *tb = qobject_cast<QToolBar *>(FActionBarWidget.data())) {
            // The user can close a tool bar from outside (its window's own
            // menu): the item follows.
            connect(tb, &QToolBar::visibilityChanged, this, [this, tb](bool) {
                // ArrangeBands takes tool bars out of the window and puts them back, which hides
                // and shows them. Without this test that would be recorded as the user closing
                // them.
                if (FManager && FManager->FArranging)
                    return;
                // isHidden tells an explicit hide from a bar that is merely unseen because its
                // window is hidden or minimised. The equality means that the two disagree: hidden
                // while FVisible is true, or shown while it is false.
                if (FActionBarWidget == tb && tb->isHidden() == FVisible) {
                    FVisible = !tb->isHidden();
                    emit VisibleChanged(FVisible);
                }
            });
        }
    }
}

// When the widget sits inside a tool bar, that whole tool bar is shown or hidden. FVisible is set
// first, so the visibility handler finds nothing to correct and the signal is not sent twice.
void TActionBarItem::SetVisible(bool visible)
{
    FVisible = visible;
    if (QWidget *band = BandOf(this))
        band->setVisible(visible);
    else if (FActionBarWidget)
        FActionBarWidget->setVisible(visible);
    emit VisibleChanged(visible);
}

void TActionBarItem::SetCaptionOptions(TCaptionOptions options)
{
    FCaptionOptions = options;
    Changed();
}

QString TActionBarItem::Caption() const
{
    return FActionBarWidget ? FActionBarWidget->windowTitle() : QString();
}

// Zero also stands for a bar that has no widget, and loading treats the tag 0 as no match.
int TActionBarItem::Tag() const
{
    return FActionBar && FActionBarWidget ? FActionBar->Tag() : 0;
}

// The pending mark is cleared first, so a rebuild still waiting in the event queue finds nothing
// left to do.
void TActionBarItem::Refresh()
{
    FRefreshPending = false;
    if (FActionBar && FActionBarWidget)
        FActionBar->RecreateControls();
}

// Tool bars are rebuilt at once, the main menu once per round of events. Of ten changes in a row
// the first queues a rebuild and the other nine return, so the menu is filled once.
void TActionBarItem::Changed()
{
    if (!FActionBar || !FActionBarWidget)
        return;
    if (!FActionBar->IsMainMenu()) {
        Refresh();
        return;
    }
    if (FRefreshPending)
        return;
    FRefreshPending = true;
    QMetaObject::invokeMethod(this, &TActionBarItem::FlushRefresh, Qt::QueuedConnection);
}

// Called from the event queue and also when a main menu is about to open; whichever comes first
// does the rebuild.
void TActionBarItem::FlushRefresh()
{
    if (FRefreshPending)
        Refresh();
}

// Finds the tool bar that the window arranges for a bar: the widget itself or its direct parent.
// Null means that the bar has no band, and ArrangeBands leaves it out.
QToolBar *BandOf(TActionBarItem *bar)
{
    if (!bar)
        return nullptr;
    QWidget *w = bar->ActionBarWidget();
    if (!w)
        return nullptr;
    if (auto *tb = qobject_cast<QToolBar *>(w))
        return tb;
    return qobject_cast<QToolBar *>(w->parentWidget());
}

// ---- Menus -----------------------------------------------------------------

namespace {

// A submenu headed by an action follows the action's caption, picture,
// enabling and visibility.
void bindMenuHead(QMenu *menu, TActionClientItem *item)
{
    TAction *action = item->Action();
    menu->setTitle(item->DisplayCaption());
    if (!action)
        return;
    auto sync = [menu, action] {
        menu->setTitle(action->text());
        menu->setIcon(action->icon());
        menu->menuAction()->setEnabled(action->isEnabled());
        // Both tests are needed because a shortcut carrier stays visible to Qt after the command
        // has been hidden.
        menu->menuAction()->setVisible(action->isVisible() && action->Visible());
        menu->menuAction()->setStatusTip(action->statusTip());
    };
    sync();
    // The menu is the context of the connection, so the binding ends with the menu while the
    // action lives on.
    QObject::connect(action, &QAction::changed, menu, sync);
}

// Runs the update handlers of the actions a menu shows, so that it opens with
// the current enabling.
void updateMenuActions(QMenu *menu)
{
    // Works on one level only. Entries of a submenu are updated when that submenu opens, but the
    // command heading it is updated here because its enabling already shows in this menu.
    for (QAction *a : menu->actions()) {
        if (auto *ta = qobject_cast<TAction *>(a))
            ta->Update();
        else if (QMenu *sub = a->menu()) {
            if (auto *head = qobject_cast<TAction *>(sub->property("tessalyHead").value<QObject *>()))
                head->Update();
        }
    }
}

}  // namespace

TActionMainMenuBar::TActionMainMenuBar(QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenuBar"));
    // Keeps the bar a widget inside the window on platforms that would otherwise move the menus
    // into a system-wide bar.
    setNativeMenuBar(false);
    SetAllowHiding(false);
    // The bar takes the focus while its menus are worked from the keyboard;
    // the commands go on acting on the control it took the focus from.
    FollowCommandFocus();
}

// Fills a menu from the visible children of an item and calls itself for submenus. The main menu,
// pop-up bars and the drop-downs of tool buttons all use it. It may be called again on the same
// menu, whose earlier entries are then replaced.
void TActionMainMenuBar::FillMenu(QMenu *menu, TActionClientItem *parent)
{
    // Old submenus go with their items; the actions are the commands' own.
    const QList<QMenu *> oldMenus = menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    menu->clear();
    // Deletion is put off because a refill can happen while one of these menus is still handling
    // an event.
    for (QMenu *m : oldMenus)
        m->deleteLater();
    // A menu is refilled many times but connected once; without the mark every refill would add
    // one more run of the update handlers at each opening.
    if (!menu->property("tessalyFilled").toBool()) {
        menu->setProperty("tessalyFilled", true);
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { updateMenuActions(menu); });
        // The main menu's letters run the first item carrying them; pop-up
        // bars keep the plain menu's way.
        bool popupBar = false;
        // The search begins at the menu itself, since a pop-up bar is a menu too, and goes up
        // through the parents for its submenus.
        for (QObject *o = menu; o && !popupBar; o = o->parent())
            popupBar = qobject_cast<TPopupActionBar *>(o) != nullptr;
        if (!popupBar)
            RunFirstItemOnAccelerator(menu);
    }
    for (TActionClientItem *item : parent->Items()) {
        if (!item->Visible())
            continue;
        if (item->IsSeparator()) {
            menu->addSeparator();
            item->SetMenu(nullptr);
        } else if (item->HasItems() || (item->Action() && item->Action()->menu())) {
            QMenu *sub = new QMenu(menu);
            inheritStyle(sub, menu);
            // updateMenuActions reads the heading command from this property. It holds null when
            // the submenu has just a caption.
            sub->setProperty("tessalyHead", QVariant::fromValue<QObject *>(item->Action()));
            bindMenuHead(sub, item);
            menu->addMenu(sub);
            item->SetMenu(sub);
            FillMenu(sub, item);
        } else if (item->Action()) {
            menu->addAction(item->Action());
            item->SetMenu(nullptr);
        } else {
            // An item without command and entries is shown as a disabled line with its caption.
            QAction *plain = menu->addAction(item->Caption());
            plain->setEnabled(false);
            item->SetMenu(nullptr);
        }
    }
}

// Menus already made for an item are used again and only refilled, so a menu that is just opening
// survives a refresh requested from its own opening.
void TActionMainMenuBar::RecreateControls()
{
    TActionBarItem *client = ActionClient();
    clear();
    if (!client)
        return;
    QList<QMenu *> keep;
    for (TActionClientItem *item : client->Items()->Items()) {
        if (!item->Visible())
            continue;
        QMenu *menu = item->Menu();
        // An item moved here from another bar may still have that bar's menu, which is a child of
        // another widget; it needs a new one here.
        if (!menu || menu->parent() != this) {
            menu = new QMenu(this);
            inheritStyle(menu, this);
            menu->setProperty("tessalyHead", QVariant::fromValue<QObject *>(item->Action()));
            bindMenuHead(menu, item);
            // A waiting rebuild is done first, so that Popup listeners work on current items. The
            // update of the entries is connected later, by FillMenu, and Qt runs the handlers in
            // that order, so entries added by a listener are updated too.
            connect(menu, &QMenu::aboutToShow, this, [this, item, client] {
                client->FlushRefresh();
                emit Popup(item);
            });
            item->SetMenu(menu);
        }
        keep.append(menu);
        addMenu(menu);
        FillMenu(menu, item);
    }
    // What is left belonged to items that are gone or hidden.
    for (QMenu *m : findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        if (!keep.contains(m))
            m->deleteLater();
}

// ---- Popup menus ----------------------------------------------------------

TPopupActionBar::TPopupActionBar(const QString &name, QWidget *parent) : QMenu(parent)
{
    setObjectName(name);
    // The bar has no manager, so it is not listed, saved or styled with the others, and the menu
    // has to delete it itself.
    FBar = new TActionBarItem(nullptr);
    FRoot = FBar->Items();
    // Popup bars take the style registered under the default name, as it
    // stands when they open.
    connect(this, &QMenu::aboutToShow, this, [this] { ApplyActionBarStyle(this, DefaultActionBarStyle()); });
}

TPopupActionBar::~TPopupActionBar()
{
    delete FBar;
}

// To be called after the items have been changed. The style is applied last so that it covers the
// submenus just made.
void TPopupActionBar::Refresh()
{
    TActionMainMenuBar::FillMenu(this, FRoot);
    ApplyActionBarStyle(this, DefaultActionBarStyle());
}

// ---- TActionToolBar --------------------------------------------------------

TActionToolBar::TActionToolBar(QWidget *parent) : QToolBar(parent)
{
    setAcceptDrops(true);
    setIconSize(QSize(16, 16));
    layout()->setSpacing(FSpacing);
    layout()->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
}

void TActionToolBar::SetSpacing(int spacing)
{
    FSpacing = spacing;
    layout()->setSpacing(spacing);
    RecreateControls();
}

void TActionToolBar::SetBorderWidth(int width)
{
    FBorderWidth = width;
    layout()->setContentsMargins(width, width, width, width);
    RecreateControls();
}

void TActionToolBar::SetButtonSize(QSize size)
{
    FButtonSize = size;
    RecreateControls();
}

// The button size follows the icons and leaves 7 by 6 pixels around them: 32 gives 39 by 38, and
// 16 gives 23 by 22. A size set earlier with SetButtonSize is replaced.
void TActionToolBar::SetLargeIcons(bool on)
{
    FLargeIcons = on;
    setIconSize(on ? QSize(32, 32) : QSize(16, 16));
    if (on)
        FButtonSize = QSize(39, 38);
    else
        FButtonSize = QSize(23, 22);
    RecreateControls();
}

// Puts a foreign widget at the front of the bar in place of the button for the placeholder
// command. Rebuilds leave the widget where it is, as it carries no item mark. A null widget
// removes the hosted one, and the placeholder's button comes back.
void TActionToolBar::SetHostedWidget(QWidget *widget, TAction *placeholder)
{
    FPlaceholder = placeholder;
    if (FHosted == widget)
        return;
    if (FHosted)
        for (QAction *a : actions())
            if (widgetForAction(a) == FHosted)
                removeAction(a);
    FHosted = widget;
    if (widget) {
        const QList<QAction *> existing = actions();
        if (existing.isEmpty())
            addWidget(widget);
        else
            insertWidget(existing.first(), widget);
        widget->show();
    }
    RecreateControls();
}

void TActionToolBar::SetDesignMode(bool on)
{
    TCustomActionBar::SetDesignMode(on);
    setAcceptDrops(true);
}

void TActionToolBar::applyItemStyle(QToolButton *button, TActionClientItem *item)
{
    TActionBarItem *client = ActionClient();
    const TCaptionOptions options = client ? client->CaptionOptions() : TCaptionOptions::None;
    const bool dropDown = item->HasItems();
    // The caption shows for drop-downs, when the bar shows all captions, when the item asks for
    // it, and when the action has no icon, as the button would otherwise be blank. With an icon
    // and none of these the button shows just its picture.
    const bool caption = dropDown || options == TCaptionOptions::All
                         || (options == TCaptionOptions::Selective && item->ShowCaption()) || item->ShowCaption()
                         || (item->Action() && item->Action()->icon().isNull() && !dropDown);
    button->setToolButtonStyle(caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(iconSize());
    // Captioned buttons share the bar's button height but are as wide as their text needs; the
    // others have the fixed size.
    if (caption) {
        button->setMinimumHeight(FButtonSize.height());
        button->setMaximumHeight(FButtonSize.height());
        button->adjustSize();
        button->setFixedWidth(button->sizeHint().width());
    } else {
        button->setFixedSize(FButtonSize);
    }
}

// The bar owns the button and the button owns its drop-down menu, so removing the button takes
// both away.
QWidget *TActionToolBar::CreateControl(TActionClientItem *item)
{
    auto *button = new QToolButton(this);
    inheritStyle(button, this);
    if (item->Action())
        button->setDefaultAction(item->Action());
    else
        button->setText(item->Caption());
    if (item->HasItems()) {
        auto *menu = new QMenu(button);
        inheritStyle(menu, this);
        TActionMainMenuBar::FillMenu(menu, item);
        item->SetMenu(menu);
        button->setMenu(menu);
        // The arrow is a separate part of the button, so an item with both a command and entries
        // can still run the command.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The button's width is fixed from its size hint, so text, icon and menu have to be in place
    // before this.
    applyItemStyle(button, item);
    button->installEventFilter(this);
    // This mark tells the bar's own controls from hosted ones and leads the event filter back to
    // the item. It is a bare address, so the bar must be refreshed after items are removed and
    // before their buttons see further events.
    button->setProperty("tessalyItem", QVariant::fromValue<quintptr>(quintptr(item)));
    item->SetControl(button);
    addWidget(button);
    return button;
}

void TActionToolBar::RecreateControls()
{
    // The bar is laid out once, after all its controls are in: laid out
    // while they come, every control shown asked for a new layout pass,
    // inside the pass that showed it, so a bar of n items took n nested
    // passes over its items.
    QLayout *barLayout = layout();
    // The former state is put back at the end, so a layout that was already off stays off.
    const bool layoutEnabled = barLayout->isEnabled();
    barLayout->setEnabled(false);
    // The closing steps are in a destructor so that the early return for a bar without items runs
    // them as well.
    struct TEnableLayout
    {
        TActionToolBar *bar;
        QLayout *layout;
        bool enabled;
        ~TEnableLayout()
        {
            // Shown before the pass (a pass that shows them lays the bar
            // out again for each), fitted, then laid out once.
            for (QAction *a : bar->actions())
                if (QWidget *w = bar->widgetForAction(a); w && w->isHidden() && w->property("tessalyItem").isValid())
                    w->show();
            bar->ControlsMade();
            layout->setEnabled(enabled);
            layout->invalidate();
            // A hidden bar needs no pass now; the layout was invalidated and is worked out when
            // the bar is shown.
            if (enabled && bar->isVisible())
                layout->activate();
        }
    } enableLayout{this, barLayout, layoutEnabled};
    // Everything but the widgets this bar hosts for others goes.
    const QList<QAction *> actions = this->actions();
    // The loop walks a copy since it takes actions out of the bar.
    for (QAction *a : actions) {
        auto *wa = qobject_cast<QWidgetAction *>(a);
        QWidget *w = widgetForAction(a);
        if (w && w->property("tessalyItem").isValid()) {
            removeAction(a);
            if (wa)
                delete wa;  // takes its button along
            else
                delete w;
        } else if (!w || a->isSeparator()) {
            // An action is deleted only if this bar is its parent; a command placed here belongs
            // to its list and is just taken off the bar.
            removeAction(a);
            if (a->parent() == this)
                delete a;
        }
    }
    TActionBarItem *client = ActionClient();
    if (!client)
        return;
    for (TActionClientItem *item : client->Items()->Items()) {
        // The previous control has just been deleted. The pointer is cleared before hidden items
        // are skipped, so that none of them keeps the old one; DropIndexAt relies on the null.
        item->SetControl(nullptr);
        if (!item->Visible())
            continue;
        if (FPlaceholder && item->Action() == FPlaceholder && FHosted)
            continue;
        if (item->IsSeparator()) {
            QAction *sep = addSeparator();
            sep->setProperty("tessalyItem", QVariant::fromValue<quintptr>(quintptr(item)));
            // Qt returns just the action of a separator. Its widget is looked up so that it can be
            // marked and dragged like a button.
            if (QWidget *w = widgetForAction(sep)) {
                inheritStyle(w, this);
                w->setProperty("tessalyItem", QVariant::fromValue<quintptr>(quintptr(item)));
                w->installEventFilter(this);
                item->SetControl(w);
            }
            continue;
        }
        CreateControl(item);
    }
}

// An item is inserted before the first visible control whose middle lies beyond the pointer. With
// two buttons covering 0 to 22 and 23 to 45 the middles are 11 and 34, so 10 gives 0, 20 gives 1
// and 40 gives 2. The index counts hidden items too, as it refers to the item list.
int TActionToolBar::DropIndexAt(const QPoint &pos) const
{
    TActionBarItem *client = ActionClient();
    if (!client)
        return 0;
    const QList<TActionClientItem *> &items = client->Items()->Items();
    const bool vertical = orientation() == Qt::Vertical;
    for (int i = 0; i < items.size(); ++i) {
        QWidget *c = items[i]->Control();
        if (!c || !c->isVisible())
            continue;
        const QRect g = c->geometry();
        const int mid = vertical ? g.center().y() : g.center().x();
        if ((vertical ? pos.y() : pos.x()) < mid)
            return i;
    }
    return int(items.size());
}

// The index grows with each inserted action, so a group dropped together keeps its order; null
// entries use no position. The bar is rebuilt once at the end.
void TActionToolBar::DropActions(const QList<TAction *> &actions, int index)
{
    TActionBarItem *client = ActionClient();
    if (!client)
        return;
    for (TAction *a : actions) {
        if (!a)
            continue;
        TActionClientItem *item = client->Items()->Insert(index++);
        item->SetAction(a);
    }
    client->Refresh();
}

void TActionToolBar::DropSeparator(int index)
{
    TActionBarItem *client = ActionClient();
    if (!client)
        return;
    // A separator is kept as an item with a dash as caption, so saved text needs no kind of its
    // own for it.
    client->Items()->Insert(index)->SetCaption(QStringLiteral("-"));
    client->Refresh();
}

void TActionToolBar::DropCategory(const QString &category, const QList<TAction *> &actions, int index)
{
    TActionBarItem *client = ActionClient();
    if (!client)
        return;
    // The category becomes a drop-down without a command of its own, and the actions become its
    // entries.
    TActionClientItem *head = client->Items()->Insert(index);
    head->SetCaption(category);
    head->SetShowCaption(true);
    for (TAction *a : actions)
        if (a)
            head->Add()->SetAction(a);
    client->Refresh();
}

void TActionToolBar::DropItem(TActionClientItem *item, int index)
{
    TActionBarItem *client = ActionClient();
    if (!client || !item)
        return;
    // Read before the move, which changes the item's bar. The target is rebuilt first and gives
    // the item its new control; the rebuild of the source then removes the old button and no
    // longer meets the item.
    TActionBarItem *from = item->Bar();
    item->MoveTo(client->Items(), index);
    client->Refresh();
    if (from && from != client)
        from->Refresh();
}

bool TActionToolBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !w->property("tessalyItem").isValid())
        return QToolBar::eventFilter(watched, event);
    auto *item = reinterpret_cast<TActionClientItem *>(w->property("tessalyItem").value<quintptr>());
    switch (event->type()) {
    // The text comes from the manager, so its switches for hints and shortcuts apply. The event is
    // then consumed, or the button would show its own tip. Items without a command get the
    // standard handling.
    case QEvent::ToolTip: {
        TActionBarItem *client = ActionClient();
        TActionManager *manager = client ? client->Manager() : nullptr;
        if (manager && item->Action()) {
            const QString tip = manager->ToolTipFor(item->Action());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, w);
            return true;
        }
        break;
    }
    // In design mode the mouse events are consumed, so a click picks a button up instead of
    // running its command.
    case QEvent::MouseButtonPress:
        if (DesignMode()) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton) {
                FPressPos = me->position().toPoint();
                FPressed = w;
            }
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (DesignMode()) {
            auto *me = static_cast<QMouseEvent *>(event);
            if (FPressed == w && (me->buttons() & Qt::LeftButton)
                && (me->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared before the drag, which runs its own event loop and may end with this
                // button and its item deleted; nothing after the call uses either.
                FPressed = nullptr;
                startItemDrag(item);
            }
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (DesignMode()) {
            FPressed = nullptr;
            return true;
        }
        break;
    default:
        break;
    }
    return QToolBar::eventFilter(watched, event);
}

void TActionToolBar::startItemDrag(TActionClientItem *item)
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    // The address makes sense only within this process. dropEvent reads it back and looks for it
    // among the live items before using it.
    mime->setData(QString::fromLatin1(kItemMime), QByteArray::number(quintptr(item)));
    drag->setMimeData(mime);
    if (QWidget *c = item->Control())
        drag->setPixmap(c->grab());
    TActionBarItem *client = ActionClient();
    // A bar that takes the drop sets the move action, which makes the result differ from the one
    // tested here.
    if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && client) {
        // Dropped off every bar: the button is removed.
        TActionBarItem *owner = item->Bar();
        item->Free();
        if (owner)
            owner->Refresh();
    }
}

namespace {

bool acceptsMime(const QMimeData *mime)
{
    return mime->hasFormat(QString::fromLatin1(kItemMime)) || mime->hasFormat(QString::fromLatin1(kActionsMime))
           || mime->hasFormat(QString::fromLatin1(kCategoryMime))
           || mime->hasFormat(QString::fromLatin1(kSeparatorMime));
}

// Whether a pointer taken from drag data is an item of one of the manager's
// bars (drags never cross processes, but a stale pointer must not be used).
bool isLiveItem(TActionManager *manager, TActionClientItem *item)
{
    // The address is only compared with those of the items in the trees and not followed, so it
    // may point to an item deleted in the meantime.
    std::function<bool(TActionClientItem *)> within = [&](TActionClientItem *node) {
        if (node == item)
            return true;
        for (TActionClientItem *i : node->Items())
            if (within(i))
                return true;
        return false;
    };
    for (TActionBarItem *bar : manager->ActionBars())
        if (within(bar->Items()))
            return true;
    return false;
}

// Names that match no linked action are skipped; the rest keep their order.
QList<TAction *> actionsFromNames(TActionManager *manager, const QByteArray &names)
{
    QList<TAction *> actions;
    for (const QByteArray &n : names.split('\n'))
        if (TAction *a = manager->FindAction(QString::fromUtf8(n)))
            actions.append(a);
    return actions;
}

}  // namespace

void TActionToolBar::dragEnterEvent(QDragEnterEvent *event)
{
    if (DesignMode() && acceptsMime(event->mimeData()))
        event->acceptProposedAction();
    else
        QToolBar::dragEnterEvent(event);
}

void TActionToolBar::dragMoveEvent(QDragMoveEvent *event)
{
    if (DesignMode() && acceptsMime(event->mimeData()))
        event->acceptProposedAction();
    else
        QToolBar::dragMoveEvent(event);
}

void TActionToolBar::dropEvent(QDropEvent *event)
{
    TActionBarItem *client = ActionClient();
    TActionManager *manager = client ? client->Manager() : nullptr;
    const QMimeData *mime = event->mimeData();
    if (!DesignMode() || !manager || !acceptsMime(mime)) {
        QToolBar::dropEvent(event);
        return;
    }
    // The position is worked out before anything moves. For an item moved within this bar, MoveTo
    // corrects it for the gap the item leaves.
    const int index = DropIndexAt(event->position().toPoint());
    if (mime->hasFormat(QString::fromLatin1(kItemMime))) {
        auto *item = reinterpret_cast<TActionClientItem *>(
            mime->data(QString::fromLatin1(kItemMime)).toULongLong());
        if (!isLiveItem(manager, item))
            return;
        DropItem(item, index);
    } else if (mime->hasFormat(QString::fromLatin1(kSeparatorMime))) {
        DropSeparator(index);
    } else if (mime->hasFormat(QString::fromLatin1(kCategoryMime))) {
        const QByteArray data = mime->data(QString::fromLatin1(kCategoryMime));
        // "File", a newline, "Open", a newline and "Save" give the caption "File" and the two
        // actions named after it.
        const int nl = data.indexOf('\n');
        DropCategory(QString::fromUtf8(data.left(nl)), actionsFromNames(manager, data.mid(nl + 1)), index);
    } else {
        DropActions(actionsFromNames(manager, mime->data(QString::fromLatin1(kActionsMime))), index);
    }
    // startItemDrag sees this as its result and keeps the item.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// ---- Saved text of bars ------------------------------------------------

namespace {

// Tabs separate the fields and newlines the records, so both are written as a backslash and a
// letter, and the backslash itself is doubled. Without that a caption with a tab would be read
// back as two fields.
QString escapeField(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// Undoes escapeField. A backslash at the very end and one before an unknown letter are kept as
// they are, so text edited by hand loses nothing.
QString unescapeField(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 't': out += QLatin1Char('\t'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += c; out += n;
        }
    }
    return out;
}

// Items as read from text, kept apart from the live tree so that a malformed file is found before
// anything is changed. The initial values stand for fields missing from the line.
struct ItemData
{
    QString action;
    QString caption;
    bool visible = true;
    int help = 0;
    // Tells a missing help field from a given one: when it is missing, the item keeps the help
    // context it takes from its action.
    bool hasHelp = false;
    int tag = 0;
    bool showCaption = false;
    int usage = 0;
    int session = 0;
    QList<ItemData> items;
};

struct BarData
{
    int tag = 0;
    QString caption;
    bool visible = true;
    int row = 0;
    int left = 0;
    int captions = 0;
    bool largeIcons = false;
    QList<ItemData> items;
};

// The number of leading tabs is the depth in the tree; entries follow directly under their parent,
// one tab further in. Fields that hold their default are left out.
void writeItems(QString &out, const TActionClientItem *parent, int depth, const TActionManager *manager)
{
    int written = 0;
    for (const TActionClientItem *item : parent->Items()) {
        TAction *a = item->Action();
        // Items of commands that exist only for a while (recent files,
        // browsers) are rebuilt by their owners and not saved.
        if (a && manager && manager->FindAction(a->Name()) != a)
            continue;
        out += QString(depth, QLatin1Char('\t'));
        out += QLatin1String("item");
        if (a)
            out += QLatin1String("\taction=") + escapeField(a->Name());
        else if (!item->Caption().isEmpty())
            out += QLatin1String("\tcaption=") + escapeField(item->Caption());
        if (!item->Visible())
            out += QLatin1String("\tvisible=0");
        // A help context equal to the action's is not written, since setting the action restores
        // it. If the action has 10 and the item 25, the line gets help=25.
        if (!a || item->HelpContext() != a->HelpContext())
            if (item->HelpContext() != 0)
                out += QStringLiteral("\thelp=%1").arg(item->HelpContext());
        if (item->Tag() != 0)
            out += QStringLiteral("\ttag=%1").arg(item->Tag());
        if (item->ShowCaption())
            out += QLatin1String("\tshowcaption=1");
        if (item->UsageCount)
            out += QStringLiteral("\tusage=%1").arg(item->UsageCount);
        if (item->LastSession)
            out += QStringLiteral("\tsession=%1").arg(item->LastSession);
        out += QLatin1Char('\n');
        writeItems(out, item, depth + 1, manager);
        ++written;
    }
    // A drop-down whose entries are all rebuilt later keeps one empty entry,
    // so it is still a drop-down when loaded.
    if (written == 0 && parent->HasItems() && parent->Parent()) {
        out += QString(depth, QLatin1Char('\t'));
        out += QLatin1String("item\n");
    }
}

// Used for saved files and also for the defaults kept in memory, which consist of this text
// without the header line.
QString barText(TActionBarItem *bar, const TActionManager *manager)
{
    QString out = QStringLiteral("bar\ttag=%1\tcaption=%2\tvisible=%3\trow=%4\tleft=%5\tcaptions=%6")
                      .arg(bar->Tag())
                      .arg(escapeField(bar->Caption()))
                      .arg(bar->Visible() ? 1 : 0)
                      .arg(bar->BandRow)
                      .arg(bar->BandLeft)
                      .arg(int(bar->CaptionOptions()));
    if (auto *tb = dynamic_cast<TActionToolBar *>(bar->ActionBar()))
        out += QStringLiteral("\tlargeicons=%1").arg(tb->LargeIcons() ? 1 : 0);
    out += QLatin1Char('\n');
    writeItems(out, bar->Items(), 1, manager);
    return out;
}

QHash<QString, QString> fieldsOf(const QStringList &tokens)
{
    QHash<QString, QString> fields;
    // The first token is the kind of the line. Each other one is split at its first equals sign,
    // so caption=a=b gives the value a=b. Tokens without a key are ignored, and the last of
    // repeated keys counts.
    for (int i = 1; i < tokens.size(); ++i) {
        const int eq = tokens[i].indexOf(QLatin1Char('='));
        if (eq > 0)
            fields.insert(tokens[i].left(eq), unescapeField(tokens[i].mid(eq + 1)));
    }
    return fields;
}

// A missing key succeeds and leaves the default in place; false means that the value is present
// but not a number.
bool toInt(const QHash<QString, QString> &f, const QString &key, int &out)
{
    if (!f.contains(key))
        return true;
    bool ok = false;
    out = f.value(key).toInt(&ok);
    return ok;
}

// Parses bars (and the settings line) of saved text; false with a reason on
// any malformed line, so that nothing half-read is applied.
bool parseBars(const QString &text, bool needHeader, QList<BarData> &bars, QHash<QString, QString> &settings,
               QString *error)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    int lineNo = 0;
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(why);
        return false;
    };
    if (needHeader) {
        ++lineNo;
        if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kFileHeader))
            return fail(QStringLiteral("not a tool bar file"));
        lines.removeFirst();
    }
    // Points to the bar being read. It is set anew after each append, since growing the list can
    // move its elements.
    BarData *bar = nullptr;
    for (QString line : std::as_const(lines)) {
        ++lineNo;
        // Accepts files with Windows line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        int depth = 0;
        while (depth < line.size() && line.at(depth) == QLatin1Char('\t'))
            ++depth;
        const QStringList tokens = line.mid(depth).split(QLatin1Char('\t'));
        const QHash<QString, QString> f = fieldsOf(tokens);
        const QString kind = tokens.first();
        if (depth == 0 && kind == QLatin1String("settings")) {
            settings = f;
        } else if (depth == 0 && kind == QLatin1String("bar")) {
            bars.append(BarData());
            bar = &bars.last();
            int visible = 1, captions = 0, large = 0;
            if (!toInt(f, QStringLiteral("tag"), bar->tag) || !toInt(f, QStringLiteral("visible"), visible)
                || !toInt(f, QStringLiteral("row"), bar->row) || !toInt(f, QStringLiteral("left"), bar->left)
                || !toInt(f, QStringLiteral("captions"), captions)
                || !toInt(f, QStringLiteral("largeicons"), large))
                return fail(QStringLiteral("bad number"));
            bar->caption = f.value(QStringLiteral("caption"));
            bar->visible = visible != 0;
            // Kept within 0 to 2 because the number is later cast to the caption options.
            bar->captions = std::clamp(captions, 0, 2);
            bar->largeIcons = large != 0;
        } else if (depth > 0 && kind == QLatin1String("item")) {
            if (!bar)
                return fail(QStringLiteral("item outside a bar"));
            QList<ItemData> *list = &bar->items;
            // At depth 1 the item goes to the bar itself. At depth 3 two steps are taken, to the
            // last top-level item and then to its last entry, and the new item is added under that
            // one. A line that skips a level finds an empty list and fails.
            for (int d = 1; d < depth; ++d) {
                if (list->isEmpty())
                    return fail(QStringLiteral("item nested too deep"));
                list = &list->last().items;
            }
            ItemData item;
            int visible = 1;
            if (!toInt(f, QStringLiteral("visible"), visible) || !toInt(f, QStringLiteral("tag"), item.tag)
                || !toInt(f, QStringLiteral("usage"), item.usage) || !toInt(f, QStringLiteral("session"), item.session)
                || !toInt(f, QStringLiteral("help"), item.help))
                return fail(QStringLiteral("bad number"));
            item.hasHelp = f.contains(QStringLiteral("help"));
            item.visible = visible != 0;
            item.action = f.value(QStringLiteral("action"));
            item.caption = f.value(QStringLiteral("caption"));
            item.showCaption = f.value(QStringLiteral("showcaption")) == QLatin1String("1");
            list->append(item);
        } else {
            return fail(QStringLiteral("unknown line"));
        }
    }
    return true;
}

// Adds to what the parent already has, so callers clear the bar first. Skipping an unknown command
// also skips the entries below it.
void applyItems(TActionClientItem *parent, const QList<ItemData> &items, const TActionManager *manager)
{
    for (const ItemData &d : items) {
        TAction *a = nullptr;
        if (!d.action.isEmpty()) {
            a = manager ? manager->FindAction(d.action) : nullptr;
            if (!a)
                continue;  // a command this build no longer has
        }
        TActionClientItem *item = parent->Add();
        if (a)
            item->SetAction(a);
        else
            item->SetCaption(d.caption);
        item->SetVisible(d.visible);
        // Comes after SetAction, which would overwrite the saved value with the action's own.
        if (d.hasHelp)
            item->SetHelpContext(d.help);
        item->SetTag(d.tag);
        item->SetShowCaption(d.showCaption);
        item->UsageCount = d.usage;
        item->LastSession = d.session;
        applyItems(item, d.items, manager);
    }
}

// The items of a bar worth a control: a top-level item without command,
// caption or entries is a blank button that nothing writes; it is left
// out.
QList<ItemData> realItems(const QList<ItemData> &items)
{
    // Only the top level is filtered. Blank entries further down are kept, as writeItems uses them
    // to mark a drop-down whose entries are added later.
    QList<ItemData> real;
    for (const ItemData &item : items)
        if (!item.action.isEmpty() || !item.caption.isEmpty() || !item.items.isEmpty())
            real << item;
    return real;
}

}  // namespace

// ---- TActionManager --------------------------------------------------------

TActionManager::TActionManager(QMainWindow *host, QObject *owner) : QObject(owner), FHost(host)
{
    setObjectName(QStringLiteral("ActionManager"));
    FIdleTimer = new QTimer(this);
    // Enabling is refreshed about four times a second while the event loop runs.
    FIdleTimer->setInterval(250);
    connect(FIdleTimer, &QTimer::timeout, this, &TActionManager::UpdateActions);
    FIdleTimer->start();
    // The filter is on the application and not on the host, so keys pressed in other windows are
    // seen as well.
    qApp->installEventFilter(this);
}

TActionManager::~TActionManager()
{
    qApp->removeEventFilter(this);
    const QList<TActionBarItem *> bars = FActionBars;
    FActionBars.clear();
    for (TActionBarItem *b : bars) {
        // With the manager cleared, the bar's destructor does not report back, so neither the list
        // nor its listeners are touched during the teardown.
        b->FManager = nullptr;
        delete b;
    }
}

bool TActionManager::eventFilter(QObject *watched, QEvent *event)
{
    // A key with a modifier or a non-text key may be a shortcut: the
    // commands' enabling is brought up to date before Qt matches it.
    if (event->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Typing "a" or Shift+A causes no update, which keeps typing quick. Ctrl+S has a modifier
        // and F9 has no text, so both do.
        const bool plainText = !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
                               && !ke->text().isEmpty() && ke->text().at(0).isPrint();
        if (!plainText)
            UpdateActions();
    }
    return QObject::eventFilter(watched, event);
}

void TActionManager::SetStyle(TActionBarStyle *style)
{
    FStyle = style;
    for (TActionBarItem *bar : FActionBars)
        ApplyActionBarStyle(bar->ActionBarWidget(), style);
}

// The new bar has no widget yet; until SetActionBar is called it has no tag or caption and is not
// found by tag.
TActionBarItem *TActionManager::AddActionBar()
{
    auto *bar = new TActionBarItem(this);
    FActionBars.append(bar);
    emit ActionBarsChanged();
    return bar;
}

void TActionManager::MoveActionBar(int from, int to)
{
    if (from < 0 || from >= FActionBars.size())
        return;
    to = std::clamp(to, 0, int(FActionBars.size()) - 1);
    FActionBars.move(from, to);
    emit ActionBarsChanged();
}

// Deleting the bar is enough: its destructor calls barDestroyed, which takes it off the list and
// sends the signals. A bar of another manager is left alone.
void TActionManager::RemoveActionBar(TActionBarItem *bar)
{
    if (bar && bar->FManager == this)
        delete bar;
}

void TActionManager::barDestroyed(TActionBarItem *bar)
{
    if (FActionBars.removeOne(bar)) {
        // The bar is in its destructor at this point, so receivers should only use the pointer to
        // forget it.
        emit ActionBarRemoved(bar);
        emit ActionBarsChanged();
    }
}

TActionBarItem *TActionManager::FindActionBarByTag(int tag) const
{
    for (TActionBarItem *b : FActionBars)
        if (b->ActionBarWidget() && b->Tag() == tag)
            return b;
    return nullptr;
}

// The texts are stored by position and ResetActionBar looks them up by position, so take the copy
// once the bars are filled and in their final order.
void TActionManager::CopyToDefaultActionBars()
{
    FDefaults.clear();
    for (int i = 0; i < FActionBars.size(); ++i)
        FDefaults.insert(i, barText(FActionBars[i], this));
}

// Brings back the items and the caption option. Visibility, position and icon size stay as the
// user has them. An index without a default is ignored.
void TActionManager::ResetActionBar(int index)
{
    TActionBarItem *bar = ActionBar(index);
    if (!bar || !FDefaults.contains(index))
        return;
    QList<BarData> bars;
    QHash<QString, QString> settings;
    if (!parseBars(FDefaults.value(index), false, bars, settings, nullptr) || bars.isEmpty())
        return;
    bar->Items()->Clear();
    applyItems(bar->Items(), bars.first().items, this);
    bar->SetCaptionOptions(TCaptionOptions(bars.first().captions));
    bar->Refresh();
}

void TActionManager::ResetUsageData()
{
    std::function<void(TActionClientItem *)> reset = [&](TActionClientItem *item) {
        item->UsageCount = 0;
        item->LastSession = 0;
        for (TActionClientItem *i : item->Items())
            reset(i);
    };
    for (TActionBarItem *b : std::as_const(FActionBars))
        reset(b->Items());
}

// Linking a list again has no effect. The order of linking matters, as FindAction returns the
// first match.
void TActionManager::LinkActionList(TActionList *list)
{
    if (!list || FLinked.contains(list))
        return;
    FLinked.append(list);
    // Actions take their keys from the host window (and every other IDE
    // window, their scope being application-wide).
    if (FHost)
        for (TAction *a : list->Actions())
            FHost->addAction(a);
    connect(list, &TActionList::ActionAdded, this, [this](TAction *a) {
        if (FHost)
            FHost->addAction(a);
    });
    connect(list, &QObject::destroyed, this, [this, list] { FLinked.removeAll(list); });
}

QList<TAction *> TActionManager::AllActions() const
{
    QList<TAction *> all;
    for (TActionList *l : FLinked)
        all += l->Actions();
    return all;
}

// Several personalities may have actions of one name: "Module.Name" finds
// the one of the lists that module (the lists' owner, by object name) holds.
TAction *TActionManager::FindAction(const QString &name) const
{
    // "Editor.Save" looks for "Save" only in lists whose owner is named "Editor". Plain "Save"
    // takes the first match in linking order.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString module = dot < 0 ? QString() : name.left(dot);
    const QString action = dot < 0 ? name : name.mid(dot + 1);
    for (TActionList *l : FLinked) {
        if (dot >= 0 && (!l->parent() || l->parent()->objectName() != module))
            continue;
        if (TAction *a = l->Find(action))
            return a;
    }
    return nullptr;
}

void TActionManager::AddUpdatedAction(TAction *action)
{
    FUpdated.append(action);
}

void TActionManager::UpdateActions()
{
    // An update handler may let events run, and the timer or a key could then start a second round
    // inside the first; the flag stops that.
    if (FState == TState::SuspendedEnabled || FUpdating)
        return;
    FUpdating = true;
    for (TActionList *l : std::as_const(FLinked))
        l->UpdateActions();
    FUpdated.removeAll(nullptr);
    // A copy, because a handler may add further actions; the guarded pointers are tested since it
    // may also delete some.
    const QList<QPointer<TAction>> extra = FUpdated;
    for (const QPointer<TAction> &a : extra)
        if (a)
            a->Update();
    FUpdating = false;
}

void TActionManager::SetShowHints(bool on)
{
    FShowHints = on;
}

void TActionManager::SetShowShortCutsInTips(bool on)
{
    FShortCutsInTips = on;
}

// With no hint, the caption "&Save" and Ctrl+S this gives "Save (Ctrl+S)". An empty result means
// that no tip is to be shown.
QString TActionManager::ToolTipFor(const TAction *action) const
{
    if (!FShowHints || !action)
        return QString();
    QString tip = action->Hint().isEmpty() ? StripAccelerators(action->Caption()) : action->Hint();
    const QList<QKeySequence> keys = action->ShortCuts();
    if (FShortCutsInTips && !keys.isEmpty())
        tip += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
    return tip;
}

// ---- Control bar layout ----------------------------------------------------

void TActionManager::ArrangeBands()
{
    if (!FHost)
        return;
    struct Band
    {
        TActionBarItem *bar;
        QToolBar *tb;
        int order;
    };
    QList<Band> bands;
    for (int i = 0; i < FActionBars.size(); ++i)
        if (QToolBar *tb = BandOf(FActionBars[i]))
            bands.append({FActionBars[i], tb, i});
    // Bars go by row, then by left edge; bars with equal positions keep the order of the list.
    std::stable_sort(bands.begin(), bands.end(), [](const Band &a, const Band &b) {
        if (a.bar->BandRow != b.bar->BandRow)
            return a.bar->BandRow < b.bar->BandRow;
        if (a.bar->BandLeft != b.bar->BandLeft)
            return a.bar->BandLeft < b.bar->BandLeft;
        return a.order < b.order;
    });
    // Tells the visibility handlers of the bars that the hiding and showing below is not the
    // user's doing.
    FArranging = true;
    for (const Band &b : bands)
        if (FHost->toolBarBreak(b.tb))
            FHost->removeToolBarBreak(b.tb);
    // All bars are taken out before any is put back, because the window appends an added bar at
    // the end of the area.
    for (const Band &b : bands)
        FHost->removeToolBar(b.tb);
    // Only a change of the row number starts a new line, so gaps do no harm: rows 0, 0 and 2 give
    // two lines.
    int row = bands.isEmpty() ? 0 : bands.first().bar->BandRow;
    for (const Band &b : bands) {
        if (b.bar->BandRow != row) {
            FHost->addToolBarBreak(Qt::TopToolBarArea);
            row = b.bar->BandRow;
        }
        FHost->addToolBar(Qt::TopToolBarArea, b.tb);
        // Taking a bar out of the window hides it, so its visibility has to be set again from the
        // item.
        b.tb->setVisible(b.bar->Visible());
    }
    FArranging = false;
}

void TActionManager::CaptureBandPositions()
{
    // Without a visible window the bars have no real geometry, and the stored positions are kept.
    if (!FHost || !FHost->isVisible())
        return;
    // Rows are numbered by the distinct top edges: bars at 0, 26, 26 and 52 get the rows 0, 1, 1
    // and 2. Hidden and floating bars keep the positions they had.
    QList<int> tops;
    for (TActionBarItem *bar : std::as_const(FActionBars)) {
        QToolBar *tb = BandOf(bar);
        if (tb && tb->isVisible() && FHost->toolBarArea(tb) == Qt::TopToolBarArea && !tb->isFloating()
            && !tops.contains(tb->y()))
            tops.append(tb->y());
    }
    std::sort(tops.begin(), tops.end());
    for (TActionBarItem *bar : std::as_const(FActionBars)) {
        QToolBar *tb = BandOf(bar);
        if (tb && tb->isVisible() && tops.contains(tb->y()) && !tb->isFloating()) {
            bar->BandRow = int(tops.indexOf(tb->y()));
            bar->BandLeft = tb->x();
        }
    }
}

// ---- Saving and loading ----------------------------------------------------

QString TActionManager::SaveToText()
{
    // The user may have dragged bars since the last capture, so the positions are read before they
    // are written.
    CaptureBandPositions();
    QString out = QLatin1String(kFileHeader) + QLatin1Char('\n');
    const TActionBarItem *menu = nullptr;
    for (TActionBarItem *b : std::as_const(FActionBars))
        if (b->ActionBar() && b->ActionBar()->IsMainMenu())
            menu = b;
    // The main menu contributes only these two settings; its items are not saved, and loading does
    // not replace them.
    out += QStringLiteral("settings\thints=%1\tshortcuttips=%2\tmenuhideunused=%3\tmenuanimation=%4\n")
               .arg(FShowHints ? 1 : 0)
               .arg(FShortCutsInTips ? 1 : 0)
               .arg(menu && menu->HideUnused ? 1 : 0)
               .arg(menu ? menu->AnimationStyle : 1);
    for (TActionBarItem *b : std::as_const(FActionBars)) {
        if (!b->ActionBar() || b->ActionBar()->IsMainMenu() || !b->ActionBarWidget())
            continue;
        out += barText(b, this);
    }
    return out;
}

bool TActionManager::SaveToFile(const QString &fileName, QString *error)
{
    // The text goes to a temporary file that takes the old one's place on commit, so a failed save
    // leaves the earlier file intact. Commit also reports errors of the write before it.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(SaveToText().toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool TActionManager::LoadFromText(const QString &text, QString *error)
{
    QList<BarData> bars;
    QHash<QString, QString> settings;
    // Nothing has been changed yet, so a malformed text leaves all bars as they are.
    if (!parseBars(text, true, bars, settings, error))
        return false;
    if (settings.contains(QStringLiteral("hints")))
        FShowHints = settings.value(QStringLiteral("hints")) == QLatin1String("1");
    if (settings.contains(QStringLiteral("shortcuttips")))
        FShortCutsInTips = settings.value(QStringLiteral("shortcuttips")) == QLatin1String("1");
    for (TActionBarItem *b : std::as_const(FActionBars)) {
        if (b->ActionBar() && b->ActionBar()->IsMainMenu()) {
            b->HideUnused = settings.value(QStringLiteral("menuhideunused")) == QLatin1String("1");
            bool ok = false;
            const int anim = settings.value(QStringLiteral("menuanimation")).toInt(&ok);
            if (ok)
                b->AnimationStyle = anim;
        }
    }
    for (const BarData &d : std::as_const(bars)) {
        // Bars are matched by their tag; a bar this build does not create is
        // left out, a bar the file lacks keeps what the IDE built.
        TActionBarItem *bar = d.tag != 0 ? FindActionBarByTag(d.tag) : nullptr;
        if (!bar || !bar->ActionBar() || bar->ActionBar()->IsMainMenu())
            continue;
        // A bar whose items are all blank is no saved arrangement (a
        // damaged file): the bar keeps what it has.
        const QList<ItemData> items = realItems(d.items);
        // A bar saved with no items at all passes this test and is emptied, since the user may
        // have cleared it.
        if (items.isEmpty() && !d.items.isEmpty())
            continue;
        bar->Items()->Clear();
        applyItems(bar->Items(), items, this);
        bar->BandRow = d.row;
        bar->BandLeft = d.left;
        // Set directly, because SetCaptionOptions would rebuild the bar here and the Refresh below
        // does it anyway.
        bar->FCaptionOptions = TCaptionOptions(d.captions);
        if (auto *tb = dynamic_cast<TActionToolBar *>(bar->ActionBar()))
            if (tb->LargeIcons() != d.largeIcons)
                tb->SetLargeIcons(d.largeIcons);
        bar->Refresh();
        bar->SetVisible(d.visible);
    }
    // Done once after the loop, when every loaded bar has its row, left edge and visibility.
    ArrangeBands();
    return true;
}

// Reads the bytes as UTF-8, the encoding SaveToFile writes.
bool TActionManager::LoadFromFile(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return LoadFromText(QString::fromUtf8(file.readAll()), error);
}
