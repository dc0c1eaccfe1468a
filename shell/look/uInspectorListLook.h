#pragma once
// How the IDE's property lists (the object inspector, property grids of
// option pages) paint a row's background, its expand glyph and the marker
// of the current row, with and without a theme. The lists call these
// painters for each row; what a row is comes in a TInspectorRow.

#include <QColor>
#include <QPixmap>
#include <QRect>

class QPainter;

struct TInspectorRow
{
    QRect Rect;              // the row (name column, or value column)
    int Level = 0;           // 0 for top-level rows
    int IndentStep = 16;     // pixels per level
    int IndentOffset = 0;    // the list's extra indent before the glyph
    QColor RowColor = Qt::white;
    QColor HighlightColor = Qt::lightGray;
    QColor CategoryColor;    // invalid: the list has none
};

class TInspectorListLook
{
public:
    // Row background. Without a theme the name column is filled from the
    // row's own indent to its right edge. Under a theme it is filled from
    // the end of the first indent step (deeper levels' indents take the row
    // colour), and the first indent step (the gutter band) takes the
    // category colour when the list has one, else the highlight colour. The
    // value column is filled whole.
    static void PaintRowBackground(QPainter &painter, const TInspectorRow &row, bool nameColumn);
    // Where the row's glyph sits: its text starts two pixels right of it.
    static int GlyphX(const TInspectorRow &row);
    // Expand (expanded false: collapsed) glyph: with a folding bitmap its
    // left half (expanded) or right half (collapsed), left edge at GlyphX
    // - 11 (- 14 under a theme), vertically centred, the colour of its
    // bottom-left pixel transparent; without one a 9 x 9 box at GlyphX - 12
    // with a minus, and a vertical bar when collapsed.
    static void PaintExpandGlyph(QPainter &painter, const TInspectorRow &row, bool expanded,
                                 const QPixmap &foldingBitmap = QPixmap());
    // The current row's marker in its indent: two small chevrons without a
    // theme, nothing under one.
    static void PaintCurrentRowMarker(QPainter &painter, const TInspectorRow &row);
    // The theme's folding glyphs ("bitmaps/foldingicon.bmp" of its assets);
    // null without a theme or without that file.
    static QPixmap ThemeFoldingBitmap();
};
