/*
 * Translates between colour numbers, HTML codes such as "#CD5C5C" and web colour names. Two
 * literal lists are turned once, on first use, into the lookup tables that the accessors hand out
 * by reference. HTMLColorToColor goes from text to number; ColorToHTML and colorToWebColorName go
 * back, with SplitColor taking the number apart. The byte order turns round on the way: an HTML
 * code starts with red, while a colour number has red in its lowest byte.
 */
#include "plugins/dunmark/uWebColorInterface.h"

namespace dunmark {

namespace {

// Each line is a code, an equals sign and a name. Searches run from the top and stop at the first
// hit, so a repeated line such as LightSalmon changes nothing.
const char *const ColorNameLines[] = {
    "#CD5C5C=IndianRed", "#F08080=LightCoral", "#FA8072=Salmon", "#E9967A=DarkSalmon",
    "#FFA07A=LightSalmon", "#DC143C=Crimson", "#FF0000=Red", "#B22222=FireBrick",
    "#8B0000=DarkRed", "#FFC0CB=Pink", "#FFB6C1=LightPink", "#FF69B4=HotPink", "#FF1493=DeepPink",
    "#C71585=MediumVioletRed", "#DB7093=PaleVioletRed", "#FFA07A=LightSalmon", "#FF7F50=Coral",
    "#FF6347=Tomato", "#FF4500=OrangeRed", "#FF8C00=DarkOrange", "#FFA500=Orange", "#FFD700=Gold",
    "#FFFF00=Yellow", "#FFFFE0=LightYellow", "#FFFACD=LemonChiffon",
    "#FAFAD2=LightGoldenrodYellow", "#FFEFD5=PapayaWhip", "#FFE4B5=Moccasin", "#FFDAB9=PeachPuff",
    "#EEE8AA=PaleGoldenrod", "#F0E68C=Khaki", "#BDB76B=DarkKhaki", "#E6E6FA=Lavender",
    "#D8BFD8=Thistle", "#DDA0DD=Plum", "#EE82EE=Violet", "#DA70D6=Orchid", "#FF00FF=Magenta",
    "#BA55D3=MediumOrchid", "#9370DB=MediumPurple", "#9966CC=Amethyst", "#8A2BE2=BlueViolet",
    "#9400D3=DarkViolet", "#9932CC=DarkOrchid", "#8B008B=DarkMagenta", "#800080=Purple",
    "#4B0082=Indigo", "#6A5ACD=SlateBlue", "#483D8B=DarkSlateBlue", "#7B68EE=MediumSlateBlue",
    "#7FFF00=Chartreuse", "#7CFC00=LawnGreen", "#00FF00=Lime", "#32CD32=LimeGreen",
    "#98FB98=PaleGreen", "#90EE90=LightGreen", "#00FA9A=MediumSpringGreen", "#00FF7F=SpringGreen",
    "#3CB371=MediumSeaGreen", "#2E8B57=SeaGreen", "#228B22=ForestGreen", "#008000=Green",
    "#006400=DarkGreen", "#9ACD32=YellowGreen", "#6B8E23=OliveDrab", "#808000=Olive",
    "#556B2F=DarkOliveGreen", "#66CDAA=MediumAquamarine", "#8FBC8F=DarkSeaGreen",
    "#20B2AA=LightSeaGreen", "#008B8B=DarkCyan", "#008080=Teal", "#00FFFF=Cyan",
    "#E0FFFF=LightCyan", "#AFEEEE=PaleTurquoise", "#7FFFD4=Aquamarine", "#40E0D0=Turquoise",
    "#48D1CC=MediumTurquoise", "#00CED1=DarkTurquoise", "#5F9EA0=CadetBlue", "#4682B4=SteelBlue",
    "#B0C4DE=LightSteelBlue", "#B0E0E6=PowderBlue", "#ADD8E6=LightBlue", "#87CEEB=SkyBlue",
    "#87CEFA=LightSkyBlue", "#00BFFF=DeepSkyBlue", "#1E90FF=DodgerBlue", "#6495ED=CornflowerBlue",
    "#7B68EE=MediumSlateBlue", "#4169E1=RoyalBlue", "#0000FF=Blue", "#0000CD=MediumBlue",
    "#00008B=DarkBlue", "#000080=Navy", "#191970=MidnightBlue", "#FFEBCD=BlanchedAlmond",
    "#FFE4C4=Bisque", "#FFDEAD=NavajoWhite", "#F5DEB3=Wheat", "#DEB887=BurlyWood", "#D2B48C=Tan",
    "#BC8F8F=RosyBrown", "#F4A460=SandyBrown", "#DAA520=Goldenrod", "#B8860B=DarkGoldenrod",
    "#CD853F=Peru", "#D2691E=Chocolate", "#8B4513=SaddleBrown", "#A0522D=Sienna", "#A52A2A=Brown",
    "#800000=Maroon", "#FFFFFF=White", "#FFFAFA=Snow", "#F0FFF0=Honeydew", "#F5FFFA=MintCream",
    "#F0FFFF=Azure", "#F0F8FF=AliceBlue", "#F8F8FF=GhostWhite", "#F5F5F5=WhiteSmoke",
    "#FFF5EE=Seashell", "#F5F5DC=Beige", "#FDF5E6=OldLace", "#FFFAF0=FloralWhite",
    "#FFFFF0=Ivory", "#FAEBD7=AntiqueWhite", "#FAF0E6=Linen", "#FFF0F5=LavenderBlush",
    "#FFE4E1=MistyRose", "#DCDCDC=Gainsboro", "#D3D3D3=LightGrey", "#C0C0C0=Silver",
    "#A9A9A9=DarkGray", "#808080=Gray", "#696969=DimGray", "#778899=LightSlateGray",
    "#708090=SlateGray", "#2F4F4F=DarkSlateGray", "#ADFF2F=GreenYellow", "#FFF8DC=CornSilk",
    "#000000=Black",
};

// Gives the order of the named palette. Each name must stand in ColorNameLines with the same
// spelling and case, because Tables looks it up there, and there may be at most 144, the size of
// the array they fill.
const char *const PaletteNames[] = {
    "Black", "DarkGreen", "DarkSlateGray", "Green", "Teal", "Navy", "Maroon", "Purple", "Olive",
    "Indigo", "MidnightBlue", "DarkRed", "DarkBlue", "DarkCyan", "DarkMagenta", "DarkOliveGreen",
    "SaddleBrown", "ForestGreen", "OliveDrab", "SeaGreen", "DarkGoldenrod", "DarkSlateBlue",
    "MediumBlue", "Sienna", "Brown", "DarkTurquoise", "DarkViolet", "LightSeaGreen", "DimGray",
    "FireBrick", "MediumVioletRed", "MediumSeaGreen", "Crimson", "Chocolate", "SteelBlue",
    "MediumSpringGreen", "Goldenrod", "LawnGreen", "YellowGreen", "CadetBlue", "Lime", "Cyan",
    "Chartreuse", "SpringGreen", "Gray", "SlateGray", "Yellow", "Red", "Blue", "Magenta",
    "DarkOrchid", "Gold", "LimeGreen", "OrangeRed", "DarkOrange", "DeepSkyBlue", "Orange", "Peru",
    "BlueViolet", "LightSlateGray", "DeepPink", "MediumTurquoise", "DodgerBlue", "RoyalBlue",
    "Turquoise", "SlateBlue", "DarkKhaki", "MediumOrchid", "IndianRed", "GreenYellow",
    "MediumAquamarine", "Tomato", "Orchid", "DarkSeaGreen", "MediumPurple", "RosyBrown",
    "PaleVioletRed", "Coral", "CornflowerBlue", "DarkGray", "SandyBrown", "MediumSlateBlue",
    "Tan", "DarkSalmon", "BurlyWood", "HotPink", "Salmon", "LightCoral", "Violet", "SkyBlue",
    "LightSalmon", "Khaki", "Plum", "LightGreen", "Aquamarine", "LightSkyBlue", "Silver",
    "LightSteelBlue", "PaleGreen", "LightBlue", "PowderBlue", "Thistle", "PaleGoldenrod",
    "PaleTurquoise", "LightGrey", "Wheat", "NavajoWhite", "Moccasin", "LightPink", "PeachPuff",
    "Gainsboro", "Pink", "Bisque", "LemonChiffon", "LightGoldenrodYellow", "BlanchedAlmond",
    "Beige", "AntiqueWhite", "PapayaWhip", "CornSilk", "LightYellow", "LightCyan", "Linen",
    "Lavender", "MistyRose", "OldLace", "WhiteSmoke", "Seashell", "FloralWhite", "LavenderBlush",
    "Azure", "Ivory", "AliceBlue", "Honeydew", "MintCream", "GhostWhite", "Snow", "White",
};

// The part before the equals sign is the colour code in these tables, not the colour's name. Text
// without an equals sign comes back whole.
QString namePart(const QString &line)
{
    return line.left(line.indexOf(u'='));
}

QString valuePart(const QString &line)
{
    return line.mid(line.indexOf(u'=') + 1);
}

// Expects parts from 0 to 255 and does not clamp them: 0xCD, 0x5C, 0x5C give 0x5C5CCD.
TColor rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

// The platform's integer reading: optional blanks and sign, then decimal
// digits, or hexadecimal digits after "$" or "0x"; anything else gives the
// default. Hexadecimal takes all 32 bits, decimal must fit a signed value.
TColor strToIntDef(const QString &text, TColor def)
{
    QStringView s(text);
    while (!s.isEmpty() && s.front() == u' ')
        s = s.mid(1);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    bool ok = false;
    qint64 value = 0;
    if (s.startsWith(u'$') || s.startsWith(u"0x", Qt::CaseInsensitive)) {
        const QStringView digits = s.mid(s.front() == u'$' ? 1 : 2);
        const quint64 v = digits.toULongLong(&ok, 16);
        // A sign after the prefix is refused, since the sign is read before it, and so is a value
        // above 32 bits.
        ok = ok && !digits.startsWith(u'+') && !digits.startsWith(u'-') && v <= 0xFFFFFFFFull;
        // The upper half of the range turns negative: $FFFFFFFF becomes -1.
        value = qint64(qint32(quint32(v)));
    } else {
        // The first character must be a digit, so a second sign, as in "--5", is refused.
        ok = !s.isEmpty() && s.front().isDigit();
        value = ok ? s.toLongLong(&ok, 10) : 0;
        // The extra 1 lets -2147483648 through, whose digits alone exceed the largest signed
        // value.
        ok = ok && value <= qint64(2147483647) + (negative ? 1 : 0);
    }
    if (!ok)
        return def;
    return TColor(negative ? -value : value);
}

// names holds the whole lines and values the colour names alone, at the same index, so a hit in
// one leads to the entry in the other.
struct Tables {
    QStringList names;
    QStringList values;
    std::array<TColor, 144> palette{};

    Tables()
    {
        for (const char *line : ColorNameLines) {
            names << QString::fromLatin1(line);
            values << valuePart(names.last());
        }
        size_t i = 0;
        for (const char *name : PaletteNames) {
            const QString hex = namePart(names.at(int(values.indexOf(QString::fromLatin1(name)))));
            // Position 0 is the "#". Teal has the code "#008080", so its parts are 0, 128, 128 and
            // its entry is 0x808000.
            palette[i++] = rgb(hex.mid(1, 2).toInt(nullptr, 16), hex.mid(3, 2).toInt(nullptr, 16),
                               hex.mid(5, 2).toInt(nullptr, 16));
        }
        // PaletteNames has fewer entries than the array, so the rest is filled with black.
        for (; i < palette.size(); ++i)
            palette[i] = rgb(0, 0, 0);
    }
};

const Tables &tables()
{
    // Built at the first call, once even with several threads, and kept until the program ends, so
    // the references from the accessors stay valid.
    static const Tables t;
    return t;
}

}  // namespace

const QStringList &colornames()
{
    return tables().names;
}

const QStringList &colorvalues()
{
    return tables().values;
}

const std::array<TColor, 144> &namedpalette()
{
    return tables().palette;
}

// Names are matched without regard to case and replaced by their code; other text goes on to be
// read as a number. "teal" becomes "#008080", then "$008080", then the digits "008080", and comes
// out as 0x808000. Digits without "#" are read as decimal: "123456" is 0x01E240, so red is 0x01,
// green 0xE2 and blue 0x40.
TColor HTMLColorToColor(const QString &text)
{
    if (text.isEmpty())
        return clNone;
    QString s = text;
    const QStringList &values = colorvalues();
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].compare(s, Qt::CaseInsensitive) == 0) {
            s = namePart(colornames().at(i));
            break;
        }
    }
    const int hash = s.indexOf(u'#');
    if (hash >= 0)
        s[hash] = u'$';
    // Text that cannot be read counts as 0 and so gives black, not clNone.
    const TColor value = strToIntDef(s, 0);
    // At least six hexadecimal digits; the first six are red, green, blue.
    const QString hex = QString::number(quint32(value), 16).rightJustified(6, u'0');
    return rgb(hex.mid(0, 2).toInt(nullptr, 16), hex.mid(2, 2).toInt(nullptr, 16),
               hex.mid(4, 2).toInt(nullptr, 16));
}

// ColorToRGB turns system colours into plain ones first. The masks then drop the top byte:
// 0x808000 gives 0, 128, 128.
void SplitColor(TColor color, int &red, int &green, int &blue)
{
    const quint32 value = quint32(ColorToRGB(color));
    red = int(value & 0xFF);
    green = int((value >> 8) & 0xFF);
    blue = int((value >> 16) & 0xFF);
}

QString ColorToHTML(TColor color)
{
    // Neither value stands for a fixed colour, so the text is empty, and callers must expect that.
    if (color == clNone || color == clDefault)
        return QString();
    int red = 0;
    int green = 0;
    int blue = 0;
    SplitColor(color, red, green, blue);
    // Two digits for each part keep the code at seven characters, which the comparison in
    // colorToWebColorName needs: 0x5C5CCD gives "#CD5C5C".
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString colorToWebColorName(TColor color)
{
    // clNone gives an empty code, which matches no line, so the result is empty too. A colour
    // without a name, such as 0x563412, comes back as "#123456".
    const QString html = ColorToHTML(color);
    for (const QString &line : colornames())
        if (namePart(line).compare(html, Qt::CaseInsensitive) == 0)
            return valuePart(line);
    return html;
}

}  // namespace dunmark
