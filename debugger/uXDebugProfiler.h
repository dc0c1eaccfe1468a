#pragma once
// Reader of Xdebug profiler files (the cachegrind text format) into a call
// tree with inclusive and self times in milliseconds.
//
// Both layouts Xdebug has written are read: the old one (one cost column in
// units of 100 ns, names in full, the summary after {main} followed by its
// self cost) and the current one (name compression "fl=(1) /path" and later
// "fl=(1)", "cfl=" lines before each call, several cost columns named by
// "events:" with their unit, such as "Time_(10ns) Memory_(bytes)", and the
// summary of the whole run at the end).
//
// Profiles of real requests run to hundreds of megabytes: the file is read
// as bytes and only names become strings. Loading may run on a worker
// thread (one profiler object per thread); it reports its progress and can
// be cancelled through the progress callback.

#include "debugger/uProfilerList.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class EInvalidProfilerFileFormat : public std::runtime_error
{
public:
    explicit EInvalidProfilerFileFormat(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

class TXDebugProfiler
{
public:
    // Called now and then while a file is read with the lines read and the
    // lines in all; answering false cancels the load (the profile is then
    // empty and Cancelled() is true).
    using TProgress = std::function<bool(qint64 done, qint64 total)>;

    TXDebugProfiler() = default;
    ~TXDebugProfiler();
    TXDebugProfiler(const TXDebugProfiler &) = delete;
    TXDebugProfiler &operator=(const TXDebugProfiler &) = delete;

    // Reads a profile. A missing file changes nothing; an unreadable one, or
    // one without "cmd" or "events:", leaves the profile empty. A malformed
    // block raises EInvalidProfilerFileFormat; what was read stays, without
    // root or totals.
    void LoadFromFile(const QString &path, const TProgress &progress = {});
    void Clear();
    bool Cancelled() const { return FCancelled; }

    // The function of this file (exactly) and name (case ignored), or null.
    TProfFunc *FindFunction(const QString &file, const QString &name) const;
    // A new call of the function, which is created when it is new.
    TProfInstance *AddInstance(const QString &file, const QString &name);

    // "include::C:\www\lib\db.php" becomes "include::db.php" (also for
    // include_once, require and require_once); other names stay.
    static QString ShortFunctionName(const QString &name);
    // The image index of the kind of function the name stands for.
    static int FunctionKind(const QString &name);

    // Shares of the root's inclusive time T; with T not above 0 the
    // inclusive shares are 100 and the self shares 0.
    double InclusivePercent(const TProfFunc *func) const;
    double SelfPercent(const TProfFunc *func) const;
    double AvgInclusivePercent(const TProfFunc *func) const;
    double AvgSelfPercent(const TProfFunc *func) const;
    // Shares of the parent's inclusive time; 0 without a parent or when that
    // time is not above 0.
    static double InclusivePercentOfParent(const TProfInstance *instance);
    static double SelfPercentOfParent(const TProfInstance *instance);

    QString Cmd() const { return FCmd; }
    const QList<TProfFunc *> &Functions() const { return FFunctions; }
    TProfInstance *RootInstance() const { return FRoot; }
    // Milliseconds per unit of the time column the file names.
    double MsPerCostUnit() const { return FMsPerUnit; }

private:
    class Cancel
    {
    };

    QByteArrayView line(qint64 index) const;
    qint64 lineCount() const { return qint64(FLineStart.size()) - 1; }
    bool isBeforeLast(qint64 index) const { return index < lineCount() - 1; }
    bool isBlank(qint64 index) const;
    void skipBlankLines();
    bool seek(const char *prefix);
    void readEvents(QByteArrayView line);
    bool readCostLine(QByteArrayView line, int &lineNo, qint64 &cost) const;
    static bool isCostLine(QByteArrayView line);
    QString expandFile(QByteArrayView value);
    QString expandFunction(QByteArrayView value);
    TProfInstance *instanceOf(const QString &file, const QString &name);
    void ReadFunctionBlock();
    void ReadCalls();
    void ReadSummary();
    void ComputeTotals();
    void reportProgress();
    static QString functionKey(const QString &file, const QString &name);
    static void attach(TProfInstance *parent, TProfInstance *child);

    // The file's bytes and where each line starts (one entry more than there
    // are lines); both only while a file is read.
    QByteArray FData;
    std::vector<qint64> FLineStart;
    qint64 FCurLine = -1;
    qint64 FNextProgress = 0;
    TProgress FProgress;
    bool FCancelled = false;

    QString FCmd;
    QList<TProfFunc *> FFunctions;
    // The calls of FFunctions; goes after them.
    std::unique_ptr<TProfInstancePool> FPool;
    // FFunctions by functionKey(): a profile has a block per call, so the
    // function of each block must not be searched for in the whole list.
    QHash<QString, TProfFunc *> FFunctionIndex;
    // The same by exact file and name, as the file writes them again and
    // again; a miss falls back to the case-blind index.
    QHash<QPair<QString, QString>, TProfFunc *> FExactIndex;
    QList<TProfInstance *> FPending;
    TProfInstance *FCurInst = nullptr;
    TProfInstance *FRoot = nullptr;

    int FTimeColumn = 0;
    double FMsPerUnit = 1e-4;
    // The targets of the block being read (kept to spare allocations).
    QStringList FTargets;
    // Compressed names by their number.
    QHash<qint64, QString> FFileNames;
    QHash<qint64, QString> FFunctionNames;
};
