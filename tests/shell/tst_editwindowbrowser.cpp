// The edit window's hidden browser that lays out help pages: a ready page
// is measured (at least 200 pixels wide) before the page-ready callback
// runs, and a skipped page only clears the skip flag.

#include "tests/common/TestSupport.h"

#include "shell/mainwindow/uEditWindow.h"
#include "shell/browser/uWebBrowser.h"

#include <QTest>
#include <QUrl>

class tst_editwindowbrowser : public QObject
{
    Q_OBJECT

private slots:
    void measuresPages();
};

void tst_editwindowbrowser::measuresPages()
{
    TEditWindow window;
    window.resize(800, 600);
    window.show();
    TWebBrowser *browser = window.Browser();
    QVERIFY(browser);
    QCOMPARE(window.Browser(), browser);
    int ready = 0;
    window.FPageReady = [&](TWebBrowser *sender) {
        QCOMPARE(sender, browser);
        ++ready;
    };
    const QString narrow = testsupport::writeFile(
        testsupport::sandboxDir() + "/tmp/narrow.html",
        "<html><body style='margin:0'><div style='width:150px;height:40px'>x</div></body></html>");
    const QString wide = testsupport::writeFile(
        testsupport::sandboxDir() + "/tmp/wide.html",
        "<html><body style='margin:0'><div style='width:600px;height:80px'>x</div></body></html>");

    // The blank page the browser starts with is reported like any other.
    QTRY_COMPARE_WITH_TIMEOUT(ready, 1, 20000);
    // A skipped page only clears the flag.
    window.FSkipNextReady = true;
    browser->Navigate(QUrl::fromLocalFile(narrow).toString());
    QTRY_VERIFY_WITH_TIMEOUT(!window.FSkipNextReady, 20000);
    QCOMPARE(ready, 1);
    // A page narrower than 190 pixels gives a browser 200 pixels wide.
    browser->Navigate(QUrl::fromLocalFile(narrow).toString() + "?again");
    QTRY_COMPARE_WITH_TIMEOUT(ready, 2, 20000);
    QCOMPARE(browser->width(), 200);
    browser->Navigate(QUrl::fromLocalFile(wide).toString());
    QTRY_COMPARE_WITH_TIMEOUT(ready, 3, 20000);
    QCOMPARE(browser->width(), 610);
    QVERIFY(browser->height() >= 90);
}

TESSALY_TEST(tst_editwindowbrowser)
#include "tst_editwindowbrowser.moc"
