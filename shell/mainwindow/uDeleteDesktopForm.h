#pragma once
// The dialog that picks a saved desktop to delete (View > Desktops >
// Delete...). Delete is enabled only while an entry is selected.

#include <QDialog>

class QListWidget;
class QPushButton;

class TDeleteSavedDesktopForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDeleteSavedDesktopForm(QWidget *owner = nullptr);

    QListWidget *lbDesktops = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnCancel = nullptr;

    void lbDesktopsClick();
    // The selected desktop's name; empty when none is selected.
    QString SelectedName() const;
};
