#pragma once
// The form designer's Alignment dialog: one choice for the horizontal and
// one for the vertical direction, applied together to the selection when
// the dialog closes with OK.

#include "designer/uFormDesigner.h"

#include <QDialog>

class QButtonGroup;

class TAlignDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TAlignDialog(QWidget *parent = nullptr);

    TFormDesigner::TAlignChoice Horizontal() const;
    TFormDesigner::TAlignChoice Vertical() const;
    void SetHorizontal(TFormDesigner::TAlignChoice choice);
    void SetVertical(TFormDesigner::TAlignChoice choice);

    QButtonGroup *rgHorizontal = nullptr;
    QButtonGroup *rgVertical = nullptr;
};
