/*
 * Serves a lazily filled tree to the view: drivers, connections, five folders below a connection,
 * then the database objects read from the server. LoadChildren posts a job that fills the
 * connection's lists and returns names; Loaded turns the names into nodes. A reply finds its node
 * by Id, because nodes may be deleted while a job runs. Fetched, Loading and Failed steer when a
 * node may be read, and child nodes inherit the connection and the table and index positions that
 * later reads need. FRoot is hidden; the top node is its child.
 */
#include "dataexplorer/uDataExplorerModel.h"

#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uKeldaWorker.h"
#include "services/uCommon.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeData>
#include <QPainter>

namespace {

// Both tables are indexed by FolderIndex, 0 to 4. The folder images in ImageIndex and the reads in
// LoadChildren follow the same order, so a new folder means changing them together.
const char *const kFolderTexts[5] = {"Tables", "Views", "Procedures", "Functions", "Synonyms"};
const int kFolderChildKind[5] = {dnTable, dnView, dnProcedure, dnFunction, dnSynonym};

}  // namespace

// A missing file gives an empty icon, and that is cached as well, so the disk is looked at once
// per number and an image added later is not seen until a restart.
QIcon TDataExplorerModel::Image(int imageIndex)
{
    static QHash<int, QIcon> cache;
    auto found = cache.constFind(imageIndex);
    if (found != cache.constEnd())
        return *found;
    const QString file = GetInstallRoot() + QStringLiteral("/images/dataexplorer/%1.png").arg(imageIndex);
    QIcon icon;
    if (QFileInfo::exists(file))
        icon = QIcon(file);
    cache.insert(imageIndex, icon);
    return icon;
}

TDataExplorerModel::TDataExplorerModel(TKeldaDrivers *drivers, TKeldaWorker *worker, QObject *parent)
    : QAbstractItemModel(parent), FDrivers(drivers), FWorker(worker), FRoot(std::make_unique<TNode>())
{
    FRoot->Fetched = true;
}

TDataExplorerModel::~TDataExplorerModel() = default;

// Appends without telling the view, so callers wrap it in a begin and end pair or a model reset,
// or take the node out again as Loaded does. The position fields are copied from the parent: a
// field below index 1 of table 2 starts with TableIndex 2 and IndexIndex 1.
TDataExplorerModel::TNode *TDataExplorerModel::NewChild(TNode *parent, int kind, const QString &text,
                                                        bool expandable)
{
    auto node = std::make_unique<TNode>();
    node->Kind = kind;
    node->Text = text;
    node->Parent = parent;
    node->Expandable = expandable;
    node->Id = FNextId++;
    node->Connection = parent->Connection;
    node->DriverIndex = parent->DriverIndex;
    node->FolderIndex = parent->FolderIndex;
    node->TableIndex = parent->TableIndex;
    node->IndexIndex = parent->IndexIndex;
    TNode *raw = node.get();
    parent->Children.push_back(std::move(node));
    return raw;
}

// The reset makes old indexes invalid. Ids go on counting instead of starting over, so a late
// reply for a deleted node cannot hit a new one.
void TDataExplorerModel::Rebuild()
{
    beginResetModel();
    FRoot->Children.clear();
    TNode *top = NewChild(FRoot.get(), dnRoot, QStringLiteral("Kelda"), true);
    top->Fetched = true;
    for (int d = 0; d < FDrivers->Count(); ++d) {
        TKeldaDriver *driver = FDrivers->GetDriver(d);
        TNode *node = NewChild(top, dnDriver, driver->GetName(), true);
        node->DriverIndex = d;
        FillConnections(node);
    }
    endResetModel();
}

// Sends no signals itself; Rebuild and ResetDriver announce the rows around it. A null driver
// leaves the node empty but fetched.
void TDataExplorerModel::FillConnections(TNode *driverNode)
{
    TKeldaDriver *driver = FDrivers->GetDriver(driverNode->DriverIndex);
    driverNode->Children.clear();
    for (int c = 0; driver && c < driver->ConnectionCount(); ++c) {
        TKldSQLConnection *connection = driver->GetConnection(c);
        TNode *node = NewChild(driverNode, dnConnection, connection->ConnectionName(), true);
        node->Connection = connection;
    }
    driverNode->Fetched = true;
}

void TDataExplorerModel::ResetDriver(int driverIndex)
{
    const QModelIndex index = DriverNode(driverIndex);
    TNode *node = Node(index);
    if (!node || node->Kind != dnDriver)
        return;
    if (!node->Children.empty()) {
        beginRemoveRows(index, 0, int(node->Children.size()) - 1);
        node->Children.clear();
        endRemoveRows();
    }
    TKeldaDriver *driver = FDrivers->GetDriver(driverIndex);
    const int count = driver ? driver->ConnectionCount() : 0;
    if (count > 0) {
        // The announced range must match what FillConnections adds: three connections give rows 0
        // to 2. With none, no insertion is announced, since Qt does not allow an empty range.
        beginInsertRows(index, 0, count - 1);
        FillConnections(node);
        endInsertRows();
    }
    emit dataChanged(index, index);
}

// Takes the node back to unread; its children go now and are read again when next expanded. Driver
// nodes have ResetDriver instead, because LoadChildren reads nothing for a node without a
// connection.
void TDataExplorerModel::ResetNode(const QModelIndex &index)
{
    TNode *node = Node(index);
    if (!node)
        return;
    if (!node->Children.empty()) {
        beginRemoveRows(index, 0, int(node->Children.size()) - 1);
        node->Children.clear();
        endRemoveRows();
    }
    node->Fetched = false;
    // Loaded drops a reply that finds Loading false, so a read started before the reset cannot
    // fill the node while no new one is running.
    node->Loading = false;
    node->Failed = false;
    if (node->Kind == dnConnection)
        node->Text = node->Connection->ConnectionName();
    emit dataChanged(index, index);
}

TDataExplorerModel::TNode *TDataExplorerModel::Node(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return static_cast<TNode *>(index.internalPointer());
}

int TDataExplorerModel::RowOf(const TNode *node) const
{
    const TNode *parent = node->Parent;
    for (size_t i = 0; parent && i < parent->Children.size(); ++i)
        if (parent->Children[i].get() == node)
            return int(i);
    return -1;
}

// FRoot maps to the invalid index, as Qt expects for the parent of top-level rows.
QModelIndex TDataExplorerModel::IndexOf(const TNode *node) const
{
    if (!node || node == FRoot.get())
        return {};
    return createIndex(RowOf(node), 0, const_cast<TNode *>(node));
}

QModelIndex TDataExplorerModel::index(int row, int column, const QModelIndex &parent) const
{
    const TNode *p = parent.isValid() ? Node(parent) : FRoot.get();
    if (!p || column != 0 || row < 0 || size_t(row) >= p->Children.size())
        return {};
    return createIndex(row, 0, p->Children[size_t(row)].get());
}

QModelIndex TDataExplorerModel::parent(const QModelIndex &child) const
{
    const TNode *node = Node(child);
    if (!node || !node->Parent)
        return {};
    return IndexOf(node->Parent);
}

int TDataExplorerModel::rowCount(const QModelIndex &parent) const
{
    const TNode *p = parent.isValid() ? Node(parent) : FRoot.get();
    return p ? int(p->Children.size()) : 0;
}

int TDataExplorerModel::columnCount(const QModelIndex &) const
{
    return 1;
}

int TDataExplorerModel::ImageIndex(const TNode *node) const
{
    switch (node->Kind) {
    case dnRoot: return 0;
    case dnDriver: return 14;
    // The open state comes from the model's own set, so painting does not touch a connection that
    // the worker may be using.
    case dnConnection: return FOpen.contains(node->Connection) ? 13 : 12;
    case dnFolder: {
        static const int images[5] = {2, 11, 17, 17, 18};
        return images[qBound(0, node->FolderIndex, 4)];
    }
    case dnTable: return 2;
    case dnView: return 11;
    case dnProcedure:
    case dnFunction: return 17;
    case dnSynonym: return 18;
    case dnField:
    case dnIndexField: return 15;
    case dnIndexFolder:
    case dnIndex: return 16;
    }
    return -1;
}

QVariant TDataExplorerModel::data(const QModelIndex &index, int role) const
{
    const TNode *node = Node(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->Text;
    case Qt::DecorationRole:
        return Image(ImageIndex(node));
    case Qt::ToolTipRole:
        if (node->Loading)
            return QStringLiteral("Reading from the server...");
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TDataExplorerModel::flags(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (node->Kind) {
    case dnConnection:
    case dnTable:
    case dnIndexField:
    case dnField:
        f |= Qt::ItemIsDragEnabled;
        break;
    default:
        break;
    }
    return f;
}

bool TDataExplorerModel::hasChildren(const QModelIndex &parent) const
{
    const TNode *node = parent.isValid() ? Node(parent) : FRoot.get();
    if (!node)
        return false;
    if (node == FRoot.get())
        return true;
    switch (node->Kind) {
    case dnRoot:
        return true;
    case dnDriver:
        return !node->Children.empty();
    case dnField:
    case dnIndexField:
        return false;
    default:
        // Before a read the answer is a guess from Expandable, which gives the node its expand
        // button; afterwards the real children count. A failed node keeps the button, as expanding
        // it is how the read is tried again. A view starts with a button and loses it once its
        // empty list arrives.
        return node->Fetched && !node->Loading ? (!node->Children.empty() || node->Failed)
                                                : node->Expandable;
    }
}

bool TDataExplorerModel::canFetchMore(const QModelIndex &parent) const
{
    const TNode *node = Node(parent);
    return node && node->Expandable && !node->Fetched && !node->Loading;
}

void TDataExplorerModel::fetchMore(const QModelIndex &parent)
{
    TNode *node = Node(parent);
    // Tested here again because both the view and the frame's NodeExpanded can ask for the same
    // node; after the first call Loading or Fetched is set and the second does nothing.
    if (node && node->Expandable && !node->Fetched && !node->Loading)
        LoadChildren(node);
}

// Removal and insertion are announced apart, with empty ranges left out. The new nodes must
// already have node as their Parent, which NewChild sees to.
void TDataExplorerModel::SetChildren(TNode *node, std::vector<std::unique_ptr<TNode>> children)
{
    const QModelIndex index = IndexOf(node);
    if (!node->Children.empty()) {
        beginRemoveRows(index, 0, int(node->Children.size()) - 1);
        node->Children.clear();
        endRemoveRows();
    }
    if (!children.empty()) {
        beginInsertRows(index, 0, int(children.size()) - 1);
        node->Children = std::move(children);
        endInsertRows();
    }
}

void TDataExplorerModel::LoadChildren(TNode *node)
{
    TKldSQLConnection *c = node->Connection;
    if (node->Kind == dnConnection) {
        // The five folders need nothing of the server.
        node->Fetched = true;
        const QModelIndex index = IndexOf(node);
        beginInsertRows(index, 0, 4);
        for (int i = 0; i < 5; ++i) {
            TNode *folder = NewChild(node, dnFolder, QString::fromLatin1(kFolderTexts[i]), true);
            folder->FolderIndex = i;
        }
        endInsertRows();
        return;
    }
    if (!c)
        return;
    TKeldaWorker::TJob job;
    // Copied out so that the job holds no pointer to the node, which a reset may delete while the
    // job waits. The connection pointer has to stay valid until the job has run.
    const int t = node->TableIndex;
    const int i = node->IndexIndex;
    switch (node->Kind) {
    case dnFolder:
        switch (node->FolderIndex) {
        case 0:
            job = [c] {
                c->LoadTables();
                QStringList names;
                for (int n = 0; n < c->TableCount(); ++n)
                    names << c->GetTableName(n);
                return QVariant(names);
            };
            break;
        case 1: job = [c] { c->LoadViews(); return QVariant(c->Views()); }; break;
        case 2: job = [c] { c->LoadProcedures(); return QVariant(c->Procedures()); }; break;
        case 3: job = [c] { c->LoadFunctions(); return QVariant(c->Functions()); }; break;
        default: job = [c] { c->LoadSynonyms(); return QVariant(c->Synonyms()); }; break;
        }
        break;
    case dnTable:
        job = [c, t] {
            c->LoadFields(t);
            QStringList names;
            for (int n = 0; n < c->FieldCount(t); ++n)
                names << c->GetFieldName(t, n);
            return QVariant(names);
        };
        break;
    case dnIndexFolder:
        job = [c, t] {
            c->LoadIndexes(t);
            QStringList names;
            for (int n = 0; n < c->IndexCount(t); ++n)
                names << c->GetIndexName(t, n);
            return QVariant(names);
        };
        break;
    case dnIndex:
        job = [c, t, i] {
            c->LoadIndexFields(t, i);
            QStringList names;
            for (int n = 0; n < c->IndexFieldCount(t, i); ++n)
                names << c->GetIndexFieldName(t, i, n);
            return QVariant(names);
        };
        break;
    default:
        // Views, procedures, functions and synonyms have nothing below.
        job = [] { return QVariant(QStringList()); };
        break;
    }
    // Set before the job is queued, so further fetches are refused until the reply.
    node->Loading = true;
    const quint64 id = node->Id;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
    FWorker->Run(std::move(job), this, [this, id](bool ok, const QString &error, const QVariant &result) {
        Loaded(id, ok, error, result.toStringList());
    });
}

TDataExplorerModel::TNode *TDataExplorerModel::FindById(TNode *from, quint64 id) const
{
    if (from->Id == id)
        return from;
    for (auto &child : from->Children)
        if (TNode *found = FindById(child.get(), id))
            return found;
    return nullptr;
}

void TDataExplorerModel::Loaded(quint64 id, bool ok, const QString &error, const QStringList &names)
{
    TNode *node = FindById(FRoot.get(), id);
    if (!node || !node->Loading)
        return;  // the node was rebuilt meanwhile
    node->Loading = false;
    node->Fetched = true;
    const QModelIndex index = IndexOf(node);
    // A failed node still counts as fetched, which keeps the view from reading it again at its
    // next layout; ClearFailure lifts that. OnLoadError comes last, when the state is settled,
    // because the frame opens a message box there.
    if (!ok) {
        node->Failed = true;
        emit dataChanged(index, index);
        if (OnLoadError)
            OnLoadError(error, index);
        return;
    }
    // A successful read is taken to mean that the connection is open, which changes its image.
    SetOpen(node->Connection, true);
    std::vector<std::unique_ptr<TNode>> children;
    // Builds a child outside the tree: NewChild needs the parent to copy its fields, but the row
    // count must not change before SetChildren announces it. The returned pointer stays good, as
    // moving a unique_ptr leaves the node in place.
    auto add = [&](int kind, const QString &text, bool expandable) -> TNode * {
        TNode *child = NewChild(node, kind, text, expandable);
        // NewChild appended to node; move it to the new list.
        children.push_back(std::move(node->Children.back()));
        node->Children.pop_back();
        return child;
    };
    switch (node->Kind) {
    case dnFolder:
        for (int n = 0; n < names.size(); ++n) {
            const int kind = kFolderChildKind[qBound(0, node->FolderIndex, 4)];
            TNode *child = add(kind, names.at(n), true);
            // The position goes into TableIndex for later reads: with the names A and B, expanding
            // B calls LoadFields(1). The order of names must therefore be that of the connection's
            // table list.
            if (kind == dnTable)
                child->TableIndex = n;
        }
        break;
    case dnTable:
        // Comes first, and even for a table without fields; three fields make four rows.
        add(dnIndexFolder, QStringLiteral("Indices"), true);
        for (const QString &name : names)
            add(dnField, name, false);
        break;
    case dnIndexFolder:
        for (int n = 0; n < names.size(); ++n)
            add(dnIndex, names.at(n), true)->IndexIndex = n;
        break;
    case dnIndex:
        for (const QString &name : names)
            add(dnIndexField, name, false);
        break;
    default:
        break;
    }
    if (children.empty()) {
        // The expand button goes away.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }
    SetChildren(node, std::move(children));
    emit dataChanged(index, index);
}

// Compares the pointer without following it, so a reply for a connection whose node has gone just
// finds no index to repaint.
void TDataExplorerModel::SetOpen(const TKldSQLConnection *connection, bool open)
{
    if (!connection || FOpen.contains(connection) == open)
        return;
    if (open)
        FOpen.insert(connection);
    else
        FOpen.remove(connection);
    const QModelIndex index = ConnectionNode(connection);
    if (index.isValid())
        emit dataChanged(index, index);
}

bool TDataExplorerModel::IsLoading(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node && node->Loading;
}

bool TDataExplorerModel::HasFailed(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node && node->Failed;
}

// Puts the node back to unfetched but starts nothing; the caller has to fetch.
void TDataExplorerModel::ClearFailure(const QModelIndex &index)
{
    TNode *node = Node(index);
    if (node && node->Failed) {
        node->Failed = false;
        node->Fetched = false;
    }
}

int TDataExplorerModel::Kind(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node ? node->Kind : 0;
}

QString TDataExplorerModel::Text(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node ? node->Text : QString();
}

int TDataExplorerModel::DriverIndexOf(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node ? node->DriverIndex : -1;
}

TKldSQLConnection *TDataExplorerModel::ConnectionOf(const QModelIndex &index) const
{
    const TNode *node = Node(index);
    return node ? node->Connection : nullptr;
}

QModelIndex TDataExplorerModel::DriverNode(int driverIndex) const
{
    if (FRoot->Children.empty())
        return {};
    const TNode *top = FRoot->Children.front().get();
    if (driverIndex < 0 || size_t(driverIndex) >= top->Children.size())
        return {};
    return IndexOf(top->Children[size_t(driverIndex)].get());
}

// Looks just at the level below the drivers, as deeper nodes carry the same connection pointer.
QModelIndex TDataExplorerModel::ConnectionNode(const TKldSQLConnection *connection) const
{
    if (FRoot->Children.empty())
        return {};
    for (const auto &driver : FRoot->Children.front()->Children)
        for (const auto &node : driver->Children)
            if (node->Connection == connection)
                return IndexOf(node.get());
    return {};
}

// Starts at the node itself, so a table gives its own index; a node that is not below a table
// gives an invalid one.
QModelIndex TDataExplorerModel::TableNodeOf(const QModelIndex &index) const
{
    for (const TNode *node = Node(index); node; node = node->Parent)
        if (node->Kind == dnTable)
            return IndexOf(node);
    return {};
}

QStringList TDataExplorerModel::mimeTypes() const
{
    return {QString::fromLatin1(KeldaNodeMimeType)};
}

QMimeData *TDataExplorerModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const QModelIndex index = indexes.first();
    const TNode *node = Node(index);
    if (!node)
        return nullptr;
    // Kind, connection name, table name and node text, one per line.
    const QModelIndex table = TableNodeOf(index);
    // For field ID of table ORDERS on connection MAIN the last three lines are MAIN, ORDERS and
    // ID. For a connection node the table line is empty but still there, so the line positions
    // stay fixed.
    const QString text = QString::number(node->Kind) + QLatin1Char('\n')
                         + (node->Connection ? node->Connection->ConnectionName() : QString())
                         + QLatin1Char('\n') + Text(table) + QLatin1Char('\n') + node->Text;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(KeldaNodeMimeType), text.toUtf8());
    // Plain text lets targets that know nothing of the private format take the name.
    mime->setText(node->Text);
    return mime;
}
