#pragma once
// The colour theme: one object whose named properties are the theme's
// colours, switches and titles, filled from the theme file
// "<install root>/themes/vs2010.theme" (an INI file, section "Properties",
// one key per property). The theme exists only when that file is present at
// start-up; every look-dependent piece of the IDE tests the global
// ThemeSupport each time it builds or paints and never keeps the answer.

#include "platform/ColorText.h"

#include <QColor>
#include <QObject>
#include <QString>

class QPainter;
class QRect;
class QStyleOption;
class QWidget;

// Colour, switch and text properties in alphabetical order of their names
// (the order in which a theme file is applied).
#define TESSALY_THEME_PROPERTIES(C, B, S) \
    S(ActionBarStyle) \
    C(AppWorkSpace) \
    C(ControlBarColor) \
    C(DockWindowsActiveTitleBackgroundBottomColor) \
    C(DockWindowsActiveTitleBackgroundMiddleColor) \
    C(DockWindowsActiveTitleBackgroundTopColor) \
    C(DockWindowsButtonsActiveColor) \
    C(DockWindowsButtonsActiveColorDither) \
    C(DockWindowsButtonsInactiveColor) \
    C(DockWindowsButtonsInactiveColorDither) \
    C(DockWindowsInactiveTitleBackground) \
    C(DockWindowsInactiveTitleBackgroundBottomColor) \
    C(DockWindowsInactiveTitleBackgroundTopColor) \
    B(DockWindowsTitleActiveFontBold) \
    C(DockWindowsTitleActiveFontColor) \
    B(DockWindowsTitleInactiveFontBold) \
    C(DockWindowsTitleInactiveFontColor) \
    C(MenuBottomColor) \
    C(MenuDropDownBannerColor) \
    C(MenuDropDownBottomColor) \
    C(MenuDropDownFrameBottomRightInner) \
    C(MenuDropDownFrameBottomRightOuter) \
    C(MenuDropDownFrameTopLeftInner) \
    C(MenuDropDownFrameTopLeftOuter) \
    C(MenuDropDownTopColor) \
    C(MenuItemDisabledFontColor) \
    C(MenuItemDisabledFontShadow) \
    C(MenuItemFontColor) \
    C(MenuItemSelectedFontColor) \
    B(MenuItemsDrawRoundRect) \
    C(MenuItemsRoundRectDitherColor) \
    B(MenuOnControlBar) \
    C(MenuSelectedBottomColor) \
    C(MenuSelectedFrameColor) \
    C(MenuSelectedMiddleColor) \
    C(MenuSelectedTopColor) \
    C(MenuTopColor) \
    C(MenuTopSelectedColor) \
    C(MenuTopSelectedFontColor) \
    S(ProductName) \
    C(TabHostTabActiveBackgroundColor) \
    C(TabHostTabActiveFontColor) \
    C(TabHostTabInactiveFontColor) \
    S(TitleDataExplorer) \
    S(TitleObjectInspector) \
    S(TitleProjectManager) \
    S(TitleStructure) \
    S(TitleToolPalette) \
    S(TitleWelcomePage) \
    C(ToolbarsBorderColor) \
    C(ToolbarsColor) \
    C(ToolbarsSeparatorHighlightColor)

// The colour map of menus and tool bars that several theme colours feed.
struct TMenuColorMap
{
    TColor Color = clBtnFace;
    TColor FontColor = clMenuText;
    TColor MenuColor = clMenu;
    TColor FrameBottomRightInner = clNone;
    TColor FrameBottomRightOuter = clNone;
    TColor FrameTopLeftInner = clNone;
    TColor FrameTopLeftOuter = clNone;
    TColor DisabledFontColor = clGrayText;
    TColor DisabledFontShadow = clBtnHighlight;
    TColor SelectedFontColor = clHighlightText;
    TColor SelectedColor = clHighlight;
    TColor BtnFrameColor = clBtnShadow;
    TColor BtnSelectedColor = clBtnFace;
    TColor BtnSelectedFont = clWindowText;
    TColor HighlightColor = clBtnHighlight;
    TColor ShadowColor = clBtnShadow;
    // clDefault: hot buttons keep their font colour.
    TColor HotFontColor = clDefault;
    // Items that personalized menus would hide.
    TColor UnusedColor = clBtnFace;
};

class TThemeSupport : public QObject
{
    Q_OBJECT
public:
    explicit TThemeSupport(QObject *owner = nullptr);
    ~TThemeSupport() override;

    // Fills the properties from an INI file; nothing when it does not exist.
    // A value that cannot be converted (a colour that is neither a colour
    // name nor a number, a number key holding something else, a switch that
    // is neither True nor False) is reported on the log category
    // "tessaly.theme" and leaves its property at the stock value: a damaged
    // theme file never keeps the IDE from starting.
    void loadfromfile(const QString &fileName);

#define TESSALY_THEME_COLOR(name) \
    TColor name() const { return F##name; } \
    void Set##name(TColor value);
#define TESSALY_THEME_BOOL(name) \
    bool name() const { return F##name; } \
    void Set##name(bool value) { F##name = value; }
#define TESSALY_THEME_STRING(name) \
    QString name() const { return F##name; } \
    void Set##name(const QString &value) { F##name = value; }
    TESSALY_THEME_PROPERTIES(TESSALY_THEME_COLOR, TESSALY_THEME_BOOL, TESSALY_THEME_STRING)
#undef TESSALY_THEME_COLOR
#undef TESSALY_THEME_BOOL
#undef TESSALY_THEME_STRING

    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    TMenuColorMap menucolormap;

private:
#define TESSALY_THEME_COLOR(name) TColor F##name = 0;
#define TESSALY_THEME_BOOL(name) bool F##name = false;
#define TESSALY_THEME_STRING(name) QString F##name;
    TESSALY_THEME_PROPERTIES(TESSALY_THEME_COLOR, TESSALY_THEME_BOOL, TESSALY_THEME_STRING)
#undef TESSALY_THEME_COLOR
#undef TESSALY_THEME_BOOL
#undef TESSALY_THEME_STRING
    int FTag = 0;
};

// The theme of this run, or null for the stock look.
extern TThemeSupport *ThemeSupport;

// The theme file: "<install root>/themes/vs2010.theme" unless a run chose
// another one (tests do, to start the IDE with and without a theme).
QString ThemeFileName();
void SetThemeFileName(const QString &fileName);
// The theme's assets lie in the folder named after the theme file beside it
// ("<install root>/themes/vs2010/..."), never at a fixed drive path.
QString ThemeAssetsFolder();
QString ThemeAssetFile(const QString &relativeName);
// The folder of themed action glyphs ("actions" of the assets).
QString ThemedActionsFolder();

// ---- Painting helpers of the themed looks --------------------------------

// A colour as Qt draws it (system colours through the application palette).
QColor ThemeQColor(TColor color);
// Fills the rectangle with a vertical gradient: the top colour on its first
// row, the bottom colour on its last.
void FillVerticalGradient(QPainter &painter, const QRect &rect, const QColor &top, const QColor &bottom);
// The main menu bar's background under a theme: a vertical gradient from
// MenuTopColor to MenuBottomColor over the bar's height. With a theme loaded
// the option's window brush becomes that gradient (menu bar items and the
// empty part of the bar are filled with the window brush); without one the
// option is left alone.
void ThemeMenuBarOption(QStyleOption &option, const QWidget *menuBar);
