#pragma once
// TfmRenameElementDlg: asks the new name of the element a Rename works on.
// OK is enabled exactly when the new name is not empty and differs from
// the old one (letter case counts); "View references before refactoring"
// (ticked at start) queues the rename in the Refactorings window instead
// of applying it at once.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TElementInfo;

class TfmRenameElementDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmRenameElementDlg(QWidget *parent = nullptr);

    // Caption, title label and edits from the element (old and new name
    // both show its name, so OK starts disabled).
    void FillFrom(TElementInfo *element);

    QLabel *lbTitle;
    QLineEdit *etClassOrUnit;
    QLineEdit *etOldName;
    QLineEdit *etNewName;
    QCheckBox *cbViewRefs;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    void etNewNameChange();
};
