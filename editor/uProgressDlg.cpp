#include "editor/uProgressDlg.h"

#include "editor/FileLabel.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TProgressDlg::TProgressDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ProgressDlg"));
    setWindowTitle(QStringLiteral("Searching..."));
    auto *layout = new QVBoxLayout(this);
    Animate = new QProgressBar(this);
    Animate->setRange(0, 0);
    Animate->setTextVisible(false);
    Animate->setMaximumHeight(12);
    layout->addWidget(Animate);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    layout->addWidget(bevel);
    lbText = new QLabel(this);
    lbText->setTextFormat(Qt::PlainText);
    layout->addWidget(lbText);
    lbSearching = new TFileLabel(this);
    lbSearching->SetDirection(drFromLeft);
    layout->addWidget(lbSearching);
    HitLabel = new QLabel(this);
    layout->addWidget(HitLabel);
    setFixedSize(360, sizeHint().height());
}

void TProgressDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.width() - width() - 20, area.height() - height() - 20);
    }
}

void TProgressDlg::requestCancel()
{
    if (FCancelled)
        return;
    FCancelled = true;
    emit CancelRequested();
}

void TProgressDlg::closeEvent(QCloseEvent *event)
{
    requestCancel();
    QDialog::closeEvent(event);
}

void TProgressDlg::reject()
{
    // Escape closes it like the close button.
    requestCancel();
    QDialog::reject();
}
