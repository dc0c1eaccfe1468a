#pragma once
// A focusable grid of coloured squares: the 216 web-safe colours, the named
// web colours by luminance, or the sixteen standard colours. The user picks
// the foreground square (and, where enabled, the background square) with the
// mouse or the keyboard; the mouse shows the colour of the square under it
// as a hint.

#include "plugins/dunmark/uDunmarkExport.h"
#include "plugins/dunmark/uWebColorInterface.h"

#include <QWidget>

#include <array>

namespace dunmark {

enum TGridOrdering { go16x1, go8x2, go4x4, go2x8, go1x16, go12x18, go16x9 };

class DUNMARK_EXPORT TIDEColorGridEx : public QWidget
{
    Q_OBJECT
public:
    explicit TIDEColorGridEx(QWidget *owner = nullptr);

    TGridOrdering GridOrdering() const { return FGridOrdering; }
    void SetGridOrdering(TGridOrdering value);
    int ForegroundIndex() const { return FForegroundIndex; }
    void SetForegroundIndex(int value);
    int BackgroundIndex() const { return FBackgroundIndex; }
    void SetBackgroundIndex(int value);
    bool ForegroundEnabled() const { return FForegroundEnabled; }
    void EnableForeground(bool value);
    bool BackgroundEnabled() const { return FBackgroundEnabled; }
    void EnableBackground(bool value);
    bool ClickEnablesColor() const { return FClickEnablesColor; }
    void SetClickEnablesColor(bool value) { FClickEnablesColor = value; }
    int Selection() const { return FSelection; }
    void SetSelection(int value);
    // A 3-D frame around each square; off gives the flat look.
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool value);

    int ColumnCount() const { return FColumns; }
    int RowCount() const { return FRows; }
    int SquareCount() const { return FColumns * FRows; }
    int CellWidth() const { return FCellWidth; }
    int CellHeight() const { return FCellHeight; }

    // The web palette colour of the foreground square for go12x18, the named
    // palette colour for go16x9, clNone for the other orderings.
    TColor GetForegroundColor() const;
    // The standard colour of the background square (squares 0 to 15).
    TColor GetBackgroundColor() const;
    // The square whose colour equals the value (web palette for go12x18,
    // named palette otherwise), searched column by column; -1 when none.
    int GetColorToIndex(TColor color) const;
    // The index 0 to 15 of the standard colour equal to the value, or -1.
    int ColorToIndex(TColor color) const;
    // The colour a square shows.
    TColor SquareColor(int square) const;
    // The hint text of a square (empty for the sixteen-colour orderings).
    QString HintText(int square) const;
    // The square at a point of the control (clamped into it).
    int SquareAt(QPoint point) const;

    static const std::array<TColor, 216> &WebPalette();
    // The sixteen standard colours.
    static const std::array<TColor, 16> &StandardColors();

signals:
    // The foreground or background square changed.
    void OnChange();
    // A square was picked with a click or the F and B keys.
    void OnClick();

protected:
    void Change();
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void UpdateCellSizes();
    QRect SquareRect(int square) const;
    void DrawSquare(QPainter &painter, int square, bool marked);
    // Makes the square the foreground and the selection (keyboard and mouse).
    void MoveTo(int square);

    TGridOrdering FGridOrdering = go4x4;
    int FColumns = 4;
    int FRows = 4;
    int FCellWidth = 0;
    int FCellHeight = 0;
    int FForegroundIndex = 0;
    int FBackgroundIndex = 0;
    bool FForegroundEnabled = true;
    bool FBackgroundEnabled = true;
    bool FClickEnablesColor = false;
    int FSelection = -1;
    bool FCtl3D = true;
    bool FHasFocus = true;
    Qt::MouseButton FButton = Qt::NoButton;
    bool FButtonDown = false;
    QString FLastHint;
};

}  // namespace dunmark
