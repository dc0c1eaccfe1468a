#pragma once
// How a framework driver name is served on this system: the Qt SQL driver,
// how the connection's parameter lines become Qt connection settings, and the
// catalog queries for what Qt SQL cannot list by itself. Names always reach
// the server as bound values (or quoted identifiers), never as pasted text.

#include "dataexplorer/uSQLConnection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class TKeldaBackend {
public:
    virtual ~TKeldaBackend() = default;

    // The Qt SQL driver ("QPSQL", ...).
    virtual QString QtDriver() const = 0;
    // Fails with "driver not available" when this system cannot serve it.
    virtual void CheckAvailable(const TSQLConnection &connection) const;
    // Moves the connection's parameters into the Qt connection; fails on
    // parameters that cannot work (an invalid port, a missing file).
    virtual void Configure(QSqlDatabase &db, const TSQLConnection &connection) const = 0;

    virtual QStringList SchemaNames(QSqlDatabase &db) const = 0;
    virtual QStringList TableNames(QSqlDatabase &db, const QString &schema,
                                   TTableScope scope) const = 0;
    virtual QStringList ProcedureNames(QSqlDatabase &db, const QString &schema) const = 0;
    virtual QStringList FieldNames(QSqlDatabase &db, const QString &schema,
                                   const QString &table) const = 0;
    virtual QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &schema,
                                       const QString &table) const = 0;
    // Foreign-key columns; none where the catalog is not read for them.
    virtual QList<TForeignKeyColumn> ForeignKeys(QSqlDatabase &db, const QString &schema,
                                                 const QString &table) const;

    // The backend for a framework driver name; fails with "driver not
    // available" for names this system has no driver for.
    static std::unique_ptr<TKeldaBackend> Create(const QString &driverName);
    // The error raised for a driver this system cannot serve.
    static EKeldaError NotAvailable(const QString &driverName, const QString &why);

protected:
    // Runs a query with bound values; the first column of every row, or all
    // columns of every row. Failures raise EKeldaError.
    static QStringList QueryColumn(QSqlDatabase &db, const QString &sql,
                                   const QVariantList &values = {});
    static QList<QStringList> QueryRows(QSqlDatabase &db, const QString &sql,
                                        const QVariantList &values, int columns);
    // Groups (index name, field) rows into definitions, fields joined by ";".
    static QList<TIndexDef> GroupIndexRows(const QList<QStringList> &rows);
    // Host, port, database, user name and password from the parameter lines.
    static void ConfigureCommon(QSqlDatabase &db, const TSQLConnection &connection);
    static int PortParam(const TSQLConnection &connection);
};
