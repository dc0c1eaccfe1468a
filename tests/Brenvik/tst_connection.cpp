// The Tierlink client layer: the server address made from the connection
// parameters, opening a connection (reachability and login), and loading
// the class metadata, against the fixture server; the fixture server ends
// with a test process that is killed.

#include "tests/Brenvik/FixtureServer.h"
#include "tests/common/TestSupport.h"

#include "Brenvik/uTierlinkConnection.h"
#include "Brenvik/uTierlinkMetadataLoader.h"
#include "platform/ChildProcesses.h"
#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {

// Tests look for both texts in error messages: the user name has to appear after a refused login,
// the password must not.
const QString User = QStringLiteral("alice");
const QString Password = QStringLiteral("conn-Pw-41x");

// Each line is split at its first "=" only, so a value may itself contain "=".
// "TierlinkContext=/api" sets TierlinkContext to "/api".
void setParams(TTierlinkConnection &c, const QStringList &lines)
{
    for (const QString &line : lines)
        c.Params().SetValues(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
}

}  // namespace

// All tests share one server process and one metadata file. Qt Test runs the slots in the order
// they are declared, so a test that depends on the file's content writes it first rather than
// relying on what an earlier test left.
class tst_connection : public QObject
{
    Q_OBJECT

    TFixtureServer server;
    // The file the server was started with. serve() rewrites it while the server keeps running.
    QString metadataFile;

    void connectTo(TTierlinkConnection &c, const QString &user = User, const QString &password = Password)
    {
        setParams(c, {QStringLiteral("Port=%1").arg(server.port()),
                      TTierlinkParams::AuthenticationUser + QLatin1Char('=') + user,
                      TTierlinkParams::AuthenticationPassword + QLatin1Char('=') + password});
    }

    // The metadata the server answers with from now on.
    void serve(const QJsonObject &metadata)
    {
        testsupport::writeFile(metadataFile, QJsonDocument(metadata).toJson());
    }

private slots:
    void initTestCase()
    {
        // The server gets a copy in the sandbox, so that serve() can overwrite it without changing
        // the fixture itself.
        metadataFile = testsupport::sandboxDir() + QStringLiteral("/metadata.json");
        QFile::copy(fixturePath(QStringLiteral("orders.json")), metadataFile);
        QString why;
        // A skip in initTestCase skips every test of the class, so without php the tests are
        // reported as skipped and not as failed.
        if (!server.start(metadataFile, User, Password, &why))
            QSKIP(qPrintable(why));
    }

    void addresses_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("url");  // empty: a connection failure

        QTest::newRow("defaults") << QStringList{} << "http://127.0.0.1:80/tierlink/rest/VqAdmin/Ping";
        // The default port follows the protocol: 443 here, against 80 in the row above.
        QTest::newRow("https") << QStringList{"CommunicationProtocol=HTTPS", "HostName=example.org"}
                               << "https://example.org:443/tierlink/rest/VqAdmin/Ping";
        QTest::newRow("port and context") << QStringList{"Port=8080", "TierlinkContext=/api"}
                                          << "http://127.0.0.1:8080/api/rest/VqAdmin/Ping";
        // A context of "/" alone must not leave a double slash before "rest".
        QTest::newRow("context at the root") << QStringList{"TierlinkContext=/"}
                                             << "http://127.0.0.1:80/rest/VqAdmin/Ping";
        QTest::newRow("tcp/ip") << QStringList{"CommunicationProtocol=tcp/ip"} << "";
        QTest::newRow("port not a number") << QStringList{"Port=abc"} << "";
        // This row and the next lie just outside the bounds of a port: 0 names no port that can be
        // connected to, and 70000 is above 65535, the highest TCP port.
        QTest::newRow("port 0") << QStringList{"Port=0"} << "";
        QTest::newRow("port too high") << QStringList{"Port=70000"} << "";
        // In a URL the text before "@" is the user part, so this address would really lead to
        // good.example. The name has to be refused rather than pasted into the URL.
        QTest::newRow("host with a user part") << QStringList{"HostName=evil.example@good.example"} << "";
        QTest::newRow("host with a path") << QStringList{"HostName=good.example/x"} << "";
        QTest::newRow("host with a blank") << QStringList{"HostName=good example"} << "";
    }

    void addresses()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, url);
        TTierlinkConnection c;
        setParams(c, params);
        try {
            // For a row that expects a failure, a URL that comes back without an exception differs
            // from the empty text and fails here. For a row that expects a URL, an exception fails
            // in the handler and prints its message.
            QCOMPARE(c.RestUrl(QStringLiteral("VqAdmin"), QStringLiteral("Ping")).toString(), url);
        } catch (const ETierlinkError &e) {
            QVERIFY2(url.isEmpty(), qPrintable(e.Message()));
            QCOMPARE(e.Failure(), TTierlinkFailure::Connection);
        }
    }

    void open_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("params");
        // Held as an int and not as the enum, so that -1 can mean success beside the failure
        // kinds.
        QTest::addColumn<int>("failure");  // -1: opens
        QTest::addColumn<QString>("message");

        QTest::newRow("right login") << User << Password << QStringList{} << -1 << "";
        QTest::newRow("wrong password") << User << "wrong-Pw-93q" << QStringList{}
                                        << int(TTierlinkFailure::Login) << "refused the login of user \"alice\"";
        // Without a user name the message leaves out the "of user" part that the row above
        // expects.
        QTest::newRow("no login") << "" << "" << QStringList{} << int(TTierlinkFailure::Login)
                                  << "refused the login (401 The user name or password is wrong.)";
        QTest::newRow("not a Tierlink context") << User << Password << QStringList{"TierlinkContext=other/"}
                                                << int(TTierlinkFailure::Connection) << "answered 404";
        // Port 1 replaces the fixture server's port, because open() sets the row's parameters
        // after those of connectTo().
        QTest::newRow("nothing listening") << User << Password << QStringList{"Port=1"}
                                           << int(TTierlinkFailure::Connection) << "Cannot reach";
    }

    void open()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QStringList, params);
        QFETCH(int, failure);
        QFETCH(QString, message);
        TTierlinkConnection c;
        connectTo(c, user, password);
        setParams(c, params);
        try {
            c.Open();
            // Reached only when Open() did not throw, so a row that expects a failure stops here
            // with its failure kind compared against -1.
            QCOMPARE(failure, -1);
            QVERIFY(c.Connected());
        } catch (const ETierlinkError &e) {
            QCOMPARE(int(e.Failure()), failure);
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
            // No error message may show the password. An empty password is contained in every
            // text, so the row without a login is exempt.
            QVERIFY(!e.Message().contains(password) || password.isEmpty());
            QVERIFY(!c.Connected());
        }
    }

    // Credentials go to the named server only.
    void redirectsNotFollowed()
    {
        // Ping is answered with status 307, which tells a client to repeat the same request, and
        // with it the login, at another address.
        serve(QJsonObject{{"classes", QJsonArray()},
                          {"raw", QJsonObject{{"Ping", "{}"}}},
                          {"status", QJsonObject{{"Ping", 307}}}});
        TTierlinkConnection c;
        connectTo(c);
        // This call proves that Open() throws; the second one is there to examine the exception.
        // The try block alone would pass silently if nothing were thrown.
        QVERIFY_THROWS_EXCEPTION(ETierlinkError, c.Open());
        try {
            c.Open();
        } catch (const ETierlinkError &e) {
            QCOMPARE(e.Failure(), TTierlinkFailure::Connection);
            QVERIFY2(e.Message().contains(QStringLiteral("redirects")), qPrintable(e.Message()));
        }
    }

    void metadataInServerOrder()
    {
        // Earlier tests have put other metadata in this file, and QFile::copy does not overwrite
        // an existing file, so it is removed first.
        QFile::remove(metadataFile);
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("orders.json")), metadataFile));
        TTierlinkConnection c;
        connectTo(c);
        c.Open();
        const TVqProxyMetadata metadata = TVqRestMetaDataLoader(c).Load();
        QStringList classes;
        for (const TVqClassMetadata &cls : metadata.Classes)
            classes << cls.Name;
        // The classes keep the order of the server's answer and are not sorted. The loader also
        // returns Hidden and the Vq classes; leaving classes out is the proxy writer's work.
        QCOMPARE(classes, (QStringList{"Orders", "Hidden", "VqMetadata", "VqAdmin"}));
        const TVqClassMetadata &orders = metadata.Classes.first();
        QCOMPARE(orders.Methods.size(), 10);
        // Index 6 is the seventh method, so this checks the order of the methods too. The
        // parameter taken below is likewise the second of four.
        const TVqMethodMetadata &summary = orders.Methods[6];
        QCOMPARE(summary.Name, QStringLiteral("GetSummary"));
        QCOMPARE(summary.Parameters.size(), 4);
        const TVqParameterMetadata &total = summary.Parameters[1];
        QCOMPARE(total.Name, QStringLiteral("Total"));
        QCOMPARE(total.TypeName, QStringLiteral("Double"));
        QCOMPARE(total.DataType, 7);
        QCOMPARE(total.Direction, int(TVqParameterDirection::InOut));
        QCOMPARE(orders.Methods[9].Name, QStringLiteral("Ping"));
        // A method that has no parameters is still listed, with an empty parameter list.
        QVERIFY(orders.Methods[9].Parameters.isEmpty());
    }

    void unreadableMetadata_data()
    {
        QTest::addColumn<QJsonObject>("raw");
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<QString>("message");

        // Wraps the entries as the server does, in a list inside the result array: list({cls})
        // gives {"result": [[{"name": "Orders"}]]}. The explicit QJsonValue keeps the inner list,
        // since braces around a bare QJsonArray may merely copy it and lose a level.
        const auto list = [](const QJsonArray &entries) {
            return QString::fromUtf8(QJsonDocument(QJsonObject{{"result", QJsonArray{QJsonValue(entries)}}}).toJson());
        };
        const QJsonObject cls{{"name", "Orders"}};
        const QJsonObject method{{"class", "Orders"}, {"name", "GetA"}};
        // Starts from a valid parameter of Orders.GetA and replaces the given keys, so
        // parameter({{"direction", 7}}) is wrong in its direction alone.
        const auto parameter = [](const QJsonObject &changes) {
            QJsonObject p{{"class", "Orders"}, {"method", "GetA"}, {"name", "A"},
                          {"typeName", "string"}, {"dataType", 26}, {"direction", 1}};
            for (auto it = changes.begin(); it != changes.end(); ++it)
                p.insert(it.key(), it.value());
            return p;
        };
        // Each row begins with valid answers to the three list calls and replaces only those named
        // in raw. The row's own change is then the sole cause of the failure.
        const auto rows = [&](const char *name, const QJsonObject &raw, const QString &message,
                              const QJsonObject &status = {}) {
            QJsonObject all{{"ListClasses", list({cls})}, {"ListMethods", list({method})},
                            {"ListMethodParameters", list({parameter({})})}};
            for (auto it = raw.begin(); it != raw.end(); ++it)
                all.insert(it.key(), it.value());
            // Added last, so Ping has a good answer in every row: Open() succeeds and the failure
            // comes from loading the metadata.
            all.insert(QStringLiteral("Ping"), list({}));
            QTest::newRow(name) << all << status << message;
        };
        rows("not JSON", {{"ListMethods", "<html>"}}, "is not a Tierlink answer");
        rows("no result array", {{"ListMethods", "{\"answer\": 1}"}}, "no \"result\" array");
        // The result array is there, but its first element is a number where the list of entries
        // should be.
        rows("result without a list", {{"ListMethods", "{\"result\": [3]}"}}, "holds no list");
        // The status has to be set along with the body; the message then carries the status, the
        // method called and the server's own error text.
        rows("server error", {{"ListMethods", "{\"error\": \"database offline\"}"}},
             "answered 500 Internal Server Error to VqAdmin.ListMethods: database offline",
             {{"ListMethods", 500}});
        rows("method of an unknown class",
             {{"ListMethods", list({QJsonObject{{"class", "Other"}, {"name", "GetA"}}})}}, "did not list");
        rows("class twice", {{"ListClasses", list({cls, cls})}}, "names the class Orders twice");
        rows("parameter of an unknown method",
             {{"ListMethodParameters", list({parameter({{"method", "GetB"}})})}}, "did not list");
        rows("parameter twice", {{"ListMethodParameters", list({parameter({}), parameter({})})}},
             "names the parameter A of Orders.GetA twice");
        // Names from the server become names in the generated source, so a text that is more than
        // an identifier could add statements to it. The parameter row below covers the same for a
        // function's argument list.
        rows("code as a class name",
             {{"ListClasses", list({QJsonObject{{"name", "X{} system('id'); class Y"}}})}},
             "is not an identifier");
        rows("code as a parameter name",
             {{"ListMethodParameters", list({parameter({{"name", "a){}system('id');function f($b"}})})}},
             "is not an identifier");
        rows("type name ending the comment",
             {{"ListMethodParameters", list({parameter({{"typeName", "T */ system('id'); /*"}})})}},
             "no printable \"typeName\"");
        rows("direction out of range", {{"ListMethodParameters", list({parameter({{"direction", 7}})})}},
             "\"direction\" number from 0 to 4");
        // A number sent as text is refused, not converted, even though "26" would read as a valid
        // data type.
        rows("data type as text", {{"ListMethodParameters", list({parameter({{"dataType", "26"}})})}},
             "\"dataType\" number");
        // 2147483648 is one more than the largest int. Converting such a double to int is
        // undefined in C++, so the range has to be checked on the double; the next two rows do the
        // same with far larger values of either sign.
        rows("data type past int", {{"ListMethodParameters", list({parameter({{"dataType", 2147483648.0}})})}},
             "\"dataType\" number from 0 to 65535");
        rows("data type 1e308", {{"ListMethodParameters", list({parameter({{"dataType", 1e308}})})}},
             "\"dataType\" number from 0 to 65535");
        rows("data type below int", {{"ListMethodParameters", list({parameter({{"dataType", -1e308}})})}},
             "\"dataType\" number from 0 to 65535");
        // Cut to a whole number, 1.5 would become 1, a valid direction, so the fraction has to be
        // noticed before any conversion.
        rows("direction not whole", {{"ListMethodParameters", list({parameter({{"direction", 1.5}})})}},
             "\"direction\" number from 0 to 4");
        rows("name missing", {{"ListMethods", list({QJsonObject{{"class", "Orders"}}})}}, "has no \"name\" text");
    }

    void unreadableMetadata()
    {
        QFETCH(QJsonObject, raw);
        QFETCH(QJsonObject, status);
        QFETCH(QString, message);
        serve(QJsonObject{{"classes", QJsonArray()}, {"raw", raw}, {"status", status}});
        TTierlinkConnection c;
        connectTo(c);
        // Opened outside the try block, so that a failure to connect is not taken for the metadata
        // failure this test expects.
        c.Open();
        try {
            TVqRestMetaDataLoader(c).Load();
            QFAIL("the metadata was read");
        } catch (const ETierlinkError &e) {
            QCOMPARE(e.Failure(), TTierlinkFailure::Metadata);
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
    }

    // Whatever the server sends back is printed without control characters.
    void serverTextsMadeSafe()
    {
        // The doubled backslashes leave JSON escapes in the body, which the client decodes into a
        // real escape character and a real newline.
        serve(QJsonObject{{"classes", QJsonArray()},
                          {"raw", QJsonObject{{"Ping", "{\"result\": []}"},
                                              {"ListClasses", "{\"error\": \"bad\\u001b[2Jthing\\nhere\"}"}}},
                          {"status", QJsonObject{{"ListClasses", 500}}}});
        TTierlinkConnection c;
        connectTo(c);
        c.Open();
        try {
            TVqRestMetaDataLoader(c).Load();
            QFAIL("the metadata was read");
        } catch (const ETierlinkError &e) {
            // The escape character and the newline each become one blank, and the printable "[2J"
            // stays. endsWith also checks that nothing follows the server's text.
            QVERIFY2(e.Message().endsWith(QStringLiteral(": bad [2Jthing here")), qPrintable(e.Message()));
        }
    }

    // A test process killed mid-run (a time-out) leaves no server behind.
    // The same test run in a process of its own (named by the variable)
    // starts a server, writes its process id and waits to be killed.
    void serverEndsWithTheTestProcess()
    {
        const QString holdFile = qEnvironmentVariable("TESSALY_HOLD_FIXTURE_SERVER");
        if (!holdFile.isEmpty()) {
            TFixtureServer held;
            QString why;
            QVERIFY2(held.start(metadataFile, User, Password, &why), qPrintable(why));
            // The id is written under another name and then renamed, so the waiting process, which
            // looks only for the final name, cannot read a half-written file.
            testsupport::writeFile(holdFile + QStringLiteral(".part"), QByteArray::number(held.processId()));
            QVERIFY(QFile::rename(holdFile + QStringLiteral(".part"), holdFile));
            // The condition is never true, so this only holds the server until the kill comes. The
            // limit of ten minutes lets the process end by itself if nobody kills it.
            WaitUntil([] { return false; }, 600000);
            return;
        }
        const QString pidFile = testsupport::sandboxDir() + QStringLiteral("/held-server.pid");
        QProcess test;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The variable both selects the holding branch in the child and tells it where to write
        // the id, so the two processes agree on the path.
        env.insert(QStringLiteral("TESSALY_HOLD_FIXTURE_SERVER"), pidFile);
        test.setProcessEnvironment(env);
        test.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        test.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("tst_connection"), QStringLiteral("serverEndsWithTheTestProcess")});
        QVERIFY(test.waitForStarted());
        // The wait also ends when the child exits early, for instance after a failed start, and
        // the next check then reports that without two minutes of waiting.
        QVERIFY(WaitUntil([&] { return QFile::exists(pidFile) || test.state() == QProcess::NotRunning; }, 120000));
        QVERIFY2(QFile::exists(pidFile), "the test process started no server");
        QFile file(pidFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Within this function the name means the process id and hides the fixture server member.
        // Text that is not a number gives 0, which the next check refuses.
        const qint64 server = file.readAll().toLongLong();
        QVERIFY(server > 0);
        // The server has to be seen alive before the kill; otherwise the last check would also
        // pass for a server that had never run.
        QVERIFY(ProcessAlive(server));
        // kill() sends SIGKILL on Unix, so no destructor runs in the child and stop() is not
        // called. Only the kernel's signal to the server is left to end it.
        test.kill();
        QVERIFY(test.waitForFinished(30000));
        // The server's end follows shortly after its parent's and not at the same moment, so it is
        // polled for.
        QVERIFY(WaitUntil([&] { return !ProcessAlive(server); }, 30000));
    }
};

TESSALY_TEST(tst_connection)
#include "tst_connection.moc"
