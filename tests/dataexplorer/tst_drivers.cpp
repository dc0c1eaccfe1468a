// The drivers (the ten servers, and SQLite files where the framework has
// its driver), their connections, the connection classes and the parts of
// the database framework that need no server.

#include "dataexplorer/uKeldaDriver.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>

namespace {

bool sqliteAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
}

// SQLite is registered last, so its absence changes the count but not the index of another driver.
int driverCount()
{
    return sqliteAvailable() ? 11 : 10;
}

}  // namespace

class tst_drivers : public QObject {
    Q_OBJECT

private slots:
    void driverTable_data();
    void driverTable();
    void newDriverHasOneConnection();
    void connectionsByNameIgnoreAsciiCaseOnly();
    void deleteAndClearConnections();
    void duplicateNameRefused();
    void isParamSupported_data();
    void isParamSupported();
    void accessorsBeforeLoading();
    void splitSchemaName_data();
    void splitSchemaName();
    void splitObjectName_data();
    void splitObjectName();
    void quoteIdentifier();
    void paramValueByNameIgnoringCase();
    void driverNotAvailable_data();
    void driverNotAvailable();
    void servedDriversReachTheirClient_data();
    void servedDriversReachTheirClient();
    void invalidPortIsRefused();
    void changingDriverNameCloses();
};

// The index column is the order of registration. The other tests use these numbers directly, such
// as 7 for MySQL and 9 for PostgreSQL, so a new order in RegisterDrivers() means changing them
// too.
void tst_drivers::driverTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("driverName");
    QTest::addColumn<QString>("defaultConnection");
    QTest::addColumn<QString>("connectionClass");
    QTest::addColumn<bool>("schemaQualified");

    QTest::newRow("ASA") << 0 << "TASADriver" << "ASA" << "ASA" << "ASACONNECTION" << "TASAConnection" << true;
    QTest::newRow("ASE") << 1 << "TASEDriver" << "ASE" << "ASE" << "ASECONNECTION" << "TASEConnection" << true;
    QTest::newRow("DB2") << 2 << "TDB2Driver" << "DB2" << "DB2" << "DB2CONNECTION" << "TDB2SQLConnection" << true;
    // The Firebird driver makes the same connection class as the AMBRION driver below, so the
    // class alone doesn't tell the two apart; the driver name does.
    QTest::newRow("FIREBIRD") << 3 << "TFireBirdDriver" << "FIREBIRD" << "FIREBIRD" << "FBCONNECTION" << "TAmbrionSQLConnection" << false;
    QTest::newRow("INFORMIX") << 4 << "TInformixDriver" << "INFORMIX" << "INFORMIX" << "INFORMIXCONNECTION" << "TKldSQLConnection" << false;
    QTest::newRow("AMBRION") << 5 << "TAmbrionDriver" << "AMBRION" << "AMBRION" << "AMBRCONNECTION" << "TAmbrionSQLConnection" << false;
    QTest::newRow("MSSQL") << 6 << "TMSSQLDriver" << "MSSQL" << "MSSQL" << "MSSQLCONNECTION" << "TMSSQLConnection" << true;
    QTest::newRow("MYSQL") << 7 << "TMySQLDriver" << "MYSQL" << "MYSQL" << "MYSQLCONNECTION" << "TKldSQLConnection" << false;
    QTest::newRow("ORACLE") << 8 << "TOracleDriver" << "ORACLE" << "ORACLE" << "ORACLECONNECTION" << "TOracleSQLConnection" << true;
    // The name shown for the driver and the driver name its connections carry differ here, as they
    // do for SQLite below. For the other rows both are the same.
    QTest::newRow("POSTGRESQL") << 9 << "TPostgreSQLDriver" << "POSTGRESQL" << "DevartPostgreSQL" << "PGSQLCONNECTION" << "TKldSQLConnection" << false;
    // After the ten servers, SQLite files when the framework can open them.
    if (sqliteAvailable())
        QTest::newRow("SQLITE") << 10 << "TSQLiteDriver" << "SQLITE" << "Sqlite" << "SQLITECONNECTION" << "TKldSQLConnection" << false;
}

void tst_drivers::driverTable()
{
    QFETCH(int, index);
    QFETCH(QString, className);
    QFETCH(QString, name);
    QFETCH(QString, driverName);
    QFETCH(QString, defaultConnection);
    QFETCH(QString, connectionClass);
    QFETCH(bool, schemaQualified);

    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    QCOMPARE(drivers.Count(), driverCount());
    TKeldaDriver *driver = drivers.GetDriver(index);
    QVERIFY(driver);
    QCOMPARE(driver->ClassName(), className);
    QCOMPARE(driver->GetName(), name);
    QCOMPARE(driver->GetDriverName(), driverName);
    QCOMPARE(driver->GetDefaultConnectionName(), defaultConnection);
    // The search by class ignores case and must give back the very same object, not an equal one.
    // The connections file relies on it to find the driver of a block.
    QCOMPARE(drivers.FindDriverByClassName(className.toLower()), driver);

    TKldSQLConnection *c = driver->GetConnection(0);
    QVERIFY(c);
    // The meta object tells the class the connection was really made as, although GetConnection()
    // returns a pointer to the base class.
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()), connectionClass);
    QCOMPARE(c->SchemaQualified(), schemaQualified);

    // A connection added later is of the same class.
    TKldSQLConnection *added = driver->AddConnection();
    QCOMPARE(QString::fromLatin1(added->metaObject()->className()), connectionClass);
    QCOMPARE(added->DriverName(), driverName);
    QVERIFY(!added->LoginPrompt());
    // Two, because the driver already had its default connection; the added one goes to the end of
    // the list.
    QCOMPARE(driver->ConnectionCount(), 2);
    QCOMPARE(driver->GetConnection(1), added);

    QStringList names;
    drivers.GetDriverNames(names);
    // value() gives an empty string for an index beyond the list, so a list that is too short
    // fails the comparison instead of stopping the program.
    QCOMPARE(names.value(index), name);
    QCOMPARE(names.size(), driverCount());
}

void tst_drivers::newDriverHasOneConnection()
{
    // The driver is made directly here, without TKeldaDrivers, which shows that its default
    // connection comes from the driver itself and not from RegisterDrivers().
    TFireBirdDriver firebird;
    QCOMPARE(firebird.ConnectionCount(), 1);
    QCOMPARE(firebird.GetConnectionName(0), QStringLiteral("FBCONNECTION"));
    QCOMPARE(firebird.GetConnection(0)->DriverName(), QStringLiteral("FIREBIRD"));
    QVERIFY(!firebird.GetConnection(0)->LoginPrompt());
    // Having a default connection doesn't open it.
    QVERIFY(!firebird.IsConnected(0));

    TASADriver asa;
    QCOMPARE(asa.ConnectionCount(), 1);
    QCOMPARE(asa.GetConnectionName(0), QStringLiteral("ASACONNECTION"));

    TPostgreSQLDriver pg;
    QCOMPARE(pg.GetName(), QStringLiteral("POSTGRESQL"));
    QCOMPARE(pg.GetConnection(0)->DriverName(), QStringLiteral("DevartPostgreSQL"));
    // With one connection, index 1 is the first beyond the end. Indexes outside the list, negative
    // ones too, give a null pointer, and the name lookup gives an empty string.
    QCOMPARE(pg.GetConnection(1), nullptr);
    QCOMPARE(pg.GetConnection(-1), nullptr);
    QCOMPARE(pg.GetConnectionName(5), QString());
}

void tst_drivers::connectionsByNameIgnoreAsciiCaseOnly()
{
    TMySQLDriver mysql;
    TKldSQLConnection *c = mysql.AddConnection();
    c->SetConnectionName(QStringLiteral("Ärger"));
    QVERIFY(mysql.HasConnection(QStringLiteral("mysqlconnection")));
    // The default connection is stored as MYSQLCONNECTION, and the lookup returns the stored
    // object whatever the case of the name asked for.
    QCOMPARE(mysql.FindConnection(QStringLiteral("MySqlConnection")), mysql.GetConnection(0));
    // "ÄRGER" and "Ärger" differ only in the ASCII letters after the first one, so they match.
    // "ärger" below differs in the Ä itself and does not.
    QCOMPARE(mysql.FindConnection(QStringLiteral("ÄRGER")), c);
    // Only ASCII letters are compared without case.
    QVERIFY(!mysql.HasConnection(QStringLiteral("ärger")));
    QVERIFY(!mysql.HasConnection(QStringLiteral("nothere")));
    QCOMPARE(mysql.FindConnection(QStringLiteral("nothere")), nullptr);
}

void tst_drivers::deleteAndClearConnections()
{
    TOracleDriver oracle;
    oracle.AddConnection()->SetConnectionName(QStringLiteral("B"));
    oracle.AddConnection()->SetConnectionName(QStringLiteral("C"));
    // Index 1 is "B". The connections behind it move up, so "C" changes from index 2 to 1, and an
    // index kept from before a deletion may point to another connection or to none.
    oracle.DeleteConnection(1);
    QCOMPARE(oracle.ConnectionCount(), 2);
    QCOMPARE(oracle.GetConnectionName(0), QStringLiteral("ORACLECONNECTION"));
    QCOMPARE(oracle.GetConnectionName(1), QStringLiteral("C"));
    oracle.DeleteConnection(7);  // outside the list: nothing happens
    QCOMPARE(oracle.ConnectionCount(), 2);
    oracle.ClearConnections();
    // Clearing removes the default connection too and doesn't create a new one, so a driver can be
    // empty.
    QCOMPARE(oracle.ConnectionCount(), 0);
    QCOMPARE(oracle.GetConnection(0), nullptr);
}

void tst_drivers::duplicateNameRefused()
{
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    // Another driver's default name in another case.
    QVERIFY(drivers.ConnectionNameUsed(QStringLiteral("pgsqlconnection")));
    // Index 7 is MySQL, while the name belongs to the PostgreSQL driver: names are unique over all
    // drivers, without regard to case. A refusal gives a null pointer, and the next line checks
    // that no connection was left behind.
    QCOMPARE(drivers.AddNewConnection(7, QStringLiteral("pgSqlConnection")), nullptr);
    QCOMPARE(drivers.GetDriver(7)->ConnectionCount(), 1);

    TKldSQLConnection *c = drivers.AddNewConnection(7, QStringLiteral("Shop"));
    QVERIFY(c);
    QCOMPARE(drivers.GetDriver(7)->ConnectionCount(), 2);
    // The search through the whole set finds the connection without being told its driver.
    QCOMPARE(drivers.FindConnection(QStringLiteral("SHOP")), c);
    // The name is now taken by a MySQL connection, so the DB2 driver at index 2 can't have it
    // either.
    QCOMPARE(drivers.AddNewConnection(2, QStringLiteral("shop")), nullptr);
    QCOMPARE(drivers.GetDriver(2)->ConnectionCount(), 1);
    // The count is one past the last valid index. "Other" is not in use, so the null pointer here
    // can only be due to the index.
    QCOMPARE(drivers.AddNewConnection(driverCount(), QStringLiteral("Other")), nullptr);
}

void tst_drivers::isParamSupported_data()
{
    QTest::addColumn<int>("driverIndex");
    QTest::addColumn<QString>("param");
    QTest::addColumn<bool>("supported");

    // The parameters that the ASA and ASE connections refuse. The loop checks each of them with
    // both, and with MySQL, which accepts them all, to show that the refusal belongs to the
    // connection class and not to the parameter.
    const QStringList rejected = {
        "compressed", "ConnectTimeout", "encrypted", "commitretain", "sqldialect", "Trim Char",
        "waitonlocks", "mars_connection", "multiple transaction", "OS Authentication",
        "prepare sql", "RowsetSize"};
    for (const QString &p : rejected) {
        QTest::addRow("ASA %s", qPrintable(p)) << 0 << p << false;
        QTest::addRow("ASE %s", qPrintable(p)) << 1 << p << false;
        QTest::addRow("MYSQL %s", qPrintable(p)) << 7 << p << true;
    }
    // The remaining servers are tried with one name from the list, enough to show that they don't
    // share the refusal.
    for (int d : {2, 3, 4, 5, 6, 8, 9})
        QTest::addRow("driver %d trim char", d) << d << "Trim Char" << true;
    QTest::newRow("ASE hostname") << 1 << "hostname" << true;
    QTest::newRow("ASA Password") << 0 << "Password" << true;
    // Two spaces make this a different name from "Trim Char", so it isn't refused: spaces are
    // compared exactly.
    QTest::newRow("ASE trim  char") << 1 << "trim  char" << true;
}

void tst_drivers::isParamSupported()
{
    QFETCH(int, driverIndex);
    QFETCH(QString, param);
    QFETCH(bool, supported);
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    QCOMPARE(drivers.GetDriver(driverIndex)->GetConnection(0)->IsParamSupported(param), supported);
}

void tst_drivers::accessorsBeforeLoading()
{
    // A connection made on its own has no driver name and has loaded nothing. The accessors must
    // answer with zero, an empty string or an empty list for whatever index they get, so callers
    // may ask before loading.
    TKldSQLConnection c;
    QCOMPARE(c.TableCount(), 0);
    QCOMPARE(c.GetTableName(0), QString());
    QCOMPARE(c.FieldCount(0), 0);
    QCOMPARE(c.GetFieldName(0, 0), QString());
    // Index 3 names a table that does not exist; the answer is the same 0 as for a table without
    // indexes.
    QCOMPARE(c.IndexCount(3), 0);
    QCOMPARE(c.GetIndexName(0, 0), QString());
    QCOMPARE(c.GetIndexEntry(0, 0), QString());
    QCOMPARE(c.IndexFieldCount(0, 0), 0);
    QCOMPARE(c.GetIndexFieldName(0, 0, 0), QString());
    QVERIFY(c.Views().isEmpty());
    QVERIFY(c.Procedures().isEmpty());
    QVERIFY(c.Functions().isEmpty());
    QVERIFY(c.Synonyms().isEmpty());
    QVERIFY(!c.Connected());
    // Nothing is reachable without a driver name: the loaders report it.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c.LoadTables());
}

void tst_drivers::splitSchemaName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("name");
    QTest::newRow("qualified") << "HR.EMP" << "HR" << "EMP";
    QTest::newRow("bare") << "EMP" << "" << "EMP";
    // The text is split at its first dot and the rest stays together: "HR.A.B" gives HR and A.B.
    QTest::newRow("two dots") << "HR.A.B" << "HR" << "A.B";
    // Nothing stands before the dot, so the schema is empty just as for a bare name, and the dot
    // is not kept in the name.
    QTest::newRow("leading dot") << ".EMP" << "" << "EMP";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_drivers::splitSchemaName()
{
    QFETCH(QString, text);
    // The schema starts with a value of its own, so the rows without a schema fail unless the
    // function really clears it.
    QString schema = QStringLiteral("x"), name;
    TKldSQLConnection::SplitSchemaName(text, schema, name);
    QTEST(schema, "schema");
    QTEST(name, "name");
}

// Unlike SplitSchemaName, this split understands quoted names: the quotes are taken off, and what
// stands between them is part of the name.
void tst_drivers::splitObjectName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("name");
    QTest::newRow("quoted bare") << "\"EMP\"" << "" << "EMP";
    // A dot inside quotes doesn't separate, so the schema stays empty.
    QTest::newRow("quoted dot") << "\"a.b\"" << "" << "a.b";
    // Two quotes inside a quoted name stand for one, the reverse of what KeldaQuoteIdentifier
    // does.
    QTest::newRow("inner quote") << "\"a\"\"b\"" << "" << "a\"b";
    QTest::newRow("qualified") << "HR.EMP" << "HR" << "EMP";
    // Each part is quoted by itself, so only the dot between the two quoted parts separates, and
    // the one in E.M is kept.
    QTest::newRow("qualified quoted") << "\"H R\".\"E.M\"" << "H R" << "E.M";
    QTest::newRow("schema then quoted") << "HR.\"EMP\"" << "HR" << "EMP";
}

void tst_drivers::splitObjectName()
{
    QFETCH(QString, text);
    QString schema, name;
    KeldaSplitObjectName(text, schema, name);
    QTEST(schema, "schema");
    QTEST(name, "name");
}

void tst_drivers::quoteIdentifier()
{
    QCOMPARE(KeldaQuoteIdentifier(QStringLiteral("EMP")), QStringLiteral("\"EMP\""));
    // The quote inside the name is doubled, so the server reads the whole text as one odd name.
    // Left single, it would end the name after the a, and the rest would run as SQL.
    QCOMPARE(KeldaQuoteIdentifier(QStringLiteral("a\"; DROP TABLE x; --")),
             QStringLiteral("\"a\"\"; DROP TABLE x; --\""));
}

void tst_drivers::paramValueByNameIgnoringCase()
{
    TSQLConnection c;
    c.SetParams({QStringLiteral("HostName=db.example"), QStringLiteral("flag"),
                 QStringLiteral("port=5433"), QStringLiteral("Port=1"),
                 QStringLiteral("Password=a=b")});
    QCOMPARE(c.ParamValue(QStringLiteral("hostname")), QStringLiteral("db.example"));
    // Two lines match without regard to case, and the first one wins: 5433, not 1.
    QCOMPARE(c.ParamValue(QStringLiteral("PORT")), QStringLiteral("5433"));
    // The value begins after the first equals sign, so a password may contain further ones.
    QCOMPARE(c.ParamValue(QStringLiteral("password")), QStringLiteral("a=b"));
    // A line without an equals sign gives an empty value, the same answer as for a parameter that
    // is absent, so ParamValue() can't tell the two apart.
    QCOMPARE(c.ParamValue(QStringLiteral("flag")), QString());
    QCOMPARE(c.ParamValue(QStringLiteral("absent")), QString());
}

void tst_drivers::driverNotAvailable_data()
{
    // These rows expect no usable driver. The servers at 3, 5, 7 and 9 are left out because the
    // next test expects them to get as far as their client library.
    QTest::addColumn<int>("driverIndex");
    QTest::newRow("ASA") << 0;
    QTest::newRow("ASE") << 1;
    QTest::newRow("DB2") << 2;
    QTest::newRow("INFORMIX") << 4;
    QTest::newRow("MSSQL without its ODBC driver") << 6;
    QTest::newRow("ORACLE") << 8;
}

void tst_drivers::driverNotAvailable()
{
    QFETCH(int, driverIndex);
    // An ODBC driver list of our own, without the server's ODBC driver.
    const QString odbcDir = testsupport::sandboxDir() + QStringLiteral("/odbc");
    testsupport::writeFile(odbcDir + QStringLiteral("/odbcinst.ini"),
                           "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n");
    // unixODBC looks for odbcinst.ini in the folder this variable names. With only the PostgreSQL
    // entry listed there, the MSSQL row gives the same result on machines that do have the
    // server's ODBC driver. It has to be set before the connection is tried.
    qputenv("ODBCSYSINI", odbcDir.toLocal8Bit());

    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    TKldSQLConnection *c = drivers.GetDriver(driverIndex)->GetConnection(0);
    c->SetParams({QStringLiteral("hostname=127.0.0.1"), QStringLiteral("database=x")});
    // The spy is set up before the attempt, so an AfterConnect sent by mistake on the way to the
    // error would be counted.
    QSignalSpy connected(c, &TSQLConnection::AfterConnect);
    try {
        c->SetConnected(true);
        QFAIL("connecting succeeded");
    } catch (const EKeldaError &e) {
        QVERIFY2(e.Message().contains(QStringLiteral("driver not available")), qPrintable(e.Message()));
        // The message begins with the driver name, so the user can tell which of several
        // connections it is about.
        QVERIFY2(e.Message().startsWith(c->DriverName()), qPrintable(e.Message()));
    }
    QVERIFY(!c->Connected());
    QCOMPARE(connected.count(), 0);
    // The loaders report the same error.
    QVERIFY_THROWS_EXCEPTION(EKeldaError, c->LoadTables());
    // The variable belongs to the whole process, so it is taken away again for the tests that run
    // later.
    qunsetenv("ODBCSYSINI");
}

void tst_drivers::servedDriversReachTheirClient_data()
{
    QTest::addColumn<int>("driverIndex");
    QTest::addColumn<QStringList>("params");
    // Port 1 on the loopback address refuses at once: the error comes from
    // the server's client library, not from a missing driver.
    QTest::newRow("MYSQL") << 7 << QStringList{"hostname=127.0.0.1", "Port=1", "database=x",
                                              "user_name=u", "Password=p"};
    QTest::newRow("FIREBIRD") << 3 << QStringList{"hostname=127.0.0.1", "Port=1",
                                                 "database=/nowhere/x.fdb", "user_name=u",
                                                 "Password=p"};
    // This row has no hostname or Port parameter: host, port and file stand together in the
    // database parameter as host/port:file.
    QTest::newRow("AMBRION") << 5 << QStringList{"database=127.0.0.1/1:/nowhere/x.fdb",
                                                "user_name=u", "Password=p"};
    // The lower-case "port" has to work like "Port" in the other rows, as parameter names are
    // found without regard to case.
    QTest::newRow("POSTGRESQL") << 9 << QStringList{"hostname=127.0.0.1", "port=1",
                                                   "database=x", "user_name=u", "Password=p"};
}

void tst_drivers::servedDriversReachTheirClient()
{
    QFETCH(int, driverIndex);
    QFETCH(QStringList, params);
    TKeldaDrivers drivers;
    drivers.RegisterDrivers();
    TKldSQLConnection *c = drivers.GetDriver(driverIndex)->GetConnection(0);
    c->SetParams(params);
    try {
        c->Open();
        QFAIL("connecting to a closed port succeeded");
    } catch (const EKeldaError &e) {
        // The wording of the error belongs to the client library and can differ, so the test only
        // rules out the "driver not available" kind and asks for some text.
        QVERIFY2(!e.Message().contains(QStringLiteral("not available")), qPrintable(e.Message()));
        QVERIFY(!e.Message().isEmpty());
    }
    QVERIFY(!c->Connected());
}

void tst_drivers::invalidPortIsRefused()
{
    TPostgreSQLDriver pg;
    TKldSQLConnection *c = pg.GetConnection(0);
    // The digits at the start must not be enough: reading "54x32" as 54 would lead to another port
    // without a word.
    c->SetParams({QStringLiteral("hostname=127.0.0.1"), QStringLiteral("Port=54x32")});
    try {
        c->Open();
        QFAIL("an invalid port was accepted");
    } catch (const EKeldaError &e) {
        // The message repeats the value exactly as it was entered, so the user can find the wrong
        // parameter.
        QCOMPARE(e.Message(), QStringLiteral("Invalid port number: 54x32"));
    }
    QVERIFY(!c->Connected());
}

void tst_drivers::changingDriverNameCloses()
{
    const QString file = testsupport::sandboxDir() + QStringLiteral("/switch.db");
    // SQLite accepts a file of zero length as an empty database, so the connection below can open
    // without a schema being made first.
    testsupport::writeFile(file, QByteArray());
    TKldSQLConnection c;
    c.SetDriverName(QStringLiteral("Sqlite"));
    c.SetParams({QStringLiteral("database=") + file});
    c.Open();
    QVERIFY(c.Connected());
    // The spy starts after Open(), so it counts only what the change of the driver name causes.
    QSignalSpy closed(&c, &TSQLConnection::AfterDisconnect);
    // The open database belongs to the old driver, so the connection must close before it goes by
    // the new name. AfterDisconnect has to come exactly once, and nothing is opened in its place.
    c.SetDriverName(QStringLiteral("MYSQL"));
    QVERIFY(!c.Connected());
    QCOMPARE(closed.count(), 1);
}

TESSALY_TEST(tst_drivers)
#include "tst_drivers.moc"
