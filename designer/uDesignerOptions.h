#pragma once
// The "Designer" page (category "Form Designer"): the grid, guidelines,
// captions and hints of the visual designers. Open designers apply the new
// values on OK.

#include "widgets/uBaseOptionsFrame.h"

class QCheckBox;
class QSpinBox;

class TDesignerOptions : public TBaseOptionsFrame
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDesignerOptions(QWidget *parent = nullptr);

    QCheckBox *cbDisplayGrid;
    QCheckBox *cbUseDesignerGuidelines;
    QCheckBox *cbSnapToGrid;
    QSpinBox *seSnapX;
    QSpinBox *seSnapY;
    QCheckBox *cbShowComponentCaptions;
    QCheckBox *cbShowDesignerHints;
    QCheckBox *cbShowExtendedHints;
    QCheckBox *cbShowTagEditor;

    void init() override;
    void store() override;

private:
    QList<QPair<QCheckBox *, const char *>> switches() const;
};
