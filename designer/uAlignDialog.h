#pragma once
// The form designer's Alignment dialog: one choice for the horizontal and
// one for the vertical direction, applied together to the selection when
// the dialog closes with OK.

#include "designer/uChoiceDialog.h"
#include "designer/uFormDesigner.h"

class TAlignDialog : public TChoiceDialog
{
    Q_OBJECT
public:
    explicit TAlignDialog(QWidget *parent = nullptr);

    TFormDesigner::TAlignChoice Horizontal() const;
    TFormDesigner::TAlignChoice Vertical() const;
    void SetHorizontal(TFormDesigner::TAlignChoice choice) { Check(rgHorizontal, choice); }
    void SetVertical(TFormDesigner::TAlignChoice choice) { Check(rgVertical, choice); }

    QButtonGroup *rgHorizontal = nullptr;
    QButtonGroup *rgVertical = nullptr;
};
