/*
 * Converts colour values to text and back, and to and from Qt colours. A TColor holds red in its
 * lowest byte, then green and blue; with a top byte of FF it is instead an index of a system
 * colour, looked up in a palette. The text functions search one table of names and fall back on
 * numbers, so TryStringToColor reads back what ColorToString writes. clNone and clDefault have no
 * Qt colour and give an invalid QColor.
 */
#include "platform/ColorText.h"

#include <QGuiApplication>

namespace {

struct NamedColor
{
    TColor color;
    const char *name;
};

// Both directions search this table from the top, so a new entry serves reading and writing alike;
// if two names had the same value, the upper one would be written.
const NamedColor kColors[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// One place in a QPalette: the same role can differ between the active, inactive and disabled
// groups, so both parts are needed.
struct SystemRole
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// System colour n → where the palette keeps the nearest colour.
bool systemRole(int index, SystemRole &out)
{
    using P = QPalette;
    // The position is the system colour's index, so no row may be dropped or moved: the unused row
    // 25 is what keeps hot light at 26.
    static const SystemRole roles[] = {
        {P::Active, P::Button},           // 0 scroll bar
        {P::Active, P::Window},           // 1 desktop background
        {P::Active, P::Highlight},        // 2 active caption
        {P::Inactive, P::Mid},            // 3 inactive caption
        {P::Active, P::Window},           // 4 menu
        {P::Active, P::Base},             // 5 window
        {P::Active, P::Shadow},           // 6 window frame
        {P::Active, P::WindowText},       // 7 menu text
        {P::Active, P::Text},             // 8 window text
        {P::Active, P::HighlightedText},  // 9 caption text
        {P::Active, P::Window},           // 10 active border
        {P::Inactive, P::Window},         // 11 inactive border
        {P::Active, P::Dark},             // 12 application work space
        {P::Active, P::Highlight},        // 13 highlight
        {P::Active, P::HighlightedText},  // 14 highlight text
        {P::Active, P::Button},           // 15 button face
        {P::Active, P::Dark},             // 16 button shadow
        {P::Disabled, P::Text},           // 17 grey text
        {P::Active, P::ButtonText},       // 18 button text
        {P::Inactive, P::WindowText},     // 19 inactive caption text
        {P::Active, P::Light},            // 20 button highlight
        {P::Active, P::Shadow},           // 21 3D dark shadow
        {P::Active, P::Midlight},         // 22 3D light
        {P::Active, P::ToolTipText},      // 23 info text
        {P::Active, P::ToolTipBase},      // 24 info background
        {P::Active, P::Window},           // 25 (unused)
        {P::Active, P::Link},             // 26 hot light
        {P::Active, P::Highlight},        // 27 gradient active caption
        {P::Inactive, P::Mid},            // 28 gradient inactive caption
        {P::Active, P::Highlight},        // 29 menu highlight
        {P::Active, P::Window},           // 30 menu bar
    };
    // Indexes from 31 up have no row; out is then left untouched.
    if (index < 0 || index >= int(std::size(roles)))
        return false;
    out = roles[index];
    return true;
}

QPalette appPalette()
{
    // A default palette stands in while there is no application object.
    return QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
}

}  // namespace

bool ColorToIdent(TColor color, QString &ident)
{
    for (const NamedColor &c : kColors)
        if (c.color == color) {
            ident = QLatin1String(c.name);
            return true;
        }
    return false;
}

bool IdentToColor(const QString &ident, TColor &color)
{
    // Names match in any case, so "CLRED" is found like "clRed".
    for (const NamedColor &c : kColors)
        if (ident.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = c.color;
            return true;
        }
    return false;
}

QString ColorToString(TColor color)
{
    QString ident;
    if (ColorToIdent(color, ident))
        return ident;
    // The cast to unsigned keeps a minus sign out of the text for values with the top bit set, and
    // the padding always gives eight digits: 0x123456 becomes "$00123456".
    return QLatin1Char('$') + QString::number(quint32(color), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Tries a name, then hexadecimal with "$" or "0x", then a decimal number. The colour is written
// only on success, so a caller's preset value survives bad text.
bool TryStringToColor(const QString &text, TColor &color)
{
    const QString t = text.trimmed();
    if (IdentToColor(t, color))
        return true;
    bool ok = false;
    if (t.startsWith(QLatin1Char('$')) || t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2);
        // Eight digits fill the 32 bits, so longer text is refused, as are a bare prefix and a
        // sign after it. "$FF0000" passes and is blue, not red, because red sits in the lowest
        // byte.
        if (digits.isEmpty() || digits.size() > 8 || digits.startsWith(QLatin1Char('-'))
            || digits.startsWith(QLatin1Char('+')))
            return false;
        const uint v = digits.toUInt(&ok, 16);
        if (ok)
            color = static_cast<TColor>(v);
        return ok;
    }
    // Decimal text is signed, which is how system colours can appear: "-16777211" is 0xFF000005,
    // the window colour at index 5.
    const int v = t.toInt(&ok, 10);
    if (ok)
        color = v;
    return ok;
}

TColor StringToColor(const QString &text)
{
    // This start value is never returned for bad text, since a failed conversion throws.
    TColor color = clNone;
    if (!TryStringToColor(text, color))
        throw EConvertError("'" + text.toStdString() + "' is not a valid colour");
    return color;
}

bool IsSystemColor(TColor color)
{
    // Only the top byte decides: 0xFF000005 is a system colour, 0x00FF0000 is plain blue.
    return (quint32(color) & 0xFF000000u) == 0xFF000000u;
}

TColor ColorToRGB(TColor color)
{
    return ColorToRGB(color, appPalette());
}

TColor ColorToRGB(TColor color, const QPalette &palette)
{
    if (!IsSystemColor(color))
        return color;
    const QColor c = ColorToQColor(color, palette);
    // A system colour without a row in the table, such as 0xFF00001F with index 31, comes out as
    // black rather than as an invalid value.
    return c.isValid() ? QColorToColor(c) : clBlack;
}

QColor ColorToQColor(TColor color)
{
    return ColorToQColor(color, appPalette());
}

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    // Tested before the bits are looked at, because these two values are markers and must not be
    // split into red, green and blue.
    if (color == clNone || color == clDefault)
        return QColor();
    if (IsSystemColor(color)) {
        SystemRole r;
        // The two middle bytes must be zero: 0xFF000105 ends in 05 but is refused instead of
        // passing for index 5.
        if (!systemRole(color & 0xFF, r) || (quint32(color) & 0x00FFFF00u))
            return QColor();
        return palette.color(r.group, r.role);
    }
    const quint32 v = quint32(color);
    // For 0x00336699 this gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor QColorToColor(const QColor &color)
{
    // Both markers turn into an invalid QColor, so clDefault sent through QColor comes back as
    // clNone.
    if (!color.isValid())
        return clNone;
    const QColor rgb = color.toRgb();
    // The alpha value is dropped, as a TColor made here keeps its top byte zero.
    return TColor(rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16));
}
