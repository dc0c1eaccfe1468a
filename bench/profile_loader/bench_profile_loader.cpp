// Times the profiler viewer's loader against callgrind_annotate on one
// profile of about 100 MB, in one run:
//
//   bench_profile_loader [profile] [megabytes]
//
// Without a profile it makes one: php with Xdebug profiles fixture.php, and
// make_profile.py writes that real profile's calls again and again into a
// file of the size asked for (100 MB by default). It then reports
// - the time of TXDebugProfiler::LoadFromFile (the loader alone),
// - the time until the viewer shows the profile when it loads it in the
//   background, and the longest stall of the window's event loop meanwhile
//   (a 5 ms timer on the main thread measures it),
// - the time of `callgrind_annotate <profile>`, and the ratio.

#include "debugger/uProfilerDataViewer.h"
#include "debugger/uXDebugProfiler.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

QString makeProfile(const QString &folder, double megabytes)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (php.isEmpty() || python.isEmpty())
        return QString();
    QDir().mkpath(folder);
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
    run.setProcessEnvironment(env);
    run.start(php, {QStringLiteral("-n"), QStringLiteral("-dzend_extension=xdebug.so"),
                    QStringLiteral("-dxdebug.mode=profile"), QStringLiteral("-dxdebug.start_with_request=yes"),
                    QStringLiteral("-dxdebug.use_compression=0"), QStringLiteral("-dxdebug.output_dir=") + folder,
                    QStringLiteral("-dxdebug.profiler_output_name=real.out"),
                    QStringLiteral(TESSALY_BENCH_DIR "/fixture.php")});
    run.waitForFinished(-1);
    const QString real = folder + QStringLiteral("/real.out");
    const QString big = folder + QStringLiteral("/cachegrind.out.bench");
    QProcess make;
    make.start(python, {QStringLiteral(TESSALY_BENCH_DIR "/make_profile.py"), real, big,
                        QString::number(megabytes)});
    make.waitForFinished(-1);
    return QFileInfo::exists(big) ? big : QString();
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    double megabytes = args.size() > 2 ? args[2].toDouble() : 100;
    QString profile = args.size() > 1 ? args[1] : QString();
    if (profile.isEmpty() || !QFileInfo::exists(profile)) {
        profile = makeProfile(QDir::tempPath() + QStringLiteral("/tessaly-bench-profile"), megabytes);
        if (profile.isEmpty()) {
            std::fprintf(stderr, "cannot make a profile (php with Xdebug and python3 are needed)\n");
            return 2;
        }
    }
    std::printf("profile: %s, %.1f MB\n", qPrintable(profile), QFileInfo(profile).size() / 1048576.0);

    // The loader alone.
    QElapsedTimer clock;
    clock.start();
    qint64 instances = 0;
    {
        TXDebugProfiler profiler;
        profiler.LoadFromFile(profile);
        for (const TProfFunc *func : profiler.Functions())
            instances += func->Calls();
        std::printf("loader: %.2f s (%lld calls, %lld functions)\n", clock.elapsed() / 1000.0,
                    static_cast<long long>(instances), static_cast<long long>(profiler.Functions().size()));
    }
    const double loader = clock.elapsed() / 1000.0;

    // The viewer loading in the background, with the event loop watched.
    {
        TfrmProfilerDataViewer viewer;
        viewer.resize(1000, 700);
        viewer.show();
        qint64 longest = 0;
        QElapsedTimer gap;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = qMax(longest, gap.restart());
        });
        tick.start(5);
        gap.start();
        clock.restart();
        viewer.LoadFromFile(profile);
        while (viewer.IsLoading() || viewer.IsCollecting())
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double shown = clock.elapsed() / 1000.0;
        // A few more ticks after the selection is shown.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        std::printf("viewer: shown after %.2f s; longest stall of the event loop %lld ms\n", shown,
                    static_cast<long long>(longest));
        // Showing the root again: the Overall page walks every call.
        TProfInstance *root = viewer.SelectedInstance();
        viewer.SelectInstance(root->children.first());
        clock.restart();
        viewer.SelectInstance(root);
        const qint64 selected = clock.elapsed();
        while (viewer.IsCollecting())
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::printf("viewer: selecting the root again: %lld ms on the main thread, Overall page after %lld ms\n",
                    static_cast<long long>(selected), static_cast<long long>(clock.elapsed()));
    }

    // callgrind_annotate on the same file.
    const QString annotate = QStandardPaths::findExecutable(QStringLiteral("callgrind_annotate"));
    if (annotate.isEmpty()) {
        std::printf("callgrind_annotate: not installed (Debian package valgrind)\n");
        return 0;
    }
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.setStandardErrorFile(QProcess::nullDevice());
    clock.restart();
    peer.start(annotate, {profile});
    peer.waitForFinished(-1);
    const double other = clock.elapsed() / 1000.0;
    std::printf("callgrind_annotate: %.2f s (exit %d)\n", other, peer.exitCode());
    std::printf("ratio: loader is %.1f times faster\n", loader > 0 ? other / loader : 0.0);
    return 0;
}
