#pragma once
// The dialog of the Tierlink REST client wizard ("New Tierlink REST Client
// Module"): the HTTP connection of a Tierlink server and the language of
// the client proxy. It has no behaviour of its own; the gallery item reads
// its fields after it closes with OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the wizard asks for.
struct TTierlinkClientSettings
{
    QString Protocol = QStringLiteral("http");
    QString Language = QStringLiteral("PHP");
    QString Host;
    QString Port;
    QString URLPath;
    QString Context;
    QString UserName;
    QString Password;
    bool PurePHPCode = false;
};

class TTierlinkWizard : public QDialog
{
    Q_OBJECT
public:
    explicit TTierlinkWizard(QWidget *owner = nullptr);

    QComboBox *cbProtocol = nullptr;
    QComboBox *cbLanguage = nullptr;
    QLineEdit *edHost = nullptr;
    QLineEdit *edPort = nullptr;
    QLineEdit *edURLPath = nullptr;
    QLineEdit *edContext = nullptr;
    QLineEdit *edUserName = nullptr;
    QLineEdit *edPassword = nullptr;
    // Says beside the password that it is not kept.
    QLabel *lblPasswordNote = nullptr;
    QCheckBox *cbPurePHPCode = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    // The fields as typed.
    TTierlinkClientSettings Settings() const;
};
