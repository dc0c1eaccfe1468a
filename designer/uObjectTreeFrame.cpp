/*
 * Shows the components of one designed page as a tree and keeps the tree's selection equal to the
 * designer's. SetDesigner attaches the frame to a designer; the form's change signals then lead
 * through scheduleRebuild to Rebuild, which fills the tree and ends by showing the designer's
 * selection. Selections travel both ways, through showDesignerSelection and treeSelectionChanged,
 * and FSyncing keeps one from answering the other. FObjects ties the items to their objects and is
 * filled anew with them. The functions at the end share a single frame placed in the Structure
 * window.
 */
#include "designer/uObjectTreeFrame.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "platform/ImageList.h"
#include "shell/toolwindows/uStructure.h"

#include <QAction>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// A guarded pointer, so it turns null when the window that owns the frame deletes it, and the next
// ObjectTreeFrame call can make a new one.
QPointer<TObjectTreeFrame> &theFrame()
{
    static QPointer<TObjectTreeFrame> frame;
    return frame;
}

}  // namespace

TObjectTreeFrame::TObjectTreeFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ObjectTreeFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("ObjectTreeView"));
    FTree->setHeaderHidden(true);
    FTree->setFrameShape(QFrame::NoFrame);
    FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FTree);
    setFocusProxy(FTree);

    FDelete = new QAction(QStringLiteral("&Delete"), this);
    FDelete->setObjectName(QStringLiteral("DeleteAction"));
    connect(FDelete, &QAction::triggered, this, &TObjectTreeFrame::deleteSelection);
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TObjectTreeFrame::treeSelectionChanged);
    connect(FTree, &QWidget::customContextMenuRequested, this, &TObjectTreeFrame::showContextMenu);
}

void TObjectTreeFrame::SetDesigner(TFormDesigner *designer)
{
    // Once SetDesigner(nullptr) has run the connection list is empty, so a repeated null call does
    // not stop here and rebuilds the empty tree.
    if (designer == FDesigner && !FConnections.isEmpty())
        return;
    // Without this, changes in the page shown before would go on rebuilding this tree.
    for (const QMetaObject::Connection &connection : std::as_const(FConnections))
        disconnect(connection);
    FConnections.clear();
    FDesigner = designer;
    if (designer) {
        FConnections << connect(designer, &TFormDesigner::SelectionChanged, this,
                                &TObjectTreeFrame::showDesignerSelection);
        // The rebuild runs later from the event loop, when FDesigner already reads null, and so
        // leaves an empty tree.
        FConnections << connect(designer, &QObject::destroyed, this, &TObjectTreeFrame::scheduleRebuild);
        if (TDesignForm *form = designer->Form()) {
            // Added, removed and renamed components (a rename is a change).
            FConnections << connect(form, &TDesignForm::ComponentsChanged, this, &TObjectTreeFrame::scheduleRebuild);
            FConnections << connect(form, &TDesignForm::Modified, this, &TObjectTreeFrame::scheduleRebuild);
        }
    }
    Rebuild();
}

// Merges a burst of changes into one rebuild: ten components added in a row start one timer. A
// direct Rebuild meanwhile clears the flag, and the timer then does nothing.
void TObjectTreeFrame::scheduleRebuild()
{
    if (FRebuildPending)
        return;
    FRebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        if (FRebuildPending)
            Rebuild();
    });
}

QObject *TObjectTreeFrame::ObjectOf(const QTreeWidgetItem *item) const
{
    return FObjects.value(item).data();
}

QTreeWidgetItem *TObjectTreeFrame::ItemOf(const QObject *object) const
{
    // Items whose object is gone also read as null, so a search for null would wrongly match one
    // of them.
    if (!object)
        return nullptr;
    for (QTreeWidgetItemIterator it(FTree); *it; ++it)
        if (ObjectOf(*it) == object)
            return *it;
    return nullptr;
}

void TObjectTreeFrame::addChildren(QTreeWidgetItem *parent, QWidget *container)
{
    QList<TDesignComponent *> children;
    if (auto *form = qobject_cast<TDesignForm *>(container))
        children = form->ChildComponents();
    else if (auto *component = qobject_cast<TDesignComponent *>(container))
        children = component->ChildComponents();
    for (TDesignComponent *child : children) {
        // A component being destroyed is left out together with everything placed in it.
        if (child->IsDestroying())
            continue;
        auto *item = new QTreeWidgetItem(parent, {child->Name()});
        FObjects.insert(item, child);
        item->setToolTip(0, child->Name() + QStringLiteral(": ") + child->DesignClassName());
        addChildren(item, child);
    }
}

void TObjectTreeFrame::Rebuild()
{
    FRebuildPending = false;
    // Clearing the tree changes its selection; without the flag treeSelectionChanged would pass
    // that on and empty the designer's selection.
    FSyncing = true;
    FTree->clear();
    // The keys are item addresses, which new items may get again, so no old entry may stay.
    FObjects.clear();
    TDesignForm *form = FDesigner ? FDesigner->Form() : nullptr;
    if (form && !form->IsClearing()) {
        const TDesignComponent *root = form->RootComponent();
        auto *top = new QTreeWidgetItem(FTree, {root ? root->Name() : form->Name()});
        // The top item stands for the form, not for the root component, so the casts to
        // TDesignComponent elsewhere pass the page by.
        FObjects.insert(top, form);
        if (root)
            top->setToolTip(0, root->Name() + QStringLiteral(": ") + root->DesignClassName());
        addChildren(top, form);
        FTree->expandAll();
    }
    // Has to fall before the next call, which returns at once while the flag is set.
    FSyncing = false;
    showDesignerSelection();
}

void TObjectTreeFrame::showDesignerSelection()
{
    if (FSyncing || !FDesigner)
        return;
    FSyncing = true;
    FTree->clearSelection();
    const QList<TDesignComponent *> selection = FDesigner->Selection();
    QTreeWidgetItem *current = nullptr;
    for (TDesignComponent *component : selection)
        if (QTreeWidgetItem *item = ItemOf(component)) {
            item->setSelected(true);
            if (!current)
                current = item;
        }
    // Nothing selected in the designer: the page itself.
    if (selection.isEmpty() && FTree->topLevelItemCount() > 0) {
        current = FTree->topLevelItem(0);
        current->setSelected(true);
    }
    if (current) {
        // NoUpdate moves only the current item; the default would reduce a selection of several
        // items to this one.
        FTree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        FTree->scrollToItem(current);
    }
    FSyncing = false;
    UpdateDeleteAction();
}

void TObjectTreeFrame::treeSelectionChanged()
{
    if (FSyncing || !FDesigner)
        return;
    QList<TDesignComponent *> components;
    // With the page and Button1 both selected, only Button1 reaches the designer.
    for (QTreeWidgetItem *item : FTree->selectedItems())
        if (auto *component = qobject_cast<TDesignComponent *>(ObjectOf(item)))
            components << component;
    FSyncing = true;
    // The page alone (or nothing) is the designer's empty selection.
    FDesigner->SetSelection(components);
    FSyncing = false;
    UpdateDeleteAction();
}

bool TObjectTreeFrame::UpdateDeleteAction()
{
    bool enabled = FDesigner && !FDesigner->Locked();
    bool any = false;
    if (enabled)
        for (QTreeWidgetItem *item : FTree->selectedItems())
            any = any || qobject_cast<TDesignComponent *>(ObjectOf(item)) != nullptr;
    FDelete->setEnabled(enabled && any);
    return FDelete->isEnabled();
}

void TObjectTreeFrame::deleteSelection()
{
    // The state is worked out afresh, as the designer may have been locked since the last
    // selection change.
    if (!UpdateDeleteAction())
        return;
    // The tree's selection is the designer's.
    treeSelectionChanged();
    FDesigner->DeleteSelection();
}

void TObjectTreeFrame::showContextMenu(const QPoint &position)
{
    UpdateDeleteAction();
    QMenu menu(this);
    menu.addAction(FDelete);
    menu.exec(FTree->viewport()->mapToGlobal(position));
}

TObjectTreeFrame *ObjectTreeFrame(TStructure *structure)
{
    // Without a Structure window nothing is made, but a frame that already exists is still
    // returned.
    if (!theFrame() && structure && structure->objectTree) {
        QWidget *view = structure->objectTree;
        if (!view->layout()) {
            auto *layout = new QVBoxLayout(view);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        theFrame() = new TObjectTreeFrame(view);
        view->layout()->addWidget(theFrame());
        view->setFocusProxy(theFrame());
    }
    return theFrame();
}

TObjectTreeFrame *ExistingObjectTreeFrame()
{
    return theFrame();
}
