// Component-library packages run through the embedded engine: the default
// list over the shipped packages (the missing ones skipped with one Event Log
// line each and kept in the stored list), the registries, the palette and the
// Data Explorer's choices; uninstalling takes everything back and drops the
// cached class information; a package installed twice asks first; a script
// error or a byte-order mark in the output; the Install Packages dialog.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "php_personality/PHPEmbed.h"
#include "php_personality/uComponents.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPackages.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "shell/menus/ActionBands.h"
#include "services/uCommon.h"
#include "services/uHelpIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uIDEIntf.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Both keys are read back directly from the registry, so the tests see what was stored and not
// just what the personality holds in memory.
const QString KPackagesKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\packages");
const QString KDisabledKey = QStringLiteral("\\Software\\Maravel\\Corvane\\4.0\\disabled_packages");

// Stands in for the form designer and records what the package code asks of it. Registering and
// unregistering work on the same palette list, so its size shows what is in place at the moment,
// while the other lists just grow.
class TFakeDesigner : public TDesignerLibraryLink
{
public:
    void RegisterPaletteComponent(const QString &page, const QString &className, bool iconic,
                                  const QImage *bitmap) override
    {
        // One line per component as page, class, iconic and whether a picture came along, the last
        // two as 0 or 1. A button with a picture on the Standard page reads "Standard|Button|0|1".
        // The picture itself is not kept.
        palette << QStringLiteral("%1|%2|%3|%4").arg(page, className).arg(iconic).arg(bitmap != nullptr);
    }
    void UnregisterPaletteComponent(const QString &page, const QString &className) override
    {
        // The bar after the class name belongs to the prefix; without it, removing a class "List"
        // would also take "ListBox" from the palette.
        palette.removeIf([&](const QString &entry) { return entry.startsWith(page + '|' + className + '|'); });
        unregistered << page + '|' + className;
    }
    void ReadPaletteRegInfo(const QString &name) override { paletteInfo << name; }
    void ReloadFormDesigners() override { ++reloads; }
    void AddPropertyToCategory(const QString &category, const QString &propertyName) override
    {
        categories << category + '|' + propertyName;
    }
    QStringList palette, unregistered, paletteInfo, categories;
    // A running total over the whole test run, so a test has to compare it with the value it saw
    // before its own step.
    int reloads = 0;
};

// Stands in for the Data Explorer. The multiLine flag decides between two separate sets: datasets
// and dataset when it is true, fields and field when it is false.
class TFakeExplorer : public TDataExplorerChoicesLink
{
public:
    void AddComponentChoice(bool multiLine, const QString &className) override
    {
        // A class offered twice is kept once, at the place of its first offer.
        QStringList &list = multiLine ? datasets : fields;
        if (!list.contains(className))
            list << className;
    }
    void RemoveComponentChoice(bool multiLine, const QString &className) override
    {
        (multiLine ? datasets : fields).removeAll(className);
    }
    void SelectComponentChoice(bool multiLine, const QString &className) override
    {
        // Choosing a class that was not offered falls back to the first one in the list, or to an
        // empty string when the list is empty. With Label and Edit offered, an unknown name
        // selects Label.
        const QStringList &list = multiLine ? datasets : fields;
        (multiLine ? dataset : field) = list.contains(className) ? className : list.value(0);
    }
    QStringList datasets, fields;
    QString dataset, field;
};

// Reads a key as "name=value" lines. A key that does not exist gives the same empty list as a key
// without values, so a test that cares about the difference has to ask KeyExists as well.
QStringList StoredList(const QString &key)
{
    QStringList files;
    TRegistry registry;
    if (registry.OpenKeyReadOnly(key))
        for (const QString &name : registry.GetValueNames())
            files << name + '=' + registry.ReadString(name);
    return files;
}

// Copies the Event Log's lines in row order; without a log window the list is empty.
QStringList LogLines()
{
    QStringList lines;
    if (TEventLog *log = ToolWindows().EventLog)
        for (int i = 0; i < log->RowCount(); ++i)
            lines << log->Line(i);
    return lines;
}

// Puts a private copy of a test package into the sandbox and returns its path. An earlier copy is
// removed first because QFile::copy does not overwrite an existing file.
QString Fixture(const QString &name)
{
    const QString target = testsupport::sandboxDir() + QStringLiteral("/packages/") + name;
    QDir().mkpath(QFileInfo(target).path());
    QFile::remove(target);
    QFile::copy(QStringLiteral(VORN_FIXTURES "/../packages/") + name, target);
    return target;
}

}  // namespace

// The tests share one fixture and build on each other: Qt Test runs them in the order they are
// declared here, and the first one registers the packages. A test that adds a package must take it
// out again, since later ones count on five listed packages and 27 palette entries.
class tst_packages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultListOverTheShippedPackages();
    void uninstallTakesEverythingBack();
    void installedTwiceAsksFirst();
    void scriptErrorIsLoggedAndAsked();
    void byteOrderMark_data();
    void byteOrderMark();
    void packagesDialog();
    void installPackagesCommand();
    void helpButtons_data();
    void helpButtons();

private:
    // Created in initTestCase and deleted in cleanupTestCase; FPhp points into it and must not be
    // used after that.
    TIdeFixture *FIde = nullptr;
    TPHPPersonality *FPhp = nullptr;
    // The hub gets plain pointers to these two members, so they are unhooked before the fixture is
    // deleted.
    TFakeDesigner FDesigner;
    TFakeExplorer FExplorer;
    QString FStandard;
    QString FDatabase;
    QString FZend;
    QString FWebServices;
    QString FTierlink;
};

void tst_packages::initTestCase()
{
    FIde = new TIdeFixture();
    FPhp = FIde->php;
    // Both links are set before a package is registered, so the first test sees the registration
    // calls from the beginning.
    FIde->hub->SetDesignerLibrary(&FDesigner);
    FIde->hub->SetDataExplorerChoices(&FExplorer);
    FStandard = GetInstallRoot() + QStringLiteral("/vorn/packages/standard.package.php");
    FDatabase = GetInstallRoot() + QStringLiteral("/vorn/packages/database.package.php");
    FZend = GetInstallRoot() + QStringLiteral("/vorn/Zend/packages/zf.package.php");
    FWebServices = GetInstallRoot() + QStringLiteral("/vorn/packages/webservices.package.php");
    FTierlink = GetInstallRoot() + QStringLiteral("/vorn/tierlink/packages/tierlink.package.php");
}

void tst_packages::cleanupTestCase()
{
    // The links are cleared first, so that nothing done while the fixture is torn down reaches the
    // two recorders.
    FIde->hub->SetDesignerLibrary(nullptr);
    FIde->hub->SetDataExplorerChoices(nullptr);
    delete FIde;
}

void tst_packages::defaultListOverTheShippedPackages()
{
    // The test is about the default list, which needs a start without a stored one; a key left
    // from before would make the rest meaningless.
    QVERIFY(!TRegistry().KeyExists(KPackagesKey));
    FPhp->RegisterPackages();
    QVERIFY(FPhp->FPackagesRegistered);
    // Entries have the form path=title, the title coming from the package. The order differs from
    // that of the path members: web services stand before Zend.
    QCOMPARE(FPhp->FPackages.ToStringList(),
             QStringList({FStandard + QStringLiteral("=Vorn Standard Components"),
                          FDatabase + QStringLiteral("=Vorn Database Components"),
                          FWebServices + QStringLiteral("=Vorn Web Services Components"),
                          FZend + QStringLiteral("=Vorn Zend Framework Components"),
                          FTierlink + QStringLiteral("=Vorn Tierlink Components")}));
    QVERIFY(FPhp->FDisabledPackages.IsEmpty());
    // The other 18 default packages are not there: one line each, kept in
    // the stored list, in the default order.
    QCOMPARE(FPhp->FMissingPackages.size(), 18);
    const QString missing = GetInstallRoot() + QStringLiteral("/vorn/packages/advanced.package.php");
    // Counting the lines catches a package reported twice, which a search for one path would not
    // show.
    QCOMPARE(LogLines().filter(QStringLiteral("Cannot find package ")).size(), 18);
    QVERIFY(LogLines().contains(QStringLiteral("Cannot find package ") + missing));
    const QStringList stored = StoredList(KPackagesKey);
    QCOMPARE(stored.size(), 23);
    // The packages found come first, as package0 to package4, and the missing ones follow from
    // package5 on. A missing package therefore stays in the stored list although it is not in
    // FPackages.
    QCOMPARE(stored.value(0), QStringLiteral("package0=") + FStandard);
    QCOMPARE(stored.value(1), QStringLiteral("package1=") + FDatabase);
    QCOMPARE(stored.value(2), QStringLiteral("package2=") + FWebServices);
    QCOMPARE(stored.value(3), QStringLiteral("package3=") + FZend);
    QCOMPARE(stored.value(4), QStringLiteral("package4=") + FTierlink);
    QCOMPARE(stored.value(5), QStringLiteral("package5=") + missing);
    // The key for disabled packages is written even when there are none, and it then has no
    // values.
    QVERIFY(TRegistry().KeyExists(KDisabledKey));
    QVERIFY(StoredList(KDisabledKey).isEmpty());

    // Registries.
    for (const char *line : {"Button=stdctrls.inc.php", "Timer=extctrls.inc.php", "Page=forms.inc.php",
                             "Database=db.inc.php", "DBGrid=db.inc.php"})
        QVERIFY2(FPhp->FComponentClasses.IndexOf(QLatin1String(line)) >= 0, line);
    // ValueList takes the list and the position of an entry and gives the list attached to it. The
    // result is checked before use, because IndexOf gives -1 for an entry that is not there.
    const auto visible = TPHPPersonality::ValueList(FPhp->FPropertyInfo, FPhp->FPropertyInfo.IndexOf("Control.Visible"));
    QVERIFY(visible);
    QCOMPARE(visible->ToStringList(), QStringList({"false", "true"}));
    const auto color = TPHPPersonality::ValueList(FPhp->FPropertyInfo, FPhp->FPropertyInfo.IndexOf("Control.Color"));
    QVERIFY(color);
    QCOMPARE(color->ToStringList(), QStringList({"editor=TColorPropertyEditor", "unitname=native"}));
    const auto editor = TPHPPersonality::ValueList(FPhp->FComponentEditors, FPhp->FComponentEditors.IndexOf("ListBox"));
    QVERIFY(editor);
    QCOMPARE(editor->ToStringList(), QStringList({"ListEditor", "editors.inc.php"}));
    const auto components =
        TPHPPersonality::ValueList(FPhp->FPackageComponents, FPhp->FPackageComponents.IndexOf(FStandard));
    QVERIFY(components);
    QCOMPARE(components->Count(), 17);
    // A component line joins the class name and the full path of its icon file.
    QCOMPARE(components->Strings(0),
             QStringLiteral("Button=") + GetInstallRoot() + QStringLiteral("/vorn/icons/Button.png"));

    // Palette (every class has its picture), categories, Data Explorer.
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Standard|Button|0|1")));
    QVERIFY(FDesigner.palette.contains(QStringLiteral("System|Timer|1|1")));
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Data Access|Database|1|1")));
    // Page was found among the component classes above, yet it must have no palette entry. The
    // bars on both sides keep the filter from matching a longer class name.
    QVERIFY(!FDesigner.palette.filter(QStringLiteral("|Page|")).size());
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Tierlink|VqRestConnection|1|1")));
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Web Services|Service|1|1")));
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Standard|PopupMenu|0|1")));
    QVERIFY(FDesigner.palette.contains(QStringLiteral("Common Controls|ImageList|1|1")));
    // The total over the five packages; later tests come back to it to show that nothing was lost
    // or registered twice.
    QCOMPARE(FDesigner.palette.size(), 27);
    QCOMPARE(FDesigner.paletteInfo, QStringList({"Components"}));
    QVERIFY(FDesigner.categories.contains(QStringLiteral("Layout|Width")));
    // ListBox goes with the standard package and DBGrid with the database package, as the
    // uninstall test below shows.
    QCOMPARE(FExplorer.datasets, QStringList({"ListBox", "DBGrid"}));
    QCOMPARE(FExplorer.fields, QStringList({"Label", "Edit"}));
    // ListBox is first in the list, so the recorder's fallback would have given that. DBGrid here
    // proves that it was chosen by name.
    QCOMPARE(FExplorer.dataset, QStringLiteral("DBGrid"));
    QCOMPARE(FExplorer.field, QStringLiteral("Label"));

    // Once per run.
    FPhp->RegisterPackages();
    // A second run would show up as more packages or palette entries; both counts stay the same.
    QCOMPARE(FPhp->FPackages.Count(), 5);
    QCOMPARE(FDesigner.palette.size(), 27);
}

void tst_packages::uninstallTakesEverythingBack()
{
    // A cached class of the package goes with it.
    FPhp->FClassInfoCache.insert(QStringLiteral("Button"), new TPHPPropertiesEventsCache);
    // DBGrid belongs to the database package, so its cached entry must outlive the uninstalling of
    // the standard one.
    FPhp->FClassInfoCache.insert(QStringLiteral("DBGrid"), new TPHPPropertiesEventsCache);
    const QStringList classesBefore = FPhp->FComponentClasses.ToStringList();
    const QStringList propertiesBefore = FPhp->FPropertyInfo.ToStringList();

    FPhp->UninstallPackage(FStandard);
    // Uninstalling does not shorten the package list: the package stays listed and its path is
    // also put among the disabled ones.
    QCOMPARE(FPhp->FPackages.Count(), 5);
    QCOMPARE(FPhp->FDisabledPackages.ToStringList(), QStringList({FStandard}));
    QCOMPARE(FPhp->FPackageComponents.IndexOf(FStandard), -1);
    QCOMPARE(FPhp->FComponentClasses.IndexOf("Button=stdctrls.inc.php"), -1);
    QCOMPARE(FPhp->FComponentClasses.IndexOf("Page=forms.inc.php"), -1);
    QVERIFY(FPhp->FComponentClasses.IndexOf("DBGrid=db.inc.php") >= 0);
    QCOMPARE(FPhp->FPropertyInfo.IndexOf("Control.Visible"), -1);
    // Properties of another package must survive, so the removal goes by package and does not
    // empty the registry.
    QVERIFY(FPhp->FPropertyInfo.IndexOf("Database.UserPassword") >= 0);
    QCOMPARE(FPhp->FComponentEditors.IndexOf("ListBox"), -1);
    QVERIFY(!FPhp->FClassInfoCache.contains(QStringLiteral("Button")));
    QVERIFY(FPhp->FClassInfoCache.contains(QStringLiteral("DBGrid")));
    QVERIFY(FDesigner.palette.filter(QStringLiteral("Standard|")).isEmpty());
    QVERIFY(FDesigner.unregistered.contains(QStringLiteral("System|Timer")));
    // Label and Edit both came from the standard package, so no single-line choice is left, while
    // DBGrid stays as the multi-line one.
    QCOMPARE(FExplorer.fields, QStringList());
    QCOMPARE(FExplorer.datasets, QStringList({"DBGrid"}));

    // Installed again, it comes back as it was.
    FPhp->InstallPackage(FStandard);
    QVERIFY(FPhp->FDisabledPackages.IsEmpty());
    // The classes are compared by number and presence, not by position, so a package installed
    // again may add its classes in another place. The property list, in contrast, must match line
    // by line.
    QCOMPARE(FPhp->FComponentClasses.Count(), classesBefore.size());
    for (const QString &line : classesBefore)
        QVERIFY(FPhp->FComponentClasses.IndexOf(line) >= 0);
    QCOMPARE(FPhp->FPropertyInfo.ToStringList(), propertiesBefore);
    QVERIFY(FPhp->FComponentEditors.IndexOf("ListBox") >= 0);
    QCOMPARE(FDesigner.palette.size(), 27);
    QCOMPARE(FPhp->FPackages.Count(), 5);
}

// Installing a listed package again must change nothing by itself: the cause is shown in a
// question, and the answer decides whether the file is kept for the next start.
void tst_packages::installedTwiceAsksFirst()
{
    const QStringList classes = FPhp->FComponentClasses.ToStringList();
    TPromptScript prompts;
    // The answer is set before the call that asks, and the prompt is then found in Asked().
    prompts.Answer(mrNo);
    FPhp->InstallPackage(FStandard);
    QCOMPARE(prompts.Asked().size(), 1);
    QCOMPARE(prompts.Asked().at(0).text,
             QStringLiteral("There was an error loading the package: \r\rThe package %1 is already installed!\r\r"
                            "Do you want to load it next time you load the IDE?")
                 .arg(FStandard));
    QCOMPARE(prompts.Asked().at(0).buttons, mbYesNo);
    QCOMPARE(prompts.Asked().at(0).type, mtConfirmation);
    QCOMPARE(prompts.Asked().at(0).caption, QStringLiteral("Question"));
    // After No, both the classes and the number of packages are as before the call.
    QCOMPARE(FPhp->FComponentClasses.ToStringList(), classes);
    QCOMPARE(FPhp->FPackages.Count(), 5);

    // A missing file asks the same way; Yes keeps it listed under its name.
    const QString gone = testsupport::sandboxDir() + QStringLiteral("/gone.package.php");
    // The same script goes on, so this answer belongs to the second prompt, found at index 1
    // below.
    prompts.Answer(mrYes);
    FPhp->InstallPackage(gone);
    QVERIFY(prompts.Asked().at(1).text.contains(QStringLiteral("Cannot find package ") + gone));
    // No title could be read from a file that is not there, so its path stands in as the title
    // too.
    QCOMPARE(FPhp->FPackages.Values(gone), gone);
    // Takes the entry out again, so that the following tests find five packages.
    FPhp->FPackages.Delete(FPhp->FPackages.IndexOfName(gone));
}

void tst_packages::scriptErrorIsLoggedAndAsked()
{
    const QString broken = Fixture(QStringLiteral("broken.package.php"));
    TPromptScript prompts;
    prompts.Answer(mrNo);
    FPhp->InstallPackage(broken);
    QCOMPARE(prompts.Asked().size(), 1);
    QVERIFY(prompts.Asked().at(0).text.contains(QStringLiteral("Error loading package: ") + broken));
    // After No the package is not listed, and the class checked next is not registered either: a
    // package that failed leaves nothing behind.
    QCOMPARE(FPhp->FPackages.IndexOfName(broken), -1);
    QCOMPARE(FPhp->FComponentClasses.IndexOf("BrokenThing=broken.inc.php"), -1);
    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    // The newest line is the last row, so this must be read after the installation.
    const int row = log->RowCount() - 1;
    QVERIFY(log->Line(row).startsWith(QStringLiteral("Undefined variable $undefined_variable ") + broken));
    QCOMPARE(log->RowColor(row), clRed);
}

void tst_packages::byteOrderMark_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // The mark of a UTF-8 file, and the same mark when the rest of the output
    // is no UTF-8 (a Latin-1 byte in the title).
    QTest::newRow("UTF-8 output") << Fixture(QStringLiteral("marked.package.php")) << "Marked Package";
    // The three mark bytes stand in front of the PHP tag, so PHP passes them on as output. The
    // doubled backslash leaves the escape for PHP to resolve, which then prints the single byte
    // E9. Followed by a blank, that byte is no valid UTF-8, so the title has to be read as Latin-1
    // and becomes "Café Package".
    QTest::newRow("single-byte output") << testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/packages/latin.package.php"),
        "\xEF\xBB\xBF<?php\necho \"packageTitle=Caf\\xE9 Package\\npage=Latin\\nLatinThing=latin.inc.php\\n\";\n")
                                        << QStringLiteral("Caf\u00E9 Package");
}

void tst_packages::byteOrderMark()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    FPhp->InstallPackage(file);
    // The title stands in the first output line, directly behind the mark. It is found only if the
    // mark was removed before the line was split at its equals sign.
    QCOMPARE(FPhp->FPackages.Values(file), title);
    const auto components = TPHPPersonality::ValueList(FPhp->FPackageComponents, FPhp->FPackageComponents.IndexOf(file));
    QVERIFY(components);
    // Exactly one component: neither the mark nor the title and page lines may be taken for a
    // class.
    QCOMPARE(components->Count(), 1);
    // Uninstalling keeps the package listed and adds it to the disabled ones, so both entries are
    // deleted by hand. The disabled list holds bare paths and is searched with IndexOf; the
    // package list holds path=title and needs IndexOfName.
    FPhp->UninstallPackage(file);
    FPhp->FDisabledPackages.Delete(FPhp->FDisabledPackages.IndexOf(file));
    FPhp->FPackages.Delete(FPhp->FPackages.IndexOfName(file));
}

void tst_packages::packagesDialog()
{
    TfrmPackages dialog(FPhp);
    // Relies on the earlier tests having removed the packages they added.
    QCOMPARE(dialog.clbPackages->count(), 5);
    QCOMPARE(dialog.clbPackages->item(0)->text(), QStringLiteral("Vorn Standard Components"));
    QCOMPARE(dialog.clbPackages->item(0)->checkState(), Qt::Checked);
    // The first entry is selected from the start, so its path is shown and its components can be
    // opened without a click.
    QCOMPARE(dialog.PaintBox1->Path(), FStandard);
    QVERIFY(dialog.btnComponents->isEnabled());

    // The components of the selected package, with their icons.
    QStringList shown;
    // Kept so that the dialog's own function can be put back at the end, after the replacement
    // that refers to locals of this test.
    const auto showComponents = dialog.ShowComponents;
    // Replaces the step that would show the components in a dialog of their own. The form is built
    // and read without a modal loop, so the click below returns by itself. A package without
    // components gives an empty list.
    dialog.ShowComponents = [&](const QString &file) {
        const auto list = TPHPPersonality::ValueList(FPhp->FPackageComponents, FPhp->FPackageComponents.IndexOf(file));
        TfrmComponents components(list ? list->ToStringList() : QStringList());
        for (int i = 0; i < components.lbComponents->count(); ++i)
            shown << components.lbComponents->item(i)->text();
        // QIcon gives an empty pixmap when it has no picture and does not enlarge a smaller one,
        // so this size proves that the icon file was loaded and is big enough.
        QCOMPARE(components.lbComponents->item(0)->icon().pixmap(22, 22).size(), QSize(22, 22));
        GrabForReview(&components, QStringLiteral("components"));
    };
    dialog.btnComponents->click();
    QCOMPARE(shown.value(0), QStringLiteral("Button"));
    // The same 17 components that the registry holds for the standard package.
    QCOMPARE(shown.size(), 17);

    // Unchecking disables the package: its components leave the registries
    // until it is checked again.
    const int reloads = FDesigner.reloads;
    dialog.SetEntryChecked(0, false);
    // One change of a check mark makes the designers reload once, counted from the value taken
    // just before.
    QCOMPARE(FDesigner.reloads, reloads + 1);
    QCOMPARE(FPhp->FComponentClasses.IndexOf("Button=stdctrls.inc.php"), -1);
    // A disabled package has no registered components to show, so the button goes off and comes
    // back with the check mark.
    QVERIFY(!dialog.btnComponents->isEnabled());
    dialog.SetEntryChecked(0, true);
    QVERIFY(FPhp->FComponentClasses.IndexOf("Button=stdctrls.inc.php") >= 0);
    QVERIFY(dialog.btnComponents->isEnabled());

    // Add installs the chosen file and lists it.
    const QString marked = Fixture(QStringLiteral("marked.package.php"));
    // Answers the question for a file without opening a file dialog.
    dialog.AskPackageFile = [&] { return marked; };
    dialog.btnAdd->click();
    QCOMPARE(dialog.clbPackages->count(), 6);
    // The added package becomes the current row, index 5 of six. The Remove click further down
    // acts on that row, so nothing may change the selection in between.
    QCOMPARE(dialog.clbPackages->currentRow(), 5);
    QCOMPARE(dialog.clbPackages->item(5)->text(), QStringLiteral("Marked Package"));
    dialog.resize(640, 400);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    GrabForReview(&dialog, QStringLiteral("packages"));

    // Remove asks, uninstalls and takes it off the list.
    TPromptScript prompts;
    // The answer must be ready before the click, because Remove asks within it.
    prompts.Answer(mrYes);
    dialog.btnRemove->click();
    // The question names the package by its file path, while the list shows its title.
    QCOMPARE(prompts.Asked().value(0).text, QStringLiteral("Remove '%1' from the package list").arg(marked));
    QCOMPARE(dialog.clbPackages->count(), 5);
    QCOMPARE(FPhp->FPackages.IndexOfName(marked), -1);
    QCOMPARE(FPhp->FComponentClasses.IndexOf("MarkedThing=marked.inc.php"), -1);
    dialog.ShowComponents = showComponents;
    dialog.accept();
}

void tst_packages::installPackagesCommand()
{
    // Component > Install Packages in the main window: the dialog lists the
    // shipped packages; switching one off takes its components out of the
    // registries and the stored lists keep it disabled.
    QVERIFY(FIde->Show());
    TAction *command = FPhp->Action(QStringLiteral("ToolsPackagesCommand"));
    QVERIFY(command);
    QStringList titles;
    bool seen = false;
    // Does the work of the user once the dialog is up, and tries again every 20 ms until then. It
    // refers to itself and to locals of this test, which is sound because Execute() returns only
    // after the dialog is closed.
    std::function<void()> drive = [&] {
        auto *dialog = qobject_cast<TfrmPackages *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, drive);
            return;
        }
        seen = true;
        for (int i = 0; i < dialog->clbPackages->count(); ++i)
            titles << dialog->clbPackages->item(i)->text();
        // Row 1 is the database package; the checks after the command look for the loss of its
        // DBGrid.
        dialog->SetEntryChecked(1, false);
        GrabForReview(dialog, QStringLiteral("install-packages"));
        dialog->btnOK->click();
    };
    // Queued before Execute(), so that it runs in the dialog's event loop; placed after it, the
    // dialog would wait without an answer.
    QTimer::singleShot(0, drive);
    QVERIFY(command->Execute());
    QVERIFY(seen);
    QCOMPARE(titles, QStringList({"Vorn Standard Components", "Vorn Database Components",
                                  "Vorn Web Services Components", "Vorn Zend Framework Components",
                                  "Vorn Tierlink Components"}));
    QCOMPARE(FPhp->FComponentClasses.IndexOf("DBGrid=db.inc.php"), -1);
    QVERIFY(FPhp->FComponentClasses.IndexOf("Button=stdctrls.inc.php") >= 0);
    // The disabled list is numbered on its own, so the database package is package0 here and still
    // package1 in the full list checked next.
    QCOMPARE(StoredList(KDisabledKey), QStringList({QStringLiteral("package0=") + FDatabase}));
    QCOMPARE(StoredList(KPackagesKey).value(1), QStringLiteral("package1=") + FDatabase);
}

// Every Help button of the package dialogs shows its page; without a help
// viewer it is hidden, never dead.
void tst_packages::helpButtons_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("viewer");
    // Three dialogs with and without a viewer make six rows, with names such as "Components
    // without a viewer".
    for (const bool viewer : {true, false})
        for (const auto &[dialog, topic] : {std::pair{"New Component", "new-component"},
                                            std::pair{"Install Packages", "install-packages"},
                                            std::pair{"Components", "components"}})
            QTest::addRow("%s %s", dialog, viewer ? "with a viewer" : "without a viewer")
                << QString::fromLatin1(dialog) << QString::fromLatin1(topic) << viewer;
}

void tst_packages::helpButtons()
{
    QFETCH(QString, dialog);
    QFETCH(QString, topic);
    QFETCH(bool, viewer);
    QStringList shown;
    // The viewer is set or cleared before the dialog is built, so the state holds whenever the
    // dialog decides about its Help button.
    if (viewer)
        SetHelpTopicViewer([&shown](const QString &file) { shown << file; });
    else
        SetHelpTopicViewer({});
    std::unique_ptr<QDialog> window;
    if (dialog == QLatin1String("New Component"))
        window = std::make_unique<TNewComponentForm>(FPhp);
    else if (dialog == QLatin1String("Install Packages"))
        window = std::make_unique<TfrmPackages>(FPhp);
    else
        window = std::make_unique<TfrmComponents>(QStringList{QStringLiteral("Button=") + GetInstallRoot()
                                                              + QStringLiteral("/vorn/icons/Button.png")});
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QPushButton *help = nullptr;
    // The button is found by its label. The mark for the access key is taken out of a copy of the
    // text, so "&Help" matches and the button keeps its label.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        if (button->text().remove(u'&') == QLatin1String("Help"))
            help = button;
    QVERIFY(help);
    // A widget counts as visible only when its window is shown. Without the wait above, the case
    // without a viewer would pass for the wrong reason.
    QCOMPARE(help->isVisible(), viewer);
    if (viewer) {
        help->click();
        // The whole list is compared, so the click must ask for this one page and do so once.
        QCOMPARE(shown, QStringList{GetInstallRoot() + QStringLiteral("/help/ide/") + topic + QStringLiteral(".html")});
        GrabForReview(window.get(), QStringLiteral("help_") + topic);
    }
    // The viewer refers to the local shown, so it is cleared before that list goes away.
    SetHelpTopicViewer({});
}

TESSALY_TEST(tst_packages)
#include "tst_packages.moc"
