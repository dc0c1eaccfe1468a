/*
 * Shows the registered gallery items by category and runs the chosen one. FillTree groups the
 * hub's items into TRepositoryCategory objects attached to tree nodes; a change of node makes
 * tvCategoriesChange load that category's items into FModel. The icon list and the details view
 * share this model and one selection, which SelectedItem reads and ExecuteSelected acts on. The
 * search box refills the tree after a pause. Category, item, view style and sort column are kept
 * in the "Repository" options, the window size only in static variables.
 */
#include "shell/gallery/uRepositoryDlg.h"
#include "services/uHelpIntf.h"

#include "platform/ImageList.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uRepositoryItems.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Written by done and read by FormShow, so the next dialog of the same session opens with the last
// layout. -1 means that no dialog has been closed yet.
int lastWidth = -1;
int lastHeight = -1;
int lastCategoryWidth = -1;

const QString repository = QStringLiteral("Repository");
// Holds a TRepositoryCategory pointer on tree nodes and a QObject pointer on the model's name
// items. A QVariant has to be read with the type it was stored with, so the two must not be mixed.
constexpr int ItemRole = Qt::UserRole + 1;

// Null for no node and also for a parent node that was made only to hold a subcategory, as such a
// node gets no data.
TRepositoryCategory *categoryOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ItemRole).value<TRepositoryCategory *>() : nullptr;
}

// Writes just the "Repository" values, whereas SetViewStyle and SortBy save through the whole
// options manager.
void saveRepositoryOptions()
{
    if (TOptionsManager *manager = GetOptionsManager())
        if (TOptionValues *values = manager->getoptionvalues(repository))
            values->savetoregistry();
}

// Sorts one level and then, for every node, its children. These are detached while being sorted
// and must be added back, as takeChildren removes them from the node. Names that differ only in
// case keep their order.
void sortChildren(QList<QTreeWidgetItem *> &nodes)
{
    std::stable_sort(nodes.begin(), nodes.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return QString::compare(a->text(0), b->text(0), Qt::CaseInsensitive) < 0;
    });
    for (QTreeWidgetItem *node : nodes) {
        QList<QTreeWidgetItem *> children = node->takeChildren();
        sortChildren(children);
        node->addChildren(children);
    }
}

}  // namespace

// The nodes are moved and not recreated, so pointers to them, such as a category's Node, stay
// valid. Taking them out loses their expanded state, which is why FillTree expands the tree
// afterwards.
void SortTreeIgnoringCase(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    while (tree->topLevelItemCount() > 0)
        nodes << tree->takeTopLevelItem(0);
    sortChildren(nodes);
    tree->addTopLevelItems(nodes);
}

// Builds the widgets and connections only; items and stored settings are loaded by FormShow at the
// first show.
TfrmRepository::TfrmRepository(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepository"));
    setWindowTitle(QStringLiteral("New Items"));
    setMinimumSize(543, 404);
    auto *layout = new QVBoxLayout(this);
    FSplitter = new QSplitter(this);
    tvCategories = new QTreeWidget(FSplitter);
    tvCategories->setObjectName(QStringLiteral("tvCategories"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setMinimumWidth(100);
    tvCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *right = new QWidget(FSplitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    beFilter = new QLineEdit(right);
    beFilter->setObjectName(QStringLiteral("beFilter"));
    beFilter->setPlaceholderText(QStringLiteral("Search"));
    beFilter->setClearButtonEnabled(true);
    rightLayout->addWidget(beFilter);

    // The column numbers 0 to 3 are also the arguments of SortBy, the order of the "Arrange by"
    // entries and the stored "SortColumn", so a reordering has to be made in all of these.
    FModel = new QStandardItemModel(0, 4, this);
    FModel->setHorizontalHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Modified"), QStringLiteral("Author")});
    auto *views = new QStackedWidget(right);
    lvItems = new QListView(views);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setModel(FModel);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setResizeMode(QListView::Adjust);
    lvItems->setWordWrap(true);
    lvDetails = new QTreeView(views);
    lvDetails->setObjectName(QStringLiteral("lvDetails"));
    lvDetails->setModel(FModel);
    // Sharing the selection lets SelectedItem ask lvItems even while the details are visible. It
    // has to follow both setModel calls, since setModel gives a view a new selection model.
    lvDetails->setSelectionModel(lvItems->selectionModel());
    lvDetails->setRootIsDecorated(false);
    lvDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
    views->addWidget(lvItems);
    views->addWidget(lvDetails);
    rightLayout->addWidget(views, 1);
    FSplitter->addWidget(tvCategories);
    FSplitter->addWidget(right);
    // From the categories Tab goes to their items, the search box after
    // them: a category, Tab and an item's initial letter choose it from the
    // keyboard, Enter then runs it (OK is the default button).
    setTabOrder(tvCategories, lvItems);
    setTabOrder(lvItems, lvDetails);
    setTabOrder(lvDetails, beFilter);
    FSplitter->setSizes({180, 420});
    layout->addWidget(FSplitter, 1);

    auto *buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    BindHelpButton(btnHelp, QStringLiteral("new-items"));
    layout->addLayout(buttons);
    resize(640, 440);

    pmItems = new QMenu(this);
    auto *viewGroup = new QActionGroup(this);
    // Each action captures the current tag by value: 0 large icons, 1 small icons, 2 list, 3
    // details, as SetViewStyle expects.
    int tag = 0;
    for (const char *caption : {"View &Large Icons", "View &Small Icons", "View L&ist", "View &Details"}) {
        QAction *a = pmItems->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        viewGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { SetViewStyle(tag, true); });
        FViewActions << a;
        ++tag;
    }
    pmItems->addSeparator();
    auto *arrangeGroup = new QActionGroup(this);
    tag = 0;
    for (const char *caption : {"Arrange by &Name", "Arrange by D&escription", "Arrange by D&ate", "Arrange by A&uthor"}) {
        QAction *a = pmItems->addAction(QString::fromLatin1(caption));
        a->setCheckable(true);
        arrangeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, tag] { SortBy(tag, true); });
        FArrangeActions << a;
        ++tag;
    }
    for (QWidget *view : {static_cast<QWidget *>(lvItems), static_cast<QWidget *>(lvDetails)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { pmItems->popup(view->mapToGlobal(pos)); });
    }
    // A click on a header sorts for this dialog only; the stored column and the tick in the menu
    // stay as they were.
    connect(lvDetails->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column, false); });
    connect(views, &QStackedWidget::currentChanged, this, [] {});
    // Comes after the view actions exist, because it ticks one of them. Nothing is stored, or the
    // saved style would be overwritten before FormShow reads it.
    SetViewStyle(0, false);

    tmSearch = new QTimer(this);
    tmSearch->setSingleShot(true);
    // Every change of the text restarts the timer, so the tree is refilled only after half a
    // second without typing.
    tmSearch->setInterval(500);
    connect(tmSearch, &QTimer::timeout, this, &TfrmRepository::searchTimer);
    connect(beFilter, &QLineEdit::textChanged, this, [this] { tmSearch->start(); });
    connect(tvCategories, &QTreeWidget::currentItemChanged, this, &TfrmRepository::tvCategoriesChange);
    // SelectedItem depends on both the selection and the current index, which can change
    // separately, so OK follows both signals.
    connect(lvItems->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { btnOK->setEnabled(SelectedItem() != nullptr); });
    connect(lvItems->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { btnOK->setEnabled(SelectedItem() != nullptr); });
    connect(lvItems, &QListView::doubleClicked, this, &TfrmRepository::okClicked);
    connect(lvDetails, &QTreeView::doubleClicked, this, &TfrmRepository::okClicked);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRepository::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnOK->setEnabled(false);
}

void TfrmRepository::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // ExecuteSelected shows the dialog again when an item fails. Without the flag that would
    // reload the tree and lose the selection.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmRepository::FormShow()
{
    if (lastWidth != -1 && lastHeight != -1)
        resize(lastWidth, lastHeight);
    // The right side gets at least 100: a width of 640 with 180 for the categories leaves 460,
    // while 560 with 500 would leave 60 and is raised to 100.
    if (lastCategoryWidth != -1)
        FSplitter->setSizes({lastCategoryWidth, qMax(100, width() - lastCategoryWidth)});
    TIDEIntf *hub = IDEIntf();
    // Must precede FillTree, which looks for the remembered category, and the item list filled
    // from there, which looks for the remembered item.
    hub->SetLastRepositoryCategory(GetStringOption(repository, QStringLiteral("Category")));
    hub->SetLastRepositoryItem(GetStringOption(repository, QStringLiteral("Item")));
    FillTree();
    const int style = GetIntegerOption(repository, QStringLiteral("ViewStyle"));
    // Any other value keeps the large icons set by the constructor.
    if (style >= 0 && style <= 3)
        SetViewStyle(style, true);
    const int sort = GetIntegerOption(repository, QStringLiteral("SortColumn"));
    // Storing writes the same value back, but it is also what ticks the matching "Arrange by"
    // entry.
    if (sort >= 0 && sort <= 3)
        SortBy(sort, true);
}

// Accepting and rejecting a QDialog both end here, so the layout is remembered after Cancel too.
void TfrmRepository::done(int result)
{
    lastWidth = width();
    lastHeight = height();
    lastCategoryWidth = FSplitter->sizes().value(0, -1);
    QDialog::done(result);
}

// Rebuilds the tree from the items whose caption contains the search text, ignoring case; an empty
// search shows them all. Signals are blocked meanwhile so that tvCategoriesChange does not run on
// a half-built tree, which is also why the item rows are removed here.
void TfrmRepository::FillTree()
{
    TIDEIntf *hub = IDEIntf();
    tvCategories->blockSignals(true);
    tvCategories->clear();
    FModel->removeRows(0, FModel->rowCount());
    const QString search = beFilter->text().toLower();
    QList<TRepositoryCategory *> categories;
    QTreeWidgetItem *remembered = nullptr;
    // Matches the full category text without regard to case, so "Tools" and "tools" share one
    // node, spelled as in the first item met.
    auto find = [&categories](const QString &text) -> TRepositoryCategory * {
        for (TRepositoryCategory *c : categories)
            if (c->CategoryText.compare(text, Qt::CaseInsensitive) == 0)
                return c;
        return nullptr;
    };
    for (TRepositoryItem *item : hub->RepositoryItems()) {
        if (!search.isEmpty() && !item->Caption.toLower().contains(search))
            continue;
        if (TRepositoryCategory *known = find(item->Category)) {
            known->Items << item;
            continue;
        }
        QTreeWidgetItem *node = nullptr;
        // For "A|B" the node B is placed below A, while the category is still known by its full
        // text "A|B". Only the first bar splits: "A|B|C" gives the child "B|C".
        const int bar = int(item->Category.indexOf(QLatin1Char('|')));
        if (bar >= 0) {
            const QString parent = item->Category.left(bar).trimmed();
            const QString child = item->Category.mid(bar + 1).trimmed();
            TRepositoryCategory *parentCategory = find(parent);
            QTreeWidgetItem *parentNode =
                parentCategory ? parentCategory->Node : new QTreeWidgetItem(tvCategories, {parent});
            node = new QTreeWidgetItem(parentNode, {child});
        } else {
            node = new QTreeWidgetItem(tvCategories, {item->Category});
        }
        // Compares the node's own text, which is what ExecuteSelected stores: for "A|B" that is
        // just "B". If several nodes match, the last one made wins.
        if (!hub->LastRepositoryCategory().isEmpty() && hub->LastRepositoryCategory() == node->text(0))
            remembered = node;
        auto *category = new TRepositoryCategory(this);
        category->Node = node;
        category->CategoryText = item->Category;
        category->Items << item;
        node->setData(0, ItemRole, QVariant::fromValue(category));
        categories << category;
    }
    SortTreeIgnoringCase(tvCategories);
    tvCategories->expandAll();
    tvCategories->blockSignals(false);
    // Done after the signals are released, as this change of node is what loads the items. With
    // nothing remembered the item list stays empty until a category is chosen.
    if (remembered)
        tvCategories->setCurrentItem(remembered);
    btnOK->setEnabled(SelectedItem() != nullptr);
}

void TfrmRepository::tvCategoriesChange()
{
    TIDEIntf *hub = IDEIntf();
    FModel->removeRows(0, FModel->rowCount());
    TRepositoryCategory *category = categoryOf(tvCategories->currentItem());
    // Reached without a current node and for a parent node that has no category of its own; the
    // list then stays empty.
    if (!category) {
        btnOK->setEnabled(false);
        return;
    }
    TRepositoryItem *rememberedItem = nullptr;
    for (TRepositoryItem *item : category->Items) {
        QList<QStandardItem *> row;
        auto *name = new QStandardItem(item->Caption);
        QIcon icon;
        // Both images go into one icon, from which Qt picks the pixmap that suits the view's
        // current icon size.
        if (hub->RepositoryImages())
            icon.addPixmap(hub->RepositoryImages()->Image(item->ImageIndex));
        if (hub->RepositorySmallImages())
            icon.addPixmap(hub->RepositorySmallImages()->Image(item->ImageIndex));
        name->setIcon(icon);
        // Stored as a QObject pointer because that is the type used for reading it back;
        // SelectedItem then casts it to the item.
        name->setData(QVariant::fromValue(static_cast<QObject *>(item)), ItemRole);
        row << name << new QStandardItem(item->Description) << new QStandardItem(item->Modified)
            << new QStandardItem(item->Author);
        FModel->appendRow(row);
        if (item->Caption == hub->LastRepositoryItem()) {
            // The remembered item counts once. After that a change of category starts at the first
            // row again.
            hub->SetLastRepositoryItem(QString());
            rememberedItem = item;
        }
    }
    // Sorting moves the rows, so the remembered item's row can be looked up only afterwards.
    sortRows();
    int select = 0;
    for (int r = 0; r < FModel->rowCount(); ++r)
        if (FModel->item(r)->data(ItemRole).value<QObject *>() == rememberedItem && rememberedItem)
            select = r;
    // Makes the row both current and selected, since SelectedItem requires the two together.
    if (FModel->rowCount() > 0)
        lvItems->selectionModel()->setCurrentIndex(FModel->index(select, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    btnOK->setEnabled(SelectedItem() != nullptr);
}

// Takes the rows out of the model, sorts them by the text of FSortColumn without regard to case
// and puts them back. Dates are compared as text too. Removing the rows loses the current row and
// the selection, so callers have to set them again.
void TfrmRepository::sortRows()
{
    QList<QList<QStandardItem *>> rows;
    while (FModel->rowCount() > 0)
        rows << FModel->takeRow(0);
    const int column = FSortColumn;
    std::stable_sort(rows.begin(), rows.end(), [column](const QList<QStandardItem *> &a, const QList<QStandardItem *> &b) {
        return QString::localeAwareCompare(a[column]->text().toLower(), b[column]->text().toLower()) < 0;
    });
    for (const QList<QStandardItem *> &row : rows)
        FModel->appendRow(row);
}

void TfrmRepository::SetViewStyle(int style, bool store)
{
    FViewStyle = style;
    // Relies on lvItems being a direct page of the stack; wrapping it in another widget would make
    // this cast invalid.
    auto *views = static_cast<QStackedWidget *>(lvItems->parentWidget());
    if (style == 3) {
        views->setCurrentWidget(lvDetails);
    } else {
        views->setCurrentWidget(lvItems);
        lvItems->setViewMode(style == 0 ? QListView::IconMode : QListView::ListMode);
        lvItems->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
        // Small icons and list differ only here: the first fills rows from left to right, the
        // second columns from top to bottom.
        lvItems->setFlow(style == 2 ? QListView::TopToBottom : QListView::LeftToRight);
        lvItems->setWrapping(true);
        // An empty size turns the grid off, so the small styles use the items' own sizes.
        lvItems->setGridSize(style == 0 ? QSize(96, 72) : QSize());
        // Icon mode would otherwise let the user drag the items about.
        lvItems->setMovement(QListView::Static);
    }
    // The style must be 0 to 3, as there is no action for any other value.
    FViewActions.value(style)->setChecked(true);
    if (store) {
        SetStringOption(repository, QStringLiteral("ViewStyle"), QString::number(style));
        if (TOptionsManager *manager = GetOptionsManager())
            manager->savetoregistry();
    }
}

void TfrmRepository::SortBy(int column, bool store)
{
    // The column already in use is not sorted again, and the direction does not flip; the order is
    // always ascending.
    if (column != FSortColumn) {
        FSortColumn = column;
        // The item is noted before sorting and found again by its pointer, because its row number
        // changes and sortRows drops the selection.
        QObject *current = nullptr;
        if (TRepositoryItem *item = SelectedItem())
            current = item;
        sortRows();
        for (int r = 0; r < FModel->rowCount(); ++r)
            if (current && FModel->item(r)->data(ItemRole).value<QObject *>() == current)
                lvItems->selectionModel()->setCurrentIndex(FModel->index(r, 0), QItemSelectionModel::ClearAndSelect
                                                                                  | QItemSelectionModel::Rows);
    }
    if (store) {
        FArrangeActions.value(column)->setChecked(true);
        SetStringOption(repository, QStringLiteral("SortColumn"), QString::number(column));
        if (TOptionsManager *manager = GetOptionsManager())
            manager->savetoregistry();
    }
}

TRepositoryItem *TfrmRepository::SelectedItem() const
{
    // A current row need not be selected, so both are checked. In the details view the current
    // cell may lie in another column, hence the test on column 0 of its row, where the item is
    // stored.
    const QModelIndex current = lvItems->selectionModel()->currentIndex();
    if (!current.isValid() || !lvItems->selectionModel()->isSelected(FModel->index(current.row(), 0)))
        return nullptr;
    return qobject_cast<TRepositoryItem *>(FModel->item(current.row())->data(ItemRole).value<QObject *>());
}

void TfrmRepository::searchTimer()
{
    tmSearch->stop();
    FillTree();
    // The last node in the tree's order.
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItemIterator it(tvCategories); *it; ++it)
        last = *it;
    // This replaces the remembered category chosen by FillTree. If only an item of "A|B" matches,
    // the nodes are A and B, and the last one, B, is the one that holds the item. With no match
    // there is no node, and OK stays disabled.
    if (last)
        tvCategories->setCurrentItem(last);
}

bool TfrmRepository::ExecuteSelected()
{
    TRepositoryItem *item = SelectedItem();
    if (!item)
        return false;
    TIDEIntf *hub = IDEIntf();
    // The choice is saved before the item runs, so it is remembered even if the item fails.
    hub->SetLastRepositoryCategory(tvCategories->currentItem() ? tvCategories->currentItem()->text(0) : QString());
    hub->SetLastRepositoryItem(item->Caption);
    SetStringOption(repository, QStringLiteral("Category"), hub->LastRepositoryCategory());
    SetStringOption(repository, QStringLiteral("Item"), hub->LastRepositoryItem());
    saveRepositoryOptions();
    item->ReuseProjectGroup = FReuseProjectGroup;
    // The destructor runs on return and on an exception alike: the item, which outlives this
    // dialog, does not keep the flag, and the dialog's result becomes accepted in both cases.
    struct TReset
    {
        TRepositoryItem *item;
        TfrmRepository *dialog;
        ~TReset()
        {
            item->ReuseProjectGroup = false;
            dialog->setResult(QDialog::Accepted);
        }
    } reset{item, this};
    // The dialog is out of the way while the item works. On a failure it comes back before the
    // exception reaches okClicked, which reports it.
    hide();
    try {
        item->Execute();
    } catch (...) {
        show();
        throw;
    }
    return true;
}

void TfrmRepository::okClicked()
{
    // A double click gets here without passing the OK button, so its disabled state does not cover
    // this case.
    if (!SelectedItem())
        return;
    // EAbort ends the run without a message; the other two show theirs. In each of these cases the
    // dialog then closes as accepted, just as after a success.
    try {
        ExecuteSelected();
    } catch (const EAbort &) {
    } catch (const ESilentException &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    } catch (const std::exception &e) {
        MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
    done(QDialog::Accepted);
}
