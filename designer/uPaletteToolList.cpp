/*
 * Draws the component palette as a two-level tree, with pages of the component registry as
 * captions and their entries as buttons, and keeps the picked button in step with the designer
 * manager's chosen class. Whatever changes the listing (contexts, filter, captions, hints, a
 * registry change) ends in Rebuild, which makes all rows afresh, so item pointers must not be kept
 * across such a call. Picking a button sends its class to the designer manager, and a class chosen
 * elsewhere comes back and moves the selection here. Drags carry the class name to a page; drops
 * inside the list change the order in the registry rather than in the tree. Painting is done by
 * hand from Styles, with palette colours filling the gaps.
 */
#include "designer/uPaletteToolList.h"

#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Captions and buttons both carry rolePage. Buttons alone carry roleEntry and captions alone
// roleCategory, so a row without roleCategory reads as false and counts as a button.
constexpr int rolePage = Qt::UserRole;
constexpr int roleEntry = Qt::UserRole + 1;
constexpr int roleCategory = Qt::UserRole + 2;

// Button rows as the styles draw them; category rows are drawn whole by
// drawRow.
class TPaletteDelegate : public QStyledItemDelegate
{
public:
    explicit TPaletteDelegate(TPaletteToolList *list) : QStyledItemDelegate(list), FList(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The width stays the style's own; the height is read from the list at each call, so a new
        // item height takes effect with the next layout.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FList->ItemHeight());
        return size;
    }

private:
    TPaletteToolList *FList;
};

// Tells typed text from command keys. Arrow keys bring empty text, and Return, Backspace or Escape
// bring control characters, so these give false, while letters, digits and the space give true.
bool printable(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

QColor orFallback(const QColor &color, const QColor &fallback)
{
    return color.isValid() ? color : fallback;
}

}  // namespace

TPaletteToolList::TPaletteToolList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Palette"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // With no indentation the button rows begin at the left edge, where groupBand places its band
    // at x 0.
    setIndentation(0);
    setColumnCount(1);
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TPaletteDelegate(this));
    setMouseTracking(true);
    SetAllowArrange(true);
    FCategory = QStringLiteral("Repository");
    FContexts = {FCategory};
    connect(this, &QTreeWidget::itemSelectionChanged, this, &TPaletteToolList::selectionChanged);
    // The tree shows no branch arrows of its own at the top level, so a click anywhere on a
    // caption folds or unfolds it.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (IsCategory(item))
            item->setExpanded(!item->isExpanded());
    });
    // With AutoCollapse, opening one category closes the others. Collapsing does not raise
    // itemExpanded, so the loop cannot call itself again. An active filter text suspends this,
    // because several categories may hold matches at the same time.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (!AutoCollapse || FRebuilding || FExpandingAll || (FFiltered && !FFilterString.isEmpty()))
            return;
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (topLevelItem(i) != item)
                topLevelItem(i)->setExpanded(false);
    });
    connect(&ComponentRegistry(), &TComponentRegistry::Changed, this, &TPaletteToolList::Rebuild);
    // The palette options changed what is listed.
    connect(&DesignerManager(), &TDesignerManager::PalettesRefresh, this, &TPaletteToolList::Rebuild);
    connect(&DesignerManager(), &TDesignerManager::ChosenClassChanged, this,
            &TPaletteToolList::chosenClassChanged);
    // Runs last, since it reads the contexts and the options set above.
    Rebuild();
}

// The category may join several contexts with a plus sign: "Repository + Components" is split and
// trimmed to the two names "Repository" and "Components". Empty parts are dropped, so an empty
// string leaves no context at all.
void TPaletteToolList::SetCategory(const QString &category, bool nonVisualOnly)
{
    FCategory = category;
    FNonVisualOnly = nonVisualOnly;
    FContexts.clear();
    for (const QString &part : category.split(QLatin1Char('+'), Qt::SkipEmptyParts))
        FContexts << part.trimmed();
    // Other contexts start with every category open.
    clear();
    // Rebuild opens every category when it finds the tree empty, which is why the rows are cleared
    // before it and not just by it.
    Rebuild();
}

bool TPaletteToolList::ShowsContext(const QString &context) const
{
    return FContexts.contains(context, Qt::CaseInsensitive);
}

// Two options override the current contexts: with ShowWizards off the Repository pages stay away
// even when their context is set, and AlwaysShowDesignerItems brings in the Components pages even
// when it is not.
bool TPaletteToolList::ListsContext(const QString &context) const
{
    if (context.compare(QLatin1String("Repository"), Qt::CaseInsensitive) == 0 && !ShowWizards)
        return false;
    if (context.compare(QLatin1String("Components"), Qt::CaseInsensitive) == 0 && AlwaysShowDesignerItems)
        return true;
    return ShowsContext(context);
}

void TPaletteToolList::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    FFiltered = filtered;
    Rebuild();
}

// The text is stored whether or not filtering is on. While it is off, entryShown passes an empty
// filter instead, so the text starts to count as soon as SetFiltered turns filtering on.
void TPaletteToolList::SetFilterString(const QString &text)
{
    if (text == FFilterString)
        return;
    FFilterString = text;
    Rebuild();
}

void TPaletteToolList::SetAllowArrange(bool allow)
{
    FAllowArrange = allow;
    // A component is dragged onto a page in any case; within the list a
    // drag arranges only when that is allowed.
    setDragEnabled(true);
    setAcceptDrops(allow);
    setDragDropMode(allow ? QAbstractItemView::InternalMove : QAbstractItemView::DragOnly);
    // A drop lands on the rows' area, which takes it only when told so.
    viewport()->setAcceptDrops(allow);
}

// Builds what a drag carries; the caller owns the result. Null means that there is nothing to
// drag: no row, or a row without a registered entry while arranging is off. With arranging on, the
// tree's own row data is included as well, and a caption can be dragged too.
QMimeData *TPaletteToolList::DragData(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const TPaletteEntry *entry = IsCategory(item) ? nullptr : ItemEntry(item);
    if (!FAllowArrange && !entry)
        return nullptr;
    QMimeData *data = FAllowArrange ? mimeData({item}) : nullptr;
    if (!data)
        data = new QMimeData;
    // A page takes the class (as a copy: the entry stays on the palette).
    if (entry && !entry->ClassName.isEmpty())
        data->setData(TDesignerManager::PaletteClassMimeType(), entry->ClassName.toUtf8());
    return data;
}

// Replaces the tree's own drag, which removes the dragged rows after a move. Here the result of
// the drag is ignored and the rows stay, since dropEvent has the registry do the reordering.
void TPaletteToolList::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *item = currentItem();
    QMimeData *data = DragData(item);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(viewport()->grab(visualItemRect(item)));
    // Copy is the default action, and a move is offered just while arranging is allowed;
    // IgnoreAction is zero and adds nothing to the set.
    drag->exec(Qt::CopyAction | (FAllowArrange ? Qt::MoveAction : Qt::IgnoreAction), Qt::CopyAction);
}

void TPaletteToolList::SetShowHints(bool show)
{
    if (show == FShowHints)
        return;
    FShowHints = show;
    Rebuild();
}

void TPaletteToolList::SetShowCaptions(bool show)
{
    if (show == FShowCaptions)
        return;
    FShowCaptions = show;
    Rebuild();
}

void TPaletteToolList::SetItemHeight(int height)
{
    if (height <= 0 || height == FItemHeight)
        return;
    FItemHeight = height;
    // Leaves two pixels above and below the icon and caps it at 24: a height of 20 gives 16 pixel
    // icons, a height of 40 gives 24.
    setIconSize(QSize(qMin(24, height - 4), qMin(24, height - 4)));
    // Makes the view lay out its rows again, which asks the delegate for the new height. The items
    // themselves stay, so no Rebuild is needed.
    doItemsLayout();
}

// The non-visual restriction concerns the Components pages alone, where entries that are not
// Iconic drop out; entries of other contexts go straight on to the registry's own test.
bool TPaletteToolList::entryShown(const TPaletteEntry *entry) const
{
    if (FNonVisualOnly && TComponentRegistry::PageContext(entry->Page) == QLatin1String("Components") && !entry->Iconic)
        return false;
    return ComponentRegistry().IsShown(entry, FFiltered ? FFilterString : QString());
}

void TPaletteToolList::Rebuild()
{
    // What must outlive clear() is noted first: the entry behind the current row and the page
    // names of the open categories. The items themselves are deleted, so nothing may hold on to
    // them.
    const TPaletteEntry *selected = ItemEntry(currentItem());
    QStringList expanded;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isExpanded())
            expanded << ItemPage(topLevelItem(i));
    // An empty tree opens all its categories. Later rebuilds restore the noted ones, so a page
    // that newly joins a filled list starts closed unless a filter text is active.
    const bool first = topLevelItemCount() == 0;
    FRebuilding = true;
    // Keeps clear() and the setCurrentItem() calls below from reaching selectionChanged, which
    // would otherwise overwrite the chosen class while the rows are being replaced.
    const QSignalBlocker blocker(this);
    clear();
    const TComponentRegistry &registry = ComponentRegistry();
    for (const QString &page : registry.Pages()) {
        if (!ListsContext(TComponentRegistry::PageContext(page)))
            continue;
        auto *category = new QTreeWidgetItem(this);
        category->setText(0, TComponentRegistry::PageCaption(page));
        category->setData(0, rolePage, page);
        category->setData(0, roleCategory, true);
        // A caption is not selectable, so it cannot stand for a chosen class, but it accepts
        // drops: buttons can be dropped on it and other captions arranged around it.
        category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        for (TPaletteEntry *entry : registry.PageEntries(page)) {
            if (!entryShown(entry))
                continue;
            auto *button = new QTreeWidgetItem(category);
            button->setText(0, FShowCaptions ? entry->DisplayName : QString());
            button->setIcon(0, entry->Icon);
            button->setData(0, rolePage, page);
            // The pointer is stored as a plain number, which ItemEntry compares with the
            // registry's entries before anyone follows it.
            button->setData(0, roleEntry, QVariant::fromValue(reinterpret_cast<quintptr>(entry)));
            // A button is dragged onto a page (never dropped on).
            button->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            if (FShowHints)
                button->setToolTip(0, entry->DisplayName);
        }
        // While a filter text is active every category is opened to show its matches. The next
        // rebuild then finds them open and keeps them so, even after the text is gone.
        category->setExpanded(first || expanded.contains(page) || (FFiltered && !FFilterString.isEmpty()));
    }
    FRebuilding = false;
    // The entry that was current wins. If its row is gone, or a caption was current, the button of
    // the designer manager's chosen class is taken; with several buttons of that class the last
    // one is used.
    if (QTreeWidgetItem *item = EntryItem(selected))
        setCurrentItem(item);
    else if (QTreeWidgetItem *chosen = nullptr; !DesignerManager().ChosenClass().isEmpty()) {
        for (QTreeWidgetItem *b : ButtonItems())
            if (ItemEntry(b)->ClassName == DesignerManager().ChosenClass())
                chosen = b;
        if (chosen)
            setCurrentItem(chosen);
    }
    emit PaletteChanged();
}

void TPaletteToolList::ExpandAllCategories()
{
    // Without this flag and with AutoCollapse on, each category opened here would close those
    // before it, and just the last would stay open.
    FExpandingAll = true;
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(true);
    FExpandingAll = false;
}

void TPaletteToolList::CollapseAllCategories()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setExpanded(false);
}

bool TPaletteToolList::IsCategory(const QTreeWidgetItem *item)
{
    return item && item->data(0, roleCategory).toBool();
}

QString TPaletteToolList::ItemPage(const QTreeWidgetItem *item)
{
    return item ? item->data(0, rolePage).toString() : QString();
}

// The stored number is looked up among the registry's entries without being followed, so a row
// whose entry has left the registry gives null instead of a dangling pointer. Callers must expect
// null for captions too.
TPaletteEntry *TPaletteToolList::ItemEntry(const QTreeWidgetItem *item) const
{
    if (!item || IsCategory(item))
        return nullptr;
    auto *entry = reinterpret_cast<TPaletteEntry *>(item->data(0, roleEntry).value<quintptr>());
    // Only entries the registry still holds.
    return ComponentRegistry().Entries().contains(entry) ? entry : nullptr;
}

QTreeWidgetItem *TPaletteToolList::CategoryItem(const QString &page) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (ItemPage(topLevelItem(i)) == page)
            return topLevelItem(i);
    return nullptr;
}

// Compares pointers, not class names, so two entries with the same class remain distinct. A null
// entry finds nothing.
QTreeWidgetItem *TPaletteToolList::EntryItem(const TPaletteEntry *entry) const
{
    if (!entry)
        return nullptr;
    for (QTreeWidgetItem *item : ButtonItems())
        if (ItemEntry(item) == entry)
            return item;
    return nullptr;
}

QList<QTreeWidgetItem *> TPaletteToolList::ButtonItems() const
{
    QList<QTreeWidgetItem *> list;
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            list << topLevelItem(i)->child(j);
    return list;
}

QTreeWidgetItem *TPaletteToolList::SelectedButton() const
{
    QTreeWidgetItem *item = currentItem();
    // Both tests are needed: the current row may be a caption the keys moved onto, or a button
    // whose selection has been cleared.
    return item && !IsCategory(item) && item->isSelected() ? item : nullptr;
}

// Moves the selection without telling the designer manager: the list's signals are blocked, so
// selectionChanged does not run. Null clears both the selection and the current row.
void TPaletteToolList::SelectButton(QTreeWidgetItem *item)
{
    const QSignalBlocker blocker(this);
    if (!item) {
        clearSelection();
        setCurrentItem(nullptr);
    } else {
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
    }
    viewport()->update();
}

bool TPaletteToolList::HasHiddenEntries() const
{
    return ComponentRegistry().HasHiddenEntries(FContexts);
}

QColor TPaletteToolList::CategoryColor(const QTreeWidgetItem *category) const
{
    if (Styles.PerCategoryColors && !Styles.CategoryColors.isEmpty() && category) {
        // The colours repeat down the list by position: with three colours the fifth caption, row
        // 4, takes index 4 % 3 = 1, the second colour. Moving a category therefore changes its
        // colour.
        const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(category));
        if (row >= 0)
            return Styles.CategoryColors.at(row % Styles.CategoryColors.size()).first;
    }
    return orFallback(Styles.Category.Background, palette().color(QPalette::Button));
}

// Lists the rows in tree order, each caption followed by its buttons, including the buttons of
// closed categories.
QList<QTreeWidgetItem *> TPaletteToolList::Rows() const
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        rows << topLevelItem(i);
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            rows << topLevelItem(i)->child(j);
    }
    return rows;
}

bool TPaletteToolList::rowHot(const QRect &rect) const
{
    // Asks for the cursor's position at the moment of the call instead of remembering mouse moves,
    // so the answer holds just for the painting or query under way.
    return viewport()->underMouse() && rect.contains(viewport()->mapFromGlobal(QCursor::pos()));
}

// Selection goes before hover, and hover before the plain style. The result refers into Styles, so
// it must not be kept while Styles is changed.
const TPaletteItemStyle &TPaletteToolList::rowStyle(const QTreeWidgetItem *item, bool selected, bool hot) const
{
    if (IsCategory(item))
        return selected ? Styles.CategorySelected : hot ? Styles.CategoryHot : Styles.Category;
    return selected ? Styles.ItemSelected : hot ? Styles.ItemHot : Styles.Item;
}

QColor TPaletteToolList::rowBackground(const QTreeWidgetItem *item, const TPaletteItemStyle &style) const
{
    // A caption whose style repeats the plain category background, as when hover sets no different
    // one, takes the category's own colour. A differing hover or selection background wins over
    // it. The result can be invalid, and the callers deal with that.
    return IsCategory(item) && style.Background == Styles.Category.Background ? CategoryColor(item) : style.Background;
}

// Answers with the colour a row is painted in, for its text or its background, going through the
// same style choice as the painting. A null item gives an invalid colour.
QColor TPaletteToolList::RowColor(const QTreeWidgetItem *item, bool text) const
{
    if (!item)
        return {};
    auto *row = const_cast<QTreeWidgetItem *>(item);
    const bool selected = selectionModel() && selectionModel()->isSelected(indexFromItem(row));
    const TPaletteItemStyle &style = rowStyle(item, selected, rowHot(visualItemRect(row)));
    if (text)
        return orFallback(style.Text, palette().color(QPalette::Text));
    // Without a colour of its own the row shows the list's background.
    return orFallback(rowBackground(item, style), palette().color(QPalette::Base));
}

void TPaletteToolList::selectionChanged()
{
    if (FRebuilding)
        return;
    // A caption or an empty selection gives no entry, and the chosen class is then cleared.
    const TPaletteEntry *entry = ItemEntry(SelectedButton());
    DesignerManager().SetChosenClass(entry ? entry->ClassName : QString());
}

void TPaletteToolList::chosenClassChanged(const QString &className)
{
    const TPaletteEntry *entry = ItemEntry(SelectedButton());
    // A choice made in this list comes back through here. Returning early keeps the picked button,
    // which matters when several buttons share the class, as the search below would take the last
    // of them.
    if (entry && entry->ClassName == className)
        return;
    // The keys moved onto a category: nothing is chosen, and the row the
    // keys are on stays the current one for the next key.
    if (!entry && className.isEmpty())
        return;
    QTreeWidgetItem *match = nullptr;
    if (!className.isEmpty())
        for (QTreeWidgetItem *item : ButtonItems())
            if (ItemEntry(item)->ClassName == className)
                match = item;
    SelectButton(match);
}

void TPaletteToolList::keyPressEvent(QKeyEvent *event)
{
    // Shift is let through, so capitals count as typed text. Handing the text on replaces the
    // tree's own search by typing; keys with Ctrl, Alt or Meta and the navigation keys still go to
    // the tree.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && printable(event->text())) {
        emit TextTyped(event->text());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void TPaletteToolList::mousePressEvent(QMouseEvent *event)
{
    // The menu that follows acts on the row under the mouse; selecting it
    // would choose its component for the next click on a page.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TPaletteToolList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (item && !IsCategory(item))
        setCurrentItem(item);
    // The item is null when the double click hits the empty area below the rows, and it may also
    // be a caption.
    emit ItemDoubleClicked(item);
    event->accept();
}

void TPaletteToolList::dropEvent(QDropEvent *event)
{
    // Categories are arranged among categories, buttons within their own
    // category; the registry keeps the order.
    QTreeWidgetItem *moved = currentItem();
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    // Reports the drop as having moved nothing, so that the tree's rows are left alone; the new
    // order is meant to come from the registry.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (!FAllowArrange || !moved || !target || moved == target)
        return;
    if (IsCategory(moved)) {
        // A caption dropped on a button counts as dropped on that button's category.
        QTreeWidgetItem *before = IsCategory(target) ? target : target->parent();
        ComponentRegistry().MovePage(ItemPage(moved), ItemPage(before));
        return;
    }
    // A button takes the place of the button it is dropped on (its
    // category's caption: the first place); on another category it stays.
    TPaletteEntry *entry = ItemEntry(moved);
    if (!entry || ItemPage(target) != ItemPage(moved))
        return;
    const QList<TPaletteEntry *> entries = ComponentRegistry().PageEntries(ItemPage(moved));
    // The place counts all entries of the page, also those a filter hides. With entries A, B and C
    // and B hidden, dropping A on C gives place 2, though C is the second visible row. A target
    // whose entry is not on the page gives -1, and nothing moves.
    const int place = IsCategory(target) ? 0 : int(entries.indexOf(ItemEntry(target)));
    if (place >= 0)
        ComponentRegistry().MoveEntry(entry, place);
}

// The strip beside an open category's buttons, from the top of the first to the bottom of the
// last. It is invalid when the category is closed or empty or VerticalGroups is off, and drawRow
// takes that as the sign to draw a normal row. QRect corners are inclusive, hence the minus one: a
// band width of 20 spans x 0 to 19.
QRect TPaletteToolList::groupBand(const QTreeWidgetItem *category) const
{
    if (!VerticalGroups || !category || !category->isExpanded() || category->childCount() == 0)
        return QRect();
    const QRect first = visualItemRect(category->child(0));
    const QRect last = visualItemRect(category->child(category->childCount() - 1));
    return QRect(QPoint(0, first.top()), QPoint(GroupBandWidth - 1, last.bottom()));
}

void TPaletteToolList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidgetItem *item = itemFromIndex(index);
    const bool category = IsCategory(item);
    // An open category's caption stands upright beside its buttons: each
    // button row draws its slice of the band.
    if (const QRect band = category ? QRect() : groupBand(item ? item->parent() : nullptr); band.isValid()) {
        QTreeWidgetItem *owner = item->parent();
        const TPaletteItemStyle &groupStyle = rowStyle(owner, false, false);
        painter->save();
        // The whole band is painted for each row but clipped to that row, so the slices of
        // neighbouring rows join into one unbroken caption.
        painter->setClipRect(band.intersected(option.rect));
        const QColor base = rowBackground(owner, groupStyle);
        painter->fillRect(band, base.isValid() ? base : palette().color(QPalette::Button));
        QFont font = groupStyle.HasFont ? groupStyle.Font : this->font();
        font.setBold(groupStyle.Bold);
        painter->setFont(font);
        painter->setPen(orFallback(groupStyle.Text, palette().color(QPalette::Text)));
        // After moving to the lower left corner and turning by -90 degrees, x runs up the band and
        // y runs to the right. The text rectangle is therefore as long as the band is high: three
        // rows of 20 pixels leave 60 - 8 = 52 for the text, with 4 free at each end.
        painter->translate(band.left(), band.bottom());
        painter->rotate(-90);
        // Read upwards, its end at the top of the band (the part in view).
        painter->drawText(QRect(4, 0, band.height() - 8, band.width()), Qt::AlignRight | Qt::AlignVCenter,
                          owner->text(0));
        painter->restore();
        // The button is drawn in what remains to the right of the band, so its background does not
        // cover the caption, and the mouse over the band does not make the button hot.
        QStyleOptionViewItem rest = option;
        rest.rect.setLeft(band.right() + 1);
        drawRowContent(painter, rest, item, false);
        return;
    }
    // An open category with a band keeps its own row with the folding glyph, but its text is left
    // out there because the band shows it.
    drawRowContent(painter, option, item, category && groupBand(item).isValid());
}

void TPaletteToolList::drawRowContent(QPainter *painter, const QStyleOptionViewItem &option, QTreeWidgetItem *item,
                                      bool captionInBand) const
{
    const QModelIndex index = indexFromItem(item);
    const bool category = IsCategory(item);
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const TPaletteItemStyle &style = rowStyle(item, selected, rowHot(option.rect));
    const QRect r = option.rect;
    painter->save();
    QColor base = rowBackground(item, style);
    // A row without a valid background is not filled, so the list's own background shows through.
    if (base.isValid()) {
        if (category && style.Gradient.isValid() && !style.PlainRectangle) {
            QLinearGradient gradient(r.topLeft(), style.GradientVertical ? r.bottomLeft() : r.topRight());
            gradient.setColorAt(0, base);
            gradient.setColorAt(1, style.Gradient);
            painter->fillRect(r, gradient);
        } else {
            painter->fillRect(r, base);
        }
    }
    if (style.Border.isValid() || (category && !Styles.CaptionOnlyBorder)) {
        painter->setPen(orFallback(style.Border, palette().color(QPalette::Mid)));
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's width and
        // height; the reduction keeps it inside the row.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    QFont font = style.HasFont ? style.Font : this->font();
    font.setBold(style.Bold);
    painter->setFont(font);
    painter->setPen(orFallback(style.Text, palette().color(QPalette::Text)));
    int left = r.left() + 4;
    if (category) {
        // The folding glyph: plus/minus or an arrow.
        const QRect glyph(left, r.center().y() - 4, 9, 9);
        if (Styles.PlusMinusIcons) {
            painter->drawRect(glyph.adjusted(0, 0, -1, -1));
            painter->drawLine(glyph.left() + 2, glyph.center().y(), glyph.right() - 2, glyph.center().y());
            // The upright stroke turns the minus of an open category into the plus of a closed
            // one.
            if (!item->isExpanded())
                painter->drawLine(glyph.center().x(), glyph.top() + 2, glyph.center().x(), glyph.bottom() - 2);
        } else {
            QPolygon arrow;
            if (item->isExpanded())
                arrow << glyph.topLeft() << glyph.topRight() << QPoint(glyph.center().x(), glyph.bottom());
            else
                arrow << glyph.topLeft() << glyph.bottomLeft() << QPoint(glyph.right(), glyph.center().y());
            painter->setBrush(painter->pen().color());
            painter->drawPolygon(arrow);
        }
        // For a row starting at x 0 the glyph covers 4 to 12, so the caption starts at 18. In a
        // button row the icon starts at 16, and with 24 pixel icons the text starts at 44; without
        // an icon the text takes the icon's place.
        left = glyph.right() + 6;
    } else {
        left += 12;
        const QIcon icon = item->icon(0);
        if (!icon.isNull()) {
            const QSize size = iconSize();
            icon.paint(painter, QRect(QPoint(left, r.center().y() - size.height() / 2), size));
            left += size.width() + 4;
        }
    }
    if (!captionInBand)
        painter->drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          item->text(0));
    painter->restore();
}
