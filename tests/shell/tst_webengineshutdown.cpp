// The web engine's helper processes end with the IDE: once a page was
// shown they run below the IDE's process, and the shutdown the main block
// calls at the end leaves none behind. The /proc reader finds a process's
// descendants by program name.

#include "tests/common/TestSupport.h"

#include "platform/ChildProcesses.h"
#include "shell/browser/uWebBrowser.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <QUrl>

class tst_webengineshutdown : public QObject
{
    Q_OBJECT

private slots:
    void descendantsByName();
    void helpersEndWithTheIDE();
};

void tst_webengineshutdown::descendantsByName()
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(sleeper.waitForStarted());
    const qint64 self = QCoreApplication::applicationPid();
    QVERIFY(DescendantProcesses(self, QStringLiteral("sleep")).contains(sleeper.processId()));
    QVERIFY(!DescendantProcesses(self, QStringLiteral("no-such-program")).contains(sleeper.processId()));
    const qint64 pid = sleeper.processId();
    QCOMPARE(EndProcesses({pid}, 5000), 0);
    QVERIFY(!ProcessAlive(pid));
    QTRY_COMPARE_WITH_TIMEOUT(sleeper.state(), QProcess::NotRunning, 5000);
}

void tst_webengineshutdown::helpersEndWithTheIDE()
{
    const qint64 self = QCoreApplication::applicationPid();
    const QString helper = QStringLiteral("QtWebEngineProcess");
    {
        TWebBrowser browser;
        browser.resize(300, 200);
        browser.show();
        const QString page = testsupport::writeFile(testsupport::sandboxDir() + "/tmp/page.html",
                                                    "<html><body>page</body></html>");
        browser.Navigate(QUrl::fromLocalFile(page).toString());
        QTRY_COMPARE_WITH_TIMEOUT(browser.ReadyState(), int(TWebBrowser::READYSTATE_COMPLETE), 30000);
        QVERIFY(!DescendantProcesses(self, helper).isEmpty());
    }
    ShutDownWebEngine();
    QVERIFY2(DescendantProcesses(self, helper).isEmpty(),
             qPrintable(QStringLiteral("%1 helpers left").arg(DescendantProcesses(self, helper).size())));
}

TESSALY_TEST(tst_webengineshutdown)
#include "tst_webengineshutdown.moc"
