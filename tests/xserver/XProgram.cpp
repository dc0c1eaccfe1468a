/*
 * Runs the IDE as a child process and observes it from outside, through its process id, its X
 * windows and its log. Start must come first, as the other methods work from the id it stores.
 * Running alone collects the exit status, and the waits for a window or for the end poll through
 * it.
 */
#include "tests/xserver/XProgram.h"

#include "tests/common/TestSupport.h"
#include "tests/xserver/XSession.h"
#include "tests/xserver/XWindows.h"

#include "platform/ChildProcesses.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace xserver {

QString ideProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Tessaly");
}

TProgram::~TProgram()
{
    // Waits after the kill, so that the child is also reaped.
    if (FPid > 0 && !FEnded)
        EndWith(SIGKILL, 10000);
}

bool TProgram::Start(const QStringList &arguments, QString *why, const QStringList &environment)
{
    static int serial = 0;
    FLog = testsupport::sandboxDir() + QStringLiteral("/program-%1.log").arg(++serial);
    // Strings are converted before the fork; the child only gathers pointers to them.
    std::vector<std::string> args{ideProgram().toStdString()};
    for (const QString &a : arguments)
        args.push_back(a.toStdString());
    std::vector<std::string> env;
    for (const QString &e : environment)
        env.push_back(e.toStdString());
    const std::string log = FLog.toStdString();
    const pid_t pid = forkChild(log, SIGKILL);
    if (pid < 0) {
        *why = QStringLiteral("fork failed: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // putenv keeps the pointer it is given, and env lives until execv replaces the process. Code
    // 127 is reached only if execv fails; _exit skips the parent's exit handlers.
    if (pid == 0) {
        ::setpgid(0, 0);
        for (const std::string &e : env)
            ::putenv(const_cast<char *>(e.c_str()));
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    FPid = pid;
    FEnded = false;
    return true;
}

bool TProgram::Running()
{
    if (FPid <= 0 || FEnded)
        return false;
    int status = 0;
    // WNOHANG gives 0 while the child runs. A status can be collected once, so FEnded prevents
    // asking again.
    const pid_t done = ::waitpid(pid_t(FPid), &status, WNOHANG);
    if (done == pid_t(FPid)) {
        FEnded = true;
        FStatus = status;
        return false;
    }
    return true;
}

unsigned long TProgram::WaitForWindow(const QString &titlePart, int timeoutMs)
{
    unsigned long found = 0;
    // The program's end ends the wait too (found stays 0).
    (void)QTest::qWaitFor(
        [&] {
            if (!Running())
                return true;
            // Matching the process id keeps out other programs' windows with a similar title.
            for (const TTopLevel &window : topLevels())
                if (window.Pid == FPid && window.Title.contains(titlePart) && isFramed(window.Id))
                    found = window.Id;
            return found != 0;
        },
        timeoutMs);
    return found;
}

bool TProgram::EndWith(int signal, int timeoutMs)
{
    // Also guards the kill: an id of 0 or below would address whole groups of processes.
    if (!Running())
        return true;
    ::kill(pid_t(FPid), signal);
    return QTest::qWaitFor([this] { return !Running(); }, timeoutMs);
}

QList<qint64> TProgram::Descendants() const
{
    return FPid > 0 ? DescendantProcesses(FPid) : QList<qint64>();
}

QString TProgram::Output() const
{
    QFile file(FLog);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

}  // namespace xserver
