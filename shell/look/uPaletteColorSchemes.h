#pragma once
// The Tool Palette's colour schemes: nine named ones and, at index 0, the
// custom scheme that always holds the colours last chosen. The colour page
// shows and edits them; the palette window applies the chosen one.

#include "platform/ColorText.h"

#include <QString>
#include <array>

class TPaletteColorOptionsScheme
{
public:
    QString Name;
    TColor CategoryBaseColor = 0;
    TColor CategoryGradientColor = 0;
    bool CategoryGradientVertical = false;
    TColor CategoryTextColor = 0;
    bool BackgroundGradientVertical = false;
    TColor ButtonNormalColor = 0;
    TColor ButtonSelectedColor = 0;
    TColor ButtonHotColor = 0;
    TColor BackgroundGradientColor = 0;
    TColor BackgroundColor = 0;
    bool PlusMinusIcons = false;
    bool CaptionOnlyBorder = false;
    bool BoldCaptions = false;
    bool RandomColors = false;
    std::array<TColor, 7> CategoryColors{};

    // One of the seven category colours at random when the scheme has
    // random colours, else the plain base colour.
    TColor BaseColor() const;
};

// Fills the scheme with the predefined scheme of that number (1 to 9);
// other numbers change nothing.
void SetPaletteColorScheme(TPaletteColorOptionsScheme &scheme, int number);

inline constexpr int PaletteColorSchemeCount = 10;
// The ten schemes of the IDE, filled on first use (scheme 0 empty).
std::array<TPaletteColorOptionsScheme, PaletteColorSchemeCount> &PaletteColorSchemes();
// A stored scheme index brought into 0..9, and a stored random index into
// -1..9: out-of-range values never index the table.
int ClampSchemeIndex(int index);
int ClampRandomIndex(int index);
