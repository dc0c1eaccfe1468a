/*
 * Builds the main window's menu bar, tool bars and their popup menu, and serves the saved
 * arrangement, shared command handlers and keyboard macro that go with them. TMainFormBands
 * creates the components; SetMenuHost passes them to TIDEMenus, and until then its menu and tool
 * bar builders return null. Bars and items have to be built before LoadToolbars, which records
 * them as the default arrangement, reads the saved file over them and then looks up again the
 * items it keeps as weak references. Shared commands go through TActionHandlerLists, where
 * handlers are tried in turn to enable an action.
 */
#include "shell/menus/uIDEMenus.h"

#include "editor/CodeEditorServices.h"
#include "editor/uCodeEditor.h"
#include "platform/Registry.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/menus/uCustomizeDlg.h"
#include "services/uDMLocalization.h"
#include "shell/menus/uDockToolBar.h"

#include <QCoreApplication>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <Qsci/qscimacro.h>

// ---- TMainFormBands --------------------------------------------------------

TMainFormBands::TMainFormBands(QMainWindow *window) : QObject(window), FWindow(window)
{
    // The window owns the shared image list (themed pictures replace the
    // images of the lists it owns).
    ImageList = new TImageList(window, 16, 16);
    ImageList->setObjectName(QStringLiteral("ImageList"));
    ActionList = new TActionList(QStringLiteral("ActionList"), this);
    ActionList->SetImages(ImageList);
    Action1 = ActionList->Add(QStringLiteral("Action1"));
    Action1->SetCaption(QStringLiteral("Action1"));
    Action1->OnUpdate = [](TAction *a) { a->setEnabled(false); };

    ActionManager = new TActionManager(window, this);
    ActionManager->SetImages(ImageList);

    // The menu bar is the first band of the control bar: no grab handle,
    // never floats, never hidden.
    MenuBand = new QToolBar(window);
    MenuBand->setObjectName(QStringLiteral("MainMenuBand"));
    MenuBand->setWindowTitle(QStringLiteral("Menu"));
    MenuBand->setMovable(false);
    MenuBand->setFloatable(false);
    MenuBand->toggleViewAction()->setEnabled(false);
    MenuBand->layout()->setContentsMargins(0, 0, 0, 0);
    MainMenuBar = new TActionMainMenuBar(MenuBand);
    MenuBand->addWidget(MainMenuBar);
    window->addToolBar(Qt::TopToolBarArea, MenuBand);
    // Added before any tool bar, so the bar count and the index given to CreateToolbar include the
    // main menu's bar.
    MainMenu = ActionManager->AddActionBar();
    MainMenu->SetActionBar(MainMenuBar);

    pmToolbars = new QMenu(window);
    pmToolbars->setObjectName(QStringLiteral("pmToolbars"));
    N2 = pmToolbars->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    Customize2 = pmToolbars->addAction(QStringLiteral("&Customize..."));
    Customize2->setObjectName(QStringLiteral("Customize2"));
    MenuBand->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MenuBand, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmToolbars->popup(MenuBand->mapToGlobal(pos)); });
    // The whole control bar carries pmToolbars, also its empty stretch to
    // the right of the last tool bar; the window's own tool bar menu is
    // never shown, and clicks outside the strip (docked windows, splitters)
    // get no menu.
    window->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(window, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (ControlBarRect().contains(pos))
            pmToolbars->popup(FWindow->mapToGlobal(pos));
    });

    // Made last, so the dialog receives an object whose other components already exist.
    FCustomizeDlg = new TCustomizeDlg(this);
    FCustomizeDlg->SetActionManager(ActionManager);
}

// Unites the rectangles of the bars docked at the top, then stretches the result sideways. Bars of
// 300x24 at (0,0) and 200x28 at (0,24) in a window 1000 wide give a strip 52 high from x 0 to 999.
QRect TMainFormBands::ControlBarRect() const
{
    QRect area;
    // A floating bar is a window of its own with its geometry in screen coordinates, so it must
    // not enter a union of window coordinates.
    for (QToolBar *bar : FWindow->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible() && !bar->isFloating() && FWindow->toolBarArea(bar) == Qt::TopToolBarArea)
            area |= bar->geometry();
    if (area.isEmpty())
        return area;
    area.setLeft(0);
    // QRect's right edge is inclusive, hence the minus one.
    area.setRight(FWindow->width() - 1);
    return area;
}

// The dialog was given this object and the action manager, so it is deleted in the body, before
// QObject's destructor deletes the children of this object.
TMainFormBands::~TMainFormBands()
{
    delete FCustomizeDlg;
    FCustomizeDlg = nullptr;
}

// ---- TActionHandlerLists ---------------------------------------------------

TActionHandlerLists::~TActionHandlerLists()
{
    // The connected lambdas capture this object; an action that outlives it would otherwise reach
    // into a destroyed hash.
    for (const QMetaObject::Connection &c : std::as_const(FConnections))
        QObject::disconnect(c);
}

// Does nothing for an action already listed, so its handlers are kept and its destroyed signal is
// connected only once.
void TActionHandlerLists::Ensure(QAction *action)
{
    if (!action || FLists.contains(action))
        return;
    FLists.insert(action, std::make_shared<TLists>());
    // The lists go with the action.
    FConnections.append(QObject::connect(action, &QObject::destroyed, [this, action] { FLists.remove(action); }));
}

void TActionHandlerLists::AddUpdateHandler(QAction *action, THandler handler)
{
    // An empty handler still gives the action its lists, so HasLists then answers true though
    // nothing is appended. The value read from the hash is a copy of the shared pointer, so
    // appending through it changes the stored lists.
    Ensure(action);
    if (action && handler)
        FLists.value(action)->update.append(std::move(handler));
}

void TActionHandlerLists::AddExecuteHandler(QAction *action, THandler handler)
{
    Ensure(action);
    if (action && handler)
        FLists.value(action)->execute.append(std::move(handler));
}

int TActionHandlerLists::ExecuteHandlerCount(const QAction *action) const
{
    const auto lists = FLists.value(action);
    return lists ? int(lists->execute.size()) : 0;
}

void TActionHandlerLists::Update(QAction *action)
{
    if (!action)
        return;
    // Disabling comes before the lookup, so an action without lists, or one that no handler
    // enables, ends up disabled.
    action->setEnabled(false);
    // A copy of the shared lists: a handler may register further handlers.
    const auto lists = FLists.value(action);
    if (!lists)
        return;
    // The loop runs over its own list, so a handler registered during the loop is first asked at
    // the next update.
    const QList<THandler> handlers = lists->update;
    for (const THandler &h : handlers) {
        h(action);
        // The first handler to enable the action wins: if the second of three does so, the third
        // is not called.
        if (action->isEnabled())
            break;
    }
}

// Unlike Update, this does not stop early: with two handlers registered both run, so each has to
// find out for itself whether the command concerns it.
void TActionHandlerLists::Execute(QAction *action)
{
    const auto lists = FLists.value(action);
    if (!lists)
        return;
    const QList<THandler> handlers = lists->execute;
    for (const THandler &h : handlers)
        h(action);
}

// ---- TItemRef ----------------------------------------------------------------

TItemRef::TItemRef(TActionClientItem *item) : FItem(item)
{
    // For a null item the token stays empty, which counts as expired, so get answers null as well.
    if (item)
        FAlive = item->AliveToken();
}

// The weak token does not keep the item alive; it only tells whether the raw pointer may still be
// used. Fetch the item anew after anything that can rebuild menus instead of holding on to the
// result.
TActionClientItem *TItemRef::get() const
{
    return FAlive.expired() ? nullptr : FItem;
}

// ---- TIDEMenus -------------------------------------------------------------

TIDEMenus::TIDEMenus() = default;
TIDEMenus::~TIDEMenus() = default;

void TIDEMenus::SetMenuHost(TMainFormBands *host)
{
    FMenuHost = host;
    if (!host)
        return;
    // The callback captures the hub, so the hub has to exist as long as the dialog can call it.
    // The Run buttons are looked up before the hook runs.
    host->FCustomizeDlg->OnCloseButton = [this] {
        // Buttons the user moved keep their drop-downs.
        FindRunToolbarButtons();
        if (FBuildBrowserMenusHook)
            FBuildBrowserMenusHook();
    };
}

TActionManager *TIDEMenus::ActionManager() const
{
    return FMenuHost ? FMenuHost->ActionManager : nullptr;
}

TActionBarItem *TIDEMenus::mainMenu() const
{
    return FMenuHost ? FMenuHost->MainMenu : nullptr;
}

// A null parent stands for the top level of the main menu, which lets callers add or search there
// without fetching it. The result is null only when no parent is given and no host is set.
TActionClientItem *TIDEMenus::menuParent(TActionClientItem *parent) const
{
    if (parent)
        return parent;
    TActionBarItem *menu = mainMenu();
    return menu ? menu->Items() : nullptr;
}

void TIDEMenus::itemsChanged(TActionClientItem *parent)
{
    if (parent && parent->Bar())
        parent->Bar()->Changed();
}

TActionClientItem *TIDEMenus::AddMenuItem(TAction *action, TActionClientItem *parent, bool visible)
{
    TActionClientItem *under = menuParent(parent);
    if (!under)
        return nullptr;
    // Qt only honours a shortcut of an action that belongs to a widget, so the action is added to
    // the main window as well as to the menu item.
    if (action && FMenuHost)
        FMenuHost->Window()->addAction(action);
    TActionClientItem *item = under->Add();
    item->SetVisible(visible);
    if (action) {
        item->SetAction(action);
        // An invisible item only carries its command's shortcut: the command
        // is hidden too but keeps its key.
        if (!visible)
            action->SetShortCutCarrier(true);
        // Visibility is set on the action itself, so it also changes the other places that show
        // the same action. InsertMenuItem leaves it alone.
        action->SetVisible(visible);
    }
    itemsChanged(under);
    return item;
}

// Needs an existing item with a parent, whose position decides the new one: next to an item at
// index 3, the new item goes to index 3 when before is true and to 4 otherwise.
TActionClientItem *TIDEMenus::InsertMenuItem(TAction *action, TActionClientItem *item, bool before)
{
    if (!item || !item->Parent())
        return nullptr;
    if (action && FMenuHost)
        FMenuHost->Window()->addAction(action);
    TActionClientItem *parent = item->Parent();
    TActionClientItem *inserted = parent->Insert(item->Index() + (before ? 0 : 1));
    if (action)
        inserted->SetAction(action);
    itemsChanged(parent);
    return inserted;
}

TActionClientItem *TIDEMenus::AddMenuSeparator(TActionClientItem *parent)
{
    TActionClientItem *under = menuParent(parent);
    if (!under)
        return nullptr;
    TActionClientItem *item = under->Add();
    // A caption of a single hyphen marks a separator, here as in AddToolbarSeparator.
    item->SetCaption(QStringLiteral("-"));
    itemsChanged(under);
    return item;
}

// Searches depth first and returns the first match, so with duplicate help contexts the earlier
// branch wins. The parent passed in is not tested itself, only what lies below it.
TActionClientItem *TIDEMenus::FindMenuItem(int helpContext, TActionClientItem *parent) const
{
    TActionClientItem *under = menuParent(parent);
    if (!under)
        return nullptr;
    // The entries below View > Toolbars are not searched. The menu itself can still be found,
    // because the comparison comes before the skip.
    TActionClientItem *toolbarsMenu = FToolbarsMenu.get();
    for (TActionClientItem *item : under->Items()) {
        if (item->HelpContext() == helpContext)
            return item;
        if (item == toolbarsMenu)
            continue;
        if (TActionClientItem *found = FindMenuItem(helpContext, item))
            return found;
    }
    return nullptr;
}

void TIDEMenus::LinkActionList(TActionList *actionList)
{
    if (TActionManager *m = ActionManager())
        m->LinkActionList(actionList);
}

int TIDEMenus::AddImages(TImageList *imageList)
{
    if (!FMenuHost || !imageList)
        return 0;
    // Read before the images are appended, so it is the offset of the added block: with 40 images
    // present, the source's image 3 becomes 43 in the shared list.
    const int first = FMenuHost->ImageList->Count();
    FMenuHost->ImageList->AddImages(*imageList);
    return first;
}

TDockToolBar *TIDEMenus::CreateToolbar(const QString &caption, int index)
{
    TActionManager *manager = ActionManager();
    if (!manager)
        return nullptr;
    QMainWindow *window = FMenuHost->Window();

    TActionBarItem *bar = manager->AddActionBar();
    // The new bar is the last one, at count minus one; an index of -1 leaves it there.
    if (index != -1)
        manager->MoveActionBar(manager->ActionBarCount() - 1, index);

    auto *toolbar = new TDockToolBar(window);
    // The count already includes the new bar and the main menu's bar: with the main menu and three
    // tool bars present, the next one is named tbt5 and its toggle tbt5Toggle.
    toolbar->setObjectName(QStringLiteral("tbt%1").arg(manager->ActionBarCount()));
    toolbar->setWindowTitle(caption);
    toolbar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(toolbar, &QWidget::customContextMenuRequested, toolbar, [this, toolbar](const QPoint &pos) {
        if (FMenuHost)
            FMenuHost->pmToolbars->popup(toolbar->mapToGlobal(pos));
    });
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    bar->SetActionBar(toolbar);
    bar->AutoSize = true;
    bar->SetCaptionOptions(TCaptionOptions::None);

    // The toggle command lives as long as its tool bar.
    auto *toggle = new TAction(QStringLiteral("%1Toggle").arg(toolbar->objectName()), toolbar);
    // ToolbarActionExecute and ToolbarActionUpdate find the tool bar through this object.
    toggle->SetTagObject(toolbar);
    toggle->SetCaption(caption);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->OnUpdate = [this](TAction *a) { ToolbarActionUpdate(a); };
    toggle->OnExecute = [this](TAction *a) { ToolbarActionExecute(a); };
    manager->AddUpdatedAction(toggle);
    // The bar can also be shown or hidden other than by its toggle, so the check mark follows the
    // signal. In Qt, setChecked does not trigger an action, so this does not start the command
    // again.
    QObject::connect(bar, &TActionBarItem::VisibleChanged, toggle, [toggle](bool visible) {
        toggle->setChecked(visible);
    });

    // The separator exists once LoadToolbars has filled View > Toolbars. Bars created earlier get
    // their entry there from the popup menu, later ones are inserted here.
    if (TActionClientItem *separator = FToolbarsMenuSeparator.get())
        InsertMenuItem(toggle, separator, true);
    QMenu *popup = FMenuHost->pmToolbars;
    const QList<QAction *> existing = popup->actions();
    // Inserted at the top, so N2 and Customize stay last and the newest bar comes first: creating
    // A and then B gives B, A, separator, Customize.
    popup->insertAction(existing.isEmpty() ? nullptr : existing.first(), toggle);
    return toolbar;
}

// The order of calls matters for some bars, since LoadToolbars finds the drop-downs of the
// standard and browser tool bars by position.
TActionClientItem *TIDEMenus::AddToolbarButton(TAction *action, TDockToolBar *toolbar, bool dropDown)
{
    if (!toolbar || !toolbar->ActionClient())
        return nullptr;
    TActionClientItem *item = toolbar->ActionClient()->Items()->Add();
    item->SetAction(action);
    if (dropDown) {
        // The blank child makes the button head a submenu whose real entries are filled in
        // elsewhere.
        item->Add();
        item->SetShowCaption(true);
    }
    toolbar->RecreateControls();
    return item;
}

void TIDEMenus::AddToolbarSeparator(TDockToolBar *toolbar)
{
    if (!toolbar || !toolbar->ActionClient())
        return;
    toolbar->ActionClient()->Items()->Add()->SetCaption(QStringLiteral("-"));
    // The bar takes the separator's width (its width follows its items).
    toolbar->RecreateControls();
}

TCustomActionBar *TIDEMenus::FindActionBar(int tag) const
{
    TActionManager *manager = ActionManager();
    TActionBarItem *bar = manager ? manager->FindActionBarByTag(tag) : nullptr;
    return bar ? bar->ActionBar() : nullptr;
}

// The cast gives null both for an unknown tag and for a bar of another kind, such as the main menu
// bar.
TDockToolBar *TIDEMenus::FindToolbar(int tag) const
{
    return dynamic_cast<TDockToolBar *>(FindActionBar(tag));
}

// Recognizes the two buttons by their action's caption in the current interface language,
// ampersand included, so the captions have to come from the same texts. Without a match a
// reference keeps its former item, or reads as null if that item is gone; on duplicates the last
// match wins.
void TIDEMenus::FindRunToolbarButtons()
{
    TDockToolBar *debug = FindToolbar(tagDebugToolbar);
    if (!debug) {
        FRunWithDebugButton = TItemRef();
        FRunButton = TItemRef();
        return;
    }
    const QString runWithDebug = dmlocalization ? dmlocalization->lang->GetText(QStringLiteral("IDS_106"))
                                                : QStringLiteral("&Run");
    const QString run = dmlocalization ? dmlocalization->lang->GetText(QStringLiteral("IDS_107"))
                                       : QStringLiteral("Run Without &Debugging");
    for (TActionClientItem *item : debug->ActionClient()->Items()->Items()) {
        // Items without an action, such as separators, have no caption to compare.
        if (!item->Action())
            continue;
        if (item->Action()->Caption() == runWithDebug)
            FRunWithDebugButton = item;
        if (item->Action()->Caption() == run)
            FRunButton = item;
    }
}

void TIDEMenus::ToolbarActionExecute(TAction *action)
{
    auto *toolbar = qobject_cast<TDockToolBar *>(action->TagObject());
    if (!toolbar || !toolbar->ActionClient())
        return;
    TActionBarItem *bar = toolbar->ActionClient();
    bar->SetVisible(!bar->Visible());
    action->setChecked(bar->Visible());
    // The palette's size limits are set again after each toggle, with the same numbers as in
    // LoadToolbars; change both places together.
    if (FMenuHost && toolbar == FMenuHost->FPaletteToolbar) {
        toolbar->setMinimumHeight(48);
        toolbar->resize(toolbar->width(), 48);
        toolbar->setMinimumWidth(100);
    }
}

void TIDEMenus::ToolbarActionUpdate(TAction *action)
{
    auto *toolbar = qobject_cast<TDockToolBar *>(action->TagObject());
    // Derived afresh from the bar at each update, and false when the bar or its bar item is
    // missing.
    action->setChecked(toolbar && toolbar->ActionClient() && toolbar->ActionClient()->Visible());
    action->setEnabled(true);
}

// ---- Shared commands -------------------------------------------------------

void TIDEMenus::AddActionUpdateHandler(QAction *action, TActionHandlerLists::THandler handler)
{
    FActionHandlerLists.AddUpdateHandler(action, std::move(handler));
}

void TIDEMenus::AddActionExecuteHandler(QAction *action, TActionHandlerLists::THandler handler)
{
    FActionHandlerLists.AddExecuteHandler(action, std::move(handler));
}

void TIDEMenus::UpdateActionHandlers(QAction *action)
{
    FActionHandlerLists.Update(action);
}

void TIDEMenus::ExecuteActionHandlers(QAction *action)
{
    FActionHandlerLists.Execute(action);
}

// When the base test holds, the action is enabled without asking the handlers; otherwise Update
// disables it first and leaves the decision to them.
void TIDEMenus::UpdateSharedAction(QAction *action, bool baseTest)
{
    if (baseTest)
        action->setEnabled(true);
    else
        UpdateActionHandlers(action);
}

// ---- Saved arrangement -----------------------------------------------------

QString TIDEMenus::ToolbarsFileName()
{
    // The parts are joined as they are, so the folder has to end with a separator.
    return GetUserDataDir() + QStringLiteral("toolbars.txt");
}

QString TIDEMenus::ProgramVersion()
{
    return Common().getAppVersionInfo(QCoreApplication::applicationFilePath());
}

// Run this after the tool bars and menus are built: what exists at the call becomes the default
// arrangement, and the file, if there is one, is loaded over it. Everything after the load looks
// up items again, because loading can replace them.
void TIDEMenus::LoadToolbars()
{
    TActionManager *manager = ActionManager();
    if (!manager)
        return;
    // The arrangement the personalities built is what Reset goes back to.
    manager->CopyToDefaultActionBars();
    const QString fileName = ToolbarsFileName();
    if (QFile::exists(fileName)) {
        // References to items from before the load are dropped here and set again below, whether
        // the load succeeds or not.
        FReopenMenu = TItemRef();
        FReopenDropDown = TItemRef();
        FRunWithDebugButton = TItemRef();
        FRunButton = TItemRef();
        QString error;
        if (!manager->LoadFromFile(fileName, &error))
            qWarning("toolbars.txt not loaded: %s", qPrintable(error));
    }
    if (FMenuHost)
        FMenuHost->MainMenu->FlushRefresh();

    if (TDockToolBar *palette = FindToolbar(tagComponentToolbar)) {
        palette->setMinimumHeight(48);
        palette->resize(palette->width(), 48);
        palette->setMinimumWidth(100);
    }

    TDockToolBar *standard = FindToolbar(tagStandardToolbar);
    // Taken by position, the second item of the bar, so a button added before it would shift the
    // drop-down.
    FReopenDropDown = standard ? standard->ActionClient()->Items()->Item(1) : nullptr;

    FindRunToolbarButtons();

    if (TDockToolBar *browser = FindToolbar(tagBrowserToolbar)) {
        FBrowseBackMenu = browser->ActionClient()->Items()->Item(0);
        FBrowseForwardMenu = browser->ActionClient()->Items()->Item(1);
    }

    // View > Toolbars: one check item per tool bar in the popup's order,
    // a separator, then Customize.
    FToolbarsMenu = TItemRef();
    // When the arrangement has no such menu, the reference stays null and this step is skipped.
    if (TActionClientItem *toolbarsMenu = FindMenuItem(hcToolbarsMenu)) {
        FToolbarsMenu = toolbarsMenu;
        // Emptied first, so entries that came with a loaded arrangement do not appear twice.
        toolbarsMenu->Clear();
        // The cast picks out the toggles; N2 and Customize2 are plain QActions and fall through.
        // The separator and the Customize command are added separately below.
        if (FMenuHost)
            for (QAction *a : FMenuHost->pmToolbars->actions())
                if (auto *ta = qobject_cast<TAction *>(a))
                    AddMenuItem(ta, toolbarsMenu);
        // From now on CreateToolbar adds its toggles above this separator.
        FToolbarsMenuSeparator = AddMenuSeparator(toolbarsMenu);
        if (TAction *customize = manager->FindAction(QStringLiteral("ViewToolbarsCustomizeCommand")))
            AddMenuItem(customize, toolbarsMenu);
    }

    if (TDockToolBar *palette = FindToolbar(tagComponentToolbar)) {
        TActionBarItem *bar = palette->ActionClient();
        // Places the palette on the main menu's row, to the right of the debug bar. With a menu
        // bar 400 wide and a debug bar at 150 that is 200 wide, the left edge is 400 + 150 + 200 +
        // 10 = 760.
        bar->BandRow = FMenuHost ? FMenuHost->MainMenu->BandRow : 0;
        int left = FMenuHost ? FMenuHost->MainMenuBar->width() : 0;
        if (TDockToolBar *debug = FindToolbar(tagDebugToolbar))
            left += debug->ActionClient()->BandLeft + debug->width();
        bar->BandLeft = left + 10;
        bar->AutoSize = true;
        // Called once the band fields are set, since it lays the bars out from them.
        manager->ArrangeBands();
    }

    // Looked up before the hooks run, so that the hook rebuilding the Reopen menu finds the
    // current item.
    FReopenMenu = FindMenuItem(hcReopenMenu);
    if (FRefreshReopenMenuHook)
        FRefreshReopenMenuHook();
    if (FBuildBrowserMenusHook)
        FBuildBrowserMenusHook();
}

void TIDEMenus::SaveToolbars()
{
    TActionManager *manager = ActionManager();
    const QString fileName = ToolbarsFileName();
    if (manager) {
        QString error;
        if (!manager->SaveToFile(fileName, &error))
            qWarning("toolbars.txt not saved: %s", qPrintable(error));
    }
    // Removal has to follow the save, which would otherwise write the file again. With no file,
    // the next LoadToolbars keeps the arrangement built in code.
    if (FResetLayoutOnExit || FResetToolbarsOnExit)
        QFile::remove(fileName);
    if (FResetLayoutOnExit)
        ResetRegistrySettings();
}

// Only has an effect on the tool bars if it runs before LoadToolbars. A missing key or value
// counts as another build, so a first start also removes the file and then stores the version.
void TIDEMenus::ResetToolbarsOnNewBuild()
{
    const QString version = ProgramVersion();
    const QString key = QString::fromLatin1(OptionsRegistryKey) + QStringLiteral("build");
    bool keep = false;
    {
        // The inner scope ends the read-only access before the key is opened again for writing.
        TRegistry reg;
        if (reg.OpenKeyReadOnly(key) && reg.ValueExists(QStringLiteral("number"))
            && reg.ReadString(QStringLiteral("number")) == version)
            keep = true;
    }
    if (!keep)
        QFile::remove(ToolbarsFileName());
    TRegistry reg;
    if (reg.OpenKey(key, true))
        reg.WriteString(QStringLiteral("number"), version);
}

// Removes just these three subkeys. The "build" key stays, so a reset is not taken for a new build
// at the next start.
void TIDEMenus::ResetRegistrySettings()
{
    TRegistry reg;
    const QString root = QString::fromLatin1(OptionsRegistryKey);
    for (const char *key : {"Syntax", "Palette", "NewMenu"})
        reg.DeleteKey(root + QLatin1String(key));
}

void TIDEMenus::ReadPaletteRegInfo(const QString &context)
{
    if (FReadPaletteSettingsHook)
        FReadPaletteSettingsHook(context, QString::fromLatin1(OptionsRegistryKey));
}

void TIDEMenus::SavePaletteRegInfo()
{
    // The palette is reset before its settings are saved, so the save hook does not write the
    // discarded layout; the stored keys are deleted after that, since the hook may have written
    // them again.
    if ((FResetLayoutOnExit || FResetToolbarsOnExit) && FResetPaletteHook)
        FResetPaletteHook();
    if (FSavePaletteSettingsHook)
        FSavePaletteSettingsHook(QString::fromLatin1(OptionsRegistryKey));
    // The full reset comes first because its keys include "Palette"; the tool bar reset deletes
    // that one alone.
    if (FResetLayoutOnExit)
        ResetRegistrySettings();
    else if (FResetToolbarsOnExit)
        TRegistry().DeleteKey(QString::fromLatin1(OptionsRegistryKey) + QStringLiteral("Palette"));
}

void TIDEMenus::ShowCustomizeDialog()
{
    if (FMenuHost && FMenuHost->FCustomizeDlg)
        FMenuHost->FCustomizeDlg->Show();
}

// ---- Keyboard macros -------------------------------------------------------

TKeyMacroRecorder::TKeyMacroRecorder() = default;

TKeyMacroRecorder::~TKeyMacroRecorder()
{
    // Null when no recording is running or the editor has already destroyed it, and deleting null
    // does nothing.
    delete FRecording.data();
}

bool TKeyMacroRecorder::IsRecording() const
{
    return !FRecording.isNull();
}

// Ignored while a recording runs, so a second call cannot replace it. The previous macro stays
// stored until Stop.
void TKeyMacroRecorder::Start(TSyntaxMemo *editor)
{
    if (!editor || FRecording)
        return;
    // The macro goes with the editor it records in, should that close first.
    FRecording = new QsciMacro(editor);
    FRecording->startRecording();
}

// If the editor closed during recording, the pointer reads as null and the previous macro is kept.
void TKeyMacroRecorder::Stop()
{
    if (!FRecording)
        return;
    FRecording->endRecording();
    // Saved as text before the object is deleted, so the macro no longer depends on the editor it
    // came from. The deletion clears the QPointer, which makes IsRecording false.
    FMacro = FRecording->save();
    delete FRecording.data();
}

// Refused while recording, so a playback cannot mix with the macro being made. The temporary macro
// is bound to the given editor, and text that fails to load plays nothing.
void TKeyMacroRecorder::Play(TSyntaxMemo *editor)
{
    if (!editor || FMacro.isEmpty() || FRecording)
        return;
    QsciMacro macro(editor);
    if (macro.load(FMacro))
        macro.play();
}

namespace {

// Does nothing for null or for an editor that is not a TCodeEditor, so callers need not check.
void refreshStatusBar(TSyntaxMemo *memo)
{
    if (auto *editor = dynamic_cast<TCodeEditor *>(memo))
        editor->UpdateStatusBar(CodeEditorServices()->StatusBar());
}

}  // namespace

bool TIDEMenus::IsRecordingMacro() const
{
    return FMacroRecorder && FMacroRecorder->IsRecording();
}

bool TIDEMenus::CanPlayMacro() const
{
    return FMacroRecorder && FMacroRecorder->HasMacro() && !FMacroRecorder->IsRecording();
}

void TIDEMenus::PlayMacro()
{
    // MacroEditor may answer null; Play checks for that.
    if (FMacroRecorder)
        FMacroRecorder->Play(MacroEditor());
}

void TIDEMenus::StartMacroRecording()
{
    TSyntaxMemo *editor = MacroEditor();
    if (!editor || !FMacroRecorder)
        return;
    FMacroRecorder->Start(editor);
    // Refreshed after the start, so the status bar is updated with the recording already under
    // way.
    refreshStatusBar(editor);
}

void TIDEMenus::StopMacroRecording()
{
    if (FMacroRecorder)
        FMacroRecorder->Stop();
    // This is the editor active now, which need not be the one the macro was recorded in.
    refreshStatusBar(MacroEditor());
}
