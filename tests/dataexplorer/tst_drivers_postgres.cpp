// Browsing a connection's metadata against a real PostgreSQL server started
// by the test: a fixture schema (not on the search path) with tables, a
// view, indexes and functions.

#include "dataexplorer/uKeldaDriver.h"
#include "tests/common/TestSupport.h"
#include "tests/dataexplorer/MetadataNames.h"
#include "tests/dataexplorer/PgTestServer.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace metadatanames;

// Run once by initTestCase and shared by every test, so the positions and counts asserted below
// follow from this script. Names with a dot, a quote, a space or capitals check that identifiers
// reach the server quoted, and orders_doubled adds an index key that is an expression, not a
// column. The all_objects table stands in for the Oracle view of that name and is read only by the
// Oracle class test, but it shows up as a fourth table in the others.
const char *const kFixture = R"sql(
CREATE SCHEMA fixture;
CREATE TABLE fixture.customers (id integer PRIMARY KEY, name text NOT NULL, city text);
CREATE TABLE fixture.orders (id integer PRIMARY KEY,
    customer_id integer REFERENCES fixture.customers (id), total numeric(10, 2));
CREATE INDEX orders_by_customer ON fixture.orders (customer_id, total);
CREATE INDEX orders_doubled ON fixture.orders ((total * 2), id);
CREATE TABLE fixture."odd.na""me" ("a b" text, "c""d" text);
CREATE INDEX "odd idx" ON fixture."odd.na""me" ("c""d", "a b");
CREATE VIEW fixture.big_orders AS SELECT * FROM fixture.orders WHERE total > 100;
CREATE FUNCTION fixture.order_count(customer integer) RETURNS bigint LANGUAGE sql
    AS $$ SELECT count(*) FROM fixture.orders WHERE customer_id = customer $$;
CREATE FUNCTION fixture."Total_Of"(customer integer) RETURNS numeric LANGUAGE sql
    AS $$ SELECT sum(total) FROM fixture.orders WHERE customer_id = customer $$;
CREATE TABLE public.all_objects (object_name text, object_type text, owner text);
INSERT INTO public.all_objects VALUES ('TOTAL_OF', 'FUNCTION', 'FIXTURE'),
    ('PUB_SYN', 'SYNONYM', 'PUBLIC'), ('FIX_SYN', 'SYNONYM', 'FIXTURE'),
    ('order_count', 'FUNCTION', 'fixture');
)sql";

}  // namespace

// Qt Test runs the slots in declaration order on one server. Each test builds its own connection,
// so cached names don't carry over from one test to the next, while changes made on the server do.
class tst_drivers_postgres : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void browseTheFixture();
    void closingEmptiesTheCache();
    void loadingTwiceKeepsEachNameOnce();
    void schemaQualifiedClassOnTheSameServer();
    void vanishedIndexIsReported();
    void wrongPasswordIsReported();

private:
    // A connection of the PostgreSQL driver with the server's parameters.
    TKldSQLConnection *connection(TKeldaDrivers &drivers) const;
    // The password is a parameter so that wrongPasswordIsReported can build an otherwise identical
    // list with a bad one.
    QStringList params(const QString &password) const;

    // Started in initTestCase and stopped in cleanupTestCase; host, port, database and user are
    // read from it by params().
    PgTestServer m_server;
};

void tst_drivers_postgres::initTestCase()
{
    // The server has to be up before the fixture script can be sent to it. If the script fails,
    // the error text in why becomes the failure message and Qt Test runs none of the tests.
    PG_TEST_SERVER_START(m_server);
    QString why;
    QVERIFY2(m_server.execute(QString::fromLatin1(kFixture), &why), qPrintable(why));
}

void tst_drivers_postgres::cleanupTestCase()
{
    m_server.stop();
}

QStringList tst_drivers_postgres::params(const QString &password) const
{
    // Parameter names are found whatever their case.
    return {QStringLiteral("HostName=") + m_server.host(),
            QStringLiteral("PORT=%1").arg(m_server.port()),
            QStringLiteral("Database=") + m_server.database(),
            QStringLiteral("User_Name=") + m_server.user(),
            QStringLiteral("Password=") + password};
}

TKldSQLConnection *tst_drivers_postgres::connection(TKeldaDrivers &drivers) const
{
    // Registration comes first, since GetDriver looks up by position in what was registered.
    // Position 9 is expected to be the PostgreSQL driver; browseTheFixture checks that through
    // DriverName, so a change in the registration order shows up there. The pointer comes from the
    // caller's drivers object and no test deletes it, so each caller keeps that object in scope
    // while using it.
    drivers.RegisterDrivers();
    TKldSQLConnection *c = drivers.GetDriver(9)->GetConnection(0);
    c->SetParams(params(m_server.password()));
    return c;
}

void tst_drivers_postgres::browseTheFixture()
{
    TKeldaDrivers drivers;
    TKldSQLConnection *c = connection(drivers);
    QCOMPARE(c->DriverName(), QStringLiteral("DevartPostgreSQL"));

    // There is no explicit open: the first loader connects by itself, which the next check
    // confirms.
    c->LoadTables();
    QVERIFY(c->Connected());
    // Schemas fixture and public in order, names bare.
    QCOMPARE(tableNames(*c), (QStringList{"customers", "odd.na\"me", "orders", "all_objects"}));

    // Tables are addressed by their position in the list just compared: 0 is customers, 1 is the
    // oddly named table, 2 is orders.
    c->LoadFields(0);
    QCOMPARE(fieldNames(*c, 0), (QStringList{"id", "name", "city"}));
    c->LoadFields(1);
    QCOMPARE(fieldNames(*c, 1), (QStringList{"a b", "c\"d"}));
    c->LoadFields(2);
    QCOMPARE(fieldNames(*c, 2), (QStringList{"id", "customer_id", "total"}));

    // The primary key's own index is listed with the two created by the script, sorted by name, so
    // orders_pkey lands at position 2.
    c->LoadIndexes(2);
    QCOMPARE(indexNames(*c, 2), (QStringList{"orders_by_customer", "orders_doubled", "orders_pkey"}));
    c->LoadIndexFields(2, 0);
    QCOMPARE(indexFieldNames(*c, 2, 0), (QStringList{"customer_id", "total"}));
    c->LoadIndexFields(2, 1);
    // An expression key has no column name, so the server's own rendering of it is expected. The
    // script's total * 2 comes back with a cast, because total is numeric and the literal 2 is
    // converted to match.
    QCOMPARE(indexFieldNames(*c, 2, 1), (QStringList{"(total * 2::numeric)", "id"}));
    c->LoadIndexFields(2, 2);
    QCOMPARE(indexFieldNames(*c, 2, 2), QStringList{"id"});
    c->LoadIndexes(1);
    QCOMPARE(indexNames(*c, 1), QStringList{"odd idx"});
    c->LoadIndexFields(1, 0);
    QCOMPARE(indexFieldNames(*c, 1, 0), (QStringList{"c\"d", "a b"}));

    c->LoadViews();
    QCOMPARE(c->Views(), QStringList{"big_orders"});
    // Functions of this server are its procedures, named with their schema.
    c->LoadProcedures();
    QCOMPARE(c->Procedures(), (QStringList{"fixture.Total_Of", "fixture.order_count"}));
    c->LoadFunctions();
    c->LoadSynonyms();
    QVERIFY(c->Functions().isEmpty());
    QVERIFY(c->Synonyms().isEmpty());
}

void tst_drivers_postgres::closingEmptiesTheCache()
{
    TKeldaDrivers drivers;
    TKldSQLConnection *c = connection(drivers);
    c->LoadTables();
    c->LoadFields(0);
    c->LoadIndexes(2);
    c->LoadIndexFields(2, 0);
    c->LoadViews();
    c->LoadProcedures();
    // The driver object is asked as well as the connection, since both must agree on the state
    // before and after closing.
    QVERIFY(drivers.GetDriver(9)->IsConnected(0));

    QSignalSpy closed(c, &TSQLConnection::AfterDisconnect);
    c->SetConnected(false);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!drivers.GetDriver(9)->IsConnected(0));
    // The counts are asked for positions that no longer exist. They must answer 0 and not fail,
    // even two levels down as with index 0 of table 2.
    QCOMPARE(c->TableCount(), 0);
    QCOMPARE(c->FieldCount(0), 0);
    QCOMPARE(c->IndexCount(2), 0);
    QCOMPARE(c->IndexFieldCount(2, 0), 0);
    QVERIFY(c->Views().isEmpty());
    QVERIFY(c->Procedures().isEmpty());

    c->LoadTables();
    QVERIFY(c->Connected());
    // Three fixture tables plus public.all_objects make 4. The 3 indexes of orders are the two
    // created ones and the primary key's.
    QCOMPARE(c->TableCount(), 4);
    c->LoadIndexes(2);
    QCOMPARE(c->IndexCount(2), 3);
}

void tst_drivers_postgres::loadingTwiceKeepsEachNameOnce()
{
    TKeldaDrivers drivers;
    TKldSQLConnection *c = connection(drivers);
    // Repeats occur both within a round and across rounds. A loader that appended instead of
    // replacing would show 4 procedures after the first round, where 2 are expected.
    for (int round = 0; round < 2; ++round) {
        c->LoadTables();
        c->LoadProcedures();
        c->LoadProcedures();
        c->LoadViews();
        c->LoadViews();
        c->LoadFields(0);
        c->LoadFields(0);
        c->LoadIndexes(2);
        c->LoadIndexes(2);
    }
    QCOMPARE(c->TableCount(), 4);
    QCOMPARE(c->Procedures().size(), 2);
    QCOMPARE(c->Views().size(), 1);
    QCOMPARE(c->FieldCount(0), 3);
    QCOMPARE(c->IndexCount(2), 3);
}

void tst_drivers_postgres::schemaQualifiedClassOnTheSameServer()
{
    // The Oracle connection class over this server: its own function and
    // synonym queries read the all_objects table of the fixture.
    TOracleSQLConnection c;
    // The class is chosen here by hand, not through the registry, so the driver name must be set
    // explicitly before the first load.
    c.SetDriverName(QStringLiteral("DevartPostgreSQL"));
    c.SetParams(params(m_server.password()));

    c.LoadTables();
    QCOMPARE(tableNames(c), (QStringList{"fixture.customers", "fixture.odd.na\"me",
                                         "fixture.orders", "public.all_objects"}));
    // The qualified name holds two dots. Cutting fixture.odd.na"me at the last one would look for
    // a schema called fixture.odd, so finding the fields shows that schema and table are kept
    // apart correctly.
    c.LoadFields(1);
    QCOMPARE(fieldNames(c, 1), (QStringList{"a b", "c\"d"}));
    c.LoadIndexes(1);
    QCOMPARE(indexNames(c, 1), QStringList{"odd idx"});
    c.LoadIndexFields(1, 0);
    QCOMPARE(indexFieldNames(c, 1, 0), (QStringList{"c\"d", "a b"}));
    c.LoadViews();
    QCOMPARE(c.Views(), QStringList{"fixture.big_orders"});

    // A procedure that is also a function (in another case) is listed under
    // functions only; owners are compared upper-cased.
    c.LoadProcedures();
    // Total_Of is dropped because all_objects holds TOTAL_OF for owner FIXTURE, which matches the
    // schema upper-cased. The order_count row has the lower-case owner fixture, which does not
    // equal FIXTURE, so it counts as no function and the name stays a procedure.
    QCOMPARE(c.Procedures(), QStringList{"fixture.order_count"});
    c.LoadFunctions();
    QCOMPARE(c.Functions(), QStringList{"fixture.TOTAL_OF"});
    c.LoadSynonyms();
    // PUB_SYN appears twice: once for the PUBLIC entry that is put first, and once for the real
    // schema public, whose upper-cased name matches the same owner.
    QCOMPARE(c.Synonyms(), (QStringList{"PUBLIC.PUB_SYN", "fixture.FIX_SYN", "public.PUB_SYN"}));
}

void tst_drivers_postgres::vanishedIndexIsReported()
{
    QString why;
    QVERIFY2(m_server.execute(QStringLiteral(
        "CREATE TABLE fixture.scratch (x integer); CREATE INDEX scratch_x ON fixture.scratch (x)"),
        &why), qPrintable(why));
    TKeldaDrivers drivers;
    TKldSQLConnection *c = connection(drivers);
    c->LoadTables();
    // The position is looked up by name, because adding the table shifts the places of those
    // sorted after it.
    const int scratch = int(tableNames(*c).indexOf(QStringLiteral("scratch")));
    QVERIFY(scratch >= 0);
    c->LoadIndexes(scratch);
    QCOMPARE(indexNames(*c, scratch), QStringList{"scratch_x"});
    // Dropped through the server object, behind the connection's back. The cache still holds
    // scratch_x at position 0, so the request passes the position check and the error has to come
    // from finding nothing on the server.
    QVERIFY2(m_server.execute(QStringLiteral("DROP INDEX fixture.scratch_x"), &why), qPrintable(why));
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadIndexFields(scratch, 0));
    // Dropping the table covers the case where table and index are both gone, and returns the
    // schema to the three tables other tests count on.
    QVERIFY2(m_server.execute(QStringLiteral("DROP TABLE fixture.scratch"), &why), qPrintable(why));
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadIndexFields(scratch, 0));
}

void tst_drivers_postgres::wrongPasswordIsReported()
{
    TKeldaDrivers drivers;
    TKldSQLConnection *c = connection(drivers);
    // Replaces the good parameters before anything has been loaded, so the first connection
    // attempt already uses the bad password.
    c->SetParams(params(m_server.password() + QStringLiteral("x")));
    try {
        c->LoadTables();
        QFAIL("a wrong password was accepted");
    } catch (const EKeldaError &e) {
        // The server's own reason must survive into the exception text, not just a general failure
        // to connect.
        QVERIFY2(e.Message().contains(QStringLiteral("password authentication failed")),
                 qPrintable(e.Message()));
    }
    QVERIFY(!c->Connected());
    QCOMPARE(c->TableCount(), 0);
}

// The .moc include below has to stay, because the Q_OBJECT class is defined in this source file
// and not in a header.
TESSALY_TEST(tst_drivers_postgres)
#include "tst_drivers_postgres.moc"
