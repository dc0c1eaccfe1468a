#pragma once
// The "Value List editor" dialog: name-value lines with Add, Delete, Up and
// Down.

#include "plugins/ulmora/uUlmoraExport.h"
#include "plugins/ulmora/uValueListEditor.h"

#include <QDialog>

class QPushButton;

class ULMORA_EXPORT TValueListEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TValueListEditDlg(QWidget *owner = nullptr);

    TValueListEditor *veEditor = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
