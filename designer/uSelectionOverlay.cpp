/*
 * Draws selection marks and guide lines on a widget laid over the designer's container. The
 * setters store what to draw and ask for a repaint; paintEvent and HandleAt both get their
 * rectangles from BoundsOf and HandleRect, so a handle is hit where it is drawn. Event filters on
 * the container and on the selected components' parent chains keep the overlay's size, stacking
 * and marks up to date. Components are held by guarded pointers, so one deleted while selected
 * reads as null.
 */
#include "designer/uSelectionOverlay.h"

#include "designer/uDesignComponent.h"

#include <QEvent>
#include <QPainter>

TSelectionOverlay::TSelectionOverlay(QWidget *container)
    : QWidget(container)
{
    setObjectName(QStringLiteral("SelectionOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    container->installEventFilter(this);
    Follow();
}

void TSelectionOverlay::Follow()
{
    if (QWidget *container = parentWidget())
        setGeometry(container->rect());
    raise();
    update();
}

bool TSelectionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        // A resized container needs new overlay geometry. A child added later is stacked above its
        // siblings, so the overlay only has to be raised again.
        if (event->type() == QEvent::Resize)
            Follow();
        else if (event->type() == QEvent::ChildAdded)
            raise();
    } else {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            // The marks are drawn outside the component too: the whole
            // overlay is painted again, never only what the move uncovered.
            update();
            break;
        default:
            break;
        }
    }
    // The filter only observes: the base result lets the events go on to the widgets they were
    // meant for.
    return QWidget::eventFilter(watched, event);
}

void TSelectionOverlay::SetSelection(const QList<TDesignComponent *> &selection)
{
    FSelection.clear();
    for (TDesignComponent *c : selection)
        FSelection << c;
    // Reads FSelection, so it must run after the list is filled.
    watchSelection();
    raise();
    update();
}

void TSelectionOverlay::watchSelection()
{
    // The old filters come off first, or widgets of an earlier selection would go on causing
    // repaints. Entries deleted meanwhile are null and skipped.
    for (const QPointer<QWidget> &widget : std::as_const(FWatched))
        if (widget)
            widget->removeEventFilter(this);
    FWatched.clear();
    QWidget *container = parentWidget();
    for (const QPointer<TDesignComponent> &component : std::as_const(FSelection))
        for (QWidget *widget = component.data(); widget && widget != container; widget = widget->parentWidget())
            if (!FWatched.contains(widget)) {
                widget->installEventFilter(this);
                FWatched << widget;
            }
}

void TSelectionOverlay::SetLocked(bool locked)
{
    FLocked = locked;
    update();
}

void TSelectionOverlay::SetGuideLines(const QList<QLine> &lines)
{
    FGuides = lines;
    update();
}

void TSelectionOverlay::SetMarker(const QPixmap &marker, int grabSize)
{
    FMarker = marker;
    // At the smallest size, 4, the white inside of a plain handle is still 2 by 2 pixels.
    FGrabSize = qMax(4, grabSize);
    update();
}

QRect TSelectionOverlay::BoundsOf(const TDesignComponent *component) const
{
    if (!component || !component->parentWidget() || !parentWidget())
        return QRect();
    // mapTo needs the container to be the component's parent or a further ancestor. The result is
    // also right for the overlay, because Follow puts its origin at the container's.
    const QPoint topLeft = component->parentWidget()->mapTo(parentWidget(), component->pos());
    return QRect(topLeft, component->size());
}

QRect TSelectionOverlay::HandleRect(const QRect &bounds, TGrabHandle handle) const
{
    // Handles sit outside the bounds and share only the edge pixel. With size 7 and bounds at x
    // 100, width 80, the left handle covers 94 to 100, the right one 179 to 185, and the middle
    // one starts at 100 + 73 / 2 = 136.
    const int s = FGrabSize;
    const int left = bounds.left() - s + 1;
    const int right = bounds.right();
    const int top = bounds.top() - s + 1;
    const int bottom = bounds.bottom();
    const int midX = bounds.left() + (bounds.width() - s) / 2;
    const int midY = bounds.top() + (bounds.height() - s) / 2;
    switch (handle) {
    case hTopLeft: return QRect(left, top, s, s);
    case hTop: return QRect(midX, top, s, s);
    case hTopRight: return QRect(right, top, s, s);
    case hRight: return QRect(right, midY, s, s);
    case hBottomRight: return QRect(right, bottom, s, s);
    case hBottom: return QRect(midX, bottom, s, s);
    case hBottomLeft: return QRect(left, bottom, s, s);
    case hLeft: return QRect(left, midY, s, s);
    case hNone: break;
    }
    return QRect();
}

TGrabHandle TSelectionOverlay::HandleAt(const QPoint &globalPos) const
{
    if (FSelection.size() != 1 || !FSelection.first() || FLocked)
        return hNone;
    const QRect bounds = BoundsOf(FSelection.first());
    const QPoint p = mapFromGlobal(globalPos);
    // Relies on the enum running without gaps from hTopLeft to hLeft. Each handle is grown by a
    // pixel on every side, 7 to 9, to be easier to hit; where handles of a small component
    // overlap, the first one clockwise from the top left wins.
    for (int h = hTopLeft; h <= hLeft; ++h)
        if (HandleRect(bounds, TGrabHandle(h)).adjusted(-1, -1, 1, 1).contains(p))
            return TGrabHandle(h);
    return hNone;
}

void TSelectionOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Guides are painted first so that the marks lie over them.
    if (!FGuides.isEmpty()) {
        painter.setPen(QPen(QColor(0x33, 0x99, 0xFF), 1, Qt::DashLine));
        painter.drawLines(FGuides);
    }
    QList<TDesignComponent *> shown;
    for (const QPointer<TDesignComponent> &c : FSelection)
        if (c && c->isVisible())
            shown << c.data();
    const bool single = shown.size() == 1;
    for (TDesignComponent *component : shown) {
        const QRect bounds = BoundsOf(component);
        const QList<TGrabHandle> handles =
            single ? QList<TGrabHandle>{hTopLeft, hTop, hTopRight, hRight, hBottomRight, hBottom, hBottomLeft, hLeft}
                   : QList<TGrabHandle>{hTopLeft, hTopRight, hBottomRight, hBottomLeft};
        for (TGrabHandle h : handles) {
            const QRect r = HandleRect(bounds, h);
            if (single && !FLocked && !FMarker.isNull()) {
                painter.drawPixmap(r, FMarker);
                continue;
            }
            // Locked or multiple: grey marks that do not invite sizing.
            const QColor fill = FLocked || !single ? QColor(0x80, 0x80, 0x80) : QColor(0x1E, 0x1E, 0x1E);
            painter.fillRect(r, fill);
            // Leaves a dark frame one pixel wide: a handle of 7 gets a white inside of 5 by 5.
            if (single && !FLocked)
                painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(0xFF, 0xFF, 0xFF));
        }
    }
}
