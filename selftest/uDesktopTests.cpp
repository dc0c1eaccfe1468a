#include "selftest/uDesktopTests.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QPointer>

namespace {

const QStringList LayoutNames = {QStringLiteral("Classic Undocked"), QStringLiteral("Debug Layout"),
                                 QStringLiteral("Default Layout")};

QComboBox *desktopCombo()
{
    return BasePersonality ? BasePersonality->FDesktopCombo.data() : nullptr;
}

bool hasFocus(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *active = QApplication::activeWindow();
    return (focus ? focus->objectName() + QLatin1Char(':') + QString::fromLatin1(focus->metaObject()->className())
                  : QStringLiteral("(none)")) +
           QStringLiteral(" in ") + (active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("no active window"));
}

}  // namespace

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
                         });
    return suiteClass;
}

void TDesktopTests::EnsureLayouts()
{
    TIDEIntf *hub = IDEIntf();
    const QStringList existing = hub->Desktops().GetDesktopNames();
    const QString current = hub->GetCurrentDesktopName();
    bool saved = false;
    for (const QString &name : LayoutNames) {
        if (existing.contains(name))
            continue;
        const bool undocked = name == LayoutNames.first();
        if (undocked)
            hub->UndockEditWindow();
        Wait(100);
        hub->SaveDesktopAs(name);
        if (undocked)
            hub->DockEditWindow();
        Wait(100);
        saved = true;
    }
    if (saved)
        hub->SetCurrentDesktopName(current);
}

void TDesktopTests::ChooseLayout(int n)
{
    // The user opens the combo box and clicks the n-th name: the combo box
    // reports that choice.
    QComboBox *combo = desktopCombo();
    Check(combo && combo->count() >= n, QStringLiteral("The desktop combo box has no layout %1").arg(n));
    if (!combo || combo->count() < n)
        return;
    Wait(100);
    combo->setCurrentIndex(n - 1);
    emit combo->activated(n - 1);
    Wait(100);
}

void TDesktopTests::Test_FocusToolWindow()
{
    TIDEIntf *hub = IDEIntf();
    QDockWidget *structure = ToolWindows().Structure;
    QDockWidget *inspector = ToolWindows().ObjectInspector;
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
    for (QWidget *child : inspector->findChildren<QWidget *>())
        focusable = focusable || (child->isVisible() && child->focusPolicy() != Qt::NoFocus);
    Check(inspector->isVisible() && (!focusable || hasFocus(inspector)),
          QStringLiteral("Object Inspector must be shown and focused but instead, this one is focused ") +
              focusName());
}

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

void TDesktopTests::Test_DockUndockEditWindow2()
{
    TIDEIntf *hub = IDEIntf();
    NewTextItem(this);
    QPointer<TModule> a = hub->GetActiveModule();
    hub->UndockEditWindow();
    Wait(1000);
    Check(!hub->IsEditWindowDocked() && a && hub->GetActiveModule() == a,
          QStringLiteral("The new text file must stay active in the undocked edit window"));
    Wait(200);
    hub->ShowWelcomePage();
    Wait(1000);
    Check(hub->GetActiveModule() && hub->GetActiveModule() == hub->FWelcomePage,
          QStringLiteral("The welcome page must be active"));
    Wait(200);
    NewTextItem(this);
    Wait(200);
    QPointer<TModule> b = hub->GetActiveModule();
    Check(b && b != a && b != hub->FWelcomePage, QStringLiteral("A second text file must be active"));
    hub->DockEditWindow();
    Wait(1000);
    Check(hub->IsEditWindowDocked() && b && hub->GetActiveModule() == b,
          QStringLiteral("The second text file must stay active in the docked edit window"));
    Wait(200);
    hub->ShowWelcomePage();
    Wait(1000);
    Check(hub->GetActiveModule() == hub->FWelcomePage, QStringLiteral("The welcome page must be active again"));
    Wait(200);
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
        if (expected == LayoutNames.first())
            Check(!hub->IsEditWindowDocked(), QStringLiteral("Classic Undocked must undock the edit window"));
        if (expected == LayoutNames.last())
            Check(hub->IsEditWindowDocked(), QStringLiteral("Default Layout must dock the edit window"));
    }
    Wait(100);
}

void TDesktopTests::Test_SetDebugLayout()
{
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    Check(hub->GetDebugDesktopName() == QLatin1String("Debug Layout"),
          QStringLiteral("Initial debug setting for debug layout should be Debug Layout, but is ") +
              hub->GetDebugDesktopName());
    DelayedType(1000, QStringLiteral("C{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSetDebugDesktop"));
    Wait(1000);
    Wait(1000);
    Check(hub->GetDebugDesktopName() == QLatin1String("Classic Undocked"),
          QStringLiteral("Debug setting for debug layout should be Classic Undocked, but is ") +
              hub->GetDebugDesktopName());
    DelayedType(1000, QStringLiteral("Deb{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSetDebugDesktop"));
    Wait(1000);
    Wait(1000);
    Check(hub->GetDebugDesktopName() == QLatin1String("Debug Layout"),
          QStringLiteral("Debug setting for debug layout should be Debug Layout, but is ") +
              hub->GetDebugDesktopName());
}

void TDesktopTests::Test_SaveLayout()
{
    TIDEIntf *hub = IDEIntf();
    EnsureLayouts();
    const TToolWindowSet &w = ToolWindows();
    const QList<QDockWidget *> closed = {w.Structure,      w.ObjectInspector, w.EventLog,       w.BreakpointList,
                                         w.CallStack,      w.WatchList,       w.LocalVariables, w.ProjectManager,
                                         w.DataExplorer,   w.ToolPalette};
    Check(hub->GetCurrentDesktopName() == QLatin1String("Default Layout"),
          QStringLiteral("Initial desktop setting should be Default Layout, but is ") + hub->GetCurrentDesktopName());
    for (QDockWidget *window : closed)
        if (window)
            window->close();
    Wait(200);
    DelayedType(2000, QStringLiteral("xxxx{ENTER}{ENTER}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("DesktopSaveCurrentDesktop"));
    Wait(1000);
    Check(hub->GetCurrentDesktopName() == QLatin1String("xxxx"),
          QStringLiteral("Desktop setting should be xxxx, but is ") + hub->GetCurrentDesktopName());
    bool clean = true;
    for (QDockWidget *window : closed)
        clean = clean && (!window || !window->isVisible());
    Check(clean, QStringLiteral("The saved layout must show no tool window"));
    Wait(1000);
    ChooseLayout(3);
    Wait(100);
    Wait(100);
    Check(hub->GetCurrentDesktopName() == QLatin1String("Default Layout"),
          QStringLiteral("Desktop setting should be Default Layout, but is ") + hub->GetCurrentDesktopName());
    Check(w.Structure && w.Structure->isVisible() && w.ProjectManager && w.ProjectManager->isVisible(),
          QStringLiteral("Default Layout must show the Structure and Project Manager windows again"));
}

void TDesktopTests::Test_Qrep279751()
{
    LogMessage(QStringLiteral("Qrep 279751"));
    TIDEIntf *hub = IDEIntf();
    ExecuteIDEAction(QStringLiteral("ViewDockEditWindowCommand"));
    Wait(1200);
    const bool undocked = !hub->IsEditWindowDocked();
    bool raised = false;
    try {
        // The undocked edit window is closed from the keyboard.
        SendKeys(QStringLiteral("%{F4}"));
        Wait(1200);
    } catch (const std::exception &) {
        raised = true;
    }
    Wait(600);
    // Closing it put the main window's edit window back in place.
    const bool backInPlace = hub->FMainEditWindow && hub->IsEditWindowDocked();
    ExecuteIDEAction(QStringLiteral("ViewDockEditWindowCommand"));
    Wait(1200);
    const bool undockedAgain = hub->FMainEditWindow && !hub->IsEditWindowDocked();
    Check(undocked && !raised && backInPlace && undockedAgain,
          QStringLiteral("ERROR Qrep279751 (undocked: %1, exception: %2, back in place after closing: %3, "
                         "undocked again: %4)")
              .arg(undocked)
              .arg(raised)
              .arg(backInPlace)
              .arg(undockedAgain));
    hub->DockEditWindow();
    Wait(200);
}

void TDesktopTests::Test_Qrep278930()
{
    LogMessage(QStringLiteral("Qrep278930"));
    ExecuteIDEAction(QStringLiteral("ViewBreakpointsCommand"));
    Wait(1200);
    QDockWidget *list = ToolWindows().BreakpointList;
    if (list) {
        // A click on the window's caption bar, near its buttons.
        MoveMouseToControl(list, list->width() - 28, 8);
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
    QDockWidget *watches = ToolWindows().WatchList;
    Check(!raised && watches && watches->isVisible(), QStringLiteral("ERROR Qrep 278930"));
}
