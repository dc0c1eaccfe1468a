#pragma once
// Window layouts (desktops): showing tool windows, docking the edit window,
// choosing, saving and setting the debug layout.

#include "selftest/uAutoTest.h"

class TDesktopTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_FocusToolWindow();
    void Test_DockUndockEditWindow();
    void Test_DockUndockEditWindow2();
    void Test_Layouts();
    void Test_SetDebugLayout();
    void Test_SaveLayout();
    void Test_Qrep279751();
    void Test_Qrep278930();
    void Test_Qrep278632();
    void Test_Qrep278374();

    // Chooses the n-th layout (from 1) of the desktop combo box.
    static void ChooseLayout(int n);
    // Checks that the three layouts the tests choose among, which the IDE
    // ships, are in the user folder and the desktop combo box.
    static void EnsureLayouts();
};
