/*
 * Turns colours and pictures grey and builds the disabled look of glyphs from that.
 * Color2Grayscale does the arithmetic for single colours and for both picture loops, and
 * DisabledGlyph passes a copy of the glyph through the per-pixel loop before fading it. Both
 * DrawDisabledGlyph forms end in DisabledGlyph, which computes the picture anew on each call.
 */
#include "shell/look/uBitmapUtils.h"

#include "platform/ImageList.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

int Color2Grayscale(quint8 r, quint8 g, quint8 b, int mode)
{
    // For the colour (200, 100, 50), mode 0 gives 350 / 3 = 116, mode 1 gives 250 / 2 = 125 and
    // mode 2 gives 124.185, rounded to 124.
    switch (mode) {
    case 0:
        return (int(r) + int(g) + int(b)) / 3;
    case 1:
        return (std::max({int(r), int(g), int(b)}) + std::min({int(r), int(g), int(b)})) / 2;
    case 2:
        // std::nearbyint rounds half to even in the default rounding mode.
        return int(std::nearbyint(0.2989 * r + 0.587 * g + 0.1141 * b));
    default:
        throw EBitmapUtilsError("Unknown Color2Grayscale value");
    }
}

TColor ColorToGray(TColor color, int mode)
{
    // Red sits in the lowest byte of the resolved colour, then green, then blue.
    const TColor rgb = ColorToRGB(color);
    const int grey = Color2Grayscale(quint8(rgb & 0xFF), quint8((rgb >> 8) & 0xFF), quint8((rgb >> 16) & 0xFF), mode);
    return TColor(grey | (grey << 8) | (grey << 16));
}

void BitmapToGrayscale(QImage *bitmap, int mode, bool perPixel)
{
    if (perPixel) {
        if (!bitmap || bitmap->isNull())
            return;
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x) {
                const QColor c = bitmap->pixelColor(x, y);
                const int grey = Color2Grayscale(quint8(c.red()), quint8(c.green()), quint8(c.blue()), mode);
                bitmap->setPixelColor(x, y, QColor(grey, grey, grey, c.alpha()));
            }
        return;
    }
    // A null pointer raises here too, while the per-pixel way ignores it.
    if (!bitmap || bitmap->format() != QImage::Format_RGB888)
        throw EBitmapUtilsError("Not implemented. PixelFormat has to be \"pf24bit\"");
    // Check the mode before the first pixel changes.
    Color2Grayscale(0, 0, 0, mode);
    for (int y = 0; y < bitmap->height(); ++y) {
        // Rows may be padded to a byte boundary, so each one is fetched by scanLine rather than by
        // stepping on from the last pixel.
        uchar *line = bitmap->scanLine(y);
        for (int x = 0; x < bitmap->width(); ++x) {
            uchar *p = line + 3 * x;
            const uchar grey = uchar(Color2Grayscale(p[0], p[1], p[2], mode));
            p[0] = p[1] = p[2] = grey;
        }
    }
}

bool IsMouseButtonDown()
{
    return (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) != Qt::NoButton;
}

QPixmap DisabledGlyph(const QPixmap &glyph)
{
    if (glyph.isNull())
        return glyph;
    QImage grey = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    BitmapToGrayscale(&grey, 2, true);
    // Half opacity: the bar's own colour shows through every pixel of the
    // glyph in equal parts, and not at all around it.
    QImage result(grey.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter p(&result);
    // Scales the alpha as well: an opaque pixel ends at 128.
    p.setOpacity(128.0 / 255.0);
    p.drawImage(0, 0, grey);
    // The painter has to let go of the image before it is converted.
    p.end();
    QPixmap pixmap = QPixmap::fromImage(result);
    pixmap.setDevicePixelRatio(glyph.devicePixelRatio());
    return pixmap;
}

void DrawDisabledGlyph(QPainter &canvas, const QPixmap &glyph, const QPoint &point)
{
    canvas.drawPixmap(point, DisabledGlyph(glyph));
}

void DrawDisabledGlyph(QPainter &canvas, const TImageList &imageList, int index, const QPoint &point)
{
    DrawDisabledGlyph(canvas, imageList.Image(index), point);
}
