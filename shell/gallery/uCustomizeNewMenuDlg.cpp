/*
 * Lets the user compose the New menu by moving list entries between two widgets, and writes the
 * result to the options only on OK. The tree's selected category fills the gallery list, leaving
 * out captions that are already in the menu list, so a change to the menu by loading or removal
 * refreshes the gallery. Drops are handled in the menu list's events, which pass the entry and a
 * row to the dialog's drop, move and drag-end methods; the default button gets its drops through
 * an event filter. Loading runs once, on first show: tree first, then default, then menu entries.
 */
#include "shell/gallery/uCustomizeNewMenuDlg.h"
#include "services/uHelpIntf.h"

#include "platform/ImageList.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/gallery/uRepositoryItems.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Size and splitter position kept between openings while the program runs; -1 means none has been
// stored yet. done() writes them and FormShow() reads them.
int lastWidth = -1;
int lastHeight = -1;
int lastLeftWidth = -1;

// The options section for both entries; loading and OK must use the same one, or saved menus would
// not come back.
const QString newMenu = QStringLiteral("NewMenu");
const QString separatorText = QStringLiteral("Separator");
// On a tree node this role holds the list of gallery items of its category, as QObject pointers. A
// parent node that is no category itself has no such data.
constexpr int ItemsRole = Qt::UserRole + 1;
const char *galleryMime = "application/x-tessaly-gallery-entry";

}  // namespace

// ---- The menu list ------------------------------------------------------------------

TNewMenuList::TNewMenuList(TfrmCustomizeNewMenu *form, QWidget *parent) : QListWidget(parent), FForm(form)
{
    // Dragging works both ways, but startDrag() and dropEvent() are overridden, so the entries are
    // moved by this code and not by Qt's own item transfer.
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

// Gives the row before which a drop at pos inserts. The upper half of an entry means before it,
// the lower half after it, and the empty area means the end. With row 2 at top 40 and height 20
// the centre is 49, so y = 45 gives 2 and y = 52 gives 3.
int TNewMenuList::dropIndex(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return count();
    const QRect rect = visualRect(index);
    return pos.y() > rect.center().y() ? index.row() + 1 : index.row();
}

void TNewMenuList::startDrag(Qt::DropActions actions)
{
    (void)actions;
    QListWidgetItem *entry = currentItem();
    if (!entry)
        return;
    // Must be cleared before exec(), which returns only when the drag is over: dropEvent() runs
    // inside that call and sets the flag when the entry lands in this list.
    FDroppedInside = false;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(galleryMime), entry->text().toUtf8());
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    // The entry pointer still holds here after an inside drop, because MoveMenuEntry() takes out
    // and reinserts the same object. Without such a drop, this call deletes the entry.
    FForm->MenuDragEnded(entry, FDroppedInside);
}

// The source widget decides what is accepted, not the MIME data, so drags from other widgets or
// programs are refused.
void TNewMenuList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == FForm->bgGroup || event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNewMenuList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == FForm->bgGroup || event->source() == this) {
        // The base class runs first to draw the drop indicator and scroll; its own verdict on the
        // data is then overruled by accepting.
        QListWidget::dragMoveEvent(event);
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TNewMenuList::dropEvent(QDropEvent *event)
{
    // This row counts the entries as they stand before the move; MoveMenuEntry() allows for the
    // gap left by an entry taken from above it.
    const int index = dropIndex(event->position().toPoint());
    if (event->source() == FForm->bgGroup) {
        FForm->DropFromGallery(FForm->bgGroup->currentItem(), index);
    } else if (event->source() == this) {
        FDroppedInside = true;
        FForm->MoveMenuEntry(currentRow(), index);
    }
    // The entries have already been moved by the calls above. Reporting a copy keeps a source view
    // from removing its selected rows, as Qt's views do after a drag that ends as a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- The dialog -------------------------------------------------------------------------

TfrmCustomizeNewMenu::TfrmCustomizeNewMenu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCustomizeNewMenu"));
    setWindowTitle(QStringLiteral("Customize New Menu"));
    setMinimumSize(543, 404);
    auto *layout = new QVBoxLayout(this);
    FSplitter = new QSplitter(this);
    auto *left = new QWidget(FSplitter);
    left->setMinimumWidth(100);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *galleryLabel = new QLabel(QStringLiteral("&Gallery Items"), left);
    leftLayout->addWidget(galleryLabel);
    auto *leftRow = new QHBoxLayout;
    tvCategories = new QTreeWidget(left);
    tvCategories->setObjectName(QStringLiteral("tvCategories"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setIndentation(18);
    tvCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    galleryLabel->setBuddy(tvCategories);
    bgGroup = new QListWidget(left);
    bgGroup->setObjectName(QStringLiteral("bgGroup"));
    bgGroup->setDragEnabled(true);
    bgGroup->setDragDropMode(QAbstractItemView::DragOnly);
    leftRow->addWidget(tvCategories);
    leftRow->addWidget(bgGroup);
    leftLayout->addLayout(leftRow, 1);

    auto *right = new QWidget(FSplitter);
    right->setMinimumWidth(100);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *menuLabel = new QLabel(QStringLiteral("&Menu Items"), right);
    rightLayout->addWidget(menuLabel);
    bgItems = new TNewMenuList(this, right);
    bgItems->setObjectName(QStringLiteral("bgItems"));
    menuLabel->setBuddy(bgItems);
    rightLayout->addWidget(bgItems, 1);
    auto *defaultLabel = new QLabel(QStringLiteral("&Default Application on Startup"), right);
    rightLayout->addWidget(defaultLabel);
    btnDefault = new QPushButton(right);
    defaultLabel->setBuddy(btnDefault);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnDefault->setToolTip(QStringLiteral("Click to remove the default application"));
    btnDefault->setAcceptDrops(true);
    // A plain push button does nothing with drops, so eventFilter() handles them for it.
    btnDefault->installEventFilter(this);
    rightLayout->addWidget(btnDefault);
    lbHint = new QLabel(right);
    lbHint->setWordWrap(true);
    rightLayout->addWidget(lbHint);
    FSplitter->addWidget(left);
    FSplitter->addWidget(right);
    FSplitter->setSizes({343, 288});
    layout->addWidget(FSplitter, 1);

    auto *bottom = new QHBoxLayout;
    auto *help = new QLabel(
        QStringLiteral("Drag and drop Gallery Items from the left side to the right to include them on your menu."), this);
    help->setWordWrap(true);
    bottom->addWidget(help, 1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnHelp);
    BindHelpButton(btnHelp, QStringLiteral("customize-new-menu"));
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    resize(631, 409);

    // Connected once all widgets exist, since the handler reads both lists.
    connect(tvCategories, &QTreeWidget::currentItemChanged, this, &TfrmCustomizeNewMenu::tvCategoriesChange);
    connect(btnDefault, &QPushButton::clicked, this, [this] { SetDefaultApplication(QString()); });
    connect(btnOK, &QPushButton::clicked, this, &TfrmCustomizeNewMenu::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The texts of an empty default.
    FDefaultApplication = QStringLiteral("?");
    // The "?" differs from the empty name, so this call gets past the early return in
    // SetDefaultApplication() and sets the texts.
    SetDefaultApplication(QString());
}

void TfrmCustomizeNewMenu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the dialog again must not reload the options, as that would throw away changes not
    // yet stored.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmCustomizeNewMenu::FormShow()
{
    if (lastWidth != -1 && lastHeight != -1)
        resize(lastWidth, lastHeight);
    // The right side gets what the left leaves, but at least 100: a width of 631 with 343 on the
    // left gives 288, with 600 on the left 100.
    if (lastLeftWidth != -1)
        FSplitter->setSizes({lastLeftWidth, qMax(100, width() - lastLeftWidth)});
    // The tree comes first so that a category is in place when SetItemsText() refreshes the
    // gallery against the loaded menu. With no stored entries that call returns early, and the
    // gallery stays as the tree left it.
    BuildCategoryTree();
    SetDefaultApplication(GetStringOption(newMenu, QStringLiteral("DefaultApplication")));
    SetItemsText(GetStringOption(newMenu, QStringLiteral("Items")));
}

// Accepting and rejecting both end here, so the size is remembered after Cancel too.
void TfrmCustomizeNewMenu::done(int result)
{
    lastWidth = width();
    lastHeight = height();
    lastLeftWidth = FSplitter->sizes().value(0, -1);
    QDialog::done(result);
}

// Finds the icon by caption, ignoring case; the first match wins. A caption that matches no
// gallery item gets a null icon, and so does every caption while there is no hub or image list.
QIcon TfrmCustomizeNewMenu::galleryIcon(const QString &caption) const
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub || !hub->RepositorySmallImages())
        return QIcon();
    for (TRepositoryItem *item : hub->RepositoryItems())
        if (item->Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return QIcon(hub->RepositorySmallImages()->Image(item->ImageIndex));
    return QIcon();
}

QListWidgetItem *TfrmCustomizeNewMenu::newEntry(QListWidget *list, const QString &caption, int row)
{
    auto *entry = new QListWidgetItem(galleryIcon(caption), caption);
    entry->setToolTip(caption);
    // A row of -1 or past the end appends. The list owns the new entry from here on.
    if (row < 0 || row > list->count())
        list->addItem(entry);
    else
        list->insertItem(row, entry);
    return entry;
}

void TfrmCustomizeNewMenu::BuildCategoryTree()
{
    // Signals stay off while the tree is cleared and filled, so the gallery is not rebuilt from
    // half-built nodes.
    tvCategories->blockSignals(true);
    tvCategories->clear();
    TIDEIntf *hub = IDEIntf();
    QHash<QString, QTreeWidgetItem *> categoryNodes;  // by category text (lower case)
    QHash<QString, QTreeWidgetItem *> rootNodes;      // by name (lower case)
    QTreeWidgetItem *remembered = nullptr;
    for (TRepositoryItem *item : hub->RepositoryItems()) {
        const QString key = item->Category.toLower();
        // A category seen before only has the item appended to its node's list; case differences
        // do not make a second node.
        if (QTreeWidgetItem *node = categoryNodes.value(key)) {
            QList<QVariant> items = node->data(0, ItemsRole).toList();
            items << QVariant::fromValue(static_cast<QObject *>(item));
            node->setData(0, ItemsRole, items);
            continue;
        }
        QTreeWidgetItem *node = nullptr;
        const int bar = int(item->Category.indexOf(QLatin1Char('|')));
        // Finds or creates a top-level node. The reference into the hash stores the new node at
        // once, so "A" and "A|B" share one root, whichever comes first.
        auto root = [this, &rootNodes](const QString &name) {
            QTreeWidgetItem *&found = rootNodes[name.toLower()];
            if (!found)
                found = new QTreeWidgetItem(tvCategories, {name});
            return found;
        };
        // Only the first bar splits: "PHP | Forms" has it at 4 and gives "Forms" below "PHP",
        // while "PHP" alone is a root.
        if (bar >= 0)
            node = new QTreeWidgetItem(root(item->Category.left(bar).trimmed()), {item->Category.mid(bar + 1).trimmed()});
        else
            node = root(item->Category);
        node->setData(0, ItemsRole, QList<QVariant>{QVariant::fromValue(static_cast<QObject *>(item))});
        categoryNodes.insert(key, node);
        // Compared with the node's own text, so for a nested category only the part after the bar
        // counts.
        if (node->text(0) == hub->LastRepositoryCategory())
            remembered = node;
    }
    SortTreeIgnoringCase(tvCategories);
    tvCategories->expandAll();
    // Signals must be back on before the selection below, which fills the gallery through
    // currentItemChanged. Without a remembered category the handler is called directly.
    tvCategories->blockSignals(false);
    if (remembered)
        tvCategories->setCurrentItem(remembered);
    else
        tvCategoriesChange();
}

void TfrmCustomizeNewMenu::tvCategoriesChange()
{
    bgGroup->clear();
    QTreeWidgetItem *node = tvCategories->currentItem();
    if (!node)
        return;
    const QList<QVariant> items = node->data(0, ItemsRole).toList();
    if (items.isEmpty())
        return;
    // The separator goes in first and without an icon; DropFromGallery() recognises it by its
    // text, missing icon and row 0.
    auto *separator = new QListWidgetItem(separatorText, bgGroup);
    separator->setToolTip(separatorText);
    // Items already in the menu are left out, so they cannot be dragged in twice; this is why the
    // menu must be up to date before the call.
    QStringList inMenu;
    for (int i = 0; i < bgItems->count(); ++i)
        inMenu << bgItems->item(i)->text();
    for (const QVariant &value : items)
        if (auto *item = qobject_cast<TRepositoryItem *>(value.value<QObject *>()))
            if (!inMenu.contains(item->Caption, Qt::CaseInsensitive))
                newEntry(bgGroup, item->Caption);
}

void TfrmCustomizeNewMenu::SetDefaultApplication(const QString &name)
{
    if (name == FDefaultApplication)
        return;
    FDefaultApplication = name;
    if (!name.isEmpty()) {
        btnDefault->setText(name);
        btnDefault->setIcon(galleryIcon(name));
        lbHint->setText(QStringLiteral("Click to remove the default application."));
    } else {
        lbHint->setText(QStringLiteral("Drag any item here to set it as the default application."));
        btnDefault->setIcon(QIcon());
        btnDefault->setText(QStringLiteral("[Drag an item here]"));
    }
}

void TfrmCustomizeNewMenu::SetItemsText(const QString &text)
{
    if (text == FItemsText)
        return;
    FItemsText = text;
    bgItems->clear();
    // Splitting an empty text would give one empty part and so a blank entry. "A|Separator|B"
    // gives three entries in that order.
    if (!text.isEmpty())
        for (const QString &part : text.split(QLatin1Char('|')))
            newEntry(bgItems, part);
    tvCategoriesChange();
}

QString TfrmCustomizeNewMenu::MenuItemsText() const
{
    QStringList parts;
    for (int i = 0; i < bgItems->count(); ++i)
        parts << bgItems->item(i)->text();
    return parts.join(QLatin1Char('|'));
}

void TfrmCustomizeNewMenu::DropFromGallery(QListWidgetItem *entry, int index)
{
    if (!entry)
        return;
    // A separator is copied, so the one in the gallery stays for further use.
    if (entry->text() == separatorText && entry->icon().isNull() && bgGroup->row(entry) == 0) {
        newEntry(bgItems, separatorText, index);
        return;
    }
    // The item must leave the gallery before it enters the menu, since a list item can belong to
    // one list only.
    bgGroup->takeItem(bgGroup->row(entry));
    if (index < 0 || index > bgItems->count())
        bgItems->addItem(entry);
    else
        bgItems->insertItem(index, entry);
}

void TfrmCustomizeNewMenu::MoveMenuEntry(int from, int to)
{
    if (from < 0 || from >= bgItems->count())
        return;
    QListWidgetItem *entry = bgItems->takeItem(from);
    // Taking the entry out shifts those below it up by one. In A, B, C, D, moving 0 to 2 inserts A
    // at 1 and gives B, A, C, D; moving 3 to 1 needs no shift and gives A, D, B, C.
    if (to > from)
        --to;
    bgItems->insertItem(qBound(0, to, bgItems->count()), entry);
    bgItems->setCurrentItem(entry);
}

void TfrmCustomizeNewMenu::MenuDragEnded(QListWidgetItem *entry, bool droppedInside)
{
    if (droppedInside || !entry)
        return;
    // takeItem() hands over ownership, so the entry is deleted here. The refresh then offers its
    // caption again if its category is the selected one.
    delete bgItems->takeItem(bgItems->row(entry));
    tvCategoriesChange();
}

bool TfrmCustomizeNewMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == btnDefault) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // A drag-enter event is a kind of drag-move event in Qt, so one cast serves both.
            // Returning true keeps the button from seeing them.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (drag->source() == bgGroup)
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // Only the caption is taken over; the item is not moved out of the gallery by this
            // handler.
            if (drop->source() == bgGroup && bgGroup->currentItem())
                SetDefaultApplication(bgGroup->currentItem()->text());
            drop->acceptProposedAction();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCustomizeNewMenu::btnOKClick()
{
    // Both options are set before the manager saves them; without a manager the save step is
    // skipped.
    SetStringOption(newMenu, QStringLiteral("DefaultApplication"), FDefaultApplication);
    SetStringOption(newMenu, QStringLiteral("Items"), MenuItemsText());
    if (TOptionsManager *manager = GetOptionsManager())
        manager->savetoregistry();
    accept();
}
