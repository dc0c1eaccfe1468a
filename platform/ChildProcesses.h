#pragma once
// The processes a process started, directly or through its children, read
// from /proc; and ending a group of them. Used to end helper processes that
// a library started and that would otherwise outlive the program.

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
