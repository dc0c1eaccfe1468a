#pragma once
// One run of a command-line tool for a wizard: the program with an argument
// list (never through a shell), waited for with the event loop running, so
// the window stays alive; the run has a time limit and can be cancelled,
// and the tool's whole process group ends with it.

#include <QString>
#include <QStringList>

#include <functional>

enum class TToolOutcome {
    Succeeded,  // ended with exit code 0
    Failed,     // ended with another exit code, or crashed
    TimedOut,   // ended by the time limit
    Cancelled,  // ended because the caller cancelled
};

struct TToolRun
{
    TToolRun(const QString &program, const QStringList &arguments, int timeoutMs, std::function<bool()> cancelled)
        : Program(program), Arguments(arguments), TimeoutMs(timeoutMs), Cancelled(std::move(cancelled))
    {
    }

    QString Program;
    QStringList Arguments;
    // Milliseconds; the tool is ended when it runs longer.
    int TimeoutMs = 120000;
    // Polled while the tool runs; true ends it.
    std::function<bool()> Cancelled;

    // After Execute: what the tool wrote (output and errors) and its exit
    // code (-1 when it did not end by itself).
    QString Output;
    int ExitCode = -1;

    // Raises ESilentException "Application %s not found: %d - %s" when the
    // program cannot be started.
    TToolOutcome Execute();
    // The command as the report shows it.
    QString CommandLine() const;
    // A sentence for an outcome other than success, naming the program.
    QString FailureText(TToolOutcome outcome) const;
};
