/*
 * Maps the alignment texts to an enum and hands out a container's rectangle to aligned controls,
 * kind by kind, by moving four edges inward. Each control is sized from the edges its predecessors
 * left, so the order of processing decides the layout.
 */
#include "designer/uAlignLayout.h"

#include <algorithm>

TControlAlign ControlAlignOf(const QString &value)
{
    if (value == QLatin1String("alTop"))
        return TControlAlign::Top;
    if (value == QLatin1String("alBottom"))
        return TControlAlign::Bottom;
    if (value == QLatin1String("alLeft"))
        return TControlAlign::Left;
    if (value == QLatin1String("alRight"))
        return TControlAlign::Right;
    if (value == QLatin1String("alClient"))
        return TControlAlign::Client;
    return TControlAlign::None;
}

void AlignControls(const QRect &client, QList<TAlignedControl> &controls)
{
    // The room left, as edges (right and bottom exclusive).
    int left = client.left();
    int top = client.top();
    // Computed from the width because QRect::right() is left + width - 1, one less than the
    // exclusive edge needed here.
    int right = client.left() + client.width();
    int bottom = client.top() + client.height();

    auto kindOrder = [&controls](TControlAlign align) {
        QList<int> order;
        for (int i = 0; i < controls.size(); ++i)
            if (controls[i].Align == align)
                order << i;
        auto key = [&controls, align](int i) {
            const QRect &r = controls[i].Bounds;
            switch (align) {
            case TControlAlign::Top: return r.top();
            // Negated so that the ascending sort puts the lowest bottom edge first: bottoms at 80
            // and 60 give -80 and -60.
            case TControlAlign::Bottom: return -(r.top() + r.height());
            case TControlAlign::Left: return r.left();
            case TControlAlign::Right: return -(r.left() + r.width());
            default: return 0;
            }
        };
        std::stable_sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
        return order;
    };

    for (TControlAlign align : {TControlAlign::Top, TControlAlign::Bottom, TControlAlign::Left,
                                TControlAlign::Right, TControlAlign::Client})
        for (int i : kindOrder(align)) {
            // The order of a kind is fixed before its first control moves, so new bounds don't
            // disturb the sort.
            QRect &r = controls[i].Bounds;
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (align) {
            case TControlAlign::Top: {
                const int h = std::max(0, r.height());
                // In a client of 100 x 80 at 0,0, a top control 20 high gets 0,0 100 x 20; a
                // bottom one 10 high then gets 0,70 100 x 10, and a client control 0,20 100 x 50.
                r = QRect(left, top, width, h);
                top += h;
                break;
            }
            case TControlAlign::Bottom: {
                const int h = std::max(0, r.height());
                r = QRect(left, bottom - h, width, h);
                bottom -= h;
                break;
            }
            case TControlAlign::Left: {
                const int w = std::max(0, r.width());
                r = QRect(left, top, w, height);
                left += w;
                break;
            }
            case TControlAlign::Right: {
                const int w = std::max(0, r.width());
                r = QRect(right - w, top, w, height);
                right -= w;
                break;
            }
            default:
                // No edge moves here, so several client controls get the same rectangle.
                r = QRect(left, top, width, height);
                break;
            }
        }
}
