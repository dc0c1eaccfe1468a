#include "selftest/uTestStatus.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

TfrmTestStatus::TfrmTestStatus(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle(QStringLiteral("Test Status"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnStatus = new QLabel(this);
    pnStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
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
    setGeometry(screenWidth - width - 5, 5, width, qMax(height(), 30));
}

void TfrmTestStatus::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    UpdateSize();
}
