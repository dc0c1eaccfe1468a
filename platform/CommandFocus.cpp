/*
 * Remembers the control that had the focus before a menu bar took it, so that commands can still
 * act on it. FollowCommandFocus connects focusChanged once per application object, and
 * CommandFocusWidget reads what it recorded.
 */
#include "platform/CommandFocus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// The control a menu bar took the focus from; cleared when the focus goes
// to any other control.
QPointer<QWidget> g_focusBeforeMenuBar;
bool g_following = false;

bool isMenu(const QWidget *widget)
{
    return qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QMenu *>(widget);
}

void focusChanged(QWidget *old, QWidget *now)
{
    if (qobject_cast<QMenuBar *>(now)) {
        if (old && !isMenu(old))
            g_focusBeforeMenuBar = old;
    } else if (now) {
        // A null now, as when the program loses the focus, gets here neither way and keeps the
        // remembered control.
        g_focusBeforeMenuBar = nullptr;
    }
}

}  // namespace

void FollowCommandFocus()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (g_following || !app)
        return;
    g_following = true;
    QObject::connect(app, &QApplication::focusChanged, app, &focusChanged);
    // Lets a later application object be connected afresh.
    QObject::connect(app, &QObject::destroyed, [] { g_following = false; });
}

QWidget *CommandFocusWidget()
{
    FollowCommandFocus();
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QMenuBar *>(focus) && g_focusBeforeMenuBar && g_focusBeforeMenuBar->isVisible())
        return g_focusBeforeMenuBar;
    return focus;
}
