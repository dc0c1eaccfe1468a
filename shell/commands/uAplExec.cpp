#include "shell/commands/uAplExec.h"

#include "platform/ChildProcesses.h"
#include "platform/Waiting.h"
#include "services/uCommon.h"

#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>

TAplExec::TAplExec(QObject *owner) : QObject(owner)
{
}

TAplExec::~TAplExec()
{
    if (IsRunning())
        Close(2000);
}

qint64 TAplExec::Execute()
{
    if (OnBeforeExecute)
        OnBeforeExecute();
    if (FProcess && FProcess->state() != QProcess::NotRunning)
        Close();
    delete FProcess;
    FOutput.clear();
    FProcessId = 0;
    FProcess = new QProcess(this);
    FProcess->setProcessChannelMode(QProcess::MergedChannels);
    FProcess->setProcessEnvironment(Environment);
    if (!WorkingDirectory.isEmpty())
        FProcess->setWorkingDirectory(WorkingDirectory);
    // A group of its own: closing it reaches the program's own children and
    // nothing else; keys pressed in the IDE's terminal do not reach it. It
    // ends with the IDE however the IDE ends (a web server told to end ends
    // its workers).
    const qint64 ide = ::getpid();
    FProcess->setChildProcessModifier([ide] {
        ::setpgid(0, 0);
        EndWithParent(ide);
    });
    connect(FProcess, &QProcess::readyRead, this, [this] {
        FOutput += FProcess->readAll();
        // A chatty program must not fill the memory.
        if (FOutput.size() > 256 * 1024)
            FOutput = FOutput.right(128 * 1024);
    });
    FProcess->start(AplName, AplParams);
    if (!FProcess->waitForStarted(10000)) {
        const int code = FProcess->error() == QProcess::FailedToStart ? ENOENT : int(FProcess->error());
        const QString reason = FProcess->errorString();
        delete FProcess;
        FProcess = nullptr;
        throw ESilentException(QStringLiteral("Application %1 not found: %2 - %3").arg(AplName).arg(code).arg(reason));
    }
    FProcessId = FProcess->processId();
    if (OnAfterExecute)
        OnAfterExecute();
    if (WaitForEnd)
        // A program run to its end may take as long as the user works in
        // it: the window keeps taking input meanwhile.
        WaitUntil([this] { return !IsRunning(); }, WaitTimeoutMs > 0 ? WaitTimeoutMs : -1, nullptr,
                  TWaitInput::Delivered);
    return FProcessId;
}

bool TAplExec::IsRunning() const
{
    return FProcess && FProcess->state() != QProcess::NotRunning;
}

QString TAplExec::Output() const
{
    QByteArray all = FOutput;
    if (FProcess)
        all += FProcess->peek(FProcess->bytesAvailable());
    return QString::fromLocal8Bit(all);
}

int TAplExec::ExitCode() const
{
    return FProcess && FProcess->exitStatus() == QProcess::NormalExit ? FProcess->exitCode() : -1;
}

bool TAplExec::Close(int graceMs)
{
    if (OnClose)
        OnClose();
    return endGroup(graceMs);
}

bool TAplExec::CloseAllProcesses()
{
    return endGroup(5000);
}

bool TAplExec::endGroup(int graceMs)
{
    if (!FProcess || FProcessId <= 0)
        return false;
    const pid_t group = pid_t(FProcessId);
    if (IsRunning()) {
        ::kill(-group, SIGTERM);
        if (!WaitUntil([this] { return !IsRunning(); }, graceMs)) {
            ::kill(-group, SIGKILL);
            FProcess->waitForFinished(2000);
        }
    }
    // Workers that outlive their parent belong to the same group.
    ::kill(-group, SIGKILL);
    return !IsRunning();
}
