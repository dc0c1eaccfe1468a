/*
 * Lets the user pick files of a project from a list and takes the picked ones out of the project.
 * The constructor builds only an empty list, so FormShow has to run before the dialog is executed.
 * A row stores no path of its own: the folder and name columns joined together are the path, and
 * both SelectFile and SelectedFiles depend on that. RemoveFromProject drives the course from
 * filling the rows to removing the files after OK.
 */
#include "php_personality/uRemoveFromProject.h"

#include "php_personality/uProjectManagement.h"
#include "platform/Paths.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TRemoveFromProjectDlg::TRemoveFromProjectDlg(TProject *project, QWidget *owner) : QDialog(owner), FProject(project)
{
    setObjectName(QStringLiteral("RemoveFromProjectDlg"));
    setWindowTitle(QStringLiteral("Remove From Project"));
    auto *layout = new QVBoxLayout(this);
    lvItems = new QTreeWidget(this);
    lvItems->setRootIsDecorated(false);
    lvItems->setHeaderLabels({QStringLiteral("Unit"), QStringLiteral("Form"), QStringLiteral("Path")});
    lvItems->header()->setSectionsClickable(false);
    lvItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(lvItems, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    BindHelpButton(buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole),
                   QStringLiteral("remove-from-project"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Remove_from_Project")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, 360);
}

void TRemoveFromProjectDlg::FormShow()
{
    lvItems->clear();
    if (!ProjectManagerIntf().projectgroup || !FProject)
        return;
    // Sorting works on a copy, so the project's own file order stays as it is.
    QStringList sorted = FProject->files;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString &path : sorted) {
        // The index is looked up by path, because a position in the sorted copy says nothing about
        // the position in the project.
        const bool form = FProject->getFileAdditionalFileCount(FProject->IndexOfFile(path)) != 0;
        // The folder column must keep its closing separator, since it is later joined to the name
        // with nothing between: "/a/b/" and "c.php" give "/a/b/c.php".
        auto *row = new QTreeWidgetItem({ExtractFileName(path), form ? QStringLiteral("FORM") : QString(),
                                         ExtractFilePath(path)});
        lvItems->addTopLevelItem(row);
    }
    TIDEIntf *hub = ExistingIDEIntf();
    // The cast gives null for a missing module as well as for one of another kind; no row is
    // preselected then.
    if (auto *active = qobject_cast<TSourceModule *>(hub ? hub->GetActiveModule() : nullptr))
        SelectFile(active->FFileName);
    // The dialog is not yet visible when FormShow runs ahead of exec, as in RemoveFromProject, so
    // the focus is left alone there.
    if (lvItems->isVisible())
        lvItems->setFocus();
}

void TRemoveFromProjectDlg::SelectFile(const QString &fileName)
{
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvItems->topLevelItem(i);
        if (SameFileName(row->text(2) + row->text(0), fileName)) {
            // Making a row current also selects it, so pressing OK at once takes this file.
            lvItems->setCurrentItem(row);
            return;
        }
    }
}

QStringList TRemoveFromProjectDlg::SelectedFiles() const
{
    QStringList files;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvItems->topLevelItem(i);
        if (row->isSelected())
            files << row->text(2) + row->text(0);
    }
    return files;
}

QStringList TRemoveFromProjectDlg::RowTexts() const
{
    QStringList texts;
    for (int i = 0; i < lvItems->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvItems->topLevelItem(i);
        texts << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
    }
    return texts;
}

// The dialog's one caller, the project manager's Remove From Project.
void TProjectManagerIntf::RemoveFromProject(TProject *project)
{
    TRemoveFromProjectDlg dialog(project);
    dialog.FormShow();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The lock lives until the function returns and so spans the whole loop of removals.
    TProjectUpdateLock lock;
    // A path that the project does not hold when its turn comes is skipped.
    for (const QString &file : dialog.SelectedFiles())
        if (project && project->HasFile(file))
            project->removefile(file, false, false);
}
