#include "designer/uInspectorList.h"

#include "designer/uDesignComponent.h"
#include "designer/uPropertyCategories.h"
#include "platform/ColorText.h"
#include "shell/look/uInspectorListLook.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

constexpr int RowRole = Qt::UserRole + 1;
// A row whose children are the properties of the component it names.
constexpr int ReferenceRole = Qt::UserRole + 2;
// An item that stands for a category of rows (no row of its own).
constexpr int CategoryRole = Qt::UserRole + 3;
// A row whose editor is a dialog: the current one shows its "..." button.
// Known from the last reading of the values, so painting asks no row.
constexpr int DialogRole = Qt::UserRole + 4;
// The width of a Boolean's check box in front of its value.
constexpr int StatusWidth = 16;

QColor colorOf(TColor color)
{
    return color == clNone ? QColor() : ColorToQColor(color);
}

// The text box of a "..." row: the value, and the button that runs the
// row's dialog.
class TDialogEditor : public QWidget
{
public:
    explicit TDialogEditor(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Edit = new QLineEdit(this);
        Edit->setFrame(false);
        Button = new QToolButton(this);
        Button->setText(QStringLiteral("..."));
        Button->setObjectName(QStringLiteral("EllipsisButton"));
        Button->setFixedWidth(TInspectorList::EllipsisWidth);
        layout->addWidget(Edit, 1);
        layout->addWidget(Button);
        setFocusProxy(Edit);
    }
    QLineEdit *Edit;
    QToolButton *Button;
};

// The entries of a row's drop-down list, drawn by the row when it draws
// them (a colour list's swatches), else as plain entries.
class TListValueDelegate : public QStyledItemDelegate
{
public:
    TListValueDelegate(TPropertyRow row, QObject *parent) : QStyledItemDelegate(parent), FRow(std::move(row)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = option.state & QStyle::State_Selected;
        // The background as the list draws it, then the row's entry.
        const QString value = opt.text;
        opt.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const bool drawn = FRow && FRow->ListDrawValue(value, *painter, option.rect, selected);
        painter->restore();
        if (!drawn)
            QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TPropertyRow FRow;
};

}  // namespace

Q_DECLARE_METATYPE(std::shared_ptr<IProperty>)

// The cell editors and the painting of the value column.
class TInspectorDelegate : public QStyledItemDelegate
{
public:
    explicit TInspectorDelegate(TInspectorList *list) : QStyledItemDelegate(list), FList(list) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        QTreeWidgetItem *item = FList->itemFromIndex(index);
        const TPropertyRow row = FList->RowAt(item);
        if (index.column() != 1 || !row || row->IsReadOnly() || FList->ReadOnly() || row->HasSubProperties())
            return nullptr;
        QWidget *editor = nullptr;
        switch (row->EditorKind()) {
        case TPropertyEditorKind::List: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(row->GetValues());
            combo->setFrame(false);
            combo->setItemDelegate(new TListValueDelegate(row, combo));
            // A value chosen from the list is accepted at once.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
                auto *self = const_cast<TInspectorDelegate *>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            editor = combo;
            break;
        }
        case TPropertyEditorKind::Dialog: {
            auto *dialog = new TDialogEditor(parent);
            TInspectorList *list = FList;
            auto *self = const_cast<TInspectorDelegate *>(this);
            const QString path = list->pathOf(item);
            QObject::connect(dialog->Button, &QToolButton::clicked, list, [list, self, dialog, path] {
                // The typed text is dropped; the dialog edits the value.
                emit self->closeEditor(dialog, QAbstractItemDelegate::RevertModelCache);
                if (QTreeWidgetItem *target = list->FindItem(path))
                    list->EditRow(target);
            });
            editor = dialog;
            break;
        }
        default: {
            auto *edit = new QLineEdit(parent);
            edit->setFrame(false);
            if (row->IsPassword())
                edit->setEchoMode(QLineEdit::Password);
            editor = edit;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("InplaceEditor"));
        // The text box inside a list's or a dialog's editor takes the mouse.
        for (QLineEdit *inner : editor->findChildren<QLineEdit *>())
            inner->installEventFilter(const_cast<TInspectorDelegate *>(this));
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const TPropertyRow row = FList->RowAt(FList->itemFromIndex(index));
        const QString value = row ? row->GetValue() : QString();
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setEditText(value);
            // Typing replaces the value, as in a text row (the view selects
            // the text of a plain text box only).
            if (QLineEdit *line = combo->lineEdit())
                line->selectAll();
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(value);
        else if (auto *dialog = dynamic_cast<TDialogEditor *>(editor))
            dialog->Edit->setText(value);
        // Typing that opened the editor goes on in it.
        if (!FList->FPendingText.isEmpty()) {
            if (auto *combo = qobject_cast<QComboBox *>(editor))
                combo->setEditText(FList->FPendingText);
            else if (auto *edit = qobject_cast<QLineEdit *>(editor))
                edit->setText(FList->FPendingText);
            else if (auto *dialog = dynamic_cast<TDialogEditor *>(editor))
                dialog->Edit->setText(FList->FPendingText);
            FList->FPendingText.clear();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        else if (auto *dialog = dynamic_cast<TDialogEditor *>(editor))
            text = dialog->Edit->text();
        QTreeWidgetItem *item = FList->itemFromIndex(index);
        const TPropertyRow row = FList->RowAt(item);
        if (row && text != row->GetValue())
            FList->AcceptValue(item, text);
    }

    // Enter accepts and Escape drops at once (not later through the event
    // loop, when the grid may have been filled again).
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick && editByDoubleClick(object))
            return true;
        // Ctrl+A in a value being edited selects its text, never what a
        // window command would select (every component of the design).
        if (event->type() == QEvent::ShortcutOverride
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
        // The text box inside a cell editor: only its double click is ours.
        if (object->objectName() != QLatin1String("InplaceEditor"))
            return false;
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return true;
            }
            if (key == Qt::Key_Escape) {
                emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        // The editor leaves the row's picture in front of the value seen.
        editor->setGeometry(option.rect.adjusted(statusWidth(index), 0, 0, 0));
    }

    // A value with a picture of the row's own (a colour square) in front,
    // and the "..." button of the current row when a dialog edits it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect ellipsis = FList->EllipsisRect(FList->itemFromIndex(index));
        if (index.column() == 1 && !ellipsis.isEmpty()) {
            QStyleOptionViewItem value = option;
            value.rect.setRight(ellipsis.left() - 1);
            paintValue(painter, value, index);
            QStyleOptionButton button;
            button.rect = ellipsis;
            button.text = QStringLiteral("...");
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.palette = option.palette;
            button.fontMetrics = option.fontMetrics;
            const QWidget *widget = option.widget;
            QStyle *style = widget ? widget->style() : QApplication::style();
            style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
            return;
        }
        paintValue(painter, option, index);
    }

    void paintValue(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
    {
        const int width = statusWidth(index);
        if (width <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        QStyleOptionViewItem text = option;
        text.rect = option.rect.adjusted(width + 2, 0, 0, 0);
        QStyledItemDelegate::paint(painter, text, index);
        const TPropertyRow row = FList->RowAt(FList->itemFromIndex(index));
        painter->save();
        painter->setClipRect(option.rect);
        row->DrawStatus(*painter, QRect(option.rect.left() + 2, option.rect.top() + std::max(0, (option.rect.height() - 12) / 2),
                                        width, std::min(option.rect.height(), 16)));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(FList->RowHeight(), size.height()));
        return size;
    }

private:
    // The width of the row's own picture in the value column (none for a
    // Boolean, whose check box the grid draws). Asked while painting: a row
    // without a picture is asked nothing else, since some rows (an HTML
    // element's) answer their editor kind by asking the page, which runs
    // the event loop, and a refresh of the grid then would pull the items
    // from under the paint.
    int statusWidth(const QModelIndex &index) const
    {
        if (index.column() != 1)
            return 0;
        const TPropertyRow row = FList->RowAt(FList->itemFromIndex(index));
        const int width = row ? row->GetStatusWidth() : 0;
        if (width <= 0 || row->EditorKind() == TPropertyEditorKind::Boolean || row->IsPassword())
            return 0;
        return width;
    }

    // The click that opens a row's editor is often the first of a double
    // click, whose second press lands in the editor just opened: on a row
    // with values, an event or a dialog it is the row's double click, as
    // on a row without an open editor (the text typed is dropped). A plain
    // text keeps its double click for selecting a word.
    bool editByDoubleClick(QObject *object)
    {
        QWidget *editor = qobject_cast<QWidget *>(object);
        while (editor && editor->objectName() != QLatin1String("InplaceEditor"))
            editor = editor->parentWidget();
        QTreeWidgetItem *item = FList->currentItem();
        const TPropertyRow row = FList->RowAt(item);
        if (!editor || !row || FList->indexWidget(FList->currentIndex()) != editor ||
            (row->Kind() == pkProperty && row->EditorKind() == TPropertyEditorKind::Text))
            return false;
        const QString path = FList->pathOf(item);
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (QTreeWidgetItem *target = FList->FindItem(path))
            FList->EditRow(target);
        return true;
    }

    TInspectorList *FList;
};

// ---- TInspectorList ------------------------------------------------------------------------

TInspectorList::TInspectorList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("InspectorList"));
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setIndentation(16);
    setUniformRowHeights(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new TInspectorDelegate(this));
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->resizeSection(0, 100);
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0)
            emit SplitPosChanged(size);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { emit SelectionRowChanged(); });
}

TInspectorList::~TInspectorList() = default;

void TInspectorList::SetTypeKinds(TPropertyKinds kinds)
{
    if (FKinds == kinds)
        return;
    FKinds = kinds;
    Refresh();
}

void TInspectorList::SetSelection(const QList<QObject *> &selection)
{
    FSelection.clear();
    for (QObject *object : selection)
        FSelection.append(object);
    Refresh();
}

QList<QObject *> TInspectorList::Selection() const
{
    QList<QObject *> selection;
    for (const QPointer<QObject> &object : FSelection)
        if (object)
            selection << object.data();
    return selection;
}

QString TInspectorList::pathOf(QTreeWidgetItem *item) const
{
    QStringList names;
    for (QTreeWidgetItem *i = item; i; i = i->parent())
        if (!IsCategoryItem(i) || i == item)
            names.prepend(i->text(0));
    return names.join(QLatin1Char('.'));
}

bool TInspectorList::IsCategoryItem(const QTreeWidgetItem *item)
{
    return item && item->data(0, CategoryRole).toBool();
}

QTreeWidgetItem *TInspectorList::FindItem(const QString &path) const
{
    const QStringList names = path.split(QLatin1Char('.'));
    // Rows arranged by category stand under their categories' items.
    QList<QTreeWidgetItem *> level;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = topLevelItem(i);
        if (IsCategoryItem(top) && top->text(0) != names.first())
            for (int j = 0; j < top->childCount(); ++j)
                level << top->child(j);
        else
            level << top;
    }
    QTreeWidgetItem *found = nullptr;
    for (const QString &name : names) {
        QTreeWidgetItem *next = nullptr;
        for (QTreeWidgetItem *candidate : std::as_const(level))
            if (!next && candidate->text(0) == name)
                next = candidate;
        if (!next)
            return nullptr;
        found = next;
        level.clear();
        for (int i = 0; i < found->childCount(); ++i)
            level << found->child(i);
    }
    return found;
}

QString TInspectorList::CurrentParentName() const
{
    // A category's item stands for no row: a row under it has no parent row.
    QTreeWidgetItem *item = currentItem();
    return item && item->parent() && !IsCategoryItem(item->parent()) ? item->parent()->text(0) : QString();
}

TPropertyRow TInspectorList::RowAt(QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    return item->data(0, RowRole).value<TPropertyRow>();
}

// What a row answered, read before any item is made: a row may ask a page
// that runs events while it answers (an HTML element asks the designer's
// page), and those events may read the rows afresh.
struct TInspectorList::TRowNode {
    TPropertyRow Row;
    QString Name;
    bool ReadOnly = false;
    bool Group = false;
    // A reference row: the referenced component's own properties under it.
    bool Reference = false;
    QList<TRowNode> Children;
};

QList<TInspectorList::TRowNode> TInspectorList::readRows(const TPropertyRows &rows, bool topLevel) const
{
    QList<TRowNode> nodes;
    for (const TPropertyRow &row : rows) {
        if (!row)
            continue;
        TRowNode node;
        node.Row = row;
        node.Name = row->GetName();
        node.ReadOnly = row->IsReadOnly();
        node.Group = row->HasSubProperties();
        if (node.Group) {
            node.Children = readRows(row->GetProperties(), false);
        } else if (QObject *referenced = FSettings.ExpandRefs && topLevel ? row->ReferencedObject() : nullptr) {
            // One level: references among the referenced component's
            // properties do not open further.
            node.Reference = true;
            node.Children = readRows(EnumerateProperties({referenced}, pkProperty), false);
        }
        nodes.append(node);
    }
    return nodes;
}

void TInspectorList::Refresh()
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    const QList<QObject *> selection = Selection();
    if (OnAllowUpdate && !OnAllowUpdate(selection))
        return;
    const QString current = currentItem() ? pathOf(currentItem()) : QString();
    QStringList expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded() && !IsCategoryItem(*it))
            expanded << pathOf(*it);
    // The rows first; a newer reading that ran meanwhile (events while a
    // row answered) stands, and this one stops. Only what they answered is
    // kept past the reading.
    const quint64 generation = ++FGeneration;
    // The library's components' properties stand in categories: those of
    // hidden categories are left out, the others listed by name. Known
    // before the rows are asked for: the selection may be freed while they
    // answer.
    const bool categorized =
        !selection.isEmpty() && GetDesignComponent(selection.first()) && (FKinds & pkProperty);
    int hidden = 0;
    const QList<TRowNode> nodes = [&] {
        TPropertyRows rows = EnumerateProperties(selection, FKinds);
        if (categorized) {
            const TPropertyCategories &categories = PropertyCategories();
            TPropertyRows shown;
            for (const TPropertyRow &row : std::as_const(rows))
                if (!row || row->Kind() != pkProperty || categories.IsPropertyVisible(row->GetName()))
                    shown << row;
                else
                    ++hidden;
            rows = shown;
            std::stable_sort(rows.begin(), rows.end(), [](const TPropertyRow &a, const TPropertyRow &b) {
                return a && b && QString::compare(a->GetName(), b->GetName(), Qt::CaseInsensitive) < 0;
            });
        }
        return readRows(rows, true);
    }();
    if (generation != FGeneration)
        return;
    clear();
    FHidden = hidden;
    if (categorized && FArrangement == TArrangement::ByCategory) {
        // One item per category in the order they were named, then
        // Miscellaneous; a row of several categories stands in each.
        const TPropertyCategories &categories = PropertyCategories();
        QStringList order = categories.Names();
        order << TPropertyCategories::Miscellaneous();
        for (const QString &category : std::as_const(order)) {
            if (!categories.IsVisible(category))
                continue;
            QList<TRowNode> members;
            for (const TRowNode &node : nodes)
                if (node.Row->Kind() != pkProperty ? category == TPropertyCategories::Miscellaneous()
                                                   : categories.CategoriesOf(node.Name).contains(category))
                    members << node;
            if (members.isEmpty())
                continue;
            auto *item = new QTreeWidgetItem(this, {category});
            item->setData(0, CategoryRole, true);
            item->setFlags(Qt::ItemIsEnabled);
            item->setFirstColumnSpanned(true);
            QFont bold = font();
            bold.setBold(true);
            item->setFont(0, bold);
            if (const QColor caption = colorOf(FSettings.cCategories); caption.isValid())
                item->setForeground(0, caption);
            fill(item, members, expanded);
            item->setExpanded(true);
        }
        UpdateValues();
    } else {
        fill(nullptr, nodes, expanded);
    }
    if (generation != FGeneration)
        return;
    if (QTreeWidgetItem *item = current.isEmpty() ? nullptr : FindItem(current))
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    emit PropertyListUpdated();
}

void TInspectorList::SetArrangement(TArrangement arrangement)
{
    if (arrangement == FArrangement)
        return;
    FArrangement = arrangement;
    Refresh();
}

void TInspectorList::SetCategoryNames(const QStringList &names)
{
    FCategoryNames = names;
}

void TInspectorList::fill(QTreeWidgetItem *parent, const QList<TRowNode> &nodes, const QStringList &expanded)
{
    for (const TRowNode &node : nodes) {
        if (node.ReadOnly && !FSettings.ShowReadOnly) {
            ++FHidden;
            continue;
        }
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
        item->setData(0, RowRole, QVariant::fromValue(node.Row));
        item->setText(0, node.Name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        if (node.Group || node.Reference) {
            if (node.Reference)
                item->setData(0, ReferenceRole, true);
            fill(item, node.Children, expanded);
            item->setExpanded(expanded.contains(pathOf(item)));
        }
    }
    if (!parent)
        UpdateValues();
}

void TInspectorList::UpdateValues()
{
    const QColor nameColor = colorOf(FSettings.cPropName);
    const QColor valueColor = colorOf(FSettings.cPropValue);
    const QColor referenceColor = colorOf(FSettings.cPropReference);
    const QColor readOnlyColor = colorOf(FSettings.cPropReadOnly).isValid() ? colorOf(FSettings.cPropReadOnly)
                                                                           : QColor(Qt::gray);
    // The items as they are now: a row's answer may run events that read
    // the rows afresh (and free these items); then the newer reading has
    // shown its own values and this pass ends.
    QList<QTreeWidgetItem *> items;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        items << *it;
    const quint64 generation = FGeneration;
    for (QTreeWidgetItem *item : std::as_const(items)) {
        const TPropertyRow row = RowAt(item);
        if (!row)
            continue;
        const QString display = row->DisplayValue();
        const TPropertyEditorKind kind = row->EditorKind();
        const bool boolean = kind == TPropertyEditorKind::Boolean;
        const bool dialog = kind == TPropertyEditorKind::Dialog && !row->HasSubProperties();
        const QString value = boolean ? row->GetValue().toLower() : QString();
        const bool isDefault = row->GetIsDefault();
        const bool readOnly = row->IsReadOnly();
        const bool password = row->IsPassword();
        if (generation != FGeneration)
            return;
        item->setText(1, display);
        item->setData(1, DialogRole, dialog && !readOnly);
        if (boolean) {
            const bool on = value == QLatin1String("true") || value == QLatin1String("1");
            item->setData(1, Qt::CheckStateRole, on ? Qt::Checked : Qt::Unchecked);
        }
        QFont valueFont = font();
        valueFont.setBold(FSettings.MarkNonDefault && !isDefault);
        item->setFont(1, valueFont);
        if (readOnly) {
            item->setForeground(0, readOnlyColor);
            item->setForeground(1, readOnlyColor);
        } else if (item->data(0, ReferenceRole).toBool() && referenceColor.isValid()) {
            if (nameColor.isValid())
                item->setForeground(0, nameColor);
            item->setForeground(1, referenceColor);
        } else {
            if (nameColor.isValid())
                item->setForeground(0, nameColor);
            if (valueColor.isValid())
                item->setForeground(1, valueColor);
        }
        item->setToolTip(1, password ? QString() : display);
    }
}

bool TInspectorList::answer(const QString &refusal)
{
    UpdateValues();
    if (!refusal.isEmpty()) {
        emit ValueRefused(refusal);
        return false;
    }
    emit ValueChanged();
    return true;
}

bool TInspectorList::AcceptValue(QTreeWidgetItem *item, const QString &text)
{
    const TPropertyRow row = RowAt(item);
    if (!row || row->IsReadOnly() || FReadOnly)
        return false;
    const QObject *referenced = row->ReferencedObject();
    const bool taken = answer(row->SetValue(text));
    // A reference that names another object now shows that one's rows
    // (read again once the editor that handed the text has closed).
    if (taken && row->ReferencedObject() != referenced)
        QMetaObject::invokeMethod(this, &TInspectorList::Refresh, Qt::QueuedConnection);
    return taken;
}

bool TInspectorList::EditRow(QTreeWidgetItem *item)
{
    const TPropertyRow row = RowAt(item);
    if (!row || row->IsReadOnly() || FReadOnly || row->HasSubProperties())
        return false;
    return answer(row->Edit());
}

QRect TInspectorList::EllipsisRect(QTreeWidgetItem *item) const
{
    if (!item || item != currentItem() || FReadOnly || !item->data(1, DialogRole).toBool())
        return QRect();
    // At the right end of the part of the value the grid shows.
    QRect cell = visualRect(indexFromItem(item, 1));
    cell.setRight(std::min(cell.right(), viewport()->rect().right()));
    if (cell.width() < EllipsisWidth)
        return QRect();
    return QRect(cell.right() - EllipsisWidth + 1, cell.top(), EllipsisWidth, cell.height());
}

bool TInspectorList::ToggleRow(QTreeWidgetItem *item)
{
    const TPropertyRow row = RowAt(item);
    if (!row || row->IsReadOnly() || FReadOnly || row->EditorKind() != TPropertyEditorKind::Boolean)
        return false;
    return answer(row->StatusClick());
}

bool TInspectorList::TypeIntoCurrentRow(const QString &text)
{
    auto editable = [this](QTreeWidgetItem *item) {
        const TPropertyRow row = RowAt(item);
        return row && !row->HasSubProperties() && !row->IsReadOnly() && !FReadOnly;
    };
    QTreeWidgetItem *item = currentItem();
    if (!editable(item)) {
        item = nullptr;
        for (QTreeWidgetItemIterator it(this); *it && !item; ++it)
            if (editable(*it))
                item = *it;
        if (!item)
            return false;
        setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    }
    FPendingText = text;
    editItem(item, 1);
    FPendingText.clear();
    return state() == QAbstractItemView::EditingState;
}

// ---- Mouse and keys ------------------------------------------------------------------------

void TInspectorList::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    const bool wasCurrent = item && item == currentItem();
    // The "..." button the current row showed runs its dialog.
    if (wasCurrent && event->button() == Qt::LeftButton && EllipsisRect(item).contains(event->position().toPoint())) {
        const QString path = pathOf(item);
        QTreeWidget::mousePressEvent(event);
        emit RowClicked();
        if (QTreeWidgetItem *target = FindItem(path))
            EditRow(target);
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (!item || event->button() != Qt::LeftButton)
        return;
    emit RowClicked();
    if (columnAt(event->position().toPoint().x()) != 1)
        return;
    const TPropertyRow row = RowAt(item);
    const int x = event->position().toPoint().x() - columnViewportPosition(1);
    if (row && row->EditorKind() == TPropertyEditorKind::Boolean && x < StatusWidth + 4) {
        ToggleRow(item);
        return;
    }
    // A click on the value of the current row opens its editor.
    if (wasCurrent)
        editItem(item, 1);
}

void TInspectorList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (item && RowAt(item) && columnAt(event->position().toPoint().x()) == 1 && !RowAt(item)->HasSubProperties()) {
        // The editor the first click opened goes without handing its text.
        if (state() == QAbstractItemView::EditingState)
            if (QWidget *editor = indexWidget(currentIndex()))
                closeEditor(editor, QAbstractItemDelegate::NoHint);
        EditRow(item);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

bool TInspectorList::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && state() != QAbstractItemView::EditingState) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+A on the grid is the current value's (its editor opens with
        // the text selected), never the window's Select All.
        if ((key->matches(QKeySequence::Copy) && RowAt(currentItem())) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

// The text box of a cell editor (the editor itself, or the one inside a
// list's or a dialog's editor); null for none.
static QLineEdit *InspectorTextBox(QWidget *editor)
{
    if (!editor)
        return nullptr;
    QWidget *focus = editor;
    while (focus->focusProxy())
        focus = focus->focusProxy();
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    return nullptr;
}

void TInspectorList::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *item = currentItem();
    const TPropertyRow row = RowAt(item);
    if (row && state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(row->GetValue());
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter on an event without handler creates it.
            if (row->Kind() != pkProperty && row->GetValue().trimmed().isEmpty())
                EditRow(item);
            else if (row->HasSubProperties())
                item->setExpanded(!item->isExpanded());
            else
                editItem(item, 1);
            return;
        }
        if (event->key() == Qt::Key_F2) {
            editItem(item, 1);
            return;
        }
        // Ctrl+A right after a click on a value: the value's text, all of it.
        if (event->matches(QKeySequence::SelectAll)) {
            if (!row->HasSubProperties() && !row->IsReadOnly()) {
                const quint64 generation = FGeneration;
                editItem(item, 1);
                if (generation == FGeneration)
                    if (QLineEdit *line = InspectorTextBox(indexWidget(indexFromItem(item, 1))))
                        line->selectAll();
            }
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).unicode() > 31 && !(event->modifiers() & Qt::ControlModifier)
            && !row->HasSubProperties() && !row->IsReadOnly()) {
            FPendingText = text;
            const quint64 generation = FGeneration;
            editItem(item, 1);
            FPendingText.clear();
            // The view selects the whole text of an editor it opens: the
            // next key would replace the character just typed.
            QWidget *editor = generation == FGeneration ? indexWidget(indexFromItem(item, 1)) : nullptr;
            if (QLineEdit *line = InspectorTextBox(editor)) {
                line->deselect();
                line->end(false);
            }
            return;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- Look ----------------------------------------------------------------------------------

void TInspectorList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeWidget::drawRow(painter, option, index);
    if (!FSettings.ShowGrid && !FSettings.Themed)
        return;
    painter->save();
    painter->setPen(palette().color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    const int split = columnViewportPosition(1) - 1;
    painter->drawLine(QPoint(split, option.rect.top()), QPoint(split, option.rect.bottom()));
    painter->restore();
}

void TInspectorList::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    QTreeWidgetItem *item = itemFromIndex(index);
    if (!item)
        return;
    TInspectorRow row;
    row.Rect = QRect(0, rect.top(), columnWidth(0), rect.height());
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        ++row.Level;
    row.IndentStep = indentation();
    row.RowColor = palette().color(QPalette::Base);
    row.HighlightColor = palette().color(QPalette::Button);
    row.CategoryColor = colorOf(FSettings.CategoryBackground);
    if (!selectionModel()->isSelected(index)) {
        // Only the indent: the cells paint themselves over the rest.
        painter->save();
        painter->setClipRect(rect);
        TInspectorListLook::PaintRowBackground(*painter, row, true);
        painter->restore();
    }
    if (item->childCount() > 0)
        TInspectorListLook::PaintExpandGlyph(*painter, row, item->isExpanded(),
                                             FFolding);
    if (item == currentItem())
        TInspectorListLook::PaintCurrentRowMarker(*painter, row);
}

void TInspectorList::SetSplitPos(int pixels)
{
    if (header()->sectionSize(0) != pixels)
        header()->resizeSection(0, pixels);
}

int TInspectorList::SplitPos() const
{
    return header()->sectionSize(0);
}

void TInspectorList::SetReadOnly(bool readOnly)
{
    FReadOnly = readOnly;
}

void TInspectorList::SetRowHeight(int height)
{
    FRowHeight = height;
    doItemsLayout();
}

void TInspectorList::ApplySettings(const TInspectorListSettings &settings)
{
    FSettings = settings;
    FFolding = TInspectorListLook::ThemeFoldingBitmap();
    QPalette p = palette();
    if (const QColor background = colorOf(settings.Color); background.isValid())
        p.setColor(QPalette::Base, background);
    if (const QColor highlight = colorOf(settings.cHighlight); highlight.isValid())
        p.setColor(QPalette::Highlight, highlight);
    if (const QColor text = colorOf(settings.cHighlightText); text.isValid())
        p.setColor(QPalette::HighlightedText, text);
    setPalette(p);
    if (settings.Themed && settings.Font != QFont())
        setFont(settings.Font);
    if (settings.RowHeight > 0)
        SetRowHeight(settings.RowHeight);
    Refresh();
}
