#pragma once
// Menus chosen as a user chooses them: the program's menu bar and menus
// are asked where an entry is, and the clicks go through the X server.

#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

namespace xserver {

// Clicks the entries of a path through the window's menu bar, ending with
// the last one ({"View", "Desktops", "Default Layout"}); entries are
// compared without their '&'. Answers whether every entry was found and
// clicked; why names the entry that was not.
bool chooseMenu(QWidget *window, const QStringList &path, QString *why = nullptr);
// The same from a menu already shown (a context menu).
bool chooseFromMenu(QMenu *menu, const QStringList &path, QString *why = nullptr);

}  // namespace xserver
