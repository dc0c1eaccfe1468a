#pragma once
// The core suite: the shell, the editor, searching, the tool windows and
// the New gallery, driven through the user interface, and the checks that
// reported faults stay mended.

#include "selftest/uAutoTest.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

class TCodeEditor;

// What the Structure window shows: which of its views, and that view's
// rows ("code explorer", "syntax tree" or "object tree", a line break,
// the rows, two blanks deeper per level).
QString StructureWindowState();

// A source module as it is, made straight through the hub.
class TTestModule : public TSourceModule
{
    Q_OBJECT
public:
    using TSourceModule::TSourceModule;
};

// A source module whose tab shows no icon.
class TBlankModule : public TSourceModule
{
    Q_OBJECT
public:
    using TSourceModule::TSourceModule;
    int GetImageIndex() override { return -1; }
};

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
    void Test_ChangeTabset();
    void Test_DockWindows();
    void Test_FocusToolWindows();
    void Test_FindInCurrentFile();
    void Test_Replace();
    void Test_GotoLine();
    void Test_SearchAgain();
    void Test_OptionsDialog();
    void Test_NewTextFile();
    void Test_BulkOpen();
    void Test_Modified();
    void Test_IDETabSet();
    void Test_VolatileBookmark();
    void Test_DimensionRecovery();
    void Test_Macros();
    void Test_OpenFileAtCursor();
    void Test_Bookmarks();
    void Test_ToggleComment();
    void Test_Structure();
    void Test_ViewNextViewPrevious();
    void Test_AboutDlg();
    void Test_IDEInsight_Qrep278872();
    void Test_Qrep279929();
    void Test_Qrep279923();
    void Test_Qrep279695();
    void Test_Qrep279593();
    void Test_Qrep279507();
    void Test_Qrep279486();
    void Test_Qrep279003();
    void Test_Qrep278976();
    void Test_Qrep278535();
    void Test_Qrep278174();
    void Test_Qrep277965();
    void Test_Qrep277930();
    void Test_Qrep277907();
    void Test_Qrep277799();
    void Test_Qrep269224();
    void Test_Contexts();
    void Test_VirtualObjectInspector();
    void Test_Modules();
    void Test_Qrep278973();
    void Test_Qrep278176();
    void Test_Qrep278112();
    void Test_Qrep277909();
    void Test_Qrep266339();
    void Test_Qrep277912();
    void Test_Qrep277913();
    void Test_Qrep277939();
    void Test_Qrep277970();
    void Test_Qrep278027();
    void Test_Qrep278175();
    void Test_Qrep278223();
    void Test_Qrep278306();
    void Test_Qrep278555();
    void Test_Qrep279525();
    void Test_Qrep279616();
    void Test_Qrep280033();
    void Test_Qrep279326();
    void Test_Qrep279546();
    void Test_Qrep279809();
    void Test_Qrep278111();
    void Test_Qrep283663();

    // Whether some line of the editor contains the text.
    static bool LinesContain(TCodeEditor *editor, const QString &text);

private:
    // A new application's Forms dialog lists its page (the check of two
    // reports, logged under number).
    void CheckFormsListed(const QString &number);
    // A new file of a gallery item's kind (K) searched for "i" again and
    // again, the search bar hidden and the focus moved between rounds.
    void RunFindTest(const QString &kind);
    // Empties the active editor and types the three lines, leaving the
    // caret at the start of "this is a test".
    void TypeThreeLines();
    // A new file of the kind, its first view active; false when none came.
    bool NewFileOfKind(const QString &kind);
    void FindRound(const QString &where);
    void EscapeRound(const QString &where, bool typeEscape);
    // What the tool palette, the Structure window, the Object Inspector
    // and the status bar show for each view of the active module (the
    // context); with close the module is closed afterwards.
    void CheckContexts(const QString &context, bool close);
};
