/*
 * Builds and runs a small window with a critical icon beside a read-only text and one OK button.
 * The text control is reached through Memo, which ShowExceptionDialog fills before the dialog
 * runs; the dialog lives on that function's stack and is gone when it returns.
 */
#include "dataexplorer/uExceptionDialog.h"

#include "shell/hub/uIDEIntf.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmExceptionDialog::TfrmExceptionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmExceptionDialog"));
    // Without a hub, or while its product name is empty, the title falls back to the application
    // name.
    TIDEIntf *hub = ExistingIDEIntf();
    setWindowTitle(hub && !hub->ProductName().isEmpty() ? hub->ProductName() : QApplication::applicationName());
    auto *image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    image->setAlignment(Qt::AlignTop);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *top = new QHBoxLayout;
    top->addWidget(image);
    top->addWidget(Memo, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    resize(420, 200);
}

void ShowExceptionDialog(const QString &text, QWidget *parent, const std::function<int(QDialog *)> &execDialog)
{
    TfrmExceptionDialog dialog(parent);
    dialog.Memo->setPlainText(text);
    // The dialog pointer is valid only during this call, and the returned code is dropped.
    if (execDialog)
        execDialog(&dialog);
    else
        dialog.exec();
}
