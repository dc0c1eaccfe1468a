/*
 * Runs a find-and-replace dialog, shown without blocking, against one code editor. Execute()
 * attaches the editor, offers a text to find and shows the dialog; the buttons then call
 * FindNext(), ReplaceOne() and ReplaceAll(), and lbStatus reports the outcome. These three methods
 * call applyParams() first, because the searches read their text and options from the shared find
 * parameters and not from the controls. The editor is held through a guarded pointer, so once it
 * is destroyed the three methods see null and return without a match or a count.
 */
#include "shell/toolwindows/uReplaceDialog.h"

#include "editor/CodeEditorServices.h"
#include "editor/HistoryComboBox.h"
#include "editor/SearchTexts.h"
#include "editor/uCodeEditor.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TReplaceDialog::TReplaceDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace Text"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cbFind = new QComboBox(this);
    cbFind->setObjectName(QStringLiteral("cbFind"));
    cbFind->setEditable(true);
    KeepTypedCase(cbFind);
    cbReplace = new QComboBox(this);
    cbReplace->setObjectName(QStringLiteral("cbReplace"));
    cbReplace->setEditable(true);
    KeepTypedCase(cbReplace);
    // With an ampersand in the caption, addRow() makes the combo box the label's buddy, so Alt+T
    // moves the focus into it.
    form->addRow(QStringLiteral("&Text to find:"), cbFind);
    form->addRow(QStringLiteral("&Replace with:"), cbReplace);
    layout->addLayout(form);
    auto *options = new QHBoxLayout;
    cbCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), this);
    cbWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), this);
    cbRegularExpression = new QCheckBox(QStringLiteral("Regular e&xpressions"), this);
    cbPrompt = new QCheckBox(QStringLiteral("&Prompt on replace"), this);
    cbPrompt->setObjectName(QStringLiteral("cbPrompt"));
    for (QCheckBox *box : {cbCaseSensitive, cbWholeWords, cbRegularExpression, cbPrompt})
        options->addWidget(box);
    layout->addLayout(options);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    layout->addWidget(lbStatus);
    auto *buttons = new QDialogButtonBox(this);
    // ActionRole buttons neither accept nor reject the dialog, so it stays open while the user
    // steps through the matches.
    btnFindNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    btnReplace = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
    btnReplaceAll = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
    btnClose = buttons->addButton(QDialogButtonBox::Close);
    // Enter in the dialog runs Find Next, the one of the three actions that changes no text.
    btnFindNext->setDefault(true);
    layout->addWidget(buttons);
    connect(btnFindNext, &QPushButton::clicked, this, [this] {
        lbStatus->setText(FindNext() ? QString() : SearchNotFoundText(cbFind->currentText()));
    });
    connect(btnReplace, &QPushButton::clicked, this, [this] {
        lbStatus->setText(ReplaceOne() ? QString() : SearchNotFoundText(cbFind->currentText()));
    });
    connect(btnReplaceAll, &QPushButton::clicked, this,
            [this] { lbStatus->setText(QStringLiteral("%1 occurrences replaced").arg(ReplaceAll())); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TCodeEditor *TReplaceDialog::Editor() const
{
    return FEditor;
}

// The text offered is the editor's selection if it lies on one line, else the word at the caret,
// else the text of the last search. A selection over several lines counts as none, so the word at
// the caret is tried for it. The option boxes are always refilled from the shared parameters,
// which other searches may have changed since the dialog was last shown.
void TReplaceDialog::Execute(TCodeEditor *editor)
{
    FEditor = editor;
    const TSearchParams &params = CodeEditorServices()->FindParams();
    QString text = params.Text;
    if (editor) {
        if (editor->hasSelectedText() && !editor->selectedText().contains(QLatin1Char('\n')))
            text = editor->selectedText();
        else if (const QString word = editor->WordAt(editor->CaretStrPos()); !word.isEmpty())
            text = word;
    }
    cbFind->setEditText(text);
    cbCaseSensitive->setChecked(params.MatchCase);
    cbWholeWords->setChecked(params.WholeWords);
    cbRegularExpression->setChecked(params.RegExpr);
    lbStatus->clear();
    show();
    raise();
    activateWindow();
    cbFind->setFocus();
    // Typing replaces the text offered.
    if (cbFind->lineEdit())
        cbFind->lineEdit()->selectAll();
}

void TReplaceDialog::applyParams()
{
    TSearchParams &params = CodeEditorServices()->FindParams();
    params.Text = cbFind->currentText();
    params.MatchCase = cbCaseSensitive->isChecked();
    params.WholeWords = cbWholeWords->isChecked();
    params.RegExpr = cbRegularExpression->isChecked();
    // -1 switches off a range left behind by "Search selection" of the search bar; this dialog
    // works on the whole text.
    params.RangeStart = params.RangeEnd = -1;
    // Each box keeps its own history, newest first. A text already listed stays where it is, and
    // an empty one is not added.
    for (QComboBox *box : {cbFind, cbReplace})
        if (!box->currentText().isEmpty() && box->findText(box->currentText()) < 0)
            box->insertItem(0, box->currentText());
}

bool TReplaceDialog::FindNext()
{
    applyParams();
    if (!FEditor || cbFind->currentText().isEmpty())
        return false;
    int line, index;
    // A found match is selected with the caret at its end, so a search from the caret goes on to
    // the next match instead of finding the same one again.
    FEditor->getCursorPosition(&line, &index);
    const TSearchParams &p = CodeEditorServices()->FindParams();
    return FEditor->findFirst(p.Text, p.RegExpr, p.MatchCase, p.WholeWords, true, true, line, index, true, false,
                              true);
}

// Tells whether the selection as a whole is a match, which lets ReplaceOne() leave a selection
// made for another purpose alone. A plain text is compared directly; a regular expression is
// anchored at both ends, so "a+" accepts a selected "aaa" but not "aab". An invalid expression
// matches nothing.
bool TReplaceDialog::selectionIsMatch() const
{
    if (!FEditor || !FEditor->hasSelectedText())
        return false;
    const TSearchParams &p = CodeEditorServices()->FindParams();
    const QString selected = FEditor->selectedText();
    if (!p.RegExpr)
        return selected.compare(p.Text, p.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
    const QRegularExpression re(QRegularExpression::anchoredPattern(p.Text),
                                p.MatchCase ? QRegularExpression::NoPatternOption
                                            : QRegularExpression::CaseInsensitiveOption);
    return re.isValid() && re.match(selected).hasMatch();
}

// The result is that of the closing FindNext(): it tells whether a further match was selected, not
// whether a text was replaced. With no matching selection the call only finds.
bool TReplaceDialog::ReplaceOne()
{
    applyParams();
    if (!FEditor || FEditor->isReadOnly())
        return false;
    if (selectionIsMatch()) {
        // The selection was found by the dialog: QScintilla knows the match.
        int fromLine, fromIndex, toLine, toIndex;
        FEditor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        const TSearchParams &p = CodeEditorServices()->FindParams();
        // replace() works on the match of QScintilla's own last search, so the match is searched
        // again from the start of the selection, without wrapping.
        if (FEditor->findFirst(p.Text, p.RegExpr, p.MatchCase, p.WholeWords, false, true, fromLine, fromIndex, false,
                               false, true))
            FEditor->replace(cbReplace->currentText());
    }
    return FindNext();
}

int TReplaceDialog::ReplaceAll()
{
    applyParams();
    if (!FEditor || FEditor->isReadOnly() || cbFind->currentText().isEmpty())
        return 0;
    const TSearchParams &p = CodeEditorServices()->FindParams();
    // Copied, since the shared parameters may change while a question is open; the prompt goes on
    // naming the text this run started with.
    const QString searched = p.Text;
    const QString replacement = cbReplace->currentText();
    bool asking = cbPrompt->isChecked();
    // The question waits in a nested loop: the editor is held guarded.
    const QPointer<TCodeEditor> editor = FEditor;
    int count = 0;
    editor->beginUndoAction();
    bool found = editor->findFirst(p.Text, p.RegExpr, p.MatchCase, p.WholeWords, false, true, 0, 0, false, false,
                                   true);
    // The limit of 1000000 replacements ends the loop even if matches never run out.
    while (found && count < 1000000) {
        int fromLine, fromIndex, toLine, toIndex;
        editor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        const bool empty = fromLine == toLine && fromIndex == toIndex;
        if (asking) {
            editor->ensureLineVisible(fromLine);
            const TModalResult answer =
                MessageDlg(QStringLiteral("Replace this occurence of '%1'?").arg(searched), mtConfirmation,
                           mbYes | mbNo | mbCancel | mbAll);
            // The editor was destroyed while the question was open. The undo action went with it,
            // so endUndoAction() must not be called.
            if (!editor)
                return count;
            if (answer == mrCancel || answer == mrNone)
                break;
            if (answer == mrNo) {
                // After No on an empty match the search would stop at the same place again, so the
                // run ends here too.
                if (empty)
                    break;
                found = editor->findNext();
                continue;
            }
            if (answer == mrAll)
                asking = false;
        }
        editor->replace(replacement);
        ++count;
        // An empty match would be found at the same place again.
        if (empty)
            break;
        found = editor->findNext();
    }
    // Also reached when the loop is left early, so the undo action opened above is closed for
    // whatever was replaced.
    editor->endUndoAction();
    return count;
}
