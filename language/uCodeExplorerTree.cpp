/*
 * Owns a tree of explorer nodes and presents the part that is not hidden to Qt views as a
 * one-column model. Model rows count only shown siblings, so each parent, and the root list, has a
 * counter of its children that are not hidden; adding, deleting and hiding must keep it exact.
 * Changes raise the model's row signals only where the views can see them, otherwise just the data
 * changes. An index carries a raw node pointer and must not be used after its node is deleted.
 */
#include "language/uCodeExplorerTree.h"

#include "language/uElementInfo.h"

#include <algorithm>

// Counts hidden siblings too, so the result can differ from the model row. A root gives -1, as it
// has no parent to search.
int TExplorerNode::Index() const
{
    if (!FParent)
        return -1;
    for (int i = 0; i < FParent->Count(); ++i)
        if (FParent->Child(i) == this)
            return i;
    return -1;
}

TCodeExplorerTree::TCodeExplorerTree(QObject *owner) : QAbstractItemModel(owner) {}

TCodeExplorerTree::~TCodeExplorerTree() = default;

void TCodeExplorerTree::EndUpdate()
{
    // Only the call that takes the count from 1 to 0 emits; a surplus call leaves it at 0.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        emit UpdateEnded();
}

// A null parent stands for the root level, here and in the other methods that take a parent.
std::vector<std::unique_ptr<TExplorerNode>> &TCodeExplorerTree::SiblingsOf(TExplorerNode *parent)
{
    return parent ? parent->FChildren : FRoots;
}

const std::vector<std::unique_ptr<TExplorerNode>> &TCodeExplorerTree::SiblingsOf(const TExplorerNode *parent) const
{
    return parent ? parent->FChildren : FRoots;
}

bool TCodeExplorerTree::IsShown(const TExplorerNode *node) const
{
    // One hidden ancestor is enough to take the whole subtree out of the model. Whether the
    // ancestors are expanded plays no part.
    for (const TExplorerNode *n = node; n; n = n->FParent)
        if (n->hidden)
            return false;
    return node != nullptr;
}

// For a hidden node this gives the row it would take once shown, which SetHidden needs. With A,
// hidden B and C, both B and C give 1.
int TCodeExplorerTree::ShownRow(const TExplorerNode *node) const
{
    const auto &siblings = SiblingsOf(node->FParent);
    const int shown = node->FParent ? node->FParent->FShownChildren : FShownRoots;
    if (shown == int(siblings.size())) {
        // No sibling hidden: the row is the position.
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == node)
                return int(i);
        return -1;
    }
    int row = 0;
    for (const auto &sibling : siblings) {
        if (sibling.get() == node)
            return row;
        if (!sibling->hidden)
            ++row;
    }
    return -1;
}

int TCodeExplorerTree::ShownCount(const TExplorerNode *parent) const
{
    return parent ? parent->FShownChildren : FShownRoots;
}

TExplorerNode *TCodeExplorerTree::ShownChild(const TExplorerNode *parent, int row) const
{
    if (row < 0)
        return nullptr;
    const auto &children = SiblingsOf(parent);
    if (ShownCount(parent) == int(children.size()))
        return row < int(children.size()) ? children[size_t(row)].get() : nullptr;
    // The row is counted down only on shown children, because the hidden test comes first. For row
    // 1 of A, hidden B and C, A is tested with 1, B is passed over, and C is met at 0 and
    // returned.
    for (const auto &child : children)
        if (!child->hidden && row-- == 0)
            return child.get();
    return nullptr;
}

QModelIndex TCodeExplorerTree::IndexOf(const TExplorerNode *node) const
{
    // The invalid index also stands for the root in Qt, so callers must check it before they
    // signal a change for the node.
    if (!IsShown(node))
        return QModelIndex();
    return createIndex(ShownRow(node), 0, const_cast<TExplorerNode *>(node));
}

QModelIndex TCodeExplorerTree::ParentIndex(const TExplorerNode *node) const
{
    return node->FParent ? IndexOf(node->FParent) : QModelIndex();
}

TExplorerNode *TCodeExplorerTree::NodeOf(const QModelIndex &index) const
{
    // An index of another model is turned away before its pointer is cast. The null result also
    // means the root level to the methods that take a parent.
    return index.isValid() && index.model() == this ? static_cast<TExplorerNode *>(index.internalPointer()) : nullptr;
}

// Destroys all nodes, so node pointers kept by callers are dangling afterwards.
void TCodeExplorerTree::Clear()
{
    beginResetModel();
    FRoots.clear();
    FShownRoots = 0;
    endResetModel();
}

TExplorerNode *TCodeExplorerTree::AddChild(TExplorerNode *parent, const QString &caption)
{
    auto node = std::make_unique<TExplorerNode>();
    node->caption = caption;
    node->FParent = parent;
    TExplorerNode *added = node.get();
    auto &siblings = SiblingsOf(parent);
    const bool shown = ChildrenShown(parent);
    if (shown) {
        // The node goes behind all siblings, so its row equals the count of shown ones before it
        // is added, however many hidden ones there are.
        const int row = ShownCount(parent);
        beginInsertRows(parent ? IndexOf(parent) : QModelIndex(), row, row);
    }
    siblings.push_back(std::move(node));
    ++ShownCounter(parent);
    if (shown)
        endInsertRows();
    return added;
}

void TCodeExplorerTree::DeleteNode(TExplorerNode *node)
{
    if (!node)
        return;
    auto &siblings = SiblingsOf(node->FParent);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto &n) { return n.get() == node; });
    if (it == siblings.end())
        return;
    // Visibility and row must be read before the counter and the list change, as both lookups
    // depend on them.
    const bool shown = IsShown(node);
    if (shown) {
        const int row = ShownRow(node);
        beginRemoveRows(ParentIndex(node), row, row);
    }
    if (!node->hidden)
        --ShownCounter(node->FParent);
    // Destroys the node together with its whole subtree; the caller's pointer is dead from here
    // on.
    siblings.erase(it);
    if (shown)
        endRemoveRows();
}

void TCodeExplorerTree::DeleteChildren(TExplorerNode *node)
{
    if (!node || node->FChildren.empty())
        return;
    // With only hidden children there are no rows to announce, and the range 0 to -1 would be
    // invalid.
    const bool shown = IsShown(node) && ShownCount(node) > 0;
    if (shown)
        beginRemoveRows(IndexOf(node), 0, ShownCount(node) - 1);
    node->FChildren.clear();
    node->FShownChildren = 0;
    if (shown)
        endRemoveRows();
}

void TCodeExplorerTree::DeleteNodesWhere(const std::function<bool(const TExplorerNode *)> &doomed)
{
    // The roots themselves are not put to the test, only what lies below them.
    for (const auto &root : FRoots)
        DeleteDoomedChildren(root.get(), doomed);
}

void TCodeExplorerTree::DeleteDoomedChildren(TExplorerNode *parent,
                                             const std::function<bool(const TExplorerNode *)> &doomed)
{
    auto &children = parent->FChildren;
    // Only survivors are searched, since a doomed child takes its subtree with it. The test is
    // asked again for the same child below, so it must give the same answer each time.
    for (const auto &child : children)
        if (!doomed(child.get()))
            DeleteDoomedChildren(child.get(), doomed);
    // From the end, each run of doomed nodes at once; hidden ones in a run
    // are no rows of the views.
    const bool shown = IsShown(parent);
    const QModelIndex parentIndex = shown ? IndexOf(parent) : QModelIndex();
    size_t end = children.size();
    while (end > 0) {
        if (!doomed(children[end - 1].get())) {
            --end;
            continue;
        }
        // For the children K, D, hidden D, D, K the run is positions 1 to 3, firstRow is 1 and
        // rows is 2, so rows 1 to 2 are announced while three nodes are erased.
        size_t begin = end - 1;
        while (begin > 0 && doomed(children[begin - 1].get()))
            --begin;
        int firstRow = 0, rows = 0;
        for (size_t i = 0; i < begin; ++i)
            if (!children[i]->hidden)
                ++firstRow;
        for (size_t i = begin; i < end; ++i)
            if (!children[i]->hidden)
                ++rows;
        if (shown && rows > 0)
            beginRemoveRows(parentIndex, firstRow, firstRow + rows - 1);
        children.erase(children.begin() + std::ptrdiff_t(begin), children.begin() + std::ptrdiff_t(end));
        parent->FShownChildren -= rows;
        if (shown && rows > 0)
            endRemoveRows();
        end = begin;
    }
}

void TCodeExplorerTree::SetCaption(TExplorerNode *node, const QString &caption)
{
    if (!node || node->caption == caption)
        return;
    node->caption = caption;
    // A node out of view has no valid index and changes silently; views read the new caption when
    // it appears.
    if (const QModelIndex index = IndexOf(node); index.isValid())
        emit dataChanged(index, index, {Qt::DisplayRole});
}

void TCodeExplorerTree::SetElement(TExplorerNode *node, TElementInfo *element)
{
    if (!node)
        return;
    node->FElement = element;
    // The type is copied into the node, so data() can answer without touching the element. -1
    // means there is no element.
    const int type = element ? int(element->elementType) : -1;
    // The new pointer is already stored; views are told only of a changed type, because data()
    // does not give out the element.
    if (node->elementType == type)
        return;
    node->elementType = type;
    if (const QModelIndex index = IndexOf(node); index.isValid())
        emit dataChanged(index, index, {ElementTypeRole, Qt::DecorationRole});
}

TElementInfo *TCodeExplorerTree::Element(const TExplorerNode *node) const
{
    // Callers must expect null even for a node that has an element, as the pointer is withheld
    // while the tree is busy.
    if (!node || Busy())
        return nullptr;
    return node->FElement;
}

void TCodeExplorerTree::SetHidden(TExplorerNode *node, bool hidden)
{
    if (!node || node->hidden == hidden)
        return;
    // The parent is asked, not the node: a node that is to be shown is itself still hidden at this
    // point.
    const bool parentShown = ChildrenShown(node->FParent);
    if (!parentShown) {
        node->hidden = hidden;
        ShownCounter(node->FParent) += hidden ? -1 : 1;
        return;
    }
    // Serves both directions, as it counts the shown siblings in front of the node, whatever the
    // node's own flag says.
    const int row = ShownRow(node);
    const QModelIndex parentIndex = ParentIndex(node);
    if (hidden) {
        beginRemoveRows(parentIndex, row, row);
        // The flag and the counter must change together between the begin and end calls, because
        // rowCount and index read them.
        node->hidden = true;
        --ShownCounter(node->FParent);
        endRemoveRows();
    } else {
        beginInsertRows(parentIndex, row, row);
        node->hidden = false;
        ++ShownCounter(node->FParent);
        endInsertRows();
    }
}

void TCodeExplorerTree::SetExpanded(TExplorerNode *node, bool expanded)
{
    if (!node)
        return;
    // Remembered even when the node is out of view and no request can be sent; ExpandedRole still
    // reports it.
    node->expanded = expanded;
    if (const QModelIndex index = IndexOf(node); index.isValid())
        emit ExpandRequested(index);
}

void TCodeExplorerTree::NoteExpanded(const QModelIndex &index, bool expanded)
{
    // Only records the state and emits nothing, so a view that reports its own change gets no
    // request back.
    if (TExplorerNode *node = NodeOf(index))
        node->expanded = expanded;
}

void TCodeExplorerTree::SortChildren(TExplorerNode *parent, const TLess &less)
{
    auto &children = SiblingsOf(parent);
    if (children.size() < 2)
        return;
    // Children already in order cause no layout signals, which spares the views the work.
    if (std::is_sorted(children.begin(), children.end(),
                       [&less](const auto &a, const auto &b) { return less(a.get(), b.get()); }))
        return;
    const bool shown = ChildrenShown(parent);
    QList<QPersistentModelIndex> parents;
    // For the root level the list stays empty, which Qt takes as a change of the whole model.
    if (shown && parent)
        parents << IndexOf(parent);
    if (shown)
        emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    // Hidden children are sorted too, and equal ones keep their order. The counters stay valid
    // because nothing is added or removed.
    std::stable_sort(children.begin(), children.end(),
                     [&less](const auto &a, const auto &b) { return less(a.get(), b.get()); });
    if (!shown)
        return;
    // Indexes kept by views follow their nodes to the new rows.
    const QModelIndexList kept = persistentIndexList();
    // Read only after layoutAboutToBeChanged, as views may create persistent indexes in answer to
    // it. The old row is out of date, but the internal pointer still leads to the node.
    for (const QModelIndex &old : kept) {
        auto *node = static_cast<TExplorerNode *>(old.internalPointer());
        if (node && node->FParent == parent && !node->hidden)
            changePersistentIndex(old, createIndex(ShownRow(node), old.column(), node));
    }
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

void TCodeExplorerTree::MoveToEnd(TExplorerNode *node)
{
    if (!node)
        return;
    auto &siblings = SiblingsOf(node->FParent);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto &n) { return n.get() == node; });
    if (it == siblings.end() || it + 1 == siblings.end())
        return;
    const bool shown = IsShown(node);
    bool moving = false;
    if (shown) {
        const int row = ShownRow(node);
        // Qt expects the target as counted before the move: with three shown rows, moving row 0
        // names 3 and the node ends at row 2.
        const int count = ShownCount(node->FParent);
        const QModelIndex parentIndex = ParentIndex(node);
        // Rows behind it that are shown: only then does the view see a move.
        if (row + 1 < count)
            moving = beginMoveRows(parentIndex, row, row, parentIndex, count);
    }
    // Ownership is taken out first, since erasing the slot would otherwise destroy the node.
    // Pointers to it stay valid.
    std::unique_ptr<TExplorerNode> taken = std::move(*it);
    siblings.erase(it);
    siblings.push_back(std::move(taken));
    if (moving)
        endMoveRows();
}

std::vector<TExplorerNode *> TCodeExplorerTree::AllNodes() const
{
    // Parents come before their children, and hidden nodes are included.
    std::vector<TExplorerNode *> nodes;
    std::function<void(const std::vector<std::unique_ptr<TExplorerNode>> &)> walk =
        [&](const std::vector<std::unique_ptr<TExplorerNode>> &level) {
            for (const auto &n : level) {
                nodes.push_back(n.get());
                walk(n->FChildren);
            }
        };
    walk(FRoots);
    return nodes;
}

QStringList TCodeExplorerTree::Dump() const
{
    QStringList lines;
    std::function<void(const std::vector<std::unique_ptr<TExplorerNode>> &, int)> walk =
        [&](const std::vector<std::unique_ptr<TExplorerNode>> &level, int depth) {
            for (const auto &n : level) {
                // Indents two spaces per level, so a grandchild of a root starts after four, and
                // marks only nodes that are hidden themselves, not those below them.
                lines << QString(depth * 2, u' ') + n->caption + (n->hidden ? QStringLiteral(" [hidden]") : QString());
                walk(n->FChildren, depth + 1);
            }
        };
    walk(FRoots, 0);
    return lines;
}

// ---- QAbstractItemModel ----------------------------------------------------------

QModelIndex TCodeExplorerTree::index(int row, int column, const QModelIndex &parent) const
{
    // The foreign parent is refused here, because NodeOf would turn it into null and the roots
    // would be returned as its children.
    if (column != 0 || (parent.isValid() && parent.model() != this))
        return QModelIndex();
    const TExplorerNode *parentNode = NodeOf(parent);
    if (TExplorerNode *node = ShownChild(parentNode, row))
        return createIndex(row, 0, node);
    return QModelIndex();
}

QModelIndex TCodeExplorerTree::parent(const QModelIndex &child) const
{
    const TExplorerNode *node = NodeOf(child);
    if (!node || !node->FParent)
        return QModelIndex();
    return IndexOf(node->FParent);
}

int TCodeExplorerTree::rowCount(const QModelIndex &parent) const
{
    // Only column 0 can have children; an invalid parent passes on and gives the number of shown
    // roots.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return ShownCount(NodeOf(parent));
}

int TCodeExplorerTree::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TCodeExplorerTree::hasChildren(const QModelIndex &parent) const
{
    // A node whose children are all hidden counts as having none, so views offer nothing to
    // expand.
    return rowCount(parent) > 0;
}

QVariant TCodeExplorerTree::data(const QModelIndex &index, int role) const
{
    const TExplorerNode *node = NodeOf(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return node->caption;
    case ElementTypeRole:
        return node->elementType;
    case KindRole:
        return node->kind;
    case ExpandedRole:
        return node->expanded;
    default:
        return QVariant();
    }
}
