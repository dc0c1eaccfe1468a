#pragma once
// The form designer's object tree: the components of the page shown in its
// Design view as a tree (the page at the root, each container holding what
// is placed in it, in control order), shown in the Structure window while a
// page's Design view is active.
//
// The tree and the page's designer select the same components: a
// selection made in either shows in the other (the page's root stands for
// the page itself, the designer's empty selection). The tree's own Delete
// deletes the selected components (never the page); the shared Edit
// commands (Copy, Cut, Delete) act on the selection while the tree has the
// focus and its Delete is enabled. The tree follows every component added,
// removed or renamed.

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class TDesignComponent;
class TFormDesigner;
class TStructure;

class TObjectTreeFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectTreeFrame(QWidget *parent = nullptr);

    // The designer whose page the tree shows (null: an empty tree).
    void SetDesigner(TFormDesigner *designer);
    TFormDesigner *Designer() const { return FDesigner; }
    QTreeWidget *Tree() const { return FTree; }
    QAction *DeleteAction() const { return FDelete; }
    // Runs the Delete action's update: enabled while a component (not the
    // page) is selected in the tree and the designer is not locked.
    bool UpdateDeleteAction();
    // Reads the page's components again (also done by itself, once, after
    // each change of the page).
    void Rebuild();
    // The item of a component or of the page's design form; null when none.
    QTreeWidgetItem *ItemOf(const QObject *object) const;
    // The component or design form an item stands for (null once gone).
    QObject *ObjectOf(const QTreeWidgetItem *item) const;

private:
    void scheduleRebuild();
    void addChildren(QTreeWidgetItem *parent, QWidget *container);
    void showDesignerSelection();
    void treeSelectionChanged();
    void deleteSelection();
    void showContextMenu(const QPoint &position);

    QPointer<TFormDesigner> FDesigner;
    QList<QMetaObject::Connection> FConnections;
    QTreeWidget *FTree = nullptr;
    QHash<const QTreeWidgetItem *, QPointer<QObject>> FObjects;
    QAction *FDelete = nullptr;
    bool FSyncing = false;
    bool FRebuildPending = false;
};

// The Structure window's object tree (made on first use inside the
// window's object tree view); null without a Structure window.
TObjectTreeFrame *ObjectTreeFrame(TStructure *structure);
// The one that exists (null when none was made yet).
TObjectTreeFrame *ExistingObjectTreeFrame();
