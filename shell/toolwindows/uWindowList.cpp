/*
 * Builds the dialog with its list and buttons and carries its size from one showing to the next.
 * The size lives in two globals, so it outlasts the dialog object: showEvent applies it through
 * FormShow, and done, which accept and reject both pass through, stores it through FormClose.
 */
#include "shell/toolwindows/uWindowList.h"
#include "services/uHelpIntf.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

int LastWidth = -1;
int LastHeight = -1;

TWindowListDlg::TWindowListDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("WindowListDlg"));
    setWindowTitle(QStringLiteral("Window List"));
    // Only the system menu among the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    lbWindowList = new QListWidget(this);
    lbWindowList->setObjectName(QStringLiteral("lbWindowList"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row ends the dialog with the same result as OK.
    connect(lbWindowList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnHelp);
    BindHelpButton(btnHelp, QStringLiteral("window-list"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbWindowList, 1);
    layout->addLayout(buttons);
    // Holds until a size has been remembered; FormShow then puts that one over it.
    resize(252, 173);
}

void TWindowListDlg::FormShow()
{
    // -1 means the dialog has not been closed yet, so the constructor's size stays.
    if (LastWidth != -1)
        resize(LastWidth, height());
    if (LastHeight != -1)
        resize(width(), LastHeight);
}

void TWindowListDlg::FormClose()
{
    LastWidth = width();
    LastHeight = height();
}

void TWindowListDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TWindowListDlg::done(int result)
{
    FormClose();
    QDialog::done(result);
}
