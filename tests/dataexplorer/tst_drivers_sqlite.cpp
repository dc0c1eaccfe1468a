// Browsing a connection's metadata against real SQLite databases: the base
// connection on a plain file, and the per-server connection classes on
// databases that carry those servers' catalog tables, with attached
// databases standing for schemas.

#include "dataexplorer/uKldSQLConnection.h"
#include "tests/common/TestSupport.h"
#include "tests/dataexplorer/MetadataNames.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

using namespace metadatanames;

// Creates a database file with the statements.
bool createDatabase(const QString &file, const QStringList &statements, QString *why)
{
    // Stays true only while opening and every statement succeed. After the first failure the
    // remaining statements are skipped, so why keeps the text of the one that failed.
    bool ok = true;
    {
        // The inner block destroys the query and the database handle before removeDatabase is
        // called. Qt requires this: removing a connection that is still referenced gives a warning
        // and leaves the handles unusable. Removing it also frees the name fixture for the next
        // call.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            if (ok && !q.exec(s)) {
                *why = s + QStringLiteral(": ") + q.lastError().text();
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return ok;
}

// Runs a statement on the tested connection itself. That matters for ATTACH, because SQLite keeps
// attached databases per connection; the same statement sent through another handle would be
// invisible to the loaders.
void run(TSQLConnection &c, const QString &sql, const QVariantList &values = {})
{
    TSQLQuery q(&c);
    q.SetSQL(sql);
    q.SetParams(values);
    q.Open();
}

// Gives the position that LoadFields and LoadIndexes expect, or -1 when the name isn't listed. It
// reads the cache, so LoadTables must have run before.
int tableIndex(const TKldSQLConnection &c, const QString &name)
{
    return int(tableNames(c).indexOf(name));
}

}  // namespace

// The two database files are created once and then opened by a new connection in each test. Tests
// that need further tables create them in attached in-memory databases, so the files keep the
// content that later tests compare against.
class tst_drivers_sqlite : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void browseTablesFieldsAndIndexes();
    void browseViewsAndEmptyFolders();
    void loadersOpenTheConnection();
    void loadingTwiceKeepsEachNameOnce();
    void closingEmptiesTheCache();
    void notLoadedItemsAreReported();
    void missingDatabaseFileIsNotCreated();
    void failingQueryPropagates();
    void oracleListsPublicFirstAndQualified();
    void db2AndMssqlListSynonyms();
    void ambrionListsFunctionsPerSchema();
    void baseClassListsNoFunctionsOrSynonyms();

private:
    // Takes ownership of the connection and sets it up, but does not connect in spite of its name;
    // loadersOpenTheConnection relies on that.
    TKldSQLConnection *open(TKldSQLConnection *c, const QString &file);
    QString m_shop;
    QString m_catalog;
    // Keeps each connection alive until the test object is destroyed, so the raw pointers returned
    // by open() stay valid for the whole test.
    std::vector<std::unique_ptr<TKldSQLConnection>> m_owned;
};

TKldSQLConnection *tst_drivers_sqlite::open(TKldSQLConnection *c, const QString &file)
{
    // Stored before anything else is done, so the object is already owned if a later step throws.
    m_owned.emplace_back(c);
    c->SetDriverName(QStringLiteral("Sqlite"));
    c->SetParams({QStringLiteral("database=") + file});
    return c;
}

void tst_drivers_sqlite::initTestCase()
{
    // A skip in initTestCase skips all tests, so a Qt installation without this plugin gives no
    // failures.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        QSKIP("the Qt SQL driver QSQLITE is not installed");
    QString why;
    m_shop = testsupport::sandboxDir() + QStringLiteral("/shop.db");
    // UNIQUE makes SQLite create an index of its own, while INTEGER PRIMARY KEY makes none because
    // it is an alias of the rowid. AUTOINCREMENT brings in the system table sqlite_sequence, which
    // the table list must leave out.
    QVERIFY2(createDatabase(m_shop, {
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, city TEXT)",
        "CREATE TABLE orders (id INTEGER PRIMARY KEY AUTOINCREMENT,"
        " customer_id INTEGER REFERENCES customers (id), total REAL)",
        "CREATE INDEX orders_by_customer ON orders (customer_id, total)",
        "CREATE TABLE \"odd.na\"\"me\" (\"a b\" TEXT, \"c\"\"d\" TEXT)",
        "CREATE INDEX \"odd idx\" ON \"odd.na\"\"me\" (\"c\"\"d\", \"a b\")",
        "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100",
        "CREATE VIEW customer_cities AS SELECT DISTINCT city FROM customers",
        "INSERT INTO orders (customer_id, total) VALUES (1, 5)",
    }, &why), qPrintable(why));

    // Catalog tables of other servers; attached databases add the schemas.
    m_catalog = testsupport::sandboxDir() + QStringLiteral("/catalog.db");
    // The rows are chosen to be filtered and sorted: HF2 precedes HF1, HT is neither a function
    // nor a synonym, and the owner hr differs from HR only in case. The function names in
    // RDB$FUNCTIONS carry trailing blanks, as padded CHAR columns do, so that trimming can be
    // seen.
    QVERIFY2(createDatabase(m_catalog, {
        "CREATE TABLE LOCAL (X INTEGER)",
        "CREATE TABLE all_objects (object_name TEXT, object_type TEXT, owner TEXT)",
        "INSERT INTO all_objects VALUES ('PF', 'FUNCTION', 'PUBLIC'), ('MF', 'FUNCTION', 'MAIN'),"
        " ('HF2', 'FUNCTION', 'HR'), ('HF1', 'FUNCTION', 'HR'), ('HSYN', 'SYNONYM', 'HR'),"
        " ('PSYN', 'SYNONYM', 'PUBLIC'), ('HT', 'TABLE', 'HR'), ('lower', 'FUNCTION', 'hr')",
        "CREATE TABLE RDB$FUNCTIONS (RDB$FUNCTION_NAME CHAR(31))",
        "INSERT INTO RDB$FUNCTIONS VALUES ('F_TWO  '), ('F_ONE      ')",
    }, &why), qPrintable(why));
}

void tst_drivers_sqlite::browseTablesFieldsAndIndexes()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    c->LoadTables();
    // System tables (sqlite_sequence) are left out; names are bare.
    QCOMPARE(tableNames(*c), (QStringList{"customers", "odd.na\"me", "orders"}));

    c->LoadFields(0);
    QCOMPARE(fieldNames(*c, 0), (QStringList{"id", "name", "city"}));
    c->LoadFields(1);
    QCOMPARE(fieldNames(*c, 1), (QStringList{"a b", "c\"d"}));
    QCOMPARE(c->FieldCount(2), 0);  // not loaded yet

    // Position 2 is orders in the list compared above. Its primary key adds no index here, so only
    // the created one is expected.
    c->LoadIndexes(2);
    QCOMPARE(indexNames(*c, 2), QStringList{"orders_by_customer"});
    c->LoadIndexFields(2, 0);
    QCOMPARE(indexFieldNames(*c, 2, 0), (QStringList{"customer_id", "total"}));

    // A name with a dot and a quote reaches the server as one identifier.
    c->LoadIndexes(1);
    QCOMPARE(indexNames(*c, 1), QStringList{"odd idx"});
    c->LoadIndexFields(1, 0);
    QCOMPARE(indexFieldNames(*c, 1, 0), (QStringList{"c\"d", "a b"}));

    // The unique constraint's own index.
    c->LoadIndexes(0);
    QCOMPARE(indexNames(*c, 0), QStringList{"sqlite_autoindex_customers_1"});
    c->LoadIndexFields(0, 0);
    QCOMPARE(indexFieldNames(*c, 0, 0), QStringList{"name"});
}

void tst_drivers_sqlite::browseViewsAndEmptyFolders()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    c->LoadViews();
    QCOMPARE(c->Views(), (QStringList{"big_orders", "customer_cities"}));
    // SQLite has no stored procedures, and the base class has no query for functions or synonyms.
    // The loaders must then leave empty lists and raise no error.
    c->LoadProcedures();
    c->LoadFunctions();
    c->LoadSynonyms();
    QVERIFY(c->Procedures().isEmpty());
    QVERIFY(c->Functions().isEmpty());
    QVERIFY(c->Synonyms().isEmpty());
}

void tst_drivers_sqlite::loadersOpenTheConnection()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    QSignalSpy opened(c, &TSQLConnection::AfterConnect);
    QVERIFY(!c->Connected());
    // Any loader may be the first call, not just LoadTables. The second one must reuse the open
    // connection, so the signal count stays at 1.
    c->LoadViews();
    QVERIFY(c->Connected());
    QCOMPARE(opened.count(), 1);
    c->LoadTables();
    QCOMPARE(opened.count(), 1);
}

void tst_drivers_sqlite::loadingTwiceKeepsEachNameOnce()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    // Loading is repeated both directly and after the tables have been reloaded. A loader that
    // appended would already show six fields for orders after the first round, where three are
    // expected.
    for (int round = 0; round < 2; ++round) {
        c->LoadTables();
        c->LoadViews();
        c->LoadFields(2);
        c->LoadFields(2);
        c->LoadIndexes(2);
        c->LoadIndexes(2);
        c->LoadIndexFields(2, 0);
        c->LoadIndexFields(2, 0);
    }
    QCOMPARE(c->TableCount(), 3);
    QCOMPARE(c->Views().size(), 2);
    QCOMPARE(fieldNames(*c, 2), (QStringList{"id", "customer_id", "total"}));
    QCOMPARE(c->IndexCount(2), 1);
    QCOMPARE(c->IndexFieldCount(2, 0), 2);
}

void tst_drivers_sqlite::closingEmptiesTheCache()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    c->LoadTables();
    c->LoadViews();
    c->LoadFields(0);
    c->LoadIndexes(2);
    c->LoadIndexFields(2, 0);
    QSignalSpy closed(c, &TSQLConnection::AfterDisconnect);
    c->SetConnected(false);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!c->Connected());
    // After closing, each count must be 0 even for positions that no longer exist, such as index 0
    // of table 2.
    QCOMPARE(c->TableCount(), 0);
    QCOMPARE(c->FieldCount(0), 0);
    QCOMPARE(c->IndexCount(2), 0);
    QCOMPARE(c->IndexFieldCount(2, 0), 0);
    QVERIFY(c->Views().isEmpty());

    // Expanding again reopens and reloads from the server.
    c->LoadTables();
    QVERIFY(c->Connected());
    QCOMPARE(c->TableCount(), 3);
    // Reloading the tables doesn't bring back the fields loaded before the close; they stay at 0
    // until LoadFields is called again.
    QCOMPARE(c->FieldCount(0), 0);
    c->LoadFields(0);
    QCOMPARE(c->FieldCount(0), 3);

    // Closing a closed connection changes nothing.
    c->Close();
    c->Close();
    QCOMPARE(closed.count(), 2);
}

void tst_drivers_sqlite::notLoadedItemsAreReported()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    c->LoadTables();
    // With three tables the valid positions are 0 to 2, so 3 is just past the end and -1 just
    // before the start.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadFields(3));
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadIndexes(-1));
    // Index fields need the table's indexes first.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadIndexFields(2, 0));
    c->LoadIndexes(2);
    // Now that its indexes are loaded, orders has exactly one, at position 0. Position 1 is
    // therefore just past the end.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadIndexFields(2, 1));
}

// SQLite by default creates a database file when asked to open one that doesn't exist, so a
// mistyped path would look like an empty database. The connection must refuse instead, name the
// path in its message, and leave no file behind.
void tst_drivers_sqlite::missingDatabaseFileIsNotCreated()
{
    const QString missing = testsupport::sandboxDir() + QStringLiteral("/missing.db");
    TKldSQLConnection *c = open(new TKldSQLConnection, missing);
    try {
        c->LoadTables();
        QFAIL("a missing database file was opened");
    } catch (const EKeldaError &e) {
        QVERIFY2(e.Message().contains(missing), qPrintable(e.Message()));
    }
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!c->Connected());
}

void tst_drivers_sqlite::failingQueryPropagates()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_shop);
    // The list starts with an entry because QueryNames appends to what the caller passes. A
    // failing query must leave that entry alone and add nothing.
    QStringList names{QStringLiteral("kept")};
    QVERIFY_THROWS_EXCEPTION(EKeldaError,
                             c->QueryNames(QStringLiteral("SELECT nope FROM nowhere"), {}, names));
    QCOMPARE(names, QStringList{"kept"});
    // A value with quotes is bound, not pasted.
    c->QueryNames(QStringLiteral("SELECT name FROM customers WHERE name = ?"),
                  {QStringLiteral("x' OR '1'='1")}, names);
    QCOMPARE(names, QStringList{"kept"});
    // Shows that the names are trimmed, that they keep the order of the query, and that they go
    // after the existing entry. The earlier failure has not made the connection unusable.
    c->QueryNames(QStringLiteral("SELECT '  padded  ' UNION ALL SELECT 'b'"), {}, names);
    QCOMPARE(names, (QStringList{"kept", "padded", "b"}));
}

void tst_drivers_sqlite::oracleListsPublicFirstAndQualified()
{
    TKldSQLConnection *c = open(new TOracleSQLConnection, m_catalog);
    // Opened explicitly because the attached in-memory databases exist only as long as this
    // connection does. Closing it before the loaders run would lose HR and PUBLIC with their
    // tables.
    c->Open();
    run(*c, QStringLiteral("ATTACH DATABASE ':memory:' AS HR"));
    run(*c, QStringLiteral("ATTACH DATABASE ':memory:' AS PUBLIC"));
    run(*c, QStringLiteral("CREATE TABLE HR.EMP (EMPNO INTEGER, ENAME TEXT, DEPTNO INTEGER)"));
    run(*c, QStringLiteral("CREATE INDEX HR.EMP_BY_DEPT ON EMP (DEPTNO, ENAME)"));
    run(*c, QStringLiteral("CREATE VIEW HR.EMP_NAMES AS SELECT ENAME FROM EMP"));
    run(*c, QStringLiteral("CREATE TABLE PUBLIC.DUAL2 (DUMMY TEXT)"));

    // The server reports main, HR and PUBLIC; PUBLIC comes first, once.
    c->LoadTables();
    QCOMPARE(tableNames(*c), (QStringList{"PUBLIC.DUAL2", "main.LOCAL", "main.RDB$FUNCTIONS",
                                          "main.all_objects", "HR.EMP"}));
    c->LoadViews();
    QCOMPARE(c->Views(), QStringList{"HR.EMP_NAMES"});

    // Looked up by name, since PUBLIC coming first and the sorting within each schema make the
    // position hard to foresee; here it is 4.
    const int emp = tableIndex(*c, QStringLiteral("HR.EMP"));
    c->LoadFields(emp);
    QCOMPARE(fieldNames(*c, emp), (QStringList{"EMPNO", "ENAME", "DEPTNO"}));
    c->LoadIndexes(emp);
    // Index names stay bare even where table names carry their schema.
    QCOMPARE(indexNames(*c, emp), QStringList{"EMP_BY_DEPT"});
    c->LoadIndexFields(emp, 0);
    QCOMPARE(indexFieldNames(*c, emp, 0), (QStringList{"DEPTNO", "ENAME"}));

    // Owners are compared upper-cased; names qualified with the schema.
    c->LoadFunctions();
    // The schema main is upper-cased to match owner MAIN, but the listed name keeps the schema's
    // own spelling, hence main.MF. The function lower is missing because its owner is hr, which
    // does not equal HR.
    QCOMPARE(c->Functions(), (QStringList{"PUBLIC.PF", "main.MF", "HR.HF1", "HR.HF2"}));
    c->LoadSynonyms();
    QCOMPARE(c->Synonyms(), (QStringList{"PUBLIC.PSYN", "HR.HSYN"}));
    c->LoadProcedures();
    QVERIFY(c->Procedures().isEmpty());
}

void tst_drivers_sqlite::db2AndMssqlListSynonyms()
{
    TKldSQLConnection *db2 = open(new TDB2SQLConnection, m_catalog);
    db2->Open();
    run(*db2, QStringLiteral("ATTACH DATABASE ':memory:' AS SYSCAT"));
    run(*db2, QStringLiteral("CREATE TABLE SYSCAT.TABLES (TABNAME TEXT, TYPE TEXT, TABSCHEMA TEXT)"));
    run(*db2, QStringLiteral("INSERT INTO SYSCAT.TABLES VALUES ('S1', 'A', 'MAIN'), ('T1', 'T', 'MAIN'),"
                             " ('S2', 'A', 'SYSCAT'), ('S0', 'A', 'MAIN')"));
    // Only rows of type A count as synonyms, so T1 is left out. S0 was inserted last but is listed
    // before S1, as names are sorted within a schema.
    db2->LoadSynonyms();
    QCOMPARE(db2->Synonyms(), (QStringList{"main.S0", "main.S1", "SYSCAT.S2"}));
    db2->LoadFunctions();
    QVERIFY(db2->Functions().isEmpty());

    TKldSQLConnection *ms = open(new TMSSQLConnection, m_catalog);
    ms->Open();
    run(*ms, QStringLiteral("ATTACH DATABASE ':memory:' AS sys"));
    run(*ms, QStringLiteral("CREATE TABLE sys.synonyms (name TEXT, schema_id INTEGER)"));
    run(*ms, QStringLiteral("CREATE TABLE sys.schemas (schema_id INTEGER, name TEXT)"));
    run(*ms, QStringLiteral("INSERT INTO sys.schemas VALUES (1, 'MAIN'), (2, 'SYS')"));
    run(*ms, QStringLiteral("INSERT INTO sys.synonyms VALUES ('SYN_B', 1), ('SYN_A', 1), ('SYN_C', 2)"));
    // The owner is found through schema_id: SYN_C has id 2, which is SYS, and that matches the
    // attached database sys once upper-cased.
    ms->LoadSynonyms();
    QCOMPARE(ms->Synonyms(), (QStringList{"main.SYN_A", "main.SYN_B", "sys.SYN_C"}));
    // Tables of schema-qualified servers carry their schema.
    ms->LoadTables();
    QVERIFY(tableNames(*ms).contains(QStringLiteral("sys.synonyms")));
    QVERIFY(tableNames(*ms).contains(QStringLiteral("main.LOCAL")));
}

void tst_drivers_sqlite::ambrionListsFunctionsPerSchema()
{
    TKldSQLConnection *c = open(new TAmbrionSQLConnection, m_catalog);
    c->Open();
    run(*c, QStringLiteral("ATTACH DATABASE ':memory:' AS OTHER"));
    // OTHER is attached but empty, and RDB$FUNCTIONS exists only in main. The function list is not
    // filtered by owner, so both names are repeated under each schema the connection reports.
    c->LoadFunctions();
    // The same list for every schema, trimmed and qualified.
    QCOMPARE(c->Functions(), (QStringList{"main.F_ONE", "main.F_TWO", "OTHER.F_ONE", "OTHER.F_TWO"}));
    c->LoadTables();
    // Not schema-qualified: bare table names.
    QCOMPARE(tableNames(*c), (QStringList{"LOCAL", "RDB$FUNCTIONS", "all_objects"}));
    c->LoadSynonyms();
    QVERIFY(c->Synonyms().isEmpty());
}

// Uses the same file from which the Oracle class reads functions and synonyms. The base class must
// ignore those catalog tables, so the lists stay empty because of the class and not for lack of
// data.
void tst_drivers_sqlite::baseClassListsNoFunctionsOrSynonyms()
{
    TKldSQLConnection *c = open(new TKldSQLConnection, m_catalog);
    c->LoadFunctions();
    c->LoadSynonyms();
    QVERIFY(c->Functions().isEmpty());
    QVERIFY(c->Synonyms().isEmpty());
}

TESSALY_TEST(tst_drivers_sqlite)
#include "tst_drivers_sqlite.moc"
