/*
 * Follows a path of menu entries by asking Qt where each one lies and sending the pointer there
 * through the X server. chooseMenu finds the bar, opens its first title and gives the rest of the
 * path to chooseFromMenu, which opens submenus and clicks the last entry. Each stage is polled,
 * because menus appear only as the event loop runs.
 */
#include "tests/xserver/XMenus.h"

#include "tests/xserver/XInput.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

constexpr int MenuTimeoutMs = 10000;

QString plain(QString text)
{
    // "&File" becomes "File". Every '&' goes, so a path must not contain one.
    return text.remove(u'&').trimmed();
}

QAction *entryOf(const QList<QAction *> &actions, const QString &text)
{
    // The match is exact, case included, and the first visible one wins.
    for (QAction *action : actions)
        if (action->isVisible() && !action->isSeparator() && plain(action->text()) == text)
            return action;
    return nullptr;
}

bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

}  // namespace

namespace xserver {

bool chooseFromMenu(QMenu *menu, const QStringList &path, QString *why)
{
    for (int i = 0; i < path.size(); ++i) {
        if (!menu || !QTest::qWaitFor([menu] { return menu->isVisible(); }, MenuTimeoutMs))
            return fail(why, QStringLiteral("the menu holding \"%1\" did not show").arg(path[i]));
        QAction *entry = nullptr;
        // A menu may fill itself as it shows.
        if (!QTest::qWaitFor([&] { return (entry = entryOf(menu->actions(), path[i])) != nullptr; }, MenuTimeoutMs))
            return fail(why, QStringLiteral("no entry \"%1\" in the menu").arg(path[i]));
        if (!QTest::qWaitFor([entry] { return entry->isEnabled(); }, MenuTimeoutMs))
            return fail(why, QStringLiteral("the entry \"%1\" stays disabled").arg(path[i]));
        // Read after the waits, since a menu that fills itself may move its entries.
        const QRect place = menu->actionGeometry(entry);
        if (i + 1 < path.size()) {
            // A submenu opens when the pointer rests on its entry.
            waitUntilShownAt(menu, menu->mapToGlobal(place.center()));
            movePointer(menu->mapToGlobal(place.center()));
            // If a second of hovering does not open the submenu, a click does. The next turn of
            // the loop waits for it and reports a missing one.
            if (!QTest::qWaitFor([entry] { return entry->menu() && entry->menu()->isVisible(); }, 1000))
                click(menu, place.center());
            menu = entry->menu();
        } else {
            click(menu, place.center());
        }
    }
    return true;
}

bool chooseMenu(QWidget *window, const QStringList &path, QString *why)
{
    if (path.isEmpty())
        return true;
    // The window's own bar that holds the first entry (a view inside the
    // window may have a bar of its own).
    QMenuBar *bar = nullptr;
    QAction *title = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            for (QMenuBar *candidate : window->findChildren<QMenuBar *>())
                if (candidate->isVisible() && candidate->window() == window->window())
                    if (QAction *entry = entryOf(candidate->actions(), path.first())) {
                        bar = candidate;
                        title = entry;
                    }
            return bar != nullptr;
        },
        MenuTimeoutMs);
    if (!found)
        return fail(why, QStringLiteral("no \"%1\" in a menu bar of the window").arg(path.first()));
    click(bar, bar->actionGeometry(title).center());
    if (!title->menu() || !QTest::qWaitFor([title] { return title->menu()->isVisible(); }, MenuTimeoutMs))
        return fail(why, QStringLiteral("the menu \"%1\" did not open").arg(path.first()));
    // With a path of one entry the rest is empty, so the answer is true and the menu stays open.
    return chooseFromMenu(title->menu(), path.mid(1), why);
}

}  // namespace xserver
