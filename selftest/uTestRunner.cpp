#include "selftest/uTestRunner.h"

#include "platform/Waiting.h"
#include "selftest/uAutoTest.h"
#include "selftest/uSendKeys.h"
#include "selftest/uTestLog.h"
#include "selftest/uTestSelector.h"
#include "selftest/uTestStatus.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uConfigurationOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QHostAddress>
#include <QLocale>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

QStringList g_parameters;

// The tests type into and click on the IDE: its main window is the active
// one (the status window never takes the activation).
void activateMainWindow()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (TMainFormIntf *form = hub->MainForm()) {
            QWidget *window = form->Window();
            window->raise();
            window->activateWindow();
            WaitUntil([window] { return window->isActiveWindow(); }, 5000);
        }
}

QPointer<TdmAutoTest> g_dm;
// The tests of the run and their durations, in run order.
QList<QPair<QString, qint64>> g_durations;
QPointer<TfrmTestSelector> g_selector;
QPointer<TfrmTestStatus> g_status;
bool g_runRequested = false;
bool g_runFinished = false;

void showStatusWindow()
{
    g_status = new TfrmTestStatus;
    g_status->setAttribute(Qt::WA_DeleteOnClose, false);
    g_status->show();
    activateMainWindow();
}

void freeStatusWindow()
{
    delete g_status.data();
    g_status = nullptr;
}

void mainPass()
{
    for (const TAutoTestClass *suiteClass : std::as_const(RegisteredTests())) {
        std::unique_ptr<TBaseAutoTest> suite(suiteClass->Create(nullptr));
        suite->executeTests();
    }
}

}  // namespace

QList<const TAutoTestClass *> &RegisteredTests()
{
    static QList<const TAutoTestClass *> list;
    return list;
}

void RegisterTest(const TAutoTestClass *suiteClass)
{
    RegisteredTests().append(suiteClass);
}

void SetSelfTestParameters(const QStringList &parameters)
{
    g_parameters = parameters;
}

QString SelfTestParameter(int n)
{
    return g_parameters.value(n - 1);
}

int SelfTestParameterCount()
{
    return int(g_parameters.size());
}

bool IsRunnerOption(const QString &parameter)
{
    return parameter == QLatin1String("-list") || parameter == QLatin1String("-select") ||
           parameter == QLatin1String("-silent") || parameter == QLatin1String("-logoutput");
}

bool IsSelfTestRun(const QStringList &parameters)
{
    if (parameters.value(0) != QLatin1String("-selftest"))
        return false;
    SetSelfTestParameters(parameters);
    g_runRequested = true;
    if (!g_dm)
        g_dm = new TdmAutoTest(qApp);
    TestSelector();
    return true;
}

namespace {

// How often the runner looks whether the IDE's start has finished, and how
// long it waits for that at most before it runs all the same.
constexpr int kStartLookMs = 100;
constexpr qint64 kLongestStartMs = 60000;

}  // namespace

TdmAutoTest::TdmAutoTest(QObject *owner) : QObject(owner)
{
    tmTests = new QTimer(this);
    tmTests->setInterval(kStartLookMs);
    tmClose = new QTimer(this);
    tmClose->setInterval(2000);
    connect(tmTests, &QTimer::timeout, this, &TdmAutoTest::tmTestsTimer);
    connect(tmClose, &QTimer::timeout, this, &TdmAutoTest::tmCloseTimer);
    FWaiting.start();
    tmTests->start();
    WatchPaint();
}

void TdmAutoTest::WatchPaint()
{
    if (FWatchingPaint)
        return;
    TIDEIntf *hub = ExistingIDEIntf();
    TMainFormIntf *form = hub ? hub->MainForm() : nullptr;
    if (QWidget *window = form ? form->Window() : nullptr) {
        FWatchingPaint = true;
        window->installEventFilter(this);
        // Drawn already when the watch came late: it is drawn again.
        if (window->isVisible())
            window->update();
    }
}

bool TdmAutoTest::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        FPainted = true;
        watched->removeEventFilter(this);
    }
    return QObject::eventFilter(watched, event);
}

bool TdmAutoTest::StartFinished()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TMainFormIntf *form = hub ? hub->MainForm() : nullptr;
    QWidget *window = form ? form->Window() : nullptr;
    if (!window || !window->isVisible())
        return false;
    WatchPaint();
    // The window has been drawn, no box waits for an answer, and the
    // welcome page has made its web engine and shown its first page.
    if (!FPainted || QApplication::activeModalWidget())
        return false;
    const auto *welcome = dynamic_cast<const TWelcomePageIntf *>(hub->WelcomePage());
    return !welcome || !welcome->FirstPageLoading();
}

void TdmAutoTest::tmTestsTimer()
{
    // The run begins once the start has finished and the IDE has stayed
    // idle for one more look (two looks in a row find it finished).
    const bool finished = StartFinished();
    FFinishedLooks = finished ? FFinishedLooks + 1 : 0;
    const bool overdue = FWaiting.elapsed() >= kLongestStartMs;
    if (FFinishedLooks < 2 && !overdue)
        return;
    if (overdue && FFinishedLooks < 2)
        qWarning("self-test run: the IDE's start did not finish within %lld ms; the run begins all the same",
                 kLongestStartMs);
    tmTests->stop();
    RunSelfTests();
}

void TdmAutoTest::tmCloseTimer()
{
    // Something a test left open would keep the IDE from closing: a
    // question is answered No by its own button (a key may miss a box
    // that is not yet the active window, and the box's Cancel would refuse
    // the close); any other box gets the key N first, and is closed the
    // next time round.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            if (QAbstractButton *no = box->button(QMessageBox::No)) {
                FLastModal = nullptr;
                no->click();
                return;
            }
        if (modal == FLastModal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        } else {
            FLastModal = modal;
            PressKeyN();
        }
        return;
    }
    FLastModal = nullptr;
    // Closed from the event loop, not from inside this timer's slot: the
    // close may ask questions (a file a test left modified), and while the
    // slot runs this timer cannot fire again to answer them.
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (TMainFormIntf *form = hub->MainForm())
            QMetaObject::invokeMethod(form->Window(), &QWidget::close, Qt::QueuedConnection);
}

TdmAutoTest *dmAutoTest()
{
    return g_dm;
}

TfrmTestSelector *TestSelector()
{
    if (!g_selector)
        g_selector = new TfrmTestSelector;
    return g_selector;
}

TfrmTestStatus *TestStatusForm()
{
    return g_status;
}

QString DefaultLogOutputFolder()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QString name = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(now.time(), QLocale::LongFormat);
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(' '), QLatin1Char(':')})
        name.replace(c, QLatin1Char('_'));
    return QCoreApplication::applicationDirPath() + QStringLiteral("/logoutput/") + name;
}

void RecordTestException(const QString &test, const QString &text)
{
    LogError(QStringLiteral("Test %1 raised an exception: %2").arg(test, text));
    try {
        TestLog()->AddException(QStringLiteral("%1\n%2").arg(test, text));
    } catch (const std::exception &) {
        // The error entry above stays; the text could not be kept.
    }
}

void RecordTestDuration(const QString &test, qint64 ms)
{
    const TWaitAccount account = TakeWaitAccount();
    QString line = QStringLiteral("%1 took %2 ms (fixed waits %3 ms").arg(test).arg(ms).arg(account.FixedMs);
    if (account.RanOut > 0)
        line += QStringLiteral("; %1 condition waits ran out: %2 ms").arg(account.RanOut).arg(account.RanOutMs);
    line += QLatin1Char(')');
    g_durations.append({line, ms});
    LogMessage(QStringLiteral("Test ") + line);
}

int SelfTestServerPort()
{
    // Free now; another program may take it before the server listens,
    // which the server's start meets and answers with another one.
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

void UseSelfTestServerPorts()
{
    const int serverPort = SelfTestServerPort();
    if (serverPort == 0)
        return;
    const QString category = QStringLiteral("Web Server");
    SetStringOption(category, QStringLiteral("Port"), QString::number(serverPort));
    // Port 0: the debugger listens on a port the system gives it, and the
    // server's php.ini names that port; nobody can take it in between.
    SetStringOption(category, QStringLiteral("DebuggerPort"), QStringLiteral("0"));
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (hub->OptionHooks().SetDebuggerPort)
            hub->OptionHooks().SetDebuggerPort(QStringLiteral("0"));
    // The web server cannot tell which port it got: a port taken before it
    // listens is replaced and the start tried again.
    if (BasePersonality && BasePersonality->LocalServer)
        BasePersonality->LocalServer->AnotherServerPort = &SelfTestServerPort;
}

namespace {

// The ten slowest tests of the run, slowest first.
void logSlowestTests()
{
    if (g_durations.isEmpty())
        return;
    QList<QPair<QString, qint64>> slowest = g_durations;
    std::stable_sort(slowest.begin(), slowest.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    qint64 total = 0;
    for (const auto &entry : std::as_const(g_durations))
        total += entry.second;
    LogMessage(QStringLiteral("The slowest tests of %1 (%2 ms in all):").arg(g_durations.size()).arg(total));
    for (int i = 0; i < qMin(10, int(slowest.size())); ++i)
        LogMessage(QStringLiteral("Slowest %1: %2").arg(i + 1).arg(slowest[i].first));
}

}  // namespace

void RunSelfTests()
{
    g_durations.clear();
    SetKeyErrorHandler([](const QString &text) { LogError(text); });
    // 1. The log folder.
    QString folder = DefaultLogOutputFolder();
    for (int n = 2; n <= 4; ++n)
        if (SelfTestParameter(n) == QLatin1String("-logoutput")) {
            folder = SelfTestParameter(n + 1);
            break;
        }
    // An empty "-logoutput" logs beside the program, as without one.
    if (folder.isEmpty())
        folder = DefaultLogOutputFolder();
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    SetLogOutputFolder(folder);
    // 2. and 3.
    TestLog()->clear();
    Check(QDir().mkpath(folder), QStringLiteral("Cannot create output folder for logs ") + folder);
    const QString p2 = SelfTestParameter(2);
    const bool selecting = p2 == QLatin1String("-select");
    UseSelfTestServerPorts();
    // The tests type into and click on the IDE: its main window is the
    // active one.
    if (TIDEIntf *hub = ExistingIDEIntf())
        if (TMainFormIntf *form = hub->MainForm()) {
            QWidget *window = form->Window();
            window->raise();
            window->activateWindow();
            WaitUntil([window] { return window->isActiveWindow(); }, 5000);
        }
    try {
        // 4. and 5.
        if (!selecting)
            showStatusWindow();
        else
            activateMainWindow();
        mainPass();
        // 6.
        if (selecting) {
            if (TestSelector()->exec() == QDialog::Accepted) {
                TestSelector()->firstpass = false;
                showStatusWindow();
                mainPass();
            }
        }
    } catch (const std::exception &error) {
        RecordTestException(QStringLiteral("run"), QString::fromUtf8(error.what()));
    } catch (...) {
        RecordTestException(QStringLiteral("run"), QStringLiteral("unknown exception"));
    }
    // 7. The end.
    freeStatusWindow();
    logSlowestTests();
    try {
        TestLog()->saveresults();
        g_runFinished = true;
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
    SetKeyErrorHandler(nullptr);
    if (p2 == QLatin1String("-silent") || SelfTestParameter(3) == QLatin1String("-silent")) {
        if (g_dm)
            g_dm->tmClose->start();
    } else {
        TestLog()->showresults();
    }
}

int SelfTestExitStatus(int eventLoopResult)
{
    if (!g_runRequested)
        return eventLoopResult;
    return g_runFinished && TestLog()->errorcount == 0 ? 0 : 1;
}
