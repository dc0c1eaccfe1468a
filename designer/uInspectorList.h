#pragma once
// One page of the object inspector: a two-column grid (name, value) of the
// rows a selection gives for the page's kinds (see uPropertyRows). Group
// rows fold their members under them.
//
// Editing: a value cell opens its editor when clicked (a text box, an
// editable drop-down of the row's values, a text box with a "..." button;
// secrets are typed unseen). Typing changes nothing; Enter or leaving the
// cell hands the text to the row, Escape drops it.
//
// A row's answers may wait (an HTML element's row asks its page, a design
// component's renders it or runs the engine), and events run during such a
// wait. So: the row is read before its editor is made (Qt's making of the
// editor asks it nothing); an editor's commit only hands its text over, and
// the row takes it once the editor is closed and the commit has returned;
// the rows are never read again (Refresh) inside a nested wait, but once it
// has returned; the items are looked up again after every answer. A row that refuses the
// text keeps its value and the refusal is announced (ValueRefused). A
// double click on a value (or Enter on an event without handler) runs the
// row's Edit; a click on a Boolean's check box toggles it; Ctrl+C copies the
// current row's value. Ctrl+A is the value's: in an open editor it selects
// the text, on a row it opens the editor with the text selected (never the
// window's Select All).

#include "shell/hub/uPropertyRows.h"
#include "designer/uOISettings.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <optional>

class TInspectorItem;

class TInspectorList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TInspectorList(QWidget *parent = nullptr);
    ~TInspectorList() override;

    // ---- What the grid lists
    void SetTypeKinds(TPropertyKinds kinds);
    TPropertyKinds TypeKinds() const { return FKinds; }
    // The objects whose rows the grid lists (rows re-read at once).
    void SetSelection(const QList<QObject *> &selection);
    QList<QObject *> Selection() const;
    // Reads the rows again (keeps the current row by name when it can).
    // An open editor stays open with its typing when the rows are of the
    // same objects again and its row is there; otherwise it hands its text
    // over, as when the cell is left. Inside a nested wait, once it has
    // returned.
    void Refresh();
    // Shows the rows' values again (the rows stay).
    void UpdateValues();
    // Rows the settings hide (read-only ones when they are not shown).
    int HiddenCount() const { return FHidden; }

    // ---- Rows
    TPropertyRow RowAt(QTreeWidgetItem *item) const;
    TPropertyRow CurrentRow() const { return RowAt(currentItem()); }
    // The row's item by name path ("Font" or "Font.Size"); null when absent.
    QTreeWidgetItem *FindItem(const QString &path) const;
    // The parent row's name of the current row (empty for a top-level row
    // and for a row under a category's item).
    QString CurrentParentName() const;
    // Hands a text to a row as an accepted edit; false (and ValueRefused)
    // when the row refuses it.
    bool AcceptValue(QTreeWidgetItem *item, const QString &text);
    // The open cell editor of the current row (null without one).
    QWidget *OpenEditor() const;
    // The editor kind the last reading of the values found for the item.
    static TPropertyEditorKind KindOf(const QTreeWidgetItem *item);
    // The row's Edit (double click, the "..." button, Enter on an event).
    bool EditRow(QTreeWidgetItem *item);
    // A click on a Boolean's check box.
    bool ToggleRow(QTreeWidgetItem *item);
    // Where the current row shows its "..." button, at the right end of
    // its value (viewport coordinates); empty for any other row and for a
    // row without a dialog. A click on it runs the row's Edit.
    QRect EllipsisRect(QTreeWidgetItem *item) const;
    // The width of the "..." button, painted or in the cell's editor.
    static constexpr int EllipsisWidth = 20;
    // Text typed elsewhere (on a design) starts the current row's editor
    // with it (the first row that can be edited when none is current);
    // false when no row can take it.
    bool TypeIntoCurrentRow(const QString &text);

    // ---- Arrangement
    // The rows of the library's components by name, or under the
    // categories they stand in (a category's item gathering them; a row
    // of several categories under each). Rows of hidden categories are
    // never listed.
    enum class TArrangement { ByName, ByCategory };
    TArrangement Arrangement() const { return FArrangement; }
    void SetArrangement(TArrangement arrangement);
    // The categories the View menu offers for this grid.
    QStringList CategoryNames() const { return FCategoryNames; }
    void SetCategoryNames(const QStringList &names);
    // An item that gathers the rows of a category.
    static bool IsCategoryItem(const QTreeWidgetItem *item);

    // ---- Look
    void SetSplitPos(int pixels);
    int SplitPos() const;
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return FReadOnly; }
    void ApplySettings(const TInspectorListSettings &settings);
    const TInspectorListSettings &Settings() const { return FSettings; }
    void SetRowHeight(int height);
    int RowHeight() const { return FRowHeight; }

    // Whether the grid takes new rows now (false: a component of the
    // selection is not ready; the grid waits).
    std::function<bool(const QList<QObject *> &selection)> OnAllowUpdate;

signals:
    void SelectionRowChanged();
    void SplitPosChanged(int pixels);
    void PropertyListUpdated();
    void RowClicked();
    void ValueRefused(const QString &message);
    // A row took a new value.
    void ValueChanged();

protected:
    // Ctrl+C on a row (not while its editor is open) copies the row's value
    // rather than running the window's Copy command; Ctrl+A is the row's
    // too.
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // An editor asked for from outside the grid (editItem) opens as the
    // grid's own do (openEditor): every answer of the row first.
    using QTreeWidget::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Closing an editor sets the text it handed over (its commit has
    // returned by then); Tab and Shift+Tab open the next row's editor.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The indent of a row: its background, expand glyph and the current
    // row's marker as the IDE's property lists paint them.
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

private:
    struct TRowNode;
    QList<TRowNode> readRows(const TPropertyRows &rows, bool topLevel) const;
    void refreshRows();
    // What a cell editor opens with, read from its row before Qt makes it.
    struct TEditorFacts
    {
        QTreeWidgetItem *Item = nullptr;
        TPropertyRow Row;
        // The objects the grid listed then.
        QList<QPointer<QObject>> Selection;
        TPropertyEditorKind Kind = TPropertyEditorKind::Text;
        QStringList Values;
        QString Value;
        bool Password = false;
        // The text the editor opens with instead of the value: the key
        // that opened it, or what was typed into it before the rows were
        // read again.
        std::optional<QString> Typed;
    };
    // Opens the item's editor (with the text typed, when a key opened it);
    // false when the row cannot be edited or the grid changed meanwhile.
    bool openEditor(QTreeWidgetItem *item, const QString &typed = QString());
    const TEditorFacts *openingFacts(QTreeWidgetItem *item) const;
    // The item again after an answer: itself while the rows were not read
    // again, else the item of the same name (null when gone).
    QTreeWidgetItem *itemAgain(QTreeWidgetItem *item, const QString &path, quint64 generation) const;
    // The text an editor's commit handed over, and its row.
    struct THandedOver
    {
        TPropertyRow Row;
        QString Text;
    };
    bool acceptRowValue(const TPropertyRow &row, const QString &text);
    void fill(QTreeWidgetItem *parent, const QList<TRowNode> &nodes, const QStringList &expanded);
    QString pathOf(QTreeWidgetItem *item) const;
    bool answer(const QString &refusal);

    TPropertyKinds FKinds = pkProperty;
    TArrangement FArrangement = TArrangement::ByName;
    QStringList FCategoryNames;
    // Counts the readings of the rows (Refresh): a pass that finds it
    // changed after a row answered stops, its items may be gone.
    quint64 FGeneration = 0;
    QList<QPointer<QObject>> FSelection;
    int FHidden = 0;
    int FRowHeight = 16;
    bool FReadOnly = false;
    TInspectorListSettings FSettings;
    std::optional<TEditorFacts> FOpening;
    // What the open editor was opened with (none while no editor is open).
    std::optional<TEditorFacts> FEditing;
    std::optional<THandedOver> FHandedOver;
    bool FRefreshPutOff = false;
    // The theme's folding glyphs (null without a theme).
    QPixmap FFolding;
    friend class TInspectorDelegate;
};
