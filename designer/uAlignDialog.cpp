/*
 * Offers two columns of choices, one per direction, and reads the checked button of each back as
 * the designer's alignment value.
 */
#include "designer/uAlignDialog.h"

TAlignDialog::TAlignDialog(QWidget *parent)
    : TChoiceDialog(parent)
{
    setWindowTitle(tr("Alignment"));
    // The buttons' ids are the designer's choices, in their order.
    rgHorizontal = AddChoiceColumn(tr("Horizontal"), {tr("&No change"), tr("&Left sides"), tr("&Centers"),
                                                      tr("&Right sides"), tr("&Space equally"),
                                                      tr("Center &in window")});
    rgVertical = AddChoiceColumn(tr("Vertical"), {tr("No c&hange"), tr("&Tops"), tr("Cent&ers"), tr("&Bottoms"),
                                                  tr("S&pace equally"), tr("Center in &window")});
}

TFormDesigner::TAlignChoice TAlignDialog::Horizontal() const
{
    // The button id is cast unchecked, so adding or moving a caption in the constructor without
    // the same change in TAlignChoice would silently select another alignment.
    return TFormDesigner::TAlignChoice(Checked(rgHorizontal));
}

TFormDesigner::TAlignChoice TAlignDialog::Vertical() const
{
    return TFormDesigner::TAlignChoice(Checked(rgVertical));
}
