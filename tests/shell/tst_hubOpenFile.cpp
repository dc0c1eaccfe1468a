// Opening files through the hub: the accepted name forms, one tab per file,
// the module class chosen by the registered syntaxes, projects by extension
// and the report of missing files.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

#include <QTest>

namespace {

// A module class that names a more specific class for files with a form
// file beside them, as page modules do.
class TFormPageModule : public TSourceModule
{
    Q_OBJECT
};

// Stands for a registered class that can hand a file on to a more specific one. A null result
// means no refinement, so the registered class itself is used: plain.php stays here, while
// unit1.php with unit1.xml.php beside it goes to TFormPageModule.
class TPageSourceModule : public TSourceModule
{
    Q_OBJECT
public:
    static const TModuleClass *GetClassForFile(const QString &fileName)
    {
        // Only the last extension is replaced, so "unit1.php" is looked up as "unit1.xml.php".
        return QFileInfo::exists(ChangeFileExt(fileName, QStringLiteral(".xml.php")))
                   ? ModuleClass<TFormPageModule>()
                   : nullptr;
    }
};

// Records what the hub asks of the project manager instead of opening anything. Both open methods
// return the same FProject, so the tests look at the recorded names and classes, and the remaining
// methods give fixed, empty answers.
class TTestProjects : public TProjectManagerLink
{
public:
    QObject *OpenProject(const QMetaObject *projectClass, const QString &fileName) override
    {
        FOpened << fileName;
        FClasses << projectClass;
        return &FProject;
    }
    QObject *OpenProjectGroup(const QMetaObject *, const QString &fileName) override
    {
        FOpenedGroups << fileName;
        return &FProject;
    }
    // No project is reported as found, whatever the name.
    bool FindProject(const QString &) const override { return false; }
    QObject *FindProjectForFile(const QString &) const override { return nullptr; }
    void CloseFileOfProject(QObject *, TModule *) override {}
    void AddFileToProject(QObject *, const QString &) override {}
    void FileRenamed(const QString &, const QString &) override {}
    void SaveAll() override {}
    void CloseAll() override {}
    bool HasActiveProject() const override { return false; }
    QString ActiveProjectMainScript() const override { return QString(); }
    QString ActiveProjectParameters() const override { return QString(); }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void EndTreeEdit() override {}
    // Knows a file name only for its own FProject; for another object the answer is empty, which
    // projectDialogs uses for a project without a folder.
    QString ProjectFileName(QObject *project) const override
    {
        return project == &FProject ? FProjectFile : QString();
    }

    QObject FProject;
    QString FProjectFile;
    QStringList FOpened;
    QStringList FOpenedGroups;
    QList<const QMetaObject *> FClasses;
};

TSyntaxAnalyzer analyzer(const QString &lexer, const QStringList &extensions)
{
    TSyntaxAnalyzer a(lexer);
    a.Extensions = extensions;
    return a;
}

}  // namespace

// Each test builds its own THubFixture, so tabs, modules and registered types start afresh, while
// the files below FFolder are shared by the whole run. Tests that need more files write them into
// subfolders or under names of their own.
class tst_hubOpenFile : public QObject
{
    Q_OBJECT

    QString FFolder;
    // The path has a blank in its folder name, so links to it must carry "%20" and the hub must
    // decode it.
    QString FIndex;

private slots:
    void initTestCase()
    {
        PrepareOptions();
        FFolder = TestFolder(QStringLiteral("open"));
        // Five lines of text, so that the highest line asked for in openFile, 4, exists.
        FIndex = testsupport::writeFile(FFolder + QStringLiteral("/my site/index.php"),
                                        "<?php\necho 1;\necho 2;\necho 3;\necho 4;\n");
        // No test registers this extension.
        testsupport::writeFile(FFolder + QStringLiteral("/notes.unknownkind"), "plain words\n");
        testsupport::writeFile(FFolder + QStringLiteral("/with:colon.php"), "<?php // colon\n");
    }

    // Qt Test calls this after initTestCase(), so FFolder and the files already exist when the
    // rows are built.
    void openFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("line");  // caret line from 0 when a line was given, else -1
        const QString index = FFolder + QStringLiteral("/my site/index.php");
        QString link = index;
        link.replace(QLatin1Char(' '), QLatin1String("%20"));
        QTest::newRow("plain path") << index << index << -1;
        QTest::newRow("file: prefix") << QStringLiteral("file:") + index << index << -1;
        QTest::newRow("FILE: prefix any case") << QStringLiteral("FILE:") + index << index << -1;
        QTest::newRow("file URL") << QStringLiteral("file://") + index << index << -1;
        QTest::newRow("link with line") << QStringLiteral("corv://") + link + QStringLiteral(",3") << index << 2;
        QTest::newRow("link, blanks around the line") << QStringLiteral("corv://") + link + QStringLiteral(", 4 ")
                                                      << index << 3;
        QTest::newRow("link without line") << QStringLiteral("corv://") + link << index << -1;
        // A line that is not a number is dropped and the file still opens, as if no line had been
        // given.
        QTest::newRow("link, line not a number") << QStringLiteral("corv://") + link + QStringLiteral(",x")
                                                 << index << -1;
        // mid(1) cuts the leading slash, so the first folder stands where a URL has its host. The
        // hub must still find the absolute path.
        QTest::newRow("link that lost its first slash")
            << QStringLiteral("corv://") + link.mid(1) + QStringLiteral(",2") << index << 1;
        // Only a known prefix may be cut off; a colon elsewhere belongs to the file name.
        QTest::newRow("colon inside the name") << FFolder + QStringLiteral("/with:colon.php")
                                               << FFolder + QStringLiteral("/with:colon.php") << -1;
    }

    void openFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        QFETCH(int, line);
        THubFixture ide;
        TModule *module = ide.Hub->OpenFile(name, true);
        // The cast gives null both for a failed open and for a module of another kind, so one
        // check covers the two.
        auto *source = qobject_cast<TSourceModule *>(module);
        QVERIFY(source);
        QCOMPARE(source->FFileName, fileName);
        QVERIFY(!source->FIsNew);
        QCOMPARE(source->FEditor->text(), ReadText(fileName));
        QCOMPARE(ide.Window->FTabs.TabCount(), 1);
        QCOMPARE(ide.Window->FTabs.TabText(0), ExtractFileName(fileName));
        QVERIFY(ide.MainForm.FContentShown);
        // A negative line means the name carried none: the caret stays at the start. With a line,
        // the module also has to become active, the caret move and the line be marked.
        if (line < 0) {
            // Opening does not activate.
            QVERIFY(ide.Hub->GetActiveModule() != module || ide.Window->FPages->count() == 1);
            QCOMPARE(source->FEditor->CaretPos(), QPoint(0, 0));
        } else {
            QCOMPARE(ide.Hub->GetActiveModule(), module);
            QCOMPARE(source->FEditor->CaretPos(), QPoint(0, line));
            // The target line is marked by a bookmark with a reserved id, which must sit on the
            // same line as the caret.
            const TMemoBookmark *highlight = source->FEditor->FindBookmark(TCodeEditor::HighlightLineId);
            QVERIFY(highlight);
            QCOMPARE(highlight->Line(), line);
        }
    }

    void samePathTwiceGivesOneTab()
    {
        THubFixture ide;
        TModule *first = ide.Hub->OpenFile(FIndex, true);
        TModule *second = ide.Hub->OpenFile(QStringLiteral("file:") + FIndex, true);
        TModule *third = ide.Hub->OpenFile(FFolder + QStringLiteral("/my site/./index.php"), true);
        QCOMPARE(second, first);
        QCOMPARE(third, first);
        QCOMPARE(ide.Window->FTabs.TabCount(), 1);
        // Tabs and modules are counted separately: a second module without a tab would escape the
        // tab count.
        QCOMPARE(ide.Hub->Modules().size(), 1);
        // A link to it activates the open tab without loading it again.
        qobject_cast<TSourceModule *>(first)->FEditor->setText(QStringLiteral("edited"));
        QCOMPARE(ide.Hub->OpenFile(QStringLiteral("corv://") + QString(FIndex).replace(QLatin1Char(' '), QLatin1String("%20"))
                                       + QStringLiteral(",1"),
                                   true),
                 first);
        // The text set above differs from the file, so a reload would show up here as the old PHP
        // lines.
        QCOMPARE(qobject_cast<TSourceModule *>(first)->FEditor->text(), QStringLiteral("edited"));
    }

    // Needs a file system that tells letter case apart. On one that does not, the second write
    // would replace the first file and both names would mean the same one.
    void otherLetterCaseIsAnotherFile()
    {
        const QString lower = testsupport::writeFile(FFolder + QStringLiteral("/case/page.php"), "lower\n");
        const QString upper = testsupport::writeFile(FFolder + QStringLiteral("/case/Page.php"), "upper\n");
        THubFixture ide;
        auto *a = ide.Open(lower);
        auto *b = ide.Open(upper);
        QVERIFY(a && b && a != b);
        QCOMPARE(b->FEditor->text(), QStringLiteral("upper\n"));
    }

    void unknownKindOpensAsText()
    {
        THubFixture ide;
        // Registered without extensions, so it cannot be chosen by file name, only as the default.
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("Text"), {}), nullptr);
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("PHP"), {QStringLiteral("php")}),
                                ModuleClass<TPageSourceModule>());
        TModule *module = ide.Hub->OpenFile(FFolder + QStringLiteral("/notes.unknownkind"), true);
        QVERIFY(module);
        // Compares the exact class, because qobject_cast would also accept a subclass such as
        // TPageSourceModule.
        QCOMPARE(module->metaObject(), &TSourceModule::staticMetaObject);
        auto *source = qobject_cast<TSourceModule *>(module);
        QCOMPARE(source->FEditor->GetSyntaxAnalyzer(), ide.Hub->GetDefaultSyntax());
        QCOMPARE(source->FEditor->text(), QStringLiteral("plain words\n"));
    }

    void registeredClassAndItsRefinement()
    {
        const QString plain = testsupport::writeFile(FFolder + QStringLiteral("/classes/plain.php"), "<?php\n");
        const QString page = testsupport::writeFile(FFolder + QStringLiteral("/classes/unit1.php"), "<?php\n");
        // The form file lies beside unit1.php only; that is the one difference between the two
        // pages.
        testsupport::writeFile(FFolder + QStringLiteral("/classes/unit1.xml.php"), "<?xml?>\n");
        THubFixture ide;
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("PHP"), {QStringLiteral("php")}),
                                ModuleClass<TPageSourceModule>());
        QCOMPARE(ide.Hub->ModuleClassForFile(plain), ModuleClass<TPageSourceModule>());
        QCOMPARE(ide.Hub->ModuleClassForFile(page), ModuleClass<TFormPageModule>());
        QCOMPARE(ide.Hub->OpenFile(page, true)->metaObject(), &TFormPageModule::staticMetaObject);
        // ".hp" is the tail of ".php" but not the same extension, so the plain class is used. The
        // file does not exist, so the class is chosen without opening it.
        QCOMPARE(ide.Hub->ModuleClassForFile(FFolder + QStringLiteral("/a.hp")), ModuleClass<TSourceModule>());
    }

    void missingFileIsReported()
    {
        THubFixture ide;
        const QString missing = FFolder + QStringLiteral("/missing.php");
        {
            // Answers the prompt in place of a user and keeps what was asked, so the test does not
            // wait for a click.
            TPromptScript script;
            script.Answer(mrOk);
            QCOMPARE(ide.Hub->OpenFile(missing, true), nullptr);
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text,
                     QStringLiteral("Unable to load file %1\nCannot open file \"%1\".").arg(missing));
            QCOMPARE(script.Asked().first().type, mtError);
        }
        {
            TPromptScript quiet;
            // With false as the second argument the failure is told by the null result alone,
            // without a prompt.
            QCOMPARE(ide.Hub->OpenFile(missing, false), nullptr);
            QCOMPARE(quiet.Asked().size(), 0);
        }
        QCOMPARE(ide.Window->FTabs.TabCount(), 0);
    }

    void projectsOpenByExtension()
    {
        const QString project = testsupport::writeFile(FFolder + QStringLiteral("/shop.phprj"), "[Project]\n");
        const QString group = testsupport::writeFile(FFolder + QStringLiteral("/all.groupproj"), "[Group]\n");
        // Declared before the fixture, so it is destroyed after the hub that holds a pointer to
        // it.
        TTestProjects projects;
        THubFixture ide;
        ide.Hub->SetProjectManager(&projects);
        ide.Hub->RegisterProjectType(QStringLiteral(".phprj"), &QObject::staticMetaObject, QStringLiteral("Project"));
        // The same extension in other letter case and with another class: it counts as a repeat
        // and must not replace the first registration.
        ide.Hub->RegisterProjectType(QStringLiteral(".PHPRJ"), &QWidget::staticMetaObject, QStringLiteral("Other"));
        ide.Hub->RegisterProjectGroupType(QStringLiteral(".groupproj"), &QObject::staticMetaObject,
                                          QStringLiteral("Group"));
        // A project has no module, so the result is null even on success; the recorded names show
        // that it was opened.
        QCOMPARE(ide.Hub->OpenFile(project, true), nullptr);
        QCOMPARE(ide.Hub->OpenFile(group, true), nullptr);
        QCOMPARE(projects.FOpened, QStringList{project});
        // The first registration of an extension wins.
        QCOMPARE(projects.FClasses.first(), &QObject::staticMetaObject);
        QCOMPARE(projects.FOpenedGroups, QStringList{group});
        QCOMPARE(ide.Window->FTabs.TabCount(), 0);
        // The extension is compared without regard to case, and only the last one counts:
        // "b.phprj.bak" is no project.
        QVERIFY(ide.Hub->IsProjectFile(QStringLiteral("/a/B.PhPrJ")));
        QVERIFY(!ide.Hub->IsProjectFile(QStringLiteral("/a/b.phprj.bak")));
        QVERIFY(ide.Hub->ContainsProjectFile({QStringLiteral("a.php"), QStringLiteral("b.phprj")}));
        QVERIFY(!ide.Hub->ContainsProjectFile({QStringLiteral("a.php")}));

        TPromptScript script;
        script.Answer(mrOk);
        // The missing file is reported before the project manager is involved, with the wording
        // for projects instead of the one for files.
        QCOMPARE(ide.Hub->OpenProject(FFolder + QStringLiteral("/gone.phprj")), nullptr);
        QCOMPARE(script.Asked().size(), 1);
        QCOMPARE(script.Asked().first().text,
                 QStringLiteral("Unable to load project %1\nCannot open file \"%1\".")
                     .arg(FFolder + QStringLiteral("/gone.phprj")));
    }

    void projectDialogs()
    {
        const QString group = testsupport::writeFile(FFolder + QStringLiteral("/dialog/all.groupproj"), "[G]\n");
        const QString project = testsupport::writeFile(FFolder + QStringLiteral("/dialog/shop.phprj"), "[P]\n");
        const QString page = testsupport::writeFile(FFolder + QStringLiteral("/dialog/page.php"), "<?php\n");
        TTestProjects projects;
        THubFixture ide;
        ide.Hub->SetProjectManager(&projects);
        ide.Hub->RegisterProjectType(QStringLiteral(".phprj"), &QObject::staticMetaObject, QStringLiteral("Projects"));
        ide.Hub->RegisterProjectGroupType(QStringLiteral(".groupproj"), &QObject::staticMetaObject,
                                          QStringLiteral("Groups"));
        // The file dialog is replaced by this list: these names are returned as the user's choice.
        ide.Base.FOpenNames = {group, project};
        ide.Hub->OpenProjectGroupDialog();
        QCOMPARE(ide.Base.FFilters.last(),
                 QStringLiteral("Corvane project file (*.groupproj;*.phprj)|*.groupproj;*.phprj|"
                                "Corvane project groups (*.groupproj)|*.groupproj|"
                                "Corvane projects (*.phprj)|*.phprj|Any file (*.*)|*.*"));
        // The group first, then every chosen file through the project opener.
        QCOMPARE(projects.FOpenedGroups, (QStringList{group, group}));
        QCOMPARE(projects.FOpened, QStringList{project});

        ide.Base.FOpenNames = {page};
        // Not the FProject of the recorder, so its file name is empty and the dialog gets no
        // starting folder.
        QObject project2;
        ide.Hub->AddFilesToProject(&project2);
        QCOMPARE(ide.Hub->GetActiveFileName(), page);
        // Add to Project starts in the project's own folder.
        projects.FProjectFile = QStringLiteral("/srv/shop/shop.phprj");
        ide.Hub->AddFilesToProject(&projects.FProject);
        // One entry for each call: empty for project2, then "/srv/shop", the folder part of
        // "/srv/shop/shop.phprj".
        QCOMPARE(ide.Base.FFolders, (QStringList{QString(), QStringLiteral("/srv/shop")}));
    }

    void openDialogFilter()
    {
        THubFixture ide;
        // Before any file type has a mask, the product's entry would match
        // nothing ("Corvane File ()"): it is left out.
        QCOMPARE(ide.Hub->GetOpenDialogFilter(), QStringLiteral("All files (*.*)|*.*"));
        // A syntax without extensions has no mask, so it adds neither an entry of its own nor the
        // combined one.
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("plain"), {}), nullptr);
        QCOMPARE(ide.Hub->GetOpenDialogFilter(), QStringLiteral("All files (*.*)|*.*"));
        ide.Hub->RegisterSyntax(analyzer(QStringLiteral("PHP"), {QStringLiteral("php"), QStringLiteral("inc")}),
                                nullptr);
        // The first entry joins all known masks, the registered kinds follow, and "All files"
        // stays last.
        QCOMPARE(ide.Hub->GetOpenDialogFilter(),
                 QStringLiteral("Corvane File (*.php;*.inc)|*.php;*.inc|"
                                "PHP files (*.php;*.inc)|*.php;*.inc|All files (*.*)|*.*"));
        ide.Hub->RegisterProjectType(QStringLiteral(".phprj"), &QObject::staticMetaObject,
                                     QStringLiteral("Corvane Projects"));
        ide.Hub->RegisterProjectGroupType(QStringLiteral(".groupproj"), &QObject::staticMetaObject,
                                          QStringLiteral("Corvane Project Group"));
        // The order goes by kind and not by time of registration: groups, then projects, then
        // syntaxes, both in the joined mask and in the entries, although the syntaxes were
        // registered first.
        QCOMPARE(ide.Hub->GetOpenDialogFilter(),
                 QStringLiteral("Corvane File (*.groupproj;*.phprj;*.php;*.inc)|*.groupproj;*.phprj;*.php;*.inc|"
                                "Corvane Project Group (*.groupproj)|*.groupproj|"
                                "Corvane Projects (*.phprj)|*.phprj|"
                                "PHP files (*.php;*.inc)|*.php;*.inc|All files (*.*)|*.*"));
    }

    void openFileAtPutsTheCaret()
    {
        THubFixture ide;
        // The point is column, then line, both from 0: (2, 3) lies after "ec" in "echo 3;", the
        // fourth line of the file.
        TModule *module = ide.Hub->OpenFileAt(FIndex, QPoint(2, 3), true, true);
        auto *source = qobject_cast<TSourceModule *>(module);
        QVERIFY(source);
        QCOMPARE(ide.Hub->GetActiveModule(), module);
        QCOMPARE(source->FEditor->CaretPos(), QPoint(2, 3));
        QCOMPARE(ide.Hub->GetActiveFileName(), FIndex);
        QStringList names;
        ide.Hub->GetOpenFileNames(names);
        QCOMPARE(names, QStringList{FIndex});
    }
};

TESSALY_TEST(tst_hubOpenFile)
#include "tst_hubOpenFile.moc"
