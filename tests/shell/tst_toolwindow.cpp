// The tool window base (Dockable, Stay on Top, drop target after showing)
// and the splash window.

#include "tests/common/TestSupport.h"

#include "shell/mainwindow/uDropTargets.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uSplash.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// A tool window whose content is a list, as the real ones are.
class TListToolWindow : public TToolWindow
{
public:
    // The list is both a child of the dock widget and its content, so Qt deletes it with the
    // window.
    explicit TListToolWindow(QWidget *owner) : TToolWindow(owner)
    {
        list = new QListWidget(this);
        setWidget(list);
    }
    // The base class goes first, then the focus moves on to the list. The guard leaves the focus
    // alone when the list cannot take it.
    void FocusContent() override
    {
        TToolWindow::FocusContent();
        if (list->isEnabled() && list->isVisible())
            list->setFocus();
    }
    QListWidget *list;
};

// The main window as the hub sees it, with a real drop target.
class TDropHost : public TMainFormIntf
{
public:
    QWidget *Window() override { return nullptr; }
    void UpdateContentWindow(bool) override {}
    // Registration is passed to a real TDropFileTarget, so the test can ask it which windows are
    // registered.
    bool RegisterDropTarget(QWidget *control) override { return target.Register(control); }
    void UnregisterDropTarget(QWidget *control) override { target.Unregister(control); }
    TDropFileTarget target;
};

}  // namespace

class tst_toolwindow : public QObject
{
    Q_OBJECT

private slots:
    void dockableToggles();
    void stayOnTopToggles();
    void dropTargetAfterShowing();
    void droppedFilesInOrder();
    void focusContent();
    void splash();
};

// Each trigger flips DockingAllowed, and the command's check mark is compared with that state
// after it.
void tst_toolwindow::dockableToggles()
{
    QMainWindow main;
    TToolWindow window(&main);
    QCOMPARE(window.windowTitle(), QStringLiteral("ToolWindow"));
    QCOMPARE(window.pmDock->actions().size(), 2);
    QCOMPARE(window.pmDock->actions().at(0)->text(), QStringLiteral("&Stay on Top"));
    QCOMPARE(window.pmDock->actions().at(1)->text(), QStringLiteral("Doc&kable"));
    window.DockableCommandUpdate();
    QVERIFY(window.DockableCommand->isEnabled());
    QVERIFY(window.DockableCommand->isChecked());
    window.DockableCommand->trigger();
    QVERIFY(!window.DockingAllowed());
    window.DockableCommandUpdate();
    QVERIFY(!window.DockableCommand->isChecked());
    window.DockableCommand->trigger();
    QVERIFY(window.DockingAllowed());
    QVERIFY(window.DockableCommand->isChecked());
}

// Switches the state on and off again and compares the window with the command's check mark each
// time.
void tst_toolwindow::stayOnTopToggles()
{
    TToolWindow window;
    window.show();
    QVERIFY(!window.StaysOnTop());
    window.StayOnTopCommand->trigger();
    QVERIFY(window.StaysOnTop());
    QVERIFY(window.StayOnTopCommand->isChecked());
    // In Qt, changing the window flags of a visible widget hides it, so this checks that the
    // window is still on screen after the switch.
    QVERIFY(window.isVisible());
    window.StayOnTopCommand->trigger();
    QVERIFY(!window.StaysOnTop());
    QVERIFY(!window.StayOnTopCommand->isChecked());
}

void tst_toolwindow::dropTargetAfterShowing()
{
    TDropHost host;
    TDropFileTarget &target = host.target;
    // The hub is shared by the whole program and keeps this pointer to a local object, so it has
    // to be set back to null before the test ends.
    IDEIntf()->SetMainForm(&host);
    {
        QMainWindow main;
        auto *window = new TToolWindow(&main);
        main.addDockWidget(Qt::LeftDockWidgetArea, window);
        // Adding the dock widget is not enough; registration waits until the window is shown.
        QVERIFY(!target.IsRegistered(window));
        main.show();
        QVERIFY(window->isVisible());
        QVERIFY(target.IsRegistered(window));
        QVERIFY(window->IsDropTarget());
        delete window;
        // Only the old address is looked up here. An entry left behind would refer to a destroyed
        // window.
        QCOMPARE(target.IsRegistered(window), false);
    }
    IDEIntf()->SetMainForm(nullptr);
}

// Sends the drag events straight to the registered control, so no real mouse drag is needed.
void tst_toolwindow::droppedFilesInOrder()
{
    TDropFileTarget target;
    QWidget control;
    control.resize(100, 100);
    control.show();
    QVERIFY(target.Register(&control));
    QStringList dropped;
    target.OnDrop = [&](const QStringList &files) { dropped = files; };
    QMimeData data;
    // The web address stands between two local files: it has to be left out without disturbing the
    // order of the others. One name contains a space, to catch paths that stay percent-encoded.
    data.setUrls({QUrl::fromLocalFile("/tmp/b.php"), QUrl("http://example.invalid/x"),
                  QUrl::fromLocalFile("/tmp/a b.php")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&control, &drop);
    QCOMPARE(dropped, (QStringList{"/tmp/b.php", "/tmp/a b.php"}));
}

void tst_toolwindow::focusContent()
{
    QMainWindow main;
    auto *window = new TListToolWindow(&main);
    main.addDockWidget(Qt::RightDockWidgetArea, window);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // QApplication::focusWidget() is null while no window of the program is active, so the window
    // is activated before the focus is asked for.
    main.activateWindow();
    window->FocusContent();
    QCOMPARE(QApplication::focusWidget(), window->list);
}

// Follows one splash window from showing to hiding, including a second request and a message box
// that opens while it is up.
void tst_toolwindow::splash()
{
    ShowSplashScreen();
    TfrmSplash *splash = SplashScreen();
    QVERIFY(splash);
    QVERIFY(splash->isVisible());
    QCOMPARE(splash->size(), QSize(632, 400));
    QCOMPARE(splash->lasttop, 0);
    QCOMPARE(splash->windowTitle(), QStringLiteral("Splash"));
    const QImage shot = splash->grab().toImage();
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        shot.save(testsupport::sandboxDir() + "/../splash.png");
    QCOMPARE(shot.pixelColor(2, 2), QColor(Qt::black));
    // Shown twice, one window.
    ShowSplashScreen();
    QCOMPARE(SplashScreen(), splash);
    // A question asked while the IDE starts is not hidden under the splash,
    // which stays on top: the splash steps aside; a plain window does not
    // move it.
    QWidget plain;
    plain.show();
    // The plain window comes first: once the message box has sent the splash away, this could no
    // longer be checked.
    QVERIFY(splash->isVisible());
    QMessageBox question(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Open anyway?"),
                         QMessageBox::Yes | QMessageBox::No);
    question.show();
    QTRY_VERIFY(!splash->isVisible());
    question.close();
    // From here on the local pointer must not be used; only SplashScreen() says whether there is a
    // window.
    HideSplashScreen();
    QVERIFY(!SplashScreen());
}

TESSALY_TEST(tst_toolwindow)
#include "tst_toolwindow.moc"
