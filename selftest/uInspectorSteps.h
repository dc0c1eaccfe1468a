#pragma once
// Steps on the Object Inspector as a user takes them: its pages chosen by
// their tabs, its rows found by name and pointed at with the mouse.

#include <QPoint>
#include <QString>

class QTreeWidget;
class QWidget;

// The object inspector's content, found by its widgets' names (null when
// there is none).
QWidget *InspectorFrame();
// The grid of the inspector's active page.
QTreeWidget *InspectorActiveList();
// Shows the inspector's page (0 properties, 1 events, 2 JavaScript events)
// as a click on its tab does; false when it has no such page.
bool SetInspectorPage(int index);
// The point in the value cell of the row of that name in the grid
// (scrolled into view), relative to the grid's viewport; the inspector's
// rows differ with the library, so the tests find them by name rather than
// by a fixed position. Null when the grid has no such row.
QPoint InspectorValuePoint(QTreeWidget *list, const QString &row);
// Moves the mouse onto the value of the named row of the active grid;
// false (and a failed check under message) when there is none.
bool PointAtInspectorRow(const QString &row, const QString &message);
// The point on the "..." button the named row shows at the right end of
// its value while it is the current row (relative to the grid's viewport);
// null when the grid has no such row.
QPoint InspectorEllipsisPoint(QTreeWidget *list, const QString &row);
// Moves the mouse onto the place of the named row's "..." button in the
// active grid; false (and a failed check under message) when there is no
// such row.
bool PointAtInspectorEllipsis(const QString &row, const QString &message);
