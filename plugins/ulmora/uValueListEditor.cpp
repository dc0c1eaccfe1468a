/*
 * Implements a two-column table of keys and values, read and written as "key=value" lines.
 * TValueListDelegate builds the cell editors and asks the owner's optional callbacks which kind a
 * row needs, while the table forwards selection and double clicks to other callbacks. Cell edits
 * reach Changed through itemChanged; methods that touch several cells raise FFilling to silence
 * it, and AddRow and ExchangeRows then emit Changed once themselves. SetStrings and Clear replace
 * the content without emitting it.
 */
#include "plugins/ulmora/uValueListEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QToolButton>

// The editors of a value cell: a line edit (digits only for numeric rows),
// an editable combo box for a pick list, or a line edit with an ellipsis
// button.
class TValueListDelegate : public QStyledItemDelegate
{
public:
    explicit TValueListDelegate(TValueListEditor *owner)
        : QStyledItemDelegate(owner)
        , FOwner(owner)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() == 0) {
            // Returning no editor is what makes the key column read-only.
            if (!FOwner->FKeysEditable)
                return nullptr;
            return new QLineEdit(parent);
        }
        QStringList values;
        bool ellipsis = false;
        if (FOwner->OnGetPickList)
            FOwner->OnGetPickList(FOwner->Key(index.row()), values, ellipsis);
        // The ellipsis wins over a pick list when the callback sets both, and the numeric check is
        // reached only when it sets neither.
        if (ellipsis) {
            auto *box = new QWidget(parent);
            // Without a filled background the cell's own text could show through around the edit.
            box->setAutoFillBackground(true);
            auto *layout = new QHBoxLayout(box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            auto *edit = new QLineEdit(box);
            // setEditorData and setModelData find the inner edit by this name, so it must match
            // theirs.
            edit->setObjectName(QStringLiteral("edit"));
            layout->addWidget(edit);
            auto *button = new QToolButton(box);
            button->setText(QStringLiteral("..."));
            layout->addWidget(button);
            // The view gives focus to the box; the proxy passes it on, so typing goes to the edit.
            box->setFocusProxy(edit);
            TValueListEditor *owner = FOwner;
            const int row = index.row();
            // Stores the typed text first, so the handler sees the current value in the table,
            // then shows what the handler left there. Without that last step, closing the editor
            // would write the old text over the handler's result.
            QObject::connect(button, &QToolButton::clicked, owner, [owner, edit, row] {
                owner->SetValue(row, edit->text());
                if (owner->OnEditButtonClick)
                    owner->OnEditButtonClick();
                edit->setText(owner->Value(row));
            });
            return box;
        }
        if (!values.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(values);
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        // The pattern must match the whole text: "12" passes, "-1" and "1.5" do not, and an empty
        // cell is allowed. The edit owns the validator.
        if (FOwner->OnIsNumericRow && FOwner->OnIsNumericRow(index.row()))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        // The editor's own type tells which kind createEditor made; the plain box of the ellipsis
        // kind matches neither cast and is searched for its edit.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(text);
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
        else if (auto *inner = editor->findChild<QLineEdit *>(QStringLiteral("edit")))
            inner->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        else if (auto *inner = editor->findChild<QLineEdit *>(QStringLiteral("edit")))
            text = inner->text();
        // With unique keys, a key that another row already has is dropped and the cell keeps its
        // former text. The comparison is case-sensitive, the edited row is not compared with
        // itself, and empty keys may repeat.
        if (index.column() == 0 && FOwner->FUniqueKeys && !text.isEmpty())
            for (int row = 0; row < FOwner->rowCount(); ++row)
                if (row != index.row() && FOwner->Key(row) == text)
                    return;
        model->setData(index, text, Qt::EditRole);
    }

private:
    TValueListEditor *FOwner;
};

TValueListEditor::TValueListEditor(QWidget *parent)
    : QTableWidget(0, 2, parent)
{
    // A view does not take ownership of its delegate, so the delegate gets the table as its parent
    // and is deleted with it.
    setItemDelegate(new TValueListDelegate(this));
    SetTitles(QStringLiteral("Key"), QStringLiteral("Value"));
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // DoubleClicked is left out on purpose of order: the cellDoubleClicked handler below opens the
    // editor itself, after OnDblClick has run.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    connect(this, &QTableWidget::itemChanged, this, [this] {
        if (!FFilling)
            emit Changed();
    });
    // The row is -1 when no cell is current, and the callback is not called then. It takes the
    // column first, the reverse of the signal.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (row >= 0 && OnSelectCell)
            OnSelectCell(column, row);
    });
    connect(this, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (OnDblClick)
            OnDblClick();
        // The handler may have written the cell; the editor opens on that.
        if (row < rowCount())
            editItem(item(row, column));
    });
}

void TValueListEditor::SetTitles(const QString &keyTitle, const QString &valueTitle)
{
    setHorizontalHeaderLabels({keyTitle, valueTitle});
}

// A cell can lack an item, for instance after setRowCount, and then reads as empty text.
QString TValueListEditor::Key(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? cell->text() : QString();
}

QString TValueListEditor::Value(int row) const
{
    const QTableWidgetItem *cell = item(row, 1);
    return cell ? cell->text() : QString();
}

// Rows outside the table are ignored. An existing item is changed in place and a missing one is
// created; outside a filling phase, a changed text emits Changed, as it also does in SetValue.
void TValueListEditor::SetKey(int row, const QString &key)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem *cell = item(row, 0))
        cell->setText(key);
    else
        setItem(row, 0, new QTableWidgetItem(key));
}

void TValueListEditor::SetValue(int row, const QString &value)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem *cell = item(row, 1))
        cell->setText(value);
    else
        setItem(row, 1, new QTableWidgetItem(value));
}

QStringList TValueListEditor::Strings() const
{
    QStringList lines;
    for (int row = 0; row < rowCount(); ++row)
        lines << Key(row) + QLatin1Char('=') + Value(row);
    return lines;
}

// Splits each line at its first "=": "a=b=c" gives the key "a" and the value "b=c". A line without
// "=" becomes a key with an empty value, which Strings writes back as "abc=" for "abc".
void TValueListEditor::SetStrings(const QStringList &lines)
{
    FFilling = true;
    // Going through zero rows discards all the old items before the new rows are made.
    setRowCount(0);
    setRowCount(int(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const QString &line = lines.at(row);
        const int eq = line.indexOf(QLatin1Char('='));
        setItem(row, 0, new QTableWidgetItem(eq < 0 ? line : line.left(eq)));
        setItem(row, 1, new QTableWidgetItem(eq < 0 ? QString() : line.mid(eq + 1)));
    }
    FFilling = false;
}

void TValueListEditor::Clear()
{
    SetStrings({});
}

int TValueListEditor::AddRow()
{
    const int row = rowCount();
    // Placing the two empty items would otherwise emit Changed for each, before the row is
    // complete.
    FFilling = true;
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem());
    setItem(row, 1, new QTableWidgetItem());
    FFilling = false;
    // Selecting the new row runs OnSelectCell before Changed is emitted.
    setCurrentCell(row, 0);
    emit Changed();
    return row;
}

void TValueListEditor::DeleteCurrentRow()
{
    // A lone row is removed even when no cell is current; with more rows, only the current one
    // goes.
    if (rowCount() <= 1)
        setRowCount(0);
    else if (currentRow() >= 0)
        removeRow(currentRow());
    emit Changed();
}

// Swaps the items of two rows and makes row b current, so the selection follows the content that
// was in row a: ExchangeRows(2, 1) moves row 2 up and keeps it selected. Equal or out-of-range
// rows do nothing.
void TValueListEditor::ExchangeRows(int a, int b)
{
    if (a < 0 || b < 0 || a >= rowCount() || b >= rowCount() || a == b)
        return;
    FFilling = true;
    for (int column = 0; column < 2; ++column) {
        // Both items are taken out first: takeItem hands over ownership, whereas setItem deletes
        // the item it replaces and refuses one that still belongs to a table.
        QTableWidgetItem *first = takeItem(a, column);
        QTableWidgetItem *second = takeItem(b, column);
        setItem(a, column, second);
        setItem(b, column, first);
    }
    FFilling = false;
    setCurrentCell(b, currentColumn() < 0 ? 0 : currentColumn());
    emit Changed();
}

void TValueListEditor::keyPressEvent(QKeyEvent *event)
{
    // While a cell is being edited, Insert goes on to the base class instead of adding a row.
    if (event->key() == Qt::Key_Insert && state() != QAbstractItemView::EditingState) {
        AddRow();
        return;
    }
    // Delete without Ctrl is left to the base class, so a row is not lost by a single key.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        DeleteCurrentRow();
        return;
    }
    QTableWidget::keyPressEvent(event);
}
