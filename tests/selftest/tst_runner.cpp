// The self-test runner over suites of its own: listing, filtering, the
// selector, a test that raises in the middle of a suite, the results file
// rewritten before each test, and the exit status.

#include "tests/common/TestSupport.h"

#include "platform/Waiting.h"
#include "selftest/uAutoTest.h"
#include "selftest/uTestLog.h"
#include "selftest/uTestRunner.h"
#include "selftest/uTestSelector.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <QFile>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// Names of the test bodies that ran, in the order they ran. init() empties it before each test
// here, but run() does not, so two runs inside one test add up.
QStringList g_ran;
// The results file as it stood on disk while Test_One was running, read by that test itself. It is
// the one view of the file from the middle of a run.
QString g_resultsAtStart;

// A file that cannot be opened gives a null string, which compares equal to an empty one. Tests
// that expect text in the file therefore fail when it is missing.
QString readText(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Three tests with the raising one in the middle, so that Test_Three shows whether the run goes
// on. The names matter too: "Test_T" is part of Test_Two and Test_Three but not of Test_One.
class TSuiteA : public TBaseAutoTest
{
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class()
    {
        // The static local gives the suite one description at one address for the whole process.
        // Registration takes that address, and removing a suite from the list finds it by the same
        // pointer.
        static const TAutoTestClass c = MakeSuiteClass<TSuiteA>(
            "TSuiteA", {{"Test_One", &TSuiteA::Test_One}, {"Test_Two", &TSuiteA::Test_Two},
                        {"Test_Three", &TSuiteA::Test_Three}});
        return c;
    }
    const TAutoTestClass &SuiteClass() const override { return Class(); }
    void Test_One()
    {
        g_ran << QStringLiteral("One");
        g_resultsAtStart = readText(LogOutputFolder() + QStringLiteral("/testresults.txt"));
    }
    void Test_Two()
    {
        // Noted before the throw, so the name is in g_ran although the test never returns
        // normally.
        g_ran << QStringLiteral("Two");
        throw std::runtime_error("broken on purpose");
    }
    void Test_Three()
    {
        g_ran << QStringLiteral("Three");
        Check(true, QStringLiteral("never logged"));
    }
};

class TSuiteB : public TBaseAutoTest
{
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class()
    {
        static const TAutoTestClass c = MakeSuiteClass<TSuiteB>("TSuiteB", {{"Test_Four", &TSuiteB::Test_Four}});
        return c;
    }
    const TAutoTestClass &SuiteClass() const override { return Class(); }
    void Test_Four()
    {
        g_ran << QStringLiteral("Four");
        // The failed check is logged as an error and does not raise. With the exception of
        // Test_Two it makes the two errors the full run expects.
        Check(false, QStringLiteral("four failed"));
    }
};

// A test that opens a box nothing answers.
class TSuiteStuck : public TBaseAutoTest
{
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class()
    {
        static const TAutoTestClass c =
            MakeSuiteClass<TSuiteStuck>("TSuiteStuck", {{"Test_Unanswered", &TSuiteStuck::Test_Unanswered}});
        return c;
    }
    const TAutoTestClass &SuiteClass() const override { return Class(); }
    void Test_Unanswered()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Nobody answers"), QStringLiteral("Save?"),
                        QMessageBox::Yes | QMessageBox::No);
        // exec() blocks in its own event loop until something closes the box. The line after it
        // runs only then, so "Unanswered" in g_ran proves that the stuck test was let go and ran
        // to its end.
        box.exec();
        g_ran << QStringLiteral("Unanswered");
    }
};

QStringList messages()
{
    // Each record becomes its type, a blank and its text, for example "INFO Test
    // TSuiteA.Test_One". The tests compare these joined strings, so a record of the wrong type
    // fails as well as a wrong text.
    QStringList list;
    for (const TTestRecord *record : std::as_const(TestLog()->items))
        list << record->atype + u' ' + record->msg;
    return list;
}

}  // namespace

// A main window and a welcome page whose first load the test ends.
// A main form over a window of the test's own.
template <typename TWindow>
class TTestMainForm : public TMainFormIntf
{
public:
    QWidget *Window() override { return &FWindow; }
    void UpdateContentWindow(bool) override {}
    bool RegisterDropTarget(QWidget *) override { return true; }
    void UnregisterDropTarget(QWidget *) override {}
    // Held by value, so the window dies with the form. A test that gives the form to the hub has
    // to put the former main form back before this one goes out of scope.
    TWindow FWindow;
};
using TStartWindow = TTestMainForm<QWidget>;

// A main window whose close asks two questions in a row, each in a box
// made at the same place as the one before, as the IDE's questions are; a
// Cancel refuses the close.
class TAskingWindow : public QWidget
{
public:
    QStringList FAnswers;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        for (const char *question : {"Save changes to project Project1?", "Save changes to Unit1.php?"}) {
            const QMessageBox::StandardButton answer = ask(QString::fromLatin1(question));
            FAnswers << (answer == QMessageBox::No ? QStringLiteral("No")
                         : answer == QMessageBox::Yes ? QStringLiteral("Yes")
                                                       : QStringLiteral("Cancel"));
            // Everything but Yes and No refuses the close, a box that ended without a clicked
            // button included. The return skips the remaining questions, so FAnswers then ends
            // with "Cancel" and the window stays visible.
            if (answer != QMessageBox::No && answer != QMessageBox::Yes) {
                event->ignore();
                return;
            }
        }
        event->accept();
    }

private:
    QMessageBox::StandardButton ask(const QString &text)
    {
        // A local box is gone before the next question is asked, and the next may get the same
        // address. Code that closes such boxes cannot tell a new one from the last by its pointer
        // alone.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.exec();
        return box.standardButton(box.clickedButton());
    }
};


// The hub hands out its welcome page as a TModule, while the loading state belongs to the other
// base, hence both. FLoading starts true and holds the start back until the test clears it.
class TLoadingWelcomePage : public TModule, public TWelcomePageIntf
{
public:
    void SetupView() override {}
    void Navigate(const QString &) override {}
    QString BrowserURL() const override { return QString(); }
    QString AddressText() const override { return QString(); }
    void Home() override {}
    bool FirstPageLoading() const override { return FLoading; }
    bool FLoading = true;
};

// All runs share one process, and with it the log, the registered suites and the runner's timers.
// A test that changes any of these must undo it, since Qt Test calls the slots in declaration
// order and later ones count on the two suites registered at the start.
class tst_runner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Leaves just the suites registered here. Their order is the order of the listing and of
        // the selector's tree, where TSuiteB is item 1.
        RegisteredTests().clear();
        RegisterTest(&TSuiteA::Class());
        RegisterTest(&TSuiteB::Class());
    }

    void init()
    {
        // A new folder for each test; replacing the pointer deletes the former one with its files.
        // No test can read a results file left by the test before it.
        FFolder = std::make_unique<QTemporaryDir>();
        g_ran.clear();
        g_resultsAtStart.clear();
    }

    void listInDeclarationOrder()
    {
        run({"-selftest", "-list", "-silent", "-logoutput", FFolder->path()});
        QCOMPARE(messages(), (QStringList{"INFO Test TSuiteA.Test_One", "INFO Test TSuiteA.Test_Two",
                                          "INFO Test TSuiteA.Test_Three", "INFO Test TSuiteB.Test_Four"}));
        QVERIFY(g_ran.isEmpty());
        QCOMPARE(SelfTestExitStatus(0), 0);
    }

    void raisingTestDoesNotEndTheRun()
    {
        run({"-selftest", "-silent", "-logoutput", FFolder->path()});
        QCOMPARE(g_ran, (QStringList{"One", "Two", "Three", "Four"}));
        const QStringList log = messages();
        QVERIFY(log.contains("*ERROR* Test TSuiteA.Test_Two raised an exception: broken on purpose"));
        QVERIFY(log.contains("EXCEPTION Check exception details below"));
        QVERIFY(log.contains("*ERROR* four failed"));
        // The raise in Test_Two and the failed check in Test_Four. The EXCEPTION record with the
        // details does not count as a third error, and the exit status is 1, not the number of
        // errors.
        QCOMPARE(TestLog()->errorcount, 2);
        QCOMPARE(SelfTestExitStatus(0), 1);
        // The results file: rewritten before each test, and whole at the end.
        QVERIFY(g_resultsAtStart.contains("Executing test TSuiteA.Test_One"));
        QVERIFY(!g_resultsAtStart.contains("Test_Two"));
        const QString results = readText(FFolder->filePath("testresults.txt"));
        QVERIFY(results.startsWith("2 errors\n \n"));
        QVERIFY(results.contains("Executing test TSuiteB.Test_Four"));
    }

    void boxNothingAnswersIsClosedAndLogged()
    {
        RegisterTest(&TSuiteStuck::Class());
        SetStuckBoxLimit(300);
        run({"-selftest", "TSuiteStuck", "-silent", "-logoutput", FFolder->path()});
        // The limit and the list of suites are put back before the first comparison, because a
        // failing QCOMPARE leaves the method at once. A suite left registered would break the
        // selector test's counts of 2 suites and 4 tests.
        SetStuckBoxLimit(120000);
        RegisteredTests().removeAll(&TSuiteStuck::Class());
        QCOMPARE(g_ran, QStringList{"Unanswered"});
        const QStringList log = messages();
        QVERIFY2(std::any_of(log.begin(), log.end(),
                             [](const QString &line) {
                                 return line.startsWith("*ERROR* Test TSuiteStuck.Test_Unanswered: the box "
                                                        "\"Nobody answers\" stayed open for");
                             }),
                 qPrintable(log.join('\n')));
        QCOMPARE(SelfTestExitStatus(0), 1);
    }

    void filterIsACaseSensitiveSubstring()
    {
        run({"-selftest", "TSuiteA.Test_T", "-silent", "-logoutput", FFolder->path()});
        QCOMPARE(g_ran, (QStringList{"Two", "Three"}));
        run({"-selftest", "test_one", "-silent", "-logoutput", FFolder->path()});
        // Still the two names from the first run: "test_one" matches nothing in lower case, so
        // nothing was added. The file now says 0 errors, so the error of Test_Two did not carry
        // over into the second run.
        QVERIFY(g_ran.size() == 2);
        QCOMPARE(readText(FFolder->filePath("testresults.txt")), QStringLiteral("0 errors\n \n"));
        QCOMPARE(SelfTestExitStatus(0), 0);
    }

    void selectorRunsTheCheckedTests()
    {
        // Queued before run(), which does not come back until the selector is closed. The timer
        // fires inside the event loop running by then, perhaps before the selector is shown, hence
        // the wait for it.
        QTimer::singleShot(0, this, [] {
            WaitUntil([] { return TestSelector()->isVisible(); }, 10000);
            TfrmTestSelector *selector = TestSelector();
            QCOMPARE(selector->vtTests->topLevelItemCount(), 2);
            QCOMPARE(selector->toexecute.size(), 4);
            selector->CheckAll(false);
            QVERIFY(selector->toexecute.isEmpty());
            // Ticking the item in the tree must itself update toexecute. Item 1 is TSuiteB and its
            // child 0 is Test_Four, the one name expected in the list.
            selector->vtTests->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
            QCOMPARE(selector->toexecute, QStringList{"TSuiteB.Test_Four"});
            selector->accept();
        });
        run({"-selftest", "-select", "-silent", "-logoutput", FFolder->path()});
        QCOMPARE(g_ran, QStringList{"Four"});
    }

    void runWaitsForTheStartToFinish()
    {
        // Before the window is shown and drawn, while the welcome page loads
        // its first page and while a box is open, the start has not
        // finished; then it has.
        TIDEIntf *hub = ExistingIDEIntf();
        // Filled only when no hub exists yet. Being declared before the form and the welcome page,
        // it is destroyed after them.
        std::unique_ptr<TIDEIntf> own;
        if (!hub) {
            own = std::make_unique<TIDEIntf>();
            hub = own.get();
        }
        TStartWindow form;
        TMainFormIntf *formBefore = hub->MainForm();
        hub->SetMainForm(&form);
        TLoadingWelcomePage welcome;
        TModule *welcomeBefore = hub->WelcomePage();
        hub->SetWelcomePage(&welcome);
        TdmAutoTest runner;
        runner.tmTests->stop();
        QVERIFY(!runner.StartFinished());
        form.FWindow.resize(200, 100);
        form.FWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.FWindow));
        QVERIFY(WaitUntil([&form] { return form.FWindow.isVisible(); }, 5000));
        // Drawn now, at once: what still holds the start is the welcome page.
        form.FWindow.repaint();
        QVERIFY(!runner.StartFinished());
        welcome.FLoading = false;
        QVERIFY(WaitUntil([&runner] { return runner.StartFinished(); }, 5000));
        QDialog box(&form.FWindow);
        box.setModal(true);
        box.show();
        QVERIFY(WaitUntil([&box] { return QApplication::activeModalWidget() == &box; }, 5000));
        QVERIFY(!runner.StartFinished());
        box.close();
        QVERIFY(WaitUntil([&runner] { return runner.StartFinished(); }, 5000));
        hub->SetWelcomePage(welcomeBefore);
        hub->SetMainForm(formBefore);
    }

    void closeAtTheEndAnswersEveryQuestionNo()
    {
        // At the end of a silent run the IDE closes itself: every question
        // the close asks is answered No, also one that comes in a box at
        // the place of the box before it.
        TIDEIntf *hub = ExistingIDEIntf();
        std::unique_ptr<TIDEIntf> own;
        if (!hub) {
            own = std::make_unique<TIDEIntf>();
            hub = own.get();
        }
        TTestMainForm<TAskingWindow> form;
        TMainFormIntf *formBefore = hub->MainForm();
        hub->SetMainForm(&form);
        TdmAutoTest runner;
        runner.tmTests->stop();
        form.FWindow.resize(200, 100);
        form.FWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form.FWindow));
        runner.tmClose->setInterval(50);
        runner.tmClose->start();
        // Kept in a variable so that the timer is stopped and the former main form restored before
        // QVERIFY2 can leave the method. The wait also runs the events: the timer closes the
        // window, and the boxes open and get their answers inside it.
        const bool closed = WaitUntil([&form] { return !form.FWindow.isVisible(); }, 30000);
        runner.tmClose->stop();
        hub->SetMainForm(formBefore);
        QVERIFY2(closed, qPrintable(form.FWindow.FAnswers.join(u' ')));
        QCOMPARE(form.FWindow.FAnswers, (QStringList{QStringLiteral("No"), QStringLiteral("No")}));
    }

private:
    static void run(const QStringList &parameters)
    {
        // RunSelfTests takes no arguments, so this call has to come first with the parameters. A
        // failure here leaves only this helper, and the calling test goes on to its own checks.
        QVERIFY(IsSelfTestRun(parameters));
        dmAutoTest()->tmTests->stop();
        RunSelfTests();
        // The tests run to their end inside RunSelfTests. The close timer is stopped after it so
        // that it cannot close a window while later tests run.
        dmAutoTest()->tmClose->stop();
    }

    std::unique_ptr<QTemporaryDir> FFolder;
};

TESSALY_TEST(tst_runner)
#include "tst_runner.moc"
