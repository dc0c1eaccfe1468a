// The form file: names beside the unit, the written text line by line
// (frame, object lines, groups, icons, defaults left out, Booleans, events,
// module lines, translation files), the bytes (CR LF, UTF-8 without
// byte-order mark or the legacy code page with entities), and reading back:
// a table of values that must come back unchanged in both encodings,
// attributes that come back unchanged, translations, unknown components of
// a translation, components of classes the library does not have (kept as
// read), values of text beside CDATA sections, reading again without
// duplicates, damaged and hostile files (the reproducers in fixtures/damaged,
// nesting beyond the limit).

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"

#include "designer/uEncodeDecode.h"
#include "designer/uFormFile.h"
#include "php_personality/uPHPSourceModule.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// A path below the sandbox whose folder exists.
QString Sandbox(const QString &name)
{
    const QString path = testsupport::sandboxDir() + QStringLiteral("/forms/") + name;
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The example page: one button with a font colour and a click handler.
void FillExample(TPage &page)
{
    page.Root->SetPropertyValue("Caption", "Unit1");
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetBounds(16, 24, 75, 25);
    button->SetPropertyValue("Font.Color", "#FF0000");
    SetDesignComponentEvent(button, "OnClick", "Button1Click");
}

// A component with a picture: the render cache keeps a text instead.
class TPictureComponent : public TDesignComponent
{
public:
    using TDesignComponent::TDesignComponent;
    int Renders = 0;
    QString Picture = QStringLiteral("picture");
    void Render() override { ++Renders; }
    bool SaveRenderCache(const QString &fileName) override
    {
        return !testsupport::writeFile(fileName, Picture.toUtf8()).isEmpty();
    }
    bool LoadRenderCache(const QString &fileName) override
    {
        Picture = QString::fromUtf8(ReadAll(fileName));
        return Picture != QLatin1String("damaged");
    }
};

void UsePictures(TPage &page)
{
    page.Form->SetComponentFactory([](TDesignForm *form, const QString &className) -> TDesignComponent * {
        auto *c = new TPictureComponent(form);
        c->SetDesignClassName(className);
        c->SetRequires(DesignServices().ComponentUnit(className));
        DesignServices().LoadClassInfo(c);
        return c;
    });
}

}  // namespace

class tst_formfile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void writtenText();
    void bytesAndSniffers();
    void iconsGroupsAndModuleLines();
    void roundTrip_data();
    void roundTrip();
    void handlerRoundTrip();
    void translations();
    void unknownComponentOfATranslation();
    void readAgainWithoutDuplicates();
    void renderCache();
    void handlersBeforeSaving();
    void clearingManyEntries();
    void damagedFiles_data();
    void damagedFiles();
    void reproducers_data();
    void reproducers();
    void attributesRoundTrip_data();
    void attributesRoundTrip();
    void nestingLimit_data();
    void nestingLimit();
    void faultNamesItsLine_data();
    void faultNamesItsLine();
    void unknownClassKeptAsRead();
    void arraysOfEarlierVersions_data();
    void arraysOfEarlierVersions();
    void valuesBesideSections_data();
    void valuesBesideSections();
    void placeholderWrittenBackAsRead_data();
    void placeholderWrittenBackAsRead();
    void childBoundsSurviveRoundTrip();

private:
    std::unique_ptr<TFakeLibrary> FLibrary;
    QStringList FMessages;
    QStringList FNotes;
    QStringList FUnknownClasses;
};

void tst_formfile::init()
{
    FLibrary = std::make_unique<TFakeLibrary>();
    FMessages.clear();
    FNotes.clear();
    FUnknownClasses.clear();
    TFormFile::OnMissingComponent() = [this](const QString &message) { FMessages << message; };
    TFormFile::OnReadNote() = [this](const QString &note) { FNotes << note; };
    TFormFile::OnUnknownClasses() = [this](const QString &message) { FUnknownClasses << message; };
}

void tst_formfile::cleanup()
{
    FLibrary.reset();
}

void tst_formfile::fileNames_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("read");
    QTest::newRow("main") << "/p/unit1.php" << "" << "/p/unit1.xml.php" << "(default)";
    QTest::newRow("default") << "/p/unit1.php" << "(default)" << "/p/unit1.xml.php" << "(default)";
    QTest::newRow("language") << "/p/unit1.php" << "es" << "/p/unit1.es.xml.php" << "es";
    // Such a unit's form file reads as a translation of unit.php.
    QTest::newRow("second extension") << "/p/unit.inc.php" << "" << "/p/unit.inc.xml.php" << "inc";
    QTest::newRow("dotted folder") << "/p.q/unit1.php" << "de" << "/p.q/unit1.de.xml.php" << "de";
}

void tst_formfile::fileNames()
{
    QFETCH(QString, unit);
    QFETCH(QString, language);
    QFETCH(QString, form);
    QFETCH(QString, read);
    QCOMPARE(FormFileName(unit, language), form);
    QCOMPARE(FormFileLanguage(form), read);
}

void tst_formfile::writtenText()
{
    TPage page("Unit1", "Page", false);
    FillExample(page);
    const QStringList expected = {
        "<?php",
        "<object class=\"Unit1\" name=\"Unit1\" baseclass=\"Page\">",
        "  <property name=\"Caption\">Unit1</property>",
        "  <property name=\"Name\">Unit1</property>",
        "  <object class=\"Button\" name=\"Button1\" >",
        "    <property name=\"Caption\">Button1</property>",
        "    <property name=\"Font\">",
        "    <property name=\"Color\">#FF0000</property>",
        "    </property>",
        "    <property name=\"Height\">25</property>",
        "    <property name=\"Left\">16</property>",
        "    <property name=\"Name\">Button1</property>",
        "    <property name=\"Top\">24</property>",
        "    <property name=\"Width\">75</property>",
        "    <property name=\"Default\">0</property>",
        "    <property name=\"OnClick\">Button1Click</property>",
        "  </object>",
        "</object>",
        "?>",
    };
    QCOMPARE(TFormFile::GetFormText(page.Form.get(), "(default)"), expected);
}

void tst_formfile::bytesAndSniffers()
{
    for (const bool utf8 : {true, false}) {
        TPage page("Unit1", "Page", utf8);
        FillExample(page);
        page.Add("Label", "Label1")->SetPropertyValue("Caption", QStringLiteral("Größe €"));
        page.Module->Written = {QStringLiteral("<property name=\"DesignConfigName\">Téléphone</property>")};
        const QString file = Sandbox(utf8 ? "utf8/unit1.xml.php" : "legacy/unit1.xml.php");
        testsupport::writeFile(file, "old");
        QString error;
        QVERIFY2(TFormFile::WriteFormFile(page.Form.get(), file, "(default)", &error), qPrintable(error));
        const QByteArray bytes = ReadAll(file);
        QVERIFY(bytes.startsWith("<?php\r\n<object "));
        QVERIFY(bytes.endsWith("</object>\r\n?>\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        if (utf8) {
            QVERIFY(bytes.contains(QStringLiteral("<![CDATA[Größe €]]>").toUtf8()));
        } else {
            // Entities only: the legacy file holds no byte above 127.
            QVERIFY(bytes.contains("<![CDATA[Gr&ouml;&szlig;e &euro;]]>"));
            QVERIFY(bytes.contains("T&#233;l&#233;phone"));
            for (const char c : bytes)
                QVERIFY(uchar(c) < 0x80);
        }
        // What the project model and the page-kind sniffer read.
        QCOMPARE(TPHPSourceModule::GetFormBaseClass(file), QStringLiteral("Page"));
        QVERIFY(bytes.split('\n').at(1).contains("name=\"Unit1\""));
    }
}

void tst_formfile::iconsGroupsAndModuleLines()
{
    TPage page("MPage1", "MPage");
    page.Module->Written = {"<property name=\"DesignConfigName\">Phone</property>",
                            "<property name=\"DesignConfigWidth\">320</property>"};
    TDesignComponent *timer = page.Add("Timer", "Timer1");
    timer->move(40, 50);
    timer->SetPropertyValue("Interval", "500");
    TDesignComponent *panel = page.Add("Panel", "Panel1");
    panel->SetBounds(0, 0, 300, 200);
    TDesignComponent *button = page.Add("Button", "Button1", panel);
    button->SetPropertyValue("Font.Color", "red");
    button->SetPropertyValue("Font.Size", "12px");
    SetDesignComponentJSEvent(button, "jsOnClick", "clicked");
    const QStringList lines = TFormFile::GetFormText(page.Form.get(), "(default)");
    const int root = int(lines.indexOf("<object class=\"MPage1\" name=\"MPage1\" baseclass=\"MPage\">"));
    QCOMPARE(root, 1);
    // The module's lines come first, as the module wrote them.
    QCOMPARE(lines.at(2), QStringLiteral("<property name=\"DesignConfigName\">Phone</property>"));
    QCOMPARE(lines.at(3), QStringLiteral("<property name=\"DesignConfigWidth\">320</property>"));
    // An icon's place at 2 x (2 + 2) blanks, its properties at 4.
    const int t = int(lines.indexOf("  <object class=\"Timer\" name=\"Timer1\" >"));
    QVERIFY(t > 0);
    QCOMPARE(lines.at(t + 1), QStringLiteral("        <property name=\"Left\">40</property>"));
    QCOMPARE(lines.at(t + 2), QStringLiteral("        <property name=\"Top\">50</property>"));
    QCOMPARE(lines.at(t + 3), QStringLiteral("    <property name=\"Interval\">500</property>"));
    // Font.Color and Font.Size in one group although Font.Family (the
    // default) lies between them; the JavaScript event with its prefix.
    const int b = int(lines.indexOf("    <object class=\"Button\" name=\"Button1\" >"));
    QVERIFY(b > t);
    QCOMPARE(lines.mid(b + 2, 4), QStringList({"      <property name=\"Font\">", "      <property name=\"Color\">red</property>",
                                              "      <property name=\"Size\">12px</property>", "      </property>"}));
    QVERIFY(lines.contains("      <property name=\"jsOnClick\">clicked</property>"));
    QCOMPARE(lines.at(lines.size() - 3), QStringLiteral("  </object>"));

    // Near the container's edge, narrower than the class's width.
    TDesignComponent *edge = page.Add("Button", "Button2", panel);
    edge->SetBounds(250, 150, 40, 30);
    QCOMPARE(edge->Bounds(), QRect(250, 150, 40, 30));

    // Read back: the icon keeps its place, the group its dotted names.
    const QString file = Sandbox("mobile/mpage1.xml.php");
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), file, "(default)"));
    TPage again("MPage1", "MPage");
    again.Module->Written = page.Module->Written;
    TFormFile::LoadFormFile(again.Form.get(), file, true);
    TDesignComponent *timer2 = again.Form->FindComponent("Timer1");
    QVERIFY(timer2);
    QCOMPARE(timer2->pos(), QPoint(40, 50));
    TDesignComponent *button2 = again.Form->FindComponent("Button1");
    QCOMPARE(button2->parentWidget(), again.Form->FindComponent("Panel1"));
    QCOMPARE(button2->PropertyValue("Font.Size"), QStringLiteral("12px"));
    QCOMPARE(button2->JSEvents().Values("jsOnClick"), QStringLiteral("clicked"));
    QCOMPARE(again.Form->FindComponent("Button2")->Bounds(), QRect(250, 150, 40, 30));
    QCOMPARE(again.Module->Read, QStringList({"DesignConfigName=Phone", "DesignConfigWidth=320"}));
    QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"),
             TFormFile::GetFormText(page.Form.get(), "(default)"));
}

void tst_formfile::roundTrip_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::newRow("less-than") << "Caption" << "a<b" << "a<b";
    QTest::newRow("pound entity text") << "Caption" << "&pound;" << "&pound;";
    QTest::newRow("less-than entity text") << "Caption" << "&lt;" << "&lt;";
    QTest::newRow("section end") << "Caption" << "x]]>y" << "x]]>y";
    QTest::newRow("cyrillic") << "Caption" << QStringLiteral("Привет") << QStringLiteral("Привет");
    QTest::newRow("line break") << "Caption" << "one\ntwo" << "one\\ntwo";
    QTest::newRow("backslashes and quotes") << "Hint" << "C:\\temp\\a \"b\" 'c'" << "C:\\temp\\a \"b\" 'c'";
    QTest::newRow("backslash and n") << "Caption" << "C:\\new" << "C:\\\\new";
    QTest::newRow("backslash before a line break") << "Hint" << "a\\\nb\\" << "a\\\\\\nb\\";
    QTest::newRow("array with backslash and n") << "Hint" << "a:1:{i:0;s:15:\"Saved in C:\\new\";}"
                                                << "a:1:{i:0;s:15:\"Saved in C:\\\\new\";}";
    QTest::newRow("ellipsis and quotes") << "Hint" << QStringLiteral("… “q” ™") << QStringLiteral("… “q” ™");
    QTest::newRow("no-break space") << "Hint" << QStringLiteral("a\u00a0b") << QStringLiteral("a\u00a0b");
    QTest::newRow("default left out") << "Color" << "" << "";
    QTest::newRow("Boolean true") << "Default" << "true" << "true";
    QTest::newRow("Boolean false") << "Visible" << "0" << "false";
    QTest::newRow("numeric text") << "Caption" << "&#65;" << "&#65;";
    QTest::newRow("dotted") << "Font.Color" << "#00FF00" << "#00FF00";
    QTest::newRow("empty without default") << "Default" << "" << "";
    QTest::newRow("U+FEFF inside") << "Caption" << QStringLiteral("a\uFEFFb") << QStringLiteral("a\uFEFFb");
    QTest::newRow("U+FEFF first") << "Hint" << QStringLiteral("\uFEFFab") << QStringLiteral("\uFEFFab");
    QTest::newRow("U+FEFF alone") << "Caption" << QStringLiteral("\uFEFF") << QStringLiteral("\uFEFF");
}

void tst_formfile::roundTrip()
{
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, stored);
    for (const bool utf8 : {true, false}) {
        TPage page("Unit1", "Page", utf8);
        TDesignComponent *button = page.Add("Button", "Button1");
        button->SetPropertyValue(property, value);
        const QString file = Sandbox(QStringLiteral("trip/unit%1.xml.php").arg(utf8));
        QVERIFY(TFormFile::WriteFormFile(page.Form.get(), file, "(default)"));
        const QString text = QString::fromUtf8(ReadAll(file));
        if (property == QLatin1String("Color"))
            QVERIFY(!text.contains("\"Color\""));
        if (property == QLatin1String("Default") && !value.isEmpty())
            QVERIFY(text.contains("<property name=\"Default\">1</property>"));
        TPage again("Unit1", "Page", utf8);
        TFormFile::LoadFormFile(again.Form.get(), file, true);
        TDesignComponent *read = again.Form->FindComponent("Button1");
        QVERIFY(read);
        QCOMPARE(read->PropertyValue(property), stored);
        QCOMPARE(read->Properties().ToStringList(), button->Properties().ToStringList());
        QCOMPARE(read->Bounds(), button->Bounds());
        QVERIFY(read->Initialized());
    }
}

// What an event holds comes back as written, U+FEFF too (the name of a
// handler the user typed is not checked).
void tst_formfile::handlerRoundTrip()
{
    const QString handler = QStringLiteral("\uFEFFButton1\uFEFFClick");
    for (const bool utf8 : {true, false}) {
        TPage page("Unit1", "Page", utf8);
        TDesignComponent *button = page.Add("Button", "Button1");
        SetDesignComponentEvent(button, "OnClick", handler);
        SetDesignComponentJSEvent(button, "jsOnClick", handler);
        const QString file = Sandbox(QStringLiteral("handlers/unit%1.xml.php").arg(utf8));
        QVERIFY(TFormFile::WriteFormFile(page.Form.get(), file, "(default)"));
        TPage again("Unit1", "Page", utf8);
        TFormFile::LoadFormFile(again.Form.get(), file, true);
        TDesignComponent *read = again.Form->FindComponent("Button1");
        QCOMPARE(read->Events().Values("OnClick"), handler);
        QCOMPARE(read->JSEvents().Values("jsOnClick"), handler);
    }
}

void tst_formfile::translations()
{
    TPage page("Unit1", "Page", false);
    FillExample(page);
    TDesignComponent *button = page.Form->FindComponent("Button1");
    page.Add("Label", "Label1")->SetPropertyValue("Caption", "Name:");
    page.Root->SwitchLanguage("es");
    button->SetPropertyValue("Caption", QStringLiteral("Añadir"));
    page.Root->SwitchLanguage("(default)");
    const QStringList es = TFormFile::GetFormText(page.Form.get(), "es");
    // Only what differs from the default language; no Name, no events, but
    // every object line.
    // The page's Language names the file's language.
    QCOMPARE(es, QStringList({"<?php", "<object class=\"Unit1\" name=\"Unit1\" baseclass=\"Page\">",
                              "  <property name=\"Language\">es</property>",
                              "  <object class=\"Button\" name=\"Button1\" >",
                              "    <property name=\"Caption\"><![CDATA[A&ntilde;adir]]></property>", "  </object>",
                              "  <object class=\"Label\" name=\"Label1\" >", "  </object>", "</object>", "?>"}));

    // The default language's file does not name its language.
    QVERIFY(!TFormFile::GetFormText(page.Form.get(), "(default)").join('\n').contains("Language"));
    const QString unit = Sandbox("lang/unit1.php");
    testsupport::writeFile(unit, "<?php ?>");
    TFormFile::SavePage(page.Form.get(), unit);
    QVERIFY(QFile::exists(Sandbox("lang/unit1.es.xml.php")));
    QCOMPARE(TranslationFormFiles(unit), QStringList{Sandbox("lang/unit1.es.xml.php")});

    TPage again("Unit1", "Page", false);
    TFormFile::LoadPage(again.Form.get(), unit);
    QVERIFY(FMessages.isEmpty());
    TDesignComponent *button2 = again.Form->FindComponent("Button1");
    QCOMPARE(again.Root->Language(), QStringLiteral("(default)"));
    QCOMPARE(button2->PropertyValue("Caption"), QStringLiteral("Button1"));
    QCOMPARE(button2->LanguageProperties("es")->Values("Caption"), QStringLiteral("Añadir"));
    QCOMPARE(again.Root->LanguageNames(), QStringList({"(default)", "es"}));
    // Written back the same.
    QCOMPARE(TFormFile::GetFormText(again.Form.get(), "es"), es);
    QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"),
             TFormFile::GetFormText(page.Form.get(), "(default)"));
}

void tst_formfile::unknownComponentOfATranslation()
{
    const QString unit = Sandbox("unknown/unit.php");
    testsupport::writeFile(unit, "<?php ?>");
    TPage page("Unit1", "Page");
    FillExample(page);
    TFormFile::SavePage(page.Form.get(), unit);
    testsupport::writeFile(Sandbox("unknown/unit.fr.xml.php"),
                           "<?php\r\n<object class=\"OldName\" name=\"OldName\" baseclass=\"Page\">\r\n"
                           "  <object class=\"Button\" name=\"Ghost\" >\r\n"
                           "    <property name=\"Caption\">Boo</property>\r\n"
                           "    <object class=\"Label\" name=\"Ghost2\" >\r\n"
                           "      <property name=\"Caption\">Boo2</property>\r\n"
                           "    </object>\r\n"
                           "  </object>\r\n"
                           "  <object class=\"Button\" name=\"button1\" >\r\n"
                           "    <property name=\"Caption\">Bouton</property>\r\n"
                           "    <property name=\"Name\">Renamed</property>\r\n"
                           "    <object class=\"Button\" name=\"Button1\" >\r\n"
                           "    </object>\r\n"
                           "  </object>\r\n"
                           "</object>\r\n?>\r\n");
    TPage again("Unit1", "Page");
    TFormFile::LoadPage(again.Form.get(), unit);
    QCOMPARE(again.Root->Name(), QStringLiteral("Unit1"));
    QCOMPARE(FMessages.size(), 2);
    QCOMPARE(FMessages.first(), TFormFile::MissingComponentMessage());
    // A translation neither renames nor moves a component.
    TDesignComponent *button = again.Form->FindComponent("Button1");
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    QCOMPARE(button->parentWidget(), again.Form.get());
    QCOMPARE(button->LanguageProperties("fr")->Values("Caption"), QStringLiteral("Bouton"));
    QCOMPARE(button->LanguageProperties("fr")->Values("Name"), QStringLiteral("Button1"));
    // Nothing of the unknown objects reached another component.
    QCOMPARE(again.Root->LanguageProperties("fr")->Values("Caption"), QStringLiteral("Unit1"));
    QCOMPARE(again.Form->ComponentCount(), 1);
}

void tst_formfile::readAgainWithoutDuplicates()
{
    TPage page("Unit1", "Page");
    FillExample(page);
    page.Root->SetPropertyValue("Color", "#EEEEEE");
    const QString file = Sandbox("again/unit1.xml.php");
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), file, "(default)"));
    const QStringList written = TFormFile::GetFormText(page.Form.get(), "(default)");
    // Changed in memory, then the file is read again.
    page.Add("Label", "Label9");
    page.Root->SetPropertyValue("Color", "#000000");
    page.Root->SwitchLanguage("es");
    TFormFile::LoadFormFile(page.Form.get(), file, true);
    QCOMPARE(page.Form->ComponentCount(), 1);
    QCOMPARE(page.Root->Language(), QStringLiteral("(default)"));
    QCOMPARE(page.Root->LanguageNames(), QStringList{"(default)"});
    QCOMPARE(TFormFile::GetFormText(page.Form.get(), "(default)"), written);
    // A value the file leaves out is the class default again.
    page.Root->SetPropertyValue("Color", "");
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), file, "(default)"));
    page.Root->SetPropertyValue("Color", "#123456");
    TFormFile::LoadFormFile(page.Form.get(), file, true);
    QCOMPARE(page.Root->PropertyValue("Color"), QString());
}

void tst_formfile::renderCache()
{
    TPage page("Unit1", "Page");
    UsePictures(page);
    TDesignComponent *button = page.Add("Button", "Button1");
    button->SetBounds(8, 16, 75, 25);
    page.Root->SwitchLanguage("es");
    page.Root->SwitchLanguage("(default)");
    const QString unit = Sandbox("cache/unit1.php");
    testsupport::writeFile(unit, "<?php ?>");
    TFormFile::SavePage(page.Form.get(), unit);
    const QString cached = RenderCacheFileName(page.Form.get(), button, "(default)");
    QVERIFY2(cached.contains(QStringLiteral("/Unit1_Button1_(default)_")) && cached.endsWith(".bmp"),
             qPrintable(cached));
    QVERIFY(QFile::exists(cached));
    QVERIFY(QFile::exists(RenderCacheFileName(page.Form.get(), button, "es")));
    // Another value is another picture.
    const QString before = RenderCacheFileName(page.Form.get(), button, "(default)");
    const QString caption = button->PropertyValue("Caption");
    button->SetPropertyValue("Caption", "Changed");
    QVERIFY(RenderCacheFileName(page.Form.get(), button, "(default)") != before);
    button->SetPropertyValue("Caption", caption);
    QCOMPARE(RenderCacheFileName(page.Form.get(), button, "(default)"), before);

    // Loading takes the picture instead of rendering.
    TPage again("Unit1", "Page");
    UsePictures(again);
    TFormFile::LoadPage(again.Form.get(), unit);
    auto *read = static_cast<TPictureComponent *>(again.Form->FindComponent("Button1"));
    QCOMPARE(read->Renders, 0);
    QCOMPARE(read->Picture, QStringLiteral("picture"));
    // A damaged or missing picture only costs a render.
    testsupport::writeFile(cached, "damaged");
    TFormFile::LoadPage(again.Form.get(), unit);
    QCOMPARE(static_cast<TPictureComponent *>(again.Form->FindComponent("Button1"))->Renders, 1);
    QFile::remove(cached);
    TFormFile::LoadPage(again.Form.get(), unit);
    QCOMPARE(static_cast<TPictureComponent *>(again.Form->FindComponent("Button1"))->Renders, 1);
}

void tst_formfile::handlersBeforeSaving()
{
    TPage page("Unit1", "Page");
    TDesignComponent *button = page.Add("Button", "Button1");
    TDesignComponent *other = page.Add("Button", "Button2");
    SetDesignComponentEvent(button, "OnClick", "Button1Click");
    SetDesignComponentEvent(other, "OnClick", "Button1Click");
    SetDesignComponentEvent(page.Root, "OnCreate", "Unit1Create");
    SetDesignComponentJSEvent(button, "jsOnClick", "Button1JSClick");
    // Empty handlers removed from the source leave no event naming them.
    TFormFile::ClearRemovedHandlers(page.Form.get(), {"button1click"}, false);
    TFormFile::ClearRemovedHandlers(page.Form.get(), {"Button1JSClick"}, true);
    QCOMPARE(button->Events().Values("OnClick"), QString());
    QCOMPARE(other->Events().Values("OnClick"), QString());
    QCOMPARE(button->JSEvents().Values("jsOnClick"), QString());
    QCOMPARE(page.Root->Events().Values("OnCreate"), QStringLiteral("Unit1Create"));
    QVERIFY(button->Events().IndexOfName("OnClick") >= 0);
    // Items of array properties name handlers too (an action's OnExecute):
    // the entries naming a removed one are emptied, nothing else changes
    // (a caption that reads like the name, the other action, a text that
    // is no array it can read).
    TDesignComponent *actions = page.Add("ActionList", "ActionList1");
    const QString kept = QStringLiteral("i:1;a:2:{s:4:\"Name\";s:4:\"Save\";s:9:\"OnExecute\";s:11:\"SaveExecute\";}}");
    actions->Properties().SetValues("Actions", QStringLiteral("a:2:{i:0;a:3:{s:7:\"Caption\";s:12:\"GreetExecute\";"
                                                              "s:4:\"Name\";s:5:\"Greet\";s:9:\"OnExecute\";"
                                                              "s:12:\"GreetExecute\";}")
                                                   + kept);
    const QString damaged = QStringLiteral("a:1:{i:0;a:1:{s:9:\"OnExecute\";s:40:\"GreetExecute\";}}");
    actions->Properties().SetValues("Other", damaged);
    // A count no text could hold, which added to its place overflows.
    const QString huge =
        QStringLiteral("a:1:{i:0;a:1:{s:9:\"OnExecute\";s:9223372036854775807:\"GreetExecute\";}}");
    actions->Properties().SetValues("Huge", huge);
    TFormFile::ClearRemovedHandlers(page.Form.get(), {"greetexecute"}, false);
    QCOMPARE(actions->PropertyValue("Actions"),
             QStringLiteral("a:2:{i:0;a:3:{s:7:\"Caption\";s:12:\"GreetExecute\";s:4:\"Name\";s:5:\"Greet\";"
                            "s:9:\"OnExecute\";s:0:\"\";}")
                 + kept);
    QCOMPARE(actions->PropertyValue("Other"), damaged);
    QCOMPARE(actions->PropertyValue("Huge"), huge);
    // A handler the Actions editor made ("?>", blank lines, "<?php") is
    // removed as an empty JavaScript handler: its entries are cleared in
    // that pass too.
    TFormFile::ClearRemovedHandlers(page.Form.get(), {"SaveExecute"}, true);
    const QString cleared = QStringLiteral("a:2:{i:0;a:3:{s:7:\"Caption\";s:12:\"GreetExecute\";s:4:\"Name\";"
                                           "s:5:\"Greet\";s:9:\"OnExecute\";s:0:\"\";}i:1;a:2:{s:4:\"Name\";"
                                           "s:4:\"Save\";s:9:\"OnExecute\";s:0:\"\";}}");
    QCOMPARE(actions->PropertyValue("Actions"), cleared);

    // A handler the source lacks: Yes clears, No keeps, Cancel aborts. An
    // action's OnExecute is asked about as its property's.
    SetDesignComponentEvent(button, "OnClick", "Gone");
    SetDesignComponentEvent(other, "OnClick", "Gone2");
    actions->Properties().SetValues(
        "Actions", QStringLiteral("a:1:{i:0;a:2:{s:4:\"Name\";s:4:\"Save\";s:9:\"OnExecute\";s:11:\"SaveExecute\";}}"));
    {
        TPromptScript prompts;
        prompts.Answer(mrNo).Answer(mrYes).Answer(mrYes);
        TFormFile::CheckEventHandlers(page.Form.get(), {"Gone2", "x"});
        QCOMPARE(prompts.Asked().size(), 3);
        QCOMPARE(prompts.Asked().at(0).text,
                 QStringLiteral("The Unit1Create method referenced by Unit1.OnCreate does not exist. Remove the reference?"));
        QCOMPARE(prompts.Asked().at(1).buttons, mbYesNoCancel | mbHelp);
        QCOMPARE(prompts.Asked().at(2).text, QStringLiteral("The SaveExecute method referenced by "
                                                            "ActionList1.Actions does not exist. Remove the reference?"));
    }
    QCOMPARE(page.Root->Events().Values("OnCreate"), QStringLiteral("Unit1Create"));
    QCOMPARE(button->Events().Values("OnClick"), QString());
    QCOMPARE(other->Events().Values("OnClick"), QStringLiteral("Gone2"));
    QCOMPARE(actions->PropertyValue("Actions"),
             QStringLiteral("a:1:{i:0;a:2:{s:4:\"Name\";s:4:\"Save\";s:9:\"OnExecute\";s:0:\"\";}}"));
    TPromptScript prompts;
    prompts.Answer(mrCancel);
    QVERIFY_THROWS_EXCEPTION(EAbort, TFormFile::CheckEventHandlers(page.Form.get(), {}));
}

// An array of 1,200,000 entries each naming the removed handler: every one
// is emptied, in one pass over the text (an entry replaced in place moves
// all that follows it, the square of the count in all).
void tst_formfile::clearingManyEntries()
{
    constexpr int count = 1'200'000;
    TPage page("Unit1", "Page");
    TDesignComponent *actions = page.Add("ActionList", "ActionList1");
    QString value = QStringLiteral("a:%1:{").arg(count);
    QString expected = value;
    value.reserve(count * 18 + 16);
    expected.reserve(count * 17 + 16);
    for (int i = 0; i < count; ++i) {
        value += QLatin1String("s:2:\"On\";s:1:\"h\";");
        expected += QLatin1String("s:2:\"On\";s:0:\"\";");
    }
    value += u'}';
    expected += u'}';
    actions->Properties().SetValues("Actions", value);
    value.clear();
    TFormFile::ClearRemovedHandlers(page.Form.get(), {"h"}, false);
    QVERIFY(actions->PropertyValue("Actions") == expected);
}

void tst_formfile::damagedFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("frame only") << QByteArray("<?php\r\n?>\r\n");
    QTest::newRow("not closed") << QByteArray("<?php\r\n<object class=\"P\" name=\"Unit1\">\r\n?>\r\n");
    QTest::newRow("not an object") << QByteArray("<?php\r\n<thing/>\r\n?>\r\n");
    QTest::newRow("object without class")
        << QByteArray("<?php\r\n<object class=\"P\" name=\"Unit1\">\r\n<object name=\"Button1\"/>\r\n"
                      "</object>\r\n?>\r\n");
    QTest::newRow("bad component name")
        << QByteArray("<?php\r\n<object class=\"P\" name=\"Unit1\">\r\n<object class=\"Button\" name=\"a b\"/>\r\n"
                      "</object>\r\n?>\r\n");
}

void tst_formfile::damagedFiles()
{
    QFETCH(QByteArray, content);
    const QString file = testsupport::writeFile(Sandbox("damaged/unit1.xml.php"), content);
    TPage page("Unit1", "Page");
    QVERIFY_THROWS_EXCEPTION(EFormFileError, TFormFile::LoadFormFile(page.Form.get(), file, true));
    QVERIFY(!FLibrary->Loading);
    QVERIFY_THROWS_EXCEPTION(EFormFileError, TFormFile::LoadFormFile(page.Form.get(), Sandbox("none.xml.php"), true));
}

// The reproducers of damaged and hostile form files, each read as a
// page's main file: refused with a message naming the fault, or read (and
// written and read again into the same text), with what the reader noted.
void tst_formfile::reproducers_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("baseClass");
    QTest::addColumn<QString>("refusal");      // empty: the file is read
    QTest::addColumn<QString>("component");    // a component read, its
    QTest::addColumn<QString>("property");     // property's value,
    QTest::addColumn<QString>("value");
    QTest::addColumn<QPoint>("position");      // and its place
    QTest::addColumn<QString>("note");         // what the reader noted
    QTest::newRow("formfile-caption-feff-roundtrip") << "formfile-caption-feff-roundtrip.xml.php" << "Page" << ""
                                                     << "Button1" << "Caption" << QStringLiteral("a\uFEFFb")
                                                     << QPoint(0, 0) << "";
    QTest::newRow("formfile-class-attribute-cr-roundtrip")
        << "formfile-class-attribute-cr-roundtrip.xml.php" << "Page"
        << "The class \"Page\\r1\" of the object \"Page1\" is not a PHP identifier." << "" << "" << ""
        << QPoint() << "";
    QTest::newRow("formfile-lowercase-name-property")
        << "formfile-lowercase-name-property.xml.php" << "Page" << "'not a name' is not a valid component name"
        << "" << "" << "" << QPoint() << "";
    QTest::newRow("formfile-qrect-left-2147483647")
        << "formfile-qrect-left-2147483647.xml.php" << "Page" << "" << "Button1" << "Left" << "32767"
        << QPoint(32767, 0)
        << "Button1.Left is 2147483647, beyond what the design surface shows (-32767 to 32767); read as 32767.";
    QTest::newRow("formfile-qrect-iconic-top-2147483647")
        << "formfile-qrect-iconic-top-2147483647.xml.php" << "DataModule" << "" << "Timer1" << "Name" << "Timer1"
        << QPoint(0, 32767)
        << "Timer1.Top is 2147483647, beyond what the design surface shows (-32767 to 32767); read as 32767.";
    // Arrays of an earlier version claiming counts past their bytes: kept
    // as text, unmended (the line feed is held as "\n").
    QTest::newRow("crash-array-string-count-int64max-overflow")
        << "crash-array-string-count-int64max-overflow.xml.php" << "Page" << "" << "Button1" << "Caption"
        << "a:1:{i:0;s:9223372036854775807:\"a\\nb\";}" << QPoint(0, 0) << "";
    QTest::newRow("ubsan-array-count-int64max-times-two")
        << "ubsan-array-count-int64max-times-two.xml.php" << "Page" << "" << "Button1" << "Caption"
        << "a:9223372036854775807:{\\n}" << QPoint(0, 0) << "";
    // Text beside CDATA sections: all of the content, in order.
    QTest::newRow("mismatch-text-beside-cdata-dropped, text first")
        << "mismatch-text-beside-cdata-dropped.xml.php" << "Page" << "" << "Zork1" << "a" << "xy" << QPoint(0, 0)
        << "";
    QTest::newRow("mismatch-text-beside-cdata-dropped, text between")
        << "mismatch-text-beside-cdata-dropped.xml.php" << "Page" << "" << "Zork1" << "c" << "123" << QPoint(0, 0)
        << "";
    // 100,000 "&" and no ";": each "&" is text, read in one pass.
    QTest::newRow("cdata-ampersands-without-semicolons")
        << "cdata-ampersands-without-semicolons.xml.php" << "Page" << "" << "Button1" << "Caption"
        << QString(100'000, u'&') << QPoint(0, 0) << "";
}

void tst_formfile::reproducers()
{
    QFETCH(QString, file);
    QFETCH(QString, baseClass);
    QFETCH(QString, refusal);
    QFETCH(QString, component);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QPoint, position);
    QFETCH(QString, note);
    const QString fixture = QStringLiteral(DESIGNER_FIXTURES "/damaged/") + file;
    QVERIFY(QFile::exists(fixture));
    for (const bool utf8 : {true, false}) {
        const QString copy = testsupport::writeFile(Sandbox(QStringLiteral("reproducers/%1/").arg(utf8) + file),
                                                    ReadAll(fixture));
        TPage page(baseClass == QLatin1String("Page") ? "Page1" : "DataModule1", baseClass, utf8);
        FNotes.clear();
        if (!refusal.isEmpty()) {
            try {
                TFormFile::LoadFormFile(page.Form.get(), copy, true);
                QFAIL("the file was read");
            } catch (const EFormFileError &e) {
                QVERIFY2(e.Message().contains(refusal), qPrintable(e.Message()));
            }
            QVERIFY(!FLibrary->Loading);
            continue;
        }
        TFormFile::LoadFormFile(page.Form.get(), copy, true);
        TDesignComponent *read = page.Form->FindComponent(component);
        QVERIFY(read);
        QCOMPARE(read->PropertyValue(property), value);
        QCOMPARE(read->pos(), position);
        QCOMPARE(FNotes, note.isEmpty() ? QStringList() : QStringList{copy + QStringLiteral(": ") + note});
        // Written, read again, written again: the same text, the same value.
        const QStringList first = TFormFile::GetFormText(page.Form.get(), "(default)");
        const QString written = Sandbox(QStringLiteral("reproducers/%1/again.xml.php").arg(utf8));
        QVERIFY(TFormFile::WriteFormFile(page.Form.get(), written, "(default)"));
        TPage again(page.Root->Name(), baseClass, utf8);
        TFormFile::LoadFormFile(again.Form.get(), written, true);
        QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"), first);
        QCOMPARE(again.Form->FindComponent(component)->PropertyValue(property), value);
        QCOMPARE(again.Form->FindComponent(component)->pos(), position);
    }
}

// The writer's attributes read back as they were: tabs, line breaks and
// carriage returns are references, never raw (a reader turns raw ones into
// spaces).
void tst_formfile::attributesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("carriage return") << QStringLiteral("Page\r1");
    QTest::newRow("line feed") << QStringLiteral("Page\n1");
    QTest::newRow("tab") << QStringLiteral("Page\t1");
    QTest::newRow("all three and blanks") << QStringLiteral(" a\r\n\tb ");
    QTest::newRow("byte-order mark") << QStringLiteral("\uFEFFPage1\uFEFF");
    QTest::newRow("markup") << QStringLiteral("<a href=\"x\">&amp;</a>'");
}

void tst_formfile::attributesRoundTrip()
{
    QFETCH(QString, text);
    for (const bool utf8 : {true, false}) {
        TPage page("Page1", "Page", utf8);
        page.Root->SetDesignClassName(text);
        page.Root->SetBaseClass(text);
        const QStringList lines = TFormFile::GetFormText(page.Form.get(), "(default)");
        const QString header = lines.at(1);
        for (const QChar raw : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t')})
            QVERIFY2(!header.contains(raw), qPrintable(header));
        // As the file holds it (the legacy code page's file is ASCII).
        const QString stored = QString::fromUtf8(TFormFile::FormBytes(page.Form.get(), {header + "</object>"}));
        QDomDocument document;
        QVERIFY2(document.setContent(stored), qPrintable(stored));
        QCOMPARE(document.documentElement().attribute("class"), text);
        QCOMPARE(document.documentElement().attribute("baseclass"), text);
        QCOMPARE(document.documentElement().attribute("name"), QStringLiteral("Page1"));
    }
}

// Elements nest 512 deep at most, as in the IDE's other readers; a deeper
// file is refused before any tree is built of it, however deep it goes.
void tst_formfile::nestingLimit_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("read");
    QTest::newRow("512") << 512 << true;
    QTest::newRow("513") << 513 << false;
    QTest::newRow("200000") << 200000 << false;
}

void tst_formfile::nestingLimit()
{
    QFETCH(int, depth);
    QFETCH(bool, read);
    // The page's object, then property groups inside each other.
    QByteArray text = "<?php\r\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\r\n";
    for (int i = 1; i < depth; ++i)
        text += "<property name=\"G\">";
    text += "x";
    for (int i = 1; i < depth; ++i)
        text += "</property>";
    text += "\r\n</object>\r\n?>\r\n";
    const QString file = testsupport::writeFile(Sandbox("nesting/unit1.xml.php"), text);
    TPage page("Page1", "Page");
    if (read) {
        TFormFile::LoadFormFile(page.Form.get(), file, true);
        return;
    }
    try {
        TFormFile::LoadFormFile(page.Form.get(), file, true);
        QFAIL("the file was read");
    } catch (const EFormFileError &e) {
        // The deep groups stand on the file's third line.
        QVERIFY2(e.Message().startsWith(QStringLiteral("The elements nest deeper than 512 levels (line 3)")),
                 qPrintable(e.Message()));
    }
    // Pasted text is held to the same limit.
    QVERIFY_THROWS_EXCEPTION(ESilentException,
                             TFormFile::ReadComponents(page.Form.get(), QString::fromUtf8(text.mid(7)), nullptr, {}));
}

// A form file that cannot be read names the line of the file where the
// fault stands (its first line, the PHP tag, counted too); pasted text names
// the line of the text.
void tst_formfile::faultNamesItsLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("where");
    const QByteArray page = "<?php\r\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\r\n";
    QByteArray deep;
    for (int i = 0; i < 513; ++i)
        deep += "<property name=\"G\">";
    QTest::newRow("unclosed object") << page + "  <object class=\"Button\" name=\"Button1\" >\r\n"
                                                "    <property name=\"Caption\">x</property>\r\n</object>\r\n?>\r\n"
                                     << false << QStringLiteral("(line 5, column 9)");
    QTest::newRow("stray markup") << page + "  <property name=\"Caption\">a</b></property>\r\n</object>\r\n?>\r\n"
                                  << false << QStringLiteral("(line 3, column ");
    QTest::newRow("too deep") << page + "\r\n" + deep + "\r\n</object>\r\n?>\r\n" << false
                              << QStringLiteral("levels (line 4)");
    QTest::newRow("pasted") << QByteArray("<object class=\"Button\" name=\"Button1\" >\r\n"
                                          "  <property name=\"Caption\">a</b></property>\r\n</object>\r\n")
                            << true << QStringLiteral("(line 2, column ");
}

void tst_formfile::faultNamesItsLine()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, pasted);
    QFETCH(QString, where);
    TPage page("Page1", "Page");
    QString message;
    try {
        if (pasted)
            TFormFile::ReadComponents(page.Form.get(), QString::fromUtf8(text), nullptr, {});
        else
            TFormFile::LoadFormFile(page.Form.get(), testsupport::writeFile(Sandbox("fault/unit1.xml.php"), text),
                                    true);
        QFAIL("the text was read");
    } catch (const EFormFileError &e) {
        message = e.Message();
    } catch (const ESilentException &e) {
        message = e.Message();
    }
    QVERIFY2(message.contains(where), qPrintable(message));
}

// A component of a class the library does not have: a marked placeholder
// that keeps every value of its file, events and groups among them, in
// their order, and is written back unchanged; the message names the class
// and where classes are looked for.
void tst_formfile::unknownClassKeptAsRead()
{
    const QStringList object = {
        "  <object class=\"XButton\" name=\"X1\" >",
        "    <property name=\"Caption\"><![CDATA[  spaced &amp; <b>bold</b>  ]]></property>",
        "    <property name=\"Left\">16</property>",
        "    <property name=\"Font\">",
        "    <property name=\"Color\">#FF0000</property>",
        "    </property>",
        "    <property name=\"Width\">120</property>",
        "    <property name=\"Flag\">0</property>",
        "    <property name=\"OnClick\">X1Click</property>",
        "    <property name=\"jsOnClick\">X1JSClick</property>",
        "    <object class=\"Button\" name=\"Inner\" >",
        "    </object>",
        "  </object>",
    };
    const QStringList lines = QStringList{"<?php", "<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">",
                                          "  <property name=\"Name\">Page1</property>"}
        + object + QStringList{"</object>", "?>"};
    const QString file = testsupport::writeFile(Sandbox("unknownclass/unit1.xml.php"),
                                                (lines.join("\r\n") + "\r\n").toUtf8());
    TPage page("Page1", "Page");
    TFormFile::LoadFormFile(page.Form.get(), file, true);
    TDesignComponent *x = page.Form->FindComponent("X1");
    QVERIFY(x);
    QVERIFY(x->IsPlaceholder());
    QCOMPARE(x->PropertyValue("Caption"), QStringLiteral("  spaced & <b>bold</b>  "));
    QCOMPARE(x->PropertyValue("Font.Color"), QStringLiteral("#FF0000"));
    QCOMPARE(x->pos().x(), 16);
    QCOMPARE(x->width(), 120);
    TDesignComponent *inner = page.Form->FindComponent("Inner");
    QVERIFY(inner && !inner->IsPlaceholder());
    QCOMPARE(inner->parentWidget(), x);
    QCOMPARE(FUnknownClasses.size(), 1);
    QVERIFY2(FUnknownClasses.first().contains(QStringLiteral("X1 (class XButton)")), qPrintable(FUnknownClasses.first()));
    QVERIFY2(FUnknownClasses.first().contains(QStringLiteral("the installed component packages")),
             qPrintable(FUnknownClasses.first()));
    // A move on the surface shows, the file keeps what it said: every line
    // of the object up to the known component inside it.
    x->SetBounds(40, 40, 10, 10);
    QCOMPARE(x->Bounds(), QRect(40, 40, 10, 10));
    const QStringList written = TFormFile::GetFormText(page.Form.get(), "(default)");
    const int own = int(lines.indexOf("    <object class=\"Button\" name=\"Inner\" >"));
    QCOMPARE(written.mid(0, own + 1), lines.mid(0, own + 1));
    QCOMPARE(written.mid(written.size() - 4), lines.mid(lines.size() - 4));
}

// An earlier version wrote a backslash followed by "n" as a line feed, so
// a string of an array no longer matched its byte count: such an array is
// read as it was typed (with a note); a line feed the count includes, and
// any value that is no array, are read as they are.
void tst_formfile::arraysOfEarlierVersions_data()
{
    QTest::addColumn<QString>("written");  // the value as the file holds it
    QTest::addColumn<QString>("text");     // the value read
    QTest::addColumn<bool>("mended");
    auto array = [](const QStringList &strings) {
        QString text = QStringLiteral("a:%1:{").arg(strings.size());
        for (int i = 0; i < strings.size(); ++i)
            text += QStringLiteral("i:%1;s:%2:\"%3\";").arg(i).arg(strings.at(i).toUtf8().size()).arg(strings.at(i));
        return text + u'}';
    };
    auto written = [](QString text) { return text.replace(QLatin1String("\\n"), QLatin1String("\n")); };
    const QString one = array({"Saved in C:\\new"});
    QTest::newRow("one line") << written(one) << one << true;
    const QString two = array({"first", "C:\\temp\\new\\nested", QStringLiteral("Grüße \\n")});
    QTest::newRow("several lines, multi-byte") << written(two) << two << true;
    const QString keyed = QStringLiteral("a:1:{s:4:\"a\\nb\";s:3:\"x\\n\";}");
    QTest::newRow("keys and values") << written(keyed) << keyed << true;
    const QString feed = array({"one\ntwo"});
    QTest::newRow("a line feed the count includes") << feed << feed << false;
    // Counts no array can hold are refused before they are used: twice the
    // largest number is past what a position holds, a longer number past
    // what a count holds.
    const QString huge = QStringLiteral("a:2:{i:0;s:4:\"a\nb\";i:1;a:9223372036854775807:{}}");
    QTest::newRow("an array count past the bytes left") << huge << huge << false;
    const QString longer = QStringLiteral("a:2:{i:0;s:4:\"a\nb\";i:1;s:99999999999999999999:\"\";}");
    QTest::newRow("a string count past any number") << longer << longer << false;
    QTest::newRow("no array") << "C:\\temp\new" << "C:\\temp\new" << false;
    QTest::newRow("not an array any way") << "a:1:{i:0;s:9:\"C:\\temp\new\";}" << "a:1:{i:0;s:9:\"C:\\temp\new\";}" << false;
}

void tst_formfile::arraysOfEarlierVersions()
{
    QFETCH(QString, written);
    QFETCH(QString, text);
    QFETCH(bool, mended);
    const QStringList lines = {"<?php", "<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">",
                               "  <property name=\"Name\">Page1</property>",
                               "  <object class=\"Button\" name=\"Button1\" >",
                               "    <property name=\"Hint\"><![CDATA[" + EncodeDecode().Encode(written, true, false) + "]]></property>",
                               "    <property name=\"Name\">Button1</property>",
                               "  </object>",
                               "</object>",
                               "?>"};
    const QString file = testsupport::writeFile(Sandbox("earlier/unit1.xml.php"), (lines.join("\r\n") + "\r\n").toUtf8());
    TPage page("Page1", "Page");
    TFormFile::LoadFormFile(page.Form.get(), file, true);
    TDesignComponent *button = page.Form->FindComponent("Button1");
    QVERIFY(button);
    QCOMPARE(button->PropertyText("Hint"), text);
    QCOMPARE(FNotes.size(), mended ? 1 : 0);
    if (mended)
        QVERIFY2(FNotes.first().contains(QStringLiteral("Button1.Hint")), qPrintable(FNotes.first()));
    // Written again, the file holds the value as read.
    const QString again = Sandbox("earlier/unit2.xml.php");
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), again, "(default)"));
    TPage reread("Page1", "Page");
    TFormFile::LoadFormFile(reread.Form.get(), again, true);
    QCOMPARE(reread.Form->FindComponent("Button1")->PropertyText("Hint"), text);
}

// A value is all of its property element's text and CDATA sections in
// order: the text as XML reads it, sections next to each other decoded as
// one; blanks alone beside a section are the file's layout (as the
// component library reads it at run time). Saved and read again, it is the
// same.
void tst_formfile::valuesBesideSections_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("value");
    QTest::newRow("text, then a section") << "x<![CDATA[y]]>" << "xy";
    QTest::newRow("sections around text") << "<![CDATA[1]]>2<![CDATA[3&amp;]]><![CDATA[&gt;]]>" << "123&>";
    QTest::newRow("a reference split over sections") << "<![CDATA[&am]]><![CDATA[p;]]>" << "&";
    QTest::newRow("text with a reference beside one") << "a&amp;lt;<![CDATA[&amp;lt;]]>" << "a&lt;&lt;";
    QTest::newRow("a section on lines of its own") << "\r\n      <![CDATA[&lt;b&gt;]]>\r\n    " << "<b>";
}

void tst_formfile::valuesBesideSections()
{
    QFETCH(QString, content);
    QFETCH(QString, value);
    const QStringList lines = {"<?php", "<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">",
                               "  <object class=\"Button\" name=\"Button1\" >",
                               "    <property name=\"Hint\">" + content + "</property>",
                               "  </object>",
                               "</object>",
                               "?>"};
    const QString file = testsupport::writeFile(Sandbox("sections/unit1.xml.php"), (lines.join("\r\n") + "\r\n").toUtf8());
    TPage page("Page1", "Page");
    TFormFile::LoadFormFile(page.Form.get(), file, true);
    TDesignComponent *button = page.Form->FindComponent("Button1");
    QVERIFY(button);
    QCOMPARE(button->PropertyText("Hint"), value);
    const QString again = Sandbox("sections/unit2.xml.php");
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), again, "(default)"));
    TPage reread("Page1", "Page");
    TFormFile::LoadFormFile(reread.Form.get(), again, true);
    QCOMPARE(reread.Form->FindComponent("Button1")->PropertyText("Hint"), value);
}

// The placeholders of the damaged files, each read as a page's main file,
// saved and read again: the object is written back line for line as the
// file has it (a property without a name stays one, a name holding "="
// stays whole, a place beyond what the surface draws is kept; the surface
// shows it within what it draws and notes nothing).
void tst_formfile::placeholderWrittenBackAsRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPoint>("shown");
    QTest::newRow("formfile-placeholder-property-without-name")
        << "formfile-placeholder-property-without-name.xml.php" << QPoint(0, 0);
    QTest::newRow("formfile-placeholder-name-with-equals") << "formfile-placeholder-name-with-equals.xml.php"
                                                           << QPoint(0, 0);
    QTest::newRow("formfile-placeholder-left-99999") << "formfile-placeholder-left-99999.xml.php" << QPoint(32767, 0);
}

void tst_formfile::placeholderWrittenBackAsRead()
{
    QFETCH(QString, file);
    QFETCH(QPoint, shown);
    const QByteArray bytes = ReadAll(QStringLiteral(DESIGNER_FIXTURES "/damaged/") + file);
    QVERIFY(!bytes.isEmpty());
    const QStringList fixture = CrLfLines(bytes);
    const int begin = int(fixture.indexOf(QStringLiteral("  <object class=\"Zork\" name=\"Zork1\" >")));
    const int end = int(fixture.indexOf(QStringLiteral("  </object>")));
    QVERIFY(begin > 0 && end > begin);
    const QStringList object = fixture.mid(begin, end - begin + 1);
    for (const bool utf8 : {true, false}) {
        const QString copy =
            testsupport::writeFile(Sandbox(QStringLiteral("placeholders/%1/").arg(utf8) + file), bytes);
        TPage page("Page1", "Page", utf8);
        FNotes.clear();
        TFormFile::LoadFormFile(page.Form.get(), copy, true);
        TDesignComponent *zork = page.Form->FindComponent(QStringLiteral("Zork1"));
        QVERIFY(zork && zork->IsPlaceholder());
        QCOMPARE(zork->pos(), shown);
        QCOMPARE(FNotes, QStringList());
        const QStringList written = TFormFile::GetFormText(page.Form.get(), "(default)");
        const int at = int(written.indexOf(object.first()));
        QVERIFY2(at > 0, qPrintable(written.join(u'\n')));
        QCOMPARE(written.mid(at, object.size()), object);
        // Saved and read again: the same object, the same text.
        const QString saved = Sandbox(QStringLiteral("placeholders/%1/saved.xml.php").arg(utf8));
        QVERIFY(TFormFile::WriteFormFile(page.Form.get(), saved, "(default)"));
        TPage again("Page1", "Page", utf8);
        TFormFile::LoadFormFile(again.Form.get(), saved, true);
        QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"), written);
        QCOMPARE(again.Form->FindComponent(QStringLiteral("Zork1"))->pos(), shown);
    }
}

// A Label in a Panel of height 0: read, saved and read again, it keeps the
// place and size its file and its class give it.
void tst_formfile::childBoundsSurviveRoundTrip()
{
    const QString file = QStringLiteral("formfile-child-height-lost-in-zero-height-panel.xml.php");
    const QByteArray bytes = ReadAll(QStringLiteral(DESIGNER_FIXTURES "/damaged/") + file);
    QVERIFY(!bytes.isEmpty());
    const QString copy = testsupport::writeFile(Sandbox(QStringLiteral("childbounds/") + file), bytes);
    TPage page("Page1", "Page");
    TFormFile::LoadFormFile(page.Form.get(), copy, true);
    TDesignComponent *panel = page.Form->FindComponent(QStringLiteral("Panel1"));
    TDesignComponent *label = page.Form->FindComponent(QStringLiteral("Label1"));
    QVERIFY(panel && label);
    QCOMPARE(panel->PropertyValue(QStringLiteral("Height")), QStringLiteral("0"));
    const QStringList bounds{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                             QStringLiteral("Height")};
    auto values = [&bounds](TDesignComponent *component) {
        QStringList list;
        for (const QString &name : bounds)
            list << component->PropertyValue(name);
        return list;
    };
    QCOMPARE(values(label), (QStringList{"0", "4", "75", "25"}));
    QCOMPARE(label->geometry(), QRect(0, 4, 75, 25));
    const QStringList written = TFormFile::GetFormText(page.Form.get(), "(default)");
    const QString saved = Sandbox(QStringLiteral("childbounds/saved.xml.php"));
    QVERIFY(TFormFile::WriteFormFile(page.Form.get(), saved, "(default)"));
    TPage again("Page1", "Page");
    TFormFile::LoadFormFile(again.Form.get(), saved, true);
    TDesignComponent *labelAgain = again.Form->FindComponent(QStringLiteral("Label1"));
    QVERIFY(labelAgain);
    QCOMPARE(values(labelAgain), (QStringList{"0", "4", "75", "25"}));
    QCOMPARE(labelAgain->geometry(), QRect(0, 4, 75, 25));
    QCOMPARE(TFormFile::GetFormText(again.Form.get(), "(default)"), written);
}

TESSALY_TEST(tst_formfile)
#include "tst_formfile.moc"
