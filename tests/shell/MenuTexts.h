#pragma once
// What a test compares of a menu or tool bar: its items as a list of texts,
// a separator as "-".

#include "shell/menus/ActionBands.h"

#include <QStringList>

// The captions a user sees, accelerator marks included.
inline QStringList menuCaptions(const TActionClientItem &menu)
{
    QStringList list;
    for (const TActionClientItem *item : menu.Items())
        list.append(item->IsSeparator() ? QStringLiteral("-") : item->DisplayCaption());
    return list;
}

// An item by its action's name (its caption when it has no action).
inline QString itemName(const TActionClientItem &item)
{
    if (item.IsSeparator())
        return QStringLiteral("-");
    return item.Action() ? item.Action()->Name() : item.Caption();
}
