// The welcome page's browser in the web engine: pages of the "qvx" scheme
// from the welcome page folder with the language fallback, the bridge to
// the IDE for those pages only, and requests that try to leave the folder.

#include "tests/common/TestSupport.h"
#include "tests/shell/HubFixture.h"

#include "shell/browser/VirtualSite.h"
#include "shell/browser/eappBrowser.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uWelcomePage.h"
#include "shell/browser/uWelcomePageTools.h"

#include <QDir>
#include <QTest>
#include <QUrl>

namespace {

// A page script that reads the recent projects through the bridge.
const char bridgePage[] =
    "<!DOCTYPE html><html><head><title>Bridge</title><script>"
    "window.result = null;"
    "document.addEventListener('DOMContentLoaded', function () {"
    "  if (!(window.qt && qt.webChannelTransport)) { window.result = 'no bridge'; return; }"
    "  new QWebChannel(qt.webChannelTransport, function (channel) {"
    "    var app = channel.objects.external.Application;"
    "    app.ClosedProjectCount(function (n) {"
    "      app.ClosedProject(0, function (first) { window.result = n + '|' + first + '|' + app.UsesProxy; });"
    "    });"
    "  });"
    "});"
    "</script></head><body>bridge</body></html>";

// RunJavaScript hands its result to a callback, so the function waits for it. qWaitFor keeps the
// event loop running meanwhile, without which the answer could not arrive. It returns as soon as
// the callback has run, or gives a marker text after 30 seconds.
QVariant evaluate(TWebBrowser *browser, const QString &script)
{
    QVariant value;
    bool done = false;
    browser->RunJavaScript(script, [&](const QVariant &v) {
        value = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 30000))
        return QStringLiteral("<no answer>");
    return value;
}

// Address and state are checked together, since the state alone may still be that of the page
// before. The address must match to the letter.
bool loaded(TWebBrowser *browser, const QString &url)
{
    return QTest::qWaitFor(
        [&] { return browser->LocationURL() == url && browser->ReadyState() == TWebBrowser::READYSTATE_COMPLETE; },
        30000);
}

}  // namespace

// Qt Test runs the slots in the order declared here, and they share one window and one hub, so the
// order matters. The fallback test comes first because it expects the start page and an empty
// forward history; the last test expects the two recent projects that the bridge test added.
class tst_welcomepage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void loadsWithLanguageFallback();
    void scriptReadsRecentProjectsThroughTheBridge();
    void requestsNeverLeaveTheFolder();
    void otherPagesHaveNoBridge();

private:
    // The parent of the welcome page folder. Files written directly here are outside what the
    // "qvx" pages may reach.
    QString FBase;
    TIDEIntf *FHub = nullptr;
    TfrmWelcomePageTools *FTools = nullptr;
};

// The pages and the folder setting must be in place before the window is made, because the window
// opens its start page by itself: the first test waits for it without navigating.
void tst_welcomepage::initTestCase()
{
    PrepareOptions();
    FHub = IDEIntf();
    RegisterWelcomePage(FHub);
    FBase = testsupport::sandboxDir() + QStringLiteral("/install");
    const QString folder = FBase + QStringLiteral("/WelcomePage");
    testsupport::writeFile(folder + "/default.htm", "<html><head><title>Home</title></head><body>english home</body></html>");
    testsupport::writeFile(folder + "/only.htm", "<html><head><title>Only</title></head><body>only english</body></html>");
    // German has a default.htm but no only.htm, so one page tests the language folder and the
    // other the fallback.
    testsupport::writeFile(folder + "/German/default.htm",
                           "<html><head><title>Start</title></head><body>deutsche Seite</body></html>");
    testsupport::writeFile(folder + "/bridge.htm", bridgePage);
    // It lies one level above the welcome page folder, exactly where "../secret.txt" would lead.
    testsupport::writeFile(FBase + "/secret.txt", "TOP-SECRET-MARKER");
    testsupport::writeFile(FBase + "/other.htm", bridgePage);
    SetWelcomePageFolder(folder, QStringLiteral("German"));
    FTools = new TfrmWelcomePageTools(FHub);
    FTools->resize(800, 600);
    FTools->show();
    QVERIFY(QTest::qWaitForWindowExposed(FTools));
    // Made once the shown page has been drawn.
    QTRY_VERIFY(FTools->HasBrowser());
    QVERIFY(FTools->browser()->HasEngine());
}

void tst_welcomepage::cleanupTestCase()
{
    // The window goes first, so that no page is open when the folder setting is taken back.
    delete FTools;
    SetWelcomePageFolder(QString());
}

void tst_welcomepage::loadsWithLanguageFallback()
{
    TWebBrowser *browser = FTools->browser();
    // The start page of the language's subfolder.
    QVERIFY(loaded(browser, QStringLiteral("qvx:/default.htm")));
    QCOMPARE(evaluate(browser, "document.body.textContent").toString(), QStringLiteral("deutsche Seite"));
    // The address stays as it was asked for; that the page came from the German subfolder does not
    // show in it.
    QCOMPARE(FTools->AddressText(), QStringLiteral("qvx:/default.htm"));
    // A page the language does not have comes from the folder itself.
    FTools->Navigate(QStringLiteral("qvx:/only.htm"));
    QVERIFY(loaded(browser, QStringLiteral("qvx:/only.htm")));
    QCOMPARE(evaluate(browser, "document.body.textContent").toString(), QStringLiteral("only english"));
    // Back is possible now.
    QTRY_VERIFY_WITH_TIMEOUT(FTools->BrowserBackCommand->isEnabled(), 10000);
    // Nothing was left by going back yet, so there is no page to go forward to. That changes once
    // the back command has run.
    QVERIFY(!FTools->BrowserNextCommand->isEnabled());
    FTools->BrowserBackCommand->trigger();
    QVERIFY(loaded(browser, QStringLiteral("qvx:/default.htm")));
    QTRY_VERIFY_WITH_TIMEOUT(FTools->BrowserNextCommand->isEnabled(), 10000);
}

void tst_welcomepage::scriptReadsRecentProjectsThroughTheBridge()
{
    const QString older = testsupport::writeFile(FBase + "/work/older.phprj", "");
    const QString newer = testsupport::writeFile(FBase + "/work/newer.phprj", "");
    FHub->AddReopenProject(older);
    // The project added last is expected first: the script asks for entry 0 and must get the newer
    // one.
    FHub->AddReopenProject(newer);
    TWebBrowser *browser = FTools->browser();
    FTools->Navigate(QStringLiteral("qvx:/bridge.htm"));
    QVERIFY(loaded(browser, QStringLiteral("qvx:/bridge.htm")));
    // A loaded page is not enough, because the channel answers later. The result is null until
    // then; if the script finds no bridge it sets a text at once, and the comparison below fails.
    QTRY_VERIFY_WITH_TIMEOUT(!evaluate(browser, "window.result").isNull(), 30000);
    // The parts are the number of projects, the path of the first and the UsesProxy value.
    QCOMPARE(evaluate(browser, "window.result").toString(), QStringLiteral("2|%1|0").arg(newer));
}

void tst_welcomepage::requestsNeverLeaveTheFolder()
{
    TWebBrowser *browser = FTools->browser();
    // The addresses climb with plain dots and with encoded ones, %2e for a dot and %2f for a
    // slash, which a check made before decoding would miss. "German/..%2f..%2f" needs two steps
    // up, one out of the language folder and one out of the welcome page folder. The "app" scheme
    // is tried as well.
    for (const char *url : {"qvx:/../secret.txt", "qvx:/%2e%2e%2fsecret.txt", "qvx:/..%2fsecret.txt",
                            "qvx:/German/..%2f..%2fsecret.txt", "qvx:/%2e%2e/secret.txt", "app:/../secret.txt",
                            "app:/%2e%2e%2fsecret.txt"}) {
        browser->Navigate(QUrl(QString::fromLatin1(url), QUrl::StrictMode));
        QTRY_VERIFY_WITH_TIMEOUT(browser->ReadyState() == TWebBrowser::READYSTATE_COMPLETE, 30000);
        QString html;
        bool read = false;
        browser->ToHtml([&](const QString &page) {
            html = page;
            read = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        // The address is the failure message, so a failing run names the form that got through.
        QVERIFY2(!html.contains(QLatin1String("TOP-SECRET-MARKER")), url);
    }
    // Script of a welcome page cannot fetch it either.
    FTools->Navigate(QStringLiteral("qvx:/default.htm"));
    QVERIFY(loaded(browser, QStringLiteral("qvx:/default.htm")));
    // A script's result is taken when it ends, before fetch has settled. The outcome is therefore
    // kept in the window, starting as 'pending', and is asked for below.
    evaluate(browser, "window.fetched = 'pending';"
                      "fetch('qvx:/%2e%2e%2fsecret.txt').then(r => r.text()).then(t => window.fetched = t,"
                      " e => window.fetched = 'refused');");
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(browser, "window.fetched").toString() != QLatin1String("pending"), 30000);
    // A refusal passes, and so does an answer with some other text; only the marker must not be in
    // it.
    QVERIFY(!evaluate(browser, "window.fetched").toString().contains(QLatin1String("TOP-SECRET-MARKER")));
}

void tst_welcomepage::otherPagesHaveNoBridge()
{
    TWebBrowser *browser = FTools->browser();
    // The same page from a file address gets no bridge.
    const QUrl other = QUrl::fromLocalFile(FBase + "/other.htm");
    FTools->Navigate(other.toString());
    QVERIFY(loaded(browser, other.toString()));
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(browser, "window.result").toString(), QStringLiteral("no bridge"), 30000);
    // Nor does a page made by a script.
    FTools->Navigate(QStringLiteral("data:text/html,<title>d</title><body>x</body>"));
    // Only the start of the address is compared, as the rest may be written in another encoding
    // than the one passed in.
    QTRY_VERIFY_WITH_TIMEOUT(browser->LocationURL().startsWith(QLatin1String("data:"))
                                 && browser->ReadyState() == TWebBrowser::READYSTATE_COMPLETE,
                             30000);
    // This page has no script that reports on the bridge, so it is asked directly. String() makes
    // the answer a text, which cannot be confused with a missing value.
    QCOMPARE(evaluate(browser, "String(!!(window.qt && qt.webChannelTransport))").toString(), QStringLiteral("false"));
    // Back on a local page, the bridge is there again.
    FTools->Navigate(QStringLiteral("qvx:/bridge.htm"));
    QVERIFY(loaded(browser, QStringLiteral("qvx:/bridge.htm")));
    // The bridge follows the page and not the browser, so it must return after two pages without
    // it. The "2|" counts the projects added by the earlier bridge test.
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(browser, "window.result").toString().startsWith(QLatin1String("2|")), 30000);
}

TESSALY_TEST(tst_welcomepage)
#include "tst_welcomepage.moc"
