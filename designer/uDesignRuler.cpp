/*
 * Paints a strip of pixel marks whose zero lies wherever the surface last put it. SetOrigin stores
 * that place and asks for a repaint, and paintEvent works out the marks afresh from it and the
 * widget's size. One path serves both directions by swapping length and depth.
 */
#include "designer/uDesignRuler.h"

#include <QPainter>

TDesignRuler::TDesignRuler(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , FOrientation(orientation)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    // The strip is thin, so the numbers are drawn in 9 pixel type.
    QFont small = font();
    small.setPixelSize(9);
    setFont(small);
    if (orientation == Qt::Horizontal)
        setFixedHeight(sizeHint().height());
    else
        setFixedWidth(sizeHint().width());
}

QSize TDesignRuler::sizeHint() const
{
    // The vertical ruler is 35 wide; the horizontal one as high as it needs.
    return FOrientation == Qt::Horizontal ? QSize(2048, 18) : QSize(35, 2048);
}

void TDesignRuler::SetOrigin(int origin)
{
    if (origin == FOrigin)
        return;
    FOrigin = origin;
    update();
}

void TDesignRuler::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool horizontal = FOrientation == Qt::Horizontal;
    const int length = horizontal ? width() : height();
    const int depth = horizontal ? height() : width();
    painter.setPen(palette().color(QPalette::Mid));
    if (horizontal)
        painter.drawLine(0, depth - 1, length, depth - 1);
    else
        painter.drawLine(depth - 1, 0, depth - 1, length);
    painter.setPen(palette().color(QPalette::WindowText));
    // From the first mark left of (or above) the visible part.
    const int first = -((FOrigin + 9) / 10) * 10;
    // With the form's edge at 35 the marks start at -40, which falls at -5 and is skipped, and the
    // first one drawn is -30 at 5. With the edge scrolled to -25 they start at 10, and 30 is the
    // first drawn, again at 5.
    for (int value = first; FOrigin + value < length; value += 10) {
        const int at = FOrigin + value;
        if (at < 0)
            continue;
        const int mark = value % 100 == 0 ? depth / 2 : value % 50 == 0 ? depth / 3 : depth / 6;
        if (horizontal)
            painter.drawLine(at, depth - 1 - mark, at, depth - 1);
        else
            painter.drawLine(depth - 1 - mark, at, depth - 1, at);
        // Marks before the form's edge stay without a number.
        if (value % 100 == 0 && value >= 0) {
            const QString text = QString::number(value);
            if (horizontal)
                painter.drawText(at + 2, 1, 40, depth / 2, Qt::AlignLeft | Qt::AlignTop, text);
            else
                painter.drawText(1, at + 1, depth - 4, 12, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }
}
