#pragma once
// The call stack of a paused session: one TCallStackItem per frame, as the
// engine lists them (outermost first), each with its parameters as a watch
// tree.

#include "shell/uWatches.h"

#include <QList>
#include <QString>

class TCallStackItem
{
public:
    // The file in which the call stands.
    QString File;
    int Line = 0;
    // "{main}" for the script's top level.
    QString Function;
    QString ClassName;
    // Set for include and require frames.
    QString IncludeFile;
    TWatches Parameters;

    // The file name without its folder ("/" and "\" both separate).
    static QString GetFileName(const QString &path);
    // index.php\foo(1, 'a'), index.php\one::come_on(), index.php\{main},
    // index.php\include(lib.php).
    QString GetText() const;
    bool IsMain() const;
};

class TCallStackList
{
public:
    TCallStackList() = default;
    ~TCallStackList();
    TCallStackList(const TCallStackList &) = delete;
    TCallStackList &operator=(const TCallStackList &) = delete;

    // Leave "{main}" frames out of the text.
    bool HideMain = false;
    // Stored; the text does not use it.
    bool FullyQualifiedNames = false;

    int Count() const { return int(FItems.size()); }
    TCallStackItem *Item(int index) const { return FItems.value(index); }
    // Takes ownership.
    void Add(TCallStackItem *item) { FItems.append(item); }
    void Insert(int index, TCallStackItem *item) { FItems.insert(index, item); }
    void FreeAll();

    // The texts of the shown frames in list order, joined by CR LF.
    QString GetText() const;
    // The frames whose texts GetText gives, in the same order: the frame of
    // text line i is ShownFrames().at(i), whichever frames are hidden.
    QList<TCallStackItem *> ShownFrames() const;

private:
    QList<TCallStackItem *> FItems;
};
