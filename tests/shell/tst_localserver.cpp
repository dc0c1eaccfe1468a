// The local web server: real apache2 with its PHP module on a free loopback
// port serves a page; a port another program holds is reported and that
// program left alone (also when the server's pid file names it); the server
// an earlier session left running (the IDE ended without stopping it) is
// found through its pid file and ended before the next start; the URL of a
// run for awkward names and parameters;
// the syntax check's judgement of PHP's output.

#include "tests/common/TestSupport.h"
#include "platform/ChildProcesses.h"
#include "tests/shell/HubFixture.h"

#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uAplExec.h"
#include "shell/commands/uLocalServer.h"
#include "shell/commands/uRunCommands.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The body of an HTTP/1.0 GET of the path on 127.0.0.1:port.
QByteArray httpGet(int port, const QByteArray &path)
{
    // Each wait has its own limit, so a server that stays silent makes the caller's comparison
    // fail instead of hanging the run. A failed connection returns an empty array, which the
    // caller cannot tell from an empty body.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    if (!socket.waitForConnected(10000))
        return QByteArray();
    // HTTP/1.0 without keep-alive has the server close the connection after the reply. That close
    // is what ends the read loop below.
    socket.write("GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    socket.waitForBytesWritten(10000);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(15000))
        reply += socket.readAll();
    // Bytes that arrived together with the close are still buffered when the loop sees the socket
    // disconnected. Without this read the end of the page would be lost.
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    // The 4 skips the blank line that ends the headers. A reply without one is returned whole, so
    // a failing comparison shows what the server really sent.
    return body < 0 ? reply : reply.mid(body + 4);
}

// Started by root, the server's workers run as www-data: they must reach
// the served folder through the sandbox.
void letServerRead(const QString &folder)
{
    // For an ordinary user the server runs under that same user, who already owns the files the
    // test wrote, so no mode has to change.
    if (::geteuid() != 0)
        return;
    // The walk goes from the served folder up through its parents, because a worker needs the
    // execute bit on every folder of the path, not only on the last.
    for (QDir dir(folder); !dir.isRoot(); dir.cdUp()) {
        struct stat st {};
        const QByteArray path = QFile::encodeName(dir.absolutePath());
        // The mask drops the file type from st_mode and keeps the permission bits. Others gain
        // read and execute and nothing is taken away: 0700 becomes 0705.
        if (::stat(path.constData(), &st) == 0)
            ::chmod(path.constData(), (st.st_mode & 07777) | 0005);
        if (dir.absolutePath() == QDir::rootPath())
            break;
    }
}

// Feeds the server's error log into a failure message. A file that cannot be opened gives an empty
// array, so an absent log does not hide the failure itself.
QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}


}  // namespace

// FApache is looked up once and shared by the tests; the ones that start a server skip themselves
// when it is empty. Those tests set the port option before WriteApacheConfig, because the
// configuration is written for the port set at that moment, and only then give the folder to a
// controller.
class tst_localserver : public QObject
{
    Q_OBJECT

    QString FApache;

private slots:
    // Qt Test runs this once before the first test function, so FApache is settled before a test
    // asks whether to skip.
    void initTestCase()
    {
        PrepareOptions();
        FApache = TApacheController::FindApacheProgram();
    }

    // Each row gives a script, a port and the parameters as a user might type them, with the
    // complete URL expected.
    void runURLs_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("url");
        // This stands between the path and the run's own parameters in every expected URL. It
        // already holds the question mark, so the parameters are joined to it with an ampersand.
        const QString fixed = QStringLiteral("?restore_session=1&XDEBUG_SESSION_STOP&XDEBUG_PROFILE_STOP=1");
        // The folder /p does not appear in the URL: the script's own folder is the root of the
        // site, so only the file name follows the port.
        QTest::newRow("plain") << "/p/index.php" << "3571" << "a=1"
                               << "http://127.0.0.1:3571/index.php" + fixed + "&a=1";
        // An empty port takes its colon away too, and empty parameters leave no ampersand at the
        // end.
        QTest::newRow("no port") << "/p/index.php" << "" << ""
                                 << "http://127.0.0.1/index.php" + fixed;
        // A plain # would start the URL's fragment and cut the name short, so it becomes %23, and
        // the blank becomes %20.
        QTest::newRow("blank and hash in name") << "/p q/my page#2.php" << "8080" << ""
                                                << "http://127.0.0.1:8080/my%20page%232.php" + fixed;
        // The ü is encoded as its two UTF-8 bytes, C3 and BC. Port 80 stays in the URL although it
        // is the default for http.
        QTest::newRow("ampersand and non-ASCII") << "/p/a&b ü.php" << "80" << ""
                                                 << "http://127.0.0.1:80/a%26b%20%C3%BC.php" + fixed;
        // Only the values are encoded; the & between parameters and the = after a name keep their
        // meaning. A name without a value, like flag, passes through as it is.
        QTest::newRow("parameters encoded") << "/p/x.php" << "1" << "q=a b#c&name=Jürgen&flag"
                                            << "http://127.0.0.1:1/x.php" + fixed
                                                   + "&q=a%20b%23c&name=J%C3%BCrgen&flag";
        // An escape that is already there must not be encoded twice, so %20 stays. The % in 100%
        // starts no escape and becomes %25.
        QTest::newRow("encoded parameters kept") << "/p/x.php" << "1" << "q=a%20b&r=100%"
                                                 << "http://127.0.0.1:1/x.php" + fixed + "&q=a%20b&r=100%25";
        // The first = ends the name and the rest is the value: e=1+1=2 gives the name e and the
        // value 1+1=2. The + has to become %2B, because PHP reads a plain + in a query as a blank.
        QTest::newRow("value with equals") << "/p/x.php" << "1" << "e=1+1=2"
                                           << "http://127.0.0.1:1/x.php" + fixed + "&e=1%2B1%3D2";
    }

    void runURLs()
    {
        QFETCH(QString, script);
        QFETCH(QString, port);
        QFETCH(QString, parameters);
        QFETCH(QString, url);
        QCOMPARE(TLocalServer::RunURL(script, port, parameters), url);
    }

    // The column "lines" counts what is left after cleaning, so the rows check the removal of
    // blank lines as well as the verdict.
    void syntaxCheckJudgement_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("lines");
        QTest::newRow("clean") << 0 << "No syntax errors detected in a.php\n" << false << 1;
        // Without its tags this output is an empty line, the deprecation and the verdict. The
        // empty line is dropped, which leaves 2, and a deprecation alone is not a failure.
        QTest::newRow("deprecation only")
            << 0
            << "<br />\n<b>Deprecated</b>:  Optional parameter $a declared before required parameter in "
               "<b>/x/c.php</b> on line <b>2</b><br />\nNo syntax errors detected in c.php\n"
            << false << 2;
        QTest::newRow("parse error")
            << 255
            << "<br />\n<b>Parse error</b>:  syntax error, unexpected identifier &quot;foo&quot; in <b>/x/b.php</b> "
               "on line <b>3</b><br />\nErrors parsing b.php\n"
            << true << 2;
        // PHP never got to judge the file here, so the good line is absent and the check counts as
        // failed.
        QTest::newRow("no verdict line") << 1 << "Could not open input file: gone.php\n" << true << 1;
        // The good line alone is not enough: an exit code other than 0 outweighs it.
        QTest::newRow("good line but bad exit") << 139 << "No syntax errors detected in a.php\n" << true << 1;
    }

    // The judgement takes two steps: the output is cleaned into lines first, and SyntaxCheckFailed
    // then sees those lines, not PHP's raw text.
    void syntaxCheckJudgement()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(bool, failed);
        QFETCH(int, lines);
        const QStringList cleaned = CleanSyntaxCheckOutput(output);
        QCOMPARE(cleaned.size(), lines);
        for (const QString &line : cleaned) {
            QVERIFY2(!line.contains(QLatin1String("<b>")) && !line.contains(QLatin1String("&quot;")),
                     qPrintable(line));
            QVERIFY(!line.trimmed().isEmpty());
        }
        QCOMPARE(SyntaxCheckFailed(exitCode, cleaned), failed);
    }

    // The arguments are built as a list, one element for each argument. The script name with
    // blanks and a semicolon stays a single element, so nothing can split it or run a part of it.
    void syntaxCheckRunsWithoutShell()
    {
        // Without an ini file -n stands in the place of -c. The -q goes only to the CGI program,
        // which would otherwise print HTTP headers before its output.
        const QStringList cgi = SyntaxCheckArguments(QStringLiteral("/usr/bin/php-cgi8.2"), QString(),
                                                     QStringLiteral("/p/a b;rm -rf x.php"));
        QCOMPARE(cgi, QStringList({"-q", "-n", "-l", "/p/a b;rm -rf x.php"}));
        const QStringList cli = SyntaxCheckArguments(QStringLiteral("/usr/bin/php8.2"), QStringLiteral("/u/php.ini"),
                                                     QStringLiteral("/p/x.php"));
        QCOMPARE(cli, QStringList({"-c", "/u/php.ini", "-l", "/p/x.php"}));
    }

    void processGroupEndsWithItsChildren()
    {
        // A program that starts a child of its own: closing ends both.
        TAplExec exec;
        exec.AplName = QStringLiteral("/bin/sh");
        // The shell starts sleep in the background, prints its process id and waits. The wait
        // keeps the shell alive, so parent and child both run when Close is called.
        exec.AplParams = {QStringLiteral("-c"), QStringLiteral("sleep 300 & echo $!; wait")};
        const qint64 pid = exec.Execute();
        QVERIFY(pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!exec.Output().trimmed().isEmpty(), 10000);
        const int child = exec.Output().trimmed().toInt();
        // toInt gives 0 for text that is not a number, so this also catches output other than the
        // process id.
        QVERIFY(child > 0);
        QVERIFY(ProcessAlive(child));
        QVERIFY(exec.Close(3000));
        QVERIFY(!exec.IsRunning());
        // The sleep is the shell's child, not the test's, so its end may show a little after Close
        // has returned. That is why this check polls.
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessAlive(child), 10000);
    }

    void missingProgramIsReported()
    {
        TAplExec exec;
        exec.AplName = QStringLiteral("/nonexistent/program");
        // A program that cannot be started is reported by an exception, so a caller of Execute has
        // to be ready to catch it.
        QVERIFY_THROWS_EXCEPTION(ESilentException, exec.Execute());
    }

    void servesPageAndStops()
    {
        if (FApache.isEmpty())
            QSKIP("apache2 is not installed");
        if (!QFile::exists(QString::fromLatin1(ApachePHPModule)))
            QSKIP("the PHP module of apache2 (libapache2-mod-php8.2) is not installed");
        THubFixture ide;
        const int port = testsupport::freeLoopbackPort();
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(port));
        // The blank in the folder name makes sure the written configuration copes with paths that
        // contain one.
        const QString site = TestFolder(QStringLiteral("served site"));
        // The page computes its answer. The reply sum=5 can only come from PHP running it, since
        // the bare source would show the formula.
        const QString page =
            testsupport::writeFile(site + QStringLiteral("/page.php"), "<?php echo 'sum=' . (2 + 3);");
        letServerRead(site);
        ::chmod(QFile::encodeName(page).constData(), 0644);
        const QString serverFolder = ide.Hub->WriteApacheConfig(page);
        QDir().mkpath(GetUserDataDir() + QStringLiteral("php"));

        TApacheController server;
        server.ApacheBinary = FApache;
        server.ApacheConfiguration = serverFolder;
        QVERIFY2(server.start(), qPrintable(server.LastError()));
        QVERIFY(server.IsRunning());
        // A running process and an answering port are checked separately, because a server can be
        // alive before it listens.
        QVERIFY(TApacheController::PortAnswers(port));
        QCOMPARE(httpGet(port, "/page.php"), QByteArray("sum=5"));
        // Started again while it serves: the same server goes on.
        const qint64 pid = server.ProcessId();
        // A second start must not launch a second server, which would fail on the port its
        // predecessor holds. The unchanged process id proves that none was started.
        QVERIFY(server.start());
        QCOMPARE(server.ProcessId(), pid);

        QVERIFY2(server.stop(), qPrintable(server.LastError()));
        QVERIFY(!server.IsRunning());
        // This is checked once, without polling: when stop returns true, the port must already be
        // free for the next start.
        QVERIFY(!TApacheController::PortAnswers(port));
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessAlive(pid), 10000);
    }

    void portHeldByAnotherProgram()
    {
        if (FApache.isEmpty())
            QSKIP("apache2 is not installed");
        THubFixture ide;
        QTcpServer other;
        // Port 0 lets the system pick a free port, and the listener keeps it for the whole test.
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(other.serverPort()));
        const QString site = TestFolder(QStringLiteral("held site"));
        const QString page = testsupport::writeFile(site + QStringLiteral("/index.php"), "<?php echo 1;");
        TApacheController server;
        server.ApacheBinary = FApache;
        server.ApacheConfiguration = ide.Hub->WriteApacheConfig(page);
        // A pid file naming another program (here: this one) changes nothing.
        testsupport::writeFile(server.ApacheConfiguration + QStringLiteral("logs/httpd.pid"),
                               QByteArray::number(qint64(::getpid())) + '\n');
        // The pid file names a live process, this test, but it is not the web server. Being alive
        // is not enough to count as a leftover, otherwise start or stop would end a stranger.
        QCOMPARE(server.LeftoverServer(), 0);
        QVERIFY(!server.start());
        QVERIFY2(server.LastError().contains(QLatin1String("in use by another program")),
                 qPrintable(server.LastError()));
        // A refused start leaves no process behind, so the id stays 0.
        QCOMPARE(server.ProcessId(), 0);
        // Stopping leaves the other program alone, and says why it failed.
        QVERIFY(!server.stop());
        QVERIFY2(server.LastError().contains(QLatin1String("in use by another program")),
                 qPrintable(server.LastError()));
        QFile::remove(server.ApacheConfiguration + QStringLiteral("logs/httpd.pid"));
        // That this line runs at all shows the test process was not ended through the pid file;
        // its listener has to be intact as well.
        QVERIFY(other.isListening());
        QVERIFY(TApacheController::PortAnswers(other.serverPort()));
    }

    // A port taken by another program after it was chosen: one that
    // listens already (the check before the start finds it), or one only
    // bound, so the server itself fails to bind it. With a port chooser set
    // the start takes another port, writes it into the configuration and
    // serves there; the other program keeps its port.
    void takenPortIsReplacedAtTheStart_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::newRow("listening") << true;
        QTest::newRow("bound, not listening") << false;
    }

    void takenPortIsReplacedAtTheStart()
    {
        QFETCH(bool, listening);
        if (FApache.isEmpty())
            QSKIP("apache2 is not installed");
        if (!QFile::exists(QString::fromLatin1(ApachePHPModule)))
            QSKIP("the PHP module of apache2 (libapache2-mod-php8.2) is not installed");
        THubFixture ide;
        // The test's own hold on a loopback port.
        const int held = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(held >= 0);
        // The zeroed address leaves the port at 0, so bind picks a free one, and getsockname below
        // reads back which it was.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(held, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        QCOMPARE(::getsockname(held, reinterpret_cast<sockaddr *>(&address), &length), 0);
        const int heldPort = ntohs(address.sin_port);
        // A socket that is bound but does not listen refuses connections, yet still keeps others
        // from binding the port. Only the server's own bind can discover that case.
        if (listening)
            QCOMPARE(::listen(held, 4), 0);
        QCOMPARE(TApacheController::PortAnswers(heldPort), listening);
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(heldPort));
        // The port number in the name keeps the folders of the two rows apart when the ports
        // differ.
        const QString site = TestFolder(QStringLiteral("moved site ") + QString::number(heldPort));
        const QString page = testsupport::writeFile(site + QStringLiteral("/index.php"), "<?php echo 'moved';");
        letServerRead(site);
        ::chmod(QFile::encodeName(page).constData(), 0644);
        QDir().mkpath(GetUserDataDir() + QStringLiteral("php"));

        TApacheController server;
        server.ApacheBinary = FApache;
        server.ApacheConfiguration = ide.Hub->WriteApacheConfig(page);
        QList<int> chosen;
        // The chooser must store the new port before it writes the configuration. It returns true
        // only if the file went to the folder the controller already uses; otherwise the server
        // would start again with the old port.
        server.ChooseAnotherPort = [&] {
            chosen << testsupport::freeLoopbackPort();
            SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(chosen.last()));
            return ide.Hub->WriteApacheConfig(page) == server.ApacheConfiguration;
        };
        QVERIFY2(server.start(), qPrintable(server.LastError()));
        // One replacement has to be enough, whether the port was found taken before the start or
        // by the server's failed bind.
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(TApacheController::ConfiguredPort(), chosen.first());
        QCOMPARE(httpGet(chosen.first(), "/index.php"), QByteArray("moved"));
        QVERIFY2(server.stop(), qPrintable(server.LastError()));
        QCOMPARE(TApacheController::PortAnswers(heldPort), listening);
        ::close(held);

        // A chooser that gives up leaves the start failed, with the reason.
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(other.serverPort()));
        server.ApacheConfiguration = ide.Hub->WriteApacheConfig(page);
        int asked = 0;
        // The comma expression counts the call and returns false, which tells start that no other
        // port is to be had.
        server.ChooseAnotherPort = [&] { return ++asked, false; };
        QVERIFY(!server.start());
        QCOMPARE(asked, 1);
        QVERIFY2(server.LastError().contains(QLatin1String("in use by another program")),
                 qPrintable(server.LastError()));
    }

    void serverLeftByAnEarlierSessionIsEnded()
    {
        if (FApache.isEmpty())
            QSKIP("apache2 is not installed");
        if (!QFile::exists(QString::fromLatin1(ApachePHPModule)))
            QSKIP("the PHP module of apache2 (libapache2-mod-php8.2) is not installed");
        THubFixture ide;
        const int port = testsupport::freeLoopbackPort();
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(port));
        QDir().mkpath(GetUserDataDir() + QStringLiteral("php"));
        // Makes a folder with one page that the server's workers can read. Different texts in the
        // two pages show later which configuration is being served.
        auto sitePage = [](const QString &name, const QByteArray &text) {
            const QString site = TestFolder(name);
            const QString page = testsupport::writeFile(site + QStringLiteral("/index.php"), text);
            letServerRead(site);
            ::chmod(QFile::encodeName(page).constData(), 0644);
            return page;
        };
        const QString oldPage = sitePage(QStringLiteral("old project"), "<?php echo 'old';");
        const QString newPage = sitePage(QStringLiteral("new project"), "<?php echo 'new';");

        // The server of a session that ended without stopping it: started
        // as the IDE starts it, then left behind.
        const QString serverFolder = ide.Hub->WriteApacheConfig(oldPage);
        // FOREGROUND keeps apache2 from detaching itself from the process that was launched.
        QStringList arguments{QStringLiteral("-DFOREGROUND"), QStringLiteral("-f"),
                              serverFolder + QStringLiteral("conf/httpd.conf")};
        if (::geteuid() == 0)
            arguments << QStringLiteral("-D") << QStringLiteral("TESSALY_AS_ROOT");
        qint64 launched = 0;
        // A detached process is not tied to a QProcess object that would end it, so it lives on
        // like a server whose IDE has gone.
        QVERIFY(QProcess::startDetached(FApache, arguments, QString(), &launched));
        QVERIFY2(QTest::qWaitFor([port] { return TApacheController::PortAnswers(port); }, 30000),
                 qPrintable(QString::fromLocal8Bit(ReadAll(serverFolder + QStringLiteral("logs/error.log")))));
        QCOMPARE(httpGet(port, "/index.php"), QByteArray("old"));

        // The next session serves another folder: the old server is found
        // through its pid file and ended, the new one serves.
        TApacheController server;
        server.ApacheBinary = FApache;
        // The old server keeps serving its page after this, because apache2 reads its
        // configuration when it starts, not when the file changes.
        server.ApacheConfiguration = ide.Hub->WriteApacheConfig(newPage);
        // The id has to be read before start, which ends that server and puts its own in its
        // place.
        const qint64 leftover = server.LeftoverServer();
        QVERIFY(leftover > 0);
        QVERIFY2(server.start(), qPrintable(server.LastError()));
        QTRY_VERIFY_WITH_TIMEOUT(!ProcessAlive(leftover), 10000);
        QVERIFY(server.ProcessId() != leftover);
        QCOMPARE(httpGet(port, "/index.php"), QByteArray("new"));
        QVERIFY2(server.stop(), qPrintable(server.LastError()));
        QVERIFY(!TApacheController::PortAnswers(port));

        // A stop without a server of its own ends a leftover one too.
        QVERIFY(QProcess::startDetached(FApache, arguments, QString(), &launched));
        QVERIFY(QTest::qWaitFor([port] { return TApacheController::PortAnswers(port); }, 30000));
        // This controller has started nothing itself, so its stop can find the server only through
        // the pid file.
        TApacheController later;
        later.ApacheBinary = FApache;
        later.ApacheConfiguration = serverFolder;
        // (The server writes its pid file once it listens.)
        QTRY_VERIFY_WITH_TIMEOUT(later.LeftoverServer() > 0, 20000);
        QVERIFY2(later.stop(), qPrintable(later.LastError()));
        QVERIFY(!TApacheController::PortAnswers(port));
    }

    void badConfigurationEndsTheWait()
    {
        if (FApache.isEmpty())
            QSKIP("apache2 is not installed");
        THubFixture ide;
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"),
                        QString::number(testsupport::freeLoopbackPort()));
        const QString folder = TestFolder(QStringLiteral("broken server"));
        // A directive apache2 does not know makes it quit while reading its configuration, before
        // it listens on a port.
        testsupport::writeFile(folder + QStringLiteral("/conf/httpd.conf"), "ThisIsNoDirective here\n");
        TApacheController server;
        server.ApacheBinary = FApache;
        server.ApacheConfiguration = folder;
        QVERIFY(!server.start());
        // The message must say that the server ended. A start that only watched the port would
        // have to wait out its time limit first.
        QVERIFY2(server.LastError().contains(QLatin1String("ended")), qPrintable(server.LastError()));
        QVERIFY(!server.IsRunning());
    }
};

// The test class is declared in this source file, so its moc output is included here, after the
// declaration.
TESSALY_TEST(tst_localserver)
#include "tst_localserver.moc"
