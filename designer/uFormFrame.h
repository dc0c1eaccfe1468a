#pragma once
// The window frame the design surface draws around a design form that has
// one (a data module, a desktop form): the border, the caption bar with
// the form's caption, and the border icons (system menu on the left;
// minimize, maximize and close on the right). It lies behind the form in
// the surface's container; the form covers its client area.

#include "designer/uDesignForm.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class TFormFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFrame(QWidget *parent = nullptr);

    // The form the frame is drawn around (null: none, the frame hides).
    void SetForm(TDesignForm *form);
    TDesignForm *Form() const { return FForm; }

    // The room the frame takes around the client area of a form of that
    // style: the border on every side and the caption bar above (none
    // for a form without border).
    static QMargins FrameMargins(TDesignForm::TBorderStyle style);
    static constexpr int CaptionHeight = 22;
    // Where the caption bar lies in the frame's own coordinates.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TDesignForm> FForm;
};
