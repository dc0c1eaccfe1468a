// Debugging a page the way a user does, in the IDE the main block builds:
// a breakpoint in a page, Run (F9) opens the page on the real local server
// with the debugger's start parameters, Xdebug connects back, the IDE stops
// at the breakpoint (title " [Stopped]", the debug desktop, the execution
// point), Run lets the page finish and the IDE's own layout comes back
// once.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uCallStack.h"
#include "debugger/uDebuggerControl.h"
#include "debugger/uEvaluateModify.h"
#include "debugger/uLocalVariables.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uXDebugger.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPIni.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/hub/uApacheConfig.h"
#include "shell/commands/uApacheController.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/commands/uLocalServer.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uSourceModule.h"
#include "shell/models/uWatches.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool xdebugInstalled()
{
    return !QDir(QStringLiteral("/usr/lib/php")).entryList({QStringLiteral("2*")}, QDir::Dirs).isEmpty()
           && QFileInfo::exists(QStringLiteral("/usr/lib/php/20220829/xdebug.so"));
}

}  // namespace

class tst_debugrun : public QObject
{
    Q_OBJECT

private slots:
    // "Convert watch values from UTF-8": only while a session runs, and only
    // text that is UTF-8 read byte by byte changes; the value trees show it.
    void watchValueConversion()
    {
        EnsureOptionCategories();
        TIdeFixture ide;
        TPHPPersonality *php = ide.php;
        const QString mangled = QString::fromLatin1(QByteArray("caf\xc3\xa9"));
        php->FConvertUTF = true;
        QCOMPARE(php->ConvertWatchValue(mangled), mangled);
        php->SetDebugging(true);
        QCOMPARE(php->ConvertWatchValue(mangled), QStringLiteral("caf\u00e9"));
        // Not UTF-8 as bytes, or beyond one byte: left as it is.
        const QString latin = QString::fromLatin1(QByteArray("caf\xe9"));
        QCOMPARE(php->ConvertWatchValue(latin), latin);
        QCOMPARE(php->ConvertWatchValue(QStringLiteral("\u20ac")), QStringLiteral("\u20ac"));
        TWatches list;
        TWatch *w = list.Add(QStringLiteral("$s"));
        w->Value = mangled;
        w->TypeName = QStringLiteral("string");
        TWatchFrame frame;
        frame.SetWatchList(&list);
        QCOMPARE(frame.Tree()->topLevelItem(0)->text(1), QStringLiteral("'caf\u00e9'"));
        // The option page's hook reaches the personality.
        ide.hub->OptionHooks().SetWatchConversion(false, false);
        QVERIFY(!php->FConvertUTF);
        QCOMPARE(php->ConvertWatchValue(mangled), mangled);
        php->SetDebugging(false);
    }

    // The debugger on the port set, and on port 0: then it listens on a
    // port the system gives it, and the server's PHP is told that port.
    void runStopsAtBreakpointAndFinishes_data()
    {
        QTest::addColumn<bool>("anyPort");
        QTest::newRow("port set") << false;
        QTest::newRow("any free port") << true;
    }

    void runStopsAtBreakpointAndFinishes()
    {
        QFETCH(bool, anyPort);
        if (TApacheController::FindApacheProgram().isEmpty() || !QFile::exists(QString::fromLatin1(ApachePHPModule)))
            QSKIP("apache2 with its PHP module is not installed");
        if (!xdebugInstalled())
            QSKIP("Xdebug is not installed");
        EnsureOptionCategories();
        const int port = testsupport::freeLoopbackPort();
        const int debuggerPort = anyPort ? 0 : testsupport::freeLoopbackPort();
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("Port"), QString::number(port));
        SetStringOption(QStringLiteral("Web Server"), QStringLiteral("DebuggerPort"), QString::number(debuggerPort));
        // Kept with the options, which the main window reads again.
        GetOptionsManager()->savetoregistry();
        TIdeFixture ide;
        QVERIFY(ide.Show());
        // The main window's creation handed the stored port to the debugger.
        QCOMPARE(DebuggerPort(), QString::number(debuggerPort));
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);

        // The browser: fetches the page as a browser would, without waiting.
        QNetworkAccessManager network;
        QString openedUrl;
        QByteArray page;
        bool answered = false;
        ide.base->LocalServer->OpenBrowser = [&](const QString &, const QString &url) {
            openedUrl = url;
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                page = reply->readAll();
                answered = true;
                reply->deleteLater();
            });
        };

        // A debug desktop without the Structure window; the IDE's own
        // layout shows it.
        QDockWidget *structure = ToolWindows().Structure;
        structure->hide();
        // (A desktop of each row's own.)
        const QString debugLayout = QStringLiteral("Debug Layout ") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(ide.hub->Desktops().SaveDesktopAs(debugLayout));
        TDesktops::SetDebugDesktopName(debugLayout);
        structure->show();

        const QString file = WorkFile(QStringLiteral("debug site/page one.php"),
                                      "<?php\nfunction twice($n) {\n    return $n * 2;\n}\n$a = 20;\n"
                                      "$b = twice($a) + 2;\necho \"answer=$b\";\n");
        LetServerRead(file);
        TModule *module = ide.hub->OpenFile(file, true);
        QVERIFY(module);
        ide.hub->ActivateModule(module);
        TBreakpointArgs args;
        args.FileName = file;
        args.Line = 3;
        BreakpointManager().AddBreakpoint(args);
        args.Line = 7;
        BreakpointManager().AddBreakpoint(args);

        // F9: the server starts with the debugger's php.ini and the page
        // opens with the start parameters.
        TAction *run = ide.base->Action(QStringLiteral("RunInDebuggerCommand"));
        QVERIFY(run->isEnabled() || (run->OnUpdate && (run->OnUpdate(run), run->isEnabled())));
        QVERIFY(run->Execute());
        QTRY_VERIFY_WITH_TIMEOUT(!openedUrl.isEmpty(), 30000);
        QVERIFY2(openedUrl.contains(QLatin1String("/page%20one.php?XDEBUG_SESSION_START=jvq&XDEBUG_PROFILE_STOP=1")),
                 qPrintable(openedUrl));

        // Stopped at the breakpoint.
        QTRY_VERIFY_WITH_TIMEOUT(ide.php->IsPaused(), 30000);
        QVERIFY(ide.php->IsDebugging());
        QCOMPARE(ide.php->DebugScript(), file);
        QVERIFY2(ide.form->windowTitle().endsWith(QLatin1String(" [Stopped]")), qPrintable(ide.form->windowTitle()));
        QCOMPARE(ide.base->FExecutionPointFile, file);
        QCOMPARE(ide.base->FExecutionPointLine, 3);
        // The server's PHP was told the port the debugger listens on.
        QVERIFY(control->Debugger());
        const quint16 listening = control->Debugger()->ListeningPort();
        QVERIFY(listening != 0);
        if (!anyPort)
            QCOMPARE(int(listening), debuggerPort);
        TXdebugModes debugModes;
        debugModes.Debug = true;
        QFile iniFile(PHPIniFile(GetUserDataDir(), debugModes));
        QVERIFY(iniFile.open(QIODevice::ReadOnly));
        const QString debugIni = QString::fromUtf8(iniFile.readAll());
        QVERIFY2(debugIni.contains(QStringLiteral("xdebug.client_port = %1\n").arg(listening)), qPrintable(debugIni));
        QVERIFY(structure->isHidden());
        QCOMPARE(control->DebugDesktopLoadCount(), 1);
        QVERIFY(!answered);
        // The call stack (the script's top level hidden) and the locals.
        auto *stack = qobject_cast<TCallStack *>(TIDEIntf::ToolWindow(QStringLiteral("CallStack")));
        QVERIFY(stack);
        QTRY_COMPARE_WITH_TIMEOUT(stack->RowText(0), QStringLiteral("page one.php\\twice(20)"), 10000);
        QCOMPARE(stack->RowCount(), 1);
        QCOMPARE(stack->RowFrame(0).File, file);
        // The frame stands where the call is made.
        QCOMPARE(stack->RowFrame(0).Line, 6);
        auto *locals = qobject_cast<TLocalVariables *>(TIDEIntf::ToolWindow(QStringLiteral("LocalVariables")));
        QVERIFY(locals);
        QTRY_VERIFY_WITH_TIMEOUT(locals->Frame()->Tree()->topLevelItemCount() > 0, 10000);
        QCOMPARE(locals->Frame()->Tree()->topLevelItem(0)->text(0), QStringLiteral("$n"));
        QCOMPARE(locals->Frame()->Tree()->topLevelItem(0)->text(1), QStringLiteral("20"));
        // A hint over the code asks the session through the hub.
        QVERIFY(ide.hub->DebugEvaluator());
        QString hint;
        bool hinted = false;
        ide.hub->DebugEvaluator()->Evaluate(file, QStringLiteral("$n * 3"), [&](bool hasValue, const QString &value) {
            hinted = hasValue;
            hint = value;
        });
        QTRY_VERIFY_WITH_TIMEOUT(hinted, 10000);
        QCOMPARE(hint, QStringLiteral("60"));
        GrabForReview(ide.form, QStringLiteral("debugrun-stopped"));
        for (QDockWidget *w : {static_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"))),
                               static_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("CallStack"))),
                               static_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("WatchList"))),
                               static_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("LocalVariables")))})
            GrabForReview(w, QStringLiteral("debugrun-") + w->objectName());

        // F9 goes on to the second breakpoint, at the script's top level;
        // Evaluate/Modify works out an expression of two variables with the
        // personality's engines.
        QVERIFY(control->Debugger());
        QVERIFY(control->Debugger()->Insight());
        QVERIFY(control->Debugger()->Refactoring());
        QVERIFY(run->Execute());
        QTRY_VERIFY_WITH_TIMEOUT(ide.php->IsPaused() && ide.base->FExecutionPointLine == 7, 30000);
        TfrmEvaluateModify *evaluate = ShowEvaluateModify(QStringLiteral("$a + $b"));
        QVERIFY(evaluate);
        QTRY_COMPARE_WITH_TIMEOUT(evaluate->mmResult->toPlainText(), QStringLiteral("62"), 10000);
        GrabForReview(evaluate, QStringLiteral("debugrun-evaluate"));
        evaluate->close();

        // F9 again: the page finishes; the layout comes back once.
        QVERIFY(run->Execute());
        QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        QCOMPARE(page, QByteArray("answer=42"));
        QTRY_VERIFY_WITH_TIMEOUT(!ide.php->IsDebugging(), 30000);
        QVERIFY2(!ide.form->windowTitle().contains(QLatin1Char('[')), qPrintable(ide.form->windowTitle()));
        QCOMPARE(control->DesktopRestoreCount(), 1);
        QVERIFY(!structure->isHidden());
        QVERIFY(ide.base->FExecutionPointFile.isEmpty());
        // The debugger goes shortly after the session.
        QTRY_VERIFY_WITH_TIMEOUT(!control->Debugger(), 10000);
        BreakpointManager().DeleteAll();
        ide.base->LocalServer->StopLocalServer();
        QVERIFY(!TApacheController::PortAnswers(port));
    }

    // A session whose connection breaks answers no hint: the hint over the
    // code stops waiting when the debugger reports the error, not at its
    // time limit.
    void connectionLossEndsHintWait()
    {
        EnsureOptionCategories();
        SetStringOption(QStringLiteral("Code Insight"), QStringLiteral("ExpressionEvaluation"), QStringLiteral("1"));
        TIdeFixture ide;
        const QString file = WorkFile(QStringLiteral("hint.php"), "<?php\n$total = 3;\n");
        auto *module = qobject_cast<TPHPSourceModule *>(ide.hub->OpenFile(file, true));
        QVERIFY(module);
        ide.hub->ActivateModule(module);
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);

        // A debugger that never answers.
        class TSilentEvaluator : public TDebugEvaluatorLink
        {
        public:
            int Asked = 0;
            void Evaluate(const QString &, const QString &, std::function<void(bool, const QString &)>) override
            {
                ++Asked;
            }
        } silent;
        TDebugEvaluatorLink *previous = ide.hub->DebugEvaluator();
        ide.hub->SetDebugEvaluator(&silent);
        ide.php->SetDebugging(true);
        bool releasedByError = false;
        QTimer::singleShot(0, [&] {
            control->DebuggerError(nullptr, file);
            releasedByError = module->FHintEvaluated;
        });
        const QString hint = module->GetTokenHint(QPoint(2, 1));
        QCOMPARE(silent.Asked, 1);
        QVERIFY(releasedByError);
        QVERIFY(hint.isEmpty());
        // The wait ended on the error (a timed-out wait leaves it unset).
        QVERIFY(module->FHintEvaluated);
        ide.php->SetDebugging(false);
        ide.hub->SetDebugEvaluator(previous);
    }
};

TESSALY_TEST(tst_debugrun)
#include "tst_debugrun.moc"
