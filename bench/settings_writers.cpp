// Several programs writing one settings file at the same time, as several
// IDEs of one user do. Each process writes its own values, one write per
// value; afterwards the file is read and every value checked.
//
//   bench_settings_writers [processes] [writes per process] [batch]
//
// (defaults 4, 1000 and 1: a batch above 1 writes that many values per
// locked write). Prints the time, the writes per second in total, the
// slowest and fastest process, writes reported as failed and values lost.
// The settings live in a fresh temporary folder, removed at the end.

#include "platform/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdio>

namespace {

const QString kKey = QStringLiteral("\\Software\\Bench\\Writers");

QString valueName(int process, int n)
{
    return QStringLiteral("p%1-%2").arg(process).arg(n);
}

QString valueText(int process, int n)
{
    return QStringLiteral("value %1 of process %2").arg(n).arg(process);
}

// One writer: prints its failed writes and its time in milliseconds.
int runWriter(int process, int writes, int batch)
{
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    for (int n = 0; n < writes;) {
        TRegistry reg;
        if (!reg.OpenKey(kKey, true)) {
            ++failed;
            ++n;
            continue;
        }
        if (batch <= 1) {
            if (!reg.WriteString(valueName(process, n), valueText(process, n)) || TRegistry::PendingChanges() > 0)
                ++failed;
            ++n;
        } else {
            const int end = qMin(writes, n + batch);
            TRegistryBatch values;
            for (int i = n; i < end; ++i)
                reg.WriteString(valueName(process, i), valueText(process, i));
            if (!values.Commit())
                failed += end - n;
            n = end;
        }
    }
    std::printf("%d %lld\n", failed, static_cast<long long>(clock.elapsed()));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--writer"))
        return runWriter(args[2].toInt(), args[3].toInt(), args[4].toInt());

    const int processes = args.size() > 1 ? args[1].toInt() : 4;
    const int writes = args.size() > 2 ? args[2].toInt() : 1000;
    const int batch = args.size() > 3 ? args[3].toInt() : 1;
    if (processes < 1 || writes < 1 || batch < 1) {
        std::fprintf(stderr, "usage: %s [processes] [writes per process] [batch]\n", argv[0]);
        return 2;
    }

    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.path());
    qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());

    QList<QProcess *> writers;
    QElapsedTimer clock;
    clock.start();
    for (int p = 0; p < processes; ++p) {
        auto *process = new QProcess(&app);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(app.applicationFilePath(),
                       {QStringLiteral("--writer"), QString::number(p), QString::number(writes),
                        QString::number(batch)});
        writers << process;
    }
    int failed = 0;
    qint64 slowest = 0, fastest = -1;
    for (QProcess *process : std::as_const(writers)) {
        if (!process->waitForFinished(-1) || process->exitCode() != 0) {
            std::fprintf(stderr, "a writer did not finish\n");
            return 1;
        }
        const QList<QByteArray> out = process->readAllStandardOutput().trimmed().split(' ');
        failed += out.value(0).toInt();
        const qint64 ms = out.value(1).toLongLong();
        slowest = qMax(slowest, ms);
        fastest = fastest < 0 ? ms : qMin(fastest, ms);
    }
    const double seconds = clock.elapsed() / 1000.0;

    int lost = 0;
    TRegistry reg;
    if (!reg.OpenKey(kKey, false)) {
        lost = processes * writes;
    } else {
        for (int p = 0; p < processes; ++p)
            for (int n = 0; n < writes; ++n)
                if (reg.ReadString(valueName(p, n)) != valueText(p, n))
                    ++lost;
    }
    const int total = processes * writes;
    std::printf("processes %d, writes each %d, batch %d\n", processes, writes, batch);
    std::printf("time %.2f s, %.0f writes/s in total\n", seconds, total / seconds);
    std::printf("slowest process %.2f s, fastest %.2f s\n", slowest / 1000.0, fastest / 1000.0);
    std::printf("writes reported failed %d, values lost %d of %d\n", failed, lost, total);
    return lost == 0 ? 0 : 3;
}
