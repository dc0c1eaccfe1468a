// Source modules: saving (new files, read-only files), renaming, reverting,
// further views of one file, the save question's rules, the status bar,
// gutter clicks, Structure-window jumps and the History view.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uStatusPanels.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

// Runs source modules inside a hub fixture that each test builds anew, then compares the module's
// flags, captions and editor text with what is really on disk. Dialogs never wait for a user: save
// names are queued in the fixture and message boxes are answered by a TPromptScript, which also
// records what was asked. Two small recorders stand in for the breakpoint list and the history
// frame, so tests can check which calls reached them. The tests share one folder, set before the
// first of them runs, and keep apart by using different file or subfolder names.
class TTestBreakpoints : public TBreakpointLink
{
public:
    void AttachModule(TSourceModule *module) override { FAttached << module; }
    void DetachModule(TModule *module) override { FDetached << module; }
    void RenameFile(const QString &oldName, const QString &newName) override { FRenamed << oldName + "->" + newName; }
    // Records the line and creates nothing; the null result tells the caller that there is no
    // breakpoint object to work with.
    TBreakpoint *ToggleBreakpoint(TSourceModule *, const TBreakpointArgs &args) override
    {
        FToggled << args.Line;
        return nullptr;
    }
    QList<TSourceModule *> FAttached;
    QList<TModule *> FDetached;
    QStringList FRenamed;
    QList<int> FToggled;
};

// Keeps what the module hands over instead of showing revisions, so a test can compare the file
// names and count the refreshes.
class TTestHistoryFrame : public THistoryFrameIntf
{
public:
    // The label is a child of the given parent, which deletes it; FWidget must not be used after
    // that parent is gone.
    explicit TTestHistoryFrame(QWidget *parent)
        : FWidget(new QLabel(parent))
    {
    }
    QWidget *Widget() override { return FWidget; }
    void ClearFileNames() override { FFiles.clear(); }
    void AddFileName(const QString &fileName) override { FFiles << fileName; }
    void SetFileName(const QString &fileName) override { FFile = fileName; }
    void FillFileNames() override {}
    // Only counted: the number tells a real reload from a mere return to the view.
    void RefreshRevisions() override { ++FRefreshes; }
    void UpdateStatusBar(QStatusBar *) override {}

    QLabel *FWidget;
    QStringList FFiles;
    QString FFile;
    int FRefreshes = 0;
};

// setPermissions replaces the whole set of rights, so naming only the read flags takes away every
// write right.
void makeReadOnly(const QString &fileName)
{
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

}  // namespace

class tst_modules : public QObject
{
    Q_OBJECT

    QString FFolder;

private slots:
    // Qt Test calls this once before the other slots, so the options are prepared and FFolder is
    // set before a fixture exists.
    void initTestCase()
    {
        PrepareOptions();
        FFolder = TestFolder(QStringLiteral("modules"));
    }

    // Follows a module that has no file yet through a cancelled and then a completed save.
    void newModuleSavesThroughSaveAs()
    {
        THubFixture ide;
        auto *module = qobject_cast<TSourceModule *>(
            ide.Hub->CreateModule(QStringLiteral("unit1.php"), ModuleClass<TSourceModule>(), true));
        QVERIFY(module->FIsNew);
        // A new module counts as modified although nobody typed: IsModified looks at more than the
        // text, which IsTextModified reports alone.
        QVERIFY(module->IsModified());
        QVERIFY(!module->IsTextModified());
        module->FEditor->setText(QStringLiteral("<?php\n"));

        // Cancelling the dialog changes nothing.
        QVERIFY_THROWS_EXCEPTION(EAbort, module->Save());
        // No name is queued in FSaveNames yet, so the dialog counts as cancelled; the proposed
        // name is recorded all the same.
        QCOMPARE(ide.Base.FProposed, QStringList{QStringLiteral("unit1.php")});
        QVERIFY(module->FIsNew);

        const QString target = FFolder + QStringLiteral("/saved/unit1.php");
        // The folder is made here, so the test says nothing about whether Save would make a
        // missing one.
        QDir().mkpath(ExtractFileDir(target));
        // The next save dialog answers with this name.
        ide.Base.FSaveNames << target;
        // Cleared first, so that the later check proves Save sets the flag and did not just find
        // it true.
        ide.Hub->SetModuleSaved(false);
        module->Save();
        QCOMPARE(ReadText(target), QStringLiteral("<?php\n"));
        QVERIFY(!module->FIsNew);
        QVERIFY(!module->IsModified());
        QVERIFY(ide.Hub->ModuleSaved());
        QCOMPARE(module->FFileName, target);
        QCOMPARE(module->Caption(), QStringLiteral("unit1.php"));
    }

    // Covers two ways to meet a read-only file: it becomes read-only while open, which gives a
    // message, or it is so from the start, which gives none. Both end in EAbort.
    void readOnlyFileRefusesSaving()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/locked.php"), "on disk");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        module->FEditor->setText(QStringLiteral("edited"));
        // Done after opening, so the editor is still writable and the module learns of the change
        // only when it saves.
        makeReadOnly(file);
        ide.Hub->SetModuleSaved(false);
        {
            TPromptScript script;
            script.Answer(mrOk);
            QVERIFY_THROWS_EXCEPTION(EAbort, module->Save());
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text, QStringLiteral("'%1' is a read-only file.").arg(file));
        }
        QCOMPARE(ReadText(file), QStringLiteral("on disk"));
        QVERIFY(module->IsModified());
        QVERIFY(!ide.Hub->ModuleSaved());
        // The refusal must come without leaving a numbered copy in __history.
        QVERIFY(!QDir(FFolder + QStringLiteral("/__history")).exists(QStringLiteral("locked.php.~1~")));

        // Opened read-only, the editor is read-only and saving says nothing.
        TSourceModule *again = nullptr;
        // The text is still modified, yet closing with true needs no scripted answer. The module
        // pointer must not be used afterwards, hence the second variable.
        ide.Hub->CloseModule(module, true);
        again = ide.Open(file);
        QVERIFY(again->FEditor->isReadOnly());
        // A read-only editor takes no typing, so the flag is set by hand to give Save something to
        // refuse.
        again->SetTextModified(true);
        TPromptScript none;
        QVERIFY_THROWS_EXCEPTION(EAbort, again->Save());
        QCOMPARE(none.Asked().size(), 0);
        // Gives the owner the write right back, so the file can be written again by a later run.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The save question is answered with Yes, the save then fails, and the EAbort has to pass
    // through CloseModule before anything is freed. Otherwise the user would lose the text they
    // had just asked to keep.
    void closingWithYesOnReadOnlyFileKeepsTheTab()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/locked2.php"), "on disk");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        module->FEditor->setText(QStringLiteral("unsaved work"));
        makeReadOnly(file);
        TPromptScript script;
        // The order matters: Yes answers the save question, OK the read-only message that follows
        // from it.
        script.Answer(mrYes).Answer(mrOk);
        QVERIFY_THROWS_EXCEPTION(EAbort, ide.Hub->CloseModule(module, false));
        QCOMPARE(ide.Hub->Modules().size(), 1);
        QCOMPARE(module->FEditor->text(), QStringLiteral("unsaved work"));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void renameOntoExistingFileIsRefused()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/rename/a.php"), "a");
        const QString other = testsupport::writeFile(FFolder + QStringLiteral("/rename/b.php"), "b");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        module->FEditor->setText(QStringLiteral("a2"));
        // A plain try block instead of the throwing macro, because the message text is checked
        // too.
        try {
            module->Rename(other);
            QFAIL("renaming onto an existing file must fail");
        } catch (const ESilentException &error) {
            QCOMPARE(error.Message(), QStringLiteral("Unable to rename '%1' to '%2'").arg(file, other));
        }
        QCOMPARE(module->FFileName, file);
        QCOMPARE(ReadText(other), QStringLiteral("b"));
        // Still "a" and not "a2": the refused rename has not saved the edited text on the way.
        QCOMPARE(ReadText(file), QStringLiteral("a"));
    }

    // The target lies in a folder that the test does not create, so Rename has to make it. Module
    // name, caption, tab and breakpoints must all follow the file.
    void renameMovesTheFile()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/rename2/a.php"), "a");
        const QString target = FFolder + QStringLiteral("/rename2/new folder/c.php");
        // Declared before the fixture and so destroyed after it: the hub holds this pointer for as
        // long as it lives.
        TTestBreakpoints breakpoints;
        THubFixture ide;
        ide.Hub->SetBreakpoints(&breakpoints);
        TSourceModule *module = ide.Open(file);
        module->Rename(target);
        QCOMPARE(module->FFileName, target);
        QCOMPARE(ReadText(target), QStringLiteral("a"));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(module->Caption(), QStringLiteral("c.php"));
        QCOMPARE(ide.Window->FTabs.TabText(0), QStringLiteral("c.php"));
        // A list of exactly one entry: the breakpoints are told once, with both full paths.
        QCOMPARE(breakpoints.FRenamed, QStringList{file + "->" + target});

        // Another letter case is another file here: a real rename.
        const QString upper = FFolder + QStringLiteral("/rename2/new folder/C.php");
        module->Rename(upper);
        QVERIFY(QFile::exists(upper));
        // Holds on a file system that tells letter cases apart; where c.php and C.php name one
        // file, the old name would still be found.
        QVERIFY(!QFile::exists(target));
    }

    // A plain file stands where the path needs a folder, so the target can be neither created nor
    // moved to. The module must keep its old name and caption, as the file is still there.
    void failedRenameKeepsTheOldName()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/rename3/a.php"), "a");
        const QString blocker = testsupport::writeFile(FFolder + QStringLiteral("/rename3/blocker"), "not a folder");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        bool failed = false;
        try {
            module->Rename(blocker + QStringLiteral("/x.php"));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(module->FFileName, file);
        QCOMPARE(module->Caption(), QStringLiteral("a.php"));
        QVERIFY(QFile::exists(file));
    }

    void revertRestoresTheDiskText()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/revert.php"), "disk text");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        module->FEditor->setText(QStringLiteral("typed"));
        module->RevertTo(file);
        QCOMPARE(module->FEditor->text(), QStringLiteral("disk text"));
        // Reverting counts as an edit, even though the text now equals the file, so the module
        // still has to be saved.
        QVERIFY(module->IsModified());
        QCOMPARE(module->FChangeTime, QFileInfo(file).lastModified());
        QCOMPARE(module->FFileName, file);
        module->Save();
        QCOMPARE(ReadText(file), QStringLiteral("disk text"));
    }

    // Views form a flat list under one master, and text, modified flag and numbering are followed
    // through edits, Save All and the closing of that master.
    void viewsShareTheText()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/views.php"), "shared");
        THubFixture ide;
        TSourceModule *master = ide.Open(file);
        ide.Hub->ActivateModule(master);
        ide.NewEditWindow();
        auto *second = qobject_cast<TSourceModule *>(master->NewEditWindow());
        auto *third = qobject_cast<TSourceModule *>(second->NewEditWindow());
        QVERIFY(second && third);
        QCOMPARE(second->FMasterView, master);
        // Made from the second view, but attached to the master: views do not nest.
        QCOMPARE(third->FMasterView, master);
        QCOMPARE(master->FViews, (QList<TModule *>{second, third}));
        QCOMPARE(master->ViewCaption(), QStringLiteral("views.php:1"));
        QCOMPARE(second->ViewCaption(), QStringLiteral("views.php:2"));
        QCOMPARE(third->ViewCaption(), QStringLiteral("views.php:3"));
        // A view belongs to an existing file; were it new, saving would ask for a name.
        QVERIFY(!second->FIsNew);

        // The caret of a fresh view stands at the start, so "shared" becomes "more shared". Typed
        // in the last view, the change shows in the master's text and flag.
        third->FEditor->insert(QStringLiteral("more "));
        QCOMPARE(master->FEditor->text(), QStringLiteral("more shared"));
        QVERIFY(master->IsModified());

        // Save All saves the file once and asks no name for a view.
        ide.Hub->SaveAll();
        // Save All is run again after this window is made current, since a second window was
        // opened above.
        ide.Window->MakeCurrent();
        ide.Hub->SaveAll();
        QVERIFY(ide.Base.FProposed.isEmpty());
        QCOMPARE(ReadText(file), QStringLiteral("more shared"));

        // Closing the master hands over to the first view.
        ide.Hub->CloseModule(master, true);
        // The numbers move up by one: views.php:2 becomes :1 and views.php:3 becomes :2.
        QCOMPARE(second->FMasterView, nullptr);
        QCOMPARE(third->FMasterView, second);
        QCOMPARE(second->FViews, QList<TModule *>{third});
        QCOMPARE(second->ViewCaption(), QStringLiteral("views.php:1"));
        QCOMPARE(third->ViewCaption(), QStringLiteral("views.php:2"));
        // The shared text has to outlive the editor it was first opened in.
        second->FEditor->insert(QStringLiteral("x"));
        QCOMPARE(third->FEditor->text(), QStringLiteral("xmore shared"));
    }

    // Asks the same modified text under different conditions to see when QuerySave speaks up, and
    // what No and Cancel lead to.
    void saveQuestionRules()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/ask.php"), "text");
        THubFixture ide;
        TSourceModule *master = ide.Open(file);
        ide.Hub->ActivateModule(master);
        auto *view = qobject_cast<TSourceModule *>(master->NewEditWindow());
        master->FEditor->insert(QStringLiteral("x"));
        // Has no answers; it is there to show that nothing was asked.
        TPromptScript none;
        view->QuerySave();    // a view is never asked
        master->QuerySave();  // a master with views is asked only while all close
        QCOMPARE(none.Asked().size(), 0);
        master->FClosingAll = true;
        {
            TPromptScript script;
            // No lets QuerySave return normally, so closing can go on without saving.
            script.Answer(mrNo);
            master->QuerySave();
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text, QStringLiteral("Save changes to ask.php?"));
            QCOMPARE(script.Asked().first().buttons, mbYesNoCancel);
        }
        master->FClosingAll = false;
        master->FCloseQuietly = true;
        // With its only view gone the master is asked even though FClosingAll is false again.
        ide.Hub->CloseModule(view, true);
        master->FCloseQuietly = false;
        {
            TPromptScript script;
            // Unlike No, Cancel throws EAbort, which stops whatever the caller was about to do.
            script.Answer(mrCancel);
            QVERIFY_THROWS_EXCEPTION(EAbort, master->QuerySave());
        }
    }

    void statusBarPanels()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/status.php"), "x");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        ide.Hub->ActivateModule(module);
        QCOMPARE(StatusPanelCount(ide.Window->FStatusBar), 5);
        // Another update must reuse or replace the panels; appending them would give ten.
        module->UpdateStatusBar();
        QCOMPARE(StatusPanelCount(ide.Window->FStatusBar), 5);
    }

    void fileLinesAndStamps()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/lines.php"), "one\ntwo");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        // Filled beforehand to tell a list left alone from one that was emptied.
        QStringList lines{QStringLiteral("unchanged")};
        module->GetFileLines(FFolder + QStringLiteral("/other.php"), lines);
        QCOMPARE(lines, QStringList{QStringLiteral("unchanged")});
        // The lines replace the old content: "one\ntwo" gives two entries and "unchanged" is gone.
        module->GetFileLines(file, lines);
        QCOMPARE(lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QCOMPARE(module->GetFileName(), file);
        QVERIFY(module->CanPrint());
        QVERIFY(!module->IsChangedOnDisk());
        // Changing rights touches neither the content nor the modification time, so only the
        // attributes can give the change away.
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        QVERIFY(module->IsChangedOnDisk());  // the attributes count too
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The gutter passes lines counted from 0 while breakpoints count from 1, so the click on 2 is
    // recorded as 3. The other two clicks leave no entry.
    void gutterClicksToggleBreakpoints()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/gutter.php"), "a\nb\nc\n");
        TTestBreakpoints breakpoints;
        THubFixture ide;
        ide.Hub->SetBreakpoints(&breakpoints);
        TSourceModule *module = ide.Open(file);
        QCOMPARE(breakpoints.FAttached, QList<TSourceModule *>{module});
        module->GutterClick(2, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
        module->GutterClick(1, Qt::RightButton, Qt::NoModifier, QPoint(10, 20));
        // Left button like the first click, but at x 26 instead of 10: too far right to count as a
        // breakpoint click.
        module->GutterClick(1, Qt::LeftButton, Qt::NoModifier, QPoint(26, 20));
        QCOMPARE(breakpoints.FToggled, QList<int>{3});
        ide.Hub->CloseModule(module, true);
        QCOMPARE(breakpoints.FDetached.size(), 1);
    }

    // An editor let go of no longer reaches the module, and closing lets go
    // of the editor before the views are freed: otherwise an event reaching
    // the module while the editor's destructor runs would call into a
    // half-destroyed editor.
    void closingUnhooksTheEditorFirst()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/unhook.php"), "a\nb\nc\n");
        TTestBreakpoints breakpoints;
        THubFixture ide;
        ide.Hub->SetBreakpoints(&breakpoints);
        TSourceModule *module = ide.Open(file);
        // Turns null by itself when the editor is destroyed, which the last check relies on.
        QPointer<TCodeEditor> editor = module->FEditor;
        QVERIFY(editor);
        // Sends a real mouse press near the top left, on the first line. sendEvent returns after
        // delivery, so the result can be checked at once.
        const auto clickGutter = [&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 2), QPointF(5, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(editor->viewport(), &press);
        };
        clickGutter();
        QCOMPARE(breakpoints.FToggled, QList<int>{1});

        // Only lets go of the editor; it stays alive, since the next lines still click and type in
        // it.
        module->SetEditor(nullptr);
        clickGutter();
        editor->setText(QStringLiteral("changed\n"));
        QCOMPARE(breakpoints.FToggled, QList<int>{1});
        QVERIFY(!module->IsTextModified());
        module->SetEditor(editor);
        clickGutter();
        // Exactly one entry more: hooking up again must not leave the click connected twice.
        QCOMPARE(breakpoints.FToggled, (QList<int>{1, 1}));

        // A child of the editor goes while the editor's destructor runs.
        bool editorGoing = false, letGo = false;
        auto *probe = new QObject(editor);
        connect(probe, &QObject::destroyed, this, [&] {
            editorGoing = true;
            letGo = module->FEditor.isNull();
        });
        module->FCloseQuietly = true;
        ide.Hub->CloseModule(module, true);
        // Proves that the probe ran; without it a false letGo could simply mean that the handler
        // was never called.
        QVERIFY(editorGoing);
        QVERIFY(letGo);
        QVERIFY(!editor);
    }

    void structureNodeJump()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/structure.php"),
                                                    "<?php\nclass A {\n  function f() {}\n}\n");
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        TStructureNodeData node;
        node.HasElement = true;
        node.Column = 3;
        node.Line = 3;
        module->GotoStructureNode(&node);
        // The first jump sets a mark and stores its number in the node, which is how a later jump
        // finds it again.
        QCOMPARE(node.Mark, TSourceModule::StructureMarkBase);
        QCOMPARE(module->FStructureMarkCount, 1);
        QCOMPARE(module->FEditor->CaretPos(), QPoint(2, 2));
        QCOMPARE(ide.Hub->GetActiveModule(), module);
        // Edits above move the mark; the node follows it.
        module->FEditor->SetCaretPos(QPoint(0, 0));
        module->GotoStructureNode(&node);
        // Still one: the second jump uses the node's mark and does not add another.
        QCOMPARE(module->FStructureMarkCount, 1);
    }

    // Switches between view 0 and view 1 and counts reloads: the first showing loads, a return
    // without changes does not, a return after an edit does.
    void historyViewRefreshesAfterChanges()
    {
        const QString file = testsupport::writeFile(FFolder + QStringLiteral("/history.php"), "h");
        TTestHistoryFrame *frame = nullptr;
        // The factory is static and so serves all modules, not just this one; the lambda keeps the
        // last frame for the checks.
        TSourceModule::SetHistoryFrameFactory([&frame](TSourceModule *, QWidget *parent) {
            frame = new TTestHistoryFrame(parent);
            return frame;
        });
        THubFixture ide;
        TSourceModule *module = ide.Open(file);
        ide.Hub->ActivateModule(module);
        ide.Hub->SetActiveViewIndex(1);
        QVERIFY(frame);
        QCOMPARE(frame->FFiles, QStringList{file});
        QCOMPARE(frame->FFile, file);
        QCOMPARE(frame->FRefreshes, 1);
        ide.Hub->SetActiveViewIndex(0);
        ide.Hub->SetActiveViewIndex(1);
        QCOMPARE(frame->FRefreshes, 1);  // nothing changed meanwhile
        // An unsaved edit is enough to make the next showing reload.
        module->FEditor->insert(QStringLiteral("x"));
        ide.Hub->SetActiveViewIndex(0);
        ide.Hub->SetActiveViewIndex(1);
        QCOMPARE(frame->FRefreshes, 2);
        // The lambda refers to a local variable, so the factory is removed before that variable
        // goes out of scope.
        TSourceModule::SetHistoryFrameFactory(nullptr);
    }
};

TESSALY_TEST(tst_modules)
#include "tst_modules.moc"
