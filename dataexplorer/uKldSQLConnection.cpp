/*
 * Reads a server's catalog into a cache of tables, views, procedures, functions and synonyms, and
 * answers name and count queries from that cache. The Load methods connect if needed and replace
 * their part of the cache; the getters never contact the server. Order matters: LoadTables comes
 * before LoadFields and LoadIndexes, and LoadIndexes before LoadIndexFields, since details hang on
 * their table entry. Closing the connection empties everything. The classes at the end adapt this
 * to one kind of server through schema filtering, function and synonym queries, accepted
 * parameters and FSchemaQualified.
 */
#include "dataexplorer/uKldSQLConnection.h"

#include <QSet>

namespace {

// "schema.name" for an object of a non-empty schema, else the bare name.
QString qualified(const QString &schema, const QString &name)
{
    return schema.isEmpty() ? name : schema.trimmed() + QLatin1Char('.') + name;
}

// The list a text becomes when its lines are taken one by one: no entry for
// an empty text, none for a final line break.
QStringList textLines(const QString &text)
{
    // Splitting an empty text would give one empty entry rather than none.
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // "A\nB\n" splits into "A", "B" and an empty entry, which is dropped here.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

EKeldaError notLoaded(const char *what, int index)
{
    return EKeldaError(QStringLiteral("No %1 at position %2 is loaded")
                           .arg(QLatin1String(what)).arg(index));
}

}  // namespace

TKldSQLConnection::TKldSQLConnection(QObject *parent) : TSQLConnection(parent)
{
    // Closing a connection always empties its cache.
    // Direct: the cache empties in the thread that closed the connection.
    connect(this, &TSQLConnection::AfterDisconnect, this, &TKldSQLConnection::ClearMetadata,
            Qt::DirectConnection);
}

TKldSQLConnection::~TKldSQLConnection()
{
    ClearMetadata();
}

// Every parameter is accepted unless a server class overrides this, as TASEConnection and
// TASAConnection do.
bool TKldSQLConnection::IsParamSupported(const QString &) const
{
    return true;
}

void TKldSQLConnection::FilterSchemas(QStringList &) const {}

// The default for servers whose functions are not read. Clearing matters because LoadProcedures
// subtracts this list from the procedures.
void TKldSQLConnection::LoadFunctionNames(const QString &, QStringList &names)
{
    names.clear();
}

void TKldSQLConnection::LoadSynonymNames(const QString &, QStringList &names)
{
    names.clear();
}

// The result normally drives one catalog read per schema, with an empty schema standing in when
// the server lists none. The order shows with a filter that adds entries: for Oracle and no listed
// schemas, filtering first gives only PUBLIC, while filtering last gives PUBLIC and the empty
// schema.
QStringList TKldSQLConnection::Schemas(bool filterFirst)
{
    QStringList schemas = GetSchemaNames();
    if (filterFirst)
        FilterSchemas(schemas);
    if (schemas.isEmpty())
        schemas << QString();
    if (!filterFirst)
        FilterSchemas(schemas);
    return schemas;
}

void TKldSQLConnection::LoadTableNames(TTableScope scope, QStringList &target)
{
    target.clear();
    for (const QString &schema : Schemas(false)) {
        for (const QString &name : GetTableNames(schema, scope)) {
            // Names are stored with their schema only for servers that set FSchemaQualified;
            // TableAddress relies on the same flag to take them apart again.
            if (FSchemaQualified && !schema.isEmpty())
                target << schema + QLatin1Char('.') + name;
            else
                target << name;
        }
    }
}

void TKldSQLConnection::LoadTables()
{
    SetConnected(true);
    // Clearing before the read means a failed read leaves no tables rather than outdated ones. It
    // also drops all loaded fields and indexes, and earlier table positions no longer hold.
    ClearTableDetails();
    QStringList names;
    LoadTableNames(TTableScope::Tables, names);
    FTables.reserve(names.size());
    // Null Fields and Indexes mean not loaded yet, as opposed to loaded and empty.
    for (const QString &name : names)
        FTables.push_back(TTableEntry{name, nullptr, nullptr});
}

void TKldSQLConnection::LoadViews()
{
    SetConnected(true);
    LoadTableNames(TTableScope::Views, FViews);
}

void TKldSQLConnection::LoadProcedures()
{
    SetConnected(true);
    FProcedures.clear();
    for (const QString &schema : Schemas(false)) {
        const QStringList procedures = GetProcedureNames(QString(), schema);
        QStringList functions;
        LoadFunctionNames(schema, functions);
        // Some catalogs may list functions among the procedures, so names also found as functions
        // are left out. With procedures ADD_ONE and RUN and a function add_one, only RUN is kept,
        // as both sides are compared in lower case.
        QSet<QString> functionKeys;
        for (const QString &f : functions)
            functionKeys.insert(KeldaLowerAscii(f));
        for (const QString &p : procedures) {
            if (!functionKeys.contains(KeldaLowerAscii(p)))
                FProcedures << qualified(schema, p);
        }
    }
}

void TKldSQLConnection::LoadFunctions()
{
    SetConnected(true);
    FFunctions.clear();
    for (const QString &schema : Schemas(false)) {
        QStringList names;
        LoadFunctionNames(schema, names);
        for (const QString &name : names)
            FFunctions << qualified(schema, name);
    }
}

void TKldSQLConnection::LoadSynonyms()
{
    SetConnected(true);
    FSynonyms.clear();
    // Filtering first keeps the empty schema out of Oracle's list when no schemas are reported. An
    // empty schema drops the owner condition, so that query would return the synonyms of every
    // owner.
    for (const QString &schema : Schemas(true)) {
        QStringList names;
        LoadSynonymNames(schema, names);
        for (const QString &name : names)
            FSynonyms << qualified(schema, name);
    }
}

// Turns a stored name back into schema and name: "HR.EMP" becomes HR and EMP on a schema-qualified
// server, and stays whole with an empty schema elsewhere. The position must be valid, since at()
// throws otherwise; callers check it with Table first.
void TKldSQLConnection::TableAddress(int table, QString &schema, QString &name) const
{
    const QString stored = FTables.at(size_t(table)).Name;
    if (FSchemaQualified) {
        SplitSchemaName(stored, schema, name);
    } else {
        // Names of these servers are listed bare, so a dot belongs to the
        // name itself.
        schema.clear();
        name = stored;
    }
}

void TKldSQLConnection::LoadFields(int table)
{
    SetConnected(true);
    // Checked after connecting, because closing empties the cache: a position from before a
    // disconnect is refused here until LoadTables has run again.
    if (!Table(table))
        throw notLoaded("table", table);
    TTableEntry &entry = FTables[size_t(table)];
    if (!entry.Fields)
        entry.Fields = std::make_unique<QStringList>();
    // A failed read leaves the list empty rather than holding the previous fields.
    entry.Fields->clear();
    // The stored name is passed whole so that its dot separates schema and table. In the other
    // branch the name is quoted, so a dot in it stays part of the name.
    if (FSchemaQualified) {
        *entry.Fields = GetFieldNames(entry.Name);
    } else {
        QString schema, name;
        TableAddress(table, schema, name);
        *entry.Fields = GetFieldNames(KeldaQuoteIdentifier(name));
    }
}

void TKldSQLConnection::LoadIndexes(int table)
{
    SetConnected(true);
    if (!Table(table))
        throw notLoaded("table", table);
    TTableEntry &entry = FTables[size_t(table)];
    if (!entry.Indexes)
        entry.Indexes = std::make_unique<std::vector<TIndexEntry>>();
    // New entries start without fields, so LoadIndexFields has to be called again for each index
    // after a reload.
    entry.Indexes->clear();
    QString schema, name;
    TableAddress(table, schema, name);
    for (const QString &index : GetIndexNames(KeldaQuoteIdentifier(name), schema))
        entry.Indexes->push_back(TIndexEntry{index, nullptr});
}

void TKldSQLConnection::LoadIndexFields(int table, int index)
{
    SetConnected(true);
    // Also fails when LoadIndexes has not run for this table, since Index returns null then.
    if (!Index(table, index))
        throw notLoaded("index", index);
    TIndexEntry &entry = FTables[size_t(table)].Indexes->at(size_t(index));
    TSQLTable tableObject(this);
    if (FSchemaQualified) {
        tableObject.SetTableName(FTables[size_t(table)].Name);
    } else {
        QString schema, name;
        TableAddress(table, schema, name);
        tableObject.SetSchemaName(schema);
        tableObject.SetTableName(KeldaQuoteIdentifier(name));
    }
    tableObject.Open();
    // The definition joins its fields with ";", so "ID;NAME" becomes two lines and then the
    // entries ID and NAME. An empty text gives an empty list.
    QString fields = tableObject.FindIndexDef(entry.Name).Fields;
    fields.replace(QLatin1Char(';'), QLatin1Char('\n'));
    if (!entry.Fields)
        entry.Fields = std::make_unique<QStringList>();
    *entry.Fields = textLines(fields);
}

// The one bounds check the getters share. The pointer is valid only until the tables are loaded
// again or the cache is cleared.
const TKldSQLConnection::TTableEntry *TKldSQLConnection::Table(int table) const
{
    if (table < 0 || size_t(table) >= FTables.size())
        return nullptr;
    return &FTables[size_t(table)];
}

// Null covers a bad table, indexes not loaded and a bad index alike. Reloading the table's indexes
// makes the pointer invalid.
const TKldSQLConnection::TIndexEntry *TKldSQLConnection::Index(int table, int index) const
{
    const TTableEntry *t = Table(table);
    if (!t || !t->Indexes || index < 0 || size_t(index) >= t->Indexes->size())
        return nullptr;
    return &t->Indexes->at(size_t(index));
}

QString TKldSQLConnection::GetTableName(int table) const
{
    const TTableEntry *t = Table(table);
    return t ? t->Name : QString();
}

int TKldSQLConnection::FieldCount(int table) const
{
    const TTableEntry *t = Table(table);
    // Zero means either no fields or fields not loaded; the caller cannot tell the two apart here.
    return t && t->Fields ? int(t->Fields->size()) : 0;
}

QString TKldSQLConnection::GetFieldName(int table, int field) const
{
    const TTableEntry *t = Table(table);
    // value() returns an empty string for a field position outside the list, so no separate range
    // check is needed.
    return t && t->Fields ? t->Fields->value(field) : QString();
}

int TKldSQLConnection::IndexCount(int table) const
{
    const TTableEntry *t = Table(table);
    return t && t->Indexes ? int(t->Indexes->size()) : 0;
}

QString TKldSQLConnection::GetIndexName(int table, int index) const
{
    const TIndexEntry *i = Index(table, index);
    return i ? i->Name : QString();
}

int TKldSQLConnection::IndexFieldCount(int table, int index) const
{
    const TIndexEntry *i = Index(table, index);
    return i && i->Fields ? int(i->Fields->size()) : 0;
}

QString TKldSQLConnection::GetIndexFieldName(int table, int index, int field) const
{
    const TIndexEntry *i = Index(table, index);
    return i && i->Fields ? i->Fields->value(field) : QString();
}

// Appends the first column of every row to names without clearing it, so callers clear the list
// first.
void TKldSQLConnection::QueryNames(const QString &sql, const QVariantList &values,
                                   QStringList &names)
{
    TSQLQuery query(this);
    query.SetSQL(sql);
    query.SetParams(values);
    query.Open();
    // Trimming removes the blanks that fixed-width catalog columns pad names with.
    while (query.Next())
        names << query.Value(0).toString().trimmed();
}

void TKldSQLConnection::SplitSchemaName(const QString &qualifiedName, QString &schema,
                                        QString &name)
{
    // Only the first dot separates: "HR.EMP.OLD" gives schema HR and name EMP.OLD. Without a dot
    // the schema is empty.
    const qsizetype dot = qualifiedName.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        schema.clear();
        name = qualifiedName;
    } else {
        schema = qualifiedName.left(dot);
        name = qualifiedName.mid(dot + 1);
    }
}

void TKldSQLConnection::ClearTableDetails()
{
    // The entries own their field and index lists, so these are freed too.
    FTables.clear();
}

void TKldSQLConnection::ClearMetadata()
{
    ClearTableDetails();
    FViews.clear();
    FProcedures.clear();
    FFunctions.clear();
    FSynonyms.clear();
}

// ---------------------------------------------------------------------------
// Per-server classes. A schema clause is added when the schema, trimmed, is
// not empty; the schema reaches the server upper-cased as a bound value.

namespace {

// Appends to sql and returns the values to bind, keeping placeholders and values in step. Schema
// "hr" adds the clause with its one "?" and returns "HR"; a blank schema adds neither. The tail
// goes last because ORDER BY has to follow the condition.
QVariantList schemaClause(const QString &schema, QString &sql, const char *clause,
                          const char *tail)
{
    QVariantList values;
    if (!schema.trimmed().isEmpty()) {
        sql += QLatin1String(clause);
        values << schema.toUpper();
    }
    sql += QLatin1String(tail);
    return values;
}

}  // namespace

// The schema is ignored, so each schema asked for gets the same full list of functions.
void TAmbrionSQLConnection::LoadFunctionNames(const QString &, QStringList &names)
{
    names.clear();
    QueryNames(QStringLiteral("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS ORDER BY 1"), {},
               names);
}

TOracleSQLConnection::TOracleSQLConnection(QObject *parent) : TKldSQLConnection(parent)
{
    FSchemaQualified = true;
}

// PUBLIC is put in even when the server did not list it: HR, PUBLIC, SYS becomes PUBLIC, HR, SYS.
// The removal matches upper case exactly.
void TOracleSQLConnection::FilterSchemas(QStringList &schemas) const
{
    // Public objects come first, and once.
    const QString publicSchema = QStringLiteral("PUBLIC");
    schemas.removeAll(publicSchema);
    schemas.prepend(publicSchema);
}

void TOracleSQLConnection::LoadFunctionNames(const QString &schema, QStringList &names)
{
    names.clear();
    // Ends inside a WHERE, which is why the schema condition is joined with "and".
    QString sql = QStringLiteral("Select object_name from all_objects where object_type = 'FUNCTION'");
    const QVariantList values = schemaClause(schema, sql, " and owner = ?", " order by 1");
    QueryNames(sql, values, names);
}

void TOracleSQLConnection::LoadSynonymNames(const QString &schema, QStringList &names)
{
    names.clear();
    QString sql = QStringLiteral("Select object_name from all_objects where object_type = 'SYNONYM' ");
    const QVariantList values = schemaClause(schema, sql, " and owner = ?", " order by 1");
    QueryNames(sql, values, names);
}

TDB2SQLConnection::TDB2SQLConnection(QObject *parent) : TKldSQLConnection(parent)
{
    FSchemaQualified = true;
}

void TDB2SQLConnection::LoadSynonymNames(const QString &schema, QStringList &names)
{
    names.clear();
    // Type 'A' rows in this catalog are aliases, which are listed here as synonyms.
    QString sql = QStringLiteral("SELECT TABNAME FROM SYSCAT.TABLES WHERE TYPE = 'A' ");
    const QVariantList values = schemaClause(schema, sql, " AND TABSCHEMA = ?", " ORDER BY 1");
    QueryNames(sql, values, names);
}

TMSSQLConnection::TMSSQLConnection(QObject *parent) : TKldSQLConnection(parent)
{
    FSchemaQualified = true;
}

void TMSSQLConnection::LoadSynonymNames(const QString &schema, QStringList &names)
{
    names.clear();
    QString sql = QStringLiteral(
        "SELECT s.name FROM sys.synonyms AS s left join sys.schemas sch on s.schema_id = sch.schema_id");
    // This query has no WHERE of its own, so the clause brings one; an "and" as in the other
    // classes would not parse.
    const QVariantList values = schemaClause(schema, sql, " where sch.name = ?", " ORDER BY 1");
    QueryNames(sql, values, names);
}

namespace {

// Parameters the ASE and ASA servers refuse.
bool isSybaseRejected(const QString &name)
{
    // Entries have to be written in lower case, because the name is lowered before the lookup;
    // "RowsetSize" is then found as "rowsetsize".
    static const QSet<QString> rejected = {
        QStringLiteral("compressed"),     QStringLiteral("connecttimeout"),
        QStringLiteral("encrypted"),      QStringLiteral("commitretain"),
        QStringLiteral("sqldialect"),     QStringLiteral("trim char"),
        QStringLiteral("waitonlocks"),    QStringLiteral("mars_connection"),
        QStringLiteral("multiple transaction"), QStringLiteral("os authentication"),
        QStringLiteral("prepare sql"),    QStringLiteral("rowsetsize"),
    };
    return rejected.contains(KeldaLowerAscii(name));
}

}  // namespace

TASEConnection::TASEConnection(QObject *parent) : TKldSQLConnection(parent)
{
    FSchemaQualified = true;
}

bool TASEConnection::IsParamSupported(const QString &name) const
{
    return !isSybaseRejected(name);
}

TASAConnection::TASAConnection(QObject *parent) : TKldSQLConnection(parent)
{
    // Makes table names be stored as "schema.name" and split again when their fields or indexes
    // are read.
    FSchemaQualified = true;
}

bool TASAConnection::IsParamSupported(const QString &name) const
{
    return !isSybaseRejected(name);
}
