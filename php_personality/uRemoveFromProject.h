#pragma once
// The Remove From Project dialog: a project's files sorted by path (without
// regard to case), one row each with the file name, "FORM" for a page with
// a form file, and the folder; several rows may be chosen. The active
// module's file is chosen when the dialog opens.

#include <QDialog>
#include <QStringList>

class QTreeWidget;
class TProject;

class TRemoveFromProjectDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRemoveFromProjectDlg(TProject *project, QWidget *owner = nullptr);

    TProject *FProject = nullptr;
    QTreeWidget *lvItems = nullptr;

    // Fills the rows (nothing without a group or a project).
    void FormShow();
    // The full paths of the chosen rows, in row order.
    QStringList SelectedFiles() const;
    // The rows as "name|form|folder" texts, for a look at what it shows.
    QStringList RowTexts() const;
    void SelectFile(const QString &fileName);
};
