#include "selftest/uInspectorSteps.h"

#include "selftest/uAutoTest.h"
#include "selftest/uIDETestPrimitives.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>

// The object inspector's content, found by its widgets' names.
QWidget *InspectorFrame()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *widget : widgets)
        if (widget->objectName() == QLatin1String("ObjectInspectorFrm"))
            return widget;
    return nullptr;
}

// The grid of the inspector's active page.
QTreeWidget *InspectorActiveList()
{
    QWidget *frame = InspectorFrame();
    auto *pages = frame ? frame->findChild<QStackedWidget *>(QStringLiteral("pcPropertyTypes")) : nullptr;
    return pages ? qobject_cast<QTreeWidget *>(pages->currentWidget()) : nullptr;
}

// Shows the inspector's page (0 properties, 1 events, 2 JavaScript events)
// as a click on its tab does.
bool SetInspectorPage(int index)
{
    QWidget *frame = InspectorFrame();
    auto *tabs = frame ? frame->findChild<QTabBar *>(QStringLiteral("tsPropertyTypes")) : nullptr;
    if (!tabs || index >= tabs->count())
        return false;
    tabs->setCurrentIndex(index);
    auto *pages = frame->findChild<QStackedWidget *>(QStringLiteral("pcPropertyTypes"));
    WaitFor([pages, index] { return !pages || pages->currentIndex() == index; }, 2000);
    return true;
}

// The point in the value cell of the row of that name in the active grid
// (scrolled into view, within the shown part of the cell), relative to the
// grid's viewport; the inspector's rows differ with the library, so the
// tests find them by name rather than by a fixed position. Null when the
// grid has no such row.
QPoint InspectorValuePoint(QTreeWidget *list, const QString &row)
{
    if (!list)
        return {};
    const QList<QTreeWidgetItem *> found = list->findItems(row, Qt::MatchFixedString | Qt::MatchRecursive, 0);
    if (found.isEmpty())
        return {};
    list->scrollToItem(found.first());
    const QRect cell = list->visualItemRect(found.first());
    // Within the part of the value cell the grid shows: a narrow inspector
    // cuts the column off at its right edge.
    const int left = list->columnViewportPosition(1);
    const int right = qMin(left + list->columnWidth(1), list->viewport()->width());
    const int x = left + qMin(50, qMax(1, (right - left) / 2));
    return {x, cell.center().y()};
}

// Moves the mouse onto the value of the named row of the active grid;
// false (and a failed check) when there is none.
bool PointAtInspectorRow(const QString &row, const QString &message)
{
    QTreeWidget *list = InspectorActiveList();
    const QPoint at = InspectorValuePoint(list, row);
    Check(!at.isNull(), message + QStringLiteral(": the object inspector has no row ") + row);
    if (at.isNull())
        return false;
    MoveMouseToControl(list->viewport(), at.x(), at.y());
    return true;
}


QPoint InspectorEllipsisPoint(QTreeWidget *list, const QString &row)
{
    const QPoint value = InspectorValuePoint(list, row);
    if (value.isNull())
        return {};
    // The button stands at the right end of the value the grid shows.
    const int left = list->columnViewportPosition(1);
    const int right = qMin(left + list->columnWidth(1), list->viewport()->width());
    return {right - 6, value.y()};
}

bool PointAtInspectorEllipsis(const QString &row, const QString &message)
{
    QTreeWidget *list = InspectorActiveList();
    const QPoint at = InspectorEllipsisPoint(list, row);
    Check(!at.isNull(), message + QStringLiteral(": the object inspector has no row ") + row);
    if (at.isNull())
        return false;
    MoveMouseToControl(list->viewport(), at.x(), at.y());
    return true;
}
