// The debugger against the real Xdebug engine of php on the command line:
// breakpoints sent in order, breaks on the right lines, step over, a value
// assigned while paused, the engine ending the script, and Stop.

#include "debugger/uXDebugger.h"
#include "shell/uBreakpoints.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

class tst_xdebugsession : public QObject
{
    Q_OBJECT

private:
    QString FPhp;
    QStringList FPhpArgs;
    QString FScript;
    std::unique_ptr<TXDebugger> FDebugger;
    TBreakpointManager FBreakpoints;
    QStringList FEvents;
    QList<bool> FSetResults;

    std::unique_ptr<QProcess> startScript()
    {
        SetDebuggerPort(QString::number(testsupport::freeLoopbackPort()));
        FDebugger = std::make_unique<TXDebugger>();
        FEvents.clear();
        TDebuggerEvents &e = FDebugger->Events;
        e.onNeedBreakpoints = [this](QObject *, const QString &, TBreakpointManager *&list) { list = &FBreakpoints; };
        e.onStartDebugSession = [this](QObject *, const QString &file, TRunOrStep &) {
            FEvents << QStringLiteral("start ") + file;
        };
        e.onDebuggerPause = [this](QObject *, const QString &file, int line, TStopReason reason) {
            FEvents << QStringLiteral("pause %1 %2 %3").arg(ExtractName(file)).arg(line).arg(int(reason));
        };
        e.onStoppingDebugSession = [this](QObject *, const QString &, TStopReason reason) {
            FEvents << QStringLiteral("stopping %1").arg(int(reason));
        };
        e.onStopDebugSession = [this](QObject *, const QString &, TStopReason reason) {
            FEvents << QStringLiteral("stopped %1").arg(int(reason));
        };
        e.onSetVarValue = [this](QObject *, const QString &, bool success) { FSetResults << success; };
        e.onLog = [](QObject *, const QString &, const QString &d) { if (qEnvironmentVariableIsSet("DBGP_LOG")) qDebug().noquote() << d; };

        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
        process->setProcessEnvironment(env);
        QStringList args = FPhpArgs;
        args << QStringLiteral("-dxdebug.mode=debug") << QStringLiteral("-dxdebug.start_with_request=trigger")
             << QStringLiteral("-dxdebug.client_host=127.0.0.1")
             << QStringLiteral("-dxdebug.client_port=") + DebuggerPort() << FScript;
        process->start(FPhp, args);
        return process;
    }

    static QString ExtractName(const QString &file) { return file.section(QLatin1Char('/'), -1); }

    QString pauseAt(int line, TStopReason reason) const
    {
        return QStringLiteral("pause script.php %1 %2").arg(line).arg(int(reason));
    }

private slots:
    void initTestCase()
    {
        FPhp = testsupport::findProgram(QStringLiteral("php"));
        if (FPhp.isEmpty())
            QSKIP("php is not installed");
        QProcess probe;
        probe.start(FPhp, {QStringLiteral("-m")});
        probe.waitForFinished(30000);
        if (!probe.readAllStandardOutput().contains("Xdebug")) {
            FPhpArgs << QStringLiteral("-dzend_extension=xdebug.so");
            probe.start(FPhp, {FPhpArgs.first(), QStringLiteral("-m")});
            probe.waitForFinished(30000);
            if (!probe.readAllStandardOutput().contains("Xdebug"))
                QSKIP("the Xdebug extension of php is not installed");
        }
        // A folder with a blank and a non-ASCII letter: the file travels as
        // an encoded URI both ways.
        FScript = testsupport::writeFile(QDir::tempPath() + QStringLiteral("/debug m\u00e9/script.php"),
                                         "<?php\n"
                                         "$a = 1;\n"
                                         "$b = 2;\n"
                                         "function f($x) {\n"
                                         "    return $x * 2;\n"
                                         "}\n"
                                         "$c = f($a);\n"
                                         "$d = $c + $b;\n"
                                         "echo \"$a $d\\n\";\n");
        for (int line : {3, 5, 8})
            FBreakpoints.AddBreakpoint({FScript, line, QString(), 0, QString()});
    }

    void breaksStepsAndAssigns()
    {
        auto php = startScript();
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        QCOMPARE(FEvents.at(0), QStringLiteral("start ") + FScript);
        QCOMPARE(FEvents.at(1), pauseAt(3, srBreakpoint));
        // Line 3 has not run yet: $b is assigned after it; give $a instead.
        FDebugger->SetVarValue(FScript, QStringLiteral("$a"), QStringLiteral("20"));
        QTRY_COMPARE_WITH_TIMEOUT(FSetResults, QList<bool>{true}, 30000);
        FDebugger->Run(FScript, rsRun);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 3, 30000);
        QCOMPARE(FEvents.last(), pauseAt(5, srBreakpoint));
        FDebugger->Run(FScript, rsRun);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 4, 30000);
        QCOMPARE(FEvents.last(), pauseAt(8, srBreakpoint));
        FDebugger->Run(FScript, rsStepOver);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 5, 30000);
        QCOMPARE(FEvents.last(), pauseAt(9, srOk));
        FDebugger->Run(FScript, rsRun);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 7, 30000);
        QCOMPARE(FEvents.mid(5), (QStringList{QStringLiteral("stopping 0"), QStringLiteral("stopped 0")}));
        // The script may have ended already while the events were waited
        // for (waitForFinished is false then), so wait for its state.
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        QCOMPARE(php->readAllStandardOutput(), QByteArray("20 42\n"));
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 30000);
    }

    void assignedValueKinds_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("printed");
        QTest::newRow("int") << "7" << QByteArray("int(7)");
        QTest::newRow("float") << "1.5" << QByteArray("float(1.5)");
        QTest::newRow("bool") << "false" << QByteArray("bool(false)");
        QTest::newRow("quoted string") << "'ab c'" << QByteArray("string(4) \"ab c\"");
        QTest::newRow("bare string") << "it's" << QByteArray("string(4) \"it's\"");
    }
    void assignedValueKinds()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, printed);
        const QString script = FScript;
        FScript = testsupport::writeFile(QDir::tempPath() + QStringLiteral("/debug m\u00e9/dump.php"),
                                         "<?php\n$v = null;\nvar_dump($v);\n");
        FBreakpoints.DeleteAll();
        FBreakpoints.AddBreakpoint({FScript, 3, QString(), 0, QString()});
        auto php = startScript();
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        FSetResults.clear();
        FDebugger->SetVarValue(FScript, QStringLiteral("$v"), value);
        QTRY_COMPARE_WITH_TIMEOUT(FSetResults, QList<bool>{true}, 30000);
        FDebugger->Run(FScript, rsRun);
        // The script ends only after the session answered its "stopping".
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        QCOMPARE(php->readAllStandardOutput().trimmed(), printed);
        FScript = script;
        FBreakpoints.DeleteAll();
        for (int line : {3, 5, 8})
            FBreakpoints.AddBreakpoint({FScript, line, QString(), 0, QString()});
    }

    void stopEndsTheScript()
    {
        auto php = startScript();
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        FDebugger->Stop(FScript);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 4, 30000);
        QCOMPARE(FEvents.mid(2), (QStringList{QStringLiteral("stopping 3"), QStringLiteral("stopped 3")}));
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        QCOMPARE(php->readAllStandardOutput(), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 30000);
    }
};

TESSALY_TEST(tst_xdebugsession)
#include "tst_xdebugsession.moc"
