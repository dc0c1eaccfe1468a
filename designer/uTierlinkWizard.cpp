/*
 * Builds the dialog that asks for the connection to a Tierlink server and hands the answers over
 * as one settings value. The constructor creates and lays out the fields, and OK and Cancel merely
 * end the dialog with accept or reject. Settings reads the widgets at the moment it is called,
 * whatever way the dialog ended, so the caller must look at the dialog's result first.
 * ConnectionIniText writes these same values for the proxy generator.
 */
#include "designer/uTierlinkWizard.h"

#include "services/uHelpIntf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTierlinkWizard::TTierlinkWizard(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TierlinkWizard"));
    setWindowTitle(QStringLiteral("New Tierlink REST Client Module"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto *intro = new QLabel(
        QStringLiteral("This expert will connect to a Tierlink server.  Please specify the HTTP connection properties."),
        this);
    intro->setWordWrap(true);

    // These helpers give the widget its object name, by which findChild can reach it, and make the
    // dialog its parent, which deletes it.
    const auto combo = [this](const char *name, const QStringList &items) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        return box;
    };
    const auto edit = [this](const char *name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(name));
        return field;
    };
    // The item texts are data, not just captions: Settings passes them on unchanged and they end
    // up in the generator's INI file. The first item is the preset one, here http and PHP. The
    // order of creation is also the default tab order.
    cbProtocol = combo("cbProtocol", {QStringLiteral("http"), QStringLiteral("https")});
    cbLanguage = combo("cbLanguage", {QStringLiteral("PHP"), QStringLiteral("Javascript")});
    edHost = edit("edHost");
    edPort = edit("edPort");
    edURLPath = edit("edURLPath");
    edContext = edit("edContext");
    edUserName = edit("edUserName");
    edPassword = edit("edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    cbPurePHPCode = new QCheckBox(QStringLiteral("&Generate pure PHP code"), this);
    cbPurePHPCode->setObjectName(QStringLiteral("cbPurePHPCode"));

    auto *fields = new QFormLayout;
    // addRow sets no buddy for a label passed in as a widget, so it is set here; without it the
    // underlined letter would not move the focus to the field. The letters differ from row to row
    // and from that of the check box, and a new row needs a free one.
    const auto row = [this, fields](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        fields->addRow(label, field);
    };
    row(QStringLiteral("&Protocol:"), cbProtocol);
    row(QStringLiteral("&Language:"), cbLanguage);
    row(QStringLiteral("&Host:"), edHost);
    row(QStringLiteral("P&ort:"), edPort);
    row(QStringLiteral("&Url Path:"), edURLPath);
    row(QStringLiteral("&Context:"), edContext);
    row(QStringLiteral("U&ser name:"), edUserName);
    row(QStringLiteral("Pass&word:"), edPassword);
    // The password reads the server's classes now and goes nowhere else:
    // the user learns it here, not from a connection that later fails.
    lblPasswordNote = new QLabel(QStringLiteral("Used only now, to read the server's classes: the client module does "
                                                "not keep it. Set the connection's Password in the page at run time."),
                                 this);
    lblPasswordNote->setObjectName(QStringLiteral("lblPasswordNote"));
    lblPasswordNote->setWordWrap(true);
    lblPasswordNote->setForegroundRole(QPalette::PlaceholderText);
    // The empty label text places the note in the field column, right under the password it
    // explains.
    fields->addRow(QString(), lblPasswordNote);
    fields->addRow(QString(), cbPurePHPCode);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter in a text field then acts as OK.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    BindHelpButton(btnHelp, QStringLiteral("tierlink-client-wizard"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);

    // The layout must be in place before the resize below: heightForWidth asks it, and answers -1
    // when there is none. The height of 0 used in that case is raised to the layout's minimum.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // As tall as the wrapped note needs at this width.
    resize(420, heightForWidth(420) > 0 ? heightForWidth(420) : 0);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The texts are taken as typed, without trimming, and the port stays a string. The password is
// included in plain form, so the copy should live no longer than the run that needs it.
TTierlinkClientSettings TTierlinkWizard::Settings() const
{
    TTierlinkClientSettings s;
    s.Protocol = cbProtocol->currentText();
    s.Language = cbLanguage->currentText();
    s.Host = edHost->text();
    s.Port = edPort->text();
    s.URLPath = edURLPath->text();
    s.Context = edContext->text();
    s.UserName = edUserName->text();
    s.Password = edPassword->text();
    s.PurePHPCode = cbPurePHPCode->isChecked();
    return s;
}
