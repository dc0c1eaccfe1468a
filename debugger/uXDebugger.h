#pragma once
// The debugger for the Xdebug engine: a listener on 127.0.0.1 at the
// debugger port to which the engine connects back, and one session
// (TXDebuggerInstance) per debugged request, speaking the engine's
// length-prefixed XML protocol.
//
// A packet from the engine is the decimal length of the XML, a NUL, the
// XML and a NUL; it may arrive split over reads or several in one read.
// Commands go out as one line: the command, " -i " and the transaction id,
// the arguments, and a NUL. Text is UTF-8 both ways; file names travel as
// file:// URIs of the full path.
//
// A session goes through four states (TSessionState): waiting for the init
// packet, negotiating features, sending the breakpoints, running. Each status reply
// ("break", "stopping", "stopped") becomes an event of the debugger.

#include "debugger/uDebugger.h"
#include "debugger/uCallStackList.h"
#include "debugger/uXDebugCommand.h"
#include "debugger/uXDebugProfiler.h"
#include "shell/models/uBreakpoints.h"
#include "shell/models/uWatches.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>

class QTcpServer;
class QTcpSocket;
class QTimer;
class TXDebugger;
class TXMLTronHelper;

// The process-wide debugger port (initially "9000"); read when a debugger
// is created.
QString DebuggerPort();
// The most bytes one packet of the engine may hold (initially 32 MiB); a
// session announcing more is ended. Read when a session starts.
qsizetype DebuggerPacketLimit();
void SetDebuggerPacketLimit(qsizetype bytes);
void SetDebuggerPort(const QString &port);

// Where a session stands, in the order it passes through the states.
enum class TSessionState {
    // Waiting for the engine's init packet.
    AwaitingInit,
    // Setting the engine's features and reading the profile's file name.
    Negotiating,
    // Setting the IDE's breakpoints; each reply names the engine's id.
    SendingBreakpoints,
    // Running the script; breakpoint changes go to the engine at once.
    Running,
};

class TXDebuggerInstance : public QObject
{
    Q_OBJECT
public:
    TXDebuggerInstance(QTcpSocket *socket, const TDebuggerEvents &events, QObject *owner,
                       TCodeInsight *insight = nullptr, TRefactoring *refactoring = nullptr);
    ~TXDebuggerInstance() override;

    // Takes the complete packets off the front of the buffer; an incomplete
    // one stays for the next read. A length that is not a positive number,
    // or that passes the limit (even before its NUL came), drops the whole
    // buffer and says why in error.
    static QList<QByteArray> SplitPackets(QByteArray &buffer, qsizetype limit = DebuggerPacketLimit(),
                                          QString *error = nullptr);
    // Whether text can go on a command line: no NUL and no line break.
    static bool IsSendable(const QString &text);
    // The error a command gets that holds an unsendable character.
    static QString UnsendableText();
    // The file name of a file URI as the engine sends it.
    static QString FileFromUri(const QString &uri);
    // Text as a single-quoted PHP string literal.
    static QString PhpStringLiteral(const QString &text);
    // A name as one argument of a command line: as it is when it holds no
    // blank or quote, else in double quotes with " and \ escaped.
    static QString QuotedArgument(const QString &name);
    // The code that gives a constant's value, or '_C_N_O_V_A_L_' when no
    // such constant is defined; the name is only ever a string literal.
    static QString ConstantLookupCode(const QString &name);
    // The breakpoint arguments of breakpoint_set and breakpoint_update.
    QString BreakpointArguments(const TBreakpoint *breakpoint) const;

    // The debugged script as last reported.
    QString Script() const { return FScript; }
    TSessionState State() const { return FState; }
    // Bytes of a packet that has not come in whole yet.
    qsizetype PendingBytes() const { return FBuffer.size(); }
    QString AppId() const { return FAppId; }
    QString IdeKey() const { return FIdeKey; }
    QString ProfilerFileName() const { return FProfilerFileName; }
    // The run asked for a profile: the session learns the name of the
    // profile's file at its start, also for a run that never breaks.
    bool Profiled = false;
    // The id the engine gave to a breakpoint, empty when none.
    QString BreakpointId(const TBreakpoint *breakpoint) const;

    // Sends "command -i <id> args" and NUL; the reply goes to the handler.
    // A line holding a NUL or a line break is never sent: the handler gets
    // an error reply (code 3, UnsendableText()) from the event loop.
    void Send(const QString &command, const QString &arguments,
              TXDebugReplyHandler handler = {}, void *attached = nullptr);
    // The evaluation of code (base64 on the wire).
    void Eval(const QString &code, TXDebugReplyHandler handler, void *attached = nullptr);

    void Run(TRunOrStep what);
    void SetRunToCursor(TBreakpoint *breakpoint);
    void Stop();
    void AddBreakpoint(TBreakpoint *breakpoint);
    bool RemoveBreakpoint(TBreakpoint *breakpoint);
    void UpdateBreakpoint(TBreakpoint *breakpoint);
    void SetVarValue(const QString &name, const QString &value);
    void BreakExecution();

    // ---- Views of the paused script. The call stack, locals, globals and
    // watches requests run one at a time; one that comes while another runs
    // waits in the queue (each kind once).
    void GetCallStack();
    void RefreshLocals(int maxDepth);
    void RefreshGlobals(int maxDepth);
    void RefreshWatches(int maxDepth);
    void AddWatch(const QString &expression);
    void RemoveWatch(const QString &expression);
    void Evaluate(const QString &expression, bool asWatch);
    void SetEvaluateHandler(TOnEvaluateEvent handler) { FEvaluateHandler = std::move(handler); }
    void SendPendingBreakpoint();
    // Reads the profiler output when the engine wrote it; false otherwise.
    bool LoadProfile();
    // Sends stop without waiting for the answer and closes the connection;
    // no event follows (the IDE is closing).
    void StopNow();

    TWatches *Locals() { return &FLocals; }
    TWatches *Globals() { return &FGlobals; }
    TWatches *Watches() { return &FWatches; }
    TCallStackList *CallStack() { return &FCallStack; }
    TXDebugProfiler *Profiler() { return &FProfiler; }
    int MaxDepth() const { return FMaxDepth; }
    bool IsBusy() const { return FBusy; }
    // The kinds of request waiting: "callstack", "locals", "globals",
    // "watches".
    QStringList RequestQueue() const { return FQueue; }

    // A session whose engine does not answer within this time is ended.
    void SetReplyTimeout(int milliseconds);
    // The most bytes one packet may hold (DebuggerPacketLimit() at start).
    void SetPacketLimit(qsizetype bytes) { FPacketLimit = bytes; }
    // Whether a command the engine answers at once is being timed.
    bool AwaitsReply() const;

signals:
    // The connection closed; the debugger drops the session.
    void Closed(TXDebuggerInstance *session);

private:
    void readData();
    // Ends the session on damaged input with an error message.
    void endDamaged(const QString &why);
    void handlePacket(const QByteArray &packet);
    void readInit(TXMLTronHelper &reply);
    void dispatch(TXMLTronHelper &reply);
    void negotiate();
    void sendNextBreakpoint();
    void setBreakpoint(TBreakpoint *breakpoint, std::function<void()> then);
    void start();
    void sendRun(TRunOrStep what);
    void statusReply(TXMLTronHelper &reply);
    void readProfilerFileName(TXMLTronHelper &reply);
    bool checkBreakpoints(const QString &file, int line);
    void sendRunToCursor();
    // Reports an error reply to a command about the breakpoint (none: the
    // break-now eval, never reported) through onMessage.
    TXDebugReplyHandler errorReport(const TBreakpoint *breakpoint);
    void fireStop(const QString &file, TStopReason reason);
    void closeSession();
    void replyTimedOut();

    // Begins a view request now, or queues its kind; false when queued.
    bool beginRequest(const QString &kind, int depth);
    void endRequest();
    void startRequest(const QString &kind, int depth);
    void setMaxDepth(int depth, std::function<void()> then);
    void withDepth(int depth, std::function<void()> then);
    void doCallStack();
    void doContext(bool globals);
    void readWatch(int index);
    void readWatchValue(TWatch *watch, std::function<void()> next);
    void readThisChain(TWatch *watch, int part, const QStringList &parts, std::function<void()> next);
    void readConstant(TWatch *watch, std::function<void()> next);
    void readThis(std::function<void()> then);
    QStringList splitExpression(const QString &expression, QString &op) const;
    QString resolvedPath(const QString &name) const;
    void evaluateCode(const QString &expression);
    void deliverEvaluation(TWatch *watch, bool freeWatch);
    QTcpSocket *FSocket;
    TDebuggerEvents FEvents;
    QByteArray FBuffer;
    qsizetype FPacketLimit = DebuggerPacketLimit();
    TSessionState FState = TSessionState::AwaitingInit;
    QString FScript;
    // The script the request started with (the init packet's).
    QString FMainScript;
    QString FAppId;
    QString FIdeKey;
    int FTransactionId = 1;
    QList<TXDebugCommand *> FPending;
    // The transaction ids of pending commands the engine answers at once
    // (all but run and the steps, which wait for the script).
    QSet<int> FAwaited;
    QList<QPair<QString, TBreakpoint *>> FBreakpointIds;
    // The breakpoints whose breakpoint_set awaits its answer, by transaction
    // id: none once deleted meanwhile; changed when updated meanwhile.
    struct TBreakpointSet
    {
        TBreakpoint *breakpoint = nullptr;
        bool changed = false;
    };
    QHash<int, TBreakpointSet> FBreakpointSets;
    QPointer<TBreakpointManager> FBreakpoints;
    int FCounter = 0;
    int FMaxDepth = 1;
    QString FProfilerFileName;
    bool FProfilerAskedAgain = false;
    TBreakpoint *FRunToCursor = nullptr;
    QString FRunToCursorId;
    bool FRunToCursorSent = true;
    bool FStopFired = false;
    bool FClosing = false;
    bool FSilent = false;
    QTimer *FReplyTimer;
    // The personality's engines, which may go before the session.
    QPointer<TCodeInsight> FInsight;
    QPointer<TRefactoring> FRefactoring;
    int FSavedMaxDepth = 1;
    TWatches FLocals;
    TWatches FGlobals;
    TWatches FWatches;
    TCallStackList FCallStack;
    TXDebugProfiler FProfiler;
    QStringList FQueue;
    QHash<QString, int> FQueuedDepth;
    bool FBusy = false;
    TWatch FThisWatch;
    bool FThisRead = false;
    TOnEvaluateEvent FEvaluateHandler;
    // Evaluation results on their way to the handler (freed with the
    // session when the answer never comes).
    QList<TWatch *> FEvaluating;
};

// Keeps running sessions up to date with the IDE's breakpoint list (set on
// BreakpointManager() by whoever owns the debugger). Every session was
// given every breakpoint at its start, so a new one goes to every session,
// and a change or removal to every session that holds an id for it.
class TXDebugger : public TDebugger, public TBreakpointDebuggerLink
{
    Q_OBJECT
public:
    // Listens on 127.0.0.1 at DebuggerPort() (at any free port for "0");
    // raises EDebuggerNotAvailable ("Debugger Port is busy", with the port
    // and the reason) when it cannot.
    explicit TXDebugger(QObject *owner = nullptr);
    ~TXDebugger() override;

    // The port it listens on.
    quint16 Port() const;
    quint16 ListeningPort() const override { return Port(); }
    // The session whose script is that file: the one that started or
    // paused last when it stands there (two requests may run one page),
    // else the first in connection order.
    TXDebuggerInstance *FindSession(const QString &fileName) const;
    const QList<TXDebuggerInstance *> &Sessions() const { return FSessions; }

    void Run(const QString &fileName, TRunOrStep what) override;
    void SendCommand(const QString &fileName, const QString &command) override;
    void SetVarValue(const QString &fileName, const QString &name, const QString &value) override;
    void AddBreakpoint(const QString &fileName, TBreakpoint *breakpoint) override;
    bool RemoveBreakpoint(const QString &fileName, TBreakpoint *breakpoint) override;
    void UpdateBreakpoint(const QString &fileName, TBreakpoint *breakpoint) override;
    void Stop(const QString &fileName) override;
    void BreakExecution(const QString &fileName) override;
    void SetRunToCursor(const QString &fileName, TBreakpoint *breakpoint) override;
    QString GetProfilerFileName(const QString &fileName) override;
    void GetCallStack(const QString &fileName) override;
    void LoadProfile(const QString &fileName) override;
    void AddWatch(const QString &fileName, const QString &expression) override;
    void RemoveWatch(const QString &fileName, const QString &expression) override;
    void RefreshWatches(const QString &fileName, int maxDepth) override;
    void RefreshLocals(const QString &fileName, int maxDepth) override;
    void RefreshGlobals(const QString &fileName, int maxDepth) override;
    void SendPendingBreakpoint(const QString &fileName, TWatch *attached) override;
    void Evaluate(const QString &fileName, const QString &expression, bool asWatch) override;
    void SetEvaluateHandler(const QString &fileName, TOnEvaluateEvent handler) override;

    // ---- TBreakpointDebuggerLink
    void AddBreakpoint(TBreakpoint *breakpoint) override;
    void UpdateBreakpoint(TBreakpoint *breakpoint) override;
    void RemoveBreakpoint(TBreakpoint *breakpoint) override;

signals:
    void SessionAccepted(TXDebuggerInstance *session);

private:
    void acceptConnections();

    QTcpServer *FServer;
    QList<TXDebuggerInstance *> FSessions;
    QPointer<TXDebuggerInstance> FCurrent;  // the session that started or paused last
};
