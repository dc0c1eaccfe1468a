// The IDE's first start shows the welcome page with the recent projects and
// files and links to its Getting Started and What's New pages, shown in the
// help viewer; Help > About shows the version information.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "shell/menus/ActionBands.h"
#include "shell/browser/uAboutDlg.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uReopenLists.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/browser/uWelcomePage.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTest>
#include <QUrl>

class tst_welcomeide : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: nothing of this process has loaded the web engine yet.
    void startWithAFileLoadsNoWebEngine();
    void firstStartShowsRecentWork();
};

namespace {

bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

}  // namespace

void tst_welcomeide::startWithAFileLoadsNoWebEngine()
{
    QVERIFY(!webEngineLoaded());
    const QString file = WorkFile(QStringLiteral("first/start.php"), "<?php\necho 1;\n");
    TIdeFixture ide({file});
    RegisterWelcomePage(ide.hub);
    QVERIFY(ide.Show());
    // The welcome page is there, behind the file named on the command line.
    QVERIFY(ide.hub->WelcomePage());
    QTRY_VERIFY_WITH_TIMEOUT(ide.hub->GetActiveModule() && ide.hub->GetActiveModule()->GetFileName() == file, 10000);
    // Posted events (the welcome page's deferred browser) have run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!webEngineLoaded());
}

void tst_welcomeide::firstStartShowsRecentWork()
{
    TIdeFixture ide;
    RegisterWelcomePage(ide.hub);
    const QString project = WorkFile(QStringLiteral("shop/shop.phprj"), "");
    const QString file = WorkFile(QStringLiteral("shop/index.php"), "<?php\necho 1;\n");
    const QString older = WorkFile(QStringLiteral("notes/readme.txt"), "notes\n");
    // Only what this test puts there (the test before left its file).
    ide.hub->ReopenLists().FReopenFiles.Clear();
    ide.hub->ReopenLists().FReopenProjects.Clear();
    ide.hub->AddReopenProject(project);
    ide.hub->AddReopenFile(older);
    ide.hub->AddReopenFile(file);
    QVERIFY(ide.Show());

    // The welcome page is the first tab and shows the start page.
    auto *welcome = qobject_cast<TWelcomePageModule *>(ide.hub->WelcomePage());
    QVERIFY(welcome);
    QCOMPARE(welcome->PageIndex(), 0);
    QCOMPARE(ide.hub->GetActiveModule(), static_cast<TModule *>(welcome));
    TWebBrowser *browser = welcome->Browser();
    QVERIFY(browser->HasEngine());
    QTRY_VERIFY_WITH_TIMEOUT(browser->LocationURL() == QLatin1String("qvx:/default.htm")
                                 && browser->ReadyState() == TWebBrowser::READYSTATE_COMPLETE,
                             30000);
    const auto evaluate = [browser](const QString &script) {
        QVariant value;
        bool done = false;
        browser->RunJavaScript(script, [&](const QVariant &v) {
            value = v;
            done = true;
        });
        return QTest::qWaitFor([&] { return done; }, 30000) ? value : QVariant(QStringLiteral("<no answer>"));
    };
    QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("window.welcomeState.ready")).toBool(), 30000);
    QCOMPARE(evaluate(QStringLiteral("welcomeState.projects.join('|')")).toString(), project);
    QCOMPARE(evaluate(QStringLiteral("welcomeState.files.join('|')")).toString(), file + u'|' + older);
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('project-count').textContent")).toString(),
             QStringLiteral("(1)"));
    QCOMPARE(evaluate(QStringLiteral("document.getElementById('file-count').textContent")).toString(),
             QStringLiteral("(2)"));
    QCOMPARE(welcome->Caption(), QStringLiteral("Welcome Page"));
    // The page is drawn: its header's blue is on the screen.
    const auto headerDrawn = [browser] {
        const QImage image = browser->grab().toImage();
        return image.width() > 100 && qBlue(image.pixel(20, 20)) > 90 && qRed(image.pixel(20, 20)) < 90;
    };
    QTRY_VERIFY_WITH_TIMEOUT(headerDrawn(), 30000);
    GrabForReview(ide.form, QStringLiteral("welcome-page"));

    // "Getting Started" and "What's New" show the IDE's own pages in the
    // help viewer.
    for (const auto &[id, title] : {std::pair{"getting-started", "Getting Started"},
                                    std::pair{"whats-new", "What's New"}}) {
        evaluate(QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
        QTRY_VERIFY_WITH_TIMEOUT(HelpBrowser() && HelpBrowser()->isVisible()
                                     && HelpBrowser()->browser->LocationURL().endsWith(
                                         QStringLiteral("/help/ide/%1.html").arg(QLatin1String(id))),
                                 30000);
        QTRY_COMPARE_WITH_TIMEOUT(HelpBrowser()->windowTitle(),
                                  QStringLiteral("Corvane - Help Browser - ") + QLatin1String(title), 30000);
        GrabForReview(HelpBrowser(), QStringLiteral("welcome-") + QLatin1String(id));
    }
    HelpBrowser()->close();

    // A click on a recent file opens it through its Reopen entry.
    evaluate(QStringLiteral("document.querySelector('#recent-files a').click()"));
    QTRY_VERIFY_WITH_TIMEOUT(ide.hub->GetActiveModule() && ide.hub->GetActiveModule()->GetFileName() == file, 30000);

    // Help > About is there and shows the versions.
    TAction *about = ide.base->Action(QStringLiteral("HelpAboutCommand"));
    about->Update();
    QVERIFY(about->isEnabled());
    QVERIFY(ide.base->Action(QStringLiteral("HelpSearchContext"))->OnExecute);
    TAboutDlg dialog(ide.hub, ide.form);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.meData->toPlainText().contains(QStringLiteral(" Version  ")));
    QStringList installed;
    for (int i = 0; i < dialog.lbInstalled->count(); ++i)
        installed << dialog.lbInstalled->item(i)->text();
    QVERIFY2(installed.filter(QStringLiteral("PHP 8.")).size() == 1, qPrintable(installed.join(u',')));
    QVERIFY2(installed.filter(QStringLiteral("Qt 6.")).size() == 1, qPrintable(installed.join(u',')));
    QVERIFY(dialog.lbWindowsVersion->text().contains(QStringLiteral(" (Build ")));
    QVERIFY(dialog.lbMemoryAvailable->text().endsWith(QStringLiteral(" KB")));
    QVERIFY(dialog.windowTitle().startsWith(QStringLiteral("About ")));
    // The website is shown without its scheme; a click opens it.
    QString opened;
    TAboutDlg::SetWebsiteOpener([&](const QUrl &url) { opened = url.toString(); });
    QCOMPARE(dialog.lbWebsite->text(), QStringLiteral("www.corvane.example"));
    QTest::mouseClick(dialog.lbWebsite, Qt::LeftButton);
    QCOMPARE(opened, QStringLiteral("https://www.corvane.example"));
    TAboutDlg::SetWebsiteOpener(nullptr);
    GrabForReview(&dialog, QStringLiteral("about-box"));
}

TESSALY_TEST(tst_welcomeide)
#include "tst_welcomeide.moc"
