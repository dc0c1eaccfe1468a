#pragma once
// Code insight as the user meets it: the completion list (superglobals,
// parameters, globals, constants, classes, members by visibility, chained
// calls, PHP's own functions), the parameter hint, code browsing with
// Ctrl+click and Alt+Left, the Structure view, and completion that must
// not fail on odd or unfinished code.
//
// The Structure view is checked by the text of its visible nodes, one per
// line and indented by depth, against fixed references below
// "CodeExplorer" in the test resources.

#include "selftest/uAutoTest.h"

#include <QStringList>

class TAutoCompletePopup;
class TCodeEditor;
class TParamCompletionPopup;

class TCodeInsightTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_CodeExplorer();
    void Test_CodeInsightError();
    void Test_CodeInsightPopupList();
    void Test_CodeInsightClasses();
    void Test_CodeInsightIncludes();
    void Test_CodeInsightPredefinedFunctions();
    void Test_CodeInsightParameters();
    void Test_CodeBrowsing();
    void Test_Bug718();
    void Test_GlobalsBug();
    void Test_WrongObjectOp();
    void Test_new();
    void Test_Bug_909_StaticFunction();
    void Test_Qrep279607();
    void Test_Qrep257593();

    // The completion list and the parameter hint of the PHP editor.
    static TAutoCompletePopup *CompletionList();
    static TParamCompletionPopup *ParameterHint();
    // Logs an error when item index of the completion list is not (or, with
    // negated, is) the expected text.
    static void CheckPopupItem(int index, const QString &expected, bool negated = false);
    // Ctrl+click on the identifier at a caret position of the active editor.
    static void CtrlClickAtCaret(int column, int line);
    // Logs an error when the caret's line of the active editor is not the
    // expected one (both trimmed).
    static void CheckBrowsedLine(const QString &expected);
    // The visible nodes of the Structure view, one per line, two blanks of
    // indent per level.
    static QString StructureText();
    // Replaces the active editor's text with the lines, caret at (0, 0).
    static void SetEditorLines(const QStringList &lines);

private:
    void RunCodeExplorerScenarios(int sorting, const QString &subfolder);
    // A new PHP unit from the New gallery.
    void FreshUnit();
    // Types the keys and waits until the completion list shows (at most ms).
    bool OpenList(const QString &keys, int ms = 3000);
    void CloseList();
    bool CompareStructure(const QString &subfolder, const QString &name);
};
