#pragma once
// The folder dialog ("Select files to add"): scans a folder tree for files
// whose extension matches the masks and adds the ticked ones to a project.
//
// The masks are matched as text: an extension (from the last dot, the dot
// included, in lower case) matches when it occurs anywhere in the lower-case
// mask text, or when the mask text is "*" or "*.*"; so the default masks
// "*.php;*.html" also take ".ph" and ".htm", and a file without an extension
// is never taken by them. The walk is depth first in the folder's listing
// order and does not follow symbolic links to folders (a link loop ends).

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class TProject;

class TfrmFolderAddition : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFolderAddition(QWidget *owner = nullptr);

    // The folder to scan (ends with "/") and the project to add to.
    QString FFolder;
    TProject *FProject = nullptr;

    QLineEdit *edMasks = nullptr;
    QPushButton *btnRescan = nullptr;
    QTreeWidget *lvFiles = nullptr;
    QCheckBox *chkAll = nullptr;
    QPushButton *btnAddSelected = nullptr;
    QPushButton *btnClose = nullptr;
    QStatusBar *sbStatus = nullptr;

    // "Search again": the list anew from the folder.
    void btnRescanClick();
    // Every row takes the state of "Select / Deselect all".
    void chkAllClick();
    // Adds the ticked rows' files to the project (once each).
    void btnAddSelectedClick();
    // The rows: file name and folder, and whether each is ticked.
    int RowCount() const;
    QString RowFile(int row) const;
    bool RowTicked(int row) const;
    void SetRowTicked(int row, bool ticked);
    // The two status panels' texts.
    QString FoundText() const;
    QString TickedText() const;

private:
    void scan(const QString &folder, const QString &masks);
    void updateTicked();

    QString FFoundText;
    QString FTickedText;
};

// Shows the folder dialog for the project and the folder (ending with
// "/"), scanned once before it shows.
void AddFolderToProject(TProject *project, const QString &folder);
