#pragma once
// The key-mapping editor control: lists the commands of a key mapping with
// their keystrokes, under their categories, and lets the user add and
// remove keystrokes of the selected command. It edits the mapping it is
// given in place.

#include "editor/SyntKeyMapping.h"

#include <QWidget>

class QKeySequenceEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSyntKeyMappingEditor : public QWidget
{
    Q_OBJECT
public:
    explicit TSyntKeyMappingEditor(QWidget *parent = nullptr);

    // The mapping shown and edited (not owned); null shows nothing.
    void SetKeyMapping(TSyntKeyMapping *mapping);
    TSyntKeyMapping *KeyMapping() const { return FMapping; }
    // Shows the mapping again after it was changed from outside.
    void Refresh();

    // The command of the selected row, 0 when none.
    int SelectedCommand() const;
    void SelectCommand(int command);
    // Adds a keystroke to the selected command (no effect for an empty one
    // or one the command has already). A keystroke another command has is
    // taken from that command.
    void AddKeyStroke(const TSyntKeyStroke &stroke);
    // Removes the keystroke at index of the selected command.
    void RemoveKeyStroke(int index);

    // "Ctrl+K, Ctrl+B": the keys of a keystroke one after the other.
    static QString KeyStrokeText(const TSyntKeyStroke &stroke);
    // The keystroke of a key sequence; keys without a code are left out.
    static TSyntKeyStroke KeyStrokeOf(const QKeySequence &sequence);

signals:
    void Changed();

private:
    void fillCommands();
    void showKeyStrokes();
    void updateRow(int command);
    // The row of a command, null when none lists it.
    QTreeWidgetItem *commandRow(int command) const;

    TSyntKeyMapping *FMapping = nullptr;
    QTreeWidget *FCommands;
    QListWidget *FKeyStrokes;
    QKeySequenceEdit *FNewKeys;
    QPushButton *FAdd;
    QPushButton *FRemove;
};
