#pragma once
// Grey-scale conversion and the drawing of disabled glyphs for the IDE's
// own menu and tool bar looks.

#include "platform/ColorText.h"

#include <QPixmap>
#include <QPoint>
#include <stdexcept>

class QImage;
class QPainter;
class TImageList;

// An unknown grey-scale mode or a picture format the fast conversion does
// not handle.
class EBitmapUtilsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The grey value 0..255 of an RGB colour. Mode 0: the mean of the three
// channels; mode 1: the mean of the largest and the smallest channel; mode 2:
// the luminance 0.2989 R + 0.587 G + 0.1141 B, rounded half to even. Any
// other mode raises "Unknown Color2Grayscale value".
int Color2Grayscale(quint8 r, quint8 g, quint8 b, int mode);
// The colour whose three channels are the grey value of the colour's.
TColor ColorToGray(TColor color, int mode);
// Turns a picture grey in place. perPixel converts pixel by pixel whatever
// the format (alpha kept; nothing for a null picture); otherwise the picture
// must hold 24 bits per pixel (QImage::Format_RGB888), else "Not
// implemented. PixelFormat has to be "pf24bit"" is raised and the picture
// stays as it was.
void BitmapToGrayscale(QImage *bitmap, int mode, bool perPixel);
// Whether the left or the right mouse button is held.
bool IsMouseButtonDown();

// The look of a disabled glyph: the picture in grey (mode 2) at half
// opacity, with its transparent pixels left transparent, so that it shows
// on any bar colour without a square around it.
QPixmap DisabledGlyph(const QPixmap &glyph);
// Draws image `index` of the list as a disabled glyph at `point`.
void DrawDisabledGlyph(QPainter &canvas, const TImageList &imageList, int index, const QPoint &point);
void DrawDisabledGlyph(QPainter &canvas, const QPixmap &glyph, const QPoint &point);
