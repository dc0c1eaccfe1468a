#pragma once
// The self-test runner. Started with "-selftest" first on the command line,
// the IDE starts as usual and, once its start has finished (main window
// shown and drawn, the welcome page's first page loaded), runs the
// registered suites inside its own process: every test, the
// tests whose "Suite.Test" name contains a filter, or those chosen in the
// selector ("-select"); "-list" only logs their names. The log goes to
// "-logoutput <folder>" or a folder named after the time beside the
// program; "-silent" closes the IDE at the end instead of showing the log.

#include <QElapsedTimer>
#include <QPointer>
#include <QList>
#include <QObject>
#include <QStringList>

class QTimer;
class TfrmTestSelector;
class TfrmTestStatus;
struct TAutoTestClass;

// Suites in registration order.
QList<const TAutoTestClass *> &RegisteredTests();
void RegisterTest(const TAutoTestClass *suiteClass);

// The command line of the run; parameter 1 is "-selftest".
void SetSelfTestParameters(const QStringList &parameters);
QString SelfTestParameter(int n);
int SelfTestParameterCount();
// "-list", "-select", "-silent" and "-logoutput" are no filter.
bool IsRunnerOption(const QString &parameter);

// Whether this is a self-test start; when it is, the timer that starts the
// run once the start has finished is running and the selector exists.
bool IsSelfTestRun(const QStringList &parameters);

// The two timers of a run. tmTests looks every 100 ms whether the IDE's
// start has finished and starts the run once two looks in a row find it so
// (at the latest a minute after the first showing); tmClose closes the IDE
// after a silent run.
class TdmAutoTest : public QObject
{
    Q_OBJECT
public:
    explicit TdmAutoTest(QObject *owner = nullptr);
    QTimer *tmTests;
    QTimer *tmClose;
    void tmTestsTimer();
    void tmCloseTimer();
    // The main window shown and drawn, no modal box open, and the welcome
    // page's first page loaded when the page is in view.
    bool StartFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void WatchPaint();
    // The box the last look found: a box destroyed meanwhile leaves it
    // null, so a new box at the same address is a new box.
    QPointer<QWidget> FLastModal;
    QElapsedTimer FWaiting;
    int FFinishedLooks = 0;
    bool FWatchingPaint = false;
    bool FPainted = false;
};

TdmAutoTest *dmAutoTest();
TfrmTestSelector *TestSelector();
// The status window while it is shown, else null.
TfrmTestStatus *TestStatusForm();

// One whole run.
void RunSelfTests();
// Runs on one machine never meet: a run's local web server listens on a
// loopback port free when chosen (SelfTestServerPort; a port taken before
// the server listens is replaced at the start) and its debugger on a port
// the system gives it, which the server's php.ini then names.
void UseSelfTestServerPorts();
int SelfTestServerPort();
// The folder a run logs to when no "-logoutput" is given.
QString DefaultLogOutputFolder();
// An exception that left a test: an error naming the test, the text in
// an exception side file.
void RecordTestException(const QString &test, const QString &text);
// How long a test took, logged after it ("Test Suite.Test took N ms (fixed
// waits F ms)", and the condition waits that ran out, when any did); the
// end of a run logs the ten slowest of the run.
void RecordTestDuration(const QString &test, qint64 ms);
// What the program returns: the event loop's result when no run was asked
// for, else 0 for a finished run without errors and 1 otherwise.
int SelfTestExitStatus(int eventLoopResult);
