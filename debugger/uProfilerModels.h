#pragma once
// The models behind the profiler viewer's four trees. They read the call
// tree of a TXDebugProfiler in place and build nothing per row, so a
// profile of millions of calls shows at once:
//
// - TProfIndexModel: the call tree, one node per call, the root on top;
// - TProfLineModel: the calls made by one call ("Line by Line");
// - TProfOverallModel: the functions met below one call, with totals;
// - TProfDetailModel: the calls of one function.
//
// The three lists share TProfRowsModel: the rows are the source items in a
// visible order, filtered by the viewer's switches and sorted by the column
// last chosen (typed comparisons, no text per comparison).

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <vector>

class TProfFunc;
class TProfInstance;
class TXDebugProfiler;

// The viewer's switches that decide what the rows show.
struct TProfilerViewState
{
    bool Percentages = false;
    bool ShowFullPath = false;
    bool HideFastFunctions = false;
    bool HideLibraryFunctions = false;
    // The Overall page's find box.
    QString FindText;
    bool RegularExpression = false;
    QRegularExpression FindExpression;
    const TXDebugProfiler *Profiler = nullptr;

    double RootTime() const;
    // Whether a shown name passes the find box.
    bool MatchesFind(const QString &name) const;
};

// The role under which every list gives the value it sorts by.
enum { ProfSortRole = Qt::UserRole + 1 };

class TProfIndexModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    TProfIndexModel(const TProfilerViewState *state, QObject *parent = nullptr);

    void SetRoot(TProfInstance *root);
    TProfInstance *Instance(const QModelIndex &index) const;
    QModelIndex IndexOf(TProfInstance *instance) const;
    // The include entries' names follow "Show Full Path".
    void RedrawIncludes();

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    const TProfilerViewState *FState;
    TProfInstance *FRoot = nullptr;
};

class TProfRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TProfRowsModel(const TProfilerViewState *state, QObject *parent = nullptr);

    // The source index of a visible row (-1 when out of range).
    int SourceRow(int row) const;
    int RowOf(int source) const;
    int SortColumn() const { return FSortColumn; }
    Qt::SortOrder SortOrder() const { return FSortOrder; }
    // Clicking a header: the current column switches between descending and
    // ascending, another column sorts ascending.
    void HeaderClicked(int column);
    void Sort(int column, Qt::SortOrder order);
    // Every row visible that the filters let through, in the current order.
    void Refilter();
    // Every row again: the rows changed.
    void Rebuild();
    // Texts changed (number mode, names).
    void Redraw();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    virtual int SourceCount() const = 0;
    virtual QStringList Headers() const = 0;
    virtual QString Text(int source, int column) const = 0;
    // The value a column sorts by: a double, an integer or a text.
    virtual QVariant SortValue(int source, int column) const = 0;
    virtual bool Visible(int source) const = 0;
    virtual int Kind(int source) const = 0;
    // Texts compare ignoring case.
    virtual bool IsTextColumn(int column) const = 0;

    const TProfilerViewState *FState;

private:
    void applyOrder();
    std::vector<int> FOrder;
    int FSortColumn = -1;
    Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};

class TProfLineModel : public TProfRowsModel
{
    Q_OBJECT
public:
    using TProfRowsModel::TProfRowsModel;
    void SetInstance(TProfInstance *instance);
    TProfInstance *Row(int row) const;

protected:
    int SourceCount() const override;
    QStringList Headers() const override;
    QString Text(int source, int column) const override;
    QVariant SortValue(int source, int column) const override;
    bool Visible(int source) const override;
    int Kind(int source) const override;
    bool IsTextColumn(int column) const override;

private:
    TProfInstance *FInstance = nullptr;
};

class TProfOverallModel : public TProfRowsModel
{
    Q_OBJECT
public:
    using TProfRowsModel::TProfRowsModel;

    // The functions of the calls below an instance (depth first, each once,
    // in the order met), with the sums of their calls and self times. The
    // tree is only read, so a worker thread may collect them.
    struct TRows
    {
        std::vector<TProfFunc *> Functions;
        int SumOfCalls = 0;
        double SumOfTotalSelf = 0;
    };
    // A set cancel flag ends the walk early (the rows are then incomplete).
    static TRows Collect(const TProfInstance *instance, const std::atomic_bool *cancel = nullptr);
    void SetRows(TRows rows);
    void SetInstance(TProfInstance *instance) { SetRows(Collect(instance)); }
    TProfFunc *Row(int row) const;
    int SumOfCalls() const { return FSumOfCalls; }
    double SumOfTotalSelf() const { return FSumOfTotalSelf; }

protected:
    int SourceCount() const override;
    QStringList Headers() const override;
    QString Text(int source, int column) const override;
    QVariant SortValue(int source, int column) const override;
    bool Visible(int source) const override;
    int Kind(int source) const override;
    bool IsTextColumn(int column) const override;

private:
    std::vector<TProfFunc *> FFunctions;
    int FSumOfCalls = 0;
    double FSumOfTotalSelf = 0;
};

class TProfDetailModel : public TProfRowsModel
{
    Q_OBJECT
public:
    using TProfRowsModel::TProfRowsModel;
    void SetFunction(TProfFunc *func);
    TProfInstance *Row(int row) const;
    // The full names from the call's caller upward, the root left out,
    // joined with "<-".
    static QString StackTrace(const TProfInstance *instance);

protected:
    int SourceCount() const override;
    QStringList Headers() const override;
    QString Text(int source, int column) const override;
    QVariant SortValue(int source, int column) const override;
    bool Visible(int source) const override;
    int Kind(int source) const override;
    bool IsTextColumn(int column) const override;

private:
    TProfFunc *FFunction = nullptr;
};
