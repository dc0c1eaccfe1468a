#pragma once
// The IDE's tool bar: an action tool bar that is always exactly as wide as
// its items, so bars sit side by side on the control bar without gaps and
// cannot be stretched. It floats in Qt's own floating tool bar window and,
// unlike a plain tool bar, never offers a drop-down for items that do not
// fit.

#include "shell/menus/ActionBands.h"

class QStyle;

class TDockToolBar : public TActionToolBar
{
    Q_OBJECT
public:
    explicit TDockToolBar(QWidget *parent = nullptr);
    ~TDockToolBar() override;

    void RecreateControls() override;

    // The width the bar takes: CalcToolbarWidth plus its grab handle and
    // the widget it hosts.
    int FittedWidth() const;

protected:
    QWidget *CreateControl(TActionClientItem *item) override;
    void ControlsMade() override;
    void changeEvent(QEvent *event) override;

private:
    void fitWidth();

    QStyle *FStyle;
    bool FRecreating = false;
};

// Twice the bar's border width plus, for every visible item that has a
// control, the control's width and the bar's item spacing.
int CalcToolbarWidth(const TActionToolBar *bar);
