// Page modules on the real main window: a new page's unit and form file
// (golden; the unit passes PHP's syntax check); class names from file names; a
// save that removes an empty handler clears the event (or the action's
// OnExecute) naming it; a Spanish
// translation is read into its language and written back; an outside edit
// of the form file is reloaded without duplicates; placing and renaming a
// component edit the code; a Windows form's fixed class; a save that cannot
// write the unit or a form file (Save, Save All, Close) says which file and
// why, and the page stays open, modified, with its design; a component of a
// class the library does not have is a placeholder written back unchanged;
// a form file that cannot be read leaves the design read-only until a new
// design is started, which keeps the damaged file; a renamed page takes its
// form files along (a damaged one as it is); Close All with a project
// asks about each modified page of the project.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormFile.h"
#include "designer/uFormFileDamageBar.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uWinPersonality.h"
#include "designer/uDesignProperty.h"
#include "shell/hub/uPropertyRows.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"

#include <QDir>
#include <QHash>
#include <QPointer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// The trailing slash lets a bare file name be appended directly, as CopyPage and the golden
// comparisons do.
const QString Fixtures = QStringLiteral(DESIGNER_FIXTURES "/pages/");

// A file that cannot be opened gives an empty array, just like an empty file. A comparison with
// expected contents then fails with a readable difference, and no separate open check is needed at
// the call.
QByteArray readBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the fixture page (unit, form file, translation) in its own
// folder.
QString CopyPage(const QString &folderName)
{
    // Each caller's folder name keeps its page apart from those of other tests. The name may
    // contain a slash, as in "closeall/first", because mkpath creates the missing parent folders
    // too.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/") + folderName + QLatin1Char('/');
    QDir().mkpath(folder);
    for (const char *name : {"unit1.php", "unit1.xml.php", "unit1.es.xml.php"})
        testsupport::writeFile(folder + QLatin1String(name), readBytes(Fixtures + QLatin1String(name)));
    // Only the unit's path is returned; callers derive the form file and the translation from it
    // with FormFileName.
    return folder + QStringLiteral("unit1.php");
}

// Reads the lines held by the editor, not the file, so a test can see what placing or renaming did
// to the code before anything is saved. The lines are joined with a plain line feed whatever the
// file's own line ends are.
QString EditorText(TPHPPageModule *page)
{
    return page->FEditor->GetLines()->ToStringList().join(u'\n');
}

}  // namespace

// The tests share one main window, built once in initTestCase, so a page left open by one would
// still be there for the next. That is why they end by closing what they opened, and why units
// opened from disk are copied to a sandbox folder first.
class tst_pagemodules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageClassNames_data();
    void pageClassNames();
    void newPageCodeAndFormFile();
    void newPageOfFileNameWithBlanks();
    void newPagesOfEachKind_data();
    void newPagesOfEachKind();
    void mobileDeviceProfileKept();
    void saveRemovesEmptyHandler();
    void pageFactsForTheMobileExport();
    void missingHandlerAsked_data();
    void missingHandlerAsked();
    void translationLoadedAndWritten();
    void outsideEditReloaded();
    void pageColourFromTheFormFile();
    void revertToFormRevision();
    void placeAndRenameComponent();
    void closeAsksAndSaves();
    void saveFailureKeepsThePage_data();
    void saveFailureKeepsThePage();
    void unknownClassKeptOnSave();
    void damagedFormFileReadOnly();
    void renameTakesTheFormFiles_data();
    void renameTakesTheFormFiles();
    void closeAllAsksAboutProjectPages();
    void windowsForm();

private:
    // The page belongs to the hub, not to the caller. Tests that go on using the page across a
    // close hold it in a QPointer.
    TPHPPageModule *OpenPage(const QString &unitFile);
    TIdeFixture *FIde = nullptr;
    // Built on the hub of FIde, so it must be created after FIde and deleted before it.
    TWinPersonality *FWin = nullptr;
};

// The page modules and the Windows personality are registered with the hub before the window is
// shown. The last check prints the collected creation failures one per line, so a broken element
// is named here and not in some later test.
void tst_pagemodules::initTestCase()
{
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    FWin = CreateWinPersonality(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_pagemodules::cleanupTestCase()
{
    // The reverse of the order of creation: FWin was made with FIde's hub, which goes away with
    // FIde.
    delete FWin;
    delete FIde;
    FIde = nullptr;
}

TPHPPageModule *tst_pagemodules::OpenPage(const QString &unitFile)
{
    return TPHPPageModule::PageOf(FIde->hub->OpenAndActivateFile(unitFile));
}

// The rows pin down how a file name becomes a class name: the word "unit" is replaced by the base
// class name whatever its case, and what PHP does not allow in an identifier becomes an
// underscore.
void tst_pagemodules::pageClassNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("expected");
    // The number is carried over: "unit3" loses "unit", gains "Page" and gives Page3.
    QTest::newRow("page") << "/p/unit3.php" << "Page" << "Page3";
    QTest::newRow("data module") << "/p/unit3.php" << "DataModule" << "DataModule3";
    QTest::newRow("mobile page") << "/p/Unit1.php" << "MPage" << "MPage1";
    // Each blank and bracket becomes an underscore of its own and the first letter is raised: "my
    // unit (2)" turns into My, _, Page, _, _, 2, _, which is My_Page__2_. The word "unit" is
    // replaced in the middle of the name as well.
    QTest::newRow("blanks and brackets") << "/p/my unit (2).php" << "Page" << "My_Page__2_";
    // Without a file name there is no number to carry over, so the base name gets a 1.
    QTest::newRow("no name") << "" << "Page" << "Page1";
    // Just the last extension is dropped, leaving "2-orders.inc". The hyphen and the dot become
    // underscores, and one more is put in front because a PHP class name cannot start with a
    // digit. With no "unit" in the name, the base name does not appear.
    QTest::newRow("not an identifier") << "/p/2-orders.inc.php" << "Page" << "_2_orders_inc";
}

void tst_pagemodules::pageClassNames()
{
    QFETCH(QString, file);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    // The last argument is the word in the file name that gives way to the base class name.
    QCOMPARE(TPHPPageModule::PageClassNameFor(file, base, QStringLiteral("Unit")), expected);
}

void tst_pagemodules::newPageCodeAndFormFile()
{
    TAction *command = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(command);
    command->trigger();
    auto *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page);
    const QString name = QFileInfo(page->FFileName).completeBaseName();
    // The number of the new unit is not fixed, so the expected class name is worked out from the
    // file: mid(4) drops the four letters of "unit", and "unit1" gives "Page1".
    const QString n = QStringLiteral("Page") + name.mid(4);
    QCOMPARE(page->PageName(), n);
    QVERIFY(page->FDesignSurface && page->FDesignForm);
    // Just the first two tabs are compared, so further tabs after Design do not fail the test.
    // Other tests rely on this order when they select tab 0 for the code and tab 1 for the design.
    QCOMPARE(page->FNotebook->PageNames().mid(0, 2), (QStringList{QStringLiteral("Code"), QStringLiteral("Design")}));

    page->SaveFile();
    QString expected = QString::fromUtf8(readBytes(Fixtures + QStringLiteral("newpage.php")));
    // The golden files were written for Page1; both get the actual class name put in before they
    // are compared.
    expected.replace(QStringLiteral("Page1"), n);
    // Line ends are evened out for the unit only. The form file below is compared byte for byte,
    // its line ends included.
    QCOMPARE(QString::fromUtf8(readBytes(page->FFileName)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
             expected);
    QByteArray form = readBytes(Fixtures + QStringLiteral("newpage.xml.php"));
    form.replace("Page1", n.toUtf8());
    QCOMPARE(readBytes(page->FormFileName()), form);
    QString lint;
    QVERIFY2(testsupport::phpLint(page->FFileName, &lint), qPrintable(lint));
    // With true the module is closed without the question about saving; closeAsksAndSaves passes
    // false to get that question.
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::newPageOfFileNameWithBlanks()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/blanks/");
    QDir().mkpath(folder);
    // The full path is given here, so the class name has to come from a name that is no
    // identifier. The folder must exist by the time SaveFile writes the unit and its form file.
    TPHPPageModule *page = NewPage(FIde->hub, PHPPageModuleClasses().PageModule, folder + QStringLiteral("my unit (2).php"));
    QVERIFY(page);
    // The same result as the "blanks and brackets" row of pageClassNames, this time through a real
    // page: the page, its code, and the form file must agree on it.
    QCOMPARE(page->PageName(), QStringLiteral("My_Page__2_"));
    QVERIFY(EditorText(page).contains(QStringLiteral("class My_Page__2_ extends Page")));
    page->SaveFile();
    QString lint;
    QVERIFY2(testsupport::phpLint(page->FFileName, &lint), qPrintable(lint));
    QVERIFY(readBytes(page->FormFileName()).contains("name=\"My_Page__2_\""));
    FIde->hub->CloseModule(page, true);
}

// One row for each kind of page beside the plain one. "shows" says whether the generated code
// calls show() and so whether a run prints HTML; an invalid fixedSize means that the size is not
// checked.
void tst_pagemodules::newPagesOfEachKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("classLine");
    QTest::addColumn<QString>("firstUnit");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<QSize>("fixedSize");
    // A data module has nothing to display: no show() call is expected in its code, and the
    // default QSize() is invalid, which skips the size check.
    QTest::newRow("data module") << 1 << "class DataModule7 extends DataModule" << "forms.inc.php" << false << QSize();
    QTest::newRow("mobile page") << 3 << "class MPage7 extends MPage" << "jquerymobile/forms.inc.php" << true
                                 << QSize(320, 480);
}

void tst_pagemodules::newPagesOfEachKind()
{
    QFETCH(int, kind);
    QFETCH(QString, classLine);
    QFETCH(QString, firstUnit);
    QFETCH(bool, shows);
    QFETCH(QSize, fixedSize);
    const TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    // The kind is 1 or 3 in the rows, and everything but 1 is taken as the mobile page. A new row
    // with another number needs its own branch here.
    const TModuleClass *moduleClass = kind == 1 ? classes.DataModule : classes.MobilePageModule;
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/kind%1/").arg(kind);
    QDir().mkpath(folder);
    TPHPPageModule *page = NewPage(FIde->hub, moduleClass, folder + QStringLiteral("unit7.php"));
    QVERIFY(page);
    const QStringList lines = page->FEditor->GetLines()->ToStringList();
    // Index 3 is the fourth line, where the first use_unit of a new unit stands. The mobile page
    // must name its own forms unit there, not the one for ordinary pages.
    QCOMPARE(lines.at(3), QStringLiteral("use_unit(\"%1\");").arg(firstUnit));
    QVERIFY2(lines.contains(classLine), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.join(u'\n').contains(QStringLiteral("->show();")), shows);
    QCOMPARE(lines.last(), QStringLiteral("?>"));
    if (fixedSize.isValid()) {
        // Equal minimum and maximum sizes pin the design form to 320 by 480, so it cannot be
        // resized.
        QCOMPARE(page->FDesignForm->minimumSize(), fixedSize);
        QCOMPARE(page->FDesignForm->maximumSize(), fixedSize);
    }
    page->SaveFile();
    QString lint;
    QVERIFY2(testsupport::phpLint(page->FFileName, &lint), qPrintable(lint));
    // The base class is read back from the saved form file and must be the one the open page
    // reports.
    QCOMPARE(TPHPSourceModule::GetFormBaseClass(page->FormFileName()), page->GetBaseClass());
    // The new page runs: every unit it names is shipped.
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    // Without that PHP program the run is skipped and the test still passes on the checks above.
    // placeAndRenameComponent, in contrast, requires it.
    if (!php.isEmpty()) {
        QProcess run;
        // The include path holds the current folder and the install root, so that use_unit finds
        // the library's units.
        run.start(php, {QStringLiteral("-d"), QStringLiteral("include_path=.:") + GetInstallRoot(), page->FFileName});
        QVERIFY(run.waitForFinished(30000));
        // Both streams are joined because PHP may report an error on either, depending on its
        // settings.
        const QByteArray output = run.readAllStandardOutput() + run.readAllStandardError();
        // The text "rror" matches both "Error" and "error", so a message that leaves the exit code
        // at 0 is caught as well.
        QVERIFY2(run.exitCode() == 0 && !output.contains("rror"), output.constData());
        QCOMPARE(output.contains("<html>"), shows);
    }
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::mobileDeviceProfileKept()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/mobile/");
    QDir().mkpath(folder);
    // The cast gives access to the device profile fields, which are used through the mobile page's
    // type, and it yields null if NewPage made some other kind of module.
    auto *page = qobject_cast<TPHPMobilePageModule *>(
        NewPage(FIde->hub, PHPPageModuleClasses().MobilePageModule, folder + QStringLiteral("unit1.php")));
    QVERIFY(page);
    // The angle brackets are there to test the escaping: the form file must hold &lt;small&gt;,
    // and opening it again must give back the plain characters.
    page->FDesignConfigName = QStringLiteral("Phone <small>");
    page->FDesignConfigWidth = QStringLiteral("320");
    page->FDesignConfigHeight = QStringLiteral("480");
    page->FUseBackground = QStringLiteral("1");
    page->SaveFile();
    const QString formFile = page->FormFileName();
    const QStringList lines = QString::fromUtf8(readBytes(formFile)).split(QStringLiteral("\r\n"));
    // mid(2, 4) takes indexes 2 to 5: the four profile lines come directly after the file's first
    // two lines, in this order.
    QCOMPARE(lines.mid(2, 4), (QStringList{QStringLiteral("<property name=\"DesignConfigName\">Phone &lt;small&gt;</property>"),
                                          QStringLiteral("<property name=\"DesignConfigWidth\">320</property>"),
                                          QStringLiteral("<property name=\"DesignConfigHeight\">480</property>"),
                                          QStringLiteral("<property name=\"UseBackground\">1</property>")}));
    // The page is closed before it is opened again so that the values checked below come from the
    // form file and not from the module still in memory.
    FIde->hub->CloseModule(page, true);

    page = qobject_cast<TPHPMobilePageModule *>(OpenPage(folder + QStringLiteral("unit1.php")));
    QVERIFY(page);
    QCOMPARE(page->FDesignConfigName, QStringLiteral("Phone <small>"));
    QCOMPARE(page->FDesignConfigWidth, QStringLiteral("320"));
    QCOMPARE(page->FUseBackground, QStringLiteral("1"));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::saveRemovesEmptyHandler()
{
    const QString unit = CopyPage(QStringLiteral("clean"));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    TDesignComponent *button = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(button);
    // The event has to be set before the save; otherwise the check for an empty event further down
    // would prove nothing.
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("Button1Click"));
    // An action and a tool bar whose handlers are empty as well.
    TDesignComponent *actions = page->PlaceComponent(QStringLiteral("ActionList"));
    TDesignComponent *toolBar = page->PlaceComponent(QStringLiteral("ToolBar"));
    QVERIFY(actions && toolBar);
    // PHP's serialized form of a list with one action, Greet, whose OnExecute is GreetExecute.
    // Each s: number is the length of the text after it (GreetExecute has 12 characters) and must
    // be changed along with the text.
    actions->SetPropertyValue(QStringLiteral("Actions"),
                              QStringLiteral("a:1:{i:0;a:2:{s:4:\"Name\";s:5:\"Greet\";s:9:\"OnExecute\";"
                                             "s:12:\"GreetExecute\";}}"));
    // The event is set on the component alone; the method of that name is typed into the code
    // below, so that design and code match when the page is saved.
    SetDesignComponentEvent(toolBar, QStringLiteral("OnClick"), QStringLiteral("ToolBar1Click"));
    const int header = page->FEditor->GetLines()->ToStringList().indexOf(QStringLiteral("class Page1 extends Page"));
    QVERIFY(header >= 0);
    // header + 2 steps over the class line and the opening brace below it, so the two empty
    // methods become the first members of the class. Column 0 inserts them ahead of the line that
    // is there now.
    page->FEditor->insertAt(QStringLiteral("    function GreetExecute($sender, $params)\n    {\n    }\n"
                                           "    function ToolBar1Click($sender, $params)\n    {\n    }\n"),
                            header + 2, 0);
    page->SaveFile();
    const QByteArray code = readBytes(unit);
    // The names must be gone from the whole unit, not just the method bodies.
    for (const char *removed : {"Button1Click", "GreetExecute", "ToolBar1Click"})
        QVERIFY2(!code.contains(removed), code.constData());
    // The clean-up must be selective: this handler stays through the same save.
    QVERIFY(code.contains("function Button1Show($sender, $params)"));
    QVERIFY(button->Events().Values(QStringLiteral("OnClick")).isEmpty());
    // The form file names none of them: the action is kept without its
    // handler.
    const QByteArray form = readBytes(page->FormFileName());
    QVERIFY2(!form.contains("OnClick") && !form.contains("GreetExecute"), form.constData());
    // The action and its OnExecute key remain. Only the value is emptied, and its length is
    // rewritten with it, from s:12 to s:0, so that PHP can still read the list.
    QCOMPARE(actions->PropertyValue(QStringLiteral("Actions")),
             QStringLiteral("a:1:{i:0;a:2:{s:4:\"Name\";s:5:\"Greet\";s:9:\"OnExecute\";s:0:\"\";}}"));
    QString lint;
    QVERIFY2(testsupport::phpLint(unit, &lint), qPrintable(lint));
    FIde->hub->CloseModule(page, true);
}

// What the mobile export's warnings ask of an open page: its events, its
// properties, and whether it holds a database connection.
void tst_pagemodules::pageFactsForTheMobileExport()
{
    // The folder name is also used by saveRemovesEmptyHandler, whose page is closed at its end.
    // CopyPage writes the fixture over that saved page, which brings Button1Click back for the
    // check below.
    const QString unit = CopyPage(QStringLiteral("clean"));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    TPageModuleInfo *info = PageModuleInfo();
    QVERIFY(info);
    QStringList events, properties;
    // Starts as true so that the false expected after the first call must have been written by
    // PageFacts.
    bool hasData = true;
    QVERIFY(info->PageFacts(page, events, hasData, properties));
    // Events are listed as "event=handler", without the name of the component.
    QVERIFY2(events.contains(QStringLiteral("OnClick=Button1Click")), qPrintable(events.join('|')));
    QVERIFY(!hasData);
    QVERIFY2(!properties.isEmpty(), "the page's own properties");
    QVERIFY(page->PlaceComponent(QStringLiteral("Database")));
    // The lists are emptied so that the second answer is not mixed with the first. hasData needs
    // no reset: it is false by now, so true must come from the placed Database.
    events.clear();
    properties.clear();
    QVERIFY(info->PageFacts(page, events, hasData, properties));
    QVERIFY(hasData);
    // A module that is no page answers nothing.
    QVERIFY(!info->PageFacts(nullptr, events, hasData, properties));
    FIde->hub->CloseModule(page, true);
}

// "Gone" is a handler name that the unit has no method for. Each row gives the answer to the
// question, the event's value afterwards and whether the save goes through.
void tst_pagemodules::missingHandlerAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("eventAfter");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes clears") << int(mrYes) << "" << true;
    QTest::newRow("no keeps") << int(mrNo) << "Gone" << true;
    QTest::newRow("cancel aborts") << int(mrCancel) << "Gone" << false;
}

void tst_pagemodules::missingHandlerAsked()
{
    QFETCH(int, answer);
    QFETCH(QString, eventAfter);
    QFETCH(bool, saved);
    const QString unit = CopyPage(QStringLiteral("missing%1").arg(answer));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    TDesignComponent *button = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(button);
    // Only the design gets the reference; no method is added to the code, which is what makes the
    // save ask.
    SetDesignComponentEvent(button, QStringLiteral("OnClick"), QStringLiteral("Gone"));
    const QByteArray before = readBytes(page->FormFileName());
    TPromptScript prompts;
    prompts.Answer(TModalResult(answer));
    bool aborted = false;
    // Cancel leaves SaveFile as an EAbort. Nothing else is caught, so any other exception still
    // fails the test.
    try {
        page->SaveFile();
    } catch (const EAbort &) {
        aborted = true;
    }
    QCOMPARE(aborted, !saved);
    // Exactly one question: the event whose empty handler is removed in saveRemovesEmptyHandler is
    // not at issue here, since OnClick now names Gone.
    QCOMPARE(prompts.Asked().size(), 1);
    QCOMPARE(prompts.Asked().first().text,
             QStringLiteral("The Gone method referenced by Button1.OnClick does not exist. Remove the reference?"));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), eventAfter);
    // After Cancel the form file must be the very bytes from before the save. Otherwise it holds
    // the reference just when the event kept it: yes for the "no keeps" row, no for "yes clears".
    if (!saved)
        QCOMPARE(readBytes(page->FormFileName()), before);
    else
        QCOMPARE(readBytes(page->FormFileName()).contains("\"OnClick\">Gone<"), !eventAfter.isEmpty());
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::translationLoadedAndWritten()
{
    const QString unit = CopyPage(QStringLiteral("spanish"));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    TDesignComponent *root = page->FRootComponent.get();
    // The languages come from the files found: the main form file is "(default)" and
    // unit1.es.xml.php adds "es".
    QCOMPARE(root->LanguageNames(), (QStringList{QStringLiteral("(default)"), QStringLiteral("es")}));
    QCOMPARE(root->Language(), QStringLiteral("(default)"));
    TDesignComponent *button = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(button);
    // The current language is the default one, so PropertyValue gives the main form file's
    // caption. The translation is kept apart from it, in the language's own list, and does not
    // overwrite it.
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Aceptar"));
    QVERIFY(button->LanguageProperties(QStringLiteral("es")));
    QCOMPARE(button->LanguageProperties(QStringLiteral("es"))->Values(QStringLiteral("Caption")), QStringLiteral("Hola"));

    const QString spanish = FormFileName(unit, QStringLiteral("es"));
    // With the file deleted, whatever is read from it after the save must have been written from
    // the page's memory.
    QFile::remove(spanish);
    page->SaveFile();
    const QByteArray written = readBytes(spanish);
    QVERIFY2(written.contains("<property name=\"Caption\">Hola</property>"), written.constData());
    // The translation holds texts, not identity or behaviour: component names as a property and
    // events stay in the main form file.
    QVERIFY(!written.contains("\"Name\""));
    QVERIFY(!written.contains("OnClick"));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::outsideEditReloaded()
{
    const QString unit = CopyPage(QStringLiteral("outside"));
    // Without the translation the main form file is the page's one form file, so the change made
    // below is the only one the page can notice.
    QFile::remove(FormFileName(unit, QStringLiteral("es")));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    // Counted before the reload, because a reload that added to the old design would leave two
    // buttons.
    QCOMPARE(page->FDesignForm->ComponentCount(), 1);
    QVERIFY(!page->IsChangedOnDisk());

    QByteArray form = readBytes(page->FormFileName());
    form.replace("Aceptar", "Enviar");
    testsupport::writeFile(page->FormFileName(), form);
    QFile f(page->FormFileName());
    QVERIFY(f.open(QIODevice::ReadWrite));
    // The new contents could be written so soon after loading that the file time does not differ.
    // Moving the time 5 seconds ahead makes the change certain to be seen. setFileTime needs an
    // open file, hence the open above.
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    f.close();
    QVERIFY(page->IsChangedOnDisk());

    TPromptScript prompts;
    // The answer to the question whether to reload the changed file.
    prompts.Answer(mrYes);
    FIde->hub->CheckModifiedFiles();
    QVERIFY(!page->IsChangedOnDisk());
    // Still one component: the reload replaced the old design. The caption below shows that it
    // also took the new contents.
    QCOMPARE(page->FDesignForm->ComponentCount(), 1);
    TDesignComponent *button = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(button);
    QCOMPARE(button->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Enviar"));
    FIde->hub->CloseModule(page, true);
}

// The page's "Color" read from its form file is the colour of the form it
// is designed on, as when it is set in the inspector.
void tst_pagemodules::pageColourFromTheFormFile()
{
    const QString unit = CopyPage(QStringLiteral("colour"));
    QFile::remove(FormFileName(unit, QStringLiteral("es")));
    const QString formFile = FormFileName(unit, QString());
    QByteArray form = readBytes(formFile);
    // The colour is added as a line of its own after the page's caption. If the caption line were
    // not found, replace would change nothing and the first check below would fail.
    form.replace("<property name=\"Caption\">Page1</property>",
                 "<property name=\"Caption\">Page1</property>\r\n  <property name=\"Color\">SaddleBrown</property>");
    testsupport::writeFile(formFile, form);
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    QCOMPARE(page->FRootComponent->PropertyValue(QStringLiteral("Color")), QStringLiteral("SaddleBrown"));
    // SaddleBrown is the web colour 8B4513. The check is on the palette of the design form, so it
    // fails if the name is merely stored as a property and not applied.
    QCOMPARE(page->FDesignForm->palette().color(QPalette::Window), QColor(0x8B, 0x45, 0x13));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::revertToFormRevision()
{
    const QString unit = CopyPage(QStringLiteral("revert"));
    QFile::remove(FormFileName(unit, QStringLiteral("es")));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    // The form text as it would be written now is what the History view
    // compares.
    QStringList lines;
    page->GetFileLines(page->FormFileName(), lines);
    // Joining puts line ends between the lines only, so one more is added for the end of the last
    // line in the file.
    QCOMPARE(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
             QString::fromUtf8(readBytes(page->FormFileName())));

    QByteArray revision = readBytes(page->FormFileName());
    revision.replace("Aceptar", "Antes");
    // The revision differs from the current form file in the caption alone, so any other
    // difference after the revert comes from the revert itself.
    const QString revisionFile = testsupport::writeFile(
        QFileInfo(unit).path() + QStringLiteral("/__history/unit1.xml.php.~1~"), revision);
    // Taken beforehand to show that reverting to a revision of the form file leaves the unit's
    // code as it is.
    const QString code = EditorText(page);
    page->RevertTo(revisionFile);
    QCOMPARE(page->FDesignForm->ComponentCount(), 1);
    QCOMPARE(page->FDesignForm->FindComponent(QStringLiteral("Button1"))->PropertyValue(QStringLiteral("Caption")),
             QStringLiteral("Antes"));
    QCOMPARE(page->PageName(), QStringLiteral("Page1"));
    QCOMPARE(EditorText(page), code);
    // The revert changes the open design, which then counts as an unsaved change.
    QVERIFY(page->IsModified());
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::placeAndRenameComponent()
{
    const QString unit = CopyPage(QStringLiteral("place"));
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    // Opening alone must not mark the page as changed; otherwise the same check after
    // PlaceComponent would prove nothing.
    QVERIFY(!page->IsModified());
    TDesignComponent *button = page->PlaceComponent(QStringLiteral("Button"));
    QVERIFY(button);
    // The fixture already has Button1, so the next free number is taken.
    QCOMPARE(button->Name(), QStringLiteral("Button2"));
    QString code = EditorText(page);
    // Placing keeps code and design in step: the class has a field with the component's name, and
    // the unit that declares Button is named by use_unit.
    QVERIFY2(code.contains(QStringLiteral("    public $Button2 = null;")), qPrintable(code));
    QVERIFY2(code.contains(QStringLiteral("use_unit(\"stdctrls.inc.php\");")), qPrintable(code));
    QVERIFY(page->IsModified());
    // The Design view shows the components on the design form.
    page->FNotebook->SetPageIndex(1);
    QVERIFY(page->FDesignSurface->isVisible());
    QVERIFY(button->isVisible());
    GrabForReview(FIde->form, QStringLiteral("pagedesign"));

    TDesignComponent *first = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(first);
    // Setting Name as the inspector would must rename the component in the code too, both the
    // field and the places that use it.
    first->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("OkButton"));
    code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("public $OkButton = null;")), qPrintable(code));
    QVERIFY2(code.contains(QStringLiteral("echo $this->OkButton->Caption;")), qPrintable(code));
    // The arrow narrows the search to uses of the component. Method names that begin with Button1
    // are not what is asked about here.
    QVERIFY(!code.contains(QStringLiteral("Button1->")));

    // Renaming the root component renames the page's class and the global variable that holds the
    // page, since both carry its name.
    page->FRootComponent->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("Orders"));
    code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("class Orders extends Page")), qPrintable(code));
    QVERIFY(code.contains(QStringLiteral("$Orders->show();")));

    page->SaveFile();
    QString lint;
    QVERIFY2(testsupport::phpLint(unit, &lint), qPrintable(lint));
    const QByteArray form = readBytes(page->FormFileName());
    // The page's object takes the new name in both class and name, while the base class stays
    // Page.
    QVERIFY2(form.contains("<object class=\"Orders\" name=\"Orders\" baseclass=\"Page\">"), form.constData());
    QVERIFY(form.contains("<object class=\"Button\" name=\"OkButton\" >"));
    QVERIFY(form.contains("<object class=\"Button\" name=\"Button2\" >"));

    // The library runs the saved page and prints its components.
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY(!php.isEmpty());
    QProcess run;
    // The dot in the include path means the working directory, so the run starts in the unit's
    // folder.
    run.setWorkingDirectory(QFileInfo(unit).path());
    run.start(php, {QStringLiteral("-d"), QStringLiteral("include_path=.:") + GetInstallRoot(), unit});
    QVERIFY(run.waitForFinished(30000));
    const QByteArray html = run.readAllStandardOutput();
    QVERIFY2(run.exitCode() == 0, (html + run.readAllStandardError()).constData());
    // The id shows the renamed field at work, and the value shows that the caption was read from
    // the saved form file.
    QVERIFY2(html.contains("id=\"OkButton\"") && html.contains("value=\"Aceptar\""), html.constData());
    QVERIFY(html.contains("id=\"Button2\""));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::closeAsksAndSaves()
{
    const QString unit = CopyPage(QStringLiteral("close"));
    // The module is deleted by the close. The QPointer turns null then, which is what the wait
    // below looks for; a plain pointer would be left dangling.
    QPointer<TPHPPageModule> page = OpenPage(unit);
    QVERIFY(page);
    page->FNotebook->SetPageIndex(1);
    QVERIFY(page->PlaceComponent(QStringLiteral("Button")));
    TPromptScript prompts;
    prompts.Answer(mrYes);
    // With false the hub asks before closing a modified module, and the scripted Yes makes it save
    // first.
    FIde->hub->CloseModule(page, false);
    QVERIFY(WaitUntil([&] { return page.isNull(); }, 10000));
    QCOMPARE(prompts.Asked().size(), 1);
    // One Yes must save both files: the new button has to be in the form file and in the unit.
    QVERIFY(readBytes(FormFileName(unit)).contains("name=\"Button2\""));
    QVERIFY(readBytes(unit).contains("public $Button2 = null;"));
}

// Six rows: two ways to make a save fail, each with Save, Save All and Close. With the folder in
// place the unit can still be written and the form file is the one reported; in a read-only folder
// the unit is reported.
void tst_pagemodules::saveFailureKeepsThePage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failedFile");
    for (const char *command : {"FileSaveCommand", "FileSaveAllCommand", "FileCloseCommand"}) {
        QTest::addRow("folder in place of the form file, %s", command) << "folder" << command << "unit1.xml.php";
        QTest::addRow("read-only folder, %s", command) << "read-only" << command << "unit1.php";
    }
}

void tst_pagemodules::saveFailureKeepsThePage()
{
    QFETCH(QString, damage);
    QFETCH(QString, command);
    QFETCH(QString, failedFile);
    // Static, because the function runs once for each row: the count gives every row its own
    // folder and other page, so damage done by one row does not reach the next.
    static int serial = 0;
    const QString unit = CopyPage(QStringLiteral("savefail%1").arg(++serial));
    const QString folder = QFileInfo(unit).path();
    // Another page with unsaved changes beside it.
    const QString other = WorkFile(QStringLiteral("savefail-other%1.php").arg(serial), "<?php\n");
    QPointer<TSourceModule> otherModule = qobject_cast<TSourceModule *>(FIde->hub->OpenAndActivateFile(other));
    QVERIFY(otherModule && otherModule->FEditor);
    // An unsaved change in a second module shows whether a failed command loses work outside the
    // page it failed on.
    otherModule->FEditor->setText(QStringLiteral("<?php\necho 'kept';\n"));

    QPointer<TPHPPageModule> page = OpenPage(unit);
    QVERIFY(page);
    page->FNotebook->SetPageIndex(1);
    QVERIFY(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(page->IsModified());
    // Kept for the read-only rows, where the form file must be unchanged after the failed save.
    const QByteArray formBefore = readBytes(FormFileName(unit));

    if (damage == QLatin1String("folder")) {
        // The file has to go first, as mkdir cannot create a folder under a name that is taken. A
        // folder of that name cannot be opened for writing.
        QVERIFY(QFile::remove(FormFileName(unit)));
        QVERIFY(QDir().mkdir(FormFileName(unit)));
    }
    {
        // The guard lives until the end of this block, so the folder can be written again when
        // page->Save() is tried below. In the other rows it stays null.
        std::unique_ptr<TNoWriteAccess> readOnly;
        if (damage == QLatin1String("read-only"))
            readOnly = std::make_unique<TNoWriteAccess>(folder);
        TPromptScript prompts;
        if (command == QLatin1String("FileCloseCommand"))
            prompts.Answer(mrYes);  // Save changes?
        // Close needs two answers in this order: Yes to saving, then OK to the failure message.
        // Save and Save All show the message alone.
        prompts.Answer(mrOk);
        QVERIFY(FIde->base->Action(command)->Execute());
        // Nothing left over means that the failure message really appeared; a save that failed
        // silently would leave the OK unused.
        QCOMPARE(prompts.Remaining(), 0);
        const QString message = prompts.Asked().last().text;
        // (A unit that this user may not write is a read-only file, a
        // warning.)
        QVERIFY(prompts.Asked().last().type == mtError || prompts.Asked().last().type == mtWarning);
        // The message must give the full path, because several open pages can have the same file
        // name.
        QVERIFY2(message.contains(folder + QLatin1Char('/') + failedFile), qPrintable(message));
    }
    // The page is still there, modified, with what was placed; the other
    // page is untouched.
    QVERIFY(page);
    // Still modified, so the user can try again and a later close asks about it; a failed save
    // must not clear the mark.
    QVERIFY(page->IsModified());
    QVERIFY(FIde->hub->CurrentEditWindow()->TabSet()->IndexOfModule(page) >= 0);
    QVERIFY(page->FDesignForm->FindComponent(QStringLiteral("Button2")));
    QVERIFY(otherModule);
    QVERIFY(otherModule->FEditor->text().contains(QStringLiteral("echo 'kept';")));

    // Once the file can be written, the same page saves everything.
    if (damage == QLatin1String("folder")) {
        // rmdir removes empty folders only, so this also fails if the save left anything inside.
        // It frees the name for the form file.
        QVERIFY(QDir().rmdir(FormFileName(unit)));
    } else {
        QCOMPARE(readBytes(FormFileName(unit)), formBefore);
    }
    // No edit is made in between: what was placed before the failure must now reach both files.
    page->Save();
    QVERIFY(!page->IsModified());
    QVERIFY(readBytes(FormFileName(unit)).contains("name=\"Button2\""));
    QVERIFY(readBytes(unit).contains("public $Button2 = null;"));
    FIde->hub->CloseModule(page, true);
    FIde->hub->CloseModule(otherModule, true);
    // The deletion can come after CloseModule returns. Waiting for both pointers to turn null
    // keeps these modules out of the next row.
    QVERIFY(WaitUntil([&] { return !page && !otherModule; }, 10000));
}

void tst_pagemodules::unknownClassKeptOnSave()
{
    const QString unit = CopyPage(QStringLiteral("unknownclass"));
    // The button's class renamed in the form file to one no package has.
    QByteArray form = readBytes(FormFileName(unit));
    // Only the class name and the position are changed; the rest of the object, its events
    // included, follows the inserted lines as before.
    form.replace("<object class=\"Button\" name=\"Button1\" >",
                 "<object class=\"FancyButton\" name=\"Button1\" >\r\n"
                 "    <property name=\"Left\">24</property>\r\n"
                 "    <property name=\"Top\">32</property>\r\n"
                 "    <property name=\"Width\">160</property>\r\n"
                 "    <property name=\"Height\">40</property>");
    testsupport::writeFile(FormFileName(unit), form);
    // From the start of the object to the end of the file; the end is cut off at the comparison
    // below.
    const QByteArray objectBefore = form.mid(form.indexOf("  <object class=\"FancyButton\""));

    TPromptScript prompts;
    prompts.Answer(mrOk);
    TPHPPageModule *page = OpenPage(unit);
    QVERIFY(page);
    // Opening asks nothing but shows one message, which must name both the component and its
    // class.
    QCOMPARE(prompts.Asked().size(), 1);
    const QString message = prompts.Asked().first().text;
    QVERIFY2(message.contains(QStringLiteral("Button1 (class FancyButton)")), qPrintable(message));
    // Where a class is looked for: the installed packages' files.
    QVERIFY2(message.contains(QStringLiteral("standard.package.php")), qPrintable(message));
    TDesignComponent *placeholder = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(placeholder);
    QVERIFY(placeholder->IsPlaceholder());
    // Left, Top, Width and Height from the lines inserted above: a class the library lacks still
    // appears at its place and size.
    QCOMPARE(placeholder->geometry(), QRect(24, 32, 160, 40));
    page->FNotebook->SetPageIndex(1);
    GrabForReview(page->FDesignSurface, QStringLiteral("unknownclass_placeholder"));

    // Another component placed, the page saved: the object is written back
    // as it was read.
    QVERIFY(page->PlaceComponent(QStringLiteral("Label")));
    // The placed label makes the page modified, so the form file is written anew and the
    // placeholder has to be produced again from what was read.
    page->Save();
    QVERIFY(!page->IsModified());
    const QByteArray saved = readBytes(FormFileName(unit));
    // The search text "  </object>" is 11 characters long, so adding 11 keeps the closing tag in
    // the part compared. The first one found closes the button's object, as nothing is nested in
    // it.
    QVERIFY2(saved.contains(objectBefore.left(objectBefore.indexOf("  </object>") + 11)), saved.constData());
    QVERIFY(saved.contains("<object class=\"Label\" name=\"Label1\" >"));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::damagedFormFileReadOnly()
{
    const QString unit = CopyPage(QStringLiteral("damagedform"));
    // Two objects are opened and neither is closed, so the form file cannot be read as a whole.
    const QByteArray damaged = "<?php\r\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\r\n"
                               "  <object class=\"Button\" name=\"Button1\" >\r\n?>\r\n";
    testsupport::writeFile(FormFileName(unit), damaged);

    // Opening says what is wrong and that the design is read-only.
    QPointer<TPHPPageModule> page;
    {
        // The block ends this script before the next one starts, so each script counts the
        // questions of its own step.
        TPromptScript prompts;
        prompts.Answer(mrOk);
        page = OpenPage(unit);
        QVERIFY(page);
        QCOMPARE(prompts.Asked().size(), 1);
        QVERIFY2(prompts.Asked().first().text.contains(FormFileName(unit)), qPrintable(prompts.Asked().first().text));
        QVERIFY(prompts.Asked().first().text.contains(QStringLiteral("read-only")));
    }
    QVERIFY(page->FormFileDamaged());
    page->FNotebook->SetPageIndex(1);
    QVERIFY(page->FDamageBar && page->FDamageBar->isVisible());
    QVERIFY(page->FDamageBar->Text().contains(FormFileName(unit)));
    QVERIFY(page->FDesignForm->IsReadOnly());
    GrabForReview(FIde->form, QStringLiteral("damagedform_readonly"));
    // Nothing can be placed or pasted (the user is told why); the Edit
    // commands offer nothing.
    {
        TPromptScript prompts;
        prompts.Answer(mrOk);
        // On a read-only design the call gives null and shows the reason. A caller must therefore
        // check the result before using the component.
        QVERIFY(!page->PlaceComponent(QStringLiteral("Button")));
        QCOMPARE(prompts.Asked().size(), 1);
        QCOMPARE(prompts.Asked().first().text, TDesignForm::ReadOnlyMessage());
    }
    // Nothing of the damaged file is shown in part: Button1 could be seen in the text, but the
    // design stays empty.
    QCOMPARE(page->FDesignForm->ComponentCount(), 0);
    FIde->base->Action(QStringLiteral("EditSelectAllCommand"))->Execute();
    QVERIFY(page->FDesignSurface->FormDesigner()->Selection().isEmpty());

    // The code stays editable; saving writes it and keeps the form file,
    // handlers and all.
    page->FNotebook->SetPageIndex(0);
    // An edit in the code alone gives the save something to write while the design is read-only.
    page->FEditor->setText(page->FEditor->text().replace(QStringLiteral("echo $this->Button1->Caption;"),
                                                         QStringLiteral("echo 'edited';")));
    QVERIFY(page->IsModified());
    QVERIFY(FIde->base->Action(QStringLiteral("FileSaveCommand"))->Execute());
    QVERIFY(!page->IsModified());
    QVERIFY(readBytes(unit).contains("echo 'edited';"));
    // The same empty handler is removed by the save in saveRemovesEmptyHandler. Here it must stay,
    // because the page does not know which events the unread design refers to.
    QVERIFY(readBytes(unit).contains("function Button1Click($sender, $params)"));
    QCOMPARE(readBytes(FormFileName(unit)), damaged);

    // Starting a new design keeps the damaged file beside the unit.
    page->FNotebook->SetPageIndex(1);
    // The click goes through the real button on the bar, so its connection to the page is tested
    // as well.
    QTest::mouseClick(page->FDamageBar->StartNewDesignButton, Qt::LeftButton);
    QVERIFY(!page->FormFileDamaged());
    QVERIFY(!page->FDamageBar);
    QVERIFY(!page->FDesignForm->IsReadOnly());
    // The new design exists only in memory until a save, so the page has to count as changed.
    QVERIFY(page->IsModified());
    const QStringList backups =
        QDir(QFileInfo(unit).path()).entryList({QStringLiteral("unit1.xml.php.damaged-*")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(readBytes(QFileInfo(unit).path() + QLatin1Char('/') + backups.first()), damaged);
    QVERIFY(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(FIde->base->Action(QStringLiteral("FileSaveCommand"))->Execute());
    const QByteArray form = readBytes(FormFileName(unit));
    QVERIFY2(form.contains("<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">"), form.constData());
    // Numbering starts again at Button1, as the new design is empty; in the fixture's own design
    // the next button would be Button2.
    QVERIFY(form.contains("<object class=\"Button\" name=\"Button1\" >"));
    FIde->hub->CloseModule(page, true);

    // The new design opens as any page.
    page = OpenPage(unit);
    QVERIFY(page);
    QVERIFY(!page->FormFileDamaged());
    QVERIFY(page->FDesignForm->FindComponent(QStringLiteral("Button1")));
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::renameTakesTheFormFiles_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("design read") << false;
    QTest::newRow("design that could not be read") << true;
}

void tst_pagemodules::renameTakesTheFormFiles()
{
    // Renaming a page (the Project Manager's File Name row) leaves no form
    // file behind under the old name; one the page could not read moves as
    // it is.
    QFETCH(bool, damaged);
    const QString unit = CopyPage(damaged ? QStringLiteral("renamedamaged") : QStringLiteral("rename"));
    const QString folder = QFileInfo(unit).path() + QLatin1Char('/');
    // The page's object is never closed, which is enough to make the file unreadable. It is
    // written before the page is opened, over the copy of the fixture.
    const QByteArray broken = "<?php\r\n<object class=\"Page1\" name=\"Page1\" baseclass=\"Page\">\r\n?>\r\n";
    if (damaged)
        testsupport::writeFile(FormFileName(unit), broken);
    QPointer<TPHPPageModule> page;
    {
        TPromptScript prompts;
        // Used up by the message about the damaged file; in the row where the design can be read
        // the answer is simply not needed.
        prompts.Answer(mrOk);
        page = OpenPage(unit);
    }
    QVERIFY(page);
    QCOMPARE(page->FormFileDamaged(), damaged);

    const QString renamed = folder + QStringLiteral("home.php");
    // Renames the unit on disk as well as the module, together with the form files checked below.
    page->Rename(renamed);
    QCOMPARE(page->GetFileName(), renamed);
    QVERIFY(QFileInfo::exists(renamed));
    QVERIFY(!QFileInfo::exists(unit));
    QVERIFY(!QFileInfo::exists(FormFileName(unit)));
    QVERIFY(QFileInfo::exists(FormFileName(renamed)));
    if (damaged) {
        // Byte for byte: a page that could not read its form file has nothing to write in its
        // place, so the file itself must move.
        QCOMPARE(readBytes(FormFileName(renamed)), broken);
    } else {
        // Only the files are renamed. The page's class keeps the name Page1 although the unit is
        // now home.php.
        QVERIFY(readBytes(FormFileName(renamed)).contains("name=\"Page1\""));
        QVERIFY(!QFileInfo::exists(FormFileName(unit, QStringLiteral("es"))));
        // The translation moves too; left behind, it would no longer be found from the new unit
        // name.
        QVERIFY(readBytes(FormFileName(renamed, QStringLiteral("es"))).contains("Hola"));
    }
    FIde->hub->CloseModule(page, true);
}

void tst_pagemodules::closeAllAsksAboutProjectPages()
{
    // A saved project of two pages, each changed in its design.
    const QString first = CopyPage(QStringLiteral("closeall/first"));
    const QString second = CopyPage(QStringLiteral("closeall/second"));
    const QString projectFile = testsupport::sandboxDir() + QStringLiteral("/home/work/closeall/site.phprj");
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, projectFile);
    manager.projectgroup->SetActiveProject(project);
    project->addFile(first);
    project->addFile(second);
    project->saveprojectfile();
    QList<QPointer<TPHPPageModule>> pages;
    for (const QString &unit : {first, second}) {
        QPointer<TPHPPageModule> page = OpenPage(unit);
        QVERIFY(page);
        page->FNotebook->SetPageIndex(1);
        QVERIFY(page->PlaceComponent(QStringLiteral("Button")));
        QVERIFY(page->IsModified());
        pages << page;
    }
    // The project was saved above but counts as changed by now, which is why Close All asks about
    // it first.
    QVERIFY(project->Modified());

    // File > Close All: "No" for the project, then each page is asked
    // about (the last one first): the second is saved, the first is not.
    {
        TPromptScript prompts;
        // The answers are used in the order of the questions: No for the project, Yes for the
        // second page, No for the first.
        prompts.Answer(mrNo).Answer(mrYes).Answer(mrNo);
        QVERIFY(RunDesignCommand(FIde->hub, "FileCloseAllCommand"));
        QVERIFY(WaitUntil([&] { return pages.at(0).isNull() && pages.at(1).isNull(); }, 10000));
        QCOMPARE(prompts.Remaining(), 0);
        QStringList asked;
        for (const TPromptScript::TAsked &question : prompts.Asked())
            asked << question.text;
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked.at(0), QStringLiteral("Save changes to project site?"));
        // Both pages are unit1.php, so the name in the question cannot tell them apart. Which one
        // got the Yes is settled by the files checked below.
        QVERIFY2(asked.at(1).startsWith(QLatin1String("Save changes to ")) && asked.at(1).contains(QLatin1String("unit1")),
                 qPrintable(asked.join(u'\n')));
        QVERIFY2(asked.at(2).startsWith(QLatin1String("Save changes to ")), qPrintable(asked.join(u'\n')));
    }
    // Answering No to saving the project still closes it, group and all.
    QVERIFY(!manager.projectgroup);
    // The second page's form file has the new button and the first page's files do not, which
    // proves both the order of the questions and that each answer applied to one page.
    QVERIFY(readBytes(FormFileName(second)).contains("name=\"Button2\""));
    QVERIFY(!readBytes(FormFileName(first)).contains("name=\"Button2\""));
    QVERIFY(!readBytes(first).contains("public $Button2 = null;"));

    // Cancel on a page's question closes nothing.
    project = manager.createNewProject(&TPHPProject::staticMetaObject, projectFile);
    manager.projectgroup->SetActiveProject(project);
    project->addFile(first);
    QPointer<TPHPPageModule> page = OpenPage(first);
    QVERIFY(page);
    page->FNotebook->SetPageIndex(1);
    QVERIFY(page->PlaceComponent(QStringLiteral("Button")));
    {
        TPromptScript prompts;
        // No lets the project's question pass, and Cancel on the page's question must then stop
        // the whole command.
        prompts.Answer(mrNo).Answer(mrCancel);
        RunDesignCommand(FIde->hub, "FileCloseAllCommand");
        QCOMPARE(prompts.Asked().size(), 2);
    }
    QVERIFY(page && page->IsModified());
    // The project had already been answered for, but it must not be closed before all the
    // questions are settled.
    QVERIFY(manager.projectgroup);
    // The project and its modified page are still open here on purpose, so they are cleared away
    // for the next test.
    ResetProjects(FIde->hub);
}

void tst_pagemodules::windowsForm()
{
    // The command is known to the action manager by its personality's name.
    TActionManager *manager = FIde->hub->ActionManager();
    QVERIFY(manager);
    // The name with the personality in front and the bare name must lead to the same action, so
    // either can be used to look it up.
    TAction *command = manager->FindAction(QStringLiteral("WinPersonality.FileNewWinFormCommand"));
    QCOMPARE(command, FWin->FileNewWinFormCommand);
    QCOMPARE(manager->FindAction(QStringLiteral("FileNewWinFormCommand")), command);
    command->trigger();
    auto *form = qobject_cast<TWinFormModule *>(FIde->hub->GetActiveModule());
    QVERIFY(form);
    const QString code = EditorText(form);
    // The names follow from the form's number: class TForm1, global variable $Form1, and the code
    // that creates one from the other.
    QVERIFY(code.contains(QStringLiteral("class TForm1 extends TForm")));
    QVERIFY(code.contains(QStringLiteral("global $Form1;")));
    QVERIFY(code.contains(QStringLiteral("$Form1=new TForm1($application);")));
    QCOMPARE(form->FFormFileExt, QStringLiteral(".dfm"));
    // The root component carries the form's properties but is not shown itself; what the user sees
    // is the design form, checked below.
    QVERIFY(form->FRootComponent && !form->FRootComponent->isVisible());

    // The design is a desktop window in the button-face colour, and the
    // inspector shows the window's own properties, not a web page's.
    FIde->hub->SetActiveViewIndex(1);
    TDesignForm *window = form->FDesignForm.get();
    QVERIFY(window);
    // Taken from the application's palette and not written as a number, so the test holds under
    // any colour scheme.
    const QColor face = QApplication::palette().color(QPalette::Button);
    QCOMPARE(window->palette().color(window->backgroundRole()), face);
    QCOMPARE(window->BorderStyle(), TDesignForm::TBorderStyle::Sizeable);
    QCOMPARE(window->FrameCaption(), QStringLiteral("Form1"));
    // The rows the inspector lists for the form (nothing selected on it).
    RegisterDesignPropertyProvider();
    TDesignComponent *root = form->FRootComponent.get();
    // Collects the inspector's rows for the root component by name, so that single rows can be
    // looked up. The kinds decide whether properties or events are listed.
    const auto rowsOf = [root](TPropertyKinds kinds) {
        QHash<QString, TPropertyRow> named;
        for (const TPropertyRow &row : EnumerateProperties({root}, kinds))
            named.insert(row->GetName(), row);
        return named;
    };
    const QHash<QString, TPropertyRow> rows = rowsOf(pkProperty);
    for (const char *name : {"BorderIcons", "BorderStyle", "Caption", "Color", "Height", "Left", "Name", "Top", "Width"})
        QVERIFY2(rows.contains(QLatin1String(name)),
                 qPrintable(QStringList(rows.keys()).join(u',') + QStringLiteral(" / ") + root->Properties().Text()));
    // These belong to a web page. A window that listed them would be showing the inspector of the
    // wrong kind of page.
    for (const char *name : {"DocType", "Encoding", "Language", "TemplateEngine", "TemplateFilename", "ActiveLayer"})
        QVERIFY2(!rows.contains(QLatin1String(name)), name);
    QVERIFY(rowsOf(pkEvent).contains(QStringLiteral("OnCreate")));
    QCOMPARE(rows.value(QStringLiteral("BorderStyle"))->GetValues(),
             (QStringList{"bsNone", "bsSingle", "bsSizeable"}));
    // Its values show on the window; a style outside the list is refused.
    QCOMPARE(rows.value(QStringLiteral("BorderStyle"))->SetValue(QStringLiteral("bsSingle")), QString());
    QCOMPARE(window->BorderStyle(), TDesignForm::TBorderStyle::Single);
    QVERIFY(!rows.value(QStringLiteral("BorderStyle"))->SetValue(QStringLiteral("bsRound")).isEmpty());
    // A refused value must leave the window as it was, here with the style set just before.
    QCOMPARE(window->BorderStyle(), TDesignForm::TBorderStyle::Single);
    QCOMPARE(rows.value(QStringLiteral("Color"))->SetValue(QStringLiteral("clWindow")), QString());
    // clWindow is a system colour name; it is shown as the palette's Base colour, as the
    // button-face colour was shown as Button above.
    QCOMPARE(window->palette().color(window->backgroundRole()), QApplication::palette().color(QPalette::Base));
    QCOMPARE(rows.value(QStringLiteral("Caption"))->SetValue(QStringLiteral("Settings")), QString());
    QCOMPARE(window->FrameCaption(), QStringLiteral("Settings"));
    GrabForReview(form, QStringLiteral("winform"));
    form->FCloseQuietly = true;
    FIde->hub->CloseModule(form, true);
}

TESSALY_TEST(tst_pagemodules)
#include "tst_pagemodules.moc"
