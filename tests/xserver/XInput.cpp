/*
 * Turns clicks, drags and text into XTest events on the session's display. Calls on a widget work
 * out a screen point, wait until the server and Qt agree on the window there, then move the
 * pointer and send the button. Keys and text pass through keycodeFor, which may alter the server's
 * keyboard map. The input calls end with XSync, so the server has handled the requests, but the
 * program sees the events only when its event loop runs. TMouseLog records that receiving side.
 */
#include "tests/xserver/XInput.h"

#include "tests/xserver/XSession.h"
#include "tests/xserver/XWindows.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

Display *display()
{
    // qFatal ends the process, so callers use the result without a null check.
    Display *d = xserver::connection();
    if (!d)
        qFatal("the X-server test set's input needs its display (tests/xserver)");
    return d;
}

unsigned buttonNumber(Qt::MouseButton button)
{
    // X counts the buttons left 1, middle 2, right 3, which is not the order of Qt's values.
    switch (button) {
    case Qt::RightButton:
        return 3;
    case Qt::MiddleButton:
        return 2;
    default:
        return 1;
    }
}

// The keysym of a key of Qt's that is not a character.
KeySym specialKeysym(int key)
{
    // Backtab shares Tab's keysym; keys() adds the Shift that tells them apart.
    static const QHash<int, KeySym> table = {
        {Qt::Key_Escape, XK_Escape},       {Qt::Key_Tab, XK_Tab},           {Qt::Key_Backtab, XK_Tab},
        {Qt::Key_Backspace, XK_BackSpace}, {Qt::Key_Return, XK_Return},     {Qt::Key_Enter, XK_KP_Enter},
        {Qt::Key_Insert, XK_Insert},       {Qt::Key_Delete, XK_Delete},     {Qt::Key_Pause, XK_Pause},
        {Qt::Key_Print, XK_Print},         {Qt::Key_Home, XK_Home},         {Qt::Key_End, XK_End},
        {Qt::Key_Left, XK_Left},           {Qt::Key_Up, XK_Up},             {Qt::Key_Right, XK_Right},
        {Qt::Key_Down, XK_Down},           {Qt::Key_PageUp, XK_Page_Up},    {Qt::Key_PageDown, XK_Page_Down},
        {Qt::Key_Shift, XK_Shift_L},       {Qt::Key_Control, XK_Control_L}, {Qt::Key_Alt, XK_Alt_L},
        {Qt::Key_Meta, XK_Super_L},        {Qt::Key_Menu, XK_Menu},         {Qt::Key_Space, XK_space},
    };
    // Function key keysyms are consecutive: F4 is XK_F1 + 3.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    // NoSymbol tells keys() to treat the key as a character.
    return table.value(key, NoSymbol);
}

// The keysym of a character.
KeySym charKeysym(char32_t c)
{
    if (c == U'\n' || c == U'\r')
        return XK_Return;
    if (c == U'\t')
        return XK_Tab;
    // Latin-1 keysyms equal their code points: U+00E9 is 0xe9.
    if (c < 0x100)
        return KeySym(c);
    // Other characters use X's Unicode range: the euro sign U+20AC becomes 0x010020ac.
    return KeySym(0x01000000 | c);
}

// The keycode that gives a keysym, and whether Shift is needed for it.
// A keysym the keyboard map lacks is put on a keycode no key uses.
KeyCode keycodeFor(KeySym sym, bool *shift)
{
    Display *d = display();
    *shift = false;
    KeyCode code = XKeysymToKeycode(d, sym);
    if (code != 0) {
        // Shift is needed only when the key's plain level lacks the keysym and its shifted level
        // has it, as for 'A' on the 'a' key.
        if (XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym)
            *shift = true;
        return code;
    }
    int low = 0, high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perCode = 0;
    KeySym *map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &perCode);
    // Searches from the top code down. The map holds perCode entries for each code, counted from
    // low: with low 8 and perCode 7, code 10 owns entries 14 to 20, and it is free only if all of
    // them are NoSymbol.
    for (int c = high; c >= low && !code; --c) {
        bool unused = true;
        for (int i = 0; i < perCode; ++i)
            unused = unused && map[(c - low) * perCode + i] == NoSymbol;
        if (unused)
            code = KeyCode(c);
    }
    XFree(map);
    if (!code)
        qFatal("no free key code for keysym 0x%lx", sym);
    // The keysym goes into both the plain and the shifted column, so shift can stay false. The new
    // mapping is left in the server.
    KeySym both[2] = {sym, sym};
    XChangeKeyboardMapping(d, code, 2, both, 1);
    XSync(d, False);
    return code;
}

void sendKey(KeyCode code, bool down)
{
    // There is no XSync here: requests on one connection keep their order, and the callers sync
    // once after the last key. CurrentTime is 0, which XTest reads as no delay.
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
}

void sendButton(Qt::MouseButton button, bool down)
{
    XTestFakeButtonEvent(display(), buttonNumber(button), down ? True : False, CurrentTime);
    XSync(display(), False);
}

QPoint middleOr(QWidget *widget, const QPoint &local)
{
    // The point (-1,-1) means "none given". The middle of a 100 by 20 widget is (49,9).
    const QPoint at = local == QPoint(-1, -1) ? widget->rect().center() : local;
    return widget->mapToGlobal(at);
}

// Whether the server shows the widget's window at the point, where the
// program has it: the window is where the program last heard it is, and
// no other window lies over the point.
bool shownAt(QWidget *widget, const QPoint &global, QString *why)
{
    const QWidget *top = widget->window();
    const QWindow *handle = top->windowHandle();
    if (!handle || !top->isVisible()) {
        *why = QStringLiteral("the window is not shown");
        return false;
    }
    const Window id = Window(handle->winId());
    // Both positions leave out the window manager's frame, so they must match exactly; a
    // difference means a move one side has not yet heard of.
    const std::optional<QPoint> origin = xserver::insideOrigin(id);
    const QPoint expected = top->geometry().topLeft();
    if (!origin || *origin != expected) {
        *why = QStringLiteral("the server has the window at %1,%2, the program at %3,%4")
                   .arg(origin ? origin->x() : -1)
                   .arg(origin ? origin->y() : -1)
                   .arg(expected.x())
                   .arg(expected.y());
        return false;
    }
    // The window may stand anywhere in the chain, so membership is tested. When it is missing, the
    // first entry is reported, or 0 for an empty chain.
    const QList<unsigned long> chain = xserver::windowsAt(global);
    if (!chain.contains(id)) {
        *why = QStringLiteral("another window (0x%1) lies at %2,%3")
                   .arg(chain.isEmpty() ? 0UL : chain.first(), 0, 16)
                   .arg(global.x())
                   .arg(global.y());
        return false;
    }
    return true;
}

}  // namespace

namespace xserver {

void movePointer(const QPoint &global)
{
    // Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    XSync(display(), False);
}

void pressButton(Qt::MouseButton button)
{
    sendButton(button, true);
}

void releaseButton(Qt::MouseButton button)
{
    sendButton(button, false);
}

void click(const QPoint &global, Qt::MouseButton button)
{
    // The server gives a button event to the window under the pointer, so the move comes first.
    movePointer(global);
    sendButton(button, true);
    sendButton(button, false);
}

bool waitUntilShownAt(QWidget *widget, const QPoint &global, int timeoutMs)
{
    QString why;
    // The wait runs the event loop, in which the widget may be deleted; the QPointer then turns
    // null and the test fails instead of touching freed memory.
    const QPointer<QWidget> alive(widget);
    if (QTest::qWaitFor([&] { return alive && shownAt(alive, global, &why); }, timeoutMs))
        return true;
    qWarning().noquote() << "click on" << (alive ? ancestry(alive) : QStringLiteral("a widget gone")) << "at"
                         << global << "while the server shows it elsewhere:" << why;
    return false;
}

void click(QWidget *widget, const QPoint &local, Qt::MouseButton button)
{
    const QPoint at = middleOr(widget, local);
    // The answer is not used: after a timeout the warning is out and the click is sent all the
    // same.
    waitUntilShownAt(widget, at);
    click(at, button);
}

void doubleClick(QWidget *widget, const QPoint &local)
{
    const QPoint at = middleOr(widget, local);
    waitUntilShownAt(widget, at);
    // The clicks follow each other at one spot without a pause, so that Qt joins them into a
    // double click.
    click(at);
    click(at);
}

bool clickToFocus(QWidget *widget, int timeoutMs)
{
    click(widget);
    return QTest::qWaitFor(
        [widget] {
            QWidget *focus = QApplication::focusWidget();
            // Focus on an inner widget counts too, as a compound widget may pass it to a child.
            return widget->isActiveWindow() && focus && (focus == widget || widget->isAncestorOf(focus));
        },
        timeoutMs);
}

void drag(const QPoint &from, const QPoint &to)
{
    movePointer(from);
    pressButton();
    // In steps, so that the program sees the move start near the press.
    const int steps = 8;
    // Multiplying before dividing keeps the steps even and the end exact: over 100 pixels the
    // pointer goes to 13, 25, 38 and so on up to 100.
    for (int i = 1; i <= steps; ++i)
        movePointer(from + (to - from) * i / steps);
    releaseButton();
}

void keys(const QKeySequence &chord)
{
    if (chord.isEmpty())
        return;
    const QKeyCombination combination = chord[0];
    const int key = combination.key();
    KeySym sym = specialKeysym(key);
    if (sym == NoSymbol) {
        // A letter is its small letter's key; Shift is named when meant.
        sym = key >= Qt::Key_A && key <= Qt::Key_Z ? KeySym(key - Qt::Key_A + 'a') : charKeysym(char32_t(key));
    }
    bool shift = false;
    const KeyCode code = keycodeFor(sym, &shift);
    Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // Shift is added when the keyboard map needs it for the character, even if the chord does not
    // name it.
    if (shift || key == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    // Modifiers go down in table order and come up in reverse. Ctrl+Shift+S sends Control down,
    // Shift down, s down, s up, Shift up, Control up.
    QList<KeyCode> held;
    for (const auto &[modifier, modifierSym] :
         {std::pair{Qt::ControlModifier, KeySym(XK_Control_L)}, std::pair{Qt::AltModifier, KeySym(XK_Alt_L)},
          std::pair{Qt::ShiftModifier, KeySym(XK_Shift_L)}, std::pair{Qt::MetaModifier, KeySym(XK_Super_L)}}) {
        if (modifiers & modifier) {
            bool unused = false;
            held << keycodeFor(modifierSym, &unused);
            sendKey(held.last(), true);
        }
    }
    sendKey(code, true);
    sendKey(code, false);
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        sendKey(*it, false);
    XSync(display(), False);
}

void typeText(const QString &text)
{
    bool unused = false;
    const KeyCode shiftCode = keycodeFor(XK_Shift_L, &unused);
    // UCS-4 keeps a character outside the basic plane as one item, where UTF-16 would give two
    // surrogates with no key of their own.
    for (char32_t c : text.toUcs4()) {
        bool shift = false;
        const KeyCode code = keycodeFor(charKeysym(c), &shift);
        // Shift is held for single characters: "aB" sends a down and up, then Shift down, b down
        // and up, Shift up.
        if (shift)
            sendKey(shiftCode, true);
        sendKey(code, true);
        sendKey(code, false);
        if (shift)
            sendKey(shiftCode, false);
    }
    XSync(display(), False);
}

TMouseLog::TMouseLog()
{
    // A filter on the application object sees the events of every object in its thread, whichever
    // window they reach.
    qApp->installEventFilter(this);
}

TMouseLog::~TMouseLog()
{
    qApp->removeEventFilter(this);
}

void TMouseLog::Note(const QString &line)
{
    FLines << line;
}

bool TMouseLog::eventFilter(QObject *watched, QEvent *event)
{
    QString kind;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        kind = QStringLiteral("press");
        break;
    case QEvent::MouseButtonRelease:
        kind = QStringLiteral("release");
        break;
    case QEvent::MouseButtonDblClick:
        kind = QStringLiteral("double click");
        break;
    default:
        return false;
    }
    const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    // Qt hands a mouse event to the window first and then to a widget, so one press can appear on
    // several lines.
    const QString receiver = watched->isWidgetType() ? describeWidget(static_cast<QWidget *>(watched))
                                                     : QStringLiteral("window %1").arg(watched->objectName());
    Note(QStringLiteral("%1%2 at %3,%4 to %5 (buttons %6, modal %7, popup %8, grabber %9)")
             .arg(kind, event->spontaneous() ? QString() : QStringLiteral(" (sent)"))
             .arg(global.x())
             .arg(global.y())
             .arg(receiver)
             .arg(int(QGuiApplication::mouseButtons()))
             .arg(describeWidget(QApplication::activeModalWidget()), describeWidget(QApplication::activePopupWidget()),
                  describeWidget(QWidget::mouseGrabber())));
    // False lets the event travel on; the log only watches.
    return false;
}

QString ancestry(const QWidget *widget)
{
    QStringList places;
    // The walk follows parents across window borders, so a dialog's line goes on to the widget
    // that owns it, innermost first.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QPoint at = w->mapToGlobal(QPoint());
        QString place =
            QStringLiteral("%1 %2,%3 %4x%5").arg(describeWidget(w)).arg(at.x()).arg(at.y()).arg(w->width()).arg(w->height());
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w))
            place += QStringLiteral(" scrolled %1,%2")
                         .arg(area->horizontalScrollBar()->value())
                         .arg(area->verticalScrollBar()->value());
        places << place;
    }
    return places.join(QStringLiteral(" < "));
}

QString describeWidget(const QWidget *widget)
{
    // Null is accepted, so results such as activePopupWidget() can be passed in directly.
    if (!widget)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 '%2'").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

}  // namespace xserver
