/*
 * Implements connections, queries and tables over Qt SQL. While open, a connection holds a Qt
 * database registered under a generated name; what differs between servers is left to a backend
 * chosen by driver name. Each listing opens the connection if needed and asks the backend, after
 * splitting a table name into schema and table where it takes one. Queries and tables open their
 * connection the same way.
 */
#include "dataexplorer/uSQLConnection.h"

#include "dataexplorer/uKeldaBackend.h"

#include <QSqlError>

EKeldaError::EKeldaError(const QString &message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

// Only A to Z move, by 32 ('A' 65 becomes 'a' 97), whatever the locale; "Ä" stays as it is.
QString KeldaLowerAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

bool KeldaSameText(const QString &a, const QString &b)
{
    return a.size() == b.size() && KeldaLowerAscii(a) == KeldaLowerAscii(b);
}

QString KeldaQuoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

namespace {

// Removes the quotes of a quoted identifier part; other text stays as it is.
QString unquotePart(const QString &part)
{
    if (part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"'))) {
        QString inner = part.mid(1, part.size() - 2);
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    return part;
}

}  // namespace

// A doubled quote toggles the state twice and so leaves it unchanged, which keeps a dot after it
// inside the quotes. Only the first free dot splits: A.B.C gives schema A and name B.C.
void KeldaSplitObjectName(const QString &text, QString &schema, QString &name)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('.') && !quoted) {
            schema = unquotePart(text.left(i));
            name = unquotePart(text.mid(i + 1));
            return;
        }
    }
    schema.clear();
    name = unquotePart(text);
}

// ---------------------------------------------------------------------------

TSQLConnection::TSQLConnection(QObject *parent) : QObject(parent) {}

// Emits no signal: the derived part of the object is already destroyed here.
TSQLConnection::~TSQLConnection()
{
    CloseSilently();
}

void TSQLConnection::SetDriverName(const QString &name)
{
    if (name == FDriverName)
        return;
    // Closing comes before the new name, so AfterDisconnect handlers still see the old driver.
    // Dropping the backend makes the next use create one for the new name.
    Close();
    FDriverName = name;
    FBackend.reset();
}

QString TSQLConnection::ParamValue(const QString &name) const
{
    for (const QString &line : FParams) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? line : line.left(eq);
        if (KeldaSameText(key, name))
            return eq < 0 ? QString() : line.mid(eq + 1);
    }
    return {};
}

bool TSQLConnection::Connected() const
{
    // The false argument stops Qt from opening the database just because its state is asked for.
    return !FQtName.isEmpty() && QSqlDatabase::database(FQtName, false).isOpen();
}

void TSQLConnection::SetConnected(bool on)
{
    if (on)
        Open();
    else
        Close();
}

TKeldaBackend &TSQLConnection::Backend()
{
    if (!FBackend)
        FBackend = TKeldaBackend::Create(FDriverName);
    return *FBackend;
}

void TSQLConnection::Open()
{
    if (Connected())
        return;
    TKeldaBackend &backend = Backend();
    // Checked before anything is registered, so a throw here leaves nothing to remove.
    backend.CheckAvailable(*this);

    // Shared by all connections, so names run kelda-1, kelda-2 and do not repeat; Qt would replace
    // an existing connection of the same name.
    static quint64 counter = 0;
    const QString qtName = QStringLiteral("kelda-%1").arg(++counter);
    // The block below ends the life of db before removeDatabase, since Qt wants no handle left on
    // a connection being removed. The failure text is therefore saved here and thrown after the
    // block.
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(backend.QtDriver(), qtName);
        // Exact numbers come as the server writes them ("0.50" of a
        // numeric(8,2), not the double 0.5).
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        try {
            backend.Configure(db, *this);
        } catch (...) {
            // Still inside the block, so db is emptied by hand before the removal.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(qtName);
            throw;
        }
        if (!db.open()) {
            failure = db.lastError().text().trimmed();
            // Needed because an empty text would count as success below.
            if (failure.isEmpty())
                failure = QStringLiteral("Cannot connect to the database");
        }
    }
    if (!failure.isEmpty()) {
        QSqlDatabase::removeDatabase(qtName);
        throw EKeldaError(failure);
    }
    // Stored only after a successful open and before the signal, so handlers already find the
    // connection open.
    FQtName = qtName;
    emit AfterConnect();
}

void TSQLConnection::CloseSilently()
{
    if (FQtName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FQtName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FQtName);
    FQtName.clear();
}

void TSQLConnection::Close()
{
    // Read first, because CloseSilently clears the name. Closing a closed connection thus emits
    // nothing.
    const bool wasOpen = !FQtName.isEmpty();
    CloseSilently();
    if (wasOpen)
        emit AfterDisconnect();
}

QSqlDatabase TSQLConnection::Database() const
{
    if (FQtName.isEmpty())
        return {};
    return QSqlDatabase::database(FQtName, false);
}

QStringList TSQLConnection::GetSchemaNames()
{
    Open();
    QSqlDatabase db = Database();
    return Backend().SchemaNames(db);
}

QStringList TSQLConnection::GetTableNames(const QString &schema, TTableScope scope)
{
    Open();
    QSqlDatabase db = Database();
    return Backend().TableNames(db, schema, scope);
}

QStringList TSQLConnection::GetProcedureNames(const QString &package, const QString &schema)
{
    Q_UNUSED(package);  // none of the served servers groups procedures in packages here
    Open();
    QSqlDatabase db = Database();
    return Backend().ProcedureNames(db, schema);
}

QStringList TSQLConnection::GetFieldNames(const QString &tableName)
{
    QString schema, table;
    KeldaSplitObjectName(tableName, schema, table);
    Open();
    QSqlDatabase db = Database();
    return Backend().FieldNames(db, schema, table);
}

QStringList TSQLConnection::GetIndexNames(const QString &tableName, const QString &schema)
{
    QStringList names;
    for (const TIndexDef &def : GetIndexDefs(schema, tableName))
        names << def.Name;
    return names;
}

QList<TIndexDef> TSQLConnection::GetIndexDefs(const QString &schema, const QString &tableName)
{
    QString ownSchema, table;
    KeldaSplitObjectName(tableName, ownSchema, table);
    // An explicit schema wins over the one in the table name: schema HR with "X.EMP" reads EMP of
    // HR.
    if (!schema.isEmpty())
        ownSchema = schema;
    Open();
    QSqlDatabase db = Database();
    return Backend().IndexDefs(db, ownSchema, table);
}

QList<TForeignKeyColumn> TSQLConnection::GetForeignKeys(const QString &tableName)
{
    QString schema, table;
    KeldaSplitObjectName(tableName, schema, table);
    Open();
    QSqlDatabase db = Database();
    return Backend().ForeignKeys(db, schema, table);
}

// ---------------------------------------------------------------------------

TSQLQuery::TSQLQuery(TSQLConnection *connection) : FConnection(connection) {}

TSQLQuery::~TSQLQuery() = default;

void TSQLQuery::Open()
{
    Close();
    FConnection->Open();
    FQuery = std::make_unique<QSqlQuery>(FConnection->Database());
    // Set before exec so that it applies to this result; rows can then be read only once, from
    // first to last.
    FQuery->setForwardOnly(true);
    if (!FQuery->prepare(FSQL)) {
        // The text is taken before the reset destroys the query that holds it. With FQuery null,
        // Next returns false and Value an invalid variant.
        const QString why = FQuery->lastError().text().trimmed();
        FQuery.reset();
        throw EKeldaError(why);
    }
    for (const QVariant &v : FParamValues)
        FQuery->addBindValue(v);
    if (!FQuery->exec()) {
        const QString why = FQuery->lastError().text().trimmed();
        FQuery.reset();
        throw EKeldaError(why);
    }
}

bool TSQLQuery::Next()
{
    return FQuery && FQuery->next();
}

QVariant TSQLQuery::Value(int column) const
{
    return FQuery ? FQuery->value(column) : QVariant();
}

void TSQLQuery::Close()
{
    FQuery.reset();
}

// ---------------------------------------------------------------------------

void TSQLTable::Open()
{
    QString schema = FSchemaName, table;
    QString ownSchema;
    KeldaSplitObjectName(FTableName, ownSchema, table);
    if (schema.isEmpty())
        schema = ownSchema;
    FConnection->Open();
    // Quoted again so that the name survives the second split in GetFieldNames: a table named a.b
    // is not read as table b of schema a.
    QString quoted = KeldaQuoteIdentifier(table);
    if (!schema.isEmpty())
        quoted = KeldaQuoteIdentifier(schema) + QLatin1Char('.') + quoted;
    // The field list serves as the existence test; an empty one counts as a missing table.
    if (FConnection->GetFieldNames(quoted).isEmpty())
        throw EKeldaError(QStringLiteral("Table %1 not found").arg(FTableName));
    FIndexDefs = FConnection->GetIndexDefs(schema, quoted);
}

// The reference points into FIndexDefs, so it is valid only until the next Open replaces the list
// or the table object goes.
const TIndexDef &TSQLTable::FindIndexDef(const QString &name) const
{
    for (const TIndexDef &def : FIndexDefs) {
        if (KeldaSameText(def.Name, name))
            return def;
    }
    throw EKeldaError(QStringLiteral("Index '%1' not found").arg(name));
}
