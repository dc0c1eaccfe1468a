// Refactoring in the IDE as the program builds it: a method used in two
// files renamed from its call, previewed in the Refactorings window (tree
// text per file) and applied, with both files still passing PHP's syntax
// check; a project whose files reach each other through an include chain,
// renamed and its parameters changed from the declaring file and from a
// caller, some files open and some not, applied and undone in one step
// with a history copy of each written file; the window's tree over three
// files, a stale edit refused from the window, removal with and without
// confirmation; the dialogs' OK rules; a rename and a change of parameters
// that reach calls written in another letter case, with both programs still
// running; a refactoring after Replace All and an undo by key, which works on
// the text the editor shows.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uDeclareFieldDlg.h"
#include "editor/uEditorOps.h"
#include "editor/uRefactoring.h"
#include "editor/uRenameElementDlg.h"
#include "editor/uUnchangedPlacesDlg.h"
#include "language/uElementInfo.h"
#include "language/uCodeInsight.h"
#include "language/uUnitList.h"
#include "shell/toolwindows/uReplaceDialog.h"
#include "shell/toolwindows/uStructure.h"
#include "language/uCodeExplorerTree.h"
#include "language/uUnitInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uRefactorings.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/toolwindows/uToolWindow.h"
#include "shell/mainwindow/uMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QScreen>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

namespace {

// The whole file decoded as UTF-8, or an empty string when it can't be opened. A missing file
// therefore fails the comparison that follows, and looks the same as an empty one.
QString readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Stands in for the user at Rename: every rename gets Name and asks to view the references, which
// leaves the refactoring waiting in the window. ConfirmUnchanged is not overridden on purpose:
// renameWarningScrolls needs the real question about unchanged places to come up.
class TRenameTo : public TRefactoringDialogs
{
public:
    QString Name;
    bool AskRename(TElementInfo *, QString &newName, bool &viewReferences) override
    {
        newName = Name;
        viewReferences = true;
        return true;
    }
    bool AskDeclareField(const QString &, QString &, int &) override { return false; }
};

// The answers of every question the include-chain project asks.
class TChainDialogs : public TRefactoringDialogs
{
public:
    QString Name;
    // With true a rename waits in the Refactorings window; with false it is applied at once and
    // still stays listed there, marked as applied.
    bool ViewReferences = true;
    TParameterList Parameters;
    // Gathers the places of every warning and is not cleared between refactorings, so an isEmpty
    // check also covers the refactorings asked earlier with the same object.
    QStringList Unchanged;
    bool AskRename(TElementInfo *, QString &newName, bool &viewReferences) override
    {
        newName = Name;
        viewReferences = ViewReferences;
        return true;
    }
    bool AskDeclareField(const QString &, QString &, int &) override { return false; }
    bool ConfirmUnchanged(const QString &, const QStringList &places) override
    {
        // The answer is yes even when places are named, so the refactoring goes on and the test
        // fails on the list, which tells the places, instead of on a refactoring that was not
        // made.
        Unchanged << places;
        return true;
    }
    bool AskChangeParams(TElementInfo *, const QString &, bool, TParameterList &parameters) override
    {
        // The whole list is replaced, so a test has to name the parameters that stay as well as
        // the new ones.
        parameters = Parameters;
        return true;
    }
};

// The children's texts of a file node of the Refactorings tree.
QMap<QString, QStringList> editsByFile(QTreeWidgetItem *refactoring)
{
    // The map sorts by file name, so a comparison with it does not depend on the order of the file
    // nodes. The edits of one file keep their order in the tree. A file node without edits gets no
    // entry.
    QMap<QString, QStringList> files;
    for (int f = 0; f < refactoring->childCount(); ++f) {
        QTreeWidgetItem *file = refactoring->child(f);
        for (int e = 0; e < file->childCount(); ++e)
            files[file->text(0)] << file->child(e)->text(0);
    }
    return files;
}

// What the PHP program of the folder writes (output and errors), then
// "exit" and its exit code.
QString runProgram(const QString &php, const QString &folder, const char *name)
{
    QProcess p;
    // The programs are started by bare name and include their library by a relative path, so the
    // process has to run in their folder.
    p.setWorkingDirectory(folder);
    p.start(php, {QString::fromLatin1(name)});
    p.waitForFinished(30000);
    // All standard output comes first, then all errors, whatever order they were written in. A
    // program that prints 2 and Box on two lines and ends normally gives "2\nBox\nexit 0"; a PHP
    // warning or another exit code would break that comparison.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())
           + QStringLiteral("exit %1").arg(p.exitCode());
}

}  // namespace

// The tests share one IDE, built in initTestCase and deleted in cleanupTestCase. Open modules, the
// active project, the queued refactorings and the dialogs set for questions therefore outlive a
// test, and each one has to put back what the next would trip over. Qt Test runs the slots in the
// order they are declared and feeds a slot from the one of the same name ending in _data.
class tst_refactoringide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void renameMethodUsedInTwoFiles();
    void includeChainProject();
    void treeOverThreeFiles();
    void staleEditRefusedFromWindow();
    void popupMenuHasTheWindowCommands();
    void removeAsksOnlyForUnapplied();
    void renameDialogOk_data();
    void renameDialogOk();
    void declareFieldDialogOk();
    void syntaxCheckFollowsEdits();
    void renameWarningScrolls();
    void structureStaysOnTheFileAfterASearch();
    void everyLetterCaseIsAUse_data();
    void everyLetterCaseIsAUse();
    void refactoringReadsTheTextAfterAnUndo();
    void secondRenameReadsTheFirstOnesEdits_data();
    void secondRenameReadsTheFirstOnesEdits();

private:
    TIdeFixture *FIde = nullptr;
    // Asked for through the commands object on each use, so no test keeps a pointer to the window
    // across tests.
    TRefactorings *Window() { return FIde->php->FRefactorCommands->RefactoringsWindow(); }
};

void tst_refactoringide::initTestCase()
{
    FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    // Failures met while the personality was created are collected in a list rather than thrown,
    // so they are checked here, once, with their texts as the message; otherwise a later test
    // would fail for a reason hard to trace.
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
}

void tst_refactoringide::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_refactoringide::renameMethodUsedInTwoFiles()
{
    const QString lib = WorkFile(QStringLiteral("shapes.php"), "<?php\n"
                                                               "class Shape\n"
                                                               "{\n"
                                                               "  function area($w)\n"
                                                               "  {\n"
                                                               "    return $w * 2;\n"
                                                               "  }\n"
                                                               "}\n"
                                                               "?>\n");
    const QString main = WorkFile(QStringLiteral("page.php"), "<?php\n"
                                                              "require_once('shapes.php');\n"
                                                              "$s = new Shape();\n"
                                                              "echo $s->area(3);\n"
                                                              "?>\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(main));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    editor->SetCaretPos(QPoint(11, 3));  // on "area"
    TPHPPersonality *php = FIde->php;
    // Both conditions are needed: code insight can be idle while its last result still belongs to
    // the file that was active before, and it can be busy again with this one.
    QVERIFY(QTest::qWaitFor([&] { return php->FLastParsedFile == module->FFileName && !php->FCodeInsight->IsBusy(); },
                            20000));
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    QVERIFY(rename);
    // isEnabled only tells the state of the last Update, so every round of the wait updates first
    // and then reads. The comma expression keeps both in the one condition the macro evaluates
    // again and again.
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    QCOMPARE(rename->text(), QStringLiteral("&Rename method \"area\"..."));
    // The caret is on a call, where Rename is on offer but these four are not. The command's name
    // is passed as the message, so a failure tells which one was enabled.
    for (const char *other : {"RefactorExtractMethodCommand", "RefactorChangeParamsCommand",
                              "RefactorExtractInterfaceCommand", "RefactorPullMembersUpCommand"}) {
        TAction *a = php->Action(QString::fromLatin1(other));
        a->Update();
        QVERIFY2(!a->isEnabled(), other);
    }

    TRenameTo dialogs;
    dialogs.Name = QStringLiteral("surface");
    // The commands keep a pointer to this local object, so it is taken out again right after the
    // trigger, before the object goes out of scope.
    php->FRefactorCommands->SetDialogs(&dialogs);
    rename->trigger();
    php->FRefactorCommands->SetDialogs(nullptr);

    TRefactorings *window = Window();
    QVERIFY(TIDEIntf::ToolWindow(QStringLiteral("Refactorings"))->isVisible());
    QStringList tree;
    window->GetTreeText(tree);
    // The text is flat, a parent before its children: the title, then each file followed by its
    // edits. The indentation of the source lines is dropped, as the declaration in shapes.php
    // shows.
    QCOMPARE(tree, (QStringList{"Rename method area to surface in Shape, shapes.php", "page.php",
                                "echo $s->area(3); -> echo $s->surface(3);", "shapes.php",
                                "function area($w) -> function surface($w)"}));
    GrabForReview(TIDEIntf::ToolWindow(QStringLiteral("Refactorings")), QStringLiteral("refactorings"));

    // Ctrl+R applies only while the window has the focus.
    window->vtRefactorings->setFocus();
    // Apply works on the selected refactoring. The last one in the tree is the one just queued,
    // which is why the check below looks at the back of the pending list.
    window->SelectLast();
    window->ApplyRefactoringCommand->trigger();
    QVERIFY(php->FRefactorCommands->FPendingRefactorings.back()->Applied);
    QCOMPARE(editor->GetLines()->ToStringList().value(3), QStringLiteral("echo $s->surface(3);"));
    // The caret stays where it was.
    QCOMPARE(editor->CaretPos().y(), 3);
    // page.php is open, so its edit is made in the editor and waits to be saved; shapes.php is
    // not, so its edit has to be found on disk.
    QVERIFY(module->IsModified());
    QVERIFY(readAll(lib).contains(QStringLiteral("function surface($w)")));
    QVERIFY(testsupport::phpLint(lib));
    window->RemoveAll();
    QVERIFY(php->FRefactorCommands->FPendingRefactorings.empty());
}

void tst_refactoringide::includeChainProject()
{
    // lib.php declares sum_prices; cart.php includes it, calls it and
    // declares addItem; index.php require_once's cart.php; report.php
    // includes cart.php and reaches lib.php through it. lib.php and
    // cart.php are open, the others are not.
    const QString folder = ProjectFolder(QStringLiteral("chain"));
    // These texts stay the reference for the whole test: the expected contents below are made from
    // them by replacing the old name, so a line lost or changed elsewhere in a file shows up too.
    const QMap<QString, QByteArray> texts{
        {"lib.php", "<?php\nfunction sum_prices($prices)\n{\n    $total = 0;\n    foreach ($prices as $price) {\n"
                    "        $total += $price;\n    }\n    return $total;\n}\n"},
        {"cart.php", "<?php\ninclude 'lib.php';\n\n$lines = array();\n\nfunction addItem($price)\n{\n"
                     "    global $lines;\n    $lines[] = $price;\n    return sum_prices($lines);\n}\n"},
        {"index.php", "<?php\nrequire_once 'cart.php';\naddItem(3);\necho count($lines);\n"},
        {"report.php", "<?php\ninclude 'cart.php';\naddItem(5);\necho sum_prices($lines);\n"},
    };
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + QStringLiteral("/shop.phprj"));
    manager.projectgroup->SetActiveProject(project);
    // index.php and report.php are known to the IDE through the project alone at first. Neither
    // lib.php nor cart.php names them, so the files that are opened don't lead to them.
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        project->addFile(testsupport::writeFile(folder + u'/' + it.key(), it.value()));
    auto path = [&](const char *name) { return folder + u'/' + QString::fromLatin1(name); };
    auto *cart = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(path("cart.php")));
    auto *lib = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(path("lib.php")));
    QVERIFY(cart && lib);
    TPHPPersonality *php = FIde->php;
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    // Makes the module active, then places the caret and waits until the last parsed file is this
    // one and code insight is idle. Gives false after 20 seconds, so each call has to be verified.
    auto caretOn = [&](TPHPSourceModule *module, QPoint caret) {
        FIde->hub->ActivateModule(module);
        module->FEditor->SetCaretPos(caret);
        return QTest::qWaitFor([&] { return php->FLastParsedFile == module->FFileName && !php->FCodeInsight->IsBusy(); },
                               20000);
    };
    TChainDialogs dialogs;
    php->FRefactorCommands->SetDialogs(&dialogs);
    auto &pending = php->FRefactorCommands->FPendingRefactorings;
    // The counts of 1, 2 and 3 below, and the top-level items 0 and 2 of the tree, assume that the
    // list starts empty.
    pending.clear();

    // Rename from the declaration: each place under its own file, cart.php
    // with its own call, report.php through cart.php.
    QVERIFY(caretOn(lib, QPoint(12, 1)));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    dialogs.Name = QStringLiteral("total_of");
    rename->trigger();
    QCOMPARE(int(pending.size()), 1);
    // index.php is in the project but has no node: it calls addItem and doesn't mention
    // sum_prices.
    QCOMPARE(editsByFile(Window()->vtRefactorings->topLevelItem(0)),
             (QMap<QString, QStringList>{
                 {"lib.php", {"function sum_prices($prices) -> function total_of($prices)"}},
                 {"cart.php", {"return sum_prices($lines); -> return total_of($lines);"}},
                 {"report.php", {"echo sum_prices($lines); -> echo total_of($lines);"}}}));
    QVERIFY(dialogs.Unchanged.isEmpty());
    Window()->vtRefactorings->setFocus();
    Window()->SelectLast();
    Window()->ApplyRefactoringCommand->trigger();
    QVERIFY(pending.back()->Applied);
    // The open files change in their editors and keep their last line
    // break; the closed one is written after its history copy.
    QCOMPARE(lib->FEditor->text(), QString::fromUtf8(texts.value("lib.php")).replace("sum_prices", "total_of"));
    QCOMPARE(cart->FEditor->text(), QString::fromUtf8(texts.value("cart.php")).replace("sum_prices", "total_of"));
    QCOMPARE(ReadBytes(path("report.php")), QByteArray(texts.value("report.php")).replace("sum_prices", "total_of"));
    QCOMPARE(ReadBytes(path("__history/report.php.~1~")), texts.value("report.php"));
    QVERIFY(testsupport::phpLint(path("report.php")));
    // The Structure window and code insight stay on the active file: the
    // change of cart.php in its editor did not take them over.
    QTRY_VERIFY_WITH_TIMEOUT(!FIde->hub->IsDelayedCallArmed() && !php->FCodeInsight->IsBusy(), 20000);
    QCOMPARE(php->FLastParsedFile, lib->FFileName);

    // Undone in one step: every file is what it was, the closed one after
    // another history copy; Undo/Redo then applies it again.
    QVERIFY(Window()->UndoRefactoringCommand->isEnabled());
    Window()->UndoRefactoringCommand->trigger();
    QVERIFY(!pending.back()->Applied);
    QCOMPARE(lib->FEditor->text(), QString::fromUtf8(texts.value("lib.php")));
    QCOMPARE(cart->FEditor->text(), QString::fromUtf8(texts.value("cart.php")));
    QCOMPARE(ReadBytes(path("report.php")), texts.value("report.php"));
    // The copy is made of what stands on disk just before a write. Copy 1 has the old name because
    // Apply wrote over it; copy 2 has the new name because Undo wrote over that.
    QCOMPARE(ReadBytes(path("__history/report.php.~2~")),
             QByteArray(texts.value("report.php")).replace("sum_prices", "total_of"));
    QVERIFY(Window()->UndoRefactoringCommand->isEnabled());
    Window()->UndoRefactoringCommand->trigger();
    QVERIFY(pending.back()->Applied);
    QCOMPARE(ReadBytes(path("report.php")), QByteArray(texts.value("report.php")).replace("sum_prices", "total_of"));
    // A file changed since: nothing is undone, and the message says which.
    lib->FEditor->GetLines()->SetStrings(3, QStringLiteral("    $total = 1;"));
    {
        // The script answers the message with OK and records what was asked. Its own block ends it
        // before the steps below, where no question is expected.
        TPromptScript script;
        script.Answer(mrOk);
        Window()->UndoRefactoringCommand->trigger();
        QCOMPARE(script.Asked().size(), 1);
        QVERIFY2(script.Asked().at(0).text.contains(QStringLiteral("lib.php has changed")),
                 qPrintable(script.Asked().at(0).text));
    }
    // The refusal is for the refactoring as a whole: only lib.php differs, yet report.php, which
    // could have been undone, keeps the new name and the list still counts as applied.
    QVERIFY(pending.back()->Applied);
    QCOMPARE(ReadBytes(path("report.php")), QByteArray(texts.value("report.php")).replace("sum_prices", "total_of"));
    // The line is put back so that the steps below work on the program as the rename left it.
    lib->FEditor->GetLines()->SetStrings(3, QStringLiteral("    $total = 0;"));

    // Rename from a caller in a closed file's includer: index.php includes
    // the declaring file, not cart.php's caller, and is changed without a
    // warning; applied at once, the rename stays in the window, applied,
    // to be undone there.
    auto *report = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(path("report.php")));
    QVERIFY(report);
    QVERIFY(caretOn(report, QPoint(2, 2)));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    QCOMPARE(rename->text(), QStringLiteral("&Rename function \"addItem\"..."));
    dialogs.Name = QStringLiteral("add_item");
    // From here on a rename is applied without a stop in the window, so the files are checked
    // right after the trigger.
    dialogs.ViewReferences = false;
    rename->trigger();
    QVERIFY(dialogs.Unchanged.isEmpty());
    // report.php was a closed file in the first rename and is open now, so this time its change is
    // looked for in the editor and not on disk.
    QCOMPARE(report->FEditor->GetLines()->Strings(2), QStringLiteral("add_item(5);"));
    QVERIFY(cart->FEditor->text().contains(QStringLiteral("function add_item($price)")));
    QCOMPARE(ReadBytes(path("index.php")), QByteArray(texts.value("index.php")).replace("addItem", "add_item"));
    // The applied rename of sum_prices is still in the list, so this one is the second entry.
    QCOMPARE(int(pending.size()), 2);
    QVERIFY(pending.back()->Applied);

    // Change Parameters from the declaration reaches report.php through
    // cart.php.
    QVERIFY(caretOn(lib, QPoint(12, 1)));
    TAction *changeParams = php->Action(QStringLiteral("RefactorChangeParamsCommand"));
    QTRY_VERIFY_WITH_TIMEOUT((changeParams->Update(), changeParams->isEnabled()), 20000);
    TParameterItem prices;
    prices.Name = QStringLiteral("$prices");
    prices.Op = poExisting;
    // The Value of a new parameter is the argument that existing calls get for it.
    // everyLetterCaseIsAUse follows this through: with the value 3, a call with the argument 1
    // ends up as runIt(1, 3).
    TParameterItem rate;
    rate.Name = QStringLiteral("$rate");
    rate.Value = QStringLiteral("1");
    rate.Op = poNew;
    dialogs.Parameters.Items = {prices, rate};
    changeParams->trigger();
    QCOMPARE(int(pending.size()), 3);
    // The third refactoring is item 2. Its file names come sorted from the map, not in the order
    // of the tree, and index.php is missing since it has no call of sum_prices.
    QCOMPARE(editsByFile(Window()->vtRefactorings->topLevelItem(2)).keys(),
             (QStringList{"cart.php", "lib.php", "report.php"}));
    QVERIFY(dialogs.Unchanged.isEmpty());

    php->FRefactorCommands->SetDialogs(nullptr);
    pending.clear();
    // The list was emptied directly, not through the window, so the tree has to be filled again or
    // it would go on showing refactorings that no longer exist.
    Window()->RefreshTree();
    ResetProjects(FIde->hub);
}

// Checks the tree alone, with edits built by hand. The paths name no real files; nothing is
// applied, so nothing has to exist on disk.
void tst_refactoringide::treeOverThreeFiles()
{
    TUnitInfo unit;
    unit.fileName = QStringLiteral("/site/unit1.php");
    TElementInfo element;
    element.display = QStringLiteral("$application");
    element.elementType = etGlobalVar;
    element.parentUnit = &unit;
    auto list = std::make_unique<TEditorOpList>();
    // The edits of unit1.php are deliberately not next to each other: they are the first and the
    // third added, with b.php between them. The tree has to gather them under one node, with the
    // files in the order they first appear.
    list->AddOp(TEditorOp::ReplaceLine, "/site/unit1.php", "  global $application;", "  global $myapplication;", 3, -1);
    list->AddOp(TEditorOp::ReplaceLine, "/site/lib/b.php", "$application->run();", "$myapplication->run();", 7, -1);
    list->AddOp(TEditorOp::ReplaceLine, "/site/unit1.php", "$application=1;", "$myapplication=1;", 9, -1);
    list->AddOp(TEditorOp::InsertLine, "/site/c.php", QString(), "  $x = 1;", 2, -1);
    list->AddOp(TEditorOp::DeleteLine, "/site/c.php", "  $y = 2;", QString(), 4, -1);
    list->AddReplaceOp(TEditorOp::ReplaceText, "/site/c.php", "echo $a;", "$a", 5, 0, "$b");
    auto &pending = FIde->php->FRefactorCommands->FPendingRefactorings;
    pending.clear();
    // The pointer is taken before the move, since the unique_ptr is empty afterwards. It stays
    // good as long as the pending list holds the entry.
    TEditorOpList *raw = list.get();
    pending.push_back(std::move(list));
    Window()->AddRefactoring(0, *raw, QString(), QStringLiteral("$myapplication"), &element);
    Window()->RefreshTree();
    QStringList tree;
    Window()->GetTreeText(tree);
    // Each kind of edit has its own text: a replaced line shows old and new, an inserted one just
    // the new text, a deleted one just the old, and a replaced piece of text shows the piece, not
    // its line. The title takes the bare file name from the unit's path.
    QCOMPARE(tree, (QStringList{"Rename global $application to $myapplication in unit1.php", "unit1.php",
                                "global $application; -> global $myapplication;",
                                "$application=1; -> $myapplication=1;", "b.php",
                                "$application->run(); -> $myapplication->run();", "c.php", "$x = 1;", "$y = 2;",
                                "$a -> $b"}));
    // Del on an edit node removes the whole refactoring after confirmation.
    Window()->vtRefactorings->topLevelItem(0)->child(2)->child(1)->setSelected(true);
    {
        // The list was not applied, so removing it asks first. No has to leave it pending; the
        // second round below answers Yes and expects both the list and the tree to be empty.
        TPromptScript script;
        script.Answer(mrNo);
        Window()->RemoveRefactoringCommand->trigger();
        QCOMPARE(int(pending.size()), 1);
    }
    Window()->vtRefactorings->topLevelItem(0)->child(2)->child(1)->setSelected(true);
    TPromptScript script;
    script.Answer(mrYes);
    Window()->RemoveRefactoringCommand->trigger();
    QVERIFY(pending.empty());
    QCOMPARE(Window()->vtRefactorings->topLevelItemCount(), 0);
}

// The right-click menu: the four refactoring commands, a separator, and
// the tool window's "Stay on Top" and "Dockable".
void tst_refactoringide::popupMenuHasTheWindowCommands()
{
    TRefactorings *window = Window();
    auto *dock = qobject_cast<TToolWindow *>(window->parentWidget());
    QVERIFY(dock);
    // The menu is opened twice because the last two entries belong to the dock window: if opening
    // added them anew each time, the second list would be longer than the expected seven entries.
    for (int shown = 0; shown < 2; ++shown) {
        // The signal is emitted directly, which opens the menu without depending on a simulated
        // mouse or on what lies under the pointer.
        emit window->vtRefactorings->customContextMenuRequested(QPoint(4, 4));
        QTRY_VERIFY(window->pmActions->isVisible());
        window->pmActions->hide();
        QStringList texts;
        for (QAction *a : window->pmActions->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(texts, (QStringList{"&Apply Refactoring", "&Undo/Redo", "&Remove", "R&emove All", "-",
                                     dock->StayonTop1->text(), dock->Dockable1->text()}));
    }
    // Equal texts would also fit copies. The entries have to be the dock window's own actions, so
    // that their state is shared; after four commands and the separator they stand at 5 and 6.
    QCOMPARE(window->pmActions->actions().at(5), dock->StayonTop1);
    QCOMPARE(window->pmActions->actions().at(6), dock->Dockable1);
}

void tst_refactoringide::staleEditRefusedFromWindow()
{
    const QString file = WorkFile(QStringLiteral("stale.php"), "<?php\n$a = 1;\necho $a;\n?>\n");
    auto list = std::make_unique<TEditorOpList>();
    list->AddOp(TEditorOp::ReplaceLine, file, "$a = 1;", "$b = 1;", 1, -1);
    list->AddOp(TEditorOp::ReplaceLine, file, "echo $a;", "echo $b;", 2, -1);
    TEditorOpList *raw = list.get();
    // Ownership goes to the queue with the move; raw is kept just to look at Applied afterwards,
    // which works because a refused refactoring stays queued.
    FIde->php->FRefactorCommands->QueueRefactoring(0, std::move(list), QString(), QStringLiteral("$b"), nullptr);
    // The user changes the file meanwhile.
    WorkFile(QStringLiteral("stale.php"), "<?php\n$a = 1;\necho $a + 1;\n?>\n");
    TPromptScript script;
    script.Answer(mrOk);
    Window()->SelectLast();
    Window()->ApplyRefactoringCommand->trigger();
    QCOMPARE(script.Asked().size(), 1);
    QVERIFY(script.Asked().at(0).text.contains(QStringLiteral("stale.php, line 3 has changed")));
    QVERIFY(!raw->Applied);
    // The first edit still fitted its line, yet it must not be written either: one stale edit
    // keeps the whole file as the user left it.
    QCOMPARE(readAll(file), QStringLiteral("<?php\n$a = 1;\necho $a + 1;\n?>\n"));
    // The refused refactoring is still unapplied, so removing it through the command asks, and the
    // answer has to be Yes to leave the next test an empty list.
    TPromptScript discard;
    discard.Answer(mrYes);
    Window()->RemoveAllRefactoringsCommand->trigger();
    QVERIFY(FIde->php->FRefactorCommands->FPendingRefactorings.empty());
}

void tst_refactoringide::removeAsksOnlyForUnapplied()
{
    auto &pending = FIde->php->FRefactorCommands->FPendingRefactorings;
    for (int i = 0; i < 2; ++i) {
        auto list = std::make_unique<TEditorOpList>();
        // The lists hold no edits at all; the flag alone has to decide whether a question is
        // asked.
        list->Applied = true;
        pending.push_back(std::move(list));
    }
    Window()->RefreshTree();
    // No prompt may come: the shared main stops the test on any question.
    Window()->RemoveAllRefactoringsCommand->trigger();
    QVERIFY(pending.empty());
    QVERIFY(!Window()->RemoveAllRefactoringsCommand->isEnabled());
}

void tst_refactoringide::renameDialogOk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::newRow("the old name") << "$legolas" << false;
    QTest::newRow("empty") << "" << false;
    // PHP tells variables apart by letter case, so $Legolas is another name than $legolas and has
    // to be accepted; just the identical name is refused.
    QTest::newRow("only the letter case") << "$Legolas" << true;
    QTest::newRow("another name") << "$leg" << true;
}

void tst_refactoringide::renameDialogOk()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    TUnitInfo unit;
    unit.fileName = QStringLiteral("/site/unit1.php");
    TClassFuncElementInfo function;
    function.display = QStringLiteral("walk");
    function.elementType = etFunction;
    TElementInfo element;
    element.display = QStringLiteral("$legolas");
    element.elementType = etLocalVar;
    element.parentUnit = &unit;
    // The element points to the unit and the function without owning them. All three are declared
    // before the dialog, so they outlive it.
    element.parent = &function;
    TfmRenameElementDlg dialog;
    dialog.FillFrom(&element);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("rename variable '$legolas'"));
    QCOMPARE(dialog.lbTitle->text(), QStringLiteral("Unit:"));
    // The unit's name without its extension and the name of the enclosing function are joined with
    // nothing between them.
    QCOMPARE(dialog.etClassOrUnit->text(), QStringLiteral("unit1walk"));
    // OK is off before anything is typed. For the rows that expect false, the typed text must not
    // switch it on.
    QVERIFY(!dialog.btOK->isEnabled());
    QVERIFY(dialog.cbViewRefs->isChecked());
    dialog.etNewName->setText(typed);
    QCOMPARE(dialog.btOK->isEnabled(), ok);
}

// OK has to follow the field both ways: off while it is empty, on with a name, off again once the
// name is cleared.
void tst_refactoringide::declareFieldDialogOk()
{
    TfmDeclareFieldDlg dialog;
    QCOMPARE(dialog.cbVisib->currentText(), QStringLiteral("public"));
    QVERIFY(!dialog.btOK->isEnabled());
    dialog.etFieldName->setText(QStringLiteral("$f"));
    QVERIFY(dialog.btOK->isEnabled());
    dialog.etFieldName->clear();
    QVERIFY(!dialog.btOK->isEnabled());
}

void tst_refactoringide::syntaxCheckFollowsEdits()
{
    // The idle updates keep their syntax check per text revision: an edit
    // that breaks the file disables Rename at the next update, mending it
    // enables it again.
    const QString file = WorkFile(QStringLiteral("count.php"), "<?php\n$count = 1;\necho $count;\n?>\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    editor->SetCaretPos(QPoint(2, 1));
    TPHPPersonality *php = FIde->php;
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    editor->GetLines()->SetStrings(2, QStringLiteral("echo $count +;"));
    // A single update with no waiting: the broken line has to count at the very next one, or
    // Rename could run on text that doesn't parse. After the mending the test may wait, as it only
    // matters that the command comes back.
    rename->Update();
    QVERIFY(!rename->isEnabled());
    editor->GetLines()->SetStrings(2, QStringLiteral("echo $count;"));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    FIde->hub->CloseModule(module, true);
}

// A rename whose old name also stands in many long lines of files it does
// not reach asks with a dialog of an ordinary size: every place is in a
// list that scrolls, and Yes stays on the screen.
void tst_refactoringide::renameWarningScrolls()
{
    const QString folder = ProjectFolder(QStringLiteral("many places"));
    const QString lib = testsupport::writeFile(folder + QStringLiteral("/lib.php"),
                                               "<?php\nfunction tally($n)\n{\n    return $n;\n}\n");
    // elsewhere.php doesn't include lib.php and has the name in strings only, so none of its 80
    // lines belongs to the rename and all of them have to be listed as unchanged.
    QByteArray other = "<?php\n";
    for (int i = 0; i < 80; ++i)
        other += "echo 'tally " + QByteArray::number(i) +
                 " stands in a line long enough to be wider than any dialog should ever be made for it';\n";
    const QString elsewhere = testsupport::writeFile(folder + QStringLiteral("/elsewhere.php"), other);
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + QStringLiteral("/many.phprj"));
    manager.projectgroup->SetActiveProject(project);
    project->addFile(lib);
    project->addFile(elsewhere);
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(lib));
    QVERIFY(module);
    module->FEditor->SetCaretPos(QPoint(11, 1));
    TPHPPersonality *php = FIde->php;
    QVERIFY(QTest::qWaitFor([&] { return php->FLastParsedFile == module->FFileName && !php->FCodeInsight->IsBusy(); },
                            20000));
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);

    // Starts at -1 so that a dialog that did not come up, or another one in its place, fails the
    // comparison with 80.
    int listed = -1;
    int scrollRange = -1;
    QRect frame;
    QRect yes;
    QRect screen;
    // Set up before the trigger, which doesn't return while the modal dialog is open. The handler
    // only measures and clicks; the checks follow outside it, because a failed check inside would
    // leave the handler and not the test, with the dialog still open.
    AnswerNextModal(this, [&](QWidget *shown) {
        auto *dialog = qobject_cast<TUnchangedPlacesDlg *>(shown);
        if (!dialog) {
            // Any other dialog is dismissed, so the test goes on to fail on the values instead of
            // hanging.
            static_cast<QDialog *>(shown)->reject();
            return;
        }
        (void)QTest::qWaitForWindowExposed(dialog);
        listed = dialog->lbPlaces->count();
        scrollRange = dialog->lbPlaces->verticalScrollBar()->maximum();
        frame = dialog->frameGeometry();
        // A widget's position is relative to its parent, so the button's corner is mapped to the
        // screen before it is compared with the free area of the screen.
        yes = QRect(dialog->btYes->mapToGlobal(QPoint(0, 0)), dialog->btYes->size());
        screen = dialog->screen()->availableGeometry();
        GrabForReview(dialog, QStringLiteral("rename-unchanged-places"));
        QTest::mouseClick(dialog->btYes, Qt::LeftButton);
    });
    TRenameTo dialogs;
    dialogs.Name = QStringLiteral("count_up");
    php->FRefactorCommands->SetDialogs(&dialogs);
    rename->trigger();
    php->FRefactorCommands->SetDialogs(nullptr);
    QCOMPARE(listed, 80);
    QVERIFY2(scrollRange > 0, qPrintable(QString::number(scrollRange)));
    // Two thirds of the free height plus 40 pixels: with 1080 available, 1080 * 2 / 3 + 40 allows
    // a frame of up to 760.
    QVERIFY2(frame.height() <= screen.height() * 2 / 3 + 40,
             qPrintable(QStringLiteral("%1 of %2").arg(frame.height()).arg(screen.height())));
    QVERIFY2(frame.width() <= screen.width(), qPrintable(QString::number(frame.width())));
    QVERIFY(screen.contains(yes));
    // Yes went on: the rename of the declaration waits in the window.
    QCOMPARE(int(php->FRefactorCommands->FPendingRefactorings.size()), 1);
    // The rename is not applied, yet calling RemoveAll directly asks nothing; the question belongs
    // to the Remove All command.
    Window()->RemoveAll();
    FIde->hub->CloseModule(module, true);
    ResetProjects(FIde->hub);
}

// The Structure window shows the edited file while a rename reads a
// file code insight had not read, and after it.
void tst_refactoringide::structureStaysOnTheFileAfterASearch()
{
    const QString folder = ProjectFolder(QStringLiteral("structure search"));
    const QString lib = testsupport::writeFile(folder + QStringLiteral("/lib.php"),
                                               "<?php\nfunction sum_up($a)\n{\n    return $a;\n}\n");
    // user.php calls sum_up, so the rename has to read it, and it declares two names found nowhere
    // else. Either of them in the Structure window would show that the window had moved to this
    // file.
    const QString user = testsupport::writeFile(
        folder + QStringLiteral("/user.php"),
        "<?php\ninclude 'lib.php';\nfunction only_in_user()\n{\n    return sum_up(1);\n}\nclass OnlyInUser\n{\n}\n");
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + QStringLiteral("/s.phprj"));
    manager.projectgroup->SetActiveProject(project);
    project->addFile(lib);
    project->addFile(user);
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(lib));
    QVERIFY(module);
    module->FEditor->SetCaretPos(QPoint(11, 1));
    TPHPPersonality *php = FIde->php;
    auto *structure = qobject_cast<TStructure *>(ToolWindows().Structure.data());
    QVERIFY(structure);
    TCodeExplorerTree *tree = structure->CodeExplorerTree();
    auto shown = [tree] { return tree->Dump().join(u'\n'); };
    // The tree is waited for along with the parse, since it has to be filled before its text can
    // be checked.
    QTRY_VERIFY_WITH_TIMEOUT(php->FLastParsedFile == module->FFileName && !php->FCodeInsight->IsBusy() &&
                                 shown().contains(QStringLiteral("sum_up")),
                             20000);
    QVERIFY(!shown().contains(QStringLiteral("only_in_user")));
    // The precondition of the whole test: were user.php read already, the rename would not have to
    // load it and nothing would be proved.
    QVERIFY(!php->FCodeInsight->Engine()->UnitList()->FindUnit(user));
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    TRenameTo dialogs;
    dialogs.Name = QStringLiteral("add_up");
    php->FRefactorCommands->SetDialogs(&dialogs);
    rename->trigger();
    php->FRefactorCommands->SetDialogs(nullptr);
    // The search read user.php; the window and code insight stayed on lib.php.
    QVERIFY(php->FCodeInsight->Engine()->UnitList()->FindUnit(user));
    QCOMPARE(int(php->FRefactorCommands->FPendingRefactorings.size()), 1);
    // A late refresh could still change the window after the trigger, so the checks wait until no
    // delayed call is left.
    QTRY_VERIFY_WITH_TIMEOUT(!FIde->hub->IsDelayedCallArmed() && !php->FCodeInsight->IsBusy(), 20000);
    QVERIFY2(shown().contains(QStringLiteral("sum_up")), qPrintable(shown()));
    QVERIFY2(!shown().contains(QStringLiteral("only_in_user")) && !shown().contains(QStringLiteral("OnlyInUser")),
             qPrintable(shown()));
    QCOMPARE(php->FCodeInsight->CurrentUnit(), php->FCodeInsight->Engine()->UnitList()->FindUnit(lib));
    // A refresh of the window (a changed option) still shows lib.php.
    php->FCodeInsight->FillCodeExplorer();
    QVERIFY2(!shown().contains(QStringLiteral("only_in_user")), qPrintable(shown()));
    GrabForReview(FIde->form, QStringLiteral("structure-after-search"));
    Window()->RemoveAll();
    FIde->hub->CloseModule(module, true);
    ResetProjects(FIde->hub);
}

// PHP finds functions, methods and classes in any letter case: lib.php
// declares Box::runIt and make_box, a.php calls them as declared, b.php as
// RunIt and Make_Box. With the three files open, a rename or a change of
// parameters started on the declaration changes every call, b.php's too,
// names nothing in a warning, and both programs still run.
void tst_refactoringide::everyLetterCaseIsAUse_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QPoint>("caret");  // on the declaration in lib.php
    QTest::addColumn<QString>("aCall");  // the call in a.php afterwards
    QTest::addColumn<QString>("bCall");  // the call in b.php afterwards
    QTest::addColumn<int>("line");       // the calls' line in both
    // A rename writes the new name at both calls, so the spelling RunIt in b.php is gone and the
    // two lines differ in their argument only.
    QTest::newRow("rename method") << "RefactorRenameCommand" << QPoint(15, 3) << "echo $o->compute(1), \"\\n\";"
                                   << "echo $o->compute(2), \"\\n\";" << 3;
    QTest::newRow("rename function") << "RefactorRenameCommand" << QPoint(11, 9)
                                     << "echo get_class(compute()), \"\\n\";"
                                     << "echo get_class(compute()), \"\\n\";" << 4;
    // A change of parameters touches the arguments alone: b.php has to keep its own RunIt and
    // Make_Box, as the expected texts show.
    QTest::newRow("parameters of method") << "RefactorChangeParamsCommand" << QPoint(15, 3)
                                          << "echo $o->runIt(1, 3), \"\\n\";" << "echo $o->RunIt(2, 3), \"\\n\";" << 3;
    QTest::newRow("parameters of function") << "RefactorChangeParamsCommand" << QPoint(11, 9)
                                            << "echo get_class(make_box(3)), \"\\n\";"
                                            << "echo get_class(Make_Box(3)), \"\\n\";" << 4;
}

void tst_refactoringide::everyLetterCaseIsAUse()
{
    QFETCH(QString, command);
    QFETCH(QPoint, caret);
    QFETCH(QString, aCall);
    QFETCH(QString, bCall);
    QFETCH(int, line);
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY2(!php.isEmpty(), "php8.2 runs the programs");
    const QString folder = ProjectFolder(QStringLiteral("letter case"));
    // The refactorings save into these files, so each row works on fresh copies and the fixtures
    // stay as they are.
    for (const char *name : {"lib.php", "a.php", "b.php"})
        QVERIFY(QFile::copy(QStringLiteral(LETTER_CASE_FIXTURES "/") + QString::fromLatin1(name),
                            folder + u'/' + QString::fromLatin1(name)));
    auto run = [&](const char *name) { return runProgram(php, folder, name); };
    // The output before the refactoring is the measure for the one after it. A call left with the
    // old name would end in a PHP error and change both the text and the exit code.
    QCOMPARE(run("a.php"), QStringLiteral("2\nBox\nexit 0"));
    QCOMPARE(run("b.php"), QStringLiteral("4\nBox\nexit 0"));

    QList<TPHPSourceModule *> modules;
    auto &pending = FIde->php->FRefactorCommands->FPendingRefactorings;
    // A failed check returns from the test at once, so the clean-up is a guard that runs on every
    // way out; otherwise the open files and the queue would pass to the next row in the shared
    // IDE.
    const auto closeAll = qScopeGuard([&] {
        FIde->php->FRefactorCommands->SetDialogs(nullptr);
        pending.clear();
        Window()->RefreshTree();
        for (TPHPSourceModule *module : std::as_const(modules))
            FIde->hub->CloseModule(module, true);
    });
    // The order matters: a.php and b.php are found at 0 and 1 below, and lib.php, opened last at
    // 2, is the active file on which the command starts.
    for (const char *name : {"a.php", "b.php", "lib.php"}) {
        modules << qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(folder + u'/' + QString::fromLatin1(name)));
        QVERIFY(modules.last());
    }
    TPHPSourceModule *lib = modules.at(2);
    TPHPPersonality *php8 = FIde->php;
    lib->FEditor->SetCaretPos(caret);
    QVERIFY(QTest::qWaitFor(
        [&] { return php8->FLastParsedFile == lib->FFileName && !php8->FCodeInsight->IsBusy(); }, 20000));
    TAction *action = php8->Action(command);
    QTRY_VERIFY_WITH_TIMEOUT((action->Update(), action->isEnabled()), 20000);
    TChainDialogs dialogs;
    dialogs.Name = QStringLiteral("compute");
    dialogs.ViewReferences = false;
    TParameterItem kept;
    kept.Op = poExisting;
    TParameterItem added;
    added.Name = QStringLiteral("$n");
    added.Value = QStringLiteral("3");
    added.Op = poNew;
    if (caret.y() == 3) {
        kept.Name = QStringLiteral("$x");
        dialogs.Parameters.Items = {kept, added};
    } else {
        dialogs.Parameters.Items = {added};
    }
    pending.clear();
    php8->FRefactorCommands->SetDialogs(&dialogs);
    action->trigger();
    php8->FRefactorCommands->SetDialogs(nullptr);
    // ViewReferences only matters to a rename, which is applied by now. The change of parameters
    // waits in the window and needs the extra step.
    if (command == QStringLiteral("RefactorChangeParamsCommand")) {
        // Queued: applied from the Refactorings window.
        QCOMPARE(int(pending.size()), 1);
        Window()->vtRefactorings->setFocus();
        Window()->SelectLast();
        Window()->ApplyRefactoringCommand->trigger();
        QVERIFY(pending.back()->Applied);
    }
    QVERIFY2(dialogs.Unchanged.isEmpty(), qPrintable(dialogs.Unchanged.join(u'\n')));
    QCOMPARE(modules.at(0)->FEditor->GetLines()->Strings(line), aCall);
    QCOMPARE(modules.at(1)->FEditor->GetLines()->Strings(line), bCall);
    // PHP reads the disk, while the edits of the open files are in their editors, so everything is
    // saved before the programs run again.
    FIde->hub->SaveAll();
    QCOMPARE(run("a.php"), QStringLiteral("2\nBox\nexit 0"));
    QCOMPARE(run("b.php"), QStringLiteral("4\nBox\nexit 0"));
}

// Replace All, then one Ctrl+Z in the editor: a refactoring works on the
// text the editor shows, not on the replaced one it read before the undo.
void tst_refactoringide::refactoringReadsTheTextAfterAnUndo()
{
    const QString file = WorkFile(QStringLiteral("undone.php"), "<?php\n$count = 1;\necho $count;\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    TPHPPersonality *php = FIde->php;
    auto &pending = php->FRefactorCommands->FPendingRefactorings;
    const auto close = qScopeGuard([&] {
        php->FRefactorCommands->SetDialogs(nullptr);
        pending.clear();
        Window()->RefreshTree();
        FIde->hub->CloseModule(module, true);
    });
    TAction *rename = php->Action(QStringLiteral("RefactorRenameCommand"));
    // After the first parse the last parsed file is already this one, so it says nothing about a
    // later edit. That the text as it is now was read shows only when no delayed call is waiting
    // and code insight is idle.
    auto parsed = [&] {
        return QTest::qWaitFor(
            [&] { return php->FLastParsedFile == module->FFileName && !FIde->hub->IsDelayedCallArmed() &&
                         !php->FCodeInsight->IsBusy(); },
            20000);
    };
    // The caret on $count once the text as it is now was parsed: Rename is
    // offered.
    auto renameOffered = [&] {
        editor->SetCaretPos(QPoint(2, 1));
        return parsed() && QTest::qWaitFor([&] { return rename->Update(), rename->isEnabled(); }, 20000);
    };
    // Sees that keys reach the editor. The form has to be the active window before a child can
    // take the focus, and the wait gives false after 5 seconds.
    auto focusEditor = [&] {
        FIde->form->activateWindow();
        QApplication::setActiveWindow(FIde->form);
        editor->setFocus();
        return QTest::qWaitFor([&] { return editor->hasFocus(); }, 5000);
    };
    QVERIFY(renameOffered());

    // Replace is offered while an editor has the focus.
    QVERIFY(focusEditor());
    editor->SetCaretPos(QPoint(0, 2));
    QVERIFY(FIde->base->Action(QStringLiteral("SearchReplaceCommand"))->Execute());
    auto *replace = FIde->form->findChild<TReplaceDialog *>();
    QVERIFY(replace);
    replace->cbFind->setEditText(QStringLiteral("echo"));
    replace->cbReplace->setEditText(QStringLiteral("print"));
    QCOMPARE(replace->ReplaceAll(), 1);
    replace->close();
    // Not just a check: the wait lets code insight read the text with "print". Without it the undo
    // would leave nothing outdated behind, and the test would pass without testing anything.
    QVERIFY(renameOffered());

    QVERIFY(focusEditor());
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->GetLines()->Strings(2), QStringLiteral("echo $count;"));
    QVERIFY(renameOffered());

    TRenameTo dialogs;
    dialogs.Name = QStringLiteral("$total");
    pending.clear();
    php->FRefactorCommands->SetDialogs(&dialogs);
    rename->trigger();
    php->FRefactorCommands->SetDialogs(nullptr);
    QCOMPARE(int(pending.size()), 1);
    QStringList tree;
    Window()->GetTreeText(tree);
    // Both edits have to start from what the editor shows. Had the text before the undo been used,
    // the last one would begin with "print $count;" and would not fit its line.
    QCOMPARE(tree, (QStringList{"Rename global $count to $total in undone.php", "undone.php",
                                "$count = 1; -> $total = 1;", "echo $count; -> echo $total;"}));
    Window()->vtRefactorings->setFocus();
    Window()->SelectLast();
    Window()->ApplyRefactoringCommand->trigger();
    QVERIFY(pending.back()->Applied);
    QCOMPARE(editor->GetLines()->ToStringList(), (QStringList{"<?php", "$total = 1;", "echo $total;"}));
}

// One rename changes other files (open ones in their editors, closed ones
// on disk); the next rename reads them as they are now, not as code
// insight parsed them before: Box renamed to Crate, then runIt to go, and
// both programs still run.
void tst_refactoringide::secondRenameReadsTheFirstOnesEdits_data()
{
    QTest::addColumn<bool>("callersOpen");
    QTest::newRow("callers open") << true;
    QTest::newRow("callers only in the project") << false;
}

void tst_refactoringide::secondRenameReadsTheFirstOnesEdits()
{
    QFETCH(bool, callersOpen);
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY2(!php.isEmpty(), "php8.2 runs the programs");
    const QString folder = ProjectFolder(QStringLiteral("second rename"));
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + QStringLiteral("/box.phprj"));
    manager.projectgroup->SetActiveProject(project);
    for (const char *name : {"lib.php", "a.php", "b.php"}) {
        const QString target = folder + u'/' + QString::fromLatin1(name);
        QVERIFY(QFile::copy(QStringLiteral(LETTER_CASE_FIXTURES "/") + QString::fromLatin1(name), target));
        project->addFile(target);
    }
    auto run = [&](const char *name) { return runProgram(php, folder, name); };
    TPHPPersonality *ide = FIde->php;
    auto &pending = ide->FRefactorCommands->FPendingRefactorings;
    // Declared before the guard, so it still exists when the guard takes it out of the commands on
    // the way out.
    TChainDialogs dialogs;
    const auto cleanUp = qScopeGuard([&] {
        ide->FRefactorCommands->SetDialogs(nullptr);
        pending.clear();
        Window()->RefreshTree();
        ResetProjects(FIde->hub);
    });
    QList<TPHPSourceModule *> callers;
    // Decides where the first rename leaves its edits: in the editors of the callers or in their
    // files on disk. The second rename has to find them in both places.
    if (callersOpen)
        for (const char *name : {"a.php", "b.php"}) {
            callers << qobject_cast<TPHPSourceModule *>(
                FIde->hub->OpenAndActivateFile(folder + u'/' + QString::fromLatin1(name)));
            QVERIFY(callers.last());
        }
    auto *lib = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(folder + QStringLiteral("/lib.php")));
    QVERIFY(lib);
    TAction *rename = ide->Action(QStringLiteral("RefactorRenameCommand"));
    // Waits until lib.php is parsed as it is now and Rename is offered, then renames at once. True
    // means exactly one refactoring, and applied; the queue is emptied first so that the one
    // counted is this one.
    auto renameAt = [&](QPoint caret, const QString &name) {
        lib->FEditor->SetCaretPos(caret);
        if (!QTest::qWaitFor([&] { return ide->FLastParsedFile == lib->FFileName && !FIde->hub->IsDelayedCallArmed() &&
                                          !ide->FCodeInsight->IsBusy(); },
                             20000)
            || !QTest::qWaitFor([&] { return rename->Update(), rename->isEnabled(); }, 20000))
            return false;
        dialogs.Name = name;
        dialogs.ViewReferences = false;
        pending.clear();
        ide->FRefactorCommands->SetDialogs(&dialogs);
        rename->trigger();
        ide->FRefactorCommands->SetDialogs(nullptr);
        return pending.size() == 1 && pending.back()->Applied;
    };
    QVERIFY(renameAt(QPoint(7, 1), QStringLiteral("Crate")));
    QVERIFY2(dialogs.Unchanged.isEmpty(), qPrintable(dialogs.Unchanged.join(u'\n')));
    // The callers say "new Crate()" by now. Read as they were before, they would create a Box that
    // lib.php no longer declares, and the calls through $o could not be tied to this method.
    QVERIFY(renameAt(QPoint(15, 3), QStringLiteral("go")));
    QVERIFY2(dialogs.Unchanged.isEmpty(), qPrintable(dialogs.Unchanged.join(u'\n')));
    // With closed callers the list holds lib.php alone, because their files were already written
    // by the renames.
    for (TPHPSourceModule *module : callers + QList<TPHPSourceModule *>{lib})
        module->Save();
    QCOMPARE(ReadBytes(folder + QStringLiteral("/a.php")),
             QByteArray("<?php\nrequire_once 'lib.php';\n$o = new Crate();\necho $o->go(1), \"\\n\";\n"
                        "echo get_class(make_box()), \"\\n\";\n"));
    // The number is the same as before the renames, while get_class gives the class's new name, so
    // Crate takes the place of Box.
    QCOMPARE(run("a.php"), QStringLiteral("2\nCrate\nexit 0"));
    QCOMPARE(run("b.php"), QStringLiteral("4\nCrate\nexit 0"));
}

TESSALY_TEST(tst_refactoringide)
#include "tst_refactoringide.moc"
