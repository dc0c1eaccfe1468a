// The PHP personality's design commands on the real main window: which
// commands are enabled with the welcome page alone, a plain unit, and a page
// in its Design view with none, one or two components selected; the
// alignment commands' codes; F12 between a page's Code and Design views; the
// Alignment, Size, tab-order and creation-order dialogs and Flip Children;
// Component > New Vorn Component and Install Packages open their dialogs.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uAlignDialog.h"
#include "designer/uComponentOrderDialog.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uSizeDialog.h"
#include "platform/Prompts.h"
#include "platform/Paths.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPackages.h"
#include "shell/browser/uWelcomePage.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/mainwindow/uMainForm.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

namespace {

// The numeric value doubles as the index into TExpectation::states and travels through the test
// data as an int, so a new state must go before sStateCount and needs a further character in each
// states string. A string left too short yields its terminating zero there, which the test would
// take as "disabled".
enum TState { sWelcome, sUnit, sDesignNone, sDesignOne, sDesignTwo, sStateCount };

// Every command's expected state in the five fixture states, in the order
// of TState: 'x' enabled, '-' disabled.
struct TExpectation
{
    const char *command;
    // One character per TState value. Besides 'x' and '-', a '?' leaves the enabled state
    // unchecked, though the command must still exist.
    const char *states;
};

// A row of five dashes still demands that the command can be found; it just has to stay disabled
// in each of the five states.
const TExpectation kExpectations[] = {
    {"AlignLeftEdgesCommand", "----x"},
    {"AlignHorizontalCentersCommand", "----x"},
    {"AlignRightEdgesCommand", "----x"},
    {"AlignTopEdgesCommand", "----x"},
    {"AlignVerticalCentersCommand", "----x"},
    {"AlignBottomEdgesCommand", "----x"},
    {"SpaceEquallyHorizontalCommand", "----x"},
    {"SpaceEquallyVerticalCommand", "----x"},
    {"MakeSameWidthCommand", "----x"},
    {"MakeSameHeightCommand", "----x"},
    {"AlignToGridCommand", "---xx"},
    {"BringToFrontCommand", "---xx"},
    {"SendToBackCommand", "---xx"},
    {"ToggleChromeBrowser", "---xx"},
    {"AlignCommand", "--xxx"},
    {"SizeCommand", "--xxx"},
    {"TabOrderCommand", "--xxx"},
    {"CreationOrderCommand", "--xxx"},
    {"FlipChildrenCommand", "--xxx"},
    {"FlipChildrenAllCommand", "--xxx"},
    {"FlipChildrenSelectedCommand", "--xxx"},
    {"LockControlsCommand", "--xxx"},
    {"MakeSameSizeCommand", "-----"},
    {"SizeToGridCommand", "-----"},
    {"SnapToGridCommand", "-----"},
    {"CenterVerticallyCommand", "-----"},
    {"CenterHorizontallyCommand", "-----"},
    {"IncrementHorizontalSpaceCommand", "-----"},
    {"DecrementHorizontalSpaceCommand", "-----"},
    {"RemoveHorizontalSpaceCommand", "-----"},
    {"IncrementVerticalSpaceCommand", "-----"},
    {"DecrementVerticalSpaceCommand", "-----"},
    {"RemoveVerticalSpaceCommand", "-----"},
    {"ViewFormsCommand", "-xxxx"},
    {"SearchFindMatchingBracketCommand", "-x---"},
    {"ViewToggleDesignCodeCommand", "??xxx"},
    {"FileNewFormCommand", "xxxxx"},
    {"FileNewUnitCommand", "xxxxx"},
    {"ComponentNewVornComponent", "xxxxx"},
    {"ToolsPackagesCommand", "xxxxx"},
};

// Answers the next modal dialog when it is a T; closes any other.
template <class T>
void AnswerDialog(QObject *context, const std::function<void(T *)> &answer)
{
    // The answer is copied into the handler because the handler runs after this function has
    // returned, while a later command has its dialog open. Callers therefore arm it before Run(),
    // and what their own lambdas capture by reference must live until Run() is done. If another
    // dialog comes up, the answer is never called, so flags set inside it keep their initial
    // values.
    AnswerNextModal(context, [answer](QWidget *dialog) {
        if (T *typed = qobject_cast<T *>(dialog))
            answer(typed);
        else
            dialog->close();
    });
}

QStringList Rows(const TComponentOrderDialog *dialog)
{
    // Texts from top to bottom, such as "Button1: Button", taken while the dialog is open, since
    // the lists are compared only after it has closed.
    QStringList rows;
    for (int row = 0; row < dialog->lbComponents->count(); ++row)
        rows << dialog->lbComponents->item(row)->text();
    return rows;
}

}  // namespace

// Qt Test runs the private slots in the order declared here and calls a slot named with _data
// first to fill the rows for its test. The plain private methods below are helpers and are not run
// as tests. One main window serves the whole class, so each test must leave it as cleanup()
// expects.
class tst_designcommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void enablingTable_data();
    void enablingTable();
    void alignmentCodes_data();
    void alignmentCodes();
    void f12FlipsCodeAndDesign();
    void runOnADataModuleSaysWhy_data();
    void runOnADataModuleSaysWhy();
    void alignDialog_data();
    void alignDialog();
    void sizeDialog_data();
    void sizeDialog();
    void tabAndCreationOrder();
    void flipChildren_data();
    void flipChildren();
    void componentDialogs_data();
    void componentDialogs();
    void alignOnTheMainWindow();

private:
    TPHPPageModule *NewDesignPage();
    TDesignComponent *Place(TPHPPageModule *page, const QString &className, const QPoint &at);
    // Goes through the page and its design surface without a null check, so a page has to be
    // verified before this is called.
    TFormDesigner *Designer(TPHPPageModule *page) { return page->FDesignSurface->FormDesigner(); }
    void CloseAllButWelcome();
    bool Enter(TState state);
    bool Run(const char *command);
    // Created in initTestCase(), deleted in cleanupTestCase() and shared by the tests in between.
    TIdeFixture *FIde = nullptr;
    // Counts up over the whole run and is never reset, so each design page gets a work directory
    // of its own: commands1, commands2 and so on.
    int FPages = 0;
};

void tst_designcommands::initTestCase()
{
    // The welcome page and the page modules are registered with the hub before the window is
    // shown. The welcome page is verified here because CloseAllButWelcome() and the sWelcome state
    // compare modules against it.
    FIde = new TIdeFixture();
    RegisterWelcomePage(FIde->hub);
    RegisterPageModules(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY(FIde->hub->WelcomePage());
}

void tst_designcommands::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_designcommands::cleanup()
{
    // This runs after each data row, also after a failed one. It drops a component class still
    // chosen for placing, so that it can't carry over into the next test's form.
    DesignerManager().ClearChosenClass();
    CloseAllButWelcome();
}

void tst_designcommands::CloseAllButWelcome()
{
    // The loop walks a local copy of the list, because closing a module can change the hub's own
    // list during the loop.
    const QList<TModule *> modules = FIde->hub->Modules();
    for (TModule *module : modules)
        if (module != FIde->hub->WelcomePage())
            FIde->hub->CloseModule(module, true);
}

TPHPPageModule *tst_designcommands::NewDesignPage()
{
    // The leading :: picks the fixture's free function; without it, name lookup would stop at this
    // member, which takes no arguments, and the call would not compile.
    return ::NewDesignPage(FIde->hub,
                           testsupport::sandboxDir() + QStringLiteral("/home/work/commands%1/").arg(++FPages));
}

TDesignComponent *tst_designcommands::Place(TPHPPageModule *page, const QString &className, const QPoint &at)
{
    return PlaceComponent(page, className, at);
}

bool tst_designcommands::Enter(TState state)
{
    // Each state is built up from the welcome page alone, so the result does not depend on what
    // was open before. The return value says whether the state was really reached, and
    // enablingTable() checks it before judging a command.
    CloseAllButWelcome();
    switch (state) {
    case sWelcome:
        FIde->hub->ActivateModule(FIde->hub->WelcomePage());
        return FIde->hub->GetActiveModule() == FIde->hub->WelcomePage() && FIde->hub->Modules().size() == 1;
    case sUnit:
        // Opening the file is not enough for this state; an active editor is required as well.
        return FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("commands/plain.php"), "<?php\necho 1;\n"))
               && FIde->hub->GetActiveEditor();
    default: break;
    }
    TPHPPageModule *page = NewDesignPage();
    if (!page)
        return false;
    // A fresh page counts for this state only if nothing is selected on it from the start.
    if (state == sDesignNone)
        return Designer(page)->Selection().isEmpty();
    // No selection is made by hand here: the one-selected state relies on placing a component
    // leaving it selected, and the size check below fails if that stops being so.
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    if (state == sDesignOne)
        return button && Designer(page)->Selection().size() == 1;
    TDesignComponent *label = Place(page, QStringLiteral("Label"), QPoint(104, 80));
    // Both are selected explicitly, as placing the label can't be counted on to keep the button
    // selected.
    Designer(page)->SetSelection({button, label});
    return button && label && Designer(page)->Selection().size() == 2;
}

// The text behind qPrintable() lives until the end of the full expression, which covers the whole
// call. The same goes for callers that pass qPrintable(command), so the pointer must not be kept
// for later.
bool tst_designcommands::Run(const char *command)
{
    // Qualified by the personality: other personalities may have commands
    // of these names.
    return RunDesignCommand(FIde->hub, qPrintable(QStringLiteral("PHPPersonality.") + QLatin1String(command)));
}

void tst_designcommands::enablingTable_data()
{
    // An int column spares the enum a metatype declaration; enablingTable() casts it back to
    // TState and also uses it to index the states strings.
    QTest::addColumn<int>("state");
    QTest::newRow("welcome page only") << int(sWelcome);
    QTest::newRow("plain unit") << int(sUnit);
    QTest::newRow("design, none selected") << int(sDesignNone);
    QTest::newRow("design, one selected") << int(sDesignOne);
    QTest::newRow("design, two selected") << int(sDesignTwo);
}

void tst_designcommands::enablingTable()
{
    QFETCH(int, state);
    QVERIFY(Enter(TState(state)));
    // Mismatches are gathered instead of failing at the first one, so a single run names each
    // command that is in the wrong state.
    QStringList wrong;
    for (const TExpectation &e : kExpectations) {
        // For example, with one component selected the state is 3: "---xx" gives 'x' and "----x"
        // gives '-', so AlignToGridCommand must be enabled and AlignLeftEdgesCommand disabled.
        const char expected = e.states[state];
        TAction *action = FIde->hub->ActionManager()->FindAction(QStringLiteral("PHPPersonality.")
                                                                 + QLatin1String(e.command));
        QVERIFY2(action, e.command);
        // The qualified name looked up in the action manager and the plain name looked up in the
        // personality must lead to the same object. This is checked before the '?' test, so it
        // holds for those commands too.
        QCOMPARE(action, FIde->php->Action(QLatin1String(e.command)));
        if (expected == '?')
            continue;
        // The enabled state is brought up to date with the module and selection just set up;
        // otherwise isEnabled() could still report an earlier state.
        action->Update();
        if (action->isEnabled() != (expected == 'x'))
            wrong << QLatin1String(e.command) + (action->isEnabled() ? QStringLiteral(" enabled") : QStringLiteral(" disabled"));
    }
    // The message gives the state found, not the one expected: "SizeCommand enabled" means the
    // table wanted it disabled.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
    // A module that holds no such action finds none.
    QVERIFY(!FIde->hub->ActionManager()->FindAction(QStringLiteral("NoSuchModule.AlignLeftEdgesCommand")));
    // Lock Controls shows the designer's state, unchecked when disabled.
    TAction *lock = FIde->php->Action(QStringLiteral("LockControlsCommand"));
    // The state is refreshed once more before reading the check mark. In the fixture states
    // nothing has locked the controls, so unchecked is right whether or not the command is
    // enabled.
    lock->Update();
    QCOMPARE(lock->isChecked(), false);
}

void tst_designcommands::alignmentCodes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    // The units digit picks the kind of alignment and the tens digit the direction: 1 to 4 work
    // horizontally, 11 to 14 do the same vertically. alignmentCodes() splits the code the same way
    // to work out the places it expects.
    QTest::newRow("left edges") << QStringLiteral("AlignLeftEdgesCommand") << 1;
    QTest::newRow("horizontal centers") << QStringLiteral("AlignHorizontalCentersCommand") << 2;
    QTest::newRow("right edges") << QStringLiteral("AlignRightEdgesCommand") << 3;
    QTest::newRow("space equally horizontally") << QStringLiteral("SpaceEquallyHorizontalCommand") << 4;
    QTest::newRow("top edges") << QStringLiteral("AlignTopEdgesCommand") << 11;
    QTest::newRow("vertical centers") << QStringLiteral("AlignVerticalCentersCommand") << 12;
    QTest::newRow("bottom edges") << QStringLiteral("AlignBottomEdgesCommand") << 13;
    QTest::newRow("space equally vertically") << QStringLiteral("SpaceEquallyVerticalCommand") << 14;
}

void tst_designcommands::alignmentCodes()
{
    QFETCH(QString, command);
    QFETCH(int, code);
    // The action's tag carries the code, which ties the command's name to the arithmetic below.
    QCOMPARE(FIde->php->Action(command)->Tag(), code);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    // The three components differ in both left and top, so a move along the wrong axis shows up in
    // either direction.
    TDesignComponent *first = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *second = Place(page, QStringLiteral("Label"), QPoint(104, 88));
    TDesignComponent *third = Place(page, QStringLiteral("Edit"), QPoint(240, 176));
    QVERIFY(first && second && third);
    // Copies from before the command; they serve both the expected places and the check of undo.
    const QRect a = first->Bounds(), b = second->Bounds(), c = third->Bounds();
    // The order matters: the first entry is the reference, and for equal spacing the first and
    // third are the outer two.
    Designer(page)->SetSelection({first, second, third});
    QVERIFY(Run(qPrintable(command)));

    // The first selected component is the one the others line up with;
    // equal spacing keeps the outer two and moves the middle one.
    const bool vertical = code > 9;
    // These three let one set of formulas serve both directions. For code 12, along is the top,
    // extent the height and across the left, and 12 % 10 leads to the centering case.
    const auto along = [vertical](const QRect &r) { return vertical ? r.top() : r.left(); };
    const auto extent = [vertical](const QRect &r) { return vertical ? r.height() : r.width(); };
    const auto across = [vertical](const QRect &r) { return vertical ? r.left() : r.top(); };
    int expectedSecond = 0, expectedThird = 0;
    switch (code % 10) {
    case 1: expectedSecond = expectedThird = along(a); break;
    case 2:
        // Half the difference in size is added to the reference's start. With a at 16 and 75 wide,
        // and b 40 wide, that is 16 + 35 / 2 = 33, as integer division drops the half.
        expectedSecond = along(a) + (extent(a) - extent(b)) / 2;
        expectedThird = along(a) + (extent(a) - extent(c)) / 2;
        break;
    case 3:
        // The far edges meet: with a at 16 and 75 wide, and b 40 wide, b starts at 16 + 75 - 40 =
        // 51.
        expectedSecond = along(a) + extent(a) - extent(b);
        expectedThird = along(a) + extent(a) - extent(c);
        break;
    case 4: {
        // The free space between the outer edges is split into two gaps. With a at 16 and 75 wide,
        // b 40 wide and c at 240, 109 is left over; half of it, 54.5, rounds to 55, so b starts at
        // 16 + 75 + 55 = 146 and the second gap is 54. Dividing as double keeps the half for
        // qRound.
        const int gap = qRound(double(along(c) + extent(c) - along(a) - extent(a) - extent(b) - extent(c)) / 2);
        expectedSecond = along(a) + extent(a) + gap;
        expectedThird = along(c);
        break;
    }
    }
    QCOMPARE(along(first->Bounds()), along(a));
    QCOMPARE(along(second->Bounds()), expectedSecond);
    QCOMPARE(along(third->Bounds()), expectedThird);
    // Nothing moves across the direction.
    QCOMPARE(across(second->Bounds()), across(b));
    QCOMPARE(across(third->Bounds()), across(c));
    // The stored property must follow the component on screen, not just its widget geometry.
    QCOMPARE(second->PropertyValue(vertical ? QStringLiteral("Top") : QStringLiteral("Left")),
             QString::number(expectedSecond));
    // One step of undo.
    Designer(page)->UndoStack()->undo();
    // A single undo must bring back both moved components; one undo entry per component would
    // leave one of them out of place.
    QCOMPARE(second->Bounds(), b);
    QCOMPARE(third->Bounds(), c);
}

void tst_designcommands::f12FlipsCodeAndDesign()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    // QApplication::focusWidget() reports a widget only in the active window, so the window is
    // activated before the form gets the focus that the key press needs.
    FIde->form->activateWindow();
    QApplication::setActiveWindow(FIde->form);
    page->FDesignForm->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, 5000);
    // View index 1 is Design and 0 is Code; a new design page is expected to start in Design.
    QCOMPARE(FIde->hub->GetActiveViewIndex(), 1);
    // Qt does not fire the shortcut of a disabled action, so the actions are refreshed for the
    // current view before each F12.
    FIde->hub->ActionManager()->UpdateActions();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QTRY_COMPARE_WITH_TIMEOUT(FIde->hub->GetActiveViewIndex(), 0, 5000);
    // The switch of view moves the focus, so the target of the second key press is looked up again
    // rather than reused.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, 5000);
    FIde->hub->ActionManager()->UpdateActions();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QTRY_COMPARE_WITH_TIMEOUT(FIde->hub->GetActiveViewIndex(), 1, 5000);
}

void tst_designcommands::runOnADataModuleSaysWhy_data()
{
    QTest::addColumn<int>("modifiers");
    // Key modifiers are stored as a plain int and turned back into Qt::KeyboardModifiers when the
    // key is sent.
    QTest::newRow("Run (F9)") << int(Qt::NoModifier);
    QTest::newRow("Run Without Debugging (Ctrl+Shift+F9)") << int(Qt::ControlModifier | Qt::ShiftModifier);
}

// Run on an active data module (no project main script): nothing is saved
// and nothing runs; a box says why and how to run a page.
void tst_designcommands::runOnADataModuleSaysWhy()
{
    QFETCH(int, modifiers);
    const QString urlFile = ChooseNoteBrowser();
    // This file stands as the sign that a browser was started, so a leftover from an earlier run
    // has to go before its absence can prove anything.
    QFile::remove(urlFile);
    TAction *newDataModule = FIde->php->Action(QStringLiteral("FileNewDataModuleCommand"));
    QVERIFY(newDataModule && newDataModule->Execute());
    TPHPPageModule *module = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    // inherits() compares class names through the meta object, so the data module's type need not
    // be known here.
    QVERIFY(module && module->inherits("TPHPDataModule"));
    // The module has never been saved. The same flag is checked again at the end to show that Run
    // did not save it on the way.
    QVERIFY(module->FIsNew);
    FIde->form->activateWindow();
    QApplication::setActiveWindow(FIde->form);
    module->FEditor->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() != nullptr, 5000);
    FIde->hub->ActionManager()->UpdateActions();
    // The answer is scripted before the key press, because the box comes up while that key is
    // being handled.
    TPromptScript prompts;
    prompts.Answer(mrOk);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9, Qt::KeyboardModifiers(modifiers));
    // Exactly one box is required, which also makes taking the first entry below valid.
    QTRY_COMPARE_WITH_TIMEOUT(prompts.Asked().size(), 1, 5000);
    const TPromptScript::TAsked asked = prompts.Asked().first();
    QCOMPARE(asked.type, mtInformation);
    QVERIFY2(asked.text.startsWith(ExtractFileName(module->FFileName) + QStringLiteral(" is a data module")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("Set Main Script")), qPrintable(asked.text));
    // Nothing was saved, no server or browser started.
    QVERIFY(module->FIsNew);
    QVERIFY(!QFileInfo::exists(urlFile));
}

void tst_designcommands::alignDialog_data()
{
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QPoint>("expected");  // the second component's place
    // The button is at (16, 16); the label, 104 to the right and 72 down.
    QTest::newRow("left sides and tops") << int(TFormDesigner::acFirstEdge) << int(TFormDesigner::acFirstEdge) << true
                                         << QPoint(16, 16);
    // With no vertical change the label takes x = 16 from the button and keeps its own y = 88; the
    // next row is the mirror case.
    QTest::newRow("left sides only") << int(TFormDesigner::acFirstEdge) << int(TFormDesigner::acNoChange) << true
                                     << QPoint(16, 88);
    QTest::newRow("tops only") << int(TFormDesigner::acNoChange) << int(TFormDesigner::acFirstEdge) << true
                               << QPoint(120, 16);
    QTest::newRow("cancelled") << int(TFormDesigner::acFirstEdge) << int(TFormDesigner::acFirstEdge) << false
                               << QPoint(120, 88);
}

void tst_designcommands::alignDialog()
{
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QFETCH(bool, accept);
    QFETCH(QPoint, expected);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *first = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *second = Place(page, QStringLiteral("Label"), QPoint(120, 88));
    QVERIFY(first && second);
    QCOMPARE(second->pos(), QPoint(120, 88));
    Designer(page)->SetSelection({first, second});
    bool shown = false;
    // Capturing the locals by reference works because Run() comes back only after the dialog has
    // been answered, while they are still in scope.
    AnswerDialog<TAlignDialog>(this, [&](TAlignDialog *align) {
        shown = true;
        // The button ids in both groups are the TFormDesigner values themselves, so the numbers
        // from the data rows select the choices directly.
        align->rgHorizontal->button(horizontal)->click();
        align->rgVertical->button(vertical)->click();
        GrabForReview(align, QStringLiteral("aligndialog"));
        accept ? align->accept() : align->reject();
    });
    QVERIFY(Run("AlignCommand"));
    // Without this the cancelled row would pass even if no dialog ever appeared, since its
    // expected place is the starting one.
    QVERIFY(shown);
    QCOMPARE(second->pos(), expected);
    QCOMPARE(first->pos(), QPoint(16, 16));
    // The choices are used as truth values here, a nonzero one standing for a direction that
    // changes; the undo check is meant for rows where both do.
    if (accept && horizontal && vertical) {
        // Both directions are one step of undo.
        Designer(page)->UndoStack()->undo();
        QCOMPARE(second->pos(), QPoint(120, 88));
    }
}

void tst_designcommands::sizeDialog_data()
{
    QTest::addColumn<int>("widthChoice");
    QTest::addColumn<int>("heightChoice");
    QTest::addColumn<int>("value");  // typed into both boxes
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    // The button is 75 x 25, the memo 185 x 89.
    using D = TFormDesigner;
    // The larger width, 185, goes to both, and the typed 40 replaces both heights.
    QTest::newRow("grow width, typed height") << int(D::scGrowToLargest) << int(D::scValue) << 40 << QSize(185, 40)
                                              << QSize(185, 40);
    // Neither choice here is the typed one, so the 0 in the value column is never entered; the
    // smaller of each measure, 75 and 25, wins.
    QTest::newRow("shrink both") << int(D::scShrinkToSmallest) << int(D::scShrinkToSmallest) << 0 << QSize(75, 25)
                                 << QSize(75, 25);
    QTest::newRow("typed width, height kept") << int(D::scValue) << int(D::scNoChange) << 120 << QSize(120, 25)
                                              << QSize(120, 89);
    QTest::newRow("grow height only") << int(D::scNoChange) << int(D::scGrowToLargest) << 0 << QSize(75, 89)
                                      << QSize(185, 89);
}

void tst_designcommands::sizeDialog()
{
    QFETCH(int, widthChoice);
    QFETCH(int, heightChoice);
    QFETCH(int, value);
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *memo = Place(page, QStringLiteral("Memo"), QPoint(16, 120));
    QVERIFY(button && memo);
    // Fixed bounds keep the expected sizes in the rows independent of the size a newly placed
    // component gets.
    button->SetBounds(16, 16, 75, 25);
    memo->SetBounds(16, 120, 185, 89);
    Designer(page)->SetSelection({button, memo});
    bool boxesFollow = false;
    AnswerDialog<TSizeDialog>(this, [&](TSizeDialog *size) {
        // The choices are clicked before the boxes are looked at, because the choice decides
        // whether its box is enabled.
        size->rgWidth->button(widthChoice)->click();
        size->rgHeight->button(heightChoice)->click();
        // A box takes a value only while its choice is the typed one.
        boxesFollow = size->edWidth->isEnabled() == (widthChoice == TFormDesigner::scValue)
                      && size->edHeight->isEnabled() == (heightChoice == TFormDesigner::scValue);
        // A value is entered only where the box accepts it; whether the right boxes were enabled
        // is judged by boxesFollow after the dialog has closed.
        if (size->edWidth->isEnabled())
            size->edWidth->setValue(value);
        if (size->edHeight->isEnabled())
            size->edHeight->setValue(value);
        GrabForReview(size, QStringLiteral("sizedialog"));
        size->accept();
    });
    QVERIFY(Run("SizeCommand"));
    QVERIFY(boxesFollow);
    QCOMPARE(button->size(), first);
    QCOMPARE(memo->size(), second);
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QString::number(first.width()));
    // Sizing must leave the top left corner where it was.
    QCOMPARE(memo->pos(), QPoint(16, 120));
}

void tst_designcommands::tabAndCreationOrder()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *timer1 = Place(page, QStringLiteral("Timer"), QPoint(300, 16));
    TDesignComponent *edit = Place(page, QStringLiteral("Edit"), QPoint(16, 80));
    TDesignComponent *timer2 = Place(page, QStringLiteral("Timer"), QPoint(300, 80));
    TDesignComponent *label = Place(page, QStringLiteral("Label"), QPoint(16, 140));
    QVERIFY(button && timer1 && edit && timer2 && label);
    // IsIconic() is what divides the components between the two dialogs: the button, edit and
    // label go to the tab order, the timers to the creation order.
    QVERIFY(timer1->IsIconic() && !button->IsIconic());
    TFormDesigner *designer = Designer(page);
    // The starting order is the order of placing, with controls and timers mixed, so that each
    // dialog has to skip over entries of the other kind.
    QCOMPARE(designer->ChildOrder(nullptr), (QList<TDesignComponent *>{button, timer1, edit, timer2, label}));

    // The tab order lists the controls only; the label moves to the front.
    QStringList listed;
    AnswerDialog<TComponentOrderDialog>(this, [&listed](TComponentOrderDialog *order) {
        listed = Rows(order);
        // Row 2 is the label. Two clicks take it from Button, Edit, Label through Button, Label,
        // Edit to Label, Button, Edit, which works only if the current row moves along with the
        // item. In the full order the controls hold places 0, 2 and 4 and the timers 1 and 3, so
        // the result is label, timer1, button, timer2, edit.
        order->lbComponents->setCurrentRow(2);
        order->btnUp->click();
        order->btnUp->click();
        GrabForReview(order, QStringLiteral("taborderdialog"));
        order->accept();
    });
    QVERIFY(Run("TabOrderCommand"));
    QCOMPARE(listed, (QStringList{QStringLiteral("Button1: Button"), QStringLiteral("Edit1: Edit"),
                                  QStringLiteral("Label1: Label")}));
    // The controls take each other's places; the timers keep theirs.
    QCOMPARE(designer->ChildOrder(nullptr), (QList<TDesignComponent *>{label, timer1, button, timer2, edit}));

    // The creation order lists the non-visual components.
    AnswerDialog<TComponentOrderDialog>(this, [&listed](TComponentOrderDialog *order) {
        listed = Rows(order);
        // Moving Timer1 down swaps the two timers in places 1 and 3 and leaves the controls in the
        // order the tab dialog gave them.
        order->lbComponents->setCurrentRow(0);
        order->btnDown->click();
        order->accept();
    });
    QVERIFY(Run("CreationOrderCommand"));
    QCOMPARE(listed, (QStringList{QStringLiteral("Timer1: Timer"), QStringLiteral("Timer2: Timer")}));
    QCOMPARE(designer->ChildOrder(nullptr), (QList<TDesignComponent *>{label, timer2, button, timer1, edit}));

    // Cancel keeps the order.
    AnswerDialog<TComponentOrderDialog>(this, [](TComponentOrderDialog *order) {
        // Left in force, this move would swap the timers back, so an unchanged order proves that
        // cancelling discards it.
        order->lbComponents->setCurrentRow(1);
        order->btnUp->click();
        order->reject();
    });
    QVERIFY(Run("CreationOrderCommand"));
    QCOMPARE(designer->ChildOrder(nullptr), (QList<TDesignComponent *>{label, timer2, button, timer1, edit}));
}

void tst_designcommands::flipChildren_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("selectedOnly");
    QTest::newRow("all") << QStringLiteral("FlipChildrenAllCommand") << false;
    QTest::newRow("selected") << QStringLiteral("FlipChildrenSelectedCommand") << true;
}

void tst_designcommands::flipChildren()
{
    QFETCH(QString, command);
    QFETCH(bool, selectedOnly);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *label = Place(page, QStringLiteral("Label"), QPoint(104, 80));
    QVERIFY(button && label);
    // With just the button selected, the two commands give different results for the label:
    // flipping all moves it, flipping the selection leaves it alone.
    Designer(page)->Select(button);
    const int width = page->FDesignForm->width();
    // QRect::right() is left + width - 1, hence the extra - 1 in the mirrored places below. On a
    // form 400 wide, a button at 16 and 75 wide has right() 90 and lands at 400 - 90 - 1 = 309,
    // which leaves 16 free on its right.
    const QRect b = button->Bounds(), l = label->Bounds();
    QVERIFY(Run(qPrintable(command)));
    // Mirrored left to right inside the form; the tops stay.
    QCOMPARE(button->Bounds(), QRect(width - b.right() - 1, b.top(), b.width(), b.height()));
    QCOMPARE(label->Bounds(), selectedOnly ? l : QRect(width - l.right() - 1, l.top(), l.width(), l.height()));
}

void tst_designcommands::componentDialogs_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialogClass");
    // The names come from the classes' own meta objects, so renaming a dialog class breaks the
    // build here instead of leaving a stale string.
    QTest::newRow("New Vorn Component") << QStringLiteral("ComponentNewVornComponent")
                                        << QString::fromLatin1(TNewComponentForm::staticMetaObject.className());
    QTest::newRow("Install Packages") << QStringLiteral("ToolsPackagesCommand")
                                      << QString::fromLatin1(TfrmPackages::staticMetaObject.className());
}

void tst_designcommands::componentDialogs()
{
    QFETCH(QString, command);
    QFETCH(QString, dialogClass);
    TAction *action = FIde->php->Action(command);
    QVERIFY(action);
    QString shown;
    // Unlike AnswerDialog(), this takes whatever dialog opens and records its exact class, so a
    // wrong dialog is named in the failure. If none opens, shown stays empty and the comparison
    // fails.
    AnswerNextModal(this, [&shown](QWidget *dialog) {
        shown = QString::fromLatin1(dialog->metaObject()->className());
        dialog->close();
    });
    QVERIFY(Run(qPrintable(command)));
    QCOMPARE(shown, dialogClass);
}

// A user's way: File > New > Form, two components from the palette, both
// selected with the mouse, the Align tool bar's left-edges button, then
// Edit > Align... lining up their tops; the form file keeps the places.
void tst_designcommands::alignOnTheMainWindow()
{
    // Remembered so that the page found after the command can be told from the module that was
    // already active.
    TModule *before = FIde->hub->GetActiveModule();
    QVERIFY(Run("FileNewFormCommand"));
    TPHPPageModule *page = TPHPPageModule::PageOf(FIde->hub->GetActiveModule());
    QVERIFY(page && page != before);
    FIde->hub->SetActiveViewIndex(1);
    // The page's own notebook must have followed the hub to Design before components are placed on
    // the form.
    QCOMPARE(page->FNotebook->PageIndex(), 1);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(24, 24));
    TDesignComponent *edit = Place(page, QStringLiteral("Edit"), QPoint(160, 96));
    QVERIFY(button && edit);
    // The place is read back rather than taken as the point asked for, so the later check compares
    // with where the edit really ended up.
    const QPoint editAt = edit->pos();
    // A plain click starts the selection with the button and Shift adds the edit. The order is
    // checked next, because the first one selected is what the other lines up with.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
    QCOMPARE(Designer(page)->Selection(), (QList<TDesignComponent *>{button, edit}));

    // The Align tool bar, shown as View > Toolbars shows it.
    TDockToolBar *bar = FIde->hub->FindToolbar(11000);
    QVERIFY(bar);
    bar->ActionClient()->SetVisible(true);
    QWidget *leftEdges = nullptr;
    // The tool bar button is found through the action it shows, not by position or caption;
    // leftEdges stays null if the bar holds no such item.
    for (TActionClientItem *item : bar->ActionClient()->Items()->Items())
        if (item->Action() == FIde->php->Action(QStringLiteral("AlignLeftEdgesCommand")))
            leftEdges = item->Control();
    QVERIFY(leftEdges);
    QTRY_VERIFY_WITH_TIMEOUT(leftEdges->isVisible(), 5000);
    // The button follows its action, so the actions are refreshed after the mouse selection; a
    // click on a button that is still disabled would do nothing.
    FIde->hub->ActionManager()->UpdateActions();
    QTRY_VERIFY_WITH_TIMEOUT(leftEdges->isEnabled(), 5000);
    QTest::mouseClick(leftEdges, Qt::LeftButton);
    // Left edges only: the edit takes the button's x and keeps its own y.
    QCOMPARE(edit->pos(), QPoint(button->x(), editAt.y()));
    GrabForReview(FIde->form, QStringLiteral("designcommands_window"));

    // Edit > Align... with Tops.
    TActionClientItem *editMenu = FIde->hub->FindMenuItem(2000);
    QVERIFY(editMenu);
    TAction *alignCommand = nullptr;
    // An item may have no action, so that is tested before its name. The name here is the bare
    // one, without the personality prefix that Run() adds.
    for (TActionClientItem *item : editMenu->Items())
        if (item->Action() && item->Action()->Name() == QLatin1String("AlignCommand"))
            alignCommand = item->Action();
    QVERIFY(alignCommand);
    QCOMPARE(alignCommand->Caption(), QStringLiteral("&Align..."));
    AnswerDialog<TAlignDialog>(this, [](TAlignDialog *align) {
        // Only the tops are chosen. The lefts already agree from the tool bar step, so equal
        // positions at the end show that both commands took effect.
        align->rgVertical->button(TFormDesigner::acFirstEdge)->click();
        align->accept();
    });
    // trigger() does nothing on a disabled action, so the state is refreshed and verified first;
    // otherwise the dialog would simply never open.
    alignCommand->Update();
    QVERIFY(alignCommand->isEnabled());
    alignCommand->trigger();
    QCOMPARE(edit->pos(), button->pos());
    QCOMPARE(edit->PropertyValue(QStringLiteral("Top")), QString::number(button->y()));
    QCOMPARE(edit->PropertyValue(QStringLiteral("Left")), QString::number(button->x()));
    // The window is shared by the whole class, so the tool bar is hidden again; cleanup() closes
    // modules but does not touch tool bars.
    bar->ActionClient()->SetVisible(false);
}

// The test class is declared in a source file, not a header, so the code moc generates for its
// Q_OBJECT has to be included below.
TESSALY_TEST(tst_designcommands)
#include "tst_designcommands.moc"
