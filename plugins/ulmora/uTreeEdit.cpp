/*
 * Implements a dialog that edits a tree of nodes, each with a text, three indices and a tag. The
 * text is the node's own, and the numbers live in item data roles on column 0, so the tree is the
 * only store and the line edits merely mirror the current node. A change of current node runs
 * SelectionChanged, which fills the edits; typing runs FieldChanged, which writes the value to
 * that node at once. Loading and saving go through the tree text functions, which carry only texts
 * and levels.
 */
#include "plugins/ulmora/uTreeEdit.h"

#include "plugins/ulmora/uDialogButtons.h"
#include "plugins/ulmora/uTreeText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Custom data starts at Qt::UserRole; each field needs a role of its own, since SetFields, the
// readers and FieldChanged all address column 0.
constexpr int KImageIndexRole = Qt::UserRole + 10;
constexpr int KSelectedIndexRole = Qt::UserRole + 11;
constexpr int KStateIndexRole = Qt::UserRole + 12;
constexpr int KTagRole = Qt::UserRole + 13;

// Gives the fallback for a null node as well as for a node whose role was never set, so nodes
// created without NewNode read as -1 through the index getters.
int IntOr(const QTreeWidgetItem *node, int role, int fallback)
{
    if (!node)
        return fallback;
    const QVariant value = node->data(0, role);
    return value.isValid() ? value.toInt() : fallback;
}

}  // namespace

int TTreeEditDlg::ImageIndex(const QTreeWidgetItem *node)
{
    return IntOr(node, KImageIndexRole, -1);
}

int TTreeEditDlg::SelectedIndex(const QTreeWidgetItem *node)
{
    return IntOr(node, KSelectedIndexRole, -1);
}

int TTreeEditDlg::StateIndex(const QTreeWidgetItem *node)
{
    return IntOr(node, KStateIndexRole, -1);
}

qint64 TTreeEditDlg::Tag(const QTreeWidgetItem *node)
{
    // An unset role gives an invalid QVariant, which toLongLong turns into 0, the same tag a new
    // node has.
    return node ? node->data(0, KTagRole).toLongLong() : 0;
}

void TTreeEditDlg::SetFields(QTreeWidgetItem *node, int imageIndex, int selectedIndex, int stateIndex, qint64 tag)
{
    node->setData(0, KImageIndexRole, imageIndex);
    node->setData(0, KSelectedIndexRole, selectedIndex);
    node->setData(0, KStateIndexRole, stateIndex);
    node->setData(0, KTagRole, tag);
}

// The node belongs to no tree yet; the caller must insert it, and the tree owns it from then on.
QTreeWidgetItem *TTreeEditDlg::NewNode()
{
    auto *node = new QTreeWidgetItem;
    SetFields(node, -1, -1, -1, 0);
    return node;
}

TTreeEditDlg::TTreeEditDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Items Editor"));
    resize(520, 340);
    auto *main = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *itemsGroup = new QGroupBox(QStringLiteral("&Items"), this);
    auto *itemsLayout = new QHBoxLayout(itemsGroup);
    tvItems = new QTreeWidget(itemsGroup);
    tvItems->setObjectName(QStringLiteral("tvItems"));
    tvItems->setHeaderHidden(true);
    tvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    itemsLayout->addWidget(tvItems, 1);
    auto *buttons = new QVBoxLayout;
    btnNewItem = new QPushButton(QStringLiteral("&New Item"), itemsGroup);
    btnNewItem->setDefault(true);
    btnNewSubItem = new QPushButton(QStringLiteral("N&ew SubItem"), itemsGroup);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), itemsGroup);
    btnLoad = new QPushButton(QStringLiteral("&Load"), itemsGroup);
    for (QPushButton *b : {btnNewItem, btnNewSubItem, btnDelete, btnLoad})
        buttons->addWidget(b);
    buttons->addStretch();
    itemsLayout->addLayout(buttons);
    top->addWidget(itemsGroup, 1);

    auto *fieldsGroup = new QGroupBox(QStringLiteral("Item Properties"), this);
    auto *form = new QFormLayout(fieldsGroup);
    // Builds one labelled edit and routes its typing to FieldChanged, which recognises the field
    // by comparing pointers. The pointer is captured by value because the local variable is gone
    // when the signal arrives.
    const auto field = [&](const QString &label, const char *name) {
        auto *edit = new QLineEdit(fieldsGroup);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
        // textEdited reports only typing by the user, while textChanged would also fire for each
        // setText in SelectionChanged.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { FieldChanged(edit); });
        return edit;
    };
    edText = field(QStringLiteral("&Text:"), "edText");
    edImageIndex = field(QStringLiteral("I&mage Index:"), "edImageIndex");
    edSelectedIndex = field(QStringLiteral("&Selected Index:"), "edSelectedIndex");
    edStateIndex = field(QStringLiteral("State Inde&x:"), "edStateIndex");
    edTag = field(QStringLiteral("T&ag:"), "edTag");
    top->addWidget(fieldsGroup);
    main->addLayout(top, 1);

    const TDialogButtons closing = AddDialogButtons(this, main, QStringLiteral("items-editor"), TOKDefault::No);
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;

    pmItems = new QMenu(this);
    QAction *load = pmItems->addAction(QStringLiteral("&Load..."));
    QAction *save = pmItems->addAction(QStringLiteral("&Save..."));
    tvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view reports the position in viewport coordinates, so it is mapped through the
    // viewport and not through the tree widget.
    connect(tvItems, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmItems->popup(tvItems->viewport()->mapToGlobal(at)); });
    // Shared by the Load button and the menu's Load entry; an empty name means the user cancelled,
    // and the tree is left alone.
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

    connect(btnNewItem, &QPushButton::clicked, this, &TTreeEditDlg::NewItem);
    connect(btnNewSubItem, &QPushButton::clicked, this, &TTreeEditDlg::NewSubItem);
    connect(btnDelete, &QPushButton::clicked, this, &TTreeEditDlg::DeleteItem);
    connect(tvItems, &QTreeWidget::currentItemChanged, this, &TTreeEditDlg::SelectionChanged);
    // The tree is still empty here, so this starts the dialog with the fields, New SubItem and
    // Delete disabled.
    UpdateStatus();
}

void TTreeEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refills the fields at each showing: SetFields called on the node that is already current
    // does not signal a change of current item, so the edits could hold older numbers.
    SelectionChanged();
}

// New Item and Load are left out of the list because they work without a current node.
void TTreeEditDlg::UpdateStatus()
{
    const bool selected = tvItems->currentItem() != nullptr;
    for (QWidget *w : std::initializer_list<QWidget *>{btnNewSubItem, btnDelete, edText, edImageIndex,
                                                       edSelectedIndex, edStateIndex, edTag})
        w->setEnabled(selected);
}

// Copies the current node into the edits, or empties them when there is none, then updates what is
// enabled. FFilling makes FieldChanged ignore calls during the copy, so half-filled edits are not
// written back.
void TTreeEditDlg::SelectionChanged()
{
    QTreeWidgetItem *node = tvItems->currentItem();
    FFilling = true;
    if (node) {
        edText->setText(node->text(0));
        edImageIndex->setText(QString::number(ImageIndex(node)));
        edSelectedIndex->setText(QString::number(SelectedIndex(node)));
        edStateIndex->setText(QString::number(StateIndex(node)));
        edTag->setText(QString::number(Tag(node)));
    } else {
        for (QLineEdit *edit : {edText, edImageIndex, edSelectedIndex, edStateIndex, edTag})
            edit->clear();
    }
    FFilling = false;
    UpdateStatus();
}

// This version accepts any input: " 12 " gives 12, while "", "-" or "abc" gives 0. An override
// that returns false makes FieldChanged keep the stored index.
bool TTreeEditDlg::ReadIndex(const QString &text, int &value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    return true;
}

void TTreeEditDlg::FieldChanged(QLineEdit *edit)
{
    QTreeWidgetItem *node = tvItems->currentItem();
    if (FFilling || !node)
        return;
    if (edit == edText) {
        node->setText(0, edText->text());
        return;
    }
    if (edit == edTag) {
        bool ok = false;
        const qint64 tag = edTag->text().trimmed().toLongLong(&ok);
        // Text that is no number, or too large for 64 bits, stores 0.
        node->setData(0, KTagRole, ok ? tag : 0);
        return;
    }
    int value = 0;
    if (!ReadIndex(edit->text(), value))
        return;
    // Text and tag have returned above, so an edit that is neither of the first two here is the
    // state index.
    const int role = edit == edImageIndex ? KImageIndexRole
                     : edit == edSelectedIndex ? KSelectedIndexRole
                                               : KStateIndexRole;
    node->setData(0, role, value);
}

void TTreeEditDlg::NewItem()
{
    QTreeWidgetItem *selected = tvItems->currentItem();
    QTreeWidgetItem *node = NewNode();
    // The new node becomes the last sibling of the current one; with no current node, or a
    // top-level one, it goes to the end of the top level.
    if (selected && selected->parent())
        selected->parent()->addChild(node);
    else
        tvItems->addTopLevelItem(node);
    // Making the node current runs SelectionChanged, which enables edText; this must come before
    // setFocus, as a disabled edit cannot take the focus.
    tvItems->setCurrentItem(node);
    edText->setFocus();
}

void TTreeEditDlg::NewSubItem()
{
    QTreeWidgetItem *selected = tvItems->currentItem();
    if (!selected)
        return;
    QTreeWidgetItem *node = NewNode();
    // Unlike New Item, a sub-item goes in front of the existing children.
    selected->insertChild(0, node);
    selected->setExpanded(true);
    tvItems->setCurrentItem(node);
    edText->setFocus();
}

void TTreeEditDlg::DeleteItem()
{
    // Deleting an item takes it out of the tree together with its children, and deleting null does
    // nothing. The refresh afterwards shows whichever node is current then.
    delete tvItems->currentItem();
    SelectionChanged();
}

bool TTreeEditDlg::LoadFromFile(const QString &fileName)
{
    const bool loaded = LoadTreeText(tvItems, fileName);
    // Loaded nodes start with the fields of a new node.
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < tvItems->topLevelItemCount(); ++i)
        pending << tvItems->topLevelItem(i);
    // Works through the tree with an explicit list instead of recursion: each node taken off the
    // end adds its children, until every level is done.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *node = pending.takeLast();
        SetFields(node, -1, -1, -1, 0);
        for (int i = 0; i < node->childCount(); ++i)
            pending << node->child(i);
    }
    SelectionChanged();
    return loaded;
}

bool TTreeEditDlg::SaveToFile(const QString &fileName)
{
    return SaveTreeText(tvItems, fileName);
}
