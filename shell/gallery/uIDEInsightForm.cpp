/*
 * Shows the IDE Insight catalogue as a two-level tree, narrows it by the typed text and hands back
 * the entry the user picks. The constructor builds the rows once from the hub's categories; after
 * that, filtering only hides, shows and expands them. Typing, resizing, category switches and the
 * collapse button restart a short timer, whose handler recomputes the view from the search text,
 * the hub's list of enabled categories and InsightCollapsed. A pick goes through ChooseSelected,
 * which fills FSelectedItem before it closes the dialog.
 */
#include "shell/gallery/uIDEInsightForm.h"

#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

bool InsightCollapsed = false;

namespace {

// -1 means no dialog has closed yet in this run. done() writes both values and FormShow reads
// them, so a new dialog opens at the last one's size.
int lastWidth = -1;
int lastHeight = -1;

// EntryRole holds the entry's address as an integer and is set on entry rows only, so its absence
// marks a category row. MatchRole holds a category's match count, written by tmFilterTimer and
// read by the delegate.
constexpr int EntryRole = Qt::UserRole + 1;
constexpr int MatchRole = Qt::UserRole + 2;

// Paints category rows bold (with the match count in the collapsed mode)
// and lets every entry paint its own row.
class TInsightDelegate : public QStyledItemDelegate
{
public:
    TInsightDelegate(TIDEInsightForm *form) : QStyledItemDelegate(form), FForm(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = FForm->vdtItems->hasFocus();
        const QPalette &palette = option.palette;
        QColor text = palette.color(QPalette::WindowText);
        if (selected) {
            painter->fillRect(option.rect, focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button));
            if (focused)
                text = palette.color(QPalette::HighlightedText);
        }
        if (auto *entry = reinterpret_cast<TIDEInsightItem *>(index.data(EntryRole).value<quintptr>())) {
            entry->Draw(*painter, option.rect, text);
        } else {
            painter->save();
            QFont bold = option.font;
            bold.setBold(true);
            painter->setFont(bold);
            painter->setPen(text);
            QString caption = index.data(Qt::DisplayRole).toString();
            // The count is stored before collapseToFit hides rows, so 12 matches cut to 3 rows
            // still read "(12)".
            if (InsightCollapsed && !FForm->beSearch->text().isEmpty())
                caption += QStringLiteral(" (%1)").arg(index.data(MatchRole).toInt());
            painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
            painter->restore();
        }
        if (selected && focused) {
            painter->save();
            painter->setPen(QPen(text, 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Rows are at least 20 pixels high: a font height of 14 gives max(20, 18) = 20, one of 22
        // gives 26. collapseToFit takes its row height from here too.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), qMax(20, option.fontMetrics.height() + 4));
    }

private:
    TIDEInsightForm *FForm;
};

}  // namespace

TIDEInsightForm::TIDEInsightForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IDEInsightForm"));
    setWindowTitle(QStringLiteral("IDE Insight"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    beSearch = new QLineEdit(this);
    beSearch->setObjectName(QStringLiteral("beSearch"));
    beSearch->setClearButtonEnabled(true);
    pmCategories = new QMenu(this);
    pmCategories->setObjectName(QStringLiteral("pmCategories"));
    pmCategories->addSeparator();
    EnableAll1 = pmCategories->addAction(QStringLiteral("Enable All"));
    EnableAll1->setObjectName(QStringLiteral("EnableAll1"));
    QAction *categories = beSearch->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                              QLineEdit::LeadingPosition);
    categories->setToolTip(QStringLiteral("Categories"));
    connect(categories, &QAction::triggered, this,
            [this] { pmCategories->popup(beSearch->mapToGlobal(QPoint(0, beSearch->height()))); });
    layout->addWidget(beSearch);

    vdtItems = new QTreeWidget(this);
    vdtItems->setObjectName(QStringLiteral("vdtItems"));
    vdtItems->setHeaderHidden(true);
    vdtItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    vdtItems->setUniformRowHeights(true);
    vdtItems->setItemDelegate(new TInsightDelegate(this));
    vdtItems->setExpandsOnDoubleClick(true);
    // The branch area of a selected row takes the colours the rows paint
    // with: highlight while the list has the focus, button face otherwise.
    QPalette palette = vdtItems->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Button));
    vdtItems->setPalette(palette);
    layout->addWidget(vdtItems, 1);

    auto *panel = new QHBoxLayout;
    CollapseShowAllCommand = new QAction(QStringLiteral("Coll&apse list"), this);
    btnCollapse = new QPushButton(CollapseShowAllCommand->text(), this);
    btnCollapse->setObjectName(QStringLiteral("btnCollapse"));
    // Push buttons in a dialog are auto-default unless told otherwise and would take Enter when
    // focused. With this off, Enter stays with OK.
    btnCollapse->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setAutoDefault(false);
    panel->addWidget(btnCollapse);
    panel->addStretch();
    panel->addWidget(btnOK);
    panel->addWidget(btnCancel);
    layout->addLayout(panel);

    tmFilter = new QTimer(this);
    tmFilter->setSingleShot(true);
    tmFilter->setInterval(100);
    connect(tmFilter, &QTimer::timeout, this, &TIDEInsightForm::tmFilterTimer);
    connect(beSearch, &QLineEdit::textChanged, this, [this] { restartFilter(); });
    connect(EnableAll1, &QAction::triggered, this, &TIDEInsightForm::EnableAll1Click);
    connect(btnCollapse, &QPushButton::clicked, this, &TIDEInsightForm::CollapseToggle);
    connect(CollapseShowAllCommand, &QAction::triggered, this, &TIDEInsightForm::CollapseToggle);
    connect(btnOK, &QPushButton::clicked, this, [this] { ChooseSelected(false); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The tree itself opens or closes a category on double click; passing true here would toggle
    // it a second time.
    connect(vdtItems, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseSelected(false); });
    connect(vdtItems, &QTreeWidget::currentItemChanged, this, [this] { updateOK(); });
    beSearch->installEventFilter(this);
    vdtItems->installEventFilter(this);

    resize(704, 549);
    // FormCreate: one root row per category.
    if (TIDEIntf *hub = ExistingIDEIntf())
        for (const TInsightCategory &category : hub->InsightCategories()) {
            auto *row = new QTreeWidgetItem(vdtItems, {category.Name});
            for (TIDEInsightItem *entry : category.Items) {
                auto *child = new QTreeWidgetItem(row, {entry->Caption});
                // The row borrows the entry and does not own it. RefreshInsight deletes entries,
                // so it has to run before the dialog is built, not while it exists.
                child->setData(0, EntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
            }
        }
    updateOK();
}

TIDEInsightForm::~TIDEInsightForm() = default;

TIDEInsightItem *TIDEInsightForm::ItemOf(const QTreeWidgetItem *row)
{
    return row ? reinterpret_cast<TIDEInsightItem *>(row->data(0, EntryRole).value<quintptr>()) : nullptr;
}

void TIDEInsightForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events. FormShow adds the category actions to the menu, so a
    // second run would list them twice.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TIDEInsightForm::FormShow()
{
    if (lastWidth != -1 && lastHeight != -1)
        resize(lastWidth, lastHeight);
    TIDEIntf *hub = ExistingIDEIntf();
    if (hub) {
        // first is the separator added in the constructor. Each category goes in right before it,
        // so they stand in catalogue order above Enable All.
        QAction *first = pmCategories->actions().value(0);
        for (const TInsightCategory &category : hub->InsightCategories()) {
            auto *item = new QAction(category.Name, pmCategories);
            item->setCheckable(true);
            item->setChecked(hub->InsightCategoryOrder().contains(category.Name, Qt::CaseInsensitive));
            // setChecked does not emit triggered, so EnableAll1Click can tick the items without
            // running categoryClicked for each.
            connect(item, &QAction::triggered, this, [this, item] { categoryClicked(item); });
            pmCategories->insertAction(first, item);
        }
    }
    beSearch->setFocus();
    // Filters at once; waiting for the timer would first show the switched-off categories.
    tmFilterTimer();
}

void TIDEInsightForm::done(int result)
{
    lastWidth = width();
    lastHeight = height();
    QDialog::done(result);
}

void TIDEInsightForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The collapsed mode depends on the viewport's height, so a new size needs a new pass. The
    // timer spares a pass for every step of a drag.
    restartFilter();
}

void TIDEInsightForm::restartFilter()
{
    tmFilter->stop();
    tmFilter->start();
}

// Keeps the hub's list of enabled names in line with the menu. A checkable action has already
// flipped when triggered arrives, so isChecked() is the new state. The presence test keeps a name
// from being added twice.
void TIDEInsightForm::categoryClicked(QAction *action)
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub)
        return;
    QString name = action->text();
    // A text with a mnemonic mark is looked up without it: "&Commands" becomes "Commands".
    const int amp = int(name.indexOf(QLatin1Char('&')));
    if (amp >= 0)
        name.remove(amp, 1);
    const bool present = hub->InsightCategoryOrder().contains(name, Qt::CaseInsensitive);
    if (action->isChecked() && !present)
        hub->InsightCategoryOrder().append(name);
    else if (!action->isChecked() && present)
        hub->InsightCategoryOrder().removeIf([&name](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    restartFilter();
}

void TIDEInsightForm::EnableAll1Click()
{
    TIDEIntf *hub = ExistingIDEIntf();
    if (!hub)
        return;
    hub->InsightCategoryOrder().clear();
    for (const TInsightCategory &category : hub->InsightCategories())
        hub->InsightCategoryOrder() << category.Name;
    for (QAction *item : pmCategories->actions())
        if (item != EnableAll1 && !item->isSeparator())
            item->setChecked(true);
    restartFilter();
}

void TIDEInsightForm::CollapseToggle()
{
    InsightCollapsed = !InsightCollapsed;
    restartFilter();
}

void TIDEInsightForm::CollapseShowAllCommandUpdate()
{
    CollapseShowAllCommand->setEnabled(!beSearch->text().isEmpty() && !VisibleRows().isEmpty());
    CollapseShowAllCommand->setText(InsightCollapsed ? QStringLiteral("Show &all") : QStringLiteral("Coll&apse list"));
    btnCollapse->setEnabled(CollapseShowAllCommand->isEnabled());
    btnCollapse->setText(CollapseShowAllCommand->text());
}

// Applies the search from scratch. Each entry row gets its hidden flag anew, so rows hidden
// earlier by collapseToFit come back here and are cut again only if the mode is still on.
void TIDEInsightForm::tmFilterTimer()
{
    tmFilter->stop();
    TIDEIntf *hub = ExistingIDEIntf();
    const QString search = beSearch->text().toLower();
    vdtItems->setUpdatesEnabled(false);
    vdtItems->collapseAll();
    QTreeWidgetItem *firstMatch = nullptr;
    for (int i = 0; i < vdtItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = vdtItems->topLevelItem(i);
        const bool on = hub && hub->InsightCategoryOrder().contains(category->text(0), Qt::CaseInsensitive);
        int matches = 0;
        for (int j = 0; j < category->childCount(); ++j) {
            QTreeWidgetItem *row = category->child(j);
            TIDEInsightItem *entry = ItemOf(row);
            // search is already lower case, so "form" finds "New Form". An empty search keeps each
            // entry that reports itself visible.
            const bool visible = entry && entry->IsVisible()
                                 && (search.isEmpty() || entry->Caption.toLower().contains(search));
            row->setHidden(!visible);
            matches += visible;
        }
        category->setData(0, MatchRole, matches);
        // Hiding the heading leaves the children's own flags alone, so the first match is looked
        // for only in a category that is not hidden.
        category->setHidden(!on || matches == 0);
        if (!category->isHidden() && !search.isEmpty()) {
            category->setExpanded(true);
            if (!firstMatch)
                for (int j = 0; j < category->childCount() && !firstMatch; ++j)
                    if (!category->child(j)->isHidden())
                        firstMatch = category->child(j);
        }
    }
    // With an empty search or no match the current row stays as it was, possibly hidden;
    // ChooseSelected checks for that.
    if (firstMatch) {
        vdtItems->clearSelection();
        vdtItems->setCurrentItem(firstMatch);
        firstMatch->setSelected(true);
    }
    if (InsightCollapsed)
        collapseToFit();
    vdtItems->setUpdatesEnabled(true);
    vdtItems->viewport()->update();
    CollapseShowAllCommandUpdate();
    updateOK();
}

// eventFilter takes the first and last of these rows as the edges of the list, and collapseToFit
// takes their number as its height. Entries of a closed category are left out even when they
// match.
QList<QTreeWidgetItem *> TIDEInsightForm::VisibleRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < vdtItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem *category = vdtItems->topLevelItem(i);
        if (category->isHidden())
            continue;
        rows << category;
        if (category->isExpanded())
            for (int j = 0; j < category->childCount(); ++j)
                if (!category->child(j)->isHidden())
                    rows << category->child(j);
    }
    return rows;
}

// Hides entries until the visible rows fit. Each pass takes the last visible entry from every open
// category that still shows two or more, so all shrink together. With 20 pixel rows and 200 pixels
// of room, categories of 8 and 3 matches need 13 rows; one pass leaves 7 and 2 (11 rows with the
// headings), the next 6 and 1 (9 rows), and the loop ends.
void TIDEInsightForm::collapseToFit()
{
    const int rowHeight = qMax(1, vdtItems->itemDelegate()->sizeHint(QStyleOptionViewItem(), QModelIndex()).height());
    const int room = vdtItems->viewport()->height();
    while (int(VisibleRows().size()) * rowHeight > room) {
        bool hidden = false;
        for (int i = 0; i < vdtItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem *category = vdtItems->topLevelItem(i);
            if (category->isHidden() || !category->isExpanded())
                continue;
            QTreeWidgetItem *first = nullptr;
            QTreeWidgetItem *last = nullptr;
            for (int j = 0; j < category->childCount(); ++j)
                if (!category->child(j)->isHidden()) {
                    if (!first)
                        first = category->child(j);
                    last = category->child(j);
                }
            if (last && last != first) {
                last->setHidden(true);
                hidden = true;
            }
        }
        // Every open category is down to one entry, so the loop must end even if the rows still do
        // not fit.
        if (!hidden)
            break;
    }
}

void TIDEInsightForm::updateOK()
{
    btnOK->setEnabled(ItemOf(vdtItems->currentItem()) != nullptr);
}

// Only an entry closes the dialog. OK and double click pass false; Enter in the tree passes true,
// so on a heading it opens or closes the category.
void TIDEInsightForm::ChooseSelected(bool toggleCategory)
{
    QTreeWidgetItem *row = vdtItems->currentItem();
    if (!row || row->isHidden())
        return;
    if (TIDEInsightItem *entry = ItemOf(row)) {
        FSelectedItem = entry;
        accept();
    } else if (toggleCategory) {
        row->setExpanded(!row->isExpanded());
    }
}

void TIDEInsightForm::focusRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    vdtItems->clearSelection();
    if (vdtItems->focusPolicy() != Qt::NoFocus)
        vdtItems->setFocus();
    // Set after the focus, because a view that gains the focus with no current row may pick one
    // itself.
    vdtItems->setCurrentItem(row);
    row->setSelected(true);
}

// Joins the search box and the tree into a ring for the arrow keys: Down from the box enters at
// the first row, Up at the last, and moving past either end returns to the box. True means the key
// is used up; other keys go on to the widget.
bool TIDEInsightForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == beSearch) {
        const QList<QTreeWidgetItem *> rows = VisibleRows();
        if (key->key() == Qt::Key_Down && !rows.isEmpty()) {
            focusRow(rows.first());
            return true;
        }
        if (key->key() == Qt::Key_Up && !rows.isEmpty()) {
            focusRow(rows.last());
            return true;
        }
    } else if (watched == vdtItems) {
        const QList<QTreeWidgetItem *> rows = VisibleRows();
        QTreeWidgetItem *current = vdtItems->currentItem();
        if ((key->key() == Qt::Key_Up && !rows.isEmpty() && current == rows.first())
            || (key->key() == Qt::Key_Down && !rows.isEmpty() && current == rows.last())) {
            beSearch->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ChooseSelected(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
