// The design surface of a page on the real main window: palette clicks give
// Button1 and Button2 with their fields in the code; a double click writes
// the default event's handler (the page's own on the bare page); copy and paste rename on the same page and
// keep the name on another; a mouse move is undone and redone through the
// Edit commands; alignment; the grid; the rubber band; deletion with undo
// (placing is no edit to undo; a component comes back to its place in the
// drawing and creation order, and the references to it come back);
// the hint of a non-visual component, whose caption comes back with the
// surface after F12 twice or another tab.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uComponentCaption.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPageLinks.h"
#include "platform/Prompts.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QPointer>
#include <QUndoStack>

namespace {

// The option section that holds every setting this test changes. Tests write to it through
// SetStringOption and cleanup() writes the same keys back, so a key changed in a new test belongs
// in cleanup() too.
const QString kOptions = QStringLiteral("Form Designer");

// Reads the lines held by the page's editor and joins them with a newline, so a check sees the
// code as it stands in the editor, with no save needed. The page and its editor must exist.
QString EditorText(TPHPPageModule *page)
{
    return page->FEditor->GetLines()->ToStringList().join(u'\n');
}

}  // namespace

// The test functions share one main window, built once by initTestCase(), while each opens pages
// of its own that cleanup() closes again. What outlives a single test is therefore the window, the
// stored options, the chosen palette class and the clipboard.
class tst_designsurface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void clicksPlaceUniqueComponents();
    void doubleClickOpensDefaultEvent_data();
    void doubleClickOpensDefaultEvent();
    void doubleClickOnBarePage();
    void typingInAHandlerKeepsItsIndentation_data();
    void typingInAHandlerKeepsItsIndentation();
    void copyAndPaste();
    void moveUndoneAndRedone();
    void alignLeftEdges();
    void keyboardAndLock();
    void gridSnap_data();
    void gridSnap();
    void rubberBandSelects();
    void deleteAndUndo();
    void undoFollowsTheComponentNotItsName();
    void undoneDeleteKeepsPlaceAndReferences();
    void nonVisualHint();
    void iconCaptionFollowsMove_data();
    void iconCaptionFollowsMove();
    void iconCaptionComesBackWithTheSurface_data();
    void iconCaptionComesBackWithTheSurface();
    void contextMenuRunsVerbs();
    void mobileBackground();

private:
    TPHPPageModule *NewDesignPage();
    // Goes through the page's design surface without a check, so call it only with a page that
    // NewDesignPage() has returned and the test has verified.
    TFormDesigner *Designer(TPHPPageModule *page) { return page->FDesignSurface->FormDesigner(); }
    TDesignComponent *Place(TPHPPageModule *page, const QString &className, const QPoint &at);
    bool Run(const char *command);
    // Owned by this class: made in initTestCase(), deleted and set back to null in
    // cleanupTestCase().
    TIdeFixture *FIde = nullptr;
    // Counts the pages made so far in the run and is not reset between tests, so that no two pages
    // get the same folder.
    int FPages = 0;
};

// The page modules are registered with the hub before the window is shown, and both come before
// any page is opened. Qt Test runs none of the test functions when a check fails here, so they can
// use FIde without testing it.
void tst_designsurface::initTestCase()
{
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    QVERIFY(FIde->Show());
}

void tst_designsurface::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

// Qt Test runs this after each test function and each data row, also when a check in it failed and
// returned early. A test may therefore change options or leave a palette class chosen without
// putting them back itself.
void tst_designsurface::cleanup()
{
    DesignerManager().ClearChosenClass();
    for (const char *name : {"DisplayGrid", "SnapToGrid", "GuideLines", "ComponentCaptions", "ShowHints", "ExtendedHints"})
        SetStringOption(kOptions, QString::fromLatin1(name), QStringLiteral("1"));
    SetStringOption(kOptions, QStringLiteral("SnapX"), QStringLiteral("8"));
    SetStringOption(kOptions, QStringLiteral("SnapY"), QStringLiteral("8"));
    // The loop runs over a list held here, so closing a module can't disturb the iteration even
    // though the hub's own list changes with it. Modules that aren't PHP pages are left open.
    const QList<TModule *> modules = FIde->hub->Modules();
    for (TModule *module : modules)
        if (TPHPPageModule::PageOf(module))
            FIde->hub->CloseModule(module, true);
}

TPHPPageModule *tst_designsurface::NewDesignPage()
{
    // The leading :: calls the fixture's free function of the same name; without it the name would
    // be looked up as this member, which takes no arguments. The counter goes up first, so the
    // folders are surface1, surface2 and so on, and two pages opened in one test don't share one.
    return ::NewDesignPage(FIde->hub, testsupport::sandboxDir() + QStringLiteral("/home/work/surface%1/").arg(++FPages));
}

TDesignComponent *tst_designsurface::Place(TPHPPageModule *page, const QString &className, const QPoint &at)
{
    return PlaceComponent(page, className, at);
}

bool tst_designsurface::Run(const char *command)
{
    return RunDesignCommand(FIde->hub, command);
}

void tst_designsurface::clicksPlaceUniqueComponents()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    // The click lies off the grid on purpose. With a step of 8, 20 is 2.5 steps and goes up to 3,
    // which gives 24 in both directions.
    TDesignComponent *first = Place(page, QStringLiteral("Button"), QPoint(20, 20));
    QVERIFY(first);
    QCOMPARE(first->Name(), QStringLiteral("Button1"));
    QCOMPARE(first->pos(), QPoint(24, 24));
    // One click places one; the next click selects again.
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    // Here the top shows rounding down: 90 is 11.25 steps of 8, so it lands on 11 steps, which is
    // 88. The choice of class was used up by the first click, so Place has to choose Button again.
    TDesignComponent *second = Place(page, QStringLiteral("Button"), QPoint(20, 90));
    QVERIFY(second);
    QCOMPARE(second->Name(), QStringLiteral("Button2"));
    QCOMPARE(second->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Button2"));
    QCOMPARE(second->PropertyValue(QStringLiteral("Top")), QStringLiteral("88"));
    const QString code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("public $Button1 = null;")), qPrintable(code));
    QVERIFY2(code.contains(QStringLiteral("public $Button2 = null;")), qPrintable(code));
    QVERIFY(code.contains(QStringLiteral("use_unit(\"stdctrls.inc.php\");")));
    QVERIFY(page->IsModified());

    // The hub's call places one at the designer's default place.
    auto *label = qobject_cast<TDesignComponent *>(CreatePHPComponent(QStringLiteral("Label")));
    QVERIFY(label);
    QCOMPARE(label->Name(), QStringLiteral("Label1"));
    QCOMPARE(Designer(page)->SelectedComponent(), label);
    QVERIFY(label->y() > second->geometry().bottom());
    // An unknown class must give null and not an empty component, as callers tell failure by the
    // pointer.
    QVERIFY(!CreatePHPComponent(QStringLiteral("NoSuchClass")));
    QVERIFY(EditorText(page).contains(QStringLiteral("public $Label1 = null;")));

    GrabForReview(page->FDesignSurface, QStringLiteral("designsurface"));
}

// Preset is the handler name set before the double click, and handler the name expected
// afterwards. An empty handler means that the double click must write nothing and leave the design
// view showing.
void tst_designsurface::doubleClickOpensDefaultEvent_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("group");
    QTest::newRow("empty OnClick") << "" << false << "Button1Click" << false;
    QTest::newRow("handler kept") << "MyHandler" << false << "MyHandler" << false;
    QTest::newRow("shift does nothing") << "" << true << "" << false;
    QTest::newRow("one of a selection") << "" << false << "Button1Click" << true;
}

void tst_designsurface::doubleClickOpensDefaultEvent()
{
    QFETCH(QString, preset);
    QFETCH(bool, shift);
    QFETCH(QString, handler);
    QFETCH(bool, group);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    if (group) {
        TDesignComponent *other = Place(page, QStringLiteral("Label"), QPoint(104, 80));
        QVERIFY(other);
        // The label comes first in the selection and the button second. The event must still go to
        // the button, because it is the one under the mouse.
        Designer(page)->SetSelection({other, button});
    }
    QCOMPARE(TDesignSurfaceForm::DefaultEventName(button), QStringLiteral("OnClick"));
    // Sets the event without writing a function, so in the "handler kept" row the double click has
    // to add MyHandler to the code itself and must not replace the name by Button1Click.
    if (!preset.isEmpty())
        SetDesignComponentEvent(button, QStringLiteral("OnClick"), preset);
    QTest::mouseDClick(button, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::KeyboardModifiers(), QPoint(5, 5));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), handler);
    const QString code = EditorText(page);
    if (handler.isEmpty()) {
        // With no handler expected, the text "Click(" would betray a Button1Click written by
        // mistake. Page 1 of the notebook is the design view, page 0 the code.
        QVERIFY2(!code.contains(QStringLiteral("Click(")), qPrintable(code));
        QCOMPARE(page->FNotebook->PageIndex(), 1);
    } else {
        QVERIFY2(code.contains(QStringLiteral("function %1($sender, $params)").arg(handler)), qPrintable(code));
        // The code is shown, the caret in the handler.
        QCOMPARE(page->FNotebook->PageIndex(), 0);
        const int line = page->FEditor->CaretPos().y();
        const QStringList lines = page->FEditor->GetLines()->ToStringList();
        QVERIFY(line > 0 && line < lines.size());
        QVERIFY2(lines.mid(0, line).join(u'\n').contains(handler), qPrintable(lines.mid(0, line + 1).join(u'\n')));
    }
}

void tst_designsurface::typingInAHandlerKeepsItsIndentation_data()
{
    QTest::addColumn<bool>("again");
    QTest::newRow("new handler") << false;
    QTest::newRow("handler that has a body") << true;
}

// A double click leaves the caret where the handler's body starts: what
// the user types, and each line after Enter, keeps the body's indentation.
void tst_designsurface::typingInAHandlerKeepsItsIndentation()
{
    QFETCH(bool, again);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    TCodeEditor *editor = page->FEditor;
    QVERIFY(editor);
    // QStringList::indexOf with a regular expression asks for a match of the whole line, hence the
    // leading \s* and the trailing .* in the pattern. It gives -1 when no line matches, which the
    // next check catches.
    const int headLine = editor->GetLines()->ToStringList().indexOf(
        QRegularExpression(QStringLiteral("\\s*function Button1Click\\(.*")));
    QVERIFY(headLine > 0);
    const QString head = editor->LineText(headLine);
    // The line is known to be blanks followed by "function", so its first f ends the indentation.
    // The body is expected four spaces further in: a head indented by 4 gives a body indented by
    // 8.
    const QString body = head.left(head.indexOf(QLatin1Char('f'))) + QStringLiteral("    ");
    // In the caret's point x is the column and y the line. The body starts two lines below the
    // head, as one line stands between them, and the caret must already be at the body's full
    // indentation although nothing has been typed there.
    QCOMPARE(editor->CaretPos(), QPoint(int(body.size()), headLine + 2));
    if (again) {
        QTest::keyClicks(editor, QStringLiteral("$first = 1;"));
        // The first double click has switched to the code, so the design view is brought back
        // before the button can be double clicked again.
        FIde->hub->SetActiveViewIndex(1);
        QTest::mouseDClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        // The handler exists by now, so the second double click must lead to its first body line
        // and not add another function.
        QCOMPARE(editor->CaretPos().y(), headLine + 2);
        // The caret may stand before the existing statement. End moves it behind "$first = 1;" so
        // that Enter opens a new line below and doesn't split the statement.
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    QTest::keyClicks(editor, QStringLiteral("$a = 1;"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("$b = 2;"));
    // In the new handler the first typed statement is on the body line, head + 2. With "$first =
    // 1;" already there and Enter after it, it is one lower, head + 3.
    const int first = headLine + (again ? 3 : 2);
    QCOMPARE(editor->LineText(first), body + QStringLiteral("$a = 1;"));
    QCOMPARE(editor->LineText(first + 1), body + QStringLiteral("$b = 2;"));
    // The closing brace must follow directly after the two statements, at the head's own
    // indentation. This fails if typing leaves a spare blank line or pushes the brace to the
    // right.
    QCOMPARE(editor->LineText(first + 2), head.left(head.indexOf(QLatin1Char('f'))) + QStringLiteral("}"));
}

void tst_designsurface::doubleClickOnBarePage()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *root = page->FDesignForm->RootComponent();
    QVERIFY(root);
    const QString event = TDesignSurfaceForm::DefaultEventName(root);
    QVERIFY(!event.isEmpty());
    // The expected name is the component's name followed by the event without its leading "On", by
    // the same rule that makes Button1Click from Button1 and OnClick.
    const QString handler = root->Name() + event.mid(2);
    TDesignForm *form = page->FDesignForm.get();
    QTest::mouseDClick(form, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(root->Events().Values(event), handler);
    const QString code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("function %1($sender, $params)").arg(handler)), qPrintable(code));
    QCOMPARE(page->FNotebook->PageIndex(), 0);
    // The caret stands in the new handler's body.
    const QStringList lines = page->FEditor->GetLines()->ToStringList();
    const int line = page->FEditor->CaretPos().y();
    QVERIFY(line >= 2 && line < lines.size());
    // The caret is expected exactly two lines below the function's head. The check above that line
    // is at least 2 keeps this index from going negative.
    QVERIFY2(lines.at(line - 2).contains(handler), qPrintable(lines.mid(0, line + 1).join(u'\n')));
}

void tst_designsurface::copyAndPaste()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    // A fresh button's caption equals its name. With a caption of its own, the test can tell that
    // pasting renames the component to Button2 but leaves its caption alone.
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Send"));
    QVERIFY(Run("EditCopyCommand"));
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(TFormDesigner::ClipboardFormat()));
    // Readable in a text editor: the form file's objects.
    QVERIFY2(data->text().startsWith(QStringLiteral("<object class=\"Button\" name=\"Button1\" >")),
             qPrintable(data->text()));

    QVERIFY(Run("EditPasteCommand"));
    // Pasting selects what it made, so the selection is how the test gets hold of the copy; the
    // original has to be ruled out because it was selected before.
    TDesignComponent *copy = Designer(page)->SelectedComponent();
    QVERIFY(copy && copy != button);
    QCOMPARE(copy->Name(), QStringLiteral("Button2"));
    QCOMPARE(copy->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Send"));
    // Set off by a grid step from the original it would cover; a second
    // copy by two.
    const QPoint step(Designer(page)->GridX(), Designer(page)->GridY());
    QVERIFY(step.x() > 0 && step.y() > 0);
    // With the default grid of 8 the original at (16, 16) gives a first copy at (24, 24). The
    // second paste finds both places taken and goes on to (32, 32).
    QCOMPARE(copy->pos(), button->pos() + step);
    QCOMPARE(copy->PropertyValue(QStringLiteral("Left")), QString::number(button->x() + step.x()));
    QCOMPARE(copy->PropertyValue(QStringLiteral("Top")), QString::number(button->y() + step.y()));
    QVERIFY2(EditorText(page).contains(QStringLiteral("public $Button2 = null;")), qPrintable(EditorText(page)));
    QVERIFY(Run("EditPasteCommand"));
    TDesignComponent *second = Designer(page)->SelectedComponent();
    QVERIFY(second && second != copy && second != button);
    QCOMPARE(second->pos(), button->pos() + 2 * step);
    // Undone, the second copy goes; the first stays where it was put.
    QVERIFY(Run("EditUndoCommand"));
    QVERIFY(!page->FDesignForm->FindComponent(QStringLiteral("Button3")));
    QCOMPARE(copy->pos(), button->pos() + step);

    // On a page without a Button1 the name stays.
    TPHPPageModule *other = NewDesignPage();
    QVERIFY(other && other != page);
    // The clipboard still holds the original Button1 at its own position; the two pastes and the
    // undo on the first page haven't changed it.
    QVERIFY(Run("EditPasteCommand"));
    TDesignComponent *pasted = Designer(other)->SelectedComponent();
    QVERIFY(pasted);
    QCOMPARE(pasted->Name(), QStringLiteral("Button1"));
    QCOMPARE(pasted->Owner(), other->FDesignForm.get());
    // Nothing lies there: it keeps its place.
    QCOMPARE(pasted->pos(), button->pos());
    QVERIFY(EditorText(other).contains(QStringLiteral("public $Button1 = null;")));
    QVERIFY(EditorText(other).contains(QStringLiteral("use_unit(\"stdctrls.inc.php\");")));
}

void tst_designsurface::moveUndoneAndRedone()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    QCOMPARE(button->pos(), QPoint(16, 16));
    // A drag by (30, 20) from (16, 16) points at (46, 36). On the grid of 8, 46 is 5.75 steps and
    // becomes 48, and 36 is 4.5 steps and goes up to 40.
    DragWithMouse(button, QPoint(5, 5), QPoint(5 + 30, 5 + 20));
    QCOMPARE(button->pos(), QPoint(48, 40));
    QCOMPARE(button->PropertyValue(QStringLiteral("Left")), QStringLiteral("48"));

    // One undo has to cover the whole drag, with both the widget's position and the Left and Top
    // properties going back, since the test reads each of them after different steps.
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(button->pos(), QPoint(16, 16));
    QCOMPARE(button->PropertyValue(QStringLiteral("Top")), QStringLiteral("16"));
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(button->pos(), QPoint(48, 40));
    QCOMPARE(button->PropertyValue(QStringLiteral("Top")), QStringLiteral("40"));
}

void tst_designsurface::alignLeftEdges()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *first = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *second = Place(page, QStringLiteral("Label"), QPoint(104, 80));
    QVERIFY(first && second);
    // The single selection offers nothing to line up with.
    QVERIFY(!Run("AlignLeftEdgesCommand") || second->x() == 104);
    // The first component in the list gives the edge. The label goes from 104 to the button's 16,
    // while its top stays at 80.
    Designer(page)->SetSelection({first, second});
    QVERIFY(Run("AlignLeftEdgesCommand"));
    QCOMPARE(second->x(), 16);
    QCOMPARE(second->y(), 80);
    QCOMPARE(second->PropertyValue(QStringLiteral("Left")), QStringLiteral("16"));
    Designer(page)->UndoStack()->undo();
    QCOMPARE(second->x(), 104);
}

void tst_designsurface::keyboardAndLock()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    TDesignForm *form = page->FDesignForm.get();
    const QSize size = button->size();
    // Arrows move by the grid, with Ctrl by a pixel; Shift sizes.
    QTest::keyClick(form, Qt::Key_Right);
    QCOMPARE(button->pos(), QPoint(24, 16));
    // The single pixel takes the button off the grid, to 17, and it must not be snapped back to 16
    // or on to 24.
    QTest::keyClick(form, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(button->pos(), QPoint(24, 17));
    QTest::keyClick(form, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(button->size(), size + QSize(8, 0));
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QString::number(size.width() + 8));
    // Locked controls stay where they are.
    QVERIFY(Run("LockControlsCommand"));
    QVERIFY(Designer(page)->Locked());
    // Both ways of moving are tried under the lock. Were it ignored, the key alone would change
    // the left edge from 24, and the drag by 40 pixels would be plain to see.
    QTest::keyClick(form, Qt::Key_Left);
    DragWithMouse(button, QPoint(5, 5), QPoint(45, 45));
    QCOMPARE(button->pos(), QPoint(24, 17));
    QVERIFY(Run("LockControlsCommand"));
    QVERIFY(!Designer(page)->Locked());
    // Z-order: the front one is the form's last child component.
    TDesignComponent *other = Place(page, QStringLiteral("Label"), QPoint(104, 104));
    QVERIFY(other);
    Designer(page)->Select(button);
    QVERIFY(Run("BringToFrontCommand"));
    QCOMPARE(form->ChildComponents().last(), button);
    QVERIFY(Run("SendToBackCommand"));
    QCOMPARE(form->ChildComponents().first(), button);
}

// Each row drags from (16, 16) by (13, 7), so the unsnapped target is (29, 23). A step of 8 rounds
// that to (32, 24) and a step of 10 to (30, 20). The row with 10 shows that the position is
// rounded and not the distance: rounding 13 to 10 would have given 26.
void tst_designsurface::gridSnap_data()
{
    QTest::addColumn<bool>("snap");
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("landing");
    QTest::newRow("snap to 8") << true << 8 << QPoint(32, 24);
    QTest::newRow("snap to 10") << true << 10 << QPoint(30, 20);
    QTest::newRow("no snap") << false << 8 << QPoint(29, 23);
}

void tst_designsurface::gridSnap()
{
    QFETCH(bool, snap);
    QFETCH(int, step);
    QFETCH(QPoint, landing);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(button);
    // The Designer option page's change reaches the open surfaces.
    SetStringOption(kOptions, QStringLiteral("SnapToGrid"), snap ? QStringLiteral("1") : QStringLiteral("0"));
    SetStringOption(kOptions, QStringLiteral("SnapX"), QString::number(step));
    SetStringOption(kOptions, QStringLiteral("SnapY"), QString::number(step));
    QVERIFY(FIde->hub->OptionHooks().ApplyDesignerOptions);
    FIde->hub->OptionHooks().ApplyDesignerOptions();
    QCOMPARE(Designer(page)->SnapToGrid(), snap);
    QCOMPARE(Designer(page)->GridX(), step);
    // The button was placed at (16, 16) under the grid of 8, before the options changed, so every
    // row starts from the same point.
    DragWithMouse(button, QPoint(5, 5), QPoint(5 + 13, 5 + 7));
    QCOMPARE(button->pos(), landing);
}

void tst_designsurface::rubberBandSelects()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *a = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    TDesignComponent *b = Place(page, QStringLiteral("Button"), QPoint(16, 64));
    TDesignComponent *c = Place(page, QStringLiteral("Button"), QPoint(16, 200));
    QVERIFY(a && b && c);
    TDesignForm *form = page->FDesignForm.get();
    // The band is drawn from right to left and covers x from 40 to 200 and y from 4 to 100. The
    // buttons start at x = 16, so it only touches the first two and doesn't enclose them, which is
    // enough to select them. The third, at y = 200, stays out.
    DragWithMouse(form, QPoint(200, 4), QPoint(40, 100));
    const QList<TDesignComponent *> selection = Designer(page)->Selection();
    QCOMPARE(selection.size(), 2);
    QVERIFY(selection.contains(a) && selection.contains(b));
    GrabForReview(page->FDesignSurface, QStringLiteral("designsurface_selection"));
    // A click on the form's empty part selects nothing.
    QTest::mouseClick(form, Qt::LeftButton, {}, QPoint(300, 250));
    QVERIFY(Designer(page)->Selection().isEmpty());
    QVERIFY(Run("EditSelectAllCommand"));
    // Three are the placed buttons; the page's own root component isn't counted in the selection.
    QCOMPARE(Designer(page)->Selection().size(), 3);
}

void tst_designsurface::deleteAndUndo()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(40, 48));
    QVERIFY(button);
    // Placing it left nothing to undo.
    QVERIFY(!Designer(page)->UndoStack()->canUndo());
    // Setting the property here directly adds no undo step, which is why the stack is empty again
    // after the single undo below.
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Gone"));
    QVERIFY(Run("EditDeleteCommand"));
    QVERIFY(!page->FDesignForm->FindComponent(QStringLiteral("Button1")));
    QVERIFY2(!EditorText(page).contains(QStringLiteral("$Button1")), qPrintable(EditorText(page)));
    QVERIFY(Run("EditUndoCommand"));
    TDesignComponent *back = page->FDesignForm->FindComponent(QStringLiteral("Button1"));
    QVERIFY(back);
    QCOMPARE(back->pos(), QPoint(40, 48));
    QCOMPARE(back->PropertyValue(QStringLiteral("Caption")), QStringLiteral("Gone"));
    QVERIFY(EditorText(page).contains(QStringLiteral("public $Button1 = null;")));
    // The deletion was the only edit; redoing it takes the button away again.
    QVERIFY(!Designer(page)->UndoStack()->canUndo());
    QVERIFY(Run("EditRedoCommand"));
    QVERIFY(!page->FDesignForm->FindComponent(QStringLiteral("Button1")));
}

// Steps find their components by identity: a name taken over by a newly
// placed component never leads a step to it.
void tst_designsurface::undoFollowsTheComponentNotItsName()
{
    // Move, delete, place another under the same name, then undo and redo.
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    // A QPointer becomes null when its object is destroyed. The check after the deletion thus
    // shows that the component is really gone, and that what undo brings back is another object
    // which has to be looked up afresh.
    QPointer<TDesignComponent> old = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(old);
    DragWithMouse(old, QPoint(5, 5), QPoint(5 + 24, 5 + 32));
    QCOMPARE(old->pos(), QPoint(40, 48));
    QVERIFY(Run("EditDeleteCommand"));
    QVERIFY(!old);
    QPointer<TDesignComponent> placed = Place(page, QStringLiteral("Button"), QPoint(200, 48));
    QVERIFY(placed);
    QCOMPARE(placed->Name(), QStringLiteral("Button1"));
    // Placing the second button added no step, so this undo reaches the deletion. The name Button1
    // is taken by then, and the component returns as Button2 at its old place.
    QVERIFY(Run("EditUndoCommand"));
    TDesignComponent *back = page->FDesignForm->FindComponent(QStringLiteral("Button2"));
    QVERIFY(back);
    QCOMPARE(back->pos(), QPoint(40, 48));
    QCOMPARE(placed->pos(), QPoint(200, 48));
    // The move before the deletion belongs to the one that came back.
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(back->pos(), QPoint(16, 16));
    QCOMPARE(placed->pos(), QPoint(200, 48));
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(back->pos(), QPoint(40, 48));
    // Redoing the deletion takes the one that came back, not Button1.
    QVERIFY(Run("EditRedoCommand"));
    QVERIFY(placed);
    QVERIFY(!page->FDesignForm->FindComponent(QStringLiteral("Button2")));
    QCOMPARE(page->FDesignForm->FindComponent(QStringLiteral("Button1")), placed.data());
    QVERIFY(EditorText(page).contains(QStringLiteral("public $Button1 = null;")));
    QVERIFY(!EditorText(page).contains(QStringLiteral("$Button2")));

    // Move, rename, place another under the old name, then undo.
    page = NewDesignPage();
    QVERIFY(page);
    QPointer<TDesignComponent> renamed = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(renamed);
    DragWithMouse(renamed, QPoint(5, 5), QPoint(5 + 24, 5 + 32));
    QCOMPARE(renamed->pos(), QPoint(40, 48));
    // Neither this rename nor the placing that follows adds an undo step, so the next undo goes
    // straight to the drag. The name Button1 is free again and the second button takes it.
    renamed->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("OkButton"));
    QPointer<TDesignComponent> second = Place(page, QStringLiteral("Button"), QPoint(200, 120));
    QVERIFY(second);
    QCOMPARE(second->Name(), QStringLiteral("Button1"));
    QVERIFY(Run("EditUndoCommand"));
    QCOMPARE(renamed->pos(), QPoint(16, 16));
    QCOMPARE(second->pos(), QPoint(200, 120));
    QVERIFY(Run("EditRedoCommand"));
    QCOMPARE(renamed->pos(), QPoint(40, 48));
    QCOMPARE(second->pos(), QPoint(200, 120));
}

// A deletion undone gives the page back as it was: the component is again
// where it stood among the others (drawn under the later ones, written
// and tabbed before them), and the references other components had to it
// (a menu's Images) name it again; redone and undone again, the same.
void tst_designsurface::undoneDeleteKeepsPlaceAndReferences()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *images = Place(page, QStringLiteral("ImageList"), QPoint(40, 40));
    TDesignComponent *menu = Place(page, QStringLiteral("MainMenu"), QPoint(120, 40));
    for (int x : {40, 160, 280})
        QVERIFY(Place(page, QStringLiteral("Button"), QPoint(x, 120)));
    QVERIFY(images && menu);
    menu->SetPropertyValue(QStringLiteral("Images"), images->Name());
    // Setting Images stores a name. This call turns the names on the form into links between
    // components, and LinkedFrom() of the image list then counts the menu.
    page->FDesignForm->RegisterReferenceLinks();
    QCOMPARE(images->LinkedFrom().size(), 1);
    // The orders are compared as names, because a component brought back by undo is a new object
    // and its pointer would differ.
    const auto names = [](const QList<TDesignComponent *> &components) {
        QStringList list;
        for (const TDesignComponent *c : components)
            list << c->Name();
        return list;
    };
    const QStringList drawn = names(page->FDesignForm->ChildComponents());
    const QStringList created = names(page->FDesignForm->Components());
    QCOMPARE(drawn, (QStringList{"ImageList1", "MainMenu1", "Button1", "Button2", "Button3"}));
    // Button2 has a neighbour on either side: put back at the end, it would give Button1, Button3,
    // Button2. ImageList1 stands first and is the one the menu refers to.
    for (const char *deleted : {"Button2", "ImageList1"}) {
        // Found by name in each pass and not through the images pointer, which doesn't outlive the
        // deletion of its component.
        Designer(page)->Select(page->FDesignForm->FindComponent(QString::fromLatin1(deleted)));
        QVERIFY(Run("EditDeleteCommand"));
        QVERIFY(!page->FDesignForm->FindComponent(QString::fromLatin1(deleted)));
        // While the image list is gone the menu's property must be empty, so that it names nothing
        // that isn't on the page.
        if (QLatin1String(deleted) == QLatin1String("ImageList1"))
            QCOMPARE(menu->PropertyValue(QStringLiteral("Images")), QString());
        // The first round undoes the deletion, checks, and redoes it; the second undoes it once
        // more and checks again. The redo is left out in the second round so that the component is
        // back for the next pass and for the rename at the end.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(Run("EditUndoCommand"));
            QVERIFY(page->FDesignForm->FindComponent(QString::fromLatin1(deleted)));
            QCOMPARE(names(page->FDesignForm->ChildComponents()), drawn);
            QCOMPARE(names(page->FDesignForm->Components()), created);
            QCOMPARE(menu->PropertyValue(QStringLiteral("Images")), QStringLiteral("ImageList1"));
            if (round == 0)
                QVERIFY(Run("EditRedoCommand"));
        }
    }
    // The image list that came back is the menu's again: a rename follows.
    TDesignComponent *back = page->FDesignForm->FindComponent(QStringLiteral("ImageList1"));
    QCOMPARE(back->LinkedFrom().size(), 1);
    back->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("Icons"));
    QCOMPARE(menu->PropertyValue(QStringLiteral("Images")), QStringLiteral("Icons"));
}

void tst_designsurface::nonVisualHint()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *timer = Place(page, QStringLiteral("Timer"), QPoint(120, 120));
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 16));
    QVERIFY(timer && button);
    QVERIFY(timer->IsIconic());
    TDesignSurfaceForm *surface = page->FDesignSurface;
    QCOMPARE(surface->FormDesignerGetComponentHint(timer), QStringLiteral("Timer1: Timer"));
    QCOMPARE(surface->FormDesignerGetComponentHint(button),
             QStringLiteral("Button1: Button\nOrigin: (16, 16);  Size: (%1, %2)").arg(button->width()).arg(button->height()));
    // The icon's caption sits under it and names it; the options hide it.
    TComponentCaption *caption = TComponentCaption::Of(timer);
    QVERIFY(caption && caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Timer1"));
    QVERIFY(caption->y() > timer->geometry().bottom());
    // Pointing at the caption must give the same hint as pointing at the icon, though the caption
    // is a widget of its own.
    QCOMPARE(surface->FormDesignerGetComponentHint(caption), QStringLiteral("Timer1: Timer"));
    QVERIFY(!surface->FormDesignerCanAlign(timer));
    // A pasted icon has its caption too.
    Designer(page)->Select(timer);
    Designer(page)->CopySelection();
    Designer(page)->Paste();
    TDesignComponent *copy = Designer(page)->SelectedComponent();
    QVERIFY(copy && copy != timer);
    QCOMPARE(copy->Name(), QStringLiteral("Timer2"));
    QVERIFY(TComponentCaption::Of(copy));
    QCOMPARE(TComponentCaption::Of(copy)->text(), QStringLiteral("Timer2"));
    QVERIFY(TComponentCaption::Of(copy)->isVisible());
    // The option takes effect on the open surface with the hook that follows. The caption object
    // stays and is merely hidden, so the pointer fetched above can still be used.
    SetStringOption(kOptions, QStringLiteral("ComponentCaptions"), QStringLiteral("0"));
    FIde->hub->OptionHooks().ApplyDesignerOptions();
    QVERIFY(!caption->isVisible());
    GrabForReview(surface, QStringLiteral("designsurface_icon"));
}

void tst_designsurface::iconCaptionFollowsMove_data()
{
    QTest::addColumn<bool>("placed");
    QTest::newRow("placed by a click") << true;
    QTest::newRow("made by the form, as a page being read") << false;
}

void tst_designsurface::iconCaptionFollowsMove()
{
    QFETCH(bool, placed);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *timer = nullptr;
    if (placed) {
        timer = Place(page, QStringLiteral("Timer"), QPoint(40, 40));
    } else {
        // This way goes past the palette and the designer's placing, so the caption has to come
        // from the component itself being created, named, moved and shown.
        timer = page->FDesignForm->CreateComponent(QStringLiteral("Timer"));
        QVERIFY(timer);
        timer->SetName(QStringLiteral("Timer7"));
        timer->move(40, 40);
        timer->show();
    }
    QVERIFY(timer && timer->IsIconic());
    TComponentCaption *caption = TComponentCaption::Of(timer);
    QVERIFY(caption);
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), timer->Name());
    // Icon and caption are siblings under one parent. Their coordinates can therefore be compared
    // directly, but Qt doesn't move the caption along with the icon, so it has to be made to
    // follow.
    QCOMPARE(caption->parentWidget(), timer->parentWidget());
    QVERIFY(caption->y() > timer->geometry().bottom());
    // It stays under the icon wherever the icon goes.
    timer->move(200, 150);
    QVERIFY(caption->y() > timer->geometry().bottom());
    QVERIFY(caption->y() < timer->geometry().bottom() + 8);
    // One pixel of difference is allowed because centring an odd width on an even one can't come
    // out exactly in whole pixels.
    QVERIFY(qAbs(caption->geometry().center().x() - timer->geometry().center().x()) <= 1);
    // A name wider than the icon, at the page's left and right edges: the
    // caption starts at the edge (or ends there) and shows whole.
    timer->SetName(QStringLiteral("TimerAtTheEdge1"));
    // The caption must be more than 8 pixels wider than the icon for the edge cases to mean
    // something: centred under an icon at x = 0, it would then start left of the page and be cut
    // off.
    QVERIFY(caption->width() > timer->width() + 8);
    timer->move(0, 150);
    QCOMPARE(caption->x(), 0);
    const QWidget *parent = timer->parentWidget();
    timer->move(parent->width() - timer->width(), 150);
    // right() is the last column inside the widget, so a caption flush with the edge ends at the
    // parent's width minus 1.
    QCOMPARE(caption->geometry().right(), parent->width() - 1);
    QVERIFY(caption->y() > timer->geometry().bottom());
}

void tst_designsurface::iconCaptionComesBackWithTheSurface_data()
{
    QTest::addColumn<bool>("otherTab");
    QTest::newRow("F12 twice") << false;
    QTest::newRow("another tab and back") << true;
}

// The surface hidden (the Code view, another page's tab) hides the icon's
// caption with it; shown again, the caption is back under the icon.
void tst_designsurface::iconCaptionComesBackWithTheSurface()
{
    QFETCH(bool, otherTab);
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *timer = Place(page, QStringLiteral("Timer"), QPoint(40, 40));
    QVERIFY(timer && timer->IsIconic());
    TComponentCaption *caption = TComponentCaption::Of(timer);
    QVERIFY(caption && caption->isVisible());
    TDesignSurfaceForm *surface = page->FDesignSurface;
    if (otherTab) {
        // Opening a second page brings its tab to the front, which hides the first page's surface.
        // The wait is needed because the switch may take a few turns of the event loop.
        QVERIFY(NewDesignPage());
        QTRY_VERIFY(!surface->isVisible());
        FIde->hub->ActivateModule(page);
    } else {
        QVERIFY(Run("ViewToggleDesignCodeCommand"));
        QTRY_VERIFY(!surface->isVisible());
        QVERIFY(Run("ViewToggleDesignCodeCommand"));
    }
    QTRY_VERIFY(surface->isVisible());
    QVERIFY(timer->isVisible());
    // The caption is read through the pointer taken before the surface was hidden, so the test
    // also relies on the same object being shown again.
    QVERIFY(caption->isVisible());
    QCOMPARE(caption->text(), QStringLiteral("Timer1"));
    GrabForReview(surface, QStringLiteral("designsurface_icon_caption_back"));
}

void tst_designsurface::contextMenuRunsVerbs()
{
    TPHPPageModule *page = NewDesignPage();
    QVERIFY(page);
    TDesignComponent *list = Place(page, QStringLiteral("ListBox"), QPoint(16, 16));
    QVERIFY(list);
    // A component without an editor offers no menu.
    TDesignComponent *button = Place(page, QStringLiteral("Button"), QPoint(16, 160));
    QVERIFY(button);
    QVERIFY(!Designer(page)->VerbMenu(button));

    // The event carries the point twice, in the list's own coordinates and on the screen; both
    // must mean the same spot, as a real right click would give.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), list->mapToGlobal(QPoint(4, 4)));
    // sendEvent returns when the handler is done. The test can go on to the menu only because the
    // menu is popped up without a loop of its own that waits for the choice.
    QApplication::sendEvent(list, &click);
    QPointer<QMenu> menu;
    QVERIFY(QTest::qWaitFor([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return !menu.isNull();
    }));
    QStringList texts;
    QAction *clear = nullptr;
    for (QAction *action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->text() == QLatin1String("Clear Items"))
            clear = action;
    }
    // Only the first two entries and their order are fixed here; what follows them in the menu is
    // left open.
    QCOMPARE(texts.mid(0, 2), (QStringList{QStringLiteral("Sort Items"), QStringLiteral("Clear Items")}));
    QVERIFY(clear);
    // The chosen verb, clicked with the mouse (the menu is the form's child,
    // and the designer leaves its mouse alone), runs in the component's editor.
    TPromptScript prompts;
    // The answer is queued before the click, because the verb shows its message while the click is
    // being handled and the test couldn't answer it afterwards.
    prompts.Answer(mrOk);
    const QPoint onClear = menu->actionGeometry(clear).center();
    QTest::mouseMove(menu, onClear);
    // The menu has to mark the action under the mouse before the click, so the test waits for that
    // and doesn't click on an entry that isn't active yet.
    QTRY_COMPARE(menu->activeAction(), clear);
    QTest::mouseClick(menu, Qt::LeftButton, {}, onClear);
    // The menu may be hidden or already deleted once it closes; the QPointer lets the test accept
    // either.
    QTRY_VERIFY(menu.isNull() || !menu->isVisible());
    QCOMPARE(prompts.Asked().size(), 1);
    QCOMPARE(prompts.Asked().first().text, QStringLiteral("Cleared the items of ListBox1"));
}

void tst_designsurface::mobileBackground()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/surfacemobile/");
    QDir().mkpath(folder);
    auto *page = qobject_cast<TPHPMobilePageModule *>(
        NewPage(FIde->hub, PHPPageModuleClasses().MobilePageModule, folder + QStringLiteral("unit1.php")));
    QVERIFY(page);
    // Turns to the design view first: isVisible() is true only when all parents are shown too, so
    // the background checks would fail behind the code.
    page->FNotebook->SetPageIndex(1);
    TDesignSurfaceForm *surface = page->FDesignSurface;
    const QString picture = GetInstallRoot() + QStringLiteral("/repository/images/iphone-4.png");
    QVERIFY(QFileInfo::exists(picture));
    page->SetDesignBackground(picture, QPoint(40, 120));
    QVERIFY(surface->BackgroundImage()->isVisible());
    QCOMPARE(page->FDesignForm->pos(), QPoint(40, 120));
    // The scrolled area has to be at least as wide as the picture, or a part of it couldn't be
    // reached by scrolling.
    QVERIFY(surface->ScrollBox()->widget()->width() >= surface->BackgroundImage()->width());
    GrabForReview(surface, QStringLiteral("designsurface_mobile"));
    // An empty path takes the background away. The form then goes to the normal margin, and not to
    // the (0, 0) passed along with it.
    page->SetDesignBackground(QString(), QPoint());
    QVERIFY(!surface->BackgroundImage()->isVisible());
    QCOMPARE(page->FDesignForm->pos(), QPoint(TDesignForm::Margin, TDesignForm::Margin));
}

TESSALY_TEST(tst_designsurface)
#include "tst_designsurface.moc"
