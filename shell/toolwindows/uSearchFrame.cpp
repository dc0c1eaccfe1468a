/*
 * Drives a search bar that passes its text and options to the attached editor and shows how many
 * matches were marked. Typing, Enter, the arrow buttons and F3 all write the options to the shared
 * find parameters before the editor is asked to search or step. FTypingStart remembers where
 * typing began, so each further character searches from the same place, while FRangeStart and
 * FRangeEnd hold the selection to search. All three are offsets into the current editor's text and
 * are dropped when another editor is attached. While the editor runs its own incremental search,
 * the bar only mirrors that text and hides its options.
 */
#include "shell/toolwindows/uSearchFrame.h"

#include "editor/CodeEditorServices.h"
#include "editor/HistoryComboBox.h"
#include "editor/uCodeEditor.h"
#include "platform/CommandFocus.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace {

QToolButton *toolButton(QWidget *parent, const QString &name, QStyle::StandardPixmap icon, const QString &hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// Closing goes through the hub and not through hide(), so the hub learns of it; without a hub
// nothing happens.
void hideSearchBar()
{
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->HideSearchBar();
}

}  // namespace

TSearchFrame::TSearchFrame(QWidget *owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("TSearchFrame"));
    // A plain child widget does not paint its background by itself; without this the grey set in
    // the palette would not show.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(0xD8, 0xD8, 0xD8));
    setPalette(look);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *panel1 = new QHBoxLayout(Panel1);
    panel1->setContentsMargins(0, 0, 0, 0);
    panel1->setSpacing(0);
    cbSearchText = new QComboBox(Panel1);
    cbSearchText->setObjectName(QStringLiteral("cbSearchText"));
    cbSearchText->setEditable(true);
    // Search() orders the history itself. Qt's own insertion on Enter would add entries a second
    // way.
    cbSearchText->setInsertPolicy(QComboBox::NoInsert);
    KeepTypedCase(cbSearchText);
    // The combo box and its line edit are separate widgets, so both are watched for keys.
    cbSearchText->installEventFilter(this);
    cbSearchText->lineEdit()->installEventFilter(this);
    panel1->addWidget(cbSearchText, 1);
    tbDown = toolButton(Panel1, QStringLiteral("tbDown"), QStyle::SP_ArrowDown, QStringLiteral("Search down"));
    tbUp = toolButton(Panel1, QStringLiteral("tbUp"), QStyle::SP_ArrowUp, QStringLiteral("Search up"));
    tbRestart = toolButton(Panel1, QStringLiteral("tbRestart"), QStyle::SP_BrowserReload,
                           QStringLiteral("Restart from the beginning"));
    for (QToolButton *b : {tbDown, tbUp, tbRestart})
        panel1->addWidget(b);
    layout->addWidget(Panel1);

    pnOptions = new QWidget(this);
    pnOptions->setObjectName(QStringLiteral("pnOptions"));
    // The option boxes have no layout: pnOptionsResize() places them by hand and has to run
    // whenever this panel changes size.
    pnOptions->installEventFilter(this);
    auto option = [this](const QString &name, const QString &caption) {
        auto *box = new QCheckBox(caption, pnOptions);
        box->setObjectName(name);
        // A box's place in this list pairs it with the menu action at the same place in
        // FPopupTwins; pnOptionsResize() relies on both having the same order.
        FOptionBoxes.append(box);
        return box;
    };
    cbCaseSensitive = option(QStringLiteral("cbCaseSensitive"), QStringLiteral("&Case sensitive"));
    cbWholeWords = option(QStringLiteral("cbWholeWords"), QStringLiteral("&Whole words"));
    cbRegularExpression = option(QStringLiteral("cbRegularExpression"), QStringLiteral("&Regular expression"));
    cbSearchSelection = option(QStringLiteral("cbSearchSelection"), QStringLiteral("&Search selection"));
    layout->addWidget(pnOptions, 1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *panel3 = new QHBoxLayout(Panel3);
    panel3->setContentsMargins(0, 0, 0, 0);
    imWrap = new QLabel(Panel3);
    imWrap->setObjectName(QStringLiteral("imWrap"));
    imWrap->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16, 16));
    lbWrappedAround = new QLabel(QStringLiteral("Wrapped around"), Panel3);
    lbWrappedAround->setObjectName(QStringLiteral("lbWrappedAround"));
    lbMatchesFound = new QLabel(Panel3);
    lbMatchesFound->setObjectName(QStringLiteral("lbMatchesFound"));
    for (QWidget *w : {static_cast<QWidget *>(imWrap), static_cast<QWidget *>(lbWrappedAround),
                       static_cast<QWidget *>(lbMatchesFound)}) {
        panel3->addWidget(w);
        // The notices start hidden and show only after a search has something to report.
        w->hide();
    }
    layout->addWidget(Panel3);

    tbDropDown = toolButton(this, QStringLiteral("tbDropDown"), QStyle::SP_ToolBarHorizontalExtensionButton,
                            QStringLiteral("Additional search options"));
    pmArrow = new QMenu(this);
    pmArrow->setObjectName(QStringLiteral("pmArrow"));
    // Builds the menu action that stands in for a check box. The action passes a choice on to the
    // box, and the box's toggled signal sets the action's tick, however the box was changed. This
    // cannot loop, because setChecked() on an action does not emit triggered.
    auto twin = [this](const QString &name, QCheckBox *box) {
        QAction *a = pmArrow->addAction(box->text());
        a->setObjectName(name);
        a->setCheckable(true);
        // Both change the same tick.
        connect(a, &QAction::triggered, this, [this, box](bool checked) {
            cbSearchTextEnter();
            box->setChecked(checked);
        });
        connect(box, &QCheckBox::toggled, a, &QAction::setChecked);
        // clicked comes only from the user, unlike toggled. A tick set by code, as in
        // SetSearchSelection(), therefore does not clear the marks or move the typing start.
        connect(box, &QCheckBox::clicked, this, [this] { cbSearchTextEnter(); });
        return a;
    };
    // The menu's order: case, selection, regular expression, whole words.
    PopupCaseSensitiveCommand = twin(QStringLiteral("PopupCaseSensitiveCommand"), cbCaseSensitive);
    PopupSearchSelectionCommand = twin(QStringLiteral("PopupSearchSelectionCommand"), cbSearchSelection);
    PopupRegularExpressionCommand = twin(QStringLiteral("PopupRegularExpressionCommand"), cbRegularExpression);
    PopupWholeWordsCommand = twin(QStringLiteral("PopupWholeWordsCommand"), cbWholeWords);
    // In the order of the check boxes.
    FPopupTwins = {PopupCaseSensitiveCommand, PopupWholeWordsCommand, PopupRegularExpressionCommand,
                   PopupSearchSelectionCommand};
    connect(tbDropDown, &QToolButton::clicked, this, [this] {
        pmArrow->popup(tbDropDown->mapToGlobal(QPoint(tbDropDown->width() + 4, 0)));
    });
    layout->addWidget(tbDropDown);

    btnClose = toolButton(this, QStringLiteral("btnClose"), QStyle::SP_TitleBarCloseButton, QString());
    layout->addWidget(btnClose);

    connect(tbDown, &QToolButton::clicked, this, &TSearchFrame::tbDownClick);
    connect(tbUp, &QToolButton::clicked, this, &TSearchFrame::tbUpClick);
    connect(tbRestart, &QToolButton::clicked, this, &TSearchFrame::tbRestartClick);
    connect(btnClose, &QToolButton::clicked, this, [] { hideSearchBar(); });
    // textEdited is sent for the user's edits alone. Texts set with setEditText() by the methods
    // below start no search.
    connect(cbSearchText->lineEdit(), &QLineEdit::textEdited, this, [this] { SearchAsTyped(); });

    TStringList history;
    LoadStringsFromRegistry(HistoryKey(), QStringLiteral("Search"), history);
    for (int i = 0; i < history.Count(); ++i)
        cbSearchText->addItem(history[i]);
    // Adding the first item to an empty combo box makes it current and shows its text, so the
    // choice and the text are cleared to open with an empty box.
    cbSearchText->setCurrentIndex(-1);
    cbSearchText->setEditText(QString());
    pnOptionsResize();
}

// No separator is added between the two parts, so the registry key has to end with its own
// backslash.
QString TSearchFrame::HistoryKey()
{
    return TIDEIntf::GetRegistryKey() + QStringLiteral("HistoryLists\\");
}

TCodeEditor *TSearchFrame::Editor() const
{
    return FEditor;
}

// Attaching the same editor again keeps the range and the typing start. For another editor they
// are reset to -1, since offsets into one text mean nothing in the next. A null editor detaches
// the bar.
void TSearchFrame::SetEditor(TCodeEditor *editor)
{
    if (editor != FEditor) {
        FRangeStart = FRangeEnd = -1;
        FTypingStart = -1;
    }
    FEditor = editor;
    UpdateOptionActions();
}

void TSearchFrame::SetSearchText(const QString &text)
{
    cbSearchText->setEditText(text);
}

// Takes the range once, at the time of the call, so that later selections made by stepping through
// matches do not narrow it. Without an editor or a selection the range stays -1, and
// ApplySearchOptions() then searches the whole text although the box is ticked.
void TSearchFrame::SetSearchSelection(bool selectionOnly)
{
    cbSearchSelection->setChecked(selectionOnly);
    // The selection the bar was shown with is the range searched.
    FRangeStart = FRangeEnd = -1;
    if (selectionOnly && FEditor && FEditor->hasSelectedText()) {
        // Scintilla counts in bytes of its document; PosToStrPos() turns that into the character
        // offsets the range is kept in.
        FRangeStart = FEditor->PosToStrPos(int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
        FRangeEnd = FEditor->PosToStrPos(int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)));
    }
}

void TSearchFrame::HideMatchesFound()
{
    lbMatchesFound->hide();
}

void TSearchFrame::HideWrappedAround()
{
    lbWrappedAround->hide();
    imWrap->hide();
}

void TSearchFrame::ShowWrappedAround()
{
    lbWrappedAround->show();
    imWrap->show();
}

// Follows the editor's own incremental search. The text is only displayed, as the editor does the
// searching, and the options are fitted anew because they are hidden during such a search.
void TSearchFrame::IncrementalSearchChanged(const QString &text)
{
    cbSearchText->setEditText(text);
    UpdateOptionActions();
    UpdateMatchesFound();
}

void TSearchFrame::FocusSearchText()
{
    if (cbSearchText->isVisible() && cbSearchText->isEnabled()) {
        cbSearchText->setFocus();
        cbSearchText->lineEdit()->selectAll();
    }
}

void TSearchFrame::UpdateMatchesFound()
{
    if (!FEditor) {
        lbMatchesFound->hide();
        return;
    }
    lbMatchesFound->setText(QStringLiteral("%1 matches found").arg(FEditor->SearchMarks().size()));
    lbMatchesFound->show();
}

// Copies the options but not the text. step() depends on this: it compares the shared text with
// the box afterwards to see whether a new search is needed.
void TSearchFrame::ApplySearchOptions()
{
    TSearchParams &params = CodeEditorServices()->FindParams();
    params.MatchCase = cbCaseSensitive->isChecked();
    params.WholeWords = cbWholeWords->isChecked();
    params.RegExpr = cbRegularExpression->isChecked();
    // Both conditions are needed: a tick without a captured range must not pass a start of -1 off
    // as a range, and a captured range is ignored once the box is unticked.
    const bool range = cbSearchSelection->isChecked() && FRangeStart >= 0;
    params.RangeStart = range ? FRangeStart : -1;
    params.RangeEnd = range ? FRangeEnd : -1;
}

// Searches for the box's text and moves it to the top of the history. With the entries a, b, c a
// search for b leaves b, a, c. The comparison respects case, so Foo and foo are separate entries.
// The registry is not written here; tbRestartClick() does that.
void TSearchFrame::Search()
{
    if (!FEditor)
        return;
    const QString text = cbSearchText->currentText();
    QStringList history;
    for (int i = 0; i < cbSearchText->count(); ++i)
        history << cbSearchText->itemText(i);
    history.removeAll(text);
    history.prepend(text);
    FEditor->SearchText(text);
    UpdateMatchesFound();
    // The modified copy goes back: the text leads the history.
    const QSignalBlocker blocker(cbSearchText);
    // clear() also empties the edit field, which is why the text was read first and is put back at
    // the end.
    cbSearchText->clear();
    cbSearchText->addItems(history);
    cbSearchText->setCurrentIndex(0);
    cbSearchText->setEditText(text);
}

// The options go first so that a search started here already uses them. A changed text is searched
// afresh before the step; an unchanged one goes straight to the next or previous match.
void TSearchFrame::step(bool forward)
{
    ApplySearchOptions();
    if (!FEditor)
        return;
    if (CodeEditorServices()->FindParams().Text != cbSearchText->currentText())
        Search();
    FEditor->FindNext(forward);
    UpdateMatchesFound();
}

void TSearchFrame::tbDownClick()
{
    step(true);
}

void TSearchFrame::tbUpClick()
{
    step(false);
}

// Saves the whole list after the search, so the text just searched is stored first.
void TSearchFrame::tbRestartClick()
{
    ApplySearchOptions();
    const QString text = cbSearchText->currentText();
    if (FEditor)
        Search();
    // With an editor, Search() has already listed the text. This covers a bar without one, where
    // the text is added at the end and still saved.
    if (!text.isEmpty() && cbSearchText->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cbSearchText->addItem(text);
    TStringList history;
    for (int i = 0; i < cbSearchText->count(); ++i)
        history.Add(cbSearchText->itemText(i));
    SaveStringsToRegistry(HistoryKey(), QStringLiteral("Search"), history);
}

// Runs when the box takes the focus and when the user changes an option. The old marks no longer
// fit in either case, and the start of the current selection becomes the place the next search
// counts from.
void TSearchFrame::cbSearchTextEnter()
{
    HideWrappedAround();
    if (FEditor) {
        FEditor->ResetSearchMarks();
        FTypingStart = FEditor->PosToStrPos(int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
    }
    UpdateOptionActions();
}

// Searches again from the fixed typing start, not from the match selected last. If the caret stood
// at 100 and "f" selected a match at 120, adding "o" still looks from 100, so a match for "fo" at
// 110 is not passed over. While the editor searches incrementally, only the options are copied.
void TSearchFrame::SearchAsTyped()
{
    ApplySearchOptions();
    if (!FEditor || FEditor->IncSearchActive())
        return;
    // Covers typing without a preceding focus event, for instance after SetEditor() has reset the
    // start.
    if (FTypingStart < 0)
        FTypingStart = FEditor->PosToStrPos(int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
    HideWrappedAround();
    FEditor->SearchText(cbSearchText->currentText());
    selectFromStart();
    UpdateMatchesFound();
}

void TSearchFrame::selectFromStart()
{
    if (!FEditor || FEditor->IncSearchActive())
        return;
    if (FTypingStart < 0)
        FTypingStart = FEditor->PosToStrPos(int(FEditor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)));
    const int found = FEditor->SearchMarkFrom(FTypingStart);
    if (found >= 0) {
        // A match before the start can only be reached by going round the end of the text. With a
        // start of 500 and a match at 40 the notice appears; with one at 620 it does not.
        if (FEditor->SearchMarks().at(found).first < FTypingStart)
            ShowWrappedAround();
        FEditor->SelectSearchMark(found);
    }
}

// True only with an editor attached, so a caller that gets true can use SearchAgain() and have a
// text to step through.
bool TSearchFrame::HasSearchFocus() const
{
    QWidget *focus = CommandFocusWidget();
    return FEditor && isVisible() && focus && isAncestorOf(focus);
}

void TSearchFrame::SearchAgain()
{
    step(true);
}

void TSearchFrame::UpdateOptionActions()
{
    pnOptionsResize();
}

// Lays the boxes out from left to right until one does not fit. With a panel 300 wide and boxes of
// 100, 90, 120 and 110, the first two end at 100 and 196. The third would reach 202 + 120 = 322,
// so it and the fourth move to the menu. During an incremental search boxes, menu actions and the
// drop-down button are all hidden.
void TSearchFrame::pnOptionsResize()
{
    const bool incremental = FEditor && FEditor->IncSearchActive();
    const int width = pnOptions->width();
    int x = 0;
    bool fits = true;
    bool allShown = true;
    for (int i = 0; i < FOptionBoxes.size(); ++i) {
        QCheckBox *box = FOptionBoxes[i];
        const QSize size = box->sizeHint();
        // Once false, this stays false, so a narrow box after a wide one is not shown out of
        // order.
        fits = fits && x + size.width() < width;
        const bool shown = fits && !incremental;
        box->setGeometry(x, (pnOptions->height() - size.height()) / 2, size.width(), size.height());
        box->setVisible(shown);
        FPopupTwins[i]->setVisible(!shown && !incremental);
        if (shown)
            x += size.width() + 6;
        else
            allShown = false;
    }
    tbDropDown->setVisible(!allShown && !incremental);
}

void TSearchFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The text part takes a third of the bar but at least 120 pixels: 300 of 900, and 120 of 300.
    // What is left decides which options fit, so it is set before they are placed.
    Panel1->setFixedWidth(std::max(120, width() / 3));
    pnOptionsResize();
}

bool TSearchFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pnOptions && event->type() == QEvent::Resize)
        pnOptionsResize();
    if (watched == cbSearchText->lineEdit() || watched == cbSearchText) {
        // Tested for the line edit alone, so a focus event seen by the combo box as well does not
        // restart the typing position twice.
        if (event->type() == QEvent::FocusIn && watched == cbSearchText->lineEdit())
            cbSearchTextEnter();
        // F3 steps through the matches from the box as it does from the
        // editor (where the Search Again command has the key).
        auto isF3 = [](const QKeyEvent *key) {
            // Shift is allowed because it chooses the direction. F3 with Ctrl, Alt or Meta is left
            // to other commands.
            return key->key() == Qt::Key_F3 && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        };
        if (event->type() == QEvent::ShortcutOverride && isF3(static_cast<QKeyEvent *>(event))) {
            // Accepting the override makes Qt send F3 here as a key press instead of running a
            // shortcut that has the same key.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (isF3(key)) {
                step(!(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                hideSearchBar();
                // Returning true for a handled key keeps it from the combo box and from the
                // widgets around the bar.
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter runs the search: every match marked afresh and the
                // one from the caret selected.
                tbRestart->click();
                // click() runs tbRestartClick() before it returns, so the marks are already those
                // of the new search.
                selectFromStart();
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}
