/*
 * Answers the explorer's questions about a database (schemas, tables, procedures, fields, indexes,
 * foreign keys) with catalog queries written for each kind of server. Create picks the backend
 * from the driver name; CheckAvailable then tests for the client drivers, Configure fills a
 * QSqlDatabase before it is opened, and the listing methods run on the opened one. They all go
 * through QueryRows, which binds the values by position and returns plain text rows. Failures
 * found here leave as EKeldaError. The concrete backends hold no fields, so everything a call
 * needs comes in through its arguments.
 */
#include "dataexplorer/uKeldaBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

// Builds the exception but does not throw it; the callers do. The two-argument form of arg fills
// both places in one pass, so a percent sign in the driver name is not taken for a placeholder.
EKeldaError TKeldaBackend::NotAvailable(const QString &driverName, const QString &why)
{
    return EKeldaError(QStringLiteral("%1: driver not available (%2)").arg(driverName, why));
}

void TKeldaBackend::CheckAvailable(const TSQLConnection &connection) const
{
    // Asks only whether Qt knows the plugin. No connection is tried, so an unreachable server or a
    // wrong password shows up later, when the database is opened.
    if (!QSqlDatabase::isDriverAvailable(QtDriver())) {
        throw NotAvailable(connection.DriverName(),
                           QStringLiteral("the Qt SQL driver %1 is not installed").arg(QtDriver()));
    }
}

// The answer for backends that don't override it (MySQL, Firebird, SQL Server). A caller can't
// tell it from a table that has no foreign keys.
QList<TForeignKeyColumn> TKeldaBackend::ForeignKeys(QSqlDatabase &, const QString &,
                                                   const QString &) const
{
    return {};
}

// Runs one query and returns its rows as text. The values must match the question marks in number
// and order, so a query that tests the schema twice has to be given it twice. The parameter
// columns must not exceed the number of selected columns. No match gives an empty list; a failed
// prepare or exec throws the driver's message.
QList<QStringList> TKeldaBackend::QueryRows(QSqlDatabase &db, const QString &sql,
                                            const QVariantList &values, int columns)
{
    QSqlQuery query(db);
    // The rows are read once from first to last, so the driver need not keep earlier ones for
    // going back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EKeldaError(query.lastError().text().trimmed());
    for (const QVariant &v : values) {
        // A null string would be bound as SQL NULL; names are never NULL.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            query.addBindValue(QString(QLatin1String("")));
        else
            query.addBindValue(v);
    }
    if (!query.exec())
        throw EKeldaError(query.lastError().text().trimmed());
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        // SQL NULL turns into an empty string here, which is why queries that must tell it apart
        // use COALESCE. Trimming removes the padding of fixed-width catalog columns, but also
        // blanks that really belong to the edge of a name.
        for (int c = 0; c < columns; ++c)
            row << query.value(c).toString().trimmed();
        rows << row;
    }
    return rows;
}

QStringList TKeldaBackend::QueryColumn(QSqlDatabase &db, const QString &sql,
                                       const QVariantList &values)
{
    QStringList names;
    // One column was asked for, so each row has exactly one element and first() is valid.
    for (const QStringList &row : QueryRows(db, sql, values, 1))
        names << row.first();
    return names;
}

// Folds one row per index column into one entry per index. The rows (PK, a), (PK, b), (UX, c) give
// PK with "a;b" and UX with "c". Only the last entry is compared, so the query must sort by index
// name and then by key position; otherwise an index would appear several times or with its fields
// in the wrong order.
QList<TIndexDef> TKeldaBackend::GroupIndexRows(const QList<QStringList> &rows)
{
    QList<TIndexDef> defs;
    for (const QStringList &row : rows) {
        // The empty test has to come first, since last() is not allowed on an empty list.
        if (defs.isEmpty() || defs.last().Name != row.at(0))
            defs.append(TIndexDef{row.at(0), row.at(1)});
        else
            defs.last().Fields += QLatin1Char(';') + row.at(1);
    }
    return defs;
}

// Returns -1 for a blank parameter, which Qt takes as the driver's default port. "5433" gives
// 5433, while "0", "70000" and "abc" throw instead of quietly falling back to the default.
int TKeldaBackend::PortParam(const TSQLConnection &connection)
{
    const QString text = connection.ParamValue(QStringLiteral("Port")).trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw EKeldaError(QStringLiteral("Invalid port number: %1").arg(text));
    return port;
}

// Must run before the database is opened, because Qt applies these settings only on opening. Host
// and port are trimmed; database, user and password are passed as typed, since a blank may be part
// of them.
void TKeldaBackend::ConfigureCommon(QSqlDatabase &db, const TSQLConnection &connection)
{
    db.setHostName(connection.ParamValue(QStringLiteral("hostname")).trimmed());
    db.setPort(PortParam(connection));
    db.setDatabaseName(connection.ParamValue(QStringLiteral("database")));
    db.setUserName(connection.ParamValue(QStringLiteral("user_name")));
    db.setPassword(connection.ParamValue(QStringLiteral("Password")));
}

namespace {

// A positive whole number of seconds from a parameter, or the fallback.
int secondsParam(const TSQLConnection &connection, const char *name, int fallback)
{
    bool ok = false;
    // With a fallback of 30, "15" gives 15, while a blank, "0", "-5" and "abc" all give 30. Unlike
    // a bad port, a bad timeout is not reported.
    const int value = connection.ParamValue(QLatin1String(name)).trimmed().toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// A connection attempt to an unreachable host must not hang the IDE for
// minutes: without a timeout parameter the attempt gives up after this.
constexpr int kDefaultConnectTimeout = 30;

// ---------------------------------------------------------------------------
// PostgreSQL: catalog tables of pg_catalog. A table named without schema is
// the one visible on the search path, else the first of that name by schema.

const char *const kPgRelation =
    "(SELECT c.oid FROM pg_catalog.pg_class c"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " WHERE c.relname = ? AND (n.nspname = ? OR ? = '')"
    " AND c.relkind IN ('r', 'p', 'f', 'v', 'm')"
    " ORDER BY pg_catalog.pg_table_is_visible(c.oid) DESC, n.nspname LIMIT 1)";

// The methods that look at one table splice kPgRelation into their query as a subquery for the
// table's oid. It brings three question marks, so their values are always table, schema, schema.
// If no relation matches, the subquery is NULL, the comparison is never true and the result is an
// empty list, not an error.
class TPostgreSQLBackend : public TKeldaBackend {
public:
    QString QtDriver() const override { return QStringLiteral("QPSQL"); }

    void Configure(QSqlDatabase &db, const TSQLConnection &connection) const override
    {
        ConfigureCommon(db, connection);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1")
                                 .arg(secondsParam(connection, "connecttimeout",
                                                   kDefaultConnectTimeout)));
    }

    // The pattern leaves out the server's own schemas, whose names begin with pg_, among them the
    // temporary and TOAST ones. Schemas the user has no USAGE right on are dropped too, as their
    // objects could not be used.
    QStringList SchemaNames(QSqlDatabase &db) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT n.nspname FROM pg_catalog.pg_namespace n"
            " WHERE n.nspname <> 'information_schema' AND n.nspname !~ '^pg_'"
            " AND pg_catalog.has_schema_privilege(n.oid, 'USAGE')"
            " ORDER BY n.nspname"));
    }

    QStringList TableNames(QSqlDatabase &db, const QString &schema,
                           TTableScope scope) const override
    {
        // Ordinary, partitioned and foreign tables count as tables; plain and materialized views
        // count as views. The list goes into the SQL text because a single bound value cannot
        // stand for a whole IN list.
        const QString kinds = scope == TTableScope::Tables ? QStringLiteral("'r', 'p', 'f'")
                                                           : QStringLiteral("'v', 'm'");
        // A given schema is matched exactly. An empty one selects what the search path makes
        // visible, so a table hidden by one of the same name earlier on the path is not listed
        // twice.
        return QueryColumn(db, QStringLiteral(
            "SELECT c.relname FROM pg_catalog.pg_class c"
            " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relkind IN (%1)"
            " AND (n.nspname = ? OR (? = '' AND pg_catalog.pg_table_is_visible(c.oid)"
            " AND n.nspname <> 'information_schema' AND n.nspname !~ '^pg_'))"
            " ORDER BY c.relname").arg(kinds), {schema, schema});
    }

    QStringList ProcedureNames(QSqlDatabase &db, const QString &schema) const override
    {
        // Overloads share a name and differ only in their arguments, so DISTINCT reduces them to
        // one entry. Aggregates and window functions have other kinds and stay out. With an empty
        // schema only the current schema is read, not the whole search path as for tables.
        return QueryColumn(db, QStringLiteral(
            "SELECT DISTINCT p.proname FROM pg_catalog.pg_proc p"
            " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
            " WHERE p.prokind IN ('f', 'p')"
            " AND (n.nspname = ? OR (? = '' AND n.nspname = pg_catalog.current_schema()))"
            " ORDER BY p.proname"), {schema, schema});
    }

    QStringList FieldNames(QSqlDatabase &db, const QString &schema,
                           const QString &table) const override
    {
        // System columns have negative numbers, and a dropped column keeps its row in pg_attribute
        // with attisdropped set, so both have to be filtered out. Sorting by attnum gives the
        // order of the table's definition.
        return QueryColumn(db, QStringLiteral(
            "SELECT a.attname FROM pg_catalog.pg_attribute a"
            " WHERE a.attrelid = %1 AND a.attnum > 0 AND NOT a.attisdropped"
            " ORDER BY a.attnum").arg(QLatin1String(kPgRelation)),
            {table, schema, schema});
    }

    // The numbers k.n run from 1, but indkey counts from 0, hence k.n - 1. A zero in indkey marks
    // an expression. For an index on (lower(name), id), with id as column 1, indkey is 0 1: n = 1
    // reads 0 and yields the expression, n = 2 reads 1 and yields id. The LEFT JOIN keeps the
    // expression rows, which have no attribute to join; indnkeyatts ends the series before any
    // INCLUDE columns.
    QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &schema,
                               const QString &table) const override
    {
        // Key columns only; an expression column reads as its expression.
        return GroupIndexRows(QueryRows(db, QStringLiteral(
            "SELECT ic.relname,"
            " CASE WHEN i.indkey[k.n - 1] <> 0 THEN a.attname"
            " ELSE pg_catalog.pg_get_indexdef(i.indexrelid, k.n, true) END"
            " FROM pg_catalog.pg_index i"
            " JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid"
            " CROSS JOIN LATERAL pg_catalog.generate_series(1, i.indnkeyatts) AS k(n)"
            " LEFT JOIN pg_catalog.pg_attribute a"
            " ON a.attrelid = i.indrelid AND a.attnum = i.indkey[k.n - 1]"
            " WHERE i.indrelid = %1"
            " ORDER BY ic.relname, k.n").arg(QLatin1String(kPgRelation)),
            {table, schema, schema}, 2));
    }

    // conkey and confkey are parallel arrays, so the same subscript i pairs a column with the one
    // it refers to. A key over two columns gives two entries in a row. The constraint name only
    // sorts the rows and is not returned, so two keys to the same table cannot be told apart by
    // name.
    QList<TForeignKeyColumn> ForeignKeys(QSqlDatabase &db, const QString &schema,
                                         const QString &table) const override
    {
        QList<TForeignKeyColumn> keys;
        const QList<QStringList> rows = QueryRows(db, QStringLiteral(
            "SELECT a.attname, rc.relname, ra.attname"
            " FROM pg_catalog.pg_constraint k"
            " CROSS JOIN LATERAL pg_catalog.generate_subscripts(k.conkey, 1) AS s(i)"
            " JOIN pg_catalog.pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = k.conkey[s.i]"
            " JOIN pg_catalog.pg_class rc ON rc.oid = k.confrelid"
            " JOIN pg_catalog.pg_attribute ra ON ra.attrelid = k.confrelid AND ra.attnum = k.confkey[s.i]"
            " WHERE k.contype = 'f' AND k.conrelid = %1"
            " ORDER BY k.conname, s.i").arg(QLatin1String(kPgRelation)),
            {table, schema, schema}, 3);
        for (const QStringList &row : rows)
            keys.append({row.value(0), row.value(1), row.value(2)});
        return keys;
    }
};

// ---------------------------------------------------------------------------
// MySQL: information_schema, within the connection's database.

class TMySQLBackend : public TKeldaBackend {
public:
    QString QtDriver() const override { return QStringLiteral("QMYSQL"); }

    void Configure(QSqlDatabase &db, const TSQLConnection &connection) const override
    {
        ConfigureCommon(db, connection);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1")
                                 .arg(secondsParam(connection, "connecttimeout",
                                                   kDefaultConnectTimeout)));
    }

    // MySQL has no schemas inside a database. The list is empty, and the queries below turn an
    // empty schema into the connection's database: NULLIF makes '' a NULL, and COALESCE then takes
    // DATABASE(). A schema of "shop" passes through unchanged.
    QStringList SchemaNames(QSqlDatabase &) const override { return {}; }

    QStringList TableNames(QSqlDatabase &db, const QString &schema,
                           TTableScope scope) const override
    {
        // The table type can be bound as a value here because it is a single string. The server's
        // own SYSTEM VIEW entries match neither type and so are never listed.
        return QueryColumn(db, QStringLiteral(
            "SELECT table_name FROM information_schema.tables"
            " WHERE table_schema = COALESCE(NULLIF(?, ''), DATABASE()) AND table_type = ?"
            " ORDER BY table_name"),
            {schema, scope == TTableScope::Tables ? QStringLiteral("BASE TABLE")
                                                  : QStringLiteral("VIEW")});
    }

    QStringList ProcedureNames(QSqlDatabase &db, const QString &schema) const override
    {
        // There is no filter on the routine type, so stored functions are listed along with
        // procedures.
        return QueryColumn(db, QStringLiteral(
            "SELECT routine_name FROM information_schema.routines"
            " WHERE routine_schema = COALESCE(NULLIF(?, ''), DATABASE())"
            " ORDER BY routine_name"), {schema});
    }

    QStringList FieldNames(QSqlDatabase &db, const QString &schema,
                           const QString &table) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT column_name FROM information_schema.columns"
            " WHERE table_schema = COALESCE(NULLIF(?, ''), DATABASE()) AND table_name = ?"
            " ORDER BY ordinal_position"), {schema, table});
    }

    // A functional key part has a NULL column_name, so a fixed text stands in for it; without that
    // the field list would hold an empty part. The sort order is the one GroupIndexRows relies on.
    QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &schema,
                               const QString &table) const override
    {
        return GroupIndexRows(QueryRows(db, QStringLiteral(
            "SELECT index_name, COALESCE(column_name, '(expression)')"
            " FROM information_schema.statistics"
            " WHERE table_schema = COALESCE(NULLIF(?, ''), DATABASE()) AND table_name = ?"
            " ORDER BY index_name, seq_in_index"), {schema, table}, 2));
    }
};

// ---------------------------------------------------------------------------
// Firebird and its sibling: the RDB$ system tables (no schemas).

class TFirebirdBackend : public TKeldaBackend {
public:
    QString QtDriver() const override { return QStringLiteral("QIBASE"); }

    void Configure(QSqlDatabase &db, const TSQLConnection &connection) const override
    {
        // The database parameter may itself name the server ("host:path").
        ConfigureCommon(db, connection);
    }

    // The methods below ignore their schema argument for the same reason.
    QStringList SchemaNames(QSqlDatabase &) const override { return {}; }

    QStringList TableNames(QSqlDatabase &db, const QString &,
                           TTableScope scope) const override
    {
        // RDB$VIEW_BLR holds a view's compiled definition and is NULL for a table, which tells the
        // two apart. NULL or NOT NULL goes into the text because IS takes a keyword there, not a
        // bound value. The system flag may itself be NULL for user objects, so COALESCE counts
        // that as 0.
        return QueryColumn(db, QStringLiteral(
            "SELECT TRIM(r.RDB$RELATION_NAME) FROM RDB$RELATIONS r"
            " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS %1"
            " ORDER BY 1").arg(scope == TTableScope::Tables ? QStringLiteral("NULL")
                                                           : QStringLiteral("NOT NULL")));
    }

    QStringList ProcedureNames(QSqlDatabase &db, const QString &) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES"
            " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
    }

    QStringList FieldNames(QSqlDatabase &db, const QString &,
                           const QString &table) const override
    {
        // The comparison is case-sensitive and names written without quotes are stored in upper
        // case, so the table must be passed as TableNames returned it: "ORDERS" finds the fields,
        // "orders" does not. The blanks that pad the stored name do not matter.
        return QueryColumn(db, QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"
            " WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"), {table});
    }

    QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &,
                               const QString &table) const override
    {
        // An index on an expression has no rows in RDB$INDEX_SEGMENTS. The LEFT JOIN keeps it as
        // one row with a NULL field, which becomes "(expression)"; an inner join would drop the
        // index from the list.
        return GroupIndexRows(QueryRows(db, QStringLiteral(
            "SELECT TRIM(i.RDB$INDEX_NAME), COALESCE(TRIM(s.RDB$FIELD_NAME), '(expression)')"
            " FROM RDB$INDICES i"
            " LEFT JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME"
            " WHERE i.RDB$RELATION_NAME = ?"
            " ORDER BY 1, s.RDB$FIELD_POSITION"), {table}, 2));
    }
};

// ---------------------------------------------------------------------------
// SQLite: a database file; its schemas are "main" and the attached databases.

class TSQLiteBackend : public TKeldaBackend {
public:
    QString QtDriver() const override { return QStringLiteral("QSQLITE"); }

    void Configure(QSqlDatabase &db, const TSQLConnection &connection) const override
    {
        // Only the database parameter is read; host, port, user and timeout play no part for a
        // local file. A blank path is refused as well, since it names no file, and so is a
        // directory. A relative path is resolved against the process's current directory.
        const QString file = connection.ParamValue(QStringLiteral("database"));
        // Opening a mistyped path would silently create an empty database.
        if (file != QLatin1String(":memory:") && !QFileInfo(file).isFile())
            throw EKeldaError(QStringLiteral("Database file \"%1\" does not exist").arg(file));
        db.setDatabaseName(file);
    }

    QStringList SchemaNames(QSqlDatabase &db) const override
    {
        // Sorting by seq puts "main" first and the attached databases after it.
        return QueryColumn(db, QStringLiteral(
            "SELECT name FROM pragma_database_list WHERE name <> 'temp' ORDER BY seq"));
    }

    QStringList TableNames(QSqlDatabase &db, const QString &schema,
                           TTableScope scope) const override
    {
        // The shadow tables that hold a virtual table's data have a type of their own and are left
        // out by this list.
        const QString types = scope == TTableScope::Tables ? QStringLiteral("'table', 'virtual'")
                                                           : QStringLiteral("'view'");
        return QueryColumn(db, QStringLiteral(
            "SELECT name FROM pragma_table_list WHERE schema = ? AND type IN (%1)"
            " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name").arg(types),
            {schema.isEmpty() ? QStringLiteral("main") : schema});
    }

    QStringList ProcedureNames(QSqlDatabase &, const QString &) const override { return {}; }

    QStringList FieldNames(QSqlDatabase &db, const QString &schema,
                           const QString &table) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT name FROM pragma_table_info(?, ?) ORDER BY cid"),
            {table, schemaValue(schema)});
    }

    // The second function takes its index name from each row of the first, so the join runs once
    // per index. Each of the two needs its own schema value, so the schema is bound twice. An
    // expression has no column name, hence the COALESCE.
    QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &schema,
                               const QString &table) const override
    {
        return GroupIndexRows(QueryRows(db, QStringLiteral(
            "SELECT il.name, COALESCE(ii.name, '(expression)')"
            " FROM pragma_index_list(?, ?) il, pragma_index_info(il.name, ?) ii"
            " ORDER BY il.name, ii.seqno"),
            {table, schemaValue(schema), schemaValue(schema)}, 2));
    }

    QList<TForeignKeyColumn> ForeignKeys(QSqlDatabase &db, const QString &schema,
                                         const QString &table) const override
    {
        QList<TForeignKeyColumn> keys;
        // The column names are SQL keywords and must stay quoted. "to" is NULL when the key refers
        // to the parent's primary key without naming columns, so the third value of an entry can
        // be empty. Sorting by id and seq keeps the columns of one key together.
        const QList<QStringList> rows = QueryRows(db, QStringLiteral(
            "SELECT \"from\", \"table\", COALESCE(\"to\", '') FROM pragma_foreign_key_list(?, ?)"
            " ORDER BY id, seq"), {table, schemaValue(schema)}, 3);
        for (const QStringList &row : rows)
            keys.append({row.value(0), row.value(1), row.value(2)});
        return keys;
    }

private:
    // No schema (bound as NULL): SQLite's own search order (temp, main,
    // attached databases).
    static QVariant schemaValue(const QString &schema)
    {
        // The empty QVariant matters: it is not a string, so QueryRows leaves it alone and it
        // reaches SQLite as NULL. A null QString would be turned into '' there.
        return schema.isEmpty() ? QVariant() : QVariant(schema);
    }
};

// ---------------------------------------------------------------------------
// Microsoft SQL Server through ODBC with the FreeTDS driver.

const char *const kOdbcDriver = "FreeTDS";

// An ODBC connection-string value, braced when it holds separators.
QString odbcValue(const QString &value)
{
    // A semicolon would otherwise end the value and start a new keyword, and blanks at the edges
    // could be lost. A plain value such as "sales" is returned unchanged.
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
        || value.contains(QLatin1Char('}')) || value.contains(QLatin1Char('='))
        || value.trimmed() != value) {
        QString inner = value;
        // Inside braces a single closing brace would end the value, so each is doubled: a;b}c
        // becomes {a;b}}c}.
        inner.replace(QLatin1Char('}'), QLatin1String("}}"));
        return QLatin1Char('{') + inner + QLatin1Char('}');
    }
    return value;
}

// True when an odbcinst.ini known to the ODBC driver manager declares the
// driver.
bool odbcDriverRegistered(const QString &driver)
{
    // Looks in the system file first, in the directory ODBCSYSINI names or else in /etc, and then
    // in the user's own file. Only the section header is looked for; whether the library named in
    // that section exists is not checked.
    QStringList files;
    const QString sysIni = qEnvironmentVariable("ODBCSYSINI");
    files << QDir(sysIni.isEmpty() ? QStringLiteral("/etc") : sysIni)
                 .filePath(QStringLiteral("odbcinst.ini"));
    files << QDir::home().filePath(QStringLiteral(".odbcinst.ini"));
    const QString header = QLatin1Char('[') + driver + QLatin1Char(']');
    for (const QString &path : files) {
        QFile f(path);
        // A file that is absent or unreadable is normal, for example when the user has none of
        // their own, so the search goes on.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&f);
        while (!in.atEnd()) {
            if (KeldaSameText(in.readLine().trimmed(), header))
                return true;
        }
    }
    return false;
}

// Takes four values in the order schema, table, schema, table. With "dbo" and "Orders" it looks up
// [dbo].[Orders]; with an empty schema it looks up [Orders] and leaves the schema to the server.
// QUOTENAME keeps a dot inside a name from being read as a separator. An unknown object gives
// NULL, so the queries that use it return no rows.
const char *const kMsObject =
    "OBJECT_ID(CASE WHEN ? = '' THEN QUOTENAME(?) ELSE QUOTENAME(?) + '.' + QUOTENAME(?) END)";

class TMSSQLBackend : public TKeldaBackend {
public:
    QString QtDriver() const override { return QStringLiteral("QODBC"); }

    void CheckAvailable(const TSQLConnection &connection) const override
    {
        // The Qt plugin is tested first, so when both are missing, the message names the plugin.
        TKeldaBackend::CheckAvailable(connection);
        if (!odbcDriverRegistered(QLatin1String(kOdbcDriver))) {
            throw NotAvailable(connection.DriverName(),
                               QStringLiteral("the ODBC driver %1 is not installed")
                                   .arg(QLatin1String(kOdbcDriver)));
        }
    }

    void Configure(QSqlDatabase &db, const TSQLConnection &connection) const override
    {
        // Read first, so a bad port throws before db is changed. A blank one comes back as -1 and
        // is replaced by 1433 below, as the string needs an actual number.
        const int port = PortParam(connection);
        QStringList parts;
        parts << QStringLiteral("DRIVER={%1}").arg(QLatin1String(kOdbcDriver))
              << QStringLiteral("SERVER=") + odbcValue(connection.ParamValue(QStringLiteral("hostname")).trimmed())
              << QStringLiteral("PORT=%1").arg(port > 0 ? port : 1433)
              << QStringLiteral("DATABASE=") + odbcValue(connection.ParamValue(QStringLiteral("database")))
              << QStringLiteral("UID=") + odbcValue(connection.ParamValue(QStringLiteral("user_name")))
              << QStringLiteral("PWD=") + odbcValue(connection.ParamValue(QStringLiteral("Password")))
              << QStringLiteral("TDS_Version=auto") << QStringLiteral("ClientCharset=UTF-8");
        // Qt's ODBC driver takes a database name that contains DRIVER= as a complete connection
        // string, not as a data source name. That is why ConfigureCommon is not used here: host,
        // port, user and password all travel inside this string, joined by semicolons, with the
        // free-text ones passed through odbcValue.
        db.setDatabaseName(parts.join(QLatin1Char(';')));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1")
                                 .arg(secondsParam(connection, "connecttimeout",
                                                   kDefaultConnectTimeout)));
    }

    QStringList SchemaNames(QSqlDatabase &db) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT s.name FROM sys.schemas s WHERE s.schema_id < 16384"
            " AND s.name NOT IN ('sys', 'INFORMATION_SCHEMA', 'guest') ORDER BY s.name"));
    }

    QStringList TableNames(QSqlDatabase &db, const QString &schema,
                           TTableScope scope) const override
    {
        // An empty schema lists every schema's objects, so a name used in two of them appears
        // twice. The catalog view is put into the text because an object name cannot be bound.
        return QueryColumn(db, QStringLiteral(
            "SELECT o.name FROM %1 o JOIN sys.schemas s ON s.schema_id = o.schema_id"
            " WHERE (s.name = ? OR ? = '') AND o.is_ms_shipped = 0 ORDER BY o.name")
            .arg(scope == TTableScope::Tables ? QStringLiteral("sys.tables")
                                              : QStringLiteral("sys.views")),
            {schema, schema});
    }

    QStringList ProcedureNames(QSqlDatabase &db, const QString &schema) const override
    {
        // sys.procedures holds no functions, so unlike on MySQL those are not listed.
        return QueryColumn(db, QStringLiteral(
            "SELECT o.name FROM sys.procedures o JOIN sys.schemas s ON s.schema_id = o.schema_id"
            " WHERE (s.name = ? OR ? = '') AND o.is_ms_shipped = 0 ORDER BY o.name"),
            {schema, schema});
    }

    QStringList FieldNames(QSqlDatabase &db, const QString &schema,
                           const QString &table) const override
    {
        return QueryColumn(db, QStringLiteral(
            "SELECT c.name FROM sys.columns c WHERE c.object_id = %1 ORDER BY c.column_id")
            .arg(QLatin1String(kMsObject)), {schema, table, schema, table});
    }

    QList<TIndexDef> IndexDefs(QSqlDatabase &db, const QString &schema,
                               const QString &table) const override
    {
        // A table without a clustered index has a row in sys.indexes with a NULL name for the heap
        // itself, which is not an index and is skipped. Included columns are not part of the key
        // and are left out; key_ordinal gives the order GroupIndexRows needs.
        return GroupIndexRows(QueryRows(db, QStringLiteral(
            "SELECT i.name, c.name FROM sys.indexes i"
            " JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id"
            " JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id"
            " WHERE i.object_id = %1 AND i.name IS NOT NULL AND ic.is_included_column = 0"
            " ORDER BY i.name, ic.key_ordinal").arg(QLatin1String(kMsObject)),
            {schema, table, schema, table}, 2));
    }
};

}  // namespace

// Returns a backend or throws, so the result is never null. The name is normalised before the
// comparisons, and the literals are in lower case, so a new one must be too. Several driver names
// may share a backend.
std::unique_ptr<TKeldaBackend> TKeldaBackend::Create(const QString &driverName)
{
    const QString name = KeldaLowerAscii(driverName.trimmed());
    if (name == QLatin1String("devartpostgresql") || name == QLatin1String("postgresql"))
        return std::make_unique<TPostgreSQLBackend>();
    if (name == QLatin1String("mysql"))
        return std::make_unique<TMySQLBackend>();
    if (name == QLatin1String("firebird") || name == QLatin1String("ambrion"))
        return std::make_unique<TFirebirdBackend>();
    if (name == QLatin1String("mssql"))
        return std::make_unique<TMSSQLBackend>();
    if (name == QLatin1String("sqlite"))
        return std::make_unique<TSQLiteBackend>();
    // A blank name has its own message, because the general one begins with the driver name and
    // would start with nothing.
    if (name.isEmpty())
        throw EKeldaError(QStringLiteral("No driver name given for the connection"));
    // Uses the name as the caller gave it, not the normalised one, so the user recognises it.
    throw NotAvailable(driverName, QStringLiteral("no database client for this server "
                                                  "is available on this system"));
}
