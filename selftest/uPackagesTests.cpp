#include "selftest/uPackagesTests.h"

#include "selftest/uSelfTestProfile.h"
#include "selftest/uSendKeys.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

#include <memory>

namespace {

// The packages the component library ships: the standard controls, the
// database components, the web services, the Zend Framework components
// and the Tierlink client components.
constexpr int ShippedPackages = 5;

const QString packagesBox = QStringLiteral("Install Packages");
const QString packageTitle = QStringLiteral("Put the title of your package here");

// A PHP string literal of the text (single quotes, the quote and the
// backslash escaped), so a folder name never breaks the script.
QString phpString(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

bool writeFile(const QString &fileName, const QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) >= 0;
}

// Played keys reach the program through its event loop: waits until they
// have.
void waitForKeys()
{
    WaitFor([] { return !KeysPending(); }, 5000);
}

// Keys typed into the dialog's package list, which gets the focus first;
// with last, the list's current package must then be the suite's own (the
// one added last).
TBoxAnswer intoPackageList(const QString &keys, bool last)
{
    return {packagesBox, QString(), [keys, last](QWidget *box) {
                auto *list = box->findChild<QListWidget *>(QStringLiteral("clbPackages"));
                if (list)
                    list->setFocus(Qt::OtherFocusReason);
                SendKeys(keys);
                waitForKeys();
                if (last)
                    Check(list && list->currentItem() && list->currentItem()->text() == packageTitle,
                          QStringLiteral("The last package listed must be the test package"));
            }};
}

// Keys that open a box from the dialog (Add, Components, Remove), the box
// answered by the procedure; the dialog's next answer waits until the box
// is answered and gone.
TBoxAnswer pressOpening(TBaseAutoTest *suite, const QString &keys, const std::function<void(QWidget *)> &answer)
{
    return {packagesBox, QString(), [suite, keys, answer](QWidget *box) {
                auto answered = std::make_shared<bool>(false);
                AnswerNextModal(
                    suite,
                    [answer, answered](QWidget *opened) {
                        *answered = true;
                        answer(opened);
                    },
                    1);
                SendKeys(keys);
                const bool back = WaitFor(
                    [box, answered] {
                        return *answered && !KeysPending() && QApplication::activeModalWidget() == box;
                    },
                    20000);
                Check(back, QStringLiteral("The box that %1 opens was not answered and closed").arg(keys));
            }};
}

// Types the full file name into the open dialog's name field and presses
// Enter; a second Enter when the first only closed the field's completion
// list.
void typeFileName(QWidget *box, const QString &fileName)
{
    auto *field = box->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    Check(field != nullptr, QStringLiteral("The open dialog has no file name field"));
    if (!field) {
        SendKeys(QStringLiteral("{ESC}"));
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
    // A name holding characters of the key notation is pasted, not typed.
    static const QRegularExpression notation(QStringLiteral("[+^%~(){}]"));
    if (fileName.contains(notation))
        field->setText(fileName);
    else
        SendKeys(fileName);
    SendKeys(QStringLiteral("{ENTER}"));
    waitForKeys();
    if (box->isVisible()) {
        SendKeys(QStringLiteral("{ENTER}"));
        waitForKeys();
    }
}

TPaletteProbe *packages()
{
    TPaletteProbe *probe = PaletteProbe();
    Check(probe != nullptr, QStringLiteral("The palettes offer no probe of the packages"));
    return probe;
}

}  // namespace

const TAutoTestClass &TPackagesTests::Class()
{
    using T = TPackagesTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TPackagesTests", {{"Test_LoadPackages", &T::Test_LoadPackages}, {"Test_LoadNewPackage", &T::Test_LoadNewPackage}});
    return suiteClass;
}

QString TPackagesTests::WriteTestPackage()
{
    QString profile = SelfTestProfileFolder();
    if (profile.isEmpty())
        profile = QDir::tempPath();
    const QString folder = QDir(profile).filePath(QStringLiteral("packages/test"));
    if (!QDir().mkpath(folder))
        return {};
    const QString library = QDir(GetInstallRoot()).filePath(QStringLiteral("vorn"));
    const QString unit = QDir(folder).filePath(QStringLiteral("unit1.inc.php"));
    const QString package = QDir(folder).filePath(QStringLiteral("package1.package.php"));
    const bool written =
        writeFile(unit, {QStringLiteral("<?php"),
                         QStringLiteral("require_once ") + phpString(library + QStringLiteral("/vorn.inc.php")) +
                             QLatin1Char(';'),
                         QString(), QStringLiteral("class MyComponent extends Control"), QStringLiteral("{"),
                         QStringLiteral("}")}) &&
        writeFile(package, {QStringLiteral("<?php"),
                            QStringLiteral("require_once ") +
                                phpString(library + QStringLiteral("/packages/packager.inc.php")) + QLatin1Char(';'),
                            QString(), QStringLiteral("setPackageTitle(") + phpString(packageTitle) + QStringLiteral(");"),
                            QStringLiteral("// The folder of the components' palette icons."),
                            QStringLiteral("setIconPath('./icons');"), QString(),
                            QStringLiteral("registerComponents('Samples', ['MyComponent'], ") + phpString(unit) +
                                QStringLiteral(");")});
    return written ? package : QString();
}

void TPackagesTests::RunPackagesDialog(const QList<TBoxAnswer> &answers)
{
    TypeIntoBoxes(this, answers, 0);
    // A chain that stopped short leaves the dialog open: it is closed, so
    // the run goes on to report it.
    DelayedExecute(
        60000,
        [](void *) {
            while (QWidget *box = QApplication::activeModalWidget()) {
                LogError(QStringLiteral("The box \"%1\" was left open").arg(box->windowTitle()));
                if (auto *dialog = qobject_cast<QDialog *>(box))
                    dialog->reject();
                else
                    box->close();
                Wait(100);
            }
        },
        nullptr, 2);
    ExecuteIDEAction(QStringLiteral("ToolsPackagesCommand"));
    Check(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000),
          QStringLiteral("The Install Packages dialog must be closed"));
    ClearDelay();
}

void TPackagesTests::CheckCounts(int installed, int disabled)
{
    TPaletteProbe *probe = packages();
    if (!probe)
        return;
    Check(probe->InstalledPackageCount() == installed, QStringLiteral("Installed packages must be %1, but is %2")
                                                           .arg(installed)
                                                           .arg(probe->InstalledPackageCount()));
    Check(probe->DisabledPackageCount() == disabled, QStringLiteral("Disabled packages must be %1, but is %2")
                                                         .arg(disabled)
                                                         .arg(probe->DisabledPackageCount()));
}

void TPackagesTests::Test_LoadPackages()
{
    if (TComponentLibraryLink *library = IDEIntf()->ComponentLibrary())
        library->LoadDesignTime();
    CheckCounts(ShippedPackages, 0);
}

void TPackagesTests::Test_LoadNewPackage()
{
    if (TComponentLibraryLink *library = IDEIntf()->ComponentLibrary())
        library->LoadDesignTime();
    const QString package = WriteTestPackage();
    Check(!package.isEmpty(), QStringLiteral("The test package could not be written"));
    if (package.isEmpty())
        return;

    // Added: the package's full name typed into the open dialog ("Add
    // Design Package"), then OK.
    RunPackagesDialog({pressOpening(this, QStringLiteral("%A"),
                                    [package](QWidget *box) {
                                        Check(qobject_cast<QFileDialog *>(box) &&
                                                  box->windowTitle() == QStringLiteral("Add Design Package"),
                                              QStringLiteral("Add must ask for the package in the open dialog"));
                                        typeFileName(box, package);
                                    }),
                       {packagesBox, QStringLiteral("{ENTER}")}});
    CheckCounts(ShippedPackages + 1, 0);

    // Disabled: the last package's components shown, then unchecked.
    RunPackagesDialog({intoPackageList(QStringLiteral("{END}"), true),
                       pressOpening(this, QStringLiteral("%C"),
                                    [](QWidget *box) {
                                        auto *list = box->findChild<QListWidget *>(QStringLiteral("lbComponents"));
                                        Check(list && list->count() == 1 &&
                                                  list->item(0)->text() == QStringLiteral("MyComponent"),
                                              QStringLiteral("The test package's components must be MyComponent alone"));
                                        SendKeys(QStringLiteral("{ENTER}"));
                                    }),
                       intoPackageList(QStringLiteral(" "), true),
                       {packagesBox, QStringLiteral("{ENTER}")}});
    CheckCounts(ShippedPackages + 1, 1);

    // Enabled again: it counts as installed as before.
    RunPackagesDialog({intoPackageList(QStringLiteral("{END} "), true), {packagesBox, QStringLiteral("{ENTER}")}});
    CheckCounts(ShippedPackages + 1, 0);

    // Removed, confirmed.
    RunPackagesDialog({intoPackageList(QStringLiteral("{END}"), true),
                       pressOpening(this, QStringLiteral("%R"),
                                    [](QWidget *) { SendKeys(QStringLiteral("%Y")); }),
                       {packagesBox, QStringLiteral("{ENTER}")}});
    CheckCounts(ShippedPackages, 0);
}
