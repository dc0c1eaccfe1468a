/*
 * Builds the dialog's controls in code and keeps the OK button in step with the field name. The
 * input stays in the public widgets, from which it can be read after the dialog closes.
 */
#include "editor/uDeclareFieldDlg.h"

#include "services/uHelpIntf.h"
#include "widgets/uDialogButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDeclareFieldDlg::TfmDeclareFieldDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDeclareFieldDlg"));
    setWindowTitle(tr("Declare New Field"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Declare_Field")));
    etCurrentClass = new QLineEdit(this);
    etCurrentClass->setObjectName(QStringLiteral("etCurrentClass"));
    // Disabled, so the class name is displayed but cannot be edited.
    etCurrentClass->setEnabled(false);
    etFieldName = new QLineEdit(this);
    etFieldName->setObjectName(QStringLiteral("etFieldName"));
    cbVisib = new QComboBox(this);
    cbVisib->setObjectName(QStringLiteral("cbVisib"));
    cbVisib->addItems({QStringLiteral("var"), QStringLiteral("private"), QStringLiteral("protected"),
                       QStringLiteral("public")});
    // Index 3 is "public" in the list above; reordering the entries means changing this number
    // too.
    cbVisib->setCurrentIndex(3);
    auto *grid = new QGridLayout;
    // The buddy link makes the letter after "&" in the label move the focus to its field.
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(tr("&Current Class:"), etCurrentClass), 0, 0);
    grid->addWidget(etCurrentClass, 0, 1);
    grid->addWidget(label(tr("Field &Name:"), etFieldName), 1, 0);
    grid->addWidget(etFieldName, 1, 1);
    grid->addWidget(label(tr("&Visibility:"), cbVisib), 2, 0);
    grid->addWidget(cbVisib, 2, 1);

    // The name is still empty here, and textChanged reports only later changes, so OK has to start
    // disabled.
    const TDialogButtonRow row = CreateDialogButtonRow(this, {.Enabled = false});
    btOK = row.OK;
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel = row.Cancel;
    btHelp = row.Help;
    BindHelpButton(btHelp, QStringLiteral("refactor-declare-field"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(row.Row);
    setMinimumWidth(380);
    // Connected once btOK is set, since the slot uses it. textChanged also fires when code sets
    // the text, so a prefilled name enables OK as well.
    connect(etFieldName, &QLineEdit::textChanged, this, &TfmDeclareFieldDlg::etFieldNameChange);
}

void TfmDeclareFieldDlg::etFieldNameChange()
{
    btOK->setEnabled(!etFieldName->text().isEmpty());
}
