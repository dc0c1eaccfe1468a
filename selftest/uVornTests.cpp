#include "selftest/uVornTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QFile>
#include <QFileInfo>

namespace {

// How long a page may take to show its design and to take a drop.
constexpr int DesignTimeout = 20000;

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
    // Test_ComponentProperties, besides such files, only checks that its
    // fixed list of test values covers every property of each class; the
    // list is not one made for this library (Align, Items, Lines, Text,
    // WordWrap and the database properties have no value in it), so the
    // check would measure the list, not the library.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>("TVornTests", {{"Test_Creation", &T::Test_Creation}});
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
    DropComponentOnPage(FPage, FCurrentClass, 10, 10);
    QStringList after;
    WaitFor(
        [&] {
            after = probe->ComponentNames(FPage);
            return after.size() > before.size();
        },
        DesignTimeout);
    Check(after.size() == before.size() + 1,
          QStringLiteral("Error: dropping %1 must add one component, the page holds %2")
              .arg(FCurrentClass, after.join(QLatin1Char(' '))));
    return after.size() == before.size() + 1 ? after.last() : QString();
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
