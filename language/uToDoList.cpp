/*
 * Keeps the to-do items in the order they are added and hands the settings key on to the table
 * layout.
 */
#include "language/uToDoList.h"

TTodoList::TTodoList() : FLayout(std::make_unique<TToDoData>()) {}

TTodoList::~TTodoList() = default;

void TTodoList::AddItem(int line, int column, const QString &fileName, const QString &text)
{
    auto item = std::make_unique<TTodoItem>();
    item->line = line;
    item->column = column;
    item->fileName = fileName;
    item->text = text;
    FItems.push_back(std::move(item));
}

void TTodoList::ClearItems()
{
    FItems.clear();
}

void TTodoList::SetRegKey(const QString &key)
{
    FRegKey = key;
    // Load reads the layout's regKey, so it is set first.
    FLayout->regKey = key;
    FLayout->Load();
}
