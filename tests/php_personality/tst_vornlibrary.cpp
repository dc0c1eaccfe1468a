// The component library shipped below the installation root: every PHP file
// passes php8.2's syntax check, a page holding one component of every class
// renders its HTML from the command line without a notice or deprecation,
// and a design-time script (properties set with escaped values, the
// component shown, its properties read back into registered variables)
// runs in the embedded engine; a value-list script walking a method's
// answer with each() runs from the command line.

#include "tests/common/TestSupport.h"

#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPIni.h"
#include "shell/services/uCommon.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

class tst_vornlibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFilePassesTheSyntaxCheck();
    void pageWithEveryComponentRenders();
    void designScriptInTheEngine();
    void valueListScript();

private:
    QString FPhp;
    QString FRoot;
};

void tst_vornlibrary::initTestCase()
{
    FPhp = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY2(!FPhp.isEmpty(), "php8.2 is needed");
    FRoot = GetInstallRoot();
    QVERIFY(QFileInfo::exists(FRoot + QStringLiteral("/vorn/vorn.inc.php")));
}

void tst_vornlibrary::everyFilePassesTheSyntaxCheck()
{
    QStringList files;
    for (const QString &folder : {FRoot + QStringLiteral("/vorn"), FRoot + QStringLiteral("/scripts")}) {
        QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    QVERIFY(files.size() >= 10);
    for (const QString &file : std::as_const(files)) {
        QString output;
        QVERIFY2(testsupport::phpLint(file, &output), qPrintable(output));
    }
}

void tst_vornlibrary::pageWithEveryComponentRenders()
{
    QProcess php;
    php.start(FPhp, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + FRoot,
                     QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
                     QStringLiteral("display_errors=stderr"),
                     QStringLiteral(VORN_FIXTURES) + QStringLiteral("/allcomponents.php")});
    QVERIFY(php.waitForFinished(30000));
    const QString errors = QString::fromUtf8(php.readAllStandardError());
    const QString html = QString::fromUtf8(php.readAllStandardOutput());
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(php.exitCode(), 0);
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"")));
    for (const char *part :
         {"<title>All components</title>", "<input type=\"submit\" id=\"Button1\"", "value=\"Press &lt;me&gt;\"",
          "<div id=\"Label1\"", "color: #FF0000;", ">Hello</div>", "<input type=\"text\" id=\"Edit1\"",
          "value=\"a &quot;quoted&quot; text\"", "<textarea id=\"Memo1\"", "one\ntwo</textarea>",
          "<input type=\"checkbox\" id=\"CheckBox1\" name=\"CheckBox1\" checked=\"checked\"",
          "<select size=\"2\" id=\"ListBox1\"", "<option value=\"b\">Beta</option>", "<select id=\"ComboBox1\"",
          "<div id=\"Panel1\"", "<img id=\"Image1\" src=\"logo.png\"", "<table id=\"DBGrid1\"",
          "left: 8px; top: 8px;", "<meta name=\"viewport\"", "<div id=\"MPage1\""})
        QVERIFY2(html.contains(QLatin1String(part)), part);
    // Non-visual components print nothing on the page.
    QVERIFY(!html.contains(QLatin1String("Timer")));
    QVERIFY(!html.contains(QLatin1String("Database1")));
}

void tst_vornlibrary::designScriptInTheEngine()
{
    TPHPIniValues values = TPHPIniValues::FromOptions();
    values.InstallRoot = FRoot;
    values.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/user/");
    const QString ini = WritePHPIniFile(values);
    TPHPEngine engine;
    engine.IniPath = QFileInfo(ini).path();
    QList<QByteArray> errors;
    engine.OnScriptError = [&errors](TPHPEngine *, const QByteArray &text, TPHPErrorType, const QByteArray &, int) {
        errors << text;
    };
    TpsvPHP exec;
    exec.Engine = &engine;
    const QString script = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/page/~render.php"),
        "<?php\n"
        "require_once (\"vorn/vorn.inc.php\");\n"
        "use_unit (\"stdctrls.inc.php\");\n"
        "global $exceptions_enabled;\n"
        "$exceptions_enabled=false;\n"
        "$Button1=new Button();\n"
        "$Button1->ControlState=csDesigning;\n"
        "\n"
        "$value=\"Button1\";\n"
        "if (is_array($Button1->Name)) $value=unserialize($value);\n"
        "$Button1->Name=$value;\n"
        "$value=\"Say \\\"hi\\\" for \\$5\";\n"
        "if (is_array($Button1->Caption)) $value=unserialize($value);\n"
        "$Button1->Caption=$value;\n"
        "$value=\"0\";\n"
        "if (is_array($Button1->Visible)) $value=unserialize($value);\n"
        "$Button1->Visible=$value;\n"
        "$Button1->Font->setColor(\"#0000FF\");\n"
        "\n"
        "$Button1->loaded();\n"
        "$Button1->dumpHeaderCode();\n"
        "$Button1->show();\n"
        "\n"
        "$Button1_Name=$Button1->Name;\n"
        "$Button1_Caption=$Button1->Caption;\n"
        "$Button1_Visible=$Button1->Visible;\n"
        "$Button1_Font_setColor=$Button1->Font->getColor();\n");
    for (const char *name : {"Button1_Name", "Button1_Caption", "Button1_Visible", "Button1_Font_setColor"})
        exec.SetVariable(name, QByteArray());
    exec.SetVariable("SCRIPT_FILENAME", QFile::encodeName(script));
    exec.SetVariable("FOR_PREVIEW", "1");
    const QString html = QString::fromUtf8(exec.RunFile(script));
    QVERIFY2(errors.isEmpty(), errors.value(0).constData());
    // A hidden control still shows in the designer.
    QVERIFY2(html.contains(QLatin1String("value=\"Say &quot;hi&quot; for $5\"")), qPrintable(html));
    QVERIFY(html.contains(QLatin1String("color: #0000FF;")));
    QCOMPARE(exec.VariableValue("Button1_Name"), QByteArray("Button1"));
    QCOMPARE(exec.VariableValue("Button1_Caption"), QByteArray("Say \"hi\" for $5"));
    QCOMPARE(exec.VariableValue("Button1_Visible"), QByteArray("0"));
    QCOMPARE(exec.VariableValue("Button1_Font_setColor"), QByteArray("#0000FF"));
}

void tst_vornlibrary::valueListScript()
{
    // The object inspector's values of a "Class::method" entry: the method's
    // list walked with reset() and each().
    const QString script = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/page/~values.php"),
        "<?php\n"
        "require_once (\"vorn/vorn.inc.php\");\n"
        "use_unit (\"stdctrls.inc.php\");\n"
        "$ListBox1=new ListBox();\n"
        "$ListBox1->Items=array('b' => 'Beta', 'a' => 'Alpha');\n"
        "$ListBox1->loaded();\n"
        "$output=$ListBox1->Items;\n"
        "if (is_array($output)) {\n"
        "reset($output);\n"
        "while (list($k,$v)=each($output)) {\n"
        "if (is_array($v)) echo $v['Name'].\"\\n\";\n"
        "else echo $v.\"\\n\";\n"
        "}\n"
        "}\n"
        "?>\n");
    QProcess php;
    php.start(FPhp, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + FRoot,
                     QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
                     QStringLiteral("display_errors=stderr"), script});
    QVERIFY(php.waitForFinished(30000));
    const QString errors = QString::fromUtf8(php.readAllStandardError());
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(QString::fromUtf8(php.readAllStandardOutput()), QStringLiteral("Beta\nAlpha\n"));
}

TESSALY_TEST(tst_vornlibrary)
#include "tst_vornlibrary.moc"
