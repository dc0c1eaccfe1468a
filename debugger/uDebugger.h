#pragma once
// The abstract debugger the PHP personality drives. It knows nothing of
// sockets or of the wire protocol: every operation names the debugged script
// by its file name (the session is found by the file it currently stands
// in), and every result comes back through one of the event handlers below.
// The first argument of every event is the session object that fired it.
//
// Everything runs on the main thread.

#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <stdexcept>

class TBreakpoint;
class TBreakpointManager;
class TCallStackList;
class TWatch;
class TWatches;

enum TRunOrStep { rsRun, rsStepInto, rsStepOver };
enum TStopReason { srOk, srException, srError, srAborted, srBreakpoint };
enum TDebugMessageType { dmInfo, dmError };

// Raised when the debugger cannot listen on its port. The message is the
// fixed "Debugger Port is busy"; the port asked for (as set) and the
// system's reason say what went wrong.
class EDebuggerNotAvailable : public std::runtime_error
{
public:
    explicit EDebuggerNotAvailable(const QString &message, const QString &port = QString(),
                                   const QString &reason = QString())
        : std::runtime_error(message.toStdString()), FPort(port), FReason(reason)
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
    QString Port() const { return FPort; }
    QString Reason() const { return FReason; }

private:
    QString FPort;
    QString FReason;
};

using TOnNeedBreakPointsEvent =
    std::function<void(QObject *sender, const QString &forFile, TBreakpointManager *&breakpoints)>;
using TOnStartDebugSessionEvent =
    std::function<void(QObject *sender, const QString &fileUri, TRunOrStep &whatToDo)>;
using TOnDebuggerPauseEvent =
    std::function<void(QObject *sender, const QString &fileUri, int lineno, TStopReason breakReason)>;
using TOnEndDebugSessionEvent =
    std::function<void(QObject *sender, const QString &fileUri, TStopReason stopReason)>;
// callStackValues belongs to the session; valid until its next call stack
// request.
using TOnCallStackEvent =
    std::function<void(QObject *sender, const QString &fileUri, TCallStackList *callStackValues)>;
using TOnVarValuesEvent = std::function<void(QObject *sender, TWatches *varList)>;
using TOnEvaluateEvent = std::function<void(QObject *sender, TWatch *aWatch, bool &freeWatch)>;
using TOnSetVarValueEvent =
    std::function<void(QObject *sender, const QString &fileUri, bool success)>;
using TOnLogEvent =
    std::function<void(QObject *sender, const QString &fileUri, const QString &logData)>;
using TOnErrorEvent = std::function<void(QObject *sender, const QString &fileUri)>;
using TOnMessageEvent =
    std::function<void(QObject *sender, TDebugMessageType messageType, const QString &messContent)>;

// The handlers a debugger hands to each of its sessions.
struct TDebuggerEvents
{
    TOnNeedBreakPointsEvent onNeedBreakpoints;
    TOnStartDebugSessionEvent onStartDebugSession;
    TOnDebuggerPauseEvent onDebuggerPause;
    TOnEndDebugSessionEvent onStoppingDebugSession;
    TOnEndDebugSessionEvent onStopDebugSession;
    TOnCallStackEvent onCallStackValues;
    TOnVarValuesEvent onLocalVars;
    TOnVarValuesEvent onGlobalVars;
    TOnVarValuesEvent onWatchesVars;
    TOnEvaluateEvent onEvaluate;
    TOnSetVarValueEvent onSetVarValue;
    TOnLogEvent onLog;
    TOnErrorEvent onError;
    TOnMessageEvent onMessage;
};

class TDebugger : public QObject
{
    Q_OBJECT
public:
    explicit TDebugger(QObject *owner = nullptr) : QObject(owner) {}
    ~TDebugger() override = default;

    // The handlers; sessions copy them when they are accepted.
    TDebuggerEvents Events;
    // Whether the runs started now ask for a profile; sessions copy it when
    // they are accepted.
    bool Profiling = false;

    // Continue the paused session: run, step into or step over.
    virtual void Run(const QString &fileName, TRunOrStep what) = 0;
    // A raw command with no reply handling.
    virtual void SendCommand(const QString &fileName, const QString &command) = 0;
    // The answer comes as onSetVarValue.
    virtual void SetVarValue(const QString &fileName, const QString &name, const QString &value) = 0;
    virtual void AddBreakpoint(const QString &fileName, TBreakpoint *breakpoint) = 0;
    // False when the session holds no id for the breakpoint.
    virtual bool RemoveBreakpoint(const QString &fileName, TBreakpoint *breakpoint) = 0;
    virtual void UpdateBreakpoint(const QString &fileName, TBreakpoint *breakpoint) = 0;
    virtual void Stop(const QString &fileName) = 0;
    // Ask the script to break now.
    virtual void BreakExecution(const QString &fileName) = 0;
    // A temporary breakpoint sent at the next start or Run.
    virtual void SetRunToCursor(const QString &fileName, TBreakpoint *breakpoint) = 0;
    // The profiler output file the session reported; empty without a session.
    virtual QString GetProfilerFileName(const QString &fileName) = 0;
    // The port the debugger listens on, which the server's PHP connects to
    // (0: it does not listen on a port).
    virtual quint16 ListeningPort() const { return 0; }

    // Values and frames. Each answer comes later through its event
    // (onCallStackValues, onWatchesVars, onLocalVars, onGlobalVars,
    // onEvaluate or the session's own evaluate handler). The defaults do
    // nothing, as for a file no session stands in.
    virtual void GetCallStack(const QString &fileName) { (void)fileName; }
    virtual void AddWatch(const QString &fileName, const QString &expression)
    {
        (void)fileName;
        (void)expression;
    }
    virtual void RemoveWatch(const QString &fileName, const QString &expression)
    {
        (void)fileName;
        (void)expression;
    }
    virtual void RefreshWatches(const QString &fileName, int maxDepth)
    {
        (void)fileName;
        (void)maxDepth;
    }
    virtual void RefreshLocals(const QString &fileName, int maxDepth)
    {
        (void)fileName;
        (void)maxDepth;
    }
    virtual void RefreshGlobals(const QString &fileName, int maxDepth)
    {
        (void)fileName;
        (void)maxDepth;
    }
    virtual void Evaluate(const QString &fileName, const QString &expression, bool asWatch)
    {
        (void)fileName;
        (void)expression;
        (void)asWatch;
    }
    // An evaluate handler of the session's own, used instead of onEvaluate.
    virtual void SetEvaluateHandler(const QString &fileName, TOnEvaluateEvent handler)
    {
        (void)fileName;
        (void)handler;
    }
    // Reads the session's profiler output file when it exists.
    virtual void LoadProfile(const QString &fileName) { (void)fileName; }
    // breakpoint_set of the breakpoint at the session's breakpoint counter
    // (nothing in the IDE calls it).
    virtual void SendPendingBreakpoint(const QString &fileName, TWatch *attached)
    {
        (void)fileName;
        (void)attached;
    }

    // Code insight splits the member chains of watches; the refactoring
    // engine lists the variables of an evaluated expression (without it an
    // evaluation answers "Refactoring object not assigned, use first
    // setRefactoring"). Not owned (the PHP personality's): either may go
    // first, and then reads as null; sessions take them when accepted.
    void SetInsight(TCodeInsight *insight) { FInsight = insight; }
    void SetRefactoring(TRefactoring *refactoring) { FRefactoring = refactoring; }
    TCodeInsight *Insight() const { return FInsight; }
    TRefactoring *Refactoring() const { return FRefactoring; }

private:
    QPointer<TCodeInsight> FInsight;
    QPointer<TRefactoring> FRefactoring;
};
