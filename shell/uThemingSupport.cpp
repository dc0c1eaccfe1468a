/*
 * Holds the colours and other settings of the IDE's theme and fills them from an ini-style theme
 * file. The macros generate one setter per colour, some of which also write the matching field of
 * menucolormap. loadfromfile builds a table of property names and assigning functions, sorts it
 * and applies the values found in the file through those setters, so the menu colour map follows a
 * loaded theme. ThemeInteger and ThemeBool convert the text, and they treat bad input differently:
 * the first yields 0, the second throws.
 */
#include "shell/uThemingSupport.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/services/uCommon.h"

#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <vector>

// Null until an instance is assigned to it; the constructor does not do so.
TThemeSupport *ThemeSupport = nullptr;

TThemeSupport::TThemeSupport(QObject *owner) : QObject(owner)
{
    FActionBarStyle = QStringLiteral("Orb2010");
}

TThemeSupport::~TThemeSupport()
{
    // Only the instance the global points to clears it, so destroying another one leaves the
    // current theme in place.
    if (ThemeSupport == this)
        ThemeSupport = nullptr;
}

// Colours that also feed the menu colour map; the others only store.
#define TESSALY_MAP_SETTER(name, field) \
    void TThemeSupport::Set##name(TColor value) \
    { \
        F##name = value; \
        menucolormap.field = value; \
    }
// Relies on the storage being named F plus the property name, as the mapped variant does.
#define TESSALY_PLAIN_SETTER(name) \
    void TThemeSupport::Set##name(TColor value) { F##name = value; }

// The second argument is the menucolormap field, whose name can differ from the property's:
// MenuDropDownBottomColor feeds MenuColor, while MenuTopColor feeds Color. Check the pair before
// changing either side.
TESSALY_MAP_SETTER(MenuDropDownBottomColor, MenuColor)
TESSALY_MAP_SETTER(MenuDropDownFrameBottomRightInner, FrameBottomRightInner)
TESSALY_MAP_SETTER(MenuDropDownFrameBottomRightOuter, FrameBottomRightOuter)
TESSALY_MAP_SETTER(MenuDropDownFrameTopLeftInner, FrameTopLeftInner)
TESSALY_MAP_SETTER(MenuDropDownFrameTopLeftOuter, FrameTopLeftOuter)
TESSALY_MAP_SETTER(MenuItemDisabledFontColor, DisabledFontColor)
TESSALY_MAP_SETTER(MenuItemDisabledFontShadow, DisabledFontShadow)
TESSALY_MAP_SETTER(MenuItemFontColor, FontColor)
TESSALY_MAP_SETTER(MenuItemSelectedFontColor, SelectedFontColor)
TESSALY_MAP_SETTER(MenuSelectedBottomColor, SelectedColor)
TESSALY_MAP_SETTER(MenuSelectedFrameColor, BtnFrameColor)
TESSALY_MAP_SETTER(MenuTopColor, Color)
TESSALY_MAP_SETTER(MenuTopSelectedColor, BtnSelectedColor)
TESSALY_MAP_SETTER(MenuTopSelectedFontColor, BtnSelectedFont)
TESSALY_MAP_SETTER(ToolbarsSeparatorHighlightColor, HighlightColor)

TESSALY_PLAIN_SETTER(AppWorkSpace)
TESSALY_PLAIN_SETTER(ControlBarColor)
TESSALY_PLAIN_SETTER(DockWindowsActiveTitleBackgroundBottomColor)
TESSALY_PLAIN_SETTER(DockWindowsActiveTitleBackgroundMiddleColor)
TESSALY_PLAIN_SETTER(DockWindowsActiveTitleBackgroundTopColor)
TESSALY_PLAIN_SETTER(DockWindowsButtonsActiveColor)
TESSALY_PLAIN_SETTER(DockWindowsButtonsActiveColorDither)
TESSALY_PLAIN_SETTER(DockWindowsButtonsInactiveColor)
TESSALY_PLAIN_SETTER(DockWindowsButtonsInactiveColorDither)
TESSALY_PLAIN_SETTER(DockWindowsInactiveTitleBackground)
TESSALY_PLAIN_SETTER(DockWindowsInactiveTitleBackgroundBottomColor)
TESSALY_PLAIN_SETTER(DockWindowsInactiveTitleBackgroundTopColor)
TESSALY_PLAIN_SETTER(DockWindowsTitleActiveFontColor)
TESSALY_PLAIN_SETTER(DockWindowsTitleInactiveFontColor)
TESSALY_PLAIN_SETTER(MenuBottomColor)
TESSALY_PLAIN_SETTER(MenuDropDownBannerColor)
TESSALY_PLAIN_SETTER(MenuDropDownTopColor)
TESSALY_PLAIN_SETTER(MenuItemsRoundRectDitherColor)
TESSALY_PLAIN_SETTER(MenuSelectedMiddleColor)
TESSALY_PLAIN_SETTER(MenuSelectedTopColor)
TESSALY_PLAIN_SETTER(TabHostTabActiveBackgroundColor)
TESSALY_PLAIN_SETTER(TabHostTabActiveFontColor)
TESSALY_PLAIN_SETTER(TabHostTabInactiveFontColor)
TESSALY_PLAIN_SETTER(ToolbarsBorderColor)
TESSALY_PLAIN_SETTER(ToolbarsColor)
#undef TESSALY_MAP_SETTER
#undef TESSALY_PLAIN_SETTER

namespace {

// An integer as the theme file writes it: decimal or "$" hexadecimal; 0
// when it is no number.
int ThemeInteger(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int value;
    // Hexadecimal is read as unsigned and then cast, so values with the top bit set are accepted:
    // "$FF" gives 255 and "$FFFFFFFF" gives -1. A signed conversion would reject the latter and
    // the result would be 0.
    if (t.startsWith(u'$'))
        value = int(t.mid(1).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    return ok ? value : 0;
}

bool ThemeBool(const QString &name, const QString &text)
{
    // Case and surrounding blanks do not matter, but other spellings such as "1" or "yes" end in
    // the exception.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw EConvertError(QStringLiteral("'%1' is not a valid value of %2").arg(text, name).toStdString());
}

}  // namespace

void TThemeSupport::loadfromfile(const QString &fileName)
{
    // A missing file leaves the present values as they are.
    if (!QFileInfo(fileName).isFile())
        return;
    TIniFile ini(fileName);
    struct TProperty
    {
        QString name;
        std::function<void(const QString &)> assign;
    };
    // The table lives only for this call, so its functions may capture this object directly.
    std::vector<TProperty> properties;
    // A colour is converted as a colour text only when its name says
    // "Color"; the others (AppWorkSpace, ...) take plain numbers.
#define TESSALY_THEME_COLOR(name) \
    properties.push_back({QStringLiteral(#name), [this](const QString &v) { \
        const QString n = QStringLiteral(#name); \
        Set##name(n.contains(QLatin1String("Color")) ? StringToColor(v.trimmed()) \
                                                      : TColor(ThemeInteger(v))); \
    }});
// An invalid boolean throws out of loadfromfile, which does not catch it: properties earlier in
// the sorted order are already set, later ones keep their old values.
#define TESSALY_THEME_BOOL(name) \
    properties.push_back({QStringLiteral(#name), \
                          [this](const QString &v) { Set##name(ThemeBool(QStringLiteral(#name), v)); }});
// Strings are passed on as the ini reader returns them, with no trimming here.
#define TESSALY_THEME_STRING(name) \
    properties.push_back({QStringLiteral(#name), [this](const QString &v) { Set##name(v); }});
    // The property list calls one of the three macros per property. The name it gives serves both
    // as the key in the file and as part of the setter's name, so renaming a property changes the
    // file format too.
    TESSALY_THEME_PROPERTIES(TESSALY_THEME_COLOR, TESSALY_THEME_BOOL, TESSALY_THEME_STRING)
#undef TESSALY_THEME_COLOR
#undef TESSALY_THEME_BOOL
#undef TESSALY_THEME_STRING
    properties.push_back({QStringLiteral("Name"), [this](const QString &v) { setObjectName(v); }});
    properties.push_back({QStringLiteral("Tag"), [this](const QString &v) { SetTag(ThemeInteger(v)); }});
    // Values are applied in order of name, ignoring case, whatever order the file or the property
    // list has.
    std::sort(properties.begin(), properties.end(), [](const TProperty &a, const TProperty &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Stands for an absent key. It lets an empty value in the file be told from a missing one, but
    // a key whose text is exactly this word is skipped as well.
    static const QString kDefault = QStringLiteral("defaultvalue");
    for (const TProperty &property : properties) {
        const QString value = ini.ReadString(QStringLiteral("Properties"), property.name, kDefault);
        if (value == kDefault)
            continue;
        // Goes through the setter, which is what keeps menucolormap in step.
        property.assign(value);
    }
}

// Only joins the path and does not check that the file exists; loadfromfile does that.
QString ThemeFileName()
{
    return PathJoin(GetInstallRoot(), QStringLiteral("themes/vs2010.theme"));
}

QString ThemedActionsFolder()
{
    return PathJoin(GetInstallRoot(), QStringLiteral("themes/vs2010/actions"));
}
