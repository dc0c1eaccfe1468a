// The embedded PHP engine over fixture scripts: output and variables (the
// script's globals read back into the collection, also after a fatal error
// or exit()), warnings collected in order, a fatal error or exit() ending only its own
// run, nothing of one run left for the next, and the window's event loop
// running while a script runs. The engine reads only the IDE's php.ini.
// Its thread has ended for good once the engine is stopped as the
// application object goes.

#include "tests/common/TestSupport.h"

#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPIni.h"
#include "services/uCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QString Script(const QString &name, const QByteArray &text)
{
    return testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/scripts/") + name, text);
}

// Run as the application object goes, after the engine's own stop (such
// routines run in the reverse order of their adding): by then the engine's
// thread must be gone, or the process's exit tears down libraries the
// thread is still releasing. No test function runs any more: the program's
// exit status fails.
void EngineThreadGoneAfterStop()
{
    // The engine was started before this routine was added (several test
    // classes in one program): its stop comes after.
    if (TPHPEngine().EngineActive())
        return;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "PHP engine") {
            std::fprintf(stderr, "FAIL!  : the PHP engine's thread still ran after the engine was stopped\n");
            std::_Exit(1);
        }
    }
}

}  // namespace

class tst_phpengine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsOnlyTheIdesIni();
    void outputAndVariables();
    void globalsReadBack_data();
    void globalsReadBack();
    void warningsInOrder();
    void fatalErrorThenGoodRun();
    void exitEndsOnlyItsRun();
    void timeLimitEndsEndlessRun_data();
    void timeLimitEndsEndlessRun();
    void parseErrorThenGoodRun();
    void nothingLeftForTheNextRun();
    void windowRunsWhileAScriptRuns();

private:
    TPHPEngine FEngine;
    TpsvPHP FExec;
    QString FIni;
    QList<QPair<int, QByteArray>> FReported;
};

void tst_phpengine::initTestCase()
{
    TPHPIniValues values = TPHPIniValues::FromOptions();
    values.InstallRoot = GetInstallRoot();
    values.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/user/");
    FIni = WritePHPIniFile(values);
    FEngine.IniPath = QFileInfo(FIni).path();
    FEngine.OnScriptError = [this](TPHPEngine *, const QByteArray &text, TPHPErrorType type, const QByteArray &,
                                   int) { FReported << qMakePair(int(type), text); };
    FExec.Engine = &FEngine;
    qAddPostRoutine(EngineThreadGoneAfterStop);
    FEngine.StartupEngine();
    QVERIFY(FEngine.EngineActive());
    // A second start keeps the running engine.
    TPHPEngine other;
    other.IniPath = QStringLiteral("/nowhere");
    other.StartupEngine();
    QVERIFY(other.EngineActive());
}

void tst_phpengine::readsOnlyTheIdesIni()
{
    QCOMPARE(TPHPEngine::LoadedIniFile(), FIni);
    const QString s = Script(QStringLiteral("ini.php"),
                             "<?php echo php_ini_loaded_file(), '|', var_export(php_ini_scanned_files(), true), '|',"
                             " extension_loaded('xdebug') ? 'xdebug' : 'no xdebug', '|',"
                             " extension_loaded('dom') ? 'dom' : 'no dom', '|', getcwd() === '"
                                 + QDir::currentPath().toUtf8() + "' ? 'same folder' : 'moved';");
    QCOMPARE(QString::fromUtf8(FExec.RunFile(s)), FIni + QStringLiteral("|false|no xdebug|dom|same folder"));
    QVERIFY(FExec.LastResult().Errors.isEmpty());
    // The scan folder was left to the process as it was.
    QVERIFY(!qEnvironmentVariableIsSet("PHP_INI_SCAN_DIR"));
}

void tst_phpengine::outputAndVariables()
{
    const QString s = Script(QStringLiteral("vars.php"),
                             "<?php\n"
                             "echo $_SERVER['SCRIPT_FILENAME'], \"\\n\";\n"
                             "echo $_SERVER['FOR_PREVIEW'], \"\\n\";\n"
                             "echo 'äö', \"\\n\";\n");
    FExec.Variables.clear();
    FExec.SetVariable("SCRIPT_FILENAME", s.toUtf8());
    FExec.SetVariable("FOR_PREVIEW", "0");
    FExec.SetVariable("FOR_PREVIEW", "1");
    QCOMPARE(FExec.Variables.size(), 2);
    QCOMPARE(QString::fromUtf8(FExec.RunFile(s)), s + QStringLiteral("\n1\näö\n"));
    // Inputs the script left no global for keep their values.
    QCOMPARE(FExec.VariableValue("SCRIPT_FILENAME"), s.toUtf8());
    QCOMPARE(FExec.VariableValue("FOR_PREVIEW"), QByteArray("1"));
    QVERIFY(FExec.LastResult().Started);
    FExec.Variables.clear();
}

void tst_phpengine::globalsReadBack_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::newRow("end of script") << QByteArray();
    QTest::newRow("exit") << QByteArray("exit(3);\n");
    QTest::newRow("fatal error") << QByteArray("undefined_function();\n");
}

void tst_phpengine::globalsReadBack()
{
    QFETCH(QByteArray, ending);
    const QString s = Script(QStringLiteral("globals.php"),
                             "<?php\n"
                             "$Button1_Caption = $_SERVER['Button1_Caption'] . ' and more';\n"
                             "$Button1_Width = 75;\n"
                             "$Button1_Visible = false;\n"
                             "$Button1_Enabled = true;\n"
                             "$Button1_Items = [1, 2];\n"
                             "function f() { $local_only = 'x'; $GLOBALS['set_in_function'] = 'y'; }\n"
                             "f();\n" + ending);
    FExec.Variables.clear();
    FExec.SetVariable("Button1_Caption", "Press");
    for (const char *name : {"Button1_Width", "Button1_Visible", "Button1_Enabled", "Button1_Items", "local_only",
                             "set_in_function", "never_set"})
        FExec.SetVariable(name, QByteArray());
    FExec.RunFile(s);
    QCOMPARE(FExec.VariableValue("Button1_Caption"), QByteArray("Press and more"));
    QCOMPARE(FExec.VariableValue("Button1_Width"), QByteArray("75"));
    QCOMPARE(FExec.VariableValue("Button1_Visible"), QByteArray("0"));
    QCOMPARE(FExec.VariableValue("Button1_Enabled"), QByteArray("1"));
    QCOMPARE(FExec.VariableValue("Button1_Items"), QByteArray());
    QCOMPARE(FExec.VariableValue("local_only"), QByteArray());
    QCOMPARE(FExec.VariableValue("set_in_function"), QByteArray("y"));
    QCOMPARE(FExec.VariableValue("never_set"), QByteArray());
    QCOMPARE(FExec.Variables.size(), 8);
    FExec.Variables.clear();
}

void tst_phpengine::warningsInOrder()
{
    FReported.clear();
    const QString s = Script(QStringLiteral("warn.php"),
                             "<?php\n"
                             "echo $first;\n"
                             "echo @$silenced;\n"
                             "echo 'mid';\n"
                             "echo $second;\n");
    QCOMPARE(FExec.RunFile(s), QByteArray("mid"));
    const QList<TPHPScriptError> errors = FExec.LastResult().Errors;
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors[0].Type, etWarning);
    QCOMPARE(errors[0].Text, QByteArray("Undefined variable $first"));
    QCOMPARE(errors[0].FileName, s.toUtf8());
    QCOMPARE(errors[0].Line, 2);
    QCOMPARE(errors[1].Text, QByteArray("Undefined variable $second"));
    QCOMPARE(errors[1].Line, 5);
    QCOMPARE(FReported.size(), 2);
    QCOMPARE(FReported[0].second, QByteArray("Undefined variable $first"));
    QCOMPARE(FReported[1].second, QByteArray("Undefined variable $second"));
}

void tst_phpengine::fatalErrorThenGoodRun()
{
    const QString bad = Script(QStringLiteral("fatal.php"), "<?php\necho 'before';\nno_such_function();\necho 'after';\n");
    QCOMPARE(FExec.RunFile(bad), QByteArray("before"));
    QCOMPARE(FExec.LastResult().Errors.size(), 1);
    QCOMPARE(FExec.LastResult().Errors[0].Type, etError);
    QVERIFY(FExec.LastResult().Errors[0].Text.contains("Call to undefined function no_such_function()"));
    QCOMPARE(FExec.LastResult().Errors[0].Line, 3);
    QCOMPARE(FExec.LastResult().ExitStatus, 255);

    const QString good = Script(QStringLiteral("good.php"), "<?php echo 6 * 7;");
    QCOMPARE(FExec.RunFile(good), QByteArray("42"));
    QVERIFY(FExec.LastResult().Errors.isEmpty());
    QCOMPARE(FExec.LastResult().ExitStatus, 0);

    // A missing script is the run's error, not the engine's end.
    FExec.RunFile(testsupport::sandboxDir() + QStringLiteral("/scripts/missing.php"));
    QVERIFY(!FExec.LastResult().Errors.isEmpty());
    QCOMPARE(FExec.LastResult().Errors.last().Type, etError);
    QCOMPARE(FExec.RunFile(good), QByteArray("42"));
}

void tst_phpengine::exitEndsOnlyItsRun()
{
    const QString s = Script(QStringLiteral("exit.php"),
                             "<?php\nregister_shutdown_function(function () { echo '|shutdown'; });\n"
                             "echo 'x';\nexit(3);\necho 'y';\n");
    QCOMPARE(FExec.RunFile(s), QByteArray("x|shutdown"));
    QCOMPARE(FExec.LastResult().ExitStatus, 3);
    QVERIFY(FExec.LastResult().Errors.isEmpty());
    const QString next = Script(QStringLiteral("after-exit.php"), "<?php echo 'next';");
    QCOMPARE(FExec.RunFile(next), QByteArray("next"));
    QCOMPARE(FExec.LastResult().ExitStatus, 0);
}

void tst_phpengine::timeLimitEndsEndlessRun_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("busy loop") << QByteArray("while (true) { }");
    QTest::newRow("short sleeps") << QByteArray("while (true) { usleep(1000); }");
    // Past the IDE's limit inside one long call, and past the script's own
    // limit (a profiling timer of the process): the run fails once the
    // call returns; the engine never ends the IDE.
    QTest::newRow("one long call past its own limit")
        << QByteArray("set_time_limit(1);\nwhile (true) { password_hash('x', PASSWORD_BCRYPT, ['cost' => 15]); }");
}

void tst_phpengine::timeLimitEndsEndlessRun()
{
    QFETCH(QByteArray, body);
    const QString endless =
        Script(QStringLiteral("endless.php"), "<?php\necho 'started';\n" + body + "\necho 'never';\n");
    QCOMPARE(FExec.RunFile(endless, 300), QByteArray("started"));
    QCOMPARE(FExec.LastResult().Errors.size(), 1);
    QCOMPARE(FExec.LastResult().Errors[0].Type, etError);
    QVERIFY(FExec.LastResult().Errors[0].Text.contains("Maximum execution time"));
    // The limit was the run's alone.
    const QString good = Script(QStringLiteral("after-limit.php"), "<?php usleep(400000); echo 'done';");
    QCOMPARE(FExec.RunFile(good), QByteArray("done"));
    QVERIFY(FExec.LastResult().Errors.isEmpty());
}

void tst_phpengine::parseErrorThenGoodRun()
{
    const QString s = Script(QStringLiteral("parse.php"), "<?php\necho 'a'\necho 'b';\n");
    QCOMPARE(FExec.RunFile(s), QByteArray());
    QCOMPARE(FExec.LastResult().Errors.size(), 1);
    QCOMPARE(FExec.LastResult().Errors[0].Type, etParse);
    QCOMPARE(FExec.LastResult().Errors[0].Line, 3);
    QCOMPARE(FExec.RunFile(Script(QStringLiteral("ok.php"), "<?php echo 'ok';")), QByteArray("ok"));
}

void tst_phpengine::nothingLeftForTheNextRun()
{
    const QString first = Script(QStringLiteral("first.php"),
                                 "<?php\n$leak = 1;\n$GLOBALS['other'] = 2;\ndefine('LEAK_CONST', 1);\n"
                                 "function leak_function() {}\nclass LeakClass {}\nini_set('precision', '3');\n"
                                 "echo $_SERVER['ONLY_FIRST'];\n");
    FExec.Variables.clear();
    FExec.SetVariable("ONLY_FIRST", "here");
    QCOMPARE(FExec.RunFile(first), QByteArray("here"));
    // The collection is the caller's: emptied, nothing of the first run's
    // variables reaches the second.
    FExec.Variables.clear();
    const QString second = Script(QStringLiteral("second.php"),
                                  "<?php\n"
                                  "echo isset($leak) || isset($other) ? 'globals' : 'clean', '|',\n"
                                  "  defined('LEAK_CONST') ? 'const' : '-', '|',\n"
                                  "  function_exists('leak_function') ? 'function' : '-', '|',\n"
                                  "  class_exists('LeakClass', false) ? 'class' : '-', '|',\n"
                                  "  ini_get('precision'), '|',\n"
                                  "  isset($_SERVER['ONLY_FIRST']) ? 'variable' : '-';\n");
    QCOMPARE(FExec.RunFile(second), QByteArray("clean|-|-|-|14|-"));
    QVERIFY(FExec.LastResult().Errors.isEmpty());
}

void tst_phpengine::windowRunsWhileAScriptRuns()
{
    // The script waits until the window's timer has run a few times and
    // left a sign: it can only see it when the window runs meanwhile.
    const QString sign = QDir(testsupport::sandboxDir()).filePath(QStringLiteral("ticked"));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks, &sign] {
        if (++ticks == 3)
            testsupport::writeFile(sign, "");
    });
    timer.start(20);
    const QByteArray code = "<?php $f = '" + sign.toUtf8()
        + "'; for ($i = 0; $i < 6000 && !file_exists($f); $i++) usleep(10000);"
          " echo file_exists($f) ? 'seen' : 'not seen';";
    const QString s = Script(QStringLiteral("waits.php"), code);
    QCOMPARE(FExec.RunFile(s), QByteArray("seen"));
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
}

TESSALY_TEST(tst_phpengine)
#include "tst_phpengine.moc"
