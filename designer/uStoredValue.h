#pragma once
// The one rule for a property value held on a line of a design component's
// lists (name=value): the value stays on its line, and what was typed comes
// back exactly.
//
// - A line break is the two characters backslash and "n"; CR LF and LF are
//   both line breaks (a lone CR stays a CR).
// - A backslash that would be read together with the character after it
//   (one followed by "n", by another backslash, or by a line break) is
//   doubled; every other backslash stands for itself. So "C:\temp" is held
//   as it is and "C:\new" as "C:\\new".
//
// Everything outside the lists sees the text: the form file (its values
// are the text, line breaks as real line breaks), the render script's
// literals, the object inspector's rows and the plug-in editors.

#include <QString>

// The held form of a text (not trimmed).
QString ToStoredValue(const QString &text);
// The text of a held value.
QString FromStoredValue(const QString &stored);
