#pragma once
// The breakpoint list without a debug session: the manager's count and its
// desktop-file section, and the Breakpoint List window's commands (add,
// delete, delete all, disable and enable all, properties) checked by the
// rows the window shows; breakpoints set in a new project's page and kept
// in the project's desktop file.

#include "selftest/uAutoTest.h"

#include <QStringList>

class QTreeView;

class TBreakpointTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_Breakpoints();
    void Test_BreakpointList();
    void Test_BreakpointsInProject();

    // The rows of the Breakpoint List: "file|line|condition|pass count|
    // group|enabled" (enabled "1" or "0").
    static QStringList ListRows();
    static QTreeView *ListGrid();
    // Clicks a row of the Breakpoint List at x of the grid (twice when
    // asked); the grid then has the keyboard focus, as after a click of the
    // window system.
    static void ClickRow(int row, int x, int times = 1);

private:
    void GutterBreakpoint(int line, const QString &passCount, const QString &message);
};
