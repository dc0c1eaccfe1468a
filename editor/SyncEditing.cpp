/*
 * Keeps ranges of text in which repeated words are edited together. AddRange finds the words; each
 * edit then reaches TextModified, which moves the stored offsets and notes the occurrence the edit
 * fell in. ApplyPending runs later from the event loop and copies that occurrence's text over the
 * others of its group. Its own replacements pass through TextModified too, with FApplying set, so
 * they move offsets but queue nothing. Offsets count characters and are turned into Scintilla
 * positions only just before a Scintilla call.
 */
#include "editor/SyncEditing.h"

#include "editor/SyntaxMemo.h"

#include <QTimer>

TSyncEditing::TSyncEditing(TSyntaxMemo *memo) : FMemo(memo) {}

QPair<int, int> TSyncEditing::Range(int index) const
{
    if (index < 0 || index >= FRanges.size())
        return {0, 0};
    return {FRanges.at(index).Start, FRanges.at(index).End};
}

int TSyncEditing::RangeAtLine(int line) const
{
    for (int i = 0; i < FRanges.size(); ++i) {
        const int a = FMemo->StrPosToCaretPos(FRanges.at(i).Start).y();
        const int b = FMemo->StrPosToCaretPos(std::max(FRanges.at(i).Start, FRanges.at(i).End - 1)).y();
        if (line >= a && line <= b)
            return i;
    }
    return -1;
}

// Offsets may come in either order but must lie within the text. In "a = b + a" the word a is
// found at 0-1 and 8-9 and becomes group 0; b occurs once and is dropped. Words are compared with
// case.
bool TSyncEditing::AddRange(int start, int end)
{
    if (end < start)
        std::swap(start, end);
    const QString text = FMemo->text();
    TRange range{start, end, {}, {}};
    QHash<QString, QList<QPair<int, int>>> found;
    // The hash has no order of its own; this list numbers the groups by first appearance.
    QStringList order;
    int i = start;
    while (i < end) {
        if (!FMemo->IsWordChar(text.at(i))) {
            ++i;
            continue;
        }
        int j = i;
        while (j < end && FMemo->IsWordChar(text.at(j)))
            ++j;
        const QString word = text.mid(i, j - i);
        if (!found.contains(word))
            order << word;
        found[word].append({i, j});
        i = j;
    }
    for (const QString &word : order) {
        const auto &occ = found.value(word);
        if (occ.size() < 2)
            continue;
        if (FMemo->OnCanSyncEdit && !FMemo->OnCanSyncEdit(word))
            continue;
        // The group number is the word's index in Groups, which NextWord relies on when it counts
        // through them.
        const int group = int(range.Groups.size());
        range.Groups << word;
        for (const auto &o : occ)
            range.Words.append({o.first, o.second, group});
    }
    if (range.Groups.isEmpty())
        return false;
    // Occurrences were added group by group. ApplyPending walks them from the back and needs them
    // in text order.
    std::sort(range.Words.begin(), range.Words.end(),
              [](const TOccurrence &a, const TOccurrence &b) { return a.Start < b.Start; });
    FRanges.append(range);
    UpdateIndicators();
    return true;
}

void TSyncEditing::RemoveRange(int index)
{
    if (index < 0 || index >= FRanges.size())
        return;
    FRanges.removeAt(index);
    UpdateIndicators();
}

void TSyncEditing::Clear()
{
    if (FRanges.isEmpty())
        return;
    FRanges.clear();
    UpdateIndicators();
}

QStringList TSyncEditing::Words(int range) const
{
    return range >= 0 && range < FRanges.size() ? FRanges.at(range).Groups : QStringList();
}

// Both ends count as inside, so a caret right behind a word still belongs to it. When nothing is
// found, *rangeIndex is left as the caller set it.
int TSyncEditing::ActiveGroup(int *rangeIndex) const
{
    const int caret = FMemo->CaretStrPos();
    for (int r = 0; r < FRanges.size(); ++r) {
        for (const TOccurrence &o : FRanges.at(r).Words) {
            if (caret >= o.Start && caret <= o.End) {
                if (rangeIndex)
                    *rangeIndex = r;
                return o.Group;
            }
        }
    }
    return -1;
}

bool TSyncEditing::NextWord()
{
    if (FRanges.isEmpty())
        return false;
    int r = 0;
    int g = ActiveGroup(&r);
    const TRange &range = FRanges.at(r);
    // With no word at the caret, g is -1 and r is still 0, so the first group of the first range
    // is taken. In a range of three groups, group 2 is followed by (2 + 1) % 3 = 0.
    g = (g + 1) % int(range.Groups.size());
    for (const TOccurrence &o : range.Words) {
        if (o.Group == g) {
            FMemo->SetCaretPos(FMemo->StrPosToCaretPos(o.Start));
            return true;
        }
    }
    return false;
}

void TSyncEditing::TextModified(bool inserted, int charPos, int length)
{
    if (FRanges.isEmpty())
        return;
    for (int r = 0; r < FRanges.size(); ++r) {
        TRange &range = FRanges[r];
        // An insertion takes up no old text, so its end is its start; a deletion must fit whole
        // into one occurrence to count as an edit of that word.
        const int editEnd = inserted ? charPos : charPos + length;
        // The one occurrence the edit lies in, if any.
        int inside = -1;
        for (int w = 0; w < range.Words.size(); ++w) {
            const TOccurrence &o = range.Words.at(w);
            if (charPos >= o.Start && editEnd <= o.End) {
                inside = w;
                break;
            }
        }
        // Moves one offset past the edit. Deleting 4 characters at 10 turns 20 into 16 and pulls
        // 12 back to 10. Text inserted exactly at an end offset extends the stretch, while a start
        // offset there stays, so the new text falls inside.
        auto shift = [&](int &p, bool isEnd) {
            if (inserted) {
                if (p > charPos || (isEnd && p == charPos))
                    p += length;
            } else if (p >= charPos + length) {
                p -= length;
            } else if (p > charPos) {
                p = charPos;
            }
        };
        for (int w = 0; w < range.Words.size(); ++w) {
            TOccurrence &o = range.Words[w];
            if (w == inside) {
                // The edited occurrence only grows or shrinks; its start stays, even when the text
                // was typed right at it.
                o.End += inserted ? length : -length;
                continue;
            }
            shift(o.Start, false);
            shift(o.End, true);
        }
        shift(range.Start, false);
        shift(range.End, true);
        if (inside >= 0 && !FApplying) {
            FPendingRange = r;
            FPendingWord = inside;
            // Several edits before the timer fires share one call, and the last one noted decides
            // which occurrence is copied.
            if (!FPendingQueued) {
                FPendingQueued = true;
                QTimer::singleShot(0, FMemo, [this] { ApplyPending(); });
            }
        }
    }
}

void TSyncEditing::ApplyPending()
{
    // Cleared before the checks, so that an early return does not stop later edits from queueing
    // again. The ranges may have been removed since the edit, hence the bounds.
    FPendingQueued = false;
    if (FPendingRange < 0 || FPendingRange >= FRanges.size())
        return;
    TRange &range = FRanges[FPendingRange];
    if (FPendingWord >= range.Words.size())
        return;
    // A copy of the offsets. They still match when the loop reaches this occurrence, because only
    // later ones have been replaced by then.
    const TOccurrence edited = range.Words.at(FPendingWord);
    const QString text = FMemo->text().mid(edited.Start, edited.End - edited.Start);
    FPendingRange = FPendingWord = -1;
    FApplying = true;
    // Replace from the last occurrence back, so earlier offsets stay valid
    // while the later ones shift through TextModified.
    for (int w = int(range.Words.size()) - 1; w >= 0; --w) {
        const TOccurrence o = range.Words.at(w);
        if (o.Group != edited.Group || (o.Start == edited.Start && o.End == edited.End))
            continue;
        // The target is given in Scintilla positions and the text as UTF-8 bytes, whereas Start
        // and End count characters.
        const int a = FMemo->StrPosToPos(o.Start), b = FMemo->StrPosToPos(o.End);
        const QByteArray utf8 = text.toUtf8();
        FMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, a, b);
        FMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
        // The replacement is one deletion and one insertion: keep the
        // occurrence's bounds exactly on the new word.
        range.Words[w].End = range.Words[w].Start + int(text.size());
    }
    FApplying = false;
    UpdateIndicators();
}

void TSyncEditing::CaretMoved()
{
    if (!FRanges.isEmpty())
        UpdateIndicators();
}

void TSyncEditing::UpdateIndicators()
{
    const int len = FMemo->length();
    // Marks are cleared over the whole document before the test for ranges, so removing the last
    // range also removes its drawing.
    for (int ind : {int(TSyntaxMemo::IndSyncRange), int(TSyntaxMemo::IndSyncActive),
                    int(TSyntaxMemo::IndSyncInactive)}) {
        FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ind);
        FMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, len);
    }
    if (FRanges.isEmpty())
        return;
    FMemo->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, TSyntaxMemo::IndSyncRange,
                         SyncRangeStyle.BgColor);
    FMemo->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, TSyntaxMemo::IndSyncActive,
                         ActiveWordsStyle.BorderBottom);
    FMemo->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, TSyntaxMemo::IndSyncInactive,
                         InactiveWordsStyle.BorderBottom);
    int activeRange = -1;
    const int active = ActiveGroup(&activeRange);
    auto fill = [&](int ind, int a, int b) {
        const int pa = FMemo->StrPosToPos(a), pb = FMemo->StrPosToPos(b);
        // An occurrence deleted down to nothing has equal ends and gets no mark.
        if (pb <= pa)
            return;
        FMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, ind);
        FMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, pa, pb - pa);
    };
    for (int r = 0; r < FRanges.size(); ++r) {
        const TRange &range = FRanges.at(r);
        fill(TSyntaxMemo::IndSyncRange, range.Start, range.End);
        // Group numbers start at 0 in each range, so the range must match as well as the group.
        // With no word at the caret activeRange is -1 and all words are drawn inactive.
        for (const TOccurrence &o : range.Words)
            fill(r == activeRange && o.Group == active ? TSyntaxMemo::IndSyncActive
                                                      : TSyntaxMemo::IndSyncInactive,
                 o.Start, o.End);
    }
}
