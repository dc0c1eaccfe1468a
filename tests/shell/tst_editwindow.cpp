// The edit window: reordering tabs by dragging keeps the tab strip and the
// pages in the same order, view switching, middle click closing the tab
// that was clicked, the tab marks, and the current edit window when a
// secondary one closes.

#include "tests/common/TestSupport.h"

#include "editor/uCodeEditor.h"
#include "shell/mainwindow/uEditWindow.h"
#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uIDETabset.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uSourceModule.h"

#include <QStackedWidget>
#include <QTest>

namespace {

// Writes a tiny PHP file into the sandbox, with its own name in a comment line, so the files
// differ in content as well as in name.
QString Sample(const QString &name)
{
    return testsupport::writeFile(testsupport::sandboxDir() + "/home/ew/" + name, "<?php\n// " +
                                                                                     name.toUtf8() + "\n");
}

// The main edit window with three files open.
struct TWindow
{
    // The window becomes the hub's main and current edit window before the files are opened,
    // because the tests expect all three modules in it, in the order of `files`.
    TWindow()
    {
        hub = IDEIntf();
        window = new TEditWindow(nullptr);
        hub->SetMainEditWindow(window);
        window->resize(900, 500);
        window->show();
        window->MakeCurrent();
        for (const char *name : {"one.php", "two.php", "three.php"})
            files << Sample(QString::fromLatin1(name));
        for (const QString &file : files)
            hub->OpenFile(file, true);
        hub->ActivateLastModule();
        window->FTabSet->show();
        QCoreApplication::processEvents();
        // Rendering the strip runs its paint code at once, and the picture is dropped. The tests
        // read tab rectangles right after this.
        window->FTabSet->grab();

    }
    ~TWindow()
    {
        // tabMarks() leaves a module modified and unsaved, so the modules get their quiet flag
        // before the window is deleted.
        for (TModule *module : hub->Modules())
            module->FCloseQuietly = true;
        delete window;
    }
    // The files in tab order and in page order.
    QStringList tabOrder() const
    {
        // Goes through the module behind each tab, not the tab's caption, so it can be compared
        // directly with pageOrder().
        QStringList list;
        for (int i = 0; i < window->TabSet()->TabCount(); ++i)
            list << window->TabSet()->TabModule(i)->GetFileName();
        return list;
    }
    QStringList pageOrder() const
    {
        QStringList list;
        for (int i = 0; i < window->pagecontrol->count(); ++i)
            list << window->ModuleAt(i)->GetFileName();
        return list;
    }
    // The index is a position in the strip, not a file. After a reorder the same index gives the
    // centre of whichever tab now sits there.
    QPoint tabCentre(int index) const
    {
        return window->FTabSet->ItemRect(index).center();
    }
    TIDEIntf *hub;
    TEditWindow *window;
    QStringList files;
};

}  // namespace

class tst_editwindow : public QObject
{
    Q_OBJECT

private slots:
    void dragReordersTabsAndPages();
    void viewSwitching();
    void middleClickClosesClickedTab();
    void tabMarks();
    void closingSecondaryMakesMainCurrent();
};

void tst_editwindow::dragReordersTabsAndPages()
{
    TWindow w;
    QCOMPARE(w.window->FTabSet->VisibleTabs(), 3);
    QCOMPARE(w.tabOrder(), w.files);
    QCOMPARE(w.pageOrder(), w.files);
    // Drag the third tab over the first: it passes the second.
    w.hub->ActivateModule(w.window->ModuleAt(2));
    // Taken before the press, so that the small move below is measured from the exact point where
    // the button went down.
    const QPoint start = w.tabCentre(2);
    w.window->TabSetMouseDown(Qt::LeftButton, start);
    // Not yet a drag below 5 pixels.
    w.window->TabSetMouseMove(Qt::LeftButton, start - QPoint(3, 0));
    QCOMPARE(w.tabOrder(), w.files);
    w.window->TabSetMouseMove(Qt::LeftButton, w.tabCentre(1));
    // One step over the middle tab moves the third file to position 1: 0, 1, 2 becomes 0, 2, 1.
    // The pages must follow at once, before the button is released.
    QCOMPARE(w.tabOrder(), (QStringList{w.files[0], w.files[2], w.files[1]}));
    QCOMPARE(w.pageOrder(), w.tabOrder());
    w.window->TabSetMouseMove(Qt::LeftButton, w.tabCentre(0));
    w.window->TabSetMouseUp(Qt::LeftButton, w.tabCentre(0));
    QCOMPARE(w.tabOrder(), (QStringList{w.files[2], w.files[0], w.files[1]}));
    QCOMPARE(w.pageOrder(), w.tabOrder());
    // The dragged tab stays the active one.
    QCOMPARE(w.window->FTabSet->TabIndex(), 0);
    QCOMPARE(w.hub->GetActiveModule()->GetFileName(), w.files[2]);
    QCOMPARE(w.window->pagecontrol->currentIndex(), 0);
    // Through real mouse events as well.
    QTest::mousePress(w.window->FTabSet, Qt::LeftButton, {}, w.tabCentre(0));
    // A move event has no button that caused it, so the first button argument is NoButton, and the
    // held left button is passed in the second one.
    QMouseEvent move(QEvent::MouseMove, QPointF(w.tabCentre(2)), w.window->FTabSet->mapToGlobal(QPointF(w.tabCentre(2))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.window->FTabSet, &move);
    QTest::mouseRelease(w.window->FTabSet, Qt::LeftButton, {}, w.tabCentre(2));
    // A single jump from position 0 to position 2 exchanges the two tabs: 2, 0, 1 becomes 1, 0, 2.
    // Shifting the others along would give 0, 1, 2 instead.
    QCOMPARE(w.tabOrder(), (QStringList{w.files[1], w.files[0], w.files[2]}));
    QCOMPARE(w.pageOrder(), w.tabOrder());
}

void tst_editwindow::viewSwitching()
{
    TWindow w;
    TModule *module = w.hub->GetActiveModule();
    QVERIFY(module && module->FNotebook);
    const QStringList views = module->FNotebook->PageNames();
    // The test selects views 0 and 1, so the module needs at least two.
    QVERIFY(views.size() >= 2);
    QCOMPARE(w.window->ViewTabs()->Views(), views);
    w.window->ViewTabs()->SelectView(1);
    QCOMPARE(module->FNotebook->PageIndex(), 1);
    QCOMPARE(w.window->ViewTabs()->ViewIndex(), 1);
    // A view the module does not have.
    QVERIFY_THROWS_EXCEPTION(ESilentException, w.window->tsModuleViewControllerChange(views.size()));
    // The refused index is views.size(), one past the last view, and the notebook must still show
    // the view chosen before.
    QCOMPARE(module->FNotebook->PageIndex(), 1);
    w.window->ViewTabs()->SelectView(0);
    QCOMPARE(module->FNotebook->PageIndex(), 0);
    // Switching modules shows the new module's views and its view.
    TModule *first = w.window->ModuleAt(0);
    // Set while another module is active, so the view tabs can only learn of it when the module is
    // activated on the next line.
    first->FNotebook->SetPageIndex(1);
    w.hub->ActivateModule(first);
    QCOMPARE(w.window->ViewTabs()->ViewIndex(), 1);
    QCOMPARE(w.window->pagecontrol->currentWidget(), first);
}

void tst_editwindow::middleClickClosesClickedTab()
{
    TWindow w;
    // The first tab is active and the third is clicked, so closing the active tab instead of the
    // clicked one would show up in the order below.
    w.hub->ActivateModule(w.window->ModuleAt(0));
    const QPoint third = w.tabCentre(2);
    QTest::mousePress(w.window->FTabSet, Qt::MiddleButton, {}, third);
    QTest::mouseRelease(w.window->FTabSet, Qt::MiddleButton, {}, third);
    QCOMPARE(w.tabOrder(), (QStringList{w.files[0], w.files[1]}));
    QCOMPARE(w.pageOrder(), w.tabOrder());
    // Off the tabs nothing closes.
    QTest::mouseRelease(w.window->FTabSet, Qt::MiddleButton, {}, QPoint(w.window->FTabSet->width() - 60, 3));
    QCOMPARE(w.tabOrder().size(), 2);
}

void tst_editwindow::tabMarks()
{
    TWindow w;
    TModule *module = w.window->ModuleAt(1);
    // The marks are offsets on the module's own image index: an image 7 would become 20007 when
    // opened while debugging and 10007 when modified.
    const int image = module->GetImageIndex();
    QCOMPARE(w.window->TabImageIndex(1), image);
    module->FOpenedWhileDebugging = true;
    QCOMPARE(w.window->TabImageIndex(1), image + 20000);
    auto *source = qobject_cast<TSourceModule *>(module);
    QVERIFY(source && source->FEditor);
    source->FEditor->insert(QStringLiteral("// edit\n"));
    QVERIFY(module->IsModified());
    QCOMPARE(w.window->TabImageIndex(1), image + 10000);
    // Once modified, the debugger's mark is gone.
    QVERIFY(!module->FOpenedWhileDebugging);
    // The window has three tabs, so index 5 is out of range and gives -1.
    QCOMPARE(w.window->TabImageIndex(5), -1);
}

void tst_editwindow::closingSecondaryMakesMainCurrent()
{
    TWindow w;
    // The test never deletes this window. The guarded pointer turns null when closing has
    // destroyed it, which may need the event loop, so the check below waits.
    QPointer<TEditWindow> second = new TEditWindow(nullptr);
    second->show();
    second->MakeCurrent();
    QCOMPARE(w.hub->CurrentEditWindow(), second.data());
    QCOMPARE(EditWindow, second.data());
    QVERIFY(w.hub->EditWindows().contains(second.data()));
    QVERIFY(second->close());
    QTRY_VERIFY(second.isNull());
    QCOMPARE(w.hub->CurrentEditWindow(), static_cast<TEditWindowIntf *>(w.window));
    QCOMPARE(EditWindow, w.window);
    // A closed window must not leave an empty entry behind in the hub's list.
    QVERIFY(!w.hub->EditWindows().contains(static_cast<TEditWindowIntf *>(nullptr)));
    QCOMPARE(w.hub->EditWindows().size(), 1);
}

TESSALY_TEST(tst_editwindow)
#include "tst_editwindow.moc"
