#pragma once
// "Add Code Template": the shortcut name and description of a template
// (also used to edit them); OK only when both hold text.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TTemplateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTemplateForm(QWidget *parent = nullptr);
    QLineEdit *edShortCut;
    QLineEdit *edDescription;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    void edShortCutChange();
};
