#pragma once
// Runs one command-line tool (a program and its arguments, never through a
// shell) in a working folder and captures what it prints on standard output
// and standard error together.
//
// Complete lines go to the line handler as they arrive (each at most once
// per run; a carriage return before the line feed is dropped). With exit
// markers, reading stops as soon as the output holds one of them (compared
// without case): a tool that leaves a daemon holding the pipe open still
// returns. Every run has a time limit and can be cancelled from another
// thread; a tool that outlives either is ended with the processes it
// started.
//
// On the main thread the wait keeps the event loop running; on a worker
// thread it blocks that thread only.

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class TGetDosOutput
{
public:
    enum class TEnd { Finished, Marker, NotStarted, TimedOut, Cancelled };

    // Set from any thread: the running tool is ended and Execute returns.
    std::atomic<bool> *Cancel = nullptr;
    // The longest a run may take (ms).
    int TimeLimitMs = 60000;

    // Runs program with arguments in workingFolder and returns everything it
    // printed. lines: called with every complete line (may be empty).
    QString Execute(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    const std::function<void(const QString &)> &lines = {}, const QStringList &exitMarkers = {});

    // How the last run ended.
    TEnd LastEnd() const { return FLastEnd; }

private:
    TEnd FLastEnd = TEnd::Finished;
};
