// The Brenvik program run as a real process against the fixture server:
// the written PHP proxy matches the golden file, PHP accepts it and its
// methods reach the server; the JavaScript proxy does the same under node;
// every failure ends with its own exit status and message, writes nothing,
// and the password is never written anywhere.

#include "tests/Brenvik/FixtureServer.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

namespace {

// The login is used three times and must agree: by the fixture server, in the INI file and in the
// connection info given to the proxies.
const QString User = QStringLiteral("alice");
// passwordNeverWritten() searches whole files for this text, so it has to be one that cannot turn
// up by chance.
const QString Password = QStringLiteral("Pw-fixture-7Qz2");
// Tells iniText() to leave the key out. An empty value is a different case and writes "Key=".
const QString Absent = QStringLiteral("<absent>");

using TChanges = QMap<QString, QString>;

struct TRun
{
    // Stays -1 until a process has ended normally; a timeout or a crash gives -1 too, so neither
    // can pass for an exit status of the program.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QString dir;     // everything the run may write lies below it
    QString ini;
    QString output;  // the "Output" file
};

// Gives an empty array when the file cannot be opened, so a missing proxy shows up as a failed
// comparison in the caller.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a program and returns its exit code, with its output.
int runProgram(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err)
{
    QProcess p;
    p.start(program, args);
    // Also returns false when the program could not be started. The second wait lets the killed
    // process end before the QProcess object is destroyed. The output arguments are not touched on
    // this path.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return -1;
    }
    *out = p.readAllStandardOutput();
    // Callers that do not look at the error output pass a null pointer; "out" has to be valid.
    if (err)
        *err = p.readAllStandardError();
    // After a crash the exit code has no meaning, so it is replaced by -1.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

// All tests share one fixture server, started in initTestCase(). Most write an INI file, run the
// program through brenvik() or brenvikWith(), and then look at the exit status, the output, the
// files and the requests the server recorded. Tests that judge requests clear the record first,
// because it grows across tests.
class tst_program : public QObject
{
    Q_OBJECT

    TFixtureServer server;
    // Numbers the folders and metadata files, so that no run finds what an earlier one left.
    int runs = 0;

    // The INI file the IDE writes, with the values changed (Absent leaves a
    // key out).
    QByteArray iniText(const QString &output, const QMap<QString, QString> &changes) const
    {
        // These values alone give a run that succeeds, so each test states only what it changes. A
        // change to a key that is not listed here has no effect.
        const QList<std::pair<QString, QString>> keys{
            {"Protocol", "http"},
            {"Language", "PHP"},
            {"Host", "127.0.0.1"},
            {"Port", QString::number(server.port())},
            {"URLPath", ""},
            {"Context", "tierlink/"},
            {"Username", User},
            {"Password", Password},
            {"Output", output},
            {"PurePHPCode", "1"},
        };
        QByteArray text = "[VqConnection]\r\n";
        for (const auto &[key, value] : keys) {
            // A change of Port to "1" writes "Port=1", a change to "" writes "Port=", and Absent
            // writes no line at all.
            const QString v = changes.value(key, value);
            if (v != Absent)
                text += (key + QLatin1Char('=') + v).toUtf8() + "\r\n";
        }
        return text;
    }

    // Runs Brenvik on an INI file with the changes, in a folder of its own
    // that is also its home and temporary folder.
    TRun brenvik(const QMap<QString, QString> &changes = {}, const QString &extension = QStringLiteral(".php"))
    {
        TRun run;
        run.dir = testsupport::sandboxDir() + QStringLiteral("/run-%1").arg(++runs);
        run.output = run.dir + QStringLiteral("/out/ClientClassUnit") + extension;
        // The output path goes into the INI file, so it is settled first. Input and output have
        // separate folders, which lets failures() expect an empty "out" folder.
        run.ini = testsupport::writeFile(run.dir + QStringLiteral("/in/connection.ini"), iniText(run.output, changes));
        // The program does not create this folder; a missing one is a failure with a status of its
        // own.
        QDir().mkpath(run.dir + QStringLiteral("/out"));
        run.exitCode = brenvikWith({run.ini}, run);
        return run;
    }

    int brenvikWith(const QStringList &args, TRun &run)
    {
        // A caller that has already placed files in a folder sets run.dir first and keeps it;
        // otherwise a new folder is chosen.
        if (run.dir.isEmpty())
            run.dir = testsupport::sandboxDir() + QStringLiteral("/run-%1").arg(++runs);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing these variables below run.dir keeps the user's own settings out of the run and
        // puts whatever the program stores there within reach of passwordNeverWritten().
        for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
            const QString dir = run.dir + QStringLiteral("/env/") + QLatin1String(var);
            QDir().mkpath(dir);
            env.insert(QLatin1String(var), dir);
        }
        QProcess p;
        p.setProcessEnvironment(env);
        // Relative arguments are resolved here: "missing.ini" is not found and "." is a folder.
        p.setWorkingDirectory(run.dir);
        // The arguments go to the process as a list without a shell, so blanks and special
        // characters arrive unchanged.
        p.start(QStringLiteral(BRENVIK_PROGRAM), args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        run.out = p.readAllStandardOutput();
        run.err = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QString connectionInfo() const
    {
        // The same connection as in the INI file, as compact JSON, so that it fits into one
        // command line argument of the calling scripts.
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"protocol", "http"},
                                                           {"host", "127.0.0.1"},
                                                           {"port", server.port()},
                                                           {"context", "tierlink/"},
                                                           {"username", User},
                                                           {"password", Password}})
                                     .toJson(QJsonDocument::Compact));
    }

    // The verb and path of every REST call of the proxy the server saw.
    QStringList restCalls() const
    {
        QStringList calls;
        // Calls to VqAdmin are left out. The body comes last, so a request without one ends in a
        // blank, as in "DELETE /tierlink/rest/Orders/Order/7 ".
        for (const QJsonObject &r : server.requests())
            if (!r.value("path").toString().contains(QLatin1String("/VqAdmin/")))
                calls << r.value("verb").toString() + QLatin1Char(' ') + r.value("path").toString() + QLatin1Char(' ')
                             + r.value("body").toString();
        return calls;
    }

private slots:
    void initTestCase()
    {
        QString why;
        // Skipping in initTestCase() skips the whole class, since no test here can do without the
        // server's port.
        if (!server.start(QStringLiteral("orders.json"), User, Password, &why))
            QSKIP(qPrintable(why));
    }

    void proxyMatchesGoldenFile()
    {
        const TRun run = brenvik();
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // A successful run prints nothing to the error output.
        QVERIFY(run.err.isEmpty());
        QByteArray proxy = readFile(run.output);
        const QRegularExpression date(QStringLiteral("^// \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
        QList<QByteArray> lines = proxy.split('\n');
        // The lines were split at \n, so the remaining \r is cut off before the pattern is
        // applied.
        QVERIFY(date.match(QString::fromUtf8(lines.value(3)).chopped(1)).hasMatch());
        // The date is the one part that changes from run to run. It is replaced by the text the
        // golden file has, with the \r put back because line ends are compared too.
        lines[3] = "// <date and time>\r";
        QCOMPARE(lines.join('\n'), readFile(fixturePath(QStringLiteral("orders.golden.php"))));

        QByteArray out;
        // PHP's -l only checks the syntax and -n ignores any php.ini, so the machine's settings
        // have no influence.
        QCOMPARE(runProgram(phpProgram(), {QStringLiteral("-n"), QStringLiteral("-l"), run.output}, &out, nullptr), 0);
    }

    // Including the proxy with the executor it needs and calling methods
    // reaches the server with the right verb and URL and returns its answer.
    void proxyCallsReachTheServer()
    {
        const TRun run = brenvik();
        QCOMPARE(run.exitCode, 0);
        // Cleared after the proxy was generated, so the requests that fetched the metadata are not
        // counted among the proxy's own.
        server.clearRequests();
        QByteArray out, err;
        // The include path lets the proxy's require_once find the executor among the fixtures. All
        // PHP messages are reported and sent to the error output, so an empty "err" means that
        // there was not even a notice.
        const int status = runProgram(
            phpProgram(),
            {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + fixturePath(QStringLiteral("php")),
             QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
             QStringLiteral("display_errors=stderr"), fixturePath(QStringLiteral("php/call.php")), run.output,
             connectionInfo()},
            &out, &err);
        QVERIFY2(status == 0 && err.isEmpty(), err.constData());
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        // The proxy returns its argument as it was given, while the path seen by the server has
        // the blank encoded as %20.
        QCOMPARE(result.value("echo").toObject(),
                 (QJsonObject{{"Value", "hello world"}, {"result", "GET /tierlink/rest/Orders/EchoString/hello%20world"}}));
        // Making a URL sends nothing: the path with "x%20y" is missing from the calls listed
        // below.
        QCOMPARE(result.value("url").toString(),
                 QStringLiteral("http://127.0.0.1:%1/tierlink/rest/Orders/EchoString/x%20y").arg(server.port()));
        // The verbs follow the method names: updateCustomer arrives as a POST to Customer with its
        // argument in the body, while the other two calls carry theirs in the path.
        QCOMPARE(restCalls(), (QStringList{"GET /tierlink/rest/Orders/EchoString/hello%20world ",
                                           "POST /tierlink/rest/Orders/Customer [\"Bob\"]",
                                           "DELETE /tierlink/rest/Orders/Order/7 "}));
        // Goes through all recorded requests, including those that restCalls() leaves out.
        for (const QJsonObject &r : server.requests())
            QVERIFY(r.value("authorized").toBool());
        // QJsonObject returns its keys sorted, so this checks which classes there are, not their
        // order in the table.
        QCOMPARE(result.value("classes").toObject().keys(), (QStringList{"Orders", "VqAdmin"}));
    }

    void javaScriptProxy()
    {
        const QString node = testsupport::findProgram(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("node is not installed");
        // The extension only names the file. The language comes from the INI key, as languages()
        // shows by writing Javascript to a .php file.
        const TRun run = brenvik({{"Language", "Javascript"}}, QStringLiteral(".js"));
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QByteArray out, err;
        // With --check node parses the file without running it, so a syntax error is told apart
        // from a failing call.
        QVERIFY2(runProgram(node, {QStringLiteral("--check"), run.output}, &out, &err) == 0, err.constData());

        server.clearRequests();
        QVERIFY2(runProgram(node, {fixturePath(QStringLiteral("node/call.js")), run.output, connectionInfo()}, &out, &err) == 0,
                 err.constData());
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        QCOMPARE(result.value("echo").toObject(),
                 (QJsonObject{{"Value", "hello world"}, {"result", "GET /tierlink/rest/Orders/EchoString/hello%20world"}}));
        QCOMPARE(result.value("url").toString(),
                 QStringLiteral("http://127.0.0.1:%1/tierlink/rest/Orders/EchoString/x%20y").arg(server.port()));
        QCOMPARE(restCalls(), (QStringList{"GET /tierlink/rest/Orders/EchoString/hello%20world ",
                                           "POST /tierlink/rest/Orders/Customer [\"Bob\"]"}));
        // The same classes and methods as the PHP proxy.
        const QJsonObject classes = result.value("classes").toObject();
        QCOMPARE(classes.keys(), (QStringList{"Orders", "VqAdmin"}));
        // Unlike the class names, the methods are in an array, so their order is checked as well.
        // The method called just "update" keeps its name although it consists of a prefix alone.
        QCOMPARE(classes.value("Orders").toArray(),
                 (QJsonArray{"EchoString", "updateCustomer", "acceptOrder", "cancelOrder", "update", "GetOrders",
                             "GetSummary", "Ping"}));
        QCOMPARE(classes.value("VqAdmin").toArray(), (QJsonArray{"updateCustomer", "GetValue", "GetPair"}));
    }

    void languages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("start");
        // The language is compared without regard to case, and a missing key means PHP. The
        // Javascript proxy starts with the same header comment but no opening tag.
        QTest::newRow("PHP") << "PHP" << QByteArray("<?php\r\n");
        QTest::newRow("php") << "php" << QByteArray("<?php\r\n");
        QTest::newRow("absent") << Absent << QByteArray("<?php\r\n");
        QTest::newRow("Javascript") << "Javascript" << QByteArray("// \r\n// Created by");
        QTest::newRow("JAVASCRIPT") << "JAVASCRIPT" << QByteArray("// \r\n// Created by");
    }

    void languages()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, start);
        const TRun run = brenvik({{"Language", language}});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QVERIFY(readFile(run.output).startsWith(start));
    }

    void purePHPCode_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("pure");
        // The value counts as a number: anything other than 0 is true. Words, an empty value and a
        // missing key all give false, so "true" does not switch the option on.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("-3") << "-3" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("true as a word") << "true" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("absent") << Absent << false;
    }

    void purePHPCode()
    {
        QFETCH(QString, value);
        QFETCH(bool, pure);
        const TRun run = brenvik({{"PurePHPCode", value}});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QByteArray proxy = readFile(run.output);
        // The line ends around the text make sure it is a complete line. Exactly one of the two
        // headers may appear, hence the opposite expectation below.
        QCOMPARE(proxy.contains("\r\nrequire_once('vorn/tierlink/ServerFunctionExecutor.inc.php');\r\n"), pure);
        QCOMPARE(proxy.contains("\r\nrequire_once('vorn/vorn.inc.php');\r\n//Includes\r\n"
                                "use_unit('tierlink/ServerFunctionExecutor.inc.php');\r\n"),
                 !pure);
        QByteArray out;
        // The syntax is checked for each row, so both forms of the header are covered.
        QCOMPARE(runProgram(phpProgram(), {QStringLiteral("-n"), QStringLiteral("-l"), run.output}, &out, nullptr), 0);
    }

    // An empty host, port, protocol or context leaves the layer's defaults:
    // 127.0.0.1, port 80, http and "tierlink/".
    void emptyValuesTakeDefaults()
    {
        // The port is kept, so the run only succeeds if the other defaults lead to the fixture
        // server.
        TRun run = brenvik({{"Host", ""}, {"Protocol", ""}, {"Context", Absent}});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The fixture server is not expected on port 80, so this default is checked through the
        // address in the failure message. The test relies on no Tierlink server answering there.
        run = brenvik({{"Host", "localhost"}, {"Port", ""}});
        QCOMPARE(run.exitCode, 5);
        QVERIFY2(run.err.contains("http://localhost:80/tierlink/"), run.err.constData());
    }

    void failures_data()
    {
        QTest::addColumn<TChanges>("changes");
        // Status 4 stands for the language, 5 for the connection, 6 for the login and 8 for the
        // output file; the tests below add 2, 3 and 7.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        using Changes = TChanges;
        // The message quotes the language in lower case, "java" for the given "Java".
        QTest::newRow("unknown language") << Changes{{"Language", "Java"}} << 4
                                          << "The language \"java\" is not known; use PHP or Javascript.";
        QTest::newRow("wrong password") << Changes{{"Password", "Wrong-Pw-55k"}} << 6
                                        << "refused the login of user \"alice\"";
        QTest::newRow("no user") << Changes{{"Username", ""}, {"Password", ""}} << 6 << "refused the login";
        QTest::newRow("nothing listening") << Changes{{"Port", "1"}} << 5
                                           << "Cannot reach the Tierlink server at http://127.0.0.1:1/tierlink/";
        // A server that answers, but not under this context, gets the same status as one that
        // cannot be reached.
        QTest::newRow("not a Tierlink server") << Changes{{"Context", "other/"}} << 5 << "answered 404";
        QTest::newRow("tcp/ip") << Changes{{"Protocol", "tcp/ip"}} << 5
                                << "The communication protocol \"tcp/ip\" is not supported";
        QTest::newRow("bad port") << Changes{{"Port", "80a"}} << 5 << "The port \"80a\" is not a number";
        QTest::newRow("no output") << Changes{{"Output", ""}} << 8 << "No output file was given.";
        QTest::newRow("output folder missing") << Changes{{"Output", "/nonexistent-folder/x.php"}} << 8
                                               << "Cannot create the output file \"/nonexistent-folder/x.php\"";
    }

    void failures()
    {
        // The alias is needed here: QFETCH is a macro, and the comma in QMap<QString, QString>
        // would split its arguments.
        QFETCH(TChanges, changes);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The request record is shared by all tests, so it has to be emptied before the run for
        // the last check to mean anything.
        server.clearRequests();
        const TRun run = brenvik(changes);
        QCOMPARE(run.exitCode, status);
        QVERIFY2(run.err.startsWith("Brenvik: ") && run.err.contains(message.toUtf8()), run.err.constData());
        QVERIFY(run.out.isEmpty());
        // The folder has to be completely empty, so a temporary file left beside the output would
        // fail the test too.
        QVERIFY(QDir(run.dir + QStringLiteral("/out")).isEmpty());
        if (status == 4)  // decided before connecting
            QVERIFY(server.requests().isEmpty());
    }

    void noUsableIniFile_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Status 2 means that no file was named, 3 that the named file cannot be used.
        QTest::newRow("no argument") << QStringList{} << 2 << "No connection file was given. Usage: Brenvik";
        QTest::newRow("empty argument") << QStringList{""} << 2 << "No connection file was given.";
        QTest::newRow("missing file") << QStringList{"missing.ini"} << 3
                                      << "The connection file \"missing.ini\" does not exist.";
        QTest::newRow("a folder") << QStringList{"."} << 3 << "The connection file \".\" cannot be read";
        // This file is readable and has valid INI syntax; only the section is missing, which
        // separates this case from a read failure.
        const QString other = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/other.ini"),
                                                     "[Other]\nHost=example.org\n");
        QTest::newRow("not a connection file") << QStringList{other} << 3
                                               << "is not a connection file: it has no [VqConnection] section.";
    }

    // The usual ways to ask for help print the usage and end without error.
    void usage_data()
    {
        QTest::addColumn<QString>("option");
        for (const char *option : {"--help", "-h", "-?"})
            QTest::newRow(option) << QString::fromLatin1(option);
    }

    void usage()
    {
        QFETCH(QString, option);
        // With run.dir left empty, brenvikWith() makes a new folder for the run.
        TRun run;
        QCOMPARE(brenvikWith({option}, run), 0);
        // Requested help goes to the standard output with status 0, whereas a missing argument
        // puts the usage on the error output with status 2.
        QVERIFY2(run.out.startsWith("Usage: Brenvik <connection INI file>"), run.out.constData());
        QVERIFY(run.err.isEmpty());
    }

    void noUsableIniFile()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        TRun run;
        QCOMPARE(brenvikWith(args, run), status);
        QVERIFY2(run.err.startsWith("Brenvik: ") && run.err.contains(message.toUtf8()), run.err.constData());
    }

    // Only the first argument counts, and the path is taken as it is: blanks
    // and shell characters are part of the name.
    void pathTakenAsItIs()
    {
        TRun run;
        run.dir = testsupport::sandboxDir() + QStringLiteral("/run-path");
        // A shell would expand or split this name. The file can only be read back below if the
        // program used the path from the INI file literally.
        run.output = run.dir + QStringLiteral("/out $(x) & 'y'.php");
        const QString ini = testsupport::writeFile(run.dir + QStringLiteral("/my connection; rm -rf.ini"),
                                                   iniText(run.output, {}));
        // The second argument looks like an option but changes nothing.
        QVERIFY2(brenvikWith({ini, QStringLiteral("--ignored")}, run) == 0, run.err.constData());
        QVERIFY(readFile(run.output).startsWith("<?php"));
    }

    void unreadableIniFile()
    {
        // Permission bits do not stop the superuser, so the file would be read and the run would
        // succeed.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        TRun run;
        run.dir = testsupport::sandboxDir() + QStringLiteral("/run-unreadable");
        const QString ini = testsupport::writeFile(run.dir + QStringLiteral("/c.ini"), iniText(run.dir + "/o.php", {}));
        // Has to come after the file was written; it takes the read permission away, also from the
        // owner.
        QFile::setPermissions(ini, QFileDevice::WriteOwner);
        QCOMPARE(brenvikWith({ini}, run), 3);
        QVERIFY2(run.err.contains("cannot be read"), run.err.constData());
    }

    // Metadata the program cannot use: nothing is written.
    void unreadableMetadata_data()
    {
        QTest::addColumn<QByteArray>("metadata");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray(R"({"classes": [], "raw": {"ListMethods": "<html>"}})")
                                  << "is not a Tierlink answer";
        // Class names are copied into the source of the proxy, so a name with braces and
        // statements would become code there. Only identifiers are accepted.
        QTest::newRow("code as a class name")
            << QByteArray(R"({"classes": [{"name": "X{} system('id'); class Y", "methods": []}]})")
            << "is not an identifier";
    }

    void unreadableMetadata()
    {
        QFETCH(QByteArray, metadata);
        QFETCH(QString, message);
        // A second server with metadata of its own, so the shared one stays as it is for the other
        // tests. It lives until the end of this row, which covers the run.
        TFixtureServer other;
        QString why;
        QVERIFY2(other.start(testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/bad-%1.json").arg(++runs),
                                                    metadata),
                             User, Password, &why),
                 qPrintable(why));
        // Only the port differs from a normal run; the login is the same, so the failure comes
        // from the metadata and not from the connection.
        const TRun run = brenvik({{"Port", QString::number(other.port())}});
        QCOMPARE(run.exitCode, 7);
        QVERIFY2(run.err.contains("The server's class metadata cannot be read") && run.err.contains(message.toUtf8()),
                 run.err.constData());
        QVERIFY(!QFile::exists(run.output));
    }

    // The password is sent to the server only: it is in no file the runs
    // left (their output, home and temporary folders), nor in what they
    // printed, whether the login succeeded or failed.
    void passwordNeverWritten()
    {
        const QString wrong = QStringLiteral("Wrong-Pw-Zx81");
        // Four ways a run can end: success, a refused login, an unreachable server and no output
        // file. The list is filled from left to right, which the indexes below rely on. It hides
        // the member counter of the same name, which brenvik() still advances.
        QList<TRun> runs{brenvik(), brenvik({{"Password", wrong}}), brenvik({{"Password", wrong}, {"Port", "1"}}),
                         brenvik({{"Output", ""}})};
        QCOMPARE(runs[0].exitCode, 0);
        QCOMPARE(runs[1].exitCode, 6);
        QCOMPARE(runs[2].exitCode, 5);
        QCOMPARE(runs[3].exitCode, 8);
        for (const TRun &run : runs) {
            // Both passwords are looked for in each run, whichever of them it used.
            for (const QByteArray &password : {Password.toUtf8(), wrong.toUtf8()}) {
                QVERIFY(!run.out.contains(password) && !run.err.contains(password));
                // Hidden files are included because programs often keep their settings in files
                // whose names start with a dot.
                QDirIterator it(run.dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString file = it.next();
                    // The INI file is the input, and the test itself put the password there, so it
                    // is the one file left out.
                    if (file != run.ini)
                        QVERIFY2(!readFile(file).contains(password), qPrintable(file));
                }
            }
        }
    }
};

// As in any .cpp file that declares a Q_OBJECT class, the moc output has to follow the class
// definition.
TESSALY_TEST(tst_program)
#include "tst_program.moc"
