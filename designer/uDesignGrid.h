#pragma once
// The grid of a design form: dots at every grid step, painted over the
// form's background and under its components. It lies at the bottom of the
// form's children and never takes the mouse.

#include <QWidget>

class TDesignGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDesignGrid(QWidget *form);
    void SetStep(int x, int y);
    // Keeps the grid the size of the form and below every component.
    void Follow();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FStepX = 8;
    int FStepY = 8;
};
