/*
 * A modal-style dialog that lets the user pick one name from a list and confirm or cancel. It
 * deletes nothing itself: the buttons only end the dialog as accepted or rejected, and the caller
 * then reads the choice through SelectedName.
 */
#include "shell/mainwindow/uDeleteDesktopForm.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TDeleteSavedDesktopForm::TDeleteSavedDesktopForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("DeleteSavedDesktopForm"));
    setWindowTitle(QStringLiteral("Delete Saved Desktop"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lbDesktops = new QListWidget(this);
    lbDesktops->setObjectName(QStringLiteral("lbDesktops"));
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDelete->setDefault(true);
    // The new list has no selection, and itemSelectionChanged comes only on a change, so the
    // starting state is set by hand.
    btnDelete->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnDelete, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbDesktops, &QListWidget::itemSelectionChanged, this, &TDeleteSavedDesktopForm::lbDesktopsClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbDesktops, 1);
    layout->addLayout(buttons);
    resize(288, 177);
}

// Follows the selection both ways: clearing it disables Delete again.
void TDeleteSavedDesktopForm::lbDesktopsClick()
{
    btnDelete->setEnabled(!lbDesktops->selectedItems().isEmpty());
}

// Null string when nothing is selected. Cancel leaves the selection in place, so the dialog's
// result must be checked too.
QString TDeleteSavedDesktopForm::SelectedName() const
{
    const QList<QListWidgetItem *> selected = lbDesktops->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}
