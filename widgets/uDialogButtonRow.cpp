/*
 * Builds the three buttons and the layout that holds them, wires OK and Cancel to the dialog, and
 * hands the pointers back for the dialog to finish.
 */
#include "widgets/uDialogButtonRow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

TDialogButtonRow CreateDialogButtonRow(QDialog *dialog, TOkButtonStart ok, const QString &helpText)
{
    TDialogButtonRow row;
    row.OK = new QPushButton(QCoreApplication::translate("TDialogButtonRow", "OK"), dialog);
    if (ok.Default)
        row.OK->setDefault(true);
    if (!ok.Enabled)
        row.OK->setEnabled(false);
    row.Cancel = new QPushButton(QCoreApplication::translate("TDialogButtonRow", "Cancel"), dialog);
    row.Help = new QPushButton(helpText, dialog);
    // Created without a parent, unlike the buttons, so it has no owner until a layout takes it.
    row.Row = new QHBoxLayout;
    row.Row->addStretch();
    row.Row->addWidget(row.OK);
    row.Row->addWidget(row.Cancel);
    row.Row->addWidget(row.Help);
    // Help gets no connection here.
    QObject::connect(row.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(row.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}
