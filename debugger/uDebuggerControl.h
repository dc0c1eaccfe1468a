#pragma once
// The driving side of the debugger: creating the debugger on the first
// debug run, starting a session by opening the run file's page on the local
// server with the debugger's start parameters, continuing, stepping and
// stopping, passing breakpoint changes to the running session, and handling
// the debugger's events (execution point, Event Log lines, the debug
// desktop, the Call Stack, Watch List and variables windows). It also
// remembers the profiler output of a profiled session.
//
// The base personality's Run, Step Over, Trace Into, Run to Cursor, Program
// Reset and Show Execution Point commands get their work here
// (SetCommandHandler), as do the breakpoint, watch and evaluate commands of
// the debugger windows; the PHP personality's two profiler commands are
// found by name. The debug state (debugging, paused, the debug script, the
// watch value conversion) is the hub's debug session link, which the PHP
// personality keeps; the title follows it.
//
// Everything runs on the main thread. The debugger is freed by a timer
// after a session stops, never from inside its own event.

#include "debugger/uDebugger.h"
#include "shell/models/uBreakpoints.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QTimer;
class TAction;
class TBasePersonality;
class TCallStackList;
class TDebugEvaluator;
class TDebugSessionLink;
class TIDEIntf;
class TWatches;

class TDebuggerControl : public QObject, public TBreakpointDebuggerLink
{
    Q_OBJECT
public:
    TDebuggerControl(TIDEIntf *hub, TBasePersonality *personality, QObject *owner = nullptr);
    ~TDebuggerControl() override;

    // Makes the debugger (the Xdebug client by default; tests give their
    // own). May raise EDebuggerNotAvailable.
    using TDebuggerFactory = std::function<TDebugger *()>;
    void SetDebuggerFactory(TDebuggerFactory factory) { FFactory = std::move(factory); }

    TDebugger *Debugger() const { return FDebugger; }
    // Creates the debugger when there is none and wires its events; false
    // (after telling the user) when its port is taken.
    bool CreateDebugger();
    // Stops a running session and frees the debugger, so that the next run
    // listens on the port as it is set now.
    void ReleaseDebugger();

    // browser: 0 the selected browser, n the n-th of the browsers list.
    void RunInDebugger(TRunOrStep mode, TBreakpoint *runToCursor, int browser);
    void StepInto();
    void StepOver();
    void StopDebugging();
    void RunToCursor();
    void ShowExecutionPoint();
    // Asks the debugger for the values of the visible debug views.
    void RefreshDebugViews();
    // A row whose children were not sent was expanded at that level: the
    // views are read again at least that deep for the rest of the session.
    void ReadDeeper(int depth);
    // The depth the views are read at: the option "WatchLevel", deeper when
    // a row asked for it.
    int ReadDepth() const;
    // The values of the reported watches go into the Watch List's watches
    // of the same expression.
    void CopyWatchValues(TWatches *list);

    // The start URL of a debug run (the run file's URL on the local server
    // and the debugger's parameters, the run parameters encoded).
    static QString DebugURL(const QString &serverURL, bool profile, const QString &runParameters);

    bool IsDebugging() const;
    bool IsPaused() const;
    QString DebugScript() const;
    QString LastProfilerFile() const { return FLastProfilerFile; }
    bool ProfilerEnabled() const;

    // ---- TBreakpointDebuggerLink
    void AddBreakpoint(TBreakpoint *breakpoint) override;
    void UpdateBreakpoint(TBreakpoint *breakpoint) override;
    void RemoveBreakpoint(TBreakpoint *breakpoint) override;

    // ---- The debugger's events
    void DebuggerNeedBreakpoints(QObject *sender, const QString &forFile, TBreakpointManager *&breakpoints);
    void DebuggerStartDebugSession(QObject *sender, const QString &fileUri, TRunOrStep &whatToDo);
    void DebuggerPause(QObject *sender, const QString &fileUri, int lineno, TStopReason breakReason);
    void DebuggerStoppingDebugSession(QObject *sender, const QString &fileUri, TStopReason stopReason);
    void DebuggerStopDebugSession(QObject *sender, const QString &fileUri, TStopReason stopReason);
    void DebuggerCallStackValues(QObject *sender, const QString &fileUri, TCallStackList *callStackValues);
    void DebuggerLocalVars(QObject *sender, TWatches *varList);
    void DebuggerGlobalVars(QObject *sender, TWatches *varList);
    void DebuggerWatchesVars(QObject *sender, TWatches *varList);
    void DebuggerError(QObject *sender, const QString &fileUri);

    // How often the temporary desktop was restored (each stop restores it
    // once) and the debug desktop loaded, for those who watch the switch.
    int DesktopRestoreCount() const { return FDesktopRestores; }
    int DebugDesktopLoadCount() const { return FDebugDesktopLoads; }

signals:
    // A session started, paused or stopped (after the views were updated).
    void StateChanged();

private:
    void bindCommands();
    // Tells the Event Log that a profiled run left no file, with the
    // server's error line about it when there is one.
    void reportMissingProfile(const QString &file);
    int FDeeper = 0;
    void log(const QString &text, int colour);
    TDebugSessionLink *session() const;
    void clearViews();
    void freeDebuggerTimer();
    // Whether the IDE's own browser shows a page of a debug run.
    bool ShowsDebugRunPage() const;
    TAction *phpAction(const QString &name) const;

    // Whether a stop event comes from a session other than the one the IDE
    // shows (the one that started or paused last) while that one lives: its
    // end leaves the debugging state and the views to the current one.
    bool IsOtherSession(QObject *sender) const;

    TIDEIntf *FHub;
    QPointer<TBasePersonality> FPersonality;
    QPointer<QObject> FCurrentSession;
    TDebuggerFactory FFactory;
    TDebugger *FDebugger = nullptr;
    std::unique_ptr<TDebugEvaluator> FEvaluator;
    QTimer *tmFreeDebugger;
    QString FProfiledScript;
    TRunOrStep FPendingRunMode = rsRun;
    TBreakpoint *FRunToCursorBreakpoint = nullptr;
    bool FDebugDesktopShown = false;
    bool FTempDesktopRestored = true;
    QString FLastProfilerFile;
    int FDesktopRestores = 0;
    int FDebugDesktopLoads = 0;
};

// The control of the running IDE (null before CreateDebuggerControl).
TDebuggerControl *DebuggerControl();
// What a user reads when the debugger cannot listen: the port as set, the
// system's reason, and where the port is chosen.
QString DebuggerNotAvailableText(const QString &port, const QString &reason);
// What the debugger offers before the main window exists: its tool windows
// (Breakpoint List, Call Stack, Watch List, Local and Global Variables) and
// the main window's creation step that hands it the debugger port.
void RegisterDebugger(TIDEIntf *hub);
// The debugger's tool windows alone, with the View commands that show them
// (each with its tab group), in the bottom panel's tab group.
void RegisterDebuggerWindows();
// The control over the base personality's commands (after the
// personalities exist).
TDebuggerControl *CreateDebuggerControl(TIDEIntf *hub, TBasePersonality *personality);
