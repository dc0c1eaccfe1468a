#include "editor/Diff.h"

#include "platform/Waiting.h"

#include <QCoreApplication>

#include <stdexcept>

TDiff::TDiff(QObject *owner) : QObject(owner)
{
}

TDiff::~TDiff()
{
    clearResult();
}

bool TDiff::Execute(const quint32 *ints1, const quint32 *ints2, int len1, int len2)
{
    if (fExecuting)
        return false;
    fCompareInts = true;
    clearResult();
    Ints1 = ints1;
    Ints2 = ints2;
    return run(len1, len2);
}

bool TDiff::Execute(const char *chrs1, const char *chrs2, int len1, int len2)
{
    if (fExecuting)
        return false;
    fCompareInts = false;
    clearResult();
    Chrs1 = chrs1;
    Chrs2 = chrs2;
    fDiffList.reserve(1024);
    return run(len1, len2);
}

bool TDiff::run(int len1, int len2)
{
    len1 = qMax(0, len1);
    len2 = qMax(0, len2);
    fCancelled = false;
    fExecuting = true;
    // The buffers and the running flag are released on every way out.
    struct Release {
        TDiff *d;
        ~Release()
        {
            d->DiagBufferF = {};
            d->DiagBufferB = {};
            d->DiagF = d->DiagB = nullptr;
            d->fDiffList.clear();
            d->fExecuting = false;
        }
    } release{this};

    fCompareList.reserve(qsizetype(len1) + len2);
    // Diagonals -reach - 1 .. reach + 1 of the longest search.
    const qsizetype diagonals = 2 * ((qsizetype(len1) + len2 + 1) / 2) + 3;
    DiagBufferF.resize(diagonals);
    DiagBufferB.resize(diagonals);

    PushRange(0, 0, len1, len2);
    while (!fDiffList.isEmpty()) {
        const TDiffVars range = fDiffList.takeLast();
        CompareRange(range.offset1, range.offset2, range.len1, range.len2);
    }

    if (fCancelled) {
        clearResult();
        return false;
    }
    // Pairing a run of adds with the deletes after it (or the other way
    // round) moves modifies in front of the adds or deletes left over; those
    // still name the line before the run, so they are brought up to date
    // here: an add follows the last line of text 1 taken before it, a delete
    // the last line of text 2.
    int last1 = -1;
    int last2 = -1;
    for (TCompareRec &rec : fCompareList) {
        if (rec.Kind == ckModify && rec.int1 == rec.int2) {
            rec.Kind = ckNone;
            --fDiffStats.modifies;
            ++fDiffStats.matches;
        }
        if (rec.Kind == ckAdd)
            rec.oldIndex1 = last1;
        else
            last1 = rec.oldIndex1;
        if (rec.Kind == ckDelete)
            rec.oldIndex2 = last2;
        else
            last2 = rec.oldIndex2;
    }
    AppendChange(fLastCompareRec.oldIndex1, len1 - fLastCompareRec.oldIndex1 - 1, ckNone);
    return true;
}

void TDiff::Clear()
{
    if (!fExecuting)
        clearResult();
}

void TDiff::clearResult()
{
    fCompareList.clear();
    fLastCompareRec = TCompareRec{};
    fDiffStats = TDiffStats{};
    Ints1 = Ints2 = nullptr;
    Chrs1 = Chrs2 = nullptr;
}

void TDiff::Cancel()
{
    fCancelled = true;
}

TCompareRec TDiff::GetCompare(int index) const
{
    if (index < 0 || index >= fCompareList.size())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return fCompareList.at(index);
}

quint32 TDiff::value1(int index) const
{
    return fCompareInts ? Ints1[index] : quint32(quint8(Chrs1[index]));
}

quint32 TDiff::value2(int index) const
{
    return fCompareInts ? Ints2[index] : quint32(quint8(Chrs2[index]));
}

void TDiff::PushRange(int offset1, int offset2, int len1, int len2)
{
    fDiffList.append(TDiffVars{offset1, offset2, len1, len2});
}

void TDiff::ResetDiagonals(int len1, int len2)
{
    // Both searches keep, per diagonal, how far along text 2 their furthest
    // path got; -1 stands for a diagonal no path has reached yet.
    const int reach = (len1 + len2 + 1) / 2;
    for (int k = -reach - 1; k <= reach + 1; ++k) {
        DiagF[k] = -1;
        DiagB[k] = -1;
    }
    DiagF[1] = 0;
    DiagB[1] = 0;
}

// One step of a search on diagonal k (k = x - y, x counting the elements of
// text 2 taken, y those of text 1; for the backward search both count from
// the ends): one edit from the better neighbour, then along the matching
// elements. A neighbour that is unreached (-1), or from which the edit would
// leave a text, does not count; with none left the diagonal stays
// unreached. Where both reach equally far the delete is taken, which puts
// an add before a delete where the order is free.
bool TDiff::ExtendForward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x)
{
    if (!Step(DiagF, k, len1, len2, x))
        return false;
    y = x - k;
    while (x < len2 && y < len1 && equal(offset1 + y, offset2 + x)) {
        ++x;
        ++y;
    }
    DiagF[k] = x;
    return true;
}

bool TDiff::ExtendBackward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x)
{
    if (!Step(DiagB, k, len1, len2, x))
        return false;
    y = x - k;
    while (x < len2 && y < len1 && equal(offset1 + len1 - 1 - y, offset2 + len2 - 1 - x)) {
        ++x;
        ++y;
    }
    DiagB[k] = x;
    return true;
}

bool TDiff::Step(int *diag, int k, int len1, int len2, int &x)
{
    // Taking a line of text 2 from diagonal k - 1, or one of text 1 from
    // diagonal k + 1.
    const int fromLeft = diag[k - 1];
    const int fromAbove = diag[k + 1];
    const bool add = fromLeft >= 0 && fromLeft < len2;
    const bool del = fromAbove >= 0 && fromAbove - k <= len1;
    if (!add && !del) {
        diag[k] = -1;
        return false;
    }
    x = del && (!add || fromAbove >= fromLeft + 1) ? fromAbove : fromLeft + 1;
    return true;
}

void TDiff::CompareRange(int offset1, int offset2, int len1, int len2)
{
    while (len1 > 0 && len2 > 0 && equal(offset1, offset2)) {
        ++offset1;
        ++offset2;
        --len1;
        --len2;
    }
    while (len1 > 0 && len2 > 0 && equal(offset1 + len1 - 1, offset2 + len2 - 1)) {
        --len1;
        --len2;
    }
    if (len1 == 0) {
        AppendChange(offset1, len2, ckAdd);
        return;
    }
    if (len2 == 0) {
        AppendChange(offset1, len1, ckDelete);
        return;
    }
    if (len1 == 1 && len2 == 1) {
        AppendChange(offset1, 1, ckDelete);
        AppendChange(offset1, 1, ckAdd);  // paired into one modify
        return;
    }

    // The middle snake. Round D extends every D-path of the forward search,
    // then every D-path of the backward search; the diagonals of one round
    // all have the parity of D, so a forward path meeting a backward one
    // forms a shortest script of 2D - 1 edits (odd difference of lengths,
    // tested after a forward step) or 2D edits (even, after a backward
    // step). A search that tested every diagonal of either parity, or
    // forward against backward paths of the same round, could stop on a
    // crossing of two paths longer together than the shortest script.
    // Only diagonals that cross both texts are searched, and no step leaves
    // a text, so nothing is read outside the range.
    const int reach = (len1 + len2 + 1) / 2;
    DiagF = DiagBufferF.data() + reach + 1;
    DiagB = DiagBufferB.data() + reach + 1;
    ResetDiagonals(len1, len2);
    const int delta = len2 - len1;
    const bool odd = (delta & 1) != 0;
    const int pollAt = fCompareInts ? 0 : 999;

    for (int D = 0; D < reach; ++D) {
        if (D % 1000 == pollAt) {
            // A loop of its own: what frees or rebuilds waits until the
            // diff is over (the window's Cancel reaches it meanwhile).
            const TNestedWaitScope loop;
            QCoreApplication::processEvents();
            if (fCancelled)
                return;
        }
        // The diagonals of this round that cross both texts: from -D (or
        // the lowest of the right parity at or above -len1) up to D (or the
        // highest at or below len2).
        const int kLow = D <= len1 ? -D : -len1 + ((D - len1) & 1);
        const int kHigh = D <= len2 ? D : len2 - ((D - len2) & 1);
        for (int k = kLow; k <= kHigh; k += 2) {
            int y, x;
            if (!ExtendForward(k, offset1, offset2, len1, len2, y, x) || !odd)
                continue;
            const int kb = delta - k;
            if (kb >= -reach && kb <= reach && DiagB[kb] != -1 && x >= len2 - DiagB[kb]) {
                SplitRange(offset1, offset2, len1, len2, y, x);
                return;
            }
        }
        for (int k = kLow; k <= kHigh; k += 2) {
            int y, x;
            if (!ExtendBackward(k, offset1, offset2, len1, len2, y, x) || odd)
                continue;
            const int kf = delta - k;
            if (kf >= -reach && kf <= reach && DiagF[kf] != -1 && DiagF[kf] >= len2 - x) {
                const int xf = DiagF[kf];
                SplitRange(offset1, offset2, len1, len2, xf - kf, xf);
                return;
            }
        }
    }
    // The paths met in none of the rounds: the texts have no element in
    // common, and every line of one is replaced by the other's.
    AppendChange(offset1, len1, ckDelete);
    AppendChange(offset1 + len1, len2, ckAdd);
}

// Splits a range where a forward path ends on the middle snake (y lines of
// text 1 and x of text 2 taken); both parts together need no more edits
// than the range.
void TDiff::SplitRange(int offset1, int offset2, int len1, int len2, int y, int x)
{
    // Rear part first: the work list is last in, first out, so the front part
    // and everything it splits into is finished first and the changes are
    // appended in the order of the texts.
    PushRange(offset1 + y, offset2 + x, len1 - y, len2 - x);
    PushRange(offset1, offset2, y, x);
}

void TDiff::appendMatch()
{
    TCompareRec rec;
    rec.Kind = ckNone;
    rec.oldIndex1 = fLastCompareRec.oldIndex1 + 1;
    rec.oldIndex2 = fLastCompareRec.oldIndex2 + 1;
    rec.int1 = value1(rec.oldIndex1);
    rec.int2 = value2(rec.oldIndex2);
    fCompareList.append(rec);
    fLastCompareRec = rec;
    ++fDiffStats.matches;
}

void TDiff::AppendChange(int offset1, int count, TChangeKind kind)
{
    while (fLastCompareRec.oldIndex1 < offset1 - 1)
        appendMatch();

    switch (kind) {
    case ckNone:
        for (int i = 0; i < count; ++i)
            appendMatch();
        break;
    case ckAdd:
        for (int i = 0; i < count; ++i) {
            if (fLastCompareRec.Kind == ckDelete) {
                // Pair with the first delete of the trailing run of deletes.
                qsizetype j = fCompareList.size() - 1;
                while (j > 0 && fCompareList.at(j - 1).Kind == ckDelete)
                    --j;
                TCompareRec &rec = fCompareList[j];
                rec.Kind = ckModify;
                rec.oldIndex2 = ++fLastCompareRec.oldIndex2;
                rec.int2 = value2(rec.oldIndex2);
                --fDiffStats.deletes;
                ++fDiffStats.modifies;
                if (j == fCompareList.size() - 1)
                    fLastCompareRec.Kind = ckModify;
            } else {
                TCompareRec rec;
                rec.Kind = ckAdd;
                rec.oldIndex1 = fLastCompareRec.oldIndex1;
                rec.oldIndex2 = fLastCompareRec.oldIndex2 + 1;
                rec.int1 = 0;
                rec.int2 = value2(rec.oldIndex2);
                fCompareList.append(rec);
                fLastCompareRec = rec;
                ++fDiffStats.adds;
            }
        }
        break;
    case ckDelete:
        for (int i = 0; i < count; ++i) {
            if (fLastCompareRec.Kind == ckAdd) {
                qsizetype j = fCompareList.size() - 1;
                while (j > 0 && fCompareList.at(j - 1).Kind == ckAdd)
                    --j;
                TCompareRec &rec = fCompareList[j];
                rec.Kind = ckModify;
                rec.oldIndex1 = ++fLastCompareRec.oldIndex1;
                rec.int1 = value1(rec.oldIndex1);
                --fDiffStats.adds;
                ++fDiffStats.modifies;
                if (j == fCompareList.size() - 1)
                    fLastCompareRec.Kind = ckModify;
            } else {
                TCompareRec rec;
                rec.Kind = ckDelete;
                rec.oldIndex1 = fLastCompareRec.oldIndex1 + 1;
                rec.oldIndex2 = fLastCompareRec.oldIndex2;
                rec.int1 = value1(rec.oldIndex1);
                rec.int2 = 0;
                fCompareList.append(rec);
                fLastCompareRec = rec;
                ++fDiffStats.deletes;
            }
        }
        break;
    case ckModify:
        break;
    }
}
