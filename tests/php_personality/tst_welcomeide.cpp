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
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uStatusPanels.h"
#include "shell/toolwindows/uStructure.h"

#include <QFile>
#include <QStatusBar>
#include <QTreeView>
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
    void welcomePageToolWindowsAndStatus();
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

// Activating the welcome page after a PHP file empties the Structure
// window, hides the macro buttons and leaves two status panels (298 and
// 800 pixels, never widening the window); the first shows the link under
// the mouse. Back on the file,
// its buttons and panels return.
void tst_welcomeide::welcomePageToolWindowsAndStatus()
{
    TIdeFixture ide;
    RegisterWelcomePage(ide.hub);
    QVERIFY(ide.Show());
    auto *welcome = qobject_cast<TWelcomePageModule *>(ide.hub->WelcomePage());
    QVERIFY(welcome);
    auto *structure = qobject_cast<TStructure *>(TIDEIntf::ToolWindow(QStringLiteral("Structure")));
    QVERIFY(structure);
    QWidget *macros = ide.hub->MainEditWindow()->MacroToolbar();
    QVERIFY(macros);
    const auto panelWidths = [&ide] {
        QList<int> widths;
        if (QStatusBar *bar = ide.hub->GetStatusBar())
            for (QLabel *label : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (label->property("tessalyStatusPanel").isValid() && label->isVisibleTo(bar))
                    widths << label->width();
        return widths;
    };

    const QString file = WorkFile(QStringLiteral("welcome/tools.php"), "<?php\nfunction shown() {}\n");
    TModule *module = ide.hub->OpenAndActivateFile(file);
    QVERIFY(module);
    QTRY_VERIFY_WITH_TIMEOUT(structure->tree->model() && structure->tree->model()->rowCount() > 0, 30000);
    QVERIFY(macros->isVisibleTo(ide.form));
    QCOMPARE(StatusPanelCount(ide.hub->GetStatusBar()), 5);

    const int width = ide.form->width();
    ide.hub->ActivateModule(welcome);
    QCOMPARE(structure->tree->model()->rowCount(), 0);
    QVERIFY(!macros->isVisibleTo(ide.form));
    QCOMPARE(StatusPanelCount(ide.hub->GetStatusBar()), 2);
    // The panels keep their widths and never widen the window: what does
    // not fit is cut at the bar's right edge.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(panelWidths(), (QList<int>{298, 800}));
    QVERIFY2(ide.form->minimumSizeHint().width() < 298 + 800,
             qPrintable(QString::number(ide.form->minimumSizeHint().width())));
    QCOMPARE(ide.form->width(), width);

    // The link under the mouse shows in the first panel.
    TWebBrowser *browser = welcome->Browser();
    QTRY_VERIFY_WITH_TIMEOUT(browser->LocationURL() == QLatin1String("qvx:/default.htm")
                                 && browser->ReadyState() == TWebBrowser::READYSTATE_COMPLETE,
                             30000);
    QVariantList rect;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            bool done = false;
            browser->RunJavaScript(QStringLiteral("(function(){var r=document.getElementById('whats-new')"
                                                  ".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()"),
                                   [&](const QVariant &v) {
                                       rect = v.toList();
                                       done = true;
                                   });
            return QTest::qWaitFor([&] { return done; }, 10000) && rect.size() == 2;
        }(),
        30000);
    QWidget *page = browser->focusProxy() ? browser->focusProxy() : browser;
    if (QWidget *inner = page->focusProxy())
        page = inner;
    const QPoint over(qRound(rect.at(0).toDouble()), qRound(rect.at(1).toDouble()));
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTest::mouseMove(page, over - QPoint(1, 0));
            QTest::mouseMove(page, over);
            return StatusPanelText(ide.hub->GetStatusBar(), 0).contains(QLatin1String("qvx:/default.htm#"));
        }(),
        30000);

    ide.hub->ActivateModule(module);
    QVERIFY(macros->isVisibleTo(ide.form));
    QCOMPARE(StatusPanelCount(ide.hub->GetStatusBar()), 5);
}

TESSALY_TEST(tst_welcomeide)
#include "tst_welcomeide.moc"
