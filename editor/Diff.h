#pragma once
// Line difference: the shortest-edit-script search of E. Myers in its
// linear-space form (forward and backward searches meeting on a middle snake,
// then divide and conquer over a work list instead of recursion). Lines are
// compared as 32-bit hashes (HashLine), or byte by byte in the character form.
//
// The search runs on the caller's thread and serves the event loop now and
// then, so a long comparison can be cancelled from the user interface; a
// second Execute arriving through those events is turned away.

#include <QList>
#include <QObject>

enum TChangeKind : quint8 { ckNone, ckAdd, ckDelete, ckModify };

// One step of the result, in the order of the texts.
struct TCompareRec {
    TChangeKind Kind = ckNone;
    // Line in text 1; for ckAdd the last line of text 1 before it (-1 at the
    // start).
    qint32 oldIndex1 = -1;
    // Line in text 2; for ckDelete the last line of text 2 before it.
    qint32 oldIndex2 = -1;
    quint32 int1 = 0;  // value of line oldIndex1 of text 1; 0 for ckAdd
    quint32 int2 = 0;  // value of line oldIndex2 of text 2; 0 for ckDelete

    // The compared bytes of the character form.
    char chr1() const { return char(int1); }
    char chr2() const { return char(int2); }
};

struct TDiffStats {
    qint32 matches = 0;
    qint32 adds = 0;
    qint32 deletes = 0;
    qint32 modifies = 0;
};

class TDiff : public QObject
{
    Q_OBJECT

public:
    explicit TDiff(QObject *owner = nullptr);
    ~TDiff() override;

    // Compares two sequences of line hashes. False when a run is already
    // under way (nothing done) or when the run was cancelled (the result is
    // then empty).
    bool Execute(const quint32 *ints1, const quint32 *ints2, int len1, int len2);
    // The same over two byte strings, compared byte by byte.
    bool Execute(const char *chrs1, const char *chrs2, int len1, int len2);

    // Empties the result (ignored while a run is under way).
    void Clear();
    // Makes the running Execute stop at its next look at the event loop.
    void Cancel();

    int GetCount() const { return int(fCompareList.size()); }
    int Count() const { return GetCount(); }
    // A copy of the record at index; throws std::out_of_range outside.
    TCompareRec GetCompare(int index) const;
    TDiffStats DiffStats() const { return fDiffStats; }
    bool Cancelled() const { return fCancelled; }

private:
    struct TDiffVars {
        int offset1;
        int offset2;
        int len1;
        int len2;
    };

    bool run(int len1, int len2);
    void clearResult();
    void PushRange(int offset1, int offset2, int len1, int len2);
    void CompareRange(int offset1, int offset2, int len1, int len2);
    void ResetDiagonals(int len1, int len2);
    bool ExtendForward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x);
    bool ExtendBackward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x);
    static bool Step(int *diag, int k, int len1, int len2, int &x);
    void SplitRange(int offset1, int offset2, int len1, int len2, int y, int x);
    void AppendChange(int offset1, int count, TChangeKind kind);
    void appendMatch();
    quint32 value1(int index) const;
    quint32 value2(int index) const;
    bool equal(int index1, int index2) const { return value1(index1) == value2(index2); }

    QList<TCompareRec> fCompareList;
    QList<TDiffVars> fDiffList;
    bool fCancelled = false;
    bool fExecuting = false;
    bool fCompareInts = true;
    QList<int> DiagBufferF;
    QList<int> DiagBufferB;
    int *DiagF = nullptr;  // re-based: DiagF[k] for k from -reach - 1 to reach + 1
    int *DiagB = nullptr;
    const quint32 *Ints1 = nullptr;
    const quint32 *Ints2 = nullptr;
    const char *Chrs1 = nullptr;
    const char *Chrs2 = nullptr;
    TDiffStats fDiffStats;
    TCompareRec fLastCompareRec;
};
