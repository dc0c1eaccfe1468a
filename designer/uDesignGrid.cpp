/*
 * Paints a lattice of dots over a form as a child widget, which follows the form's resizes through
 * an event filter and stays lowest among its siblings.
 */
#include "designer/uDesignGrid.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

TDesignGrid::TDesignGrid(QWidget *form)
    : QWidget(form)
{
    setObjectName(QStringLiteral("DesignGrid"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    form->installEventFilter(this);
    Follow();
}

void TDesignGrid::SetStep(int x, int y)
{
    // A step below 2 is raised to 2, so the divisions and loops in paintEvent never meet a step of
    // zero.
    FStepX = qMax(2, x);
    FStepY = qMax(2, y);
    update();
}

void TDesignGrid::Follow()
{
    if (QWidget *form = parentWidget())
        setGeometry(form->rect());
    lower();
}

bool TDesignGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        Follow();
    return QWidget::eventFilter(watched, event);
}

void TDesignGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Dots dark enough to see on a light form, light on a dark one.
    const QColor background = parentWidget() ? parentWidget()->palette().color(parentWidget()->backgroundRole())
                                             : palette().color(QPalette::Base);
    painter.setPen(background.lightness() > 128 ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0));
    const QRect area = event->rect();
    // Rounds down to a multiple of the step, so a partial repaint hits the same lattice: with step
    // 8, a left edge of 21 starts at 16.
    const int firstX = (area.left() / FStepX) * FStepX;
    const int firstY = (area.top() / FStepY) * FStepY;
    QList<QPoint> dots;
    for (int y = firstY; y <= area.bottom(); y += FStepY)
        for (int x = firstX; x <= area.right(); x += FStepX)
            dots << QPoint(x, y);
    painter.drawPoints(dots.constData(), int(dots.size()));
}
