/*
 * Lets the user set how long the reopen lists may get and remove entries from them. FProjects and
 * FFiles are working copies taken in init, and the tree mirrors them: child i of a group is entry
 * i of its list. The delete and clear commands have to change a list and its group together, since
 * rows are matched by position and not by text. Nothing reaches the hub before store, which cuts
 * the lists to the chosen lengths and writes them to the options and to the hub.
 */
#include "shell/options/uReopenOptions.h"

#include "platform/Prompts.h"
#include "platform/StringList.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uReopenLists.h"

#include <QAction>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

TReopenOptionsFrame::TReopenOptionsFrame(QWidget *parent)
    : TBaseOptionsFrame(parent)
{
    setObjectName(QStringLiteral("ReopenOptionsFrame"));
    auto *layout = new QVBoxLayout(this);
    auto *capacity = new QGroupBox(tr(" Capacity "), this);
    auto *capacityLayout = new QFormLayout(capacity);
    edProjects = new QSpinBox(capacity);
    edProjects->setObjectName(QStringLiteral("edProjects"));
    edProjects->setRange(0, 100);
    edFiles = new QSpinBox(capacity);
    edFiles->setObjectName(QStringLiteral("edFiles"));
    edFiles->setRange(0, 100);
    edProjects->setMaximumWidth(90);
    edFiles->setMaximumWidth(90);
    capacityLayout->addRow(tr("&Number of projects:"), edProjects);
    capacityLayout->addRow(tr("Number of &files:"), edFiles);
    layout->addWidget(capacity);

    auto *items = new QGroupBox(tr(" Reopen items "), this);
    auto *itemsLayout = new QHBoxLayout(items);
    lvItems = new QTreeWidget(items);
    lvItems->setObjectName(QStringLiteral("lvItems"));
    lvItems->setHeaderHidden(true);
    lvItems->setRootIsDecorated(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // Eliding in the middle keeps both the start of a long path and its file name readable.
    lvItems->setTextElideMode(Qt::ElideMiddle);
    itemsLayout->addWidget(lvItems, 1);
    auto *buttons = new QVBoxLayout();
    DeleteNonExistentFiles = new QAction(tr("Delete Non&existent Files"), this);
    DeleteNonExistentFiles->setObjectName(QStringLiteral("DeleteNonExistentFiles"));
    ClearCommand = new QAction(tr("&Clear"), this);
    ClearCommand->setObjectName(QStringLiteral("ClearCommand"));
    DeleteCommand = new QAction(tr("&Delete"), this);
    DeleteCommand->setObjectName(QStringLiteral("DeleteCommand"));
    DeleteCommand->setShortcut(QKeySequence(Qt::Key_Delete));
    // The shortcut works only while the list has the focus, so the Delete key still edits text in
    // the two number fields.
    DeleteCommand->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvItems->addAction(DeleteCommand);
    const auto button = [&](QPushButton *&b, const char *name, QAction *action) {
        b = new QPushButton(action->text(), items);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        // A QPushButton does not follow a QAction by itself, so the enabled state is copied
        // whenever the action changes. The lambda copies the pointer b, since the reference
        // parameter ends with the call.
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        buttons->addWidget(b);
    };
    button(btnDeleteNonExistent, "btnDeleteNonExistent", DeleteNonExistentFiles);
    button(btnClear, "btnClear", ClearCommand);
    button(btnDelete, "btnDelete", DeleteCommand);
    buttons->addStretch(1);
    itemsLayout->addLayout(buttons);
    layout->addWidget(items, 1);

    connect(DeleteCommand, &QAction::triggered, this, [this] { DeleteCommandExecute(); });
    connect(DeleteNonExistentFiles, &QAction::triggered, this, [this] { DeleteNonExistentFilesExecute(); });
    connect(ClearCommand, &QAction::triggered, this, [this] { ClearCommandExecute(); });
    connect(lvItems, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(lvItems, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        menu.addAction(DeleteCommand);
        menu.addSeparator();
        menu.addAction(ClearCommand);
        menu.exec(lvItems->viewport()->mapToGlobal(pos));
    });
}

QTreeWidgetItem *TReopenOptionsFrame::ProjectsGroup() const
{
    // The groups are found by position: fillList creates Projects first and Files second. Before
    // the first fillList the result is null.
    return lvItems->topLevelItem(0);
}

QTreeWidgetItem *TReopenOptionsFrame::FilesGroup() const
{
    return lvItems->topLevelItem(1);
}

void TReopenOptionsFrame::addPath(QTreeWidgetItem *group, const QString &path)
{
    auto *item = new QTreeWidgetItem(group, {path});
    // Entries whose file is gone are drawn grey.
    if (!QFileInfo::exists(path)) {
        item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        FMissingFiles = true;
    }
}

void TReopenOptionsFrame::fillList()
{
    lvItems->clear();
    FMissingFiles = false;
    const auto group = [this](const QString &caption) {
        auto *g = new QTreeWidgetItem(lvItems, {caption});
        QFont font = g->font(0);
        font.setBold(true);
        g->setFont(0, font);
        // Without the selectable flag a group row cannot join the selection, so selectedItems
        // holds only path rows and the delete command never meets a group.
        g->setFlags(Qt::ItemIsEnabled);
        g->setExpanded(true);
        return g;
    };
    QTreeWidgetItem *projects = group(tr("Projects"));
    QTreeWidgetItem *files = group(tr("Files"));
    for (const QString &path : FProjects)
        addPath(projects, path);
    for (const QString &path : FFiles)
        addPath(files, path);
    lvItems->expandAll();
}

void TReopenOptionsFrame::init()
{
    SetHelpContext(QStringLiteral("IDH_Reopen_Options"));
    category = QStringLiteral("Reopen");
    TBaseOptionsFrame::init();
    controltofocus = edProjects;
    // The spin boxes take 0 to 100, and setValue moves a number outside that range to the nearest
    // end, so 250 would show as 100.
    edProjects->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("MaxProjects")), 10));
    edFiles->setValue(OptionTextToInt(GetStringOption(category, QStringLiteral("MaxFiles")), 26));
    FProjects.clear();
    FFiles.clear();
    if (TIDEIntf *hub = ExistingIDEIntf()) {
        FProjects = hub->ReopenLists().FReopenProjects.ToStringList();
        FFiles = hub->ReopenLists().FReopenFiles.ToStringList();
    }
    fillList();
    QTreeWidgetItem *first = ProjectsGroup()->childCount() > 0 ? ProjectsGroup()->child(0)
                             : FilesGroup()->childCount() > 0  ? FilesGroup()->child(0)
                                                               : nullptr;
    // The first project, or failing that the first file, becomes current and selected, so the
    // delete command is available at once.
    if (first)
        lvItems->setCurrentItem(first);
    UpdateActions();
}

void TReopenOptionsFrame::UpdateActions()
{
    DeleteCommand->setEnabled(!lvItems->selectedItems().isEmpty());
    ClearCommand->setEnabled(ProjectsGroup() && (ProjectsGroup()->childCount() + FilesGroup()->childCount()) > 0);
    DeleteNonExistentFiles->setEnabled(FMissingFiles);
}

void TReopenOptionsFrame::DeleteCommandExecute()
{
    // The rows in list order: projects, then files.
    QList<QTreeWidgetItem *> rows;
    for (QTreeWidgetItem *group : {ProjectsGroup(), FilesGroup()})
        for (int i = 0; i < group->childCount(); ++i)
            rows << group->child(i);
    int lowest = -1;
    // Walking from the end keeps the indexes of the rows still to be visited valid, and leaves the
    // smallest deleted index in lowest.
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        QTreeWidgetItem *row = rows[i];
        if (!row->isSelected())
            continue;
        QTreeWidgetItem *group = row->parent();
        // The entry at the row's place (two entries may differ only in case).
        QStringList &list = group == ProjectsGroup() ? FProjects : FFiles;
        // The index has to be taken while the row is still in its group, so the list entry goes
        // before the row.
        list.removeAt(group->indexOfChild(row));
        delete row;
        rows.removeAt(i);
        lowest = i;
    }
    if (lowest >= 0 && !rows.isEmpty()) {
        // With rows a, b, c, d and b and c deleted, lowest is 1 and rows holds a and d, so d is
        // selected. With c and d deleted, lowest is 2, past the end, and the last row, b, is
        // taken.
        QTreeWidgetItem *next = rows.value(lowest, rows.last());
        lvItems->setCurrentItem(next);
        next->setSelected(true);
    }
    UpdateActions();
}

void TReopenOptionsFrame::DeleteNonExistentFilesExecute()
{
    for (QTreeWidgetItem *group : {ProjectsGroup(), FilesGroup()}) {
        QStringList &list = group == ProjectsGroup() ? FProjects : FFiles;
        // The disk is asked again instead of relying on the grey colour, so a file that vanished
        // or came back since the list was filled is judged by its present state. Counting down
        // keeps i valid for both the list and the group.
        for (int i = group->childCount() - 1; i >= 0; --i)
            if (!QFileInfo::exists(group->child(i)->text(0))) {
                list.removeAt(i);
                delete group->child(i);
            }
    }
    FMissingFiles = false;
    UpdateActions();
}

void TReopenOptionsFrame::ClearCommandExecute()
{
    if (MessageDlg(tr("Are you sure you want to clear the Reopen list?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    FProjects.clear();
    FFiles.clear();
    // takeChildren detaches the rows and hands them to the caller, so they are deleted here. The
    // two group rows stay, because ProjectsGroup and FilesGroup find them by position.
    qDeleteAll(ProjectsGroup()->takeChildren());
    qDeleteAll(FilesGroup()->takeChildren());
    UpdateActions();
}

void TReopenOptionsFrame::store()
{
    if (!values)
        return;
    values->addValue(QStringLiteral("MaxProjects"), edProjects->text());
    values->addValue(QStringLiteral("MaxFiles"), edFiles->text());
    // The lists as long as chosen, both in the hub and in the options.
    while (FProjects.size() > edProjects->value())
        FProjects.removeLast();
    // With 30 files and a limit of 26 the last four entries go; a limit of 0 empties the list.
    while (FFiles.size() > edFiles->value())
        FFiles.removeLast();
    TStringList files, projects;
    files.AddStrings(FFiles);
    projects.AddStrings(FProjects);
    values->addValue(QStringLiteral("Files"), files.Text());
    values->addValue(QStringLiteral("Projects"), projects.Text());
    // The hub gets the same shortened lists as the options, and its menu is refreshed only after
    // both are set.
    if (TIDEIntf *hub = ExistingIDEIntf()) {
        TReopenLists &lists = hub->ReopenLists();
        lists.FReopenProjects = projects;
        lists.FReopenFiles = files;
        hub->RefreshReopenMenu();
    }
}
