/*
 * Draws a grid of colour squares and lets the user pick one with the mouse or the keyboard. The
 * grid ordering sets the columns, the rows and the table that SquareColor reads: 216 web colours,
 * 144 named ones or the 16 standard ones. Left and right presses, drags and the arrow keys go
 * through SetForegroundIndex, which reports OnChange, and SetSelection, which moves the square the
 * keys start from. Painting, hit-testing and hint placement rely on the cell sizes kept by
 * UpdateCellSizes. An index can lie outside the grid after the ordering changes, so painting and
 * colour lookups test it against SquareCount().
 */
#include "plugins/dunmark/uIDEColorGridEx.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace dunmark {

namespace {

// Red goes into the lowest byte: Rgb(255, 102, 0) is 0x0066FF.
TColor Rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

QColor ToQColor(TColor color)
{
    int red = 0, green = 0, blue = 0;
    SplitColor(color, red, green, blue);
    return QColor(red, green, blue);
}

// The default twenty-entry system palette; the standard sixteen colours are
// entries 0 to 7 and 12 to 19.
constexpr TColor KSystemPalette[20] = {
    clBlack, clMaroon, clGreen, clOlive, clNavy,       clPurple,  clTeal,   clSilver, clMoneyGreen, clSkyBlue,
    clCream, clMedGray, clGray, clRed,   clLime,       clYellow,  clBlue,   clFuchsia, clAqua,      clWhite};

}  // namespace

const std::array<TColor, 216> &TIDEColorGridEx::WebPalette()
{
    static const std::array<TColor, 216> palette = [] {
        std::array<TColor, 216> p{};
        const auto level = [](int n) { return 51 * n; };
        for (int r = 0; r < 18; ++r)
            for (int c = 0; c < 12; ++c) {
                // The grid is three blocks of six rows by two blocks of six columns. Red falls
                // with the row inside a block, green rises towards the middle and falls again, and
                // blue is constant within a block. Square 100 is row 8, column 4: red is level(3)
                // = 153, green level(4) = 204 and blue level(4) = 204.
                const int red = level(5 - r % 6);
                const int green = level(c < 6 ? c : 11 - c);
                const int blue = level(c < 6 ? 5 - r / 6 : 2 - r / 6);
                p[size_t(r * 12 + c)] = Rgb(red, green, blue);
            }
        return p;
    }();
    return palette;
}

const std::array<TColor, 16> &TIDEColorGridEx::StandardColors()
{
    static const std::array<TColor, 16> colors = [] {
        std::array<TColor, 16> s{};
        for (int i = 0; i < 8; ++i)
            s[size_t(i)] = KSystemPalette[i];
        // Entries 8 to 11 are skipped, so entry 12 (clGray) lands at 8 and entry 19 (clWhite) at
        // 15.
        for (int i = 12; i < 20; ++i)
            s[size_t(i - 4)] = KSystemPalette[i];
        return s;
    }();
    return colors;
}

TIDEColorGridEx::TIDEColorGridEx(QWidget *owner)
    : QWidget(owner)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 100, 100);
    // A widget that is not shown yet gets its resize event later, so the cell sizes are worked out
    // here rather than left to resizeEvent.
    UpdateCellSizes();
}

void TIDEColorGridEx::SetGridOrdering(TGridOrdering value)
{
    if (value == FGridOrdering)
        return;
    FGridOrdering = value;
    switch (value) {
    case go12x18:
        FColumns = 12;
        FRows = 18;
        break;
    case go16x9:
        FColumns = 16;
        FRows = 9;
        break;
    default:
        // Halving the columns while doubling the rows keeps 16 squares for values 0 to 4, which
        // matches the size of StandardColors(). A value of 2 gives 4 by 4.
        FColumns = 16 >> int(value);
        FRows = 1 << int(value);
        break;
    }
    // Has to come after the new columns and rows are set, and may shrink the widget. The
    // foreground, background and selection indexes stay as they were.
    UpdateCellSizes();
    update();
}

void TIDEColorGridEx::SetForegroundIndex(int value)
{
    // While the foreground is disabled the call is dropped without OnChange, so callers that want
    // it to count enable it first. The value is not range-checked; SquareColor turns one outside
    // the grid into clNone.
    if (value == FForegroundIndex || !FForegroundEnabled)
        return;
    FForegroundIndex = value;
    update();
    Change();
}

void TIDEColorGridEx::SetBackgroundIndex(int value)
{
    if (value == FBackgroundIndex || !FBackgroundEnabled)
        return;
    FBackgroundIndex = value;
    update();
    Change();
}

void TIDEColorGridEx::EnableForeground(bool value)
{
    if (value == FForegroundEnabled)
        return;
    FForegroundEnabled = value;
    update();
}

void TIDEColorGridEx::EnableBackground(bool value)
{
    if (value == FBackgroundEnabled)
        return;
    FBackgroundEnabled = value;
    update();
}

void TIDEColorGridEx::SetSelection(int value)
{
    if (value == FSelection)
        return;
    FSelection = value;
    update();
}

void TIDEColorGridEx::SetCtl3D(bool value)
{
    if (value == FCtl3D)
        return;
    FCtl3D = value;
    update();
}

TColor TIDEColorGridEx::SquareColor(int square) const
{
    if (square < 0 || square >= SquareCount())
        return clNone;
    switch (FGridOrdering) {
    case go12x18:
        return WebPalette()[size_t(square)];
    case go16x9:
        return namedpalette()[size_t(square)];
    default:
        return StandardColors()[size_t(square)];
    }
}

TColor TIDEColorGridEx::GetForegroundColor() const
{
    if (FGridOrdering != go12x18 && FGridOrdering != go16x9)
        return clNone;
    return SquareColor(FForegroundIndex);
}

TColor TIDEColorGridEx::GetBackgroundColor() const
{
    // The background is looked up in the sixteen standard colours under every ordering, so an
    // index of 16 or more gives clNone.
    if (FBackgroundIndex < 0 || FBackgroundIndex >= 16)
        return clNone;
    return StandardColors()[size_t(FBackgroundIndex)];
}

// Searches the web table under go12x18 and the named table under every other ordering. It goes
// column by column, so when a colour occurs twice the leftmost column wins, even over a lower
// index further right. Gives -1 when the colour is absent.
int TIDEColorGridEx::GetColorToIndex(TColor color) const
{
    const bool web = FGridOrdering == go12x18;
    const int columns = web ? 12 : 16;
    const int rows = web ? 18 : 9;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) {
            const int k = r * columns + c;
            if ((web ? WebPalette()[size_t(k)] : namedpalette()[size_t(k)]) == color)
                return k;
        }
    return -1;
}

int TIDEColorGridEx::ColorToIndex(TColor color) const
{
    // Unlike GetColorToIndex, this converts the colour first and searches the sixteen standard
    // colours whatever the ordering is.
    const TColor value = ColorToRGB(color);
    for (int i = 0; i < 16; ++i)
        if (StandardColors()[size_t(i)] == value)
            return i;
    return -1;
}

QString TIDEColorGridEx::HintText(int square) const
{
    if (square < 0 || square >= SquareCount())
        return QString();
    const TColor color = SquareColor(square);
    if (FGridOrdering == go12x18)
        return ColorToHTML(color);
    if (FGridOrdering != go16x9)
        return QString();
    int red = 0, green = 0, blue = 0;
    SplitColor(color, red, green, blue);
    return colorToWebColorName(color) + QStringLiteral(" (") + ColorToHTML(color) + QStringLiteral(")\r\nR: ")
        + QString::number(red) + QStringLiteral("\r\nG: ") + QString::number(green) + QStringLiteral("\r\nB: ")
        + QString::number(blue);
}

void TIDEColorGridEx::Change()
{
    emit OnChange();
}

void TIDEColorGridEx::UpdateCellSizes()
{
    // The control keeps whole cells: its size is cut down to multiples of
    // the columns and rows.
    const int w = qMax(FColumns, width() - width() % FColumns);
    const int h = qMax(FRows, height() - height() % FRows);
    // With 12 columns and 18 rows, a widget of 100 by 100 is cut to 96 by 90 and gets cells of 8
    // by 5. The qMax above keeps a cell at least one pixel wide and high.
    FCellWidth = w / FColumns;
    FCellHeight = h / FRows;
    // resize() leads back here through resizeEvent. The second pass finds exact multiples and does
    // not resize again, which ends the recursion.
    if (w != width() || h != height())
        resize(w, h);
}

void TIDEColorGridEx::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateCellSizes();
}

QRect TIDEColorGridEx::SquareRect(int square) const
{
    return QRect((square % FColumns) * FCellWidth, (square / FColumns) * FCellHeight, FCellWidth, FCellHeight);
}

int TIDEColorGridEx::SquareAt(QPoint point) const
{
    if (FCellWidth <= 0 || FCellHeight <= 0)
        return -1;
    // A point outside the grid is pulled to the nearest edge square, so a drag that leaves the
    // widget keeps selecting. With 12 columns and cells of 8 by 5, the point (20, 12) is row 2,
    // column 2, square 26.
    const int x = qBound(0, point.x(), FColumns * FCellWidth - 1);
    const int y = qBound(0, point.y(), FRows * FCellHeight - 1);
    return (y / FCellHeight) * FColumns + x / FCellWidth;
}

void TIDEColorGridEx::DrawSquare(QPainter &painter, int square, bool marked)
{
    QRect r = SquareRect(square);
    const QPalette &pal = palette();
    const QColor fill = ToQColor(SquareColor(square));
    painter.setBrush(fill);
    if (FCtl3D) {
        painter.setPen(pal.color(QPalette::Button));
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, hence the -1 at the right and bottom here and below.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
        // Two-pixel sunken frame: shadow top-left, highlight bottom-right.
        for (int i = 0; i < 2; ++i) {
            painter.setPen(pal.color(QPalette::Dark));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(pal.color(QPalette::Light));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
            r.adjust(1, 1, -1, -1);
        }
        // A pen in the fill colour leaves the inside of the frame solid, without an outline of its
        // own.
        painter.setPen(fill);
    } else {
        painter.setPen(Qt::black);
    }
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (!marked)
        return;
    if (FCtl3D) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = r.adjusted(1, 1, -1, -1);
        option.backgroundColor = fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        return;
    }
    // The flat mark: an inverted outline, then a black one two pixels in.
    painter.save();
    // Without this the XOR would also change the inside of the square. XOR with white inverts each
    // channel, so the black outline drawn above turns white.
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(Qt::white);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::black);
    painter.drawRect(r.adjusted(2, 2, -3, -3));
    painter.restore();
}

void TIDEColorGridEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setFont(font());
    for (int k = 0; k < SquareCount(); ++k)
        DrawSquare(painter, k, false);
    // The current square is drawn a second time to receive the mark. The range test skips -1 and
    // an index left from a larger grid.
    if (FForegroundIndex >= 0 && FForegroundIndex < SquareCount())
        DrawSquare(painter, FForegroundIndex, FHasFocus);
}

void TIDEColorGridEx::MoveTo(int square)
{
    if (square < 0 || square >= SquareCount())
        return;
    // OnChange is emitted inside this call, so a handler still sees the previous selection. With
    // the foreground disabled nothing changes here, but the selection below still moves.
    SetForegroundIndex(square);
    SetSelection(square);
}

void TIDEColorGridEx::keyPressEvent(QKeyEvent *event)
{
    const int last = SquareCount() - 1;
    const int s = FSelection;
    // -2 stands for a key that is not a move.
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Space:
        target = (s < 0 || s >= last) ? 0 : s + 1;
        break;
    case Qt::Key_Left:
        // Before the first square, and while nothing is selected, the last.
        target = s <= 0 ? last : s - 1;
        break;
    case Qt::Key_Up:
        // From the top row the move wraps to the bottom of the column to the left: in a grid of 12
        // by 18, square 5 goes to 17 * 12 + 5 - 1 = 208. Square 0 has no column to its left and
        // goes to the last square.
        if (s < 0 || s == 0)
            target = last;
        else if (s >= FColumns)
            target = s - FColumns;
        else
            target = (FRows - 1) * FColumns + s - 1;
        break;
    case Qt::Key_Down:
        // The reverse of Up: from the bottom row, square 209 goes to the top of the next column,
        // 209 % 12 + 1 = 6. The last square is tested first because 215 % 12 + 1 = 12 would land
        // in the second row.
        if (s < 0 || s == last)
            target = 0;
        else if (s + FColumns <= last)
            target = s + FColumns;
        else
            target = s % FColumns + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    default:
        break;
    }
    if (target != -2) {
        MoveTo(target);
        event->accept();
        return;
    }
    const QString text = event->text().toUpper();
    if (text == QLatin1String("F") || text == QLatin1String("B")) {
        const bool fore = text == QLatin1String("F");
        if (fore) {
            if (!FForegroundEnabled && FClickEnablesColor) {
                // Clearing the index makes the SetForegroundIndex call below see a change even
                // when the old index equals the selection, so OnChange is emitted unless nothing
                // is selected.
                FForegroundIndex = -1;
                EnableForeground(true);
            }
            SetForegroundIndex(FSelection);
        } else {
            if (!FBackgroundEnabled && FClickEnablesColor) {
                FBackgroundIndex = -1;
                EnableBackground(true);
            }
            SetBackgroundIndex(FSelection);
        }
        emit OnClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TIDEColorGridEx::mousePressEvent(QMouseEvent *event)
{
    const int square = SquareAt(event->position().toPoint());
    // Kept for mouseMoveEvent, because a move event's own button() is always NoButton.
    FButton = event->button();
    FButtonDown = true;
    if (FButton == Qt::LeftButton || FButton == Qt::RightButton) {
        QToolTip::hideText();
        // Forgetting the hint lets the same square show it again once the button is up.
        FLastHint.clear();
        if (!FForegroundEnabled && FClickEnablesColor)
            EnableForeground(true);
        SetForegroundIndex(square);
    }
    SetSelection(square);
    if (focusPolicy() & Qt::TabFocus)
        setFocus(Qt::MouseFocusReason);
}

void TIDEColorGridEx::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (FButtonDown) {
        FLastHint.clear();
        const int square = SquareAt(point);
        if (FButton == Qt::LeftButton || FButton == Qt::RightButton)
            SetForegroundIndex(square);
        SetSelection(square);
        return;
    }
    if (FGridOrdering != go12x18 && FGridOrdering != go16x9)
        return;
    if (!rect().contains(point))
        return;
    const int square = SquareAt(point);
    const QString hint = HintText(square);
    // Moves within one square give the same text, so the tooltip is not shown anew for each of
    // them.
    if (hint == FLastHint)
        return;
    FLastHint = hint;
    // Shown at once at the square's bottom-left corner, raised by two pixels.
    const QRect r = SquareRect(square);
    QToolTip::showText(mapToGlobal(QPoint(r.left(), r.bottom() - 1)), QString(hint).replace(QLatin1String("\r\n"), QLatin1String("\n")), this);
}

void TIDEColorGridEx::mouseReleaseEvent(QMouseEvent *event)
{
    FButtonDown = false;
    // OnClick comes once at the end of a press or drag, after any OnChange sent along the way.
    if (event->button() == Qt::RightButton || event->button() == Qt::LeftButton)
        emit OnClick();
}

void TIDEColorGridEx::focusInEvent(QFocusEvent *event)
{
    // focusOutEvent does not reset this, so paintEvent goes on drawing the mark after the first
    // focus.
    FHasFocus = true;
    QWidget::focusInEvent(event);
    update();
}

void TIDEColorGridEx::focusOutEvent(QFocusEvent *event)
{
    // The mark stays visible without the focus.
    QWidget::focusOutEvent(event);
}

}  // namespace dunmark
