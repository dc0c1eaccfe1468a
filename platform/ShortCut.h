#pragma once
// Shortcut values as the IDE stores them: one 16-bit number, the virtual-key
// code of the key in the low byte and the modifier bits 0x2000 Shift, 0x4000
// Ctrl and 0x8000 Alt. Key-mapping files and the command shortcut presets
// use this form; Qt's key events and key sequences are converted to and from
// it here.
//
// Text form: the modifier words "Shift+", "Ctrl+" and "Alt+" (in any order
// when read, in that order when written) before the key's name: letters and
// digits as themselves, "F1" to "F24", "BkSp", "Tab", "Enter", "Esc",
// "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down",
// "Ins", "Del", punctuation as its character ("Ctrl+-", "Ctrl+."), keypad
// keys as "Num +", "Num -", "Num *", "Num /", "Num ." and "Num 0" to "Num 9".

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <QtGlobal>

using TShortCut = quint16;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scModifiers = scShift | scCtrl | scAlt;

// Virtual-key codes used by the IDE's own tables.
inline constexpr int vkMultiply = 106;  // keypad *
inline constexpr int vkAdd = 107;       // keypad +
inline constexpr int vkSubtract = 109;  // keypad -

// The shortcut value of a key with modifiers (Meta is ignored); 0 when the
// key has no virtual-key code.
TShortCut KeyToShortCut(int qtKey, Qt::KeyboardModifiers modifiers);
TShortCut KeyToShortCut(QKeyCombination key);
// The Qt key of a shortcut value (keypad keys carry the keypad modifier);
// Qt::Key_unknown for 0 or a virtual key that Qt has no key for.
QKeyCombination ShortCutToKey(TShortCut shortCut);
// A one-key sequence; empty for 0 or an unknown key.
QKeySequence ShortCutToKeySequence(TShortCut shortCut);

// The text form; empty for 0 or an unknown key.
QString ShortCutToText(TShortCut shortCut);
// The value of a text form (blanks around the words allowed, words without
// regard to case); 0 for an empty or unknown text.
TShortCut TextToShortCut(const QString &text);
