#pragma once
// The processes a process started, directly or through its children, read
// from /proc; ending a group of them; and tying a started program's life to
// the program that started it. Used so that no helper process outlives the
// program, however the program ends.

#include <QList>
#include <QString>

// The descendants of a process whose program file is named `programName`
// (the file name of /proc/<pid>/exe; empty: every descendant), in no
// particular order. Empty where /proc cannot be read.
QList<qint64> DescendantProcesses(qint64 pid, const QString &programName = QString());

// Asks the processes to end (SIGTERM), waits up to graceMs for them to go,
// then kills those still there (SIGKILL). Returns the number of processes
// that had to be killed.
int EndProcesses(const QList<qint64> &pids, int graceMs);

// Whether a process exists (and is not a zombie).
bool ProcessAlive(qint64 pid);

// The parent of a running process; 0 when it is not there.
qint64 ParentProcess(qint64 pid);

// To be called in a new child process between fork and exec (in a
// QProcess::setChildProcessModifier), with the starting program's process
// id read before the start: the kernel sends the child SIGTERM when the
// thread that started it ends, so the child ends with the program also when
// the program is killed or crashes; a child whose starter ended before the
// request took hold ends at once. Async-signal-safe.
void EndWithParent(qint64 parent);
