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
//
// The editing page takes input once it holds the text (it is disabled while
// it loads). OK reads the text from the editing page before the dialog
// closes: a slow page is waited for. When the page cannot hand it over (its
// process ended, or it has not answered for long) the dialog says so and
// stays open: the user tries again, or edits the text as HTML source
// starting from the text the page last handed over, or cancels. OK never
// closes with the text as it was loaded in place of an edit. A toolbar
// command the page does not confirm is reported the same way, and the
// buttons show the states the page last reported, not the click.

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
    // The text the dialog was closed with by OK (read before it closed): the
    // HTML inside the edited body, the loaded text itself while it was not
    // edited. Before OK: with the editing page, the text the page last
    // handed over; with a stand-in, its text as it stands.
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

public slots:
    // Closes with OK once the text is read (see above).
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString FLoaded;
    bool FSourceMode = false;
    std::unique_ptr<TOstraHTMLEditView> FView;
    bool FPendingLoad = false;
    // Where the view's page is: not loaded yet (the dialog not shown), being
    // loaded (OK then closes once it is), loaded and editable.
    enum class TViewLoad { Pending, Loading, Loaded };
    TViewLoad FViewLoad = TViewLoad::Pending;
    bool FAcceptWhenLoaded = false;
    // The body as the page wrote it once the text was loaded, and as it
    // last handed it over.
    QString FLoadedBody;
    QString FLastRead;
    // What the source editor started from (a text left unedited there is
    // given back as it is).
    QString FSourceBase;
    // The text OK closed the dialog with.
    QString FText;
    bool FAccepted = false;
    bool FReading = false;
    // Shows the text in the rich text control, or as source when the
    // control cannot keep its markup.
    void EditWithoutView();
    // Leaves the editing page for the source editor, which starts from html.
    void EditAsSource(const QString &html);
    // The text as it stands; false (failure says why) when the page did not
    // hand it over.
    bool ReadText(QString &text, QString &failure);
    // The text of the stand-ins (the rich text control, the source editor).
    QString StandInText() const;
    // The user's choice after the page did not hand the text over.
    enum class TReadChoice { TryAgain, EditAsSource, StayOpen };
    TReadChoice AskAfterFailedRead(const QString &failure);
    // Runs the document command in the view (saying so when the page does
    // not confirm it); false without a view.
    bool ViewCommand(const QString &command, const QString &value = QString());
    void UpdateCommandStates();
    void ToggleList(bool numbered);
    void Indent(int delta);
    // Moves the focus from the editing page to the dialog's next (or
    // previous) control that takes it by Tab; false when there is none.
    bool LeavePage(bool forward);
};
