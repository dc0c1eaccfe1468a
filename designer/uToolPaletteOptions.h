#pragma once
// The "Tool Palette" page (category "Tool Palette"): the palette's button
// size, captions, category looks and behaviour. Storing applies the
// settings to the Tool Palette window. While the page exists it is the
// current Tool Palette page, whose three starred check boxes the colour
// page sets when a scheme is picked.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QRadioButton;

class TToolPaletteOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TToolPaletteOptionsFrame(QWidget *parent = nullptr);
    ~TToolPaletteOptionsFrame() override;

    // The page while it exists (null otherwise).
    static TToolPaletteOptionsFrame *Current();

    QRadioButton *rbSmall;
    QRadioButton *rbMedium;
    QRadioButton *rbLarge;
    QCheckBox *cbShowButtonCaptions;
    QCheckBox *cbVerticalFlowLayout;
    QCheckBox *cbVerticalCategoryCaptions;
    QCheckBox *cbBoldCaptions;
    QCheckBox *cbCaptionOnlyBorder;
    QCheckBox *cbUsePlusMinusIcons;
    QCheckBox *cbAutoCollapseCategories;
    QCheckBox *cbShowButtonHints;
    QCheckBox *cbPersistentSearchFilter;
    QCheckBox *cbAlwaysShowDesignerItems;
    QCheckBox *cbShowPaletteWizards;
    QCheckBox *cbLockPaletteReordering;

    void init() override;
    void store() override;

private:
    // Check box and option name, in the table's order.
    QList<QPair<QCheckBox *, QString>> checks() const;
};
