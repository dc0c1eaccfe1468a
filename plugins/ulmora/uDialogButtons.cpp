/*
 * Builds the closing button row of a dialog, wires its buttons and F1, and returns pointers to the
 * widgets, which stay owned by the dialog.
 */
#include "plugins/ulmora/uDialogButtons.h"

#include "plugins/ostratools/Ostraintf.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QShortcut>

TDialogButtons AddDialogButtons(QDialog *dialog, QBoxLayout *layout, const QString &helpTopic, TOKDefault okDefault)
{
    TDialogButtons buttons;
    buttons.Row = new QHBoxLayout;
    // Being first, the stretch takes the spare width and pushes the buttons to the right.
    buttons.Row->addStretch();
    buttons.OK = new QPushButton(QStringLiteral("&OK"), dialog);
    if (okDefault == TOKDefault::Yes)
        buttons.OK->setDefault(true);
    buttons.Cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons.Help = new QPushButton(QStringLiteral("&Help"), dialog);
    buttons.Help->setVisible(CanShowPluginHelp(helpTopic));
    buttons.Row->addWidget(buttons.OK);
    buttons.Row->addWidget(buttons.Cancel);
    buttons.Row->addWidget(buttons.Help);
    layout->addLayout(buttons.Row);
    QObject::connect(buttons.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The topic is captured by value, because the parameter is a reference that may be gone by the
    // time of the click.
    QObject::connect(buttons.Help, &QPushButton::clicked, dialog, [helpTopic] { ShowPluginHelp(helpTopic); });
    // F1 anywhere in the dialog, also where a field would take the key.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    // Window context lets the key work whichever widget of the dialog has the focus.
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, dialog, [helpTopic] { ShowPluginHelp(helpTopic); });
    return buttons;
}
