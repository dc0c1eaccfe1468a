// The edit window undocked on a real X server with a window manager: the
// shipped "Classic Undocked" desktop chosen from View > Desktops, and View >
// Dock Edit Window, leave the main window its strip of menu and tool bars;
// the tool windows that were open in it float, framed and of their size,
// beside the undocked edit window rather than over it, and so does a
// window shown meanwhile; docking the edit window again docks them where
// they were.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XMenus.h"
#include "tests/xserver/XWindows.h"

#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/mainwindow/uMainForm.h"

#include <QDockWidget>
#include <QPointer>
#include <QTest>

#include <algorithm>

class tst_undockededitwindow : public TXIdeTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void undockFloatsToolWindows_data();
    void undockFloatsToolWindows();
};

namespace {

// Frames of neighbouring windows may share their borders, no more.
constexpr int BorderOverlap = 12;

QList<QDockWidget *> toolWindowsOf(QMainWindow *form)
{
    return form->findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget *editWindow()
{
    return MainForm && MainForm->FMainEditWindow ? MainForm->FMainEditWindow->Window() : nullptr;
}

}  // namespace

void tst_undockededitwindow::init()
{
    // Each row starts from the IDE's own arrangement, everything docked,
    // with the main window active.
    QVERIFY(FIde->hub->IsEditWindowDocked());
    FIde->form->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(FIde->form->isActiveWindow() && FIde->form->height() > 400, 10000);
}

void tst_undockededitwindow::cleanup()
{
    xserver::shotIfFailed();
    FIde->hub->DockEditWindow();
    if (QWidget *templates = TIDEIntf::ToolWindow(QStringLiteral("Templates")))
        templates->hide();
}

void tst_undockededitwindow::undockFloatsToolWindows_data()
{
    QTest::addColumn<QStringList>("undock");
    QTest::newRow("Classic Undocked desktop")
        << QStringList{QStringLiteral("View"), QStringLiteral("Desktops"), QStringLiteral("Classic Undocked")};
    QTest::newRow("Dock Edit Window command")
        << QStringList{QStringLiteral("View"), QStringLiteral("Dock Edit Window")};
}

void tst_undockededitwindow::undockFloatsToolWindows()
{
    QFETCH(QStringList, undock);
    QVERIFY2(FIde->hub->Desktops().GetDesktopNames().contains(QStringLiteral("Classic Undocked")),
             "the IDE ships the Classic Undocked desktop");
    QList<QPointer<QDockWidget>> open;
    for (QDockWidget *dock : toolWindowsOf(FIde->form))
        if (!dock->isHidden())
            open.append(dock);
    QVERIFY(open.size() >= 4);

    QString why;
    QVERIFY2(xserver::chooseMenu(FIde->form, undock, &why), qPrintable(why));
    QWidget *edit = editWindow();
    QVERIFY(edit);
    QTRY_VERIFY_WITH_TIMEOUT(!FIde->hub->IsEditWindowDocked() && xserver::isFramed(edit), 20000);
    // Every window that was open floats, framed by the window manager.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(open.cbegin(), open.cend(),
                                         [](const QPointer<QDockWidget> &dock) {
                                             return dock && dock->isFloating() && xserver::isFramed(dock);
                                         }),
                             20000);
    // Nothing is left in the strip, which is all the main window keeps.
    for (QDockWidget *dock : toolWindowsOf(FIde->form))
        QVERIFY2(dock->isHidden() || dock->isFloating(), qPrintable(dock->objectName() + " is squeezed into the strip"));
    QVERIFY2(FIde->form->height() < 150, qPrintable(QString::number(FIde->form->height())));

    // The window manager may settle the frames a moment after they showed.
    const auto besideEditWindow = [&open, edit](QString *why) {
        const QRect editFrame = xserver::frameOf(edit);
        for (const QPointer<QDockWidget> &dock : open) {
            const QRect frame = xserver::frameOf(dock);
            const QRect common = frame.intersected(editFrame);
            const bool over = common.width() > BorderOverlap && common.height() > BorderOverlap;
            if (frame.width() < 100 || frame.height() < 60 || over) {
                *why = dock->objectName() + QStringLiteral(" at ") + xserver::rectText(frame) +
                       QStringLiteral(", the edit window at ") + xserver::rectText(editFrame);
                return false;
            }
        }
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(besideEditWindow(&why), qPrintable(why), 10000);

    // A window shown in its docked place while the strip is all there is
    // floats too.
    auto *templates = qobject_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("Templates")));
    QVERIFY(templates && templates->isHidden());
    QVERIFY2(xserver::chooseMenu(FIde->form, {QStringLiteral("View"), QStringLiteral("Templates")}, &why),
             qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(templates->isFloating() && xserver::isFramed(templates), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOf(templates).height() >= 100,
                              qPrintable(xserver::rectText(xserver::frameOf(templates))), 10000);
    open.append(templates);

    // Docking the edit window again docks them where they were.
    QVERIFY2(xserver::chooseMenu(FIde->form, {QStringLiteral("View"), QStringLiteral("Dock Edit Window")}, &why),
             qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(FIde->hub->IsEditWindowDocked() && FIde->form->height() > 400, 20000);
    for (const QPointer<QDockWidget> &dock : open) {
        QVERIFY(dock);
        QVERIFY2(!dock->isFloating() && FIde->form->dockWidgetArea(dock) != Qt::NoDockWidgetArea,
                 qPrintable(dock->objectName() + " did not dock again"));
    }
}

TESSALY_TEST(tst_undockededitwindow)
#include "tst_undockededitwindow.moc"
