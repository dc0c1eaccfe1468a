// File > New, the New gallery and IDE Insight in the IDE the main block
// builds: the New menu's entries make files, New > Other... runs an item
// from the New Items dialog, a new text file takes the typed extension (a
// blank around it is no part of the name), a new project opens in the
// Project Manager, and Ctrl+. finds a command by its name and runs it.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "dataexplorer/uCommonPersonality.h"
#include "editor/SyntaxAnalyzer.h"
#include "services/uCommon.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "shell/menus/ActionBands.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/gallery/uNewFileDlg.h"
#include "shell/gallery/uRepositoryDlg.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uSourceModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The entries File > New holds in front of Other...
QStringList newMenuEntries(TIDEIntf *hub)
{
    // The item found under 1010 is just a way to its siblings: its parent's item list is scanned.
    // If the lookup gives null, the list stays empty and the caller's comparison fails instead of
    // crashing.
    QStringList entries;
    TActionClientItem *other = hub->FindMenuItem(1010, hub->FindMenuItem(1000));
    if (!other)
        return entries;
    // Items with a tag of -1 are taken and the rest skipped. A separator is written as "-", so one
    // comparison covers captions, separators and their order.
    for (TActionClientItem *item : other->Parent()->Items())
        if (item->Tag() == -1)
            entries << (item->IsSeparator() ? QStringLiteral("-") : item->DisplayCaption());
    return entries;
}

// Finds an entry by the caption as displayed, so the search text is "Unit - PHP", not the "Unit"
// of the stored option. The first match wins; no match gives nullptr, which the caller has to
// check.
TActionClientItem *newMenuEntry(TIDEIntf *hub, const QString &caption)
{
    TActionClientItem *other = hub->FindMenuItem(1010, hub->FindMenuItem(1000));
    for (TActionClientItem *item : other->Parent()->Items())
        if (item->Tag() == -1 && item->DisplayCaption() == caption)
            return item;
    return nullptr;
}

// Gives the bare name without its folder. With no active module, or one that is no TSourceModule,
// the cast yields null and the result is an empty string, so a comparison fails cleanly.
QString activeFileName(TIDEIntf *hub)
{
    auto *source = qobject_cast<TSourceModule *>(hub->GetActiveModule());
    return source ? QFileInfo(source->FFileName).fileName() : QString();
}

// Runs work once a modal dialog of type T is up.
template <typename T>
void whenShown(std::function<void(T *)> work)
{
    // Must be called before the call that opens the dialog: the timer then fires inside the
    // dialog's own event loop. Until a visible T is the active modal widget it arms itself again
    // every 20 ms. The work is captured by value, but whatever it holds by reference has to
    // outlive the dialog.
    QTimer::singleShot(20, [work] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            whenShown<T>(work);
            return;
        }
        work(dialog);
    });
}

}  // namespace

class tst_newitems : public QObject
{
    Q_OBJECT
private slots:
    void fileNewMenuCreatesFiles();
    void otherRunsTheChosenItem();
    void textFileExtension_data();
    void textFileExtension();
    void newProjectOpensInProjectManager();
    void ideInsightFindsAndRunsACommand();
    void galleryFileItems_data();
    void galleryFileItems();
};

void tst_newitems::fileNewMenuCreatesFiles()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    // The stored entries that name gallery items, in their order; the
    // designer's items are not there yet.
    QCOMPARE(newMenuEntries(ide.hub), (QStringList{"Package - PHP", "Unit - PHP", "-"}));
    TActionClientItem *unit = newMenuEntry(ide.hub, "Unit - PHP");
    // Guards the trigger below: newMenuEntry returns nullptr when the caption is not in the menu.
    QVERIFY(unit && unit->Action());
    unit->Action()->trigger();
    QCOMPARE(activeFileName(ide.hub), QStringLiteral("unit1.php"));
    auto *module = qobject_cast<TSourceModule *>(ide.hub->GetActiveModule());
    QVERIFY(module->FIsNew);
    // Text right after creation shows that a new unit starts from prepared content, not from an
    // empty editor.
    QVERIFY(!module->FEditor->GetLines()->Text().isEmpty());
    // The first unit is still open here, so the number moves on from unit1.php to unit2.php.
    unit->Action()->trigger();
    QCOMPARE(activeFileName(ide.hub), QStringLiteral("unit2.php"));

    // Customized entries are built again in the stored order.
    SetStringOption("NewMenu", "Items", "Separator|Text");
    ide.base->Action("FileNewCommand");
    // The option is cut at the bars, and each name becomes one entry: "Separator|Text" gives "-"
    // and then "Text".
    ide.hub->BasePersonality()->BuildNewMenu();
    QCOMPARE(newMenuEntries(ide.hub), (QStringList{"-", "Text"}));
    // Puts a five-name list back for whatever reads the option next. Package, Unit and Separator
    // match the three entries checked at the start; the other two names have no entry there.
    SetStringOption("NewMenu", "Items", "Package|Unit|Vorn Application|Form|Separator");
}

void tst_newitems::otherRunsTheChosenItem()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    TAction *other = ide.base->Action("FileNewOtherCommand");
    // Update() comes first so that the enabled state read next is the current one.
    other->Update();
    QVERIFY(other->isEnabled());
    bool chosen = false;
    // Scheduled before Execute(), which does not return until the dialog is closed. For the same
    // reason the reference to chosen stays valid while the work runs.
    whenShown<TfrmRepository>([&chosen](TfrmRepository *dialog) {
        QTreeWidgetItem *node = dialog->tvCategories->findItems("Other Files", Qt::MatchExactly).value(0);
        // Without the category the dialog is rejected, so Execute() returns and the check on
        // chosen fails. Leaving the lambda without closing the dialog would keep the test hanging
        // in it.
        if (!node) {
            dialog->reject();
            return;
        }
        // The category is made current before the model's rows are read, because the rows searched
        // are those shown for it.
        dialog->tvCategories->setCurrentItem(node);
        for (int r = 0; r < dialog->FModel->rowCount(); ++r)
            if (dialog->FModel->item(r)->text() == QLatin1String("SQL Script"))
                dialog->lvItems->selectionModel()->setCurrentIndex(dialog->FModel->index(r, 0),
                                                                   QItemSelectionModel::ClearAndSelect);
        GrabForReview(dialog, "new-items-ide");
        // Read before OK is clicked, while the dialog still has its selection. If no row matched
        // in the loop, the caption differs here and chosen stays false.
        chosen = dialog->SelectedItem() && dialog->SelectedItem()->Caption == QLatin1String("SQL Script");
        dialog->btnOK->click();
    });
    other->Execute();
    QVERIFY(chosen);
    QCOMPARE(activeFileName(ide.hub), QStringLiteral("unit1.sql"));
}

// The column stored is the text the extension list must gain; an empty value means the list must
// stay as it was.
void tst_newitems::textFileExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("stored");
    // The blank is cut off, the typed capitals stay in the file name, and nothing is added to the
    // list, so "TXT" counts as listed already.
    QTest::newRow("listed, with a blank") << "TXT " << "new1.TXT" << "";
    QTest::newRow("new, without dot") << "md" << "new1.md" << ".md";
    // The typed dot is not doubled. The file name keeps the capital of "Log2", while the list
    // gains the lower-case ".log2".
    QTest::newRow("new, with dot and blanks") << " .Log2 " << "new1.Log2" << ".log2";
    // Blanks alone leave no extension, and then the name has no dot either: "new1", not "new1.".
    QTest::newRow("empty") << "  " << "new1" << "";
}

void tst_newitems::textFileExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, file);
    QFETCH(QString, stored);
    TIdeFixture ide;
    QVERIFY(ide.Show());
    // Kept both as the base for the comparison below and to put the option back at the end.
    const QString before = GetStringOption("Extensions", "Extensions");
    auto *text = qobject_cast<TRepositoryNewTextFile *>(ide.hub->FindRepositoryItem("Text"));
    QVERIFY(text);
    // A start value that differs from an empty field. If the hook below never runs, the comparison
    // of shown with an empty string fails.
    QString shown = QStringLiteral("not shown");
    // ShowDialog() hands out a reference to a replaceable function, and this one takes the place
    // of dialog->exec(). The form is shown without a modal loop, so the steps run straight through
    // and no timer is needed.
    TRepositoryNewTextFile::ShowDialog() = [typed, &shown](QDialog *dialog) {
        auto *form = static_cast<TNewFileDlg *>(dialog);
        form->show();
        // The list taking the focus makes its first row current: the field
        // stays empty until a row is chosen.
        form->lvExtensions->setFocus();
        // No event loop is running here, so pending events are handled by hand before the field is
        // read.
        QCoreApplication::processEvents();
        shown = form->edExtension->text();
        GrabForReview(form, "new-file");
        form->edExtension->setText(typed);
        // The OK handler is called directly, and the result it leaves in the form is returned as
        // exec() would return it.
        form->btnOKClick();
        return form->result();
    };
    text->Execute();
    // Put back before the comparisons, since a failing QCOMPARE leaves the function at once. The
    // hook refers to the local shown and must not outlive it.
    TRepositoryNewTextFile::ShowDialog() = [](QDialog *dialog) { return dialog->exec(); };
    QCOMPARE(shown, QString());
    QCOMPARE(activeFileName(ide.hub), file);
    const QString after = GetStringOption("Extensions", "Extensions");
    // For "md" the new value is the old one followed by "|.md"; the addition goes to the end of
    // the list.
    QCOMPARE(after, stored.isEmpty() ? before : before + QLatin1Char('|') + stored);
    SetStringOption("Extensions", "Extensions", before);
}

void tst_newitems::newProjectOpensInProjectManager()
{
    TIdeFixture ide;
    QVERIFY(ide.Show());
    // Project > Add New Project and Add Existing Project follow the
    // Project Manager window's commands.
    for (const char *name : {"ProjectAddNewProjectCommand", "ProjectAddExistingProjectCommand"}) {
        TAction *action = ide.base->Action(name);
        action->Update();
        QVERIFY2(action->isEnabled(), name);
    }
    TRepositoryItem *blank = ide.hub->FindRepositoryItem("Blank Project");
    QVERIFY(blank);
    blank->Execute();
    TProjectManagerIntf &manager = ProjectManagerIntf();
    QVERIFY(manager.projectgroup);
    QCOMPARE(manager.projectgroup->projects.size(), 1);
    QVERIFY(!manager.ActiveProject()->Modified());
    TProjectManager *window = ProjectManager();
    QVERIFY(window);
    // The tree may be filled after Execute() has returned, so the check is repeated for up to 10
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window->vtProjectManager->topLevelItemCount() > 0, 10000);
    QStringList texts;
    // The iterator visits nodes at every depth, so the test does not depend on where in the tree
    // the project stands.
    for (QTreeWidgetItemIterator it(window->vtProjectManager); *it; ++it)
        texts << (*it)->text(0);
    // completeBaseName drops just the last suffix, so the search is for the project's name without
    // its file extension.
    QVERIFY2(texts.join('|').contains(QFileInfo(manager.ActiveProject()->FFilename).completeBaseName()),
             qPrintable(texts.join('|')));
    // A console application replaces it, with one new unit.
    ide.hub->FindRepositoryItem("Console Application")->Execute();
    // Still one project: the new one has taken the place of the blank project instead of joining
    // it in the group.
    QCOMPARE(manager.projectgroup->projects.size(), 1);
    QCOMPARE(manager.ActiveProject()->files.size(), 1);
    QVERIFY(activeFileName(ide.hub).endsWith(QLatin1String(".php")));
    for (TModule *module : ide.hub->Modules())
        module->FCloseQuietly = true;
    // The manager is reached by reference and not owned by this test, so the group made here is
    // dropped by hand, after the modules have been marked and before the fixture goes.
    manager.DropGroup();
}

void tst_newitems::ideInsightFindsAndRunsACommand()
{
    const QString file = WorkFile("insight.php", "<?php\necho 1;\n");
    TIdeFixture ide({file});
    QVERIFY(ide.Show());
    // Qt delivers a shortcut to the active window, so without this wait Ctrl+. could go nowhere.
    ide.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(ide.form));
    QCOMPARE(activeFileName(ide.hub), QStringLiteral("insight.php"));
    QString selected;
    whenShown<TIDEInsightForm>([&selected](TIDEInsightForm *form) {
        QTest::keyClicks(form->beSearch, "close all");
        // Typing starts the filter timer, and the list matches the text once the timer has
        // stopped. Reading the current item earlier could give a row from before the filtering.
        QTRY_VERIFY(!form->tmFilter->isActive());
        GrabForReview(form, "ide-insight-ide");
        // Taken before Return is pressed, because that key runs the command and ends the form.
        selected = form->vdtItems->currentItem() ? form->vdtItems->currentItem()->text(0) : QString();
        QTest::keyClick(form->beSearch, Qt::Key_Return);
    });
    QTest::keyClick(ide.form, Qt::Key_Period, Qt::ControlModifier);
    QCOMPARE(selected, QStringLiteral("Close All"));
    // Close All is confirmed by its effect: the file opened at the start must disappear from the
    // hub, for which up to 10 seconds are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(!ide.hub->FindModule(file), 10000);
}

void tst_newitems::galleryFileItems_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("templateFile");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("syntax");
    QTest::addColumn<QString>("startsWith");
    // Everything after the template's first dot is kept as the suffix, so
    // "PackageTemplate.package.php" gives "unit1.package.php".
    QTest::newRow("package") << "Package" << "PackageTemplate.package.php" << "unit1.package.php" << "PHP"
                             << "<?php";
    QTest::newRow("unit") << "Unit" << "PHPTemplate.php" << "unit1.php" << "PHP" << "<?php";
    QTest::newRow("css") << "CSS Stylesheet" << "CSSTemplate.css" << "unit1.css" << "CSS" << "body {";
    QTest::newRow("html") << "HTML Page" << "HTMLPageTemplate.htm" << "unit1.htm" << "HTML" << "<!DOCTYPE html>";
    QTest::newRow("javascript") << "Javascript" << "JSTemplate.js" << "unit1.js" << "Javascript" << "// ";
    QTest::newRow("wml") << "WML Document" << "WMLTemplate.wml" << "unit1.wml" << "XML" << "<?xml";
    QTest::newRow("xml") << "XML File" << "XMLTemplate.xml" << "unit1.xml" << "XML" << "<?xml";
    QTest::newRow("xsd") << "XML Schema" << "XSDTemplate.xsd" << "unit1.xsd" << "XML" << "<?xml";
    QTest::newRow("xsl") << "XSL Stylesheet" << "XSLTemplate.xsl" << "unit1.xsl" << "XML" << "<?xml";
    QTest::newRow("xslt") << "XSLT" << "XSLTTemplate.xslt" << "unit1.xslt" << "XML" << "<?xml";
}

void tst_newitems::galleryFileItems()
{
    QFETCH(QString, caption);
    QFETCH(QString, templateFile);
    QFETCH(QString, fileName);
    QFETCH(QString, syntax);
    QFETCH(QString, startsWith);
    TIdeFixture ide;
    // The test owns this object. It is created before the window is shown and deleted at the end,
    // while the fixture it was given the hub of still exists.
    TCommonPersonality *common = CreateCommonPersonality(ide.hub);
    QVERIFY(ide.Show());
    TRepositoryItem *item = nullptr;
    // Caption and type must both match, so an item of another kind with the same caption is passed
    // over.
    for (TRepositoryItem *candidate : ide.hub->RepositoryItems())
        if (candidate->Caption == caption && qobject_cast<TRepositoryNewFile *>(candidate))
            item = candidate;
    QVERIFY(item);
    item->Execute();
    QCOMPARE(activeFileName(ide.hub), fileName);
    auto *module = qobject_cast<TSourceModule *>(ide.hub->GetActiveModule());
    QVERIFY(module && module->FIsNew);
    QCOMPARE(module->FEditor->GetSyntaxAnalyzer() ? module->FEditor->GetSyntaxAnalyzer()->LexerName : QString(),
             syntax);

    // The template's text without its caret mark, the caret where the mark
    // was.
    QFile file(GetInstallRoot() + QStringLiteral("/ObjRepos/en/Markup/") + templateFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(file.readAll());
    const int mark = int(expected.indexOf(QLatin1Char('|')));
    // Rules out a missing mark (-1) as well as one at the very start. The column below searches
    // back from mark - 1, and a start of -1 would make lastIndexOf search from the end of the
    // text.
    QVERIFY(mark > 0);
    const int markLine = int(expected.left(mark).count(QLatin1Char('\n')));
    const int markColumn = mark - int(expected.lastIndexOf(QLatin1Char('\n'), mark - 1)) - 1;
    expected.remove(mark, 1);
    QString text = module->FEditor->GetLines()->Text();
    // The editor's line ends are reduced to a bare line feed, so that the text can be compared
    // with the template as read from disk.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY(text.startsWith(startsWith));
    QCOMPARE(text, expected);
    // The caret is a point with the column as x and the line as y.
    QCOMPARE(module->FEditor->CaretPos(), QPoint(markColumn, markLine));
    for (TModule *m : ide.hub->Modules())
        m->FCloseQuietly = true;
    delete common;
}

TESSALY_TEST(tst_newitems)
#include "tst_newitems.moc"
