/*
 * Presents a profile to Qt views in place. One model walks the call tree through pointers to its
 * nodes; three lists share a base that asks the derived class for its source rows, their
 * visibility and sort values, and keeps the resulting order in FOrder. Rows shown to a view are
 * positions in FOrder and are translated before any data is read. The models only read the shared
 * view state, so whoever changes it must call Redraw or Refilter afterwards. Nodes are held by raw
 * pointer and must stay alive while a model shows them.
 */
#include "debugger/uProfilerModels.h"

#include "debugger/uProfilerList.h"
#include "debugger/uProfilerTexts.h"
#include "debugger/uXDebugProfiler.h"


#include <QHash>

#include <algorithm>

using namespace ProfilerTexts;

// Serves as the base for percentages of the whole run. It is 0 without a profile or a root, so
// users of it must allow for a zero base.
double TProfilerViewState::RootTime() const
{
    const TProfInstance *root = Profiler ? Profiler->RootInstance() : nullptr;
    return root ? root->inclusiveTime : 0;
}

// Decides whether a name passes the search. An empty search passes everything, and plain text must
// occur with the same upper and lower case.
bool TProfilerViewState::MatchesFind(const QString &name) const
{
    if (FindText.isEmpty())
        return true;
    if (!RegularExpression)
        return name.contains(FindText, Qt::CaseSensitive);
    // An expression still being typed ("^(inc") filters nothing yet.
    if (!FindExpression.isValid())
        return true;
    // The match may lie anywhere in the name unless the expression is anchored: both "str" and
    // "^php::" find "php::strlen", while "^str" does not.
    return FindExpression.match(name).hasMatch();
}

// ---- The call tree ------------------------------------------------------------

TProfIndexModel::TProfIndexModel(const TProfilerViewState *state, QObject *parent)
    : QAbstractItemModel(parent), FState(state)
{
}

// Indexes of this model carry raw node pointers. The reset makes views drop them, which is why the
// root is cleared before a profile is released.
void TProfIndexModel::SetRoot(TProfInstance *root)
{
    beginResetModel();
    FRoot = root;
    endResetModel();
}

TProfInstance *TProfIndexModel::Instance(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TProfInstance *>(index.internalPointer()) : nullptr;
}

// Builds the index from the row stored in the call, so even a call among thousands of siblings
// needs no search. The root is the single top-level item and takes row 0.
QModelIndex TProfIndexModel::IndexOf(TProfInstance *instance) const
{
    if (!instance)
        return {};
    return createIndex(instance->parent ? instance->row : 0, 0, instance);
}

// A dataChanged signal covers siblings under one parent, so the whole tree would need one for each
// parent. The layout signals refresh it at once and, unlike a reset, keep the expanded nodes and
// the selection.
void TProfIndexModel::RedrawIncludes()
{
    // The names of include entries change; nothing moves.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

QModelIndex TProfIndexModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    // The invalid parent stands for the invisible top of the tree, which has the root call as its
    // one child.
    if (!parent.isValid())
        return row == 0 && FRoot ? createIndex(0, 0, FRoot) : QModelIndex();
    const TProfInstance *owner = Instance(parent);
    if (!owner || row >= owner->children.size())
        return {};
    return createIndex(row, 0, owner->children.at(row));
}

// An invalid result marks the root as a top-level item, matching what index and rowCount say about
// it.
QModelIndex TProfIndexModel::parent(const QModelIndex &child) const
{
    const TProfInstance *instance = Instance(child);
    if (!instance || !instance->parent)
        return {};
    return IndexOf(instance->parent);
}

int TProfIndexModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return FRoot ? 1 : 0;
    // By Qt's convention children hang from column 0 alone.
    if (parent.column() != 0)
        return 0;
    const TProfInstance *instance = Instance(parent);
    return instance ? int(instance->children.size()) : 0;
}

int TProfIndexModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TProfIndexModel::data(const QModelIndex &index, int role) const
{
    const TProfInstance *instance = Instance(index);
    if (!instance)
        return {};
    if (role == Qt::DisplayRole)
        return FunctionName(instance->func, FState->ShowFullPath);
    if (role == Qt::DecorationRole)
        return KindIcon(instance->func->kind);
    return {};
}

// ---- Sorted and filtered lists ----------------------------------------------------

TProfRowsModel::TProfRowsModel(const TProfilerViewState *state, QObject *parent)
    : QAbstractTableModel(parent), FState(state)
{
}

// Translates a visible row into a source row. Rows out of range give -1, including the -1 of an
// invalid index, so callers can pass the row of a current index unchecked.
int TProfRowsModel::SourceRow(int row) const
{
    return row >= 0 && row < int(FOrder.size()) ? FOrder[std::size_t(row)] : -1;
}

// The reverse of SourceRow, by linear search. With FOrder 5, 0, 2 source 5 is at row 0, while
// source 3 gives -1 because it is hidden.
int TProfRowsModel::RowOf(int source) const
{
    const auto it = std::find(FOrder.begin(), FOrder.end(), source);
    return it == FOrder.end() ? -1 : int(it - FOrder.begin());
}

void TProfRowsModel::HeaderClicked(int column)
{
    // A second click on the same column turns the order round; a different column starts
    // ascending.
    if (column == FSortColumn)
        Sort(column, FSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        Sort(column, Qt::AscendingOrder);
}

void TProfRowsModel::Sort(int column, Qt::SortOrder order)
{
    FSortColumn = column;
    FSortOrder = order;
    Rebuild();
}

void TProfRowsModel::Refilter()
{
    Rebuild();
}

// Filters and sorts anew between the reset signals, so a view does not read a half-built order.
// The reset also drops the view's selection, and callers who want to keep it must save the source
// row beforehand.
void TProfRowsModel::Rebuild()
{
    beginResetModel();
    applyOrder();
    endResetModel();
}

void TProfRowsModel::Redraw()
{
    // Tells views that the texts changed while the rows stayed, so selections survive. An empty
    // list has no last row to name and is skipped.
    if (!FOrder.empty())
        emit dataChanged(index(0, 0), index(int(FOrder.size()) - 1, columnCount() - 1));
}

// Fills FOrder with the visible source rows in their natural order and then sorts it. Hidden rows
// are left out first, so no keys are prepared for them.
void TProfRowsModel::applyOrder()
{
    FOrder.clear();
    const int count = SourceCount();
    FOrder.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        if (Visible(i))
            FOrder.push_back(i);
    // A negative column means unsorted: the rows keep their source order.
    if (FSortColumn < 0)
        return;
    // One key per row, taken once: millions of rows sort in a blink when
    // the comparison reads a number or a prepared text.
    const bool descending = FSortOrder == Qt::DescendingOrder;
    if (IsTextColumn(FSortColumn)) {
        // Keys are indexed by source row, so the table has room for all of them even though hidden
        // ones stay empty. Case folding makes "Main" and "main" equal.
        std::vector<QString> keys(static_cast<std::size_t>(count));
        for (int source : FOrder)
            keys[std::size_t(source)] = SortValue(source, FSortColumn).toString().toCaseFolded();
        std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
            const int c = QString::compare(keys[std::size_t(a)], keys[std::size_t(b)]);
            return descending ? c > 0 : c < 0;
        });
    } else {
        std::vector<double> keys(static_cast<std::size_t>(count));
        for (int source : FOrder)
            keys[std::size_t(source)] = SortValue(source, FSortColumn).toDouble();
        // Descending swaps the comparison instead of reversing the result, so equal rows keep
        // their source order both ways. Values 3, 5, 3 in rows 0, 1, 2 give 0, 2, 1 ascending and
        // 1, 0, 2 descending.
        std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
            const double x = keys[std::size_t(a)];
            const double y = keys[std::size_t(b)];
            return descending ? x > y : x < y;
        });
    }
}

int TProfRowsModel::rowCount(const QModelIndex &parent) const
{
    // These are flat tables: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(FOrder.size());
}

int TProfRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Headers().size());
}

QVariant TProfRowsModel::data(const QModelIndex &index, int role) const
{
    // Everything below works on source rows; an index outside the present order yields no data.
    const int source = SourceRow(index.row());
    if (source < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Text(source, index.column());
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(KindIcon(Kind(source))) : QVariant();
    case Qt::TextAlignmentRole:
        return IsTextColumn(index.column()) ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                                            : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    // Gives the raw value behind the text, a number for the numeric columns.
    case ProfSortRole:
        return SortValue(source, index.column());
    default:
        return {};
    }
}

QVariant TProfRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Headers().value(section);
    return {};
}

// ---- Line by Line ---------------------------------------------------------------

void TProfLineModel::SetInstance(TProfInstance *instance)
{
    FInstance = instance;
    Rebuild();
}

TProfInstance *TProfLineModel::Row(int row) const
{
    const int source = SourceRow(row);
    // A source row can exist only while FInstance is set, because a null instance has a source
    // count of 0 and leaves FOrder empty. Text, SortValue, Visible and Kind rely on the same rule.
    return source >= 0 ? FInstance->children.at(source) : nullptr;
}

int TProfLineModel::SourceCount() const
{
    return FInstance ? int(FInstance->children.size()) : 0;
}

QStringList TProfLineModel::Headers() const
{
    return {QStringLiteral("Function"), QStringLiteral("Self"), QStringLiteral("Cum."), QStringLiteral("File"),
            QStringLiteral("Called from")};
}

QString TProfLineModel::Text(int source, int column) const
{
    const TProfInstance *call = FInstance->children.at(source);
    // Percentages on this page are shares of the whole run, unlike those in the list of single
    // calls, which are shares of the caller.
    const double root = FState->RootTime();
    switch (column) {
    case 0:
        return FunctionName(call->func, FState->ShowFullPath);
    case 1:
        return FState->Percentages ? PercentOfRoot(call->selfTime, root) : Milliseconds(call->selfTime);
    case 2:
        return FState->Percentages ? PercentOfRoot(call->inclusiveTime, root) : Milliseconds(call->inclusiveTime);
    case 3:
        return FileColumn(call->func->file);
    case 4:
        // Joins the caller's name and the line, as in "load:42".
        return call->parent ? call->parent->func->name + QLatin1Char(':') + QString::number(call->callLine)
                            : QString();
    default:
        return QString();
    }
}

// Times are returned as numbers whichever unit is displayed. The numeric columns here must be the
// ones IsTextColumn rejects, since applyOrder reads the keys as numbers or texts accordingly.
QVariant TProfLineModel::SortValue(int source, int column) const
{
    const TProfInstance *call = FInstance->children.at(source);
    switch (column) {
    case 1:
        return call->selfTime;
    case 2:
        return call->inclusiveTime;
    default:
        return Text(source, column);
    }
}

bool TProfLineModel::Visible(int source) const
{
    const TProfInstance *call = FInstance->children.at(source);
    // The limit is on time including callees: a call with 0.4 ms of its own and 3 ms in total
    // stays, one with 0.9 ms in total goes.
    if (FState->HideFastFunctions && call->inclusiveTime < 1)
        return false;
    return !(FState->HideLibraryFunctions && call->func->kind == 10);
}

int TProfLineModel::Kind(int source) const
{
    return FInstance->children.at(source)->func->kind;
}

bool TProfLineModel::IsTextColumn(int column) const
{
    return column != 1 && column != 2;
}

// ---- Overall ------------------------------------------------------------------

TProfOverallModel::TRows TProfOverallModel::Collect(const TProfInstance *instance, const std::atomic_bool *cancel)
{
    // Lists each distinct function called below the given call, in order of first meeting. The
    // starting call adds its own function only if that is called again further down. No model
    // member is touched, so this can run on a worker thread.
    TRows rows;
    if (!instance)
        return rows;
    // Depth first, each call before the calls it made, without recursion
    // (profiles of deep recursion are common).
    QHash<const TProfFunc *, bool> met;
    // A call whose children are being visited, with the number of the child to take next, so the
    // walk resumes where it left off.
    struct Frame
    {
        const TProfInstance *instance;
        int next;
    };
    std::vector<Frame> stack{{instance, 0}};
    unsigned steps = 0;
    while (!stack.empty()) {
        // The flag is read once every 65536 passes to keep the loop cheap. A cancelled walk
        // returns the rows gathered so far, which the caller must discard.
        if (cancel && (++steps & 0xFFFF) == 0 && cancel->load())
            break;
        Frame &top = stack.back();
        if (top.next >= top.instance->children.size()) {
            stack.pop_back();
            continue;
        }
        // The position advances before a child is pushed. Pushing may move the stack's storage,
        // after which the reference top must not be used.
        const TProfInstance *child = top.instance->children.at(top.next++);
        TProfFunc *func = child->func;
        // Counts a function once, with its totals for the whole profile. If main calls a and b,
        // and a calls b, the rows are a and b, and the sum of calls is 1 + 2 = 3, although b is
        // met twice.
        if (!met.contains(func)) {
            met.insert(func, true);
            rows.Functions.push_back(func);
            rows.SumOfCalls += func->Calls();
            rows.SumOfTotalSelf += func->totalSelf;
        }
        // Calls without children are finished already and need no frame.
        if (!child->children.isEmpty())
            stack.push_back({child, 0});
    }
    return rows;
}

// Takes over the result of Collect. The sums are stored apart from the order, so filters do not
// change them.
void TProfOverallModel::SetRows(TRows rows)
{
    FFunctions = std::move(rows.Functions);
    FSumOfCalls = rows.SumOfCalls;
    FSumOfTotalSelf = rows.SumOfTotalSelf;
    Rebuild();
}

TProfFunc *TProfOverallModel::Row(int row) const
{
    const int source = SourceRow(row);
    return source >= 0 ? FFunctions[std::size_t(source)] : nullptr;
}

int TProfOverallModel::SourceCount() const
{
    return int(FFunctions.size());
}

QStringList TProfOverallModel::Headers() const
{
    return {QStringLiteral("Function"),   QStringLiteral("Avg. Self"),  QStringLiteral("Avg. Cum."),
            QStringLiteral("Total Self"), QStringLiteral("Total Cum."), QStringLiteral("Calls")};
}

QString TProfOverallModel::Text(int source, int column) const
{
    const TProfFunc *func = FFunctions[std::size_t(source)];
    const TXDebugProfiler *p = FState->Profiler;
    // Keeps the averages from dividing by zero for a function without calls; 12 ms over 4 calls
    // shows as 3 ms.
    const int calls = qMax(1, func->Calls());
    // Percentages come from the profile itself, so without one the times are shown.
    const bool percent = FState->Percentages && p;
    switch (column) {
    case 0:
        return FunctionName(func, FState->ShowFullPath);
    case 1:
        return percent ? Percent(p->AvgSelfPercent(func)) : Milliseconds(func->totalSelf / calls);
    case 2:
        return percent ? Percent(p->AvgInclusivePercent(func)) : Milliseconds(func->totalInclusive / calls);
    case 3:
        return percent ? Percent(p->SelfPercent(func)) : Milliseconds(func->totalSelf);
    case 4:
        return percent ? Percent(p->InclusivePercent(func)) : Milliseconds(func->totalInclusive);
    case 5:
        return QString::number(func->Calls());
    default:
        return QString();
    }
}

QVariant TProfOverallModel::SortValue(int source, int column) const
{
    const TProfFunc *func = FFunctions[std::size_t(source)];
    const int calls = qMax(1, func->Calls());
    switch (column) {
    case 1:
        return func->totalSelf / calls;
    case 2:
        return func->totalInclusive / calls;
    case 3:
        return func->totalSelf;
    case 4:
        return func->totalInclusive;
    case 5:
        return double(func->Calls());
    default:
        return Text(source, column);
    }
}

bool TProfOverallModel::Visible(int source) const
{
    const TProfFunc *func = FFunctions[std::size_t(source)];
    // Compares the total over all calls, so a function called 1000 times at 0.01 ms has 10 ms and
    // stays.
    if (FState->HideFastFunctions && func->totalInclusive < 1)
        return false;
    if (FState->HideLibraryFunctions && func->kind == 10)
        return false;
    // Searches the name as displayed, so switching full paths on or off can change which rows
    // match.
    return FState->MatchesFind(FunctionName(func, FState->ShowFullPath));
}

int TProfOverallModel::Kind(int source) const
{
    return FFunctions[std::size_t(source)]->kind;
}

bool TProfOverallModel::IsTextColumn(int column) const
{
    return column == 0;
}

// ---- Calls of one function ---------------------------------------------------------

void TProfDetailModel::SetFunction(TProfFunc *func)
{
    // A null function leaves the list empty.
    FFunction = func;
    Rebuild();
}

TProfInstance *TProfDetailModel::Row(int row) const
{
    const int source = SourceRow(row);
    return source >= 0 ? FFunction->instances.at(source) : nullptr;
}

// Names the callers from the nearest outwards and leaves out the root, which has no parent. For
// main calling a, a calling b and b calling c, the trace of c is "b<-a"; a call made by the root
// has an empty one.
QString TProfDetailModel::StackTrace(const TProfInstance *instance)
{
    QStringList names;
    for (const TProfInstance *caller = instance->parent; caller && caller->parent; caller = caller->parent)
        names << caller->func->name;
    return names.join(QStringLiteral("<-"));
}

int TProfDetailModel::SourceCount() const
{
    return FFunction ? int(FFunction->instances.size()) : 0;
}

QStringList TProfDetailModel::Headers() const
{
    return {QStringLiteral("Num."),      QStringLiteral("Self"),        QStringLiteral("Cum."),
            QStringLiteral("Called by"), QStringLiteral("Called from"), QStringLiteral("Stack Trace")};
}

QString TProfDetailModel::Text(int source, int column) const
{
    const TProfInstance *call = FFunction->instances.at(source);
    const TProfInstance *caller = call->parent;
    switch (column) {
    case 0:
        // The number follows the order in which the calls were created and stays with its call
        // when the list is sorted.
        return QString::number(source + 1);
    case 1:
        return FState->Percentages ? Percent(TXDebugProfiler::SelfPercentOfParent(call))
                                   : Milliseconds(call->selfTime);
    case 2:
        return FState->Percentages ? Percent(TXDebugProfiler::InclusivePercentOfParent(call))
                                   : Milliseconds(call->inclusiveTime);
    case 3:
        return caller ? caller->func->name : QString();
    case 4:
        return caller ? caller->func->file + QStringLiteral(" (") + QString::number(call->callLine) + QLatin1Char(')')
                      : QString();
    case 5:
        return StackTrace(call);
    default:
        return QString();
    }
}

QVariant TProfDetailModel::SortValue(int source, int column) const
{
    const TProfInstance *call = FFunction->instances.at(source);
    switch (column) {
    case 0:
        // Sorted as a number, since as text 10 would come before 2.
        return double(source);
    case 1:
        return call->selfTime;
    case 2:
        return call->inclusiveTime;
    default:
        return Text(source, column);
    }
}

bool TProfDetailModel::Visible(int) const
{
    // The hide switches and the search do not apply here: all calls of the chosen function are
    // listed.
    return true;
}

int TProfDetailModel::Kind(int) const
{
    return -1;
}

bool TProfDetailModel::IsTextColumn(int column) const
{
    // Columns 0 to 2 sort as numbers and must match the numeric cases of SortValue.
    return column >= 3;
}
