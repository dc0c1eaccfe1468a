/*
 * Builds the dialog's widgets in code and lets the combo box's index drive the OK button. The
 * combo box starts empty; code that fills it can detach the change handler meanwhile and set
 * FInitialIndex before attaching it again.
 */
#include "shell/mainwindow/uSelectDebugDesktopForm.h"

#include "services/uHelpIntf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TfrmSelectDebugDesktop::TfrmSelectDebugDesktop(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSelectDebugDesktop"));
    setWindowTitle(QStringLiteral("Select Debug Desktop"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    cbDesktops = new QComboBox(this);
    cbDesktops->setObjectName(QStringLiteral("cbDesktops"));
    cbDesktops->setEditable(false);
    lbDesktops = new QLabel(QStringLiteral("&Debug desktop:"), this);
    // The buddy makes the label's Alt+D shortcut focus the combo box.
    lbDesktops->setBuddy(cbDesktops);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // An empty combo box has index -1, equal to the initial FInitialIndex, so OK starts disabled.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetChangeHandlerAttached(true);

    auto *layout = new QGridLayout(this);
    layout->addWidget(lbDesktops, 0, 0);
    layout->addWidget(cbDesktops, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons, 1, 0, 1, 2);
    resize(275, 97);
    FormCreate();
}

void TfrmSelectDebugDesktop::FormCreate()
{
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Select_Debug_Desktop")));
}

// FChange guards against a second connection, so repeated calls with the same value change
// nothing.
void TfrmSelectDebugDesktop::SetChangeHandlerAttached(bool attached)
{
    if (attached && !FChange)
        FChange = connect(cbDesktops, &QComboBox::currentIndexChanged, this,
                          &TfrmSelectDebugDesktop::cbDesktopsChange);
    else if (!attached && FChange) {
        disconnect(FChange);
        FChange = QMetaObject::Connection();
    }
}

void TfrmSelectDebugDesktop::cbDesktopsChange()
{
    // With FInitialIndex 2, picking entry 0 enables OK and returning to 2 disables it; with -1,
    // any entry enables it.
    btnOk->setEnabled(cbDesktops->currentIndex() != FInitialIndex);
}
