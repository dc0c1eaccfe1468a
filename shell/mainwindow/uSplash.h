#pragma once
// The window shown while the IDE starts: a borderless black picture of the
// product, centred on the screen.

#include <QWidget>

class QLabel;
class QScrollArea;

class TfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *owner = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *lbStatus = nullptr;
    QLabel *Label1 = nullptr;
    QScrollArea *sbProducts = nullptr;
    int lasttop = 0;

    void FormCreate();
    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
    // A dialog or message box shown while the IDE starts (a file named on
    // the command line that asks something) would open under the splash,
    // which stays on top: the splash steps aside for it.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Creates the splash on first use, shows it and paints it at once.
void ShowSplashScreen();
// Frees the splash.
void HideSplashScreen();
TfrmSplash *SplashScreen();
