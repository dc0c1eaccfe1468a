#pragma once
// TfmChangeParamsDlg: edits the parameter list of a function or method.
// Rows show the list in its order; Add appends a new parameter (asked
// with TfmAddEditParameter), Edit changes a new one (existing parameters
// are not edited here), Remove drops the selected one, Move Up and Move
// Down move it. The dialog works on the caller's list.

#include "editor/uParameterInfo.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfmChangeParamsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmChangeParamsDlg(QWidget *parent = nullptr);

    QLabel *lbClassOrUnit;
    QLineEdit *etClassOrUnit;
    QLineEdit *etMethod;
    QTreeWidget *lvParams;
    QPushButton *btAdd;
    QPushButton *btEdit;
    QPushButton *btRemove;
    QPushButton *btMoveUp;
    QPushButton *btMoveDown;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    // The list edited (not owned), the method's name, its class ("unit.class")
    // or unit, and the names suggested as types.
    void Fill(TParameterList *parameters, const QString &method, const QString &classOrUnit, bool isUnit,
              const QStringList &typeNames);

    void acAddExecute();
    void AddParameter(const TParameterItem &parameter);
    void btEditClick();
    void acRemoveExecute();
    void acMoveUpExecute();
    void acMoveDownExecute();
    // Enables the action buttons after their rules.
    void UpdateActions();

private:
    void FillRows();
    int SelectedRow() const;
    void Move(int delta);

    TParameterList *FParameters = nullptr;
    QStringList FTypeNames;
};
