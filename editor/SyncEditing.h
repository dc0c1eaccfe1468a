#pragma once
// Synchronized editing: inside a range of text, every word that occurs more
// than once becomes a group; typing in one occurrence of a group changes
// every other occurrence the same way. The group at the caret is drawn
// boxed, the other groups underlined; Tab goes to the next group, Escape
// ends the synchronized editing.

#include <QColor>
#include <QList>
#include <QString>

class TSyntaxMemo;

class TSyncEditing
{
public:
    explicit TSyncEditing(TSyntaxMemo *memo);

    struct TRangeStyle
    {
        QColor BgColor = QColor(0xE6, 0xFF, 0xFA);
        QColor FontColor = Qt::black;
    } SyncRangeStyle;
    struct TWordsStyle
    {
        QColor BorderLeft = Qt::blue, BorderTop = Qt::blue, BorderRight = Qt::blue,
               BorderBottom = Qt::blue;
        QColor FontColor = Qt::blue;
    } ActiveWordsStyle, InactiveWordsStyle;

    bool Active() const { return !FRanges.isEmpty(); }
    int RangeCount() const { return int(FRanges.size()); }
    QPair<int, int> Range(int index) const;      // character offsets [start, end)
    int RangeAtLine(int line) const;              // -1 when no range lies on the line
    // Makes a range of a stretch of text; false when it holds no word that
    // occurs twice (and may take part, see TSyntaxMemo::OnCanSyncEdit).
    bool AddRange(int start, int end);
    void RemoveRange(int index);
    void Clear();
    // The groups of words of a range, each as its occurrences' starts.
    QStringList Words(int range) const;
    // Moves the caret to the next group (after the caret's).
    bool NextWord();

    // Called by the memo.
    void TextModified(bool inserted, int charPos, int length);
    void CaretMoved();
    void UpdateIndicators();

private:
    struct TOccurrence
    {
        int Start, End, Group;
    };
    struct TRange
    {
        int Start, End;
        QList<TOccurrence> Words;
        QStringList Groups;
    };
    void ApplyPending();
    int ActiveGroup(int *range) const;

    TSyntaxMemo *FMemo;
    QList<TRange> FRanges;
    bool FApplying = false;
    bool FPendingQueued = false;
    int FPendingRange = -1, FPendingWord = -1;
};
