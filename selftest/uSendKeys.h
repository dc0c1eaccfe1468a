#pragma once
// The key-string player: a compact notation for keys, modifiers, groups,
// named keys and repetitions, played as key events into whatever widget has
// the keyboard focus (a modal dialog's included), shortcuts first, as the
// keyboard would.
//
// "+" "^" "%" hold Shift, Ctrl or Alt for the next key; inside "(" ... ")"
// for every key up to ")". "~" is Enter. "{NAME}" a named key, "{NAME n}" it
// n times, "{{}" and "{}}" type the braces. Any other character is typed as
// text. Key down is always followed by key up.

#include <QString>
#include <Qt>
#include <functional>

// A key of the name table: the name and its virtual key code.
struct TSendKey
{
    const char *Nome;
    quint8 VTecla;
};

enum : int {
    VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_CAPITAL = 20, VK_ESCAPE = 27, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36, VK_LEFT = 37,
    VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_PRINT = 42, VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47,
    VK_F1 = 112, VK_NUMLOCK = 144, VK_SCROLL = 145, VK_CANCEL = 3
};

// Plays the string; false for an empty string and for a "{" without its
// "}". Unknown key names and characters are reported and skipped.
bool PlayKeys(const QString &keys);
// count times a key down of the virtual key and, with release, its key up.
void KeyDown(int vk, int count, bool release);
void KeyUp(int vk);
// The virtual key of a table name, -1 (reported) when there is none.
int KeyNameToCode(const QString &name);
// Low byte the virtual key, high byte the shift state (1 Shift, 2 Ctrl,
// 4 Alt): presses those, plays the key, releases them.
void PlayKeyWithShiftState(quint16 code, int count, bool release);
// Types a character as text, count times, with the modifiers held.
void TypeCharacter(QChar character, int count);

// Where the player's complaints go (a key it cannot type, a "{" without
// "}", a repeat count that is no number). By default they go to the debug
// log; the self-test runner logs them as errors, never as a message box an
// unattended run would hang on.
void SetKeyErrorHandler(std::function<void(const QString &text)> handler);

// With no window active (a dialog closed and no window manager gave the
// activation back), activates the modal dialog or else the main window, as
// a window manager would.
void EnsureActiveWindow();

// Whether played keys wait for the event loop to deliver them. They
// arrive in whatever event loop runs, a box's own included: a key waits for
// its window's activation there, never in a loop of the player's own.
bool KeysPending();

// The modifiers the played keys hold down now (a mouse click while Ctrl
// is held is a Ctrl+click).
Qt::KeyboardModifiers HeldModifiers();

// The widget key events go to (null when no window of the program is
// active).
class QWidget;
QWidget *KeyTarget();
