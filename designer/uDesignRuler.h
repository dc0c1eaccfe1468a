#pragma once
// A ruler beside the design surface: pixel marks every 10 pixels, longer
// every 50, numbered every 100, counted from the designed form's edge
// wherever the surface is scrolled.

#include <QWidget>

class TDesignRuler : public QWidget
{
    Q_OBJECT
public:
    TDesignRuler(Qt::Orientation orientation, QWidget *parent = nullptr);
    Qt::Orientation Orientation() const { return FOrientation; }
    // Where the form's edge lies along the ruler, in its own pixels.
    int Origin() const { return FOrigin; }
    void SetOrigin(int origin);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation FOrientation;
    int FOrigin = 0;
};
