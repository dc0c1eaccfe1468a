/*
 * Starts a tool, then loops: wait briefly, append what was read, hand out complete lines, and test
 * for an exit marker, the tool's end, cancellation and the time limit, in that order. The reason
 * for leaving the loop is kept in FLastEnd and decides how the process is dealt with afterwards.
 */
#include "php_personality/uGetDosOutput.h"

#include "platform/ChildProcesses.h"
#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <unistd.h>


namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Ends the tool and whatever it started (its process group first, so a
// script's children go with it).
void endTool(QProcess &process)
{
    // The descendants are collected while the tool still runs: once it is gone, its children get
    // another parent and can't be found through it.
    const qint64 pid = process.processId();
    if (pid > 0) {
        QList<qint64> all = DescendantProcesses(pid);
        all.prepend(pid);
        EndProcesses(all, 1000);
    }
    process.kill();
    process.waitForFinished(2000);
}

}  // namespace

QString TGetDosOutput::Execute(const QString &program, const QStringList &arguments, const QString &workingFolder,
                               const std::function<void(const QString &)> &lines, const QStringList &exitMarkers)
{
    QString result;
    FLastEnd = TEnd::Finished;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingFolder);
    // A tool that asks for input reads end of file at once instead of waiting for an answer.
    process.setStandardInputFile(QProcess::nullDevice());
    // The tool ends with the IDE, however the IDE ends.
    const qint64 ide = ::getpid();
    // The modifier runs in the child process, where getpid() would give the child's own id; so the
    // IDE's id is taken before and captured by value.
    process.setChildProcessModifier([ide] { EndWithParent(ide); });
    process.start(program, arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        FLastEnd = TEnd::NotStarted;
        return result;
    }
    const bool mainThread = onMainThread();
    QDeadlineTimer deadline(TimeLimitMs);
    // Index in result of the first character not yet handed to the line handler.
    qsizetype sent = 0;
    QSet<QString> seen;
    QStringList markers;
    for (const QString &marker : exitMarkers)
        markers << marker.toLower();

    // With "a\r\nb" the first call hands out "a" and moves sent to 3; "b" waits for its line feed,
    // or for the final call with all set, which takes the rest as a line.
    auto flushLines = [&](bool all) {
        for (;;) {
            qsizetype end = result.indexOf(QLatin1Char('\n'), sent);
            if (end < 0) {
                if (!all || sent >= result.size())
                    return;
                end = result.size();
            }
            QString line = result.mid(sent, end - sent);
            sent = end + 1;
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (lines && !seen.contains(line.toLower())) {
                seen.insert(line.toLower());
                lines(line);
            }
        }
    };
    auto markerSeen = [&] {
        // The whole output is searched each time, so a marker split between two reads is still
        // found.
        const QString lower = result.toLower();
        for (const QString &marker : std::as_const(markers))
            if (lower.contains(marker))
                return true;
        return false;
    };

    for (;;) {
        if (mainThread)
            // Each wait is short, but the run may last long: the window
            // keeps taking input (a Stop of its caller among it).
            WaitUntil([&] { return process.bytesAvailable() > 0 || process.state() == QProcess::NotRunning; }, 100,
                      nullptr, TWaitInput::Delivered);
        else
            process.waitForReadyRead(100);
        result += QString::fromLocal8Bit(process.readAll());
        flushLines(false);
        if (!markers.isEmpty() && markerSeen()) {
            FLastEnd = TEnd::Marker;
            break;
        }
        if (process.state() == QProcess::NotRunning) {
            // The tool may have printed more between the read above and its end; this takes the
            // remainder.
            result += QString::fromLocal8Bit(process.readAll());
            break;
        }
        if (Cancel && Cancel->load()) {
            FLastEnd = TEnd::Cancelled;
            break;
        }
        if (deadline.hasExpired()) {
            FLastEnd = TEnd::TimedOut;
            break;
        }
    }
    flushLines(true);
    if (FLastEnd == TEnd::Marker) {
        // The tool itself ends soon after printing its marker; what it left
        // running in the background keeps running.
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(1000);
    } else if (process.state() != QProcess::NotRunning) {
        endTool(process);
    }
    return result;
}
