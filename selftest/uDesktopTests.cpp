/*
 * Drives the IDE's window layouts as a user would, through mouse clicks, typed keys and named
 * commands, then checks the hub's state: current layout, docking of the edit window, visible tool
 * windows and focus. The layout tests first confirm that the shipped layouts are listed, then pick
 * one by its position in the desktop combo box. The tests share one running IDE, so a layout or
 * docking state left by one is the starting point of the next, and some check that starting state
 * first. Commands and layout changes take effect over time, hence the pauses and polled waits
 * before checks.
 */
#include "selftest/uDesktopTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPointer>

#include <exception>
#include <utility>

namespace {

// A tool window another part of the IDE registers, by its name.
QDockWidget *registered(const char *name)
{
    // Looked up afresh at each call. The result can be null, so callers test it before use.
    return TIDEIntf::ToolWindow(QString::fromLatin1(name));
}

// Upper limit in milliseconds for the polled waits of this suite. The fixed pauses given to Wait
// do not depend on it.
constexpr int StepTimeout = 5000;

// The order matters: first() is taken as the layout that undocks the edit window and last() as the
// one that docks it. ChooseLayout(1) and ChooseLayout(3) also count on the combo box listing them
// in these positions.
const QStringList LayoutNames = {QStringLiteral("Classic Undocked"), QStringLiteral("Debug Layout"),
                                 QStringLiteral("Default Layout")};

// Null while there is no BasePersonality or no combo box, which is why the callers check the
// pointer before clicking.
QComboBox *desktopCombo()
{
    return BasePersonality ? BasePersonality->FDesktopCombo.data() : nullptr;
}

// True when the focus lies on the window itself or on a widget inside it. The separate comparison
// is needed because isAncestorOf does not count a widget as its own ancestor. A null window or no
// focus at all gives false.
bool hasFocus(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

// Describes the focus for failure messages as object name, class and active window's class, for
// example "tree:QTreeWidget in QMainWindow". With neither a focus nor an active window it reads
// "(none) in no active window".
QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *active = QApplication::activeWindow();
    return (focus ? focus->objectName() + QLatin1Char(':') + QString::fromLatin1(focus->metaObject()->className())
                  : QStringLiteral("(none)")) +
           QStringLiteral(" in ") + (active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("no active window"));
}

}  // namespace

// Builds the table of test names and methods once, at the first call, and hands out the same
// object afterwards. A new test method must be added here as well as declared, or the suite has no
// entry for it.
const TAutoTestClass &TDesktopTests::Class()
{
    static const TAutoTestClass suiteClass = MakeSuiteClass<TDesktopTests>(
        "TDesktopTests", {
                             {"Test_FocusToolWindow", &TDesktopTests::Test_FocusToolWindow},
                             {"Test_DockUndockEditWindow", &TDesktopTests::Test_DockUndockEditWindow},
                             {"Test_DockUndockEditWindow2", &TDesktopTests::Test_DockUndockEditWindow2},
                             {"Test_Layouts", &TDesktopTests::Test_Layouts},
                             {"Test_SetDebugLayout", &TDesktopTests::Test_SetDebugLayout},
                             {"Test_SaveLayout", &TDesktopTests::Test_SaveLayout},
                             {"Test_Qrep279751", &TDesktopTests::Test_Qrep279751},
                             {"Test_Qrep278930", &TDesktopTests::Test_Qrep278930},
                             {"Test_Qrep278632", &TDesktopTests::Test_Qrep278632},
                             {"Test_Qrep278374", &TDesktopTests::Test_Qrep278374},
                         });
    return suiteClass;
}

// Creates nothing: it makes two checks per name, one against the hub's list of layouts and one
// against the combo box. The second matters because ChooseLayout works through the combo box
// alone.
void TDesktopTests::EnsureLayouts()
{
    // The layouts come with the IDE: the user folder receives them at the
    // first start, and the desktop combo box lists them.
    const QStringList existing = IDEIntf()->Desktops().GetDesktopNames();
    QComboBox *combo = desktopCombo();
    for (const QString &name : LayoutNames) {
        Check(existing.contains(name), QStringLiteral("The IDE must ship the layout \"%1\"").arg(name));
        Check(combo && combo->findText(name) >= 0,
              QStringLiteral("The desktop combo box must list the layout \"%1\"").arg(name));
    }
}

// Takes n counted from 1, while the model's rows and currentIndex count from 0, so n = 3 clicks
// row 2 and must leave currentIndex at 2. It confirms the choice in the combo box but does not
// wait for the layout to be applied; callers wait and check that themselves.
void TDesktopTests::ChooseLayout(int n)
{
    // As a user does: a click on the combo box's arrow opens its list, a
    // click on the n-th name chooses it.
    QComboBox *combo = desktopCombo();
    Check(combo && combo->count() >= n, QStringLiteral("The desktop combo box has no layout %1").arg(n));
    if (!combo || combo->count() < n)
        return;
    QAbstractItemView *list = combo->view();
    // Ten pixels in from the right edge, at half height, lies on the arrow.
    MoveMouseToControl(combo, combo->width() - 10, combo->height() / 2);
    MouseClick();
    const bool open = WaitFor([list] { return list->isVisible(); }, StepTimeout);
    Check(open, QStringLiteral("A click on the desktop combo box must open its list of layouts"));
    if (!open)
        return;
    // visualRect answers in the viewport's coordinates, so the mouse is moved relative to the
    // viewport and not to the list widget around it.
    const QRect row = list->visualRect(combo->model()->index(n - 1, combo->modelColumn()));
    MoveMouseToControl(list->viewport(), row.center().x(), row.center().y());
    // The list ignores a release that comes within a double click's time
    // of its opening (it belongs to the opening click): the click is
    // repeated until the list takes it and closes.
    WaitFor(
        [list] {
            // Only into the open list: a click after it closed would land
            // on the window beneath.
            if (list->isVisible() && QApplication::activePopupWidget() == list->window())
                MouseClick();
            // Polled after each click: a hidden list ends the wait, a list still open leads to
            // another click on the same row.
            return !list->isVisible();
        },
        StepTimeout);
    // Both conditions are needed, since a list can also close without a choice. The message adds 1
    // to currentIndex to speak in the same count as n, so "0 is chosen" means no entry is current.
    Check(!list->isVisible() && combo->currentIndex() == n - 1,
          QStringLiteral("A click on the layout %1 must choose it and close the list, but %2 is chosen")
              .arg(n)
              .arg(combo->currentIndex() + 1));
}

// Shows two tool windows in turn and checks that each takes the focus from whatever had it. The
// focus name in the messages is read at the moment of the check.
void TDesktopTests::Test_FocusToolWindow()
{
    TIDEIntf *hub = IDEIntf();
    QDockWidget *structure = ToolWindows().Structure;
    QDockWidget *inspector = registered("ObjectInspector");
    Check(structure && inspector, QStringLiteral("Structure or Object Inspector not assigned"));
    if (!structure || !inspector)
        return;
    hub->ShowToolWindow(structure, false);
    Wait(500);
    Check(structure->isVisible() && hasFocus(structure),
          QStringLiteral("Structure must be shown and focused but instead, this one is focused ") + focusName());
    hub->ShowToolWindow(inspector, false);
    Wait(500);
    // The inspector takes the focus when it shows something that can.
    bool focusable = false;
    // Looks for at least one visible child that accepts focus. Without one, the check below asks
    // just for visibility, because an empty inspector has nothing to put the focus on.
    for (QWidget *child : inspector->findChildren<QWidget *>())
        focusable = focusable || (child->isVisible() && child->focusPolicy() != Qt::NoFocus);
    Check(inspector->isVisible() && (!focusable || hasFocus(inspector)),
          QStringLiteral("Object Inspector must be shown and focused but instead, this one is focused ") +
              focusName());
}

// Goes from docked to undocked and back through the hub's direct calls, with half a second for
// each change to settle. It expects a docked edit window at the start and ends by docking it
// again.
void TDesktopTests::Test_DockUndockEditWindow()
{
    TIDEIntf *hub = IDEIntf();
    Wait(500);
    Check(hub->IsEditWindowDocked(), QStringLiteral("The edit window must be docked at first"));
    Wait(500);
    hub->UndockEditWindow();
    Wait(500);
    Check(!hub->IsEditWindowDocked(), QStringLiteral("The edit window must be undocked"));
    Wait(500);
    hub->DockEditWindow();
    Wait(500);
    Check(hub->IsEditWindowDocked(), QStringLiteral("The edit window must be docked again"));
    Wait(500);
}

// Checks that the active module survives the move between the docked and the undocked edit window:
// file a is carried out, file b is carried back. The welcome page is activated in between, so that
// each later check sees a real change of module.
void TDesktopTests::Test_DockUndockEditWindow2()
{
    TIDEIntf *hub = IDEIntf();
    NewTextItem(this);
    // A QPointer turns null when its module is destroyed. The final check relies on this to tell
    // that both files are really gone, and the tests before closing use it to skip a module that
    // no longer exists.
    QPointer<TModule> a = hub->GetActiveModule();
    hub->UndockEditWindow();
    Wait(1000);
    Check(!hub->IsEditWindowDocked() && a && hub->GetActiveModule() == a,
          QStringLiteral("The new text file must stay active in the undocked edit window"));
    Wait(200);
    hub->ShowWelcomePage();
    Wait(1000);
    Check(hub->GetActiveModule() && hub->GetActiveModule() == hub->WelcomePage(),
          QStringLiteral("The welcome page must be active"));
    Wait(200);
    NewTextItem(this);
    Wait(200);
    QPointer<TModule> b = hub->GetActiveModule();
    Check(b && b != a && b != hub->WelcomePage(), QStringLiteral("A second text file must be active"));
    hub->DockEditWindow();
    Wait(1000);
    Check(hub->IsEditWindowDocked() && b && hub->GetActiveModule() == b,
          QStringLiteral("The second text file must stay active in the docked edit window"));
    Wait(200);
    hub->ShowWelcomePage();
    Wait(1000);
    Check(hub->GetActiveModule() == hub->WelcomePage(), QStringLiteral("The welcome page must be active again"));
    Wait(200);
    // CloseActiveAnsweringNo works on the active module, so each file is activated first;
    // otherwise the welcome page, active at this point, would be the one addressed.
    if (a) {
        hub->ActivateModule(a);
        Wait(100);
        CloseActiveAnsweringNo(this);
    }
    if (b) {
        hub->ActivateModule(b);
        Wait(100);
        CloseActiveAnsweringNo(this);
    }
    Wait(300);
    Check(!a && !b, QStringLiteral("Both text files must be closed"));
}

// Chooses the first three entries in turn. The expected name is read from the combo box at the
// same position, so the name check itself does not depend on the order of LayoutNames.
void TDesktopTests::Test_Layouts()
{
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    QComboBox *combo = desktopCombo();
    for (int n = 1; n <= 3; ++n) {
        ChooseLayout(n);
        Wait(1000);
        const QString expected = combo && combo->count() >= n ? combo->itemText(n - 1) : QString();
        Check(!expected.isEmpty() && hub->GetCurrentDesktopName() == expected,
              QStringLiteral("Desktop setting should be %1, but is %2").arg(expected, hub->GetCurrentDesktopName()));
        // Docking is checked for the two layouts with a known outcome; Debug Layout is checked by
        // name alone.
        if (expected == LayoutNames.first())
            Check(!hub->IsEditWindowDocked(), QStringLiteral("Classic Undocked must undock the edit window"));
        if (expected == LayoutNames.last())
            Check(hub->IsEditWindowDocked(), QStringLiteral("Default Layout must dock the edit window"));
    }
    Wait(100);
}

// Changes which layout is used for debugging, then sets it back, so that the initial check also
// holds on a later run. The current layout is not checked here.
void TDesktopTests::Test_SetDebugLayout()
{
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    Check(hub->GetDebugDesktopName() == QLatin1String("Debug Layout"),
          QStringLiteral("Initial debug setting for debug layout should be Debug Layout, but is ") +
              hub->GetDebugDesktopName());
    // The keys are scheduled before the command runs, because they answer the dialog it opens. "C"
    // is enough to select Classic Undocked, as no other shipped layout begins with it.
    DelayedType(1000, QStringLiteral("C{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSetDebugDesktop"));
    Wait(1000);
    Wait(1000);
    Check(hub->GetDebugDesktopName() == QLatin1String("Classic Undocked"),
          QStringLiteral("Debug setting for debug layout should be Classic Undocked, but is ") +
              hub->GetDebugDesktopName());
    // Three letters are needed here: "D" and "De" also begin Default Layout, and "Deb" is the
    // first prefix that fits Debug Layout alone.
    DelayedType(1000, QStringLiteral("Deb{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSetDebugDesktop"));
    Wait(1000);
    Wait(1000);
    Check(hub->GetDebugDesktopName() == QLatin1String("Debug Layout"),
          QStringLiteral("Debug setting for debug layout should be Debug Layout, but is ") +
              hub->GetDebugDesktopName());
}

// Closes the tool windows, saves that state as layout "xxxx", then returns to the default layout
// to see windows come back. It must start from Default Layout, which Test_Layouts leaves chosen
// when its third entry is that layout.
void TDesktopTests::Test_SaveLayout()
{
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    const TToolWindowSet &w = ToolWindows();
    // An entry may be null when no window is registered under the name; both loops below skip such
    // entries.
    const QList<QDockWidget *> closed = {w.Structure,
                                         registered("ObjectInspector"),
                                         w.EventLog,
                                         registered("BreakpointList"),
                                         registered("CallStack"),
                                         registered("WatchList"),
                                         registered("LocalVariables"),
                                         registered("ProjectManager"),
                                         registered("DatabaseExplorer"),
                                         registered("ToolPalette")};
    Check(hub->GetCurrentDesktopName() == QLatin1String("Default Layout"),
          QStringLiteral("Initial desktop setting should be Default Layout, but is ") + hub->GetCurrentDesktopName());
    for (QDockWidget *window : closed)
        if (window)
            window->close();
    Wait(200);
    // Scheduled ahead of the save command, as its dialog must be open when the name arrives.
    DelayedType(2000, QStringLiteral("xxxx{ENTER}{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSaveCurrentDesktop"));
    Wait(1000);
    Check(hub->GetCurrentDesktopName() == QLatin1String("xxxx"),
          QStringLiteral("Desktop setting should be xxxx, but is ") + hub->GetCurrentDesktopName());
    // Stays true only if no window of the list is visible; a missing window counts as closed.
    bool clean = true;
    for (QDockWidget *window : closed)
        clean = clean && (!window || !window->isVisible());
    Check(clean, QStringLiteral("The saved layout must show no tool window"));
    Wait(1000);
    // The third entry must still be Default Layout although "xxxx" may now be listed too, which
    // holds as long as the new name comes after it. The check on the current name below confirms
    // it.
    ChooseLayout(3);
    Wait(100);
    Wait(100);
    Check(hub->GetCurrentDesktopName() == QLatin1String("Default Layout"),
          QStringLiteral("Desktop setting should be Default Layout, but is ") + hub->GetCurrentDesktopName());
    Check(w.Structure && w.Structure->isVisible() && registered("ProjectManager") &&
              registered("ProjectManager")->isVisible(),
          QStringLiteral("Default Layout must show the Structure and Project Manager windows again"));
}

// Undocks the edit window, closes it from the keyboard, and checks that a docked one is back and
// can be undocked again. The results are gathered in flags and judged in one check, so a failure
// message shows the whole sequence.
void TDesktopTests::Test_Qrep279751()
{
    LogMessage(QStringLiteral("Qrep 279751"));
    TIDEIntf *hub = IDEIntf();
    ExecuteIDEAction(QStringLiteral("ViewDockEditWindowCommand"));
    Wait(1200);
    const bool undocked = !hub->IsEditWindowDocked();
    bool raised = false;
    // An exception is turned into a flag, so the remaining steps and the final docking still run.
    // In the key string, "%" stands for Alt.
    try {
        // The undocked edit window is closed from the keyboard.
        SendKeys(QStringLiteral("%{F4}"));
        Wait(1200);
    } catch (const std::exception &) {
        raised = true;
    }
    Wait(600);
    // Closing it put the main window's edit window back in place.
    const bool backInPlace = hub->MainEditWindow() && hub->IsEditWindowDocked();
    ExecuteIDEAction(QStringLiteral("ViewDockEditWindowCommand"));
    Wait(1200);
    const bool undockedAgain = hub->MainEditWindow() && !hub->IsEditWindowDocked();
    // The flags print as 1 or 0. A passing run has undocked 1, exception 0, back in place 1 and
    // undocked again 1.
    Check(undocked && !raised && backInPlace && undockedAgain,
          QStringLiteral("ERROR Qrep279751 (undocked: %1, exception: %2, back in place after closing: %3, "
                         "undocked again: %4)")
              .arg(undocked)
              .arg(raised)
              .arg(backInPlace)
              .arg(undockedAgain));
    // Leaves the edit window docked for the tests that follow, such as Test_DockUndockEditWindow,
    // which checks this at its start.
    hub->DockEditWindow();
    Wait(200);
}

// Opens the breakpoint list, clicks its caption bar, then opens the call stack and the watches. It
// passes when neither command raises an exception and the watch list ends up visible.
void TDesktopTests::Test_Qrep278930()
{
    LogMessage(QStringLiteral("Qrep278930"));
    ExecuteIDEAction(QStringLiteral("ViewBreakpointsCommand"));
    Wait(1200);
    QDockWidget *list = registered("BreakpointList");
    if (list) {
        // A click on the window's caption bar, near its buttons.
        MoveMouseToControl(list, list->width() - 28, 8);
        // The offset is taken from the right edge: in a list 300 pixels wide the click lands at
        // (272, 8).
        MouseClick();
    }
    Wait(400);
    bool raised = false;
    try {
        ExecuteIDEAction(QStringLiteral("ViewCallStackCommand"));
        Wait(1200);
        ExecuteIDEAction(QStringLiteral("ViewWatchesCommand"));
        Wait(1200);
    } catch (const std::exception &) {
        raised = true;
    }
    Wait(200);
    QDockWidget *watches = registered("WatchList");
    Check(!raised && watches && watches->isVisible(), QStringLiteral("ERROR Qrep 278930"));
}

// A click handler written while the classic (undocked) layout is active
// stays in the page's code when the default layout comes back.
void TDesktopTests::Test_Qrep278632()
{
    const QString message = QStringLiteral("ERROR Qrep 278632");
    LogMessage(QStringLiteral("Qrep 278632"));
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    // The first entry is expected to be Classic Undocked. The wait lets the undocking finish
    // before the page is created, so that the handler is written in the undocked window.
    ChooseLayout(1);
    WaitFor([hub] { return !hub->IsEditWindowDocked(); }, StepTimeout);
    TModule *page = NewDesignedPage(true, message);
    TPageDesignProbe *probe = page ? PageDesign() : nullptr;
    if (probe) {
        // The count before the drop is kept, so success is seen as a growing list, whatever name
        // the new component receives.
        const qsizetype before = probe->ComponentNames(page).size();
        DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
        const bool dropped =
            WaitFor([probe, page, before] { return probe->ComponentNames(page).size() > before; }, StepTimeout);
        // The handler is opened only after a successful drop. Its point (15, 12) lies 5 to the
        // right of and 2 below the drop point (10, 10), so that it falls on the button.
        Check(dropped, message + QStringLiteral(": dropping a Button must add it to the page"));
        if (dropped)
            OpenClickHandler(page, QStringLiteral("Button1Click"), 15, 12, message);
    }
    ChooseLayout(3);
    // Waits for the docking and the name together, so that the code is not read halfway through
    // the change of layout.
    WaitFor([hub] { return hub->IsEditWindowDocked() && hub->GetCurrentDesktopName() == LayoutNames.last(); },
            StepTimeout);
    // The view is switched before the active editor is fetched, because the text searched below
    // must come from the page's code. A null editor fails the check instead of being dereferenced.
    hub->SetActiveViewIndex(0);
    TCodeEditor *editor = ActiveEditor();
    Check(editor && editor->GetLines()->ToStringList().join(QLatin1Char('\n')).contains(QStringLiteral("Button1Click")),
          message + QStringLiteral(": the page's code must keep the handler Button1Click after the layout changed"));
    // Reached also when the page or the drop failed, so nothing stays open for the next test.
    CloseAllAnsweringNo(this);
}

// Choosing a layout while the object inspector and the tool palette float
// raises nothing and puts them back where the layout has them.
void TDesktopTests::Test_Qrep278374()
{
    const QString message = QStringLiteral("ERROR Qrep278374");
    LogMessage(QStringLiteral("Qrep 278374"));
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    NewFormItem();
    // Waits until a module other than the welcome page is active, so the windows are floated with
    // the new form already open.
    WaitFor([hub] { return hub->GetActiveModule() && hub->GetActiveModule() != hub->WelcomePage(); }, StepTimeout);
    // The rectangles are given by their corners, both included: the first is 231 x 141 pixels, the
    // second 351 x 201. They do not overlap.
    const QList<std::pair<QDockWidget *, QRect>> floated = {
        {registered("ObjectInspector"), QRect(QPoint(20, 60), QPoint(250, 200))},
        {registered("ToolPalette"), QRect(QPoint(300, 120), QPoint(650, 320))}};
    for (const auto &entry : floated) {
        // A named variable is used because the lambda below captures it, which a structured
        // binding does not allow before C++20.
        QDockWidget *const window = entry.first;
        const QRect area = entry.second;
        Check(window != nullptr, message + QStringLiteral(": a tool window is missing"));
        if (!window)
            continue;
        window->show();
        window->setFloating(true);
        window->setGeometry(area);
        WaitFor([window] { return window->isFloating() && window->isVisible(); }, StepTimeout);
    }
    bool raised = false;
    try {
        ChooseLayout(3);
        // Ends as soon as neither window floats. Null entries are skipped, since their absence was
        // already reported above.
        WaitFor(
            [&floated] {
                for (const auto &[window, area] : floated)
                    if (window && window->isFloating())
                        return false;
                return true;
            },
            StepTimeout);
    } catch (const std::exception &e) {
        raised = true;
        LogError(message + QStringLiteral(": choosing the layout raised ") + QString::fromUtf8(e.what()));
    }
    // The windows are examined again because the wait may have ended by its timeout or by an
    // exception. Collecting the titles lets the message name those still floating.
    QStringList floating;
    for (const auto &[window, area] : floated)
        if (window && window->isFloating())
            floating << window->windowTitle();
    // The layout's name is checked as well as the docking, since windows that were docked by some
    // other route would not show that the layout was applied.
    Check(!raised && floating.isEmpty() && hub->GetCurrentDesktopName() == LayoutNames.last(),
          message + QStringLiteral(": the default layout must dock the windows again; still floating: %1, layout: %2")
                        .arg(floating.join(QStringLiteral(", ")), hub->GetCurrentDesktopName()));
    CloseAllAnsweringNo(this);
}
