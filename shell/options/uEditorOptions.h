#pragma once
// The "Editor Options" page (category "Editor Options"): the code editor's
// editing switches, the defaults of new files and the editor key-mapping
// name ("SpeedSetting"). That name selects two things applied together by
// ApplyKeyMapping: the key-mapping file of the same name in the user's
// key-mapping folder, and one of four fixed presets of shortcuts for the
// IDE's menu commands.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

class TEditorOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TEditorOptionsFrame(QWidget *parent = nullptr);

    QCheckBox *cbOverwriteMode;
    QCheckBox *cbGroupUndo;
    QCheckBox *cbDoubleClickLine;
    QCheckBox *cbPersistentBlocks;
    QCheckBox *cbOverwriteBlocks;
    QCheckBox *cbUndoAfterSave;
    QCheckBox *cbScrollToPastLine;
    QCheckBox *cbUTF8;
    QComboBox *cbUndoLimit;
    QComboBox *cbEditorSpeedSetting;
    QComboBox *cbTextEncoding;
    QComboBox *cbTextFormat;
    QComboBox *cbCharacterSet;

    void init() override;
    void store() override;
};

// The command shortcut presets, by the key-mapping name they belong to.
enum class TShortcutPreset { None, Default, IDEClassic, Brief, VisualStudio };
// The preset of a key-mapping name (compared without regard to case):
// "Default keymapping", "IDE Classic", "Brief Emulation", and both
// "Visual Studio (TM) Emulation" and "Visual Basic (TM) Emulation" for the
// Visual Studio preset; None for any other name.
TShortcutPreset ShortcutPresetOf(const QString &speedSetting);
// The key text a preset gives a command ("Ctrl+C"; empty: no key); the
// second value is false when the preset leaves the command alone.
QPair<QString, bool> ShortcutPresetKey(TShortcutPreset preset, const QString &command);
// The commands the presets assign, in table order.
QStringList ShortcutPresetCommands();

// The file of a named key mapping in the user data folder ("" for a name
// that is not a valid file name).
QString KeyMappingFileName(const QString &name);

// Applies the key-mapping name now in the store: its file (when present)
// to the base personality's editor key mapping, then its shortcut preset to
// the commands of the IDE.
void ApplyKeyMapping();
