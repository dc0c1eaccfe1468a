#pragma once
// To-do comments found while the full PHP scanner runs: every comment that
// starts with the word todo or done, with its text, file, line and column.
// Code insight owns the list, empties it at the start of every top-level
// parse and lets that parse's scanner refill it.

#include "language/uToDoData.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// A part of a to-do item: two positions and a text; kept for the view's
// data layout, not filled here.
class TTodoPart {
public:
    int first = -1;
    int second = -1;
    QString text;
};

class TTodoItem {
public:
    QString text;
    QString fileName;
    int line = -1;    // where the comment's to-do word ends
    int column = -1;  // just after the to-do word, minus 1
    std::array<TTodoPart, 5> parts;
    std::array<bool, 3> flags{};  // all false
};

// Sender, file name, line, column, text to write, overwrite.
using TOnNeedModifyToDo = std::function<void(void *sender, const QString &fileName, int line,
                                             int col, const QString &toWrite, bool overwrite)>;

class TTodoList {
public:
    TTodoList();
    ~TTodoList();
    TTodoList(const TTodoList &) = delete;
    TTodoList &operator=(const TTodoList &) = delete;

    TOnNeedModifyToDo onNeedModifyToDo;  // never fired here

    int Count() const { return int(FItems.size()); }
    TTodoItem *Items(int index) const { return FItems[std::size_t(index)].get(); }

    void AddItem(int line, int column, const QString &fileName, const QString &text);
    void ClearItems();

    const QString &regKey() const { return FRegKey; }
    // Stores the key here and in the layout, then loads the layout.
    void SetRegKey(const QString &key);
    TToDoData *layout() const { return FLayout.get(); }

private:
    std::vector<std::unique_ptr<TTodoItem>> FItems;
    QString FRegKey;
    std::unique_ptr<TToDoData> FLayout;
};
