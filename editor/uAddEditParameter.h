#pragma once
// TfmAddEditParameter: name, type, default value and passing (value or
// reference) of one parameter for Change Parameters. The type list
// suggests the names of the known code elements that contain the typed
// text.

#include "editor/uParameterInfo.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmAddEditParameter : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAddEditParameter(QWidget *parent = nullptr);

    QLineEdit *etParName;
    QLineEdit *etParType;
    QLineEdit *etParValue;
    QListWidget *lbTypes;
    QRadioButton *rbValue;
    QRadioButton *rbReference;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    // Names suggested as types; the parameter to edit (null: a new one).
    void Fill(const QStringList &elementNames, const TParameterItem *parameter);
    // What was entered.
    TParameterItem Entered() const;
    void etParTypeChange();
    void lbTypesDblClick();

private:
    QStringList FNames;
};
