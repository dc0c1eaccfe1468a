/*
 * Offers code snippets in a popup list at the memo's caret and puts the chosen one in place of the
 * word before it. Execute takes that word as the first filter, then either inserts a lone match at
 * once or builds the frame on first use, fills it and gives the list the focus. From then on the
 * event filter handles the list's keys: they change FFilter and refill the list, or end in
 * CloseUp, which hides the frame and passes the chosen index to InsertTemplate. Rows refer to
 * Templates by index, so its order must not change while the list is open.
 */
#include "editor/TemplatePopup.h"

#include "editor/MemoLines.h"
#include "editor/SyntaxMemo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSizeGrip>
#include <QTreeWidget>
#include <QVBoxLayout>

TTemplatePopup::TTemplatePopup(QObject *owner) : QObject(owner) {}

TTemplatePopup::~TTemplatePopup()
{
    // The memo's link is cleared only if it still points here; another popup set in the meantime
    // stays in place.
    if (FMemo && FMemo->TemplatePopup() == this)
        FMemo->SetTemplatePopup(nullptr);
    delete FFrame;
}

void TTemplatePopup::SetMemo(TSyntaxMemo *memo)
{
    if (FMemo == memo)
        return;
    // Closing comes before the switch, so that CloseUp gives the focus back to the memo the list
    // was opened for.
    if (IsShown())
        CloseUp(false);
    FMemo = memo;
}

// Walks left from the caret as long as IsWordChar agrees. With "x = fo" and the caret at column 6,
// i stops at 4 and the result is "fo". With no word there the result is empty and start is the
// caret's own place.
QString TTemplatePopup::WordBeforeCaret(int *start) const
{
    const QPoint caret = FMemo->CaretPos();
    const QString line = FMemo->LineText(caret.y());
    int i = std::min<int>(caret.x(), int(line.size()));
    const int end = i;
    while (i > 0 && FMemo->IsWordChar(line.at(i - 1)))
        --i;
    if (start)
        *start = FMemo->CaretPosToStrPos(QPoint(i, caret.y()));
    return line.mid(i, end - i);
}

// With ctFiltered, the word "fo" and the templates "for", "if", "fori", the result is 0 and 2. An
// empty word lets every template through.
QList<int> TTemplatePopup::Matching(const QString &word) const
{
    QList<int> result;
    for (int i = 0; i < Templates.size(); ++i) {
        if (!(Options & ctFiltered) || word.isEmpty()
            || Templates.at(i).Name.startsWith(word, Qt::CaseInsensitive))
            result << i;
    }
    return result;
}

bool TTemplatePopup::Execute()
{
    if (!FMemo)
        return false;
    FFilter = WordBeforeCaret(&FWordStart);
    const QList<int> matches = Matching(FFilter);
    if (matches.isEmpty())
        return false;
    if (AutoSelect && matches.size() == 1) {
        InsertTemplate(matches.first());
        return true;
    }
    if (!FFrame) {
        FFrame = new QFrame(FMemo, Qt::Popup);
        FFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto *layout = new QVBoxLayout(FFrame);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        FList = new QTreeWidget(FFrame);
        FList->setRootIsDecorated(false);
        FList->setHeaderHidden(true);
        FList->setColumnCount(2);
        FList->header()->setStretchLastSection(true);
        FList->installEventFilter(this);
        layout->addWidget(FList);
        if (Resizable)
            layout->addWidget(new QSizeGrip(FFrame), 0, Qt::AlignBottom | Qt::AlignRight);
        connect(FList, &QTreeWidget::itemActivated, this, [this] { CloseUp(true); });
        // The list is watched for its keys, the frame for its Hide event.
        FFrame->installEventFilter(this);
    }
    Fill();
    const QPoint caret = FMemo->CaretPos();
    // Scintilla counts positions in bytes, so the caret is converted before its pixel position is
    // asked for. Adding the line height h below puts the frame under the caret's line instead of
    // over it.
    const int pos = FMemo->StrPosToPos(FMemo->CaretPosToStrPos(caret));
    const int x = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    const int h = int(FMemo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, caret.y()));
    FFrame->resize(Width, Height);
    FFrame->move(FMemo->viewport()->mapToGlobal(QPoint(x, y + h)));
    FFrame->show();
    FList->setFocus();
    return true;
}

void TTemplatePopup::Fill()
{
    FList->clear();
    const QList<int> matches = Matching(FFilter);
    for (int i : matches) {
        const TCodeTemplate &t = Templates.at(i);
        QString name = t.Name;
        QString desc = t.Description;
        if (!(Options & ctDisplayShortCut))
            name.clear();
        auto *item = new QTreeWidgetItem(FList);
        if (Options & ctRightDesc) {
            item->setText(0, name);
            item->setText(1, desc);
        } else {
            item->setText(0, desc);
            item->setText(1, name);
        }
        // Row numbers differ from template indexes once the list is filtered: for the matches 0
        // and 2, the second row carries 2.
        item->setData(0, Qt::UserRole, i);
    }
    FList->resizeColumnToContents(0);
    if (FList->topLevelItemCount() > 0)
        FList->setCurrentItem(FList->topLevelItem(0));
}

bool TTemplatePopup::IsShown() const
{
    return FFrame && FFrame->isVisible();
}

void TTemplatePopup::CloseUp(bool insert)
{
    if (!FFrame)
        return;
    // -1 means nothing to insert. It stays when the list is cancelled, or when the filter has left
    // no row to choose.
    int index = -1;
    if (insert && FList->currentItem())
        index = FList->currentItem()->data(0, Qt::UserRole).toInt();
    Width = FFrame->width();
    Height = FFrame->height();
    FFrame->hide();
    if (FMemo)
        FMemo->setFocus();
    if (index >= 0)
        InsertTemplate(index);
    if (OnCloseUp)
        OnCloseUp();
}

bool TTemplatePopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched == FFrame) {
        // Closed by a click outside.
        Width = FFrame->width();
        Height = FFrame->height();
        return false;
    }
    if (event->type() != QEvent::KeyPress || watched != FList)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        CloseUp(false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        CloseUp(true);
        return true;
    case Qt::Key_Backspace:
        if ((Options & ctEnableSearch) && !FFilter.isEmpty()) {
            FFilter.chop(1);
            Fill();
        }
        return true;
    default:
        break;
    }
    const QString text = key->text();
    if ((Options & ctEnableSearch) && text.size() == 1 && FMemo && FMemo->IsWordChar(text.at(0))) {
        // The typed character goes into the filter alone. The memo's text stays as it is, so
        // InsertTemplate later replaces just the word that was there before.
        FFilter += text;
        Fill();
        return true;
    }
    return false;
}

// For the line "    fo" and the code lines "for (|) {" and "}", the second line gets the four
// spaces in front. The marker is found at 5 and taken out, and the caret ends up 5 characters
// after the word's start. Without a marker it goes behind the inserted code.
void TTemplatePopup::InsertTemplate(int index)
{
    if (!FMemo || index < 0 || index >= Templates.size())
        return;
    int wordStart = 0;
    WordBeforeCaret(&wordStart);
    const int caret = FMemo->CaretStrPos();
    const QPoint caretPos = FMemo->CaretPos();
    const QString line = FMemo->LineText(caretPos.y());
    int indentEnd = 0;
    while (indentEnd < line.size() && (line.at(indentEnd) == QLatin1Char(' ') || line.at(indentEnd) == QLatin1Char('\t')))
        ++indentEnd;
    const QString indent = line.left(indentEnd);
    const QString eol = TextCoding::LineBreakOf(FMemo->Lines()->TextFormat);
    QString code;
    const QStringList &lines = Templates.at(index).Code;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            code += eol + indent;
        code += lines.at(i);
    }
    int caretAt = int(code.indexOf(QLatin1Char('|')));
    if (caretAt >= 0)
        code.remove(caretAt, 1);
    else
        caretAt = int(code.size());
    FMemo->beginUndoAction();
    const int a = FMemo->StrPosToPos(wordStart), b = FMemo->StrPosToPos(caret);
    FMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, a, b);
    const QByteArray utf8 = code.toUtf8();
    // The length is that of the UTF-8 bytes, which is larger than code.size() once the template
    // holds text beyond ASCII.
    FMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
    FMemo->endUndoAction();
    FMemo->SetCaretPos(FMemo->StrPosToCaretPos(wordStart + caretAt));
}
