// A project made in the real main window comes back on the next start: a
// new project from the Project Manager, a new unit in it with text and a
// breakpoint, saved; closing the IDE remembers it; the next IDE started
// without files reopens it with its open file, caret and breakpoint; an IDE
// started with a file does not.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "platform/Registry.h"
#include "shell/menus/ActionBands.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/models/uWatchGroups.h"

#include <QFileInfo>
#include <QTest>

class tst_projectstartup : public QObject
{
    Q_OBJECT

private:
    QString FFolder;

private slots:
    void initTestCase() { FFolder = ProjectFolder(QStringLiteral("startup")); }

    void makeSaveAndClose()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TScriptedDialogsScope dialogs(ide.hub);
        TProjectManager *window = ProjectManager();
        QVERIFY(window);

        // Project Manager > New (a blank project from the gallery), then a
        // unit in the new project.
        ChooseInNewItems(QStringLiteral("Blank Project"));
        QVERIFY(window->Action(QStringLiteral("ProjectNewCommand"))->Execute());
        TProject *project = ActiveProject();
        QVERIFY(project);
        QVERIFY(ide.php->Action(QStringLiteral("FileNewUnitCommand"))->Execute());
        auto *unit = qobject_cast<TPHPSourceModule *>(ide.hub->GetActiveModule());
        QVERIFY(unit);
        QVERIFY(project->HasFile(unit->FFileName));
        unit->FEditor->setText(QStringLiteral("<?php\n$a = 1;\necho $a;\n"));
        unit->FEditor->SetCaretPos(QPoint(2, 2));
        unit->GutterClick(1, Qt::LeftButton, Qt::NoModifier, QPoint(8, 20));
        QCOMPARE(BreakpointManager().Count(), 1);
        WatchGroups().AddWatch(0, QStringLiteral("$a"));

        // Save the project: the unit and the project are asked a name.
        window->SelectNodes({window->ProjectNode(project)});
        dialogs.Dialogs.FileNames << FFolder + QStringLiteral("/index.php");
        dialogs.Dialogs.ProjectNames << FFolder + QStringLiteral("/site.phprj");
        QVERIFY(window->Action(QStringLiteral("ProjectSaveCommand"))->Execute());
        QVERIFY(QFileInfo::exists(FFolder + QStringLiteral("/site.phprj")));
        QVERIFY(QFileInfo::exists(FFolder + QStringLiteral("/index.php")));
        QCOMPARE(project->files, QStringList{FFolder + QStringLiteral("/index.php")});
        GrabForReview(ide.form, QStringLiteral("project-saved"));

        // Closing the IDE remembers the project and writes its desktop.
        QVERIFY(ide.form->close());
        TRegistry registry;
        QVERIFY(registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + QStringLiteral("lastproject")));
        QCOMPARE(registry.ReadString(QStringLiteral("value")), FFolder + QStringLiteral("/site.phprj"));
        QVERIFY(QFileInfo::exists(FFolder + QStringLiteral("/site.dsk")));
        // The breakpoint went with the unit to its new name.
        QVERIFY(ReadBytes(FFolder + QStringLiteral("/site.dsk")).contains("Breakpoint0='index.php',2,'',0,'',1"));
        QVERIFY(!ProjectManagerIntf().projectgroup);

        // What the next run starts without.
        BreakpointManager().DeleteAll();
        WatchGroups().ResetGroups();
    }

    void nextStartReopensIt()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TProject *project = ActiveProject();
        QVERIFY(project);
        QCOMPARE(project->Filename(), FFolder + QStringLiteral("/site.phprj"));
        auto *unit = ide.hub->FindModule(FFolder + QStringLiteral("/index.php"));
        QVERIFY(unit);
        QCOMPARE(ide.hub->GetActiveModule(), unit);
        QCOMPARE(unit->FEditor->text(), QStringLiteral("<?php\n$a = 1;\necho $a;\n"));
        QCOMPARE(unit->FEditor->CaretPos(), QPoint(2, 2));
        QCOMPARE(BreakpointManager().Count(), 1);
        TBreakpoint *breakpoint = BreakpointManager().GetBreakpoint(0);
        QCOMPARE(breakpoint->LineNumber(), 2);
        QCOMPARE(breakpoint->Module(), unit);
        QVERIFY(unit->FEditor->FindBookmark(breakpoint->MarkId()));
        QCOMPARE(WatchGroups().Expressions(), QStringList{QStringLiteral("$a")});
        QVERIFY(ide.hub->Title().startsWith(QStringLiteral("site - ")));
        QVERIFY(ProjectManager()->ProjectNode(project));
        GrabForReview(ide.form, QStringLiteral("project-reopened"));
        ResetProjects(ide.hub);
    }

    void startedWithAFileItIsNot()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/other.php"), "<?php\n");
        TIdeFixture ide({file});
        QVERIFY(ide.Show());
        QVERIFY(!ActiveProject());
        QVERIFY(ide.hub->FindModule(file));
        ResetProjects(ide.hub);
    }
};

TESSALY_TEST(tst_projectstartup)
#include "tst_projectstartup.moc"
