/*
 * Paints a window frame in the palette and style of the running application. SetForm picks the
 * form and ties its signals to update(), so each change ends in paintEvent, which reads border
 * style, icons and caption afresh and caches nothing. FrameMargins fixes the border and caption
 * geometry; CaptionRect derives the bar from it, and the painting follows that bar.
 */
#include "designer/uFormFrame.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QLinearGradient>

TFormFrame::TFormFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFrame"));
    // The frame is a picture: clicks go to the surface behind it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // SetForm only repaints, so the code that places the frame has to show it.
    hide();
}

void TFormFrame::SetForm(TDesignForm *form)
{
    // Without this, the old form would go on repainting the frame, and setting the same form twice
    // would connect it twice. FForm turns null by itself when its form is deleted.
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
    // The caption height counts only at the top: 3 + 22 = 25 pixels there, 3 on the other sides.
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
    // The left margin serves as the top too, because m.top() already includes the caption. A
    // Sizeable frame 200 wide gives a bar at (4, 4), 192 by 22.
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
        // drawRect reaches one pixel past the rectangle's right and bottom, so -3 there matches
        // the 2 at left and top.
        painter.drawRect(outer.adjusted(2, 2, -3, -3));
    }

    // The caption bar of an active window: the form's caption after the
    // system menu's icon, the border icons' buttons at the right.
    const QRect bar = CaptionRect();
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    const QColor active = pal.color(QPalette::Active, QPalette::Highlight);
    gradient.setColorAt(0, active);
    gradient.setColorAt(1, active.lighter(150));
    painter.fillRect(bar, gradient);
    const int icons = FForm->BorderIcons();
    int textLeft = bar.left() + 4;
    if (icons & TDesignForm::biSystemMenu) {
        QIcon menu = QApplication::windowIcon();
        if (menu.isNull())
            menu = style()->standardIcon(QStyle::SP_TitleBarMenuButton);
        menu.paint(&painter, QRect(bar.left() + 3, bar.top() + (bar.height() - 16) / 2, 16, 16));
        textLeft += 20;
    }
    // The buttons from the right: close (with the system menu), maximize,
    // minimize.
    QList<QStyle::StandardPixmap> buttons;
    if (icons & TDesignForm::biSystemMenu)
        buttons << QStyle::SP_TitleBarCloseButton;
    if (icons & TDesignForm::biMaximize)
        buttons << QStyle::SP_TitleBarMaxButton;
    if (icons & TDesignForm::biMinimize)
        buttons << QStyle::SP_TitleBarMinButton;
    // This is the last pixel column the next button may use. With bar.right() at 195, close covers
    // 176 to 193, and maximize then ends at 172.
    int right = bar.right() - 2;
    for (QStyle::StandardPixmap button : std::as_const(buttons)) {
        const QRect face(right - 17, bar.top() + (bar.height() - 16) / 2, 18, 16);
        painter.fillRect(face, pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(face.topLeft(), face.topRight());
        painter.drawLine(face.topLeft(), face.bottomLeft());
        painter.setPen(pal.color(QPalette::Shadow));
        painter.drawLine(face.bottomLeft(), face.bottomRight());
        painter.drawLine(face.topRight(), face.bottomRight());
        style()->standardIcon(button).paint(&painter, face.adjusted(2, 1, -2, -1));
        // Three pixels stay free beside the close button; the others touch.
        right = face.left() - (button == QStyle::SP_TitleBarCloseButton ? 4 : 1);
    }
    // The bold font must be set before fontMetrics() is asked, or the caption would be elided to
    // the wrong width.
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    // In a narrow frame the buttons can pass the text's start; the width then stays at 0 rather
    // than going negative.
    const QRect text(textLeft, bar.top(), std::max(0, right - textLeft - 4), bar.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(FForm->FrameCaption(), Qt::ElideRight, text.width()));
}
