#pragma once
// Web colour texts: conversions between the IDE's colour values and the
// colours of web pages ("#RRGGBB" or a colour name), and the tables of named
// web colours. Used by the colour editors of the plug-in packages and by the
// IDE's own HTML tools.

#include "platform/ColorText.h"
#include "plugins/dunmark/uDunmarkExport.h"

#include <QString>
#include <QStringList>

#include <array>

namespace dunmark {

// The IDE's colour value (0x00BBGGRR, system colours 0xFF0000nn).
using ::TColor;
using ::clNone;
using ::clDefault;

// "#" + RRGGBB + "=" + name, 141 lines (LightSalmon and MediumSlateBlue
// appear twice; #9966CC is named Amethyst).
DUNMARK_EXPORT const QStringList &colornames();
// The 141 names alone, in the same order: the value list of colour editors.
DUNMARK_EXPORT const QStringList &colorvalues();
// The 138 distinct named colours other than Amethyst from dark to light,
// followed by six times black.
DUNMARK_EXPORT const std::array<TColor, 144> &namedpalette();

// A colour text (a name, "#RRGGBB", or a number) to a colour; empty gives
// clNone, text that is no number gives black.
DUNMARK_EXPORT TColor HTMLColorToColor(const QString &text);
// "#RRGGBB" in upper case; clNone and clDefault give the empty text.
DUNMARK_EXPORT QString ColorToHTML(TColor color);
// The red, green and blue of a colour, system colours resolved.
DUNMARK_EXPORT void SplitColor(TColor color, int &red, int &green, int &blue);
// The colour's name when it has one, else its ColorToHTML text.
DUNMARK_EXPORT QString colorToWebColorName(TColor color);
// System colours resolved to their current value from the application's
// palette; other colours unchanged.
using ::ColorToRGB;

}  // namespace dunmark
