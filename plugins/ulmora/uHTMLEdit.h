#pragma once
// The "HTML Editor" dialog: a rich text editing area with a toolbar for
// lists, alignment, character styles, colours, clipboard, find, undo, links
// and images. The text is loaded as HTML and read back as the body's HTML.
// It edits in memory: no temporary file and no external program.
//
// The text is edited in place in the HTML editing view the IDE lends the
// packages (a web page in design mode) when there is one: any markup stays
// as it is. Without it a rich text control stands in; it knows a small
// part of HTML. A text that holds
// other markup (a table, a class or id, a comment, an element it does not
// keep) is edited as its HTML source instead, with a note saying so, so
// nothing is dropped; and a text left unedited is given back exactly as it
// was loaded.
//
// Tab and Shift+Tab in the editing page move on to the dialog's buttons, as
// in any dialog (a page in design mode would type a tab instead), so the
// keyboard alone edits the text and closes the dialog with OK.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QDialog>

#include <memory>

class TOstraHTMLEditView;

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolBar;

class ULMORA_EXPORT THTMLEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THTMLEditDlg(QWidget *owner = nullptr);
    ~THTMLEditDlg() override;

    void EditText(const QString &text);
    // The HTML inside the edited body; the loaded text itself while it was
    // not edited.
    QString getText() const;
    // Whether the text is edited as HTML source (markup the rich text
    // control would lose).
    bool IsSourceMode() const { return FSourceMode; }
    // The IDE's HTML editing view the text is edited in; null when the
    // rich text control or the source editor stands in.
    TOstraHTMLEditView *HTMLView() const { return FView.get(); }
    // Whether the rich text control keeps every piece of markup of the text.
    static bool RichTextKeeps(const QString &html);

    QTextEdit *WebBrowser = nullptr;
    QPlainTextEdit *SourceEdit = nullptr;
    QLabel *SourceNote = nullptr;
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
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FLoaded;
    bool FSourceMode = false;
    std::unique_ptr<TOstraHTMLEditView> FView;
    bool FPendingLoad = false;
    // The body as the page wrote it once the text was loaded.
    QString FLoadedBody;
    // Shows the text in the rich text control, or as source when the
    // control cannot keep its markup.
    void EditWithoutView();
    // Runs the document command in the view; false without a view.
    bool ViewCommand(const QString &command, const QString &value = QString());
    void UpdateCommandStates();
    void ToggleList(bool numbered);
    void Indent(int delta);
    // Moves the focus from the editing page to the dialog's next (or
    // previous) control that takes it by Tab; false when there is none.
    bool LeavePage(bool forward);
};
