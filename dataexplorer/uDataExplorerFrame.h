#pragma once
// The data explorer's tree and its commands: the ten drivers with their
// connections, browsed lazily (reads run on the explorer's worker thread),
// and the commands to add, delete, rename, modify, close and refresh
// connections, open an SQL window on one and a table's rows in a grid.

#include "dataexplorer/uDataExplorerModel.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class TKeldaDriver;
class TKeldaDrivers;
class TKeldaWorker;
class TKldSQLConnection;

// The tree view: drags start after the mouse moved 5 pixels and only for
// the nodes a page can make something of.
class TDataExplorerTree : public QTreeView {
    Q_OBJECT
public:
    explicit TDataExplorerTree(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint FPressPos;
    bool FPressed = false;
};

class TDataExplorerFrame : public QWidget {
    Q_OBJECT

public:
    explicit TDataExplorerFrame(QWidget *parent = nullptr);
    ~TDataExplorerFrame() override;

    TDataExplorerTree *drivertree = nullptr;

    // Fired after every change to the set of connections.
    std::function<void()> OnConnectionsUpdated;
    // Runs a modal dialog (tests replace it to answer the dialog).
    std::function<int(QDialog *dialog)> ExecDialog;

    // Commands.
    QAction *DriverRefreshCommand = nullptr;
    QAction *DriverAddNewConnectionCommand = nullptr;
    QAction *ConnectionRefreshCommand = nullptr;
    QAction *ConnectionDeleteCommand = nullptr;
    QAction *ConnectionModifyCommand = nullptr;
    QAction *ConnectionCloseCommand = nullptr;
    QAction *ConnnectionRenameCommand = nullptr;
    QAction *ConnectionSQLWindowCommand = nullptr;
    QAction *TableRefreshCommand = nullptr;
    QAction *TableRetrieveDataCommand = nullptr;
    QMenu *pmDrivers = nullptr;
    QMenu *pmConnections = nullptr;
    QMenu *pmTables = nullptr;

    void DriverRefreshCommandExecute();
    void DriverAddNewConnectionCommandExecute();
    void ConnectionRefreshCommandExecute();
    void ConnectionDeleteCommandExecute();
    void ConnectionModifyCommandExecute();
    void ConnectionCloseCommandExecute();
    bool ConnectionCloseCommandUpdate() const;
    void ConnnectionRenameCommandExecute();
    void ConnectionSQLWindowCommandExecute();
    void TableRefreshCommandExecute();
    void TableRetrieveDataCommandExecute();

    // Queries.
    QString GetSelectedText() const;
    int GetSelectedKind() const;
    QString GetSelectedTableName() const;
    TKldSQLConnection *GetSelectedConnection() const;
    bool IsSelectionDroppable() const;
    TKldSQLConnection *FindConnection(const QString &name) const;
    bool ConnectionNameUsed(const QString &name) const;
    TKeldaDriver *GetDriver(int index) const;
    void GetDriverNames(QStringList &names) const;
    TKeldaDriver *FindDriverByClassName(const QString &name) const;
    TKeldaDriver *GetNodeDriver(const QModelIndex &node) const;
    QModelIndex GetDriverNode(int driverIndex) const;
    int GetNodeKind(const QModelIndex &node) const;
    // The popup menu that belongs to the selection (null: none).
    QMenu *CurrentPopupMenu() const { return FPopup; }
    // Shows the selection's popup menu at the point (nothing when the
    // selection has none); the tree, the frame and the window share it.
    void PopupSelectionMenu(const QPoint &globalPos);

    // Creates the ten drivers and the tree's root.
    void RegisterDrivers();
    void ClearConnections();
    TKeldaDrivers &Drivers() { return *FDrivers; }
    TDataExplorerModel *Model() const { return FModel; }
    TKeldaWorker *Worker() const { return FWorker; }
    // Selects a node (tests and commands).
    void SelectNode(const QModelIndex &index);
    // The node of a path of node texts below the root ("POSTGRESQL",
    // "PGSQLCONNECTION", "Tables", ...); invalid when one is missing.
    QModelIndex FindNode(const QStringList &path) const;
    // The tree rebuilt from the drivers.
    void RebuildTree();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void SelectionChanged();
    void NodeExpanded(const QModelIndex &index);
    void LoadError(const QString &error, const QModelIndex &index);
    int RunDialog(QDialog *dialog);
    void ConnectionsUpdated();
    void CloseAllOnWorker();
    QModelIndex SelectedNode() const;
    // Closes the connection on the worker and rebuilds its node; then
    // runs after (when given).
    void CloseConnection(TKldSQLConnection *connection, std::function<void()> after = {});

    std::unique_ptr<TKeldaDrivers> FDrivers;
    TKeldaWorker *FWorker = nullptr;
    TDataExplorerModel *FModel = nullptr;
    QPointer<QMenu> FPopup;
};
