#pragma once
// TfmDeclareFieldDlg: the name and visibility of a new property of the
// class around the caret. OK is enabled exactly when the field name is not
// empty. Visibility entries: 0 "var", 1 "private", 2 "protected",
// 3 "public" (selected at start).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TfmDeclareFieldDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDeclareFieldDlg(QWidget *parent = nullptr);

    QLineEdit *etCurrentClass;
    QLineEdit *etFieldName;
    QComboBox *cbVisib;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    void etFieldNameChange();
};
