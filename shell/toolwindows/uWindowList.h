#pragma once
// The Window List dialog (View > Window List...): the captions of the
// floating tool windows and of the main window; the chosen one gets the
// focus. The dialog keeps the size it was last closed with for the rest of
// the run.

#include <QDialog>

class QListWidget;
class QPushButton;

class TWindowListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWindowListDlg(QWidget *owner = nullptr);

    QListWidget *lbWindowList = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

    void FormShow();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};

// The outer size of the dialog when it was last closed; -1 before that.
extern int LastWidth;
extern int LastHeight;
