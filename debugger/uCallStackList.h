#pragma once
// The frames of a paused script as the engine reports them
// (xdebug_get_function_stack()), outermost first, and their one-line texts
// for the Call Stack window.

#include "shell/models/uWatches.h"

#include <QList>
#include <QString>

class TCallStackItem
{
public:
    TCallStackItem() = default;
    TCallStackItem(const TCallStackItem &) = delete;
    TCallStackItem &operator=(const TCallStackItem &) = delete;

    // The file in which the call stands.
    QString File;
    int Line = 0;
    // "{main}" for the script's top level.
    QString Function;
    QString ClassName;
    // Set for include and require frames.
    QString IncludeFile;
    // The parameters, owned.
    TWatches Parameters;

    // The file name without its folder.
    static QString GetFileName(const QString &path);
    // "index.php\foo(1)", "index.php\C::m()", "index.php\include(lib.php)",
    // "index.php\{main}".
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

    // Leaves the "{main}" frame out of the text.
    bool HideMain = false;
    // Stored; the text does not use it.
    bool FullyQualified = false;

    int Count() const { return int(FItems.size()); }
    TCallStackItem *Item(int index) const { return FItems.value(index); }
    // Appends a frame (owned from now on).
    TCallStackItem *Append(TCallStackItem *item);
    void Insert(int index, TCallStackItem *item) { FItems.insert(index, item); }
    void FreeAll();
    // The frames' texts in list order, CR LF between them.
    QString GetText() const;
    // The frames whose texts GetText gives, in the same order: the frame of
    // text line i is ShownFrames().at(i), whichever frames are hidden.
    QList<TCallStackItem *> ShownFrames() const;

private:
    QList<TCallStackItem *> FItems;
};
