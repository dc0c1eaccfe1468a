/*
 * Shows a page's read failure in a pale strip, a wrapped message beside one button. A click is
 * only passed on as StartNewDesign, so the connected receiver does the actual work.
 */
#include "designer/uFormFileDamageBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TFormFileDamageBar::TFormFileDamageBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FormFileDamageBar"));
    setFrameShape(QFrame::StyledPanel);
    // Without this the Window colour set below would not be painted behind the child widgets.
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xD6));
    colors.setColor(QPalette::WindowText, QColor(0x40, 0x30, 0x00));
    setPalette(colors);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    Message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Message, 1);
    StartNewDesignButton = new QPushButton(tr("Start a New Design"), this);
    StartNewDesignButton->setObjectName(QStringLiteral("StartNewDesignButton"));
    layout->addWidget(StartNewDesignButton, 0, Qt::AlignVCenter);
    connect(StartNewDesignButton, &QPushButton::clicked, this, &TFormFileDamageBar::StartNewDesign);
}

void TFormFileDamageBar::SetReason(const QString &reason)
{
    // Each call replaces the whole message; the reason goes in after translation, so translations
    // must keep %1.
    Message->setText(tr("The design is read-only: its form file could not be read.\n%1\n"
                        "The code stays editable, and saving keeps the form file as it is. Start a New Design "
                        "empties the design and keeps the file beside the unit as a backup.")
                         .arg(reason));
}

QString TFormFileDamageBar::Text() const
{
    // Returns the full displayed text, fixed sentences included, not just the reason; empty before
    // the first SetReason.
    return Message->text();
}
