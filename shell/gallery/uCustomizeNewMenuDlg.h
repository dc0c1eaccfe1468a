#pragma once
// "Customize New Menu": gallery items dragged from their category (left)
// into the File > New menu list (right), ordered there by dragging inside
// the list, removed by dragging them out of it; a separator can be added
// any number of times. An item dropped on the default-application button
// becomes the default application (stored only). OK stores the options
// "NewMenu"/"Items" ("A|Separator|B") and "DefaultApplication".

#include <QDialog>
#include <QListWidget>

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TRepositoryItem;
class TfrmCustomizeNewMenu;

// The menu list: takes drags from the gallery list and reorders its own
// entries; a drag of its own that ends outside it removes the entry.
class TNewMenuList : public QListWidget
{
    Q_OBJECT
public:
    TNewMenuList(TfrmCustomizeNewMenu *form, QWidget *parent);

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int dropIndex(const QPoint &pos) const;
    TfrmCustomizeNewMenu *FForm;
    bool FDroppedInside = false;
};

class TfrmCustomizeNewMenu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomizeNewMenu(QWidget *parent = nullptr);

    QTreeWidget *tvCategories;
    QListWidget *bgGroup;
    TNewMenuList *bgItems;
    QPushButton *btnDefault;
    QLabel *lbHint;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
    QSplitter *FSplitter;

    QString FDefaultApplication;
    QString FItemsText;

    void SetDefaultApplication(const QString &name);
    void SetItemsText(const QString &text);
    // The menu list's captions joined with "|".
    QString MenuItemsText() const;
    void BuildCategoryTree();
    void tvCategoriesChange();
    // What the drags do: a gallery entry dropped into the menu list at an
    // index (the separator entry stays in the gallery, an item moves); a
    // menu entry moved inside the list; a menu entry whose drag ended
    // outside the list (removed, and offered in the gallery again).
    void DropFromGallery(QListWidgetItem *entry, int index);
    void MoveMenuEntry(int from, int to);
    void MenuDragEnded(QListWidgetItem *entry, bool droppedInside);
    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    QListWidgetItem *newEntry(QListWidget *list, const QString &caption, int row = -1);
    QIcon galleryIcon(const QString &caption) const;
    bool FShown = false;
};
