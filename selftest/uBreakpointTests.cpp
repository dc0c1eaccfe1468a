/*
 * Exercises breakpoints at three levels: the manager and its ini text in memory, the Breakpoint
 * List window driven by mouse and keys, and a project whose breakpoints are set in the editor's
 * gutter and read back from its desktop file. The three tests share the one object behind
 * BreakpointManager(), so each empties it before adding its own breakpoints. Dialogs are answered
 * by keys armed before the click or call that opens them, and results are then read from the grid,
 * the manager or the file. Pauses and condition waits between steps let windows and files catch
 * up, so the order of arming, clicking, waiting and checking matters.
 */
#include "selftest/uBreakpointTests.h"

#include "editor/uCodeEditor.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uTestLog.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/models/uBreakpoints.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QComboBox>
#include <QMenu>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>

namespace {

// Looked up anew on each call. Both callers, clickTool and ListGrid, allow for a null window.
QWidget *breakpointWindow()
{
    return TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
}

// Clicks a tool button of the Breakpoint List at (10, 10), its command
// updated first as the window does before a click.
void clickTool(const QString &name)
{
    QWidget *window = breakpointWindow();
    auto *button = window ? window->findChild<QToolButton *>(name) : nullptr;
    Check(button != nullptr, QStringLiteral("The Breakpoint List has no tool button ") + name);
    // The check above reports the missing button, and this return keeps the null pointer from
    // reaching the mouse calls.
    if (!button)
        return;
    QApplication::processEvents();
    MoveMouseToControl(button, 10, 10);
    MouseClick();
}

// Compares the whole list, so the number and order of rows count as well as their text. ListRows
// also gives an empty list when there is no grid, so an expected {} does not prove the window is
// there; the ListGrid check at the start of Test_BreakpointList covers that.
void checkRows(const QStringList &expected, const QString &step)
{
    const QStringList rows = TBreakpointTests::ListRows();
    Check(rows == expected, QStringLiteral("Breakpoint List after %1: expected [%2], shows [%3]")
                                .arg(step, expected.join(QStringLiteral("; ")), rows.join(QStringLiteral("; "))));
}

// The text two saved breakpoints must give, character for character, including the CRLF line ends
// and the closing blank line. An entry holds the five values in the order they are passed to
// AddBreakpoint, with texts in single quotes and numbers bare, then a 1 that the test does not
// pass in.
QString expectedIni()
{
    return QStringLiteral("[Breakpoints]\r\nCount=2\r\n"
                          "Breakpoint0='filename1',1,'condition1',1,'group1',1\r\n"
                          "Breakpoint1='filename2',2,'condition2',2,'group2',1\r\n\r\n");
}

}  // namespace

// The record is built on the first call and kept for the life of the program, so the returned
// reference stays valid. A new test method has to be entered here, at its place in declaration
// order, for the runner to know of it.
const TAutoTestClass &TBreakpointTests::Class()
{
    using T = TBreakpointTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TBreakpointTests", {
                                {"Test_Breakpoints", &T::Test_Breakpoints},
                                {"Test_BreakpointList", &T::Test_BreakpointList},
                                {"Test_BreakpointsInProject", &T::Test_BreakpointsInProject},
                            });
    return suiteClass;
}

// Finds the grid by its object name "vtItems", so renaming the widget breaks the tests. Null when
// the window or the grid is missing.
QTreeView *TBreakpointTests::ListGrid()
{
    QWidget *window = breakpointWindow();
    return window ? window->findChild<QTreeView *>(QStringLiteral("vtItems")) : nullptr;
}

// Reads the grid's model, not its painted cells. A row becomes columns 0, 1, 2, 4 and 5 and the
// check state joined by "|"; column 3 is left out. A checked breakpoint in file "Filename" with 2,
// 3, 4 and 5 in its boxes gives "Filename|2|3|4|5|1".
QStringList TBreakpointTests::ListRows()
{
    QStringList rows;
    if (QTreeView *grid = ListGrid(); grid && grid->model())
        for (int i = 0; i < grid->model()->rowCount(); ++i) {
            const QAbstractItemModel *model = grid->model();
            auto text = [model, i](int column) { return model->index(i, column).data().toString(); };
            // The check box belongs to column 0. Any state but Qt::Checked, a missing one
            // included, reads as 0.
            const bool checked = model->index(i, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
            rows << QStringList{text(0), text(1), text(2), text(4), text(5),
                                checked ? QStringLiteral("1") : QStringLiteral("0")}
                        .join(QLatin1Char('|'));
        }
    return rows;
}

// A round trip without any window: two breakpoints are saved, deleted, loaded from the same ini
// object and saved again, and both saves must give the same text.
void TBreakpointTests::Test_Breakpoints()
{
    TBreakpointManager &manager = BreakpointManager();
    manager.DeleteAll();
    TBreakpoint *first = manager.AddBreakpoint({QStringLiteral("filename"), 1, QStringLiteral("condition"), 2,
                                                QStringLiteral("group")});
    Check(manager.Count() == 1, QStringLiteral("Error, breakpoint count must be 1, is %1").arg(manager.Count()));
    manager.DeleteBreakpoint(first, true);
    Check(manager.Count() == 0, QStringLiteral("Error, breakpoint count must be 0, is %1").arg(manager.Count()));

    manager.AddBreakpoint({QStringLiteral("filename1"), 1, QStringLiteral("condition1"), 1, QStringLiteral("group1")});
    manager.AddBreakpoint({QStringLiteral("filename2"), 2, QStringLiteral("condition2"), 2, QStringLiteral("group2")});
    // In memory only: the file "test.txt" is never written.
    TIniFile ini;
    manager.SaveToIni(ini);
    const QString expected = expectedIni();
    QString text = ini.Text();
    LogMessage(QStringLiteral("Actual:") + text);
    LogMessage(QStringLiteral("Expected:") + expected);
    Check(text == expected, QStringLiteral("Error, the ini file doesn't contain the expected result, it contains ") + text);

    // Emptied first, so that the two breakpoints counted after loading can only have come from the
    // ini text.
    manager.DeleteAll();
    Check(manager.Count() == 0, QStringLiteral("Error, there should be 0 breakpoints, but there are %1").arg(manager.Count()));
    manager.LoadFromIni(ini);
    Check(manager.Count() == 2, QStringLiteral("Error, there should be 2 breakpoints, but there are %1").arg(manager.Count()));

    // Without clearing the text, the second comparison could pass on what the first save left
    // behind.
    ini.SetText(QString());
    manager.SaveToIni(ini);
    text = ini.Text();
    LogMessage(QStringLiteral("Actual  :") + text);
    LogMessage(QStringLiteral("Expected:") + expected);
    Check(text == expected,
          QStringLiteral("Error, the ini file doesn't contain the expected result AGAIN, it contains ") + text);
}

// Rows count from 0 here but from 1 in the logged message. The x position is in pixels of the
// grid's viewport.
void TBreakpointTests::ClickRow(int row, int x, int times)
{
    QTreeView *grid = ListGrid();
    if (!grid || !grid->model() || row >= grid->model()->rowCount()) {
        LogError(QStringLiteral("The Breakpoint List has no row %1 to click").arg(row + 1));
        return;
    }
    // The middle of the row, wherever the grid's header and row heights
    // put it.
    const QRect rect = grid->visualRect(grid->model()->index(row, 0));
    // visualRect gives viewport coordinates, so the mouse is placed on the viewport; measured from
    // the grid itself, the point would be off by the height of the header.
    MoveMouseToControl(grid->viewport(), x, rect.center().y());
    for (int i = 0; i < times; ++i)
        MouseClick();
    grid->window()->activateWindow();
    grid->setFocus(Qt::MouseFocusReason);
    Wait(100);
}

// Checks the list's rows after each change. The add and properties dialogs are answered from timer
// slot 0 and the delete-all question from slot 1, so arming one leaves the other's slot alone.
// Each group of steps ends with an empty list, which the next group relies on for its expected
// rows.
void TBreakpointTests::Test_BreakpointList()
{
    ExecuteIDEAction(QStringLiteral("ViewBreakpointsCommand"));
    BreakpointManager().DeleteAll();
    Wait(300);
    Check(ListGrid() != nullptr, QStringLiteral("The Breakpoint List shows no breakpoint grid"));

    // The Add Source Breakpoint dialog: file, line, condition, pass count
    // and group, then Tab to OK and Enter.
    auto add = [this] {
        // Armed before the click because the dialog runs its own loop inside clickTool, which
        // comes back once the final {ENTER} has closed it. The second's delay gives the dialog
        // time to open.
        DelayedExecute(
            1000,
            [](void *) {
                SendKeys(QStringLiteral("Filename"));
                // The tab comes before the value, since the file name box already has the focus: 2
                // goes to the line, 3 to the condition, 4 to the pass count and 5 to the group.
                for (const char *value : {"2", "3", "4", "5"}) {
                    SendKeys(QStringLiteral("{TAB}"));
                    Wait(100);
                    SendKeys(QString::fromLatin1(value));
                }
                SendKeys(QStringLiteral("{TAB}"));
                Wait(100);
                SendKeys(QStringLiteral("{ENTER}"));
            },
            nullptr, 0);
        clickTool(QStringLiteral("tbAddBreakpoint"));
        Wait(300);
    };
    auto deleteFirst = [] {
        // The row is clicked first so that the delete tool has a row to work on. No answer is
        // armed, unlike in deleteAll.
        ClickRow(0, 30, 2);
        clickTool(QStringLiteral("tbDelete"));
        Wait(300);
    };
    auto deleteAll = [this] {
        // Accepts the question the tool brings up; armed first for the same reason as in add.
        DelayedType(500, QStringLiteral("{ENTER}"), 1, 1);
        clickTool(QStringLiteral("tbDeleteAll"));
        Wait(300);
    };
    const QString row = QStringLiteral("Filename|2|3|4|5|1");

    add();
    checkRows({row}, QStringLiteral("adding one"));
    deleteFirst();
    checkRows({}, QStringLiteral("deleting it"));
    add();
    add();
    deleteAll();
    checkRows({}, QStringLiteral("deleting all"));
    // The same values are added twice on purpose of the check below: equal breakpoints are not
    // merged, so two identical rows must show.
    add();
    add();
    clickTool(QStringLiteral("tbDisableAll"));
    Wait(300);
    checkRows({QStringLiteral("Filename|2|3|4|5|0"), QStringLiteral("Filename|2|3|4|5|0")},
              QStringLiteral("disabling all"));
    clickTool(QStringLiteral("tbEnableAll"));
    Wait(300);
    checkRows({row, row}, QStringLiteral("enabling all"));
    deleteAll();
    checkRows({}, QStringLiteral("deleting all again"));

    // The properties of an existing breakpoint: the dialog opens on the
    // file name with its text selected, and every box is typed anew.
    add();
    ClickRow(0, 30);
    DelayedExecute(
        1000,
        [](void *) {
            // Looked up inside the delayed action, because the dialog exists only while clickTool
            // is still waiting below.
            QWidget *dialog = QApplication::activeModalWidget();
            Check(dialog != nullptr, QStringLiteral("The breakpoint's properties must open in a dialog"));
            if (dialog) {
                Check(dialog->windowTitle() == QLatin1String("Source Breakpoint Properties"),
                      QStringLiteral("The properties dialog is titled \"%1\"").arg(dialog->windowTitle()));
                auto *file = dialog->findChild<QComboBox *>(QStringLiteral("cbFileName"));
                Check(file && file->hasFocus() && file->lineEdit()->selectedText() == QLatin1String("Filename"),
                      QStringLiteral("The properties dialog must open with the file name selected"));
            }
            // Typing replaces the selected "Filename". Were nothing selected, the new text would
            // be added to the old one and the expected row would not match.
            SendKeys(QStringLiteral("Filename1"));
            for (const char *value : {"22", "33", "44", "55"}) {
                SendKeys(QStringLiteral("{TAB}"));
                Wait(100);
                SendKeys(QString::fromLatin1(value));
            }
            SendKeys(QStringLiteral("{TAB}"));
            Wait(100);
            SendKeys(QStringLiteral("{ENTER}"));
        },
        nullptr, 0);
    clickTool(QStringLiteral("tbProperties"));
    Wait(300);
    // The closing 1 shows that editing the properties left the breakpoint enabled.
    checkRows({QStringLiteral("Filename1|22|33|44|55|1")}, QStringLiteral("changing the properties"));
    Wait(100);
    deleteAll();
    checkRows({}, QStringLiteral("deleting all at the end"));
}

namespace {

// The lines of a desktop file's [Breakpoints] section, its header
// included; empty when the file or the section is missing.
QStringList breakpointSection(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList section;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Trimming also removes a carriage return, so the comparison does not depend on the file's
        // line ends.
        const QString text = line.trimmed();
        // An empty list means the section has not been found yet. Other headers are then skipped;
        // once it is filled, any header ends the reading. The lines "[A]", "x=1", "[Breakpoints]",
        // "Count=2", "[B]" give "[Breakpoints]" and "Count=2".
        if (text.startsWith(QLatin1Char('[')))
            if (!section.isEmpty() || text != QLatin1String("[Breakpoints]")) {
                if (!section.isEmpty())
                    break;
                continue;
            }
        if (!section.isEmpty() || text == QLatin1String("[Breakpoints]"))
            if (!text.isEmpty())
                section << text;
    }
    return section;
}

}  // namespace

namespace {

// Moves the mouse to x of a line (from 1) of the editor's gutter, the line
// brought into view first.
void mouseToGutter(TCodeEditor *editor, int line)
{
    // Lines count from 1 here and from 0 in the editor, hence line - 1. The caret must move first:
    // it may scroll the text, and the y position asked for below depends on the scrolling.
    editor->SetCaretPos(QPoint(0, line - 1));
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    // The top of the line plus half its height: a line starting at 180 and 18 high is hit at 189.
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position))
                  + int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1)) / 2;
    MoveMouseToControl(editor->viewport(), 10, y);
}

}  // namespace

// Sets a breakpoint by a click in the gutter, turns all groups off and on,
// and gives it a pass count through the gutter's breakpoint menu and the
// properties dialog.
void TBreakpointTests::GutterBreakpoint(int line, const QString &passCount, const QString &message)
{
    TCodeEditor *editor = ActiveEditor();
    // Returns without a message, since the caller has already checked that an editor shows.
    if (!editor)
        return;
    const QString fileName = IDEIntf()->GetActiveFileName();
    mouseToGutter(editor, line);
    MouseClick();
    Wait(1000);
    TBreakpoint *breakpoint = BreakpointManager().FindBreakpoint(fileName, line);
    Check(breakpoint != nullptr, message + QStringLiteral(": a click in the gutter set no breakpoint on line %1").arg(line));
    if (!breakpoint)
        return;
    BreakpointManager().DisableGroup();
    Wait(1000);
    Check(!breakpoint->Enabled(), message + QStringLiteral(": disabling all groups left the breakpoint enabled"));
    BreakpointManager().EnableGroup();
    Wait(1000);
    Check(breakpoint->Enabled(), message + QStringLiteral(": enabling all groups left the breakpoint disabled"));

    // A right click where the mouse is: the gutter's breakpoint menu.
    MouseRightClick();
    // Polls for up to a second. If no menu appears, menu and properties stay null and the check
    // below reports it.
    WaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 1000);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *properties = nullptr;
    if (menu)
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("&Breakpoint Properties..."))
                properties = action;
    Check(properties != nullptr,
          message + QStringLiteral(": the gutter's breakpoint menu of line %1 has no Breakpoint Properties...").arg(line));
    if (!properties) {
        // An open popup would take the mouse input of the steps that follow.
        if (menu)
            menu->close();
        return;
    }
    // The dialog opens on the file name: the pass count is three boxes on.
    TypeIntoNextModal(this, QStringLiteral("{TAB}{TAB}{TAB}") + passCount + QStringLiteral("{ENTER}"), 2);
    // actionGeometry is relative to the menu, as MoveMouseToControl expects.
    const QRect item = menu->actionGeometry(properties);
    MoveMouseToControl(menu, item.center().x(), item.center().y());
    MouseClick();
    WaitFor([] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); }, 3000);
    // Found again by file and line, so the check does not depend on the dialog having kept the
    // same object.
    breakpoint = BreakpointManager().FindBreakpoint(fileName, line);
    Check(breakpoint && QString::number(breakpoint->PassCount()) == passCount,
          message + QStringLiteral(": the properties dialog did not give line %1 the pass count %2").arg(line).arg(passCount));
}

// Sets two breakpoints in a new page, saves the project and compares the [Breakpoints] section of
// its desktop file with a test resource.
void TBreakpointTests::Test_BreakpointsInProject()
{
    const QString message = QStringLiteral("Breakpoints in a project");
    DeleteTempFiles();
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    BreakpointManager().DeleteAll();
    TModule *page = NewDesignedPage(true, message);
    if (!page)
        return;
    Wait(1000);
    // The code, when the page shows its design.
    if (!ActiveEditor() || !ActiveEditor()->isVisible())
        ExecuteIDEAction(QStringLiteral("ViewToggleDesignCodeCommand"));
    Check(WaitFor([] { return ActiveEditor() && ActiveEditor()->isVisible(); }, 5000),
          message + QStringLiteral(": the page's code does not show"));
    // The page's global line and its show call.
    GutterBreakpoint(13, QStringLiteral("20"), message);
    GutterBreakpoint(24, QStringLiteral("6"), message);
    Check(BreakpointManager().Count() == 2,
          message + QStringLiteral(": 2 breakpoints expected, there are %1").arg(BreakpointManager().Count()));

    // Saving the project asks for the page's and the project's names.
    TypeIntoModals(this, QStringLiteral("{ENTER}"), 3, 0, 20000);
    IDEIntf()->SaveAll();
    TProjectManagerLink *projects = IDEIntf()->ProjectManager();
    // Asked for after SaveAll, because the project gets its name during the save.
    const QString project = projects ? projects->ActiveProjectFileName() : QString();
    // An empty project name stays empty, so that a bare ".dsk" is not looked for.
    const QString desktop = project.isEmpty() ? QString() : ChangeFileExt(project, QStringLiteral(".dsk"));
    WaitFor([&desktop] { return !desktop.isEmpty() && QFileInfo::exists(desktop) && !QApplication::activeModalWidget(); },
            20000);
    Check(QFileInfo::exists(desktop), message + QStringLiteral(": the project's desktop file was not written: ") + desktop);
    // The page's breakpoints, named relative to the project's folder.
    QStringList expected;
    // A resource that cannot be read is logged and leaves the expected lines empty, and the test
    // still runs on to its clean-up.
    try {
        expected = ReadLogLines(GetTestResourcePath(QStringLiteral("Breakpoints/Project1.dsk")));
    } catch (const std::exception &) {
        LogError(QStringLiteral("Cannot read the test resource Breakpoints/Project1.dsk"));
    }
    // breakpointSection returns no blank lines, so blank ones at the resource's end would make
    // equal sections differ.
    while (!expected.isEmpty() && expected.last().trimmed().isEmpty())
        expected.removeLast();
    const QStringList actual = breakpointSection(desktop);
    Check(actual == expected, message + QStringLiteral(": the desktop file's breakpoints differ"));
    if (actual != expected)
        LogFileComparison(QStringLiteral("Files do not match"), actual.join(QStringLiteral("\r\n")),
                          expected.join(QStringLiteral("\r\n")), QStringLiteral("Breakpoints/Project1.dsk"));
    // Comes after the desktop file has been read, and leaves no breakpoints behind for the next
    // test.
    BreakpointManager().DeleteAll();
    CloseAllAnsweringNo(this);
}
