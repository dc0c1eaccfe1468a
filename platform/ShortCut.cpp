/*
 * Converts shortcuts between three forms: a Qt key with modifiers, the 16-bit TShortCut value, and
 * text. The value is the hub: Qt keys and texts are turned into it and read back from it, so going
 * from a Qt key to text takes two calls. Letters, digits and function keys are computed from
 * contiguous code ranges, while the remaining keys come from one table that both directions
 * search. Input that matches nothing ends in 0, Qt::Key_unknown or an empty result, not in an
 * exception.
 */
#include "platform/ShortCut.h"

#include <QList>
#include <QStringList>

namespace {

// One table row, tying a virtual key to its Qt key and its text name. The keypad flag separates
// rows that share a Qt key, such as Key_Plus for 0x6B on the keypad and 0xBB on the main block.
struct TKeyName
{
    int vk;
    int qtKey;
    bool keypad;
    const char *name;
};

// Keys whose name is not the key's own character. Order matters for
// reading: the first entry of a virtual key is the one written.
const QList<TKeyName> &namedKeys()
{
    // Built once, on the first call. Key_Return and Key_Enter both give 0x0D, so that value reads
    // back as Key_Return; likewise 0xBB reads back as Key_Equal, not Key_Plus. Swapping such rows
    // changes what ShortCutToKey returns.
    static const QList<TKeyName> keys = {
        {0x08, Qt::Key_Backspace, false, "BkSp"},
        {0x09, Qt::Key_Tab, false, "Tab"},
        {0x0D, Qt::Key_Return, false, "Enter"},
        {0x0D, Qt::Key_Enter, false, "Enter"},
        {0x13, Qt::Key_Pause, false, "Pause"},
        {0x1B, Qt::Key_Escape, false, "Esc"},
        {0x20, Qt::Key_Space, false, "Space"},
        {0x21, Qt::Key_PageUp, false, "PgUp"},
        {0x22, Qt::Key_PageDown, false, "PgDn"},
        {0x23, Qt::Key_End, false, "End"},
        {0x24, Qt::Key_Home, false, "Home"},
        {0x25, Qt::Key_Left, false, "Left"},
        {0x26, Qt::Key_Up, false, "Up"},
        {0x27, Qt::Key_Right, false, "Right"},
        {0x28, Qt::Key_Down, false, "Down"},
        {0x2D, Qt::Key_Insert, false, "Ins"},
        {0x2E, Qt::Key_Delete, false, "Del"},
        {0x6A, Qt::Key_Asterisk, true, "Num *"},
        {0x6B, Qt::Key_Plus, true, "Num +"},
        {0x6D, Qt::Key_Minus, true, "Num -"},
        {0x6E, Qt::Key_Period, true, "Num ."},
        {0x6F, Qt::Key_Slash, true, "Num /"},
        {0xBA, Qt::Key_Semicolon, false, ";"},
        {0xBB, Qt::Key_Equal, false, "="},
        {0xBB, Qt::Key_Plus, false, "="},
        {0xBC, Qt::Key_Comma, false, ","},
        {0xBD, Qt::Key_Minus, false, "-"},
        {0xBE, Qt::Key_Period, false, "."},
        {0xBF, Qt::Key_Slash, false, "/"},
        {0xC0, Qt::Key_QuoteLeft, false, "`"},
        {0xDB, Qt::Key_BracketLeft, false, "["},
        {0xDC, Qt::Key_Backslash, false, "\\"},
        {0xDD, Qt::Key_BracketRight, false, "]"},
        {0xDE, Qt::Key_Apostrophe, false, "'"},
    };
    return keys;
}

// The virtual key of a Qt key (0 when none).
int virtualKey(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 0x41 + (qtKey - Qt::Key_A);
    // Qt uses the same codes for both digit blocks, so the keypad flag picks the base: Key_5 gives
    // 0x35 on the main block and 0x65 on the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? 0x60 : 0x30) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    // Qt reports Shift+Tab as Key_Backtab, which has no table row. It becomes plain Tab here, and
    // KeyToShortCut adds the Shift bit.
    if (qtKey == Qt::Key_Backtab)
        return 0x09;
    // The exact match must come before the fallback, or keypad "+" could become 0xBB instead of
    // 0x6B. Keypad Enter has no keypad row and gets 0x0D from the fallback.
    for (const TKeyName &k : namedKeys())
        if (k.qtKey == qtKey && k.keypad == keypad)
            return k.vk;
    // A keypad key without a keypad entry counts as its main key.
    if (keypad)
        for (const TKeyName &k : namedKeys())
            if (k.qtKey == qtKey && !k.keypad)
                return k.vk;
    return 0;
}

}  // namespace

TShortCut KeyToShortCut(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int vk = virtualKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
    if (vk == 0)
        return 0;
    TShortCut value = TShortCut(vk);
    // Backtab implies Shift, so the bit is set even when the caller's modifiers lack it; the
    // result is 0x2009.
    if (modifiers & Qt::ShiftModifier || qtKey == Qt::Key_Backtab)
        value |= scShift;
    if (modifiers & Qt::ControlModifier)
        value |= scCtrl;
    if (modifiers & Qt::AltModifier)
        value |= scAlt;
    return value;
}

TShortCut KeyToShortCut(QKeyCombination key)
{
    return KeyToShortCut(int(key.key()), key.keyboardModifiers());
}

QKeyCombination ShortCutToKey(TShortCut shortCut)
{
    // Bits 0x1F00 belong to neither the key nor a modifier and are ignored.
    const int vk = shortCut & 0xFF;
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt)
        modifiers |= Qt::AltModifier;
    int key = 0;
    if (vk >= 0x41 && vk <= 0x5A)
        key = Qt::Key_A + (vk - 0x41);
    else if (vk >= 0x30 && vk <= 0x39)
        key = Qt::Key_0 + (vk - 0x30);
    else if (vk >= 0x60 && vk <= 0x69) {
        // 0x65 becomes Key_5 with the keypad modifier; without that modifier, converting back
        // would give 0x35.
        key = Qt::Key_0 + (vk - 0x60);
        modifiers |= Qt::KeypadModifier;
    } else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else
        for (const TKeyName &k : namedKeys())
            if (k.vk == vk) {
                key = k.qtKey;
                if (k.keypad)
                    modifiers |= Qt::KeypadModifier;
                break;
            }
    // The modifiers are dropped along with an unknown key, so callers need to test for one result
    // only.
    if (key == 0)
        return QKeyCombination(Qt::Key_unknown);
    return QKeyCombination(modifiers, Qt::Key(key));
}

QKeySequence ShortCutToKeySequence(TShortCut shortCut)
{
    const QKeyCombination key = ShortCutToKey(shortCut);
    return key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(key);
}

QString ShortCutToText(TShortCut shortCut)
{
    const int vk = shortCut & 0xFF;
    QString name;
    if ((vk >= 0x41 && vk <= 0x5A) || (vk >= 0x30 && vk <= 0x39))
        name = QChar(vk);
    else if (vk >= 0x60 && vk <= 0x69)
        name = QStringLiteral("Num %1").arg(vk - 0x60);
    else if (vk >= 0x70 && vk <= 0x87)
        name = QStringLiteral("F%1").arg(vk - 0x70 + 1);
    else
        for (const TKeyName &k : namedKeys())
            if (k.vk == vk) {
                name = QString::fromLatin1(k.name);
                break;
            }
    // Returning before the modifiers are added keeps a value without a known key, such as 0x4000,
    // from giving a bare "Ctrl+".
    if (name.isEmpty())
        return QString();
    // For example, 0x6041 holds 0x2000, 0x4000 and 0x41 and gives "Shift+Ctrl+A".
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

TShortCut TextToShortCut(const QString &text)
{
    QString rest = text.trimmed();
    TShortCut modifiers = 0;
    // Modifier words first; a lone "+" (or "Ctrl++") is the key itself.
    for (;;) {
        // Passes repeat until one strips nothing, which allows any order: "Alt+Shift+X" loses
        // "Alt+" in the first pass and "Shift+" in the second.
        bool found = false;
        for (const auto &[word, bit] : {std::pair{"shift+", scShift}, std::pair{"ctrl+", scCtrl},
                                        std::pair{"alt+", scAlt}}) {
            const QString w = QString::fromLatin1(word);
            // The size must be strictly greater, so a bare "Ctrl+" stays whole, matches no key
            // name and gives 0.
            if (rest.size() > w.size() && rest.startsWith(w, Qt::CaseInsensitive)) {
                modifiers |= bit;
                rest = rest.mid(w.size()).trimmed();
                found = true;
            }
        }
        if (!found)
            break;
    }
    if (rest.isEmpty())
        return 0;
    int vk = 0;
    if (rest.size() == 1 && rest.at(0).isLetterOrNumber() && rest.at(0).unicode() < 128)
        vk = rest.at(0).toUpper().unicode();
    else if (rest.size() >= 2 && (rest.at(0) == QLatin1Char('F') || rest.at(0) == QLatin1Char('f'))) {
        bool ok = false;
        // "F5" gives 0x74, while "F25" leaves vk at 0. A lone "F" was already taken as the letter
        // above.
        const int n = rest.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24)
            vk = 0x70 + n - 1;
    }
    if (vk == 0) {
        const QString simplified = rest.simplified();
        if (simplified.startsWith(QLatin1String("Num "), Qt::CaseInsensitive)) {
            bool ok = false;
            const int n = simplified.mid(4).toInt(&ok);
            // The length test admits a single digit only: "Num 5" gives 0x65, "Num 05" does not
            // match.
            if (ok && n >= 0 && n <= 9 && simplified.size() == 5)
                vk = 0x60 + n;
        }
        for (const TKeyName &k : namedKeys()) {
            if (vk)
                break;
            if (simplified.compare(QString::fromLatin1(k.name), Qt::CaseInsensitive) == 0)
                vk = k.vk;
        }
        // A few other names that texts use.
        static const QList<std::pair<const char *, int>> aliases = {
            {"Backspace", 0x08}, {"Return", 0x0D}, {"Escape", 0x1B}, {"PgDown", 0x22},
            {"PageUp", 0x21}, {"PageDown", 0x22}, {"Insert", 0x2D}, {"Delete", 0x2E}};
        // Aliases are used for reading only; ShortCutToText writes the table's names, so "Escape"
        // comes back as "Esc".
        for (const auto &[alias, code] : aliases)
            if (!vk && simplified.compare(QString::fromLatin1(alias), Qt::CaseInsensitive) == 0)
                vk = code;
    }
    return vk ? TShortCut(vk | modifiers) : 0;
}
