#pragma once
// The dialog that picks the debug desktop (View > Desktops > Set Debug
// Desktop...). OK is enabled exactly while the entry shown is not the debug
// desktop current when the dialog opened.

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TfrmSelectDebugDesktop : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectDebugDesktop(QWidget *owner = nullptr);

    QLabel *lbDesktops = nullptr;
    QComboBox *cbDesktops = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The list index of the debug desktop when the dialog opened (-1 when
    // it was not listed).
    int FInitialIndex = -1;

    void FormCreate();
    void cbDesktopsChange();
    // Attaches or detaches the change handler.
    void SetChangeHandlerAttached(bool attached);

private:
    QMetaObject::Connection FChange;
};
