#pragma once
// The "Colors" page below "Tool Palette" (category "Tool Palette Colors"):
// picks one of the colour schemes or edits the colours of the custom
// scheme 0, which always holds the colours last chosen. Storing writes the
// custom scheme and applies it to the Tool Palette window.

#include "widgets/uBaseOptionsFrame.h"

class QListWidget;
class QRadioButton;
class TColorBox;
class TPaletteColorOptionsScheme;

class TToolPaletteColorOptionsFrame : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TToolPaletteColorOptionsFrame(QWidget *parent = nullptr);

    QListWidget *lbSchemes;
    TColorBox *cbCategoryBase;
    TColorBox *cbCategoryText;
    TColorBox *cbCategoryGradient;
    QRadioButton *rbCategoryVertical;
    QRadioButton *rbCategoryHorizontal;
    TColorBox *cbButtonNormal;
    TColorBox *cbButtonSelected;
    TColorBox *cbButtonHot;
    TColorBox *cbBackgroundBase;
    TColorBox *cbBackgroundGradient;
    QRadioButton *rbBackgroundVertical;
    QRadioButton *rbBackgroundHorizontal;

    // The scheme whose seven colours the custom scheme uses at random (-1
    // for none).
    int FRandomIndex = -1;

    void init() override;
    void store() override;
    // Shows scheme i; a named scheme becomes the custom one's copy.
    void SchemeChanged(int index);

private:
    void colorChanged();
    void showScheme(const TPaletteColorOptionsScheme &scheme);
    void takeControls(TPaletteColorOptionsScheme &scheme) const;
    void setStarredChecks(const TPaletteColorOptionsScheme &scheme);
    bool FLoading = false;
    bool FChanging = false;
};
