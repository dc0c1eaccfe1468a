#include "designer/uAlignDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A titled column of choices, the first one checked; each button's id is its
// choice.
QGroupBox *ChoiceColumn(const QString &title, const QStringList &captions, QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *column = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), box);
        group->addButton(button, i);
        column->addWidget(button);
    }
    column->addStretch();
    group->button(TFormDesigner::acNoChange)->setChecked(true);
    return box;
}

}  // namespace

TAlignDialog::TAlignDialog(QWidget *parent)
    : QDialog(parent)
    , rgHorizontal(new QButtonGroup(this))
    , rgVertical(new QButtonGroup(this))
{
    setWindowTitle(tr("Alignment"));
    auto *columns = new QHBoxLayout;
    columns->addWidget(ChoiceColumn(tr("Horizontal"),
                                    {tr("&No change"), tr("&Left sides"), tr("&Centers"), tr("&Right sides"),
                                     tr("&Space equally"), tr("C&enter in window")},
                                    rgHorizontal, this));
    columns->addWidget(ChoiceColumn(tr("Vertical"),
                                    {tr("N&o change"), tr("&Tops"), tr("C&enters"), tr("&Bottoms"),
                                     tr("S&pace equally"), tr("Cen&ter in window")},
                                    rgVertical, this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

TFormDesigner::TAlignChoice TAlignDialog::Horizontal() const
{
    return TFormDesigner::TAlignChoice(qMax(0, rgHorizontal->checkedId()));
}

TFormDesigner::TAlignChoice TAlignDialog::Vertical() const
{
    return TFormDesigner::TAlignChoice(qMax(0, rgVertical->checkedId()));
}

void TAlignDialog::SetHorizontal(TFormDesigner::TAlignChoice choice)
{
    if (QAbstractButton *button = rgHorizontal->button(choice))
        button->setChecked(true);
}

void TAlignDialog::SetVertical(TFormDesigner::TAlignChoice choice)
{
    if (QAbstractButton *button = rgVertical->button(choice))
        button->setChecked(true);
}
