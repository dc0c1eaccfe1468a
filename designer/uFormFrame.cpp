#include "designer/uFormFrame.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>

TFormFrame::TFormFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFrame"));
    // The frame is a picture: clicks go to the surface behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TFormFrame::SetForm(TDesignForm *form)
{
    if (FForm)
        FForm->disconnect(this);
    FForm = form;
    if (form) {
        connect(form, &TDesignForm::FrameChanged, this, qOverload<>(&QWidget::update));
        // The caption follows the page's name and "Caption".
        connect(form, &TDesignForm::Modified, this, qOverload<>(&QWidget::update));
    }
    update();
}

QMargins TFormFrame::FrameMargins(TDesignForm::TBorderStyle style)
{
    switch (style) {
    case TDesignForm::TBorderStyle::Single: return QMargins(3, 3 + CaptionHeight, 3, 3);
    case TDesignForm::TBorderStyle::Sizeable: return QMargins(4, 4 + CaptionHeight, 4, 4);
    default: return QMargins();
    }
}

QRect TFormFrame::CaptionRect() const
{
    if (!FForm)
        return QRect();
    const QMargins m = FrameMargins(FForm->BorderStyle());
    return QRect(m.left(), m.left(), width() - m.left() - m.right(), CaptionHeight);
}

void TFormFrame::paintEvent(QPaintEvent *)
{
    if (!FForm || FForm->BorderStyle() == TDesignForm::TBorderStyle::None)
        return;
    QPainter painter(this);
    const QRect outer = rect();
    // The border: a raised window edge in the button face colour.
    const QPalette pal = QApplication::palette();
    painter.fillRect(outer, pal.color(QPalette::Button));
    painter.setPen(pal.color(QPalette::Light));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(pal.color(QPalette::Shadow));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
    if (FForm->BorderStyle() == TDesignForm::TBorderStyle::Sizeable) {
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawRect(outer.adjusted(2, 2, -3, -3));
    }

    // The caption bar with the form's caption and its border icons, as
    // the platform's style draws an active window's title bar.
    QStyleOptionTitleBar bar;
    bar.initFrom(this);
    bar.rect = CaptionRect();
    bar.text = FForm->FrameCaption();
    bar.titleBarState = Qt::WindowActive;
    bar.state |= QStyle::State_Active;
    bar.palette.setCurrentColorGroup(QPalette::Active);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint;
    const int icons = FForm->BorderIcons();
    if (icons & TDesignForm::biSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        bar.icon = QApplication::windowIcon();
        if (bar.icon.isNull())
            bar.icon = style()->standardIcon(QStyle::SP_TitleBarMenuButton);
    }
    if (icons & TDesignForm::biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (icons & TDesignForm::biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    bar.titleBarFlags = flags;
    bar.subControls = QStyle::SC_All;
    painter.setClipRect(bar.rect);
    style()->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, this);
}
