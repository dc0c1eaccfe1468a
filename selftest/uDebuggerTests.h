#pragma once
// Debugging as the user does it: small PHP units with breakpoints and
// watches run under the debugger through the IDE's local web server and
// Xdebug, checking where execution stops, whether a session still runs,
// watch values, breakpoints changed during a session, run to cursor, and
// the time of ten step-overs (logged, never a pass/fail).
//
// The suite gives the web server and the debugger free loopback ports of
// their own, and the pages open in the IDE's own browser, never in an
// outside one.

#include "selftest/uAutoTest.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QStringList>

class TModule;
class TWatch;

class TDebuggerTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_Bug_279486();
    void Test_definedWatch();
    void Test_unDefinedWatch();
    void Test_Bug1247_EvaluateThis();
    void Test_Bug1223_ExpandableArrays();
    void Test_Bug_1112_RunToCursor();
    void Test_Bug_1178_WatchValues();
    void Test_Breakpoint_Passcount();
    void Test_Breakpoint_Condition();
    void Test_Breakpoint_AllPasscount();
    void Test_AddBreakpoint();
    void Test_DeleteBreakpoint();
    void Test_UpdateBreakpoint();
    void Test_WatchesValues();
    void Test_Debugger_Benchmark();
    void Test_Bug_1365_Qrep279959();
    void Test_Qrep280138();
    void Test_Qrep280123();
    void Test_Qrep279149();
    void Test_Qrep278895();
    void Test_Qrep278623();
    void Test_Qrep278083();
    void Test_Qrep278015();
    void Test_Qrep277963();
    void Test_Qrep277941();

    static bool Debugging();
    static bool Paused();
    // The caret line (from 0) of the active editor.
    static int CaretLine();
    // The first watch of the active group, null without one.
    static TWatch *FirstWatch();
    static TWatch *WatchByName(const QString &name);
    static void AddWatch(const QString &expression);
    // Through the Add Watch dialog, which gives it to a running session.
    void AddWatchInSession(const QString &expression);

private:
    // Once per suite object: free ports for the server and the debugger,
    // pages in the IDE's browser.
    void PrepareServer();
    // A new unit holding the fixture.
    void NewFixtureUnit(const QStringList &lines);
    void ToggleBreakpointAt(int column, int line);
    // Starts the run with the keys (F9, or a command by name) answering the
    // Save As dialog of a new unit, lets the server read the file, and waits
    // (at most ms) until the session stops.
    bool RunAndWaitForStop(const QString &keys, int ms = 15000);
    bool WaitForStop(int ms);
    bool WaitForSessionEnd(int ms);
    // Sends the keys of a run or step and waits (at most ms) for the stop.
    bool ContinueToStop(const QString &keys, int ms);
    // A new unit with the counting loop, a breakpoint with the condition
    // and pass count on its echo, a watch on $i, stopped on the first line.
    void StopInLoop(bool inclusive, const QString &condition, int passCount);
    // Runs on to the next stop; the first watch must show the expected
    // value (the message's %1 gets the value shown).
    void RunToFirstWatch(const QString &expected, const QString &message, int ms = 3000);
    // Switches the profiler on or off (its command toggles it).
    static void SetProfiler(bool on);
    // Runs the active unit under the debugger with the profiler on; true
    // when Load Last Profiler Results becomes available within ms.
    bool RunProfiled(int ms);
    // Stops the session, deletes breakpoints and watch groups.
    void CleanUp();
    // A new application whose page holds a button (and the components of
    // more, by display name and place), with the button's click handler
    // typed from the lines, a breakpoint (F5) on each line whose index is in
    // breakpoints. The page module; null when a step failed.
    TModule *NewButtonApplication(const QString &message, const QStringList &handler, const QList<int> &breakpoints,
                                  const QList<QPair<QString, QPoint>> &more = {});
    // Types the lines at the caret, one a line, F5 after those whose index
    // is in breakpoints.
    void TypeLines(const QStringList &lines, const QList<int> &breakpoints);
    // Runs the active page under the debugger in the IDE's own browser
    // (the Save As boxes answered), clicks the button of that id once the
    // page shows it, and waits (at most ms) until the session stops.
    bool RunPageAndClick(const QString &button, const QString &message, int ms = 15000);
    // Clicks the Tool Palette's row of the component (its categories all
    // open) at x = 20, as a user picks the class the next click places;
    // whether the row came up selected.
    // A new page of 32 components picked from the palette and dropped on
    // its design surface, the first button's click handler typed with 20
    // statements, a breakpoint on the first; null when a step failed.
    TModule *NewBenchmarkPage(const QString &message);
    // The line (from 0) of the active editor that holds the text; -1.
    static int LineOf(const QString &text);

    bool FPrepared = false;
};
