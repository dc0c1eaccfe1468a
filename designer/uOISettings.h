#pragma once
// The object inspector's colour and switch set: sixteen element colours and
// nine display switches, either one of four fixed presets (1 Default,
// 2 Traditional, 3 Classic, 4 Visual Studio emulation) or the user's own
// (0, custom), kept in category "Object Inspector".

#include "platform/ColorText.h"

#include <QFont>
#include <QString>
#include <array>

class TColorListBox;
class TOptionValues;

// What the settings give one property list of the object inspector (the
// designer maps it onto its list control; the painters of a row are
// TInspectorListLook in shell/look).
struct TInspectorListSettings
{
    TColor Color = clWindow;
    TColor cCategories = clNone;
    TColor cEditBackGround = clNone;
    TColor cEditValue = clNone;
    TColor cGutter = clNone;
    TColor cGutterBnd = clNone;
    TColor cHighlight = clNone;
    TColor cHighlightText = clNone;
    TColor cPropName = clNone;
    TColor cDefValues = clNone;
    TColor cPropReadOnly = clNone;
    TColor cPropReference = clNone;
    TColor cSubProperty = clNone;
    TColor cPropValue = clNone;
    bool ShowGrid = false;
    bool ShowReadOnly = true;
    bool MarkNonDefault = true;
    bool ShowGutter = true;
    bool ExpandRefs = true;
    // The themed look (only with a theme loaded).
    bool Themed = false;
    QFont Font;
    int RowHeight = 0;
    bool CategoryView = false;
    QString FoldingIcon;
    TColor CategoryBackground = clNone;
    TColor CategoryCaption = clNone;
};

class TOISettings
{
public:
    enum { ColorCount = 16, SwitchCount = 9 };
    enum TSwitch {
        swShowInstanceList,
        swShowClassNameInInstanceList,
        swShowStatusBar,
        swRenderBackgroundGrid,
        swShowReadOnlyProperties,
        swBoldNonDefaultValues,
        swShowGutter,
        swExpandInline,
        swShowOnEventsPage,
    };

    // Numbers 1 to 4 take their preset; 0 (custom) starts black and off.
    explicit TOISettings(int setting = 0);

    int Setting = 0;
    std::array<TColor, ColorCount> Colors{};
    std::array<bool, SwitchCount> Switches{};

    // Copies the colours and switches (not the number).
    void Assign(const TOISettings &other);
    void SetColor(int number, TColor color);
    // The sixteen colours as the list's element colours, in number order.
    void FillColorList(TColorListBox *list) const;
    // Only when "Object Inspector"/"Setting" is 0 (1 when not a number):
    // reads the colours and switches; a colour text that is no colour keeps
    // the Default preset's colour of that element.
    void LoadFromOptions();
    void SaveToOptions(TOptionValues *category) const;
    // The list look these settings give (themed when a theme is loaded).
    void ApplyToInspector(TInspectorListSettings &list) const;

    // Texts of the elements on the page and the option of each colour and
    // switch.
    static const QStringList &ElementTexts();
    static const QStringList &ColorOptions();
    static const QStringList &SwitchOptions();
};
