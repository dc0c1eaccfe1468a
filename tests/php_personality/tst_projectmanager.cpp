// The Project Manager window and the project dialogs, in the IDE the main
// block builds: node texts in the three views, the in-place rename,
// removing projects, the main script; the folder dialog over a tree with a
// link loop, Remove From Project, the Use Unit list, and Save All after
// Add to Project.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "php_personality/uAddFolder.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPRefactorCommands.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uProjectManager.h"
#include "php_personality/uRemoveFromProject.h"
#include "php_personality/uUseUnit.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "shell/commands/uBasePersonality.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Gives back the path, so a call can stand directly inside addFile. The default text is a bare PHP
// opening tag, enough where only the file's presence counts.
QString touch(const QString &path, const QByteArray &text = "<?php\n")
{
    return testsupport::writeFile(path, text);
}

// The new project becomes the active one, so after several calls the last project is active. Tests
// that need the project file on disk save it themselves.
TProject *newProject(const QString &fileName)
{
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, fileName);
    manager.projectgroup->SetActiveProject(project);
    return project;
}

// The tree as indented "text|path" lines.
QStringList treeLines(QTreeWidgetItem *item, int depth = 0)
{
    // Walks depth first: a node's line comes before those of its children, which are indented two
    // blanks more. The item passed in gets no line itself, so callers pass the invisible root to
    // see the group node.
    QStringList lines;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        lines << QString(depth * 2, QLatin1Char(' ')) + child->text(0);
        lines << treeLines(child, depth + 1);
    }
    return lines;
}

// A page: a unit with a form file beside it.
void makePage(const QString &unit, const QString &formName)
{
    touch(unit);
    // The path comes from FormFileOf, which turns index.php into index.xml.php, so the naming rule
    // is not repeated here. The one argument fills both places marked %1, class and name.
    touch(TPHPProject::FormFileOf(unit),
          QStringLiteral("<?php\n<object class=\"%1\" name=\"%1\" baseclass=\"page\">\n</object>\n?>\n")
              .arg(formName)
              .toUtf8());
}

}  // namespace

// One IDE serves all the tests. Each test builds its own project in a folder of its own, and
// cleanup takes the projects away again, so no test may count on what another one left behind.
class tst_projectmanager : public QObject
{
    Q_OBJECT

private:
    TIdeFixture *FIde = nullptr;
    TProjectManager *window() const { return ProjectManager(); }

private slots:
    void initTestCase()
    {
        FIde = new TIdeFixture();
        QVERIFY(FIde->Show());
        QVERIFY(window());
        // The window found by its registered name must be the very object that ProjectManager()
        // gives, or the shell and these tests would look at different windows.
        QCOMPARE(ToolWindowProjectManager(), static_cast<QDockWidget *>(window()));
    }

    void cleanupTestCase()
    {
        // The projects go first, while the hub they are reset through still exists.
        ResetProjects(FIde->hub);
        delete FIde;
        FIde = nullptr;
    }

    // Runs after every test function and every data row. The projects go before the refresh, so
    // the rebuilt tree holds no node of a project that is gone, and the next test starts in view
    // 0.
    void cleanup()
    {
        ResetProjects(FIde->hub);
        window()->SetViewMode(0);
        window()->RefreshTree();
    }

    void noGroup()
    {
        window()->RefreshTree();
        QTreeWidget *tree = window()->vtProjectManager;
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("<No Project Group>"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
        TAction *activate = window()->Action(QStringLiteral("ProjectActivateCommand"));
        // The enabled state is worked out in Update, so it has to run before the state is read.
        activate->Update();
        QVERIFY(!activate->isEnabled());
    }

    void nodeTextsPerView()
    {
        const QString folder = ProjectFolder(QStringLiteral("views"));
        TProject *project = newProject(folder + QStringLiteral("/site.phprj"));
        makePage(folder + QStringLiteral("/index.php"), QStringLiteral("Page1"));
        // Added in an unsorted order on purpose, so that a sorted view can be told from one that
        // keeps the order. Only index.php was written to disk; the others are listed all the same.
        for (const QString &file : {folder + QStringLiteral("/index.php"), folder + QStringLiteral("/sub/deeper/c.php"),
                                    folder + QStringLiteral("/b.php"), folder + QStringLiteral("/sub/a.php")})
            ProjectManagerIntf().addFileToProject(project, file);
        project->SetMainScript(folder + QStringLiteral("/b.php"));
        QTreeWidget *tree = window()->vtProjectManager;
        tree->expandAll();
        // View 0 nests the folders: deeper lies inside sub. Folders come before files and names
        // are sorted. The form file hangs below its page in all three views.
        QCOMPARE(treeLines(tree->invisibleRootItem()),
                 (QStringList{"ProjectGroup1", "  site", "    sub", "      deeper", "        c.php", "      a.php",
                              "    b.php", "    index.php", "      index.xml.php"}));
        // View 1 has one level of folders, each named by its path from the project, so sub/deeper/
        // stands beside sub/ and not inside it.
        window()->SetViewMode(1);
        tree->expandAll();
        QCOMPARE(treeLines(tree->invisibleRootItem()),
                 (QStringList{"ProjectGroup1", "  site", "    sub/", "      a.php", "    sub/deeper/", "      c.php",
                              "    b.php", "    index.php", "      index.xml.php"}));
        // View 2 drops the folders and lists the files in the order they were added: index, c, b,
        // a.
        window()->SetViewMode(2);
        tree->expandAll();
        QCOMPARE(treeLines(tree->invisibleRootItem()),
                 (QStringList{"ProjectGroup1", "  site", "    index.php", "      index.xml.php", "    c.php",
                              "    b.php", "    a.php"}));
        // The main script is bold in every view; so is the active project.
        for (int mode = 0; mode < 3; ++mode) {
            window()->SetViewMode(mode);
            // Looked up again after each switch of the view, since nodes found earlier belong to
            // the tree as it was before.
            TProjectNode *node = window()->FileNode(folder + QStringLiteral("/b.php"));
            QVERIFY(node);
            QVERIFY(node->font(0).bold());
            QVERIFY(!window()->FileNode(folder + QStringLiteral("/index.php"))->font(0).bold());
            QVERIFY(window()->ProjectNode(project)->font(0).bold());
        }
        // Hints and the status bar name the node's file.
        window()->SetViewMode(0);
        TProjectNode *page = window()->FileNode(folder + QStringLiteral("/index.php"));
        QCOMPARE(page->toolTip(0), folder + QStringLiteral("/index.php"));
        window()->SelectNodes({page});
        QCOMPARE(window()->StatusText(), folder + QStringLiteral("/index.php"));
        // The menu depends on the kind of node: a unit, the form file below it and the group each
        // have their own.
        QCOMPARE(window()->PopupMenuFor(page), window()->pmContextUnits);
        QStringList entries;
        for (QAction *entry : window()->pmContextUnits->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{"&Open", "&Remove From Project...", "&Save", "Sav&e As...", "Re&name",
                                       "Toggle &Main Script"}));
        QCOMPARE(window()->PopupMenuFor(static_cast<TProjectNode *>(page->child(0))), window()->pmContextExternals);
        QCOMPARE(window()->PopupMenuFor(window()->GroupNode()), window()->pmContextProjectGroups);
        // The form file node tells the page's form name and base class.
        QCOMPARE(project->getFormNameForFile(0), QStringLiteral("Page1"));
        // Files are numbered in the order they were added, so 0 is index.php, whose form file says
        // baseclass "page" and gives "Page". Number 1 is c.php, which has no form file and gives
        // an empty string.
        QCOMPARE(project->getDesignClassForFile(0), QStringLiteral("Page"));
        QCOMPARE(project->getDesignClassForFile(1), QString());
        GrabForReview(window(), QStringLiteral("project-manager"));

        // Expanding a folder is remembered through rebuilds.
        tree->collapseAll();
        window()->ProjectNode(project)->setExpanded(true);
        // Folders come before files in this view, so child 0 is the folder sub. It is remembered
        // by its full path with a closing slash, as the next check shows.
        TProjectNode *sub = static_cast<TProjectNode *>(window()->ProjectNode(project)->child(0));
        sub->setExpanded(true);
        QVERIFY(project->expandedfiles.contains(folder + QStringLiteral("/sub/")));
        window()->RefreshTree();
        // The node is fetched anew through its project; the pointer taken before the refresh must
        // not be used any more.
        QVERIFY(static_cast<TProjectNode *>(window()->ProjectNode(project)->child(0))->isExpanded());
    }

    // An empty result stands for a refused rename, and the message is then a part of the text that
    // the prompt has to show. A row with a result expects no prompt at all.
    void renameInPlace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("bare name") << "start" << "start.php" << "";
        // The extension typed does not count: the file keeps .php, so "main.html" ends as main.php
        // and "start" as start.php.
        QTest::newRow("other extension") << "main.html" << "main.php" << "";
        QTest::newRow("empty") << "" << "" << "You must enter a name.";
        QTest::newRow("blanks") << "   " << "" << "You must enter a name.";
        // Nothing is left of ".php" once the extension is off, nor of "sub/" after the slash, so
        // both are treated like an empty entry.
        QTest::newRow("bare extension") << ".php" << "" << "You must enter a name.";
        QTest::newRow("folder only") << "sub/" << "" << "You must enter a name.";
        QTest::newRow("question mark") << "a?b" << "" << "a?b' is not a valid identifier.";
        // "taken" becomes taken.php, which the test writes to disk without adding it to the
        // project. So the clash is with the file on disk, not with the project's list.
        QTest::newRow("existing file") << "taken" << "" << "Unable to rename";
    }
    void renameInPlace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(QString, message);
        const QString folder = ProjectFolder(QStringLiteral("rename"));
        TProject *project = newProject(folder + QStringLiteral("/r.phprj"));
        project->addFile(touch(folder + QStringLiteral("/index.php")));
        touch(folder + QStringLiteral("/taken.php"));
        TProjectNode *node = window()->FileNode(folder + QStringLiteral("/index.php"));
        QVERIFY(node);
        TPromptScript prompts;
        // An answer is laid ready only for rows that expect a prompt; the check below wants
        // exactly one to have been asked.
        if (!message.isEmpty())
            prompts.Answer(mrOk);
        // RenameNode is called directly with the typed text, so these rows test its rules without
        // the in-place editor.
        const bool renamed = window()->RenameNode(node, typed);
        QCOMPARE(renamed, !result.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(prompts.Asked().size(), 1);
            QVERIFY2(prompts.Asked().first().text.contains(message), qPrintable(prompts.Asked().first().text));
            // After a refusal the project must still name the old file.
            QCOMPARE(project->files.first(), folder + QStringLiteral("/index.php"));
        } else {
            // A rename has to reach three places together: the project's list, the file on disk
            // and the node in the tree.
            QCOMPARE(project->files.first(), folder + QStringLiteral("/") + result);
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/") + result));
            QVERIFY(window()->FileNode(folder + QStringLiteral("/") + result));
        }
    }

    void renameProjectAndGroup()
    {
        const QString folder = ProjectFolder(QStringLiteral("renameproject"));
        TProject *project = newProject(folder + QStringLiteral("/old.phprj"));
        // Saved first, so that there is an old.phprj on disk for the rename to move.
        project->saveprojectfile();
        // As with units, the typed extension is replaced: new.txt gives new.phprj. The node shows
        // the name without any extension.
        QVERIFY(window()->RenameNode(window()->ProjectNode(project), QStringLiteral("new.txt")));
        QCOMPARE(project->Filename(), folder + QStringLiteral("/new.phprj"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/new.phprj")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/old.phprj")));
        QCOMPARE(window()->ProjectNode(project)->text(0), QStringLiteral("new"));
    }

    void renameCommandsOpenTheEditor_data()
    {
        QTest::addColumn<QString>("command");
        // The depth picks the node that the command works on: 0 the group, 1 the project, 2 the
        // unit.
        QTest::addColumn<int>("depth");
        QTest::newRow("group") << "ProjectGroupRenameCommand" << 0;
        QTest::newRow("project") << "ProjectRenameCommand" << 1;
        QTest::newRow("unit") << "UnitRenameCommand" << 2;
    }
    void renameCommandsOpenTheEditor()
    {
        QFETCH(QString, command);
        QFETCH(int, depth);
        const QString folder = ProjectFolder(QStringLiteral("renamecommand"));
        TProject *project = newProject(folder + QStringLiteral("/c.phprj"));
        project->addFile(touch(folder + QStringLiteral("/page.php")));
        project->saveprojectfile();
        TProjectGroup *group = ProjectManagerIntf().projectgroup;
        // The group gets a file name and is saved, like the project above, so all three rows start
        // from something that has a name and a file.
        group->SetFilename(folder + QStringLiteral("/g.groupproj"));
        group->unnamed = false;
        group->saveprojectgroupfile();
        window()->RefreshTree();
        TProjectNode *node = depth == 0   ? window()->GroupNode()
                             : depth == 1 ? window()->ProjectNode(project)
                                          : window()->FileNode(folder + QStringLiteral("/page.php"));
        QVERIFY(node);
        // The text is kept now because the command rebuilds the tree. After Execute the node
        // pointer may be dead and is not touched again.
        const QString text = node->text(0);
        window()->SelectNodes({node});
        QVERIFY(window()->Action(command)->Execute());
        // The editor outlives the rebuild that ends the command, on the
        // node of the same file.
        QLineEdit *editor = nullptr;
        // The editor opens from the event loop, so the wait lets events run. It searches for the
        // line edit afresh on each try, since a rebuild may have replaced the one seen before.
        QVERIFY(QTest::qWaitFor([&] {
            editor = window()->vtProjectManager->findChild<QLineEdit *>();
            return editor && editor->isVisible();
        }));
        QCOMPARE(editor->text(), text);
        QCOMPARE(window()->FirstNode()->text(0), text);
        // Closed here, so that the rebuild in cleanup does not meet an open editor.
        window()->EndTreeEdit();
    }

    void removingTheActiveFirstProject()
    {
        const QString folder = ProjectFolder(QStringLiteral("remove"));
        TProject *first = newProject(folder + QStringLiteral("/p1.phprj"));
        TProject *second = newProject(folder + QStringLiteral("/p2.phprj"));
        TProject *third = newProject(folder + QStringLiteral("/p3.phprj"));
        TProjectGroup *group = ProjectManagerIntf().projectgroup;
        // Needed because newProject left the third project active; the case to test is the removal
        // of the active one at the head of the list.
        group->SetActiveProject(first);
        window()->SelectNodes({window()->ProjectNode(first)});
        QVERIFY(window()->Action(QStringLiteral("ProjectRemoveCommand"))->Execute());
        QCOMPARE(group->projects, (QList<TProject *>{second, third}));
        // The project that moves up into the first place becomes the active one, not the last one
        // created.
        QCOMPARE(group->ActiveProject(), second);
        QCOMPARE(window()->GroupNode()->childCount(), 2);
        QVERIFY(window()->ProjectNode(second)->font(0).bold());
        // The last one removed: no project is active.
        window()->SelectNodes({window()->ProjectNode(second), window()->ProjectNode(third)});
        // Both remaining projects are selected and go in one command, this time through the other
        // remove action.
        QVERIFY(window()->Action(QStringLiteral("ProjectRemoveProjectCommand"))->Execute());
        QVERIFY(group->projects.isEmpty());
        QVERIFY(!group->ActiveProject());
    }

    void siblingsOnly()
    {
        const QString folder = ProjectFolder(QStringLiteral("siblings"));
        TProject *project = newProject(folder + QStringLiteral("/s.phprj"));
        project->addFile(folder + QStringLiteral("/a.php"));
        window()->vtProjectManager->expandAll();
        TProjectNode *projectNode = window()->ProjectNode(project);
        TProjectNode *file = window()->FileNode(folder + QStringLiteral("/a.php"));
        // The current item is set first, because setting it can change the selection; the two
        // nodes are selected after that. They lie on different levels of the tree, so only one of
        // them may count as selected.
        window()->vtProjectManager->setCurrentItem(file);
        projectNode->setSelected(true);
        file->setSelected(true);
        QCOMPARE(window()->SelectedNodes().size(), 1);
    }

    void mainScriptToggles()
    {
        const QString folder = ProjectFolder(QStringLiteral("main"));
        TProject *project = newProject(folder + QStringLiteral("/m.phprj"));
        project->addFile(folder + QStringLiteral("/a.php"));
        window()->vtProjectManager->expandAll();
        window()->SelectNodes({window()->FileNode(folder + QStringLiteral("/a.php"))});
        TAction *toggle = window()->Action(QStringLiteral("ProjectSetIndexScript"));
        // The same action sets and clears: the first run makes a.php the main script, the second
        // one on the same file leaves an empty main script.
        QVERIFY(toggle->Execute());
        QCOMPARE(project->MainScript(), folder + QStringLiteral("/a.php"));
        QVERIFY(window()->FileNode(folder + QStringLiteral("/a.php"))->font(0).bold());
        // The node is looked up and selected again, since the first run may have rebuilt the tree.
        window()->SelectNodes({window()->FileNode(folder + QStringLiteral("/a.php"))});
        QVERIFY(toggle->Execute());
        QCOMPARE(project->MainScript(), QString());
        QVERIFY(!window()->FileNode(folder + QStringLiteral("/a.php"))->font(0).bold());
    }

    void missingFilesAreMarked_data()
    {
        // The kind steers the test and also names the row's folder and its screenshot.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("missing");
        QTest::newRow("on disk") << "on disk" << false;
        QTest::newRow("not on disk") << "not on disk" << true;
        QTest::newRow("new, open and not saved yet") << "new" << false;
        QTest::newRow("deleted outside while the IDE was away") << "deleted" << true;
    }

    // A project file that is not on disk is drawn greyed and struck
    // through, with a tooltip that says why; others as ever.
    void missingFilesAreMarked()
    {
        QFETCH(QString, kind);
        QFETCH(bool, missing);
        // Each row gets its own folder, so that a file written for one row cannot turn up as
        // present in another.
        const QString folder = ProjectFolder(QStringLiteral("missing ") + kind);
        TProject *project = newProject(folder + QStringLiteral("/p.phprj"));
        QString file = folder + QStringLiteral("/file.php");
        TPHPSourceModule *unit = nullptr;
        if (kind == QLatin1String("new")) {
            // The unit has a file name but nothing on disk yet. FIsNew is what sets it apart from
            // a file that has gone missing, so it must not be marked.
            unit = FIde->php->NewUnit();
            QVERIFY(unit && unit->FIsNew);
            file = unit->FFileName;
            QVERIFY(!QFileInfo::exists(file));
        } else {
            // Two kinds write the file here: "on disk" keeps it, and "deleted" removes it again
            // further down.
            if (kind != QLatin1String("not on disk"))
                touch(file);
            project->addFile(file);
        }
        window()->vtProjectManager->expandAll();
        if (kind == QLatin1String("deleted")) {
            // Checked before the deletion, so the mark seen later can only come from the check for
            // modified files.
            QVERIFY(!window()->FileNode(file)->font(0).strikeOut());
            QVERIFY(QFile::remove(file));
            // What the IDE does when it becomes the active application again.
            FIde->hub->CheckModifiedFiles();
        }
        TProjectNode *node = window()->FileNode(file);
        QVERIFY(node);
        QCOMPARE(node->font(0).strikeOut(), missing);
        QCOMPARE(node->toolTip(0).contains(QStringLiteral("not on disk")), missing);
        // The path leads the tooltip in every row; the reason is added only for a missing file.
        QVERIFY(node->toolTip(0).startsWith(file));
        // The grey is taken from the tree's own palette and not written as a fixed colour, so the
        // test holds under any colour scheme.
        const QColor grey = window()->vtProjectManager->palette().color(QPalette::Disabled, QPalette::Text);
        if (missing)
            QCOMPARE(node->foreground(0).color(), grey);
        else
            QCOMPARE(node->foreground(0).style(), Qt::NoBrush);
        // The mark belongs to the file's node and must not spread to its project.
        QVERIFY(!window()->ProjectNode(project)->font(0).strikeOut());
        GrabForReview(window(), QStringLiteral("project-manager-") + kind.replace(u' ', u'-'));
        // Only the "new" row has opened a module. It is closed here, before cleanup resets the
        // projects.
        if (unit)
            FIde->hub->CloseModule(unit, true);
    }

    void newProjectThroughTheGallery()
    {
        // New shows the New Items dialog; a new project joins the group.
        ChooseInNewItems(QStringLiteral("Blank Project"));
        // The choice in the dialog is arranged before the command runs, because Execute does not
        // return until the dialog is closed. It is arranged anew for the second project.
        QVERIFY(window()->Action(QStringLiteral("ProjectNewCommand"))->Execute());
        QVERIFY(ActiveProject());
        QVERIFY(!ActiveProject()->Modified());
        ChooseInNewItems(QStringLiteral("Blank Project"));
        QVERIFY(window()->Action(QStringLiteral("ProjectNewCommand"))->Execute());
        QCOMPARE(ProjectManagerIntf().projectgroup->projects.size(), 2);
        QCOMPARE(window()->GroupNode()->childCount(), 2);
        // The second project is the active one and bears the next free default name.
        QCOMPARE(FIde->hub->ProjectFileName(), QStringLiteral("Project2.phprj"));
    }

    void folderAddition()
    {
        const QString folder = ProjectFolder(QStringLiteral("scan"));
        // Four files differ in their ending only; the default masks take a.php and b.html and pass
        // over c.txt and noextension.
        touch(folder + QStringLiteral("/tree/sub/a.php"));
        touch(folder + QStringLiteral("/tree/sub/b.html"));
        touch(folder + QStringLiteral("/tree/sub/c.txt"));
        touch(folder + QStringLiteral("/tree/sub/noextension"));
        // A link back to the top: the walk must end.
        QVERIFY(QFile::link(folder + QStringLiteral("/tree"), folder + QStringLiteral("/tree/sub/loop")));
        TProject *project = newProject(folder + QStringLiteral("/scan.phprj"));
        TfrmFolderAddition dialog;
        dialog.FFolder = folder + QStringLiteral("/tree/");
        dialog.FProject = project;
        // The handler is called directly on a dialog that is never shown; folder and project have
        // to be set before it.
        dialog.btnRescanClick();
        QCOMPARE(dialog.RowCount(), 2);
        QStringList rows;
        for (int i = 0; i < dialog.RowCount(); ++i) {
            rows << dialog.RowFile(i);
            QVERIFY(dialog.RowTicked(i));
        }
        // The order in which a folder lists its files is not fixed, so the rows are sorted before
        // they are compared.
        rows.sort();
        QCOMPARE(rows, (QStringList{folder + QStringLiteral("/tree/sub/a.php"), folder + QStringLiteral("/tree/sub/b.html")}));
        QCOMPARE(dialog.FoundText(), QStringLiteral("2 file(s) found"));
        QCOMPARE(dialog.TickedText(), QStringLiteral("2 file(s) selected"));
        dialog.SetRowTicked(0, false);
        QCOMPARE(dialog.TickedText(), QStringLiteral("1 file(s) selected"));
        // In Qt setChecked does not emit clicked, so the click handler has to be called by hand.
        dialog.chkAll->setChecked(true);
        dialog.chkAllClick();
        QCOMPARE(dialog.TickedText(), QStringLiteral("2 file(s) selected"));

        // "*" and "*.*" take every file; capitals match too.
        for (const char *masks : {"*", "*.*"}) {
            dialog.edMasks->setText(QString::fromLatin1(masks));
            dialog.btnRescanClick();
            // All four files, so "*.*" also takes noextension, which has no dot. The link back to
            // the top adds no row.
            QCOMPARE(dialog.RowCount(), 4);
        }
        dialog.edMasks->setText(QStringLiteral("*.PHP"));
        dialog.btnRescanClick();
        QCOMPARE(dialog.RowCount(), 1);

        // Added once, however often.
        dialog.edMasks->setText(QStringLiteral("*.php;*.html"));
        dialog.btnRescanClick();
        // Two runs with the same two rows ticked: the project must still hold two files, not four.
        dialog.btnAddSelectedClick();
        dialog.btnAddSelectedClick();
        QCOMPARE(project->files.size(), 2);
        GrabForReview(&dialog, QStringLiteral("folder-addition"));
    }

    void removeFromProjectDialog()
    {
        const QString folder = ProjectFolder(QStringLiteral("removedialog"));
        TProject *project = newProject(folder + QStringLiteral("/d.phprj"));
        // The only page among the three files, so it is the one that shows FORM in its row. It is
        // added first yet expected last, which shows that the rows are sorted by name.
        makePage(folder + QStringLiteral("/zpage.php"), QStringLiteral("ZPage"));
        project->addFile(folder + QStringLiteral("/zpage.php"));
        project->addFile(touch(folder + QStringLiteral("/Alpha.php")));
        project->addFile(touch(folder + QStringLiteral("/beta.php")));
        // The file open in the editor is the one the dialog selects when it starts.
        FIde->hub->OpenAndActivateFile(folder + QStringLiteral("/beta.php"));
        TRemoveFromProjectDlg dialog(project);
        // Called by hand, so the rows are filled and can be checked before the dialog is on
        // screen.
        dialog.FormShow();
        QCOMPARE(dialog.RowTexts(), (QStringList{"Alpha.php||" + folder + "/", "beta.php||" + folder + "/",
                                                 "zpage.php|FORM|" + folder + "/"}));
        QCOMPARE(dialog.SelectedFiles(), QStringList{folder + QStringLiteral("/beta.php")});
        dialog.show();
        GrabForReview(&dialog, QStringLiteral("remove-from-project"));
    }

    // PopulateFiles reads the state of the project and the active unit when it is called, so each
    // step changes that state and then builds a fresh dialog.
    void useUnit()
    {
        const QString folder = ProjectFolder(QStringLiteral("useunit"));
        {
            // No project: the list opens empty.
            TUseUnitDlg dialog;
            QVERIFY(dialog.PopulateFiles());
            QCOMPARE(dialog.FFiles.size(), 0);
        }
        TProject *project = newProject(folder + QStringLiteral("/u.phprj"));
        const QString main = touch(folder + QStringLiteral("/main.php"));
        const QString lib = touch(folder + QStringLiteral("/lib.php"));
        project->addFile(main);
        project->addFile(lib);
        // Opening main.php makes it the active unit. A unit cannot use itself, so the list below
        // holds lib.php alone.
        auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(main));
        QVERIFY(module);
        {
            TUseUnitDlg dialog;
            QVERIFY(dialog.PopulateFiles());
            QCOMPARE(dialog.FFiles, QStringList{lib});
        }
        // The unit includes every other file: told so, no dialog.
        module->FIncludedFiles.Add(lib);
        {
            TPromptScript prompts;
            prompts.Answer(mrOk);
            TUseUnitDlg dialog;
            // False tells the caller not to show the dialog. The message names the unit without
            // its extension.
            QVERIFY(!dialog.PopulateFiles());
            QCOMPARE(prompts.Asked().first().text, QStringLiteral("Unit 'main' already uses all units in the project."));
        }
        // Forms: only pages, under their form names.
        makePage(folder + QStringLiteral("/page.php"), QStringLiteral("Page7"));
        project->addFile(folder + QStringLiteral("/page.php"));
        {
            TUseUnitDlg dialog;
            // main.php and lib.php have no form file and drop out; the page appears as Page7, the
            // name in its form file, not as page.php.
            dialog.SetMode(TUseUnitDlg::ModeForms);
            QVERIFY(dialog.PopulateFiles());
            QCOMPARE(dialog.FFormNames, QStringList{QStringLiteral("Page7")});
            QCOMPARE(dialog.VisibleRows(), QStringList{QStringLiteral("Page7")});
        }
        // Units: a typed filter picks the first match after 100 ms.
        TUseUnitDlg dialog;
        dialog.SetMode(TUseUnitDlg::ModeUnits);
        QVERIFY(dialog.PopulateFiles());
        // In this mode the list takes every unit of the project in the order of adding, even the
        // active unit itself and the lib.php it already includes.
        QCOMPARE(dialog.VisibleRows(), (QStringList{"main.php", "lib.php", "page.php"}));
        // Typed in capitals to show that letter case does not matter.
        dialog.beFilter->setText(QStringLiteral("LIB.php"));
        QTRY_COMPARE_WITH_TIMEOUT(dialog.VisibleRows(), QStringList{QStringLiteral("lib.php")}, 5000);
        // The row number counts in the full list, where the hidden main.php is still row 0, so
        // lib.php is row 1 although it is the only one visible.
        QCOMPARE(dialog.CurrentRow(), 1);
        QVERIFY(dialog.btnOK->isEnabled());
        dialog.show();
        GrabForReview(&dialog, QStringLiteral("use-unit"));
        dialog.accept();
        // The full path is kept, not the short name shown in the row.
        QCOMPARE(dialog.FSelectedFile, lib);
        QVERIFY(TUseUnitDlg::LastWidth() > 0);
    }

    // Add to Project with every file saved: Save All is offered and writes
    // the project file, which then names the added file.
    void saveAllSavesTheProjectAfterAddToProject()
    {
        const QString folder = ProjectFolder(QStringLiteral("addsave"));
        const QString first = touch(folder + QStringLiteral("/first.php"));
        const QString added = touch(folder + QStringLiteral("/added.php"));
        const QString projectFile = folder + QStringLiteral("/shop.phprj");
        // Answers the file dialogs for the length of this test; the names must be laid ready
        // before the command that asks for them.
        TScriptedDialogsScope dialogs(FIde->hub);
        dialogs.Dialogs.ProjectNames = {projectFile};
        TProject *project = newProject(projectFile);
        project->addFile(first);
        TAction *saveAll = FIde->base->Action(QStringLiteral("FileSaveAllCommand"));
        QVERIFY(saveAll->Execute());
        QVERIFY(!project->unnamed);
        QVERIFY(ReadBytes(projectFile).contains("first.php"));
        // With no module open, the project is the only thing left that could need saving, so the
        // state of Save All shows whether the project counts as modified.
        FIde->hub->CloseAllModules();
        saveAll->Update();
        QVERIFY(!saveAll->isEnabled());

        dialogs.Dialogs.OpenNames = {added};
        QVERIFY(FIde->base->Action(QStringLiteral("ProjectAddtoProjectCommand"))->Execute());
        QVERIFY(project->HasFile(added));
        // Closed again in case adding opened the file. Save All must then be enabled because of
        // the project alone.
        FIde->hub->CloseAllModules();
        saveAll->Update();
        QVERIFY(saveAll->isEnabled());
        QVERIFY(saveAll->Execute());
        QVERIFY(ReadBytes(projectFile).contains("added.php"));
        QVERIFY(!project->Modified());
        // Writing the project clears its modified state, so Save All has nothing left to do.
        saveAll->Update();
        QVERIFY(!saveAll->isEnabled());
    }

    void useUnitCommand()
    {
        // File > Use Unit... on a real editor: the file picked in the list is
        // included with its path relative to the unit, below the unit's
        // includes, and the unit still passes the PHP syntax check.
        const QString folder = ProjectFolder(QStringLiteral("useunitcommand"));
        TProject *project = newProject(folder + QStringLiteral("/c.phprj"));
        // The unit already includes base.php, which gives the new line a place to go. base.php is
        // written to disk but not added to the project, so it must not appear in the list.
        const QString main = touch(folder + QStringLiteral("/main.php"),
                                   "<?php\nrequire_once(\"base.php\");\n$a = 1;\n?>\n");
        touch(folder + QStringLiteral("/base.php"));
        const QString lib = touch(folder + QStringLiteral("/lib/util.php"), "<?php\nfunction util() {}\n?>\n");
        project->addFile(main);
        project->addFile(lib);
        auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(main));
        QVERIFY(module);
        TAction *command = FIde->base->Action(QStringLiteral("FileUseUnitCommand"));
        QVERIFY(command);
        command->Update();
        QVERIFY(command->isEnabled());

        QStringList rows;
        // trigger() does not return while the modal dialog is open, so the dialog is answered by a
        // timer that fires inside its event loop. Every 20 ms it looks for the dialog, and it
        // tries again if the dialog is not up yet.
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TUseUnitDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so the handler cannot run a second time while it is still busy with
            // the dialog.
            answer.stop();
            rows = dialog->VisibleRows();
            dialog->vtFiles->setCurrentRow(int(rows.indexOf(QStringLiteral("util.php"))));
            GrabForReview(dialog, QStringLiteral("use-unit-command"));
            dialog->btnOK->click();
        });
        answer.start();
        command->trigger();
        // Needed when the dialog never came up: the timer would still be running, and the empty
        // rows make the next check fail.
        answer.stop();
        QCOMPARE(rows, QStringList{QStringLiteral("util.php")});
        // The new line goes below the existing require_once and above the first statement. Its
        // path starts at the folder of main.php, so the file in lib becomes "lib/util.php".
        const QStringList expected{"<?php", "require_once(\"base.php\");", "require_once(\"lib/util.php\");",
                                   "$a = 1;", "?>"};
        QStringList text = module->FEditor->GetLines()->ToStringList();
        // The file ends in a line break, which can leave empty lines at the end of the editor's
        // text; they are not part of what is compared.
        while (!text.isEmpty() && text.last().isEmpty())
            text.removeLast();
        QCOMPARE(text, expected);
        QVERIFY(module->IsModified());
        const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
        // The syntax check is an extra that runs only where this PHP program is installed. With -l
        // PHP parses the copy without running it, so the included files are not loaded.
        if (!php.isEmpty()) {
            const QString copy = touch(folder + QStringLiteral("/lint.php"), text.join(u'\n').toUtf8());
            QProcess lint;
            lint.start(php, {QStringLiteral("-l"), copy});
            QVERIFY(lint.waitForFinished(30000));
            QCOMPARE(lint.exitCode(), 0);
        }
        // Included already: nothing changes.
        const QStringList before = module->FEditor->GetLines()->ToStringList();
        // The return value tells whether a line was added; false goes with a text that is the same
        // as before.
        QVERIFY(!FIde->php->FRefactorCommands->AddRequireOnce(lib));
        QCOMPARE(module->FEditor->GetLines()->ToStringList(), before);
    }

private:
    static QDockWidget *ToolWindowProjectManager() { return TIDEIntf::ToolWindow(QStringLiteral("ProjectManager")); }
};

TESSALY_TEST(tst_projectmanager)
#include "tst_projectmanager.moc"
