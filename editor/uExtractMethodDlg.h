#pragma once
// TfmExtractMethodDlg: the name of the method that Extract Method creates,
// with the method the code comes from and a read-only sample of the new
// function. OK is enabled exactly when the name is not empty.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmExtractMethodDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfmExtractMethodDlg(QWidget *parent = nullptr);

    QLineEdit *etCurrentMethod;
    QLineEdit *etNewMethod;
    QPlainTextEdit *pnCodeEditor;
    QPushButton *btOK;
    QPushButton *btCancel;
    QPushButton *btHelp;

    void SetSample(const QStringList &lines);
    void etNewMethodChange();
};
