#pragma once
// A debug session and a debugger that stand in for the PHP personality's
// state and a real debugger engine: the session keeps what it is told, the
// debugger records what the control asks of it. Tests fire the debugger's
// events themselves.

#include "debugger/uDebugger.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

#include <QString>
#include <QStringList>

// The debug state as the PHP personality keeps it.
class TFakeSession : public TDebugSessionLink
{
public:
    bool Debugging = false;
    bool Paused = false;
    QString Script;
    bool IsDebugging() const override { return Debugging; }
    bool IsPaused() const override { return Paused; }
    void SetDebugging(bool debugging) override
    {
        Debugging = debugging;
        IDEIntf()->UpdateTitle();
    }
    void SetPaused(bool paused) override
    {
        Paused = paused;
        IDEIntf()->UpdateTitle();
    }
    QString DebugScript() const override { return Script; }
    void SetDebugScript(const QString &fileName) override { Script = fileName; }
};

// Records what the control asks of the debugger.
class TFakeDebugger : public TDebugger
{
public:
    QStringList Calls;
    void Run(const QString &f, TRunOrStep what) override
    {
        Calls << QStringLiteral("run %1 %2").arg(f).arg(int(what));
    }
    void SendCommand(const QString &, const QString &) override {}
    void SetVarValue(const QString &f, const QString &name, const QString &value) override
    {
        Calls << QStringLiteral("set %1 %2=%3").arg(f, name, value);
    }
    void AddBreakpoint(const QString &, TBreakpoint *) override { Calls << QStringLiteral("add"); }
    bool RemoveBreakpoint(const QString &, TBreakpoint *) override { return false; }
    void UpdateBreakpoint(const QString &, TBreakpoint *) override {}
    void Stop(const QString &f) override { Calls << QStringLiteral("stop ") + f; }
    void BreakExecution(const QString &) override {}
    void SetRunToCursor(const QString &, TBreakpoint *b) override
    {
        Calls << QStringLiteral("cursor %1").arg(b ? b->LineNumber() : 0);
    }
    QString GetProfilerFileName(const QString &) override { return QString(); }
    void GetCallStack(const QString &f) override { Calls << QStringLiteral("callstack ") + f; }
    void AddWatch(const QString &, const QString &e) override { Calls << QStringLiteral("watch ") + e; }
    void LoadProfile(const QString &) override {}
    void RemoveWatch(const QString &, const QString &) override {}
    void RefreshWatches(const QString &, int) override {}
    void RefreshLocals(const QString &, int) override {}
    void RefreshGlobals(const QString &, int) override {}
    void SendPendingBreakpoint(const QString &, TWatch *) override {}
    void Evaluate(const QString &f, const QString &e, bool) override { Calls << QStringLiteral("evaluate %1 %2").arg(f, e); }
    void SetEvaluateHandler(const QString &, TOnEvaluateEvent) override {}
};

