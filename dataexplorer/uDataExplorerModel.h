#pragma once
// The data explorer's tree as a Qt item model: root "Kelda", the drivers,
// their connections, each connection's five object folders, tables with an
// "Indices" folder and their fields, indexes with their fields. A node's
// children are made when the tree first asks for them (fetchMore); what
// needs the server (opening, catalog reads) runs on the explorer's worker
// thread and the children appear when the answer comes. A failed read is
// reported and leaves the node without children; expanding it again tries
// again.

#include "shell/hub/uHubLinks.h"
#include <QAbstractItemModel>
#include <QIcon>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TKeldaDrivers;
class TKeldaWorker;
class TKldSQLConnection;

// Node kinds.
enum TDataNodeKind {
    dnRoot = 0,
    dnDriver = 1,
    dnConnection = 2,
    dnFolder = 3,
    dnTable = 4,
    dnIndexFolder = 5,
    dnIndex = 6,
    dnIndexField = 7,
    dnField = 8,
    dnView = 9,
    dnProcedure = 10,
    dnFunction = 11,
    dnSynonym = 12,
};

class TDataExplorerModel : public QAbstractItemModel {
    Q_OBJECT

public:
    TDataExplorerModel(TKeldaDrivers *drivers, TKeldaWorker *worker, QObject *parent = nullptr);
    ~TDataExplorerModel() override;

    // Builds the root and driver nodes afresh from the drivers.
    void Rebuild();
    // The connection nodes of one driver afresh.
    void ResetDriver(int driverIndex);
    // Deletes a node's children; they are made again on the next expansion.
    void ResetNode(const QModelIndex &index);

    int Kind(const QModelIndex &index) const;
    QString Text(const QModelIndex &index) const;
    int DriverIndexOf(const QModelIndex &index) const;
    TKldSQLConnection *ConnectionOf(const QModelIndex &index) const;
    QModelIndex DriverNode(int driverIndex) const;
    QModelIndex ConnectionNode(const TKldSQLConnection *connection) const;
    // The node's table node (itself for a table, up from fields and
    // indexes), invalid otherwise.
    QModelIndex TableNodeOf(const QModelIndex &index) const;

    // Whether the explorer holds the connection open (it was read from
    // since it last closed).
    bool IsOpen(const TKldSQLConnection *connection) const { return FOpen.contains(connection); }
    void SetOpen(const TKldSQLConnection *connection, bool open);
    // Whether a read runs for the node.
    bool IsLoading(const QModelIndex &index) const;
    // Lets a failed node try again at its next expansion.
    void ClearFailure(const QModelIndex &index);
    bool HasFailed(const QModelIndex &index) const;

    // Failures of reads: the text (class name, ": ", message) and the node.
    std::function<void(const QString &error, const QModelIndex &index)> OnLoadError;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;

    // The icon of an image index of the explorer's image list.
    static QIcon Image(int imageIndex);

private:
    struct TNode {
        int Kind = dnRoot;
        QString Text;
        TNode *Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
        TKldSQLConnection *Connection = nullptr;
        int DriverIndex = -1;
        int FolderIndex = -1;  // folders: 0..4; nodes below a folder: its index
        int TableIndex = -1;
        int IndexIndex = -1;
        bool Fetched = false;
        bool Loading = false;
        bool Failed = false;
        bool Expandable = false;
        quint64 Id = 0;
    };

    TNode *Node(const QModelIndex &index) const;
    QModelIndex IndexOf(const TNode *node) const;
    int RowOf(const TNode *node) const;
    TNode *NewChild(TNode *parent, int kind, const QString &text, bool expandable);
    void SetChildren(TNode *node, std::vector<std::unique_ptr<TNode>> children);
    void FillConnections(TNode *driverNode);
    void LoadChildren(TNode *node);
    // The worker's answer for a node that may be gone by then.
    void Loaded(quint64 id, bool ok, const QString &error, const QStringList &names);
    TNode *FindById(TNode *from, quint64 id) const;
    int ImageIndex(const TNode *node) const;

    TKeldaDrivers *FDrivers;
    TKeldaWorker *FWorker;
    std::unique_ptr<TNode> FRoot;  // hidden top holding the "Kelda" node
    QSet<const TKldSQLConnection *> FOpen;
    quint64 FNextId = 1;
};

// The drag data of the explorer: what a page may make of a dropped node
// (the type the pages recognise).
inline constexpr const char *KeldaNodeMimeType = DataExplorerNodeMimeType;
