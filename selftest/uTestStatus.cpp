#include "selftest/uTestStatus.h"

#include "widgets/uFramePlacement.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

// Above the IDE's windows: the main window, maximized, would cover it
// otherwise, and the caption names the running test.
TfrmTestStatus::TfrmTestStatus(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Test Status"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnStatus = new QLabel(this);
    pnStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The window's width follows the text (UpdateSize); a minimum width of
    // the label, still that of a longer text before, would keep the window
    // wider than that and push its right part off the screen.
    pnStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(pnStatus);
}

void TfrmTestStatus::SetText(const QString &text)
{
    pnStatus->setText(text);
    UpdateSize();
}

void TfrmTestStatus::UpdateSize()
{
    const QString text = pnStatus->text();
    const int width = text.isEmpty() ? 250 : qMax(250, QFontMetrics(font()).horizontalAdvance(text) + 20);
    const int screenWidth = screen() ? screen()->geometry().width() : 1024;
    const QSize inside(width, qMax(height(), 30));
    // The window's outer top left (its caption in view), placed again once
    // the window manager has told the frame it drew.
    TFramePlacement::Place(this, [inside, screenWidth](const QMargins &frame) {
        return QRect(QPoint(screenWidth - inside.width() - 5, 5), inside.grownBy(frame));
    });
}

void TfrmTestStatus::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UpdateSize();
}
