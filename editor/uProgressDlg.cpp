/*
 * Builds the search window once, at a fixed size, and turns both a close event and a reject into
 * one cancel request. The search's owner writes the labels directly and learns of a cancel by the
 * signal or by asking Cancelled(). The flag stays set until ClearCancel, which must come before
 * the window serves another search.
 */
#include "editor/uProgressDlg.h"

#include "editor/FileLabel.h"
#include "widgets/uFramePlacement.h"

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
    // A range of 0 to 0 makes Qt show a busy bar, as no total is given here.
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
    // In the work area's bottom right corner, 20 pixels in, title bar and
    // frame included (a panel may take the screen's edge).
    TFramePlacement::Place(this, [this](const QMargins &frame) {
        // Without a screen the window's own size stands in for the work area.
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect work = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
        QRect placed(QPoint(0, 0), size().grownBy(frame));
        placed.moveBottomRight(work.bottomRight() - QPoint(20, 20));
        return placed;
    });
}

void TProgressDlg::requestCancel()
{
    // Closing the window may lead here more than once; only the first call emits the signal.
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
