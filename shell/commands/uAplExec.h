#pragma once
// Starts one outside program for the IDE: the local web server and the
// command-line tools of the wizards.
//
// The program gets an argument list (never a command line for a shell, so
// names and paths are never interpreted) and runs as the leader of a
// process group of its own, so that closing it also ends the processes it
// started itself (a web server's workers) and nothing else on the machine.
// Waiting for the end keeps the event loop running.

#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// How the program's main window is shown. Programs of this platform open
// their own windows; the value is kept for the callers that choose one.
enum class TShowType {
    stHide,
    stMinimize,
    stRestore,
    stShow,
    stShowMaximized,
    stShowMinimized,
    stShowMinNoActive,
    stShowNA,
    stShowNoActivate,
    stShowNormal,
};

class TAplExec : public QObject
{
    Q_OBJECT
public:
    explicit TAplExec(QObject *owner = nullptr);
    // Ends the process group when it still runs.
    ~TAplExec() override;

    QString AplName;
    QStringList AplParams;
    bool WaitForEnd = false;
    // Time limit of the wait for the end in milliseconds; 0 waits without
    // one.
    int WaitTimeoutMs = 0;
    TShowType ShowType = TShowType::stShow;
    // The program's environment (the IDE's own unless set).
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // Folder the program starts in; empty for the IDE's own.
    QString WorkingDirectory;

    std::function<void()> OnBeforeExecute;
    std::function<void()> OnAfterExecute;
    std::function<void()> OnClose;

    // Starts the program and returns its process id. Raises ESilentException
    // "Application %s not found: %d - %s" when it cannot be started.
    qint64 Execute();
    // Calls OnClose, then ends the program's process group (terminate, and
    // kill what is left after a grace time); true when nothing of it runs
    // afterwards.
    bool Close(int graceMs = 5000);
    // Ends the process group of the program this object started (never
    // another program's processes); false when none was started.
    bool CloseAllProcesses();

    bool IsRunning() const;
    qint64 ProcessId() const { return FProcessId; }
    // What the program wrote to its standard output and error so far.
    QString Output() const;
    int ExitCode() const;

private:
    bool endGroup(int graceMs);

    QProcess *FProcess = nullptr;
    qint64 FProcessId = 0;
    QByteArray FOutput;
};
