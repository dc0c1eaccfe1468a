/*
 * Finds the descendants of a process through /proc, tells whether a process lives and ends a list
 * of them. readStat supplies the parent and state on which these answers rest, and zombies count
 * as gone. Each answer is a snapshot: a process may end or start right after it was looked at.
 */
#include "platform/ChildProcesses.h"

#include "platform/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The parent and the state letter of a process from /proc/<pid>/stat
// ("pid (name) state ppid ..."; the name may hold blanks and brackets).
bool readStat(qint64 pid, qint64 &parent, char &state)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(4096);
    // The last bracket ends the name even if the name holds brackets itself: "12 (a) b) S 7"
    // yields state S and parent 7.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = text.mid(close + 1).trimmed().split(' ');
    if (fields.size() < 2 || fields.at(0).isEmpty())
        return false;
    bool ok = false;
    parent = fields.at(1).toLongLong(&ok);
    state = fields.at(0).at(0);
    return ok;
}

}  // namespace

QList<qint64> DescendantProcesses(qint64 pid, const QString &programName)
{
    QHash<qint64, QList<qint64>> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 id = entry.toLongLong(&ok);
        qint64 parent = 0;
        char state = 0;
        if (ok && readStat(id, parent, state) && state != 'Z')
            children[parent].append(id);
    }
    QList<qint64> found;
    QList<qint64> pending = children.value(pid);
    while (!pending.isEmpty()) {
        const qint64 id = pending.takeLast();
        // Children are queued before the name is tested, so a matching program is also found below
        // one that does not match.
        pending += children.value(id);
        if (programName.isEmpty() ||
            QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id))).fileName() == programName)
            found.append(id);
    }
    return found;
}

bool ProcessAlive(qint64 pid)
{
    qint64 parent = 0;
    char state = 0;
    return pid > 0 && readStat(pid, parent, state) && state != 'Z';
}

qint64 ParentProcess(qint64 pid)
{
    qint64 parent = 0;
    char state = 0;
    return pid > 0 && readStat(pid, parent, state) && state != 'Z' ? parent : 0;
}

int EndProcesses(const QList<qint64> &pids, int graceMs)
{
    // kill() takes 0 and negative ids as process groups, or with -1 as every process it may
    // signal, so such ids must never reach it.
    for (qint64 pid : pids)
        if (pid > 0)
            ::kill(pid_t(pid), SIGTERM);
    auto anyAlive = [&pids] { return std::any_of(pids.begin(), pids.end(), ProcessAlive); };
    WaitUntil([&] { return !anyAlive(); }, graceMs);
    int killed = 0;
    // A process that went after the check makes kill() fail and is not counted.
    for (qint64 pid : pids)
        if (ProcessAlive(pid) && ::kill(pid_t(pid), SIGKILL) == 0)
            ++killed;
    return killed;
}

void EndWithParent(qint64 parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The starter may have gone between the fork and the request.
    if (::getppid() != pid_t(parent))
        ::_exit(127);
}
