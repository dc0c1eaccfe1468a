#pragma once
// The abstract debugger the PHP personality drives. It knows nothing of
// sockets or of the wire protocol: every operation names the debugged script
// by its file name (the session is found by the file it currently stands
// in), and every result comes back through one of the event handlers below.
// The first argument of every event is the session object that fired it.
//
// Everything runs on the main thread.

#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>

class TBreakpoint;
class TBreakpointManager;
class TCallStackList;
class TCodeInsight;
class TRefactoring;
class TWatch;
class TWatches;

enum TRunOrStep { rsRun, rsStepInto, rsStepOver };
enum TStopReason { srOk, srException, srError, srAborted, srBreakpoint };
enum TDebugMessageType { dmInfo, dmError };

// Raised when the debugger cannot listen on its port.
class EDebuggerNotAvailable : public std::runtime_error
{
public:
    explicit EDebuggerNotAvailable(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
};

using TOnNeedBreakPointsEvent =
    std::function<void(QObject *sender, const QString &forFile, TBreakpointManager *&breakpoints)>;
using TOnStartDebugSessionEvent =
    std::function<void(QObject *sender, const QString &fileUri, TRunOrStep &whatToDo)>;
using TOnDebuggerPauseEvent =
    std::function<void(QObject *sender, const QString &fileUri, int lineno, TStopReason breakReason)>;
using TOnEndDebugSessionEvent =
    std::function<void(QObject *sender, const QString &fileUri, TStopReason stopReason)>;
using TOnVarValuesEvent = std::function<void(QObject *sender, TWatches *varList)>;
using TOnEvaluateEvent = std::function<void(QObject *sender, TWatch *aWatch, bool &freeWatch)>;
using TOnSetVarValueEvent =
    std::function<void(QObject *sender, const QString &fileUri, bool success)>;
using TOnLogEvent =
    std::function<void(QObject *sender, const QString &fileUri, const QString &logData)>;
using TOnErrorEvent = std::function<void(QObject *sender, const QString &fileUri)>;
// callStackValues is the session's own list, valid until its next call
// stack request (or the session's end).
using TOnCallStackEvent =
    std::function<void(QObject *sender, const QString &fileUri, TCallStackList *callStackValues)>;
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
    TOnVarValuesEvent onLocalVars;
    TOnVarValuesEvent onGlobalVars;
    TOnVarValuesEvent onWatchesVars;
    TOnEvaluateEvent onEvaluate;
    TOnSetVarValueEvent onSetVarValue;
    TOnLogEvent onLog;
    TOnErrorEvent onError;
    TOnMessageEvent onMessage;
    TOnCallStackEvent onCallStackValues;
};

class TDebugger : public QObject
{
    Q_OBJECT
public:
    explicit TDebugger(QObject *owner = nullptr) : QObject(owner) {}
    ~TDebugger() override = default;

    // The handlers; sessions copy them when they are accepted.
    TDebuggerEvents Events;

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
    // The profiler output file the session reported; empty without a session
    // or when the engine does not profile the request.
    virtual QString GetProfilerFileName(const QString &fileName) = 0;

    // Reads the call stack; the answer comes as onCallStackValues.
    virtual void GetCallStack(const QString &fileName) = 0;
    // Reads the session's profiler output into its profiler when the engine
    // wrote the file.
    virtual void LoadProfile(const QString &fileName) = 0;
    // The session's watch expressions (read by RefreshWatches). A watch
    // whose expression the user edits is removed and added again.
    virtual void AddWatch(const QString &fileName, const QString &expression) = 0;
    virtual void RemoveWatch(const QString &fileName, const QString &expression) = 0;
    // Read the watches, the local or the global variables to that depth;
    // the answers come as onWatchesVars, onLocalVars and onGlobalVars.
    virtual void RefreshWatches(const QString &fileName, int maxDepth) = 0;
    virtual void RefreshLocals(const QString &fileName, int maxDepth) = 0;
    virtual void RefreshGlobals(const QString &fileName, int maxDepth) = 0;
    // breakpoint_set of the breakpoint at the session's breakpoint counter.
    virtual void SendPendingBreakpoint(const QString &fileName, TWatch *attached) = 0;
    // Evaluates an expression; the answer comes to the session's evaluate
    // handler (SetEvaluateHandler), else onEvaluate. asWatch: read it as a
    // watch (members through $this, constants). Otherwise the variables of
    // the expression must exist in the paused context: the session reads the
    // context itself first, so no variables window needs to be open.
    virtual void Evaluate(const QString &fileName, const QString &expression, bool asWatch) = 0;
    virtual void SetEvaluateHandler(const QString &fileName, TOnEvaluateEvent handler) = 0;

    // Code insight splits member chains of watches; the refactoring engine
    // lists the variables of an evaluated expression. Not owned.
    void SetInsight(TCodeInsight *insight) { FInsight = insight; }
    void SetRefactoring(TRefactoring *refactoring) { FRefactoring = refactoring; }
    TCodeInsight *Insight() const { return FInsight; }
    TRefactoring *Refactoring() const { return FRefactoring; }

private:
    TCodeInsight *FInsight = nullptr;
    TRefactoring *FRefactoring = nullptr;
};
