#include "selftest/uSendKeys.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Qt's own entry for a key from the keyboard: offers the key to the
// shortcut map (ShortcutOverride first) and answers whether a shortcut took
// it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace {

const TSendKey SendKeyNames[] = {
    {"BKSP", VK_BACK},      {"BS", VK_BACK},        {"BACKSPACE", VK_BACK}, {"BREAK", VK_CANCEL},
    {"CAPSLOCK", VK_CAPITAL}, {"CLEAR", VK_CLEAR},  {"DEL", VK_DELETE},     {"DELETE", VK_DELETE},
    {"DOWN", VK_DOWN},      {"END", VK_END},        {"ENTER", VK_RETURN},   {"ESC", VK_ESCAPE},
    {"ESCAPE", VK_ESCAPE},  {"F1", VK_F1},          {"F2", VK_F1 + 1},      {"F3", VK_F1 + 2},
    {"F4", VK_F1 + 3},      {"F5", VK_F1 + 4},      {"F6", VK_F1 + 5},      {"F7", VK_F1 + 6},
    {"F8", VK_F1 + 7},      {"F9", VK_F1 + 8},      {"F10", VK_F1 + 9},     {"F11", VK_F1 + 10},
    {"F12", VK_F1 + 11},    {"F13", VK_F1 + 12},    {"F14", VK_F1 + 13},    {"F15", VK_F1 + 14},
    {"F16", VK_F1 + 15},    {"HELP", VK_HELP},      {"HOME", VK_HOME},      {"INS", VK_INSERT},
    {"LEFT", VK_LEFT},      {"NUMLOCK", VK_NUMLOCK}, {"PGDN", VK_NEXT},     {"PGUP", VK_PRIOR},
    {"PRTSC", VK_PRINT},    {"RIGHT", VK_RIGHT},    {"SCROLLLOCK", VK_SCROLL}, {"TAB", VK_TAB},
    {"UP", VK_UP},
};

std::function<void(const QString &)> g_errorHandler;
// The modifiers the played keys hold down at the moment.
Qt::KeyboardModifiers g_held;

void report(const QString &text)
{
    if (g_errorHandler)
        g_errorHandler(text);
    else
        qWarning().noquote() << "SendKeys:" << text;
}

int qtKey(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 16)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_CLEAR: return Qt::Key_Clear;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_PRINT: return Qt::Key_Print;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_NUMLOCK: return Qt::Key_NumLock;
    case VK_SCROLL: return Qt::Key_ScrollLock;
    case VK_CANCEL: return Qt::Key_Cancel;
    default: return 0;
    }
}

Qt::KeyboardModifier modifierOf(int vk)
{
    switch (vk) {
    case VK_SHIFT: return Qt::ShiftModifier;
    case VK_CONTROL: return Qt::ControlModifier;
    case VK_MENU: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// Delivers a key; true when a shortcut took it.
bool deliverNow(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QPointer<QWidget> target = KeyTarget();
    if (!target)
        return false;
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(target, ulong(QDateTime::currentMSecsSinceEpoch()), key, modifiers, text,
                                     false, 1))
        return true;
    if (!target)
        return false;
    // Alt+F4 is the window system's: it closes the active window.
    if (type == QEvent::KeyPress && key == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        if (QWidget *window = target->window())
            window->close();
        return false;
    }
    QKeyEvent event(type, key, modifiers, text);
    QApplication::sendEvent(target, &event);
    return false;
}

// The keys played and not yet delivered, in order: like the keyboard's
// keys they reach the program when its event loop runs, so a key that opens
// a modal dialog does not hold up the keys after it (they go to the dialog).
struct TQueuedKey
{
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};
QList<TQueuedKey> g_queue;
bool g_scheduled = false;

void deliverNext();

void scheduleDelivery()
{
    if (g_scheduled || g_queue.isEmpty())
        return;
    g_scheduled = true;
    QMetaObject::invokeMethod(qApp, &deliverNext, Qt::QueuedConnection);
}

// A button's mnemonic clicks the button after a short press animation, not
// at once: the keys after a shortcut wait that long, so that they reach
// what the click opens (ms since the epoch; 0 for no hold).
constexpr int ShortcutSettleMs = 200;
qint64 g_holdUntil = 0;

// The window that must be active before the next key goes, null when the
// keys may go now (defined below).
QWidget *windowToActivate();

// How many times the next key waits for its window's activation before it
// goes to the focus anyway (a window the window system never activates must
// not hold the keys forever; the keys after it do not wait for that window
// again). Each time is one pass of the event loop that runs, so a slow
// machine gets as many as a quick one.
constexpr int ActivationTries = 20;
int g_activationTries = 0;
QPointer<QWidget> g_neverActive;

void deliverNext()
{
    g_scheduled = false;
    if (g_queue.isEmpty())
        return;
    if (const qint64 rest = g_holdUntil - QDateTime::currentMSecsSinceEpoch(); rest > 0) {
        g_scheduled = true;
        QTimer::singleShot(int(rest), qApp, &deliverNext);
        return;
    }
    g_holdUntil = 0;
    // The window system's activation is an event of its own: the key waits
    // for it in the event loop that runs (never in a loop of its own, where
    // a box that opens would wait for keys held back until that loop
    // ends), and goes where the focus is once the window is active.
    if (QWidget *window = windowToActivate(); window && window != g_neverActive) {
        if (g_activationTries < ActivationTries) {
            ++g_activationTries;
            window->activateWindow();
            g_scheduled = true;
            QTimer::singleShot(g_activationTries == 1 ? 0 : 10, qApp, &deliverNext);
            return;
        }
        g_neverActive = window;
    }
    g_activationTries = 0;
    const TQueuedKey next = g_queue.takeFirst();
    // The next key is on its way before this one is delivered: a modal
    // loop this key opens goes on with it.
    scheduleDelivery();
    if (deliverNow(next.type, next.key, next.modifiers, next.text))
        g_holdUntil = QDateTime::currentMSecsSinceEpoch() + ShortcutSettleMs;
}

void deliver(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    g_queue.append({type, key, modifiers, text});
    scheduleDelivery();
}

// A key's text as the keyboard gives it: none while Ctrl or Alt is held.
QString keyText(int vk)
{
    if (g_held & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QStringLiteral("\b");
    case VK_ESCAPE: return QString(QChar(27));
    default: break;
    }
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(g_held & Qt::ShiftModifier ? vk : vk + 32));
    if (vk >= '0' && vk <= '9')
        return QString(QChar(vk));
    return {};
}

// Flags of one PlayKeys call.
struct TPlayer
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool group = false;

    void releaseHeldModifiers()
    {
        if (group)
            return;
        if (shift)
            KeyUp(VK_SHIFT);
        if (ctrl)
            KeyUp(VK_CONTROL);
        if (alt)
            KeyUp(VK_MENU);
        shift = ctrl = alt = false;
    }
};

// The key of a letter or digit typed with the modifiers held (Alt+A,
// Ctrl+S); 0 for other characters.
int vkOfCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 'a' && u <= 'z')
        return u - 32;
    if (u >= 'A' && u <= 'Z')
        return u;
    if (u >= '0' && u <= '9')
        return u;
    return 0;
}

}  // namespace

void SetKeyErrorHandler(std::function<void(const QString &)> handler)
{
    g_errorHandler = std::move(handler);
}

namespace {

QWidget *windowToActivate()
{
    if (QApplication::activePopupWidget())
        return nullptr;
    QWidget *window = QApplication::activeModalWidget();
    // A window system activates a modal dialog when it opens: the windows
    // it blocks take no input, and its own shortcuts (its buttons'
    // mnemonics) work only while it is the active window.
    if (QWidget *active = QApplication::activeWindow(); active && (!window || active == window->window()))
        return nullptr;
    if (!window)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QMainWindow *>(top)) {
                window = top;
                break;
            }
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace

// Waits here for the window system's answer: only a script's wait calls
// it, never the delivery of a key, so played keys may arrive in here too and
// an answer to a box that runs inside it gets the keys it types.
void EnsureActiveWindow()
{
    QWidget *window = windowToActivate();
    if (!window)
        return;
    window->activateWindow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool KeysPending()
{
    return !g_queue.isEmpty();
}

QWidget *KeyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget *focus = QApplication::focusWidget();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (!focus || (focus->window() != modal && !modal->isAncestorOf(focus)))
            return modal->focusWidget() ? modal->focusWidget() : modal;
    }
    if (focus)
        return focus;
    return QApplication::activeWindow();
}

void KeyDown(int vk, int count, bool release)
{
    const int key = qtKey(vk);
    if (!key) {
        report(QStringLiteral("Tecla inválida"));
        return;
    }
    for (int i = 0; i < qMax(1, count); ++i) {
        const Qt::KeyboardModifier modifier = modifierOf(vk);
        if (modifier != Qt::NoModifier)
            g_held |= modifier;
        deliver(QEvent::KeyPress, key, g_held, keyText(vk));
        if (release)
            KeyUp(vk);
    }
}

void KeyUp(int vk)
{
    const int key = qtKey(vk);
    if (!key)
        return;
    const Qt::KeyboardModifier modifier = modifierOf(vk);
    const QString text = keyText(vk);
    if (modifier != Qt::NoModifier)
        g_held &= ~Qt::KeyboardModifiers(modifier);
    deliver(QEvent::KeyRelease, key, g_held, text);
}

int KeyNameToCode(const QString &name)
{
    for (const TSendKey &entry : SendKeyNames)
        if (name == QLatin1String(entry.Nome))
            return entry.VTecla;
    report(QStringLiteral("Tecla inválida"));
    return -1;
}

void PlayKeyWithShiftState(quint16 code, int count, bool release)
{
    const int shiftState = code >> 8;
    if (shiftState & 1)
        KeyDown(VK_SHIFT, 1, false);
    if (shiftState & 2)
        KeyDown(VK_CONTROL, 1, false);
    if (shiftState & 4)
        KeyDown(VK_MENU, 1, false);
    KeyDown(code & 0xFF, count, release);
    if (shiftState & 1)
        KeyUp(VK_SHIFT);
    if (shiftState & 2)
        KeyUp(VK_CONTROL);
    if (shiftState & 4)
        KeyUp(VK_MENU);
}

void TypeCharacter(QChar character, int count)
{
    // With Ctrl or Alt held a letter or digit is a key combination (Alt+A
    // reaches a label's "&A"); otherwise the character is typed as text.
    if (g_held & (Qt::ControlModifier | Qt::AltModifier)) {
        if (const int vk = vkOfCharacter(character)) {
            KeyDown(vk, count, true);
            return;
        }
    }
    if (!character.isPrint() && character != QLatin1Char('\t')) {
        report(QStringLiteral("Nombre de tecla inválido"));
        return;
    }
    int key = character.toUpper().unicode();
    if (const int vk = vkOfCharacter(character))
        key = qtKey(vk);
    Qt::KeyboardModifiers modifiers = g_held;
    if (character.isUpper())
        modifiers |= Qt::ShiftModifier;
    QString text(character);
    if (g_held & Qt::ShiftModifier)
        text = text.toUpper();
    for (int i = 0; i < qMax(1, count); ++i) {
        deliver(QEvent::KeyPress, key, modifiers, text);
        deliver(QEvent::KeyRelease, key, modifiers, text);
    }
}

bool PlayKeys(const QString &keys)
{
    if (keys.isEmpty())
        return false;
    TPlayer player;
    int i = 0;
    const int n = int(keys.size());
    while (i < n) {
        const QChar c = keys.at(i);
        switch (c.unicode()) {
        case '+':
            KeyDown(VK_SHIFT, 1, false);
            player.shift = true;
            ++i;
            break;
        case '^':
            KeyDown(VK_CONTROL, 1, false);
            player.ctrl = true;
            ++i;
            break;
        case '%':
            KeyDown(VK_MENU, 1, false);
            player.alt = true;
            ++i;
            break;
        case '(':
            player.group = true;
            ++i;
            break;
        case ')':
            player.group = false;
            player.releaseHeldModifiers();
            ++i;
            break;
        case '~':
            KeyDown(VK_RETURN, 1, true);
            player.releaseHeldModifiers();
            ++i;
            break;
        case '{': {
            int count = 1;
            if (i + 1 < n && keys.at(i + 1) == QLatin1Char('{')) {
                // "{{}": an opening brace.
                TypeCharacter(QLatin1Char('{'), 1);
                player.releaseHeldModifiers();
                i += 3;
                break;
            }
            ++i;
            QString name;
            bool closed = false;
            while (i < n) {
                const QChar d = keys.at(i++);
                if (d == QLatin1Char('}')) {
                    closed = true;
                    break;
                }
                if (name.size() < 20)
                    name += (d >= QLatin1Char('a') && d <= QLatin1Char('z')) ? d.toUpper() : d;
            }
            if (!closed) {
                report(QStringLiteral("No Close"));
                return false;
            }
            if (i < n && keys.at(i) == QLatin1Char('}')) {
                // A doubled closing brace: a closing brace, the name unplayed.
                TypeCharacter(QLatin1Char('}'), 1);
                player.releaseHeldModifiers();
                ++i;
                break;
            }
            const int blank = int(name.indexOf(QLatin1Char(' ')));
            if (blank >= 0) {
                bool ok = false;
                count = name.mid(blank + 1).toInt(&ok);
                if (!ok) {
                    report(QStringLiteral("'%1' is not a valid repeat count").arg(name.mid(blank + 1)));
                    player.releaseHeldModifiers();
                    break;
                }
                name = name.left(blank);
            }
            if (name.size() == 1) {
                TypeCharacter(name.at(0), count);
                player.releaseHeldModifiers();
            } else {
                const int code = KeyNameToCode(name);
                if (code != -1) {
                    PlayKeyWithShiftState(quint16(code), count, true);
                    player.releaseHeldModifiers();
                }
            }
            break;
        }
        default:
            TypeCharacter(c, 1);
            player.releaseHeldModifiers();
            ++i;
            break;
        }
    }
    player.group = false;
    player.releaseHeldModifiers();
    return true;
}

Qt::KeyboardModifiers HeldModifiers()
{
    return g_held;
}
