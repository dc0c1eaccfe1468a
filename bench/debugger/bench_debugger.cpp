// Stepping over 1,000 lines of a script under Xdebug with the IDE's DBGp
// client (TXDebugger), beside a minimal raw-socket client in PHP
// (raw_dbgp_client.php) doing the same steps in the same run.
//
//   bench_debugger [--steps N] [--rounds R]
//
// Each round runs both clients once (ours first, then the raw one) and
// prints both times; the summary gives the best of the rounds and the
// per-step overhead of ours. While our client steps, a 1 ms timer measures
// the longest time the event loop did not answer (what the window would
// feel). php with Xdebug must be installed.

#include "debugger/uXDebugger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

struct TOurRun
{
    double Milliseconds = -1;
    qint64 LongestStall = 0;
    int LastLine = 0;
};

TOurRun runOurs(const QString &php, const QString &script, int steps)
{
    SetDebuggerPort(QString::number(freePort()));
    TXDebugger debugger;
    TOurRun result;
    int paused = 0;
    QElapsedTimer clock;
    QEventLoop loop;
    QElapsedTimer tick;
    QTimer heartbeat;
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        result.LongestStall = std::max(result.LongestStall, tick.restart());
    });
    TDebuggerEvents &e = debugger.Events;
    e.onStartDebugSession = [](QObject *, const QString &, TRunOrStep &what) { what = rsStepInto; };
    e.onDebuggerPause = [&](QObject *, const QString &file, int line, TStopReason) {
        result.LastLine = line;
        if (paused == 0) {
            clock.start();
            tick.start();
            heartbeat.start();
        }
        if (paused++ < steps) {
            debugger.Run(file, rsStepOver);
            return;
        }
        result.Milliseconds = clock.nsecsElapsed() / 1e6;
        heartbeat.stop();
        debugger.Run(file, rsRun);
    };
    e.onStopDebugSession = [&](QObject *, const QString &, TStopReason) { loop.quit(); };
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(php, {QStringLiteral("-dxdebug.mode=debug"), QStringLiteral("-dxdebug.start_with_request=yes"),
                        QStringLiteral("-dxdebug.client_host=127.0.0.1"),
                        QStringLiteral("-dxdebug.client_port=") + DebuggerPort(), script});
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    process.waitForFinished(30000);
    return result;
}

double runRaw(const QString &php, const QString &client, const QString &script, int steps)
{
    QProcess process;
    process.start(php, {QStringLiteral("-n"), client, php, script, QString::number(steps)});
    process.waitForFinished(120000);
    bool ok = false;
    const double ms = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int steps = 1000, rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--steps"))
            steps = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
    }
    const QString php = QStringLiteral("php");
    const QString client = QStringLiteral(TESSALY_BENCH_DIR "/raw_dbgp_client.php");
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("steps.php"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("<?php\n$a = 0;\n");
    for (int i = 0; i < steps + 10; ++i)
        file.write(QByteArray("$a = $a + ") + QByteArray::number(i) + ";\n");
    file.close();

    std::vector<double> ours, raw;
    qint64 stall = 0;
    for (int r = 0; r < rounds; ++r) {
        const TOurRun o = runOurs(php, script, steps);
        const double w = runRaw(php, client, script, steps);
        if (o.Milliseconds < 0 || w < 0) {
            std::fprintf(stderr, "round %d failed (ours %.1f, raw %.1f)\n", r + 1, o.Milliseconds, w);
            return 1;
        }
        std::printf("round %d: ours %.1f ms (stopped on line %d), raw %.1f ms, longest event-loop stall %lld ms\n",
                    r + 1, o.Milliseconds, o.LastLine, w, static_cast<long long>(o.LongestStall));
        ours.push_back(o.Milliseconds);
        raw.push_back(w);
        stall = std::max(stall, o.LongestStall);
    }
    const double bestOurs = *std::min_element(ours.begin(), ours.end());
    const double bestRaw = *std::min_element(raw.begin(), raw.end());
    std::printf("%d steps, best of %d: ours %.1f ms (%.3f ms/step), raw %.1f ms (%.3f ms/step); "
                "overhead %.3f ms/step; longest stall %lld ms\n",
                steps, rounds, bestOurs, bestOurs / steps, bestRaw, bestRaw / steps, (bestOurs - bestRaw) / steps,
                static_cast<long long>(stall));
    return 0;
}
