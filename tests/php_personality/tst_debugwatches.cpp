// A watch in the IDE as the main block builds it, against the real Xdebug
// engine of php on the command line: out of scope at the first stop, in
// scope at the next, through three sessions in a row. Each session reads
// the watch and ends; none waits for an answer that never comes.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uWatchList.h"
#include "debugger/uXDebugger.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/uBasePersonality.h"
#include "shell/uBreakpoints.h"
#include "shell/uCreateToolWindows.h"
#include "shell/uIDEIntf.h"
#include "shell/uMainForm.h"
#include "shell/uWatchGroups.h"
#include "shell/uWatches.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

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
        QVERIFY(ToolWindows().WatchList->isVisible());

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

    void watchOutOfScopeThenInScopeInThreeSessions()
    {
        if (FPhp.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so")))
            QSKIP("php with Xdebug is not installed");
        EnsureOptionCategories();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        ToolWindows().WatchList->show();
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

        SetDebuggerPort(QString::number(testsupport::freeLoopbackPort()));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);
        QVERIFY(control->CreateDebugger());
        TDebugger *debugger = control->Debugger();
        int reports = 0;
        auto shown = debugger->Events.onWatchesVars;
        debugger->Events.onWatchesVars = [&reports, shown](QObject *sender, TWatches *list) {
            shown(sender, list);
            ++reports;
        };

        for (int run = 1; run <= 3; ++run) {
            ide.php->SetDebugScript(script);
            QProcess php;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
            php.setProcessEnvironment(environment);
            php.start(FPhp, QStringList(FPhpArgs)
                                << QStringLiteral("-dxdebug.mode=debug") << QStringLiteral("-dxdebug.start_with_request=trigger")
                                << QStringLiteral("-dxdebug.client_host=127.0.0.1")
                                << QStringLiteral("-dxdebug.client_port=") + DebuggerPort() << script);

            // Out of scope: the watch has no value, and says so.
            reports = 0;
            QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused(), 30000);
            QCOMPARE(ide.base->FExecutionPointLine, 5);
            QTRY_VERIFY_WITH_TIMEOUT(reports > 0, 15000);
            QVERIFY(!watch->Valid);
            QCOMPARE(watch->FullName, QStringLiteral("$x"));
            QCOMPARE(watch->Name, QStringLiteral("$x"));

            // In scope at the next stop: its value.
            reports = 0;
            control->RunInDebugger(rsRun, nullptr, 0);
            QTRY_VERIFY_WITH_TIMEOUT(control->IsPaused() && ide.base->FExecutionPointLine == 3, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(reports > 0, 15000);
            QVERIFY2(watch->Valid, qPrintable(watch->Value));
            QCOMPARE(watch->Value, QStringLiteral("1"));
            QCOMPARE(watch->FullName, QStringLiteral("$x"));

            // The script ends, and so does the session.
            control->RunInDebugger(rsRun, nullptr, 0);
            QTRY_VERIFY_WITH_TIMEOUT(php.state() == QProcess::NotRunning, 30000);
            QTRY_VERIFY_WITH_TIMEOUT(!control->IsDebugging(), 30000);
            QCOMPARE(php.readAllStandardOutput(), QByteArray("2"));
            QCOMPARE(WatchGroups().Expressions(), QStringList{QStringLiteral("$x")});
        }
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }
};

TESSALY_TEST(tst_debugwatches)
#include "tst_debugwatches.moc"
