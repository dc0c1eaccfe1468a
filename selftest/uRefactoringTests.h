#pragma once
// The refactoring suite: each test opens a new PHP unit, writes a sample
// into its editor, places the caret (or selects lines), runs a Refactor
// command while delayed keys answer its dialog, applies what the command
// queued in the Refactorings window and compares the whole text with the
// expected one. The samples and expected texts are files below
// "testresources/Refactoring". Every text a test accepts must also pass
// PHP's own syntax check.
//
// Where a refactoring would leave code that fails (a method pushed down
// while a call on its class stays), the engine refuses it; the tests of
// those cases check the refusal's message and that nothing changed.

#include "selftest/uAutoTest.h"

#include <QPoint>
#include <QStringList>

#include <functional>

class TCodeEditor;

class TRefactoringTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_Bug727();
    void Test_Bug733();
    void Test_Bug735();
    void Test_Bug737();
    void Test_Bug738();
    void Test_Bug739();
    void Test_Bug740();
    void Test_Bug743();
    void Test_RefactorRenameLocalVar();
    void Test_RefactorRenameGlobalVar();
    void Test_RefactorRenameFunction();
    void Test_RefactorRenameMethod();
    void Test_RefactorRenameClass();
    void Test_RefactorRenameField();
    void Test_RefactorRenameParameter();
    void Test_RefactorRenameDefine();
    void Test_RefactorExtractInterface();
    void Test_RefactorExtractSuperclass();
    void Test_RefactorExtractMethod();
    void Test_RefactorChangeParams();
    void Test_RefactorDeclareField();
    void Test_RefactorPullMembersUp();
    void Test_RefactorPushMembersDown();
    void Test_Qrep277895();
    void Test_Qrep277899();
    void Test_RefactorRenameVarSameLine();
    void Test_RefactorRenameVarSameLineLarger();
    void Test_RefactorRenameFieldSameLineField();
    void Test_RefactorRenameFieldSameLineClass();
    void Test_RefactorRenameFieldSameLineClassShorter();
    void Test_RefactorExtractSuperclass_Bug1268_1();
    void Test_RefactorExtractSuperclass_Bug1268_2();
    void Test_RefactorExtractSuperclass_Bug1268_3();
    void Test_RefactorExtractSuperclass_Bug1268_4();
    void Test_RefactorExtractSuperclass_Bug1268_5();
    void Test_RefactorExtractSuperclass_Bug1268_6();
    void Test_RefactorExtractSuperclass_Bug1268_7();
    void Test_RefactorExtractSuperclass_Bug1268_8();
    void Test_Refactor_Bug_1180_SimpleMethodRename();
    void Test_Refactor_Bug_736_RenameMethodDerivedClass();
    void Test_Qrep279954();
    void Test_Qrep278761();
    void Test_Qrep278392();
    void Test_Qrep278384();
    void Test_Qrep278378();
    void Test_Qrep278365();
    void Test_Qrep278364();
    void Test_Qrep278317();
    // The page designer's edits of a page's code.
    void Test_TWTAddUseUnit();
    void Test_TWTAddRequireOnce();
    void Test_TWTAddComponent();
    void Test_TWTMultiAddComponent();
    void Test_TWTRenameComponent();
    void Test_TWTDeleteComponent();
    void Test_TWTMultiDeleteComponent();
    void Test_TWTAddEvent();
    void Test_TWTAddJsEvent();
    void Test_TWTRenameEvent();
    void Test_TWTChangeClassName();
    void Test_TWTDeleteEmptyEvents();
    void Test_TWTDeleteEmptyJSEvents();
    void Test_Bug_1085_TWTDeleteEmptyPHPEvents();
    void Test_Qrep279090();

    // Whether some line contains the text (case-sensitive); false for no
    // lines.
    static bool LinesContain(const QStringList &lines, const QString &text);
    // The first line that contains the text; -1 when none does.
    static int IndexOfLineContaining(const QStringList &lines, const QString &text);
    // Answer the member-move dialogs: keys one by one, 500 ms apart.
    static void AnswerPullMembersUpDialog(void *data);
    static void AnswerPushMembersDownDialog(void *data);

    // The texts of the Refactorings window's nodes, depth first: each
    // refactoring's description, its files and their changes.
    static QStringList RefactoringTreeText();
    // A sample or expected text of the suite's resources, one entry a line.
    static QStringList Resource(const QString &name);
    // Whether PHP's syntax check accepts the text; *output gets its words.
    static bool PassesPhpLint(const QStringList &lines, QString *output);

private:
    // One refactoring as the tests run it: a new unit with the sample, the
    // caret placed (or lines selected), the command answered, the result
    // applied from the Refactorings window and checked. The pauses are
    // those the IDE needs between the steps.
    struct TCase
    {
        QString Input;     // resource name of the sample
        QPoint Caret;      // (column, line)
        QString Keys;      // answer of the dialog
        QString Command;   // Refactor command
        QString Expected;  // resource name of the expected text
        QString Message;   // failure message
        int WaitAfterApply = 2000;
        bool RemoveAll = true;
        bool Compare = true;  // whole text and file comparison entry
        int WaitAfterNew = 0;
        int WaitAfterOpen = 100;
        int WaitAfterCaret = 100;
        int WaitBeforeCommand = 1500;
        int WaitAfterCommand = 1500;
        // Set: whole lines from the caret's line to this one are selected.
        int SelectTo = -1;
        // Set: runs the command and its answer instead of the Keys.
        std::function<void()> Answer;
        // False: applied at once, nothing is queued in the window.
        bool Apply = true;
        bool LogComparison = true;
        // Set: the result's lines must satisfy it instead of being compared.
        std::function<bool(const QStringList &)> Holds;
        int WaitAtEnd = 100;
        bool CloseAll = false;
    };

    // A new unit holding the sample; its editor (null when none opened).
    TCodeEditor *NewUnitWith(const QStringList &lines, int waitAfterNew = 0);
    void PlaceCaret(TCodeEditor *editor, QPoint caret);
    // Selects whole lines, from the first's start to the end of the last's
    // text.
    void SelectLines(TCodeEditor *editor, int first, int last);
    // Arms the keys, waits and runs the command; false (and the keys
    // disarmed) when the command was not enabled.
    bool RunCommand(const QString &keys, const QString &command, int waitBefore = 1500);
    // The Refactorings window's Apply on the selected refactoring.
    void ApplySelectedRefactoring();
    static void RemoveAllRefactorings();
    // Whether the case names the text it must end with, and whether the
    // active editor shows it.
    static bool ResultKnown(const TCase &c);
    static bool ResultHolds(const TCase &c, TCodeEditor *editor);
    // Whether the Refactorings window's Apply is on: a refactoring is queued
    // and selected.
    static bool ApplyEnabled();
    // Compares the editor's text with the expected lines (Check with the
    // message) and logs both texts.
    void CompareText(TCodeEditor *editor, const QStringList &expected, const QString &message, bool logComparison);
    // The editor's text must pass PHP's syntax check.
    void CheckParses(TCodeEditor *editor, const QString &message);
    void RunCase(const TCase &c);
    // A new unit holding the case's sample; its editor.
    TCodeEditor *OpenSample(const TCase &c);
    // The case's refactoring on the editor's text, up to applying it; the
    // editor active afterwards.
    TCodeEditor *RefactorAt(TCodeEditor *editor, const TCase &c);
    // The case's checks on the result, then the unit is closed unsaved.
    void CheckResult(const TCase &c, TCodeEditor *editor);
    // A check that some line of the result holds the text.
    static std::function<bool(const QStringList &)> Containing(const QString &text);
    void RunExtractSuperclassHead(int number);
    // A method rename that compares the whole text without logging it.
    void RunQuickRename(const QString &input, QPoint caret, const QString &expected, const QString &message);
    // Runs a member move that the engine must refuse: its message must name
    // the member left used, and the text must stay as it was.
    void RunRefusedPushDown(const QString &input, const std::function<void()> &answer, const QString &member,
                            const QString &message);
    // Arms a slot to close, as an error naming it, a dialog still open when
    // it fires.
    void CloseLeftDialog(int delay, int slot);
    // One designer edit of a unit's code: a new unit with the input, the
    // edit (given the unit's file name and editor), then the whole text
    // compared with the expected one and the unit closed unsaved.
    using TSourceEdit = std::function<void(const QString &fileName, TCodeEditor *editor)>;
    void RunSourceEdit(const QStringList &input, const TSourceEdit &edit, const QStringList &expected,
                       const QString &message);
    // The designer's samples: sample B with field lines of $Button1 to
    // $ButtonN after the opening brace of class derived, and with the two
    // handlers newjsevent and newevent after them.
    static QStringList SampleWithFields(int count);
    static QStringList SampleWithHandlers();
    static QString FieldLine(int number);
    // The lines of an added handler, the empty line after it included.
    static QStringList HandlerLines(const QString &name, const QStringList &body);
    static QStringList JsHandlerBody();
    // Checks the place an added handler leaves the caret at.
    static void CheckHandlerCaret(int col, int line);

    // Arms slot 1 to catch the next message box: its text goes to *text and
    // it is closed with Enter.
    void CatchMessageBox(int delay, QString *text);
};
