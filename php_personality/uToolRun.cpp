/*
 * Runs a hidden program until it ends, is cancelled or exceeds its time, and turns the result into
 * an outcome and a message. FailureText reads the ExitCode that Execute leaves behind, so it
 * belongs after Execute on the same object.
 */
#include "php_personality/uToolRun.h"

#include "platform/Waiting.h"
#include "shell/commands/uAplExec.h"

#include <QFileInfo>

TToolOutcome TToolRun::Execute()
{
    Output.clear();
    ExitCode = -1;
    TAplExec exec;
    exec.AplName = Program;
    exec.AplParams = Arguments;
    exec.ShowType = TShowType::stHide;
    exec.Execute();
    bool cancelled = false;
    const bool ended = WaitUntil(
        [&] {
            // Kept outside the lambda, because a cancel and a timeout share one branch below and
            // only this flag tells them apart.
            cancelled = Cancelled && Cancelled();
            return cancelled || !exec.IsRunning();
        },
        // The window that runs the tool may offer Cancel.
        TimeoutMs > 0 ? TimeoutMs : -1, nullptr, TWaitInput::Delivered);
    // After a cancel the wait counts as ended although the program may still run, hence the second
    // test. A program that has finished by then is judged by its exit code, even if a cancel was
    // asked for.
    if (!ended || exec.IsRunning()) {
        exec.Close(2000);
        Output = exec.Output();
        return cancelled ? TToolOutcome::Cancelled : TToolOutcome::TimedOut;
    }
    Output = exec.Output();
    ExitCode = exec.ExitCode();
    return ExitCode == 0 ? TToolOutcome::Succeeded : TToolOutcome::Failed;
}

QString TToolRun::CommandLine() const
{
    QStringList parts{Program};
    // Quotes are added for display only; Execute passes the list itself.
    for (const QString &argument : Arguments)
        parts << (argument.contains(QLatin1Char(' ')) || argument.isEmpty() ? QLatin1Char('"') + argument + QLatin1Char('"')
                                                                            : argument);
    return parts.join(QLatin1Char(' '));
}

QString TToolRun::FailureText(TToolOutcome outcome) const
{
    const QString name = QFileInfo(Program).fileName();
    switch (outcome) {
    case TToolOutcome::Succeeded:
        return QString();
    case TToolOutcome::Failed:
        return ExitCode < 0 ? QStringLiteral("%1 ended abnormally").arg(name)
                            : QStringLiteral("%1 failed with exit code %2").arg(name).arg(ExitCode);
    case TToolOutcome::TimedOut:
        return QStringLiteral("%1 did not end within %2 seconds and was stopped").arg(name).arg(TimeoutMs / 1000);
    case TToolOutcome::Cancelled:
        return QStringLiteral("%1 was cancelled").arg(name);
    }
    return QString();
}
