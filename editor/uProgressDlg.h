#pragma once
// The small window that shows a running find in files: the search text,
// the file being read and the number of hits, in the work area's bottom
// right corner. Closing it cancels the search.

#include <QDialog>

class QLabel;
class QProgressBar;
class TFileLabel;

class TProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TProgressDlg(QWidget *parent = nullptr);

    QLabel *lbText = nullptr;
    TFileLabel *lbSearching = nullptr;
    QLabel *HitLabel = nullptr;
    // Runs while the dialog is shown (busy bar).
    QProgressBar *Animate = nullptr;

    bool Cancelled() const { return FCancelled; }
    void ClearCancel() { FCancelled = false; }

signals:
    void CancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void requestCancel();
    bool FCancelled = false;
};
