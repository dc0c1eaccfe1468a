// The tab set: layout as pure computation, hit testing, the selection
// across inserts and deletes, the scroller's rules, and the editor tab
// strip's marks and button block on grabbed images.

#include "tests/common/TestSupport.h"

#include "platform/ImageList.h"
#include "shell/mainwindow/uIDETabset.h"
#include "shell/mainwindow/uTabs.h"
#include "widgets/uThemingSupport.h"
#include "shell/mainwindow/uViewForm.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

namespace {

QList<int> Sizes(const QList<TTabPos> &positions)
{
    QList<int> sizes;
    for (const TTabPos &p : positions)
        sizes << p.Size;
    return sizes;
}

// A strip of known geometry with captions of known widths.
struct Strip
{
    TTabSet set;
    explicit Strip(int width = 400)
    {
        set.resize(width, 21);
        set.SetShowExtraButtons(false);
        set.SetAutoScroll(false);
    }
};

QImage SolidImage(const QColor &color)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(color);
    return img;
}

bool Near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class tst_tabset : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void layoutKeepsPeekingTab();
    void hitTesting();
    void selectionAfterDelete();
    void selectionAfterInsert();
    void selectNextWraps();
    void tabIndexOutOfBounds();
    void changeVeto();
    void scrollerRules();
    void scrollKeepsSelectionVisible();
    void stripMarks();
    void buttonBlock();
    void openTabsList();
    void edgesReloadAfterColourChange();
    void themedStrip();
};

void tst_tabset::layout_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("room");  // stop - start
    QTest::addColumn<bool>("shrink");
    QTest::addColumn<int>("visible");
    QTest::addColumn<QList<int>>("sizes");

    // Three tabs overflowing by 30: the two widest shrink to 85.
    QTest::newRow("shrink two widest") << QList<int>{100, 100, 60} << 257 << true << 3
                                       << QList<int>{85, 85, 60};
    // The widest tab alone shrinks; the overflowing tab is counted once.
    QTest::newRow("shrink widest last") << QList<int>{60, 60, 100} << 217 << true << 3
                                        << QList<int>{60, 60, 70};
    // Equal widths share the overflow.
    QTest::newRow("shrink equal") << QList<int>{50, 50, 50, 50} << 4 * 59 - 40 << true << 4
                                  << QList<int>{40, 40, 40, 40};
    // Everything fits: nothing shrinks.
    QTest::newRow("fits") << QList<int>{30, 40} << 100 << true << 2 << QList<int>{30, 40};
    // Without shrinking the third tab does not fit; it is kept as the
    // uncounted entry beyond the stop.
    QTest::newRow("no shrink") << QList<int>{100, 100, 60} << 257 << false << 2
                               << QList<int>{100, 100, 60};
}

void tst_tabset::layout()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, room);
    QFETCH(bool, shrink);
    QFETCH(int, visible);
    QFETCH(QList<int>, sizes);
    QList<TTabPos> positions, sorted;
    const int start = 14;
    const int n = TTabLayout::Positions(widths, start, start + room, true, 0, shrink, 9, positions, sorted);
    QCOMPARE(n, visible);
    QCOMPARE(Sizes(positions), sizes);
    // Tabs follow each other with the edge width between them.
    for (int i = 1; i < n; ++i)
        QCOMPARE(positions.at(i).StartPos, positions.at(i - 1).StartPos + positions.at(i - 1).Size + 9);
    QCOMPARE(positions.first().StartPos, start);
    if (shrink)
        QVERIFY(positions.last().StartPos + positions.last().Size + 9 <= start + room);
}

void tst_tabset::layoutKeepsPeekingTab()
{
    // From a later first tab, and without exact fit the crossing tab counts.
    QList<TTabPos> positions, sorted;
    const QList<int> widths{50, 50, 50, 50};
    int n = TTabLayout::Positions(widths, 0, 120, true, 1, false, 10, positions, sorted);
    QCOMPARE(n, 2);
    QCOMPARE(positions.size(), 3);
    QCOMPARE(positions.at(2).StartPos, 120);
    n = TTabLayout::Positions(widths, 0, 130, false, 0, false, 10, positions, sorted);
    QCOMPARE(n, 3);
}

void tst_tabset::hitTesting()
{
    TIDETabset strip;
    strip.resize(600, 23);
    strip.Tabs()->Add(QStringLiteral("alpha.php"));
    strip.Tabs()->Add(QStringLiteral("beta.php"));
    strip.Tabs()->Add(QStringLiteral("gamma.php"));
    strip.DoLayout();
    QCOMPARE(strip.VisibleTabs(), 3);
    const int m = strip.MeasuredTabHeight();
    const int c = strip.height() - m;
    const int upper = c + 2;
    const QList<TTabPos> &pos = strip.TabPositions();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(strip.ItemAtPos(QPoint(pos.at(i).StartPos + pos.at(i).Size / 2, upper)), i);
    // In the middle of the gap between two tabs, farther than the
    // tolerance (edge width div 3 near the tabs' outer edge) from both.
    const int gapMiddle = pos.at(0).StartPos + pos.at(0).Size + 9 / 2;
    QCOMPARE(strip.ItemAtPos(QPoint(gapMiddle, upper)), -1);
    // Within the tolerance of a tab's end it still counts.
    QCOMPARE(strip.ItemAtPos(QPoint(pos.at(0).StartPos + pos.at(0).Size + 2, upper)), 0);
    // Above the tabs as they are drawn, unless the tab height is ignored;
    // on a drawn tab, up to its top edge, the click hits it.
    const int drawnTop = strip.height() - strip.DrawnTabHeight();
    QVERIFY(drawnTop >= 1 && drawnTop < c);
    QCOMPARE(strip.ItemAtPos(QPoint(pos.at(1).StartPos + 5, drawnTop - 1)), -1);
    QCOMPARE(strip.ItemAtPos(QPoint(pos.at(1).StartPos + 5, drawnTop - 1), true), 1);
    QCOMPARE(strip.ItemAtPos(QPoint(pos.at(1).StartPos + pos.at(1).Size / 2, drawnTop)), 1);
    // Outside the control.
    QCOMPARE(strip.ItemAtPos(QPoint(-1, upper)), -1);
    // The item rectangle: one pixel wider on each side, two shorter at top
    // and bottom.
    QCOMPARE(strip.ItemRect(1), RectLTRB(pos.at(1).StartPos - 1, c + 2, pos.at(1).StartPos + pos.at(1).Size + 1,
                                         c + m - 2));
    QVERIFY(strip.ItemRect(7).isEmpty());
    // A left click selects the tab under the mouse.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(pos.at(2).StartPos + 3, upper));
    QCOMPARE(strip.TabIndex(), 2);
}

void tst_tabset::selectionAfterDelete()
{
    Strip s;
    for (const char *c : {"a", "b", "c", "d", "e"})
        s.set.Tabs()->Add(QString::fromLatin1(c));
    int changes = 0, clicks = 0;
    s.set.OnChange = [&](int, bool &) { ++changes; };
    s.set.OnClick = [&] { ++clicks; };
    s.set.SetTabIndex(4);
    QCOMPARE(changes, 1);
    QCOMPARE(clicks, 1);
    // Deleting the selected last tab selects the new last tab.
    s.set.Tabs()->Delete(4);
    QCOMPARE(s.set.TabIndex(), 3);
    QCOMPARE(clicks, 2);
    QCOMPARE(changes, 1);
    s.set.SetTabIndex(1);
    QCOMPARE(changes, 2);
    QCOMPARE(clicks, 3);
    // Deleting a tab before the selection keeps the index: the tab that
    // followed the old selection is selected now, silently.
    s.set.Tabs()->Delete(0);
    QCOMPARE(s.set.TabIndex(), 1);
    QCOMPARE(s.set.Tabs()->Strings(1), QStringLiteral("c"));
    QCOMPARE(clicks, 3);
    QCOMPARE(changes, 2);
    s.set.Tabs()->Clear();
    QCOMPARE(s.set.TabIndex(), -1);
}

void tst_tabset::selectionAfterInsert()
{
    Strip s;
    for (const char *c : {"a", "b", "c"})
        s.set.Tabs()->Add(QString::fromLatin1(c));
    s.set.SetTabIndex(1);
    int changes = 0;
    s.set.OnChange = [&](int, bool &) { ++changes; };
    s.set.Tabs()->Insert(0, QStringLiteral("new"));
    QCOMPARE(s.set.TabIndex(), 2);
    QCOMPARE(s.set.Tabs()->Strings(2), QStringLiteral("b"));
    s.set.Tabs()->Insert(3, QStringLiteral("after"));
    QCOMPARE(s.set.TabIndex(), 2);
    QCOMPARE(changes, 0);
}

void tst_tabset::selectNextWraps()
{
    Strip s;
    s.set.Tabs()->Add(QStringLiteral("only"));
    s.set.SetTabIndex(0);
    s.set.SelectNext(true);
    QCOMPARE(s.set.TabIndex(), 0);
    s.set.Tabs()->Add(QStringLiteral("two"));
    s.set.Tabs()->Add(QStringLiteral("three"));
    s.set.SetTabIndex(2);
    s.set.SelectNext(true);
    QCOMPARE(s.set.TabIndex(), 0);
    s.set.SelectNext(false);
    QCOMPARE(s.set.TabIndex(), 2);
}

void tst_tabset::tabIndexOutOfBounds()
{
    Strip s;
    s.set.Tabs()->Add(QStringLiteral("a"));
    s.set.SetTabIndex(0);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.set.SetTabIndex(1));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.set.SetTabIndex(-2));
    QCOMPARE(s.set.TabIndex(), 0);
    s.set.SetTabIndex(-1);
    QCOMPARE(s.set.TabIndex(), -1);
}

void tst_tabset::changeVeto()
{
    Strip s;
    s.set.SetTabs({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(s.set.TabIndex(), 0);
    s.set.OnChange = [](int newTab, bool &allow) { allow = newTab != 1; };
    s.set.SetTabIndex(1);
    QCOMPARE(s.set.TabIndex(), 0);
}

void tst_tabset::scrollerRules()
{
    TScroller scroller;
    scroller.SetMin(5);
    QCOMPARE(scroller.Min(), 0);
    scroller.SetMax(3);
    QCOMPARE(scroller.Max(), 3);
    scroller.SetMax(0);
    QCOMPARE(scroller.Max(), 3);
    int clicks = 0;
    scroller.OnClick = [&] { ++clicks; };
    scroller.SetPosition(9);
    QCOMPARE(scroller.Position(), 3);
    QCOMPARE(clicks, 1);
    scroller.SetPosition(3);
    QCOMPARE(clicks, 1);
    // A press on the left arrow and its release scroll by one.
    scroller.DoMouseDown(2);
    QVERIFY(scroller.Pressed());
    scroller.DoMouseUp();
    QCOMPARE(scroller.Position(), 2);
    // Moving off the button while pressed cancels the step.
    scroller.DoMouseDown(2);
    scroller.DoMouseMove(QPoint(100, 100));
    QVERIFY(!scroller.Down());
    scroller.DoMouseUp();
    QCOMPARE(scroller.Position(), 2);
    // The right arrow cannot act at the maximum.
    scroller.SetPosition(3);
    scroller.DoMouseDown(20);
    QVERIFY(!scroller.Pressed());
    QCOMPARE(scroller.width(), 23);
    scroller.SetScrollOrientation(soUpDown);
    QCOMPARE(scroller.PairWidth(), 26);
    QCOMPARE(scroller.PairHeight(), 12);
}

void tst_tabset::scrollKeepsSelectionVisible()
{
    TIDETabset strip;
    strip.resize(300, 23);
    for (int i = 0; i < 12; ++i)
        strip.Tabs()->Add(QStringLiteral("module%1.php").arg(i));
    strip.DoLayout();
    QVERIFY(strip.VisibleTabs() < 12);
    QVERIFY(strip.IDEScroller()->Scrolling());
    QCOMPARE(strip.IDEScroller()->width(), 73);
    strip.SetTabIndex(11);
    strip.DoLayout();
    QVERIFY(strip.FirstIndex() > 0);
    QVERIFY(strip.FirstIndex() <= 11);
    QVERIFY(strip.FirstIndex() + strip.VisibleTabs() > 11);
    strip.SetTabIndex(0);
    QCOMPARE(strip.FirstIndex(), 0);
    // Scrolled to the end, then the strip grows: the tabs at the front
    // come back instead of leaving room unused.
    strip.SetTabIndex(11);
    strip.DoLayout();
    QVERIFY(strip.FirstIndex() > 0);
    strip.resize(3000, 23);
    strip.DoLayout();
    QCOMPARE(strip.FirstIndex(), 0);
    QCOMPARE(strip.VisibleTabs(), 12);
    QVERIFY(!strip.IDEScroller()->Scrolling());
}

void tst_tabset::stripMarks()
{
    TImageList images(nullptr, 16, 16);
    images.Add(QPixmap::fromImage(SolidImage(QColor(40, 160, 40))));
    TIDETabset strip;
    strip.resize(560, 23);
    strip.SetImages(&images);
    strip.Tabs()->Add(QStringLiteral("changed.php"));
    strip.Tabs()->Add(QStringLiteral("debugged.php"));
    strip.Tabs()->Add(QStringLiteral("plain.php"));
    strip.Tabs()->Add(QStringLiteral("noimage.txt"));
    // Image 0 everywhere: modified, opened while debugging, plain, none.
    strip.OnGetImageIndex = [](int tab, int &image) {
        static const int answer[] = {10000, 20000, 0, -1};
        image = answer[tab];
    };
    strip.SetTabIndex(2);
    const QImage shot = strip.grab().toImage();
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        shot.scaled(shot.size() * 3).save(testsupport::sandboxDir() + "/../tabset.png");
    const QList<TTabPos> &pos = strip.TabPositions();
    QCOMPARE(pos.size(), 4);
    const int clientHeight = strip.height();
    const int Y0 = clientHeight - strip.TabHeight();
    auto imageOrigin = [&](int i) {
        const int S = pos.at(i).StartPos + i - 1;
        const bool selected = i == 2;
        int left = S + 2 + 1 + (selected ? 1 : 0);
        if (selected)
            left = S + 1 + 1 + 1;
        const int top = Y0 + 2 + 1;
        return QPoint(left - 5, top);
    };
    const QColor modified(214, 88, 0);
    const QColor debugging(0, 96, 192);
    const QColor file(40, 160, 40);
    // The mark sits in the image's lower right corner.
    auto markPixels = [&](int tab, const QColor &color) {
        int n = 0;
        for (int y = 8; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                n += Near(shot.pixelColor(imageOrigin(tab) + QPoint(x, y)), color, 30) ? 1 : 0;
        return n;
    };
    QVERIFY(markPixels(0, modified) >= 12);
    QVERIFY(markPixels(1, debugging) >= 12);
    QCOMPARE(markPixels(2, modified) + markPixels(2, debugging), 0);
    QCOMPARE(markPixels(0, debugging), 0);
    QCOMPARE(markPixels(1, modified), 0);
    // The file image itself shows beside the mark.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(Near(shot.pixelColor(imageOrigin(i) + QPoint(3, 3)), file), qPrintable(QString::number(i)));
    // A tab whose image is outside the list draws none.
    QVERIFY(!Near(shot.pixelColor(imageOrigin(3) + QPoint(3, 3)), file));
    QCOMPARE(markPixels(3, modified) + markPixels(3, debugging), 0);
    // Image width + 2 is reserved for tabs with an image (and for marked
    // indexes), not for the tab without one.
    const int text = QFontMetrics(strip.font()).horizontalAdvance(QStringLiteral("plain.php"));
    QCOMPARE(pos.at(2).Size, text + 18);
    QCOMPARE(pos.at(3).Size, QFontMetrics(strip.font()).horizontalAdvance(QStringLiteral("noimage.txt")));
}

void tst_tabset::buttonBlock()
{
    TIDETabset strip;
    strip.resize(500, 23);
    strip.Tabs()->Add(QStringLiteral("one.php"));
    strip.Tabs()->Add(QStringLiteral("two.php"));
    strip.SetTabIndex(0);
    int closes = 0;
    strip.OnCloseActive = [&] { ++closes; };
    strip.grab();
    TIDEScroller *block = strip.IDEScroller();
    QVERIFY(!block->Scrolling());
    QVERIFY(block->isVisibleTo(&strip));
    QCOMPARE(block->width(), 39);
    QCOMPARE(block->x(), 500 - 39);
    QCOMPARE(block->y(), 1);
    QCOMPARE(block->ButtonAt(10), sbDropdown);
    QCOMPARE(block->ButtonAt(25), sbClose);
    QCOMPARE(block->HintAt(25), QStringLiteral("Close the current view"));
    QCOMPARE(block->HintAt(10), QStringLiteral("Select view..."));
    block->DoMouseDown(25);
    block->DoMouseUp();
    QCOMPARE(closes, 1);
    // Released elsewhere: nothing happens.
    block->DoMouseDown(25);
    block->DoMouseMove(QPoint(10, 5));
    block->DoMouseUp();
    QCOMPARE(closes, 1);
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        strip.grab().save(testsupport::sandboxDir() + "/../tabset-block.png");
}

void tst_tabset::openTabsList()
{
    QWidget host;
    host.resize(500, 200);
    auto *strip = new TIDETabset(&host);
    strip->resize(500, 23);
    strip->Tabs()->Add(QStringLiteral("first.php"));
    strip->Tabs()->Add(QStringLiteral("second.php"));
    strip->Tabs()->Add(QStringLiteral("third.php"));
    strip->SetTabIndex(1);
    strip->OnPageAreaHeight = [] { return 40; };
    QObject *activated = nullptr;
    QObject moduleThree;
    strip->Tabs()->SetObject(2, &moduleThree);
    strip->OnActivateItem = [&](QObject *item) { activated = item; };
    host.show();
    strip->grab();
    strip->IDEScroller()->DoMouseDown(10);
    strip->IDEScroller()->DoMouseUp();
    TViewForm *form = GetViewForm();
    QVERIFY(form->isVisible());
    QCOMPARE(form->lbItems->count(), 3);
    QCOMPARE(form->lbItems->currentRow(), 1);
    QVERIFY(form->height() <= 40);
    // Escape closes it and changes nothing.
    QTest::keyClick(form->lbItems, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QCOMPARE(strip->TabIndex(), 1);
    // Enter activates the chosen tab's object.
    strip->ShowViewForm();
    form->lbItems->setCurrentRow(2);
    QTest::keyClick(form->lbItems, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(activated, &moduleThree);
}

void tst_tabset::edgesReloadAfterColourChange()
{
    TIDETabset strip;
    strip.resize(300, 23);
    strip.Tabs()->Add(QStringLiteral("a.php"));
    strip.grab();
    QCOMPARE(strip.EdgeImageList()->Width(), 13);
    QCOMPARE(strip.EdgeImageList()->Count(), 7);
    strip.SetBackgroundColor(clRed);
    QVERIFY(strip.EdgeImageList()->Width() != 13);
    const QImage shot = strip.grab().toImage();
    QCOMPARE(strip.EdgeImageList()->Width(), 13);
    // The edge pictures carry the new background colour.
    const QImage edge = strip.EdgeImageList()->Image(3).toImage();
    QCOMPARE(edge.pixelColor(0, 5), QColor(255, 0, 0));
    QVERIFY(!shot.isNull());
}

void tst_tabset::themedStrip()
{
    TThemeSupport theme;
    theme.SetAppWorkSpace(0x00D6DBE9);
    theme.SetDockWindowsActiveTitleBackgroundBottomColor(0x0080E3FF);
    theme.SetDockWindowsActiveTitleBackgroundTopColor(0x00FFFCF4);
    theme.SetDockWindowsActiveTitleBackgroundMiddleColor(0x00C2E8FF);
    theme.SetDockWindowsTitleActiveFontColor(0x00000000);
    theme.SetDockWindowsTitleInactiveFontColor(0x00FFFFFF);
    ThemeSupport = &theme;
    auto restore = qScopeGuard([] { ThemeSupport = nullptr; });
    TIDETabset strip;
    strip.resize(400, 23);
    strip.SetBackgroundColor(theme.AppWorkSpace());
    strip.Tabs()->Add(QStringLiteral("first.php"));
    strip.Tabs()->Add(QStringLiteral("second.php"));
    strip.Tabs()->Add(QStringLiteral("third.php"));
    strip.SetTabIndex(1);
    const QImage shot = strip.grab().toImage();
    if (qEnvironmentVariableIsSet("TESSALY_SAVE_GRABS"))
        shot.scaled(shot.size() * 3).save(testsupport::sandboxDir() + "/../tabset-theme.png");
    // The selected tab carries the theme's active colour at its bottom,
    // the others show the work space behind them.
    const QRect selected = strip.ItemRect(1);
    QVERIFY(Near(shot.pixelColor(selected.center().x(), strip.height() - 4), QColor(0xFF, 0xE3, 0x80), 10));
    const QRect other = strip.ItemRect(2);
    QVERIFY(Near(shot.pixelColor(other.right() - 2, strip.height() - 6), QColor(0xE9, 0xDB, 0xD6), 10));
}

TESSALY_TEST(tst_tabset)
#include "tst_tabset.moc"
