/*
 * Builds two columns of choices, each ending in a number box, and returns the checked button's id
 * as the designer's size choice. The captions must therefore stay in the order of TSizeChoice.
 * Each box is enabled only while its own column stands on scValue.
 */
#include "designer/uSizeDialog.h"

#include <QButtonGroup>
#include <QSpinBox>

namespace {

// The box of a typed size, usable only while its choice is checked.
QSpinBox *ValueBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(1, 32767);
    box->setEnabled(false);
    return box;
}

void FollowChoice(QButtonGroup *group, QSpinBox *box)
{
    // Toggling reports the button going off as well as the one coming on, so the slot asks the
    // group which one is checked now. With the box as context, the connection ends with it.
    QObject::connect(group, &QButtonGroup::idToggled, box,
                     [group, box] { box->setEnabled(group->checkedId() == TFormDesigner::scValue); });
}

}  // namespace

TSizeDialog::TSizeDialog(QWidget *parent)
    : TChoiceDialog(parent)
    , edWidth(ValueBox(this))
    , edHeight(ValueBox(this))
{
    setWindowTitle(tr("Size"));
    // The buttons' ids are the designer's choices, in their order.
    rgWidth = AddChoiceColumn(tr("Width:"), {tr("&No change"), tr("&Shrink to smallest"), tr("&Grow to largest"),
                                             tr("&Width:")},
                              edWidth);
    rgHeight = AddChoiceColumn(tr("Height:"), {tr("N&o change"), tr("S&hrink to smallest"), tr("G&row to largest"),
                                               tr("H&eight:")},
                               edHeight);
    FollowChoice(rgWidth, edWidth);
    FollowChoice(rgHeight, edHeight);
}

TFormDesigner::TSizeChoice TSizeDialog::WidthChoice() const
{
    return TFormDesigner::TSizeChoice(Checked(rgWidth));
}

TFormDesigner::TSizeChoice TSizeDialog::HeightChoice() const
{
    return TFormDesigner::TSizeChoice(Checked(rgHeight));
}

int TSizeDialog::WidthValue() const
{
    // Returns the box's number even while it is disabled, so it counts only when WidthChoice() is
    // scValue; the same goes for the height.
    return edWidth->value();
}

int TSizeDialog::HeightValue() const
{
    return edHeight->value();
}
