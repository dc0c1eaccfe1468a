/*
 * Shows two popups beside a code editor, a completion list and a parameter hint, without taking
 * the keyboard focus from it. The shared base watches the memo through an event filter and
 * signals, and passes keys, typed characters and text changes to the subclass. Typing a trigger
 * starts a delay; when it elapses with the caret unmoved, Execute asks the owner's callbacks for
 * the content and places the window at the caret. Later edits refilter or refresh the popup until
 * the caret leaves the word or call, which closes it. Callbacks may run the event loop, so the
 * memo and caret are checked again after the content is fetched.
 */
#include "editor/CompletionPopup.h"

#include "editor/SyntaxMemo.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The one factory shared by the popups. It stays empty until SetToolHintFactory is called, and
// ToolHint then falls back to the plain hint.
TPopupControl::TToolHintFactory &toolHintFactory()
{
    static TPopupControl::TToolHintFactory factory;
    return factory;
}

// The popups must not become the active window: the memo keeps the focus and goes on receiving the
// keys, which the event filter then turns into list movements.
constexpr Qt::WindowFlags kPopupFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;

void makeNonActivating(QWidget *window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::NoFocus);
}

// The screen area a popup at a point must stay in.
QRect screenArea(const QPoint &at, const QWidget *fallback)
{
    if (const QScreen *screen = QGuiApplication::screenAt(at))
        return screen->availableGeometry();
    if (fallback && fallback->screen())
        return fallback->screen()->availableGeometry();
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    // With no screen to ask, a large rectangle from the point itself keeps the placement code
    // working without moving the popup.
    return QRect(at, QSize(4000, 4000));
}

// DisplayRole holds the formatted line, ItemIndexRole the position in Items. The two lists differ
// once a filter hides entries, so a row number must not be used as an item index.
enum { DisplayRole = Qt::UserRole + 1, ItemIndexRole };

// Paints a formatted display line in two columns.
class TFormattedDelegate : public QStyledItemDelegate {
public:
    TFormattedDelegate(TAutoCompletePopup *popup, QObject *owner) : QStyledItemDelegate(owner), FPopup(popup) {}

    // Where the second column starts, from the row's left edge. Fill sets it anew for the lines it
    // shows.
    int ColumnWidth = 60;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        if (selected)
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Highlight));
        const QList<TFormattedRun> runs = ParseFormattedLine(index.data(DisplayRole).toString());
        // Each column has its own pen position, moved on by the width of each run drawn in it, so
        // runs of different styles follow one another.
        int x[2] = {opt.rect.left() + 3, opt.rect.left() + ColumnWidth};
        for (const TFormattedRun &run : runs) {
            // There are only two positions, so runs of a third or later column continue in the
            // second.
            const int column = std::min(run.Column, 1);
            QFont font = opt.font;
            QColor color = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
            // A style number outside the list leaves the row's own font and colour. On a selected
            // row the style's colour is ignored, so that the text keeps its contrast with the
            // highlight.
            if (run.Style >= 0 && run.Style < FPopup->Styles.size()) {
                const TPopupStyle &style = FPopup->Styles.at(run.Style);
                font.setBold(style.Bold);
                font.setItalic(style.Italic);
                if (style.Color.isValid() && !selected)
                    color = style.Color;
            }
            painter->setFont(font);
            painter->setPen(color);
            const QFontMetrics fm(font);
            const QRect area(x[column], opt.rect.top(), opt.rect.right() - x[column], opt.rect.height());
            painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, run.Text);
            x[column] += fm.horizontalAdvance(run.Text);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), std::max(FPopup->ItemHeight, option.fontMetrics.height() + 2));
    }

    // The width of the first column over the lines given.
    static int FirstColumnWidth(const QStringList &lines, const QFont &base, const QList<TPopupStyle> &styles)
    {
        int widest = 0;
        for (const QString &line : lines) {
            int width = 0;
            for (const TFormattedRun &run : ParseFormattedLine(line)) {
                if (run.Column != 0)
                    continue;
                // Measured with the run's own bold and italic, as paint draws it; measuring in the
                // base font would let bold names run into the second column.
                QFont font = base;
                if (run.Style >= 0 && run.Style < styles.size()) {
                    font.setBold(styles.at(run.Style).Bold);
                    font.setItalic(styles.at(run.Style).Italic);
                }
                width += QFontMetrics(font).horizontalAdvance(run.Text);
            }
            widest = std::max(widest, width);
        }
        // paint starts the first column 3 pixels in, so of these 10 pixels 7 remain as the gap
        // after the widest name.
        return widest + 10;
    }

private:
    TAutoCompletePopup *FPopup;
};

}  // namespace

// ---- Formatted lines ----------------------------------------------------------------

QList<TFormattedRun> ParseFormattedLine(const QString &line)
{
    QList<TFormattedRun> runs;
    TFormattedRun current;
    // Ends the current run at a change of style or column. Empty runs are dropped, while the style
    // and column carry over to the next run.
    auto flush = [&] {
        if (!current.Text.isEmpty())
            runs << current;
        current.Text.clear();
    };
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // The text "\s1\foo\t\bar" gives "foo" in style 1, column 0, and "bar" still in style 1
        // but in column 1. A backslash that starts neither mark is kept as ordinary text.
        if (c == u'\\' && i + 2 < line.size()) {
            // "\t\": next column.
            if (line.at(i + 1) == u't' && line.at(i + 2) == u'\\') {
                flush();
                ++current.Column;
                i += 2;
                continue;
            }
            // "\sN\": style N.
            if (line.at(i + 1) == u's') {
                int j = i + 2;
                while (j < line.size() && line.at(j).isDigit())
                    ++j;
                // A style mark needs at least one digit and a closing backslash, so "\sort" stays
                // text. Setting i to the closing backslash lets the loop's own step move past it.
                if (j > i + 2 && j < line.size() && line.at(j) == u'\\') {
                    flush();
                    current.Style = line.mid(i + 2, j - i - 2).toInt();
                    i = j;
                    continue;
                }
            }
        }
        current.Text += c;
    }
    flush();
    return runs;
}

QString PlainFormattedText(const QString &line)
{
    QString text;
    int column = 0;
    for (const TFormattedRun &run : ParseFormattedLine(line)) {
        // One tab for each column passed, so a line that skips a column still gets its two tabs.
        while (column < run.Column) {
            text += u'\t';
            ++column;
        }
        text += run.Text;
    }
    return text;
}

// ---- Tool hint --------------------------------------------------------------------------

TPopupToolHint::TPopupToolHint(TPopupControl *popup, QWidget *owner) : QFrame(owner, kPopupFlags), FPopup(popup)
{
    setObjectName(QStringLiteral("Hint"));
    makeNonActivating(this);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE1));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    FLabel = new QLabel(this);
    FLabel->setTextFormat(Qt::PlainText);
    FLabel->setWordWrap(true);
    layout->addWidget(FLabel);
}

void TPopupToolHint::ActivateHint(const QRect &rect, const QString &text)
{
    // The caption keeps the formatted source, while the label shows it with the marks removed.
    FCaption = text;
    if (FLabel)
        FLabel->setText(PlainFormattedText(text));
    setGeometry(rect);
    show();
    raise();
}

QSize TPopupToolHint::HintSize(const QString &text) const
{
    const QFontMetrics fm(font());
    // The text wraps at 300 pixels. The 12 and 10 added leave room for the layout's margins, 4 at
    // each side and 3 above and below, and for the frame.
    const QRect r = fm.boundingRect(QRect(0, 0, 300, 2000), Qt::TextWordWrap, PlainFormattedText(text));
    return r.size() + QSize(12, 10);
}

void TPopupToolHint::ReleaseHint()
{
    FCaption.clear();
    hide();
}

// ---- TPopupControl -----------------------------------------------------------------------

void TPopupControl::SetToolHintFactory(TToolHintFactory factory)
{
    toolHintFactory() = std::move(factory);
}

TPopupControl::TPopupControl(QObject *owner) : QObject(owner)
{
    // Single shot and restarted by each StartDelay, so of several triggers in quick succession
    // only the last one fires.
    FDelayTimer = new QTimer(this);
    FDelayTimer->setSingleShot(true);
    connect(FDelayTimer, &QTimer::timeout, this, [this] { DelayElapsed(); });
    // Another application taking the focus closes the popups.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && IsShowing())
            CloseUp(false);
    });
}

TPopupControl::~TPopupControl()
{
    // The memo may outlive the popup, so its filters and connections go first. The window has no
    // parent to delete it, so it is deleted here.
    Detach();
    delete FToolHint;
    delete FWindow;
}

void TPopupControl::Detach()
{
    // Leaves FMemo itself set; SetMemo and the Destroying handler give it its new value
    // afterwards.
    for (const QMetaObject::Connection &c : std::as_const(FConnections))
        disconnect(c);
    FConnections.clear();
    if (FMemo) {
        FMemo->removeEventFilter(this);
        FMemo->viewport()->removeEventFilter(this);
    }
}

TSyntaxMemo *TPopupControl::Memo() const
{
    return FMemo;
}

void TPopupControl::SetMemo(TSyntaxMemo *memo)
{
    if (FMemo == memo)
        return;
    // Closing comes before the memo changes, so that the close-up callbacks still see the memo the
    // popup belonged to.
    if (IsShowing())
        CloseUp(false);
    StopDelay();
    Detach();
    FMemo = memo;
    if (!memo)
        return;
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
    FConnections << connect(memo, &QsciScintillaBase::SCN_CHARADDED, this, [this](int c) {
        // A QChar holds one UTF-16 unit, so characters above 0xFFFF are not passed on as typed
        // characters.
        if (c > 0 && c <= 0xFFFF)
            CharAdded(QChar(c));
    });
    FConnections << connect(memo, &QsciScintilla::textChanged, this, [this] { TextChanged(); });
    // A memo being destroyed is let go at once: Qt's base classes still send
    // it events on their way down, which are no memo's any more.
    FConnections << connect(memo, &TSyntaxMemo::Destroying, this, [this] {
        // The windows are hidden directly instead of through CloseUp, whose callbacks could reach
        // for the memo while it is being destroyed.
        StopDelay();
        Detach();
        FMemo = nullptr;
        if (FWindow)
            FWindow->hide();
        if (FToolHint)
            FToolHint->hide();
    });
}

void TPopupControl::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    if (!enabled && IsShowing())
        CloseUp(false);
}

void TPopupControl::SetDelay(int ms)
{
    // At least one millisecond, so zero and negative delays still go through the timer.
    FDelay = std::max(1, ms);
}

QFrame *TPopupControl::Window()
{
    // Built on first use, with the subclass filling it through CreateWindow. Code that uses
    // FWindow or the controls inside it must call this first, as both Execute methods do.
    if (!FWindow) {
        FWindow = new QFrame(nullptr, kPopupFlags);
        makeNonActivating(FWindow);
        FWindow->setFrameStyle(QFrame::Box | QFrame::Plain);
        CreateWindow(FWindow);
    }
    return FWindow;
}

bool TPopupControl::IsShowing() const
{
    return FWindow && FWindow->isVisible();
}

TPopupToolHint *TPopupControl::ToolHint()
{
    if (!FToolHint) {
        // A factory may answer null, in which case the plain hint is used. The choice is made once
        // and kept for this popup.
        FToolHint = toolHintFactory() ? toolHintFactory()(this) : nullptr;
        if (!FToolHint)
            FToolHint = new TPopupToolHint(this);
    }
    return FToolHint;
}

void TPopupControl::ShowToolHint(const QString &text)
{
    if (!IsShowing())
        return;
    TPopupToolHint *hint = ToolHint();
    hint->ActivateHint(ToolHintRect(hint->HintSize(text)), text);
}

QRect TPopupControl::ToolHintRect(QSize size)
{
    size = size.expandedTo(QSize(10, 10));
    const QRect popup = Window()->frameGeometry();
    const QRect area = screenArea(popup.topLeft(), FWindow);
    QPoint at(popup.right() + 1, popup.top());
    // The hint goes to the right of the popup, and to the left only if it overflows the right edge
    // and fits there. With a popup from x 700 to 1000 on a screen ending at 1199, a 300 wide hint
    // would reach 1301, so it moves to x 400.
    if (at.x() + size.width() > area.right() && popup.left() - size.width() >= area.left())
        at.setX(popup.left() - size.width());
    return QRect(at, size);
}

void TPopupControl::HideToolHint()
{
    if (FToolHint)
        FToolHint->ReleaseHint();
}

void TPopupControl::StartDelay()
{
    if (!FMemo)
        return;
    // DelayElapsed compares this with the caret at that time, so a request is dropped if the user
    // has moved on.
    FDelayCaret = FMemo->CaretPos();
    FDelayTimer->start(FDelay);
}

void TPopupControl::StopDelay()
{
    FDelayTimer->stop();
}

QString TPopupControl::TextBeforeCaret() const
{
    if (!FMemo)
        return QString();
    const QPoint caret = FMemo->CaretPos();
    return FMemo->LineText(caret.y()).left(caret.x());
}

void TPopupControl::PlaceBelowCaret(int caretX, QSize size)
{
    // Needs a memo and an existing window. caretX is in viewport coordinates, as Scintilla reports
    // it, and is mapped to the screen together with the bottom of the caret's line.
    const QPoint caret = FMemo->CaretPos();
    const int pos = FMemo->StrPosToPos(FMemo->CaretPosToStrPos(caret));
    const int lineTop = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    const int lineHeight = int(FMemo->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, caret.y()));
    QPoint at = FMemo->viewport()->mapToGlobal(QPoint(caretX, lineTop + lineHeight));
    const QRect area = screenArea(at, FMemo);
    size = size.boundedTo(area.size());
    // Without room below, the popup goes above the line. With the line at y 700, 20 high, and a
    // screen ending at 799, a popup 200 high would reach 920, so its top moves to 500. If it fits
    // on neither side it is pushed up from the bottom edge and may cover the line.
    if (at.y() + size.height() > area.bottom()) {
        const int above = FMemo->viewport()->mapToGlobal(QPoint(0, lineTop)).y() - size.height();
        at.setY(above >= area.top() ? above : area.bottom() - size.height());
    }
    if (at.x() + size.width() > area.right())
        at.setX(area.right() - size.width());
    // Done after the right edge, so the left edge wins and the start of the text stays visible.
    at.setX(std::max(at.x(), area.left()));
    FWindow->setGeometry(QRect(at, size));
}

bool TPopupControl::eventFilter(QObject *watched, QEvent *event)
{
    if (!FMemo)
        return false;
    if (watched == FMemo) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The keys that steer a popup stay with the memo.
            auto *key = static_cast<QKeyEvent *>(event);
            // The keypad flag is dropped, so that Enter and the arrows on the keypad count as
            // unmodified keys.
            const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
            const bool trigger = key->key() == Qt::Key_Space && (mods & Qt::ControlModifier);
            const bool steering = IsShowing() && mods == Qt::NoModifier
                                  && (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Up
                                      || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp
                                      || key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Return
                                      || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab);
            // Accepting the override makes Qt deliver the key as a normal key press instead of
            // running a shortcut bound to it. Without this, an action on Escape or Ctrl+Space
            // would win and MemoKey would not see the key.
            if (trigger || steering)
                event->accept();
            return false;
        }
        case QEvent::KeyPress:
            // The answer decides whether the memo gets the key: true means that the popup has used
            // it.
            return MemoKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut: {
            if (!IsShowing())
                break;
            // A click into the tool hint (to follow a link) keeps the list.
            const QWidget *focus = QApplication::focusWidget();
            const bool toHint = focus && FToolHint && (focus == FToolHint || FToolHint->isAncestorOf(focus));
            if (!toHint)
                CloseUp(false);
            break;
        }
        default:
            break;
        }
    } else if (watched == FMemo->viewport()) {
        // The window stays at a fixed place on the screen, so it would no longer match the text
        // after a scroll or a click elsewhere.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel)
            if (IsShowing())
                CloseUp(false);
    }
    return false;
}

// ---- TAutoCompletePopup --------------------------------------------------------------------

TAutoCompletePopup::TAutoCompletePopup(QObject *owner) : TPopupControl(owner)
{
    setObjectName(QStringLiteral("acPopup"));
}

TAutoCompletePopup::~TAutoCompletePopup() = default;

void TAutoCompletePopup::CreateWindow(QFrame *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    FList = new QListWidget(window);
    FList->setObjectName(QStringLiteral("acPopupList"));
    FList->setFocusPolicy(Qt::NoFocus);
    FList->setUniformItemSizes(true);
    FList->setFrameShape(QFrame::NoFrame);
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FList->setItemDelegate(new TFormattedDelegate(this, FList));
    layout->addWidget(FList);
    // The user can resize the list by this grip; CloseUp stores the size for the next showing.
    auto *grip = new QSizeGrip(window);
    layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    connect(FList, &QListWidget::currentRowChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { Complete(); });
}

bool TAutoCompletePopup::IsWordChar(QChar c) const
{
    // The default answer is letters, digits and the underscore; a handler can change it, for
    // instance to let "$" belong to a word.
    bool word = c.isLetterOrNumber() || c == u'_';
    if (OnCheckChar)
        OnCheckChar(const_cast<TAutoCompletePopup *>(this), c, word);
    return word;
}

int TAutoCompletePopup::WordStartBeforeCaret() const
{
    const QPoint caret = FMemo->CaretPos();
    const QString line = FMemo->LineText(caret.y());
    // Walks back from the caret over word characters: in "foo->bar" with the caret at 8 it stops
    // at 5, after the ">". The limit keeps the index inside the line if the caret stands beyond
    // its end.
    int i = std::min<int>(caret.x(), int(line.size()));
    while (i > 0 && IsWordChar(line.at(i - 1)))
        --i;
    return FMemo->CaretPosToStrPos(QPoint(i, caret.y()));
}

bool TAutoCompletePopup::Execute()
{
    if (!FMemo || !Enabled())
        return false;
    StopDelay();
    // Both lists are emptied before the callback fills them, so no entries of an earlier request
    // remain. DisplayItems runs parallel to Items.
    Items.Clear();
    DisplayItems.clear();
    const QPoint caret = FMemo->CaretPos();
    if (OnGetAutoCompleteList)
        OnGetAutoCompleteList(this, caret, Items, DisplayItems);
    // The handler may have run the event loop: the caret must still be
    // where the list was asked for.
    if (!FMemo || FMemo->CaretPos() != caret || Items.Count() == 0) {
        if (IsShowing())
            CloseUp(false);
        return false;
    }
    // The start stays fixed while the list is open: Refilter reads the word from here to the
    // caret, and Complete replaces the text from here.
    FStart = WordStartBeforeCaret();
    const QPoint start = FMemo->StrPosToCaretPos(FStart);
    FFilter = FMemo->LineText(caret.y()).mid(start.x(), caret.x() - start.x());
    bool accept = true;
    if (OnGetFilterString)
        OnGetFilterString(this, FFilter, accept);
    // Fill works on the list control, which exists only once the window has been built.
    Window();
    Fill();
    if (FShown.isEmpty()) {
        if (IsShowing())
            CloseUp(false);
        return false;
    }
    // The popup lines up with the start of the word, not with the caret, so it does not shift with
    // the number of letters already typed.
    const int pos = FMemo->StrPosToPos(FStart);
    const int x = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    PlaceBelowCaret(x, QSize(Width, Height));
    if (OnAdjustPopupPos) {
        QRect rect = FWindow->geometry();
        OnAdjustPopupPos(FMemo->rect().translated(FMemo->mapToGlobal(QPoint(0, 0))), rect);
        FWindow->setGeometry(rect);
    }
    // Read before show(), so OnShow is told only when the list opens and not when Execute runs
    // again on an open one.
    const bool wasShowing = IsShowing();
    FWindow->show();
    FWindow->raise();
    if (!wasShowing && OnShow)
        OnShow(this);
    // Fill blocks the list's signals, so the selection it made has to be announced here.
    if (OnChange)
        OnChange(this);
    return true;
}

void TAutoCompletePopup::Fill()
{
    const int selected = SelectedIndex();
    FShown.clear();
    QStringList lines;
    for (int i = 0; i < Items.Count(); ++i) {
        // The filter is a prefix in any letter case: with the entries Count, Clear and Add, "c"
        // leaves rows 0 and 1 for the items 0 and 1. An empty filter shows everything.
        if (!FFilter.isEmpty() && !Items.Strings(i).startsWith(FFilter, Qt::CaseInsensitive))
            continue;
        FShown << i;
        // An entry without a display line of its own is shown by its plain text.
        lines << DisplayItems.value(i, Items.Strings(i));
    }
    // Clearing and refilling would announce passing selections through OnChange; the callers
    // report the final one themselves.
    const QSignalBlocker block(FList);
    FList->clear();
    for (int n = 0; n < FShown.size(); ++n) {
        auto *item = new QListWidgetItem(FList);
        item->setData(DisplayRole, lines.at(n));
        item->setData(ItemIndexRole, FShown.at(n));
        item->setData(Qt::AccessibleTextRole, PlainFormattedText(lines.at(n)));
    }
    if (auto *delegate = dynamic_cast<TFormattedDelegate *>(FList->itemDelegate()))
        delegate->ColumnWidth = TFormattedDelegate::FirstColumnWidth(lines, FList->font(), Styles);
    // The selected item stays selected if it passes the new filter, whatever its row now is.
    // Otherwise the first row is taken, or none when the list is empty.
    const int keep = int(FShown.indexOf(selected));
    FList->setCurrentRow(keep >= 0 ? keep : (FShown.isEmpty() ? -1 : 0));
}

void TAutoCompletePopup::Refilter()
{
    // While Complete is inserting its text the word is in flux, and refiltering would rebuild or
    // close the list under it.
    if (!IsShowing() || !FMemo || FCompleting)
        return;
    const int caret = FMemo->CaretStrPos();
    const QPoint caretPos = FMemo->CaretPos();
    const QPoint start = FMemo->StrPosToCaretPos(FStart);
    // The list belongs to one word: it closes when the caret goes before the word's start or to
    // another line.
    if (caret < FStart || start.y() != caretPos.y()) {
        CloseUp(false);
        return;
    }
    const QString word = FMemo->LineText(caretPos.y()).mid(start.x(), caretPos.x() - start.x());
    // A character that is no part of a word between the start and the caret means that the caret
    // has left the word.
    for (const QChar c : word)
        if (!IsWordChar(c)) {
            CloseUp(false);
            return;
        }
    const int before = SelectedIndex();
    FFilter = word;
    bool accept = true;
    if (OnGetFilterString)
        OnGetFilterString(this, FFilter, accept);
    Fill();
    if (FShown.isEmpty()) {
        CloseUp(false);
        return;
    }
    if (SelectedIndex() != before && OnChange)
        OnChange(this);
}

int TAutoCompletePopup::SelectedIndex() const
{
    if (!FList || !FList->currentItem())
        return -1;
    // Answers the position in Items, not the row on screen, and -1 without a selection.
    return FList->currentItem()->data(ItemIndexRole).toInt();
}

void TAutoCompletePopup::SelectIndex(int itemIndex)
{
    // An item hidden by the filter has no row, and the selection then stays as it is.
    const int row = int(FShown.indexOf(itemIndex));
    if (FList && row >= 0)
        FList->setCurrentRow(row);
}

void TAutoCompletePopup::MoveSelection(int delta)
{
    if (!FList || FList->count() == 0)
        return;
    // The selection stops at both ends instead of wrapping round, so a page step near the end
    // lands on the last row.
    const int row = std::clamp(FList->currentRow() + delta, 0, FList->count() - 1);
    FList->setCurrentRow(row);
    FList->scrollToItem(FList->item(row));
}

void TAutoCompletePopup::Complete()
{
    const int index = SelectedIndex();
    if (index < 0 || !FMemo) {
        CloseUp(false);
        return;
    }
    // A copy, which OnBeforeComplete may change. An emptied text inserts nothing, but the list
    // still closes as accepted.
    QString item = Items.Strings(index);
    if (OnBeforeComplete)
        OnBeforeComplete(this, item);
    if (!item.isEmpty() && FMemo) {
        // Keeps TextChanged and CharAdded from reacting to the insertion made here.
        FCompleting = true;
        const int caret = FMemo->CaretStrPos();
        FMemo->beginUndoAction();
        // Scintilla counts UTF-8 bytes while FStart and the caret are string positions, so both
        // are converted before the edit. With a start of 10, a caret at 13 and the item "strlen",
        // the three typed characters are replaced and the caret ends at 16.
        const int a = FMemo->StrPosToPos(FStart), b = FMemo->StrPosToPos(std::max(caret, FStart));
        FMemo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, a, b);
        const QByteArray utf8 = item.toUtf8();
        FMemo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, utf8.size(), utf8.constData());
        FMemo->endUndoAction();
        FMemo->SetCaretPos(FMemo->StrPosToCaretPos(FStart + int(item.size())));
        FCompleting = false;
    }
    CloseUp(true);
    if (OnAfterComplete)
        OnAfterComplete(this, item);
}

void TAutoCompletePopup::CloseUp(bool accept)
{
    StopDelay();
    if (!IsShowing())
        return;
    // The size is read while the window is still open, and Execute uses it for the next showing.
    Width = FWindow->width();
    Height = FWindow->height();
    // Hidden before the callback runs, so a handler that calls CloseUp again returns at the check
    // above instead of repeating the notice.
    FWindow->hide();
    HideToolHint();
    if (OnCloseUp)
        OnCloseUp(this, accept);
}

bool TAutoCompletePopup::MemoKey(QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Space && mods == Qt::ControlModifier) {
        if (!Enabled())
            return false;
        Execute();
        return true;
    }
    if (!IsShowing())
        return false;
    // One row less than fits, so a page step keeps a row of the old page in view: 160 pixels with
    // rows of 16 move by 9.
    const int page = std::max(1, FList->viewport()->height() / std::max(1, ItemHeight) - 1);
    if (mods == Qt::NoModifier) {
        switch (key->key()) {
        case Qt::Key_Up:
            MoveSelection(-1);
            return true;
        case Qt::Key_Down:
            MoveSelection(1);
            return true;
        case Qt::Key_PageUp:
            MoveSelection(-page);
            return true;
        case Qt::Key_PageDown:
            MoveSelection(page);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            Complete();
            return true;
        case Qt::Key_Escape:
            CloseUp(false);
            return true;
        default:
            break;
        }
    }
    // These keys are left to the memo by answering false; they only ask for a later look at where
    // the caret went.
    switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // The caret moves after this: the list follows it then.
        QTimer::singleShot(0, this, [this] { Refilter(); });
        break;
    default:
        break;
    }
    return false;
}

void TAutoCompletePopup::TextChanged()
{
    // Deletions and pastes arrive here too, not just typed characters, so the list also widens
    // again when letters are removed.
    if (!IsShowing() || FCompleting)
        return;
    // The caret moves after the change is told: look once it has.
    QTimer::singleShot(0, this, [this] { Refilter(); });
}

void TAutoCompletePopup::CharAdded(QChar c)
{
    if (FCompleting)
        return;
    if (IsShowing()) {
        if (IsWordChar(c)) {
            Refilter();
            return;
        }
        // A character outside the word ends this list, but the code goes on, since the same
        // character may complete a start expression and open the next one.
        CloseUp(false);
    }
    if (!Enabled())
        return;
    const QString before = TextBeforeCaret();
    // Compared with the text up to the caret, so an expression of several characters works: with
    // "->" among them, the delay starts when the ">" is typed.
    for (const QString &start : std::as_const(StartExpressions))
        if (!start.isEmpty() && before.endsWith(start)) {
            StartDelay();
            return;
        }
}

void TAutoCompletePopup::DelayElapsed()
{
    // A timer that fires after the caret has moved or the focus has left the memo does nothing.
    if (FMemo && FMemo->CaretPos() == FDelayCaret && FMemo->hasFocus())
        Execute();
}

// ---- TParamCompletionPopup ------------------------------------------------------------------

TParamCompletionPopup::TParamCompletionPopup(QObject *owner) : TPopupControl(owner)
{
    setObjectName(QStringLiteral("paramcompletion"));
}

void TParamCompletionPopup::CreateWindow(QFrame *window)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 2, 4, 2);
    FLabel = new QLabel(window);
    FLabel->setObjectName(QStringLiteral("paramcompletionText"));
    // Rich text, because Refresh marks the current parameter in bold.
    FLabel->setTextFormat(Qt::RichText);
    layout->addWidget(FLabel);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, BackgroundColor);
    pal.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(pal);
    window->setAutoFillBackground(true);
}

int TParamCompletionPopup::OpenBracket() const
{
    if (!FMemo)
        return -1;
    const QPoint caret = FMemo->CaretPos();
    const QString line = FMemo->LineText(caret.y());
    int depth = 0;
    QChar quote;
    // Brackets inside string literals before the caret do not count.
    QList<bool> inString(line.size(), false);
    // Whether a quote opens or closes a string can only be told from the left, so this pass runs
    // forward before the search for the bracket runs backward.
    for (int i = 0; i < std::min<int>(caret.x(), int(line.size())); ++i) {
        const QChar c = line.at(i);
        if (!quote.isNull()) {
            inString[i] = true;
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            inString[i] = true;
        }
    }
    // A closing bracket has to be paid for by its opening one. In "foo(a, bar(1), " the bracket of
    // bar is matched with its own partner, and the one after foo, at 3, is the answer. Only the
    // caret's line is searched.
    for (int i = std::min<int>(caret.x(), int(line.size())) - 1; i >= 0; --i) {
        if (inString.at(i))
            continue;
        const QChar c = line.at(i);
        if (c == u')') {
            ++depth;
        } else if (c == u'(') {
            if (depth == 0)
                return FMemo->CaretPosToStrPos(QPoint(i, caret.y()));
            --depth;
        } else if (c == u';' || c == u'{' || c == u'}') {
            // The end of a statement or a block edge means that the caret is not inside a call
            // begun further left.
            return -1;
        }
    }
    return -1;
}

QString TParamCompletionPopup::ExpressionBefore(int bracket) const
{
    const QPoint at = FMemo->StrPosToCaretPos(bracket);
    const QString line = FMemo->LineText(at.y());
    int end = at.x();
    // Blanks between the name and the bracket are skipped, so "foo (" still gives "foo".
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    int i = end;
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127; };
    // Walks back over a whole chain of calls: for "$x = $obj->get(1)->name(" the answer is
    // "$obj->get(1)->name", ending at the blank before "$obj". The arrow and the double colon
    // count only as pairs, so a single ">" or ":" ends the expression.
    while (i > 0) {
        const QChar c = line.at(i - 1);
        if (word(c)) {
            --i;
        } else if ((c == u'>' && i >= 2 && line.at(i - 2) == u'-') || (c == u':' && i >= 2 && line.at(i - 2) == u':')) {
            i -= 2;
        } else if (c == u')' || c == u']') {
            // A call or index in the chain, taken whole.
            const QChar open = c == u')' ? u'(' : u'[';
            int depth = 0;
            int j = i - 1;
            for (; j >= 0; --j) {
                if (line.at(j) == c)
                    ++depth;
                else if (line.at(j) == open && --depth == 0)
                    break;
            }
            // The bracket has no partner on this line: the part collected so far is the answer.
            if (j < 0)
                break;
            i = j;
        } else {
            break;
        }
    }
    return line.mid(i, end - i);
}

bool TParamCompletionPopup::Execute()
{
    if (!FMemo || !Enabled())
        return false;
    StopDelay();
    const int bracket = OpenBracket();
    const QString name = bracket >= 0 ? ExpressionBefore(bracket) : QString();
    // A bracket with no name before it, as in "(1 + 2)", or after a lone "$", is no call to look
    // up.
    if (name.isEmpty() || name == QStringLiteral("$")) {
        CloseUp(false);
        return false;
    }
    const QPoint caret = FMemo->CaretPos();
    Params.clear();
    if (OnGetParams)
        OnGetParams(this, name, caret);
    if (!FMemo || FMemo->CaretPos() != caret || Params.isEmpty()) {
        CloseUp(false);
        return false;
    }
    // Set before Refresh, which compares it with the bracket around the caret and closes the hint
    // when they differ.
    FBracket = bracket;
    Window();
    const int pos = FMemo->StrPosToPos(bracket);
    const int x = int(FMemo->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    // The label's text decides the size of the window, so it is filled in before the window is
    // placed.
    Refresh();
    // Refresh may have closed the hint, and CloseUp marks that with a negative bracket.
    if (FBracket < 0)
        return false;
    PlaceBelowCaret(x, FWindow->sizeHint());
    FWindow->show();
    FWindow->raise();
    return true;
}

QString TParamCompletionPopup::Text() const
{
    return FLabel ? FLabel->text() : QString();
}

void TParamCompletionPopup::Refresh()
{
    if (!FMemo || !FWindow)
        return;
    // The caret has left this call, or entered the brackets of a nested one.
    if (OpenBracket() != FBracket || FBracket < 0) {
        CloseUp(false);
        return;
    }
    // The parameter at the caret: separators outside nested brackets.
    const QPoint caret = FMemo->CaretPos();
    const QPoint open = FMemo->StrPosToCaretPos(FBracket);
    const QString inside = FMemo->LineText(caret.y()).mid(open.x() + 1, caret.x() - open.x() - 1);
    // Counts the separators before the caret that lie outside strings and nested brackets. With a
    // comma as separator, "a, bar(1, 2), " gives 2, the third parameter, because the comma inside
    // bar stands at depth 1.
    int depth = 0;
    FCurrent = 0;
    QChar quote;
    for (int i = 0; i < inside.size(); ++i) {
        const QChar c = inside.at(i);
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(' || c == u'[') {
            ++depth;
        } else if (c == u')' || c == u']') {
            --depth;
        } else if (depth == 0 && inside.mid(i, Separator.size()) == Separator) {
            ++FCurrent;
        }
    }
    QStringList rows;
    for (const QString &declaration : std::as_const(Params)) {
        // Each entry of Params is one declaration and gets a row of its own. A declaration with
        // fewer parameters than the caret has passed shows none in bold.
        const QStringList parts = declaration.split(Separator);
        QStringList shown;
        for (int i = 0; i < parts.size(); ++i) {
            // The declaration is escaped before the tags are added, so that "<" or "&" in a
            // default value shows as text.
            const QString text = parts.at(i).toHtmlEscaped();
            shown << (i == FCurrent ? QStringLiteral("<b>%1</b>").arg(text) : text);
        }
        rows << shown.join(Separator.toHtmlEscaped());
    }
    FLabel->setText(QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(rows.join(QStringLiteral("<br>"))));
    FWindow->adjustSize();
}

void TParamCompletionPopup::CloseUp(bool)
{
    StopDelay();
    // -1 stands for no call; Execute and Refresh both test for it. It is set even when no window
    // is visible.
    FBracket = -1;
    if (FWindow && FWindow->isVisible())
        FWindow->hide();
}

bool TParamCompletionPopup::MemoKey(QKeyEvent *key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Needs Ctrl and Shift together; Ctrl+Space alone opens the completion list, so both popups
    // can watch the same memo.
    if (key->key() == Qt::Key_Space && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (!Enabled())
            return false;
        Execute();
        return true;
    }
    if (!IsShowing())
        return false;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        CloseUp(false);
        return true;
    }
    // The caret moves after this key: the hint follows it then.
    QTimer::singleShot(0, this, [this] {
        // Checked again because the hint may have closed between the key and the timer.
        if (IsShowing())
            Refresh();
    });
    return false;
}

void TParamCompletionPopup::CharAdded(QChar c)
{
    if (IsShowing()) {
        Refresh();
        return;
    }
    // The delay gives the user time to go on typing: a further character moves the caret, and
    // DelayElapsed then drops the request.
    if (c == u'(' && Enabled())
        StartDelay();
}

void TParamCompletionPopup::TextChanged()
{
    // Put off until control returns to the event loop, so that the caret has its new place when
    // Refresh reads it.
    if (IsShowing())
        QTimer::singleShot(0, this, [this] {
            if (IsShowing())
                Refresh();
        });
}

void TParamCompletionPopup::DelayElapsed()
{
    // FDelayCaret is the caret from StartDelay; the hint opens only if it is still there and the
    // memo has the focus.
    if (FMemo && FMemo->CaretPos() == FDelayCaret && FMemo->hasFocus())
        Execute();
}
