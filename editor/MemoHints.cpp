/*
 * Shows hints in a frameless tool-tip window that does not take the focus from the editor. While
 * visible, the window filters the events of the whole application and hides itself when a dialog
 * opens. For a plain text hint, CalcHintRect gives the size, the caller places the rectangle, and
 * ActivateHint moves it onto the screen and shows it.
 */
#include "editor/MemoHints.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TSyntHintWindow::TSyntHintWindow(QWidget *owner)
    : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    SetColor(QColor(0xFF, 0xFF, 0xC6));
}

void TSyntHintWindow::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (!FWatching && qApp) {
        qApp->installEventFilter(this);
        FWatching = true;
    }
}

void TSyntHintWindow::hideEvent(QHideEvent *event)
{
    // FWatching pairs each removal with an earlier install; qApp is null once the application
    // object is gone.
    if (FWatching && qApp) {
        qApp->removeEventFilter(this);
        FWatching = false;
    }
    QFrame::hideEvent(event);
}

bool TSyntHintWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The widget check must precede the static_cast, as the filter sees every object. Returning
    // false lets the dialog receive its event.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() &&
            (qobject_cast<QDialog *>(widget) || widget->windowType() == Qt::Dialog || widget->isModal()))
            hide();
    }
    return false;
}

void TSyntHintWindow::SetColor(const QColor &color)
{
    FColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    // Fixed along with the background, so a dark desktop theme cannot put light text on the pale
    // colour.
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

TPlainHintWindow::TPlainHintWindow(QWidget *owner) : TSyntHintWindow(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    FLabel = new QLabel(this);
    FLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(FLabel);
}

QRect TPlainHintWindow::CalcHintRect(int maxWidth, const QString &text)
{
    const QFontMetrics fm(FLabel->font());
    QRect r = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap, text);
    // Room for the layout margins and a frame of one pixel on each side: 3 + 3 + 2 across, 2 + 2 +
    // 2 down. A text of 100 by 15 needs 108 by 21.
    r.adjust(0, 0, 8, 6);
    r.moveTopLeft(QPoint(0, 0));
    return r;
}

void TPlainHintWindow::ActivateHint(const QRect &rect, const QString &text)
{
    FCaption = text;
    FLabel->setText(text);
    QRect r = rect;
    if (const QScreen *screen = QGuiApplication::screenAt(r.topLeft())) {
        const QRect avail = screen->availableGeometry();
        if (r.right() > avail.right())
            r.moveRight(avail.right());
        if (r.bottom() > avail.bottom())
            r.moveBottom(avail.bottom());
        // Left and top are corrected last, so a hint larger than the screen still shows its
        // beginning.
        if (r.left() < avail.left())
            r.moveLeft(avail.left());
        if (r.top() < avail.top())
            r.moveTop(avail.top());
    }
    setGeometry(r);
    show();
    raise();
}
