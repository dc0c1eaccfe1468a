/*
 * Holds the predefined palette colour schemes as a table of rows and copies a row into a scheme
 * object on request. PaletteColorSchemes builds the shared array once through
 * SetPaletteColorScheme and hands out a reference, so edits made by one caller are seen by the
 * others. The clamp functions bring an index into range before it is used on that array.
 */
#include "shell/look/uPaletteColorSchemes.h"

#include <QRandomGenerator>

namespace {

constexpr TColor RGB(int r, int g, int b)
{
    // Red sits in the lowest byte: RGB(1, 2, 3) is 1 + 512 + 196608 = 197121.
    return r + 256 * g + 65536 * b;
}

}  // namespace

TColor TPaletteColorOptionsScheme::BaseColor() const
{
    // The upper bound is exclusive, so the index runs from 0 to 6. Each call draws again; a caller
    // that needs a stable colour must keep the result.
    if (RandomColors)
        return CategoryColors[QRandomGenerator::global()->bounded(int(CategoryColors.size()))];
    return CategoryBaseColor;
}

void SetPaletteColorScheme(TPaletteColorOptionsScheme &s, int number)
{
    struct TRow
    {
        const char *name;
        TColor base, text, gradient, normal, selected, hot, background, backgroundGradient;
    };
    static const TRow rows[] = {
        {"Modern Color Scheme", RGB(214, 214, 214), clBtnText, clBtnFace, clNone, RGB(198, 190, 239),
         RGB(198, 211, 239), clBtnFace, RGB(249, 248, 242)},
        {"Transparent Rainbow Color Scheme", RGB(255, 203, 202), clWindowText, clWindow, clNone, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Rainbow Color Scheme", RGB(255, 203, 202), clWindowText, clWindow, clWhite, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Gray Color Scheme", clBtnFace, clWindowText, clWindow, clNone, RGB(198, 190, 239), RGB(198, 211, 239),
         clWindow, clNone},
        {"Blue Color Scheme", clWhite, clWindowText, RGB(162, 187, 232), clNone, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Gray Gradient Color Scheme", RGB(231, 231, 231), clWindowText, clWhite, clWhite, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Light Gray Color Scheme", RGB(231, 231, 231), clWindowText, clWindow, clWhite, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Purple Color Scheme", RGB(197, 183, 235), clPurple, RGB(255, 244, 250), clNone, RGB(198, 190, 239),
         RGB(198, 211, 239), clWindow, clNone},
        {"Visual Studio Color Scheme", clBtnFace, clWindowText, clBtnFace, clNone, clBtnHighlight, clBtnFace,
         clWindow, clNone},
    };
    if (number < 1 || number > 9)
        return;
    const TRow &row = rows[number - 1];
    s.Name = QString::fromLatin1(row.name);
    s.CategoryBaseColor = row.base;
    s.CategoryTextColor = row.text;
    s.CategoryGradientColor = row.gradient;
    s.ButtonNormalColor = row.normal;
    s.ButtonSelectedColor = row.selected;
    s.ButtonHotColor = row.hot;
    s.BackgroundColor = row.background;
    s.BackgroundGradientColor = row.backgroundGradient;
    // The flags are written for each scheme, false included, so that refilling an object leaves
    // none over from its previous scheme.
    const bool modern = number == 1;
    s.CategoryGradientVertical = modern;
    s.BoldCaptions = modern;
    s.CaptionOnlyBorder = modern;
    s.PlusMinusIcons = modern;
    s.BackgroundGradientVertical = false;
    s.RandomColors = number == 2 || number == 3;
    // Other schemes keep whatever CategoryColors held; BaseColor does not read it while
    // RandomColors is false.
    if (s.RandomColors)
        s.CategoryColors = {RGB(181, 181, 255), RGB(255, 181, 255), RGB(218, 218, 218), RGB(181, 255, 184),
                            RGB(255, 184, 181), RGB(255, 255, 181), RGB(181, 255, 255)};
}

std::array<TPaletteColorOptionsScheme, PaletteColorSchemeCount> &PaletteColorSchemes()
{
    static std::array<TPaletteColorOptionsScheme, PaletteColorSchemeCount> schemes = [] {
        std::array<TPaletteColorOptionsScheme, PaletteColorSchemeCount> all;
        // Number 0 is refused by SetPaletteColorScheme, so entry 0 keeps its default values.
        for (int i = 0; i < PaletteColorSchemeCount; ++i)
            SetPaletteColorScheme(all[i], i);
        return all;
    }();
    return schemes;
}

int ClampSchemeIndex(int index)
{
    // 12 becomes 9 and -3 becomes 0.
    return qBound(0, index, PaletteColorSchemeCount - 1);
}

int ClampRandomIndex(int index)
{
    // Unlike ClampSchemeIndex this lets -1 through, so the result must be checked before it
    // indexes the array.
    return qBound(-1, index, PaletteColorSchemeCount - 1);
}
