#pragma once
// The dialog that adds a connection: a driver from the provider list and a
// name. OK is enabled only while the name holds more than blanks.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TAddNewConnection : public QDialog {
    Q_OBJECT
public:
    explicit TAddNewConnection(QWidget *parent = nullptr);

    QComboBox *cbProviderName = nullptr;
    QLineEdit *edConnectionName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void edConnectionNameChange();
};
