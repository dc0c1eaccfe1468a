#pragma once
// The hub's memory of the user's work: the reopen lists, the navigation
// history and the named desktops, kept together by the hub (TIDEIntf) and
// reached through its operations of the same names.

#include "shell/uBrowseHistory.h"
#include "shell/uDesktops.h"
#include "shell/uReopenLists.h"

#include <QPointer>
#include <functional>

class QAction;

struct TIDEDesktopParts
{
    TReopenLists Reopen;
    TBrowseHistory Browse;
    TDesktops Desktops;
    // The Save Desktop item of View > Desktops, before which the saved
    // desktops are listed (absent until the menus exist).
    std::function<QAction *()> SaveDesktopMenuItem;
    // Resets the tool bars when the build number changed (run first when
    // the user folder is prepared).
    std::function<void()> ResetToolbarsOnNewBuild;
};
