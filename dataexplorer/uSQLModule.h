#pragma once
// The module of an SQL file: the SQL text (Code), the visual query builder
// on the file's connection (Design) and the rows the SQL returns (Data).
// The file's first line "-- Connection: <name>" binds it to a connection of
// the data explorer; the builder and the grid use a copy of that connection
// of their own.

#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

class TDataManagementFrame;
class TKldSQLConnection;
class TfrmVisualQueryBuilder;

class TSQLModule : public TSourceModule {
    Q_OBJECT
public:
    explicit TSQLModule(QWidget *owner = nullptr);
    ~TSQLModule() override;

    TfrmVisualQueryBuilder *FBuilder = nullptr;
    TDataManagementFrame *FDataFrame = nullptr;

    void CreateViews(bool isNew) override;
    void LoadFromFile(const QString &fileName) override;
    void NotebookPageChanged() override;
    void UpdateStructureView() override;
    void SetFileName(const QString &fileName) override;
    void QuerySave() override;
    // A script bound to a connection starts with its connection line, so
    // that it opens on the same connection again.
    void SaveFile() override;
    // Puts the connection line above the script when it has none.
    void EnsureConnectionLine();
    // Run shows the Data view, which runs the SQL.
    bool RunInIDE() override;

    // Binds the builder's connection to a copy of an explorer connection and
    // opens it (throws EKeldaError).
    void BindConnection(const TKldSQLConnection *connection);
    // The bound connection's name, empty while unbound.
    QString ConnectionName() const;
    void RefreshQueryBuilder();
    void SQLToQueryBuilder();
    // Runs the editor's SQL into the grid; errors are shown.
    void RunSQL();

    // The connection name of a binding line, empty for any other line.
    static QString ConnectionNameOfLine(const QString &line);
    // The SQL without the lines that start with "--".
    static QString RemoveCommentLines(const QString &sql);

private:
    void BuilderSQLUpdated(const QString &sql);
    void freeFrames();
    // The editor's text as the builder wrote it last; any other text was
    // typed, and the builder replaces it only when the user agrees.
    QString FBuilderText;
};

// SQL Window: a new SQL module bound to the connection, on its Design view.
TSQLModule *OpenSQLWindow(const TKldSQLConnection *connection, QWidget *parent);
