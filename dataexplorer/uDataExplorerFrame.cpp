/*
 * Shows database drivers and their connections in a tree and runs the popup menus' commands on the
 * selected node. A change of selection chooses the menu, and expanding a node starts a read
 * through the model. Opening, closing and changing the parameters of a connection are queued on
 * one worker, whose replies update the model's open marks. Nodes hold raw connection pointers, so
 * a command that removes a connection also resets the nodes that point to it. The tree is empty
 * until RegisterDrivers or RebuildTree fills it.
 */
#include "dataexplorer/uDataExplorerFrame.h"

#include "dataexplorer/uAddNewConnection.h"
#include "shell/hub/uIDEIntf.h"
#include "dataexplorer/uDataManagementModule.h"
#include "dataexplorer/uKeldaDriver.h"
#include "dataexplorer/uKeldaWorker.h"
#include "dataexplorer/uModifyConnection.h"
#include "dataexplorer/uSQLModule.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

TDataExplorerTree::TDataExplorerTree(QWidget *parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
}

// Notes where a left press began, then lets the base class select the node. mouseMoveEvent relies
// on both: the position for its distance test and the current index for what to drag.
void TDataExplorerTree::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
    // The drag starts here, not in the view's own handling.
    const bool drag = dragEnabled();
    setDragEnabled(false);
    QTreeView::mousePressEvent(event);
    setDragEnabled(drag);
}

void TDataExplorerTree::mouseMoveEvent(QMouseEvent *event)
{
    // The distance is the sum of both axes: 3 right and 2 down makes 5 and starts a drag, 2 and 2
    // makes 4 and goes to the base class.
    if (!FPressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - FPressPos).manhattanLength() < 5) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    // Cleared before the drag runs, so one press gives at most one drag.
    FPressed = false;
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !(model()->flags(index) & Qt::ItemIsDragEnabled))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(model()->mimeData({index}));
    drag->exec(Qt::CopyAction);
}

// ---------------------------------------------------------------------------

TDataExplorerFrame::TDataExplorerFrame(QWidget *parent)
    : QWidget(parent), FDrivers(std::make_unique<TKeldaDrivers>())
{
    setObjectName(QStringLiteral("TDataExplorerFrame"));
    FWorker = new TKeldaWorker(this);
    FModel = new TDataExplorerModel(FDrivers.get(), FWorker, this);
    FModel->OnLoadError = [this](const QString &error, const QModelIndex &index) { LoadError(error, index); };
    drivertree = new TDataExplorerTree(this);
    drivertree->setObjectName(QStringLiteral("drivertree"));
    drivertree->setModel(FModel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drivertree);

    // Stores the action in the member given by reference and ties its trigger to the Execute
    // method, so a menu click and a direct call run the same code.
    auto action = [this](QAction *&member, const char *name, const char *caption, void (TDataExplorerFrame::*run)()) {
        member = new QAction(QString::fromLatin1(caption), this);
        member->setObjectName(QString::fromLatin1(name));
        connect(member, &QAction::triggered, this, [this, run] { (this->*run)(); });
    };
    action(DriverRefreshCommand, "DriverRefreshCommand", "Refresh", &TDataExplorerFrame::DriverRefreshCommandExecute);
    action(DriverAddNewConnectionCommand, "DriverAddNewConnectionCommand", "Add New Connection",
           &TDataExplorerFrame::DriverAddNewConnectionCommandExecute);
    action(ConnectionRefreshCommand, "ConnectionRefreshCommand", "Refresh",
           &TDataExplorerFrame::ConnectionRefreshCommandExecute);
    action(ConnectionDeleteCommand, "ConnectionDeleteCommand", "Delete Connection",
           &TDataExplorerFrame::ConnectionDeleteCommandExecute);
    action(ConnectionModifyCommand, "ConnectionModifyCommand", "Modify Connection",
           &TDataExplorerFrame::ConnectionModifyCommandExecute);
    action(ConnectionCloseCommand, "ConnectionCloseCommand", "Close Connection",
           &TDataExplorerFrame::ConnectionCloseCommandExecute);
    action(ConnnectionRenameCommand, "ConnnectionRenameCommand", "Rename Connection",
           &TDataExplorerFrame::ConnnectionRenameCommandExecute);
    action(ConnectionSQLWindowCommand, "ConnectionSQLWindowCommand", "SQL Window",
           &TDataExplorerFrame::ConnectionSQLWindowCommandExecute);
    action(TableRefreshCommand, "TableRefreshCommand", "Refresh", &TDataExplorerFrame::TableRefreshCommandExecute);
    action(TableRetrieveDataCommand, "TableRetrieveDataCommand", "Retrieve Data From Table",
           &TDataExplorerFrame::TableRetrieveDataCommandExecute);

    pmDrivers = new QMenu(this);
    pmDrivers->addActions({DriverRefreshCommand, DriverAddNewConnectionCommand});
    pmConnections = new QMenu(this);
    pmConnections->addActions({ConnectionRefreshCommand, ConnectionDeleteCommand, ConnectionModifyCommand,
                               ConnectionCloseCommand, ConnnectionRenameCommand, ConnectionSQLWindowCommand});
    pmTables = new QMenu(this);
    pmTables->addActions({TableRefreshCommand, TableRetrieveDataCommand});
    // The state is worked out as the menu opens, since a worker reply may have changed it after
    // the selection was made.
    connect(pmConnections, &QMenu::aboutToShow, this,
            [this] { ConnectionCloseCommand->setEnabled(ConnectionCloseCommandUpdate()); });

    // With this policy the tree leaves the request unhandled and it reaches the frame's
    // contextMenuEvent.
    drivertree->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(drivertree, &QTreeView::expanded, this, &TDataExplorerFrame::NodeExpanded);
    ExecDialog = [](QDialog *dialog) { return dialog->exec(); };
}

TDataExplorerFrame::~TDataExplorerFrame()
{
    // Connections opened on the worker's thread are closed there before the
    // thread ends and the connections go.
    CloseAllOnWorker();
    // Deleted by hand: as a child object it would go after the FDrivers member, and its jobs use
    // connections that FDrivers owns.
    delete FWorker;
    FWorker = nullptr;
}

void TDataExplorerFrame::RegisterDrivers()
{
    FDrivers->RegisterDrivers();
    RebuildTree();
}

// Can run many times, so the connection to currentChanged is made unique; without that a second
// rebuild would call SelectionChanged twice for one change. The top node is then expanded to show
// the drivers.
void TDataExplorerFrame::RebuildTree()
{
    FModel->Rebuild();
    if (drivertree->selectionModel())
        connect(drivertree->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TDataExplorerFrame::SelectionChanged, Qt::UniqueConnection);
    drivertree->expand(FModel->index(0, 0));
}

// Walks the drivers' connections in one job on the worker and blocks until it is done; callers
// destroy the connections right after, so a job that was merely queued would come too late.
void TDataExplorerFrame::CloseAllOnWorker()
{
    TKeldaDrivers *drivers = FDrivers.get();
    FWorker->RunBlocking([drivers] {
        for (int d = 0; d < drivers->Count(); ++d)
            for (int c = 0; c < drivers->GetDriver(d)->ConnectionCount(); ++c)
                drivers->GetDriver(d)->GetConnection(c)->Close();
    });
}

// Close, drop, rebuild, in this order: closing needs the connections alive, and the tree's nodes
// keep raw pointers to them until the rebuild replaces the nodes.
void TDataExplorerFrame::ClearConnections()
{
    CloseAllOnWorker();
    FDrivers->ClearConnections();
    RebuildTree();
}

int TDataExplorerFrame::RunDialog(QDialog *dialog)
{
    return ExecDialog ? ExecDialog(dialog) : dialog->exec();
}

void TDataExplorerFrame::ConnectionsUpdated()
{
    if (OnConnectionsUpdated)
        OnConnectionsUpdated();
}

// Folding the node first matters: opening it again then raises expanded, and NodeExpanded clears
// the failure and starts a new read.
void TDataExplorerFrame::LoadError(const QString &error, const QModelIndex &index)
{
    drivertree->collapse(index);
    MessageDlg(error, mtError, mbOK);
}

// ClearFailure puts the node back to unfetched, which makes canFetchMore true again. While a read
// is running canFetchMore is false, so a second expansion starts no second job.
void TDataExplorerFrame::NodeExpanded(const QModelIndex &index)
{
    // A node whose read failed tries again.
    if (FModel->HasFailed(index))
        FModel->ClearFailure(index);
    // The view fetches at its next layout; the read starts now.
    if (FModel->canFetchMore(index))
        FModel->fetchMore(index);
}

void TDataExplorerFrame::SelectionChanged()
{
    switch (GetSelectedKind()) {
    case dnDriver: FPopup = pmDrivers; break;
    case dnConnection: FPopup = pmConnections; break;
    case dnTable: FPopup = pmTables; break;
    default: FPopup = nullptr; break;
    }
    // GetSelectedKind gives 0 when nothing is selected, so this check on the node itself settles
    // the matter whatever kind has that value.
    if (!SelectedNode().isValid())
        FPopup = nullptr;
}

void TDataExplorerFrame::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex at = drivertree->indexAt(drivertree->viewport()->mapFrom(this, event->pos()));
    // A click on empty space keeps the current selection and shows its menu.
    if (at.isValid())
        SelectNode(at);
    PopupSelectionMenu(event->globalPos());
}

void TDataExplorerFrame::PopupSelectionMenu(const QPoint &globalPos)
{
    if (FPopup)
        FPopup->exec(globalPos);
}

QModelIndex TDataExplorerFrame::SelectedNode() const
{
    return drivertree->selectionModel() ? drivertree->selectionModel()->currentIndex() : QModelIndex();
}

// The view signals just a change of the current node; the direct call brings FPopup up to date
// when the node was current already.
void TDataExplorerFrame::SelectNode(const QModelIndex &index)
{
    drivertree->setCurrentIndex(index);
    SelectionChanged();
}

// Walks down from the top node, taking the first child whose text matches exactly, letter case
// included. It reads nothing from the server, so a level not loaded yet counts as missing; an
// empty path gives the top node.
QModelIndex TDataExplorerFrame::FindNode(const QStringList &path) const
{
    QModelIndex node = FModel->index(0, 0);
    for (const QString &text : path) {
        QModelIndex next;
        for (int r = 0; r < FModel->rowCount(node); ++r) {
            const QModelIndex child = FModel->index(r, 0, node);
            if (FModel->Text(child) == text) {
                next = child;
                break;
            }
        }
        if (!next.isValid())
            return {};
        node = next;
    }
    return node;
}

// ---- Commands ---------------------------------------------------------------

void TDataExplorerFrame::DriverRefreshCommandExecute()
{
    const QModelIndex driverNode = SelectedNode();
    if (FModel->Kind(driverNode) != dnDriver)
        return;
    // Open connections lose their loaded children and read them again when next expanded; the
    // connections themselves stay open. Closed ones are skipped.
    for (int r = FModel->rowCount(driverNode) - 1; r >= 0; --r) {
        const QModelIndex node = FModel->index(r, 0, driverNode);
        TKldSQLConnection *c = FModel->ConnectionOf(node);
        if (!FModel->IsOpen(c))
            continue;
        drivertree->collapse(node);
        FModel->ResetNode(node);
    }
}

void TDataExplorerFrame::DriverAddNewConnectionCommandExecute()
{
    TAddNewConnection dialog(this);
    QStringList names;
    FDrivers->GetDriverNames(names);
    dialog.cbProviderName->addItems(names);
    const int selected = FModel->DriverIndexOf(SelectedNode());
    // Without a selected node DriverIndexOf gives -1, which qMax turns into 0, the first entry.
    dialog.cbProviderName->setCurrentIndex(qMax(0, selected));
    if (RunDialog(&dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.edConnectionName->text();
    // The list position is used as the driver index, so GetDriverNames must list the names in
    // driver order.
    const int driverIndex = dialog.cbProviderName->currentIndex();
    if (!FDrivers->AddNewConnection(driverIndex, name)) {
        MessageDlg(QStringLiteral("Connection name already in use"), mtError, mbOK);
        return;
    }
    FModel->ResetDriver(driverIndex);
    drivertree->expand(FModel->DriverNode(driverIndex));
    ConnectionsUpdated();
}

// Empties the connection's node at once and queues the close, so the method returns without
// waiting for it. The open mark is cleared in the reply, whatever the result, and after runs last.
// The connection must live until the job has run.
void TDataExplorerFrame::CloseConnection(TKldSQLConnection *connection, std::function<void()> after)
{
    const QModelIndex node = FModel->ConnectionNode(connection);
    if (node.isValid()) {
        drivertree->collapse(node);
        FModel->ResetNode(node);
    }
    FWorker->Run([connection] { connection->Close(); return QVariant(); }, this,
                 [this, connection, after](bool, const QString &, const QVariant &) {
                     FModel->SetOpen(connection, false);
                     if (after)
                         after();
                 });
}

void TDataExplorerFrame::ConnectionRefreshCommandExecute()
{
    TKldSQLConnection *c = GetSelectedConnection();
    if (!c || !FModel->IsOpen(c))
        return;
    // Jobs run in the order queued: the close first, then the open, and their replies clear and
    // set the open mark in that order. Swapped, the connection would end up closed.
    CloseConnection(c);
    FWorker->Run([c] { c->Open(); return QVariant(); }, this,
                 [this, c](bool ok, const QString &error, const QVariant &) {
                     if (ok)
                         FModel->SetOpen(c, true);
                     else
                         MessageDlg(error, mtError, mbOK);
                 });
}

void TDataExplorerFrame::ConnectionDeleteCommandExecute()
{
    const QModelIndex node = SelectedNode();
    if (FModel->Kind(node) != dnConnection)
        return;
    TKldSQLConnection *c = FModel->ConnectionOf(node);
    const int driverIndex = FModel->DriverIndexOf(node);
    TKeldaDriver *driver = FDrivers->GetDriver(driverIndex);
    if (!c || !driver)
        return;
    if (MessageDlg(QStringLiteral("Do you want to delete %1?").arg(c->ConnectionName()), mtConfirmation, mbYesNo)
        != mrYes)
        return;
    // Taken out of the driver first, so that ResetDriver no longer lists it. Shared ownership lets
    // both lambdas below hold the connection, which keeps it alive until its close has run.
    std::shared_ptr<TKldSQLConnection> taken(driver->TakeConnection(driver->IndexOfConnection(c)).release());
    FModel->SetOpen(c, false);
    // Removes the nodes that point to the connection; a read still running for one of them finds
    // no node with its id, and its reply is ignored.
    FModel->ResetDriver(driverIndex);
    // Jobs queued for it run first; then it closes on the worker's thread.
    FWorker->Run([taken] { taken->Close(); return QVariant(); }, this,
                 [taken](bool, const QString &, const QVariant &) mutable { taken.reset(); });
    ConnectionsUpdated();
}

void TDataExplorerFrame::ConnectionModifyCommandExecute()
{
    const QModelIndex node = SelectedNode();
    TKldSQLConnection *c = FModel->Kind(node) == dnConnection ? FModel->ConnectionOf(node) : nullptr;
    if (!c)
        return;
    TModifyConnection dialog(this);
    dialog.ExecDialog = ExecDialog;
    // Pages are chosen by driver index, so the dialog's pages have to follow the order of the
    // drivers.
    dialog.PageControlConn->setCurrentIndex(FModel->DriverIndexOf(node));
    dialog.SetConnection(c);
    if (RunDialog(&dialog) != QDialog::Accepted)
        return;
    // Taken by value, since the job runs later and the dialog is gone by then. ConnectionsUpdated
    // waits for the reply, so listeners hear of the change after the parameters were set.
    const QStringList params = dialog.ResultParams();
    // The connection's parameters change on the thread that opens it.
    FWorker->Run([c, params] { c->SetParams(params); return QVariant(); }, this,
                 [this](bool, const QString &, const QVariant &) { ConnectionsUpdated(); });
}

bool TDataExplorerFrame::ConnectionCloseCommandUpdate() const
{
    TKldSQLConnection *c = GetSelectedConnection();
    return c && FModel->IsOpen(c);
}

void TDataExplorerFrame::ConnectionCloseCommandExecute()
{
    if (!ConnectionCloseCommandUpdate())
        return;
    CloseConnection(GetSelectedConnection());
}

void TDataExplorerFrame::ConnnectionRenameCommandExecute()
{
    const QModelIndex node = SelectedNode();
    TKldSQLConnection *c = FModel->Kind(node) == dnConnection ? FModel->ConnectionOf(node) : nullptr;
    if (!c)
        return;
    QString name = c->ConnectionName();
    if (!InputQuery(QStringLiteral("Rename Connection"), QStringLiteral("New name for connection:"), name))
        return;
    // A connection is found by its name: an empty name or one that another
    // connection has (in any case) would make it unreachable.
    if (name.trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Connection name cannot be empty"), mtError, mbOK);
        return;
    }
    // Finding the connection itself is allowed, so a change of letter case alone goes through:
    // renaming Sales to SALES finds c and carries on.
    TKldSQLConnection *other = FDrivers->FindConnection(name);
    if (other && other != c) {
        MessageDlg(QStringLiteral("Connection name already in use"), mtError, mbOK);
        return;
    }
    CloseConnection(c);
    c->SetConnectionName(name);
    // CloseConnection reset the node under the old name; this second reset picks up the new one.
    FModel->ResetNode(FModel->ConnectionNode(c));
    ConnectionsUpdated();
}

void TDataExplorerFrame::ConnectionSQLWindowCommandExecute()
{
    TKldSQLConnection *c = GetSelectedConnection();
    if (c)
        OpenSQLWindow(c, this);
}

void TDataExplorerFrame::TableRefreshCommandExecute()
{
    const QModelIndex node = SelectedNode();
    if (FModel->Kind(node) != dnTable)
        return;
    // Expanding again raises expanded and starts the read at once; a table that was folded waits
    // until it is opened. The reset also drops its indexes, which sit below it.
    const bool expanded = drivertree->isExpanded(node);
    drivertree->collapse(node);
    FModel->ResetNode(node);
    if (expanded)
        drivertree->expand(node);
}

void TDataExplorerFrame::TableRetrieveDataCommandExecute()
{
    TKldSQLConnection *c = GetSelectedConnection();
    const QString table = GetSelectedTableName();
    if (c && !table.isEmpty())
        ShowTableData(c, table, this);
}

// ---- Queries ------------------------------------------------------------------

QString TDataExplorerFrame::GetSelectedText() const
{
    return FModel->Text(SelectedNode());
}

int TDataExplorerFrame::GetSelectedKind() const
{
    const QModelIndex node = SelectedNode();
    return node.isValid() ? FModel->Kind(node) : 0;
}

// Fields and index fields give the name of the table above them: field ID below ORDERS gives
// ORDERS. Other kinds, among them indexes, views and folders, give an empty string.
QString TDataExplorerFrame::GetSelectedTableName() const
{
    const QModelIndex node = SelectedNode();
    switch (FModel->Kind(node)) {
    case dnTable:
    case dnField:
    case dnIndexField:
        return FModel->Text(FModel->TableNodeOf(node));
    default:
        return {};
    }
}

TKldSQLConnection *TDataExplorerFrame::GetSelectedConnection() const
{
    const QModelIndex node = SelectedNode();
    // Compares kinds by value, so the kinds found below a connection need values above
    // dnConnection for their nodes to give it.
    return node.isValid() && FModel->Kind(node) >= dnConnection ? FModel->ConnectionOf(node) : nullptr;
}

// Lists the same kinds as the model's flags method does for dragging; a kind added to one belongs
// in the other too.
bool TDataExplorerFrame::IsSelectionDroppable() const
{
    switch (GetSelectedKind()) {
    case dnConnection:
    case dnTable:
    case dnIndexField:
    case dnField:
        return SelectedNode().isValid();
    default:
        return false;
    }
}

TKldSQLConnection *TDataExplorerFrame::FindConnection(const QString &name) const
{
    return FDrivers->FindConnection(name);
}

bool TDataExplorerFrame::ConnectionNameUsed(const QString &name) const
{
    return FDrivers->ConnectionNameUsed(name);
}

TKeldaDriver *TDataExplorerFrame::GetDriver(int index) const
{
    return FDrivers->GetDriver(index);
}

void TDataExplorerFrame::GetDriverNames(QStringList &names) const
{
    FDrivers->GetDriverNames(names);
}

TKeldaDriver *TDataExplorerFrame::FindDriverByClassName(const QString &name) const
{
    return FDrivers->FindDriverByClassName(name);
}

TKeldaDriver *TDataExplorerFrame::GetNodeDriver(const QModelIndex &node) const
{
    return FDrivers->GetDriver(FModel->DriverIndexOf(node));
}

QModelIndex TDataExplorerFrame::GetDriverNode(int driverIndex) const
{
    return FModel->DriverNode(driverIndex);
}

int TDataExplorerFrame::GetNodeKind(const QModelIndex &node) const
{
    return FModel->Kind(node);
}
