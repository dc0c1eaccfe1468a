// A watch in the IDE as the main block builds it, against the real Xdebug
// engine of php on the command line: out of scope at the first stop, in
// scope at the next, through three sessions in a row. Each session reads
// the watch and ends; none waits for an answer that never comes.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "debugger/uXDebugger.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/commands/uApacheController.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/commands/uLocalServer.h"
#include "shell/menus/ActionBands.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uSourceModule.h"
#include "shell/models/uWatchGroups.h"
#include "shell/models/uWatches.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

namespace {

// The port the IDE's debugger listens on.
QString ListeningPort()
{
    auto *debugger = DebuggerControl() ? qobject_cast<TXDebugger *>(DebuggerControl()->Debugger()) : nullptr;
    return debugger ? QString::number(debugger->Port()) : QString();
}

}  // namespace

namespace {

// How long a wait for the engine (a stop, the watches read, the script's
// end) may take: generous, as a loaded machine or a checked build makes
// every round trip many times slower. A wait that fails waits twice as
// long again to report how long it would have needed, so three times this
// stays below a test function's limit and the failure is reported.
constexpr int kEngineWait = 60000;

// A debugger whose profiled run names a file it never wrote.
class TNoProfileDebugger : public TDebugger
{
public:
    QString Profile;
    void Run(const QString &, TRunOrStep) override {}
    void SendCommand(const QString &, const QString &) override {}
    void SetVarValue(const QString &, const QString &, const QString &) override {}
    void AddBreakpoint(const QString &, TBreakpoint *) override {}
    bool RemoveBreakpoint(const QString &, TBreakpoint *) override { return false; }
    void UpdateBreakpoint(const QString &, TBreakpoint *) override {}
    void Stop(const QString &) override {}
    void BreakExecution(const QString &) override {}
    void SetRunToCursor(const QString &, TBreakpoint *) override {}
    QString GetProfilerFileName(const QString &) override { return Profile; }
};

QStringList eventLogLines()
{
    QStringList lines;
    if (TEventLog *log = ToolWindows().EventLog)
        for (int row = 0; row < log->RowCount(); ++row)
            lines << log->Line(row);
    return lines;
}

}  // namespace

class tst_debugwatches : public QObject
{
    Q_OBJECT

private:
    QStringList FPhpArgs;
    QString FPhp;

private slots:
    void initTestCase()
    {
        FPhp = testsupport::findProgram(QStringLiteral("php"));
        FPhpArgs << QStringLiteral("-n") << QStringLiteral("-dzend_extension=xdebug.so");
    }

    // Ctrl+F5 in the editor adds the expression at the caret as a watch;
    // elsewhere it opens the Add Watch dialog.
    void addWatchKeys()
    {
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        const QString file = WorkFile(QStringLiteral("watches/keys.php"), "<?php\n$total = 1;\n");
        TModule *module = ide.hub->OpenFile(file, true);
        QVERIFY(module);
        ide.hub->ActivateModule(module);
        TCodeEditor *editor = ide.hub->GetActiveEditor();
        QVERIFY(editor);
        ide.form->activateWindow();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        editor->SetCaretPos(QPoint(2, 1));
        QTest::keyClick(editor, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(WatchGroups().Expressions(), QStringList{QStringLiteral("$total")});
        QVERIFY(TIDEIntf::ToolWindow(QStringLiteral("WatchList"))->isVisible());

        auto *list = WatchListWindow();
        QVERIFY(list);
        int dialogs = 0;
        list->ExecDialog = [&dialogs](TWatchProperties *) {
            ++dialogs;
            return int(QDialog::Rejected);
        };
        list->setFocus();
        QTRY_VERIFY(!editor->hasFocus());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(ide.form), Qt::Key_F5,
                        Qt::ControlModifier);
        QCOMPARE(dialogs, 1);
        QCOMPARE(WatchGroups().Expressions(), QStringList{QStringLiteral("$total")});
        WatchGroups().ResetGroups();
    }

    // A profiled run that left no file is reported in the Event Log with
    // the server's error line about it.
    void profiledRunWithoutFileIsReported()
    {
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);
        TAction *profiler = ide.php->Action(QStringLiteral("RunEnableProfilerCommand"));
        QVERIFY(profiler);
        profiler->setChecked(true);
        auto *fake = new TNoProfileDebugger;
        fake->Profile = testsupport::sandboxDir() + QStringLiteral("/profiles/cachegrind.out.7");
        control->SetDebuggerFactory([fake] { return fake; });
        QVERIFY(control->CreateDebugger());
        // The server's error log as the engine left it.
        const QString serverFolder = testsupport::sandboxDir() + QStringLiteral("/server");
        testsupport::writeFile(serverFolder + QStringLiteral("/logs/error.log"),
                               "[php:notice] earlier line\n"
                               "[php:notice] [pid 7] Xdebug: [Profiler] File '/x/cachegrind.out.7' could not be "
                               "opened.\n[core:info] later line\n");
        TApacheController *server = ide.base->LocalServer->FServerController;
        const QString oldConfiguration = server->ApacheConfiguration;
        server->ApacheConfiguration = serverFolder;

        const QString script = WorkFile(QStringLiteral("profiled/page.php"), "<?php\n");
        ide.php->SetDebugScript(script);
        TRunOrStep what = rsRun;
        fake->Events.onStartDebugSession(fake, script, what);
        fake->Events.onStoppingDebugSession(fake, script, srOk);
        fake->Events.onStopDebugSession(fake, script, srOk);
        const QString all = eventLogLines().join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("The profiled run wrote no profiler file: \"") + fake->Profile
                              + QStringLiteral("\" is missing. The server reported: [php:notice] [pid 7] Xdebug: "
                                               "[Profiler] File '/x/cachegrind.out.7' could not be opened.")),
                 qPrintable(all));
        QVERIFY(control->LastProfilerFile().isEmpty());
        server->ApacheConfiguration = oldConfiguration;
        profiler->setChecked(false);
        QTRY_VERIFY_WITH_TIMEOUT(!control->Debugger(), kEngineWait);
        control->SetDebuggerFactory([] { return new TXDebugger(nullptr); });
    }

    // A stop on a breakpoint with a condition, in a file the stop opens,
    // shows the execution point at once.
    void conditionalBreakpointShowsTheExecutionPoint()
    {
        if (FPhp.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
            QSKIP("php with Xdebug is not installed");
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        const QString script = WorkFile(QStringLiteral("watches/loop.php"),
                                        "<?php\n"
                                        "for ($i = 0; $i < 5; $i++) {\n"
                                        "    echo $i;\n"
                                        "}\n");
        TBreakpointArgs args;
        args.FileName = script;
        args.Line = 3;
        args.Condition = QStringLiteral("$i == 3");
        BreakpointManager().AddBreakpoint(args);
        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control->CreateDebugger());
        ide.php->SetDebugScript(script);
        QProcess php;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
        php.setProcessEnvironment(environment);
        php.start(FPhp, QStringList(FPhpArgs)
                            << QStringLiteral("-dxdebug.mode=debug") << QStringLiteral("-dxdebug.start_with_request=trigger")
                            << QStringLiteral("-dxdebug.client_host=127.0.0.1")
                            << QStringLiteral("-dxdebug.client_port=") + ListeningPort() << script);
        QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused(), kEngineWait);
        QCOMPARE(ide.base->FExecutionPointLine, 3);
        auto *source = qobject_cast<TSourceModule *>(ide.hub->FindModule(script));
        QVERIFY(source && source->FEditor);
        QTRY_VERIFY_WITH_TIMEOUT(source->FEditor->FindBookmark(TCodeEditor::ExecutionPointId), kEngineWait);
        QCOMPARE(source->FEditor->FindBookmark(TCodeEditor::ExecutionPointId)->Line(), 2);
        GrabForReview(source->FEditor, QStringLiteral("conditional-stop"));
        control->RunInDebugger(rsRun, nullptr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(php.state() == QProcess::NotRunning, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(!control->IsDebugging(), kEngineWait);
        QCOMPARE(php.readAllStandardOutput(), QByteArray("01234"));
        BreakpointManager().DeleteAll();
    }

    // The IDE launched cart.php, but the session runs index.php, which
    // includes it (the browser asked for another page of the debug run):
    // the watches are read in the stopped frame of that session, at each
    // stop, and a watch added at a stop is read there too.
    void watchesOfAnotherPageOfTheRun()
    {
        if (FPhp.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
            QSKIP("php with Xdebug is not installed");
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TIDEIntf::ToolWindow(QStringLiteral("WatchList"))->show();
        TIDEIntf::ToolWindow(QStringLiteral("LocalVariables"))->show();
        const QString cart = WorkFile(QStringLiteral("watches/shop/cart.php"),
                                      "<?php\n"
                                      "$lines = array();\n"
                                      "function addItem($price)\n"
                                      "{\n"
                                      "    global $lines;\n"
                                      "    $lines[] = $price;\n"
                                      "    return count($lines);\n"
                                      "}\n");
        const QString index = WorkFile(QStringLiteral("watches/shop/index.php"),
                                       "<?php\n"
                                       "require_once 'cart.php';\n"
                                       "addItem(3);\n"
                                       "echo addItem(4);\n");
        TBreakpointArgs args;
        args.FileName = cart;
        args.Line = 7;
        BreakpointManager().AddBreakpoint(args);
        TWatch *price = WatchGroups().AddWatch(0, QStringLiteral("$price"));
        QVERIFY(price);

        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control->CreateDebugger());
        // What Run does for cart.php.
        ide.php->SetDebugScript(cart);
        QProcess php;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
        php.setProcessEnvironment(environment);
        php.setWorkingDirectory(QFileInfo(index).absolutePath());
        php.start(FPhp, QStringList(FPhpArgs)
                            << QStringLiteral("-dxdebug.mode=debug") << QStringLiteral("-dxdebug.start_with_request=trigger")
                            << QStringLiteral("-dxdebug.client_host=127.0.0.1")
                            << QStringLiteral("-dxdebug.client_port=") + ListeningPort() << index);

        QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused() && ide.base->FExecutionPointLine == 7, kEngineWait);
        QTRY_VERIFY2_WITH_TIMEOUT(price->Valid && price->Value == QStringLiteral("3"), qPrintable(price->Value),
                                  kEngineWait);
        // Added at the stop: read there, in scope.
        AddWatchExpression(QStringLiteral("$lines"));
        TWatch *lines = WatchGroups().Group(0)->Watches.Item(1);
        QVERIFY(lines);
        QCOMPARE(lines->FullName, QStringLiteral("$lines"));
        QTRY_VERIFY2_WITH_TIMEOUT(lines->Valid && lines->TypeName == QStringLiteral("array"), qPrintable(lines->Value),
                                  kEngineWait);

        // The next stop reads both again.
        control->RunInDebugger(rsRun, nullptr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused() && price->Valid && price->Value == QStringLiteral("4"), kEngineWait);
        QTRY_VERIFY2_WITH_TIMEOUT(lines->Valid && lines->TypeName == QStringLiteral("array"), qPrintable(lines->Value),
                                  kEngineWait);
        GrabForReview(TIDEIntf::ToolWindow(QStringLiteral("WatchList")), QStringLiteral("watches-other-page"));

        control->RunInDebugger(rsRun, nullptr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(php.state() == QProcess::NotRunning, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(!control->IsDebugging(), kEngineWait);
        QCOMPARE(php.readAllStandardOutput(), QByteArray("2"));
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }

    // A request of the debug run that ends while another one stands at a
    // breakpoint (the browser asked for a second page meanwhile) leaves the
    // IDE debugging that one: its watches are read, never "not accessible".
    void sessionEndingBesideAStoppedOne()
    {
        if (FPhp.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
            QSKIP("php with Xdebug is not installed");
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TIDEIntf::ToolWindow(QStringLiteral("WatchList"))->show();
        const QString flag = WorkFile(QStringLiteral("watches/pair/go.txt"), "");
        QFile::remove(flag);
        // The first page runs until the test lets it end.
        const QString first = WorkFile(QStringLiteral("watches/pair/first.php"),
                                       "<?php\n"
                                       "while (!file_exists(__DIR__ . '/go.txt'))\n"
                                       "    usleep(20000);\n"
                                       "echo 'first';\n");
        const QString second = WorkFile(QStringLiteral("watches/pair/second.php"),
                                        "<?php\n"
                                        "$price = 7;\n"
                                        "echo $price;\n");
        TBreakpointArgs args;
        args.FileName = second;
        args.Line = 3;
        BreakpointManager().AddBreakpoint(args);
        TWatch *price = WatchGroups().AddWatch(0, QStringLiteral("$price"));
        QVERIFY(price);
        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control->CreateDebugger());
        ide.php->SetDebugScript(first);
        auto *debugger = qobject_cast<TXDebugger *>(control->Debugger());
        QVERIFY(debugger);
        auto start = [&](QProcess &php, const QString &script) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
            php.setProcessEnvironment(environment);
            php.start(FPhp, QStringList(FPhpArgs)
                                << QStringLiteral("-dxdebug.mode=debug")
                                << QStringLiteral("-dxdebug.start_with_request=trigger")
                                << QStringLiteral("-dxdebug.client_host=127.0.0.1")
                                << QStringLiteral("-dxdebug.client_port=") + ListeningPort() << script);
        };
        QProcess one;
        start(one, first);
        QTRY_VERIFY_WITH_TIMEOUT(debugger->Sessions().size() == 1 && debugger->Sessions().first()->State() == TSessionState::Running,
                                 kEngineWait);
        QProcess two;
        start(two, second);
        QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused() && ide.base->FExecutionPointLine == 3, kEngineWait);
        QTRY_VERIFY2_WITH_TIMEOUT(price->Valid && price->Value == QStringLiteral("7"), qPrintable(price->Value),
                                  kEngineWait);

        // The first page ends now: the stopped one stays the IDE's.
        testsupport::writeFile(flag, "go");
        QTRY_VERIFY_WITH_TIMEOUT(one.state() == QProcess::NotRunning, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(debugger->Sessions().size() == 1, kEngineWait);
        QVERIFY(control->IsDebugging());
        QVERIFY(control->IsPaused());
        control->RefreshDebugViews();
        QTRY_VERIFY2_WITH_TIMEOUT(price->Valid && price->Value == QStringLiteral("7"), qPrintable(price->Value),
                                  kEngineWait);
        QCOMPARE(TWatchFrame::ValueText(price, true), QStringLiteral("7"));

        control->RunInDebugger(rsRun, nullptr, 0);
        QTRY_VERIFY_WITH_TIMEOUT(two.state() == QProcess::NotRunning, kEngineWait);
        QTRY_VERIFY_WITH_TIMEOUT(!control->IsDebugging(), kEngineWait);
        QCOMPARE(two.readAllStandardOutput(), QByteArray("7"));
        QCOMPARE(one.readAllStandardOutput(), QByteArray("first"));
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }

    void watchOutOfScopeThenInScopeInThreeSessions()
    {
        if (FPhp.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
            QSKIP("php with Xdebug is not installed");
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TIDEIntf::ToolWindow(QStringLiteral("WatchList"))->show();
        const QString script = WorkFile(QStringLiteral("watches/script.php"),
                                        "<?php\n"
                                        "function f($x) {\n"
                                        "    return $x * 2;\n"
                                        "}\n"
                                        "$a = 1;\n"
                                        "$c = f($a);\n"
                                        "echo $c;\n");
        TBreakpointArgs args;
        args.FileName = script;
        args.Line = 5;
        BreakpointManager().AddBreakpoint(args);
        args.Line = 3;
        BreakpointManager().AddBreakpoint(args);
        TWatch *watch = WatchGroups().AddWatch(0, QStringLiteral("$x"));
        QVERIFY(watch);

        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);
        int reports = 0;
        QPointer<TDebugger> counted;

        for (int run = 1; run <= 3; ++run) {
            // As each debug run of the IDE does: the listener of the last
            // session is let go a second after it ended, unless a run
            // asks for it again.
            QVERIFY(control->CreateDebugger());
            if (TDebugger *debugger = control->Debugger(); debugger != counted) {
                counted = debugger;
                auto shown = debugger->Events.onWatchesVars;
                debugger->Events.onWatchesVars = [&reports, shown](QObject *sender, TWatches *list) {
                    shown(sender, list);
                    ++reports;
                };
            }
            ide.php->SetDebugScript(script);
            QProcess php;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
            php.setProcessEnvironment(environment);
            php.start(FPhp, QStringList(FPhpArgs)
                                << QStringLiteral("-dxdebug.mode=debug") << QStringLiteral("-dxdebug.start_with_request=trigger")
                                << QStringLiteral("-dxdebug.client_host=127.0.0.1")
                                << QStringLiteral("-dxdebug.client_port=") + ListeningPort() << script);

            // Out of scope: the watch has no value, and says so.
            reports = 0;
            QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused(), kEngineWait);
            QCOMPARE(ide.base->FExecutionPointLine, 5);
            QTRY_VERIFY_WITH_TIMEOUT(reports > 0, kEngineWait);
            QVERIFY(!watch->Valid);
            QCOMPARE(watch->FullName, QStringLiteral("$x"));
            QCOMPARE(watch->Name, QStringLiteral("$x"));

            // In scope at the next stop: its value. The views may read the
            // watches more than once a stop, so a report may still come
            // from the stop before; wait for the value itself.
            control->RunInDebugger(rsRun, nullptr, 0);
            QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused() && ide.base->FExecutionPointLine == 3, kEngineWait);
            QTRY_VERIFY2_WITH_TIMEOUT(watch->Valid, qPrintable(watch->Value), kEngineWait);
            QCOMPARE(watch->Value, QStringLiteral("1"));
            QCOMPARE(watch->FullName, QStringLiteral("$x"));

            // The script ends, and so does the session.
            control->RunInDebugger(rsRun, nullptr, 0);
            QTRY_VERIFY_WITH_TIMEOUT(php.state() == QProcess::NotRunning, kEngineWait);
            QTRY_VERIFY_WITH_TIMEOUT(!control->IsDebugging(), kEngineWait);
            QCOMPARE(php.readAllStandardOutput(), QByteArray("2"));
            QCOMPARE(WatchGroups().Expressions(), QStringList{QStringLiteral("$x")});
        }
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }
};

TESSALY_TEST(tst_debugwatches)
#include "tst_debugwatches.moc"
