#pragma once
// The "HTML Editor" dialog: a rich text editing area with a toolbar for
// lists, alignment, character styles, colours, clipboard, find, undo, links
// and images. The text is loaded as HTML and read back as the body's HTML.
// It edits in memory: no temporary file and no external program.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QDialog>

class QAction;
class QPushButton;
class QTextEdit;
class QToolBar;

class ULMORA_EXPORT THTMLEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THTMLEditDlg(QWidget *owner = nullptr);

    void EditText(const QString &text);
    // The HTML inside the edited body.
    QString getText() const;

    QTextEdit *WebBrowser = nullptr;
    QToolBar *ToolBar = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    // The toggle buttons that follow the text under the caret.
    QAction *actBold = nullptr;
    QAction *actItalic = nullptr;
    QAction *actUnderline = nullptr;
    QAction *actLeft = nullptr;
    QAction *actCenter = nullptr;
    QAction *actRight = nullptr;
    QAction *actBullets = nullptr;
    QAction *actNumbers = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateCommandStates();
    void ToggleList(bool numbered);
    void Indent(int delta);
};
