/*
 * Drives debugging from the IDE: menu and editor commands start, step and stop a run, and the
 * debugger's events come back here to move the execution point, fill the debug windows and switch
 * desktops. A run goes from RunInDebugger through CreateDebugger and the local server to a
 * browser; the session itself begins only when its start event arrives. The debugging and paused
 * flags and the script's name live in the hub's session link, which the commands and the event
 * handlers share. The debugger is made on demand, kept between runs and freed by a timer some time
 * after a session ends. Its event handlers hold a plain pointer to the control, so they are
 * emptied before either of the two goes.
 */
#include "debugger/uDebuggerControl.h"

#include "debugger/uBreakpointList.h"
#include "debugger/uCallStack.h"
#include "debugger/uDebuggerCommands.h"
#include "debugger/uCallStackList.h"
#include "debugger/uDebugEvaluator.h"
#include "debugger/uDebuggerOptionPages.h"
#include "debugger/uEvaluateModify.h"
#include "debugger/uLocalVariables.h"
#include "debugger/uWatchFrame.h"
#include "debugger/uWatchList.h"
#include "debugger/uXDebugger.h"
#include "editor/uCodeEditor.h"
#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/commands/uApacheController.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uSourceModule.h"
#include "shell/models/uWatchGroups.h"

#include <QFileInfo>

#include <algorithm>
#include <QMainWindow>
#include <QTimer>

namespace {

// Set by the constructor. The QPointer turns null by itself when the control is destroyed, so
// DebuggerControl() gives null before the first control and after the last one.
QPointer<TDebuggerControl> GControl;

// Gives null both for a window that does not exist and for one of another class, so the callers
// below test the result before they use it.
template <class T> T *window(QDockWidget *dock)
{
    return qobject_cast<T *>(dock);
}

TCallStack *callStackWindow()
{
    return window<TCallStack>(TIDEIntf::ToolWindow(QStringLiteral("CallStack")));
}
TLocalVariables *localsWindow()
{
    return window<TLocalVariables>(TIDEIntf::ToolWindow(QStringLiteral("LocalVariables")));
}
TLocalVariables *globalsWindow()
{
    return window<TLocalVariables>(TIDEIntf::ToolWindow(QStringLiteral("GlobalVariables")));
}
TBreakpointList *breakpointWindow()
{
    return window<TBreakpointList>(TIDEIntf::ToolWindow(QStringLiteral("BreakpointList")));
}

// A window that is shown (a window behind another tab of its group counts:
// its values are there when its tab is chosen); a closed one is not asked.
bool visible(QDockWidget *dock)
{
    return dock && !dock->isHidden();
}

// A command's failure is shown by its message; a cancelled question ends
// it quietly.
void guarded(const std::function<void()> &work)
{
    RunGuarded(work);
}

}  // namespace

TDebuggerControl *DebuggerControl()
{
    return GControl;
}

TDebuggerControl::TDebuggerControl(TIDEIntf *hub, TBasePersonality *personality, QObject *owner)
    : QObject(owner), FHub(hub), FPersonality(personality)
{
    GControl = this;
    // The debugger is made through a function and only when a run needs it: nothing listens on the
    // port just because the control exists.
    FFactory = [] { return new TXDebugger(nullptr); };
    tmFreeDebugger = new QTimer(this);
    // Single shot: each start gives one timeout, and freeDebuggerTimer starts it again itself when
    // the debugger has to stay.
    tmFreeDebugger->setSingleShot(true);
    tmFreeDebugger->setInterval(1000);
    connect(tmFreeDebugger, &QTimer::timeout, this, &TDebuggerControl::freeDebuggerTimer);
    BreakpointManager().SetDebuggerLink(this);
    // Hints over the code ask the running session through the hub.
    FEvaluator = std::make_unique<TDebugEvaluator>([this] { return FDebugger; });
    // An evaluator that the hub already has is left in place. The destructor therefore compares
    // before it takes the hub's evaluator away.
    if (FHub && !FHub->DebugEvaluator())
        FHub->SetDebugEvaluator(FEvaluator.get());
    if (FPersonality)
        bindCommands();
}

// Takes back only the links that still point to this object, so a control made later keeps its
// own.
TDebuggerControl::~TDebuggerControl()
{
    if (BreakpointManager().DebuggerLink() == this)
        BreakpointManager().SetDebuggerLink(nullptr);
    if (FHub && FHub->DebugEvaluator() == FEvaluator.get())
        FHub->SetDebugEvaluator(nullptr);
    if (FDebugger) {
        // The handlers point into this control. They are emptied before the delete, so that an
        // event raised while the debugger closes its sessions does not reach a half destroyed
        // object.
        FDebugger->Events = TDebuggerEvents();
        delete FDebugger;
        FDebugger = nullptr;
    }
    if (GControl == this)
        GControl = nullptr;
}

// Null without a hub or while the hub has no session link. IsDebugging and IsPaused then answer
// false and DebugScript gives an empty string.
TDebugSessionLink *TDebuggerControl::session() const
{
    return FHub ? FHub->DebugSession() : nullptr;
}

bool TDebuggerControl::IsDebugging() const
{
    return session() && session()->IsDebugging();
}

bool TDebuggerControl::IsPaused() const
{
    return session() && session()->IsPaused();
}

QString TDebuggerControl::DebugScript() const
{
    return session() ? session()->DebugScript() : QString();
}

QString DebuggerNotAvailableText(const QString &port, const QString &reason)
{
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit in the
    // system's reason is not taken for another place to fill.
    return QStringLiteral("Cannot start debugger: it cannot listen on port %1 (%2). Another IDE or another "
                          "program may be using the port; choose another one in Tools > Options > PHP > "
                          "Internal Webserver, \"Debugger Port\".")
        .arg(port, reason);
}

void TDebuggerControl::log(const QString &text, int colour)
{
    if (FHub)
        FHub->LogEvent(text, colour);
}

TAction *TDebuggerControl::phpAction(const QString &name) const
{
    TActionManager *manager = FHub ? FHub->ActionManager() : nullptr;
    return manager ? manager->FindAction(name) : nullptr;
}

bool TDebuggerControl::ProfilerEnabled() const
{
    TAction *a = phpAction(QStringLiteral("RunEnableProfilerCommand"));
    return a && a->isChecked();
}

// Puts the handlers on the commands that were registered earlier. The run and step commands go
// through guarded, because starting a debugger or saving files may throw or be cancelled by the
// user.
void TDebuggerControl::bindCommands()
{
    TBasePersonality *p = FPersonality;
    p->SetCommandHandler(QStringLiteral("RunInDebuggerCommand"), [this](TAction *a) {
        // The menu item's tag is the browser number: 0 means the selected browser, 1 the first of
        // the list, as RunInDebugger resolves it.
        guarded([&] { RunInDebugger(rsRun, nullptr, a ? a->Tag() : 0); });
    });
    p->SetCommandHandler(QStringLiteral("RunStepIntoCommand"), [this](TAction *) { guarded([&] { StepInto(); }); });
    p->SetCommandHandler(QStringLiteral("RunStepOverCommand"), [this](TAction *) { guarded([&] { StepOver(); }); });
    p->SetCommandHandler(QStringLiteral("RunToCursorCommand"), [this](TAction *) { guarded([&] { RunToCursor(); }); });
    p->SetCommandHandler(QStringLiteral("RunStopCommand"), [this](TAction *) { StopDebugging(); });
    p->SetCommandHandler(QStringLiteral("RunShowExecutionPointCommand"), [this](TAction *) { ShowExecutionPoint(); });
    // The breakpoint, watch and evaluate commands of the menus and the
    // editor reach the debugger windows.
    p->SetCommandHandler(QStringLiteral("BreakpointAddCommand"), [](TAction *) {
        if (TBreakpointList *list = breakpointWindow())
            list->AddBreakpoint();
    });
    p->SetCommandHandler(QStringLiteral("BreakpointGutterPropertiesCommand"), [this, p](TAction *) {
        TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr;
        auto *module = FHub ? qobject_cast<TSourceModule *>(FHub->GetActiveModule()) : nullptr;
        const int line = p->BreakpointCommandLine(editor);
        // The line is read while the flag still stands, and the flag is cleared ahead of the
        // return below, so it does not stay set when there is no editor or module.
        p->FGutterPopup = false;
        if (!editor || !module)
            return;
        TBreakpoint *b = BreakpointManager().FindBreakpoint(module->GetFileName(), line);
        if (TBreakpointList *list = breakpointWindow())
            list->EditBreakpoint(b);
    });
    auto addWatch = [](TAction *) {
        if (TWatchList *list = WatchListWindow())
            list->AddWatch();
    };
    p->SetCommandHandler(QStringLiteral("WatchAddCommand"), addWatch);
    // The expression at the caret becomes a watch at once (no dialog).
    p->SetCommandHandler(QStringLiteral("AddWatchAtCursorCommand"), [this](TAction *) {
        TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr;
        const QString expression = editor ? editor->GetExpressionAtPos(editor->CaretPos(), false) : QString();
        if (expression.trimmed().isEmpty())
            return;
        // The window is opened before the watch is added: RefreshDebugViews asks for watch values
        // only while this window is shown.
        if (QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("WatchList"))) {
            window->show();
            window->raise();
        }
        AddWatchExpression(expression);
        if (TWatchList *list = WatchListWindow())
            list->ShowAllWatches();
    });
    p->SetCommandHandler(QStringLiteral("EvaluateModifyCommand"), [this](TAction *) {
        TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr;
        ShowEvaluateModify(editor ? editor->GetExpressionAtPos(editor->CaretPos(), false) : QString());
    });

    if (TAction *profiler = phpAction(QStringLiteral("RunEnableProfilerCommand"))) {
        // Executing does no work of its own. What counts is the action's tick, which
        // ProfilerEnabled reads when a run starts and again when the session stops.
        profiler->OnExecute = [](TAction *) {};
        profiler->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        profiler->setEnabled(true);
    }
    if (TAction *last = phpAction(QStringLiteral("RunLoadLastProfilerResultsCommand"))) {
        last->OnExecute = [this](TAction *) {
            // The file is looked for again here, since it may have been deleted after the command
            // was last enabled.
            if (!FLastProfilerFile.isEmpty() && QFileInfo::exists(FLastProfilerFile) && FHub)
                FHub->OpenAndActivateFile(FLastProfilerFile);
        };
        last->OnUpdate = [this](TAction *a) {
            a->setEnabled(!IsDebugging() && !FLastProfilerFile.isEmpty() && QFileInfo::exists(FLastProfilerFile));
        };
    }
}

// Returns true with FDebugger set and its events connected, or false after the user has been told
// that the port is taken. Other exceptions of the factory pass on to the caller. It may be called
// repeatedly: with a debugger at hand it only stops the timer.
bool TDebuggerControl::CreateDebugger()
{
    // A debugger kept for a new run must outlive the freeing that the end
    // of the last session armed (the run may wait in a Save As dialog).
    tmFreeDebugger->stop();
    // A kept debugger already has its handlers, so nothing is connected twice.
    if (FDebugger)
        return true;
    try {
        FDebugger = FFactory();
    } catch (const EDebuggerNotAvailable &e) {
        // Another IDE is only one of the programs that may hold the port:
        // the message names the port, the system's reason and where the
        // port is chosen.
        const QString text = DebuggerNotAvailableText(e.Port(), e.Reason());
        log(text, int(clRed));
        ShowMessage(text);
        return false;
    }
    // The debugger's sessions report to the control, and breakpoint changes
    // reach them through it. They evaluate and split watch expressions
    // with the personality's code insight and refactoring engine.
    if (TDebugSessionLink *state = session()) {
        FDebugger->SetInsight(state->DebuggerCodeInsight());
        FDebugger->SetRefactoring(state->DebuggerRefactoring());
    }
    if (BreakpointManager().DebuggerLink() != this)
        BreakpointManager().SetDebuggerLink(this);
    // A reference to the debugger's own event table: the assignments below take effect at once. A
    // handler added here needs no clean-up of its own, because the whole table is replaced when
    // the debugger is given up.
    TDebuggerEvents &e = FDebugger->Events;
    e.onNeedBreakpoints = [this](QObject *s, const QString &f, TBreakpointManager *&b) { DebuggerNeedBreakpoints(s, f, b); };
    e.onStartDebugSession = [this](QObject *s, const QString &f, TRunOrStep &w) { DebuggerStartDebugSession(s, f, w); };
    e.onDebuggerPause = [this](QObject *s, const QString &f, int l, TStopReason r) { DebuggerPause(s, f, l, r); };
    e.onStoppingDebugSession = [this](QObject *s, const QString &f, TStopReason r) {
        DebuggerStoppingDebugSession(s, f, r);
    };
    e.onStopDebugSession = [this](QObject *s, const QString &f, TStopReason r) { DebuggerStopDebugSession(s, f, r); };
    e.onCallStackValues = [this](QObject *s, const QString &f, TCallStackList *l) { DebuggerCallStackValues(s, f, l); };
    e.onLocalVars = [this](QObject *s, TWatches *l) { DebuggerLocalVars(s, l); };
    e.onGlobalVars = [this](QObject *s, TWatches *l) { DebuggerGlobalVars(s, l); };
    e.onWatchesVars = [this](QObject *s, TWatches *l) { DebuggerWatchesVars(s, l); };
    // Log events are dropped on purpose of this empty handler; texts for the user come through
    // onMessage, errors in red and the rest in blue.
    e.onLog = [](QObject *, const QString &, const QString &) {};
    e.onMessage = [this](QObject *, TDebugMessageType type, const QString &text) {
        log(text, type == dmError ? int(clRed) : int(clBlue));
    };
    e.onError = [this](QObject *s, const QString &f) { DebuggerError(s, f); };
    return true;
}

// Gives the debugger up at once, even in the middle of a session, without waiting for the timer.
// The next run makes a new one through CreateDebugger.
void TDebuggerControl::ReleaseDebugger()
{
    if (!FDebugger)
        return;
    // Stop comes while the handlers are still connected, so stop events raised during this call do
    // their normal clean-up.
    if (IsDebugging())
        FDebugger->Stop(DebugScript());
    // The stop event arms this timer. It is stopped after Stop, not before, or it would be left
    // running for a debugger that is already gone.
    tmFreeDebugger->stop();
    // Its events must not reach the views once it is gone.
    FDebugger->Events = TDebuggerEvents();
    // Deletion waits for the event loop, so debugger code that is still on the call stack can
    // return first. FDebugger is cleared now, and the rest of the control sees no debugger from
    // here on.
    FDebugger->deleteLater();
    FDebugger = nullptr;
    // Stop events that did not arrive during Stop can no longer do so, as the handlers are gone.
    // In that case the flag and the views are reset here.
    if (session() && session()->IsDebugging()) {
        session()->SetDebugging(false);
        clearViews();
    }
}

// The server URL must come without a query, because the question mark is added here. With the
// profiler off and no run parameters, "a.php" becomes
// "a.php?XDEBUG_SESSION_START=jvq&XDEBUG_PROFILE_STOP=1&restore_session=1". ShowsDebugRunPage
// recognises a debug page by the first parameter, so the two have to change together.
QString TDebuggerControl::DebugURL(const QString &serverURL, bool profile, const QString &runParameters)
{
    QString url = serverURL + QStringLiteral("?XDEBUG_SESSION_START=jvq");
    url += profile ? QStringLiteral("&XDEBUG_PROFILE=1") : QStringLiteral("&XDEBUG_PROFILE_STOP=1");
    url += QStringLiteral("&restore_session=1");
    const QString query = TLocalServer::EncodeQuery(runParameters.trimmed());
    if (!query.isEmpty())
        url += QLatin1Char('&') + query;
    return url;
}

// Does two jobs. While a session runs it continues it, and the mode and browser arguments play no
// part. Otherwise it prepares a new run and opens the page; the mode then waits in FPendingRunMode
// until the engine connects.
void TDebuggerControl::RunInDebugger(TRunOrStep mode, TBreakpoint *runToCursor, int browser)
{
    TDebugSessionLink *state = session();
    if (!FHub)
        return;
    // A module that runs in the IDE (an SQL module) runs there instead.
    if (TModule *active = FHub->GetActiveModule(); active && active->RunInIDE())
        return;
    if (!state)
        return;
    state->SetPaused(false);
    if (state->IsDebugging()) {
        FRunToCursorBreakpoint = runToCursor;
        if (FDebugger) {
            if (runToCursor)
                FDebugger->SetRunToCursor(runToCursor->FileName(), runToCursor);
            FDebugger->Run(state->DebugScript(), rsRun);
        }
        return;
    }
    // A file that cannot run as a page says so before anything starts.
    if (!FHub->CheckRunFile())
        return;
    log(QStringLiteral("Setting up debugger..."), int(clBlue));
    // The debugger is made before anything is saved, so a port that is taken is reported without
    // first leading the user through save dialogs.
    if (!CreateDebugger())
        return;
    // Saving comes before the file name is asked for, since a new module may get its name only in
    // the Save As dialog. An empty name ends the run.
    FHub->SaveAll();
    const QString script = FHub->GetRunFileName();
    if (script.isEmpty())
        return;
    // Saving may have waited for the user long enough for anything.
    if (!CreateDebugger())
        return;
    state->SetDebugScript(script);
    // Kept apart from the debug script, which the start event may replace by another page's name.
    // When the session stops, the profiler file is looked up under this name first.
    FProfiledScript = script;
    FRunToCursorBreakpoint = runToCursor;
    if (runToCursor)
        FDebugger->SetRunToCursor(runToCursor->FileName(), runToCursor);
    log(QStringLiteral("Setting up webserver...."), int(clBlue));
    TLocalServer *server = FPersonality ? FPersonality->LocalServer : nullptr;
    if (!server)
        return;
    // Read once, so that the debugger, the server's settings and the URL agree even if the user
    // changes the tick meanwhile.
    const bool profile = ProfilerEnabled();
    FDebugger->Profiling = profile;
    // PHP connects to the port the debugger listens on: the one set, or
    // for port 0 the one the system gave it.
    const quint16 listening = FDebugger->ListeningPort();
    // A listening port of 0 is passed on as an empty string, not as the text "0".
    server->PrepareLocalServer(script, true, profile, listening ? QString::number(listening) : QString());
    const QString url = DebugURL(server->GetLocalServerURL(script), profile, FHub->GetRunParameters());
    // Must be set before the page is opened: from then on the engine may connect at any time, and
    // the start event takes its mode from here.
    FPendingRunMode = mode;
    log(QStringLiteral("Load Web Browser: ") + url, int(clBlue));
    if (GetBooleanOption(QStringLiteral("Environment Options"), QStringLiteral("MinimizeOnRun")))
        if (FHub->MainForm() && FHub->MainForm()->Window())
            FHub->MainForm()->Window()->showMinimized();
    // FPersonality needs no test here: the server was reached through it, and without a server the
    // method has returned. The internal browser takes the page whatever browser number was given.
    if (FPersonality->FRunInInternalBrowser) {
        FHub->ShowInWelcomeBrowser(url);
        return;
    }
    // The number counts from 1 and the list from 0: 3 asks for GetBrowserPath(2), while 0 takes
    // the selected browser.
    const QString path = browser > 0 ? FHub->GetBrowserPath(browser - 1) : FHub->GetSelectedBrowserPath();
    if (server->OpenBrowser)
        server->OpenBrowser(path, url);
}

// With a session running this is one step. Without one it starts a run whose first order is a step
// into, so the run can stop at its beginning without a breakpoint.
void TDebuggerControl::StepInto()
{
    if (TDebugSessionLink *state = session())
        state->SetPaused(false);
    if (IsDebugging() && FDebugger)
        FDebugger->Run(DebugScript(), rsStepInto);
    else
        RunInDebugger(rsStepInto, nullptr, 0);
}

// Steps over in a running session. Before a run there is no current line to step over, so it
// starts with a step into, just as StepInto does.
void TDebuggerControl::StepOver()
{
    if (TDebugSessionLink *state = session())
        state->SetPaused(false);
    if (IsDebugging() && FDebugger)
        FDebugger->Run(DebugScript(), rsStepOver);
    else
        RunInDebugger(rsStepInto, nullptr, 0);
}

void TDebuggerControl::StopDebugging()
{
    // Only asks the debugger to stop. The debugging flag, the views and the desktop are reset by
    // the stop events that follow.
    if (FDebugger)
        FDebugger->Stop(DebugScript());
}

void TDebuggerControl::RunToCursor()
{
    TCodeEditor *editor = FHub ? FHub->GetActiveEditor() : nullptr;
    auto *module = FHub ? qobject_cast<TSourceModule *>(FHub->GetActiveModule()) : nullptr;
    if (!editor || !module)
        return;
    TBreakpoint *target =
        BreakpointManager().RunToCursorBreakpoint(module->GetFileName(), editor->CaretPos().y() + 1);
    RunInDebugger(rsRun, target, 0);
}

void TDebuggerControl::ShowExecutionPoint()
{
    if (!FPersonality || !FHub || FPersonality->FExecutionPointFile.isEmpty())
        return;
    const QString file = FPersonality->FExecutionPointFile;
    const int line = FPersonality->FExecutionPointLine;
    FHub->OpenFileAt(file, QPoint(0, std::max(line, 1) - 1), true, true);
    if (TSourceModule *module = FHub->FindModule(file))
        if (module->FEditor)
            module->FEditor->ShowExecutionPoint(line);
}

int TDebuggerControl::ReadDepth() const
{
    // The larger of the option and the depth asked for in this session counts: with the option at
    // 1 and FDeeper at 3, values are read 3 levels deep. FDeeper returns to 0 when a session
    // starts.
    return std::max(GetIntegerOption(QStringLiteral("Web Server"), QStringLiteral("WatchLevel")), FDeeper);
}

// The depth only grows during a session: after 3, a request for 2 changes nothing. While the
// script is running the new depth is just kept, and the next pause reads with it.
void TDebuggerControl::ReadDeeper(int depth)
{
    if (depth <= FDeeper)
        return;
    FDeeper = depth;
    if (IsPaused())
        RefreshDebugViews();
}

// Sends the requests only; the values come back through the watch, local and global events.
// Without a debugger it does nothing, so it may be called at any time.
void TDebuggerControl::RefreshDebugViews()
{
    const int depth = ReadDepth();
    if (!FDebugger)
        return;
    const QString script = DebugScript();
    if (visible(TIDEIntf::ToolWindow(QStringLiteral("WatchList"))))
        FDebugger->RefreshWatches(script, depth);
    if (visible(TIDEIntf::ToolWindow(QStringLiteral("LocalVariables"))))
        FDebugger->RefreshLocals(script, depth);
    if (visible(TIDEIntf::ToolWindow(QStringLiteral("GlobalVariables"))))
        FDebugger->RefreshGlobals(script, depth);
}

// Carries reported values over to the user's own watches in all groups, matched by the full
// expression. A watch that the list does not contain keeps what it had.
void TDebuggerControl::CopyWatchValues(TWatches *list)
{
    if (!list)
        return;
    TWatchGroups &groups = WatchGroups();
    for (int g = 0; g < groups.Count(); ++g)
        for (TWatch *watch : groups.Group(g)->Watches)
            if (TWatch *reported = list->FindByName(watch->FullName)) {
                // The watch stays the expression the user typed: it is what
                // the next session is asked for.
                const QString name = watch->Name;
                // Both texts are saved before CopyValues can overwrite them, and each is put back
                // only where the copy left it blank.
                const QString expression = watch->FullName;
                watch->CopyValues(*reported);
                if (watch->Name.trimmed().isEmpty())
                    watch->Name = name;
                if (watch->FullName.trimmed().isEmpty())
                    watch->FullName = expression;
            }
    if (TWatchList *watches = WatchListWindow())
        watches->ShowAllWatches();
}

// ---- Breakpoints of a running session ----------------------------------------------

// A debugger that keeps every running session up to date itself is asked
// directly; another is addressed by the breakpoint's file.
void TDebuggerControl::AddBreakpoint(TBreakpoint *breakpoint)
{
    // Without a debugger nothing is lost: the breakpoint manager holds the breakpoints, and a
    // session gets that manager through DebuggerNeedBreakpoints.
    if (!FDebugger || !breakpoint)
        return;
    if (auto *link = dynamic_cast<TBreakpointDebuggerLink *>(FDebugger))
        link->AddBreakpoint(breakpoint);
    else
        FDebugger->AddBreakpoint(breakpoint->FileName(), breakpoint);
}

void TDebuggerControl::UpdateBreakpoint(TBreakpoint *breakpoint)
{
    if (!FDebugger || !breakpoint)
        return;
    if (auto *link = dynamic_cast<TBreakpointDebuggerLink *>(FDebugger))
        link->UpdateBreakpoint(breakpoint);
    else
        FDebugger->UpdateBreakpoint(breakpoint->FileName(), breakpoint);
}

// Unlike adding and updating, which let the debugger's exceptions through, removal swallows them.
void TDebuggerControl::RemoveBreakpoint(TBreakpoint *breakpoint)
{
    if (!FDebugger || !breakpoint)
        return;
    try {
        if (auto *link = dynamic_cast<TBreakpointDebuggerLink *>(FDebugger))
            link->RemoveBreakpoint(breakpoint);
        else
            FDebugger->RemoveBreakpoint(breakpoint->FileName(), breakpoint);
    } catch (...) {
        // A breakpoint goes whatever the debugger says.
    }
}

// ---- Events ---------------------------------------------------------------------------

void TDebuggerControl::DebuggerNeedBreakpoints(QObject *, const QString &, TBreakpointManager *&breakpoints)
{
    // Hands out the shared manager itself, not a copy, so the session works with the same
    // breakpoints as the editor and the list.
    breakpoints = &BreakpointManager();
}

// True only when both sessions are known and differ. An event without a sender, or one that comes
// before any session was noted, counts as the current session's, so its clean-up is still done.
bool TDebuggerControl::IsOtherSession(QObject *sender) const
{
    return sender && FCurrentSession && sender != FCurrentSession;
}

// Turns the waiting run into a live session. The script's name is set first, because the watches
// and the run-to-cursor target below are addressed by it.
void TDebuggerControl::DebuggerStartDebugSession(QObject *sender, const QString &fileUri, TRunOrStep &whatToDo)
{
    TDebugSessionLink *state = session();
    if (!state)
        return;
    FCurrentSession = sender;
    // The session runs the page the engine names, which need not be the
    // one the IDE started (the browser may ask for another page of the
    // run): the session is addressed by its own script from now on, and so
    // its watches are read in its stopped frames.
    if (!fileUri.isEmpty())
        state->SetDebugScript(fileUri);
    state->SetDebugging(true);
    // These two flags belong to one session: the first tells whether a pause has loaded the debug
    // desktop, the second keeps the two stop events from restoring the user's desktop twice.
    FDebugDesktopShown = false;
    FTempDesktopRestored = false;
    // The user's desktop is saved here, before a pause replaces it with the debug desktop.
    FHub->SaveTempDesktop();
    whatToDo = FPendingRunMode;
    // The mode serves one session. After a start by Step Into the first session steps, while a
    // further request of the same page simply runs to its breakpoints.
    FPendingRunMode = rsRun;
    FDeeper = 0;
    for (const QString &expression : WatchGroups().Expressions())
        if (!expression.trimmed().isEmpty())
            FDebugger->AddWatch(state->DebugScript(), expression);
    // Set again although RunInDebugger did it: there it went by the target's file, here by the
    // session's own script, which may be another one.
    FDebugger->SetRunToCursor(state->DebugScript(), FRunToCursorBreakpoint);
    emit StateChanged();
}

// Brings the IDE to the stopped line. The session that paused becomes the current one, and a later
// stop of another session no longer clears the views.
void TDebuggerControl::DebuggerPause(QObject *sender, const QString &fileUri, int lineno, TStopReason breakReason)
{
    TDebugSessionLink *state = session();
    if (!state || !FHub)
        return;
    FCurrentSession = sender;
    state->SetDebugScript(fileUri);
    FHub->BringToFront();
    state->SetPaused(true);
    FDebugDesktopShown = true;
    FHub->LoadDebugDesktop();
    ++FDebugDesktopLoads;
    // Has to be asked before OpenFile, after which the module exists in any case. Only a file that
    // the pause itself opened is marked as opened while debugging.
    const bool wasOpen = FHub->FindModule(fileUri) != nullptr;
    TModule *module = FHub->OpenFile(fileUri, false);
    if (module) {
        if (!wasOpen)
            module->FOpenedWhileDebugging = true;
        FHub->ActivateModule(module);
    }
    // Null when the file did not open or its module is no source module. The execution point is
    // then left alone, but the values and the call stack are still requested.
    if (auto *source = qobject_cast<TSourceModule *>(module)) {
        if (FPersonality) {
            // Remembered so that ShowExecutionPoint can find the place again after the user has
            // moved to another file.
            FPersonality->FExecutionPointFile = source->GetFileName();
            FPersonality->FExecutionPointLine = lineno;
        }
        source->ShowCodeView();
        if (source->FEditor)
            source->FEditor->ShowExecutionPoint(lineno);
        if (breakReason == srBreakpoint)
            log(QStringLiteral("Source Breakpoint: %1 (%2)").arg(source->GetFileName()).arg(lineno), int(clRed));
    }
    // Comes after the debug desktop is loaded, since closed windows are not asked for values and
    // the desktop may have opened some.
    RefreshDebugViews();
    if (FDebugger)
        FDebugger->GetCallStack(state->DebugScript());
    emit StateChanged();
}

// Takes the session's values out of the windows and the editors. Both stop events may call it for
// the same session, so it has to bear being run twice.
void TDebuggerControl::clearViews()
{
    // The children of the shown watches belong to the session.
    TWatchGroups &groups = WatchGroups();
    for (int g = 0; g < groups.Count(); ++g)
        for (TWatch *watch : groups.Group(g)->Watches) {
            // The watches stay in their groups, without values, and their expressions are sent
            // again when the next session starts.
            watch->ReleaseChildren();
            watch->Valid = false;
        }
    if (TWatchList *watches = WatchListWindow())
        watches->ShowAllWatches();
    if (FHub && FHub->BasePersonality())
        FHub->BasePersonality()->ClearExecutionPoint();
    if (TCallStack *stack = callStackWindow()) {
        stack->SetCallStackText(QString());
        stack->ShowNotAccessible();
    }
    // The frames let go of the variable lists they were given by the session's events.
    if (TLocalVariables *w = globalsWindow())
        w->Frame()->SetWatchList(nullptr);
    if (TLocalVariables *w = localsWindow())
        w->Frame()->SetWatchList(nullptr);
    // The execution point's mark leaves the editors.
    if (FHub)
        for (TModule *module : FHub->Modules())
            if (auto *source = qobject_cast<TSourceModule *>(module))
                if (source->FEditor)
                    source->FEditor->RemoveBookmark(TCodeEditor::ExecutionPointId);
}

// The first part of the end, while the debugger can still be asked for the profiler file. If a
// page has opened a second session B, the end of the earlier session A is ignored here, and B
// keeps its state and its views.
void TDebuggerControl::DebuggerStoppingDebugSession(QObject *sender, const QString &, TStopReason)
{
    TDebugSessionLink *state = session();
    if (!state || IsOtherSession(sender))
        return;
    state->SetDebugging(false);
    clearViews();
    // A session that never paused has not loaded the debug desktop, so nothing is restored here;
    // DebuggerStopDebugSession then does it.
    if (FDebugDesktopShown && !FTempDesktopRestored) {
        FHub->RestoreTempDesktop();
        FTempDesktopRestored = true;
        ++FDesktopRestores;
    }
    // Cleared first, so that a run without a profile does not offer the file of an earlier one.
    FLastProfilerFile.clear();
    if (ProfilerEnabled() && FDebugger) {
        // The file may be known under the page the IDE started or under the one the engine named,
        // so the second name is tried when the first gives nothing.
        QString file = FDebugger->GetProfilerFileName(FProfiledScript);
        if (file.isEmpty())
            file = FDebugger->GetProfilerFileName(state->DebugScript());
        // Only a file the profiler really wrote is offered.
        if (!file.isEmpty() && QFileInfo(file).isFile())
            FLastProfilerFile = file;
        else
            reportMissingProfile(file);
    }
    // The command's state is brought up to date now, because it depends on both the debugging flag
    // and the file name that have just changed.
    if (TAction *last = phpAction(QStringLiteral("RunLoadLastProfilerResultsCommand")); last && last->OnUpdate)
        last->OnUpdate(last);
    emit StateChanged();
}

// An empty name means that the debugger knew of no file; otherwise the message names the file that
// was expected. The server's own explanation is added only if there is a server controller and it
// finds a line.
void TDebuggerControl::reportMissingProfile(const QString &file)
{
    QString text = file.isEmpty()
                       ? QStringLiteral("The profiled run wrote no profiler file.")
                       : QStringLiteral("The profiled run wrote no profiler file: \"%1\" is missing.").arg(file);
    // The engine says why in the server's error log.
    TApacheController *server =
        FPersonality && FPersonality->LocalServer ? FPersonality->LocalServer->FServerController : nullptr;
    const QString line = server ? server->LastErrorLogLine(QStringLiteral("[Profiler]")) : QString();
    if (!line.isEmpty())
        text += QStringLiteral(" The server reported: ") + line;
    log(text, int(clRed));
}

void TDebuggerControl::DebuggerStopDebugSession(QObject *sender, const QString &, TStopReason)
{
    // Logged before the test below, so the end of another session shows in the log too, although
    // it changes nothing else.
    log(QStringLiteral("Debug session finished"), int(clBlue));
    if (IsOtherSession(sender))
        return;
    if (TDebugSessionLink *state = session())
        state->SetDebugging(false);
    clearViews();
    // Once per session, whichever of the two stop events came first.
    if (!FTempDesktopRestored) {
        FHub->RestoreTempDesktop();
        FTempDesktopRestored = true;
        ++FDesktopRestores;
    }
    // The debugger is not deleted here, because this handler runs inside a call of the debugger
    // itself. The timer does it later, unless a new run stops the timer first.
    tmFreeDebugger->start();
    emit StateChanged();
}

void TDebuggerControl::DebuggerCallStackValues(QObject *, const QString &, TCallStackList *callStackValues)
{
    TCallStack *stack = callStackWindow();
    if (!stack || !callStackValues)
        return;
    // Both flags are set before the list is handed over, so the window receives it with them in
    // place.
    callStackValues->HideMain = true;
    callStackValues->FullyQualified = true;
    stack->SetTreeEnabled(true);
    stack->SetCallStack(callStackValues);
}

void TDebuggerControl::DebuggerLocalVars(QObject *, TWatches *varList)
{
    if (TLocalVariables *w = localsWindow())
        w->Frame()->SetWatchList(varList);
}

void TDebuggerControl::DebuggerGlobalVars(QObject *, TWatches *varList)
{
    if (TLocalVariables *w = globalsWindow())
        w->Frame()->SetWatchList(varList);
}

void TDebuggerControl::DebuggerWatchesVars(QObject *, TWatches *varList)
{
    // A null list copies nothing, but the active group is repainted all the same.
    CopyWatchValues(varList);
    if (TWatchList *watches = WatchListWindow())
        watches->RepaintActiveGroup();
}

void TDebuggerControl::DebuggerError(QObject *, const QString &)
{
    // A lost connection answers no pending question: a hint over the code
    // that waits for the session stops waiting; the session's own stop
    // events then end the debugging state.
    if (TDebugSessionLink *state = session())
        state->DebuggerConnectionLost();
}

// Only the internal browser can be asked for its page. With an external browser the answer is
// false, and the timer may free the debugger while the page is still open.
bool TDebuggerControl::ShowsDebugRunPage() const
{
    return FHub && FPersonality && FPersonality->FRunInInternalBrowser &&
           FHub->GetWelcomeBrowserURL().contains(QLatin1String("XDEBUG_SESSION_START="));
}

void TDebuggerControl::freeDebuggerTimer()
{
    if (!FDebugger)
        return;
    // A page of the debug run that the IDE's own browser still shows may
    // post back to itself (a button's click runs its handler): that request
    // is debugged as well, so the debugger keeps listening until the
    // browser leaves the page. A session that began meanwhile keeps it too.
    if (IsDebugging() || ShowsDebugRunPage()) {
        // Starting the single-shot timer again makes this a check once a second, until the session
        // has ended and the browser shows another page.
        tmFreeDebugger->start();
        return;
    }
    // The same order as in the destructor: the handlers go first, so that closing the debugger
    // sends no more events to the views.
    FDebugger->Events = TDebuggerEvents();
    delete FDebugger;
    FDebugger = nullptr;
}

// ---- Registration ------------------------------------------------------------------------

void RegisterDebuggerWindows()
{
    // Name, caption, factory, creation and free turns, place in the bottom tab group,
    // View command.
    struct TWindow
    {
        const char *name, *caption;
        std::function<QDockWidget *(QMainWindow *)> factory;
        int creation, free, rank;
        const char *command;
    };
    // The names are the keys by which the functions at the top and RefreshDebugViews look the
    // windows up; a name changed only here makes those lookups find nothing. The global variables
    // window is looked up as a TLocalVariables, so its class has to stay derived from that one.
    const TWindow windows[] = {
        {"BreakpointList", "Breakpoint List",
         [](QMainWindow *form) -> QDockWidget * { return new TBreakpointList(form); }, 8, 10, 2,
         "ViewBreakpointsCommand"},
        {"CallStack", "Call Stack", [](QMainWindow *form) -> QDockWidget * { return new TCallStack(form); }, 9,
         11, 4, "ViewCallStackCommand"},
        {"WatchList", "Watch List", [](QMainWindow *form) -> QDockWidget * { return new TWatchList(form); }, 10,
         13, 5, "ViewWatchesCommand"},
        {"LocalVariables", "Local Variables",
         [](QMainWindow *form) -> QDockWidget * { return new TLocalVariables(form); }, 11, 12, 6,
         "ViewLocalVariablesCommand"},
        {"GlobalVariables", "Global Variables",
         [](QMainWindow *form) -> QDockWidget * { return new TGlobalVariables(form); }, 12, 5, 7,
         "ViewGlobalVariablesCommand"},
    };
    for (const TWindow &window : windows) {
        TToolWindowSpec spec;
        spec.Name = QString::fromLatin1(window.name);
        spec.Caption = QString::fromLatin1(window.caption);
        spec.Factory = window.factory;
        spec.CreationRank = window.creation;
        spec.FreeRank = window.free;
        spec.Slot = TDockSlot::Bottom;
        spec.SlotRank = window.rank;
        spec.ViewCommands = {QString::fromLatin1(window.command)};
        spec.ShowWithGroup = true;
        // The Breakpoint List in front of the bottom panel, which it gives
        // its height.
        if (spec.Name == QLatin1String("BreakpointList")) {
            // Only this window gets a raise rank and an extent; the others keep the defaults of
            // the specification.
            spec.RaiseRank = 1;
            spec.Extent = 145;
        }
        TIDEIntf::RegisterToolWindow(std::move(spec));
    }
}

// Does the part that needs no control. Without a hub the commands and windows are still
// registered, and only the port hook is left out.
void RegisterDebugger(TIDEIntf *hub)
{
    RegisterDebuggerCommands();
    RegisterDebuggerWindows();
    // The main window's creation hands the stored port to the debugger.
    if (hub)
        hub->OptionHooks().SetDebuggerPort = [](const QString &port) { SetDebuggerPort(port); };
}

TDebuggerControl *CreateDebuggerControl(TIDEIntf *hub, TBasePersonality *personality)
{
    // The personality is also the owner, so the control is destroyed with it.
    auto *control = new TDebuggerControl(hub, personality, personality);
    RegisterDebuggerOptionPages(hub);
    if (hub) {
        TOptionPageHooks &hooks = hub->OptionHooks();
        // The hooks belong to the hub and may outlive the control. The QPointer turns null when
        // the control goes, and the hook then does nothing.
        hooks.ReleaseDebugger = [guard = QPointer<TDebuggerControl>(control)] {
            if (guard)
                guard->ReleaseDebugger();
        };
        // The views show converted values at once.
        auto previous = hooks.SetWatchConversion;
        // The hook set before is kept and called first, so its part of the change is done before
        // the values are read again. The refresh only reaches a live debugger; the calls after it
        // redraw the values already held, so the change also shows without a session.
        hooks.SetWatchConversion = [previous, guard = QPointer<TDebuggerControl>(control)](bool utf, bool sjis) {
            if (previous)
                previous(utf, sjis);
            if (!guard)
                return;
            guard->RefreshDebugViews();
            if (TWatchList *watches = WatchListWindow())
                watches->ShowAllWatches();
            for (TLocalVariables *w : {localsWindow(), globalsWindow()})
                if (w)
                    w->Frame()->Rebuild();
        };
    }
    return control;
}
