#pragma once
// The data grid of the data explorer: a table's rows, edited in the grid and
// written only when the pending changes are applied (all in one
// transaction: a change the server refuses leaves the table as it was), or
// the rows an SQL statement returns.

#include <QWidget>

class QMenu;
class QSqlQueryModel;
class QSqlTableModel;
class QTableView;
class TSQLConnection;

class TDataManagementFrame : public QWidget {
    Q_OBJECT
public:
    explicit TDataManagementFrame(QWidget *parent = nullptr);
    ~TDataManagementFrame() override;

    QTableView *grid = nullptr;
    QMenu *pmGrid = nullptr;

    // The connection both the table and the query read through (not owned;
    // opened by the caller).
    void SetConnection(TSQLConnection *connection);
    TSQLConnection *Connection() const { return FConnection; }
    // Query (true) or table (false); false at creation.
    void SetUseQuery(bool useQuery);
    bool UseQuery() const { return FUseQuery; }
    void SetTableName(const QString &name) { FTableName = name; }
    QString TableName() const { return FTableName; }

    // Shows the table's rows; throws EKeldaError with the server's message.
    void OpenTable();
    // Shows the rows of a statement; throws EKeldaError.
    void OpenQuery(const QString &sql);
    void Close();

    // Changes not yet applied.
    bool IsModified() const;
    // Writes the pending changes in one transaction; throws EKeldaError
    // (nothing written) when the server refuses one.
    void ApplyUpdates();
    void CancelUpdates();

    QSqlTableModel *TableModel() const { return FTable; }
    QSqlQueryModel *QueryModel() const { return FQuery; }

signals:
    void ModifiedChanged();

private:
    void UpdateClick();
    void RollbackClick();

    TSQLConnection *FConnection = nullptr;
    bool FUseQuery = false;
    QString FTableName;
    QSqlTableModel *FTable = nullptr;
    QSqlQueryModel *FQuery = nullptr;
};
