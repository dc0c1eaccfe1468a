/*
 * Holds one set of Object Inspector colours and switches, starting from a numbered preset, and
 * carries it between the options store, a colour list and the inspector. Everything hangs on
 * position: element texts, option names, preset columns and the Colors array share one order, and
 * the switches share another. Inserting or moving an entry therefore means changing all of them
 * together, along with the fixed indexes in ApplyToInspector. Stored values replace the preset
 * only when the saved setting number is 0.
 */
#include "designer/uOISettings.h"

#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "widgets/uColorBox.h"
#include "widgets/uThemingSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>

namespace {

// Presets 1 to 4, colour by colour.
const TColor PresetColors[4][TOISettings::ColorCount] = {
    {clWindow, 0x00400080, clWindow, clWindowText, clCream, clGray, 0x00E0E0E0, clBlack, clGrayText, clWindowText,
     clBtnText, clNavy, clGrayText, clMaroon, clGreen, clNavy},
    {clBtnFace, clPurple, clWindow, clWindowText, clCream, clGray, clHighlight, clHighlightText, clGrayText,
     clWindowText, clBtnText, clNavy, clGrayText, clMaroon, clGreen, clNavy},
    {clBtnFace, clPurple, clWindow, clWindowText, clCream, clGray, clHighlight, clHighlightText, clGrayText,
     clWindowText, clBtnText, clNavy, clBtnText, clBtnText, clBtnText, clNavy},
    {clWindow, clWindowText, clWindow, clWindowText, clCream, clGray, clHighlight, clHighlightText, clGrayText,
     clWindowText, clWindowText, clNavy, clBtnText, clMaroon, clGrayText, clWindowText},
};

// One row per preset, one column per switch in the order of SwitchOptions. The seventh value of
// the second row, for example, turns bShowGutter off in preset 2.
const bool PresetSwitches[4][TOISettings::SwitchCount] = {
    {true, true, true, false, true, true, true, true, true},
    {true, true, true, true, true, true, false, true, true},
    {true, true, true, true, false, true, false, false, false},
    {true, true, true, false, false, true, false, false, false},
};

}  // namespace

// Index 11, for example, is "Non Default Value" here, "cDefValues" in ColorOptions, Colors[11] in
// the object and clNavy in all four presets. The list is built on the first call, and the returned
// reference stays valid.
const QStringList &TOISettings::ElementTexts()
{
    static const QStringList texts = {"Background",  "Categories",        "Edit Background",       "Edit Value",
                                      "Gutter Color", "Gutter Edge Color", "Highlight Color",       "Highlight Font Color",
                                      "Instance List Classname", "Instance List Name", "Name", "Non Default Value",
                                      "Readonly",    "References",        "SubProperties",         "Value"};
    return texts;
}

const QStringList &TOISettings::ColorOptions()
{
    static const QStringList names = {"Color",      "cCategories",        "cEditBackGround",   "cEditValue",
                                      "cGutter",    "cGutterBnd",         "cHighLight",        "cHighLightText",
                                      "cInstanceListClass", "cInstanceListName", "cPropName", "cDefValues",
                                      "cPropReadOnly", "cPropReference",  "cSubProperty",      "cPropValue"};
    return names;
}

// These names are stored with the user's options; renaming one would cut it off from the value
// saved earlier.
const QStringList &TOISettings::SwitchOptions()
{
    static const QStringList names = {"bShowInstanceList",       "bShowClassNameInInstanceList",
                                      "bShowStatusBar",          "bRenderBackgroundGrid",
                                      "bShowReadOnlyProperties", "bBoldNonDefaultValues",
                                      "bShowGutter",             "bExpandInline",
                                      "bShowOnEventsPage"};
    return names;
}

// Settings 1 to 4 take table row setting - 1, so 2 reads row 1. Other numbers keep the plain start
// values: black everywhere and all switches off.
TOISettings::TOISettings(int setting)
    : Setting(setting)
{
    Colors.fill(clBlack);
    Switches.fill(false);
    if (setting >= 1 && setting <= 4)
        for (int i = 0; i < ColorCount; ++i) {
            Colors[size_t(i)] = PresetColors[setting - 1][i];
            // One loop serves both tables, which works because there are fewer switches (9) than
            // colours (16).
            if (i < SwitchCount)
                Switches[size_t(i)] = PresetSwitches[setting - 1][i];
        }
}

// Setting is not copied: the target takes over the look but keeps its own number.
void TOISettings::Assign(const TOISettings &other)
{
    Colors = other.Colors;
    Switches = other.Switches;
}

// A number outside the colours is ignored.
void TOISettings::SetColor(int number, TColor color)
{
    if (number >= 0 && number < ColorCount)
        Colors[size_t(number)] = color;
}

void TOISettings::FillColorList(TColorListBox *list) const
{
    if (!list)
        return;
    // Stops at the shorter of the two, so a list with fewer rows is filled as far as it goes. Row
    // i must show element i of ElementTexts.
    for (int i = 0; i < ColorCount && i < list->count(); ++i)
        list->SetElementColor(i, Colors[size_t(i)]);
    list->viewport()->update();
}

void TOISettings::LoadFromOptions()
{
    const QString category = QStringLiteral("Object Inspector");
    // With any setting other than 0 the object keeps the colours and switches it already has.
    if (OptionTextToInt(GetStringOption(category, QStringLiteral("Setting")), 1) != 0)
        return;
    for (int i = 0; i < ColorCount; ++i) {
        TColor color = PresetColors[0][i];
        // The colour is passed for the parser to fill in, so it is set back to preset 1 on
        // failure, whatever the call left in it.
        if (!TryStringToColor(GetStringOption(category, ColorOptions().at(i)).trimmed(), color))
            color = PresetColors[0][i];
        Colors[size_t(i)] = color;
    }
    for (int i = 0; i < SwitchCount; ++i)
        Switches[size_t(i)] = GetBooleanOption(category, SwitchOptions().at(i));
}

// Writes the names LoadFromOptions reads, but not "Setting", which that method checks first; the
// caller has to store it.
void TOISettings::SaveToOptions(TOptionValues *category) const
{
    if (!category)
        return;
    for (int i = 0; i < ColorCount; ++i)
        category->addValue(ColorOptions().at(i), ColorToString(Colors[size_t(i)]));
    for (int i = 0; i < SwitchCount; ++i)
        category->addValue(SwitchOptions().at(i), Switches[size_t(i)]);
}

void TOISettings::ApplyToInspector(TInspectorListSettings &list) const
{
    list.Color = Colors[0];
    list.cCategories = Colors[1];
    list.cEditBackGround = Colors[2];
    list.cEditValue = Colors[3];
    list.cGutter = Colors[4];
    list.cGutterBnd = Colors[5];
    list.cHighlight = Colors[6];
    list.cHighlightText = Colors[7];
    // Colours 8 and 9, the instance list's class and name, are not passed on here, hence the jump
    // from 7 to 10.
    list.cPropName = Colors[10];
    list.cDefValues = Colors[11];
    list.cPropReadOnly = Colors[12];
    list.cPropReference = Colors[13];
    list.cSubProperty = Colors[14];
    list.cPropValue = Colors[15];
    list.ShowGrid = Switches[swRenderBackgroundGrid];
    list.ShowReadOnly = Switches[swShowReadOnlyProperties];
    list.MarkNonDefault = Switches[swBoldNonDefaultValues];
    list.ShowGutter = Switches[swShowGutter];
    list.ExpandRefs = Switches[swExpandInline];
    list.Themed = ThemeSupport != nullptr;
    // Without theming the method ends here, and the font, row height, folding icon and category
    // colours in the list stay as they were.
    if (!list.Themed)
        return;
    // From here the theme overrides the user's choice: the background becomes white and the grid
    // is shown even if its switch is off.
    list.Color = 0x00FFFFFF;
    // The font comes from the first main window in Qt's list; if there is none, it is left
    // unchanged.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->menuBar()) {
            list.Font = main->menuBar()->font();
            break;
        }
    list.RowHeight = 18;
    list.ShowGrid = true;
    list.CategoryView = true;
    // Below the installation root, wherever the IDE is installed.
    list.FoldingIcon = GetInstallRoot() + QStringLiteral("/themes/vs2010/bitmaps/foldingicon.bmp");
    list.CategoryBackground = 0x00F0F0F0;
    list.CategoryCaption = 0x00C2B3A8;
}
