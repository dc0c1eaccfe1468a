/*
 * Edits a tree of items whose "name=value" lines live in the nodes themselves, as item data on
 * column 0. Selecting a node copies its lines into the value list; an edit there is written back
 * to the node at once and renews the node's text. FShowingNode separates these two directions, so
 * that filling the list does not count as an edit. The commands change the tree first and then
 * call SelectionChanged or set the current node, which brings list and buttons back in step.
 */
#include "plugins/ulmora/uArrayEditor.h"

#include "plugins/ulmora/uDialogButtons.h"
#include "plugins/ulmora/uTreeText.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The flag is kept apart from the lines because a node with an empty list of lines still has
// properties, while a node without the flag has none to edit.
constexpr int KHasPropertiesRole = Qt::UserRole + 1;
constexpr int KPropertiesRole = Qt::UserRole + 2;

// The platform's name-value rule: set the value of a name, appending the
// line when it is not there; an empty value removes the line.
void SetNameValue(QStringList &lines, const QString &name, const QString &value)
{
    // The first match wins. A line equal to the name but without an equals sign is not a match.
    int at = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).section(QLatin1Char('='), 0, 0) == name && lines.at(i).contains(QLatin1Char('='))) {
            at = i;
            break;
        }
    // With the lines "Email=", "Uri=", "Name=" and the name "Name", an empty value leaves the
    // first two lines, and the value "Author" turns the third into "Name=Author" in its old place.
    if (value.isEmpty()) {
        if (at >= 0)
            lines.removeAt(at);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (at >= 0)
        lines[at] = line;
    else
        lines << line;
}

QString NameValue(const QStringList &lines, const QString &name)
{
    for (const QString &line : lines) {
        // Only the first equals sign separates, so "Title=a=b" gives the value "a=b". A name that
        // is not found gives a null string, the same to isEmpty as an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq) == name)
            return line.mid(eq + 1);
    }
    return QString();
}

// The last node of the tree in tree order.
QTreeWidgetItem *LastNode(QTreeWidget *tree)
{
    // DeleteItem relies on the null result to tell that the tree is now empty.
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *node = tree->topLevelItem(tree->topLevelItemCount() - 1);
    while (node->childCount() > 0)
        node = node->child(node->childCount() - 1);
    return node;
}

}  // namespace

TArrayEditorDlg::TArrayEditorDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Items Editor"));
    resize(671, 397);

    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *itemsGroup = new QGroupBox(QStringLiteral("&Items"), this);
    auto *itemsLayout = new QHBoxLayout(itemsGroup);
    tvItems = new QTreeWidget(itemsGroup);
    tvItems->setObjectName(QStringLiteral("tvItems"));
    tvItems->setHeaderHidden(true);
    // Typing in the tree would change only the node's text and not its property lines, so the text
    // is changed through the value list.
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemsLayout->addWidget(tvItems, 1);
    auto *buttons = new QVBoxLayout;
    btnNewItem = new QPushButton(QStringLiteral("&New Item"), itemsGroup);
    // Enter adds an item here, which is why AddDialogButtons is told below not to make OK the
    // default.
    btnNewItem->setDefault(true);
    btnNewSubItem = new QPushButton(QStringLiteral("N&ew SubItem"), itemsGroup);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), itemsGroup);
    btnLoad = new QPushButton(QStringLiteral("&Load"), itemsGroup);
    // Hiding a button moves the ones below it up to its place.
    for (QPushButton *b : {btnNewItem, btnNewSubItem, btnDelete, btnLoad})
        buttons->addWidget(b);
    auto *arrows = new QHBoxLayout;
    sbUp = new QToolButton(itemsGroup);
    sbUp->setArrowType(Qt::UpArrow);
    sbUp->setToolTip(QStringLiteral("Up"));
    sbDown = new QToolButton(itemsGroup);
    sbDown->setArrowType(Qt::DownArrow);
    sbDown->setToolTip(QStringLiteral("Down"));
    arrows->addWidget(sbUp);
    arrows->addWidget(sbDown);
    arrows->addStretch();
    buttons->addLayout(arrows);
    buttons->addStretch();
    itemsLayout->addLayout(buttons);
    top->addWidget(itemsGroup, 1);

    veProperties = new TValueListEditor(this);
    veProperties->setObjectName(QStringLiteral("veProperties"));
    veProperties->SetTitles(QStringLiteral("Property"), QStringLiteral("Value"));
    veProperties->setColumnWidth(0, 150);
    veProperties->setColumnWidth(1, 165);
    veProperties->OnIsNumericRow = [this](int row) { return IsNumericRow(row); };
    top->addWidget(veProperties, 1);
    main->addLayout(top, 1);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblNote->hide();
    main->addWidget(lblNote);

    btnCodeEditor = new QPushButton(QStringLiteral("&Code Editor..."), this);
    btnCodeEditor->setVisible(false);
    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("array-editor"), TOKDefault::No);
    // Index 0 lies before the row's stretch: this button goes to the left edge while OK, Cancel
    // and Help stay at the right.
    closing.Row->insertWidget(0, btnCodeEditor);
    btnOK = closing.OK;
    btnCancel = closing.Cancel;
    btnHelp = closing.Help;

    pmItems = new QMenu(this);
    QAction *load = pmItems->addAction(QStringLiteral("&Load..."));
    QAction *save = pmItems->addAction(QStringLiteral("&Save..."));
    pmItems->addAction(QStringLiteral("&Code Editor..."))->setVisible(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmItems->popup(mapToGlobal(at)); });
    tvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its viewport's coordinates, so the viewport does the
    // mapping; the tree's own mapping would be off by its frame.
    connect(tvItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmItems->popup(tvItems->viewport()->mapToGlobal(at)); });

    const auto askLoad = [this] {
        const QString file = AskTreeTextToLoad(this);
        if (!file.isEmpty())
            LoadFromFile(file);
    };
    connect(btnLoad, &QPushButton::clicked, this, askLoad);
    connect(load, &QAction::triggered, this, askLoad);
    connect(save, &QAction::triggered, this, [this] {
        const QString file = AskTreeTextToSave(this);
        if (!file.isEmpty())
            SaveToFile(file);
    });

    connect(btnNewItem, &QPushButton::clicked, this, &TArrayEditorDlg::NewItem);
    connect(btnNewSubItem, &QPushButton::clicked, this, &TArrayEditorDlg::NewSubItem);
    connect(btnDelete, &QPushButton::clicked, this, &TArrayEditorDlg::DeleteItem);
    connect(sbUp, &QToolButton::clicked, this, &TArrayEditorDlg::MoveUp);
    connect(sbDown, &QToolButton::clicked, this, &TArrayEditorDlg::MoveDown);
    connect(tvItems, &QTreeWidget::currentItemChanged, this, &TArrayEditorDlg::SelectionChanged);
    connect(veProperties, &TValueListEditor::Changed, this, &TArrayEditorDlg::PropertiesChanged);
}

// Null is allowed and gives false, so callers can pass the current item unchecked.
bool TArrayEditorDlg::HasProperties(const QTreeWidgetItem *node)
{
    return node && node->data(0, KHasPropertiesRole).toBool();
}

QStringList TArrayEditorDlg::Properties(const QTreeWidgetItem *node)
{
    return HasProperties(node) ? node->data(0, KPropertiesRole).toStringList() : QStringList();
}

void TArrayEditorDlg::SetProperties(QTreeWidgetItem *node, const QStringList &lines)
{
    node->setData(0, KHasPropertiesRole, true);
    node->setData(0, KPropertiesRole, lines);
}

// Callers may fill the tree before the dialog is shown, so the buttons are matched to it here.
void TArrayEditorDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateStatus();
}

// The arrow buttons stay enabled at the ends of a list, because MoveUp and MoveDown check the
// bounds themselves. A change reported by Clear does no harm to a node: PropertiesChanged finds no
// current one and returns.
void TArrayEditorDlg::UpdateStatus()
{
    QTreeWidgetItem *node = tvItems->currentItem();
    btnNewSubItem->setEnabled(node != nullptr);
    btnDelete->setEnabled(node != nullptr);
    if (!node)
        veProperties->Clear();
}

void TArrayEditorDlg::SelectionChanged()
{
    QTreeWidgetItem *node = tvItems->currentItem();
    // While this is set, PropertiesChanged ignores what the value list reports; otherwise filling
    // the list could write its lines back to the node as an edit.
    FShowingNode = true;
    veProperties->SetStrings(Properties(node));
    FShowingNode = false;
    UpdateStatus();
}

void TArrayEditorDlg::PropertiesChanged()
{
    if (FShowingNode)
        return;
    QTreeWidgetItem *node = tvItems->currentItem();
    // Nodes made by NewSubItem have no lines, and an edit must not give them some.
    if (!HasProperties(node))
        return;
    const QStringList lines = veProperties->Strings();
    SetProperties(node, lines);
    // The text follows the key property: when its line is gone, the node's text becomes empty.
    node->setText(0, NameValue(lines, captionproperty));
}

bool TArrayEditorDlg::IsNumericRow(int row) const
{
    if (row < 0 || row >= defaultproperties.size())
        return false;
    return typeProperties.contains(defaultproperties.at(row) + QLatin1Char('n'));
}

// The new item becomes the last sibling of the selected one, or the last top-level item when
// nothing is selected. Without a naming handler the caption is empty, and SetNameValue then drops
// the key line from the copied defaults.
void TArrayEditorDlg::NewItem()
{
    QString caption;
    if (FOnGetNewItemCaption)
        FOnGetNewItemCaption(this, caption);
    QTreeWidgetItem *selected = tvItems->currentItem();
    QTreeWidgetItem *parent = selected ? selected->parent() : nullptr;
    auto *node = new QTreeWidgetItem;
    node->setText(0, caption);
    QStringList lines = defaultproperties;
    SetNameValue(lines, captionproperty, caption);
    // The lines must be in the node before it is made current, because the selection signal reads
    // them to fill the value list.
    SetProperties(node, lines);
    if (parent)
        parent->addChild(node);
    else
        tvItems->addTopLevelItem(node);
    tvItems->setCurrentItem(node);
    SelectionChanged();
}

// The node goes in as the first child, with no text and no property lines.
void TArrayEditorDlg::NewSubItem()
{
    QTreeWidgetItem *selected = tvItems->currentItem();
    if (!selected)
        return;
    auto *node = new QTreeWidgetItem;
    selected->insertChild(0, node);
    selected->setExpanded(true);
    tvItems->setCurrentItem(node);
    SelectionChanged();
}

void TArrayEditorDlg::DeleteItem()
{
    QTreeWidgetItem *selected = tvItems->currentItem();
    if (!selected)
        return;
    // Qt takes a deleted item out of its tree and deletes its children with it.
    delete selected;
    // The selection goes to the last node in tree order and not to a neighbour: with A, B and a
    // child B1 of B, deleting A selects B1.
    QTreeWidgetItem *last = LastNode(tvItems);
    tvItems->setCurrentItem(last);
    if (!last)
        tvItems->clearSelection();
    SelectionChanged();
}

// Moves stay among siblings: the first child does not leave its parent.
void TArrayEditorDlg::MoveUp()
{
    QTreeWidgetItem *node = tvItems->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int at = parent ? parent->indexOfChild(node) : tvItems->indexOfTopLevelItem(node);
    if (at <= 0)
        return;
    // A node taken out of the tree loses its expanded state and is no longer current, so both are
    // set again after the insertion.
    const bool expanded = node->isExpanded();
    if (parent) {
        parent->takeChild(at);
        parent->insertChild(at - 1, node);
    } else {
        tvItems->takeTopLevelItem(at);
        tvItems->insertTopLevelItem(at - 1, node);
    }
    node->setExpanded(expanded);
    tvItems->setCurrentItem(node);
}

void TArrayEditorDlg::MoveDown()
{
    QTreeWidgetItem *node = tvItems->currentItem();
    if (!node)
        return;
    QTreeWidgetItem *parent = node->parent();
    const int count = parent ? parent->childCount() : tvItems->topLevelItemCount();
    const int at = parent ? parent->indexOfChild(node) : tvItems->indexOfTopLevelItem(node);
    if (at < 0 || at >= count - 1)
        return;
    // The target index counts in the list without the node: for A, B, C with A moved from 0,
    // taking it leaves B, C, and inserting at 1 gives B, A, C.
    const bool expanded = node->isExpanded();
    if (parent) {
        parent->takeChild(at);
        parent->insertChild(at + 1, node);
    } else {
        tvItems->takeTopLevelItem(at);
        tvItems->insertTopLevelItem(at + 1, node);
    }
    node->setExpanded(expanded);
    tvItems->setCurrentItem(node);
}

bool TArrayEditorDlg::LoadFromFile(const QString &fileName)
{
    const bool loaded = LoadTreeText(tvItems, fileName);
    // Runs whether or not the load succeeded, since the value list must match whatever node is
    // current now.
    SelectionChanged();
    return loaded;
}

bool TArrayEditorDlg::SaveToFile(const QString &fileName)
{
    return SaveTreeText(tvItems, fileName);
}
