// Design-time rendering, timed (run by hand: bin/bench_render bench_render,
// in its own sandbox like a test; QT_QPA_PLATFORM=offscreen is set by the
// shared main).
//
// 1. One change: a Button's caption is set and rendered, until its new
//    picture is there (PHP script, read-back, page, off-screen renderer,
//    capture); best, median and worst of 30 changes.
// 2. A page of 100 Buttons (10 x 10) opened without render cache, until
//    every component has its picture; best of 3.
// 3. The same page's unit run by the php8.2 command line (as the local
//    server would), its whole HTML loaded into one off-screen web view and
//    captured; best of 3.
//
// Every wait runs the event loop as the IDE does (WaitUntil):
// QTest::qWaitFor sleeps between its passes, and the web engine's steps of
// a page load, each posted to the main thread, would wait for those sleeps.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignForm.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

bool AllDrawn(TPHPPageModule *page)
{
    for (TDesignComponent *c : page->FDesignForm->Components())
        if (auto *p = qobject_cast<TPHPComponent *>(c); p && (p->RenderPending() || p->Bitmap().isNull()))
            return false;
    return true;
}

void RemoveRenderCache()
{
    QDir temp(GetTempDirectory());
    for (const QString &file : temp.entryList({QStringLiteral("*.bmp")}, QDir::Files))
        temp.remove(file);
}

}  // namespace

class bench_render : public QObject
{
    Q_OBJECT

private slots:
    void run();
};

void bench_render::run()
{
    TIdeFixture ide;
    RegisterPageModules(ide.hub);
    RegisterOffscreenRenderers(ide.hub);
    QVERIFY(ide.Show());

    // 1. One change to its new picture.
    TPHPPageModule *page = TPHPPageModule::PageOf(NewPage(ide.hub, PHPPageModuleClasses().PageModule));
    QVERIFY(page);
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    button->Render();
    QVERIFY(WaitUntil([button] { return !button->RenderPending(); }, 60000));
    QList<qint64> times, scripts;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer clock;
        clock.start();
        button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Caption %1").arg(i));
        button->Render();
        // The script part is synchronous.
        scripts << clock.elapsed();
        QVERIFY(WaitUntil([button] { return !button->RenderPending(); }, 60000));
        QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
        times << clock.elapsed();
    }
    std::sort(times.begin(), times.end());
    std::sort(scripts.begin(), scripts.end());
    std::printf("one change to its picture: best %lld ms, median %lld ms, worst %lld ms (30 changes); "
                "of it the PHP script: median %lld ms\n",
                times.first(), times.at(times.size() / 2), times.last(), scripts.at(scripts.size() / 2));
    delete button;

    // 2. A page of 100 components, opened without render cache.
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            TDesignComponent *c = page->PlaceComponent(QStringLiteral("Button"));
            c->SetBounds(8 + col * 90, 8 + row * 35, 80, 28);
        }
    page->FRootComponent->SetPropertyValue(QStringLiteral("Width"), QStringLiteral("920"));
    page->FRootComponent->SetPropertyValue(QStringLiteral("Height"), QStringLiteral("370"));
    const QString unit = page->GetFileName();
    page->SaveFile();
    ide.hub->CloseModule(page, true);
    qint64 bestOpen = -1, openedOfBest = -1;
    for (int round = 0; round < 3; ++round) {
        RemoveRenderCache();
        QElapsedTimer clock;
        clock.start();
        TPHPPageModule *open = TPHPPageModule::PageOf(ide.hub->OpenAndActivateFile(unit));
        QVERIFY(open && open->FDesignForm->Components().size() == 100);
        const qint64 opened = clock.elapsed();
        if (!WaitUntil([open] { return AllDrawn(open); }, 60000)) {
            int drawn = 0;
            for (TDesignComponent *c : open->FDesignForm->Components())
                if (auto *p = qobject_cast<TPHPComponent *>(c); p && !p->RenderPending() && !p->Bitmap().isNull())
                    ++drawn;
            std::printf("page of 100 components: only %d drawn after 60 s\n", drawn);
            ide.hub->CloseModule(open, true);
            break;
        }
        const qint64 elapsed = clock.elapsed();
        if (bestOpen < 0 || elapsed < bestOpen)
            openedOfBest = opened;
        bestOpen = bestOpen < 0 ? elapsed : std::min(bestOpen, elapsed);
        ide.hub->CloseModule(open, true);
    }
    std::printf("page of 100 components opened and drawn: best %lld ms of 3; of it the opening call: %lld ms\n",
                bestOpen, openedOfBest);

    // 3. The same page by the php8.2 command line and one off-screen view.
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    QVERIFY(!php.isEmpty());
    TOffscreenRenderer view;
    qint64 bestCli = -1;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        QProcess run;
        run.setWorkingDirectory(QFileInfo(unit).path());
        run.start(php, {QStringLiteral("-d"), QStringLiteral("include_path=.:") + GetInstallRoot(), unit});
        QVERIFY(run.waitForFinished(60000));
        const QByteArray html = run.readAllStandardOutput();
        QVERIFY(html.contains("Button100"));
        const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/cli.html"), html);
        bool done = false, ok = false;
        view.Render(file, QSize(920, 370), false, [&](TOffscreenRenderer *, bool good) {
            done = true;
            ok = good;
        });
        QVERIFY(WaitUntil([&done] { return done; }, 60000));
        QVERIFY(ok && !view.Capture(920, 370).isNull());
        const qint64 elapsed = clock.elapsed();
        bestCli = bestCli < 0 ? elapsed : std::min(bestCli, elapsed);
    }
    std::printf("same page by php8.2 CLI and one headless capture: best %lld ms of 3\n", bestCli);
}

TESSALY_TEST(bench_render)
#include "bench_render.moc"
