#include "plugins/ulmora/uDialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, TOKDefault okDefault)
{
    TDialogButtons buttons;
    buttons.Row = new QHBoxLayout;
    buttons.Row->addStretch();
    buttons.OK = new QPushButton(QStringLiteral("&OK"), dialog);
    if (okDefault == TOKDefault::Yes)
        buttons.OK->setDefault(true);
    buttons.Cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons.Help = new QPushButton(QStringLiteral("&Help"), dialog);
    buttons.Help->setVisible(false);
    buttons.Row->addWidget(buttons.OK);
    buttons.Row->addWidget(buttons.Cancel);
    buttons.Row->addWidget(buttons.Help);
    layout->addLayout(buttons.Row);
    QObject::connect(buttons.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons;
}
