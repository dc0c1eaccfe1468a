/*
 * Lays out an empty row for columns above OK and Cancel, which end the dialog as accepted or
 * rejected. A derived dialog fills the row through AddChoiceColumn, keeps the groups it returns
 * and reads each one with Checked.
 */
#include "designer/uChoiceDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TChoiceDialog::TChoiceDialog(QWidget *parent)
    : QDialog(parent)
    , FColumns(new QHBoxLayout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FColumns);
    layout->addWidget(buttons);
}

QButtonGroup *TChoiceDialog::AddChoiceColumn(const QString &title, const QStringList &captions, QWidget *extra)
{
    auto *group = new QButtonGroup(this);
    auto *box = new QGroupBox(title, this);
    auto *column = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), box);
        group->addButton(button, i);
        column->addWidget(button);
    }
    if (extra)
        column->addWidget(extra);
    column->addStretch();
    // Runs once the buttons are in the group; with no captions there is no button 0 and nothing is
    // checked.
    Check(group, 0);
    FColumns->addWidget(box);
    return group;
}

int TChoiceDialog::Checked(const QButtonGroup *group)
{
    // QButtonGroup answers -1 for no checked button, which becomes 0.
    return qMax(0, group->checkedId());
}

void TChoiceDialog::Check(QButtonGroup *group, int id)
{
    if (QAbstractButton *button = group->button(id))
        button->setChecked(true);
}
