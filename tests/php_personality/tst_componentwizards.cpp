// Component authoring in the IDE the main block builds: the New Component
// dialog writes the golden unit for an ancestor with and without a
// registered unit, with and without a package, both pass PHP's syntax
// check, and the package installs through the Install Packages dialog so
// that the class reaches the palette and loads; names that are no identifier are
// refused. The new-property dialog writes the golden block of each of its
// three modes above the caret and refuses missing or wrong fields.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/ClassInfoTestTarget.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uNewProperty.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uPackages.h"
#include "php_personality/uUnitPaths.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A component of a class with its unit, for the class-information lookup.
class TUnitClassInfoTarget : public TClassInfoTestTarget
{
public:
    TUnitClassInfoTarget(const QString &className, const QString &unit) : TClassInfoTestTarget(className), FUnit(unit) {}
    // Names the unit that declares the class, so that class information can be loaded for a class
    // that comes from a package's unit.
    QString Requires() const override { return FUnit; }

private:
    QString FUnit;
};

// COMPONENT_FIXTURES has to be a string literal set by the build, since it is joined to the slash
// at compile time.
const QString Fixtures = QStringLiteral(COMPONENT_FIXTURES "/");

// A file that cannot be opened reads as empty text, so a missing fixture shows up as a failed
// comparison and not as an error of its own.
QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QStringList fixtureLines(const QString &name)
{
    // A closing newline makes split return one empty string at the end, which an editor's line
    // list is not expected to have: "a\nb\n" gives a, b and an empty entry, and the last is
    // dropped. Splitting empty text still yields one entry, so last() has something to return.
    QStringList lines = readText(Fixtures + name).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The palette as the package registration reaches it, with its pages.
class TPaletteRecorder : public TDesignerLibraryLink
{
public:
    void RegisterPaletteComponent(const QString &page, const QString &className, bool, const QImage *) override
    {
        // Page and class form one key, such as "My Page|MyPanelLabel". Unregistering builds the
        // same key, so both places must keep the same format.
        palette << page + QLatin1Char('|') + className;
    }
    void UnregisterPaletteComponent(const QString &page, const QString &className) override
    {
        palette.removeAll(page + QLatin1Char('|') + className);
    }
    void ReadPaletteRegInfo(const QString &) override {}
    void ReloadFormDesigners() override {}
    void AddPropertyToCategory(const QString &, const QString &) override {}
    QStringList palette;
};

// Reads the text held by the editor, which may differ from the file on disk until the module is
// saved.
QStringList editorLines(TCodeEditor *editor)
{
    return editor->GetLines()->ToStringList();
}

}  // namespace

// The tests share one IDE and there is no cleanup between them. Those that count modules rely on
// the others closing what they opened, and an installed package has to be uninstalled by the test
// that installed it.
class tst_componentwizards : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    TPaletteRecorder FPalette;

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        // The recorder is linked before the packages are registered, so that what registration
        // adds to the palette reaches it. It belongs to this test object, and the hub holds only a
        // pointer to it.
        FIde->hub->SetDesignerLibrary(&FPalette);
        // PalettePages returns a reference to a static hook, so the two pages given here hold for
        // every dialog created until the hook is cleared.
        TNewComponentForm::PalettePages() = [] { return QStringList{"Standard", "Additional"}; };
        QVERIFY(FIde->Show());
        FIde->php->RegisterPackages();
        // Entries have the form class=unit. The rows with a registered unit depend on this one, so
        // its absence stops the whole run here.
        QVERIFY(FIde->php->FComponentClasses.IndexOf(QStringLiteral("Button=stdctrls.inc.php")) >= 0);
    }

    void cleanupTestCase()
    {
        // The link to the recorder is cut before the fixture goes, so nothing in the teardown can
        // call it. The static hook is cleared as well, as it would outlive this class.
        FIde->hub->SetDesignerLibrary(nullptr);
        TNewComponentForm::PalettePages() = nullptr;
        delete FIde;
    }

    void ancestorsAndPages()
    {
        TNewComponentForm dialog(FIde->php);
        // FormShow fills the lists. Calling it directly gives a filled dialog without showing it
        // or entering a modal loop.
        dialog.FormShow();
        QStringList ancestors;
        for (int i = 0; i < dialog.cbAncestorType->count(); ++i)
            ancestors << dialog.cbAncestorType->itemText(i);
        // The packages' classes and the 43 base classes, alphabetically.
        for (const QString &name : TNewComponentForm::BaseClasses())
            QVERIFY2(ancestors.contains(name), qPrintable(name));
        QCOMPARE(TNewComponentForm::BaseClasses().size(), 43);
        QVERIFY(ancestors.contains(QStringLiteral("Button")));
        QVERIFY(ancestors.contains(QStringLiteral("DBGrid")));
        QStringList sorted = ancestors;
        // The expected order is made by sorting a copy without regard to case; the dialog's own
        // list has to equal it already.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(ancestors, sorted);
        QCOMPARE(dialog.cbPalette->count(), 2);
        QCOMPARE(dialog.cbPalette->itemText(0), QStringLiteral("Standard"));
        QVERIFY(dialog.cbCreatePackage->isChecked());
        GrabForReview(&dialog, QStringLiteral("newcomponent"));

        // Without packages: the base classes alone, alphabetically.
        TNewComponentForm bare(nullptr);
        // A null personality means there are no packages to ask, which leaves exactly the 43 base
        // classes. Checking entries 0 and 42 pins both ends of the alphabetical list.
        bare.FormShow();
        QCOMPARE(bare.cbAncestorType->count(), 43);
        QCOMPARE(bare.cbAncestorType->itemText(0), QStringLiteral("Component"));
        QCOMPARE(bare.cbAncestorType->itemText(42), QStringLiteral("ScrollingControl"));
    }

    void newComponent_data()
    {
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("golden");
        // The golden file depends on the ancestor alone, so two files serve four rows; whether a
        // package is made must not change the unit. The class names differ from row to row.
        QTest::newRow("no unit, no package") << "Control" << "MyLabel" << false << "control.inc.php";
        QTest::newRow("registered unit, no package") << "Button" << "MyButton" << false << "button.inc.php";
        QTest::newRow("no unit, package") << "Control" << "MyPanelLabel" << true << "control.inc.php";
        QTest::newRow("registered unit, package") << "Button" << "MyBigButton" << true << "button.inc.php";
    }

    void newComponent()
    {
        QFETCH(QString, ancestor);
        QFETCH(QString, className);
        QFETCH(bool, package);
        QFETCH(QString, golden);
        // The count before the dialog runs is also the index of the first module it adds. With
        // none open, the unit is at 0 and the package, if there is one, at 1.
        const int modules = int(FIde->hub->Modules().size());
        TNewComponentForm dialog(FIde->php);
        dialog.FormShow();
        dialog.cbAncestorType->setEditText(ancestor);
        dialog.edClassName->setText(className);
        dialog.cbPalette->setEditText(QStringLiteral("My Page"));
        dialog.cbCreatePackage->setChecked(package);
        // The handler is called directly, so the result can be read right after it without running
        // the dialog.
        dialog.btnOKClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(int(FIde->hub->Modules().size()), modules + (package ? 2 : 1));

        auto *unit = qobject_cast<TPHPSourceModule *>(FIde->hub->Modules().at(modules));
        QVERIFY(unit);
        QVERIFY2(unit->FFileName.endsWith(QLatin1String(".inc.php")), qPrintable(unit->FFileName));
        QStringList expected = fixtureLines(golden);
        // The golden unit carries a class name of its own starting with My, which is swapped for
        // the row's name. The pattern is applied to each line by itself, so the caret means the
        // start of a line: "class MyLabel" becomes "class MyPanelLabel".
        expected.replaceInStrings(QRegularExpression(QStringLiteral("^class My\\w+")),
                                  QStringLiteral("class ") + className);
        QCOMPARE(editorLines(unit->FEditor), expected);
        // The comparison above read the editor, while PHP checks the file, so the text must be
        // saved before the syntax check.
        unit->SaveFile();
        QString lint;
        QVERIFY2(testsupport::phpLint(unit->FFileName, &lint), qPrintable(lint));

        // The module created last is the active one: the unit when there is no package, otherwise
        // the package.
        TModule *active = FIde->hub->GetActiveModule();
        if (!package) {
            QCOMPARE(active, static_cast<TModule *>(unit));
            FIde->hub->CloseModule(unit, true);
            return;
        }
        auto *packageModule = qobject_cast<TPHPSourceModule *>(active);
        QVERIFY(packageModule && packageModule != unit);
        QVERIFY(packageModule->FFileName.endsWith(QLatin1String(".package.php")));
        QString expectedPackage = readText(Fixtures + QStringLiteral("package.package.php"));
        expectedPackage.replace(QStringLiteral("%CLASS%"), className);
        // The golden package names its unit by the bare file name, without a folder, which fits as
        // both files lie in the same one.
        expectedPackage.replace(QStringLiteral("%UNIT%"), QFileInfo(unit->FFileName).fileName());
        // Joining puts newlines between the lines but none after the last, so one is added to
        // match the end of the fixture file.
        QCOMPARE(editorLines(packageModule->FEditor).join(QLatin1Char('\n')) + QLatin1Char('\n'), expectedPackage);
        // Installing is given a path and not the editor's text, so the package must be on disk
        // before the dialog below adds it.
        packageModule->SaveFile();
        QVERIFY2(testsupport::phpLint(packageModule->FFileName, &lint), qPrintable(lint));

        // Installed through the Install Packages dialog, the class reaches
        // the palette's page and the registries.
        TfrmPackages packages(FIde->php);
        const QString packageFile = packageModule->FFileName;
        // The hook stands in for the file dialog. The name is captured by value and is used once
        // more below to uninstall the package.
        packages.AskPackageFile = [packageFile] { return packageFile; };
        packages.btnAddClick();
        // The unit lies beside the package, not below the library: the
        // package names it by its full path.
        QCOMPARE(QFileInfo(unit->FFileName).absolutePath(), QFileInfo(packageFile).absolutePath());
        QVERIFY2(FIde->php->FComponentClasses.IndexOf(className + QLatin1Char('=') + unit->FFileName) >= 0,
                 qPrintable(FIde->php->FComponentClasses.ToStringList().join(u'\n')));
        // The class loads: the designer reads its class information.
        TUnitClassInfoTarget target(className, FIde->php->ComponentUnit(className));
        FIde->php->LoadClassInfo(&target);
        QVERIFY2(target.Properties().IndexOfName(QStringLiteral("Name")) >= 0,
                 qPrintable(target.Properties().ToStringList().join(u'\n')));
        QVERIFY2(FPalette.palette.contains(QStringLiteral("My Page|") + className),
                 qPrintable(FPalette.palette.join(u'\n')));
        QVERIFY(FIde->php->FPackageComponents.IndexOf(packageFile) >= 0);
        // And the next New Component offers it as an ancestor.
        TNewComponentForm next(FIde->php);
        // A fresh dialog is needed because the list of ancestors is filled in FormShow.
        next.FormShow();
        QVERIFY(next.cbAncestorType->findText(className) >= 0);
        // The package is uninstalled and both modules are closed so that the next row starts from
        // the same registries and module count.
        FIde->php->UninstallPackage(packageFile);
        FIde->hub->CloseModule(packageModule, true);
        FIde->hub->CloseModule(unit, true);
    }

    void newComponentRefusesNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Please, enter required information");
        QTest::newRow("empty class") << "" << "Control" << required;
        // Blanks alone count as missing input, so this row gets the message about required
        // information and not the one about identifiers.
        QTest::newRow("blank class") << "  " << "Control" << required;
        QTest::newRow("empty ancestor") << "MyLabel" << "" << required;
        // Both arguments go into one arg call, which replaces %1 and %2 together; a percent sign
        // inside a name is then not taken for a placeholder.
        const auto notAClass = [](const QString &name, const QString &what) {
            return QStringLiteral("\"%1\" cannot name %2: use letters, digits and \"_\", not a digit first, and no "
                                  "reserved word.")
                .arg(name, what);
        };
        const QString aClass = QStringLiteral("a PHP class");
        QTest::newRow("digit first") << "1Label" << "Control" << notAClass("1Label", aClass);
        QTest::newRow("blank inside") << "My Label" << "Control" << notAClass("My Label", aClass);
        // PHP's reserved words are matched without regard to case, so "List" is refused just like
        // "list".
        QTest::newRow("reserved word") << "List" << "Control" << notAClass("List", aClass);
        // The ancestor ends up in the generated source after "extends", so it has to be an
        // identifier as well; braces there would become part of the code.
        QTest::newRow("code in ancestor") << "MyLabel" << "Control{}"
                                          << notAClass("Control{}", QStringLiteral("the ancestor class"));
        // Class names in PHP ignore case, so MyLabel extending mylabel would extend itself. The
        // message quotes the ancestor's spelling.
        QTest::newRow("itself") << "MyLabel" << "mylabel"
                                << "A class cannot extend itself: choose another class name than \"mylabel\".";
    }

    void newComponentRefusesNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, ancestor);
        QFETCH(QString, message);
        // The rule is checked first on its own, then through the dialog, which must show the very
        // same text.
        QCOMPARE(TNewComponentForm::CheckNames(className, ancestor), message);
        // The dialog shows it and stays open; nothing is created.
        const int modules = int(FIde->hub->Modules().size());
        TNewComponentForm dialog(FIde->php);
        dialog.FormShow();
        dialog.cbAncestorType->setEditText(ancestor);
        dialog.edClassName->setText(className);
        // The script has to be in place before OK is pressed, since the refusal opens a message
        // box that would otherwise wait for a user.
        TPromptScript prompts;
        prompts.Answer(mrOk);
        dialog.btnOKClick();
        QCOMPARE(prompts.Asked().size(), 1);
        QCOMPARE(prompts.Asked().at(0).text, message);
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(int(FIde->hub->Modules().size()), modules);
    }

    void unitPathsFollowTheFile_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rebased");
        QTest::newRow("library unit") << "use_unit(\"stdctrls.inc.php\");" << "use_unit(\"stdctrls.inc.php\");";
        // forms.inc.php exists both in old/ and in the library. The library has precedence, so the
        // line stays as it is.
        QTest::newRow("library unit also beside the page")
            << "use_unit(\"forms.inc.php\");" << "use_unit(\"forms.inc.php\");";
        // The unit stays in old/ while the page moves to new/, so its path gains the step up and
        // over: "badge.inc.php" becomes "../old/badge.inc.php".
        QTest::newRow("own unit beside the page")
            << "use_unit(\"badge.inc.php\");" << "use_unit(\"../old/badge.inc.php\");";
        // old/ and new/ are siblings, so a path that starts by going up leads to the same file
        // from both. The single quotes must survive too.
        QTest::newRow("own unit in another folder")
            << "use_unit('../components/badge.inc.php');" << "use_unit('../components/badge.inc.php');";
        // Each call on a line is handled by itself: the first gets a new path, the second already
        // fits.
        QTest::newRow("two on a line")
            << "use_unit(\"badge.inc.php\"); use_unit(\"../components/badge.inc.php\");"
            << "use_unit(\"../old/badge.inc.php\"); use_unit(\"../components/badge.inc.php\");";
        // The file exists neither beside the page nor in the library, so there is nothing to point
        // the path at and the text is kept.
        QTest::newRow("no such file") << "use_unit(\"gone.inc.php\");" << "use_unit(\"gone.inc.php\");";
        QTest::newRow("full path") << "use_unit(\"/srv/lib/x.inc.php\");" << "use_unit(\"/srv/lib/x.inc.php\");";
        // The same file name outside a use_unit call is plain data and must not be rewritten.
        QTest::newRow("not a call") << "$x = 'badge.inc.php';" << "$x = 'badge.inc.php';";
    }

    // A file that moves from old/ to new/ (both below the project) takes its
    // relative unit paths along; library units and full paths stay.
    void unitPathsFollowTheFile()
    {
        QFETCH(QString, line);
        QFETCH(QString, rebased);
        const QString root = testsupport::sandboxDir() + QStringLiteral("/home/unitpaths");
        // The files have to exist, because whether a path is rewritten depends on finding its
        // unit. No gone.inc.php is written, which is what the row "no such file" needs.
        for (const char *file : {"/old/badge.inc.php", "/old/forms.inc.php", "/components/badge.inc.php"})
            testsupport::writeFile(root + QString::fromLatin1(file), "<?php\n");
        QDir().mkpath(root + QStringLiteral("/new"));
        QDir().mkpath(root + QStringLiteral("/library"));
        testsupport::writeFile(root + QStringLiteral("/library/forms.inc.php"), "<?php\n");
        testsupport::writeFile(root + QStringLiteral("/library/stdctrls.inc.php"), "<?php\n");
        // The arguments are the lines, the folder the file leaves, the folder it enters and the
        // library. The opening tag goes along to show that other lines pass through unchanged.
        const QStringList lines = RebasedUseUnits({QStringLiteral("<?php"), line}, root + QStringLiteral("/old/"),
                                                  root + QStringLiteral("/new/"), root + QStringLiteral("/library"));
        QCOMPARE(lines, (QStringList{QStringLiteral("<?php"), rebased}));
        // The path a page gets for a unit named by its full path.
        QCOMPARE(UnitPathFor(root + QStringLiteral("/new/index.php"), root + QStringLiteral("/components/badge.inc.php")),
                 QStringLiteral("../components/badge.inc.php"));
        // A unit that is not named by a full path comes back as given.
        QCOMPARE(UnitPathFor(root + QStringLiteral("/new/index.php"), QStringLiteral("stdctrls.inc.php")),
                 QStringLiteral("stdctrls.inc.php"));
    }

    void acceptedNamesPassPHP_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("underscore") << "_Label2";
        // PHP accepts bytes from 0x80 up in identifiers, so a name with UTF-8 letters is valid and
        // must not be refused.
        QTest::newRow("non-ascii") << "Étiquette";
        // Only whole reserved words are refused; a name that merely begins like one, here with
        // "enum", is fine.
        QTest::newRow("enum") << "Enumerator";
    }

    void acceptedNamesPassPHP()
    {
        QFETCH(QString, name);
        QVERIFY(TNewComponentForm::CheckNames(name, QStringLiteral("Control")).isEmpty());
        // The unit is generated straight from UnitLines, without a dialog, and written as UTF-8 so
        // that the accented name reaches PHP intact.
        const QString file = testsupport::writeFile(
            testsupport::sandboxDir() + QStringLiteral("/names/") + name + QStringLiteral(".php"),
            TNewComponentForm::UnitLines(name, QStringLiteral("Control"), QString()).join(u'\n').toUtf8());
        QString lint;
        QVERIFY2(testsupport::phpLint(file, &lint), qPrintable(lint));
    }

    void newProperty_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<bool>("defaultShown");
        QTest::newRow("published") << "EditAddPublishedProperty" << "Add Published Property" << "published.txt" << true;
        QTest::newRow("public") << "EditAddNewPropertyCommand" << "Add Public Property" << "public.txt" << true;
        QTest::newRow("publish existing") << "EditPublishPublicProperty" << "Publish existing Public Property"
                                          << "publishexisting.txt" << false;
    }

    void newProperty()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, golden);
        QFETCH(bool, defaultShown);
        const QStringList before = {"<?php", "class Label2 extends Control", "{", "    public $x=1;", "}", "?>"};
        // The file is named after the golden file without its extension, so "published.txt" gives
        // property_published.php and the three rows do not share a file.
        TModule *module = FIde->hub->OpenAndActivateFile(
            WorkFile(QStringLiteral("property_%1.php").arg(golden.section('.', 0, 0)), before.join(u'\n').toUtf8()));
        QVERIFY(module);
        TCodeEditor *editor = FIde->hub->GetActiveEditor();
        QVERIFY(editor);
        // Rows count from 0, so row 4 is the closing brace of the class. The block goes in above
        // it, which keeps the new code inside the class body.
        editor->SetCaretPos(QPoint(2, 4));
        TAction *action = FIde->php->Action(command);
        QVERIFY(action);
        // A failed QVERIFY inside the lambda leaves only the lambda. The flag is set once the
        // right dialog has been recognised, so the check after Execute fails if the dialog never
        // came.
        bool shown = false;
        // The answer is set up before Execute, because the command stays inside the modal dialog
        // until that is closed.
        AnswerNextModal(this, [&](QWidget *modal) {
            auto *dialog = qobject_cast<TNewPropertyForm *>(modal);
            QVERIFY(dialog);
            shown = true;
            QCOMPARE(dialog->windowTitle(), title);
            // isVisible is true only for a widget whose window is on screen, so this can be
            // checked here, while the dialog is open, and not on a dialog that was merely
            // constructed.
            QCOMPARE(dialog->edDefaultValue->isVisible(), defaultShown);
            QCOMPARE(dialog->Label2->isVisible(), defaultShown);
            dialog->edPropertyName->setText(QStringLiteral("Caption"));
            // The field receives two quote characters, which is PHP source for an empty string.
            // The input itself is therefore not blank and passes the check for required fields.
            dialog->edDefaultValue->setText(QStringLiteral("\"\""));
            GrabForReview(dialog, QStringLiteral("newproperty_") + golden.section('.', 0, 0));
            // Pressing OK ends the modal dialog and so lets Execute return.
            dialog->btnOK->click();
        });
        QVERIFY(action->Execute());
        QVERIFY(shown);
        // The golden block is expected between the first four lines and the closing brace;
        // everything around it must be unchanged.
        QStringList expected = before.mid(0, 4) + fixtureLines(golden);
        expected << before.mid(4);
        QCOMPARE(editorLines(editor), expected);
        module->SaveFile();
        QString lint;
        QVERIFY2(testsupport::phpLint(static_cast<TPHPSourceModule *>(module)->FFileName, &lint), qPrintable(lint));
        FIde->hub->CloseModule(module, true);
    }

    void newPropertyRefusesFields_data()
    {
        QTest::addColumn<bool>("publishExisting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("defaultValue");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("Please, enter required information");
        QTest::newRow("empty name") << false << "" << "1" << required;
        QTest::newRow("blank default") << false << "Caption" << "   " << required;
        // Publishing an existing property needs no default value, so an empty one is accepted
        // here. An empty message stands for accepted input.
        QTest::newRow("no default needed") << true << "Caption" << "" << QString();
        QTest::newRow("empty name, publishing") << true << " " << "" << required;
        QTest::newRow("not an identifier") << false << "Cap tion" << "1"
                                           << "\"Cap tion\" cannot name a property: use letters, digits and \"_\", "
                                              "not a digit first, and no reserved word.";
        // The name is not trimmed before the check: a leading blank makes it no identifier, and
        // the message quotes it with the blank.
        QTest::newRow("spaces around") << false << " Caption" << "1"
                                       << "\" Caption\" cannot name a property: use letters, digits and \"_\", not "
                                          "a digit first, and no reserved word.";
    }

    void newPropertyRefusesFields()
    {
        QFETCH(bool, publishExisting);
        QFETCH(QString, name);
        QFETCH(QString, defaultValue);
        QFETCH(QString, message);
        TNewPropertyForm dialog(FIde->hub);
        // The mode has to be set before the check, as it decides whether a default value is
        // required.
        dialog.SetPublishExisting(publishExisting);
        QCOMPARE(dialog.CheckFields(name, defaultValue), message);
        // The accepted row ends here. Only refusals are taken through the dialog, where the
        // editor's text must stay as it was.
        if (message.isEmpty())
            return;
        TModule *module = FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("refused.php"), "<?php\n?>\n"));
        QVERIFY(module);
        dialog.edPropertyName->setText(name);
        dialog.edDefaultValue->setText(defaultValue);
        // The text is taken before OK is pressed, so that the comparison at the end shows that a
        // refusal inserts nothing.
        const QStringList before = editorLines(FIde->hub->GetActiveEditor());
        TPromptScript prompts;
        prompts.Answer(mrOk);
        dialog.btnOKClick();
        QCOMPARE(prompts.Asked().size(), 1);
        QCOMPARE(prompts.Asked().at(0).text, message);
        QVERIFY(dialog.result() != QDialog::Accepted);
        QCOMPARE(editorLines(FIde->hub->GetActiveEditor()), before);
        FIde->hub->CloseModule(module, true);
    }

    void newComponentCommand()
    {
        TAction *action = FIde->php->Action(QStringLiteral("ComponentNewVornComponent"));
        QVERIFY(action);
        bool shown = false;
        AnswerNextModal(this, [&](QWidget *modal) {
            auto *dialog = qobject_cast<TNewComponentForm *>(modal);
            QVERIFY(dialog);
            // A dialog without packages lists exactly 43 ancestors, so a larger count shows that
            // the command passed its personality on to the dialog.
            shown = dialog->cbAncestorType->count() > 43;
            // Rejecting closes the dialog without creating a unit and lets Execute return.
            dialog->reject();
        });
        QVERIFY(action->Execute());
        QVERIFY(shown);
    }
};

TESSALY_TEST(tst_componentwizards)
#include "tst_componentwizards.moc"
