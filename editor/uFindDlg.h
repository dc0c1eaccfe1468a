#pragma once
// The Find in Files dialog: search text, options, where to search and the
// file mask. Every choice is remembered in the current user's settings below
// the key prefix given to the constructor (the IDE passes its settings
// root), so the next dialog opens as this one was left.

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class THistoryComboBox;
class TRegCheckBox;
class TRegRadioButton;

class TFindDlg : public QDialog
{
    Q_OBJECT
public:
    TFindDlg(QWidget *owner, const QString &registryKey);

    QTabWidget *PageControl = nullptr;
    QLabel *Label3 = nullptr;
    THistoryComboBox *FileSearchText = nullptr;
    TRegCheckBox *cbFileRegExp = nullptr;
    TRegCheckBox *cbFileCaseSense = nullptr;
    TRegCheckBox *cbFileWholeWords = nullptr;
    QLabel *Label2 = nullptr;
    THistoryComboBox *DirSpec = nullptr;
    TRegCheckBox *IncludeSubDirs = nullptr;
    QPushButton *BrowseButton = nullptr;
    TRegRadioButton *SearchProject = nullptr;
    TRegRadioButton *SearchOpen = nullptr;
    TRegRadioButton *SearchDirectory = nullptr;
    TRegRadioButton *SearchProjectGroup = nullptr;
    TRegCheckBox *rcbSeparateTab = nullptr;
    TRegCheckBox *rcbGroupResults = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

    QString RegistryKey() const { return FRegistryKey; }
    // The choice of where to search changed: the directory controls follow.
    void WhereChanged();
    // Picks a folder for the mask box.
    void BrowseButtonClick();

private:
    void formLoaded();
    QString FRegistryKey;
    QGroupBox *FDirectoryOptions = nullptr;
};
