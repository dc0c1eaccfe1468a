#pragma once
// The dialog that shows a failed connection test: the error's class name
// and message in a read-only text, under the IDE's product name.

#include <QDialog>

#include <functional>

class QPlainTextEdit;

class TfrmExceptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExceptionDialog(QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;
};

// text: the class name, ": " and the message. execDialog runs the dialog
// modally (the default shows it).
void ShowExceptionDialog(const QString &text, QWidget *parent,
                         const std::function<int(QDialog *)> &execDialog = {});
