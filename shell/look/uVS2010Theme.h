#pragma once
// The "VS2010" action-bar style: flat menus and tool bars drawn from the
// menu colour map (the theme's when a theme is loaded, else the stock one)
// and, under a theme, with its gradients. It draws over the platform's flat
// style (Fusion).
//
// What it draws:
// - menu items: a glyph column 25 pixels wide, selections as a frame over
//   the whole item (rounded, with a gradient in the upper half, under a
//   theme with MenuItemsDrawRoundRect), separators 3 pixels high with their
//   line from x = 32, text 6 pixels right of the stock place, disabled
//   glyphs in grey with alpha;
// - drop-down menus: a vertical gradient under a theme, a two-ring frame in
//   the map's frame colours, joined to the open menu bar button;
// - menu bar buttons: the open one in the selected-button colour, hot ones
//   with the selection look, the rest transparent (the bar's background);
// - tool buttons: 22 pixels high, hot, checked and pressed ones in the
//   selected colour, the rest in ToolbarsColor under a theme.

#include "shell/menus/ActionBands.h"
#include "widgets/uThemingSupport.h"

class TVS2010 : public TActionBarStyle
{
    Q_OBJECT
public:
    TVS2010();

    // The colour map the controls draw with: the theme's when a theme is
    // loaded, else the stock map.
    static TMenuColorMap ColorMap();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;

private:
    void drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawPopupBackground(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawPopupFrame(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawMenuButton(const QStyleOption *option, QPainter *painter, const QWidget *widget) const;
    void drawToolButton(const QStyleOptionComplex *option, QPainter *painter, const QWidget *widget) const;
};

// The registered "VS2010" style (null before InitVS2010Theme and after
// DoneVS2010Theme).
TVS2010 *VS2010Theme();
// Creates the style and registers it with the action-bar styles; runs once
// at start-up, after the application object exists (a second call does
// nothing).
void InitVS2010Theme();
// Unregisters and frees it.
void DoneVS2010Theme();
