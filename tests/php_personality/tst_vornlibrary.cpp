// The component library shipped below the installation root: every PHP file
// passes php8.2's syntax check, a page holding one component of every class
// renders its HTML from the command line without a notice or deprecation,
// and a design-time script (properties set with escaped values, the
// component shown, its properties read back into registered variables)
// runs in the embedded engine; a value-list script walking a method's
// answer with each() runs from the command line; a form file's values
// beside CDATA sections are read whole at run time, their references as the
// designer reads them; a page posted back by a
// submit button runs that button's click handler, and only then; a data
// module's Service answers SOAP calls under a local server with the
// functions it offers, and says clearly that the soap extension is missing
// where it is; the reference pages describe the menus' items and the
// validator's effect on handlers.

#include "tests/common/TestSupport.h"

#include "designer/uEncodeDecode.h"
#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPIni.h"
#include "services/uCommon.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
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
    void formFileValuesBesideSections();
    void referencesReadAsTheDesignerReadsThem();
    void postedButtonRunsItsClickHandler_data();
    void postedButtonRunsItsClickHandler();
    void soapServiceAnswers();
    void soapServiceWithoutTheExtension();
    void referenceSaysWhatTheLibraryDoes_data();
    void referenceSaysWhatTheLibraryDoes();

private:
    // Writes the SOAP data module page and its form file; its folder.
    QString writeSoapModule();
    // Starts "php -S" on a free port serving the folder; its port, 0 when
    // it did not come up.
    quint16 startServer(QProcess &server, const QString &folder, const QStringList &options);
    // Runs the script with the library on the include path (and the
    // options, extensions among them); false (with a failure) when it did
    // not end or printed errors.
    bool runScript(const QString &script, QString &output, const QStringList &options = {});
    // Full path of the php8.2 program, found once in initTestCase and used for each PHP process
    // started here.
    QString FPhp;
    // Installation root. It serves as PHP's include path, which is how scripts find
    // "vorn/vorn.inc.php".
    QString FRoot;
};

void tst_vornlibrary::initTestCase()
{
    // A failure here makes Qt Test skip the remaining tests, so they can rely on both fields. A
    // missing php8.2 counts as a failure, while a missing soap extension only skips its own test.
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
    // Guards against an empty search: with a wrong root the loop below would check nothing and the
    // test would still pass.
    QVERIFY(files.size() >= 10);
    for (const QString &file : std::as_const(files)) {
        QString output;
        // The output of the check is used as the failure message, so it shows what PHP complained
        // about.
        QVERIFY2(testsupport::phpLint(file, &output), qPrintable(output));
    }
}

void tst_vornlibrary::pageWithEveryComponentRenders()
{
    QProcess php;
    // The php.ini is left out so that the machine's settings do not matter. All error levels are
    // reported, and they go to the error stream, which keeps them apart from the HTML and lets a
    // single notice fail the test.
    php.start(FPhp, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + FRoot,
                     QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
                     QStringLiteral("display_errors=stderr"),
                     QStringLiteral(VORN_FIXTURES) + QStringLiteral("/allcomponents.php")});
    QVERIFY(php.waitForFinished(30000));
    const QString errors = QString::fromUtf8(php.readAllStandardError());
    const QString html = QString::fromUtf8(php.readAllStandardOutput());
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(php.exitCode(), 0);
    // The doctype has to be the very first output; even a blank line printed earlier by an
    // included file would fail here.
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"")));
    // Each part is looked for on its own, and the failure message names the one that is missing.
    // The parts also show the escaping: a caption with angle brackets and a text with quotes have
    // to appear as entities in the attributes.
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
    // Starts from the current options but redirects the two folders, so the run uses the library
    // under test and keeps its user data in the sandbox.
    TPHPIniValues values = TPHPIniValues::FromOptions();
    values.InstallRoot = FRoot;
    values.UserDataDir = testsupport::sandboxDir() + QStringLiteral("/data/user/");
    const QString ini = WritePHPIniFile(values);
    TPHPEngine engine;
    // The engine takes the folder of the ini file, not the file itself.
    engine.IniPath = QFileInfo(ini).path();
    QList<QByteArray> errors;
    // Script errors arrive through this callback, not through the result of RunFile. They are
    // collected and checked before the HTML, because an error explains missing output better than
    // the HTML does.
    engine.OnScriptError = [&errors](TPHPEngine *, const QByteArray &text, TPHPErrorType, const QByteArray &, int) {
        errors << text;
    };
    TpsvPHP exec;
    // The engine is declared before exec, so it is destroyed after it and outlives the object that
    // points to it.
    exec.Engine = &engine;
    // The script follows one pattern per property: assign the text to $value, unserialize it if
    // the property currently holds an array, then set it. In PHP the caption is written with a
    // backslash before each quote and before the dollar sign, and it has to arrive as Say "hi" for
    // $5.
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
    // The variables that the script fills at its end are registered empty before the run, so that
    // their values can be read back afterwards.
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
    // Read back as the text "0", the same form in which the script set it, so a value survives the
    // way through the component.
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
    QString output;
    QVERIFY(runScript(script, output));
    QCOMPARE(output, QStringLiteral("Beta\nAlpha\n"));
}

bool tst_vornlibrary::runScript(const QString &script, QString &output, const QStringList &options)
{
    // The options go before the script name, since PHP passes whatever follows the name on to the
    // script as arguments.
    QProcess php;
    php.start(FPhp, QStringList{QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + FRoot,
                                QStringLiteral("-d"), QStringLiteral("error_reporting=-1"), QStringLiteral("-d"),
                                QStringLiteral("display_errors=stderr")}
                        + options + QStringList{script});
    // On this way out the output parameter is left as it was. In the other cases it is filled,
    // even when errors make the result false.
    if (!php.waitForFinished(30000)) {
        qWarning("php did not end");
        return false;
    }
    const QString errors = QString::fromUtf8(php.readAllStandardError());
    output = QString::fromUtf8(php.readAllStandardOutput());
    if (!errors.isEmpty())
        qWarning("%s", qPrintable(errors));
    // Success means that nothing was written to the error stream, where PHP is told to send its
    // messages of every level. The exit code is not looked at.
    return errors.isEmpty();
}

// A page's form file read at run time: a value is all of its text and CDATA
// sections in order, sections decoded, as the designer reads it; blanks
// beside a section are the file's layout.
void tst_vornlibrary::formFileValuesBesideSections()
{
    // The form file lies beside the page under the same base name, Page1.xml.php for Page1.php,
    // and the page passes its own path to loadResource. The three labels cover text before a
    // section, text between sections, and a section surrounded by line breaks.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/sections");
    testsupport::writeFile(folder + QStringLiteral("/Page1.xml.php"),
                           "<?php\n"
                           "<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\n"
                           "  <object class=\"Label\" name=\"Label1\" >\n"
                           "    <property name=\"Caption\">x<![CDATA[y]]></property>\n"
                           "  </object>\n"
                           "  <object class=\"Label\" name=\"Label2\" >\n"
                           "    <property name=\"Caption\"><![CDATA[1]]>2<![CDATA[3&amp;]]><![CDATA[&gt;]]></property>\n"
                           "  </object>\n"
                           "  <object class=\"Label\" name=\"Label3\" >\n"
                           "    <property name=\"Caption\">\n      <![CDATA[&lt;b&gt;]]>\n    </property>\n"
                           "  </object>\n"
                           "</object>\n"
                           "?>\n");
    const QString script = testsupport::writeFile(folder + QStringLiteral("/Page1.php"),
                                                  "<?php\n"
                                                  "require_once(\"vorn/vorn.inc.php\");\n"
                                                  "use_unit(\"forms.inc.php\");\n"
                                                  "use_unit(\"stdctrls.inc.php\");\n"
                                                  "class Page1 extends Page\n"
                                                  "{\n"
                                                  "}\n"
                                                  "$Page1 = new Page1();\n"
                                                  "$Page1->loadResource(__FILE__);\n"
                                                  "foreach (array('Label1', 'Label2', 'Label3') as $name) {\n"
                                                  "  echo $name, '=', $Page1->findComponent($name)->Caption, \"\\n\";\n"
                                                  "}\n");
    QString output;
    // Without a php.ini no extension is loaded from it, so dom, which the form reader needs, is
    // named here.
    QVERIFY(runScript(script, output, {QStringLiteral("-d"), QStringLiteral("extension=dom")}));
    // Label1 joins "x" and "y". Label2 joins 1, 2, "3&" and ">", the last two decoded from
    // entities. Label3 loses the blanks around its section, and its decoded text is a tag in plain
    // characters.
    QCOMPARE(output, QStringLiteral("Label1=xy\nLabel2=123&>\nLabel3=<b>\n"));
}

// Hand-edited references in a section: the run time reads each as the
// designer does (digits alone, at most 13 characters from "&" to ";"), so a
// page shows what its designer showed.
void tst_vornlibrary::referencesReadAsTheDesignerReadsThem()
{
    // The list probes the edges. Ten decimal digits make 13 characters from "&" to ";" and eleven
    // make 14; in hexadecimal the limit lies between nine and ten digits. 4294967361 is 2 to the
    // 32nd plus 65, so a number that wrapped at 32 bits would come out as "A". 1114112 is the
    // first number past Unicode and 55296 the first surrogate. In the first text the ampersand
    // entity before "lt;" may be decoded only once.
    const QStringList texts{QStringLiteral("&#65;&#x42;&eacute;&amp;lt;"), QStringLiteral("&#x 41;"),
                            QStringLiteral("&#65 ;"), QStringLiteral("&# 65;"), QStringLiteral("&#x+41;"),
                            QStringLiteral("&#+65;"), QStringLiteral("&#-65;"), QStringLiteral("&#0000000065;"),
                            QStringLiteral("&#00000000065;"), QStringLiteral("&#x000000041;"),
                            QStringLiteral("&#x0000000041;"), QStringLiteral("&#4294967361;"),
                            QStringLiteral("&#1114112;"), QStringLiteral("&#133;&#x85;"), QStringLiteral("&#0;"),
                            QStringLiteral("&#55296;"), QStringLiteral("a & b; c &nope; &&#65;")};
    QStringList encoded;
    // Base64 keeps each text on one line of the file and its bytes unchanged, whatever characters
    // it holds.
    for (const QString &text : texts)
        encoded << QString::fromLatin1(text.toUtf8().toBase64());
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/references");
    const QString list = testsupport::writeFile(folder + QStringLiteral("/texts.txt"), encoded.join(u'\n').toLatin1());
    const QString script = testsupport::writeFile(
        folder + QStringLiteral("/decode.php"),
        "<?php\n"
        "require_once(\"vorn/resources.inc.php\");\n"
        "foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $line) {\n"
        "  echo base64_encode(FormResourceReader::decode(base64_decode($line))), \"\\n\";\n"
        "}\n");
    // Started directly and not through runScript, because the script needs the list file as an
    // argument after its own name.
    QProcess php;
    php.start(FPhp, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("include_path=") + FRoot, script, list});
    QVERIFY(php.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(php.readAllStandardError()), QString());
    const QList<QByteArray> read = php.readAllStandardOutput().split('\n');
    // Each answer ends with a line break, so the split gives one part more than there are texts:
    // 18 for 17. This also keeps read.at(i) in range.
    QVERIFY(read.size() > texts.size());
    // No expected values are written down. The designer's own decoder is the measure, so changing
    // a rule on one side means changing it on the other as well.
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(read.at(i))), EncodeDecode().Decode(texts.at(i)));
}

// "handled" is the line the click handler prints, empty when no handler may run. The last row
// posts the same field as the first but with GET, so the presence of the field alone must not be
// enough.
void tst_vornlibrary::postedButtonRunsItsClickHandler_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("posted");
    QTest::addColumn<QString>("handled");
    QTest::newRow("posted by the button") << "POST" << "Button1" << "clicked by Button1";
    QTest::newRow("posted by another field") << "POST" << "Edit1" << "";
    QTest::newRow("button without handler") << "POST" << "Button2" << "";
    QTest::newRow("plain request") << "GET" << "Button1" << "";
}

void tst_vornlibrary::postedButtonRunsItsClickHandler()
{
    QFETCH(QString, method);
    QFETCH(QString, posted);
    QFETCH(QString, handled);
    // The request as the web server hands it to the page.
    const QString script = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/page/posted.php"),
        QStringLiteral("<?php\n"
                       "$_SERVER['REQUEST_METHOD'] = '%1';\n"
                       "$_POST = array('%2' => 'x');\n"
                       "require_once (\"vorn/vorn.inc.php\");\n"
                       "use_unit (\"forms.inc.php\");\n"
                       "use_unit (\"stdctrls.inc.php\");\n"
                       "class Page1 extends Page\n"
                       "{\n"
                       "  function Button1Click($sender, $params) { echo 'clicked by ' . $sender->Name . \"\\n\"; }\n"
                       "}\n"
                       "$Page1 = new Page1();\n"
                       "$Page1->Name = 'Page1';\n"
                       "foreach (array('Button1', 'Button2') as $name) {\n"
                       "  $button = new Button($Page1);\n"
                       "  $button->Name = $name;\n"
                       "}\n"
                       "$Page1->findComponent('Button1')->OnClick = 'Button1Click';\n"
                       "$Page1->show();\n")
            .arg(method, posted)
            .toUtf8());
    QString html;
    QVERIFY(runScript(script, html));
    // Looks for the words anywhere in the page, so a handler that ran when it should not have is
    // noticed wherever its output landed.
    QCOMPARE(html.contains(QLatin1String("clicked by")), !handled.isEmpty());
    // The handler has to run before the page prints its own HTML, so its line comes first in the
    // output. The name in it comes from $sender, which shows that the button itself was passed.
    if (!handled.isEmpty())
        QVERIFY(html.startsWith(handled + QLatin1Char('\n')));
    // The buttons sit in the page's form, which posts back to the page.
    const int form = html.indexOf(QLatin1String("<form id=\"Page1_form\" method=\"post\" action=\"\""));
    QVERIFY(form >= 0);
    QVERIFY(html.indexOf(QLatin1String("id=\"Button1\""), form) > form);
    QVERIFY(html.indexOf(QLatin1String("</form>"), form) > html.indexOf(QLatin1String("id=\"Button2\""), form));
}

QString tst_vornlibrary::writeSoapModule()
{
    // The class has three methods but Functions lists only add and greet, so secret exists without
    // being offered. The line printed at the very end shows that the script ran on past
    // loadResource, which the plain request of the other SOAP test relies on.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/soap");
    testsupport::writeFile(folder + QStringLiteral("/SoapModule.php"),
                           "<?php\n"
                           "require_once(\"vorn/vorn.inc.php\");\n"
                           "use_unit(\"forms.inc.php\");\n"
                           "use_unit(\"webservices.inc.php\");\n"
                           "class SoapModule extends DataModule\n"
                           "{\n"
                           "    public $Service1 = null;\n"
                           "    function add($a, $b) { return $a + $b; }\n"
                           "    function greet($name) { return 'Hello, ' . $name; }\n"
                           "    function secret() { return 'not offered'; }\n"
                           "}\n"
                           "global $application;\n"
                           "global $SoapModule;\n"
                           "$SoapModule=new SoapModule($application);\n"
                           "$SoapModule->loadResource(__FILE__);\n"
                           "echo 'no SOAP request';\n"
                           "?>\n");
    // The form file as the designer writes it: Functions as serialize() text.
    testsupport::writeFile(folder + QStringLiteral("/SoapModule.xml.php"),
                           "<?php\n"
                           "<object class=\"SoapModule\" name=\"SoapModule\" baseclass=\"DataModule\">\n"
                           "  <property name=\"Name\">SoapModule</property>\n"
                           "  <object class=\"Service\" name=\"Service1\" >\n"
                           "    <property name=\"Functions\"><![CDATA[a:2:{i:0;s:3:\"add\";i:1;s:5:\"greet\";}]]></property>\n"
                           "    <property name=\"Name\">Service1</property>\n"
                           "  </object>\n"
                           "</object>\n"
                           "?>\n");
    return folder;
}

quint16 tst_vornlibrary::startServer(QProcess &server, const QString &folder, const QStringList &options)
{
    // The port is free at this moment but not reserved, so another program could take it before
    // PHP does.
    const quint16 port = testsupport::freeLoopbackPort();
    // Both streams are merged so that the callers can show everything the server said with a
    // single readAll when it fails to come up.
    server.setProcessChannelMode(QProcess::MergedChannels);
    // The include path lists the current folder and the library root, separated by a colon. The
    // options come first, so extensions are set before the server switch.
    server.start(FPhp, options + QStringList{QStringLiteral("-d"), QStringLiteral("include_path=.:") + FRoot,
                                             QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port),
                                             QStringLiteral("-t"), folder});
    if (!server.waitForStarted(30000))
        return 0;
    // A started process is not yet listening, so an actual connection is tried each time.
    const auto listening = [port] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return socket.waitForConnected(1000);
    };
    // Also ends when the process has stopped, for example because the port was taken, so that such
    // a failure does not cost the full 30 seconds.
    QTest::qWaitFor([&] { return listening() || server.state() == QProcess::NotRunning; }, 30000);
    // Both conditions are needed: if another program holds the port, a connection succeeds
    // although this server has already ended.
    return server.state() == QProcess::Running && listening() ? port : 0;
}

void tst_vornlibrary::soapServiceAnswers()
{
    // The probe runs with the machine's own php.ini, and so does the server below, which gets no
    // options. Both therefore see the same extensions.
    QProcess probe;
    probe.start(FPhp, {QStringLiteral("-r"), QStringLiteral("echo class_exists('SoapClient') ? 'yes' : 'no';")});
    QVERIFY(probe.waitForFinished(30000));
    if (probe.readAllStandardOutput() != "yes")
        QSKIP("PHP's soap extension (php8.2-soap) is not installed");
    const QString folder = writeSoapModule();
    QProcess server;
    const quint16 port = startServer(server, folder, {});
    QVERIFY2(port, server.readAll().constData());
    // The client works without a WSDL, which is why it has to state location and uri itself. With
    // exceptions on, the refusal of secret arrives as a SoapFault whose message is printed.
    const QString client = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/soapclient.php"),
        QStringLiteral("<?php\n"
                       "$c = new SoapClient(null, ['location' => 'http://127.0.0.1:%1/SoapModule.php',\n"
                       "                           'uri' => 'urn:SoapModule', 'exceptions' => true]);\n"
                       "echo $c->add(2, 3), '|', $c->greet('Ann'), '|';\n"
                       "try { $c->secret(); } catch (SoapFault $f) { echo $f->getMessage(); }\n")
            .arg(port)
            .toUtf8());
    QProcess php;
    php.start(FPhp, {client});
    QVERIFY(php.waitForFinished(60000));
    const QString output = QString::fromUtf8(php.readAllStandardOutput() + php.readAllStandardError());
    // Three parts in one line: 2 + 3 = 5, the greeting, and the refusal, which has to name the
    // function asked for. Errors of the client are appended to the same text, so they would break
    // the comparison.
    QCOMPARE(output, QStringLiteral("5|Hello, Ann|The service offers no function \"secret\"."));
    // The built-in server runs until it is stopped, so it is killed and waited for before its
    // QProcess goes out of scope.
    server.kill();
    server.waitForFinished(10000);
}

void tst_vornlibrary::soapServiceWithoutTheExtension()
{
    const QString folder = writeSoapModule();
    QProcess server;
    // No ini file: PHP's own extensions but soap; the form reader needs dom.
    const quint16 port = startServer(server, folder,
                                     {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("extension=xml"),
                                      QStringLiteral("-d"), QStringLiteral("extension=dom")});
    QVERIFY2(port, server.readAll().constData());
    // The request is sent by hand over HTTP, so this test does not depend on the client side
    // having the soap extension. With ignore_errors the body is returned even for status 500;
    // otherwise file_get_contents would give false and the message would be lost. The script
    // prints status line, body and the answer to a plain GET, separated by bars.
    const QString client = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/soappost.php"),
        QStringLiteral("<?php\n"
                       "$context = stream_context_create(['http' => ['method' => 'POST', 'ignore_errors' => true,\n"
                       "    'header' => \"Content-Type: text/xml\\r\\nSOAPAction: \\\"urn:SoapModule#add\\\"\\r\\n\",\n"
                       "    'content' => '<?xml version=\"1.0\"?><Envelope/>']]);\n"
                       "$body = file_get_contents('http://127.0.0.1:%1/SoapModule.php', false, $context);\n"
                       "echo $http_response_header[0], '|', $body, '|';\n"
                       "echo file_get_contents('http://127.0.0.1:%1/SoapModule.php');\n")
            .arg(port)
            .toUtf8());
    QProcess php;
    php.start(FPhp, {client});
    QVERIFY(php.waitForFinished(60000));
    const QString output = QString::fromUtf8(php.readAllStandardOutput() + php.readAllStandardError());
    // Spaces on both sides make sure the number is the status code in the status line and not part
    // of some other number.
    QVERIFY2(output.contains(QStringLiteral(" 500 ")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("The service Service1 cannot answer: PHP's soap extension is not installed")),
             qPrintable(output));
    // A plain request is the page's own business.
    QVERIFY2(output.endsWith(QStringLiteral("|no SOAP request")), qPrintable(output));
    server.kill();
    server.waitForFinished(10000);
}

void tst_vornlibrary::referenceSaysWhatTheLibraryDoes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("row");  // a property's row; empty: the class's description
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QString>("never");
    // The words are searched in the page's HTML source, so they are written as they stand there,
    // with entities for the arrow's angle bracket and for the apostrophe.
    QTest::newRow("validator: handlers run") << "FormValidator" << ""
        << QStringList{"A failed rule stops no event", "if (!$this-&gt;FormValidator1-&gt;IsValid)"} << "";
    QTest::newRow("validator's rules") << "FormValidator" << "Rules" << QStringList{"check IsValid in it"} << "";
    QTest::newRow("menu: clicked item") << "MainMenu" << ""
        << QStringList{"ClickedItem", "$this-&gt;MainMenu1-&gt;ClickedItem", "OnClick"} << "";
    QTest::newRow("menu's items") << "MainMenu" << "Items" << QStringList{"Items editor", "ImageIndex"} << "";
    QTest::newRow("menu's images") << "MainMenu" << "Images" << QStringList{"ImageList"} << "";
    // The only row with a forbidden word: the description has to say that the caption is not shown
    // and must not mention "Label".
    QTest::newRow("menu's caption") << "MainMenu" << "Caption" << QStringList{"Not shown", "items&#039; captions"}
                                    << "Label";
}

// The reference pages F1 opens describe what the library does.
void tst_vornlibrary::referenceSaysWhatTheLibraryDoes()
{
    QFETCH(QString, page);
    QFETCH(QString, row);
    QFETCH(QStringList, says);
    QFETCH(QString, never);
    QFile file(FRoot + QStringLiteral("/help/vorn/English/Vorn/") + page + QStringLiteral(".html"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString html = QString::fromUtf8(file.readAll());
    // Both patterns are non-greedy and let the dot match line breaks. Without a row name the part
    // runs from the heading to the first paragraph that starts with "Unit:", otherwise from the
    // table row with that property's id to its first closing tag.
    const QRegularExpression part(row.isEmpty() ? QStringLiteral("<h1>.*?<p>Unit:")
                                                : QStringLiteral("<tr id=\"methodget%1\">.*?</tr>").arg(row),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QString text = part.match(html).captured(0);
    // An empty part has to fail here, because the check for a forbidden word would pass on an
    // empty text. The message shows the whole page, which helps when the markup has changed.
    QVERIFY2(!text.isEmpty(), qPrintable(html));
    for (const QString &words : says)
        QVERIFY2(text.contains(words), qPrintable(words + QStringLiteral(" not in ") + text));
    if (!never.isEmpty())
        QVERIFY2(!text.contains(never), qPrintable(text));
}

TESSALY_TEST(tst_vornlibrary)
#include "tst_vornlibrary.moc"
