#pragma once
// The PHP personality's commands: name, caption, keys, hint, tag, list and
// kind of every action of its two action lists. Where a command goes in
// the menus and tool bars is the personality's (MergeMenus,
// CreateDesignToolbars); which ones have work is decided when it binds
// them.

#include <QList>

enum TPHPCommandFlag : unsigned {
    pcfExtraList = 1u << 0,   // in ExtraActionList (else ActionList)
    pcfMenuHeader = 1u << 1,  // heads a menu or submenu: opens it, does nothing itself
    pcfAutoCheck = 1u << 2,   // a check item that checks itself when chosen
};

struct TPHPCommandDef
{
    const char *name;
    const char *caption;
    const char *shortcut;  // portable key text, "" for none
    const char *hint;
    const char *category;
    int tag;
    unsigned flags;
};

const QList<TPHPCommandDef> &PHPCommandTable();
