// The IDE's own layout around debug sessions and restarts, on the main
// window the main block builds: Evaluate/Modify opens over the main window,
// stays in front of it and closes on Escape; a session stops (the debug
// desktop comes), the session ends (the layout from before the session
// comes back), and a tool window the user resized before keeps the size
// the user gave it, session after session and after File > Exit and a new
// start.

#include "tests/common/TestSupport.h"
#include "tests/debugger/FakeDebugger.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uDebuggerControl.h"
#include "debugger/uEvaluateModify.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/mainwindow/uMainForm.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace {

// Sizes of the windows the test resizes, as "name=width x height".
QStringList sizes(const QList<QDockWidget *> &docks)
{
    QStringList texts;
    for (QDockWidget *dock : docks)
        texts << QStringLiteral("%1=%2x%3").arg(dock->objectName()).arg(dock->width()).arg(dock->height());
    return texts;
}

}  // namespace

class tst_debugdesktop : public QObject
{
    Q_OBJECT

private slots:
    // A fresh start offers the layouts that come with the IDE in the
    // desktop combo box, the Default Layout chosen; debugging uses the Debug
    // Layout, which brings the Watch List to the front of the bottom group.
    void shippedLayoutsAtAFreshStart()
    {
        for (const char *name : {"Classic Undocked", "Debug Layout", "Default Layout"})
            QFile::remove(GetUserDataDir() + QString::fromLatin1(name) + QStringLiteral(".dst"));
        TDesktops::SetCurrentDesktopName(QStringLiteral("Default Layout"));
        TDesktops::SetDebugDesktopName(QStringLiteral("Debug Layout"));
        TIdeFixture ide;
        QVERIFY(ide.Show());
        QComboBox *combo = ide.base->FDesktopCombo;
        QVERIFY(combo);
        QStringList listed;
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        QCOMPARE(listed, QStringList({QStringLiteral("Classic Undocked"), QStringLiteral("Debug Layout"),
                                      QStringLiteral("Default Layout")}));
        QCOMPARE(combo->currentText(), QStringLiteral("Default Layout"));
        QCOMPARE(ide.hub->Desktops().FCurrentDesktop, QStringLiteral("Default Layout"));
        QVERIFY(ide.hub->IsEditWindowDocked());

        QCOMPARE(TDesktops::GetDebugDesktopName(), QStringLiteral("Debug Layout"));
        QDockWidget *watches = TIDEIntf::ToolWindow(QStringLiteral("WatchList"));
        QVERIFY(watches);
        QTRY_VERIFY(watches->visibleRegion().isEmpty());
        ide.hub->Desktops().LoadDebugDesktop();
        QCOMPARE(ide.hub->Desktops().FCurrentDesktop, QStringLiteral("Debug Layout"));
        QTRY_VERIFY(!watches->visibleRegion().isEmpty());
        QCOMPARE(ide.form->dockWidgetArea(watches), Qt::BottomDockWidgetArea);
        QVERIFY(ide.hub->IsEditWindowDocked());
    }

    // Evaluate/Modify (Ctrl+F7) opens centred on the main window, and the
    // next time where the user left it.
    void evaluateModifyOpensOverTheMainWindow()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        ide.form->setWindowState(Qt::WindowNoState);
        ide.form->setGeometry(260, 180, 1000, 640);
        QTRY_COMPARE(ide.form->geometry(), QRect(260, 180, 1000, 640));
        QVERIFY(ide.base->Action(QStringLiteral("EvaluateModifyCommand"))->Execute());
        TfrmEvaluateModify *window = EvaluateModifyWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QPoint offset = window->geometry().center() - ide.form->geometry().center();
        // Within the rounding of two centres.
        QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("the window's centre is %1,%2 off the main window's")
                                .arg(offset.x())
                                .arg(offset.y())));
        // The user moves it and closes it; it comes back there.
        window->move(300, 220);
        const QPoint moved = window->pos();
        window->close();
        QVERIFY(ide.base->Action(QStringLiteral("EvaluateModifyCommand"))->Execute());
        QCOMPARE(EvaluateModifyWindow(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), moved);
        window->close();
        delete window;
    }

    // Evaluate/Modify is a tool window of the main window, whichever window
    // had the focus when it was asked for: a click in the main window leaves
    // it in front. Escape closes it.
    void evaluateModifyStaysInFrontOfTheMainWindow()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        // Asked for while another window of the IDE (a floating one) is
        // the active one.
        QWidget floating(nullptr, Qt::Window);
        floating.resize(200, 120);
        floating.show();
        QVERIFY(QTest::qWaitForWindowExposed(&floating));
        floating.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &floating);
        QVERIFY(ide.base->Action(QStringLiteral("EvaluateModifyCommand"))->Execute());
        QPointer<TfrmEvaluateModify> window = EvaluateModifyWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowType(), Qt::Tool);
        QCOMPARE(window->parentWidget(), ide.form);
        QCOMPARE(window->windowHandle()->transientParent(), ide.form->windowHandle());

        // The user clicks into the main window and goes on there.
        ide.form->activateWindow();
        QTest::mouseClick(ide.form, Qt::LeftButton, {}, QPoint(ide.form->width() / 2, ide.form->height() / 2));
        QTRY_COMPARE(QApplication::activeWindow(), ide.form);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowHandle()->transientParent(), ide.form->windowHandle());

        // Back in the window, Escape closes it.
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        window->cbExpression->setFocus();
        QTest::keyClick(window->cbExpression, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        delete window.data();
    }

    // The user makes the bottom tool windows taller and saves the desktop;
    // the IDE is closed and started again: the desktop comes back with the
    // height the user gave it.
    void bottomHeightSurvivesARestart()
    {
        int saved = 0;
        {
            TIdeFixture ide;
            QVERIFY(ide.Show());
            QDockWidget *bottom = TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
            QVERIFY(bottom && bottom->isVisible());
            QCOMPARE(ide.form->dockWidgetArea(bottom), Qt::BottomDockWidgetArea);
            const int before = bottom->height();
            ide.form->resizeDocks({bottom}, {before + 160}, Qt::Vertical);
            QTRY_VERIFY(bottom->height() > before + 100);
            saved = bottom->height();
            QVERIFY(ide.hub->Desktops().SaveDesktopAs(QStringLiteral("Tall Bottom")));
            TDesktops::SetCurrentDesktopName(QStringLiteral("Tall Bottom"));
        }
        TIdeFixture again;
        QVERIFY(again.Show());
        QDockWidget *bottom = TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
        QVERIFY(bottom && bottom->isVisible());
        QCOMPARE(again.form->dockWidgetArea(bottom), Qt::BottomDockWidgetArea);
        // Once the window has settled.
        QTRY_VERIFY2(std::abs(bottom->height() - saved) <= 2,
                 qPrintable(QStringLiteral("saved %1, restored %2").arg(saved).arg(bottom->height())));
        TDesktops::SetCurrentDesktopName(QString());
    }

    // The user drags the splitter above the bottom tool windows with the
    // mouse, quits through File > Exit without saving a desktop and starts
    // the IDE again: the bottom windows have the height the user gave them.
    void bottomHeightSurvivesExitAndStart()
    {
        // Kept with the options, which a start reads again.
        TDesktops::SetCurrentDesktopName(QStringLiteral("Default Layout"));
        const QString file = GetUserDataDir() + QStringLiteral("Default Layout.dst");
        QFile::remove(file);
        int left = 0;
        {
            TIdeFixture ide;
            QVERIFY(ide.Show());
            QDockWidget *bottom = TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
            QVERIFY(bottom && bottom->isVisible());
            const int before = bottom->height();
            // The splitter lies between the edit window and the bottom
            // group, whose top is its current window's.
            const QRect central = ide.form->centralWidget()->geometry();
            const QRect group = bottom->geometry();
            QVERIFY2(group.top() > central.bottom(), qPrintable(QStringLiteral("edit window to %1, bottom from %2")
                                                                      .arg(central.bottom())
                                                                      .arg(group.top())));
            const QPoint grip(group.center().x(), (central.bottom() + group.top() + 1) / 2);
            QWindow *window = ide.form->windowHandle();
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
            for (int step = 1; step <= 4; ++step)
                QTest::mouseMove(window, grip - QPoint(0, 40 * step));
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 160));
            QTRY_VERIFY2(bottom->height() > before + 100,
                         qPrintable(QStringLiteral("%1 before the drag, %2 after").arg(before).arg(bottom->height())));
            left = bottom->height();
            QVERIFY(ide.base->Action(QStringLiteral("FileExitCommand"))->Execute());
            QTRY_VERIFY(!ide.form->isVisible());
        }
        QVERIFY(QFileInfo(file).isFile());
        TIdeFixture again;
        QVERIFY(again.Show());
        QDockWidget *bottom = TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
        QVERIFY(bottom && bottom->isVisible());
        QCOMPARE(again.form->dockWidgetArea(bottom), Qt::BottomDockWidgetArea);
        QTRY_VERIFY2(std::abs(bottom->height() - left) <= 2,
                     qPrintable(QStringLiteral("left %1, started with %2").arg(left).arg(bottom->height())));
        QCOMPARE(again.hub->Desktops().FCurrentDesktop, QStringLiteral("Default Layout"));
        GrabForReview(again.form, QStringLiteral("bottom-height-after-exit"));
    }

    void resizedWindowsKeepTheirSizeAfterSessions()
    {
        TIdeFixture ide;
        QVERIFY(ide.Show());
        TDebuggerControl *control = DebuggerControl();
        QVERIFY(control);
        control->SetDebuggerFactory([] { return new TFakeDebugger; });
        // The script is open before the sessions, so the edit window needs
        // the same room throughout.
        const QString script = WorkFile(QStringLiteral("desk/index.php"), "<?php\n$a = 1;\necho $a;\n");
        QVERIFY(ide.hub->OpenAndActivateFile(script));

        // The window is maximized; its normal size is much smaller, so the
        // tool windows would not keep their sizes in it.
        ide.form->setGeometry(QRect(QPoint(40, 40), ide.form->minimumSizeHint()));
        QTRY_COMPARE(ide.form->size(), ide.form->minimumSizeHint());
        const QSize normal = ide.form->size();
        ide.form->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(ide.form->width() > normal.width() && ide.form->height() > normal.height());
        const QSize full = ide.form->size();

        // The debug desktop: the layout as it is now, in place of the one
        // that comes with the IDE.
        TPromptScript replace;
        replace.Answer(mrYes);
        QVERIFY(ide.hub->Desktops().SaveDesktopAs(QStringLiteral("Debug Layout")));
        QCOMPARE(replace.Asked().size(), 1);
        TDesktops::SetDebugDesktopName(QStringLiteral("Debug Layout"));

        // The user narrows the left window, widens the right one and raises
        // the bottom one.
        QDockWidget *left = ToolWindows().Structure;
        QDockWidget *right = TIDEIntf::ToolWindow(QStringLiteral("ProjectManager"));
        QDockWidget *bottom = TIDEIntf::ToolWindow(QStringLiteral("BreakpointList"));
        const QList<QDockWidget *> resized{left, right, bottom};
        const QStringList before = sizes(resized);
        ide.form->resizeDocks({left, right}, {left->width() - 40, right->width() + 30}, Qt::Horizontal);
        ide.form->resizeDocks({bottom}, {bottom->height() + 60}, Qt::Vertical);
        QTRY_VERIFY(sizes(resized)[0] != before[0] && sizes(resized)[1] != before[1] && sizes(resized)[2] != before[2]);
        const QStringList chosen = sizes(resized);

        for (int session = 1; session <= 3; ++session) {
            QVERIFY(control->CreateDebugger());
            TDebugger *debugger = control->Debugger();
            TRunOrStep what = rsRun;
            ide.php->SetDebugScript(script);
            debugger->Events.onStartDebugSession(debugger, script, what);
            debugger->Events.onDebuggerPause(debugger, script, 2, srBreakpoint);
            QCOMPARE(control->DebugDesktopLoadCount(), session);
            // The debug desktop as it was saved.
            QTRY_COMPARE(sizes(resized), before);
            debugger->Events.onStoppingDebugSession(debugger, script, srOk);
            debugger->Events.onStopDebugSession(debugger, script, srOk);
            QCOMPARE(control->DesktopRestoreCount(), session);
            // The debugger goes shortly after the session; by then every
            // layout pass the restore started has run.
            QTRY_VERIFY(!control->Debugger());
            QTRY_COMPARE(ide.form->size(), full);
            QCOMPARE(sizes(resized), chosen);
            QVERIFY(ide.form->isMaximized());
        }
    }
};

TESSALY_TEST(tst_debugdesktop)
#include "tst_debugdesktop.moc"
