// The project model and its files, in the IDE the main block builds:
// golden round trips of a project (sub-folders, "../" paths, a file under
// another top folder), a group of two and a desktop with open files,
// breakpoints and watch groups; free names; the nested and flat views;
// renames; closing a never-saved file; desktops switched off; the last
// project at start; a write that fails.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/php_personality/ProjectFixture.h"

#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uReopenLists.h"
#include "shell/models/uWatchGroups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Writes a small PHP file by default and hands back what writeFile returns, which the tests then
// use as the file's path.
QString touch(const QString &path, const QByteArray &text = "<?php\n")
{
    return testsupport::writeFile(path, text);
}

// Creates the project through the manager and makes it the active one of the group. The order
// matters: after a CloseAll the group pointer is null, and createNewProject is what brings a group
// back before projectgroup is used. An empty fileName leaves the choice of a name to the manager,
// which freeNames relies on.
TProject *newProject(const QString &fileName = QString())
{
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(&TPHPProject::staticMetaObject, fileName);
    manager.projectgroup->SetActiveProject(project);
    return project;
}

// Flattens a view list depth first into plain strings, so a whole tree can be compared with one
// QStringList. Each return from a nested call puts two more spaces in front: with folder "/p/",
// the entry "/p/sub/deeper/c.php" two levels down comes out as "    sub/deeper/c.php". The folder
// needs its trailing slash, or the names would keep a leading one.
QStringList namesOf(const TTagStringList &list, const QString &folder)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i) {
        QString text = list.Strings(i);
        // An entry outside the folder keeps its full path.
        if (text.startsWith(folder))
            text = text.mid(folder.size());
        names << text;
        // A plain file has no nested list, and that ends the recursion.
        if (const TTagStringList *nested = list.Objects(i))
            for (const QString &inner : namesOf(*nested, folder))
                names << QStringLiteral("  ") + inner;
    }
    return names;
}

QString lastProjectValue()
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + QStringLiteral("lastproject")))
        return QStringLiteral("<none>");
    return registry.ReadString(QStringLiteral("value"));
}

}  // namespace

// All tests share one IDE, built once in initTestCase, and with it the hub, the project manager
// and the breakpoint and watch managers. Each test therefore works in a folder of its own and
// cleanup resets the projects after it. Checks by index, such as GetBreakpoint(0) in renames, hold
// only when nothing is left over from an earlier test. The usual path is to build a project, save
// it, reset, open it again through the hub and compare.
class tst_projects : public QObject
{
    Q_OBJECT

private:
    // Owned by the class: created in initTestCase, deleted in cleanupTestCase, and used by the
    // tests in between.
    TIdeFixture *FIde = nullptr;

private slots:
    // Qt Test runs this once before the tests and skips them all if a check here fails, so a
    // broken IDE shows up as one failure.
    void initTestCase()
    {
        FIde = new TIdeFixture();
        QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
        // The tests open projects through the hub and close them through ProjectManagerIntf(), so
        // both must lead to the same object.
        QCOMPARE(FIde->hub->ProjectManager(), static_cast<TProjectManagerLink *>(&ProjectManagerIntf()));
        QVERIFY(FIde->hub->IsProjectFile(QStringLiteral("/x/a.phprj")));
        QVERIFY(FIde->hub->IsProjectGroupFile(QStringLiteral("/x/a.groupproj")));
    }

    // The reset needs a living hub, so it comes before the fixture is deleted.
    void cleanupTestCase()
    {
        ResetProjects(FIde->hub);
        delete FIde;
        FIde = nullptr;
    }

    // Runs after each test, also after one that stopped at a failed check, so its open projects do
    // not reach the next test.
    void cleanup() { ResetProjects(FIde->hub); }

    void projectFileRoundTrip()
    {
        const QString root = ProjectFolder(QStringLiteral("roundtrip"));
        const QString folder = root + QStringLiteral("/proj/");
        TProject *project = newProject(folder + QStringLiteral("app.phprj"));
        for (const QString &file : {folder + QStringLiteral("index.php"), folder + QStringLiteral("sub/a.php"),
                                    folder + QStringLiteral("sub/deeper/b.php"), root + QStringLiteral("/lib/shared.php"),
                                    QStringLiteral("/srv/other/remote.php")})
            project->addFile(file);
        project->addFile(folder + QStringLiteral("sub/../index.php"));  // the same file, once
        // Six addFile calls leave five entries: "sub/../index.php" is recognised as index.php
        // although the strings differ.
        QCOMPARE(project->files.size(), 5);
        project->SetMainScript(folder + QStringLiteral("index.php"));
        project->SetParameters(QStringLiteral("a=1&b=2"));
        project->saveprojectfile();
        // Compared as bytes, so line ends and the order of the sections count as well.
        QCOMPARE(ReadBytes(project->Filename()), Golden(QStringLiteral("app.phprj")));
        QVERIFY(!project->Modified());
        QVERIFY(!project->unnamed);

        // Read back; a file written elsewhere with "\" separators reads too.
        QByteArray text = Golden(QStringLiteral("app.phprj"));
        text.replace("sub/deeper/b.php", "sub\\deeper\\b.php");
        testsupport::writeFile(folder + QStringLiteral("other.phprj"), text);
        // Without the reset the first project would still be open beside the one read from disk.
        ResetProjects(FIde->hub);
        auto *loaded = qobject_cast<TProject *>(FIde->hub->OpenProject(folder + QStringLiteral("other.phprj")));
        QVERIFY(loaded);
        // The paths come back absolute, with "/" separators and in the order in which they were
        // added.
        QCOMPARE(loaded->files, (QStringList{folder + QStringLiteral("index.php"), folder + QStringLiteral("sub/a.php"),
                                             folder + QStringLiteral("sub/deeper/b.php"),
                                             root + QStringLiteral("/lib/shared.php"),
                                             QStringLiteral("/srv/other/remote.php")}));
        QCOMPARE(loaded->MainScript(), folder + QStringLiteral("index.php"));
        QCOMPARE(loaded->Parameters(), QStringLiteral("a=1&b=2"));
        QVERIFY(!loaded->Modified());
        QCOMPARE(ActiveProject(), loaded);
        QCOMPARE(FIde->hub->ProjectFileName(), QStringLiteral("other.phprj"));

        // An empty main script is written as an empty value and read so.
        loaded->SetMainScript(QString());
        loaded->saveprojectfile();
        QVERIFY(ReadBytes(loaded->Filename()).contains("[MainScript]\r\nScript=\r\n"));
    }

    // Both projects join the same group because newProject adds to the group that is already open.
    // Each project file is saved first, then the group gets its name and is saved.
    void groupOfTwoRoundTrip()
    {
        const QString root = ProjectFolder(QStringLiteral("group"));
        TProject *one = newProject(root + QStringLiteral("/one/one.phprj"));
        one->addFile(touch(root + QStringLiteral("/one/a.php")));
        one->saveprojectfile();
        TProject *two = newProject(root + QStringLiteral("/two/two.phprj"));
        two->saveprojectfile();
        TProjectGroup *group = ProjectManagerIntf().projectgroup;
        group->SetFilename(root + QStringLiteral("/pair.groupproj"));
        group->SetActiveProject(two);
        group->saveprojectgroupfile();
        QCOMPARE(ReadBytes(group->Filename()), Golden(QStringLiteral("pair.groupproj")));
        // Saving the group writes its desktop file too, with no separate call.
        QCOMPARE(ReadBytes(group->DSKFilename()), Golden(QStringLiteral("pair.dsk")));

        ResetProjects(FIde->hub);
        auto *loaded = qobject_cast<TProjectGroup *>(FIde->hub->OpenProjectGroup(root + QStringLiteral("/pair.groupproj")));
        QVERIFY(loaded);
        QCOMPARE(loaded->projects.size(), 2);
        QCOMPARE(loaded->projects[0]->Filename(), root + QStringLiteral("/one/one.phprj"));
        // The second project was active when saving. Expecting it here, and not the first, shows
        // that the choice was read back and is no default.
        QCOMPARE(loaded->ActiveProject(), loaded->projects[1]);
        QVERIFY(!loaded->Modified());
        QVERIFY(!loaded->unnamed);
        // Opening the group also reads the files of the projects in it.
        QCOMPARE(loaded->projects[0]->files, QStringList{root + QStringLiteral("/one/a.php")});
    }

    // Builds a desktop whose values differ from what a fresh start would give, saves it, clears
    // all of it from memory and opens the project again. What is found afterwards can then only
    // come from the saved files.
    void desktopRoundTrip()
    {
        const QString folder = ProjectFolder(QStringLiteral("desk"));
        const QString index = touch(folder + QStringLiteral("/index.php"), "<?php\n$abc = 1;\n$x = 2;\n");
        const QString page = touch(folder + QStringLiteral("/sub/a.php"), "<?php\nf(1, 2);\n");
        TProject *project = newProject(folder + QStringLiteral("/site.phprj"));
        project->addFile(index);
        project->addFile(page);
        auto *first = qobject_cast<TSourceModule *>(FIde->hub->OpenFile(index, true));
        QVERIFY(first);
        // A caret away from the start of the text, so a restored position can be told from that of
        // a newly opened editor.
        first->FEditor->SetCaretPos(QPoint(3, 1));
        // Opened last, so this tab is the active one. It is the second file of the project, which
        // tells a restored tab from the fallback to the first file.
        TModule *second = FIde->hub->OpenAndActivateFile(page);
        QVERIFY(second);
        TBreakpointManager &breakpoints = BreakpointManager();
        TBreakpointArgs args;
        args.FileName = index;
        args.Line = 2;
        breakpoints.AddBreakpoint(args);
        args.FileName = page;
        args.Line = 1;
        args.Condition = QStringLiteral("f(1,2)");
        args.PassCount = 2;
        args.Group = QStringLiteral("g");
        breakpoints.AddBreakpoint(args);
        // The same args object serves all three breakpoints. Without this fresh start the
        // condition, pass count and group of the second would carry over to the third.
        args = TBreakpointArgs();
        args.FileName = QStringLiteral("/srv/other/remote.php");
        args.Line = 5;
        breakpoints.AddBreakpoint(args)->SetEnabled(false);
        TWatchGroups &watches = WatchGroups();
        watches.AddWatch(0, QStringLiteral("$a"));
        // AddGroup returns the index that AddWatch takes. Group 0, used for "$a", is there without
        // being added.
        watches.AddWatch(watches.AddGroup(QStringLiteral("Loop")), QStringLiteral("$i"))->Enabled = false;

        project->saveprojectfile();
        // Converted to text so that a mismatch is printed in readable form.
        QCOMPARE(QString::fromUtf8(ReadBytes(project->DSKFilename())), QString::fromUtf8(Golden(QStringLiteral("site.dsk"))));

        // Closed and opened again: the same files with their carets, the
        // same tab active, the breakpoints and the watches.
        ProjectManagerIntf().CloseAll();
        QVERIFY(!FIde->hub->FindModule(index));
        // Breakpoints and watches live in managers of their own. If they were not cleared here,
        // the counts of 3 and 2 below would hold even if nothing had been loaded.
        breakpoints.DeleteAll();
        watches.ResetGroups();
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/site.phprj")));
        auto *reopened = FIde->hub->FindModule(index);
        QVERIFY(reopened);
        QCOMPARE(reopened->FEditor->CaretPos(), QPoint(3, 1));
        QVERIFY(FIde->hub->FindModule(page));
        QCOMPARE(FIde->hub->GetActiveFileName(), page);
        QCOMPARE(breakpoints.Count(), 3);
        QCOMPARE(breakpoints.GetBreakpoint(0)->FileName(), index);
        // The restored breakpoint is tied to the newly opened module, not just to a file name.
        QCOMPARE(breakpoints.GetBreakpoint(0)->Module(), reopened);
        QCOMPARE(breakpoints.GetBreakpoint(1)->Condition(), QStringLiteral("f(1,2)"));
        QCOMPARE(breakpoints.GetBreakpoint(1)->Group(), QStringLiteral("g"));
        // The file of this breakpoint is never opened in the test, yet the breakpoint comes back,
        // still disabled.
        QVERIFY(!breakpoints.GetBreakpoint(2)->Enabled());
        QCOMPARE(watches.Count(), 2);
        // The list runs across the groups and includes the disabled watch "$i".
        QCOMPARE(watches.Expressions(), (QStringList{"$a", "$i"}));
        // Restoring the desktop must not count as a change to the project.
        QVERIFY(!ActiveProject()->Modified());
    }

    void withoutDesktopTheFirstFileOpens()
    {
        const QString folder = ProjectFolder(QStringLiteral("nodesk"));
        const QString index = touch(folder + QStringLiteral("/index.php"));
        // Written by hand with a file list only: there is no desktop file beside it and no main
        // script section, so the main script reads as empty.
        testsupport::writeFile(folder + QStringLiteral("/p.phprj"), "[Files]\r\nFile=index.php\r\n");
        QVERIFY(FIde->hub->OpenProject(folder + QStringLiteral("/p.phprj")));
        QCOMPARE(FIde->hub->GetActiveFileName(), index);
        QCOMPARE(ActiveProject()->MainScript(), QString());
    }

    void freeNames()
    {
        const QString projects = TProjectManagerIntf::DefaultProjectsDir();
        // Start from an empty folder, since a leftover project file would shift the numbers
        // expected below.
        QDir(projects).removeRecursively();
        QDir().mkpath(projects);
        QCOMPARE(ProjectManagerIntf().getFreeProjectFilename(QStringLiteral("Project"), QStringLiteral(".phprj")),
                 projects + QStringLiteral("Project1.phprj"));
        TProject *first = newProject();
        QCOMPARE(first->Filename(), projects + QStringLiteral("Project1.phprj"));
        QCOMPARE(ProjectManagerIntf().projectgroup->Filename(), projects + QStringLiteral("ProjectGroup1.groupproj"));
        // Project1 was never saved, but its name is taken because the project is open.
        QCOMPARE(newProject()->Filename(), projects + QStringLiteral("Project2.phprj"));
        touch(projects + QStringLiteral("Project3.phprj"));
        // Number 3 is taken by a file on disk and 1 and 2 by open projects, so the search goes on
        // to 4.
        QCOMPARE(newProject()->Filename(), projects + QStringLiteral("Project4.phprj"));
        ResetProjects(FIde->hub);
        // The same rule for groups: after the reset no group is open, so only this file makes
        // number 1 unavailable.
        touch(projects + QStringLiteral("ProjectGroup1.groupproj"));
        newProject();
        QCOMPARE(ProjectManagerIntf().projectgroup->Filename(), projects + QStringLiteral("ProjectGroup2.groupproj"));

        // New units: unit1, unit2 in the active project's folder.
        const QString folder = ProjectFolder(QStringLiteral("units"));
        ResetProjects(FIde->hub);
        TProject *project = newProject(folder + QStringLiteral("/u.phprj"));
        TPHPSourceModule *unit1 = FIde->php->NewUnit();
        QCOMPARE(unit1->FFileName, folder + QStringLiteral("/unit1.php"));
        QVERIFY(project->HasFile(unit1->FFileName));
        TPHPSourceModule *unit2 = FIde->php->NewUnit();
        // unit1.php has not been written to disk either; the open unit is enough to move the
        // number on to 2.
        QCOMPARE(unit2->FFileName, folder + QStringLiteral("/unit2.php"));
        QCOMPARE(project->files.size(), 2);
        // A brand-new project whose files are all new counts as unchanged.
        project->SetModified(false);
        QVERIFY(!project->Modified());
    }

    // The files are added out of order and do not exist on disk, so the result depends on the
    // sorting alone. Each mode is set first, then sortfiles rebuilds viewfiles.
    void viewOrders()
    {
        const QString folder = QStringLiteral("/p/");
        TProject *project = newProject(folder + QStringLiteral("x.phprj"));
        for (const char *file : {"b.php", "sub/z.php", "a.php", "sub/deeper/c.php", "sub/a.php"})
            project->addFile(folder + QString::fromLatin1(file));
        // Nested: folders come before files on each level and appear as a "dummy.txt" entry that
        // carries the folder's path. "sub/deeper" therefore sits inside "sub", ahead of sub/a.php.
        project->SetSortMode(psmNested);
        project->sortfiles();
        QCOMPARE(namesOf(project->viewfiles, folder),
                 (QStringList{"sub/dummy.txt", "  sub/deeper/dummy.txt", "    sub/deeper/c.php", "  sub/a.php",
                              "  sub/z.php", "a.php", "b.php"}));
        QCOMPARE(project->viewfiles.tag, 1);
        // Flat: each folder is a heading on the top level, so "sub/deeper/" stands next to "sub/"
        // and not in it. Files of the project folder itself come last.
        project->SetSortMode(psmFlat);
        project->sortfiles();
        QCOMPARE(namesOf(project->viewfiles, folder),
                 (QStringList{"sub/", "  sub/a.php", "  sub/z.php", "sub/deeper/", "  sub/deeper/c.php", "a.php",
                              "b.php"}));
        // List: no headings, just the paths in order, which puts sub/deeper/c.php between
        // sub/a.php and sub/z.php.
        project->SetSortMode(psmList);
        project->sortfiles();
        QCOMPARE(namesOf(project->viewfiles, folder),
                 (QStringList{"a.php", "b.php", "sub/a.php", "sub/deeper/c.php", "sub/z.php"}));
    }

    void renames()
    {
        const QString folder = ProjectFolder(QStringLiteral("renames"));
        const QString index = touch(folder + QStringLiteral("/index.php"));
        const QString other = touch(folder + QStringLiteral("/other.php"));
        TProject *project = newProject(folder + QStringLiteral("/r.phprj"));
        project->addFile(index);
        project->addFile(other);
        project->SetMainScript(index);
        TBreakpointArgs args;
        args.FileName = index;
        args.Line = 1;
        BreakpointManager().AddBreakpoint(args);
        // Saving clears the modified state left by the added files, so the check after the rename
        // sees the effect of the rename alone.
        project->saveprojectfile();

        // Only the letter case changes: file names keep their case here, so
        // the file on disk follows.
        const QString upper = folder + QStringLiteral("/Index.php");
        project->renamefile(index, upper);
        QVERIFY(QFileInfo::exists(upper));
        // The directory listing gives the spelling stored on disk. An exists() call could find the
        // old name on a file system that ignores case.
        QVERIFY(!QDir(folder).entryList().contains(QStringLiteral("index.php")));
        QCOMPARE(project->files.first(), upper);
        QCOMPARE(project->MainScript(), upper);
        QCOMPARE(BreakpointManager().GetBreakpoint(0)->FileName(), upper);
        QVERIFY(project->Modified());

        // Onto an existing file: refused, nothing changes.
        QVERIFY_THROWS_EXCEPTION(ESilentException, project->renamefile(upper, other));
        QCOMPARE(project->files.first(), upper);
        // A source that does not exist is refused with the same exception.
        QVERIFY_THROWS_EXCEPTION(ESilentException,
                                 project->renamefile(folder + QStringLiteral("/none.php"), folder + QStringLiteral("/n2.php")));

        // An open file: its module moves it; the project follows.
        auto *module = qobject_cast<TSourceModule *>(FIde->hub->OpenFile(upper, true));
        QVERIFY(module);
        project->renamefile(upper, folder + QStringLiteral("/start.php"));
        QCOMPARE(module->FFileName, folder + QStringLiteral("/start.php"));
        QCOMPARE(project->files.first(), folder + QStringLiteral("/start.php"));
        QCOMPARE(project->MainScript(), folder + QStringLiteral("/start.php"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/start.php")));
        QVERIFY(!QFileInfo::exists(upper));

        // The project file moves; the old one goes.
        project->rename(folder + QStringLiteral("/moved/r2.phprj"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/moved/r2.phprj")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/r.phprj")));
        QCOMPARE(FIde->hub->ProjectFileName(), QStringLiteral("r2.phprj"));
    }

    void closingANeverSavedFile()
    {
        const QString folder = ProjectFolder(QStringLiteral("neversaved"));
        TProject *project = newProject(folder + QStringLiteral("/n.phprj"));
        TScriptedDialogsScope dialogs(FIde->hub);

        TPHPSourceModule *dropped = FIde->php->NewUnit();
        // Copied before the close, so the module is not needed afterwards.
        const QString droppedName = dropped->FFileName;
        QVERIFY(project->HasFile(droppedName));
        {
            // The answers are scoped to one close, so the mrNo given here cannot serve the second
            // one.
            TPromptScript prompts;
            prompts.Answer(mrNo);
            FIde->hub->CloseActiveModule();
        }
        QVERIFY(!project->HasFile(droppedName));

        TPHPSourceModule *kept = FIde->php->NewUnit();
        // Queued before the close: answering yes for a file that was never saved leads to the
        // question under which name to save it.
        dialogs.Dialogs.FileNames << folder + QStringLiteral("/kept.php");
        {
            TPromptScript prompts;
            prompts.Answer(mrYes);
            FIde->hub->CloseActiveModule();
        }
        Q_UNUSED(kept);
        QVERIFY(project->HasFile(folder + QStringLiteral("/kept.php")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/kept.php")));
    }

    void saveAllWithOneProject()
    {
        const QString folder = ProjectFolder(QStringLiteral("saveall"));
        TScriptedDialogsScope dialogs(FIde->hub);
        TProject *project = newProject();
        project->addFile(touch(folder + QStringLiteral("/a.php")));
        dialogs.Dialogs.ProjectNames << folder + QStringLiteral("/only.phprj");
        FIde->hub->SaveAll();
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/only.phprj")));
        // No group file is asked for while the group holds one project.
        QVERIFY(ProjectManagerIntf().projectgroup->unnamed);
        // Exactly one proposal also shows that the save dialog came up once only, for the project.
        QCOMPARE(dialogs.Dialogs.Proposed, QStringList{QStringLiteral("Project1.phprj")});
    }

    void desktopOffWritesNothingAndReopensNothing()
    {
        const QString folder = ProjectFolder(QStringLiteral("deskoff"));
        SetDesktopFiles(false);
        TProject *project = newProject(folder + QStringLiteral("/off.phprj"));
        project->addFile(touch(folder + QStringLiteral("/a.php")));
        project->saveprojectfile();
        QVERIFY(QFileInfo::exists(project->Filename()));
        QVERIFY(!QFileInfo::exists(project->DSKFilename()));
        ProjectManagerIntf().saveLastProject();
        // With desktops off the last project is still recorded; only the loading is held back.
        QCOMPARE(lastProjectValue(), project->Filename());
        ResetProjects(FIde->hub);
        // Set again after the reset, so the load below runs with desktops off whatever the reset
        // leaves behind.
        SetDesktopFiles(false);
        ProjectManagerIntf().loadLastProject(false);
        QVERIFY(!ActiveProject());

        // With desktops on it comes back, unless files were named to open.
        SetDesktopFiles(true);
        ProjectManagerIntf().loadLastProject(true);
        QVERIFY(!ActiveProject());
        ProjectManagerIntf().loadLastProject(false);
        QVERIFY(ActiveProject());
        QCOMPARE(ActiveProject()->Filename(), folder + QStringLiteral("/off.phprj"));

        // Nothing open: the last project is forgotten.
        ResetProjects(FIde->hub);
        ProjectManagerIntf().saveLastProject();
        QCOMPARE(lastProjectValue(), QString());
    }

    // Saves once, changes the project, and then saves while the folder is not writable. The old
    // file must keep its bytes, and the project must stay modified so that a later save still has
    // the change to write.
    void failedWriteKeepsTheOldFile()
    {
        const QString folder = ProjectFolder(QStringLiteral("readonly"));
        TProject *project = newProject(folder + QStringLiteral("/ro.phprj"));
        project->addFile(folder + QStringLiteral("/a.php"));
        project->saveprojectfile();
        const QByteArray before = ReadBytes(project->Filename());
        QVERIFY(!before.isEmpty());
        project->addFile(folder + QStringLiteral("/b.php"));
        bool failed = false;
        {
            // Write access is taken away for this block only; the checks and the second save come
            // after it.
            TNoWriteAccess readOnly(folder);
            try {
                project->save();
            } catch (const ESilentException &error) {
                // The message has to name the project file, so the user can tell which save
                // failed.
                failed = error.Message().contains(QStringLiteral("ro.phprj"));
            }
        }
        QVERIFY(failed);
        QCOMPARE(ReadBytes(project->Filename()), before);
        QVERIFY(project->Modified());
        // The full listing shows that the failed save left no extra file behind. ro.dsk dates from
        // the first, successful save.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{"ro.dsk", "ro.phprj"}));
        // Writable again: the save goes through.
        project->save();
        QVERIFY(ReadBytes(project->Filename()).contains("b.php"));
        QVERIFY(!project->Modified());
    }

    void closingAskingAboutChanges()
    {
        const QString folder = ProjectFolder(QStringLiteral("closing"));
        TProject *project = newProject(folder + QStringLiteral("/c.phprj"));
        // Saved first and changed after that, so the project has a file on disk and CloseAll has a
        // reason to ask.
        project->saveprojectfile();
        project->addFile(folder + QStringLiteral("/a.php"));
        {
            // Cancel: nothing closes.
            TPromptScript prompts;
            prompts.Answer(mrCancel);
            // Cancel surfaces as EAbort, which callers of CloseAll have to expect.
            QVERIFY_THROWS_EXCEPTION(EAbort, ProjectManagerIntf().CloseAll());
            QCOMPARE(prompts.Asked().size(), 1);
            QCOMPARE(prompts.Asked().first().text, QStringLiteral("Save changes to project c?"));
        }
        // The same object is still active, so the project was neither closed nor loaded anew.
        QCOMPARE(ActiveProject(), project);
        {
            TPromptScript prompts;
            prompts.Answer(mrYes);
            ProjectManagerIntf().CloseAll();
        }
        // Closing everything drops the group as well, so code that runs after CloseAll must check
        // projectgroup for null.
        QVERIFY(!ProjectManagerIntf().projectgroup);
        QVERIFY(ReadBytes(folder + QStringLiteral("/c.phprj")).contains("Item1=a.php"));
        // Index 0 means that the project just closed stands at the top of the reopen list.
        QCOMPARE(FIde->hub->ReopenLists().FReopenProjects.IndexOf(folder + QStringLiteral("/c.phprj")), 0);
    }
};

TESSALY_TEST(tst_projects)
#include "tst_projects.moc"
