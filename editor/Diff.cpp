#include "editor/Diff.h"

#include <QCoreApplication>

#include <stdexcept>

namespace {

constexpr int MostNegative = -2147483647;
constexpr int MostPositive = 2147483647;

}  // namespace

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
    DiagBufferF.resize(qsizetype(len1) + len2 + 3);
    DiagBufferB.resize(qsizetype(len1) + len2 + 3);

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
    for (int k = -len1 - 1; k <= len2 + 1; ++k) {
        DiagF[k] = MostNegative;
        DiagB[k] = MostPositive;
    }
    DiagF[1] = -1;
    DiagB[len2 - len1 + 1] = len2;
}

// x counts in text 2 and y in text 1, both relative to the range and both the
// index of the last element the forward path has taken.
bool TDiff::ExtendForward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x)
{
    x = DiagF[k - 1] >= DiagF[k + 1] ? DiagF[k - 1] + 1 : DiagF[k + 1];
    y = x - k;
    while (y < len1 - 1 && x < len2 - 1 && equal(offset1 + y + 1, offset2 + x + 1)) {
        ++x;
        ++y;
    }
    DiagF[k] = x;
    return DiagF[k] >= DiagB[k];
}

// Here x and y are the next elements the backward path has still to take.
bool TDiff::ExtendBackward(int k, int offset1, int offset2, int len1, int len2, int &y, int &x)
{
    x = DiagB[k - 1] >= DiagB[k + 1] ? DiagB[k + 1] - 1 : DiagB[k - 1];
    y = x - k;
    while (y >= 0 && x >= 0 && equal(offset1 + y, offset2 + x)) {
        --x;
        --y;
    }
    DiagB[k] = x;
    return DiagF[k] >= DiagB[k];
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

    DiagF = DiagBufferF.data() + len1 + 1;
    DiagB = DiagBufferB.data() + len1 + 1;
    ResetDiagonals(len1, len2);
    const int delta = len2 - len1;
    int y = 0;
    int x = 0;
    // Diagonals outside the range cannot be visited by a well-formed search;
    // the check keeps every access inside the buffers regardless.
    const auto valid = [&](int k) { return k >= -len1 && k <= len2; };
    const auto forward = [&](int k) {
        return valid(k) && ExtendForward(k, offset1, offset2, len1, len2, y, x);
    };
    const auto backward = [&](int k) {
        return valid(k) && ExtendBackward(k, offset1, offset2, len1, len2, y, x);
    };
    const int pollAt = fCompareInts ? 0 : 999;

    bool found = false;
    for (int D = 0; !found; ++D) {
        if (D % 1000 == pollAt) {
            QCoreApplication::processEvents();
            if (fCancelled)
                return;
        }
        if (D > len1 + len2 + 1) {
            // Unreachable for a well-formed search; never loop for ever.
            AppendChange(offset1, len1, ckDelete);
            AppendChange(offset1 + len1, len2, ckAdd);
            return;
        }
        if (delta >= 0) {
            for (int k = -D; !found && k <= delta - 1; ++k)
                found = forward(k);
            for (int k = delta + D; !found && k >= delta + 1; --k)
                found = forward(k);
            for (int k = delta + D; !found && k >= 1; --k)
                found = backward(k);
            for (int k = -D; !found && k <= -1; ++k)
                found = backward(k);
        } else {
            for (int k = D; !found && k >= delta + 1; --k)
                found = forward(k);
            for (int k = delta - D; !found && k <= delta - 1; ++k)
                found = forward(k);
            for (int k = delta - D; !found && k <= -1; ++k)
                found = backward(k);
            for (int k = D; !found && k >= 1; --k)
                found = backward(k);
        }
        if (!found)
            found = forward(delta);
        if (!found)
            found = backward(0);
    }
    // Rear part first: the work list is last in, first out, so the front part
    // and everything it splits into is finished first and the changes are
    // appended in the order of the texts.
    PushRange(offset1 + y + 1, offset2 + x + 1, len1 - y - 1, len2 - x - 1);
    PushRange(offset1, offset2, y + 1, x + 1);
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
