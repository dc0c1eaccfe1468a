/*
 * Fills a tree list with the files found under FFolder and hands the ticked ones to FProject
 * through the project manager. AddFolderToProject sets both fields, runs the first search and then
 * shows the dialog modally. Each search empties the list, walks the folders recursively and
 * rebuilds the status text. The rows are the only record of what was found: a file's path is put
 * together from its row's two columns when it is needed. Changes made by code block the list's
 * signals and recount the ticks once at the end.
 */
#include "php_personality/uAddFolder.h"

#include "php_personality/uProjectManagement.h"
#include "platform/Paths.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmFolderAddition::TfrmFolderAddition(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFolderAddition"));
    setWindowTitle(QStringLiteral("Select files to add"));
    auto *layout = new QVBoxLayout(this);
    auto *maskRow = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Select mask for files to be added:"), this);
    edMasks = new QLineEdit(QStringLiteral("*.php;*.html"), this);
    btnRescan = new QPushButton(QStringLiteral("Search again"), this);
    // Enter repeats the search, also from the mask field. The other two buttons turn autoDefault
    // off so that they don't take over Enter when they have the focus.
    btnRescan->setDefault(true);
    maskRow->addWidget(label);
    maskRow->addWidget(edMasks, 1);
    maskRow->addWidget(btnRescan);
    layout->addLayout(maskRow);
    lvFiles = new QTreeWidget(this);
    lvFiles->setRootIsDecorated(false);
    lvFiles->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Path")});
    lvFiles->header()->setSectionsClickable(false);
    lvFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvFiles, 1);
    auto *buttons = new QHBoxLayout;
    chkAll = new QCheckBox(QStringLiteral("Select / Deselect all"), this);
    chkAll->setChecked(true);
    btnAddSelected = new QPushButton(QStringLiteral("Add selected files to project"), this);
    btnAddSelected->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setAutoDefault(false);
    buttons->addWidget(chkAll);
    buttons->addStretch(1);
    buttons->addWidget(btnAddSelected);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    sbStatus = new QStatusBar(this);
    sbStatus->setSizeGripEnabled(false);
    layout->addWidget(sbStatus);
    resize(560, 400);

    connect(btnRescan, &QPushButton::clicked, this, [this] { btnRescanClick(); });
    // Uses clicked, which only a user's action raises, so setting the box from code would not
    // change the rows.
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAllClick(); });
    connect(btnAddSelected, &QPushButton::clicked, this, [this] { btnAddSelectedClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Reached for each tick that changes while the list's signals are not blocked, so the status
    // bar follows single ticks.
    connect(lvFiles, &QTreeWidget::itemChanged, this, [this] { updateTicked(); });
    connect(lvFiles, &QTreeWidget::itemClicked, this, [this] { updateTicked(); });
}

// Calls itself for each subfolder and adds rows as it goes. The masks must already be in lower
// case, since only the extension is lowered here.
void TfrmFolderAddition::scan(const QString &folder, const QString &masks)
{
    const QDir dir(folder);
    // Hidden entries are listed too, so hidden folders are walked. Without NoDotAndDotDot the walk
    // would enter the folder itself and its parent again.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    const bool everything = masks == QLatin1String("*") || masks == QLatin1String("*.*");
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // A link to a folder is not followed: a link loop would never
            // end, and the files it shows belong to another folder.
            if (!entry.isSymLink())
                scan(IncludeTrailingPathDelimiter(entry.filePath()), masks);
            continue;
        }
        const QString extension = ExtractFileExt(entry.fileName()).toLower();
        // The empty test is needed because every string contains the empty string, so files
        // without an extension would match any mask. With "*.php;*.html", "Index.PHP" gives ".php"
        // and is taken, while "notes.txt" gives ".txt" and is skipped.
        if (!everything && (extension.isEmpty() || !masks.contains(extension)))
            continue;
        // The folder column keeps its trailing delimiter, because RowFile joins the columns with
        // nothing between them.
        auto *row = new QTreeWidgetItem({entry.fileName(), folder});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Checked);
        lvFiles->addTopLevelItem(row);
    }
}

// An empty FFolder gives an empty list and a count of 0. The blocker lasts to the end of the
// method, which doesn't matter to updateTicked as it is called directly.
void TfrmFolderAddition::btnRescanClick()
{
    const QSignalBlocker quiet(lvFiles);
    lvFiles->setUpdatesEnabled(false);
    lvFiles->clear();
    if (!FFolder.isEmpty())
        scan(IncludeTrailingPathDelimiter(FFolder), edMasks->text().toLower());
    lvFiles->setUpdatesEnabled(true);
    // Set before updateTicked, which joins it with the new tick count into one message, such as "3
    // file(s) found    3 file(s) selected".
    FFoundText = QStringLiteral("%1 file(s) found").arg(RowCount());
    updateTicked();
}

void TfrmFolderAddition::updateTicked()
{
    int ticked = 0;
    for (int i = 0; i < RowCount(); ++i)
        if (RowTicked(i))
            ++ticked;
    FTickedText = QStringLiteral("%1 file(s) selected").arg(ticked);
    sbStatus->showMessage(FFoundText + QStringLiteral("    ") + FTickedText);
}

void TfrmFolderAddition::chkAllClick()
{
    {
        // Without the blocker each row that changes would start a full recount, so 1000 changed
        // rows would mean 1000 passes over the list.
        const QSignalBlocker quiet(lvFiles);
        for (int i = 0; i < RowCount(); ++i)
            SetRowTicked(i, chkAll->isChecked());
    }
    updateTicked();
}

void TfrmFolderAddition::btnAddSelectedClick()
{
    if (!FProject)
        return;
    // Lives until the method returns, so it spans all the additions of one click.
    TProjectUpdateLock lock;
    for (int i = 0; i < RowCount(); ++i)
        if (RowTicked(i))
            ProjectManagerIntf().addFileToProject(FProject, RowFile(i));
}

int TfrmFolderAddition::RowCount() const
{
    return lvFiles->topLevelItemCount();
}

QString TfrmFolderAddition::RowFile(int row) const
{
    const QTreeWidgetItem *item = lvFiles->topLevelItem(row);
    // "/src/" and "a.php" give "/src/a.php"; a row out of range gives an empty string.
    return item ? item->text(1) + item->text(0) : QString();
}

bool TfrmFolderAddition::RowTicked(int row) const
{
    const QTreeWidgetItem *item = lvFiles->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void TfrmFolderAddition::SetRowTicked(int row, bool ticked)
{
    if (QTreeWidgetItem *item = lvFiles->topLevelItem(row))
        item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

QString TfrmFolderAddition::FoundText() const
{
    return FFoundText;
}

QString TfrmFolderAddition::TickedText() const
{
    return FTickedText;
}

// FFolder and FProject must be set before the search and before exec. The call returns when the
// dialog closes, and files are added while it is still open.
void AddFolderToProject(TProject *project, const QString &folder)
{
    TfrmFolderAddition dialog;
    dialog.FFolder = folder;
    dialog.FProject = project;
    dialog.btnRescanClick();
    dialog.exec();
}
