/*
 * Fills the test runner's list of suites and sets the callback that passes a run's parameters on
 * to IsSelfTestRun. Each suite goes in as the address of the object its Class() refers to, so that
 * object has to outlive the list. The list is filled only while it is empty, but the callback is
 * set on every call.
 */
#include "selftest/uRegisterSelfTests.h"

#include "selftest/uBreakpointTests.h"
#include "selftest/uCodeFormatterTests.h"
#include "selftest/uCodeInsightTests.h"
#include "selftest/uCoreTests.h"
#include "selftest/uDebuggerTests.h"
#include "selftest/uDesignSurfaceTests.h"
#include "selftest/uDesktopTests.h"
#include "selftest/uFindInFilesTests.h"
#include "selftest/uFormDesignerTests.h"
#include "selftest/uHTMLFrameTests.h"
#include "selftest/uHistoryFrameTests.h"
#include "selftest/uIDEInsightTests.h"
#include "selftest/uPackagesTests.h"
#include "selftest/uRefactoringTests.h"
#include "selftest/uProjectManagementTest.h"
#include "selftest/uReopenTests.h"
#include "selftest/uToolPaletteTests.h"
#include "selftest/uVornTests.h"
#include "selftest/uTestRunner.h"
#include "shell/hub/uSelfTestLink.h"

void RegisterSelfTests(TIDEIntf *hub)
{
    // The suites run in this order: a run of every suite goes through them
    // as this list names them (`-list` shows it).
    if (RegisteredTests().isEmpty()) {
        RegisterTest(&TBasePersonalityTests::Class());
        RegisterTest(&TBreakpointTests::Class());
        RegisterTest(&TCodeInsightTests::Class());
        RegisterTest(&TDesktopTests::Class());
        RegisterTest(&TFindInFilesTests::Class());
        RegisterTest(&TReopenTests::Class());
        RegisterTest(&THistoryFrameTests::Class());
        RegisterTest(&TPackagesTests::Class());
        RegisterTest(&TDesignSurfaceTests::Class());
        RegisterTest(&TIDEInsightTests::Class());
        RegisterTest(&TToolPaletteTests::Class());
        RegisterTest(&THTMLFrameTests::Class());
        RegisterTest(&TProjectManagementTests::Class());
        RegisterTest(&TDebuggerTests::Class());
        RegisterTest(&TFormDesignerTests::Class());
        RegisterTest(&TRefactoringTests::Class());
        RegisterTest(&TCodeFormatterTests::Class());
        RegisterTest(&TVornTests::Class());
    }
    (void)hub;
    // The lambda captures nothing, so it stays valid after this function returns.
    SetSelfTestStarter([](const QStringList &parameters) { return IsSelfTestRun(parameters); });
}
