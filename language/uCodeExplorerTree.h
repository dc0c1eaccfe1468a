#pragma once
// TCodeExplorerTree: the tree the code explorer fills and the Structure
// window shows. It is an item model of Qt Core (no widgets here): a view
// shows the nodes that are not hidden, and each node keeps what the
// explorer and the error display put on it: its caption, the code element
// it stands for (not owned), the generation of the refresh that last
// confirmed it, a kind and an editor mark.
//
// The elements belong to the code model, which the background parse
// changes and frees. Element() therefore answers null while the busy probe
// (the code-insight engine's busy flag) says a parse or a query runs, and
// the element's type is copied into the node when the element is set, so
// painting a node never reads its element.
//
// Every change is told to the views as it happens (rows inserted, removed,
// moved, sorted); expansion is kept on the nodes and handed to the views by
// ExpandRequested and by the ExpandedRole of each node.

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TElementInfo;

class TExplorerNode {
public:
    QString caption;
    int elementType = -1;  // the TElementType of the element when it was set; -1 without one
    int generation = 0;
    int kind = 0;  // 1 the "Errors" header, 2 an error line, 0 any other node
    int mark = 0;  // the editor mark of the node (error mark, or a jump's bookmark)
    bool hidden = false;
    bool expanded = false;

    TExplorerNode *parent() const { return FParent; }
    int Count() const { return int(FChildren.size()); }
    TExplorerNode *Child(int index) const { return FChildren[std::size_t(index)].get(); }
    // The position among all siblings (hidden ones too).
    int Index() const;

private:
    friend class TCodeExplorerTree;
    TElementInfo *FElement = nullptr;
    TExplorerNode *FParent = nullptr;
    std::vector<std::unique_ptr<TExplorerNode>> FChildren;
    int FShownChildren = 0;  // children not hidden
};

class TCodeExplorerTree : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TRoles {
        ElementTypeRole = Qt::UserRole + 1,  // int, -1 without an element
        KindRole,
        ExpandedRole,
    };
    using TLess = std::function<bool(const TExplorerNode *a, const TExplorerNode *b)>;

    explicit TCodeExplorerTree(QObject *owner = nullptr);
    ~TCodeExplorerTree() override;

    // True while the elements the nodes point at must not be read.
    void SetBusyProbe(std::function<bool()> busy) { FBusy = std::move(busy); }
    bool Busy() const { return FBusy && FBusy(); }

    // A bracket around a refresh; views re-read the expansion at its end.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    void Clear();
    int RootCount() const { return int(FRoots.size()); }
    TExplorerNode *Root(int index) const { return FRoots[std::size_t(index)].get(); }
    // Appends a node under the parent (a root without one).
    TExplorerNode *AddChild(TExplorerNode *parent, const QString &caption);
    void DeleteNode(TExplorerNode *node);
    void DeleteChildren(TExplorerNode *node);
    // Deletes every node below the roots that `doomed` picks (with what is
    // below it) in one pass; the views hear of each run of removed rows.
    void DeleteNodesWhere(const std::function<bool(const TExplorerNode *)> &doomed);
    void SetCaption(TExplorerNode *node, const QString &caption);
    // Sets the element and copies its type; null clears both.
    void SetElement(TExplorerNode *node, TElementInfo *element);
    // The node's element; null without one and while the busy probe holds.
    TElementInfo *Element(const TExplorerNode *node) const;
    // The element as it was set, for the explorer itself, which runs only
    // while no parse runs.
    static TElementInfo *ElementUnchecked(const TExplorerNode *node) { return node ? node->FElement : nullptr; }
    void SetHidden(TExplorerNode *node, bool hidden);
    void SetExpanded(TExplorerNode *node, bool expanded);
    // Keeps the flag a view changed (no request back to the views).
    void NoteExpanded(const QModelIndex &index, bool expanded);
    // Sorts the children of a node (the roots without one), stably.
    void SortChildren(TExplorerNode *parent, const TLess &less);
    // Moves a node behind the last of its siblings.
    void MoveToEnd(TExplorerNode *node);
    // Every node, parents before their children, siblings in order.
    std::vector<TExplorerNode *> AllNodes() const;
    // Whether the node and all its parents are shown.
    bool IsShown(const TExplorerNode *node) const;
    // The index of a shown node; invalid for a hidden one.
    QModelIndex IndexOf(const TExplorerNode *node) const;
    TExplorerNode *NodeOf(const QModelIndex &index) const;
    // One line per node, two blanks of indent per level; hidden nodes end
    // with " [hidden]".
    QStringList Dump() const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;

signals:
    void ExpandRequested(const QModelIndex &index);
    void UpdateEnded();

private:
    std::vector<std::unique_ptr<TExplorerNode>> &SiblingsOf(TExplorerNode *parent);
    const std::vector<std::unique_ptr<TExplorerNode>> &SiblingsOf(const TExplorerNode *parent) const;
    // The row of a node among its shown siblings.
    int ShownRow(const TExplorerNode *node) const;
    int ShownCount(const TExplorerNode *parent) const;
    TExplorerNode *ShownChild(const TExplorerNode *parent, int row) const;
    QModelIndex ParentIndex(const TExplorerNode *node) const;
    bool ChildrenShown(const TExplorerNode *parent) const { return !parent || IsShown(parent); }

    int &ShownCounter(const TExplorerNode *parent)
    {
        return parent ? const_cast<TExplorerNode *>(parent)->FShownChildren : FShownRoots;
    }
    void DeleteDoomedChildren(TExplorerNode *parent, const std::function<bool(const TExplorerNode *)> &doomed);

    std::vector<std::unique_ptr<TExplorerNode>> FRoots;
    int FShownRoots = 0;
    std::function<bool()> FBusy;
    int FUpdateCount = 0;
};
