/*
 * Stores the theme's values, reads them from an INI file, finds the files that belong to the theme
 * and paints its gradients. loadfromfile turns the header's property list into a table of names
 * and setters, then converts the values it finds and passes them on; some setters copy their
 * colour into menucolormap as well. The global ThemeSupport is cleared here when its object dies.
 * The paths are worked out on each call, so a later SetThemeFileName changes the answers at once
 * but reloads nothing.
 */
#include "widgets/uThemingSupport.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <QLoggingCategory>
#include <algorithm>
#include <functional>
#include <vector>

Q_LOGGING_CATEGORY(lcTheme, "tessaly.theme")

TThemeSupport *ThemeSupport = nullptr;

namespace {
// Empty means the default theme file.
QString g_themeFileName;
}

TThemeSupport::TThemeSupport(QObject *owner) : QObject(owner)
{
    // The colours start at 0 and the switches at false, while menucolormap starts with system
    // colours: until a setter runs, MenuTopColor() is 0 and menucolormap.Color is clBtnFace.
    FActionBarStyle = QStringLiteral("Orb2010");
}

TThemeSupport::~TThemeSupport()
{
    // The global may point to another instance; destroying this one must not clear it then.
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
#define TESSALY_PLAIN_SETTER(name) \
    void TThemeSupport::Set##name(TColor value) { F##name = value; }

// The second name is the map's field: SetMenuTopColor writes both FMenuTopColor and
// menucolormap.Color. The header merely declares the colour setters, so a colour added to its list
// needs one line here or among the plain ones below.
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

// A value of the theme file that its property cannot take.
struct EBadThemeValue
{
    // Completes the words "is not ..." in the warning of loadfromfile.
    QString expected;
};

// An integer as the theme file writes it: decimal or "$" hexadecimal.
int ThemeInteger(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    // Read as unsigned so that all 32 bits can be given: "$FF" is 255, and "$FFFFFFFF" becomes -1
    // as an int. Decimal text must fit a signed int or it is refused.
    if (t.startsWith(u'$'))
        value = qint64(t.mid(1).toUInt(&ok, 16));
    else
        value = t.toInt(&ok, 10);
    if (!ok || t.isEmpty())
        throw EBadThemeValue{QStringLiteral("a number")};
    return int(value);
}

TColor ThemeColor(const QString &text)
{
    TColor color = 0;
    if (!TryStringToColor(text.trimmed(), color))
        throw EBadThemeValue{QStringLiteral("a colour name or a number")};
    return color;
}

bool ThemeBool(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Other text is refused, "1" and empty text included.
    throw EBadThemeValue{QStringLiteral("True or False")};
}

}  // namespace

void TThemeSupport::loadfromfile(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return;
    TIniFile ini(fileName);
    struct TProperty
    {
        QString name;
        // Converts before it sets, so a refused value throws with the property untouched.
        std::function<void(const QString &)> assign;
    };
    std::vector<TProperty> properties;
    // A colour is converted as a colour text only when its name says
    // "Color"; the others (AppWorkSpace, DockWindowsInactiveTitleBackground,
    // Tag) take plain numbers.
#define TESSALY_THEME_COLOR(name) \
    properties.push_back({QStringLiteral(#name), [this](const QString &v) { \
        const QString n = QStringLiteral(#name); \
        Set##name(n.contains(QLatin1String("Color")) ? ThemeColor(v) : TColor(ThemeInteger(v))); \
    }});
#define TESSALY_THEME_BOOL(name) \
    properties.push_back({QStringLiteral(#name), [this](const QString &v) { Set##name(ThemeBool(v)); }});
#define TESSALY_THEME_STRING(name) \
    properties.push_back({QStringLiteral(#name), [this](const QString &v) { Set##name(v); }});
    TESSALY_THEME_PROPERTIES(TESSALY_THEME_COLOR, TESSALY_THEME_BOOL, TESSALY_THEME_STRING)
#undef TESSALY_THEME_COLOR
#undef TESSALY_THEME_BOOL
#undef TESSALY_THEME_STRING
    properties.push_back({QStringLiteral("Name"), [this](const QString &v) { setObjectName(v); }});
    properties.push_back({QStringLiteral("Tag"), [this](const QString &v) { SetTag(ThemeInteger(v)); }});
    // Name and Tag were appended after the header's list; sorting puts Name before ProductName,
    // and Tag between the TabHost and the Title properties.
    std::sort(properties.begin(), properties.end(), [](const TProperty &a, const TProperty &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    // Stands for a key that is not there. A file that spells out this very text is treated the
    // same way.
    static const QString kDefault = QStringLiteral("defaultvalue");
    for (const TProperty &property : properties) {
        const QString value = ini.ReadString(QStringLiteral("Properties"), property.name, kDefault);
        if (value == kDefault)
            continue;
        // The try lies inside the loop, so a bad value costs its own property and the rest are
        // still applied. A switch set to "yes" is reported as "MenuOnControlBar=yes is not True or
        // False".
        try {
            property.assign(value);
        } catch (const EBadThemeValue &bad) {
            qCWarning(lcTheme).noquote() << QStringLiteral("%1: %2=%3 is not %4; the stock value stays")
                                                .arg(fileName, property.name, value, bad.expected);
        }
    }
}

QString ThemeFileName()
{
    if (!g_themeFileName.isEmpty())
        return g_themeFileName;
    return PathJoin(GetInstallRoot(), QStringLiteral("themes/vs2010.theme"));
}

void SetThemeFileName(const QString &fileName)
{
    // An empty name brings back the default path.
    g_themeFileName = fileName;
}

QString ThemeAssetsFolder()
{
    const QFileInfo file(ThemeFileName());
    // completeBaseName drops the last suffix alone: "vs2010.theme" gives "vs2010", and
    // "my.dark.theme" gives "my.dark".
    return PathJoin(file.absolutePath(), file.completeBaseName());
}

QString ThemeAssetFile(const QString &relativeName)
{
    return PathJoin(ThemeAssetsFolder(), relativeName);
}

QString ThemedActionsFolder()
{
    return ThemeAssetFile(QStringLiteral("actions"));
}

QColor ThemeQColor(TColor color)
{
    return ColorToQColor(color, QApplication::palette());
}

void FillVerticalGradient(QPainter &painter, const QRect &rect, const QColor &top, const QColor &bottom)
{
    if (rect.isEmpty())
        return;
    // A single row would make rows - 1 zero in the division below.
    if (rect.height() == 1) {
        painter.fillRect(rect, top);
        return;
    }
    // One colour per row, from the first row to the last.
    const int rows = rect.height();
    for (int i = 0; i < rows; ++i) {
        // Dividing by rows - 1 lets the last row reach the bottom colour: five rows give 0, 0.25,
        // 0.5, 0.75 and 1. Alpha is not blended, so these rows come out opaque.
        const double t = double(i) / double(rows - 1);
        const QColor c = QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                          top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                          top.blueF() + (bottom.blueF() - top.blueF()) * t);
        painter.fillRect(QRect(rect.left(), rect.top() + i, rect.width(), 1), c);
    }
}

void ThemeMenuBarOption(QStyleOption &option, const QWidget *menuBar)
{
    if (!ThemeSupport || !menuBar)
        return;
    // The gradient ends on the bar's last row, 23 for a height of 24; qMax keeps its length at 1
    // for a bar of height 0 or 1. Its coordinates count from the painter's origin, so items
    // painted in the bar's own coordinates continue one gradient instead of each starting a new
    // one.
    QLinearGradient gradient(0, 0, 0, qMax(1, menuBar->height() - 1));
    gradient.setColorAt(0, ThemeQColor(ThemeSupport->MenuTopColor()));
    gradient.setColorAt(1, ThemeQColor(ThemeSupport->MenuBottomColor()));
    // Changes the option's own palette; the widget's stays as it was.
    option.palette.setBrush(QPalette::Window, QBrush(gradient));
}
