#include "designer/uSizeDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A titled column of the size choices, "No change" checked; the value box
// is usable only while its choice is.
QGroupBox *SizeColumn(const QString &title, const QStringList &captions, QButtonGroup *group, QSpinBox *value,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *column = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), box);
        group->addButton(button, i);
        column->addWidget(button);
    }
    value->setParent(box);
    value->setRange(1, 32767);
    value->setEnabled(false);
    column->addWidget(value);
    column->addStretch();
    group->button(TFormDesigner::scNoChange)->setChecked(true);
    QObject::connect(group, &QButtonGroup::idToggled, value, [group, value] {
        value->setEnabled(group->checkedId() == TFormDesigner::scValue);
    });
    return box;
}

}  // namespace

TSizeDialog::TSizeDialog(QWidget *parent)
    : QDialog(parent)
    , rgWidth(new QButtonGroup(this))
    , rgHeight(new QButtonGroup(this))
    , edWidth(new QSpinBox)
    , edHeight(new QSpinBox)
{
    setWindowTitle(tr("Size"));
    auto *columns = new QHBoxLayout;
    columns->addWidget(SizeColumn(tr("Width:"),
                                  {tr("&No change"), tr("&Shrink to smallest"), tr("&Grow to largest"), tr("&Width:")},
                                  rgWidth, edWidth, this));
    columns->addWidget(SizeColumn(tr("Height:"),
                                  {tr("N&o change"), tr("S&hrink to smallest"), tr("G&row to largest"), tr("H&eight:")},
                                  rgHeight, edHeight, this));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

TFormDesigner::TSizeChoice TSizeDialog::WidthChoice() const
{
    return TFormDesigner::TSizeChoice(qMax(0, rgWidth->checkedId()));
}

TFormDesigner::TSizeChoice TSizeDialog::HeightChoice() const
{
    return TFormDesigner::TSizeChoice(qMax(0, rgHeight->checkedId()));
}

int TSizeDialog::WidthValue() const
{
    return edWidth->value();
}

int TSizeDialog::HeightValue() const
{
    return edHeight->value();
}
