#include "selftest/uRegisterSelfTests.h"

#include "selftest/uCoreTests.h"
#include "selftest/uDesktopTests.h"
#include "selftest/uFindInFilesTests.h"
#include "selftest/uHistoryFrameTests.h"
#include "selftest/uIDEInsightTests.h"
#include "selftest/uRefactoringTests.h"
#include "selftest/uReopenTests.h"
#include "selftest/uTestRunner.h"
#include "shell/hub/uSelfTestLink.h"

void RegisterSelfTests(TIDEIntf *hub)
{
    if (RegisteredTests().isEmpty()) {
        RegisterTest(&TBasePersonalityTests::Class());
        RegisterTest(&TDesktopTests::Class());
        RegisterTest(&TFindInFilesTests::Class());
        RegisterTest(&TReopenTests::Class());
        RegisterTest(&THistoryFrameTests::Class());
        RegisterTest(&TIDEInsightTests::Class());
        RegisterTest(&TRefactoringTests::Class());
    }
    (void)hub;
    SetSelfTestStarter([](const QStringList &parameters) { return IsSelfTestRun(parameters); });
}
