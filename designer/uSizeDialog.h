#pragma once
// The form designer's Size dialog: for the width and for the height of the
// selection, no change, the smallest or the largest of the selected
// components, or a number of pixels typed; applied when the dialog closes
// with OK.

#include "designer/uChoiceDialog.h"
#include "designer/uFormDesigner.h"

class QSpinBox;

class TSizeDialog : public TChoiceDialog
{
    Q_OBJECT
public:
    explicit TSizeDialog(QWidget *parent = nullptr);

    TFormDesigner::TSizeChoice WidthChoice() const;
    TFormDesigner::TSizeChoice HeightChoice() const;
    int WidthValue() const;
    int HeightValue() const;

    QButtonGroup *rgWidth = nullptr;
    QButtonGroup *rgHeight = nullptr;
    QSpinBox *edWidth = nullptr;
    QSpinBox *edHeight = nullptr;
};
