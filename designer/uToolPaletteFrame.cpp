/*
 * Builds the palette's search strip, list and context menu and turns their events into calls on
 * the list, the component registry and the designer manager. The chosen class lives in the
 * designer manager; the frame sets it while searching and follows its change signal to keep the
 * deselect button right. Menu commands work on the row kept by SetClickedItem, which must
 * therefore run before the menu opens. They change the registry, and when the list reports a
 * change the frame rebuilds its category menu and finds the clicked row again.
 */
#include "designer/uToolPaletteFrame.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uPaletteToolList.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "services/uDMLocalization.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString repository = QStringLiteral("Repository");
const QString html = QStringLiteral("HTML");

}  // namespace

TToolPaletteFrame::TToolPaletteFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolPaletteFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The strip above the list: the categories and deselect buttons and the
    // search box.
    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    auto *bar = new QHBoxLayout(toolBar);
    bar->setContentsMargins(2, 2, 2, 0);
    tbCategories = new QToolButton(this);
    tbCategories->setObjectName(QStringLiteral("tbCategories"));
    tbCategories->setToolTip(tr("Show palette categories"));
    tbCategories->setText(QStringLiteral("\u2630"));
    tbCategories->setPopupMode(QToolButton::InstantPopup);
    CategoryPopupMenu = new QMenu(tbCategories);
    CategoryPopupMenu->setObjectName(QStringLiteral("CategoryPopupMenu"));
    tbCategories->setMenu(CategoryPopupMenu);
    // Checked means that no class is chosen. deselectUpdate keeps the mark in step with the
    // designer manager.
    actDeselect = new QAction(tr("Deselect"), this);
    actDeselect->setObjectName(QStringLiteral("actDeselect"));
    actDeselect->setToolTip(tr("Deselect the current Tool Palette item"));
    actDeselect->setCheckable(true);
    actDeselect->setChecked(true);
    tbDeselect = new QToolButton(this);
    tbDeselect->setObjectName(QStringLiteral("tbDeselect"));
    actDeselect->setIconText(QStringLiteral("\u2196"));
    tbDeselect->setDefaultAction(actDeselect);
    actFilter = new QAction(tr("Filtered"), this);
    actFilter->setObjectName(QStringLiteral("actFilter"));
    actFilter->setToolTip(tr("Toggles filtering of Tool Palette"));
    actFilter->setCheckable(true);
    beFilter = new QLineEdit(this);
    beFilter->setObjectName(QStringLiteral("beFilter"));
    beFilter->setPlaceholderText(tr("Search"));
    beFilter->setClearButtonEnabled(true);
    // Lets eventFilter see Escape and Enter before the search box handles them.
    beFilter->installEventFilter(this);
    bar->addWidget(tbCategories);
    bar->addWidget(tbDeselect);
    bar->addWidget(beFilter, 1);
    layout->addWidget(toolBar);
    Palette = new TPaletteToolList(this);
    Palette->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Palette, 1);
    // Focus given to the frame goes to the list, whose TextTyped signal passes typing on to the
    // search box.
    setFocusProxy(Palette);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Adds a menu command with its object name and handler. The frame is the context of the
    // connection, so a handler cannot run after the frame is gone.
    const auto item = [this](const QString &text, const char *name, std::function<void()> work = {}) {
        auto *action = PopupMenu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (work)
            connect(action, &QAction::triggered, this, std::move(work));
        return action;
    };
    AddNewCategory = item(tr("Add New Category..."), "AddNewCategory", [this] { addCategory(); });
    DeleteCategory = item(tr("Delete Category"), "DeleteCategory", [this] { deleteCategory(); });
    RenameCategory = item(tr("Rename Category"), "RenameCategory", [this] { renameCategory(); });
    PopupMenu->addSeparator();
    // Deleting a button is hiding it for good until the palette is reset.
    DeleteButton = item(tr("De&lete Button"), "DeleteButton", [this] {
        // The entry is looked up when the command runs. A row without an entry, such as a
        // category, leaves the registry alone.
        if (TPaletteEntry *entry = Palette->ItemEntry(FClickedItem))
            ComponentRegistry().Hide(entry);
    });
    HideButton = item(tr("Hide Button"), "HideButton", [this] {
        if (TPaletteEntry *entry = Palette->ItemEntry(FClickedItem))
            ComponentRegistry().Hide(entry);
    });
    // Stays empty here; rebuildUnhideMenu fills it each time the context menu opens.
    UnhideMenu = PopupMenu->addMenu(tr("Unhide &Button"));
    UnhideMenu->setObjectName(QStringLiteral("UnhideMenu"));
    UnhideMenu->menuAction()->setObjectName(QStringLiteral("UnhideButton1"));
    PopupMenu->addSeparator();
    AutoCollapseCategories = item(tr("Auto Collapse Categories"), "AutoCollapseCategories", [this] {
        // Flips the list's state first, because the callback saves what the list holds. The tick
        // beside the command is set from the list in SetClickedItem.
        Palette->AutoCollapse = !Palette->AutoCollapse;
        if (OnUpdateConfig)
            OnUpdateConfig();
    });
    AutoCollapseCategories->setCheckable(true);
    CollapseAll = item(tr("Collapse All"), "CollapseAll", [this] { Palette->CollapseAllCategories(); });
    ExpandAll = item(tr("Expand All"), "ExpandAll", [this] { Palette->ExpandAllCategories(); });
    PopupMenu->addSeparator();
    LockReordering = item(tr("Lock Reodering"), "LockReordering", [this] {
        Palette->SetAllowArrange(!Palette->AllowArrange());
        if (OnUpdateConfig)
            OnUpdateConfig();
    });
    LockReordering->setCheckable(true);
    ResetPalette = item(tr("Reset Palette"), "ResetPalette", [] {
        // The registry is reset only on Yes; No or closing the question leaves it unchanged.
        if (MessageDlg(tr("Are you sure you would like to reset the palette to its original configuration?"),
                       mtConfirmation, mbYesNo)
            == mrYes)
            ComponentRegistry().Reset();
    });
    Properties = item(tr("Properties"), "Properties", [] {
        if (TIDEIntf *hub = ExistingIDEIntf())
            hub->ShowOptionsDialog(strsToolPalette, false, QStringLiteral("IDE"), QString(), QString());
    });
    PopupMenu->addSeparator();
    // ShowContextMenu stores the clicked row before it opens the menu, so the texts made at this
    // signal fit that row.
    connect(PopupMenu, &QMenu::aboutToShow, this, &TToolPaletteFrame::UpdatePopupMenu);

    // triggered comes from a click and not from setChecked, so deselectUpdate can set the mark
    // without running this again. The direct call is needed because a click with nothing chosen
    // still toggles the mark, and it has to be put back.
    connect(actDeselect, &QAction::triggered, this, [this] {
        DesignerManager().ClearChosenClass();
        deselectUpdate();
    });
    connect(actFilter, &QAction::triggered, this, [this](bool on) { Palette->SetFiltered(on); });
    connect(&DesignerManager(), &TDesignerManager::ChosenClassChanged, this, &TToolPaletteFrame::deselectUpdate);
    connect(beFilter, &QLineEdit::textChanged, this, &TToolPaletteFrame::filterChanged);
    connect(Palette, &TPaletteToolList::TextTyped, this, [this](const QString &text) {
        // Typing in the list continues the search: with "bu" in the box, a typed "t" makes it
        // "but". The focus and the cursor then move to the end of the box, so the next key follows
        // on.
        beFilter->setText(beFilter->text() + text);
        beFilter->setFocus(Qt::OtherFocusReason);
        beFilter->setCursorPosition(beFilter->text().size());
    });
    connect(Palette, &TPaletteToolList::PaletteChanged, this, [this] {
        rebuildCategoryMenu();
        // A rebuilt list may have new rows, so the old pointer cannot be kept. The row is found
        // again by its entry, or by its page if it was a category. A null row stays null, which
        // deleteCategory and renameCategory rely on.
        if (FClickedItem)
            FClickedItem = FClickedEntry ? Palette->EntryItem(FClickedEntry) : Palette->CategoryItem(FClickedPage);
    });
    connect(Palette, &TPaletteToolList::customContextMenuRequested, this, &TToolPaletteFrame::ShowContextMenu);
    connect(Palette, &TPaletteToolList::ItemDoubleClicked, this, [this](QTreeWidgetItem *row) { UseItem(row, false); });
    connect(Palette, &TPaletteToolList::itemSelectionChanged, this, &TToolPaletteFrame::paletteSelectionChanged);
    // No signal has arrived yet, so the category menu and the help topic get their first state by
    // hand.
    rebuildCategoryMenu();
    paletteSelectionChanged();
}

void TToolPaletteFrame::ClearFilter()
{
    // Clearing the text runs filterChanged, which also ends the filtering in the list.
    beFilter->clear();
}

void TToolPaletteFrame::deselectUpdate()
{
    // An empty class name means that nothing is chosen. Going from a chosen class to none makes
    // became true once; a second call with still nothing chosen gives false and leaves the search
    // alone.
    const bool none = DesignerManager().ChosenClass().isEmpty();
    // The command's own check mark has toggled already when it runs, so the
    // state last shown decides whether it just became checked.
    const bool became = none && !FShownDeselected;
    // Stored before the search box is cleared, because clearing can lead back here through
    // filterChanged and the deselect button. That inner call then sees no change and stops.
    FShownDeselected = none;
    actDeselect->setChecked(none);
    // Placing a component ends a search unless the filter persists.
    if (became && !FSearching && !FPersistentFilter && !beFilter->text().isEmpty())
        beFilter->clear();
}

void TToolPaletteFrame::filterChanged(const QString &text)
{
    Palette->SetFiltered(!text.isEmpty());
    // The mark is taken from the list and not from the text, so it shows the state the list is
    // really in.
    actFilter->setChecked(Palette->Filtered());
    Palette->SetFilterString(text);
    if (!text.isEmpty()) {
        // Opens the categories so that matches inside collapsed ones can be seen.
        Palette->ExpandAllCategories();
        const QList<QTreeWidgetItem *> buttons = Palette->ButtonItems();
        if (!buttons.isEmpty()) {
            Palette->SelectButton(buttons.first());
            const TPaletteEntry *entry = Palette->ItemEntry(buttons.first());
            // The first match becomes the chosen class while the user types, so Enter can use it
            // at once. A row without an entry gives an empty name, which chooses nothing.
            DesignerManager().SetChosenClass(entry ? entry->ClassName : QString());
        } else {
            // Nothing to place while nothing matches; the search goes on.
            Palette->SelectButton(nullptr);
            // Clearing the chosen class calls deselectUpdate, which would otherwise empty the
            // search box and wipe out the text being typed.
            FSearching = true;
            DesignerManager().ClearChosenClass();
            FSearching = false;
        }
    } else if (Palette->AutoCollapse) {
        // An emptied search folds up the categories that it had opened.
        Palette->CollapseAllCategories();
        // Goes through the button's action, so the class is dropped the same way as when the user
        // clicks it.
        tbDeselect->click();
    }
}

// Handles a double click or Enter on a row. The cases are tried in order and the first two return,
// so a gallery item or an HTML element does not go on to component creation.
void TToolPaletteFrame::UseItem(QTreeWidgetItem *item, bool forEnter)
{
    TPaletteEntry *entry = Palette->ItemEntry(item);
    // A New-gallery item creates its document.
    if (entry && entry->Attached && Palette->ShowsContext(repository)) {
        // Drops the chosen class before the item runs, so it is not left waiting to be placed in
        // the new document.
        actDeselect->trigger();
        ExecuteAttachedItem(entry);
        return;
    }
    // An HTML element goes into the HTML view the user works in: the
    // Design view at its caret, the Code view at its cursor. In any other
    // view nothing is inserted, and placing does not apply either.
    if (entry && Palette->ShowsContext(html) && TComponentRegistry::PageContext(entry->Page) == html) {
        if (THTMLPersonality *personality = THTMLPersonality::Instance()) {
            // InsertPaletteItem takes no argument, so the class is set as the chosen one before
            // the call.
            DesignerManager().SetChosenClass(entry->ClassName);
            personality->InsertPaletteItem();
        }
        // Also reached without a personality; the element is then not inserted anywhere.
        return;
    }
    // The palette's own action: the chosen class on the active designer.
    Q_UNUSED(forEnter);
    const QString chosen = DesignerManager().ChosenClass();
    // The row must be the class that is chosen now, and creation must be possible at this moment.
    // Otherwise the choice stays and nothing is created.
    if (!chosen.isEmpty() && entry && entry->ClassName == chosen && CanCreatePHPComponent()) {
        CreatePHPComponent(entry->DisplayName);
        // Ends the placing. The change signal leads to deselectUpdate, which also clears the
        // search unless the filter persists.
        DesignerManager().ClearChosenClass();
    }
}

bool TToolPaletteFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == beFilter && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            beFilter->clear();
            // True marks the key as handled, so Escape does not travel on to the box or its
            // parents.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // This is normally the first match, selected by filterChanged. With no match it is
            // null, and Enter just clears the box.
            if (QTreeWidgetItem *match = Palette->SelectedButton())
                UseItem(match, true);
            // Follows UseItem, because clearing the text changes which rows are shown and
            // selected. It happens even if the filter persists.
            beFilter->clear();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TToolPaletteFrame::rebuildCategoryMenu()
{
    CategoryPopupMenu->clear();
    for (const QString &page : ComponentRegistry().Pages()) {
        if (!Palette->ShowsContext(TComponentRegistry::PageContext(page)))
            continue;
        QAction *action = CategoryPopupMenu->addAction(TComponentRegistry::PageCaption(page));
        connect(action, &QAction::triggered, this, [this, page] {
            // The menu keeps the page's name and not its row, since rows can be replaced while the
            // menu exists. A page without a row does nothing.
            if (QTreeWidgetItem *category = Palette->CategoryItem(page)) {
                category->setExpanded(true);
                Palette->scrollToItem(category, QAbstractItemView::PositionAtTop);
            }
        });
    }
}

void TToolPaletteFrame::paletteSelectionChanged()
{
    // F1 on the palette: the palette's page while nothing is selected; a
    // selected component's own reference page otherwise.
    setProperty("HelpTopic", Palette->SelectedButton() ? QString() : HelpTopic());
}

void TToolPaletteFrame::ShowContextMenu(const QPoint &pos)
{
    // The position is in the viewport's coordinates, as itemAt expects. A click on the empty area
    // gives null and so disables the commands that need a row.
    SetClickedItem(Palette->itemAt(pos));
    PopupMenu->popup(Palette->viewport()->mapToGlobal(pos));
}

void TToolPaletteFrame::SetClickedItem(QTreeWidgetItem *item)
{
    FClickedItem = item;
    // The entry and the page are kept beside the row so that it can be found again after the list
    // is rebuilt.
    FClickedEntry = Palette->ItemEntry(FClickedItem);
    FClickedPage = TPaletteToolList::ItemPage(FClickedItem);
    const bool any = FClickedItem != nullptr;
    RenameCategory->setEnabled(any);
    DeleteCategory->setEnabled(any);
    // Hiding needs a button row. The category commands accept a button too and then act on the
    // page it belongs to.
    HideButton->setEnabled(any && !TPaletteToolList::IsCategory(FClickedItem));
    DeleteButton->setEnabled(HideButton->isEnabled());
    LockReordering->setChecked(!Palette->AllowArrange());
    AutoCollapseCategories->setChecked(Palette->AutoCollapse);
}

void TToolPaletteFrame::UpdatePopupMenu()
{
    // Comes before the clicked row is used, since applying the options may refresh the palette and
    // replace that row.
    if (OnUpdateFromConfig)
        OnUpdateFromConfig();
    const TPaletteEntry *entry = Palette->ItemEntry(FClickedItem);
    if (entry) {
        HideButton->setText(tr("&Hide \"%1\" Button").arg(entry->DisplayName));
        DeleteButton->setText(tr("De&lete \"%1\" Button").arg(entry->DisplayName));
    } else {
        HideButton->setText(tr("&Hide Button"));
        DeleteButton->setText(tr("De&lete Button"));
    }
    if (FClickedItem) {
        // A button's row gives the caption of its category, so the category commands name the
        // right one wherever the click fell.
        const QString caption = TComponentRegistry::PageCaption(TPaletteToolList::ItemPage(FClickedItem));
        DeleteCategory->setText(tr("&Delete \"%1\" Category...").arg(caption));
        RenameCategory->setText(tr("Re&name \"%1\" Category").arg(caption));
    } else {
        DeleteCategory->setText(tr("&Delete Category..."));
        RenameCategory->setText(tr("Re&name Category"));
    }
    // Must precede the rebuild, which checks this state to decide whether to add the final "Show
    // All Buttons".
    UnhideMenu->setEnabled(Palette->HasHiddenEntries());
    rebuildUnhideMenu();
}

void TToolPaletteFrame::addUnhideSubmenu(const QString &caption, const QString &context)
{
    TComponentRegistry &registry = ComponentRegistry();
    // A page's name is its context, an equals sign and its caption: "HTML" and "Forms" give
    // "HTML=Forms".
    const QString page = context + QLatin1Char('=') + caption;
    QList<TPaletteEntry *> hidden;
    for (TPaletteEntry *entry : registry.PageEntries(page))
        if (entry->Hidden && registry.IsAvailable(entry))
            hidden << entry;
    // A page with nothing to bring back gets no submenu.
    if (hidden.isEmpty())
        return;
    QMenu *sub = UnhideMenu->addMenu(caption);
    for (TPaletteEntry *entry : hidden) {
        QAction *action = sub->addAction(entry->DisplayName);
        connect(action, &QAction::triggered, this, [entry] {
            // The menu holds a bare pointer, so the entry is looked for in the registry before it
            // is used; one removed in the meantime is ignored.
            if (ComponentRegistry().Entries().contains(entry))
                ComponentRegistry().Unhide(entry);
        });
    }
    sub->addSeparator();
    QAction *all = sub->addAction(tr("Show All Buttons"));
    connect(all, &QAction::triggered, this, [page] {
        TComponentRegistry &r = ComponentRegistry();
        // The page's entries are fetched when the command runs and not when the menu is built.
        for (TPaletteEntry *entry : r.PageEntries(page))
            r.Unhide(entry);
    });
}

void TToolPaletteFrame::rebuildUnhideMenu()
{
    UnhideMenu->clear();
    TComponentRegistry &registry = ComponentRegistry();
    const QStringList pages = registry.Pages();
    // Pages of the registry first, then pages deleted since whose buttons
    // stay hidden.
    for (const QString &page : pages)
        if (Palette->ShowsContext(TComponentRegistry::PageContext(page)))
            addUnhideSubmenu(TComponentRegistry::PageCaption(page), TComponentRegistry::PageContext(page));
    // Remembers the deleted pages already handled. Two hidden buttons of the same deleted page
    // thus make one submenu, not two.
    FUnhideCategories.clear();
    for (TPaletteEntry *entry : registry.Entries()) {
        const QString context = TComponentRegistry::PageContext(entry->Page);
        if (entry->Hidden && registry.IsAvailable(entry) && !pages.contains(entry->Page)
            && Palette->ShowsContext(context) && !FUnhideCategories.contains(entry->Page)) {
            FUnhideCategories << entry->Page;
            addUnhideSubmenu(TComponentRegistry::PageCaption(entry->Page), context);
        }
    }
    // When nothing is hidden, the menu ends without the command for all buttons.
    if (!UnhideMenu->isEnabled())
        return;
    UnhideMenu->addSeparator();
    QAction *all = UnhideMenu->addAction(tr("Show All Buttons"));
    connect(all, &QAction::triggered, this, [this] {
        TComponentRegistry &r = ComponentRegistry();
        // Buttons of contexts that the palette is not showing stay hidden.
        for (TPaletteEntry *entry : r.Entries())
            if (Palette->ShowsContext(TComponentRegistry::PageContext(entry->Page)))
                r.Unhide(entry);
    });
}

void TToolPaletteFrame::addCategory()
{
    QString name;
    // Cancel and a blank name both end here. Trimming serves the test alone; the name is used as
    // typed.
    if (!InputQuery(tr("Add category"), tr("Enter category name"), name) || name.trimmed().isEmpty())
        return;
    // The new page goes into the first context shown, or gets an empty context if there is none.
    const QString context = Palette->Contexts().value(0);
    const QString page = context + QLatin1Char('=') + name;
    for (const QString &existing : ComponentRegistry().Pages())
        if (existing.compare(page, Qt::CaseInsensitive) == 0)
            return;
    ComponentRegistry().AddPage(page);
}

void TToolPaletteFrame::deleteCategory()
{
    if (!FClickedItem)
        return;
    const QString page = TPaletteToolList::ItemPage(FClickedItem);
    const QString caption = TComponentRegistry::PageCaption(page);
    if (MessageDlg(tr("Would you like to remove all items in %1 and then remove the category?").arg(caption),
                   mtConfirmation, mbYesNo)
        != mrYes)
        return;
    TComponentRegistry &registry = ComponentRegistry();
    // Checked after the question has been answered, right before the registry is changed.
    if (!registry.HasPage(page))
        return;
    // Forgets the row before it disappears, so the handler of PaletteChanged does not look for it.
    FClickedItem = nullptr;
    {
        // One rebuild for the whole deletion.
        const QSignalBlocker blocker(&registry);
        // The entries are hidden, not removed, and before the page goes. That is how
        // rebuildUnhideMenu can still offer them under their old category.
        for (TPaletteEntry *entry : registry.PageEntries(page))
            registry.Hide(entry);
        registry.RemovePage(page);
    }
    // Stands outside the block because the registry's signals are held back inside it; there, the
    // list would not hear of the deletion.
    registry.NotifyChanged();
}

void TToolPaletteFrame::renameCategory()
{
    if (!FClickedItem)
        return;
    const QString page = TPaletteToolList::ItemPage(FClickedItem);
    // The current caption is offered as the text to edit.
    QString name = TComponentRegistry::PageCaption(page);
    if (!InputQuery(tr("Rename category"), tr("Enter new category name"), name) || name.trimmed().isEmpty())
        return;
    FClickedItem = nullptr;
    // Only the caption changes and the context is kept: "HTML=Forms" renamed to "Inputs" becomes
    // "HTML=Inputs". The old name was copied before the row was forgotten, so it is still at hand
    // here.
    ComponentRegistry().RenamePage(page, TComponentRegistry::PageContext(page) + QLatin1Char('=') + name);
}
