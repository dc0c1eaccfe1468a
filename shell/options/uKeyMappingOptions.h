#pragma once
// The "Key Mappings" page: the user picks, edits and adds named key
// mappings of the code editor. Each name is a file of the user's
// key-mapping folder ("Keymappings/<name>.kmp"); "Default keymapping" is
// always listed first. The page works on its own copy of a mapping and
// writes it to its file when the user switches to another name, adds one,
// and on OK (Cancel keeps what was already written). Which mapping the
// editor uses is "Editor Options"/"SpeedSetting".

#include "editor/SyntKeyMapping.h"
#include "widgets/uBaseOptionsFrame.h"

class QComboBox;
class QPushButton;
class TSyntKeyMappingEditor;

class TKeymappingOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TKeymappingOptions(QWidget *parent = nullptr);

    QComboBox *cbKeyMappings;
    QPushButton *btnAddKeymapping;
    QPushButton *btnDeleteKeymapping;
    TSyntKeyMappingEditor *KeyMappingEditor;

    // The page's working mapping and the name its file came from.
    TSyntKeyMapping FKeyMapping;
    QString FCurrentName;

    void init() override;
    void store() override;

    void FillKeyMappingList();
    void cbKeyMappingsChange();
    // Writes the working mapping as the named file (nothing for an empty
    // name); reports a failure and returns false.
    bool SaveKeyMappingFile(const QString &name);
    void btnAddKeymappingClick();

    static QString KeyMappingsFolder();
    static const char *const DefaultName;
};
