// The Save As dialog of a source file in the IDE as the main block builds it
// (with the data explorer's SQL windows): the name it proposes keeps the
// module's own extension and file kind for every kind of module, the folder
// it starts in, a new unit saved under the proposed name that comes back
// as a unit of its project on the next start, and the Structure window that
// names the new path right after Save As or a rename.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "dataexplorer/uCommonPersonality.h"
#include "dataexplorer/uSQLModule.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"
#include "shell/toolwindows/uStructure.h"
#include "language/uCodeExplorerTree.h"
#include "services/uCommon.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// What the Save As dialog showed when it came up.
struct TShownDialog
{
    QString folder;
    QString name;
    QString filter;
    QStringList filters;
};

TBasePersonalityHubLink *RealLink(TIDEIntf *hub)
{
    return dynamic_cast<TBasePersonalityHubLink *>(hub->BasePersonality());
}

// Runs the module's Save As; the dialog is read and then cancelled
// (accept: its proposal is taken as it stands).
TShownDialog RunSaveAs(TIDEIntf *hub, TModule *module, bool accept)
{
    TShownDialog shown;
    TBasePersonalityHubLink *link = RealLink(hub);
    link->FSaveDialogShown = [&shown, accept](QFileDialog &dialog) {
        shown.folder = dialog.directory().absolutePath();
        if (auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            shown.name = edit->text();
        shown.filter = dialog.selectedNameFilter();
        shown.filters = dialog.nameFilters();
        GrabForReview(&dialog, QStringLiteral("save-as-") + shown.name);
        QPointer<QFileDialog> guard(&dialog);
        QTimer::singleShot(0, &dialog, [guard, accept] {
            if (guard)
                accept ? static_cast<QDialog *>(guard.data())->accept() : guard->reject();
        });
    };
    try {
        module->SaveAs();
    } catch (...) {
        // Cancelled: the silent abort.
    }
    link->FSaveDialogShown = nullptr;
    return shown;
}

}  // namespace

class tst_saveas : public QObject
{
    Q_OBJECT

private slots:
    void proposals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        // The extension the chosen entry names (empty: the first entry).
        QTest::addColumn<QString>("extension");
        QTest::newRow("new unit") << "unit" << "unit1.php" << "php";
        QTest::newRow("PHP file") << "file" << "class-wp-http-cookie.php" << "php";
        QTest::newRow("included PHP") << "file" << "functions.inc" << "inc";
        QTest::newRow("new SQL window") << "sql" << "sql1.sql" << "sql";
        QTest::newRow("SQL file") << "file" << "schema.sql" << "sql";
        QTest::newRow("script") << "file" << "app.js" << "js";
        QTest::newRow("style sheet") << "file" << "site.css" << "css";
        QTest::newRow("page") << "file" << "page.html" << "html";
        // An extension no entry names keeps the first entry; the name keeps
        // its extension all the same.
        QTest::newRow("text") << "file" << "notes.txt" << "";
        QTest::newRow("no extension") << "file" << "README" << "";
    }

    void proposals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        TIdeFixture ide;
        TCommonPersonality *common = CreateCommonPersonality(ide.hub);
        QVERIFY(ide.Show());
        TModule *module = nullptr;
        QString folder;
        if (kind == QLatin1String("unit")) {
            QVERIFY(ide.php->Action(QStringLiteral("FileNewUnitCommand"))->Execute());
            module = ide.hub->GetActiveModule();
        } else if (kind == QLatin1String("sql")) {
            module = ide.hub->CreateModule(GetMyDocumentsDir() + QLatin1Char('/') + name, ModuleClass<TSQLModule>(),
                                           true);
        } else {
            const QString file = WorkFile(QStringLiteral("wp/") + name, "<?php\n");
            folder = QFileInfo(file).absolutePath();
            module = ide.hub->OpenFile(file, false);
        }
        QVERIFY(module);
        QCOMPARE(ExtractFileName(module->GetFileName()), name);

        const TShownDialog shown = RunSaveAs(ide.hub, module, false);
        QCOMPARE(shown.name, name);
        if (!folder.isEmpty())
            QCOMPARE(shown.folder, folder);
        // Only the editor's file kinds: never a project or a group.
        QVERIFY(!shown.filters.isEmpty());
        for (const QString &filter : shown.filters) {
            QVERIFY2(!filter.contains(QLatin1String("groupproj")), qPrintable(filter));
            QVERIFY2(!filter.contains(QLatin1String("phprj")), qPrintable(filter));
        }
        if (extension.isEmpty())
            QCOMPARE(shown.filter, shown.filters.first());
        else
            QVERIFY2(shown.filter.contains(QStringLiteral("*.") + extension), qPrintable(shown.filter));
        // Nothing was saved.
        QVERIFY(ExtractFileName(module->GetFileName()) == name);
        ResetProjects(ide.hub);
        delete common;
    }

    // Where the dialog starts: the name's own folder; for a bare name the
    // active project's folder, else the folder last saved into, else the
    // default projects folder. Saving into a folder makes it the active
    // project's folder.
    void folders()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TBasePersonalityHubLink *link = RealLink(ide.hub);
        const QString projects = ide.base->GetDefaultProjectsDir();
        const QString a = ProjectFolder(QStringLiteral("folderA"));
        const QString b = ProjectFolder(QStringLiteral("folderB"));

        ide.base->FLastFolder.clear();
        QCOMPARE(link->SaveDialogFolder(QStringLiteral("unit1.php")), projects);
        ide.base->SetLastFolder(a);
        QCOMPARE(link->SaveDialogFolder(QStringLiteral("unit1.php")), a);
        QCOMPARE(link->SaveDialogFolder(b + QStringLiteral("/x.php")), b);

        // With a project: a bare name goes to the project's folder, and the
        // folder last saved into becomes the project's.
        ChooseInNewItems(QStringLiteral("Blank Project"));
        QVERIFY(ProjectManager()->Action(QStringLiteral("ProjectNewCommand"))->Execute());
        TProject *project = ActiveProject();
        QVERIFY(project);
        ide.base->SetLastFolder(b);
        QCOMPARE(project->InitialDir(), b);
        QCOMPARE(link->SaveDialogFolder(QStringLiteral("unit2.php")), b);
        project->SetInitialDir(a);
        QCOMPARE(link->SaveDialogFolder(QStringLiteral("unit2.php")), a);
        QCOMPARE(link->SaveDialogFolder(b + QStringLiteral("/y.php")), b);

        // The dialog of a file in b starts in b and makes b the project's.
        const QString file = testsupport::writeFile(b + QStringLiteral("/z.php"), "<?php\n");
        TModule *module = ide.hub->OpenFile(file, false);
        QVERIFY(module);
        const TShownDialog shown = RunSaveAs(ide.hub, module, false);
        QCOMPARE(shown.folder, b);
        QCOMPARE(project->InitialDir(), b);
        QCOMPARE(ide.base->FLastFolder, b);
        ResetProjects(ide.hub);
    }

    // A new unit saved under the name the dialog proposed is a unit of its
    // project, and the project comes back as it was on the next start.
    void newUnitAcceptedThenRestart()
    {
        const QString folder = ProjectFolder(QStringLiteral("accepted"));
        {
            TIdeFixture ide;
            QVERIFY(ide.Show());
            ChooseInNewItems(QStringLiteral("Blank Project"));
            QVERIFY(ProjectManager()->Action(QStringLiteral("ProjectNewCommand"))->Execute());
            TProject *project = ActiveProject();
            QVERIFY(project);
            project->SetInitialDir(folder);
            QVERIFY(ide.php->Action(QStringLiteral("FileNewUnitCommand"))->Execute());
            auto *unit = qobject_cast<TPHPSourceModule *>(ide.hub->GetActiveModule());
            QVERIFY(unit);
            unit->FEditor->setText(QStringLiteral("<?php\necho 1;\n"));
            const TShownDialog shown = RunSaveAs(ide.hub, unit, true);
            QCOMPARE(shown.name, QStringLiteral("unit1.php"));
            QCOMPARE(unit->GetFileName(), folder + QStringLiteral("/unit1.php"));
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/unit1.php")));
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.groupproj")}, QDir::Files), QStringList());
            QCOMPARE(project->files, QStringList{folder + QStringLiteral("/unit1.php")});

            // The project is saved under a name of its own and the IDE closed.
            TScriptedDialogsScope dialogs(ide.hub);
            dialogs.Dialogs.ProjectNames << folder + QStringLiteral("/site.phprj");
            ProjectManager()->SelectNodes({ProjectManager()->ProjectNode(project)});
            QVERIFY(ProjectManager()->Action(QStringLiteral("ProjectSaveCommand"))->Execute());
            QVERIFY(ide.form->close());
        }
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TProject *project = ActiveProject();
        QVERIFY(project);
        QCOMPARE(project->Filename(), folder + QStringLiteral("/site.phprj"));
        QCOMPARE(ProjectManagerIntf().projectgroup->projects.size(), 1);
        QCOMPARE(project->files, QStringList{folder + QStringLiteral("/unit1.php")});
        QVERIFY(qobject_cast<TPHPSourceModule *>(ide.hub->FindModule(folder + QStringLiteral("/unit1.php"))));
        ResetProjects(ide.hub);
    }

    // After Save As or a rename (the Project Manager's) of the file the
    // Structure window shows, the window names the new path at once,
    // without waiting for an edit.
    void structureNamesTheNewPath_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("Save As") << false;
        QTest::newRow("rename") << true;
    }

    void structureNamesTheNewPath()
    {
        QFETCH(bool, rename);
        TIdeFixture ide;
        QVERIFY(ide.Show());
        const QString before = WorkFile(QStringLiteral("first/report.php"), "<?php\nfunction report_rows()\n{\n}\n");
        const QString after = ProjectFolder(QStringLiteral("second")) + QStringLiteral("/summary.php");
        auto *module = qobject_cast<TPHPSourceModule *>(ide.hub->OpenAndActivateFile(before));
        QVERIFY(module);
        auto *structure = dynamic_cast<TStructure *>(ide.hub->StructureView());
        QVERIFY(structure);
        auto shown = [structure] { return structure->CodeExplorerTree()->Dump().join(u'\n'); };
        QTRY_VERIFY_WITH_TIMEOUT(shown().contains(before) && shown().contains(QStringLiteral("report_rows")), 20000);
        if (rename) {
            module->Rename(after);
        } else {
            TScriptedDialogsScope dialogs(ide.hub);
            dialogs.Dialogs.FileNames << after;
            module->SaveAs();
        }
        QCOMPARE(module->GetFileName(), after);
        QTRY_VERIFY2_WITH_TIMEOUT(shown().contains(after) && !shown().contains(before), qPrintable(shown()), 10000);
        QVERIFY(shown().contains(QStringLiteral("report_rows")));
        ResetProjects(ide.hub);
    }
};

TESSALY_TEST(tst_saveas)
#include "tst_saveas.moc"
