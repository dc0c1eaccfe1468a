// A floating tool window on a real X server with a window manager: a
// desktop that floats the Messages window at a place off the work area (or
// larger than it) is chosen from View > Desktops with the mouse; the window
// floats, and the frame the window manager drew around it lies on the work
// area. The floating edit window (View > Dock Edit Window) leaves the main
// window its strip of menu and tool bars, whose empty stretch opens the
// tool bar popup, and lies on the work area.

#include "tests/common/TestSupport.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XMenus.h"
#include "tests/xserver/XWindows.h"

#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/menus/uIDEMenus.h"
#include "tests/xserver/XInput.h"

#include <QDockWidget>
#include <QMenu>
#include <QFile>
#include <QTest>

class tst_floatingtoolwindow : public TXIdeTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void desktopPlacesFloatingWindow_data();
    void desktopPlacesFloatingWindow();
    void floatingEditWindowBelowTheStrip();
};

namespace {

// The desktops the test chooses, one per place; saved for this work area,
// so nothing is scaled.
struct TPlace
{
    const char *Name;
    QRect Bounds;
};

QList<TPlace> places(const QRect &work)
{
    return {
        {"TopLeft", QRect(0, 0, 400, 300)},
        {"Beyond", QRect(work.right() - 100, work.bottom() - 40, 500, 400)},
        {"Above", QRect(300, -200, 400, 300)},
        {"Huge", QRect(0, 0, work.width() + 200, work.height() + 200)},
    };
}

void saveDesktop(const TPlace &place, const QRect &work)
{
    const QString text = QStringLiteral("[Screen]\nWidth=%1\nHeight=%2\n"
                                        "[Window.Messages]\nArea=Bottom\nFloating=1\nVisible=1\n"
                                        "Left=%3\nTop=%4\nWidth=%5\nHeight=%6\n")
                             .arg(work.width())
                             .arg(work.height())
                             .arg(place.Bounds.x())
                             .arg(place.Bounds.y())
                             .arg(place.Bounds.width())
                             .arg(place.Bounds.height());
    testsupport::writeFile(GetUserDataDir() + QLatin1String(place.Name) + QStringLiteral(".dst"), text.toUtf8());
}

}  // namespace

void tst_floatingtoolwindow::initTestCase()
{
    EnsureOptionCategories();
    // The desktops are there before the IDE lists them in its menu.
    for (const TPlace &place : places(xserver::workArea()))
        saveDesktop(place, xserver::workArea());
    QVERIFY(StartIde());
}

void tst_floatingtoolwindow::cleanup()
{
    xserver::shotIfFailed();
    if (auto *messages = qobject_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("Messages"))))
        messages->setFloating(false);
}

void tst_floatingtoolwindow::desktopPlacesFloatingWindow_data()
{
    QTest::addColumn<QString>("desktop");
    for (const TPlace &place : places(xserver::workArea()))
        QTest::newRow(place.Name) << QString::fromLatin1(place.Name);
}

void tst_floatingtoolwindow::desktopPlacesFloatingWindow()
{
    QFETCH(QString, desktop);
    auto *messages = qobject_cast<QDockWidget *>(TIDEIntf::ToolWindow(QStringLiteral("Messages")));
    QVERIFY(messages);
    QString why;
    QVERIFY2(xserver::chooseMenu(FIde->form, {QStringLiteral("View"), QStringLiteral("Desktops"), desktop}, &why),
             qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(messages->isFloating() && xserver::isFramed(messages), 20000);
    // The window manager may settle the frame a moment after it showed.
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOnWorkArea(messages, &why), qPrintable(why), 5000);
}

void tst_floatingtoolwindow::floatingEditWindowBelowTheStrip()
{
    TMainForm *form = FIde->form;
    QWidget *edit = form->FMainEditWindow->Window();
    TIDEIntf *hub = IDEIntf();
    QString why;
    QVERIFY2(xserver::chooseMenu(form, {QStringLiteral("View"), QStringLiteral("Dock Edit Window")}, &why),
             qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(!hub->IsEditWindowDocked() && xserver::isFramed(edit), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOnWorkArea(edit, &why), qPrintable(why), 5000);
    // Nothing docked lies on the strip: every point of it right of the
    // last tool bar is the window itself.
    const QRect strip = hub->MenuHost()->ControlBarRect();
    QVERIFY(!strip.isEmpty());
    const QPoint empty(strip.right() - 4, strip.bottom() - 4);
    QTRY_VERIFY(form->childAt(empty) == nullptr);
    QMenu *popup = hub->MenuHost()->pmToolbars;
    xserver::click(form, empty, Qt::RightButton);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    popup->hide();
    QVERIFY2(xserver::chooseMenu(form, {QStringLiteral("View"), QStringLiteral("Dock Edit Window")}, &why),
             qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(hub->IsEditWindowDocked(), 20000);
    QTRY_VERIFY2_WITH_TIMEOUT(xserver::frameOnWorkArea(form, &why), qPrintable(why), 5000);
}

TESSALY_TEST(tst_floatingtoolwindow)
#include "tst_floatingtoolwindow.moc"
