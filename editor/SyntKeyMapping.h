#pragma once
// The editor's key mapping: which keys run which editing command of the
// syntax memo (cursor movement, selection, clipboard, deleting, scrolling,
// indenting ...). A mapping is a list of command items; each item holds a
// command number and its keystrokes, and a keystroke is one or more keys
// pressed in turn, each key a shortcut value (platform/ShortCut.h).
//
// Command numbers are the editor's own: the numbers of the Scintilla
// commands the memo runs (2300 "Move down one line" ...) and the memo's
// numbered commands (TMemoCommand). The default mapping holds every editing
// command of the editor with the keys it is known by.
//
// Key-mapping files (".kmp") are a sequence of records up to the end of the
// file, every number a little-endian signed 32-bit integer: the command, the
// number of keystrokes N, then N times the number of keys M and M shortcut
// values (the value in the low half, the high half 0). Reading bounds every
// count by the bytes that remain: a cut or hostile file ends with
// EKeyMappingError after the records read so far were applied, and never
// makes the reader go past the end.

#include "platform/ShortCut.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

// A read or write of a key mapping that failed; the text says why.
class EKeyMappingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Keys pressed one after the other.
using TSyntKeyStroke = QList<TShortCut>;

struct TSyntKeyCommandItem
{
    int Command = 0;
    // What the command does ("Move down one line").
    QString DisplayName;
    QList<TSyntKeyStroke> KeyStrokes;
    // The group the key mapping editor lists the command under
    // ("Navigation, no select", "Deleting text", ...).
    QString Category;
};

class TSyntKeyMapping
{
public:
    QList<TSyntKeyCommandItem> Items;

    // The item of a command, null when the mapping has none.
    TSyntKeyCommandItem *FindCommand(int command);
    const TSyntKeyCommandItem *FindCommand(int command) const;

    // What a sequence of keys pressed so far leads to: the command of the
    // keystroke it completes (0 when none) and whether it is the start of a
    // longer keystroke.
    int CommandOfKeys(const TSyntKeyStroke &keys, bool *isPrefix = nullptr) const;

    // The file content: every item with a command other than 0, in order.
    QByteArray SaveToBytes() const;
    // Writes the whole file in one step; raises EKeyMappingError when the
    // file cannot be written.
    void SaveToFile(const QString &fileName) const;
    // Applies the records: every command listed gets exactly the record's
    // keystrokes; records of commands this mapping does not have are read
    // and skipped; items not mentioned keep theirs. Raises EKeyMappingError
    // for a record cut short or a count that the remaining bytes cannot
    // hold; the whole records before it stay applied, the broken one is not.
    void LoadFromBytes(const QByteArray &bytes);
    // Raises EKeyMappingError also when the file cannot be read or is
    // larger than any key mapping can be (16 MiB).
    void LoadFromFile(const QString &fileName);

    bool operator==(const TSyntKeyMapping &other) const;
};

// The editor's own default mapping: every editing command with its usual
// keys, but for the keys the code editor leaves to the IDE's commands.
// Needs the application object (built once, on first use).
const TSyntKeyMapping &DefaultKeyMapping();

// The categories of editing commands, in the order the key mapping editor
// lists them.
const QStringList &KeyCommandCategories();
// The category of an editing command of the editor control;
// "Miscellaneous" for a command of no other category.
QString KeyCommandCategory(int command);

// Keys (Qt key combinations) that the editor control binds out of the box
// but the code editor leaves to the IDE's commands: Ctrl+D is Format
// Source, not the duplication of the selection.
const QList<int> &KeysLeftToCommands();
