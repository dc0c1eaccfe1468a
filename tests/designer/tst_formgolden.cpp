// Form files of pages built from the component library's own class
// information, compared byte for byte with golden files: a page kept in the
// legacy code page (the example: a button with a font colour and a click
// handler, a caption in Cyrillic), a data module with a database, a table
// and a data source linked to it, and a mobile page with its device lines.
// Each file reads back into the same text, shows nothing of itself when
// PHP is asked to run it,
// and the page and data module run through php8.2 with the library's
// loader, printing their components.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uFormFile.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A page whose root and components take the library's class information.
struct TLibraryPage
{
    TLibraryPage(const QString &name, const QString &baseClass, bool utf8)
        : Form(std::make_unique<TDesignForm>())
        , Module(std::make_unique<TRecordingModule>())
    {
        auto *root = new TDesignComponent(nullptr);
        root->SetDesignClassName(baseClass);
        root->SetRequires(DesignServices().ComponentUnit(baseClass));
        DesignServices().LoadClassInfo(root);
        root->SetDesignClassName(name);
        root->SetBaseClass(baseClass);
        Form->SetRootComponent(root, true);
        Form->SetModule(Module.get());
        Form->SetUtf8(utf8);
        root->SetName(name);
        root->SetInitialized(true);
        Root = root;
    }
    TDesignComponent *Add(const QString &className, const QString &name, QWidget *parent = nullptr)
    {
        TDesignComponent *c = Form->CreateComponent(className);
        c->SetParentControl(parent ? parent : Form.get());
        c->SetName(name);
        c->SetInitialized(true);
        return c;
    }
    std::unique_ptr<TDesignForm> Form;
    TDesignComponent *Root = nullptr;
    std::unique_ptr<TRecordingModule> Module;
};

// The unit code of a new page, with the fields and handlers its components
// need.
QByteArray UnitCode(const QString &name, const QString &baseClass, const QString &body, bool show,
                    const QString &after = QString())
{
    QString code = QStringLiteral("<?php\nrequire_once(\"vorn/vorn.inc.php\");\n//Includes\n"
                                  "use_unit(\"forms.inc.php\");\nuse_unit(\"extctrls.inc.php\");\n"
                                  "use_unit(\"stdctrls.inc.php\");\nuse_unit(\"db.inc.php\");\n\n//Class definition\n"
                                  "class %1 extends %2\n{\n%3}\n\nglobal $application;\n\nglobal $%1;\n\n"
                                  "//Creates the form\n$%1=new %1($application);\n\n//Read from resource file\n"
                                  "$%1->loadResource(__FILE__);\n\n")
                       .arg(name, baseClass, body);
    if (show)
        code += QStringLiteral("//Shows the form\n$%1->show();\n\n").arg(name);
    code += after + QStringLiteral("?>\n");
    return code.toUtf8();
}

}  // namespace

class tst_formgolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void page();
    void dataModule();
    void mobilePage();

private:
    // Writes the page's form file, compares it with the golden file, checks
    // its syntax and reads it back into the same text.
    void CheckGolden(TLibraryPage &page, const QString &unitFile, const QString &golden);
    QString RunPhp(const QString &unitFile);
    TIdeFixture *FIde = nullptr;
    QString FFolder;
};

void tst_formgolden::initTestCase()
{
    FIde = new TIdeFixture();
    FIde->php->RegisterPackages();
    QVERIFY(!DesignServices().ComponentUnit("Button").isEmpty());
    FFolder = testsupport::sandboxDir() + QStringLiteral("/golden/");
    QDir().mkpath(FFolder);
}

void tst_formgolden::cleanupTestCase()
{
    delete FIde;
}

void tst_formgolden::CheckGolden(TLibraryPage &page, const QString &unitFile, const QString &golden)
{
    const QString formFile = FormFileName(unitFile);
    QString error;
    QVERIFY2(TFormFile::WriteFormFile(page.Form.get(), formFile, "(default)", &error), qPrintable(error));
    const QByteArray written = ReadAll(formFile);
    const QByteArray expected = ReadAll(QStringLiteral(DESIGNER_FIXTURES "/") + golden);
    if (written != expected && !qEnvironmentVariableIsEmpty("TESSALY_GOLDEN_OUT")) {
        QFile out(qEnvironmentVariable("TESSALY_GOLDEN_OUT") + QLatin1Char('/') + golden);
        if (out.open(QIODevice::WriteOnly))
            out.write(written);
    }
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(expected));
    // Asked for through the web server, PHP refuses the file without
    // printing any of it (it holds passwords of database components).
    const QString served = RunPhp(formFile);
    for (const QString &line : TFormFile::GetFormText(page.Form.get(), "(default)").mid(1)) {
        const int start = int(line.indexOf(QLatin1Char('>')));
        const QString value = line.mid(start + 1, line.indexOf(QLatin1String("</")) - start - 1);
        if (value.size() > 3)
            QVERIFY2(!served.contains(value), qPrintable(served));
    }

    TLibraryPage again(page.Root->Name(), page.Root->BaseClass(), page.Form->IsUtf8());
    again.Module->Written = page.Module->Written;
    TFormFile::LoadFormFile(again.Form.get(), formFile, true);
    QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"),
             TFormFile::GetFormText(page.Form.get(), "(default)"));
    QCOMPARE(again.Form->ComponentCount(), page.Form->ComponentCount());
}

QString tst_formgolden::RunPhp(const QString &unitFile)
{
    const QString php = testsupport::findProgram("php8.2");
    if (php.isEmpty())
        return QString();
    const QString root = GetInstallRoot();
    QProcess process;
    process.setWorkingDirectory(QFileInfo(unitFile).path());
    process.start(php, {"-d", "include_path=" + root + ":" + root + "/vorn", "-d", "display_errors=1", "-d",
                        "error_reporting=-1", unitFile});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

void tst_formgolden::page()
{
    TLibraryPage page("Unit1", "Page", false);
    page.Root->SetPropertyValue("Caption", QStringLiteral("Заказы"));
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetBounds(16, 24, 75, 25);
    button->SetPropertyValue("Caption", "Save & close");
    button->SetPropertyValue("Font.Color", "#FF0000");
    SetDesignComponentEvent(button, "OnClick", "Button1Click");
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(8, 64, 200, 80);
    TDesignComponent *label = page.Add("Label", "Label1", panel);
    label->SetBounds(4, 4, 120, 13);
    label->SetPropertyValue("Caption", "Total:\nall <b>items</b>");
    page.Add("Timer", "Timer1")->move(240, 16);

    const QString unit = testsupport::writeFile(
        FFolder + "page/unit1.php",
        UnitCode("Unit1", "Page",
                 "    public $Button1 = null;\n    public $Label1 = null;\n"
                 "    function Button1Click($sender, $params)\n    {\n    }\n",
                 true));
    CheckGolden(page, unit, "page.xml.php");
    QString lint;
    QVERIFY2(testsupport::phpLint(unit, &lint), qPrintable(lint));
    const QString output = RunPhp(unit);
    if (output.isEmpty())
        QSKIP("no php8.2");
    QVERIFY2(output.contains("<title>Заказы</title>"), qPrintable(output));
    QVERIFY2(output.contains("id=\"Button1\" name=\"Button1\" value=\"Save &amp; close\""), qPrintable(output));
    QVERIFY2(output.contains("color: #FF0000;"), qPrintable(output));
    // A label's caption is HTML (its editor is the HTML editor).
    QVERIFY2(output.contains("Total:\nall <b>items</b>"), qPrintable(output));
    QVERIFY2(output.contains("id=\"Panel1\""), qPrintable(output));
    QVERIFY2(!output.contains("Warning") && !output.contains("Deprecated"), qPrintable(output));
}

void tst_formgolden::dataModule()
{
    TLibraryPage module("DataModule1", "DataModule", true);
    TDesignComponent *database = module.Add("Database", "Database1");
    database->move(24, 24);
    database->SetPropertyValue("DatabaseName", "shop");
    database->SetPropertyValue("UserName", "shop");
    // The library reads the password from the file like any property.
    database->SetPropertyValue("UserPassword", "s3cr\xc3\xa9t");
    TDesignComponent *table = module.Add("Table", "Table1");
    table->move(96, 24);
    table->SetPropertyValue("Database", "Database1");
    table->SetPropertyValue("TableName", "orders");
    TDesignComponent *source = module.Add("Datasource", "Datasource1");
    source->move(168, 24);
    source->SetPropertyValue("DataSet", "Table1");
    SetDesignComponentEvent(module.Root, "OnCreate", "DataModule1Create");

    const QString unit = testsupport::writeFile(
        FFolder + "data/unit2.php",
        UnitCode("DataModule1", "DataModule",
                 "    public $Database1 = null;\n    public $Table1 = null;\n    public $Datasource1 = null;\n",
                 false,
                 "echo 'read: ', $DataModule1->Database1->UserPassword, ' ', $DataModule1->Table1->TableName, ' ',\n"
                 "    $DataModule1->Datasource1->readDataSetObject()->TableName, \"\\n\";\n"));
    CheckGolden(module, unit, "datamodule.xml.php");
    const QString output = RunPhp(unit);
    if (output.isEmpty())
        QSKIP("no php8.2");
    QVERIFY2(output.contains(QStringLiteral("read: s3cr\u00e9t orders orders")), qPrintable(output));
}

void tst_formgolden::mobilePage()
{
    TLibraryPage page("MPage1", "MPage", true);
    page.Module->Written = {"<property name=\"DesignConfigName\">Phone</property>",
                            "<property name=\"DesignConfigWidth\">320</property>",
                            "<property name=\"DesignConfigHeight\">480</property>",
                            "<property name=\"UseBackground\">1</property>"};
    // In a UTF-8 file the page's own values are entity-encoded all the
    // same; its components keep their characters.
    page.Root->SetPropertyValue("Caption", QStringLiteral("Größer »"));
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetBounds(10, 10, 300, 40);
    button->SetPropertyValue("Caption", QStringLiteral("Größer »"));
    SetDesignComponentJSEvent(button, "jsOnClick", "grow");
    const QString unit = testsupport::writeFile(FFolder + "mobile/unit3.php", "<?php\n?>\n");
    CheckGolden(page, unit, "mobilepage.xml.php");
}

TESSALY_TEST(tst_formgolden)
#include "tst_formgolden.moc"
