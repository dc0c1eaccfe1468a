/*
 * Painters for one row of a property list, with no state of their own: they work from the row
 * passed in and from ThemeSupport, which is read on each call. Rows are indented by level, and
 * GlyphX is the shared anchor for the expand glyph. The pixmap from ThemeFoldingBitmap can go
 * straight to PaintExpandGlyph, which draws a plain box when it is null.
 */
#include "shell/look/uInspectorListLook.h"

#include "widgets/uThemingSupport.h"

#include <QBitmap>
#include <QFileInfo>
#include <QPainter>

void TInspectorListLook::PaintRowBackground(QPainter &painter, const TInspectorRow &row, bool nameColumn)
{
    const QRect r = row.Rect;
    if (!nameColumn) {
        painter.fillRect(r, row.RowColor);
        return;
    }
    if (!ThemeSupport) {
        // At level 1 with a step of 16 the fill starts 32 pixels in; the pixels left of that are
        // not touched here.
        const int left = r.left() + (row.Level + 1) * row.IndentStep;
        painter.fillRect(QRect(QPoint(left, r.top()), r.bottomRight()), row.RowColor);
        return;
    }
    const int gutter = r.left() + row.IndentStep;
    painter.fillRect(QRect(QPoint(gutter, r.top()), r.bottomRight()), row.RowColor);
    painter.fillRect(QRect(r.left(), r.top(), row.IndentStep, r.height()),
                     row.CategoryColor.isValid() ? row.CategoryColor : row.HighlightColor);
}

int TInspectorListLook::GlyphX(const TInspectorRow &row)
{
    return row.Rect.left() + (row.Level + 1) * row.IndentStep + row.IndentOffset;
}

void TInspectorListLook::PaintExpandGlyph(QPainter &painter, const TInspectorRow &row, bool expanded,
                                          const QPixmap &foldingBitmap)
{
    const int x = GlyphX(row);
    const QRect r = row.Rect;
    if (!foldingBitmap.isNull()) {
        // The two glyphs lie side by side, so a bitmap 18 pixels wide gives halves of 9.
        const int half = foldingBitmap.width() / 2;
        QPixmap part = foldingBitmap.copy(expanded ? 0 : half, 0, half, foldingBitmap.height());
        const QImage image = part.toImage();
        // The key colour comes from the half just cut out, so it has to be read before the mask is
        // set.
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        part.setMask(part.createMaskFromColor(transparent, Qt::MaskInColor));
        const int left = x - (ThemeSupport ? 14 : 11);
        painter.drawPixmap(left, r.top() + (r.height() - part.height()) / 2, part);
        return;
    }
    const QRect box(x - 12, r.top() + (r.height() - 9) / 2, 9, 9);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The pen adds a pixel to the right and bottom, so the rectangle shrinks by one to cover
    // exactly 9 x 9.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const int cx = box.left() + 4;
    const int cy = box.top() + 4;
    painter.drawLine(box.left() + 2, cy, box.right() - 2, cy);
    if (!expanded)
        painter.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
    painter.restore();
}

void TInspectorListLook::PaintCurrentRowMarker(QPainter &painter, const TInspectorRow &row)
{
    if (ThemeSupport)
        return;
    const QRect r = row.Rect;
    // At level 0 the chevrons cover 2 to 10 pixels from the left edge, inside a 16-pixel step.
    const int x = r.left() + row.Level * row.IndentStep + 2;
    const int cy = r.top() + r.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    // Two chevrons, each drawn twice one pixel apart.
    for (int dx : {0, 1, 4, 5})
        painter.drawPolyline(QPolygon({QPoint(x + dx, cy - 3), QPoint(x + dx + 3, cy), QPoint(x + dx, cy + 3)}));
    painter.restore();
}

QPixmap TInspectorListLook::ThemeFoldingBitmap()
{
    if (!ThemeSupport)
        return QPixmap();
    const QString file = ThemeAssetFile(QStringLiteral("bitmaps/foldingicon.bmp"));
    return QFileInfo(file).isFile() ? QPixmap(file) : QPixmap();
}
