#pragma once
// The "Orb2010" action-bar style: menus and tool bars drawn by this
// platform's native style (the desktop's own style when Qt has one, else
// Fusion), with menu bar buttons and tool buttons 22 pixels high and, under
// a theme, the menu bar's gradient behind the buttons. It is the style of
// the IDE without a theme and the default style of popup menus.

#include "shell/menus/ActionBands.h"

class TOrb2010 : public TActionBarStyle
{
    Q_OBJECT
public:
    TOrb2010();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget = nullptr) const override;
};

// The registered "Orb2010" style (null before InitOrb2010Theme and after
// DoneOrb2010Theme).
TOrb2010 *Orb2010Theme();
// Creates the style, makes "Orb2010" the default style name and registers
// it; runs once at start-up after the "VS2010" style (a second call does
// nothing).
void InitOrb2010Theme();
void DoneOrb2010Theme();
