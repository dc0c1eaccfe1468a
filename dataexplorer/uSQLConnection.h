#pragma once
// The database framework under the data explorer: a named connection with
// driver-name/parameter-line settings over Qt SQL, a query object, a table
// object with index definitions, and the metadata listings (schemas, tables,
// views, procedures, fields, indexes) that Qt SQL itself cannot give.

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class TKeldaBackend;

// Any failure of the database framework: a driver that is not available,
// a refused connection, a failing listing or query.
class EKeldaError : public std::runtime_error {
public:
    explicit EKeldaError(const QString &message);
    QString Message() const { return FMessage; }
    // The class name shown beside the message in error reports.
    virtual QString ClassName() const { return QStringLiteral("EKeldaError"); }

private:
    QString FMessage;
};

// Name comparison of the data explorer: equal ignoring the case of ASCII
// letters only (other letters must match exactly).
bool KeldaSameText(const QString &a, const QString &b);
QString KeldaLowerAscii(const QString &text);

// Double-quotes a name as an SQL identifier, doubling inner quotes.
QString KeldaQuoteIdentifier(const QString &name);

// Splits an object name at the first dot outside double quotes into schema
// and name, removing the quotes of quoted parts ("HR"."EMP" -> HR, EMP;
// "a.b" -> empty schema, a.b). Unquoted parts are taken as written.
void KeldaSplitObjectName(const QString &text, QString &schema, QString &name);

enum class TTableScope { Tables, Views };

// One column of a foreign key: the column of the table, the table it refers
// to (as the catalog names it) and the referred column.
struct TForeignKeyColumn {
    QString Column;
    QString RefTable;
    QString RefColumn;
};

// One index of a table: its name and its fields, separated by ";".
struct TIndexDef {
    QString Name;
    QString Fields;
};

class TSQLConnection : public QObject {
    Q_OBJECT

public:
    explicit TSQLConnection(QObject *parent = nullptr);
    ~TSQLConnection() override;

    // Framework driver name ("DevartPostgreSQL", "MYSQL", ...). Changing it
    // closes an open connection.
    QString DriverName() const { return FDriverName; }
    void SetDriverName(const QString &name);
    QString ConnectionName() const { return FConnectionName; }
    void SetConnectionName(const QString &name) { FConnectionName = name; }

    // Parameter lines, normally name=value, kept in their order and text.
    const QStringList &Params() const { return FParams; }
    void SetParams(const QStringList &lines) { FParams = lines; }
    // Value of the first parameter of that name (ASCII case ignored).
    QString ParamValue(const QString &name) const;

    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool on) { FLoginPrompt = on; }

    bool Connected() const;
    void SetConnected(bool on);
    void Open();
    void Close();

    // The open Qt connection (an invalid object while closed).
    QSqlDatabase Database() const;

    // Metadata listings; each opens the connection first. Table names may be
    // given quoted and/or qualified with their schema.
    QStringList GetSchemaNames();
    QStringList GetTableNames(const QString &schema, TTableScope scope);
    QStringList GetProcedureNames(const QString &package, const QString &schema);
    QStringList GetFieldNames(const QString &tableName);
    QStringList GetIndexNames(const QString &tableName, const QString &schema);
    QList<TIndexDef> GetIndexDefs(const QString &schema, const QString &tableName);
    // The foreign-key columns of a table (empty where the server's catalog
    // is not read for them).
    QList<TForeignKeyColumn> GetForeignKeys(const QString &tableName);

signals:
    void AfterConnect();
    void AfterDisconnect();

protected:
    // Closes without the after-disconnect event; for destructors.
    void CloseSilently();

private:
    TKeldaBackend &Backend();

    QString FDriverName;
    QString FConnectionName;
    QStringList FParams;
    bool FLoginPrompt = true;
    QString FQtName;  // registration name of the Qt connection while open
    std::unique_ptr<TKeldaBackend> FBackend;
};

// A query on a connection: SQL text with positional "?" parameters.
class TSQLQuery {
public:
    explicit TSQLQuery(TSQLConnection *connection);
    ~TSQLQuery();

    void SetSQL(const QString &sql) { FSQL = sql; }
    void SetParams(const QVariantList &values) { FParamValues = values; }
    // Opens the connection when needed and runs the query.
    void Open();
    bool Next();
    QVariant Value(int column) const;
    void Close();

private:
    TSQLConnection *FConnection;
    QString FSQL;
    QVariantList FParamValues;
    std::unique_ptr<QSqlQuery> FQuery;
};

// A table of a connection, opened by schema and table name, with the
// definitions of its indexes.
class TSQLTable {
public:
    explicit TSQLTable(TSQLConnection *connection) : FConnection(connection) {}

    void SetSchemaName(const QString &schema) { FSchemaName = schema; }
    void SetTableName(const QString &name) { FTableName = name; }
    // Fails when the table does not exist.
    void Open();
    const QList<TIndexDef> &IndexDefs() const { return FIndexDefs; }
    // The definition of that name (ASCII case ignored); fails when absent.
    const TIndexDef &FindIndexDef(const QString &name) const;

private:
    TSQLConnection *FConnection;
    QString FSchemaName;
    QString FTableName;
    QList<TIndexDef> FIndexDefs;
};
