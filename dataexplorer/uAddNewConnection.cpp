/*
 * Builds the whole form in code and leaves the answer in its public widgets. The provider list
 * starts empty here, so whoever opens the dialog fills it first and reads both fields once the
 * dialog has been accepted.
 */
#include "dataexplorer/uAddNewConnection.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddNewConnection::TAddNewConnection(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAddNewConnection"));
    setWindowTitle(QStringLiteral("Add New Connection"));
    cbProviderName = new QComboBox(this);
    cbProviderName->setObjectName(QStringLiteral("cbProviderName"));
    edConnectionName = new QLineEdit(this);
    edConnectionName->setObjectName(QStringLiteral("edConnectionName"));
    auto *form = new QFormLayout;
    auto *providerLabel = new QLabel(QStringLiteral("&Provider Name"), this);
    providerLabel->setBuddy(cbProviderName);
    auto *nameLabel = new QLabel(QStringLiteral("&Connection Name"), this);
    nameLabel->setBuddy(edConnectionName);
    form->addRow(providerLabel, cbProviderName);
    form->addRow(nameLabel, edConnectionName);
    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnOK->setDefault(true);
    // The name field starts empty and textChanged fires only when the text changes, so the
    // starting state has to be set by hand.
    btnOK->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(edConnectionName, &QLineEdit::textChanged, this, &TAddNewConnection::edConnectionNameChange);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(320);
    edConnectionName->setFocus();
}

void TAddNewConnection::edConnectionNameChange()
{
    // Trimming serves the test alone: two blanks keep OK disabled, while " a " enables it and
    // stays in the field with its blanks, so a reader of the field gets them too.
    btnOK->setEnabled(!edConnectionName->text().trimmed().isEmpty());
}
