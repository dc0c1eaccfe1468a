/*
 * Shows a list of watches as a tree of names, values and types, nested children included. Rebuild
 * discards the items and addRows makes them anew, so what must outlast a rebuild, the expanded and
 * the unchecked rows, is kept as paths in FExpanded and FUnchecked. FBuilding mutes the expand,
 * collapse and change handlers meanwhile. User edits go the other way: the change handler updates
 * the watch or calls OnRename, then queues a Rebuild.
 */
#include "debugger/uWatchFrame.h"

#include "debugger/uDebuggerControl.h"

#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/models/uWatches.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Each item carries a bare pointer to its watch and the path that identifies its row across
// rebuilds. The pointer does not keep the watch alive.
constexpr int WatchRole = Qt::UserRole + 1;
constexpr int PathRole = Qt::UserRole + 2;
}  // namespace

bool DebugSessionRunning()
{
    TIDEIntf *hub = IDEIntf();
    return hub && hub->DebugSession() && hub->DebugSession()->IsDebugging();
}

// Without a debug session the text comes back unchanged.
QString ConvertWatchValue(const QString &text)
{
    TIDEIntf *hub = IDEIntf();
    if (text.isEmpty() || !hub || !hub->DebugSession())
        return text;
    return hub->DebugSession()->ConvertWatchValue(text);
}

TWatchFrame::TWatchFrame(QWidget *owner) : TTabbedToolFrame(owner)
{
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("vstWatches"));
    FTree->setColumnCount(3);
    FTree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Type")});
    FTree->setColumnWidth(0, 100);
    FTree->setColumnWidth(1, 200);
    FTree->setColumnWidth(2, 500);
    // Connected after the starting widths are set, so those do not count as the user's.
    // FFittingNames excludes the frame's own fitting in the same way.
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (section == 0 && !FFittingNames)
            FUserSizedNames = true;
    });
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (FBuilding)
            return;
        // Remembered before any deeper read, so that addRows can expand the row again once its
        // children exist.
        FExpanded.insert(pathOf(item));
        fitNameColumnLater();
        // Children the session has not sent: the views are read again one
        // level deeper, and the row comes back expanded.
        TWatch *watch = WatchOf(item);
        if (watch && watch->HasMore && (!watch->Children() || watch->Children()->Count() == 0)) {
            // A top-level row asks for level 1, its child for level 2, and so on down.
            int level = 1;
            for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                ++level;
            if (TDebuggerControl *control = DebuggerControl())
                control->ReadDeeper(level);
        }
    });
    connect(FTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (!FBuilding)
            FExpanded.remove(pathOf(item));
    });
    connect(FTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (FBuilding || column != 0 || item->parent() || !FCheckSupport)
            return;
        TWatch *watch = WatchOf(item);
        if (!watch)
            return;
        // The same signal reports a renamed row and a clicked check box; a text that differs from
        // the shown name means a rename. An empty name is not passed on, and the rebuild puts the
        // old one back.
        if (item->text(0) != NameText(watch, false)) {
            const QString text = item->text(0).trimmed();
            if (OnRename && !text.isEmpty())
                OnRename(watch, text);
            QMetaObject::invokeMethod(this, &TWatchFrame::Rebuild, Qt::QueuedConnection);
            return;
        }
        const bool enabled = item->checkState(0) == Qt::Checked;
        // Other changes to the name column also arrive here; only a real switch of the check state
        // goes on.
        if (watch->Enabled == enabled)
            return;
        watch->Enabled = enabled;
        if (enabled)
            FUnchecked.remove(pathOf(item));
        else
            FUnchecked.insert(pathOf(item));
        // Not while the item that reports the change is still busy.
        QMetaObject::invokeMethod(this, &TWatchFrame::Rebuild, Qt::QueuedConnection);
    });
}

TWatch *TWatchFrame::WatchOf(QTreeWidgetItem *item) const
{
    return item ? static_cast<TWatch *>(item->data(0, WatchRole).value<void *>()) : nullptr;
}

QString TWatchFrame::pathOf(QTreeWidgetItem *item) const
{
    return item ? item->data(0, PathRole).toString() : QString();
}

void TWatchFrame::SetWatchList(TWatches *list)
{
    FShownList = list;
    // Dropping the list also forgets the expanded and unchecked rows. Passing another list keeps
    // them, so rows with the same paths get their state back.
    if (!list) {
        FExpanded.clear();
        FUnchecked.clear();
    }
    Rebuild();
}

// A full name with an arrow gives way to the short one: "$a->b" with the name "b" shows as "b". A
// child of an array shows its short name in brackets, such as "[0]".
QString TWatchFrame::NameText(const TWatch *watch, bool childOfArray)
{
    QString name = watch->FullName.isEmpty() || watch->FullName.contains(QLatin1String("->")) ? watch->Name
                                                                                              : watch->FullName;
    if (childOfArray)
        name = QLatin1Char('[') + watch->Name + QLatin1Char(']');
    return name.replace(QLatin1String("&apos;"), QLatin1String("'"));
}

// The first matching case wins, so a disabled watch says so even without a running session, and a
// chosen display format goes before the quotes put around strings. The placeholder texts pass
// through ConvertWatchValue too.
QString TWatchFrame::ValueText(const TWatch *watch, bool enabled)
{
    QString text;
    if (!enabled)
        text = QStringLiteral("<disabled>");
    else if (!DebugSessionRunning())
        text = QStringLiteral("[process not accessible]");
    else if (!watch->Valid)
        text = QStringLiteral("E2003 Undeclared identifier: '%1'").arg(watch->FullName);
    else if (watch->DisplayFormat != wdfDefault)
        text = watch->GetFormattedValue(watch->DisplayFormat);
    else if (watch->TypeName == QLatin1String("string"))
        text = QStringLiteral("'%1'").arg(watch->Value);
    else
        text = watch->Value;
    return ConvertWatchValue(text);
}

QString TWatchFrame::TypeText(const TWatch *watch, bool enabled)
{
    if (!enabled || !DebugSessionRunning() || !watch->Valid)
        return QString();
    return ConvertWatchValue(watch->TypeName);
}

void TWatchFrame::Rebuild()
{
    // Filling the items and expanding them emits the same signals as the user's actions. Without
    // this flag a rebuild would be taken for edits and could queue itself again.
    FBuilding = true;
    FTree->clear();
    if (FShownList)
        addRows(nullptr, FShownList, QString(), true, false);
    FBuilding = false;
    // Fits once after all rows are in, as expansions during the build do not ask for it.
    fitNameColumn();
}

void TWatchFrame::showEvent(QShowEvent *event)
{
    TTabbedToolFrame::showEvent(event);
    fitNameColumn();
}

void TWatchFrame::fitNameColumn()
{
    // Every name is read whole (the tree scrolls sideways for the value);
    // once the user has sized the column, it keeps that width.
    if (FUserSizedNames)
        return;
    // Marks the resizing below as the frame's own; otherwise the first fit would count as the
    // user's choice and stop all later ones.
    FFittingNames = true;
    FTree->resizeColumnToContents(0);
    if (FTree->columnWidth(0) < 100)
        FTree->setColumnWidth(0, 100);
    FFittingNames = false;
}

// Runs the fit from the event loop, after the expansion has finished. Several requests before then
// lead to a single fit.
void TWatchFrame::fitNameColumnLater()
{
    if (FFitQueued)
        return;
    FFitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FFitQueued = false;
            fitNameColumn();
        },
        Qt::QueuedConnection);
}

void TWatchFrame::addRows(QTreeWidgetItem *parent, const TWatches *list, const QString &parentPath, bool enabled,
                          bool arrayParent)
{
    for (TWatch *watch : *list) {
        // The path joins the keys from the top row down: a child with only the name "b" below "$a"
        // gets "$a.b". Rows with equal paths share their expanded and unchecked state.
        const QString key = watch->FullName.isEmpty() ? watch->Name : watch->FullName;
        const QString path = parentPath.isEmpty() ? key : parentPath + QLatin1Char('.') + key;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
        item->setData(0, WatchRole, QVariant::fromValue(static_cast<void *>(watch)));
        item->setData(0, PathRole, path);
        bool rowEnabled = enabled;
        if (!parent && FCheckSupport) {
            // A remembered unchecked path overrides the watch's own flag, so a fresh watch object
            // at the same path stays disabled. This writes to the watch itself, not just to the
            // row.
            if (FUnchecked.contains(path))
                watch->Enabled = false;
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            item->setCheckState(0, watch->Enabled ? Qt::Checked : Qt::Unchecked);
            rowEnabled = watch->Enabled;
        }
        const QString texts[] = {NameText(watch, arrayParent), ValueText(watch, rowEnabled),
                                 TypeText(watch, rowEnabled)};
        for (int c = 0; c < 3; ++c) {
            item->setText(c, texts[c]);
            item->setToolTip(c, texts[c]);
            if (!rowEnabled)
                item->setForeground(c, FTree->palette().color(QPalette::Disabled, QPalette::Text));
        }
        const TWatches *children = watch->Children();
        // A disabled row gets neither children nor an expand mark. Its path stays in FExpanded, so
        // it opens again when enabled.
        if (rowEnabled && children && children->Count() > 0) {
            addRows(item, children, path, rowEnabled, watch->IsArray());
            if (FExpanded.contains(path))
                item->setExpanded(true);
        } else if (rowEnabled && watch->HasMore) {
            // Shows the expand mark though there are no child items yet; expanding the row is what
            // asks for them.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    }
}

// Marks the top-level watches only and does not redraw; the rows keep their old texts until the
// next Rebuild.
void TWatchFrame::InvalidateValues()
{
    if (FShownList)
        for (TWatch *watch : *FShownList)
            watch->Valid = false;
}

void TWatchFrame::RegisterWatch(TWatch *watch)
{
    if (OnRegisterWatch)
        OnRegisterWatch(watch);
}

QList<int> TWatchFrame::SelectedTopIndexes() const
{
    // Selected child rows are skipped. The indexes are sorted because the selection need not come
    // in row order.
    QList<int> indexes;
    for (QTreeWidgetItem *item : FTree->selectedItems())
        if (!item->parent())
            indexes << FTree->indexOfTopLevelItem(item);
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

TWatch *TWatchFrame::SelectedWatch() const
{
    // This is the current row, which may be a child, and null when there is none; it is not taken
    // from the selection.
    return WatchOf(FTree->currentItem());
}
