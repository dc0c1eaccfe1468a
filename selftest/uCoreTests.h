#pragma once
// The core suite: the shell, the editor, searching, the tool windows and
// the New gallery, driven through the user interface, and the checks that
// reported faults stay mended.

#include "selftest/uAutoTest.h"

class TCodeEditor;

class TBasePersonalityTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_MainMenuBarPaint();
    void Test_UpdateContentWindow();
    void Test_TabGetImageIndex();
    void Test_DockWindows();
    void Test_FocusToolWindows();
    void Test_GotoLine();
    void Test_OptionsDialog();
    void Test_NewTextFile();
    void Test_BulkOpen();
    void Test_Modified();
    void Test_VolatileBookmark();
    void Test_DimensionRecovery();
    void Test_Macros();
    void Test_AboutDlg();
    void Test_IDEInsight_Qrep278872();
    void Test_Qrep279923();
    void Test_Qrep279486();
    void Test_Qrep278535();
    void Test_Qrep278174();
    void Test_Qrep277907();
    void Test_Qrep277799();
    void Test_Qrep269224();

    // Whether some line of the editor contains the text.
    static bool LinesContain(TCodeEditor *editor, const QString &text);
};
