#pragma once
// The hub's registries of the New gallery and of IDE Insight (operations of
// TIDEIntf, implemented in uIDERegistrations.cpp).
//
// - Gallery items in registration order, with their 32x32 and 16x16
//   pictures (a missing icon file: the type icon of the item's file kind,
//   else a plain document), and the category and item chosen last.
// - The IDE Insight catalogue: categories sorted by name without regard to
//   case, each with its entries sorted by caption; the categories switched
//   on, in the order they first appeared. The hub owns every entry.

#include <QList>
#include <QString>

class TIDEInsightItem;

struct TInsightCategory
{
    QString Name;
    // Sorted by caption, ignoring case; duplicates kept.
    QList<TIDEInsightItem *> Items;
};
