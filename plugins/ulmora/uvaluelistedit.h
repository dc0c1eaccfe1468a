#pragma once
// The "Value List editor" dialog: name-value lines with Add, Delete, Up and
// Down. Each key holds one value: OK with two rows of the same key says
// which rows they are and keeps the dialog open (written as an array, the
// later row would silently drop the earlier one's value).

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

    // The first two rows (from 0) that hold the same key; false when every
    // key is a key of its own.
    bool FindDuplicateKey(int &first, int &second) const;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
};
