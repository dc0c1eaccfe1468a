// The debugger against the real Xdebug engine of php on the command line:
// breakpoints sent in order, breaks on the right lines, step over, a value
// assigned while paused, the engine ending the script, and Stop; a watch
// whose name only starts like $this, and a binary argument in the call
// stack shown escaped.

#include "debugger/uCallStackList.h"
#include "debugger/uXDebugger.h"
#include "shell/models/uBreakpoints.h"
#include "shell/models/uWatches.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <memory>

// Runs php with Xdebug as a child process, lets it connect to a TXDebugger in this process, and
// compares what the debugger reports with fixed texts. Each test writes a script and its
// breakpoints, starts php through startScript or runTo, and waits until FEvents holds two entries,
// the start and the first pause. Only then does it send commands to the paused session, whose
// handlers write their answers into the members that the checks wait on. FScript names the session
// in these commands, so it has to stay the path of the running script. The tests share FScript and
// FBreakpoints, and the early ones rely on the values set in initTestCase.
class tst_xdebugsession : public QObject
{
    Q_OBJECT

private:
    QString FPhp;
    // Stays empty when php loads Xdebug by itself; otherwise it holds the option that loads the
    // extension. It goes first on the command line of each script.
    QStringList FPhpArgs;
    QString FScript;
    std::unique_ptr<TXDebugger> FDebugger;
    // The debugger gets a pointer to this list when it asks for breakpoints, so the list has to be
    // filled before the script starts.
    TBreakpointManager FBreakpoints;
    // One text per event in order of arrival. The tests wait for an exact size, so recording a
    // further kind of event here would shift their counts.
    QStringList FEvents;
    QList<bool> FSetResults;
    QStringList FWatchTexts;
    QString FCallStack;
    QString FLocals;

    // Each watch as name=value, "!" after an invalid one.
    static QString watchText(const TWatch *w)
    {
        // The three-argument form of arg() fills all places in one pass, so a value that itself
        // contains %3 is left as it is. An invalid watch with an empty value gives "UNKNOWN=!".
        return QStringLiteral("%1=%2%3").arg(w->Name, w->Value, w->Valid ? QString() : QStringLiteral("!"));
    }

    // Runs a script to its breakpoint at the line; the session's events
    // for watches and call stack are recorded.
    std::unique_ptr<QProcess> runTo(const QString &name, const QByteArray &text, int line,
                                    const QStringList &extra = {})
    {
        FScript = testsupport::writeFile(QDir::tempPath() + QStringLiteral("/debug m\u00e9/") + name, text);
        // Leaves the new script with a single breakpoint, so that its first pause is the one at
        // the wanted line.
        FBreakpoints.DeleteAll();
        FBreakpoints.AddBreakpoint({FScript, line, QString(), 0, QString()});
        // Has to come before the handlers below are set: startScript replaces FDebugger with a new
        // object, and handlers set on the old one would be lost with it.
        auto php = startScript(extra);
        FWatchTexts.clear();
        FCallStack.clear();
        FLocals.clear();
        // The texts are collected apart and assigned in one go, so each answer replaces the one
        // before it, in the order of the list.
        FDebugger->Events.onWatchesVars = [this](QObject *, TWatches *list) {
            QStringList texts;
            for (const TWatch *w : *list)
                texts << watchText(w);
            FWatchTexts = texts;
        };
        // Picks four names in a fixed order and skips those not found, so the text depends neither
        // on the order of the list nor on other variables of the script.
        FDebugger->Events.onLocalVars = [this](QObject *, TWatches *list) {
            QStringList texts;
            for (const char *name : {"$a1", "$arr", "$brr", "$object"})
                if (const TWatch *w = list->FindByName(QString::fromLatin1(name)))
                    texts << watchText(w);
            FLocals = texts.join(QLatin1Char(' '));
        };
        // HideMain is set before the text is taken, so a pause in the main script gives an empty
        // text even though the list has one entry.
        FDebugger->Events.onCallStackValues = [this](QObject *, const QString &, TCallStackList *list) {
            list->HideMain = true;
            FCallStack = list->GetText();
        };
        return php;
    }

    // Lets the script run to its end and waits for both sides, first the process and then the
    // session list. A failed check returns only from this function, not from the test, so it is
    // the last call in the tests that use it.
    void finish(std::unique_ptr<QProcess> &php)
    {
        FDebugger->Run(FScript, rsRun);
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 30000);
    }

    // Starts php on FScript with a new debugger and returns at once; the caller owns the process.
    // A php that never connects shows up as a timeout in the caller's first wait.
    std::unique_ptr<QProcess> startScript(const QStringList &extra = {})
    {
        // Any free port, chosen by the system as the debugger listens.
        SetDebuggerPort(QStringLiteral("0"));
        // Made before the command line is put together, because the port passed to php as
        // client_port is read from this object.
        FDebugger = std::make_unique<TXDebugger>();
        FEvents.clear();
        TDebuggerEvents &e = FDebugger->Events;
        e.onNeedBreakpoints = [this](QObject *, const QString &, TBreakpointManager *&list) { list = &FBreakpoints; };
        // The TRunOrStep argument is left as it came, so this handler only records the start.
        e.onStartDebugSession = [this](QObject *, const QString &file, TRunOrStep &) {
            FEvents << QStringLiteral("start ") + file;
        };
        // Records the bare file name and the number of the reason, as in "pause script.php 3 ...";
        // pauseAt builds the same form, so the two have to change together.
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
        // Setting DBGP_LOG in the environment, to any value, prints the log texts of the debugger,
        // which helps when a wait runs out.
        e.onLog = [](QObject *, const QString &, const QString &d) { if (qEnvironmentVariableIsSet("DBGP_LOG")) qDebug().noquote() << d; };

        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With start_with_request=trigger Xdebug connects only if it finds this trigger; the rest
        // of the environment is passed on unchanged.
        env.insert(QStringLiteral("XDEBUG_TRIGGER"), QStringLiteral("1"));
        process->setProcessEnvironment(env);
        QStringList args = FPhpArgs;
        // The extra options replace the default mode instead of adding to it, so a caller that
        // passes any has to name debug in its own xdebug.mode. FScript goes last, as php hands
        // whatever follows the script to the script itself.
        args << (extra.isEmpty() ? QStringList{QStringLiteral("-dxdebug.mode=debug")} : extra)
             << QStringLiteral("-dxdebug.start_with_request=trigger")
             << QStringLiteral("-dxdebug.client_host=127.0.0.1")
             << QStringLiteral("-dxdebug.client_port=") + QString::number(FDebugger->Port()) << FScript;
        process->start(FPhp, args);
        return process;
    }

    // Asks the paused session for the values of the watches named (and for
    // the call stack); true once the values came.
    bool askWatches(const QStringList &names, bool callStack)
    {
        // The names are added first and then asked for with one refresh, so a single answer
        // carries all of them.
        for (const QString &name : names)
            FDebugger->AddWatch(FScript, name);
        FDebugger->RefreshWatches(FScript, 1);
        // The answer to this request is not waited for here. A caller that passes true waits until
        // the session is no longer busy before it looks at FCallStack.
        if (callStack)
            FDebugger->GetCallStack(FScript);
        // Waits for FWatchTexts to fill, which works because runTo emptied it. A second call in
        // the same test would return at once with the old texts unless they were cleared first.
        return QTest::qWaitFor([this] { return !FWatchTexts.isEmpty(); }, 30000);
    }

    static QString ExtractName(const QString &file) { return file.section(QLatin1Char('/'), -1); }

    // The file name is fixed, so this fits only the script written in initTestCase; tests with
    // other scripts spell out their own text.
    QString pauseAt(int line, TStopReason reason) const
    {
        return QStringLiteral("pause script.php %1 %2").arg(line).arg(int(reason));
    }

private slots:
    void initTestCase()
    {
        FPhp = testsupport::findProgram(QStringLiteral("php"));
        // A skip in initTestCase skips the whole class, so a machine without php reports no
        // failures.
        if (FPhp.isEmpty())
            QSKIP("php is not installed");
        QProcess probe;
        probe.start(FPhp, {QStringLiteral("-m")});
        probe.waitForFinished(30000);
        // php -m lists the loaded modules. If Xdebug is missing, a second try loads it by option,
        // and that option stays in FPhpArgs for the later runs.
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
        // One breakpoint before $b is set, one inside f and one after the call, so a plain run
        // stops at 3, 5 and 8 in this order.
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
        // The answer is awaited before the script goes on, so the new value is surely in place
        // when f($a) is called.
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
        // The end of the script adds two events at once, stopping and stopped, so the size goes
        // from 5 to 7.
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 7, 30000);
        QCOMPARE(FEvents.mid(5), (QStringList{QStringLiteral("stopping 0"), QStringLiteral("stopped 0")}));
        // The script may have ended already while the events were waited
        // for (waitForFinished is false then), so wait for its state.
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        // Shows that the assignment reached the engine: with $a at 20, f returns 40, and adding $b
        // gives 42. Without it the script would print "1 4".
        QCOMPARE(php->readAllStandardOutput(), QByteArray("20 42\n"));
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 30000);
    }

    // Each row gives the text as a user would type it and what var_dump prints for it. The quoted
    // string loses its quotes and has 4 characters; the bare one is no literal and arrives as a
    // string, apostrophe included.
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
        // Kept to be put back at the end together with the three breakpoints, since
        // stopEndsTheScript runs script.php again.
        const QString script = FScript;
        FScript = testsupport::writeFile(QDir::tempPath() + QStringLiteral("/debug m\u00e9/dump.php"),
                                         "<?php\n$v = null;\nvar_dump($v);\n");
        FBreakpoints.DeleteAll();
        // The pause comes after $v = null and before var_dump, so the assigned value is not
        // overwritten and is the one printed.
        FBreakpoints.AddBreakpoint({FScript, 3, QString(), 0, QString()});
        auto php = startScript();
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        // startScript does not clear this list, so a result left from an earlier test or row would
        // make the comparison with one single true fail.
        FSetResults.clear();
        FDebugger->SetVarValue(FScript, QStringLiteral("$v"), value);
        QTRY_COMPARE_WITH_TIMEOUT(FSetResults, QList<bool>{true}, 30000);
        FDebugger->Run(FScript, rsRun);
        // The script ends only after the session answered its "stopping".
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        // var_dump ends its output with a line break, which the expected texts leave out.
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
        // The reason is 3 after Stop, where a script that ran to its end gave 0.
        QCOMPARE(FEvents.mid(2), (QStringList{QStringLiteral("stopping 3"), QStringLiteral("stopped 3")}));
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        QCOMPARE(php->readAllStandardOutput(), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().isEmpty(), 30000);
    }

    // The values of the usual literals in watches and in the locals, and
    // constants: one defined, one not.
    void watchesAndLocals()
    {
        const QByteArray text = "<?php\n"
                                "  class my_class\n"
                                "  {\n"
                                "    public $data;\n"
                                "  }\n"
                                "\n"
                                "  $a1 = 1234; // decimal number\n"
                                "  $a2 = -123; // a negative number\n"
                                "  $a3 = 0123; // octal number (equivalent to 83 decimal)\n"
                                "  $a4 = 0x1A; // hexadecimal number (equivalent to 26 decimal)\n"
                                "\n"
                                "  $f1 = 1.234;\n"
                                "  $f2 = 1.2e3;\n"
                                "  $f3 = 7E-10;\n"
                                "\n"
                                "  $arr = array();\n"
                                "  $arr[] = 1;\n"
                                "  $arr[] = 10;\n"
                                "  $arr[] = 100;\n"
                                "\n"
                                "  $brr = array();\n"
                                "  $brr[\"one\"] = 1;\n"
                                "  $brr[\"two\"] = 2;\n"
                                "\n"
                                "  $ot_array = array();\n"
                                "  $ot_array[] = $arr;\n"
                                "  $ot_array[] = $brr;\n"
                                "  $object = new my_class();\n"
                                "  $object->data = \"XYZ\";\n"
                                "  define('KNOWN', 'yes');\n"
                                "  echo \"fin\";\n"
                                "?>\n";
        auto php = runTo(QStringLiteral("values.php"), text, 31);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        QCOMPARE(FEvents.at(1), QStringLiteral("pause values.php 31 %1").arg(int(srBreakpoint)));
        QVERIFY(askWatches({"$a1", "$a2", "$a3", "$a4", "$f1", "$f2", "$ot_array[0][1]", "KNOWN", "UNKNOWN"}, false));
        // The values come back as php computed them, not as written: 0123 is 1*64 + 2*8 + 3 = 83,
        // 0x1A is 26 and 1.2e3 is 1200. The element [0][1] is the second one of $arr, 10. The
        // undefined constant is invalid with an empty value.
        QCOMPARE(FWatchTexts, (QStringList{"$a1=1234", "$a2=-123", "$a3=83", "$a4=26", "$f1=1.234", "$f2=1200",
                                            "$ot_array[0][1]=10", "KNOWN=yes", "UNKNOWN=!"}));

        QString &locals = FLocals;
        FDebugger->RefreshLocals(FScript, 1);
        // A call stack asked meanwhile waits for the locals.
        FDebugger->GetCallStack(FScript);
        // Works as a signal because runTo emptied FLocals and only the handler for locals fills
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!locals.isEmpty(), 30000);
        // The script has more variables, such as $a2; the handler picks out just these four.
        // Number keys stand bare, string keys in quotes.
        QCOMPARE(locals, QStringLiteral("$a1=1234 $arr=(0=>1, 1=>10, 2=>100) $brr=('one'=>1, 'two'=>2) "
                                        "$object=object('data'=>'XYZ')"));
        // The main script is the one entry on the stack. The count is checked as well, because the
        // empty text below would look the same if no answer had come.
        QTRY_VERIFY_WITH_TIMEOUT(FDebugger->Sessions().first()->CallStack()->Count() == 1, 30000);
        QCOMPARE(FCallStack, QString());
        finish(php);
    }

    // A watch through $this inside a method and outside it, the call
    // stack in the method and an evaluation read as a watch.
    void thisWatchAndCallStack_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QString>("stack");
        QTest::newRow("in the method") << 9 << "$this->var=5" << "class.php\\one::come_on()";
        QTest::newRow("outside") << 14 << "$this->var=!" << "";
    }
    void thisWatchAndCallStack()
    {
        QFETCH(int, line);
        QFETCH(QString, watch);
        QFETCH(QString, stack);
        const QByteArray text = "<?php\n"
                                "class one\n"
                                "{\n"
                                "  public $var;\n"
                                "  public function come_on()\n"
                                "  {\n"
                                "    $a=5;\n"
                                "    $this->var=$a;\n"
                                "    $a=7;\n"
                                "  }\n"
                                "}\n"
                                "\n"
                                "$ob=new one();\n"
                                "$ob->come_on();\n"
                                "$a=3;\n"
                                "?>\n";
        auto php = runTo(QStringLiteral("class.php"), text, line);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        QVERIFY(askWatches({QStringLiteral("$this->var")}, true));
        QCOMPARE(FWatchTexts, QStringList{watch});
        // The watch values may arrive before the call stack, so the stack is compared only once
        // the session has nothing left to do.
        QTRY_VERIFY_WITH_TIMEOUT(!FDebugger->Sessions().first()->IsBusy(), 30000);
        QCOMPARE(FCallStack, stack);
        QCOMPARE(FDebugger->Sessions().first()->MaxDepth(), 1);

        QString evaluated;
        // The text is taken from w before freeWatch is set, and the pointer is not kept. The
        // handler writes to a local variable, which is why the test waits for it before going on.
        FDebugger->SetEvaluateHandler(FScript, [&](QObject *, TWatch *w, bool &freeWatch) {
            evaluated = watchText(w);
            freeWatch = true;
        });
        FDebugger->Evaluate(FScript, QStringLiteral("$this->var"), true);
        QTRY_VERIFY_WITH_TIMEOUT(!evaluated.isEmpty(), 30000);
        QCOMPARE(evaluated, watch);
        finish(php);
    }

    // A variable named like $thisfile is a variable of its own, not the
    // $this object; a binary string argument shows in the call stack as
    // escaped text on its one line.
    void watchNamedLikeThisAndBinaryArgument()
    {
        // The doubled backslashes leave the escapes for php to resolve, so the argument holds real
        // zero, control and 0xFF bytes while the script file stays plain text. The last letter is
        // written into the file as it is.
        const QByteArray text = "<?php\n"
                                "class one\n"
                                "{\n"
                                "  public $var = 5;\n"
                                "  public function come_on($data)\n"
                                "  {\n"
                                "    $thisfile_audio = 'mp3';\n"
                                "    $a = 7;\n"
                                "  }\n"
                                "}\n"
                                "$ob = new one();\n"
                                "$ob->come_on(\"a\\x00b\\r\\n\\xff\\x01\u00fc\");\n";
        auto php = runTo(QStringLiteral("binary.php"), text, 8);
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        QVERIFY(askWatches({"$thisfile_audio", "$this->var", "$this"}, true));
        QCOMPARE(FWatchTexts.mid(0, 2), (QStringList{"$thisfile_audio=mp3", "$this->var=5"}));
        // Only the beginning is compared, enough to show that $this itself is still read as an
        // object; on failure the whole text is printed.
        QVERIFY2(FWatchTexts.at(2).startsWith(QStringLiteral("$this=object(")), qPrintable(FWatchTexts.at(2)));
        QTRY_VERIFY_WITH_TIMEOUT(!FDebugger->Sessions().first()->IsBusy(), 30000);
        // The zero byte, the line break and the control byte show as escapes, and so does 0xFF,
        // which is not valid UTF-8. The last letter is valid and stays readable.
        QCOMPARE(FCallStack, QStringLiteral("binary.php\\one::come_on(a\\0b\\r\\n\\xFF\\x01\u00fc)"));
        finish(php);
    }

    // The profiler output file is known only when the engine profiles.
    void profilerFileName_data()
    {
        QTest::addColumn<bool>("profiling");
        QTest::newRow("debugging only") << false;
        QTest::newRow("debugging and profiling") << true;
    }
    void profilerFileName()
    {
        QFETCH(bool, profiling);
        // A folder of its own, so that a profile path starting with it shows that the engine took
        // the output_dir option.
        const QString dir = testsupport::sandboxDir() + QStringLiteral("/profiles");
        QDir().mkpath(dir);
        // The empty list in the other case makes startScript fall back to its plain debug mode.
        auto php = runTo(QStringLiteral("profiled.php"), "<?php\n$a = 1;\n$b = 2;\n", 3,
                         profiling ? QStringList{QStringLiteral("-dxdebug.mode=debug,profile"),
                                                 QStringLiteral("-dxdebug.output_dir=") + dir}
                                   : QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(FEvents.size(), 2, 30000);
        // Asked again at the first break: the engine starts its profiler
        // only after the handshake.
        if (profiling)
            QTRY_VERIFY_WITH_TIMEOUT(!FDebugger->GetProfilerFileName(FScript).isEmpty(), 30000);
        const QString profile = FDebugger->GetProfilerFileName(FScript);
        // One check serves both rows: without profiling the name is empty, so startsWith gives
        // false, which is the expected value then.
        QCOMPARE(profile.startsWith(dir + QStringLiteral("/cachegrind.out")), profiling);
        if (!profiling)
            QCOMPARE(profile, QString());
        FDebugger->Run(FScript, rsRun);
        QTRY_COMPARE_WITH_TIMEOUT(php->state(), QProcess::NotRunning, 30000);
        // Looked up only after php has ended, when the engine is done with the file. An empty name
        // counts as not existing, which fits the row without profiling.
        QCOMPARE(QFileInfo::exists(profile), profiling);
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in a source file, not
// in a header.
TESSALY_TEST(tst_xdebugsession)
#include "tst_xdebugsession.moc"
