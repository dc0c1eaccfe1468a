// The commands of the whole IDE (every personality created, as the program
// starts): every command a menu or tool bar shows does something, unless
// the list below says why not; F5 and the gutter menu's Enabled act on the
// breakpoints of a PHP file; Save Project As writes the project under its
// new name.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "dataexplorer/uCommonPersonality.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTest>

namespace {

// Commands shown without anything to do, each with what explains it.
const QHash<QString, QString> &commandsWithoutWork()
{
    // The hash is filled on the first call and kept, so later calls return a reference to the same
    // table and a lookup per command costs no rebuild. The designers' names all get one shared
    // reason, added in the loop after the individually explained entries.
    static const QHash<QString, QString> list = [] {
        QHash<QString, QString> l = {
            {QStringLiteral("HelpTableOfContentsCommand"), QStringLiteral("README: there is no table of commands")},
            {QStringLiteral("dummyaction"), QStringLiteral("placeholders that hold the desktop list's place on its bar")},
            {QStringLiteral("ProjectAddToRepositoryCommand"),
             QStringLiteral("README: there is no object repository to add a project to")},
            {QStringLiteral("ProjectViewSourceCommand"), QStringLiteral("README: a project file has no source view")},
            {QStringLiteral("ViewMessagesPopupCommand"),
             QStringLiteral("the tab strip's entry only mirrors Read Only's state; it runs nothing")},
        };
        // The visual designers' commands (README: the form and HTML
        // designers).
        for (const char *name : {"AlignBottomEdgesCommand", "AlignCommand", "AlignHorizontalCentersCommand", "AlignLeftEdgesCommand", "AlignRightEdgesCommand", "AlignToGridCommand", "AlignTopEdgesCommand", "AlignVerticalCentersCommand", "BringToFrontCommand", "CenterHorizontallyCommand", "CenterVerticallyCommand", "DecrementHorizontalSpaceCommand", "DecrementVerticalSpaceCommand", "FlipChildrenAllCommand", "FlipChildrenSelectedCommand", "IncrementHorizontalSpaceCommand", "IncrementVerticalSpaceCommand", "LockControlsCommand", "MakeSameHeightCommand", "MakeSameSizeCommand", "MakeSameWidthCommand", "RemoveHorizontalSpaceCommand", "RemoveVerticalSpaceCommand", "SendToBackCommand", "SizeCommand", "SizeToGridCommand", "SnapToGridCommand", "SpaceEquallyHorizontalCommand", "SpaceEquallyVerticalCommand", "FileNewFormCommand", "FileNewTemplatedFormCommand", "FileNewDataModuleCommand", "ViewTagEditorCommand"})
            l.insert(QString::fromLatin1(name), QStringLiteral("README: the form and HTML designers"));
        return l;
    }();
    return list;
}

// Every command of an item (and its sub-items) that heads no menu.
void collectCommands(const TActionClientItem *item, const QString &where, QHash<TAction *, QString> &found)
{
    for (const TActionClientItem *child : item->Items()) {
        // An entry that opens a sub-menu, through its own items or through its action's menu,
        // needs no handler, so it is left out. The hash is keyed by the action: a command shown in
        // two places is kept once, with the place visited last.
        if (child->Action() && !child->HasItems() && !child->Action()->menu())
            found.insert(child->Action(), where);
        // This stands outside the condition on purpose of the walk: a heading is left out itself,
        // but the commands below it still have to be collected. They carry the name of the
        // outermost bar or popup, as the place is handed down unchanged.
        collectCommands(child, where, found);
    }
}

} // namespace

// The tests share one IDE, built before the first and torn down after the last. Projects are reset
// after each test, but modules opened by openPHP are not closed here, so each test uses a file
// name of its own.
class tst_commandhandlers : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;
    TCommonPersonality *FCommon = nullptr;

    // Returns null when the file does not open or there is no active editor, so a caller has to
    // check the result before sending keys.
    TCodeEditor *openPHP(const QString &name, const QByteArray &text)
    {
        TModule *module = FIde->hub->OpenAndActivateFile(WorkFile(name, text));
        TCodeEditor *editor = module ? FIde->hub->GetActiveEditor() : nullptr;
        if (editor) {
            FIde->form->activateWindow();
            QApplication::setActiveWindow(FIde->form);
            // The window is activated first because a widget has the keyboard focus only inside
            // the active window. The result of the wait is dropped: after five seconds the editor
            // is returned even if the focus never came.
            editor->setFocus();
            (void)QTest::qWaitFor([editor] { return editor->hasFocus(); }, 5000);
        }
        return editor;
    }

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        // The common personality is created on the fixture's hub, so the fixture must exist first.
        // The window is shown last, when the personality is already in place.
        FCommon = CreateCommonPersonality(FIde->hub);
        QVERIFY(FIde->Show());
    }

    void cleanupTestCase()
    {
        // Teardown runs against the order of creation: the projects go while the hub still exists,
        // then the personality made on that hub, and the fixture last.
        ResetProjects(FIde->hub);
        delete FCommon;
        delete FIde;
    }

    void cleanup() { ResetProjects(FIde->hub); }

    void everyShownCommandHasWork()
    {
        QHash<TAction *, QString> found;
        const TActionManager *manager = FIde->hub->ActionManager();
        QVERIFY(manager);
        // Bars without items are skipped because collectCommands dereferences its argument without
        // a check.
        for (const TActionBarItem *bar : manager->ActionBars())
            if (bar->Items())
                collectCommands(bar->Items(), bar->objectName(), found);
        const TBasePersonality *base = FIde->base;
        for (const TPopupActionBar *popup : {base->editorPopup, base->pmBreakpoints, base->pmIDETabset})
            collectCommands(popup->Items(), popup->objectName(), found);
        // Guards against an empty pass: if the walk found no commands, the list of missing
        // handlers would be empty too and the test would prove nothing.
        QVERIFY(found.size() > 100);

        QStringList missing;
        QSet<QString> listedSeen;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            TAction *a = it.key();
            // Listed commands leave the loop before the handler check. Their names are remembered
            // so that the second half looks at those really shown; a listed name that no bar or
            // popup shows is not reported.
            if (commandsWithoutWork().contains(a->Name())) {
                listedSeen.insert(a->Name());
                continue;
            }
            if (!a->OnExecute)
                missing << QStringLiteral("%1 (%2)").arg(a->Name(), it.value());
        }
        // QHash hands out its entries in arbitrary order, so the names are sorted to keep the
        // failure message the same from run to run.
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        // The list names nothing that has since got its work, and what it
        // names is never offered.
        for (const QString &name : listedSeen) {
            // The command is looked up by name again, and one the manager does not find passes.
            // For the others a handler that has been set fails the test, which forces the entry
            // out of the list.
            TAction *a = FIde->hub->ActionManager()->FindAction(name);
            QVERIFY2(!a || !a->OnExecute, qPrintable(name));
            if (a && name != QLatin1String("ViewMessagesPopupCommand")) {
                // Update comes before the check so that the enabled state is not one left over
                // from earlier. The exempted command mirrors a state and may therefore be enabled
                // without running anything.
                a->Update();
                QVERIFY2(!a->isEnabled(), qPrintable(name));
            }
        }
    }

    void f5TogglesABreakpoint()
    {
        TCodeEditor *editor = openPHP(QStringLiteral("toggle.php"), "<?php\n$a = 1;\n$b = 2;\n");
        QVERIFY(editor);
        TSourceModule *module = qobject_cast<TSourceModule *>(FIde->hub->GetActiveModule());
        QVERIFY(module);
        const QString file = module->GetFileName();
        editor->SetCaretPos(QPoint(0, 2));
        QTest::keyClick(editor, Qt::Key_F5);
        TBreakpoint *b = BreakpointManager().FindBreakpoint(file, 3);
        QVERIFY(b);
        QVERIFY(b->Enabled());
        QCOMPARE(b->Module(), module);

        // Shift+F5 turns it off and on at the caret.
        QTest::keyClick(editor, Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(!b->Enabled());
        QTest::keyClick(editor, Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(b->Enabled());

        // From the gutter menu it is the mark's line, whatever the caret.
        editor->SetCaretPos(QPoint(0, 0));
        FIde->base->pmBreakpoints->setProperty("Tag", 2);
        FIde->base->FGutterPopup = true;
        QVERIFY(FIde->base->Action(QStringLiteral("BreakpointEnabledCommand"))->Execute());
        QVERIFY(!b->Enabled());
        // The flag counts for one command. Were it left set, the next command from the keyboard
        // would still take its line from Tag and not from the caret.
        QVERIFY(!FIde->base->FGutterPopup);

        // F5 again removes it.
        editor->SetCaretPos(QPoint(0, 2));
        QTest::keyClick(editor, Qt::Key_F5);
        // The breakpoint is looked up anew, as the pointer b must not be used once its breakpoint
        // is removed.
        QVERIFY(!BreakpointManager().FindBreakpoint(file, 3));
    }

    void saveProjectAsWritesTheNewFile()
    {
        const QString folder = ProjectFolder(QStringLiteral("saveprojectas"));
        TScriptedDialogsScope dialogs(FIde->hub);
        TProjectManagerIntf &manager = ProjectManagerIntf();
        TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + "/first.phprj");
        // The command takes no project as an argument, so the project has to be the active one
        // before it runs.
        manager.projectgroup->SetActiveProject(project);
        project->addFile(testsupport::writeFile(folder + QStringLiteral("/index.php"), "<?php\n"));
        project->saveprojectfile();

        TAction *saveAs = FIde->base->Action(QStringLiteral("FileSaveProjectAsCommand"));
        // One name is queued for two runs of the command. The first run uses it up; the second
        // finds the queue empty, which counts as Cancel.
        dialogs.Dialogs.ProjectNames << folder + QStringLiteral("/second.phprj");
        QVERIFY(saveAs->Execute());
        // Comparing the whole list also shows that the dialog was asked for exactly once, with the
        // current name as its proposal.
        QCOMPARE(dialogs.Dialogs.Proposed, QStringList{folder + QStringLiteral("/first.phprj")});
        QCOMPARE(project->Filename(), folder + QStringLiteral("/second.phprj"));
        // The file is read back from disk, so the check covers what was written and not what the
        // project object holds in memory.
        const QByteArray written = ReadBytes(folder + QStringLiteral("/second.phprj"));
        QVERIFY2(written.contains("index.php"), written.constData());
        QVERIFY2(FIde->hub->Title().startsWith(QStringLiteral("second - ")), qPrintable(FIde->hub->Title()));

        // Cancel keeps the name.
        QVERIFY(saveAs->Execute());
        QCOMPARE(project->Filename(), folder + QStringLiteral("/second.phprj"));
    }
};

TESSALY_TEST(tst_commandhandlers)
#include "tst_commandhandlers.moc"
