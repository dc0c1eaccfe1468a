#pragma once
// The status window of a self-test run: a small tool window at the top
// right of the screen showing the last message logged.

#include <QWidget>

class QLabel;

class TfrmTestStatus : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTestStatus(QWidget *parent = nullptr);
    QLabel *pnStatus;
    void SetText(const QString &text);
    // Width of the text plus 20 (at least 250), 5 pixels from the top and
    // the right edge of the screen.
    void UpdateSize();

protected:
    void showEvent(QShowEvent *event) override;
};
