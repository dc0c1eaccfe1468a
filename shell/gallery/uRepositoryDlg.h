#pragma once
// The "New Items" dialog: the registered New-gallery items in a category
// tree ("Parent|Child" categories become a child under its parent) and an
// item list with four views and four sort keys; a search box narrows the
// tree (500 ms after the last change). OK or a double click runs the chosen
// item. The category and item chosen last are remembered (options
// "Repository"/"Category" and "Item") and selected again next time, also
// after a restart.

#include <QDialog>
#include <QList>
#include <QObject>

class QAction;
class QItemSelectionModel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QSplitter;
class QStandardItemModel;
class QTimer;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TRepositoryItem;

// Sorts every level of the tree by text, ignoring case.
void SortTreeIgnoringCase(QTreeWidget *tree);

// One category of the tree: its node and its items (not owned).
class TRepositoryCategory : public QObject
{
    Q_OBJECT
public:
    explicit TRepositoryCategory(QObject *owner) : QObject(owner) {}
    QTreeWidgetItem *Node = nullptr;
    QString CategoryText;
    QList<TRepositoryItem *> Items;
};

class TfrmRepository : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRepository(QWidget *parent = nullptr);

    // Handed to the chosen item as ReuseProjectGroup.
    bool FReuseProjectGroup = false;
    int FSortColumn = 0;

    QTreeWidget *tvCategories;
    QLineEdit *beFilter;
    QListView *lvItems;
    // The item list's details view (view style 3).
    QTreeView *lvDetails;
    QStandardItemModel *FModel;
    QMenu *pmItems;
    QList<QAction *> FViewActions;
    QList<QAction *> FArrangeActions;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
    QTimer *tmSearch;
    QSplitter *FSplitter;

    void FillTree();
    void tvCategoriesChange();
    void SetViewStyle(int style, bool store);
    void SortBy(int column, bool store);
    int ViewStyle() const { return FViewStyle; }
    // The item of the selected row (null when none).
    TRepositoryItem *SelectedItem() const;
    // OK: runs the selected item; false when no row is selected.
    bool ExecuteSelected();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void FormShow();
    void okClicked();
    void searchTimer();
    void sortRows();
    bool FShown = false;
    int FViewStyle = 0;
};
