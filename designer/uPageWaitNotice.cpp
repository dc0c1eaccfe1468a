#include "designer/uPageWaitNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPageWaitNotice::TPageWaitNotice(QWidget *over, int silentForMs)
    : QWidget(over ? over->window() : nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    , FSilentBefore(std::max(0, silentForMs))
{
    setObjectName(QStringLiteral("PageWaitNotice"));
    setWindowTitle(QStringLiteral("Waiting for the Page"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("PageWaitText"));
    FText->setWordWrap(true);
    FText->setMinimumWidth(360);
    layout->addWidget(FText);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    FStop = new QPushButton(StopText(), this);
    FStop->setObjectName(QStringLiteral("StopWaitingButton"));
    FStop->setDefault(true);
    row->addWidget(FStop);
    layout->addLayout(row);
    connect(FStop, &QPushButton::clicked, this, [this] {
        FStopped = true;
        FStoppedAfter = SilentForMs();
    });
    FClock.start();
    FTick.setInterval(1000);
    connect(&FTick, &QTimer::timeout, this, &TPageWaitNotice::updateText);
    FTick.start();
    updateText();
    // The busy cursor of the wait stays off this window's button.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    adjustSize();
    if (QWidget *window = parentWidget())
        move(window->geometry().center() - rect().center());
    FActiveBefore = QApplication::activeWindow();
    show();
    raise();
    activateWindow();
    FStop->setFocus();
}

TPageWaitNotice::~TPageWaitNotice()
{
    // Hidden here, while it is still this class, so that it gives the
    // activation back.
    hide();
    QApplication::restoreOverrideCursor();
}

QString TPageWaitNotice::StopText()
{
    return QStringLiteral("Stop Waiting");
}

int TPageWaitNotice::SilentForMs() const
{
    return FStoppedAfter >= 0 ? FStoppedAfter : FSilentBefore + int(FClock.elapsed());
}

void TPageWaitNotice::closeEvent(QCloseEvent *event)
{
    // Closing the window stops the wait as the button does.
    if (!FStopped) {
        FStopped = true;
        FStoppedAfter = SilentForMs();
    }
    event->accept();
}

void TPageWaitNotice::setVisible(bool visible)
{
    // Whether the notice holds the activation is known only before it
    // hides: hiding takes it away. Only what it holds is given back (a user
    // who went to another program meanwhile stays there).
    const bool giveBack = !visible && isVisible() && QApplication::activeWindow() == this && FActiveBefore
                          && FActiveBefore != this;
    QWidget::setVisible(visible);
    if (giveBack && FActiveBefore && FActiveBefore->isVisible())
        FActiveBefore->activateWindow();
}

void TPageWaitNotice::updateText()
{
    const int seconds = std::max(1, (SilentForMs() + 500) / 1000);
    FText->setText(QStringLiteral("The editing page has not answered for %1 %2. The IDE waits for it while it "
                                  "runs.\n\nStop waiting to go on without its answer: what needed it is not done "
                                  "(a save is refused and writes nothing).")
                       .arg(seconds)
                       .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds")));
}
