#include "selftest/uVornTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "selftest/uTestLog.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QVariant>

namespace {

// How long a page may take to show its design and to take a drop.
constexpr int DesignTimeout = 20000;

// How long a page may take to run in the IDE's browser (the first run
// starts the local web server).
constexpr int RunTimeout = 20000;

// A value of a property of the library's component classes that
// Test_ComponentProperties sets, as a name=value line written as the
// designer keeps it. A value that holds for one class only names it:
// where classes differ in their default, a value that is a default of one
// class would test that class on its default.
struct TTestValue
{
    const char *Line;
    const char *OnlyFor = nullptr;
};

// Every property of the classes on the palette's "Components" pages has a
// value here that differs from its default; the report of the test names
// a property the library gains without one.
const TTestValue testValues[] = {
    {"Active=true", "Table"},
    {"Active=false", "Service"},
    {"Align=alTop"},
    {"Align=alClient"},
    {"Alt=a description of the image"},
    {"AuthorsFeed=a:1:{i:0;s:10:\"TestAuthor\";}"},
    {"BorderStyle=bsSingle"},
    {"ButtonType=btReset"},
    {"ButtonType=btNormal"},
    {"Actions=a:1:{i:0;a:2:{s:4:\"Name\";s:7:\"Action1\";s:9:\"OnExecute\";s:0:\"\";}}", "ActionList"},
    {"Caption=TestCaption"},
    {"CategoriesFeed=a:1:{i:0;s:12:\"TestCategory\";}"},
    {"Checked=true"},
    {"Color=#FF0000"},
    {"Columns=a:1:{i:0;a:2:{s:7:\"Caption\";s:2:\"Id\";s:9:\"Fieldname\";s:2:\"id\";}}", "DBGrid"},
    {"Connected=true"},
    {"Control=controlname", "PopupMenu"},
    {"Context=api/"},
    {"DataField=fieldname"},
    {"DataSet=datasetname"},
    {"Database=databasename"},
    {"DatabaseName=testdatabase"},
    {"DataSource=datasourcename"},
    {"DriverName=sqlite"},
    {"Enabled=false"},
    {"FeedLinksFeed=a:1:{i:0;s:23:\"http://localhost/a.atom\";}"},
    {"Font.Align=taLeft"},
    {"Font.Align=taRight"},
    {"Font.Align=taCenter"},
    {"Font.Align=taJustify"},
    {"Font.Color=#00FF00"},
    {"Font.Family=Courier New"},
    {"Font.Size=16px"},
    {"Font.Style=italic"},
    {"Font.Style=oblique"},
    {"Font.Weight=bold"},
    {"FontPath=fonts/barcode.ttf"},
    {"Functions=a:1:{i:0;s:5:\"hello\";}"},
    {"Height=80"},
    {"Hint=this is a hint"},
    {"Host=127.0.0.1"},
    {"ImageSource=image.png"},
    {"ImagesFeed=a:1:{i:0;s:9:\"image.png\";}"},
    {"Interval=500"},
    {"IsPassword=true"},
    {"ItemIndex=1"},
    {"Images=a:1:{i:0;s:9:\"image.png\";}", "ImageList"},
    {"Images=imagelistname", "MainMenu"},
    {"Images=imagelistname", "PopupMenu"},
    {"Images=imagelistname", "TreeView"},
    {"Images=imagelistname", "ToolBar"},
    {"Items=a:2:{i:0;s:3:\"one\";i:1;s:3:\"two\";}", "ListBox"},
    {"Items=a:2:{i:0;s:3:\"one\";i:1;s:3:\"two\";}", "ComboBox"},
    {"Items=a:1:{i:0;a:6:{s:7:\"Caption\";s:3:\"one\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";i:-1;s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:0:{}}}", "MainMenu"},
    {"Items=a:1:{i:0;a:6:{s:7:\"Caption\";s:3:\"one\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";i:-1;s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:0:{}}}", "PopupMenu"},
    {"Items=a:1:{i:0;a:6:{s:7:\"Caption\";s:3:\"one\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";i:-1;s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:0:{}}}", "TreeView"},
    {"Items=a:1:{i:0;a:6:{s:7:\"Caption\";s:3:\"one\";s:10:\"ImageIndex\";i:-1;s:13:\"SelectedIndex\";i:-1;s:10:\"StateIndex\";i:-1;s:3:\"Tag\";i:0;s:5:\"Items\";a:0:{}}}", "ToolBar"},
    {"Left=80"},
    {"Limit=10"},
    {"Lines=a:2:{i:0;s:8:\"line one\";i:1;s:8:\"line two\";}"},
    {"MaxLength=10"},
    {"MultiSelect=true"},
    {"Name=NewName"},
    {"Namespace=urn:test"},
    {"Password=secret"},
    {"Port=8080"},
    {"Protocol=https"},
    {"ReadOnly=true"},
    {"Rules=a:1:{s:5:\"guest\";s:4:\"view\";}", "ZACL"},
    {"Rules=a:1:{i:0;a:3:{s:7:\"Control\";s:5:\"Edit1\";s:8:\"Required\";s:4:\"true\";s:12:\"ErrorMessage\";s:5:\"Wrong\";}}",
     "FormValidator"},
    {"Stretch=true"},
    {"TableName=tablename"},
    {"Tag=10"},
    {"Text=TestText"},
    {"Top=80"},
    {"UserName=username"},
    {"UserPassword=secret"},
    {"Visible=false"},
    {"WSDL=service.wsdl"},
    {"Width=200"},
    {"WordWrap=false"},
};

QString lineName(const QString &line)
{
    return line.left(line.indexOf(QLatin1Char('=')));
}

QString lineValue(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// What a PHP error shown by a running page begins with.
const QStringList phpErrorTexts = {QStringLiteral("Fatal error"), QStringLiteral("Parse error"),
                                   QStringLiteral("Warning:"),    QStringLiteral("Notice:"),
                                   QStringLiteral("Deprecated:"), QStringLiteral("Uncaught")};

QString readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TVornTests::TVornTests(QObject *owner) : TBaseAutoTest(owner)
{
    if (TIDEIntf *hub = IDEIntf())
        if (TComponentLibraryLink *library = hub->ComponentLibrary())
            library->LoadDesignTime();
}

const TAutoTestClass &TVornTests::Class()
{
    using T = TVornTests;
    // Not built: Test_DefaultProperties, Test_DefaultAspect,
    // Test_DefaultSourceCode and Test_DefaultBehavior only write files of
    // what each class shows (its default values, its look, the HTML it
    // produces, its click behaviour) and compare them with nothing.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TVornTests", {{"Test_Creation", &T::Test_Creation}, {"Test_ComponentProperties", &T::Test_ComponentProperties}});
    return suiteClass;
}

int TVornTests::ForEachComponentClass(const std::function<void()> &step)
{
    TPageDesignProbe *probe = PageDesign();
    if (!probe)
        return 0;
    const QList<TRegisteredClass> classes = probe->RegisteredClasses();
    int ran = 0;
    for (int i = 2; i < classes.size(); ++i) {
        if (!classes.at(i).Page.startsWith(QLatin1String("Components")))
            continue;
        FCurrentClass = classes.at(i).DisplayName;
        LogMessage(QStringLiteral("Testing class: ") + FCurrentClass);
        step();
        ++ran;
    }
    return ran;
}

QString TVornTests::DropCurrentComponent()
{
    FPage = NewDesignedPage(false, QStringLiteral("Error: ") + FCurrentClass);
    if (!FPage)
        return {};
    TPageDesignProbe *probe = PageDesign();
    const QStringList before = probe->ComponentNames(FPage);
    // The values read from the component next are those its first drawing
    // read back: the drop is over once the page shows it drawn.
    DropComponentAndWait(FPage, FCurrentClass, 10, 10, DesignTimeout);
    const QStringList after = probe->ComponentNames(FPage);
    Check(after.size() == before.size() + 1,
          QStringLiteral("Error: dropping %1 must add one component, the page holds %2")
              .arg(FCurrentClass, after.join(QLatin1Char(' '))));
    if (after.size() != before.size() + 1)
        return {};
    const QString name = after.last();
    Check(!probe->ComponentRenderPending(FPage, name),
          QStringLiteral("Error: the dropped %1 was not drawn").arg(name));
    return name;
}

// Every class can be dropped: the component is named after its class,
// selected, and written into the page's code (its field) and its form
// file (its object of that class).
void TVornTests::Test_Creation()
{
    const int classes = ForEachComponentClass([this] {
        DeleteTempFiles();
        const QString name = DropCurrentComponent();
        if (!name.isEmpty()) {
            TPageDesignProbe *probe = PageDesign();
            Check(name == FCurrentClass + QLatin1Char('1'),
                  QStringLiteral("The first %1 must be named %1%2, but is %3").arg(FCurrentClass).arg(1).arg(name));
            Check(probe->SelectedComponentName() == name,
                  QStringLiteral("The dropped %1 must be selected, but %2 is").arg(name, probe->SelectedComponentName()));
            Check(probe->ComponentProperty(FPage, name, QStringLiteral("Name")) == name,
                  QStringLiteral("The Name property of %1 must be its name").arg(name));

            TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 1);
            FPage->Save();
            const QString unit = FPage->GetFileName();
            const QString form = QFileInfo(unit).path() + QLatin1Char('/') + QFileInfo(unit).completeBaseName() +
                                 QStringLiteral(".xml.php");
            const QString field = QStringLiteral("public $%1 = null;").arg(name);
            const QString object = QStringLiteral("<object class=\"%1\" name=\"%2\"").arg(FCurrentClass, name);
            Check(readText(unit).contains(field),
                  QStringLiteral("The page's code %1 must declare %2").arg(unit, field));
            Check(readText(form).contains(object),
                  QStringLiteral("The page's form file %1 must hold %2").arg(form, object));
        }
        ClearDelay();
        CloseAllAnsweringNo(this);
    });
    Check(classes > 0, QStringLiteral("The palette's Components pages list no class to test"));
}

QString TVornTests::MakeFileStem(const QString &text)
{
    QString stem = text.toLower();
    for (QChar &c : stem)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            c = QLatin1Char('_');
    return stem;
}

QStringList TVornTests::TestValuesFor(const QString &className, const QStringList &propertyLines)
{
    QSet<QString> names;
    for (const QString &line : propertyLines)
        names.insert(lineName(line));
    QStringList lines;
    for (const TTestValue &value : testValues) {
        const QString line = QString::fromUtf8(value.Line);
        if (value.OnlyFor && className != QLatin1String(value.OnlyFor))
            continue;
        if (names.contains(lineName(line)))
            lines << line;
    }
    return lines;
}

QStringList TVornTests::UntestedProperties(const QString &className, const QStringList &defaults)
{
    const QStringList values = TestValuesFor(className, defaults);
    QSet<QString> tested;
    for (const QString &line : values)
        tested.insert(lineName(line));
    QStringList report;
    for (const QString &line : defaults) {
        const QString name = lineName(line);
        if (name.isEmpty())
            continue;
        if (!tested.contains(name))
            report << QStringLiteral("Property ") + name + QStringLiteral("  was not tested");
        if (values.contains(line))
            report << QStringLiteral("Property ") + name + QStringLiteral(" must not be tested on its default value:") + line;
    }
    return report;
}

QString TVornTests::ClassOutputFolder() const
{
    const QString folder = LogOutputFolder() + QStringLiteral("/Vorn/") + FCurrentClass;
    QDir().mkpath(folder);
    return folder;
}

void TVornTests::SaveValueAspect(const QString &component, const QString &line, const QString &stem)
{
    const QString folder = ClassOutputFolder();
    // Once the component shows the value: its picture on the design form
    // and the HTML the library printed for it.
    TPageDesignProbe *probe = PageDesign();
    Check(WaitFor([&] { return !probe->ComponentRenderPending(FPage, component); }, 5000),
          QStringLiteral("%1 was not drawn again with %2").arg(component, line));
    const QString error = probe->ComponentRenderError(FPage, component);
    Check(error.isEmpty(), QStringLiteral("%1 cannot be drawn with %2: %3").arg(component, line, error));
    if (QWidget *form = PageDesignForm(FPage)) {
        QImage picture;
        CaptureControl(form, picture, -1, -1);
        if (!picture.save(folder + QLatin1Char('/') + stem + QStringLiteral("_aspect.png")))
            LogError(QStringLiteral("Cannot write the picture of ") + line);
    }
    QFile file(folder + QLatin1Char('/') + stem + QStringLiteral("_aspect.html"));
    if (!file.open(QIODevice::WriteOnly) || file.write(probe->ComponentHTML(FPage, component).toUtf8()) < 0)
        LogError(QStringLiteral("Cannot write the HTML of ") + line);
}

void TVornTests::RunPageInBrowser(const QString &component)
{
    // The page runs in the IDE's browser; the browser starts from a blank
    // page, so the document looked at is the run's.
    TWebBrowser *browser = WelcomeBrowser();
    Check(browser != nullptr, QStringLiteral("The welcome page has no browser"));
    if (!browser)
        return;
    IDEIntf()->ShowInWelcomeBrowser(QStringLiteral("about:blank"));
    WaitFor([browser] { return browser->LocationURL().startsWith(QLatin1String("about:")); }, 3000);
    // The run is the active page's: the browser's page took its place.
    IDEIntf()->ActivateModule(FPage);
    WaitFor([this] { return IDEIntf()->GetActiveModule() == FPage; }, 3000);
    LetServerRead(DefaultProjectsDir());
    ExecuteIDEAction(QStringLiteral("RunRunCommand"));
    const QString page = QFileInfo(FPage->GetFileName()).fileName();
    QString text;
    QString html;
    const bool ran = WaitFor(
        [&] {
            if (!browser->LocationURL().contains(page) || browser->ReadyState() != TWebBrowser::READYSTATE_COMPLETE)
                return false;
            const QStringList parts =
                WelcomePageScript(QStringLiteral("document.readyState == 'complete' && document.body ? "
                                                 "[document.body.innerText, document.documentElement.innerHTML] : []"),
                                  1000)
                    .toStringList();
            if (parts.size() != 2)
                return false;
            text = parts.at(0);
            html = parts.at(1);
            return true;
        },
        RunTimeout);
    Check(ran, QStringLiteral("The page with %1 did not run (the browser shows %2)").arg(component, browser->LocationURL()));
    if (ran) {
        for (const QString &error : phpErrorTexts)
            Check(!text.contains(error), QStringLiteral("The page with %1 shows a PHP error: %2")
                                             .arg(component, text.simplified().left(400)));
        QFile file(ClassOutputFolder() + QStringLiteral("/run.html"));
        if (!file.open(QIODevice::WriteOnly) || file.write(html.toUtf8()) < 0)
            LogError(QStringLiteral("Cannot write the HTML of the page with ") + component);
    }
    IDEIntf()->ActivateModule(FPage);
    WaitFor([this] { return IDEIntf()->GetActiveModule() == FPage; }, 3000);
}

// Each test value of the library's properties set on a new component of
// each class, one at a time: the designer takes it, keeps it and draws the
// component with it, the library printing it without an error; then the
// defaults are set again. The value's picture on the design form and the
// HTML the library printed are kept beside the log. The page, saved with
// the component, runs in the IDE's browser without a PHP error. Every
// property the class has must have a test value that is not its default.
//
// The page runs once per class, not once per value: the component's HTML
// of a value is what the library's code prints for it, the same code the
// running page calls, and a run costs a save and a request to the local
// web server, several seconds on a loaded machine, which for the library's
// some 280 values kept the suite running for half an hour.
void TVornTests::Test_ComponentProperties()
{
    struct TInternalBrowser
    {
        TInternalBrowser() { BasePersonality->FRunInInternalBrowser = true; }
        ~TInternalBrowser()
        {
            BasePersonality->FRunInInternalBrowser = false;
            IDEIntf()->ShowInWelcomeBrowser(QStringLiteral("about:blank"));
        }
    };
    const int classes = ForEachComponentClass([this] {
        DeleteTempFiles();
        QString name = DropCurrentComponent();
        if (name.isEmpty()) {
            CloseAllAnsweringNo(this);
            return;
        }
        TPageDesignProbe *probe = PageDesign();
        TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 1);
        FPage->Save();
        ClearDelay();
        TInternalBrowser internalBrowser;
        const QStringList defaults = probe->ComponentPropertyLines(FPage, name);
        const QString dropped = name;
        QElapsedTimer timer;
        timer.start();
        const QStringList values = TestValuesFor(FCurrentClass, defaults);
        for (const QString &line : values) {
            const QString property = lineName(line);
            const QString value = lineValue(line);
            const QString refusal = probe->SetComponentProperty(FPage, name, property, value);
            Check(refusal.isEmpty(), QStringLiteral("%1 refuses %2: %3").arg(name, line, refusal));
            if (refusal.isEmpty() && property == QLatin1String("Name"))
                name = value;
            Check(probe->ComponentProperty(FPage, name, property) == value,
                  QStringLiteral("%1 of %2 must be %3, but is %4")
                      .arg(property, name, value, probe->ComponentProperty(FPage, name, property)));
            SaveValueAspect(name, line, MakeFileStem(line));

            // Every value back to the component's default, bounds a
            // layout may have moved among them; the next value draws it.
            const QString refused = probe->RestoreComponentProperties(FPage, name, defaults);
            name = dropped;
            Check(refused.isEmpty(), QStringLiteral("%1 refuses its defaults after %2: %3").arg(name, line, refused));
            const QStringList restored = probe->ComponentPropertyLines(FPage, name);
            Check(restored == defaults, QStringLiteral("%1 set back to its defaults after %2 holds %3")
                                            .arg(name, line, restored.join(QLatin1Char(' '))));
        }
        LogMessage(QStringLiteral("%1 values of %2 took %3 ms").arg(values.size()).arg(FCurrentClass).arg(timer.elapsed()));
        RunPageInBrowser(name);
        for (const QString &message : UntestedProperties(FCurrentClass, defaults))
            LogError(message);
        CloseAllAnsweringNo(this);
    });
    Check(classes > 0, QStringLiteral("The palette's Components pages list no class to test"));
}
