/*
 * Arranges the items of a QLayout in left-to-right rows and reports a height that depends on the
 * width. The same pass in arrange serves both measuring, from heightForWidth, and placing, from
 * setGeometry, so the height Qt reserves matches the rows drawn. Items reporting isEmpty, such as
 * hidden widgets, take no room in either.
 */
#include "designer/uWrapLayout.h"

#include <QWidget>

#include <algorithm>

TWrapLayout::TWrapLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(spacing);
}

TWrapLayout::~TWrapLayout()
{
    // takeAt answers null once the list is empty, which ends the loop. The layout owns its items,
    // but deleting a widget's item leaves the widget itself to its parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TWrapLayout::addItem(QLayoutItem *item)
{
    FItems.append(item);
}

int TWrapLayout::count() const
{
    return int(FItems.size());
}

QLayoutItem *TWrapLayout::itemAt(int index) const
{
    return index >= 0 && index < FItems.size() ? FItems.at(index) : nullptr;
}

QLayoutItem *TWrapLayout::takeAt(int index)
{
    return index >= 0 && index < FItems.size() ? FItems.takeAt(index) : nullptr;
}

Qt::Orientations TWrapLayout::expandingDirections() const
{
    return {};
}

bool TWrapLayout::hasHeightForWidth() const
{
    return true;
}

int TWrapLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize TWrapLayout::minimumSize() const
{
    // As narrow as its widest item; as tall as that width makes it.
    QSize size;
    for (const QLayoutItem *item : FItems)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TWrapLayout::sizeHint() const
{
    // All in one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes only between items: widths 30 and 40 with spacing 2 give 72.
        width += hint.width() + (width > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void TWrapLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int TWrapLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : FItems) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // QRect::right() is x + width - 1, hence the + 1. In a width of 100 with spacing 2, a 60
        // wide item leaves x at 62: a 38 wide item still fits, one of 39 wraps. The first item of
        // a row is placed even when it is too wide, so no row stays empty.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spacing();
        rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}
