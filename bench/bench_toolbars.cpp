// Loading a tool bar layout (toolbars.txt) whose one bar holds many items,
// timed (run by hand: bin/bench_toolbars bench_toolbars, in its own
// sandbox like a test; QT_QPA_PLATFORM=offscreen is set by the shared
// main).
//
// For 40 to 480 items, of captions and of actions, on the shown main
// window of the menus fixture: the best of 3 loads, milliseconds in all and
// microseconds per item. A load that grows with the number of items keeps
// the time per item level; one that lays the bar out once per item lets it
// grow with the number of items.

#include "tests/common/TestSupport.h"
#include "tests/shell/MenusFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

// One bar (the Standard bar, tag 1000) with count items of one line each.
QString barText(int count, const QString &item)
{
    QString text = QStringLiteral("Tessaly toolbars 1\nbar\ttag=1000\tcaption=Standard\tvisible=1\trow=2\tleft=32\n");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("\titem\t") + item + u'\n';
    return text;
}

}  // namespace

class bench_toolbars : public QObject
{
    Q_OBJECT

private slots:
    void loadOneLongBar()
    {
        TMenusFixture f;
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        std::printf("%-8s %6s %10s %12s\n", "items", "count", "ms", "us per item");
        for (const QString &item : {QStringLiteral("caption=x"), QStringLiteral("action=FileOpenCommand")}) {
            for (int count : {40, 80, 160, 240, 480}) {
                const QString text = barText(count, item);
                qint64 best = -1;
                for (int round = 0; round < 3; ++round) {
                    QElapsedTimer timer;
                    timer.start();
                    QVERIFY(f.manager()->LoadFromText(text));
                    QCoreApplication::processEvents();
                    const qint64 ns = timer.nsecsElapsed();
                    best = best < 0 ? ns : std::min(best, ns);
                }
                std::printf("%-8s %6d %10.1f %12.1f\n", qPrintable(item.section(u'=', 0, 0)), count,
                            double(best) / 1e6, double(best) / 1e3 / count);
                std::fflush(stdout);
            }
        }
    }
};

TESSALY_TEST(bench_toolbars)
#include "bench_toolbars.moc"
