#pragma once
// TPageWaitNotice: the window that shows, while a call waits for a slow web
// page, that the IDE is waiting for the page, and lets the user stop
// waiting. A page may be slow (a busy machine) or stopped altogether; the
// IDE holds the user's keys and clicks while it waits for an answer, so
// without this window a stopped page would leave the whole IDE unanswering
// for the page's patience (half a minute).
//
// The window is modal to the whole application while it shows: the user's
// input reaches it alone. It takes the activation from the window the user
// was in and gives it back when it goes, so the user's keys reach that
// window again: no platform is bound to do that by itself (without a window
// manager, or with one that picks another window, they would reach none).
// Stopping the wait is the same for the caller as a page that stopped
// answering: it goes without the answer (a save is refused with its message
// and writes nothing).

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

class TPageWaitNotice : public QWidget
{
    Q_OBJECT
public:
    // silentForMs: how long the page has been silent when the window shows.
    TPageWaitNotice(QWidget *over, int silentForMs);
    ~TPageWaitNotice() override;
    void setVisible(bool visible) override;

    // Whether the user stopped the wait (the button, or closing the window).
    bool StoppedWaiting() const { return FStopped; }
    // How long the page had been silent when the wait stopped or now.
    int SilentForMs() const;

    // The button's text.
    static QString StopText();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateText();

    // The window that was active when the notice showed.
    QPointer<QWidget> FActiveBefore;
    QLabel *FText = nullptr;
    QPushButton *FStop = nullptr;
    QTimer FTick;
    QElapsedTimer FClock;
    int FSilentBefore = 0;
    int FStoppedAfter = -1;
    bool FStopped = false;
};
