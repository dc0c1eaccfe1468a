/*
 * Fills, filters and completes a suggestion list and shows parameter hints, through callbacks
 * given to two popup objects. A request runs from the list callback through a parse of the current
 * text to code insight, whose raw entries become two parallel lists: what is shown and what is
 * inserted. A chosen entry passes a before step, which may prefix it or send it to the watch
 * dialog, and an after step, which may add parentheses and arm a key filter. An editor has to be
 * attached first; while the watch dialog is open, it supplies the expression and receives the
 * result.
 */
#include "php_personality/uPHPCompletion.h"

#include "editor/CompletionPopup.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeInsightFuncs.h"
#include "language/uElementInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "platform/StringList.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uIEHintWindow.h"

#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QTimer>

namespace {

// The one spelling of the option category, so that the size saved on closing is found again by the
// constructor.
const QString &codeInsight()
{
    static const QString category = QStringLiteral("Code Insight");
    return category;
}

// "\s2\kind \t\\s1\name" and the like.
QString line2(const QString &kind, const QString &name)
{
    // Both values go into a single arg call, which replaces the markers in one pass; chained calls
    // would also replace a "%1" that happened to be part of the name.
    return QStringLiteral("\\s2\\%1 \\t\\\\s1\\%2").arg(kind, name);
}

// Adds a third section after the name: the argument list of a function, or the text that stood
// before a parameter's name.
QString line3(const QString &kind, const QString &name, const QString &rest)
{
    return QStringLiteral("\\s2\\%1 \\t\\\\s1\\%2 \\s3\\%3").arg(kind, name, rest);
}

}  // namespace

// Both popups and the timer are children of this object and this object is a child of the
// personality, so Qt deletes them together and the raw pointers in the callbacks need no cleanup
// here.
TPHPCompletionPopups::TPHPCompletionPopups(TPHPPersonality *personality)
    : QObject(personality), FPersonality(personality)
{
    setObjectName(QStringLiteral("CompletionPopups"));
    acPopup = new TAutoCompletePopup(this);
    acPopup->ItemHeight = 15;
    acPopup->Width = 300;
    acPopup->Height = 100;
    // stCodeInsight: the styles of the display lines.
    acPopup->Styles = {
        {QStringLiteral("Bold"), true, false, QColor()},
        {QStringLiteral("property"), true, false, QColor(0, 0, 0)},
        {QStringLiteral("parameters"), false, false, QColor(0x00, 0x60, 0x80)},
        {QStringLiteral("procedure"), false, false, QColor(0x50, 0x50, 0x50)},
        {QStringLiteral("ToolHint Header"), true, false, QColor()},
        {QStringLiteral("ToolHint Body"), false, false, QColor()},
        {QStringLiteral("ToolHint Subheader"), true, false, QColor()},
        {QStringLiteral("ToolHint Entry"), false, false, QColor()},
        {QStringLiteral("ToolHint Description"), false, true, QColor()},
        {QStringLiteral("Debug Hint"), false, true, QColor(0x80, 0x80, 0x80)},
    };
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    acPopup->Window()->setFont(font);
    acPopup->OnGetAutoCompleteList = [this](TAutoCompletePopup *sender, QPoint caret, TStringList &list,
                                            QStringList &display) {
        acPopupGetAutoCompleteList(sender, caret, list, display);
    };
    acPopup->OnCheckChar = [this](TAutoCompletePopup *, QChar c, bool &isWord) { acPopupCheckChar(c, isWord); };
    acPopup->OnBeforeComplete = [this](TAutoCompletePopup *, QString &item) { acPopupBeforeComplete(item); };
    acPopup->OnAfterComplete = [this](TAutoCompletePopup *, const QString &item) { acPopupAfterComplete(item); };
    acPopup->OnChange = [this](TAutoCompletePopup *) { acPopupChange(); };
    acPopup->OnShow = [this](TAutoCompletePopup *) { acPopupShow(); };
    acPopup->OnCloseUp = [this](TAutoCompletePopup *, bool &accept) { acPopupCloseUp(accept); };
    acPopup->OnGetFilterString = [this](TAutoCompletePopup *, QString &filter, bool &accept) {
        acPopupGetFilterString(filter, accept);
    };
    acPopup->OnAdjustPopupPos = [this](const QRect &around, QRect &rect) { acPopupAdjustPopupPos(around, rect); };

    paramcompletion = new TParamCompletionPopup(this);
    paramcompletion->Separator = QStringLiteral(",");
    // The decimal value is 0xE1FFFF with blue in the high byte, so it becomes red FF, green FF,
    // blue E1 here.
    paramcompletion->BackgroundColor = QColor(0xFF, 0xFF, 0xE1);  // 14811135
    paramcompletion->Window()->setFont(font);
    paramcompletion->OnGetParams = [this](TParamCompletionPopup *sender, const QString &name, QPoint caret) {
        paramcompletionGetParams(sender, name, caret);
    };

    tmPopupHint = new QTimer(this);
    tmPopupHint->setObjectName(QStringLiteral("tmPopupHint"));
    tmPopupHint->setInterval(500);
    tmPopupHint->setSingleShot(true);
    connect(tmPopupHint, &QTimer::timeout, this, &TPHPCompletionPopups::tmPopupHintTimer);

    // The size the user gave the list last time.
    acPopup->Width = std::max(100, GetIntegerOption(codeInsight(), QStringLiteral("CodeCompleteWidth")));
    // The minimum keeps a tiny or zero stored size from giving an unusable list: a stored 0
    // becomes 60. The height of 100 set earlier is replaced here.
    acPopup->Height = std::max(60, GetIntegerOption(codeInsight(), QStringLiteral("CodeCompleteHeight")));

    // The personality may be gone when this goes: the hub is held weakly.
    FHub = FPersonality->Hub();
    // The hub has a single slot for a completion list. It is taken only when free, so a second
    // instance does not push out the first.
    if (FHub && !FHub->CompletionList())
        FHub->SetCompletionList(this);
}

TPHPCompletionPopups::~TPHPCompletionPopups()
{
    // Clears the slot only if it still holds this object; otherwise the registration of another
    // list would be lost. FHub is null when the hub was destroyed first.
    if (FHub && FHub->CompletionList() == this)
        FHub->SetCompletionList(nullptr);
}

// Both popups are moved to the same editor, because accepting a function in the list opens the
// parameter hint at the caret the list has just left.
void TPHPCompletionPopups::Attach(TCodeEditor *editor)
{
    FEditor = editor;
    acPopup->SetMemo(editor);
    paramcompletion->SetMemo(editor);
}

bool TPHPCompletionPopups::IsShowing() const
{
    return acPopup->IsShowing();
}

bool TPHPCompletionPopups::OpenForWatch()
{
    // The list needs an editor for its code insight context: without one
    // there is nothing to complete.
    if (!WatchDialog() || !acPopup->Memo())
        return false;
    return acPopup->Execute();
}

void TPHPCompletionPopups::UpdateList()
{
    if (acPopup->IsShowing())
        acPopup->UpdateFilter();
}

void TPHPCompletionPopups::CloseList(bool accept)
{
    if (!acPopup->IsShowing())
        return;
    if (accept)
        acPopup->Complete();
    else
        acPopup->CloseUp(false);
}

void TPHPCompletionPopups::PassKey(int key)
{
    if (acPopup->IsShowing())
        PostKeyToWindow(acPopup->ListWidget(), key, 0);
}

int TPHPCompletionPopups::PopupDelay(int delayOption)
{
    // An option of 0 becomes 1 and is used as 1 ms; an option of 2 becomes 3 and gives 600 ms.
    const int delay = delayOption + 1;
    return delay == 1 ? 1 : delay * 200;
}

void TPHPCompletionPopups::ApplyOptions()
{
    acPopup->SetEnabled(GetBooleanOption(codeInsight(), QStringLiteral("CodeCompletion")));
    acPopup->SetDelay(PopupDelay(GetIntegerOption(codeInsight(), QStringLiteral("Delay"))));
    paramcompletion->SetEnabled(GetBooleanOption(codeInsight(), QStringLiteral("CodeParameters")));
    // Has to come after the list's own SetDelay, since the parameter hint takes over the delay the
    // list has now.
    paramcompletion->SetDelay(acPopup->Delay());
}

TWatchPropertiesLink *TPHPCompletionPopups::WatchDialog() const
{
    TIDEIntf *hub = FPersonality->Hub();
    TWatchPropertiesLink *dialog = hub ? hub->WatchProperties() : nullptr;
    // A dialog that exists but is closed counts as none, so callers test just the returned
    // pointer. They ask again on each event because the dialog can open or close in between.
    return dialog && dialog->IsOpen() ? dialog : nullptr;
}

// ---- Building the list -------------------------------------------------------------

QString TPHPCompletionPopups::PropertyName(const QString &entry)
{
    QString name;
    // The lower-case copy serves the prefix tests only. The name is cut from the original, so
    // "GETCaption" gives "Caption" with its capital kept.
    const QString lower = entry.toLower();
    // This test has to come before the plain get and set test, which would also match and leave
    // "jsOnClick". Five characters go, "getjs", so "getjsOnClick" gives "OnClick".
    if (entry.size() >= 8 && (lower.startsWith(QLatin1String("getjson")) || lower.startsWith(QLatin1String("setjson"))))
        name = entry.mid(5);
    else if (lower.startsWith(QLatin1String("get")) || lower.startsWith(QLatin1String("set")))
        name = entry.mid(3);
    else if (lower.startsWith(QLatin1String("read")))
        name = entry.mid(4);
    else if (lower.startsWith(QLatin1String("write")))
        name = entry.mid(5);
    // Drops the argument list: "setCaption($value)" has become "Caption($value)" and ends as
    // "Caption". A name without a known prefix is still empty here and stays so.
    const qsizetype bracket = name.indexOf(u'(');
    return bracket >= 0 ? name.left(bracket) : name;
}

// Each entry adds one item to list and one line to display, and the two have to grow in step: the
// before step uses one selected index for both.
void TPHPCompletionPopups::AddEntries(const TStringList &work, int thisCount,
                                      const std::function<bool(TElementInfo *)> &inherits, TStringList &list,
                                      QStringList &display)
{
    for (int i = 0; i < work.Count(); ++i) {
        // Blank entries are skipped, so positions in the output can fall behind those in work. The
        // comparison with thisCount therefore uses i, the position in work.
        const QString entry = work.Strings(i).trimmed();
        if (entry.isEmpty())
            continue;
        TElementInfo *element = CompletionElement(work, i);
        const int kind = CompletionKind(work, i);
        // The flag sits on the element itself, so a value left by an earlier filling has to be
        // cleared before this one decides.
        if (element)
            element->forcedthis = false;
        // Only entries of the "$this->" list are inserted with it.
        const bool thisList = i < thisCount;
        // An entry without an element keeps whatever object came with it.
        const QVariant object = element ? QVariant::fromValue(element) : work.Objects(i);
        QString shown;
        QString inserted = entry;
        switch (kind) {
        case 1:
            shown = line2(QStringLiteral("super"), entry);
            break;
        case 2:
            shown = line2(QStringLiteral("local"), entry);
            break;
        case 3:
            shown = line2(QStringLiteral("global"), entry);
            break;
        case 4:
            shown = line2(QStringLiteral("var"), entry);
            break;
        case 5: {
            // "string $name" is shown as param, "$name", then "string", and only "$name" is
            // inserted. Without a blank the entry is shown and inserted whole.
            const qsizetype blank = entry.indexOf(u' ');
            if (blank >= 0) {
                const QString after = entry.mid(blank + 1).trimmed();
                shown = line3(QStringLiteral("param"), after, entry.left(blank).trimmed());
                inserted = after;
            } else {
                shown = line2(QStringLiteral("param"), entry);
            }
            break;
        }
        case 6:
            shown = line2(QStringLiteral("define"), entry);
            break;
        case 7:
        case 8: {
            // "add($a, $b)" inserts "add" and shows "($a, $b)" behind it. The parentheses are left
            // out of the inserted text because the after step adds them when the option and the
            // text at the caret allow it.
            const qsizetype bracket = entry.indexOf(u'(');
            if (bracket >= 0) {
                inserted = entry.left(bracket).trimmed();
                shown = line3(QStringLiteral("function"), inserted, entry.mid(bracket).trimmed());
            } else {
                shown = line3(QStringLiteral("function"), entry, QStringLiteral("()"));
            }
            break;
        }
        case 9:
            shown = line2(QStringLiteral("class"), entry);
            break;
        case 10:
            shown = line2(QStringLiteral("public"), entry);
            break;
        case 11:
            shown = line2(QStringLiteral("protected"), entry);
            break;
        case 12:
            shown = line2(QStringLiteral("private"), entry);
            break;
        case 13:
            shown = line2(QStringLiteral("interface"), entry);
            break;
        default:
            shown = line2(QStringLiteral("var"), entry);
            break;
        }
        // Other kinds, such as locals, globals and classes, are inserted bare even when they come
        // from the first thisCount entries.
        if (element && thisList && (kind == 4 || kind == 8 || kind == 10 || kind == 11 || kind == 12))
            element->forcedthis = true;
        display << shown;
        list.AddObject(inserted, object);

        // A getter, setter, reader or writer of a component class gives a
        // property entry, once per property.
        if (kind == 8 && entry.size() >= 4 && element && inherits && inherits(element)) {
            // The property entry carries the method's element, so it shares the forcedthis set
            // above: from the "$this->" list, "getCaption()" also offers "Caption", inserted as
            // "$this->Caption".
            const QString property = PropertyName(entry);
            const QString line = line2(QStringLiteral("property"), property);
            // The whole display line is compared, so "setCaption" adds nothing once "getCaption"
            // has added "Caption". Names differing in case count as two properties.
            if (!property.isEmpty() && !display.contains(line)) {
                display << line;
                list.AddObject(property, QVariant::fromValue(element));
            }
        }
    }
}

void TPHPCompletionPopups::GetMemberCompletion(TCodeEditor *editor, TStringList &list, const QString &expression)
{
    TCodeInsightLink *insight = FPersonality->FCodeInsight.get();
    if (!insight || !editor)
        return;
    const QPoint caret = editor->CaretPos();
    int column = caret.x();
    QString text = expression;
    // For "$a->fo" the cut is at 2 and the kept text is "$a->"; the two removed characters also
    // come off the column, so position and expression still agree. Both operators are two
    // characters long, so one length serves for both. An expression already ending in an operator
    // goes through unchanged.
    if (!text.isEmpty() && !text.endsWith(u'>') && !text.endsWith(u':')) {
        // The member being typed goes; the list is of what comes before it.
        qsizetype cut = text.lastIndexOf(QStringLiteral("->"));
        qsizetype length = 2;
        if (cut < 0) {
            cut = text.lastIndexOf(QStringLiteral("::"));
        }
        if (cut >= 0) {
            const int removed = int(text.size() - (cut + length));
            text = text.left(cut + length);
            column -= removed;
        }
    }
    insight->GetMemberList(caret.y(), column, list, text);
}

void TPHPCompletionPopups::GetIdentifierCompletion(TCodeEditor *editor, TStringList &list, const QString &)
{
    TCodeInsightLink *insight = FPersonality->FCodeInsight.get();
    if (!insight || !editor)
        return;
    const QPoint caret = editor->CaretPos();
    // Only the text left of the caret is handed over, so what follows on the line cannot influence
    // the answer.
    insight->GetCompletionList(caret.y(), caret.x(), list, editor->LineText(caret.y()).left(caret.x()));
}

void TPHPCompletionPopups::acPopupGetAutoCompleteList(TAutoCompletePopup *sender, QPoint caret, TStringList &list,
                                                      QStringList &display)
{
    // Cleared before any early return, so a disabled popup or a missing editor gives an empty list
    // instead of the previous one.
    list.Clear();
    display.clear();
    if (!sender->Enabled())
        return;
    auto *editor = qobject_cast<TCodeEditor *>(sender->Memo());
    if (!editor)
        return;
    // The model of the text as it is now. Its parse is waited for: the
    // file (with its editor and this list's popup) may close meanwhile.
    const QPointer<TCodeEditor> alive(editor);
    const QPointer<TAutoCompletePopup> popup(sender);
    FPersonality->ParseBeforeCompletion(editor);
    // If the caret moved during the wait, the answer would belong to another place, so the lists
    // stay empty.
    if (!alive || !popup || editor->CaretPos() != caret)
        return;

    QString expression = editor->GetExpressionAtPos(caret, true);
    bool member = expression.contains(QStringLiteral("->")) || expression.contains(QStringLiteral("::"));
    // A bare operator names no object, so the text before the caret is used instead. member was
    // worked out beforehand and stays true.
    if (expression == QStringLiteral("->") || expression == QStringLiteral("::"))
        expression = editor->GetTextBeforePos(caret);
    // The dialog's text replaces the editor's expression and is treated as a member expression
    // even without an operator in it.
    if (TWatchPropertiesLink *dialog = WatchDialog()) {
        expression = dialog->TypedPrefix();
        member = true;
    }
    TStringList work;
    work.SetCaseSensitive(false);
    int thisCount = 0;
    if (expression.isEmpty() || !member) {
        GetMemberCompletion(editor, work, QStringLiteral("$this->"));
        // Taken between the two queries, as the border between them: with 12 members of "$this"
        // found first, entries 0 to 11 may get the prefix and those from 12 on may not.
        thisCount = work.Count();
    }
    if (member)
        GetMemberCompletion(editor, work, expression);
    else
        GetIdentifierCompletion(editor, work, expression);
    TCodeInsightLink *insight = FPersonality->FCodeInsight.get();
    AddEntries(work, thisCount, [insight](TElementInfo *e) { return insight && insight->InheritsFromObject(e); },
               list, display);
}

void TPHPCompletionPopups::acPopupCheckChar(QChar c, bool &isWord)
{
    // Counts "$" as part of a word, so that a variable name is matched together with its sign.
    // Other characters keep the popup's own answer.
    if (c == u'$')
        isWord = true;
}

void TPHPCompletionPopups::acPopupBeforeComplete(QString &item)
{
    // Reset first, so that a choice without an element, or of another kind, does not inherit the
    // parentheses of the previous one.
    FAutoParent = false;
    const int index = acPopup->SelectedIndex();
    if (index >= 0) {
        if (TElementInfo *element = CompletionElement(acPopup->Items, index)) {
            if (element->forcedthis)
                item = QStringLiteral("$this->") + item;
            // A property entry shares its getter's element and so its itype; the display text
            // tells them apart, and "Caption" gets no parentheses where "getCaption" does.
            if ((element->itype == 7 || element->itype == 8)
                && acPopup->DisplayItems.value(index).contains(QLatin1String("function")))
                FAutoParent = GetBooleanOption(codeInsight(), QStringLiteral("AutoParent"));
        }
    }
    // Comes last, so the dialog receives the item with any "$this->" already in front. Emptying
    // the item makes the after step return at once if it is given that text.
    if (TWatchPropertiesLink *dialog = WatchDialog()) {
        dialog->SetExpression(dialog->TypedPrefix() + item);
        item.clear();
    }
}

void TPHPCompletionPopups::acPopupAfterComplete(const QString &item)
{
    TCodeEditor *editor = qobject_cast<TCodeEditor *>(acPopup->Memo());
    if (item.isEmpty() || !FAutoParent || !editor)
        return;
    FAutoParent = false;
    const QPoint caret = editor->CaretPos();
    const QString line = editor->LineText(caret.y());
    // Parentheses are added only at the end of the line or before white space. With "(" already
    // behind the name, a second pair would result.
    if (caret.x() < line.size() && !line.at(caret.x()).isSpace())
        return;
    // Scintilla inserts at a document position, not at a line and column, so the caret is
    // converted. With "foo" and the caret at 3, the line becomes "foo()" and the caret is set to
    // 4, between the two.
    const int at = editor->StrPosToPos(editor->CaretStrPos());
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at, "()");
    editor->SetCaretPos(QPoint(caret.x() + 1, caret.y()));
    // The user may type the "(" the list put there already.
    if (FParenEditor != editor) {
        // The filter sits on one editor at a time: it leaves the old one, if that still exists,
        // before it goes to the new one. A repeat in the same editor installs nothing.
        if (FParenEditor)
            FParenEditor->removeEventFilter(this);
        editor->installEventFilter(this);
    }
    FParenEditor = editor;
    FParenCaret = editor->CaretPos();
    // Caret and revision are recorded after the insertion and the caret move; taken earlier, they
    // would not match the editor at the next key, and the offer would lapse at once.
    FParenRevision = editor->TextRevision();
    paramcompletion->Execute();
}

bool TPHPCompletionPopups::eventFilter(QObject *watched, QEvent *event)
{
    // The type test has to come before the cast to QKeyEvent below. Events of an editor other than
    // the recorded one pass on untouched.
    if (event->type() != QEvent::KeyPress || watched != FParenEditor.data())
        return QObject::eventFilter(watched, event);
    TCodeEditor *editor = FParenEditor;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    // Revision 0 means no offer is open. Otherwise text, caret and selection have to be just as
    // the insertion left them.
    const bool pending = FParenRevision != 0 && editor->TextRevision() == FParenRevision
                         && editor->CaretPos() == FParenCaret && !editor->hasSelectedText();
    // Only the very next keys count: anything else ends the offer.
    if (!pending || (typed != QStringLiteral("(") && typed != QStringLiteral(")"))) {
        // Modifier keys send a key press of their own. Shift is often needed to type "(", so it
        // must not end the offer before the bracket arrives.
        const int k = key->key();
        const bool modifierOnly = k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt
                                  || k == Qt::Key_AltGr || k == Qt::Key_Meta;
        if (!modifierOnly)
            FParenRevision = 0;
        return QObject::eventFilter(watched, event);
    }
    // Returning true keeps the key from the editor. The offer stays open, so typing "()" in full
    // swallows the "(" here and steps over the ")" below.
    if (typed == QStringLiteral("(")) {
        // Already there: the caret stays inside the parentheses.
        return true;
    }
    // ")" steps over the closing parenthesis the list put there.
    const QString line = editor->LineText(FParenCaret.y());
    // The length test guards the character access when the caret is at the end of the line.
    if (FParenCaret.x() < line.size() && line.at(FParenCaret.x()) == u')') {
        editor->SetCaretPos(QPoint(FParenCaret.x() + 1, FParenCaret.y()));
        FParenRevision = 0;
        return true;
    }
    // With no ")" at the recorded caret the offer ends, and the key reaches the editor as ordinary
    // typing.
    FParenRevision = 0;
    return QObject::eventFilter(watched, event);
}

void TPHPCompletionPopups::acPopupChange()
{
    // Each change starts the wait again, so running through the list with an arrow key looks up
    // help just for the entry it stops at.
    tmPopupHint->stop();
    tmPopupHint->start();
}

void TPHPCompletionPopups::tmPopupHintTimer()
{
    tmPopupHint->stop();
    // The list may have closed, or lost its selection, since the timer was started, so both are
    // checked before the entry is read.
    if (!acPopup->IsShowing())
        return;
    const int index = acPopup->SelectedIndex();
    if (index < 0) {
        acPopup->HideToolHint();
        return;
    }
    const QString xml =
        FPersonality->GetHelpInsightXML(acPopup->Items.Strings(index), CompletionElement(acPopup->Items, index));
    if (xml.isEmpty()) {
        acPopup->HideToolHint();
        return;
    }
    const QString placeholder = QStringLiteral("\\s10\\%1").arg(FPersonality->IDS(392));
    auto *hint = dynamic_cast<TIEToolHint *>(acPopup->ToolHint());
    // A page needs both a hint window that can show one and a base personality to render it;
    // without either, the placeholder text is all that appears.
    if (!hint || !BasePersonality) {
        acPopup->ShowToolHint(placeholder);
        return;
    }
    // Shown before the page is prepared, so the hint is already open when the page's callback fits
    // it to the browser control.
    acPopup->ShowToolHint(placeholder);
    const QString page = BasePersonality->TransformHelpInsight(xml);
    BasePersonality->ShowHelpInsightPage(
        page, false, [hint](QWidget *browser) { hint->FitToControl(browser); }, hint);
    hint->Navigate(page);
}

void TPHPCompletionPopups::acPopupShow()
{
    // Paired with the close handler, which turns the dialog's own completion on again; a change to
    // one needs the same in the other.
    if (TWatchPropertiesLink *dialog = WatchDialog())
        dialog->SetAutoComplete(false);
}

void TPHPCompletionPopups::acPopupCloseUp(bool &)
{
    if (TWatchPropertiesLink *dialog = WatchDialog())
        dialog->SetAutoComplete(true);
    // Stops a pending lookup, so that no help page is prepared for a list that has gone.
    tmPopupHint->stop();
    SetStringOption(codeInsight(), QStringLiteral("CodeCompleteWidth"), QString::number(acPopup->Width));
    SetStringOption(codeInsight(), QStringLiteral("CodeCompleteHeight"), QString::number(acPopup->Height));
    // Saves after both sizes are set, so width and height are written together. The constructor
    // reads them for the next instance.
    GetOptionsManager()->savetoregistry();
    if (auto *hint = dynamic_cast<TIEToolHint *>(acPopup->ToolHint()))
        hint->SetPageSize(0, 0);
    acPopup->HideToolHint();
}

void TPHPCompletionPopups::acPopupGetFilterString(QString &filter, bool &)
{
    // Without the dialog the filter is left as the popup passed it in.
    if (TWatchPropertiesLink *dialog = WatchDialog())
        filter = dialog->TypedExpression();
}

void TPHPCompletionPopups::acPopupAdjustPopupPos(const QRect &, QRect &popupRect)
{
    if (TWatchPropertiesLink *dialog = WatchDialog()) {
        const QRect box = dialog->ExpressionBoxRect();
        // Moves the list without changing its size. QRect's bottom is top + height - 1, so a box
        // at top 20 with height 20 puts the list at 39, directly under it.
        popupRect.moveTopLeft(QPoint(box.left(), box.bottom()));
    }
}

// ---- Parameter hints -----------------------------------------------------------------

QStringList TPHPCompletionPopups::ParameterLines(const QStringList &hints)
{
    static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
    QStringList lines;
    for (const QString &hint : hints) {
        QString text;
        qsizetype from = 0;
        auto matches = reference.globalMatch(hint);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            text += hint.mid(from, m.capturedStart() - from);
            const int code = m.captured(1).toInt();
            // Only codes 32 to 65 are decoded: "&#36;name" becomes "$name", while "&#233;" stays
            // as written. A number too large for int converts to 0 and so stays as written too.
            text += code >= 32 && code <= 65 ? QString(QChar(code)) : m.captured(0);
            from = m.capturedEnd();
        }
        text += hint.mid(from);
        text = text.trimmed();
        // Tested after decoding, so "&#40;&#41;" is dropped like a plain "()". A function without
        // parameters therefore adds no line.
        if (text.isEmpty() || text == QStringLiteral("()"))
            continue;
        // "($a, $b)" becomes "$a, $b". Each end is tested by itself, so text without brackets goes
        // through as it is.
        if (text.startsWith(u'('))
            text.remove(0, 1);
        if (text.endsWith(u')'))
            text.chop(1);
        lines << text;
    }
    return lines;
}

void TPHPCompletionPopups::paramcompletionGetParams(TParamCompletionPopup *sender, const QString &funcName,
                                                   QPoint caret)
{
    // Cleared first, so that without code insight the hint has no lines, rather than those of the
    // previous function.
    sender->Params.clear();
    TCodeInsightLink *insight = FPersonality->FCodeInsight.get();
    if (!insight)
        return;
    TStringList hints;
    // The popup hands over the bare name; the opening bracket is put back to form a call
    // expression, "strlen" becoming "strlen(".
    insight->GetParameterHints(caret.y(), caret.x(), hints, funcName + u'(');
    sender->Params = ParameterLines(hints.ToStringList());
}
