#include "designer/uInspectorList.h"

#include "designer/uDesignComponent.h"
#include "designer/uPropertyCategories.h"
#include "platform/ColorText.h"
#include "platform/Waiting.h"
#include "shell/look/uInspectorListLook.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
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
// The row's editor kind and the width of its own picture in front of the
// value, from the last reading of the values: painting, placing an editor
// and a click on a check box ask the row nothing (an HTML element's row
// asks its page, which runs events).
constexpr int KindRole = Qt::UserRole + 5;
constexpr int StatusRole = Qt::UserRole + 6;
// The value an open cell editor started with (a property of the editor):
// its commit compares with it and asks the row nothing.
const char OpenedValueProperty[] = "tessalyOpenedValue";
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

// An editor whose own event is being handled (its "..." button's click, a
// pick from its list, Enter in it) stays until that handling has returned:
// what the row then does with the value may run the event loop (its dialog,
// a render of the component), and the editor closed before would be deleted
// in there, under the code of the editor still on the stack. The delegate
// only hides a pinned editor (destroyEditor); the pin deletes it as it goes.
const char PinnedProperty[] = "tessalyPinned";
const char ReleasedProperty[] = "tessalyReleased";

class TEditorPin
{
public:
    explicit TEditorPin(QWidget *editor)
        : FEditor(editor), FOwn(editor && !editor->property(PinnedProperty).toBool())
    {
        if (FOwn)
            editor->setProperty(PinnedProperty, true);
    }
    ~TEditorPin()
    {
        if (!FOwn || !FEditor)
            return;
        FEditor->setProperty(PinnedProperty, QVariant());
        if (FEditor->property(ReleasedProperty).toBool())
            FEditor->deleteLater();
    }
    TEditorPin(const TEditorPin &) = delete;
    TEditorPin &operator=(const TEditorPin &) = delete;

private:
    QPointer<QWidget> FEditor;
    bool FOwn;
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

Q_DECLARE_METATYPE(std::shared_ptr<IProperty>)

// The cell editors and the painting of the value column.
class TInspectorDelegate : public QStyledItemDelegate
{
public:
    explicit TInspectorDelegate(TInspectorList *list) : QStyledItemDelegate(list), FList(list) {}

    // Made only while the grid opens an editor (TInspectorList::openEditor),
    // from what it read of the row before: nothing here asks the row, so
    // no event runs while Qt makes the editor.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        QTreeWidgetItem *item = FList->itemFromIndex(index);
        const TInspectorList::TEditorFacts *facts = FList->openingFacts(item);
        if (index.column() != 1 || !facts || FList->ReadOnly())
            return nullptr;
        QWidget *editor = nullptr;
        switch (facts->Kind) {
        case TPropertyEditorKind::List: {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(facts->Values);
            combo->setFrame(false);
            combo->setItemDelegate(new TListValueDelegate(facts->Row, combo));
            // A value chosen from the list is accepted at once (set once the
            // editor is closed, see closeEditor).
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo] {
                const TEditorPin pin(combo);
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
                const TEditorPin pin(dialog);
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
            if (facts->Password)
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

    // Only while the editor opens; later (a value shown again while it is
    // open) the text typed stays as it is.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const TInspectorList::TEditorFacts *facts = FList->openingFacts(FList->itemFromIndex(index));
        if (!facts)
            return;
        const QString value = facts->Value;
        editor->setProperty(OpenedValueProperty, value);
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
        if (facts->Typed) {
            if (auto *combo = qobject_cast<QComboBox *>(editor))
                combo->setEditText(*facts->Typed);
            else if (auto *edit = qobject_cast<QLineEdit *>(editor))
                edit->setText(*facts->Typed);
            else if (auto *dialog = dynamic_cast<TDialogEditor *>(editor))
                dialog->Edit->setText(*facts->Typed);
        }
    }

    // The text a cell editor holds.
    static QString EditorText(QWidget *editor)
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            return combo->currentText();
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            return edit->text();
        if (auto *dialog = dynamic_cast<TDialogEditor *>(editor))
            return dialog->Edit->text();
        return QString();
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const QString text = EditorText(editor);
        // The commit only hands the text over: the row takes it once the
        // editor is closed and the commit has returned (setting it may
        // wait for a page or render the component).
        const QVariant opened = editor->property(OpenedValueProperty);
        const TPropertyRow row = FList->RowAt(FList->itemFromIndex(index));
        if (row && opened.isValid() && text != opened.toString())
            FList->FHandedOver = TInspectorList::THandedOver{row, text};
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
            const TEditorPin pin(editor);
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

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Hidden by the grid already; deleted by its pin (see TEditorPin).
        if (editor->property(PinnedProperty).toBool()) {
            editor->setProperty(ReleasedProperty, true);
            return;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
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
    // Boolean, whose check box the grid draws), as the last reading of the
    // values found it: painting and placing an editor ask no row, since
    // some rows (an HTML element's) answer by asking the page, which runs
    // the event loop.
    int statusWidth(const QModelIndex &index) const
    {
        if (index.column() != 1)
            return 0;
        const QTreeWidgetItem *item = FList->itemFromIndex(index);
        return item ? std::max(0, item->data(1, StatusRole).toInt()) : 0;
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
        if (!editor || !row || FList->OpenEditor() != editor ||
            (row->Kind() == pkProperty && TInspectorList::KindOf(item) == TPropertyEditorKind::Text))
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
    // Never inside a nested wait: the code below it may be using the items
    // (a pass over the values, an editor being opened or closed). Once the
    // outermost wait has returned, the rows are read again.
    if (InsideNestedWait()) {
        if (!FRefreshPutOff) {
            FRefreshPutOff = true;
            RunOutsideWaits(this, [this] {
                FRefreshPutOff = false;
                Refresh();
            });
        }
        return;
    }
    // An open editor closes with the rows. When the rows are of the same
    // objects again, it opens again on its row with what was typed (the
    // user goes on typing); otherwise its text is handed over, as when the
    // cell is left, after the rows are read (setting it may wait).
    QWidget *editor = OpenEditor();
    std::optional<TEditorFacts> open = std::exchange(FEditing, std::nullopt);
    if (!editor) {
        refreshRows();
        return;
    }
    const QString path = pathOf(currentItem());
    const QString text = TInspectorDelegate::EditorText(editor);
    const QString opened = editor->property(OpenedValueProperty).toString();
    const TPropertyRow row = open ? open->Row : RowAt(currentItem());
    QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QPointer<TInspectorList> self(this);
    refreshRows();
    if (!self)
        return;
    // The same objects: those the editor was opened for, all still there.
    const bool same = open && open->Selection == FSelection
                      && std::all_of(FSelection.cbegin(), FSelection.cend(), [](const QPointer<QObject> &o) { return !o.isNull(); });
    QTreeWidgetItem *again = same ? FindItem(path) : nullptr;
    if (again) {
        if (again != currentItem())
            setCurrentItem(again, 1, QItemSelectionModel::ClearAndSelect);
        open->Item = again;
        open->Value = opened;
        open->Typed = text;
        FOpening = open;
        editItem(again, 1);
        FOpening.reset();
        if (QWidget *reopened = OpenEditor()) {
            open->Typed.reset();
            FEditing = open;
            // The caret after the text, as the user left it.
            if (QLineEdit *line = InspectorTextBox(reopened)) {
                line->deselect();
                line->end(false);
            }
            return;
        }
    }
    if (text != opened)
        acceptRowValue(row, text);
}

void TInspectorList::refreshRows()
{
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
        const int status = boolean || password ? 0 : row->GetStatusWidth();
        if (generation != FGeneration)
            return;
        item->setData(1, KindRole, int(kind));
        item->setData(1, StatusRole, status);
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
    return acceptRowValue(RowAt(item), text);
}

bool TInspectorList::acceptRowValue(const TPropertyRow &row, const QString &text)
{
    if (!row || row->IsReadOnly() || FReadOnly)
        return false;
    const QPointer<TInspectorList> self(this);
    const QObject *referenced = row->ReferencedObject();
    const QString refusal = row->SetValue(text);
    // Setting may have waited (a page, a render); the grid may be gone.
    if (!self)
        return refusal.isEmpty();
    const bool taken = answer(refusal);
    // A reference that names another object now shows that one's rows.
    if (taken && self && row->ReferencedObject() != referenced)
        QMetaObject::invokeMethod(this, &TInspectorList::Refresh, Qt::QueuedConnection);
    return taken;
}

const TInspectorList::TEditorFacts *TInspectorList::openingFacts(QTreeWidgetItem *item) const
{
    return FOpening && item && item == FOpening->Item ? &*FOpening : nullptr;
}

QWidget *TInspectorList::OpenEditor() const
{
    QTreeWidgetItem *item = currentItem();
    return item && state() == QAbstractItemView::EditingState ? indexWidget(indexFromItem(item, 1)) : nullptr;
}

TPropertyEditorKind TInspectorList::KindOf(const QTreeWidgetItem *item)
{
    return item ? TPropertyEditorKind(item->data(1, KindRole).toInt()) : TPropertyEditorKind::Text;
}

QTreeWidgetItem *TInspectorList::itemAgain(QTreeWidgetItem *item, const QString &path, quint64 generation) const
{
    return generation == FGeneration ? item : FindItem(path);
}

bool TInspectorList::openEditor(QTreeWidgetItem *item, const QString &typed)
{
    // Never inside a nested wait (the rows may be read again after it), and
    // every answer of the row first: a row may ask its page, which runs
    // events; Qt's making of the editor then asks the row nothing.
    if (!item || FReadOnly || InsideNestedWait())
        return false;
    const TPropertyRow row = RowAt(item);
    if (!row)
        return false;
    const QString path = pathOf(item);
    const quint64 generation = FGeneration;
    const QPointer<TInspectorList> self(this);
    TEditorFacts facts;
    facts.Row = row;
    facts.Selection = FSelection;
    if (!typed.isEmpty())
        facts.Typed = typed;
    const bool editable = !row->HasSubProperties() && !row->IsReadOnly();
    if (editable && self) {
        facts.Kind = row->EditorKind();
        facts.Password = facts.Kind == TPropertyEditorKind::Text && row->IsPassword();
        if (self && facts.Kind == TPropertyEditorKind::List)
            facts.Values = row->GetValues();
        if (self)
            facts.Value = row->GetValue();
    }
    if (!self || !editable || FReadOnly)
        return false;
    item = itemAgain(item, path, generation);
    if (!item || RowAt(item) != row)
        return false;
    facts.Item = item;
    FOpening = facts;
    editItem(item, 1);
    FOpening.reset();
    if (state() != QAbstractItemView::EditingState)
        return false;
    facts.Typed.reset();
    FEditing = facts;
    return true;
}

bool TInspectorList::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The grid's own triggers are off: a trigger of all kinds is a call of
    // editItem. While openEditor opens an editor, Qt makes it.
    if (!FOpening && trigger == QAbstractItemView::AllEditTriggers && index.column() == 1)
        if (QTreeWidgetItem *item = itemFromIndex(index))
            return openEditor(item);
    return QTreeWidget::edit(index, trigger, event);
}

void TInspectorList::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab go on to the row below or above, opened as every
    // editor is (see openEditor).
    QString next;
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        QTreeWidgetItem *current = currentItem();
        QTreeWidgetItem *to = !current ? nullptr
                              : hint == QAbstractItemDelegate::EditNextItem ? itemBelow(current) : itemAbove(current);
        while (to && IsCategoryItem(to))
            to = hint == QAbstractItemDelegate::EditNextItem ? itemBelow(to) : itemAbove(to);
        if (to)
            next = pathOf(to);
        hint = QAbstractItemDelegate::NoHint;
    }
    QTreeWidget::closeEditor(editor, hint);
    FEditing.reset();
    // The text the editor handed over is set now that its commit has
    // returned and the editor is closed.
    const std::optional<THandedOver> handed = std::exchange(FHandedOver, std::nullopt);
    const QPointer<TInspectorList> self(this);
    if (handed) {
        if (InsideNestedWait()) {
            // Closed by an event inside a wait (the window lost the focus):
            // set once the wait has returned.
            RunOutsideWaits(this, [this, handed] { acceptRowValue(handed->Row, handed->Text); });
            return;
        }
        acceptRowValue(handed->Row, handed->Text);
    }
    if (!self || next.isEmpty())
        return;
    if (QTreeWidgetItem *to = FindItem(next)) {
        setCurrentItem(to, 1, QItemSelectionModel::ClearAndSelect);
        openEditor(to);
    }
}

bool TInspectorList::EditRow(QTreeWidgetItem *item)
{
    const TPropertyRow row = RowAt(item);
    if (!row || row->IsReadOnly() || FReadOnly || row->HasSubProperties())
        return false;
    const QPointer<TInspectorList> self(this);
    const QString refusal = row->Edit();
    if (!self)
        return refusal.isEmpty();
    return answer(refusal);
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
    if (!row || FReadOnly || KindOf(item) != TPropertyEditorKind::Boolean || row->IsReadOnly())
        return false;
    const QPointer<TInspectorList> self(this);
    const QString refusal = row->StatusClick();
    if (!self)
        return refusal.isEmpty();
    return answer(refusal);
}

bool TInspectorList::TypeIntoCurrentRow(const QString &text)
{
    // Whether a row can be edited asks it (a page, maybe): the items are
    // walked by name, and each is looked up again after its row answered.
    if (FReadOnly || InsideNestedWait())
        return false;
    const QPointer<TInspectorList> self(this);
    auto editable = [this](QTreeWidgetItem *item) {
        const TPropertyRow row = RowAt(item);
        return row && !row->HasSubProperties() && !row->IsReadOnly();
    };
    QStringList paths;
    if (QTreeWidgetItem *current = currentItem())
        paths << pathOf(current);
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (!IsCategoryItem(*it))
            paths << pathOf(*it);
    for (const QString &path : std::as_const(paths)) {
        QTreeWidgetItem *item = FindItem(path);
        if (!item)
            continue;
        const bool can = editable(item);
        if (!self)
            return false;
        if (!can)
            continue;
        item = FindItem(path);
        if (!item)
            continue;
        if (item != currentItem())
            setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        return openEditor(item, text);
    }
    return false;
}

// ---- Mouse and keys ------------------------------------------------------------------------

void TInspectorList::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    const bool wasCurrent = item && item == currentItem();
    // The "..." button the current row showed runs its dialog.
    if (wasCurrent && event->button() == Qt::LeftButton && EllipsisRect(item).contains(event->position().toPoint())) {
        const QString path = pathOf(item);
        const QPointer<TInspectorList> self(this);
        QTreeWidget::mousePressEvent(event);
        if (self)
            emit RowClicked();
        if (self)
            if (QTreeWidgetItem *target = FindItem(path))
                EditRow(target);
        return;
    }
    const QString path = item ? pathOf(item) : QString();
    const quint64 generation = FGeneration;
    const QPointer<TInspectorList> self(this);
    // Leaving another row's editor sets its value here (see closeEditor),
    // and the row clicked is looked up again after that.
    QTreeWidget::mousePressEvent(event);
    if (!self || !item || event->button() != Qt::LeftButton)
        return;
    emit RowClicked();
    if (!self)
        return;
    item = itemAgain(item, path, generation);
    if (!item || columnAt(event->position().toPoint().x()) != 1)
        return;
    const int x = event->position().toPoint().x() - columnViewportPosition(1);
    if (RowAt(item) && KindOf(item) == TPropertyEditorKind::Boolean && x < StatusWidth + 4) {
        ToggleRow(item);
        return;
    }
    // A click on the value of the current row opens its editor.
    if (wasCurrent)
        openEditor(item);
}

void TInspectorList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    if (item && RowAt(item) && columnAt(event->position().toPoint().x()) == 1 && !RowAt(item)->HasSubProperties()) {
        // The editor the first click opened goes without handing its text.
        if (state() == QAbstractItemView::EditingState)
            if (QWidget *editor = OpenEditor()) {
                QTreeWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
                FEditing.reset();
            }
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

void TInspectorList::keyPressEvent(QKeyEvent *event)
{
    QTreeWidgetItem *item = currentItem();
    const TPropertyRow row = RowAt(item);
    if (row && state() != QAbstractItemView::EditingState) {
        // A row's answers may wait for its page: the item is looked up
        // again after them.
        const QString path = pathOf(item);
        const quint64 generation = FGeneration;
        const QPointer<TInspectorList> self(this);
        if (event->matches(QKeySequence::Copy)) {
            QApplication::clipboard()->setText(row->GetValue());
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Enter on an event without handler creates it.
            const bool create = row->Kind() != pkProperty && row->GetValue().trimmed().isEmpty();
            if (!self || !(item = itemAgain(item, path, generation)))
                return;
            if (create)
                EditRow(item);
            else if (row->HasSubProperties())
                item->setExpanded(!item->isExpanded());
            else
                openEditor(item);
            return;
        }
        if (event->key() == Qt::Key_F2) {
            openEditor(item);
            return;
        }
        // Ctrl+A right after a click on a value: the value's text, all of it.
        if (event->matches(QKeySequence::SelectAll)) {
            if (openEditor(item))
                if (QLineEdit *line = InspectorTextBox(OpenEditor()))
                    line->selectAll();
            return;
        }
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).unicode() > 31 && !(event->modifiers() & Qt::ControlModifier)) {
            // The view selects the whole text of an editor it opens: the
            // next key would replace the character just typed.
            if (openEditor(item, text)) {
                if (QLineEdit *line = InspectorTextBox(OpenEditor())) {
                    line->deselect();
                    line->end(false);
                }
                return;
            }
            if (!self)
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
