// Every way a user opens a help window, on a real X server with a window
// manager and with input through the server: F1 on a row of the Object
// Inspector, Help > Corvane Help, Help > Vorn Reference, the Help button of
// Tools > Options and the Help button of Evaluate/Modify (Ctrl+F7). Each
// starts with no help window, as after the IDE's start; the help window
// shows, its frame (title bar included) lies on the work area, and the IDE
// goes on (the main window still answers a click on its menu bar).

#include "tests/common/TestSupport.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XMenus.h"
#include "tests/xserver/XWindows.h"

#include "debugger/uEvaluateModify.h"
#include "designer/uDesignComponent.h"
#include "designer/uInspectorList.h"
#include "designer/uPHPPageModule.h"
#include "platform/Waiting.h"
#include "shell/browser/uHelpBrowser.h"
#include "shell/mainwindow/uMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include <functional>

class tst_helpwindows : public TXIdeTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void helpWindowOnTheWorkArea_data();
    void helpWindowOnTheWorkArea();

private:
    // Opens the help window the row's way; false with why when a step of
    // the way was not there.
    bool OpenByInspectorF1(QString *why);
    bool OpenByMenu(const QString &entry, QString *why);
    bool OpenByOptionsHelp(QString *why);
    bool OpenByEvaluateModifyHelp(QString *why);
    // Waits until the help window shows framed on the work area.
    bool HelpWindowPlaced(QString *why);
    QPointer<TPHPPageModule> FPage;
};

void tst_helpwindows::init()
{
    // As after the IDE's start: no help window yet.
    if (TfrmHelpBrowser *help = HelpBrowser())
        help->deleteLater();
    QTRY_VERIFY(!HelpBrowser());
    FIde->form->activateWindow();
    QTRY_VERIFY(FIde->form->isActiveWindow());
    // The main window as the rows before left it: on the work area.
    QString why;
    QVERIFY2(xserver::frameOnWorkArea(FIde->form, &why), qPrintable(QStringLiteral("the main window: ") + why));
}

void tst_helpwindows::cleanup()
{
    xserver::shotIfFailed();
    if (TfrmHelpBrowser *help = HelpBrowser())
        help->close();
    while (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    if (FPage) {
        FPage->FCloseQuietly = true;
        FIde->hub->CloseModule(FPage, true);
    }
}

void tst_helpwindows::helpWindowOnTheWorkArea_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("F1 on an inspector row") << "inspector";
    QTest::newRow("Help > Corvane Help") << "Corvane Help";
    QTest::newRow("Help > Vorn Reference") << "Vorn Reference";
    QTest::newRow("Tools > Options > Help") << "options";
    QTest::newRow("Evaluate/Modify > Help") << "evaluate";
}

void tst_helpwindows::helpWindowOnTheWorkArea()
{
    QFETCH(QString, way);
    QString why;
    bool opened = false;
    if (way == QLatin1String("inspector"))
        opened = OpenByInspectorF1(&why);
    else if (way == QLatin1String("options"))
        opened = OpenByOptionsHelp(&why);
    else if (way == QLatin1String("evaluate"))
        opened = OpenByEvaluateModifyHelp(&why);
    else
        opened = OpenByMenu(way, &why);
    QVERIFY2(opened, qPrintable(why));
    // The IDE goes on: its menu bar opens a menu on a click.
    QString menuWhy;
    QVERIFY2(xserver::chooseMenu(FIde->form, {QStringLiteral("Help")}, &menuWhy), qPrintable(menuWhy));
    // The menu closes before anything else is clicked: while it is up, it
    // holds the pointer, and a click meant for the menu bar would reach it.
    xserver::keys(QStringLiteral("Escape"));
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

bool tst_helpwindows::HelpWindowPlaced(QString *why)
{
    if (!QTest::qWaitFor([] { return HelpBrowser() && HelpBrowser()->isVisible(); }, 30000)) {
        *why = QStringLiteral("no help window showed");
        return false;
    }
    // The frame comes after the window: its place is settled once known.
    if (!QTest::qWaitFor([why] { return xserver::frameOnWorkArea(HelpBrowser(), why); }, 10000)) {
        *why = QStringLiteral("the help window's ") + *why;
        return false;
    }
    return true;
}

bool tst_helpwindows::OpenByInspectorF1(QString *why)
{
    if (!FIde->NewPageWithButton(FPage, QPoint(40, 40), why))
        return false;
    TInspectorList *grid = TXIde::InspectorGrid();
    QTreeWidgetItem *caption = grid ? grid->FindItem(QStringLiteral("Caption")) : nullptr;
    if (!caption) {
        *why = QStringLiteral("no Caption row in the inspector");
        return false;
    }
    grid->scrollToItem(caption);
    // A click on the row's name makes it current and gives the grid the
    // keyboard; F1 asks for its help.
    const QRect nameCell = grid->visualItemRect(caption);
    xserver::click(grid->viewport(), QPoint(grid->columnViewportPosition(0) + 10, nameCell.center().y()));
    if (!QTest::qWaitFor([grid, caption] { return grid->hasFocus() && grid->currentItem() == caption; }, 10000)) {
        *why = QStringLiteral("the click did not make the Caption row current in a focused grid");
        return false;
    }
    xserver::keys(QStringLiteral("F1"));
    return HelpWindowPlaced(why);
}

bool tst_helpwindows::OpenByMenu(const QString &entry, QString *why)
{
    if (!xserver::chooseMenu(FIde->form, {QStringLiteral("Help"), entry}, why))
        return false;
    return HelpWindowPlaced(why);
}

bool tst_helpwindows::OpenByOptionsHelp(QString *why)
{
    // The dialog is modal: the steps run inside its own event loop.
    bool placed = false;
    bool reached = false;
    AnswerNextModal(this, [&](QWidget *dialog) {
        reached = true;
        auto *help = dialog->findChild<QAbstractButton *>(QStringLiteral("btnHelp"));
        if (!help || !QTest::qWaitFor([help] { return help->isVisible(); }, 10000)) {
            *why = QStringLiteral("the Options dialog shows no Help button");
        } else {
            xserver::TMouseLog mouse;
            bool clicked = false;
            const QMetaObject::Connection noted =
                connect(help, &QAbstractButton::clicked, help, [&clicked] { clicked = true; });
            mouse.Note(QStringLiteral("button at ") + xserver::ancestry(help));
            xserver::click(help);
            placed = HelpWindowPlaced(why);
            disconnect(noted);
            if (!placed)
                *why += QStringLiteral("; the button %1; input held by %2 waits; active window %3; mouse: %4")
                            .arg(clicked ? QStringLiteral("was clicked") : QStringLiteral("was not clicked"))
                            .arg(WaitsHoldingInput())
                            .arg(xserver::describeWidget(QApplication::activeWindow()))
                            .arg(mouse.Text());
        }
        if (HelpBrowser())
            HelpBrowser()->close();
        dialog->close();
    });
    if (!xserver::chooseMenu(FIde->form, {QStringLiteral("Tools"), QStringLiteral("Options...")}, why))
        return false;
    if (!QTest::qWaitFor([&] { return reached && !QApplication::activeModalWidget(); }, 60000)) {
        *why = QStringLiteral("the Options dialog did not show and close");
        return false;
    }
    return placed;
}

bool tst_helpwindows::OpenByEvaluateModifyHelp(QString *why)
{
    xserver::keys(QStringLiteral("Ctrl+F7"));
    TfrmEvaluateModify *dialog = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                for (QWidget *window : QApplication::topLevelWidgets())
                    if (auto *shown = qobject_cast<TfrmEvaluateModify *>(window); shown && shown->isVisible())
                        dialog = shown;
                return dialog != nullptr;
            },
            10000)) {
        *why = QStringLiteral("Ctrl+F7 showed no Evaluate/Modify");
        return false;
    }
    QWidget *help = dialog->ToolBar->widgetForAction(dialog->acHelp);
    if (!help || !QTest::qWaitFor([help] { return help->isVisible(); }, 10000)) {
        *why = QStringLiteral("Evaluate/Modify shows no Help button");
        return false;
    }
    xserver::click(help);
    const bool placed = HelpWindowPlaced(why);
    if (HelpBrowser())
        HelpBrowser()->close();
    dialog->close();
    return placed;
}

TESSALY_TEST(tst_helpwindows)
#include "tst_helpwindows.moc"
