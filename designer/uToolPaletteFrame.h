#pragma once
// The content of the Tool Palette window: the palette list, a search box,
// the categories button and "Deselect", and the palette's context menu
// (category management, hiding and unhiding buttons, folding, reordering
// lock, reset and the palette's option page).

#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class TPaletteToolList;
struct TPaletteEntry;

class TToolPaletteFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TToolPaletteFrame(QWidget *parent = nullptr);

    TPaletteToolList *Palette;
    QLineEdit *beFilter;
    QToolButton *tbCategories;
    QMenu *CategoryPopupMenu;
    QToolButton *tbDeselect;
    QAction *actDeselect;
    QAction *actFilter;
    QMenu *PopupMenu;
    QAction *AddNewCategory;
    QAction *DeleteCategory;
    QAction *RenameCategory;
    QAction *DeleteButton;
    QAction *HideButton;
    QMenu *UnhideMenu;
    QAction *AutoCollapseCategories;
    QAction *CollapseAll;
    QAction *ExpandAll;
    QAction *LockReordering;
    QAction *ResetPalette;
    QAction *Properties;

    // The row under the mouse at the last right click (null for none);
    // found again by its entry or page when the palette rebuilds.
    QTreeWidgetItem *FClickedItem = nullptr;
    TPaletteEntry *FClickedEntry = nullptr;
    QString FClickedPage;
    // Captions of deleted categories that still have hidden buttons.
    QStringList FUnhideCategories;
    bool FPersistentFilter = false;
    bool FBoldCaptions = true;
    bool FPlusMinusIcons = true;

    // Save the settings; re-apply them (to the owning window).
    std::function<void()> OnUpdateConfig;
    std::function<void()> OnUpdateFromConfig;

    // Uses a row as a double click or Enter does. forEnter: the row is the
    // selected one and the placing step follows unless something ran.
    void UseItem(QTreeWidgetItem *item, bool forEnter);
    // Opens the context menu for the row at the palette's point.
    void ShowContextMenu(const QPoint &pos);
    // Makes the row (null: none) the one the context menu acts on and
    // enables the menu's entries for it.
    void SetClickedItem(QTreeWidgetItem *item);
    // Updates the menu's captions and the unhide submenu (menu opening).
    void UpdatePopupMenu();
    // Empties the search box.
    void ClearFilter();
    // The help topic while no row is selected.
    static QString HelpTopic() { return QStringLiteral("tool-palette"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filterChanged(const QString &text);
    void deselectUpdate();
    void rebuildCategoryMenu();
    void rebuildUnhideMenu();
    void addUnhideSubmenu(const QString &caption, const QString &context);
    void addCategory();
    void deleteCategory();
    void renameCategory();
    void paletteSelectionChanged();
    bool FSearching = false;
    // "Deselect" was last shown checked (no class chosen for placing).
    bool FShownDeselected = true;
};
