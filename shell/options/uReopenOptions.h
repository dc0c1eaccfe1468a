#pragma once
// The "Reopen Menu" page (category "Reopen"): the lengths of the hub's
// lists of recent projects and files, and removal of their entries. The page
// works on copies of the two lists; OK hands them back to the hub (shortened
// to the lengths chosen), Cancel leaves the hub's lists as they were.

#include "widgets/uBaseOptionsFrame.h"

#include <QStringList>

class QAction;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

class TReopenOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TReopenOptionsFrame(QWidget *parent = nullptr);

    QSpinBox *edProjects;
    QSpinBox *edFiles;
    // Two group rows, "Projects" and "Files", holding one row per path.
    QTreeWidget *lvItems;
    QPushButton *btnDeleteNonExistent;
    QPushButton *btnClear;
    QPushButton *btnDelete;
    QAction *DeleteNonExistentFiles;
    QAction *ClearCommand;
    QAction *DeleteCommand;

    // Working copies of the hub's lists (newest first).
    QStringList FProjects;
    QStringList FFiles;
    // Some listed file does not exist.
    bool FMissingFiles = false;

    void init() override;
    void store() override;

    void DeleteCommandExecute();
    void DeleteNonExistentFilesExecute();
    void ClearCommandExecute();
    void UpdateActions();

    QTreeWidgetItem *ProjectsGroup() const;
    QTreeWidgetItem *FilesGroup() const;

private:
    void fillList();
    void addPath(QTreeWidgetItem *group, const QString &path);
};
