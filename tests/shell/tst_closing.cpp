// Closing module tabs: the save questions (asked while everything is still
// whole, over the file they name; Cancel ends the whole operation
// silently), which tab becomes
// active, views shown in several edit windows, the welcome page and the
// tabs opened while debugging.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Welcome page for the tests that shows nothing: Navigate only stores the URL and Home only
// counts, so a test can read back which calls the hub made on it. It is both a TModule, and so
// gets a tab, and a TWelcomePageIntf.
class TTestWelcomePage : public TModule, public TWelcomePageIntf
{
    Q_OBJECT
public:
    void SetupView() override { SetCaption(QStringLiteral("Welcome Page")); }
    void Navigate(const QString &url) override { FURL = url; }
    QString BrowserURL() const override { return FURL; }
    QString AddressText() const override { return FURL; }
    void Home() override { ++FHomes; }
    bool FirstPageLoading() const override { return false; }
    QString FURL = QStringLiteral("qvx:/default.htm");
    int FHomes = 0;
};

// Reports a paused session for its whole life, also after the hub has asked for a stop.
// debugSessionQuestion therefore counts the stops in ide.Base.FStops instead of looking at this
// state.
class TTestDebugSession : public TDebugSessionLink
{
public:
    bool IsDebugging() const override { return true; }
    bool IsPaused() const override { return true; }
};

// Answers every question with Yes and notes which module was active then.
class TActiveModuleRecorder : public TPromptService
{
public:
    // Installs itself and keeps what SetPromptService returns. FPrevious is initialised before the
    // lists declared below it, so no question may arrive until the constructor has finished.
    explicit TActiveModuleRecorder(TIDEIntf *hub)
        : FHub(hub),
          FPrevious(SetPromptService(this))
    {
    }
    // Puts the earlier service back, so recorders and other prompt services must be destroyed in
    // the reverse order of their creation; the tests do this with blocks.
    ~TActiveModuleRecorder() override { SetPromptService(FPrevious); }
    TModalResult MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        FTexts << text;
        // Taken at the moment of the question, because the active tab may differ again once the
        // close goes on. After a close these pointers are fit for comparing addresses, not for
        // calling.
        FActive << FHub->GetActiveModule();
        // Names outlive the modules: a failed comparison after a close
        // prints them, never a deleted module.
        FActiveNames << (FActive.last() ? QFileInfo(FActive.last()->GetFileName()).fileName() : QString());
        // No lets the close continue without saving, so a run of several questions reaches its end
        // and each one gets recorded.
        return mrNo;
    }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }

    TIDEIntf *FHub;
    TPromptService *FPrevious;
    QStringList FTexts;
    QList<TModule *> FActive;
    QStringList FActiveNames;
};

}  // namespace

// Each test builds its own THubFixture, so modules, tabs and windows do not carry over from one
// test to the next. What they share is FFolder; the files in it are written again by the test that
// opens them.
class tst_closing : public QObject
{
    Q_OBJECT

    QString FFolder;

    // Writes and opens prefix1.php to prefix3.php with the contents 1, 2 and 3. The result is in
    // opening order, so modules[0] belongs to the file numbered 1; the tests rely on that when
    // they name a tab or a question.
    QList<TSourceModule *> openThree(THubFixture &ide, const QString &prefix)
    {
        QList<TSourceModule *> modules;
        for (int i = 1; i <= 3; ++i)
            modules << ide.Open(testsupport::writeFile(
                FFolder + QStringLiteral("/%1%2.php").arg(prefix).arg(i), QByteArray::number(i)));
        return modules;
    }

private slots:
    void initTestCase()
    {
        PrepareOptions();
        FFolder = TestFolder(QStringLiteral("closing"));
    }

    void closeAllYesThenCancelKeepsBoth()
    {
        THubFixture ide;
        const QString a = testsupport::writeFile(FFolder + QStringLiteral("/a.php"), "a");
        const QString b = testsupport::writeFile(FFolder + QStringLiteral("/b.php"), "b");
        TSourceModule *moduleA = ide.Open(a);
        TSourceModule *moduleB = ide.Open(b);
        moduleA->FEditor->setText(QStringLiteral("a changed"));
        moduleB->FEditor->setText(QStringLiteral("b changed"));
        TPromptScript script;
        // The answers are used in the order of the questions: Yes goes to b.php, Cancel to a.php.
        script.Answer(mrYes).Answer(mrCancel);
        QVERIFY_THROWS_EXCEPTION(EAbort, ide.Hub->CloseAllModules());
        // Newest first: b was asked first and saved.
        QCOMPARE(script.Asked().size(), 2);
        QCOMPARE(script.Asked()[0].text, QStringLiteral("Save changes to b.php?"));
        QCOMPARE(script.Asked()[1].text, QStringLiteral("Save changes to a.php?"));
        // The Yes took effect before the Cancel came, and the Cancel does not take it back: b is
        // on disk and unmodified, while a keeps its old file and its unsaved text. Both tabs stay
        // open.
        QCOMPARE(ReadText(b), QStringLiteral("b changed"));
        QCOMPARE(ReadText(a), QStringLiteral("a"));
        QCOMPARE(ide.Hub->Modules().size(), 2);
        QCOMPARE(ide.Window->FTabs.TabCount(), 2);
        // The closing mark must be gone after the abort, or later closes would find the module
        // still in the middle of a Close All.
        QVERIFY(!moduleA->FClosingAll);
        QVERIFY(moduleA->IsModified());
        QVERIFY(!moduleB->IsModified());
    }

    void closeAllAsksOnceForAFileInThreeViews()
    {
        THubFixture ide;
        TSourceModule *master = ide.Open(testsupport::writeFile(FFolder + QStringLiteral("/three.php"), "3"));
        // The order matters: a view is made right after its edit window, so that the file ends up
        // in three windows. The third view is made from the second one, which checks that a view
        // of a view still counts as the same file.
        ide.Hub->ActivateModule(master);
        TTestEditWindow *second = ide.NewEditWindow();
        TModule *view2 = master->NewEditWindow();
        TTestEditWindow *third = ide.NewEditWindow();
        TModule *view3 = view2->NewEditWindow();
        Q_UNUSED(view3);
        ide.Window->MakeCurrent();
        master->FEditor->insert(QStringLiteral("x"));
        TPromptScript script;
        script.Answer(mrNo);
        ide.Hub->CloseAllModules();
        // The three views share one text, so a single No has to be enough; the script holds no
        // second answer.
        QCOMPARE(script.Asked().size(), 1);
        QVERIFY(ide.Hub->Modules().isEmpty());
        QVERIFY(!ide.MainForm.FContentShown);
        // The secondary windows emptied and were asked to close.
        QCOMPARE(second->FCloseRequests, 1);
        QCOMPARE(third->FCloseRequests, 1);
        QCOMPARE(ide.Hub->CurrentEditWindow(), ide.Window.get());
    }

    void cancelInASingleCloseKeepsTheModuleWorking()
    {
        THubFixture ide;
        TSourceModule *module = ide.Open(testsupport::writeFile(FFolder + QStringLiteral("/keep.php"), "k"));
        module->FEditor->insert(QStringLiteral("x"));
        {
            TPromptScript script;
            script.Answer(mrCancel);
            QVERIFY_THROWS_EXCEPTION(EAbort, ide.Hub->CloseModule(module, false));
        }
        QCOMPARE(ide.Window->FTabs.TabCount(), 1);
        QCOMPARE(ide.Hub->GetActiveModule(), module);
        QVERIFY(!module->FCloseQuietly);
        const int repaints = ide.Window->FTabs.FRepaints;
        // Disarms the delayed call first, so that finding it armed two lines later can only come
        // from the new edit. That proves the module still reports its changes to the hub after the
        // cancelled close.
        ide.Hub->StopDelayedCall();
        module->FEditor->insert(QStringLiteral("y"));
        QVERIFY(ide.Hub->IsDelayedCallArmed());
        module->Save();
        // The count was taken before the insert, so a repaint caused by the edit or by the save
        // satisfies this.
        QVERIFY(ide.Window->FTabs.FRepaints > repaints);
        QVERIFY(!module->IsModified());
    }

    void tabActivatedAfterClosing()
    {
        THubFixture ide;
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("t"));
        // The tab left of the closed one becomes active, and for the first tab its successor.
        // Closing index 0 of t1, t2, t3 gives t2; closing t4 at index 2 of t2, t3, t4 gives t3.
        ide.Hub->CloseModule(modules[0], false);
        QCOMPARE(ide.Hub->GetActiveModule(), modules[1]);  // the new first tab
        TSourceModule *fourth = ide.Open(testsupport::writeFile(FFolder + QStringLiteral("/t4.php"), "4"));
        ide.Hub->CloseModule(fourth, false);
        QCOMPARE(ide.Hub->GetActiveModule(), modules[2]);  // the tab to its left
        ide.Hub->CloseModule(modules[2], false);
        ide.Hub->CloseModule(modules[1], false);
        QCOMPARE(ide.Hub->GetActiveModule(), nullptr);
        QVERIFY(!ide.MainForm.FContentShown);
        QCOMPARE(ide.Window->FCloseRequests, 0);  // the main edit window stays
    }

    void modifiedTabIsShownBeforeTheQuestion()
    {
        THubFixture ide;
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("m"));
        // Another tab is put in front first, so finding modules[0] active during the question can
        // only be the work of CloseModule.
        ide.Hub->ActivateModule(modules[2]);
        modules[0]->FEditor->insert(QStringLiteral("x"));
        TActiveModuleRecorder recorder(ide.Hub.get());
        ide.Hub->CloseModule(modules[0], false);
        QCOMPARE(recorder.FTexts, QStringList{QStringLiteral("Save changes to m1.php?")});
        QCOMPARE(recorder.FActive.first(), modules[0]);
        QCOMPARE(ide.Window->FTabs.TabCount(), 2);
    }

    // Close All (and so Exit) asks each question over the file it names;
    // after a Cancel the tab shown before is shown again.
    void closeAllShowsEachFileItAsksAbout()
    {
        THubFixture ide;
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("q"));
        modules[0]->FEditor->insert(QStringLiteral("x"));
        modules[1]->FEditor->insert(QStringLiteral("y"));
        // The unmodified third file is in front, so neither question would be over its own file
        // unless Close All switched tabs for it.
        ide.Hub->ActivateModule(modules[2]);
        {
            TActiveModuleRecorder recorder(ide.Hub.get());
            ide.Hub->CloseAllModules();
            QCOMPARE(recorder.FTexts,
                     (QStringList{QStringLiteral("Save changes to q2.php?"), QStringLiteral("Save changes to q1.php?")}));
            QCOMPARE(recorder.FActiveNames, (QStringList{QStringLiteral("q2.php"), QStringLiteral("q1.php")}));
        }
        QVERIFY(ide.Hub->Modules().isEmpty());

        // The earlier pointers are replaced because their modules were closed above; the second
        // half needs three open tabs again.
        modules = openThree(ide, QStringLiteral("r"));
        modules[0]->FEditor->insert(QStringLiteral("x"));
        ide.Hub->ActivateModule(modules[2]);
        TPromptScript script;
        script.Answer(mrCancel);
        QVERIFY_THROWS_EXCEPTION(EAbort, ide.Hub->CloseAllModules());
        // The question was over r1.php, so the tab in front before has to be restored by the abort
        // itself.
        QCOMPARE(ide.Hub->GetActiveModule(), modules[2]);
        QCOMPARE(ide.Window->FTabs.TabCount(), 3);
    }

    void closeAllOtherKeepsTheChosenTabAndTheWelcomePage()
    {
        THubFixture ide;
        ide.Hub->SetWelcomePageClass(ModuleClass<TTestWelcomePage>());
        ide.Hub->CreateWelcomePage();
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("o"));
        ide.Hub->MoveWelcomePageFirst();
        ide.Hub->CloseAllOther(modules[1]);
        QCOMPARE(ide.Hub->Modules().size(), 2);
        QVERIFY(ide.Hub->Modules().contains(ide.Hub->WelcomePage()));
        QVERIFY(ide.Hub->Modules().contains(modules[1]));
        QCOMPARE(ide.Hub->GetActiveModule(), modules[1]);
        // True because of the remaining source file; with the welcome page alone the same call is
        // false further down.
        QVERIFY(ide.Hub->HasActiveProjectOrModule());

        // Close All leaves the welcome page and sends it home.
        ide.Hub->CloseAll();
        QCOMPARE(ide.Hub->Modules().size(), 1);
        // The cast holds because the hub was given this very class for its welcome page. A count
        // of 1 after both calls also shows that CloseAllOther did not send the page home.
        QCOMPARE(static_cast<TTestWelcomePage *>(ide.Hub->WelcomePage())->FHomes, 1);
        QVERIFY(!ide.Hub->HasActiveProjectOrModule());
        QCOMPARE(ide.Hub->GetActiveModule(), ide.Hub->WelcomePage());
    }

    void modulesOpenedWhileDebuggingCloseWithoutQuestion()
    {
        THubFixture ide;
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("d"));
        modules[0]->FOpenedWhileDebugging = true;
        modules[2]->FOpenedWhileDebugging = true;
        // Even a changed text is dropped without asking when its tab was opened while debugging.
        // The script has no answers, and the count below proves that none was wanted.
        modules[2]->FEditor->insert(QStringLiteral("changed"));
        TPromptScript none;
        ide.Hub->CloseModulesOpenedWhileDebugging();
        QCOMPARE(none.Asked().size(), 0);
        QCOMPARE(ide.Hub->Modules(), QList<TModule *>{modules[1]});
        QCOMPARE(ide.Hub->GetActiveModule(), modules[1]);
    }

    void closingOneWindowOfAFileDoesNotAsk()
    {
        THubFixture ide;
        TSourceModule *master = ide.Open(testsupport::writeFile(FFolder + QStringLiteral("/two.php"), "2"));
        ide.Hub->ActivateModule(master);
        TTestEditWindow *second = ide.NewEditWindow();
        TModule *view = master->NewEditWindow();
        master->FEditor->insert(QStringLiteral("x"));
        TPromptScript none;
        // Closes the view in the second window while the master stays open in the first. The text
        // lives on there, still modified, so there is nothing to ask about yet.
        ide.Hub->CloseEditWindowModules();
        QCOMPARE(none.Asked().size(), 0);
        QVERIFY(!ide.Hub->Modules().contains(view));
        QCOMPARE(second->FCloseRequests, 1);
        QVERIFY(master->FViews.isEmpty());
        QVERIFY(master->IsModified());
    }

    void debugSessionQuestion()
    {
        // Declared before the fixture and so destroyed after it: the hub is handed a pointer to
        // this session and must not outlive it.
        TTestDebugSession debug;
        THubFixture ide;
        ide.Hub->SetDebugSession(&debug);
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("s"));
        {
            TPromptScript script;
            script.Answer(mrCancel);
            QVERIFY_THROWS_EXCEPTION(EAbort, ide.Hub->CloseAll());
            QCOMPARE(script.Asked().size(), 1);
            QCOMPARE(script.Asked().first().text,
                     QStringLiteral("This current debug session must end before the requested operation can "
                                    "complete.\n\nStop debugging now?"));
            QCOMPARE(script.Asked().first().type, mtConfirmation);
        }
        QCOMPARE(ide.Hub->Modules().size(), 3);
        // Cancel must stop the operation before anything happens: no module closed and no stop
        // requested.
        QCOMPARE(ide.Base.FStops, 0);
        {
            TPromptScript script;
            script.Answer(mrYes);
            ide.Hub->CloseAll();
        }
        QCOMPARE(ide.Base.FStops, 1);
        QVERIFY(ide.Hub->Modules().isEmpty());
    }

    void welcomePageAndTabOrder()
    {
        THubFixture ide;
        ide.Hub->SetWelcomePageClass(ModuleClass<TTestWelcomePage>());
        QList<TSourceModule *> modules = openThree(ide, QStringLiteral("w"));
        // No welcome page exists yet, since only its class was set; this call creates it, behind
        // the three files at index 3.
        ide.Hub->ShowInWelcomeBrowser(QStringLiteral("qvx:/news.htm"));
        QCOMPARE(ide.Hub->GetActiveModule(), ide.Hub->WelcomePage());
        QCOMPARE(ide.Hub->GetWelcomeBrowserURL(), QStringLiteral("qvx:/news.htm"));
        QCOMPARE(ide.Hub->WelcomePage()->PageIndex(), 3);
        ide.Hub->MoveWelcomePageFirst();
        QCOMPARE(ide.Hub->WelcomePage()->PageIndex(), 0);
        QCOMPARE(ide.Window->FTabs.TabModule(0), ide.Hub->WelcomePage());
        // The page trades places with the first tab: w1, w2, w3, welcome becomes welcome, w2, w3,
        // w1. A plain shift would have left w3 here. The tab bar and FPages have to change
        // together, or a tab would show the wrong page.
        QCOMPARE(ide.Window->FTabs.TabModule(3), modules[0]);
        QCOMPARE(ide.Window->FPages->widget(3), modules[0]);
        QCOMPARE(ide.Hub->GetActiveModule(), ide.Hub->WelcomePage());
        ide.Hub->CloseAllModules();
        // The page that survives is the welcome page, which CloseAllModules leaves open.
        QCOMPARE(ide.Hub->Modules().size(), 1);
    }
};

TESSALY_TEST(tst_closing)
#include "tst_closing.moc"
