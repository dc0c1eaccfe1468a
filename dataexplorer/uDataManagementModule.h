#pragma once
// A module without a file that shows one table's rows in the data grid:
// "Retrieve Data From Table" of the data explorer. It counts as modified
// while the grid holds changes not yet written; Save writes them.

#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <memory>

class TDataManagementFrame;
class TKldSQLConnection;
class TSQLConnection;

class TDataManagementModule : public TModule {
    Q_OBJECT
public:
    explicit TDataManagementModule(QWidget *owner = nullptr);
    ~TDataManagementModule() override;

    TDataManagementFrame *FDataFrame = nullptr;

    int GetImageIndex() override;
    bool IsModified() override;
    void Save() override;
    void QuerySave() override;
    // The caption becomes the display caption; the frame fills view 0.
    void ShowDataFrame();
    // The module's own connection, copied from the explorer's (the
    // explorer's connections belong to its worker thread).
    TSQLConnection *Connection() const { return FConnection.get(); }
    void CopyConnection(const TKldSQLConnection *connection);

private:
    std::unique_ptr<TSQLConnection> FConnection;
};

// Opens the table's rows in a new data module and activates it; null when
// the connection or the table cannot be opened (the error is shown).
TDataManagementModule *ShowTableData(TKldSQLConnection *connection, const QString &tableName, QWidget *parent);
