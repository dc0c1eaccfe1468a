#pragma once
// The hub's memory of the user's work: the reopen lists, the navigation
// history and the named desktops, kept together by the hub (TIDEIntf) and
// reached through its operations of the same names.

#include "shell/mainwindow/uBrowseHistory.h"
#include "shell/mainwindow/uDesktops.h"
#include "shell/hub/uReopenLists.h"


class TActionClientItem;

struct TIDEDesktopParts
{
    TReopenLists Reopen;
    TBrowseHistory Browse;
    TDesktops Desktops;
};

// Shows the changed sub-items of a menu item: an open or shown menu is
// refilled at once, a bar not yet shown is rebuilt when it next shows.
void RefreshItemMenu(TActionClientItem *item);
