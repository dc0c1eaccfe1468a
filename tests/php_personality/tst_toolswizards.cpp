// The Tools wizards on the real main window: the Tools menu holds them,
// they follow the active project, and the Internationalization Wizard
// opens from its menu entry with the active project's files.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uI18NWizard.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The entry of the Tools menu that runs the command.
TActionClientItem *toolsEntry(TIDEIntf *hub, const QString &command)
{
    // Only the direct entries of the menu are searched. Items without an action are passed over,
    // and null means that either the menu or the command is not there.
    TActionClientItem *tools = hub->FindMenuItem(9000);
    if (!tools)
        return nullptr;
    for (TActionClientItem *item : tools->Items())
        if (item->Action() && item->Action()->Name() == command)
            return item;
    return nullptr;
}

} // namespace

class tst_toolswizards : public QObject
{
    Q_OBJECT

    TIdeFixture *FIde = nullptr;

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
    }

    void cleanupTestCase()
    {
        // Projects are reset through the hub, so this has to happen before the fixture that owns
        // the hub is deleted.
        ResetProjects(FIde->hub);
        delete FIde;
    }

    void wizardOpensFromTheToolsMenu()
    {
        TActionClientItem *entry = toolsEntry(FIde->hub, QStringLiteral("ToolsInternationalizationWizardCommand"));
        QVERIFY(entry);
        TAction *documentation = FIde->php->Action(QStringLiteral("ToolsPHPDocWizardCommand"));
        QVERIFY(toolsEntry(FIde->hub, QStringLiteral("ToolsDeplopymentWizardCommand")));
        QVERIFY(toolsEntry(FIde->hub, QStringLiteral("ToolsPHPDocWizardCommand")));
        // The enabled state is worked out in Update, so it has to be called before each check.
        // Without a project the command is disabled, and after one is made active it is enabled.
        documentation->Update();
        QVERIFY(!documentation->isEnabled());

        const QString folder = ProjectFolder(QStringLiteral("toolsmenu"));
        TProjectManagerIntf &manager = ProjectManagerIntf();
        TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, folder + "/site.phprj");
        manager.projectgroup->SetActiveProject(project);
        project->addFile(testsupport::writeFile(folder + QStringLiteral("/index.php"), "<?php\necho _(\"Hi\");\n"));
        project->saveprojectfile();
        // The command saves everything first: the group is named then.
        TScriptedDialogsScope dialogs(FIde->hub);
        dialogs.Dialogs.GroupNames << folder + QStringLiteral("/site.groupproj");
        documentation->Update();
        QVERIFY(documentation->isEnabled());
        entry->Action()->Update();
        QVERIFY(entry->Action()->isEnabled());

        QString title;
        QStringList files;
        bool seen = false;
        // Triggering the command blocks until the modal wizard closes, so the wizard is operated
        // from a timer inside its event loop. If it is not visible yet, the function schedules
        // itself again after 20 ms. It holds the locals by reference, which works because they
        // outlive the trigger call.
        std::function<void()> answer = [&] {
            auto *wizard = qobject_cast<TfrmI18NWizard *>(QApplication::activeModalWidget());
            if (!wizard || !wizard->isVisible()) {
                QTimer::singleShot(20, answer);
                return;
            }
            seen = true;
            title = wizard->windowTitle();
            wizard->btnNext->click();
            // The file list is read after the click on Next and before Cancel, which closes the
            // wizard and lets trigger return.
            for (int i = 0; i < wizard->lvFilesInProject->topLevelItemCount(); ++i)
                files << wizard->lvFilesInProject->topLevelItem(i)->text(0);
            GrabForReview(wizard, QStringLiteral("i18n-files"));
            wizard->btnCancel->click();
        };
        // Has to be set before the trigger, as nothing after that line runs while the wizard is
        // open.
        QTimer::singleShot(0, answer);
        entry->Action()->trigger();
        // Shows that a wizard was really met; otherwise title and files would just be empty.
        QVERIFY(seen);
        QCOMPARE(title, QStringLiteral("Internationalization Wizard"));
        QCOMPARE(files, QStringList{QStringLiteral("index.php")});
        QVERIFY(!QApplication::activeModalWidget());
    }
};

TESSALY_TEST(tst_toolswizards)
#include "tst_toolswizards.moc"
