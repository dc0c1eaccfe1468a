/*
 * Shows a key mapping as a tree of commands under their categories, with the keystrokes of the
 * current command below, and edits it in place. The widget keeps only a pointer to the mapping, so
 * the mapping must stay alive while it is set here. The command number stored in a row's
 * Qt::UserRole ties the row to its item; category rows carry none and read as 0. Adding or
 * removing a keystroke changes the mapping first, then the affected rows and the list, and then
 * emits Changed. After changes made elsewhere, Refresh rebuilds the tree.
 */
#include "editor/SyntKeyMappingEditor.h"

#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// Keystrokes are parted by semicolons, because the keys within one keystroke are already parted by
// commas.
QString keyStrokesText(const TSyntKeyCommandItem &item)
{
    QStringList texts;
    for (const TSyntKeyStroke &stroke : item.KeyStrokes)
        texts << TSyntKeyMappingEditor::KeyStrokeText(stroke);
    return texts.join(QStringLiteral("; "));
}

}  // namespace

TSyntKeyMappingEditor::TSyntKeyMappingEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);

    FCommands = new QTreeWidget(splitter);
    FCommands->setObjectName(QStringLiteral("Commands"));
    FCommands->setColumnCount(2);
    FCommands->setHeaderLabels({tr("Command"), tr("Keystrokes")});
    FCommands->setRootIsDecorated(true);
    FCommands->setUniformRowHeights(true);
    FCommands->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FCommands->header()->setSectionResizeMode(1, QHeaderView::Interactive);
    FCommands->header()->resizeSection(1, 160);
    FCommands->header()->setStretchLastSection(false);

    auto *lower = new QWidget(splitter);
    auto *grid = new QGridLayout(lower);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->addWidget(new QLabel(tr("Keystrokes of the command:"), lower), 0, 0, 1, 2);
    FKeyStrokes = new QListWidget(lower);
    FKeyStrokes->setObjectName(QStringLiteral("KeyStrokes"));
    grid->addWidget(FKeyStrokes, 1, 0, 3, 1);
    FRemove = new QPushButton(tr("&Remove"), lower);
    grid->addWidget(FRemove, 1, 1);
    grid->addWidget(new QLabel(tr("New keystroke:"), lower), 4, 0, 1, 2);
    FNewKeys = new QKeySequenceEdit(lower);
    FNewKeys->setObjectName(QStringLiteral("NewKeys"));
    grid->addWidget(FNewKeys, 5, 0);
    FAdd = new QPushButton(tr("A&dd"), lower);
    grid->addWidget(FAdd, 5, 1);
    grid->setRowStretch(3, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    connect(FCommands, &QTreeWidget::currentItemChanged, this, [this] { showKeyStrokes(); });
    connect(FAdd, &QPushButton::clicked, this, [this] {
        AddKeyStroke(KeyStrokeOf(FNewKeys->keySequence()));
        FNewKeys->clear();
    });
    // With no row chosen currentRow is -1, which RemoveKeyStroke ignores.
    connect(FRemove, &QPushButton::clicked, this, [this] { RemoveKeyStroke(FKeyStrokes->currentRow()); });
    connect(FKeyStrokes, &QListWidget::currentRowChanged, this,
            [this](int row) { FRemove->setEnabled(row >= 0); });
    showKeyStrokes();
}

void TSyntKeyMappingEditor::SetKeyMapping(TSyntKeyMapping *mapping)
{
    FMapping = mapping;
    Refresh();
}

void TSyntKeyMappingEditor::Refresh()
{
    // Read before fillCommands, which clears the tree and with it the current row.
    const int selected = SelectedCommand();
    fillCommands();
    if (selected)
        SelectCommand(selected);
    // The earlier command may be missing from the new mapping, or none was chosen; then the first
    // command row is taken, passing over category rows.
    if (!SelectedCommand())
        for (QTreeWidgetItemIterator it(FCommands); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() != 0) {
                FCommands->setCurrentItem(*it);
                break;
            }
    // Called directly because an empty tree sets no current row, so no signal would clear the old
    // keystrokes from the list.
    showKeyStrokes();
}

void TSyntKeyMappingEditor::fillCommands()
{
    // Keeps currentItemChanged from running showKeyStrokes while the tree is half built.
    const QSignalBlocker blocker(FCommands);
    FCommands->clear();
    if (!FMapping)
        return;
    // The commands under their categories: the known ones in their order,
    // then any other a mapping names, then those of no category.
    QStringList order = KeyCommandCategories();
    for (const TSyntKeyCommandItem &item : FMapping->Items)
        if (item.Command != 0 && !item.Category.isEmpty() && !order.contains(item.Category))
            order << item.Category;
    QHash<QString, QTreeWidgetItem *> groups;
    auto group = [&](const QString &category) {
        const QString name = category.isEmpty() ? QStringLiteral("Miscellaneous") : category;
        // A reference to the hash entry, so the row created below is stored for the next command
        // of the same category.
        QTreeWidgetItem *&row = groups[name];
        if (!row) {
            row = new QTreeWidgetItem({name});
            QFont bold = row->font(0);
            bold.setBold(true);
            row->setFont(0, bold);
            // Leaves out the selectable flag: a category is a heading and not a choice.
            row->setFlags(Qt::ItemIsEnabled);
        }
        return row;
    };
    for (const TSyntKeyCommandItem &item : FMapping->Items) {
        if (item.Command == 0)
            continue;
        auto *row = new QTreeWidgetItem(group(item.Category),
                                        {item.DisplayName.isEmpty() ? QString::number(item.Command) : item.DisplayName,
                                         keyStrokesText(item)});
        row->setData(0, Qt::UserRole, item.Command);
    }
    // Groups exist only for categories that hold a command, so the others give null and are not
    // shown. Every group made above has its name in this order, so no row is left without a tree.
    for (const QString &name : order)
        if (QTreeWidgetItem *row = groups.value(name))
            FCommands->addTopLevelItem(row);
    FCommands->expandAll();
}

// Gives 0 both for no current row and for a category row, so callers need only one test.
int TSyntKeyMappingEditor::SelectedCommand() const
{
    const QTreeWidgetItem *row = FCommands->currentItem();
    return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

void TSyntKeyMappingEditor::SelectCommand(int command)
{
    if (QTreeWidgetItem *row = commandRow(command))
        FCommands->setCurrentItem(row);
}

// Command 0 would match the first category row, which is why Refresh tests the number before it
// selects.
QTreeWidgetItem *TSyntKeyMappingEditor::commandRow(int command) const
{
    for (QTreeWidgetItemIterator it(FCommands); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == command)
            return *it;
    return nullptr;
}

void TSyntKeyMappingEditor::showKeyStrokes()
{
    FKeyStrokes->clear();
    const TSyntKeyCommandItem *item = FMapping ? FMapping->FindCommand(SelectedCommand()) : nullptr;
    // List rows follow the order of KeyStrokes, so RemoveKeyStroke can use the row number as its
    // index.
    if (item)
        for (const TSyntKeyStroke &stroke : item->KeyStrokes)
            FKeyStrokes->addItem(KeyStrokeText(stroke));
    FAdd->setEnabled(item != nullptr);
    FNewKeys->setEnabled(item != nullptr);
    // Stays off until a keystroke is chosen; currentRowChanged then turns it on.
    FRemove->setEnabled(false);
}

void TSyntKeyMappingEditor::updateRow(int command)
{
    const TSyntKeyCommandItem *item = FMapping ? FMapping->FindCommand(command) : nullptr;
    if (!item)
        return;
    if (QTreeWidgetItem *row = commandRow(command))
        row->setText(1, keyStrokesText(*item));
}

// Does nothing for an empty keystroke or one the command already has, so Changed is emitted only
// for a real change.
void TSyntKeyMappingEditor::AddKeyStroke(const TSyntKeyStroke &stroke)
{
    TSyntKeyCommandItem *item = FMapping ? FMapping->FindCommand(SelectedCommand()) : nullptr;
    if (!item || stroke.isEmpty() || item->KeyStrokes.contains(stroke))
        return;
    // One keystroke runs one command.
    for (TSyntKeyCommandItem &other : FMapping->Items)
        if (other.KeyStrokes.removeAll(stroke) > 0)
            updateRow(other.Command);
    item->KeyStrokes.append(stroke);
    updateRow(item->Command);
    showKeyStrokes();
    emit Changed();
}

void TSyntKeyMappingEditor::RemoveKeyStroke(int index)
{
    TSyntKeyCommandItem *item = FMapping ? FMapping->FindCommand(SelectedCommand()) : nullptr;
    if (!item || index < 0 || index >= item->KeyStrokes.size())
        return;
    item->KeyStrokes.removeAt(index);
    updateRow(item->Command);
    showKeyStrokes();
    emit Changed();
}

QString TSyntKeyMappingEditor::KeyStrokeText(const TSyntKeyStroke &stroke)
{
    QStringList keys;
    for (TShortCut key : stroke)
        keys << ShortCutToText(key);
    return keys.join(QStringLiteral(", "));
}

// Keys without a shortcut value come back as 0 and are left out. If none remains the keystroke is
// empty, and AddKeyStroke ignores it.
TSyntKeyStroke TSyntKeyMappingEditor::KeyStrokeOf(const QKeySequence &sequence)
{
    TSyntKeyStroke stroke;
    for (int i = 0; i < sequence.count(); ++i)
        if (const TShortCut key = KeyToShortCut(sequence[i]))
            stroke.append(key);
    return stroke;
}
