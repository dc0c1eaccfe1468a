#pragma once
// The Tool Palette's list: for every registry page whose context is shown,
// a category row followed by one button row per visible entry of the page.
// Categories fold; a search filter keeps the buttons whose display name
// holds the text. Selecting a component button chooses its class for
// placing in the designer manager, and a choice made elsewhere shows here.
// Its looks (item styles, background and per-category colours) are set by
// the palette's options.

#include <QColor>
#include <QFont>
#include <QList>
#include <QTreeWidget>

class QMimeData;

struct TPaletteEntry;

// How one kind of row is drawn.
struct TPaletteItemStyle
{
    QColor Background;
    QColor Text;
    QColor Gradient;
    bool GradientVertical = false;
    QColor Border;
    bool Bold = false;
    bool PlainRectangle = false;
    QFont Font;
    bool HasFont = false;
};

struct TPaletteStyles
{
    TPaletteItemStyle Category, CategorySelected, CategoryHot;
    TPaletteItemStyle Item, ItemSelected, ItemHot;
    QColor Background;
    QColor BackgroundGradient;
    bool BackgroundGradientVertical = false;
    // Categories take colours of their own from the table (by row).
    bool PerCategoryColors = false;
    // Each a colour and its shade.
    QList<QPair<QColor, QColor>> CategoryColors;
    bool CaptionOnlyBorder = true;
    bool PlusMinusIcons = true;
};

class TPaletteToolList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TPaletteToolList(QWidget *parent = nullptr);

    // The shown contexts, "+"-separated ("Components", "HTML+Repository").
    QString Category() const { return FCategory; }
    bool NonVisualOnly() const { return FNonVisualOnly; }
    void SetCategory(const QString &category, bool nonVisualOnly);
    QStringList Contexts() const { return FContexts; }
    bool ShowsContext(const QString &context) const;
    // Whether the list holds the pages of a context: the shown contexts,
    // the designer's components too while designer items are always
    // shown, the New-gallery items ("Repository") only while wizards are.
    bool ListsContext(const QString &context) const;

    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool filtered);
    QString FilterString() const { return FFilterString; }
    void SetFilterString(const QString &text);

    bool AutoCollapse = true;
    bool AllowArrange() const { return FAllowArrange; }
    void SetAllowArrange(bool allow);
    // An open category's caption stands upright in a band beside its
    // buttons instead of in its row.
    bool VerticalGroups = false;
    // The width of that band.
    static constexpr int GroupBandWidth = 18;
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool show);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // Buttons carry their name as a hint; changing it rebuilds the rows.
    bool ShowHints() const { return FShowHints; }
    void SetShowHints(bool show);
    // The designer's components listed in every context (also beside the
    // code), and the New-gallery items ("wizards") listed at all.
    bool AlwaysShowDesignerItems = false;
    bool ShowWizards = true;

    TPaletteStyles Styles;

    // Builds the rows from the registry again (keeps the selected entry).
    void Rebuild();
    void ExpandAllCategories();
    void CollapseAllCategories();

    static bool IsCategory(const QTreeWidgetItem *item);
    // The page text of a category row, or of a button row's category.
    static QString ItemPage(const QTreeWidgetItem *item);
    TPaletteEntry *ItemEntry(const QTreeWidgetItem *item) const;
    // What a drag of the row carries (the caller owns it): a component's
    // class for a page it is dropped on, and the row for arranging when
    // that is allowed; null for a row that cannot be dragged.
    QMimeData *DragData(QTreeWidgetItem *item) const;
    QTreeWidgetItem *CategoryItem(const QString &page) const;
    QTreeWidgetItem *EntryItem(const TPaletteEntry *entry) const;
    // The button rows, in order.
    QList<QTreeWidgetItem *> ButtonItems() const;
    // The selected button row (null for none or a category).
    QTreeWidgetItem *SelectedButton() const;
    // Selects the button (null: none) without placing anything.
    void SelectButton(QTreeWidgetItem *item);
    // Any available entry of the shown contexts is hidden.
    bool HasHiddenEntries() const;
    // Every category row followed by its button rows, folded or not.
    QList<QTreeWidgetItem *> Rows() const;
    // The colour the row's background (text: its caption) is drawn with
    // now: selected, under the mouse or plain.
    QColor RowColor(const QTreeWidgetItem *item, bool text) const;

    // The colour a category row is drawn with (its own colour, or the
    // style's).
    QColor CategoryColor(const QTreeWidgetItem *category) const;

signals:
    // The rows were rebuilt.
    void PaletteChanged();
    // A double click on a row (after the selection it made).
    void ItemDoubleClicked(QTreeWidgetItem *item);
    // Printable text typed while the list has the focus (the search box
    // takes it).
    void TextTyped(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The right button only opens the menu: it chooses nothing for placing.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // A component entry carries its class to a page it is dropped on.
    void startDrag(Qt::DropActions supportedActions) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // A row in its style within the option's rectangle; a category whose
    // caption stands in the band beside its buttons shows its glyph only.
    void drawRowContent(QPainter *painter, const QStyleOptionViewItem &option, QTreeWidgetItem *item,
                        bool captionInBand) const;
    bool entryShown(const TPaletteEntry *entry) const;
    // The band beside an open category's buttons, in viewport pixels
    // (empty while the category is folded or has no buttons).
    QRect groupBand(const QTreeWidgetItem *category) const;
    bool rowHot(const QRect &rect) const;
    const TPaletteItemStyle &rowStyle(const QTreeWidgetItem *item, bool selected, bool hot) const;
    QColor rowBackground(const QTreeWidgetItem *item, const TPaletteItemStyle &style) const;
    void chosenClassChanged(const QString &className);
    void selectionChanged();

    QString FCategory;
    QStringList FContexts;
    bool FNonVisualOnly = false;
    bool FFiltered = false;
    QString FFilterString;
    bool FAllowArrange = true;
    bool FShowCaptions = true;
    int FItemHeight = 20;
    bool FRebuilding = false;
    bool FShowHints = true;
    // Expanding every category at once folds none of them again.
    bool FExpandingAll = false;
};
