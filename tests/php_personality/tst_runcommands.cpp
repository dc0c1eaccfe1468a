// Running pages in the IDE the main block builds: Run Without Debugging
// saves the page, starts the real local server for its folder and opens the
// page's URL in the browser chosen in the options (a small program that
// notes the URL); the page is then fetched over HTTP. A second page of the
// folder keeps the server, a page of another folder restarts it, and
// closing the IDE stops it. Project > Syntax Check runs real PHP over a
// project of three files.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/uCodeEditor.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/commands/uDefaultBrowser.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/commands/uLocalServer.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/commands/uRunCommands.h"
#include "shell/hub/uSourceModule.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QTcpSocket>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Speaks HTTP by hand over a plain socket. Only the port of the URL is used to connect; the host
// is always 127.0.0.1. A refused or timed-out connection gives an empty array, and a reply without
// the blank line after its headers comes back whole, so a comparison with the expected page text
// fails instead of hanging.
QByteArray httpGet(const QString &url)
{
    const QUrl parsed(url);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(parsed.port()));
    if (!socket.waitForConnected(10000))
        return QByteArray();
    // Dropping scheme and authority leaves the path with its query, still percent-encoded, so a
    // space travels as %20. HTTP/1.0 without keep-alive makes the server close the connection
    // after the reply, and that close ends the read loop below.
    socket.write("GET " + parsed.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.0\r\n\r\n");
    socket.waitForBytesWritten(10000);
    QByteArray reply;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(15000))
        reply += socket.readAll();
    // The last bytes can arrive together with the close. The loop then stops on the changed state
    // while data is still buffered, and this read picks it up.
    reply += socket.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    return body < 0 ? reply : reply.mid(body + 4);
}

// A file that can't be opened reads as an empty string, so a URL file not yet written and an empty
// one look the same to the callers that poll it.
QString readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class tst_runcommands : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    QString FUrlFile;
    int FPort = 0;

    // Needs both the Apache program and the PHP module file; with either one absent the tests that
    // fetch pages are skipped.
    bool serverReady()
    {
        return !TApacheController::FindApacheProgram().isEmpty() && QFile::exists(QString::fromLatin1(ApachePHPModule));
    }

    // Opens the page, runs it and answers the URL the browser was given.
    QString run(const QString &page)
    {
        // Without this the wait below would end at once on the URL left by the previous run.
        QFile::remove(FUrlFile);
        TModule *module = FIde->hub->OpenFile(page, true);
        if (!module)
            return QString();
        // The run command takes no file name, so the page has to be made the active module before
        // it is executed.
        FIde->hub->ActivateModule(module);
        TAction *run = FIde->base->Action(QStringLiteral("RunRunCommand"));
        // The markers in angle brackets can't equal a real URL, so a failed comparison in the
        // caller shows which step went wrong.
        if (!run->Execute())
            return QStringLiteral("<not run>");
        // The URL is written by another process after Execute has returned. qWaitFor keeps the
        // event loop turning meanwhile, so work the IDE does on events can go on.
        if (!QTest::qWaitFor([this] { return !readText(FUrlFile).isEmpty(); }, 20000))
            return QStringLiteral("<no browser>");
        return readText(FUrlFile).trimmed();
    }

private slots:
    void initTestCase()
    {
        // Port and browser are put into the options before the fixture is built, so the IDE comes
        // up with them already in place.
        FPort = testsupport::freeLoopbackPort();
        EnsureOptionCategories();
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(FPort));
        // The browser chosen in the options: notes the URL it is given.
        FUrlFile = ChooseNoteBrowser();
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
    }

    void cleanupTestCase()
    {
        // Projects are reset while the hub still exists. The fixture is deleted before the port is
        // probed, because it is the closing of the IDE that has to end the server.
        if (FIde)
            ResetProjects(FIde->hub);
        delete FIde;
        FIde = nullptr;
        // The IDE stopped the server it started.
        QVERIFY(!TApacheController::PortAnswers(FPort));
    }

    void browserDropDowns()
    {
        TActionClientItem *run = FIde->hub->RunWithDebugButton();
        QVERIFY(run);
        QStringList captions;
        // An item tied to an action shows the action's caption; one without, such as a plain
        // entry, has only its own.
        for (TActionClientItem *item : run->Items())
            captions << (item->Action() ? item->Action()->Caption() : item->Caption());
        QCOMPARE(captions, QStringList({"Debug using Notes", "-", "Setup Browsers..."}));
        // Without browsers only the setup entry stays.
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"), QString());
        // The hook returns a callable, and the second pair of parentheses runs it. Changing the
        // option is followed by this call each time, so the menu is rebuilt from the new value
        // before it is read again.
        FIde->hub->BuildBrowserMenusHook()();
        captions.clear();
        for (TActionClientItem *item : FIde->hub->RunWithDebugButton()->Items())
            captions << (item->Action() ? item->Action()->Caption() : item->Caption());
        QCOMPARE(captions, QStringList({"Setup Browsers..."}));
        // All test functions share one IDE, so the browser entry is put back, as name=path, for
        // the runs that follow.
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"),
                        QStringLiteral("Notes=") + testsupport::sandboxDir() + QStringLiteral("/home/bin/notebrowser"));
        FIde->hub->BuildBrowserMenusHook()();
    }

    void runWithoutDebuggingServesThePage()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        // The space in folder and file name exercises the URL encoding, and 6 * 7 arriving as 42
        // proves that PHP executed the page rather than the server sending its source.
        const QString first = WorkFile(QStringLiteral("site one/hello page.php"),
                                       "<?php echo 'Hello ' . ($_GET['who'] ?? 'nobody') . ' ' . (6 * 7);");
        const QString second = WorkFile(QStringLiteral("site one/other.php"), "<?php echo 'other';");
        const QString third = WorkFile(QStringLiteral("site two/index.php"), "<?php echo 'two';");
        for (const QString &page : {first, second, third})
            LetServerRead(page);

        // An edit not yet saved is saved by the run.
        TModule *module = FIde->hub->OpenFile(first, true);
        QVERIFY(module);
        FIde->hub->ActivateModule(module);
        TCodeEditor *editor = FIde->hub->GetActiveEditor();
        QVERIFY(editor);
        // The inserted block prints nothing, so the page's output stays the same while the module
        // becomes modified.
        editor->insertAt(QStringLiteral("<?php /* run */ ?>"), 0, 0);
        QVERIFY(module->IsModified());

        const QString url = run(first);
        QCOMPARE(url, TLocalServer::RunURL(first, QString::number(FPort), QString()));
        QVERIFY2(url.contains(QLatin1String("/hello%20page.php?")), qPrintable(url));
        QVERIFY(!module->IsModified());
        // The run URL already carries a question mark, so another parameter can be appended with
        // an ampersand; the page then answers "you" instead of "nobody".
        QCOMPARE(httpGet(url + QStringLiteral("&who=you")), QByteArray("Hello you 42"));

        TApacheController *server = FIde->base->LocalServer->FServerController;
        const qint64 pid = server->ProcessId();
        QVERIFY(pid > 0);
        // Another page of the same folder: the same server.
        QCOMPARE(httpGet(run(second)), QByteArray("other"));
        // An unchanged process id is the proof that the server was kept; a restart would give a
        // new one.
        QCOMPARE(server->ProcessId(), pid);
        // A page of another folder: the server is restarted for it.
        QCOMPARE(httpGet(run(third)), QByteArray("two"));
        QVERIFY(server->ProcessId() > 0);
        QVERIFY(server->ProcessId() != pid);
    }

    // No browser chosen (the default): the desktop's default browser opens
    // the page; when there is none, the Event Log says so.
    void runWithoutBrowserUsesTheDesktopDefault()
    {
        if (!serverReady())
            QSKIP("apache2 with its PHP module is not installed");
        const QString page = WorkFile(QStringLiteral("site three/index.php"), "<?php echo 'three';");
        LetServerRead(page);
        const QString bin = testsupport::sandboxDir() + QStringLiteral("/home/desktop-bin");
        const QString opener = testsupport::writeFile(
            bin + QStringLiteral("/xdg-open"),
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" > '%1'\n").arg(FUrlFile).toUtf8());
        ::chmod(QFile::encodeName(opener).constData(), 0755);
        const QByteArray oldPath = qgetenv("PATH");
        const QByteArray oldBrowser = qgetenv("BROWSER");
        qunsetenv("BROWSER");
        qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
        const QString browsers = GetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"));
        const QString selected = GetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"));
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"), QString());
        SetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"), QString());
        // The test macros return from the function on failure, so the restoring sits in a scope
        // guard. Environment and options are shared by the whole process and would otherwise leak
        // into later tests.
        auto restore = qScopeGuard([&] {
            qputenv("PATH", oldPath);
            if (!oldBrowser.isEmpty())
                qputenv("BROWSER", oldBrowser);
            SetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers"), browsers);
            SetStringOption(QStringLiteral("Browsers"), QStringLiteral("SelectedBrowser"), selected);
        });
        QCOMPARE(FIde->hub->GetSelectedBrowserPath(), QString());
        QCOMPARE(DefaultBrowserCandidates().value(0), opener);

        const QString url = run(page);
        QCOMPARE(url, TLocalServer::RunURL(page, QString::number(FPort), QString()));
        QCOMPARE(httpGet(url), QByteArray("three"));

        // A desktop whose opener fails and nothing else to try.
        testsupport::writeFile(opener, "#!/bin/sh\nexit 3\n");
        // With only this folder on the path, no other opener can be found through it. The script
        // still starts, as it names /bin/sh in full.
        qputenv("PATH", QFile::encodeName(bin));
        TEventLog *log = ToolWindows().EventLog;
        QVERIFY(log);
        QFile::remove(FUrlFile);
        // A message box says it, and where a browser is chosen.
        TPromptScript script;
        // The answer is queued before the command runs, so the message box finds it waiting.
        script.Answer(mrOk);
        // Executed directly, not through run(), which would wait its full 20 seconds for a URL
        // that never comes. The page is still the active module from the run above.
        QVERIFY(FIde->base->Action(QStringLiteral("RunRunCommand"))->Execute());
        auto logged = [log] {
            for (int row = 0; row < log->RowCount(); ++row)
                if (log->Line(row).contains(QLatin1String("No browser could be started for http://127.0.0.1:")))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(logged(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(script.Asked().size(), 1, 20000);
        const TPromptScript::TAsked asked = script.Asked().first();
        QCOMPARE(asked.type, mtWarning);
        QVERIFY2(asked.text.startsWith(QLatin1String("No browser could be started for http://127.0.0.1:")),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QLatin1String("Tools > Options > Environment Options > Browsers")),
                 qPrintable(asked.text));
        QVERIFY2(asked.text.contains(QLatin1String("\"Browsers (check the browser you want to use by default)\"")),
                 qPrintable(asked.text));
        QVERIFY(readText(FUrlFile).isEmpty());
    }

    void syntaxCheckOfProject()
    {
        if (SyntaxCheckProgram().isEmpty())
            QSKIP("PHP is not installed");
        ResetProjects(FIde->hub);
        const QString folder = ProjectFolder(QStringLiteral("checked"));
        // A deprecation notice only, a parse error, a good file.
        testsupport::writeFile(folder + QStringLiteral("/notice.php"),
                               "<?php\nfunction f($a = 1, $b) { return $b; }\n");
        testsupport::writeFile(folder + QStringLiteral("/broken.php"), "<?php\necho 'x'\nfoo(;\n");
        testsupport::writeFile(folder + QStringLiteral("/good.php"), "<?php\necho 'fine';\n");
        // The order matters: notice.php first shows that a deprecation lets the check go on, and
        // good.php after broken.php shows that a parse error ends it.
        testsupport::writeFile(folder + QStringLiteral("/checked.phprj"),
                               "[PHPProject]\r\nVersion=3\r\n\r\n[Files]\r\nItem1=notice.php\r\nItem2=broken.php\r\n"
                               "Item3=good.php\r\n\r\n[MainScript]\r\nScript=good.php\r\n");
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/checked.phprj")));
        QVERIFY(FIde->hub->HasActiveProject());

        TAction *check = FIde->base->Action(QStringLiteral("ProjectSyntaxCheckCommand"));
        QVERIFY(check->Execute());
        TEventLog *log = ToolWindows().EventLog;
        QVERIFY(log);
        QStringList lines;
        for (int row = 0; row < log->RowCount(); ++row)
            lines << log->Line(row);
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QLatin1String("Syntax Checking ") + folder + QStringLiteral("/notice.php")),
                 qPrintable(all));
        QVERIFY2(all.contains(QLatin1String("Syntax Checking ") + folder + QStringLiteral("/broken.php")),
                 qPrintable(all));
        // The check stops at the broken file.
        QVERIFY2(!all.contains(QLatin1String("good.php")), qPrintable(all));

        int firstRed = -1;
        for (int row = 0; row < log->RowCount(); ++row) {
            const QString line = log->Line(row);
            // Checked only if such a line appears, so a PHP that prints no deprecation for this
            // signature passes too.
            if (line.contains(QLatin1String("Deprecated")))
                QCOMPARE(log->RowColor(row), TColor(0x000000));
            if (line.contains(QLatin1String("Parse error"))) {
                // The low byte of a TColor is red, so 0x0000FF is red and 0xFF0000, used for the
                // heading lines, is blue.
                QCOMPARE(log->RowColor(row), TColor(0x0000FF));
                if (firstRed < 0)
                    firstRed = row;
            }
            if (line.startsWith(QLatin1String("Syntax Checking")))
                QCOMPARE(log->RowColor(row), TColor(0xFF0000));
        }
        // Guards against the loop passing without having met a parse error; the row found is then
        // also the one the grid must have selected.
        QVERIFY2(firstRed >= 0, qPrintable(all));
        QCOMPARE(log->stringgrid->currentRow(), firstRed);
        GrabForReview(FIde->form, QStringLiteral("syntax-check"));

        // Without the broken file every file passes.
        QFile::remove(folder + QStringLiteral("/broken.php"));
        testsupport::writeFile(folder + QStringLiteral("/broken.php"), "<?php\necho 'mended';\n");
        QVERIFY(check->Execute());
        QStringList after;
        for (int row = 0; row < log->RowCount(); ++row) {
            after << log->Line(row);
            // Every row of the log is looked at, so this also fails if red rows of the first check
            // are still there after the second.
            QVERIFY2(log->RowColor(row) != TColor(0x0000FF), qPrintable(log->Line(row)));
        }
        QVERIFY(after.join(QLatin1Char('\n')).contains(QLatin1String("Syntax Checking ") + folder
                                                       + QStringLiteral("/good.php")));
        ResetProjects(FIde->hub);
    }
};

TESSALY_TEST(tst_runcommands)
#include "tst_runcommands.moc"
