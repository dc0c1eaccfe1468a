#pragma once
// The dialog that enters or changes one web browser of the Browsers page:
// its name and the program to run. OK is enabled only while both are given.

#include <QDialog>

class QFileDialog;
class QLineEdit;
class QPushButton;

class TBrowserForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBrowserForm(QWidget *parent = nullptr);

    QLineEdit *edBrowser;
    QLineEdit *edLocation;
    QPushButton *btnBrowse;
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The open dialog of Browse: executable files that exist.
    QFileDialog *CreateOpenDialog();
    void btnBrowseClick();

private:
    void updateOk();
};
