#pragma once
// A tool window a part of the IDE registers on the hub (TIDEIntf::
// RegisterToolWindow): its name, how it is made, its place in the default
// layout and the View commands that show it. The main window makes every
// registered window when it builds its tool windows and docks them by the
// specs; nothing in the shell lists another part's windows.
//
// The orders and places are part of the saved desktops (a desktop stores
// windows by name and restores them into the docks the layout made), so a
// window keeps its ranks once it has them.

#include "widgets/uThemingSupport.h"

#include <QString>
#include <QStringList>
#include <functional>

class QDockWidget;
class QMainWindow;

// Where a window goes in the default layout: the two halves of each side
// (the bottom half split off under the top one) and the bottom panel.
enum class TDockSlot { LeftTop, LeftBottom, RightTop, RightBottom, Bottom };

struct TToolWindowSpec
{
    // The object name (desktops store it) and the caption of a plain window.
    QString Name;
    QString Caption;
    // The theme's caption of the window, when the theme gives one.
    QString (TThemeSupport::*ThemedTitle)() const = nullptr;
    // Makes the window with its content on the main window; empty: a plain
    // tool window the owner fills later.
    std::function<QDockWidget *(QMainWindow *mainForm)> Factory;
    // The window's turn when the tool windows are made and when they are
    // freed at exit.
    int CreationRank = 0;
    int FreeRank = 0;
    // The slot and the window's place in it: the first is docked, the others
    // join it as tabs in their order.
    TDockSlot Slot = TDockSlot::Bottom;
    int SlotRank = 0;
    // Windows brought to the front of their tab group, in this order after
    // all were shown (0: not brought forward).
    int RaiseRank = 0;
    bool HiddenAtFirst = false;
    // The depth of the window's side (height of the bottom panel, width of a
    // side panel), set through this window; 0: none.
    int Extent = 0;
    // The window's share of its side's height against the other half's
    // window of that side (0: none).
    int Share = 0;
    // The commands that show the window; with ShowWithGroup its tab group
    // is shown with it.
    QStringList ViewCommands;
    bool ShowWithGroup = false;
};
