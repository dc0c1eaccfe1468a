// The help browser window (needs the web engine): its place on the screen
// and the page titles in its caption.

#include "tests/common/TestSupport.h"

#include "shell/browser/uHelpBrowser.h"
#include "shell/browser/uWebBrowser.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QUrl>

class tst_toolwindowhelp : public QObject
{
    Q_OBJECT

private slots:
    void waitGivesUp();
    void opensAtRightEdgeAndKeepsPlace();
};

void tst_toolwindowhelp::waitGivesUp()
{
    // A browser that is never navigated never completes: the wait ends
    // after about the time given.
    TWebBrowser browser;
    QElapsedTimer t;
    t.start();
    QVERIFY(!WaitForBrowserReady(&browser, 100));
    QVERIFY(t.elapsed() >= 95);
    QVERIFY(t.elapsed() < 3000);
}

void tst_toolwindowhelp::opensAtRightEdgeAndKeepsPlace()
{
    const QString page = testsupport::writeFile(testsupport::sandboxDir() + "/tmp/help1.html",
                                                "<html><head><title>First topic</title></head>"
                                                "<body>Help</body></html>");
    const QString page2 = testsupport::writeFile(testsupport::sandboxDir() + "/tmp/help2.html",
                                                 "<html><head><title>Second topic</title></head>"
                                                 "<body>More</body></html>");
    OpenHelpBrowser(QUrl::fromLocalFile(page).toString());
    TfrmHelpBrowser *window = HelpBrowser();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The right third of the work area and 50 pixels more, full height: the
    // whole window, its frame and title bar included, so that the title bar
    // can be taken to move it.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place(QPoint(area.right() + 1 - area.width() / 3 - 50, area.top()), area.bottomRight());
    QTRY_COMPARE(window->frameGeometry(), place);
    QVERIFY(window->geometry() != window->frameGeometry());
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Corvane - Help Browser - First topic"), 20000);
    // The user moves it; a second request reuses it in its place.
    window->setGeometry(10, 20, 300, 200);
    window->browserKeyDown(27);
    QVERIFY(!window->isVisible());
    OpenHelpBrowser(QUrl::fromLocalFile(page2).toString());
    QCOMPARE(HelpBrowser(), window);
    QVERIFY(window->isVisible());
    QCOMPARE(window->geometry(), QRect(10, 20, 300, 200));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Corvane - Help Browser - Second topic"), 20000);
}

TESSALY_TEST(tst_toolwindowhelp)
#include "tst_toolwindowhelp.moc"
