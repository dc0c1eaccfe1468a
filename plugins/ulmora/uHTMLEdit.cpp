/*
 * Edits an HTML fragment in one of three editors: a page view lent by the IDE, a rich text
 * control, or a plain source field. EditText stores the text and picks the view if there is one;
 * otherwise RichTextKeeps decides between the other two. The view is loaded only after the dialog
 * is shown, and a failed load falls back to the same choice. Toolbar commands go to the view first
 * and to the rich text control when there is none. On OK, accept reads the text back, and text
 * that was not edited returns exactly as it came.
 */
#include "plugins/ulmora/uHTMLEdit.h"

#include "plugins/ostratools/Ostraintf.h"
#include "plugins/ulmora/uDialogButtons.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QUrl>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

THTMLEditDlg::THTMLEditDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("HTML Editor"));
    resize(720, 420);
    auto *main = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    main->addWidget(ToolBar);
    WebBrowser = new QTextEdit(this);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowser->setAcceptRichText(true);
    main->addWidget(WebBrowser, 1);
    SourceNote = new QLabel(QStringLiteral("This text holds markup that the rich text editor cannot keep: "
                                           "it is edited as HTML."),
                            this);
    SourceNote->setObjectName(QStringLiteral("SourceNote"));
    SourceNote->setWordWrap(true);
    SourceNote->hide();
    main->addWidget(SourceNote);
    SourceEdit = new QPlainTextEdit(this);
    SourceEdit->setObjectName(QStringLiteral("SourceEdit"));
    SourceEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    SourceEdit->hide();
    main->addWidget(SourceEdit, 1);
    const TDialogButtons closing = AddDialogButtons(this, main, QString());
    OKButton = closing.OK;
    CancelButton = closing.Cancel;
    HelpButton = closing.Help;

    QTextEdit *edit = WebBrowser;
    // Each button shows the theme's icon when there is one, else a short
    // label; its hint names the command.
    const auto add = [this](const QString &hint, auto handler) {
        static const QHash<QString, QPair<const char *, QString>> looks = {
            {QStringLiteral("Indent"), {"format-indent-more", QStringLiteral("\u21E5")}},
            {QStringLiteral("Outdent"), {"format-indent-less", QStringLiteral("\u21E4")}},
            {QStringLiteral("Bulleted List"), {"format-list-unordered", QStringLiteral("\u2022")}},
            {QStringLiteral("Numbered List"), {"format-list-ordered", QStringLiteral("1.")}},
            {QStringLiteral("Left Justify"), {"format-justify-left", QStringLiteral("L")}},
            {QStringLiteral("Center"), {"format-justify-center", QStringLiteral("C")}},
            {QStringLiteral("Right Justify"), {"format-justify-right", QStringLiteral("R")}},
            {QStringLiteral("Bold"), {"format-text-bold", QStringLiteral("B")}},
            {QStringLiteral("Italic"), {"format-text-italic", QStringLiteral("I")}},
            {QStringLiteral("Underscore"), {"format-text-underline", QStringLiteral("U")}},
            {QStringLiteral("Select Background Color"), {"", QStringLiteral("Bg")}},
            {QStringLiteral("Select Foreground Color"), {"", QStringLiteral("Fg")}},
            {QStringLiteral("Cut"), {"edit-cut", QStringLiteral("Cut")}},
            {QStringLiteral("Copy"), {"edit-copy", QStringLiteral("Copy")}},
            {QStringLiteral("Paste"), {"edit-paste", QStringLiteral("Paste")}},
            {QStringLiteral("Find"), {"edit-find", QStringLiteral("Find")}},
            {QStringLiteral("Undo"), {"edit-undo", QStringLiteral("Undo")}},
            {QStringLiteral("Redo"), {"edit-redo", QStringLiteral("Redo")}},
            {QStringLiteral("Insert Hyperlink"), {"insert-link", QStringLiteral("Link")}},
            {QStringLiteral("Insert Image"), {"insert-image", QStringLiteral("Image")}},
        };
        // Each hint needs an entry in the table: for an unknown one, value() gives a pair with a
        // null icon name, which the test below dereferences.
        const auto look = looks.value(hint);
        QAction *action = ToolBar->addAction(look.second.isEmpty() ? hint : look.second);
        if (*look.first && QIcon::hasThemeIcon(QLatin1String(look.first)))
            action->setIcon(QIcon::fromTheme(QLatin1String(look.first)));
        action->setToolTip(hint);
        // A handler that takes a bool receives the action's new checked state; the other handlers
        // ignore it.
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // In the web view each button runs the document command of its name.
    add(QStringLiteral("Indent"), [this] { ViewCommand(QStringLiteral("indent")) || (Indent(1), true); });
    // ViewCommand is true whenever there is a view, which ends the expression there. Without a
    // view the right side runs the command on the rich text control; the comma and true only make
    // it a valid operand.
    add(QStringLiteral("Outdent"), [this] { ViewCommand(QStringLiteral("outdent")) || (Indent(-1), true); });
    actBullets = add(QStringLiteral("Bulleted List"),
                     [this] { ViewCommand(QStringLiteral("insertUnorderedList")) || (ToggleList(false), true); });
    actNumbers = add(QStringLiteral("Numbered List"),
                     [this] { ViewCommand(QStringLiteral("insertOrderedList")) || (ToggleList(true), true); });
    ToolBar->addSeparator();
    // An action group is exclusive by default, so checking one alignment unchecks the others.
    auto *alignment = new QActionGroup(this);
    actLeft = add(QStringLiteral("Left Justify"), [this, edit] {
        // AlignAbsolute keeps left as left in right-to-left paragraphs too, where plain AlignLeft
        // would mean the leading edge.
        ViewCommand(QStringLiteral("justifyLeft")) || (edit->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute), true);
    });
    actCenter = add(QStringLiteral("Center"), [this, edit] {
        ViewCommand(QStringLiteral("justifyCenter")) || (edit->setAlignment(Qt::AlignHCenter), true);
    });
    actRight = add(QStringLiteral("Right Justify"), [this, edit] {
        ViewCommand(QStringLiteral("justifyRight")) || (edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute), true);
    });
    for (QAction *a : {actLeft, actCenter, actRight}) {
        a->setCheckable(true);
        alignment->addAction(a);
    }
    ToolBar->addSeparator();
    actBold = add(QStringLiteral("Bold"), [this, edit](bool on) {
        ViewCommand(QStringLiteral("bold")) || (edit->setFontWeight(on ? QFont::Bold : QFont::Normal), true);
    });
    actItalic = add(QStringLiteral("Italic"),
                    [this, edit](bool on) { ViewCommand(QStringLiteral("italic")) || (edit->setFontItalic(on), true); });
    actUnderline = add(QStringLiteral("Underscore"), [this, edit](bool on) {
        ViewCommand(QStringLiteral("underline")) || (edit->setFontUnderline(on), true);
    });
    for (QAction *a : {actBold, actItalic, actUnderline, actBullets, actNumbers})
        a->setCheckable(true);
    QFont bold, italic, underline;
    bold.setBold(true);
    italic.setItalic(true);
    underline.setUnderline(true);
    actBold->setFont(bold);
    actItalic->setFont(italic);
    actUnderline->setFont(underline);
    ToolBar->addSeparator();
    add(QStringLiteral("Select Background Color"), [this, edit] {
        const QColor color = QColorDialog::getColor(Qt::white, this);
        // A cancelled colour dialog returns an invalid colour, and then nothing changes. The view
        // takes the colour as text such as "#ff0000".
        if (color.isValid() && !ViewCommand(QStringLiteral("hiliteColor"), color.name()))
            edit->setTextBackgroundColor(color);
    });
    add(QStringLiteral("Select Foreground Color"), [this, edit] {
        const QColor color = QColorDialog::getColor(Qt::black, this);
        if (color.isValid() && !ViewCommand(QStringLiteral("foreColor"), color.name()))
            edit->setTextColor(color);
    });
    ToolBar->addSeparator();
    add(QStringLiteral("Cut"), [this, edit] { ViewCommand(QStringLiteral("cut")) || (edit->cut(), true); });
    add(QStringLiteral("Copy"), [this, edit] { ViewCommand(QStringLiteral("copy")) || (edit->copy(), true); });
    add(QStringLiteral("Paste"), [this, edit] { ViewCommand(QStringLiteral("paste")) || (edit->paste(), true); });
    add(QStringLiteral("Find"), [this, edit] {
        bool ok = false;
        const QString text = QInputDialog::getText(this, QStringLiteral("Find"), QStringLiteral("Find what:"),
                                                   QLineEdit::Normal, edit->textCursor().selectedText(), &ok);
        if (ok && !text.isEmpty() && ViewCommand(QStringLiteral("find"), text))
            return;
        // The search runs from the caret to the end; if it finds nothing, it starts once more from
        // the top, so matches before the caret are found too.
        if (ok && !text.isEmpty() && !edit->find(text)) {
            edit->moveCursor(QTextCursor::Start);
            edit->find(text);
        }
    });
    add(QStringLiteral("Undo"), [this, edit] { ViewCommand(QStringLiteral("undo")) || (edit->undo(), true); });
    add(QStringLiteral("Redo"), [this, edit] { ViewCommand(QStringLiteral("redo")) || (edit->redo(), true); });
    add(QStringLiteral("Insert Hyperlink"), [this, edit] {
        bool ok = false;
        const QString url = QInputDialog::getText(this, QStringLiteral("Hyperlink"), QStringLiteral("URL:"),
                                                  QLineEdit::Normal, QStringLiteral("http://"), &ok);
        if (!ok || url.isEmpty() || ViewCommand(QStringLiteral("createLink"), url))
            return;
        QTextCursor cursor = edit->textCursor();
        // Inserting replaces the selection, so its text is put back as the link's label. Without a
        // selection the URL itself becomes the label.
        const QString label = cursor.hasSelection() ? cursor.selectedText() : url;
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(url);
        format.setFontUnderline(true);
        cursor.insertText(label, format);
    });
    add(QStringLiteral("Insert Image"), [this, edit] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("Image"), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp);;All files (*)"));
        // The page needs a file URL, while the rich text control takes the plain path.
        if (!file.isEmpty() && !ViewCommand(QStringLiteral("insertImage"), QUrl::fromLocalFile(file).toString()))
            edit->textCursor().insertImage(file);
    });

    // Both signals are needed: moving the caret can change alignment and list, and a format
    // command can change the format while the caret stays.
    connect(WebBrowser, &QTextEdit::cursorPositionChanged, this, &THTMLEditDlg::UpdateCommandStates);
    connect(WebBrowser, &QTextEdit::currentCharFormatChanged, this, &THTMLEditDlg::UpdateCommandStates);
}

// Tells whether the rich text control can hold the text without loss, by checking each tag and
// attribute against a fixed list and stopping at the first one not in it. An "a" element with href
// passes, one that also has target does not, and neither does a table. Text without markup passes.
bool THTMLEditDlg::RichTextKeeps(const QString &html)
{
    // The elements the rich text control reads and writes back, each with
    // the attributes it keeps.
    static const QHash<QString, QStringList> kept = {
        {QStringLiteral("b"), {}},
        {QStringLiteral("i"), {}},
        {QStringLiteral("u"), {}},
        {QStringLiteral("s"), {}},
        {QStringLiteral("strong"), {}},
        {QStringLiteral("em"), {}},
        {QStringLiteral("sub"), {}},
        {QStringLiteral("sup"), {}},
        {QStringLiteral("br"), {}},
        {QStringLiteral("p"), {QStringLiteral("align"), QStringLiteral("style")}},
        {QStringLiteral("span"), {QStringLiteral("style")}},
        {QStringLiteral("font"), {QStringLiteral("color"), QStringLiteral("face"), QStringLiteral("size")}},
        {QStringLiteral("a"), {QStringLiteral("href")}},
        {QStringLiteral("ul"), {}},
        {QStringLiteral("ol"), {}},
        {QStringLiteral("li"), {}},
        {QStringLiteral("img"), {QStringLiteral("src"), QStringLiteral("width"), QStringLiteral("height")}},
    };
    // Captures the slash, the element name and the attribute text. Quoted values are consumed
    // whole, so a closing angle bracket inside quotes does not end the tag.
    static const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)((?:[^>\"']|\"[^\"]*\"|'[^']*')*)>"));
    // The value is matched along with the name, so words inside a value are not taken for
    // attribute names. The slash of a self-closing br is no name either and is skipped.
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*(?:=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s\"'>]+))?"));
    // Position just past the last tag read; the text from here to the next tag must hold no
    // opening angle bracket.
    qsizetype end = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Anything between the tags that looks like markup (a comment, a
        // processing instruction, a tag the pattern could not read).
        if (html.mid(end, m.capturedStart() - end).contains(QLatin1Char('<')))
            return false;
        end = m.capturedEnd();
        // The table is in lower case, so names are lowered before the lookup; closing tags are
        // looked up as well.
        const auto element = kept.constFind(m.captured(2).toLower());
        if (element == kept.constEnd())
            return false;
        for (auto a = attribute.globalMatch(m.captured(3)); a.hasNext();) {
            const QString name = a.next().captured(1).toLower();
            if (!element->contains(name))
                return false;
        }
    }
    // Covers the rest after the last tag. For "a < b" no tag matches, end stays 0, and the bracket
    // found here gives false.
    return !html.mid(end).contains(QLatin1Char('<'));
}

THTMLEditDlg::~THTMLEditDlg() = default;

// The result tells whether a view took the command, not whether the command worked. After a
// failure it is still true, so callers do not repeat the command on the hidden rich text control.
bool THTMLEditDlg::ViewCommand(const QString &command, const QString &value)
{
    if (!FView)
        return false;
    // FView is tested again after the call, as the view may be dropped while the command runs. A
    // failure without a message is passed over silently.
    if (!FView->ExecCommand(command, value) && FView && !FView->LastFailure().isEmpty())
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("The command was not confirmed: %1. A page that is only slow may still "
                                            "carry it out; OK reads the text the page holds then.")
                                 .arg(FView->LastFailure()));
    // Also right without a view, since the states are then read from the rich text control.
    UpdateCommandStates();
    return true;
}

// Starts a new editing session. It may be called before the dialog is shown: with a view, the text
// is only noted here and showEvent starts the load.
void THTMLEditDlg::EditText(const QString &text)
{
    FLoaded = text;
    // The IDE's editing view, when it lends one: the text loads in it when
    // the dialog shows (a page loads only in a shown view).
    if (!FView) {
        FView.reset(CreateHTMLEditView(this));
        if (FView) {
            // The cast relies on the constructor giving the dialog a QVBoxLayout. The view goes in
            // at the rich text control's index, so it appears in the same place.
            auto *box = static_cast<QVBoxLayout *>(layout());
            box->insertWidget(box->indexOf(WebBrowser), FView->Widget(), 1);
            FView->OnChange = [this] { UpdateCommandStates(); };
        }
    }
    // These flags must be reset for each text: a leftover FAccepted would make getText return the
    // previous result, and a leftover FAcceptWhenLoaded would close the dialog after the load.
    FPendingLoad = FView != nullptr;
    FViewLoad = TViewLoad::Pending;
    FAcceptWhenLoaded = false;
    FAccepted = false;
    if (FView) {
        WebBrowser->hide();
        SourceNote->hide();
        SourceEdit->hide();
        ToolBar->setEnabled(true);
        return;
    }
    EditWithoutView();
}

void THTMLEditDlg::EditWithoutView()
{
    // Source mode is chosen from the loaded text alone, and the toolbar goes off with it because
    // its commands work on rich text.
    FSourceMode = !RichTextKeeps(FLoaded);
    WebBrowser->setVisible(!FSourceMode);
    ToolBar->setEnabled(!FSourceMode);
    // Set again each time, because EditAsSource puts another message in the same label.
    SourceNote->setText(QStringLiteral("This text holds markup that the rich text editor cannot keep: "
                                       "it is edited as HTML."));
    SourceNote->setVisible(FSourceMode);
    SourceEdit->setVisible(FSourceMode);
    if (FSourceMode) {
        FSourceBase = FLoaded;
        SourceEdit->setPlainText(FLoaded);
        // StandInText uses this flag to tell whether the user edited. Unedited text comes from
        // FSourceBase, which keeps details the field does not, such as CR LF line ends.
        SourceEdit->document()->setModified(false);
    } else {
        WebBrowser->setHtml(FLoaded);
        WebBrowser->document()->setModified(false);
    }
    UpdateCommandStates();
}

// Switches to the source field for good after the view failed to give its text. The argument may
// be a reference to FLastRead, as in accept, so that member must not change before html is last
// used.
void THTMLEditDlg::EditAsSource(const QString &html)
{
    // The page that could not hand its text over goes.
    FView.reset();
    // From here on StandInText reads the source field, so the next OK no longer needs a page.
    FSourceMode = true;
    // Nothing handed over since the load: the text exactly as it came.
    FSourceBase = html == FLoadedBody ? FLoaded : html;
    WebBrowser->hide();
    ToolBar->setEnabled(false);
    SourceNote->setText(QStringLiteral("The editing page did not hand its text over: the text it last handed over "
                                       "is edited as HTML."));
    SourceNote->show();
    SourceEdit->setPlainText(FSourceBase);
    SourceEdit->document()->setModified(false);
    SourceEdit->show();
    SourceEdit->setFocus();
    UpdateCommandStates();
}

QString THTMLEditDlg::StandInText() const
{
    // In source mode an unedited field gives its base text and not the field's own copy.
    if (FSourceMode)
        return SourceEdit->document()->isModified() ? SourceEdit->toPlainText() : FSourceBase;
    // The control writes a document of its own: unedited, the text stays
    // as it was typed.
    if (!WebBrowser->document()->isModified())
        return FLoaded;
    const QString html = WebBrowser->toHtml();
    // The control writes a whole HTML document, of which only the inside of the body is wanted.
    // The dot must match line breaks too, since the body spans several lines; without a match the
    // whole output is used.
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    QString inner = match.hasMatch() ? match.captured(1) : html;
    // The document writer starts the body with a line break of its own.
    if (inner.startsWith(QLatin1Char('\n')))
        inner.remove(0, 1);
    return inner;
}

// Gives the text without asking the page. After OK it is the accepted text; before that, with a
// loaded view, it is what the page last handed over, so newer edits are not in it.
QString THTMLEditDlg::getText() const
{
    if (FAccepted)
        return FText;
    if (FView)
        return FViewLoad == TViewLoad::Loaded ? FLastRead : FLoaded;
    return StandInText();
}

// On success fills text and returns true; on failure leaves text alone, fills failure and returns
// false.
bool THTMLEditDlg::ReadText(QString &text, QString &failure)
{
    if (!FView) {
        text = StandInText();
        return true;
    }
    // A page not loaded yet holds no edit.
    if (FViewLoad == TViewLoad::Pending) {
        text = FLoaded;
        return true;
    }
    QString html;
    // Read into a local first, so that a failed read leaves FLastRead at the last good text, from
    // which EditAsSource starts.
    if (!FView->BodyHTML(html)) {
        // The view may have gone during the call, and the message is then empty;
        // AskAfterFailedRead puts in wording of its own.
        failure = FView ? FView->LastFailure() : QString();
        return false;
    }
    FLastRead = html;
    // Unedited (the page's body as it was written after loading, also when
    // a last change was not reported yet): the text as loaded.
    text = FView->Modified() || html != FLoadedBody ? html : FLoaded;
    return true;
}

THTMLEditDlg::TReadChoice THTMLEditDlg::AskAfterFailedRead(const QString &failure)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    QStringLiteral("The edited text cannot be read: %1.")
                        .arg(failure.isEmpty() ? QStringLiteral("the editing page did not hand it over") : failure),
                    QMessageBox::NoButton, this);
    box.setInformativeText(QStringLiteral("Try again, or edit the text as HTML starting from the text the page last "
                                          "handed over (changes made after that are not in it). Cancel returns to "
                                          "the editor."));
    QPushButton *again = box.addButton(QStringLiteral("Try Again"), QMessageBox::AcceptRole);
    QPushButton *source = box.addButton(QStringLiteral("Edit as HTML"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(again);
    // Runs its own event loop, so the dialog may be destroyed before this returns; accept checks
    // for that.
    box.exec();
    if (box.clickedButton() == again)
        return TReadChoice::TryAgain;
    if (box.clickedButton() == source)
        return TReadChoice::EditAsSource;
    // Cancel and closing the box both end here, as neither of the other two buttons was clicked.
    return TReadChoice::StayOpen;
}

void THTMLEditDlg::accept()
{
    // One OK at a time (another one while the page is read is the same).
    if (FReading)
        return;
    // The page is being loaded (the OK came while the dialog waited for
    // it): the dialog closes once the page can hand its text over.
    if (FView && FViewLoad == TViewLoad::Loading) {
        FAcceptWhenLoaded = true;
        return;
    }
    // Stays set through the reading and the question, because both can let further clicks on OK
    // through.
    FReading = true;
    // Becomes null if the dialog is destroyed during a read or the question; no member may be
    // touched after either without testing it.
    const QPointer<THTMLEditDlg> self(this);
    // Goes round again only for Try Again; the other outcomes leave the loop.
    for (;;) {
        QString text;
        QString failure;
        const bool read = ReadText(text, failure);
        if (!self)
            return;
        if (read) {
            FReading = false;
            // The result is stored before the base class closes the dialog, so a handler of its
            // accepted signal already gets the final text from getText.
            FText = text;
            FAccepted = true;
            QDialog::accept();
            return;
        }
        const TReadChoice choice = AskAfterFailedRead(failure);
        if (!self)
            return;
        if (choice == TReadChoice::TryAgain)
            continue;
        // Cleared before going back to the editor; otherwise the next OK would be ignored.
        FReading = false;
        if (choice == TReadChoice::EditAsSource)
            EditAsSource(FLastRead);
        return;
    }
}

void THTMLEditDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (FPendingLoad) {
        // Cleared first, so hiding and showing the dialog again does not reload the page over the
        // user's edits.
        FPendingLoad = false;
        // Once the dialog is on the screen; a page that does not become
        // editable leaves the text to the stand-ins.
        QTimer::singleShot(0, this, [this] {
            // The timer fires after showEvent has returned, and the view may be gone by then.
            if (!FView)
                return;
            const QPointer<THTMLEditDlg> self(this);
            // An OK that arrives in this state is not carried out but noted by accept in
            // FAcceptWhenLoaded.
            FViewLoad = TViewLoad::Loading;
            // The page takes the user's input once it holds the text and
            // the dialog knows what it holds.
            FView->Widget()->setEnabled(false);
            // FView is tested again between the two calls, as loading may drop the view.
            // FLoadedBody gets the page's own writing of the text, which can differ from FLoaded;
            // ReadText compares against it to recognise an unedited page.
            const bool loaded = FView->Load(FLoaded, QString()) && FView && FView->BodyHTML(FLoadedBody);
            if (!self || !FView)
                return;
            if (loaded) {
                FViewLoad = TViewLoad::Loaded;
                // The page has handed over its first text, so getText and a later switch to source
                // have something to start from.
                FLastRead = FLoadedBody;
                FView->Widget()->setEnabled(true);
                FView->Widget()->setFocus();
            } else {
                FView.reset();
                EditWithoutView();
            }
            UpdateCommandStates();
            if (std::exchange(FAcceptWhenLoaded, false))
                accept();
        });
    }
    // The editing page takes every key; Tab is taken from it first.
    qApp->installEventFilter(this);
    // Focus goes to the editor in use. The view gets it again after loading, since it is disabled
    // in between.
    if (FView)
        FView->Widget()->setFocus();
    else if (FSourceMode)
        SourceEdit->setFocus();
    else
        WebBrowser->setFocus();
}

// Undoes the installation in showEvent, so a hidden dialog does not filter the keys of the whole
// application.
void THTMLEditDlg::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

// Sees the events of every object in the application while the dialog is shown, so anything but a
// key press with a view present is passed on at once.
bool THTMLEditDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !FView)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift with Tab usually arrives as Backtab, but may come as Tab with the Shift modifier; both
    // forms count as backward below.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    auto *target = qobject_cast<QWidget *>(watched);
    QWidget *page = FView->Widget();
    // Only a plain or shifted Tab aimed at the page or a widget inside it is taken. Combinations
    // with Ctrl or Alt go through, and so does a Tab for which LeavePage finds no target. Objects
    // that are not widgets fail the cast and are passed on.
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && target &&
        (target == page || page->isAncestorOf(target)) &&
        LeavePage(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Moves the focus out of the page to the next or previous widget that accepts Tab. Returns false,
// with the focus unchanged, when there is none.
bool THTMLEditDlg::LeavePage(bool forward)
{
    QWidget *page = FView ? FView->Widget() : nullptr;
    QWidget *from = QApplication::focusWidget();
    if (!page || !from)
        return false;
    // Along the dialog's focus chain, past the page's own widgets (its
    // browser hands the focus on to the page again).
    QWidget *next = from;
    for (;;) {
        next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
        // Back at the start means the whole ring was searched, which also ends the loop when
        // nothing qualifies.
        if (!next || next == from)
            return false;
        if (next == page || page->isAncestorOf(next) || next->window() != this || next->focusProxy())
            continue;
        // Hidden editors are still in the chain; the visibility test passes over SourceEdit while
        // the view is in use.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled())
            break;
    }
    next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Makes the buttons show the state at the caret. Checking an action in code emits toggled but not
// triggered, so no command runs from here.
void THTMLEditDlg::UpdateCommandStates()
{
    if (FView) {
        // The states the page last reported for the caret.
        const QList<std::pair<QAction *, const char *>> states = {
            {actBold, "bold"},          {actItalic, "italic"},          {actUnderline, "underline"},
            {actLeft, "justifyLeft"},   {actCenter, "justifyCenter"},   {actRight, "justifyRight"},
            {actBullets, "insertUnorderedList"}, {actNumbers, "insertOrderedList"}};
        for (const auto &[action, command] : states)
            action->setChecked(FView->CommandState(QLatin1String(command)));
        return;
    }
    const QTextCharFormat format = WebBrowser->currentCharFormat();
    // Weights heavier than bold count as bold too.
    actBold->setChecked(format.fontWeight() >= QFont::Bold);
    actItalic->setChecked(format.fontItalic());
    actUnderline->setChecked(format.fontUnderline());
    const Qt::Alignment align = WebBrowser->alignment();
    actCenter->setChecked(align & Qt::AlignHCenter);
    actRight->setChecked(align & Qt::AlignRight);
    // Left stands for everything that is neither centred nor right, justified text included.
    actLeft->setChecked(!(align & (Qt::AlignHCenter | Qt::AlignRight)));
    const QTextList *list = WebBrowser->textCursor().currentList();
    // Only the decimal style counts as numbered; a list of another style, such as letters, lights
    // the bullet button.
    const bool numbered = list && list->format().style() == QTextListFormat::ListDecimal;
    actBullets->setChecked(list && !numbered);
    actNumbers->setChecked(numbered);
}

// Three cases: a block in a list of the same style leaves it, a block in a list of another style
// gets a new list of the wanted one, and a block outside a list starts one.
void THTMLEditDlg::ToggleList(bool numbered)
{
    QTextCursor cursor = WebBrowser->textCursor();
    QTextList *list = cursor.currentList();
    const QTextListFormat::Style style = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    if (list && list->format().style() == style) {
        // Off again: the block leaves the list.
        list->remove(cursor.block());
        // The removed block keeps the list's indentation, so it is set back to 0. Qt deletes a
        // list with its last block, so the list pointer is not used after the removal.
        QTextBlockFormat format = cursor.blockFormat();
        format.setIndent(0);
        cursor.setBlockFormat(format);
    } else {
        cursor.createList(style);
    }
    UpdateCommandStates();
}

void THTMLEditDlg::Indent(int delta)
{
    QTextCursor cursor = WebBrowser->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    // Stops at 0: from level 0 a delta of -1 stays at 0, and from level 1 a delta of 1 gives 2.
    format.setIndent(qMax(0, format.indent() + delta));
    cursor.setBlockFormat(format);
}
