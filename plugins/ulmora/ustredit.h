#pragma once
// The "String List editor" dialog: a memo of lines with a line count.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QDialog>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

class ULMORA_EXPORT TStrEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TStrEditDlg(QWidget *owner = nullptr);

    QPlainTextEdit *Memo = nullptr;
    QLabel *LineCount = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QMenu *pmMemo = nullptr;

    QString SingleLine = QStringLiteral("line");
    QString MultipleLines = QStringLiteral("lines");
    bool FModified = false;

    // The memo's lines (a final line break starts no line).
    QStringList Lines() const;
    void SetLines(const QStringList &lines);
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateStatus();
    QString FFileName;
};
