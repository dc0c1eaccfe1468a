/*
 * Builds a code editor on QScintilla and translates between Scintilla's UTF-8 byte positions and
 * the UTF-16 character offsets and caret points its callers use. Edits are reported by Scintilla's
 * modification notice or, while a key is handled, recorded beforehand and finished later; both
 * ways meet in ApplyTextChange, which updates the parser, marks, line states and sync editing.
 * Much of the drawing is put off: an edit sets dirty flags, and the next UI update redraws marks,
 * numbers and overlays. Keys run from keyPressEvent through the optional key mapping to
 * Scintilla's commands or the memo's own.
 */
#include "editor/SyntaxMemo.h"

#include <QFontDatabase>

#include "editor/MemoHints.h"
#include "editor/MemoLines.h"
#include "editor/SyncEditing.h"
#include "editor/SyntaxLexer.h"
#include "editor/SyntaxParser.h"
#include "editor/TemplatePopup.h"
#include "editor/TextSource.h"
#include "platform/Prompts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QCursor>
#include <QScrollBar>
#include <QTimer>

namespace {

// Text revisions are drawn from one counter of the process.
quint64 NextTextRevision()
{
    // Counting starts at 1, so 0 can stand for "no revision yet". As all memos draw from the same
    // counter, two texts in different memos do not share a number, and a copy kept under a
    // revision cannot be taken for another memo's text.
    static quint64 counter = 0;
    return ++counter;
}

using SB = QsciScintillaBase;

// Margins (gutter bands).
constexpr int MarginMarks = 0;
// The margin numbers double as indexes into Gutter.Bands, so the order here and the order of the
// bands must change together. UpdateGutter makes sure that four bands exist.
constexpr int MarginNumbers = 1;
constexpr int MarginStates = 2;
constexpr int MarginFold = 3;

// Marker numbers: dynamic mark looks below 19, then fixed ones.
constexpr int MarkerDynamicCount = 19;
// Numbers 0 to 18 are handed out by MarkerFor, 19 to 24 are fixed here, and 25 to 31 are
// Scintilla's own fold markers. The 32 markers of a line are thereby all spoken for; a new fixed
// marker has to come out of the dynamic ones.
constexpr int MarkerSyncCreate = 19;
constexpr int MarkerSyncRemove = 20;
constexpr int MarkerStateSaved = 21;
constexpr int MarkerStateNew = 22;
constexpr int MarkerStateModified = 23;
constexpr int MarkerUnused = 24;

// Margin text styles of the line numbers.
constexpr int StyleNumber = 254;
// Both margin styles lie above 239, the highest number TSyntaxLexer::StyleNumber lets an analyzer
// style reach before it falls back to the plain index, so restyling the text leaves the line
// numbers alone.
constexpr int StyleNumberMark = 253;

// Scintilla wants a colour with red in the lowest byte, the reverse of the usual notation:
// QColor(0xCD, 0xFD, 0xFC) becomes 0xFCFDCD. Alpha is dropped, and an invalid colour comes out as
// black, so callers that need another fallback test isValid first.
long Rgb(const QColor &c)
{
    return long(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// A static inside the function exists from its first use on, whatever the order in which the
// program's globals are built. The one factory serves all memos and is empty until
// SetHTMLHintWindowFactory fills it, which is why callers test it before calling it.
TSyntaxMemo::THintWindowFactory &HtmlHintFactory()
{
    static TSyntaxMemo::THintWindowFactory factory;
    return factory;
}


// QScintilla's accessible interface tells assistive tools of every caret
// move by its character offset, counted from the start of the text each
// time: on a large file a walk over megabytes for every paint. When no
// assistive tool is running as a memo is first shown (when Qt asks for the
// interface), the memo gets the plain widget interface instead; with one
// running, QScintilla's full text interface serves it.
QAccessibleInterface *MemoAccessible(const QString &, QObject *object)
{
    // Returning null passes the object on to the other installed factories, which is how
    // QScintilla's interface gets its turn. Objects that are not a TSyntaxMemo leave the same way,
    // through the failed cast below.
    if (QAccessible::isActive())
        return nullptr;
    auto *memo = qobject_cast<TSyntaxMemo *>(object);
    return memo ? new QAccessibleWidget(memo, QAccessible::EditableText) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMemoBookmark

int TMemoBookmark::Position() const
{
    // A mark keeps a byte position, which AdjustBookmarks can shift without looking at the text.
    // The character offset is worked out on each call, so it is right after edits before the mark
    // as well.
    return FMemo ? FMemo->PosToStrPos(FPos) : 0;
}

int TMemoBookmark::Line() const
{
    return FMemo ? int(FMemo->SendScintilla(SB::SCI_LINEFROMPOSITION, FPos)) : 0;
}

void TMemoBookmark::SetPosition(int charOffset)
{
    if (!FMemo)
        return;
    // The offset is turned into bytes against the text as it stands now. The dirty flag has to be
    // set before UpdateMarkVisuals, which returns at once without it.
    FPos = FMemo->StrPosToPos(charOffset);
    FMemo->FMarksDirty = true;
    FMemo->UpdateMarkVisuals();
}

void TMemoBookmark::Update()
{
    if (FMemo) {
        FMemo->FMarksDirty = true;
        FMemo->UpdateMarkVisuals();
    }
}

// ---------------------------------------------------------------------------
// Construction

TSyntaxMemo::TSyntaxMemo(QWidget *parent)
    : QsciScintilla(parent),
      FLines(std::make_unique<TSyntaxMemoLines>(this)),
      FSyncEditing(std::make_unique<TSyncEditing>(this)),
      FTextRevision(NextTextRevision())
{
    // The initialiser of a static runs once in the process, so the factory is installed with the
    // first memo and later memos skip it.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(MemoAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setUtf8(true);
    // StrPosToPos and PosToStrPos get a line's first character offset from this index. Without it
    // Scintilla has no UTF-16 offsets per line, and both conversions would give wrong answers. It
    // needs the UTF-8 mode set just before.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    // EndCapture puts back this same mask after a key was handled. A narrower mask chosen here
    // would have to be repeated there, or it would be lost with the first key.
    SendScintilla(SCI_SETMODEVENTMASK, SC_MODEVENTMASKALL);
    SendScintilla(SCI_SETMOUSEDWELLTIME, 600);
    // Folding by click is left out of the automatic modes, because OnMarginClick toggles the fold
    // itself in order to hand over the text shown in place of the folded lines.
    SendScintilla(SCI_SETAUTOMATICFOLD, SC_AUTOMATICFOLD_SHOW | SC_AUTOMATICFOLD_CHANGE);
    SendScintilla(SCI_FOLDDISPLAYTEXTSETSTYLE, SC_FOLDDISPLAYTEXT_BOXED);
    setEolMode(EolUnix);
    // Text without an analyzer (plain files) is still code: a fixed-pitch
    // font, so columns and the right margin line up.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The horizontal scroll bar follows the widest line seen.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, true);

    // The widths stand in the order of the margins: marks 21, numbers 19, states 4, folding 8. The
    // 19 is a minimum when the number band sizes itself. An invalid colour means that the band
    // takes the colour of the whole gutter.
    Gutter.Bands = {TGutterBand{21, QColor()}, TGutterBand{19, QColor()}, TGutterBand{4, QColor()},
                    TGutterBand{8, QColor()}};
    LineNumbers.Font = QFont(QStringLiteral("Courier New"));
    LineNumbers.Font.setStyleHint(QFont::TypeWriter);
    LineNumbers.Font.setPointSize(10);

    setMargins(4);
    setMarginType(MarginMarks, SymbolMarginColor);
    setMarginType(MarginNumbers, TextMarginRightJustified);
    setMarginType(MarginStates, SymbolMarginColor);
    setMarginType(MarginFold, SymbolMarginColor);
    UpdateMarginMasks();
    setMarginMarkerMask(MarginNumbers, 0);
    setMarginMarkerMask(MarginStates, int((1u << MarkerStateSaved) | (1u << MarkerStateNew) | (1u << MarkerStateModified)));
    setMarginSensitivity(MarginMarks, true);
    setMarginSensitivity(MarginFold, true);
    for (int m : {MarkerStateSaved, MarkerStateNew, MarkerStateModified})
        SendScintilla(SCI_MARKERDEFINE, m, SC_MARK_FULLRECT);
    // A marker that no band shows would be drawn in the text; Scintilla then
    // repaints the whole text for every fold level that changes.
    SendScintilla(SCI_MARKERDEFINE, MarkerUnused, SC_MARK_EMPTY);

    struct Ind
    {
        // With valueFore set, the colour comes from the value stored with each range, so one
        // indicator can show many colours at a time; the others have one colour, set by message.
        // An indicator with under set is drawn behind the text, which lets a background and a text
        // colour work as a pair on the same range.
        int number, style;
        bool valueFore, under;
    };
    const Ind indicators[] = {
        {IndOverlayFore, INDIC_TEXTFORE, true, false},
        {IndOverlayBack, INDIC_STRAIGHTBOX, true, true},
        {IndOverlayUnderline, INDIC_PLAIN, true, false},
        {IndOverlaySquiggle, INDIC_SQUIGGLE, true, false},
        {IndBraceFore, INDIC_TEXTFORE, true, false},
        {IndBraceBack, INDIC_STRAIGHTBOX, true, true},
        {IndSearchFore, INDIC_TEXTFORE, false, false},
        {IndSearchBack, INDIC_STRAIGHTBOX, false, true},
        {IndIncSearch, INDIC_STRAIGHTBOX, false, true},
        {IndSearchCurrent, INDIC_STRAIGHTBOX, false, true},
        {IndMarkFore, INDIC_TEXTFORE, true, false},
        {IndSyncRange, INDIC_STRAIGHTBOX, false, true},
        {IndSyncActive, INDIC_BOX, false, false},
        {IndSyncInactive, INDIC_PLAIN, false, false},
    };
    for (const Ind &ind : indicators) {
        SendScintilla(SCI_INDICSETSTYLE, ind.number, ind.style);
        if (ind.valueFore)
            SendScintilla(SCI_INDICSETFLAGS, ind.number, SC_INDICFLAG_VALUEBEFORE);
        SendScintilla(SCI_INDICSETUNDER, ind.number, ind.under);
        // Scintilla draws boxes translucent by default. Full opacity for the fill and the outline
        // makes the range look like a real background colour, without a darker frame around it.
        if (ind.style == INDIC_STRAIGHTBOX) {
            SendScintilla(SCI_INDICSETALPHA, ind.number, 255);
            SendScintilla(SCI_INDICSETOUTLINEALPHA, ind.number, 255);
        }
    }

    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char *text, int length, int linesAdded, int line,
                   int, int, int, int) { OnModified(position, type, text, length, linesAdded, line); });
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) { OnUpdateUI(updated); });
    connect(this, &QsciScintillaBase::SCN_MARGINCLICK, this,
            [this](int position, int modifiers, int margin) { OnMarginClick(position, modifiers, margin); });
    connect(this, &QsciScintillaBase::SCN_DWELLSTART, this,
            [this](int position, int x, int y) { OnDwellStart(position, x, y); });
    connect(this, &QsciScintillaBase::SCN_DWELLEND, this,
            [this](int position, int x, int y) { OnDwellEnd(position, x, y); });
    // A save or a load sets the save point: nothing is changed since.
    connect(this, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this, [this] { FModifiedBeyondHistory = false; });
    // QScintilla's signal is the one source of OnChange. EndCapture emits it by hand for captured
    // edits, so those reach the handler through this same connection.
    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (!FChangesSuspended && OnChange)
            OnChange();
    });
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) {
        if (OnCaretPosChanged)
            OnCaretPosChanged();
    });
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int) {
        if (!(HintProps.ShowHints & shScroll))
            return;
        UsePlainHintWindow();
        const QString text = QStringLiteral("Line: %1").arg(TopLine() + 1);
        const QPoint mouse = mapFromGlobal(QCursor::pos());
        QRect r = FHintWindow->CalcHintRect(300, text);
        // The hint's right edge ends 4 pixels left of the scroll bar: in a memo 800 wide with a
        // bar of 16 and a hint of 80, it starts at 700. The size must therefore be known first.
        // The height is clamped, since the mouse may leave the memo while it drags the slider.
        const QPoint at = mapToGlobal(QPoint(width() - verticalScrollBar()->width() - r.width() - 4,
                                             std::clamp(mouse.y(), 0, height())));
        r.moveTopLeft(at);
        ShowHint(r, text);
    });
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { HideHint(); });

    // The HTML hint window from the start when the IDE has one.
    FHintWindow = HtmlHintFactory() ? HtmlHintFactory()(this) : new TPlainHintWindow(this);
    FHintWindow->SetColor(HintProps.Color);
    UpdateGutter();
    ApplySpecialStyles();
}

TSyntaxMemo::~TSyntaxMemo()
{
    // Qt still sends events while the base classes tear the widget down;
    // a popup's filter must not see them as a memo's.
    emit Destroying();
    // The shared source lets go of this memo while the memo is still whole, before its marks and
    // lexer go away.
    if (FTextSource)
        FTextSource->Detach(this);
    // The member list is emptied before the handlers run. A handler that calls DeleteBookmark with
    // one of these marks then finds it missing from the list and returns, so no mark is deleted
    // twice.
    const QList<TMemoBookmark *> marks = FBookmarks;
    FBookmarks.clear();
    for (TMemoBookmark *m : marks) {
        if (m->OnDeleted)
            m->OnDeleted(m);
        delete m;
    }
    // The lexer is unhooked from the editor before it is deleted, as the base class would
    // otherwise go on using a pointer to it while it is torn down.
    setLexer(nullptr);
    delete FLexer;
}

// ---------------------------------------------------------------------------
// Positions

int TSyntaxMemo::TextLength() const
{
    // The length counts UTF-16 units, as QString does, and not bytes: a text of "a", "é" and one
    // emoji has 1 + 2 + 4 = 7 bytes but 1 + 1 + 2 = 4 units. The count walks the whole text, so it
    // is dear in a large file.
    return int(SendScintilla(SCI_COUNTCODEUNITS, 0, long(length())));
}

QString TSyntaxMemo::text() const
{
    const int bytes = length();
    // The extra byte takes the zero Scintilla puts behind the text. Passing the byte count to
    // fromUtf8 leaves that zero out and keeps zero bytes that lie within the text.
    QByteArray buffer(bytes + 1, Qt::Uninitialized);
    SendScintilla(SCI_GETTEXT, static_cast<unsigned long>(bytes + 1), static_cast<void *>(buffer.data()));
    return QString::fromUtf8(buffer.constData(), bytes);
}

QString TSyntaxMemo::text(int line) const
{
    if (line < 0 || line >= lines())
        return QString();
    const int bytes = int(SendScintilla(SCI_LINELENGTH, line));
    QByteArray buffer(bytes + 1, Qt::Uninitialized);
    // Scintilla puts no zero behind a line it copies this way, so the count from SCI_LINELENGTH
    // decides where the string ends. The line break is part of it; LineText returns the line
    // without it.
    SendScintilla(SCI_GETLINE, static_cast<unsigned long>(line), static_cast<void *>(buffer.data()));
    return QString::fromUtf8(buffer.constData(), bytes);
}

QString TSyntaxMemo::text(int start, int end) const
{
    // Both ends are byte positions, not character offsets. They are clamped to the text, and a
    // range that is empty or reversed after that gives an empty string.
    start = std::max(0, start);
    end = std::min(end, length());
    if (end <= start)
        return QString();
    QByteArray buffer(end - start + 1, Qt::Uninitialized);
    SendScintilla(SCI_GETTEXTRANGE, long(start), long(end), buffer.data());
    return QString::fromUtf8(buffer.constData(), end - start);
}

void TSyntaxMemo::setText(const QString &text)
{
    // A read-only document refuses changes made by message too, so the state is lifted for the
    // replacement and put back afterwards. Emptying the undo history keeps an undo from bringing
    // back the former text.
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    const QByteArray utf8 = text.toUtf8();
    SendScintilla(SCI_CLEARALL);
    SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setReadOnly(readOnly);
}

int TSyntaxMemo::StrPosToPos(int charOffset) const
{
    if (charOffset <= 0)
        return 0;
    const int line = int(SendScintilla(SCI_LINEFROMINDEXPOSITION, charOffset, SC_LINECHARACTERINDEX_UTF16));
    const int lineIndex = int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const int pos = int(SendScintilla(SCI_POSITIONRELATIVECODEUNITS, lineStart, charOffset - lineIndex));
    // Scintilla answers 0 when the walk leaves the document. With units still to go, 0 cannot be
    // the position reached, so it is told apart from the real start of the text and turned into
    // the end.
    if (pos == 0 && charOffset - lineIndex > 0)
        return length();  // beyond the end
    return pos;
}

int TSyntaxMemo::PosToStrPos(int pos) const
{
    if (pos <= 0)
        return 0;
    pos = std::min(pos, length());
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const int lineIndex = int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    return lineIndex + int(SendScintilla(SCI_COUNTCODEUNITS, lineStart, long(pos)));
}

// The point holds the column in x and the line in y, both counted from 0. The column is in UTF-16
// units from the line's start, so a tab counts as one and an emoji as two.
QPoint TSyntaxMemo::StrPosToCaretPos(int charOffset) const
{
    const int pos = StrPosToPos(charOffset);
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    return QPoint(int(SendScintilla(SCI_COUNTCODEUNITS, lineStart, long(pos))), line);
}

// A point outside the text is pulled into it: a line past the last gives the end of the text, a
// negative one the first line, and the column stops before the line break. In "aé\nbc" the point
// (10, 1) becomes 3 + 2 = 5.
int TSyntaxMemo::CaretPosToStrPos(QPoint caret) const
{
    const int lines = this->lines();
    if (caret.y() >= lines)
        return TextLength();
    const int line = std::max(0, caret.y());
    const int lineIndex = int(SendScintilla(SCI_INDEXPOSITIONFROMLINE, line, SC_LINECHARACTERINDEX_UTF16));
    const int len = int(LineText(line).size());
    return lineIndex + std::clamp(caret.x(), 0, len);
}

QPoint TSyntaxMemo::CaretPos() const
{
    return StrPosToCaretPos(CaretStrPos());
}

void TSyntaxMemo::SetCaretPos(QPoint caret)
{
    // Going through the character offset applies the clamping of CaretPosToStrPos, so a caller may
    // pass a column beyond the line. SCI_GOTOPOS also drops the selection and scrolls the caret
    // into view.
    const int pos = StrPosToPos(CaretPosToStrPos(caret));
    SendScintilla(SCI_GOTOPOS, pos);
}

int TSyntaxMemo::CaretStrPos() const
{
    return PosToStrPos(int(SendScintilla(SCI_GETCURRENTPOS)));
}

int TSyntaxMemo::TopLine() const
{
    // Scintilla counts its first visible line in lines as displayed. With folded lines above, that
    // differs from the line of the document, which is what this returns and SetTopLine takes.
    return int(SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE)));
}

void TSyntaxMemo::SetTopLine(int line)
{
    SendScintilla(SCI_SETFIRSTVISIBLELINE, SendScintilla(SCI_VISIBLEFROMDOCLINE, std::max(0, line)));
}

int TSyntaxMemo::ScrollPosX() const
{
    return int(SendScintilla(SCI_GETXOFFSET));
}

void TSyntaxMemo::SetScrollPosX(int x)
{
    SendScintilla(SCI_SETXOFFSET, std::max(0, x));
}

QString TSyntaxMemo::LineText(int line) const
{
    if (line < 0 || line >= lines())
        return QString();
    QString s = text(line);
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return s;
}

QPoint TSyntaxMemo::MouseToCaret(QPoint point) const
{
    // The "close" variant answers -1 when there is no character near the point, for example to the
    // right of a short line. That becomes (-1, -1), and callers test the line for being at least
    // 0.
    const long pos = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, point.x(), point.y());
    if (pos < 0)
        return QPoint(-1, -1);
    return StrPosToCaretPos(PosToStrPos(int(pos)));
}

TSyntaxMemoLines *TSyntaxMemo::Lines() const
{
    // With a source attached, the lines object is shared by all its views; without one it is the
    // memo's own.
    return FTextSource ? FTextSource->Lines() : FLines.get();
}

void TSyntaxMemo::SetTextSource(TSyntaxTextSource *source)
{
    if (FTextSource == source)
        return;
    // The old source lets go of this memo before the new one is recorded, so the memo is not
    // attached to two sources. The new document is set before the memo attaches itself.
    if (FTextSource)
        FTextSource->Detach(this);
    FTextSource = source;
    if (source) {
        // The first view hands its coding settings to the shared lines.
        if (source->Memos().isEmpty()) {
            TSyntaxMemoLines *shared = source->Lines();
            shared->TextCoding = FLines->TextCoding;
            shared->TextFormat = FLines->TextFormat;
            shared->Charset = FLines->Charset;
            shared->SkipSignature = FLines->SkipSignature;
        }
        setDocument(source->Document());
        source->Attach(this);
    } else {
        // A fresh document takes the place of the shared one, so that typing here no longer
        // changes the text of the source's other views.
        setDocument(QsciDocument());
    }
    // The UTF-16 line index belongs to the document.
    SendScintilla(SCI_ALLOCATELINECHARACTERINDEX, SC_LINECHARACTERINDEX_UTF16);
    // What the parser knows belongs to the document just left. It is thrown away before the
    // source's analyzer is applied, since SetSyntaxAnalyzer returns early when the analyzer stays
    // the same and would keep the old parse.
    if (FLexer)
        FLexer->Reset();
    if (source)
        SetSyntaxAnalyzer(source->SyntaxAnalyzer());
    // Line states and the range still waiting for markers are line numbers of the former document,
    // so both start anew with one unchanged entry per line.
    FLineStates.assign(size_t(lines()), lsUnchanged);
    FStatesPendingFrom = FStatesPendingTo = -1;
    UpdateGutter();
}

// ---------------------------------------------------------------------------
// Analyzer

void TSyntaxMemo::SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer)
{
    // Nothing is to be done when the analyzer is the same and its lexer exists, or when none is
    // wanted and none was set. The same analyzer without a lexer still goes on and gets one.
    if (analyzer == FAnalyzer && (FLexer || !analyzer))
        return;
    FAnalyzer = analyzer;
    TSyntaxLexer *old = FLexer;
    // The member is cleared first, so whatever unhooking the lexer sets off finds no lexer instead
    // of one about to go. The object is deleted once the editor has let go of it.
    FLexer = nullptr;
    setLexer(nullptr);
    delete old;
    if (analyzer) {
        FLexer = new TSyntaxLexer(analyzer, this);
        setLexer(FLexer);
    }
    UpdateGutter();
    ApplySpecialStyles();
    FOverlaysDirty = true;
    recolor();
}

TSyntaxParser *TSyntaxMemo::Parser() const
{
    // A memo without an analyzer has no lexer and thus no parser. Callers must expect null, as
    // TokenIndexAt does by answering -1.
    return FLexer ? FLexer->Parser() : nullptr;
}

int TSyntaxMemo::TokenIndexAt(int charOffset) const
{
    TSyntaxParser *p = Parser();
    return p ? p->TokenIndexAt(charOffset) : -1;
}

void TSyntaxMemo::RefreshSyntaxStyles()
{
    if (FLexer)
        FLexer->RefreshStyles();
    ApplySpecialStyles();
    recolor();
}

void TSyntaxMemo::ApplySpecialStyles()
{
    const TSyntaxAnalyzer *a = FAnalyzer;
    // Without an analyzer, or with a style name it does not have, this gives null, and each use
    // below falls back to a colour of its own or leaves the setting as it is.
    auto style = [&](const QString &name) -> const TSyntaxStyle * { return a ? a->StyleByName(name) : nullptr; };
    if (const TSyntaxStyle *s = style(a ? a->MarkedBlockStyle : QString())) {
        if (s->BgColor.isValid())
            setSelectionBackgroundColor(s->BgColor);
        if (s->Color.isValid())
            setSelectionForegroundColor(s->Color);
    } else {
        resetSelectionBackgroundColor();
        resetSelectionForegroundColor();
    }
    if (const TSyntaxStyle *s = style(a ? a->CurrentLineStyle : QString()); s && s->BgColor.isValid())
        setCaretLineBackgroundColor(s->BgColor);
    SetCurrentLineHighlight(a && a->CurrentLineEnabled);
    const TSyntaxStyle *search = style(a ? a->SearchMarkStyle : QString());
    // The search indicators take their colour from here and not from the value of a range, so a
    // change of analyzer recolours matches that are already marked.
    SendScintilla(SCI_INDICSETFORE, IndSearchBack, Rgb(search && search->BgColor.isValid() ? search->BgColor : QColor(Qt::black)));
    SendScintilla(SCI_INDICSETFORE, IndSearchFore, Rgb(search && search->Color.isValid() ? search->Color : QColor(0xCD, 0xFD, 0xFC)));
    const TSyntaxStyle *extra = style(a ? a->AdditionalSearchMarkStyle : QString());
    SendScintilla(SCI_INDICSETFORE, IndIncSearch, Rgb(extra && extra->BgColor.isValid() ? extra->BgColor : QColor(0xFF, 0xAA, 0x78)));
    // The current match keeps the text's own colours on the additional
    // mark colour, so it stands out from the other (inverted) matches.
    SendScintilla(SCI_INDICSETFORE, IndSearchCurrent, Rgb(extra && extra->BgColor.isValid() ? extra->BgColor : QColor(0xFF, 0xAA, 0x78)));
    if (const TSyntaxStyle *s = style(a ? a->CollapseStyle : QString())) {
        SendScintilla(SCI_STYLESETFORE, STYLE_FOLDDISPLAYTEXT, Rgb(s->Color.isValid() ? s->Color : QColor(Qt::gray)));
        SendScintilla(SCI_STYLESETBACK, STYLE_FOLDDISPLAYTEXT, Rgb(s->BgColor.isValid() ? s->BgColor : QColor(Qt::white)));
    }
    UpdateFoldGlyphs();
}

void TSyntaxMemo::SetCurrentLineHighlight(bool on)
{
    FCurrentLineHighlight = on;
    UpdateCaretLine();
}

void TSyntaxMemo::UpdateCaretLine()
{
    // A mark's colours win over the current-line highlight.
    bool marked = false;
    if (FCurrentLineHighlight) {
        const int line = int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
        for (TMemoBookmark *m : FBookmarks)
            if (m->BgColor.isValid() && m->Line() == line)
                marked = true;
    }
    const bool show = FCurrentLineHighlight && !marked;
    // This runs on each UI update, and setting the property makes Scintilla redraw. Asking for the
    // present state first keeps an unchanged highlight from causing one repaint after another.
    if (bool(SendScintilla(SCI_GETCARETLINEVISIBLE)) != show)
        setCaretLineVisible(show);
}

// ---------------------------------------------------------------------------
// Marks

TMemoBookmark *TSyntaxMemo::SetBookmark(int id, int charOffset)
{
    // An id belongs to one mark: setting it again moves the existing mark and keeps its colours,
    // image and handlers. OnSetBookmark is asked for new marks, not for such a move.
    for (TMemoBookmark *m : FBookmarks) {
        if (m->Id == id) {
            m->FPos = StrPosToPos(charOffset);
            FMarksDirty = true;
            UpdateMarkVisuals();
            return m;
        }
    }
    auto *m = new TMemoBookmark;
    m->Id = id;
    m->FMemo = this;
    m->FPos = StrPosToPos(charOffset);
    bool accept = true;
    // The handler gets the mark with id, memo and position filled in, so it can read its line and
    // give it a look. If it refuses, the mark is deleted before it entered the list and the caller
    // gets null.
    if (OnSetBookmark)
        OnSetBookmark(m, accept);
    if (!accept) {
        delete m;
        return nullptr;
    }
    FBookmarks.append(m);
    FMarksDirty = true;
    UpdateMarkVisuals();
    return m;
}

void TSyntaxMemo::DeleteBookmark(TMemoBookmark *mark)
{
    // Looking the pointer up first makes the call harmless for a mark that is already gone.
    // ApplyTextChange relies on it: it works through a list in which a handler may have deleted
    // marks meanwhile.
    if (!mark || !FBookmarks.contains(mark))
        return;
    bool allow = true;
    if (OnDeleteBookmark)
        OnDeleteBookmark(mark, allow);
    if (!allow)
        return;
    // The mark leaves the list before OnDeleted is called, so a handler that looks through the
    // marks no longer meets it, while the object itself can still be read until the handler
    // returns.
    FBookmarks.removeAll(mark);
    if (mark->OnDeleted)
        mark->OnDeleted(mark);
    delete mark;
    FMarksDirty = true;
    UpdateMarkVisuals();
}

void TSyntaxMemo::UpdateBookmarks()
{
    FMarksDirty = true;
    UpdateMarkVisuals();
}

void TSyntaxMemo::UpdateMarginMasks()
{
    unsigned dynamicMask = 0;
    for (int m = 0; m < MarkerDynamicCount; ++m)
        dynamicMask |= 1u << m;
    // Each dynamic marker shows in one of the two bands. Once UpdateMarkVisuals has given a look
    // to the fold band, its bit is taken out here and added to the fold mask below; otherwise the
    // image would appear twice on its line.
    setMarginMarkerMask(MarginMarks,
                        int((dynamicMask & ~FFoldBandMarkers) | (1u << MarkerSyncCreate) | (1u << MarkerSyncRemove)));
    setMarginMarkerMask(MarginFold, int((FFoldingEnabled ? unsigned(SC_MASK_FOLDERS) : 0u) | FFoldBandMarkers));
}

void TSyntaxMemo::SetFoldingEnabled(bool enabled)
{
    if (enabled == FFoldingEnabled)
        return;
    FFoldingEnabled = enabled;
    // Folds are opened before the fold markers disappear from the band. A line left folded would
    // have nothing to click on to bring its text back.
    if (!enabled)
        SendScintilla(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
    UpdateMarginMasks();
}

// Marks with the same look share one marker number, found by its key, and define runs when a key
// is first seen. The first 18 looks take 0 to 17; from the nineteenth on they share number 18,
// which then shows the look defined last. UpdateGutter clears the table, after which the looks are
// defined anew.
int TSyntaxMemo::MarkerFor(const QString &key, std::function<void(int)> define)
{
    auto it = FMarkers.constFind(key);
    if (it != FMarkers.constEnd())
        return it.value();
    const int m = FNextMarker < MarkerDynamicCount ? FNextMarker++ : MarkerDynamicCount - 1;
    define(m);
    FMarkers.insert(key, m);
    return m;
}

void TSyntaxMemo::UpdateMarkVisuals()
{
    if (!FMarksDirty)
        return;
    FMarksDirty = false;
    // The dynamic markers and mark colours are wiped and set again from the list, since several
    // marks may share a marker or a line and none can be removed alone. State and sync markers
    // have numbers from 19 up and are not touched.
    for (int m = 0; m < FNextMarker; ++m)
        SendScintilla(SCI_MARKERDELETEALL, m);
    SendScintilla(SCI_SETINDICATORCURRENT, IndMarkFore);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
    for (TMemoBookmark *mark : FBookmarks) {
        const int line = mark->Line();
        if (mark->BgColor.isValid()) {
            const QColor bg = mark->BgColor;
            // The colour's name is the key, so all marks with one background use up a single
            // marker number.
            const int m = MarkerFor(QStringLiteral("bg:") + bg.name(), [this, bg](int n) {
                SendScintilla(SCI_MARKERDEFINE, n, SC_MARK_BACKGROUND);
                SendScintilla(SCI_MARKERSETBACK, n, Rgb(bg));
            });
            SendScintilla(SCI_MARKERADD, line, m);
        }
        if (mark->ImageIndex >= 0 && mark->ImageIndex < Gutter.Images.size()) {
            const int index = mark->ImageIndex;
            const QImage image = Gutter.Images.at(index).toImage();
            // A look shown in band 3 has a marker of its own, which only
            // that band shows.
            const bool foldBand = mark->Band == MarginFold;
            const int m = MarkerFor((foldBand ? QStringLiteral("img3:%1") : QStringLiteral("img:%1")).arg(index),
                                    [this, image, foldBand](int n) {
                                        DefineImageMarker(n, image);
                                        if (foldBand) {
                                            FFoldBandMarkers |= 1u << n;
                                            UpdateMarginMasks();
                                        }
                                    });
            SendScintilla(SCI_MARKERADD, line, m);
        }
        if (mark->ForeColor.isValid()) {
            const long a = SendScintilla(SCI_POSITIONFROMLINE, line);
            const long b = SendScintilla(SCI_GETLINEENDPOSITION, line);
            // The end position leaves out the line break, so on an empty line both positions are
            // equal and there is no text to colour.
            if (b > a) {
                SendScintilla(SCI_SETINDICATORCURRENT, IndMarkFore);
                // The low 24 bits carry the colour, and the value bit above them marks it as one.
                // It also keeps black from becoming 0, which Scintilla reads as "no indicator
                // here".
                SendScintilla(SCI_SETINDICATORVALUE, SC_INDICVALUEBIT | Rgb(mark->ForeColor));
                SendScintilla(SCI_INDICATORFILLRANGE, a, b - a);
            }
        }
    }
}

QList<TMemoBookmark *> TSyntaxMemo::AdjustBookmarks(int pos, int length, bool inserted)
{
    QList<TMemoBookmark *> moved;
    // Text put right where a mark stands pushes it on only from its line's
    // start (a line break there moves the line down); elsewhere the mark
    // stays before the text. Else a mark on an empty line would travel with
    // the typing: each line break typed after the text moved it one line on.
    const bool atLineStart =
        inserted && int(SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, pos))) == pos;
    for (TMemoBookmark *m : FBookmarks) {
        const int old = m->FPos;
        if (inserted) {
            if (m->FPos > pos || (m->FPos == pos && atLineStart))
                m->FPos += length;
        } else {
            // Deleting 5 bytes at 10 moves a mark from 20 to 15 and one from 15 to 10. A mark at
            // 12 lay inside the deleted text and goes to its start, 10, while one at 10 or before
            // stays.
            if (m->FPos >= pos + length)
                m->FPos -= length;
            else if (m->FPos > pos)
                m->FPos = pos;
        }
        if (m->FPos != old)
            moved << m;
    }
    // The marks that moved are returned, not told here, so that ApplyTextChange can call their
    // handlers after all positions are right.
    if (!moved.isEmpty())
        FMarksDirty = true;
    return moved;
}

QList<TMemoBookmark *> TSyntaxMemo::MarksOfDeletedLines(int position, int length) const
{
    // Marks whose whole line goes away are destroyed with it.
    const int end = position + length;
    QList<TMemoBookmark *> doomed;
    for (TMemoBookmark *m : FBookmarks) {
        if (m->FPos < position || m->FPos > end)
            continue;
        const int ml = int(SendScintilla(SCI_LINEFROMPOSITION, m->FPos));
        const int ls = int(SendScintilla(SCI_POSITIONFROMLINE, ml));
        const int next = ml + 1 < lines() ? int(SendScintilla(SCI_POSITIONFROMLINE, ml + 1)) : this->length();
        const bool lastLine = ml + 1 >= lines();
        if (ls >= position && next <= end && (next > ls || lastLine) && !(lastLine && ls == next))
            doomed << m;
    }
    return doomed;
}

// ---------------------------------------------------------------------------
// Text changes

void TSyntaxMemo::OnModified(int position, int type, const char *, int length, int linesAdded, int)
{
    // Two things can be learned only while the old text is there: the marks on lines that go away
    // and the number of characters removed. Insertions need no such look ahead and are taken up
    // here just for capturing.
    if (type & SC_MOD_BEFOREDELETE || (FCapturing && (type & SC_MOD_BEFOREINSERT))) {
        // The edit before this one is complete now and is finished first. It still needs the
        // doomed marks and the character count, which the next lines overwrite.
        if (FCapturing)
            FinishCapturedEdit();
        if (type & SC_MOD_BEFOREDELETE) {
            FPendingDoomed = MarksOfDeletedLines(position, length);
            FPendingDeleteChars = PosToStrPos(position + length) - PosToStrPos(position);
        }
        // In a capture Scintilla sends no notice after the change, so the edit is written down
        // with the present number of lines. FinishCapturedEdit compares it with the number
        // afterwards.
        if (FCapturing)
            FCaptured = TCapturedEdit{position, length, bool(type & SC_MOD_BEFOREINSERT), lines()};
        return;
    }
    if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
        FTextRevision = NextTextRevision();
        ApplyTextChange(position, length, type & SC_MOD_INSERTTEXT, linesAdded);
    }
}

// Both kinds of edit, notified and captured, end here once the document shows the new text.
// Inserted characters can be counted now; removed ones are gone, so their count comes from
// OnModified.
void TSyntaxMemo::ApplyTextChange(int position, int length, bool inserted, int linesAdded)
{
    const int charPos = PosToStrPos(position);
    int charLength = 0;
    if (inserted)
        charLength = PosToStrPos(position + length) - charPos;
    else
        charLength = FPendingDeleteChars;
    // The parser hears of the edit before any handler runs. A handler of a mark that asks for a
    // token would otherwise be answered from positions of the old text.
    if (FLexer)
        FLexer->TextChanged(position, inserted ? 0 : length, inserted ? length : 0);
    // A handler may delete marks, so each mark in the list of moved ones is looked up again before
    // it is used.
    for (TMemoBookmark *m : AdjustBookmarks(position, length, inserted))
        if (FBookmarks.contains(m) && m->OnChanged)
            m->OnChanged(m);
    // The list is copied and cleared first, so an edit made by a handler starts with an empty one.
    // OnDeleteBookmark may refuse; the mark then stays at the start of the deleted text, where
    // AdjustBookmarks has put it.
    if (!inserted && !FPendingDoomed.isEmpty()) {
        const QList<TMemoBookmark *> doomed = FPendingDoomed;
        FPendingDoomed.clear();
        for (TMemoBookmark *m : doomed)
            DeleteBookmark(m);
    }
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    // While a file is loaded its lines are not changes by the user, so they get no states.
    if (!FLoading)
        UpdateLineStates(line, linesAdded);
    // The number band follows the number of digits at once, also while the
    // editor is not shown (a tab opened in the background).
    if (linesAdded != 0)
        UpdateLineNumberWidth();
    FSyncEditing->TextModified(inserted, charPos, charLength);
    // Marks sit on lines, and a mark's text colour spans its line's text:
    // they are drawn again when lines come or go or their line changes (a
    // mark that moved is dirty already). Numbers change only when lines
    // come or go. Redoing either after every keystroke would change the
    // margin while the editor paints, which paints it all once more.
    if (linesAdded != 0) {
        FMarksDirty = true;
        FNumberedFirst = -1;
    } else {
        for (TMemoBookmark *m : std::as_const(FBookmarks))
            if (m->Line() == line)
                FMarksDirty = true;
    }
    FOverlaysDirty = true;
}

void TSyntaxMemo::UpdateLineStates(int line, int linesAdded)
{
    // The changed line is modified, inserted lines are new.
    const int lineCount = lines();
    // States are built up with the first edit that needs them. The size is that of the text before
    // the edit, so that the insertion below brings it to the present count.
    if (FLineStates.empty())
        FLineStates.assign(size_t(std::max(0, lineCount - linesAdded)), lsUnchanged);
    const int l = std::clamp(line, 0, std::max(0, int(FLineStates.size()) - 1));
    if (linesAdded > 0) {
        FLineStates.insert(FLineStates.begin() + std::min<size_t>(size_t(l) + 1, FLineStates.size()),
                           size_t(linesAdded), uchar(lsNew));
    } else if (linesAdded < 0) {
        const size_t from = std::min<size_t>(size_t(l) + 1, FLineStates.size());
        const size_t to = std::min<size_t>(from + size_t(-linesAdded), FLineStates.size());
        FLineStates.erase(FLineStates.begin() + from, FLineStates.begin() + to);
    }
    // Whatever the steps above made of it, the list leaves here with as many entries as the text
    // has lines.
    FLineStates.resize(size_t(lineCount), uchar(lsNew));
    if (l < int(FLineStates.size()) && FLineStates[l] != lsNew)
        FLineStates[l] = lsModified;
    // Lines still waiting for their markers move with the text.
    if (FStatesPendingFrom >= 0 && linesAdded != 0) {
        // A waiting line behind the change moves with it, but not above the changed line: with the
        // change at 10 and 5 lines removed, 12 would become 7 and is held at 10.
        auto shift = [&](int &k) {
            if (k > l)
                k = std::max(l, k + linesAdded);
        };
        shift(FStatesPendingFrom);
        shift(FStatesPendingTo);
        FStatesPendingTo = std::min(FStatesPendingTo, lineCount - 1);
        if (FStatesPendingTo < FStatesPendingFrom)
            FStatesPendingFrom = FStatesPendingTo = -1;
    }
    ShowLineStates(l, std::min(l + std::max(0, linesAdded), lineCount - 1));
}

// Typing goes through Scintilla's own commands, and QScintilla hands every
// change it reports to its accessibility support, which counts the
// characters from the start of the text to the change: a walk over
// megabytes per keystroke in a large file. While a key is handled, the memo
// therefore asks only to hear of edits before they happen, and handles each
// edit when it is done: just before the next one starts, or once the key is
// handled. It sends the change signals QScintilla would have sent. Loading
// a file does the same (QScintilla would copy the whole text once more).
void TSyntaxMemo::BeginCapture()
{
    // Captures may be nested, so they are counted. The outermost one resets the tallies and
    // narrows the notices; inner ones join it.
    if (FCapturing++ == 0) {
        FCapturedCount = 0;
        FCapturedLines = false;
        SendScintilla(SCI_SETMODEVENTMASK, SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
    }
}

void TSyntaxMemo::EndCapture()
{
    if (--FCapturing != 0)
        return;
    // The last edit has no next one to finish it, so that is done here. The full mask comes back
    // before the signals go out, so an edit made by one of their handlers is reported in the usual
    // way.
    FinishCapturedEdit();
    SendScintilla(SCI_SETMODEVENTMASK, SC_MODEVENTMASKALL);
    // The signal goes out once per edit and not once per key, as it would have without the
    // capture.
    for (int k = 0; k < FCapturedCount; ++k)
        emit textChanged();
    if (FCapturedLines)
        emit linesChanged();
}

// A key or command of Scintilla's own, with its edits captured.
void TSyntaxMemo::CapturedScintilla(const std::function<void()> &run)
{
    // The destructor ends the capture however run is left, by exception too. A missing EndCapture
    // would leave the memo with the narrow mask, deaf to later edits.
    struct TCapture
    {
        TSyntaxMemo *Memo;
        explicit TCapture(TSyntaxMemo *memo) : Memo(memo) { Memo->BeginCapture(); }
        ~TCapture() { Memo->EndCapture(); }
    } capture(this);
    run();
}

void TSyntaxMemo::HandleKey(QKeyEvent *e)
{
    CapturedScintilla([&] { QsciScintilla::keyPressEvent(e); });
}

void TSyntaxMemo::FinishCapturedEdit()
{
    // A length of 0 means that no edit is waiting, so this may be called at any time. The lexer
    // does so before it styles, because the parser must know the latest edit before it reads the
    // text.
    if (FCaptured.Length <= 0)
        return;
    // The record is taken out before it is applied. ApplyTextChange runs handlers which can lead
    // back here, and they must not apply the same edit again.
    const TCapturedEdit edit = FCaptured;
    FCaptured = TCapturedEdit();
    const int linesAdded = lines() - edit.LinesBefore;
    // A key's edit (typing, an undo) is a new text like any other: whoever
    // keeps a copy of the text by its revision reads it again.
    FTextRevision = NextTextRevision();
    ++FCapturedCount;
    FCapturedLines = FCapturedLines || linesAdded != 0;
    ApplyTextChange(edit.Position, edit.Length, edit.Inserted, linesAdded);
}

void TSyntaxMemo::DefineImageMarker(int marker, const QImage &image)
{
    // Scintilla centres the image by these sizes; the pixels come with it.
    SendScintilla(SCI_RGBAIMAGESETWIDTH, image.width());
    SendScintilla(SCI_RGBAIMAGESETHEIGHT, image.height());
    SendScintilla(SCI_MARKERDEFINERGBAIMAGE, marker, image);
}

// ---------------------------------------------------------------------------
// Line states

int TSyntaxMemo::LineState(int line) const
{
    // The list may be empty or shorter than the text, as it is not kept up while loading; a line
    // it does not cover counts as unchanged.
    return line >= 0 && line < int(FLineStates.size()) ? int(FLineStates[line]) : int(lsUnchanged);
}

void TSyntaxMemo::SetLineState(int line, int state)
{
    if (line < 0 || line >= lines())
        return;
    // The list is brought to the length of the text before it is indexed. The check above is
    // against the text's lines, and the list may still be shorter.
    FLineStates.resize(size_t(lines()), uchar(lsUnchanged));
    FLineStates[line] = uchar(state);
    SetStateMarker(line);
}

int TSyntaxMemo::StateMarkerOf(int line) const
{
    // A state without a colour shows no marker.
    switch (LineState(line)) {
    case lsSaved:
        return LineStateDisplay.SavedColor.isValid() ? MarkerStateSaved : -1;
    case lsNew:
        return LineStateDisplay.NewColor.isValid() ? MarkerStateNew : -1;
    case lsModified:
        return LineStateDisplay.ModifiedColor.isValid() ? MarkerStateModified : -1;
    default:
        return -1;
    }
}

void TSyntaxMemo::SetStateMarker(int line)
{
    // All three state markers are taken off first, so a line does not end up with two of them when
    // its state changes.
    for (int m : {MarkerStateSaved, MarkerStateNew, MarkerStateModified})
        SendScintilla(SCI_MARKERDELETE, line, m);
    if (const int m = StateMarkerOf(line); m >= 0)
        SendScintilla(SCI_MARKERADD, line, m);
}

void TSyntaxMemo::ResetLineStates()
{
    FLineStates.assign(size_t(lines()), uchar(lsUnchanged));
    FStatesPendingFrom = FStatesPendingTo = -1;
    for (int m : {MarkerStateSaved, MarkerStateNew, MarkerStateModified})
        SendScintilla(SCI_MARKERDELETEALL, m);
}

void TSyntaxMemo::MarkLinesSaved()
{
    // New and modified lines become saved, while unchanged ones and those saved earlier keep their
    // state. The markers are refreshed from the first to the last line that changed; lines between
    // them get the marker they had.
    FLineStates.resize(size_t(lines()), uchar(lsUnchanged));
    int first = -1, last = -1;
    for (size_t i = 0; i < FLineStates.size(); ++i) {
        if (FLineStates[i] == lsModified || FLineStates[i] == lsNew) {
            FLineStates[i] = lsSaved;
            if (first < 0)
                first = int(i);
            last = int(i);
        }
    }
    if (first >= 0)
        ShowLineStates(first, last);
}

void TSyntaxMemo::ShowLineStates(int first, int last)
{
    // Each marker change is a notification and a margin redraw, and every
    // marked line holds a marker set: a whole text replaced would pay that
    // for each of its lines. Beyond a screenful only the lines on screen
    // get their markers now.
    constexpr int AtOnce = 256;
    if (last < first)
        return;
    // Up to 256 lines are marked at once: 0 to 255 still is, 0 to 256 waits.
    if (last - first < AtOnce) {
        for (int k = first; k <= last; ++k)
            SetStateMarker(k);
        return;
    }
    if (FStatesPendingFrom < 0) {
        FStatesPendingFrom = first;
        FStatesPendingTo = last;
    } else {
        // One range holds all that waits, so two stretches are joined with the gap between them:
        // 10 to 400 and 1000 to 1500 become 10 to 1500. The gap does no harm, as a line's marker
        // is worked out from its state when it is shown.
        FStatesPendingFrom = std::min(FStatesPendingFrom, first);
        FStatesPendingTo = std::max(FStatesPendingTo, last);
    }
    ShowPendingLineStates();
}

// Gives the waiting lines now on screen their markers. The range stays as it is afterwards, so
// lines scrolled into view later are served by the next paint, which calls this again.
void TSyntaxMemo::ShowPendingLineStates()
{
    if (FStatesPendingFrom < 0)
        return;
    const int lineCount = lines();
    const int firstShown = int(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    // Two lines more than fit cover those shown in part at the edge of the view.
    const int shown = int(SendScintilla(SCI_LINESONSCREEN)) + 2;
    constexpr unsigned StateMask = (1u << MarkerStateSaved) | (1u << MarkerStateNew) | (1u << MarkerStateModified);
    for (int k = 0; k < shown; ++k) {
        const int line = int(SendScintilla(SCI_DOCLINEFROMVISIBLE, firstShown + k));
        if (line >= lineCount)
            break;
        if (line < FStatesPendingFrom || line > FStatesPendingTo)
            continue;
        const int m = StateMarkerOf(line);
        const unsigned wanted = m >= 0 ? 1u << m : 0;
        // Most lines on screen have the right marker already. Comparing first avoids a marker
        // change, which would ask for another paint from within a paint.
        if ((unsigned(SendScintilla(SCI_MARKERGET, line)) & StateMask) != wanted)
            SetStateMarker(line);
    }
}

// ---------------------------------------------------------------------------
// Gutter

void TSyntaxMemo::UpdateGutter()
{
    // Bands are read by index below and in LineNumberBandWidth, so a shorter list set by the
    // program is filled up to four.
    while (Gutter.Bands.size() < 4)
        Gutter.Bands.append(TGutterBand{});
    auto bandColor = [&](int band) {
        const QColor c = Gutter.Bands.at(band).Color;
        return c.isValid() ? c : Gutter.Color;
    };
    // Line number styles.
    const QColor numberBack = bandColor(MarginNumbers);
    const QByteArray family = LineNumbers.Font.family().toUtf8();
    for (int s : {StyleNumber, StyleNumberMark}) {
        SendScintilla(SCI_STYLESETFONT, s, family.constData());
        // Scintilla takes the size in hundredths of a point, so 10 points are sent as 1000 and
        // half points survive.
        SendScintilla(SCI_STYLESETSIZEFRACTIONAL, s,
                      long(LineNumbers.Font.pointSizeF() * double(SC_FONT_SIZE_MULTIPLIER)));
        SendScintilla(SCI_STYLESETBACK, s, Rgb(numberBack));
    }
    SendScintilla(SCI_STYLESETFORE, StyleNumber, Rgb(LineNumbers.FontColor));
    SendScintilla(SCI_STYLESETFORE, StyleNumberMark, Rgb(LineNumbers.UnderColor));

    int numberWidth = 0;
    FMeasuredDigits = -1;  // the font may have changed
    if (LineNumbers.Visible) {
        numberWidth = LineNumberBandWidth(lines());
    }
    setMarginWidth(MarginMarks, Gutter.Bands.at(0).Width);
    // When the numbers are hidden the width stays 0, which makes the band disappear while the
    // other margins keep their places.
    setMarginWidth(MarginNumbers, numberWidth);
    setMarginWidth(MarginStates, Gutter.Bands.at(2).Width);
    setMarginWidth(MarginFold, Gutter.Bands.at(3).Width);
    for (int m : {MarginMarks, MarginStates, MarginFold})
        setMarginBackgroundColor(m, bandColor(m));
    // Scintilla fills a fold margin with a pattern of two colours. Setting both to the same one
    // gives a plain band like the others.
    SendScintilla(SCI_SETFOLDMARGINCOLOUR, true, Rgb(bandColor(MarginFold)));
    SendScintilla(SCI_SETFOLDMARGINHICOLOUR, true, Rgb(bandColor(MarginFold)));

    SendScintilla(SCI_MARKERSETBACK, MarkerStateSaved, Rgb(LineStateDisplay.SavedColor));
    SendScintilla(SCI_MARKERSETBACK, MarkerStateNew, Rgb(LineStateDisplay.NewColor));
    SendScintilla(SCI_MARKERSETBACK, MarkerStateModified, Rgb(LineStateDisplay.ModifiedColor));
    for (int m : {MarkerStateSaved, MarkerStateNew, MarkerStateModified})
        SendScintilla(SCI_MARKERSETFORE, m, Rgb(bandColor(MarginStates)));

    if (SyncImages.size() >= 2) {
        for (int i = 0; i < 2; ++i) {
            const QImage image = SyncImages.at(i).toImage();
            DefineImageMarker(i == 0 ? MarkerSyncCreate : MarkerSyncRemove, image);
        }
    } else {
        SendScintilla(SCI_MARKERDEFINE, MarkerSyncCreate, SC_MARK_ARROW);
        SendScintilla(SCI_MARKERDEFINE, MarkerSyncRemove, SC_MARK_CIRCLEMINUS);
    }
    // Mark images may have changed.
    FMarkers.clear();
    for (int m = 0; m < FNextMarker; ++m)
        SendScintilla(SCI_MARKERDELETEALL, m);
    FNextMarker = 0;
    FFoldBandMarkers = 0;
    UpdateMarginMasks();
    FMarksDirty = true;
    UpdateMarkVisuals();
    UpdateFoldGlyphs();
    // A first line of -1 does not occur, so the comparison in UpdateLineNumberTexts fails and the
    // visible numbers are written again.
    FNumberedFirst = -1;
    UpdateLineNumberTexts();
}

void TSyntaxMemo::UpdateFoldGlyphs()
{
    const long pen = Rgb(Gutter.CollapsePenColor);
    const QColor backColor = Gutter.Bands.size() > 3 && Gutter.Bands.at(3).Color.isValid()
                                 ? Gutter.Bands.at(3).Color : Gutter.Color;
    const long back = Rgb(backColor);
    // The image holds two glyphs side by side, the left one for an open fold and the right one for
    // a closed one. An image 18 pixels wide gives two of 9. Without an image, Scintilla's own
    // boxes are used.
    const int glyphW = Gutter.ExpandButtons.isNull() ? 0 : Gutter.ExpandButtons.width() / 2;
    for (int m : {int(SC_MARKNUM_FOLDEROPEN), int(SC_MARKNUM_FOLDER)}) {
        if (glyphW > 0) {
            const QImage glyph = Gutter.ExpandButtons.copy(m == SC_MARKNUM_FOLDEROPEN ? 0 : glyphW, 0, glyphW,
                                                           Gutter.ExpandButtons.height());
            DefineImageMarker(m, glyph);
        } else {
            SendScintilla(SCI_MARKERDEFINE, m, m == SC_MARKNUM_FOLDEROPEN ? SC_MARK_BOXMINUS : SC_MARK_BOXPLUS);
        }
    }
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERSUB, SC_MARK_VLINE);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERTAIL, SC_MARK_LCORNER);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEREND, SC_MARK_BOXPLUSCONNECTED);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDEROPENMID, SC_MARK_BOXMINUSCONNECTED);
    SendScintilla(SCI_MARKERDEFINE, SC_MARKNUM_FOLDERMIDTAIL, SC_MARK_TCORNER);
    for (int m = int(SC_MARKNUM_FOLDEREND); m <= int(SC_MARKNUM_FOLDEROPEN); ++m) {
        // The colours seem swapped, but Scintilla fills a fold box with the marker's fore colour
        // and draws its lines in the back colour.
        SendScintilla(SCI_MARKERSETFORE, m, back);
        SendScintilla(SCI_MARKERSETBACK, m, pen);
        SendScintilla(SCI_MARKERSETBACKSELECTED, m, pen);
    }
}

void TSyntaxMemo::UpdateLineNumberTexts()
{
    if (!LineNumbers.Visible)
        return;
    // Runs on each UI update and writes numbers only for the lines on screen. It returns early
    // when the first line, the last line and the caret line are those of the last time; whoever
    // needs the numbers redone sets FNumberedFirst to -1.
    const int lineCount = lines();
    const int first = TopLine();
    const int visible = int(SendScintilla(SCI_LINESONSCREEN)) + 2;
    const int lastVisibleDisplay = int(SendScintilla(SCI_GETFIRSTVISIBLELINE)) + visible;
    const int last = std::min(lineCount - 1, int(SendScintilla(SCI_DOCLINEFROMVISIBLE, lastVisibleDisplay)));
    const int caretLine = CaretPos().y();
    UpdateLineNumberWidth();
    if (first == FNumberedFirst && last == FNumberedLast && caretLine == FLastCaretLine)
        return;
    // Re-number what changed: the visible lines, and the line the caret left.
    const bool sparse = LineNumbers.NumberingStyle == lsSparse;
    auto number = [&](int line) {
        if (line < 0 || line >= lineCount)
            return;
        const bool shown = !sparse || (line + 1) % 10 == 0 || line == caretLine;
        const QByteArray text = shown ? QByteArray::number(line + 1) : QByteArray("\xE2\x80\x93");
        SendScintilla(SCI_MARGINSETTEXT, line, text.constData());
        SendScintilla(SCI_MARGINSETSTYLE, line, shown ? StyleNumber : StyleNumberMark);
    };
    const int oldCaret = FLastCaretLine;
    FNumberedFirst = first;
    FNumberedLast = last;
    FLastCaretLine = caretLine;
    for (int line = first; line <= last; ++line)
        number(line);
    // The line the caret left may have been scrolled out of view. It was not covered by the loop
    // above and would keep its number in the sparse style.
    if (oldCaret < first || oldCaret > last)
        number(oldCaret);
}

void TSyntaxMemo::UpdateLineNumberWidth()
{
    if (!LineNumbers.Visible)
        return;
    const int width = LineNumberBandWidth(lines());
    if (width != marginWidth(MarginNumbers))
        setMarginWidth(MarginNumbers, width);
}

// The band is as wide as the digits of the last line number need, but not narrower than its fixed
// width. With digits 8 pixels wide and a margin of 2, 1500 lines need 4 * 8 + 2 * 2 = 36, which
// wins over a fixed 19.
int TSyntaxMemo::LineNumberBandWidth(int lineCount) const
{
    const int fixed = Gutter.Bands.at(MarginNumbers).Width;
    if (!LineNumbers.AutoSize && !Gutter.AutoSize)
        return fixed;
    // Measured with the font itself at the widget's resolution: the
    // editor's own measure is not reliable before the editor was first
    // painted, and tabs opened in the background would keep a narrower band
    // than the one shown.
    const int digits = int(QString::number(std::max(1, lineCount)).size());
    // Measuring is done again when the number of digits changes, such as from 999 to 1000 lines,
    // or when UpdateGutter has reset the count because the font may be another.
    if (digits != FMeasuredDigits) {
        const QFontMetrics metrics(LineNumbers.Font, const_cast<TSyntaxMemo *>(this));
        FMeasuredDigits = digits;
        FMeasuredDigitsWidth = metrics.horizontalAdvance(QString(digits, QLatin1Char('9')));
    }
    return std::max(fixed, FMeasuredDigitsWidth + 2 * LineNumbers.Margin);
}

// ---------------------------------------------------------------------------
// Options

void TSyntaxMemo::SetOptions(TMemoOptions options)
{
    FOptions = options;
    // Scintilla's setting means the opposite of the option: when it is on, scrolling stops with
    // the last line at the bottom of the view.
    SendScintilla(SCI_SETENDATLASTLINE, !(options & soScrollLastLine));
    setAutoIndent(options & soAutoIndentMode);
    setBackspaceUnindents(options & soBackUnindent);
    // The tab mode and soOptimalFill both decide this, and SetTabMode works it out in the same
    // way, so the two setters may be called in either order.
    setIndentationsUseTabs(FTabMode == tmTabChar || (options & soOptimalFill));
    setTabIndents(true);
    // The selection is shown at once when the option goes off. When it goes on, hiding waits until
    // the memo loses the focus.
    if (!(options & soHideSelection))
        SendScintilla(SCI_HIDESELECTION, false);
}

void TSyntaxMemo::SetTabMode(TTabMode mode)
{
    FTabMode = mode;
    setIndentationsUseTabs(mode == tmTabChar || (FOptions & soOptimalFill));
}

void TSyntaxMemo::SetUndoLimit(int limit)
{
    FUndoLimit = limit;
    // A limit of 0 keeps no undo steps at all; any other limit keeps them
    // (the control has no count of its own).
    const bool collect = limit > 0;
    // The state is compared first, so that setting another positive limit does not disturb the
    // history. When collecting stops, the steps kept so far are dropped too, as they would no
    // longer match the text after further edits.
    if (bool(SendScintilla(SCI_GETUNDOCOLLECTION)) != collect) {
        SendScintilla(SCI_SETUNDOCOLLECTION, collect);
        if (!collect)
            SendScintilla(SCI_EMPTYUNDOBUFFER);
    }
}

void TSyntaxMemo::SetShowRightMargin(bool show)
{
    FShowRightMargin = show;
    setEdgeMode(show ? EdgeLine : EdgeNone);
    setEdgeColumn(FRightMargin);
    setEdgeColor(FRightMarginColor);
}

void TSyntaxMemo::SetRightMargin(int column)
{
    FRightMargin = column;
    setEdgeColumn(column);
}

void TSyntaxMemo::SetRightMarginColor(const QColor &color)
{
    FRightMarginColor = color;
    setEdgeColor(color);
}

void TSyntaxMemo::SetNonPrinted(const TNonPrinted &np)
{
    FNonPrinted = np;
    // A replacement equal to the character itself, 9 for the tab, 32 for the space or 13 for the
    // break, means that this kind is not to be shown, even while the marks as a whole are on.
    const bool tabs = np.Visible && np.TabChar != QChar(9);
    const bool spaces = np.Visible && np.SpaceChar != QChar(32);
    const bool breaks = np.Visible && np.LineBreakChar != QChar(13);
    setWhitespaceVisibility(tabs || spaces ? WsVisible : WsInvisible);
    // Only the marks asked for are drawn.
    SendScintilla(SCI_SETWHITESPACESIZE, spaces ? 2 : 0);
    SendScintilla(SCI_SETTABDRAWMODE, tabs ? SCTD_LONGARROW : SCTD_STRIKEOUT);
    if (tabs && !spaces)
        SendScintilla(SCI_SETWHITESPACESIZE, 0);
    setEolVisibility(breaks);
    const QByteArray mark = QString(np.LineBreakChar).toUtf8();
    // The text may hold any of the three line ends, and Scintilla keeps a representation for each,
    // so all three are set or cleared.
    for (const char *eol : {"\r\n", "\n", "\r"}) {
        if (breaks)
            SendScintilla(SCI_SETREPRESENTATION, eol, mark.constData());
        else
            SendScintilla(SCI_CLEARREPRESENTATION, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(eol)), 0L);
    }
}

void TSyntaxMemo::SetTabList(const QString &stops)
{
    FTabList = stops;
    ApplyTabWidth();
}

// "4" gives a width of 4, and "4 8 16" gives 16 - 8 = 8. Parts that are not positive numbers are
// skipped, a list without any leaves 8, and stops in falling order still give at least 1.
void TSyntaxMemo::ApplyTabWidth()
{
    // One number is the distance between stops; with several, the stops are
    // columns and the last distance repeats after them.
    QList<int> values;
    for (const QString &part : FTabList.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (ok && v > 0)
            values << v;
    }
    int width = 8;
    if (values.size() == 1)
        width = values.first();
    else if (values.size() > 1)
        width = std::max(1, values.last() - values.at(values.size() - 2));
    setTabWidth(width);
    // An indentation width of 0 makes Scintilla indent by the tab width, so the two cannot drift
    // apart.
    setIndentationWidth(0);
}

void TSyntaxMemo::SetCaretWidth(int width)
{
    setCaretWidth(std::abs(width));
}

void TSyntaxMemo::AfterSave()
{
    if (!(FOptions & soUndoAfterSave))
        SendScintilla(SCI_EMPTYUNDOBUFFER);
    // Setting the save point also clears FModifiedBeyondHistory, through the handler connected in
    // the constructor.
    setModified(false);
}

// ---------------------------------------------------------------------------
// UI updates

void TSyntaxMemo::OnUpdateUI(int updated)
{
    // This is where work put off by edits is done. Numbers, marks and the caret line check for
    // themselves whether anything changed. Braces and sync buttons depend on the caret and the
    // text, and the overlays, which are filled for the visible lines alone, also have to follow
    // scrolling.
    UpdateLineNumberTexts();
    UpdateMarkVisuals();
    UpdateCaretLine();
    if (updated & (SC_UPDATE_SELECTION | SC_UPDATE_CONTENT)) {
        if (FLexer)
            FLexer->UpdateBraceHighlight(CaretStrPos());
        FSyncEditing->CaretMoved();
        UpdateSyncButtons();
    }
    if (FOverlaysDirty || (updated & (SC_UPDATE_V_SCROLL | SC_UPDATE_H_SCROLL)))
        UpdateOverlays();
}

void TSyntaxMemo::InvalidateOverlays()
{
    FOverlaysDirty = true;
    UpdateOverlays();
}

void TSyntaxMemo::UpdateOverlays()
{
    // The flag goes down before the handler is asked, so a change reported while it runs is not
    // lost and leads to another round.
    FOverlaysDirty = false;
    const int len = length();
    for (int ind : {int(IndOverlayFore), int(IndOverlayBack), int(IndOverlayUnderline), int(IndOverlaySquiggle)}) {
        SendScintilla(SCI_SETINDICATORCURRENT, ind);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0, len);
    }
    if (!OnGetStyleEntry)
        return;
    const int firstLine = TopLine();
    const int lastLine = std::min(lines() - 1, firstLine + int(SendScintilla(SCI_LINESONSCREEN)) + 1);
    int offset = CaretPosToStrPos(QPoint(0, firstLine));
    const int end = lastLine + 1 < lines() ? CaretPosToStrPos(QPoint(0, lastLine + 1)) : TextLength();
    auto fill = [&](int ind, const QColor &color, int a, int b) {
        SendScintilla(SCI_SETINDICATORCURRENT, ind);
        SendScintilla(SCI_SETINDICATORVALUE, SC_INDICVALUEBIT | Rgb(color));
        SendScintilla(SCI_INDICATORFILLRANGE, a, b - a);
    };
    // The handler returns the entries from an offset on and says where to ask next. The loop ends
    // at the end of the visible text or when the offset does not advance; the count of 10000
    // bounds it should the steps be very small.
    for (int guard = 0; guard < 10000 && offset < end; ++guard) {
        QList<TStyleEntry> entries;
        int next = -1;
        OnGetStyleEntry(offset, entries, next);
        for (const TStyleEntry &e : entries) {
            const int a = StrPosToPos(e.Start), b = StrPosToPos(e.End);
            if (b <= a)
                continue;
            const TSyntaxStyle &s = e.Style;
            if (s.BgColor.isValid())
                fill(IndOverlayBack, s.BgColor, a, b);
            // For a wavy underline the style's colour belongs to the wave and not to the text, so
            // the text colour is left alone. The wave itself takes UnderlineColor first, then
            // Color, then red.
            if (s.Color.isValid() && !s.WavyUnderline)
                fill(IndOverlayFore, s.Color, a, b);
            if (s.Underline)
                fill(IndOverlayUnderline, s.Color.isValid() ? s.Color : QColor(Qt::black), a, b);
            if (s.WavyUnderline)
                fill(IndOverlaySquiggle, s.UnderlineColor.isValid() ? s.UnderlineColor
                                         : s.Color.isValid()        ? s.Color
                                                                    : QColor(Qt::red),
                     a, b);
        }
        if (next <= offset)
            break;
        offset = next;
    }
}

void TSyntaxMemo::UpdateSyncButtons()
{
    // Clearing a marker visits every line: only when buttons are shown.
    if (!FSyncButtons.isEmpty()) {
        SendScintilla(SCI_MARKERDELETEALL, MarkerSyncCreate);
        SendScintilla(SCI_MARKERDELETEALL, MarkerSyncRemove);
        FSyncButtons.clear();
    }
    if (!OnGetGutterImage)
        return;
    // The lines worth asking: the selection's end and the lines of ranges.
    QList<int> candidates;
    if (hasSelectedText()) {
        int l1, i1, l2, i2;
        getSelection(&l1, &i1, &l2, &i2);
        candidates << l2;
    }
    for (int r = 0; r < FSyncEditing->RangeCount(); ++r) {
        const auto range = FSyncEditing->Range(r);
        const int a = StrPosToCaretPos(range.first).y();
        // The end of a range is exclusive. Stepping back one character keeps a range that ends at
        // the start of a line from claiming that line; max covers an empty range, whose end would
        // fall before its start.
        const int b = StrPosToCaretPos(std::max(range.first, range.second - 1)).y();
        for (int l = a; l <= b; ++l)
            candidates << l;
    }
    for (int line : candidates) {
        // Ranges may share lines and the selection may end on one of them, so a line that already
        // has its button is not asked about again.
        if (FSyncButtons.contains(line))
            continue;
        QList<TGutterObject> objects;
        OnGetGutterImage(line, objects);
        if (objects.isEmpty())
            continue;
        // One button fits on a line, so the first object counts and further ones are ignored.
        const TGutterObject &o = objects.first();
        FSyncButtons.insert(line, o);
        SendScintilla(SCI_MARKERADD, line, o.ImageIndex == 0 ? MarkerSyncCreate : MarkerSyncRemove);
    }
}

void TSyntaxMemo::OnMarginClick(int position, int, int margin)
{
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    if (margin == MarginFold) {
        if (!FFoldingEnabled)
            return;
        const int level = int(SendScintilla(SCI_GETFOLDLEVEL, line));
        // Only a line that starts a fold reacts; a click next to any other line is left without
        // effect.
        if (!(level & SC_FOLDLEVELHEADERFLAG))
            return;
        const QString text = FLexer ? FLexer->CollapsedTextOfLine(line) : QStringLiteral("...");
        const QByteArray utf8 = text.toUtf8();
        SendScintilla(SCI_TOGGLEFOLDSHOWTEXT, line, utf8.constData());
        return;
    }
    if (margin == MarginMarks) {
        auto it = FSyncButtons.constFind(line);
        if (it != FSyncButtons.constEnd() && it->OnClick) {
            // The handler is copied because it may lead to UpdateSyncButtons, which clears the
            // map. The function would then be destroyed while it is still running. The buttons are
            // rebuilt after it returns, as the click has probably changed what they should show.
            const auto click = it->OnClick;
            click();
            UpdateSyncButtons();
        }
    }
}

// A hint is unwelcome while a dialog or menu is open or another window is active. The hint window
// itself may be the active one, since the user can go into an HTML hint.
bool TSyntaxMemo::HintWelcome() const
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const QWidget *active = QApplication::activeWindow();
    return !active || active == window() || (FHintWindow && active == FHintWindow);
}

void TSyntaxMemo::OnDwellStart(int position, int x, int y)
{
    // A rest that ends after a dialog opened is no longer the user's
    // pointing at the text: the hint would stand on the dialog.
    if (!HintWelcome())
        return;
    int marginsWidth = 0;
    for (int m = 0; m < 4; ++m)
        marginsWidth += marginWidth(m);
    if (x < marginsWidth) {
        if (!(HintProps.ShowHints & shGutter) || x >= marginWidth(MarginMarks))
            return;
        // The line is looked up at the same height just inside the text, because x itself lies in
        // a margin and has no character.
        const int line = int(SendScintilla(SCI_LINEFROMPOSITION,
                                           SendScintilla(SCI_POSITIONFROMPOINT, marginsWidth + 1, y)));
        QString hint;
        // If several marks on the line have a hint, the last in the list wins. The hint of a sync
        // button is used when no mark has one.
        for (TMemoBookmark *m : FBookmarks)
            if (m->Line() == line && !m->Hint.isEmpty())
                hint = m->Hint;
        if (hint.isEmpty() && FSyncButtons.contains(line))
            hint = FSyncButtons.value(line).Hint;
        if (hint.isEmpty())
            return;
        UsePlainHintWindow();
        QRect r = FHintWindow->CalcHintRect(400, hint);
        r.moveTopLeft(viewport()->mapToGlobal(QPoint(x + 8, y + 16)));
        ShowHint(r, hint);
        return;
    }
    if (!(HintProps.ShowHints & shTokens))
        return;
    ShowTokenHint(int(SendScintilla(SCI_POSITIONFROMPOINTCLOSE, x, y)), x, y);
}

void TSyntaxMemo::ShowHintAtCaret()
{
    int position = int(SendScintilla(SCI_GETCURRENTPOS));
    // A caret just behind a word asks about that word.
    if (position > 0 && TokenIndexAt(PosToStrPos(position)) < 0)
        position = int(SendScintilla(SCI_POSITIONBEFORE, position));
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0, position));
    ShowTokenHint(position, x, y);
}

void TSyntaxMemo::ShowTokenHint(int close, int x, int y)
{
    if (!OnTokenHint || close < 0)
        return;
    const int token = TokenIndexAt(PosToStrPos(close));
    if (token < 0)
        return;
    // The window is chosen before the handler is asked, and the size is measured after it with the
    // window then in place.
    UseHTMLHintWindow();
    QString hint;
    OnTokenHint(token, hint);
    // Asking may have waited (a debugger's answer): a dialog opened
    // meanwhile keeps the hint away.
    if (hint.isEmpty() || !HintWelcome())
        return;
    const TSyntaxToken t = Parser()->Token(token);
    const int a = StrPosToPos(t.Start), b = StrPosToPos(t.End);
    const int la = int(SendScintilla(SCI_LINEFROMPOSITION, a));
    const int lb = int(SendScintilla(SCI_LINEFROMPOSITION, b));
    QPoint at;
    // Below a token on one line the hint stands under the token's start, so it does not jump about
    // with the mouse. A token over several lines, such as a long comment, may start out of view,
    // so the hint goes 16 pixels below the given point.
    if (la == lb) {
        const int tx = int(SendScintilla(SCI_POINTXFROMPOSITION, 0, a));
        const int ty = int(SendScintilla(SCI_POINTYFROMPOSITION, 0, a)) + int(SendScintilla(SCI_TEXTHEIGHT, la));
        at = QPoint(tx, ty);
    } else {
        at = QPoint(x, y + 16);
    }
    QRect r = FHintWindow->CalcHintRect(500, hint);
    r.moveTopLeft(viewport()->mapToGlobal(at));
    ShowHint(r, hint);
}

void TSyntaxMemo::OnDwellEnd(int, int, int)
{
    // An HTML hint stays, so that the mouse can travel to it and use its links; leaveEvent, a key
    // or a click takes it away.
    if (FHintWindow && FHintWindow->isVisible() && !FHintWindow->IsHTML())
        HideHint();
}

// ---------------------------------------------------------------------------
// Hints

void TSyntaxMemo::SetHTMLHintWindowFactory(THintWindowFactory factory)
{
    HtmlHintFactory() = std::move(factory);
}

void TSyntaxMemo::UsePlainHintWindow()
{
    // Changing the kind deletes the window and makes another one. A pointer to the hint window
    // must therefore not be kept across this call or UseHTMLHintWindow.
    if (FHintWindow && !FHintWindow->IsHTML())
        return;
    delete FHintWindow;
    FHintWindow = new TPlainHintWindow(this);
    FHintWindow->SetColor(HintProps.Color);
}

void TSyntaxMemo::UseHTMLHintWindow()
{
    if (FHintWindow && FHintWindow->IsHTML())
        return;
    if (!HtmlHintFactory())
        return;  // no HTML hint window in this program: the plain one stays
    delete FHintWindow;
    FHintWindow = HtmlHintFactory()(this);
    FHintWindow->SetColor(HintProps.Color);
}

void TSyntaxMemo::ShowHint(const QRect &rect, const QString &text)
{
    if (FHintWindow)
        FHintWindow->ActivateHint(rect, text);
}

void TSyntaxMemo::HideHint()
{
    if (FHintWindow)
        FHintWindow->hide();
}

// ---------------------------------------------------------------------------
// Words

bool TSyntaxMemo::IsWordChar(QChar c) const
{
    // A handler replaces the built-in rule altogether; it is not asked in addition to it.
    if (OnCheckChar)
        return OnCheckChar(c);
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Grows in both directions from the offset: in "foo bar" offset 5 gives "bar" from 4 to 7, and
// offset 3, just behind a word, gives "foo". Between two characters that belong to no word the
// result is empty and start equals end. A word does not cross lines.
QString TSyntaxMemo::WordAt(int charOffset, int *start, int *end) const
{
    const QPoint p = StrPosToCaretPos(charOffset);
    const QString line = LineText(p.y());
    int a = std::min<int>(p.x(), int(line.size()));
    int b = a;
    while (a > 0 && IsWordChar(line.at(a - 1)))
        --a;
    while (b < line.size() && IsWordChar(line.at(b)))
        ++b;
    const int lineStart = CaretPosToStrPos(QPoint(0, p.y()));
    if (start)
        *start = lineStart + a;
    if (end)
        *end = lineStart + b;
    return line.mid(a, b - a);
}

// Replaces only the stretch that differs, so marks, line states and the view outside it stay as
// they are. From "abcXdef" to "abcYYdef" the common head and tail are 3 each: "YY" is inserted at
// 3 and the "X", now at 5, is deleted. Equal texts leave no undo step.
void TSyntaxMemo::ChangeText(const QString &text)
{
    const QString now = this->text();
    if (now == text)
        return;
    const int shorter = int(std::min(now.size(), text.size()));
    int head = 0;
    while (head < shorter && now.at(head) == text.at(head))
        ++head;
    // A surrogate pair is never split.
    if (head > 0 && now.at(head - 1).isHighSurrogate())
        --head;
    int tail = 0;
    // The tail may use only what the head has left of the shorter text, so the two do not overlap:
    // from "aa" to "aaa" the head is 2, the tail 0, and one "a" is inserted at the end.
    while (tail < shorter - head && now.at(now.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    if (tail > 0 && now.at(now.size() - tail).isLowSurrogate())
        --tail;
    const QByteArray replacement = text.mid(head, text.size() - head - tail).toUtf8();
    // Both positions are taken before the first change, since they refer to the old text.
    const int from = StrPosToPos(head);
    const int to = StrPosToPos(int(now.size()) - tail);
    // The new text goes in before the old is taken out: undoing the change
    // then leaves the caret where the change starts, not where the old text
    // ended (which may be the end of the file).
    // A caret or anchor inside the changed stretch goes to its start, as a
    // replacement would put it; one after it moves with the text.
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchor = SendScintilla(SCI_GETANCHOR);
    SendScintilla(SCI_BEGINUNDOACTION);
    if (!replacement.isEmpty()) {
        // An empty target makes the replacement a plain insertion. The deletion that follows
        // starts behind the new text, where the old one has been pushed to, and the undo action
        // joins both into one step.
        SendScintilla(SCI_SETTARGETRANGE, from, from);
        SendScintilla(SCI_REPLACETARGET, std::uintptr_t(replacement.size()), replacement.constData());
    }
    if (to > from)
        SendScintilla(SCI_DELETERANGE, from + int(replacement.size()), to - from);
    SendScintilla(SCI_ENDUNDOACTION);
    if (anchor >= from && anchor <= to)
        SendScintilla(SCI_SETANCHOR, from);
    if (caret >= from && caret <= to)
        SendScintilla(SCI_SETCURRENTPOS, from);
}

void TSyntaxMemo::ForgetUndoHistory()
{
    // Emptying the history puts the control's save point here.
    const bool modified = IsModified();
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    // The control now reports an unmodified text, so the former state is kept in this flag until
    // the save point handler clears it.
    FModifiedBeyondHistory = modified;
}

// ---------------------------------------------------------------------------
// Search

int TSyntaxMemo::FindAll(const TSearchParams &params)
{
    ResetSearchMarks();
    if (params.Text.isEmpty())
        return 0;
    QString pattern = params.RegExpr ? params.Text : QRegularExpression::escape(params.Text);
    if (params.WholeWords)
        pattern = QStringLiteral("\\b") + pattern + QStringLiteral("\\b");
    const QRegularExpression re(pattern, params.MatchCase ? QRegularExpression::NoPatternOption
                                                          : QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid())
        return 0;
    // Offsets in the QString are UTF-16 units, the same as the memo's character offsets, so the
    // matches can be stored as they come.
    const QString all = text();
    auto it = re.globalMatch(all);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An expression such as "x*" also matches nothing at all, and such a match leaves nothing
        // to mark or select.
        if (m.capturedLength() == 0)
            continue;
        // A match has to lie wholly inside the range to count. A negative RangeStart stands for
        // the whole text.
        if (params.RangeStart >= 0 && (m.capturedStart() < params.RangeStart || m.capturedEnd() > params.RangeEnd))
            continue;
        FSearchMarks.append({int(m.capturedStart()), int(m.capturedEnd())});
    }
    for (const auto &mark : FSearchMarks) {
        const int a = StrPosToPos(mark.first), b = StrPosToPos(mark.second);
        for (int ind : {int(IndSearchBack), int(IndSearchFore)}) {
            SendScintilla(SCI_SETINDICATORCURRENT, ind);
            SendScintilla(SCI_INDICATORFILLRANGE, a, b - a);
        }
    }
    return int(FSearchMarks.size());
}

void TSyntaxMemo::ResetSearchMarks()
{
    FSearchMarks.clear();
    FCurrentSearchMark = -1;
    for (int ind : {int(IndSearchBack), int(IndSearchFore), int(IndSearchCurrent)}) {
        SendScintilla(SCI_SETINDICATORCURRENT, ind);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
    }
}

bool TSyntaxMemo::GotoSearchMark(bool forward)
{
    if (FSearchMarks.isEmpty())
        return false;
    int selStart = CaretStrPos();
    if (hasSelectedText()) {
        selStart = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONSTART)));
    }
    int found = -1;
    if (forward) {
        // The marks are in text order, so the first one that fits is the nearest. Going forward
        // with a selection, the mark must start behind it, or the current match would be found
        // again; with a bare caret, a mark right at the caret counts. With marks at 5, 20 and 40
        // and the last selected, none is left and the search goes round to 5.
        for (int i = 0; i < FSearchMarks.size(); ++i)
            if (FSearchMarks.at(i).first > selStart || (!hasSelectedText() && FSearchMarks.at(i).first == selStart)) {
                found = i;
                break;
            }
        if (found < 0)
            found = 0;
    } else {
        for (int i = int(FSearchMarks.size()) - 1; i >= 0; --i)
            if (FSearchMarks.at(i).first < selStart) {
                found = i;
                break;
            }
        if (found < 0)
            found = int(FSearchMarks.size()) - 1;
    }
    SelectSearchMark(found);
    return true;
}

int TSyntaxMemo::SearchMarkFrom(int charOffset) const
{
    if (FSearchMarks.isEmpty())
        return -1;
    for (int i = 0; i < FSearchMarks.size(); ++i)
        if (FSearchMarks.at(i).first >= charOffset)
            return i;
    // Behind the last mark the search goes round to the first; -1 is kept for having no marks.
    return 0;
}

void TSyntaxMemo::SelectSearchMark(int index)
{
    if (index < 0 || index >= FSearchMarks.size())
        return;
    auto fill = [this](int ind, const QPair<int, int> &mark, bool on) {
        const int a = StrPosToPos(mark.first), b = StrPosToPos(mark.second);
        SendScintilla(SCI_SETINDICATORCURRENT, ind);
        SendScintilla(on ? SCI_INDICATORFILLRANGE : SCI_INDICATORCLEARRANGE, a, b - a);
    };
    // The match that was current goes back to the look of the others.
    if (FCurrentSearchMark >= 0 && FCurrentSearchMark < FSearchMarks.size()) {
        const auto previous = FSearchMarks.at(FCurrentSearchMark);
        fill(IndSearchCurrent, previous, false);
        fill(IndSearchBack, previous, true);
        fill(IndSearchFore, previous, true);
    }
    FCurrentSearchMark = index;
    const auto m = FSearchMarks.at(index);
    fill(IndSearchBack, m, false);
    fill(IndSearchFore, m, false);
    fill(IndSearchCurrent, m, true);
    SendScintilla(SCI_SETSEL, StrPosToPos(m.first), StrPosToPos(m.second));
    ScrollRangeToMiddle(m.first, m.second);
}

void TSyntaxMemo::ScrollRangeToMiddle(int charStart, int charEnd)
{
    const long start = StrPosToPos(charStart);
    const long end = StrPosToPos(charEnd);
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, start));
    // A folded line is opened first, since that changes the display lines the rest of the method
    // counts with.
    SendScintilla(SCI_ENSUREVISIBLE, line);
    const int visible = int(SendScintilla(SCI_VISIBLEFROMDOCLINE, line));
    const int first = int(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const int onScreen = std::max(1, int(SendScintilla(SCI_LINESONSCREEN)));
    const int margin = onScreen / 4;
    if (visible < first + margin || visible >= first + onScreen - margin)
        SendScintilla(SCI_SETFIRSTVISIBLELINE, std::max(0, visible - onScreen / 2));
    // Only the columns still need to come into view.
    SendScintilla(SCI_SCROLLRANGE, end, start);
}

void TSyntaxMemo::IncSearchStart()
{
    FIncSearch = true;
    FIncSearchString.clear();
    // The starting point is kept for the whole search: each change of the string searches from
    // here again, and an empty string brings the caret back here.
    FIncSearchStart = CaretStrPos();
    if (OnIncSearchChange)
        OnIncSearchChange(isStarted);
}

void TSyntaxMemo::IncSearchStop()
{
    if (!FIncSearch)
        return;
    FIncSearch = false;
    SendScintilla(SCI_SETINDICATORCURRENT, IndIncSearch);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
    if (OnIncSearchChange)
        OnIncSearchChange(isStopped);
}

void TSyntaxMemo::SetIncSearchString(const QString &text)
{
    // Setting a string also starts a search that is not running yet, so callers need not call
    // IncSearchStart first.
    if (!FIncSearch) {
        FIncSearch = true;
        FIncSearchStart = CaretStrPos();
    }
    FIncSearchString = text;
    IncSearchFind(true, false);
    if (OnIncSearchChange)
        OnIncSearchChange(isStringChanged);
}

bool TSyntaxMemo::IncSearchFind(bool forward, bool fromNext)
{
    SendScintilla(SCI_SETINDICATORCURRENT, IndIncSearch);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
    if (FIncSearchString.isEmpty()) {
        SetCaretPos(StrPosToCaretPos(FIncSearchStart));
        return false;
    }
    const QString all = text();
    int from = FIncSearchStart;
    if (fromNext) {
        const int selStart = PosToStrPos(int(SendScintilla(SCI_GETSELECTIONSTART)));
        // One character past the start of the current match, so that it is not found again, while
        // a match overlapping it still is.
        from = forward ? selStart + 1 : selStart - 1;
    }
    int at = forward ? int(all.indexOf(FIncSearchString, from, Qt::CaseInsensitive))
                     : int(all.lastIndexOf(FIncSearchString, std::max(0, from), Qt::CaseInsensitive));
    if (at < 0) {
        // Nothing was found up to the end, so the search goes round once from the other end. The
        // handler hears of it only if that finds something.
        at = forward ? int(all.indexOf(FIncSearchString, 0, Qt::CaseInsensitive))
                     : int(all.lastIndexOf(FIncSearchString, -1, Qt::CaseInsensitive));
        if (at >= 0 && OnIncSearchWrapped)
            OnIncSearchWrapped();
    }
    if (at < 0)
        return false;
    // The other matches are marked as well.
    for (qsizetype i = all.indexOf(FIncSearchString, 0, Qt::CaseInsensitive); i >= 0;
         i = all.indexOf(FIncSearchString, i + 1, Qt::CaseInsensitive)) {
        if (i == at)
            continue;
        const int a = StrPosToPos(int(i)), b = StrPosToPos(int(i + FIncSearchString.size()));
        SendScintilla(SCI_SETINDICATORCURRENT, IndIncSearch);
        SendScintilla(SCI_INDICATORFILLRANGE, a, b - a);
    }
    SendScintilla(SCI_SETSEL, StrPosToPos(at), StrPosToPos(at + int(FIncSearchString.size())));
    ScrollRangeToMiddle(at, at + int(FIncSearchString.size()));
    return true;
}

// True means that the command is known here, even if it found nothing to do, as with no bracket at
// the caret or a cancelled dialog. False lets the caller look elsewhere.
bool TSyntaxMemo::ExecCommand(int command)
{
    switch (command) {
    case smMatchBracket: {
        TSyntaxParser *p = Parser();
        if (!p)
            return true;
        const int caret = CaretStrPos();
        int i = p->TokenIndexAt(caret);
        int j = p->PairedToken(i);
        // A caret just behind a bracket counts as being on it. The token under the caret is tried
        // first, in the same order as the brace highlight uses, so the jump goes to the bracket
        // shown.
        if (j < 0 && caret > 0) {
            i = p->TokenIndexAt(caret - 1);
            j = p->PairedToken(i);
        }
        if (j >= 0)
            SetCaretPos(StrPosToCaretPos(p->Token(j).Start));
        return true;
    }
    case smGotoLine: {
        QString value = QString::number(CaretPos().y() + 1);
        if (InputQuery(QStringLiteral("Go to Line Number"), QStringLiteral("Enter new line number:"), value)) {
            bool ok = false;
            const int line = value.trimmed().toInt(&ok);
            if (ok && line > 0) {
                // The user counts from 1 and the memo from 0. A number past the end goes to the
                // last line: 500 in a text of 120 lines gives 119.
                SetCaretPos(QPoint(0, std::min(line, lines()) - 1));
                const int caret = CaretStrPos();
                ScrollRangeToMiddle(caret, caret);
            }
        }
        return true;
    }
    case smFindAll:
        FindAll(SearchParams);
        return true;
    case smResetSearchMarks:
        ResetSearchMarks();
        return true;
    case smNextSearchMark:
        GotoSearchMark(true);
        return true;
    case smPrevSearchMark:
        GotoSearchMark(false);
        return true;
    default:
        return false;
    }
}

void TSyntaxMemo::SetTemplatePopup(TTemplatePopup *popup)
{
    // The popup used so far is told to let go of this memo before another takes its place.
    if (FTemplatePopup && FTemplatePopup != popup)
        FTemplatePopup->SetMemo(nullptr);
    FTemplatePopup = popup;
    if (popup)
        popup->SetMemo(this);
}

// ---------------------------------------------------------------------------
// Keys and mouse

bool TSyntaxMemo::HandleSmartTab()
{
    // To the start of the next word of the nearest non-blank line above.
    const QPoint caret = CaretPos();
    for (int line = caret.y() - 1; line >= 0; --line) {
        const QString above = LineText(line);
        if (above.trimmed().isEmpty())
            continue;
        // With "foo  bar" above and the caret in column 1, the rest of the word is skipped to 3
        // and the blanks to 5, so 4 blanks go in and the caret lands in 5. If no word follows, or
        // the line above is too short, the answer is false and Tab does its usual work; lines
        // further up are not tried.
        int col = caret.x();
        if (col >= above.size())
            return false;
        while (col < above.size() && !above.at(col).isSpace())
            ++col;
        while (col < above.size() && above.at(col).isSpace())
            ++col;
        if (col <= caret.x() || col >= above.size())
            return false;
        insert(QString(col - caret.x(), QLatin1Char(' ')));
        SetCaretPos(QPoint(col, caret.y()));
        return true;
    }
    return false;
}

void TSyntaxMemo::StripTrailingBlanks(int line)
{
    const QString text = LineText(line);
    int end = int(text.size());
    while (end > 0 && (text.at(end - 1) == QLatin1Char(' ') || text.at(end - 1) == QLatin1Char('\t')))
        --end;
    // Without blanks at the end there is no edit, and thus no undo step and no changed line state.
    // A line of nothing but blanks is emptied.
    if (end == text.size())
        return;
    const int lineStart = CaretPosToStrPos(QPoint(0, line));
    const int a = StrPosToPos(lineStart + end), b = StrPosToPos(lineStart + int(text.size()));
    SendScintilla(SCI_DELETERANGE, a, b - a);
}

void TSyntaxMemo::keyPressEvent(QKeyEvent *e)
{
    // A hint belongs to where the mouse rested: any key but a modifier
    // alone (Escape, an arrow, typing) takes it away.
    if (FHintWindow && FHintWindow->isVisible()) {
        switch (e->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
        case Qt::Key_AltGr:
            break;
        default:
            HideHint();
        }
    }
    // The program's handler sees the key before the memo does and may keep it.
    if (OnKeyDown && OnKeyDown(e))
        return;
    // A key on the number pad carries a modifier of its own, which would make the comparisons with
    // NoModifier below fail.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const QString typed = e->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));

    if (FIncSearch) {
        if (printable) {
            SetIncSearchString(FIncSearchString + typed);
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            QString s = FIncSearchString;
            s.chop(1);
            SetIncSearchString(s);
            return;
        }
        // Keys other than text and Backspace end the search. Escape and Enter are used up by that,
        // while others, such as an arrow, go on and do what they usually do.
        IncSearchStop();
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            return;
    }
    if (FSyncEditing->Active()) {
        if (e->key() == Qt::Key_Escape) {
            FSyncEditing->Clear();
            UpdateSyncButtons();
            return;
        }
        // Tab goes to the next word of the sync range if there is one; otherwise it falls through
        // and acts as an ordinary Tab.
        if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier && FSyncEditing->NextWord())
            return;
    }
    if (e->key() == Qt::Key_J && mods == Qt::ControlModifier && FTemplatePopup) {
        FTemplatePopup->Execute();
        return;
    }
    if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier && !hasSelectedText() && FTabMode == tmSmartTab) {
        if (HandleSmartTab())
            return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(FOptions & soKeepTrailingBlanks)) {
        const int line = CaretPos().y();
        baseKeyPress(e);
        // The line is cleaned only if the caret has really left it. With a key mapping Enter may
        // do something else, and a read-only text does not break the line.
        if (line != CaretPos().y())
            StripTrailingBlanks(line);
        return;
    }
    // Typed text replaces the selection only with soOverwriteBlocks on and soPersistentBlocks off.
    // In other cases the selection is dropped beforehand, or Scintilla would overwrite it.
    if (printable && hasSelectedText() && (!(FOptions & soOverwriteBlocks) || (FOptions & soPersistentBlocks))) {
        // The block stays; the text goes in at the caret.
        const int caret = int(SendScintilla(SCI_GETCURRENTPOS));
        SendScintilla(SCI_SETEMPTYSELECTION, caret);
    }
    // An undo action around each typed character keeps Scintilla from joining them, so undo takes
    // them back one by one. With soGroupUndo a run of typing is undone together.
    if (printable && !(FOptions & soGroupUndo)) {
        beginUndoAction();
        baseKeyPress(e);
        endUndoAction();
        return;
    }
    baseKeyPress(e);
}

// With a mapping, keys are gathered in FPendingKeys until they form a command. If a command is
// bound to Ctrl+K followed by B, Ctrl+K alone is a prefix and waits, and B completes it. A single
// key without a command goes to Scintilla, which is how plain text gets typed.
void TSyntaxMemo::baseKeyPress(QKeyEvent *e)
{
    if (!FKeyMapping) {
        HandleKey(e);
        return;
    }
    const TShortCut key = KeyToShortCut(e->key(), e->modifiers());
    if (key == 0) {
        // A modifier alone, or a key without a code: not part of a keystroke.
        HandleKey(e);
        return;
    }
    TSyntKeyStroke keys = FPendingKeys;
    keys.append(key);
    bool prefix = false;
    const int command = FKeyMapping->CommandOfKeys(keys, &prefix);
    if (command != 0) {
        FPendingKeys.clear();
        ExecKeyCommand(command);
        return;
    }
    if (prefix) {
        FPendingKeys = keys;
        return;
    }
    const bool wasPending = !FPendingKeys.isEmpty();
    FPendingKeys.clear();
    // A key that breaks off a keystroke is dropped with it.
    if (!wasPending)
        HandleKey(e);
}

bool TSyntaxMemo::event(QEvent *e)
{
    // With a key mapping the editor claims exactly the keys of its
    // keystrokes (and text), so every other key reaches the IDE's commands.
    if (e->type() == QEvent::ShortcutOverride && FKeyMapping && !isReadOnly()) {
        auto *ke = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
        // Key codes below Key_Escape are those of characters, so letters and digits count as text
        // while function and cursor keys do not.
        const bool text = (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && ke->key() < Qt::Key_Escape;
        // Once a keystroke has begun, its next key is claimed whatever it is, or a shortcut of the
        // program could cut in half way.
        bool claim = text || !FPendingKeys.isEmpty();
        if (!claim) {
            if (const TShortCut key = KeyToShortCut(ke->key(), ke->modifiers())) {
                bool prefix = false;
                claim = FKeyMapping->CommandOfKeys(TSyntKeyStroke{key}, &prefix) != 0 || prefix;
            }
        }
        if (claim) {
            // Accepting the override makes Qt deliver the key to the memo as a key press instead
            // of running a shortcut.
            ke->accept();
            return true;
        }
        // QsciScintilla's own handler would also claim the keys of its standard commands, which
        // the mapping has replaced, so it is passed over.
        return QsciScintillaBase::event(e);
    }
    return QsciScintilla::event(e);
}

void TSyntaxMemo::SetKeyMapping(std::shared_ptr<const TSyntKeyMapping> mapping)
{
    if (mapping == FKeyMapping)
        return;
    // Keys gathered so far were matched against the old mapping and mean nothing to the new one.
    FPendingKeys.clear();
    FKeyMapping = std::move(mapping);
    if (FKeyMapping) {
        // Scintilla's bindings are removed, since a key that the mapping does not know is still
        // handed to Scintilla and would run its old command there.
        SendScintilla(SCI_CLEARALLCMDKEYS);
        return;
    }
    // Back to the control's own bindings.
    for (QsciCommand *command : standardCommands()->commands()) {
        // The command objects still remember their keys. Setting the same key again sends the
        // binding to Scintilla once more.
        command->setKey(command->key());
        command->setAlternateKey(command->alternateKey());
    }
}

bool TSyntaxMemo::ExecKeyCommand(int command)
{
    // The numbers of the standard commands are Scintilla messages and can be sent as they are.
    // They may edit the text, so they run as a capture like a typed key; other numbers are the
    // memo's own commands.
    for (QsciCommand *c : standardCommands()->commands())
        if (int(c->command()) == command) {
            CapturedScintilla([&] { SendScintilla(static_cast<unsigned int>(command)); });
            return true;
        }
    return ExecCommand(command);
}

void TSyntaxMemo::focusOutEvent(QFocusEvent *e)
{
    QsciScintilla::focusOutEvent(e);
    if (FOptions & soHideSelection)
        SendScintilla(SCI_HIDESELECTION, true);
    if (OnExit)
        OnExit();
}

void TSyntaxMemo::focusInEvent(QFocusEvent *e)
{
    SendScintilla(SCI_HIDESELECTION, false);
    QsciScintilla::focusInEvent(e);
}

void TSyntaxMemo::mouseMoveEvent(QMouseEvent *e)
{
    // The handler comes last: it may set the cursor Scintilla just chose.
    QsciScintilla::mouseMoveEvent(e);
    if (OnMouseMove)
        OnMouseMove(e->modifiers(), e->position().toPoint());
}

void TSyntaxMemo::mousePressEvent(QMouseEvent *e)
{
    // A click in the text takes a hint away.
    if (FHintWindow && FHintWindow->isVisible())
        HideHint();
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::RightButton && p.x() < marginWidth(MarginMarks)) {
        // One pixel right of the four margins lies the text, where a height can be turned into a
        // position and so into a line.
        const long pos = SendScintilla(SCI_POSITIONFROMPOINT, marginWidth(0) + marginWidth(1) + marginWidth(2) + marginWidth(3) + 1, p.y());
        const int line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
        for (TMemoBookmark *m : FBookmarks) {
            if (m->Line() != line || !m->PopupMenu)
                continue;
            // A program that sets OnGutterPopup shows the menu itself. Either way the click ends
            // here, so it does not move the caret.
            if (OnGutterPopup)
                OnGutterPopup(m, e->globalPosition().toPoint());
            else
                m->PopupMenu->popup(e->globalPosition().toPoint());
            return;
        }
    }
    if (OnMouseDown && OnMouseDown(e->button(), e->modifiers(), p))
        return;  // the handler ends the memo's own handling
    QsciScintilla::mousePressEvent(e);
}

void TSyntaxMemo::mouseDoubleClickEvent(QMouseEvent *e)
{
    if ((FOptions & soDoubleClickLine) && e->button() == Qt::LeftButton) {
        const QPoint caret = MouseToCaret(e->position().toPoint());
        if (caret.y() >= 0) {
            const long a = SendScintilla(SCI_POSITIONFROMLINE, caret.y());
            // The selection runs to the start of the next line and so includes the break; the last
            // line has none and ends with the text.
            const long b = caret.y() + 1 < lines() ? SendScintilla(SCI_POSITIONFROMLINE, caret.y() + 1)
                                                   : long(length());
            SendScintilla(SCI_SETSEL, a, b);
            return;
        }
    }
    QsciScintilla::mouseDoubleClickEvent(e);
    // The word is the editor's (IsWordChar: a PHP variable with its "$"),
    // not the control's built-in word characters.
    if (e->button() == Qt::LeftButton && !(FOptions & soDoubleClickLine)) {
        const QPoint caret = MouseToCaret(e->position().toPoint());
        if (caret.y() >= 0 && caret.y() < lines()) {
            int start = 0, end = 0;
            // The base class has already selected a word by its own rule, and this selection
            // replaces it. Where the memo's rule finds no word, the first one stays.
            if (!WordAt(CaretPosToStrPos(caret), &start, &end).isEmpty())
                SendScintilla(SCI_SETSEL, StrPosToPos(start), StrPosToPos(end));
        }
    }
}

void TSyntaxMemo::enterEvent(QEnterEvent *e)
{
    if (OnMouseEnter)
        OnMouseEnter();
    QsciScintilla::enterEvent(e);
}

void TSyntaxMemo::leaveEvent(QEvent *e)
{
    // A hint belongs to the place the mouse rested on; the engine ends its
    // dwell only on a move inside the editor. The mouse may go into an HTML
    // hint to follow its links: that one stays while the mouse is over it.
    if (FHintWindow && FHintWindow->isVisible() &&
        (!FHintWindow->IsHTML() || !FHintWindow->geometry().contains(QCursor::pos())))
        HideHint();
    if (OnMouseLeave)
        OnMouseLeave();
    QsciScintilla::leaveEvent(e);
}

void TSyntaxMemo::paintEvent(QPaintEvent *e)
{
    // Lines about to be drawn show their states.
    ShowPendingLineStates();
    QsciScintilla::paintEvent(e);
    // Without the focus Scintilla draws no caret; the option keeps it shown.
    if (!(FOptions & soAlwaysShowCaret) || hasFocus())
        return;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const int h = int(SendScintilla(SCI_TEXTHEIGHT, line));
    int margins = 0;
    for (int m = 0; m < 4; ++m)
        margins += marginWidth(m);
    // Scrolled sideways, the caret can lie behind the margins, and scrolled up or down outside the
    // view; it must not be painted over the gutter.
    if (x < margins || y < 0 || y > viewport()->height())
        return;
    QPainter painter(viewport());
    // The colour comes back with red in the lowest byte, so it is taken apart in the reverse of
    // what Rgb does.
    painter.fillRect(QRect(x, y, std::max(1, int(SendScintilla(SCI_GETCARETWIDTH))), h),
                     QColor(int(SendScintilla(SCI_GETCARETFORE)) & 0xFF,
                            (int(SendScintilla(SCI_GETCARETFORE)) >> 8) & 0xFF,
                            (int(SendScintilla(SCI_GETCARETFORE)) >> 16) & 0xFF));
}

void TSyntaxMemo::resizeEvent(QResizeEvent *e)
{
    QsciScintilla::resizeEvent(e);
    // A larger view shows lines that have neither numbers nor overlays yet. Both are only flagged
    // here and made on the next UI update.
    FNumberedFirst = -1;
    FOverlaysDirty = true;
}
