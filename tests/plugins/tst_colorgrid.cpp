// The colour grid: the web and named palettes, movement with the keys
// (wrapping across columns), whole cells on resizing, colour lookup, the
// hint texts, and picking with the mouse and the F key.

#include "plugins/dunmark/uIDEColorGridEx.h"
#include "tests/common/TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace dunmark;

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the #RRGGBB text: rgb(255, 0,
// 0) is 0x0000FF. Components must be 0 to 255, as nothing is masked here.
TColor rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

}  // namespace

// QTest runs the private slots in the order declared and calls keys() once for each row of
// keys_data(), paired by name. Each test builds its own grids, so none relies on what another left
// behind.
class tst_colorgrid : public QObject
{
    Q_OBJECT

private slots:
    void webPalette();
    void keys_data();
    void keys();
    void leftWithoutSelection();
    void wholeCells();
    void colorLookup();
    void hints();
    void mouseAndKeysPick();
};

void tst_colorgrid::webPalette()
{
    TIDEColorGridEx grid;
    grid.SetGridOrdering(go12x18);
    QCOMPARE(grid.ColumnCount(), 12);
    QCOMPARE(grid.RowCount(), 18);
    QCOMPARE(grid.SquareColor(0), rgb(255, 0, 255));
    QCOMPARE(grid.SquareColor(215), rgb(0, 0, 0));
    // 216 distinct web-safe colours.
    QSet<TColor> seen(TIDEColorGridEx::WebPalette().begin(), TIDEColorGridEx::WebPalette().end());
    // The set drops duplicates, so a size of 216 (12 x 18) shows that no colour occurs twice.
    QCOMPARE(seen.size(), 216);
    grid.SetForegroundIndex(215);
    QCOMPARE(grid.GetForegroundColor(), rgb(0, 0, 0));
    // The sixteen-colour orderings have no foreground colour, but a background one.
    TIDEColorGridEx standard;
    QCOMPARE(standard.ColumnCount(), 4);
    QCOMPARE(standard.GetForegroundColor(), clNone);
    standard.SetBackgroundIndex(15);
    QCOMPARE(standard.GetBackgroundColor(), clWhite);
    QCOMPARE(standard.ColorToIndex(clRed), 9);
}

void tst_colorgrid::keys_data()
{
    QTest::addColumn<int>("ordering");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // Squares are numbered row by row, and leaving a column at the top enters the one to its left
    // at the bottom: square 5 is column 5, so Up lands in row 17, column 4, which is 17 * 12 + 4 =
    // 208.
    QTest::newRow("up from the top row") << int(go12x18) << 5 << int(Qt::Key_Up) << 208;
    // The mirror case: 210 is row 17, column 6, so Down goes to the top of column 7.
    QTest::newRow("down from the bottom row") << int(go12x18) << 210 << int(Qt::Key_Down) << 7;
    QTest::newRow("up from the first") << int(go12x18) << 0 << int(Qt::Key_Up) << 215;
    QTest::newRow("down from the last") << int(go12x18) << 215 << int(Qt::Key_Down) << 0;
    QTest::newRow("right after the last") << int(go16x9) << 143 << int(Qt::Key_Right) << 0;
    QTest::newRow("space") << int(go16x9) << 3 << int(Qt::Key_Space) << 4;
    QTest::newRow("left before the first") << int(go16x9) << 0 << int(Qt::Key_Left) << 143;
    // One row down adds the column count: 3 + 16 = 19.
    QTest::newRow("down inside") << int(go16x9) << 3 << int(Qt::Key_Down) << 19;
    QTest::newRow("end") << int(go12x18) << 3 << int(Qt::Key_End) << 215;
    QTest::newRow("home") << int(go12x18) << 30 << int(Qt::Key_Home) << 0;
}

void tst_colorgrid::keys()
{
    QFETCH(int, ordering);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    TIDEColorGridEx grid;
    grid.SetGridOrdering(TGridOrdering(ordering));
    grid.SetSelection(from);
    // The spy is created after SetSelection(), so only signals caused by the key press are
    // counted.
    QSignalSpy changes(&grid, &TIDEColorGridEx::OnChange);
    QTest::keyClick(&grid, Qt::Key(key));
    QCOMPARE(grid.Selection(), to);
    QCOMPARE(grid.ForegroundIndex(), to);
    QCOMPARE(changes.count(), to == 0 ? 0 : 1);  // the foreground starts at 0
}

void tst_colorgrid::leftWithoutSelection()
{
    TIDEColorGridEx grid;
    grid.SetGridOrdering(go12x18);
    QCOMPARE(grid.Selection(), -1);
    QTest::keyClick(&grid, Qt::Key_Left);
    QVERIFY(grid.Selection() >= 0 && grid.Selection() < grid.SquareCount());
    // With nothing selected (-1), Left must not step to a negative index; it goes to the last
    // square, 12 * 18 - 1 = 215.
    QCOMPARE(grid.Selection(), 215);
}

void tst_colorgrid::wholeCells()
{
    TIDEColorGridEx grid;
    grid.SetGridOrdering(go16x9);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Cell sizes round down and the widget shrinks to fit them: 100 / 16 gives 6 and a width of
    // 96, 100 / 9 gives 11 and a height of 99.
    grid.resize(100, 100);
    QCOMPARE(grid.CellWidth(), 6);
    QCOMPARE(grid.width(), 96);
    QCOMPARE(grid.CellHeight(), 11);
    QCOMPARE(grid.height(), 99);
}

void tst_colorgrid::colorLookup()
{
    TIDEColorGridEx named;
    named.SetGridOrdering(go16x9);
    // Black is the first named colour, not one of the filler squares.
    QCOMPARE(named.GetColorToIndex(clBlack), 0);
    QCOMPARE(named.GetColorToIndex(clWhite), 137);
    // A colour that the palette lacks gives -1.
    QCOMPARE(named.GetColorToIndex(rgb(1, 2, 3)), -1);
    TIDEColorGridEx web;
    web.SetGridOrdering(go12x18);
    QCOMPARE(web.GetColorToIndex(clBlack), 215);
    QCOMPARE(web.GetColorToIndex(rgb(255, 0, 255)), 0);
    QCOMPARE(web.GetColorToIndex(rgb(255, 0, 0)), web.GetColorToIndex(rgb(255, 0, 0)));
    QCOMPARE(web.SquareColor(web.GetColorToIndex(rgb(0, 102, 153))), rgb(0, 102, 153));
}

void tst_colorgrid::hints()
{
    TIDEColorGridEx web;
    web.SetGridOrdering(go12x18);
    QCOMPARE(web.HintText(0), QStringLiteral("#FF00FF"));
    TIDEColorGridEx named;
    named.SetGridOrdering(go16x9);
    QCOMPARE(named.HintText(0), QStringLiteral("Black (#000000)\r\nR: 0\r\nG: 0\r\nB: 0"));
    // The last square, 143, reads as Black too, though looking black up gives index 0.
    QCOMPARE(named.HintText(143), QStringLiteral("Black (#000000)\r\nR: 0\r\nG: 0\r\nB: 0"));
    TIDEColorGridEx standard;
    QCOMPARE(standard.HintText(0), QString());
}

void tst_colorgrid::mouseAndKeysPick()
{
    TIDEColorGridEx grid;
    grid.SetGridOrdering(go12x18);
    // 120 x 180 pixels make each cell 10 x 10, so the point (15, 15) used below is column 1, row
    // 1: 1 * 12 + 1 = 13.
    grid.resize(12 * 10, 18 * 10);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy clicks(&grid, &TIDEColorGridEx::OnClick);
    // Square 13: column 1, row 1.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, QPoint(15, 15));
    QCOMPARE(grid.ForegroundIndex(), 13);
    QCOMPARE(grid.Selection(), 13);
    QCOMPARE(clicks.count(), 1);
    // A point outside is clamped into the grid.
    QTest::mouseClick(&grid, Qt::RightButton, {}, QPoint(500, 500));
    // Clamping gives column 11, row 17, so 17 * 12 + 11 = 215. The right button sets the
    // foreground here as well.
    QCOMPARE(grid.ForegroundIndex(), 215);
    QCOMPARE(clicks.count(), 2);
    // A disabled background is enabled by F/B only with ClickEnablesColor.
    grid.EnableBackground(false);
    grid.SetSelection(7);
    QTest::keyClick(&grid, Qt::Key_B);
    QCOMPARE(grid.BackgroundIndex(), 0);
    grid.SetClickEnablesColor(true);
    QTest::keyClick(&grid, Qt::Key_B);
    QVERIFY(grid.BackgroundEnabled());
    QCOMPARE(grid.BackgroundIndex(), 7);
    QTest::keyClick(&grid, Qt::Key_F);
    QCOMPARE(grid.ForegroundIndex(), 7);
    // Three key presses follow the two mouse clicks, and the B that left the background unchanged
    // counts among them.
    QCOMPARE(clicks.count(), 5);
}

// The Q_OBJECT class is defined in a .cpp file, so moc's output has to be included after it.
TESSALY_TEST(tst_colorgrid)
#include "tst_colorgrid.moc"
