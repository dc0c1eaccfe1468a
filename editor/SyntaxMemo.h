#pragma once
// The syntax memo: the text editing control that TCodeEditor builds on. It
// is QScintilla plus what the IDE expects of its editor platform:
//
// - marks (bookmarks) with ids, anchored at character offsets so that they
//   follow edits, each with its own look, hint, data and handlers;
// - the token list of the syntax analyzer (TSyntaxLexer);
// - a gutter of four bands: marks, line numbers (every line or sparse),
//   line states (new, modified, saved) and fold buttons;
// - search marks, incremental search, synchronized editing, the code
//   template popup, and the switch between plain and HTML hint windows;
// - option sets (block, undo, tab, caret behaviour) and numbered commands.
//
// Positions: "character offsets" count UTF-16 code units of the text as it
// is (line breaks included); a caret position is (column, line), both from
// 0, the column counted in characters. Scintilla's own byte positions stay
// inside this layer.

#include "editor/SyntKeyMapping.h"
#include "editor/SyntaxAnalyzer.h"

#include <Qsci/qsciscintilla.h>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class TSyntaxMemo;
class TSyntaxLexer;
class TSyntaxParser;
class TSyntaxMemoLines;
class TSyntaxTextSource;
class TSyncEditing;
class TTemplatePopup;
class TSyntHintWindow;
struct TSyntaxToken;

// ---------------------------------------------------------------------------
// Marks

// What a mark stands for. The memo gives the kind no meaning; the editor
// that sets the mark names it from the mark's id (TCodeEditor::MarkKindOf).
enum class TMarkKind {
    Other,
    UserBookmark,
    ExecutionPoint,
    HighlightLine,
    SearchHit,
    Error,
    Breakpoint,
    Place,
};

class TMemoBookmark
{
public:
    int Id = 0;
    TMarkKind Kind = TMarkKind::Other;
    QString Hint;
    int ImageIndex = -1;        // image of the gutter image list, -1: none
    int Band = 0;               // gutter band that shows the image: 0, or 3 (the fold band)
    QColor ForeColor;           // text colour of the line; invalid: unchanged
    QColor BgColor;             // background of the line; invalid: unchanged
    QMenu *PopupMenu = nullptr; // shown on a right click on the mark (not owned)
    void *Data = nullptr;
    // Called after an edit moved the mark, and when the mark is destroyed.
    std::function<void(TMemoBookmark *)> OnChanged;
    std::function<void(TMemoBookmark *)> OnDeleted;

    TSyntaxMemo *Memo() const { return FMemo; }
    int Position() const;          // character offset
    int Line() const;              // from 0
    void SetPosition(int charOffset);
    // Re-applies the look after a change of the fields above.
    void Update();

private:
    friend class TSyntaxMemo;
    TSyntaxMemo *FMemo = nullptr;
    int FPos = 0;  // Scintilla position
};

// ---------------------------------------------------------------------------
// Settings objects

struct TGutterBand
{
    int Width = 0;
    QColor Color;  // invalid: the gutter's colour
};

struct TMemoGutter
{
    QList<TGutterBand> Bands;
    bool AutoSize = true;
    QList<QPixmap> Images;      // the gutter image list
    QColor CollapsePenColor = QColor(0x99, 0x99, 0xCC);
    int ExpBtnBand = 3;
    int Width = 52;
    bool ShowSeparator = false;
    QImage ExpandButtons;       // two 8-pixel glyphs: minus at x 0..7, plus at x 8..15
    QColor Color = QColor(0xF4, 0xF4, 0xF4);
};

enum TNumberingStyle { lsDefault, lsSparse };

struct TMemoLineNumbers
{
    bool Visible = true;
    int Band = 1;
    bool AutoSize = true;
    TNumberingStyle NumberingStyle = lsDefault;
    int Margin = 2;
    Qt::Alignment Alignment = Qt::AlignRight;
    QFont Font;
    QColor FontColor = Qt::black;
    QColor UnderColor = Qt::black;  // colour of the short marks between numbers
};

enum TLineState { lsUnchanged = 0, lsModified = 1, lsNew = 2, lsSaved = 3 };

struct TLineStateDisplay
{
    int Band = 2;
    QColor SavedColor = QColor(0, 255, 0);
    QColor UnchangedColor;                  // invalid: nothing drawn
    QColor NewColor = QColor(255, 255, 0);
    QColor ModifiedColor = QColor(255, 255, 0);
};

struct TNonPrinted
{
    bool Visible = false;
    QChar TabChar = QChar(9);
    QChar SpaceChar = QChar(32);
    QChar LineBreakChar = QChar(13);
};

enum THintShow { shScroll = 1, shGutter = 2, shTokens = 4 };

struct THintProps
{
    int ShowHints = shScroll | shGutter | shTokens;
    QColor Color = QColor(0xFF, 0xFF, 0xC6);
};

// Memo options.
enum TMemoOption : quint32 {
    soOverwriteBlocks = 1u << 0,
    soPersistentBlocks = 1u << 1,
    soGroupUndo = 1u << 2,
    soDoubleClickLine = 1u << 3,
    soScrollLastLine = 1u << 4,
    soUndoAfterSave = 1u << 5,
    soHideSelection = 1u << 6,
    soAlwaysShowCaret = 1u << 7,
    soAutoIndentMode = 1u << 8,
    soOptimalFill = 1u << 9,
    soBackUnindent = 1u << 10,
    soKeepTrailingBlanks = 1u << 11,
    soKeepSearchMarks = 1u << 12,
};
using TMemoOptions = quint32;

enum TTabMode { tmTabChar, tmSpaces, tmSmartTab };

// Numbered memo commands used by the IDE.
enum TMemoCommand {
    smMatchBracket = 433,
    smGotoLine = 564,
    smFindAll = 603,
    smReplace = 610,
    smResetSearchMarks = 640,
    smNextSearchMark = 641,
    smPrevSearchMark = 642,
};

struct TSearchParams
{
    QString Text;
    bool MatchCase = false;
    bool WholeWords = false;
    bool RegExpr = false;
    // Only matches inside these character offsets count (-1: the whole
    // text).
    int RangeStart = -1;
    int RangeEnd = -1;
};

// What OnGetStyleEntry adds for a stretch of text: the style (colours, font
// style, wavy underline) is drawn over the analyzer's own.
struct TStyleEntry
{
    int Start = 0;  // character offsets
    int End = 0;
    TSyntaxStyle Style;
};

// A clickable object in the gutter (synchronized editing buttons).
struct TGutterObject
{
    int ImageIndex = -1;    // index in TSyntaxMemo::SyncImages
    QString Hint;
    std::function<void()> OnClick;
};

// Incremental search state flags given to OnIncSearchChange.
enum TIncSearchState { isStarted = 1, isStringChanged = 2, isStopped = 4 };

// ---------------------------------------------------------------------------

class TSyntaxMemo : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TSyntaxMemo(QWidget *parent = nullptr);
    ~TSyntaxMemo() override;

    // -- Text and positions
    int TextLength() const;                       // in characters
    // The text and its parts with every character of the document, NUL
    // included: QScintilla's own readers stop at the first NUL byte, and a
    // file saved from what they answer would lose everything after it.
    QString text() const;
    QString text(int line) const;                 // with its line break
    QString text(int start, int end) const;       // Scintilla positions
    // The whole text replaced, NULs kept, without undo history.
    void setText(const QString &text) override;
    int StrPosToPos(int charOffset) const;        // to a Scintilla position
    int PosToStrPos(int pos) const;
    QPoint StrPosToCaretPos(int charOffset) const;
    int CaretPosToStrPos(QPoint caret) const;
    QPoint CaretPos() const;
    void SetCaretPos(QPoint caret);
    int CaretStrPos() const;
    int TopLine() const;
    void SetTopLine(int line);
    int ScrollPosX() const;
    void SetScrollPosX(int x);
    QString LineText(int line) const;             // without its line break
    // The caret position under a point of the viewport, (-1,-1) outside text.
    QPoint MouseToCaret(QPoint point) const;
    // A number that changes with every change of the text; no two memos
    // and no two texts of one memo share one in a run, so work done for a
    // text can be kept under it.
    quint64 TextRevision() const { return FTextRevision; }
    // While set, edits do not raise OnChange (bulk rewrites).
    void SetChangeHandlingSuspended(bool suspended) { FChangesSuspended = suspended; }
    bool ChangeHandlingSuspended() const { return FChangesSuspended; }

    // The lines object (text coding, line breaks, loading and saving).
    TSyntaxMemoLines *Lines() const;
    TSyntaxTextSource *TextSource() const { return FTextSource; }
    void SetTextSource(TSyntaxTextSource *source);

    // -- Syntax analyzer and tokens
    TSyntaxAnalyzer *SyntaxAnalyzer() const { return FAnalyzer; }
    void SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer);
    TSyntaxLexer *SyntaxLexer() const { return FLexer; }
    // The parser with the token list of the current text; null without an analyzer.
    TSyntaxParser *Parser() const;
    // Index of the token at a character offset, -1 when none.
    int TokenIndexAt(int charOffset) const;
    // Re-reads the analyzer's styles (after a colour scheme change).
    void RefreshSyntaxStyles();

    // -- Marks
    const QList<TMemoBookmark *> &Bookmarks() const { return FBookmarks; }
    // Sets mark id at a character offset; an existing mark with that id is
    // moved. Returns the mark, or null when OnSetBookmark refused it.
    TMemoBookmark *SetBookmark(int id, int charOffset);
    // Frees a mark (unless OnDeleteBookmark refuses) and repaints.
    void DeleteBookmark(TMemoBookmark *mark);
    void UpdateBookmarks();

    // -- Gutter, line numbers, line states
    TMemoGutter Gutter;
    TMemoLineNumbers LineNumbers;
    TLineStateDisplay LineStateDisplay;
    QList<QPixmap> SyncImages;  // 0: create sync range, 1: remove sync range
    void UpdateGutter();
    // Folding on (the default) or off: off unfolds every range and leaves
    // band 3 to the marks that name it (a view that shows a text only, as
    // the history's).
    bool FoldingEnabled() const { return FFoldingEnabled; }
    void SetFoldingEnabled(bool enabled);
    int LineState(int line) const;
    void SetLineState(int line, int state);
    void ResetLineStates();   // every line unchanged
    void MarkLinesSaved();    // every changed line saved

    // -- Options
    TMemoOptions Options() const { return FOptions; }
    void SetOptions(TMemoOptions options);
    TTabMode TabMode() const { return FTabMode; }
    void SetTabMode(TTabMode mode);
    int BlockIndent() const { return FBlockIndent; }
    void SetBlockIndent(int indent) { FBlockIndent = indent > 0 ? indent : 2; }
    bool ReplaceMode() const { return overwriteMode(); }
    void SetReplaceMode(bool on) { setOverwriteMode(on); }
    int UndoLimit() const { return FUndoLimit; }
    void SetUndoLimit(int limit);
    bool ShowRightMargin() const { return FShowRightMargin; }
    void SetShowRightMargin(bool show);
    int RightMargin() const { return FRightMargin; }
    void SetRightMargin(int column);
    QColor RightMarginColor() const { return FRightMarginColor; }
    void SetRightMarginColor(const QColor &color);
    TNonPrinted NonPrinted() const { return FNonPrinted; }
    void SetNonPrinted(const TNonPrinted &np);
    QString TabList() const { return FTabList; }
    void SetTabList(const QString &stops);
    void SetCaretWidth(int width);
    void SetCurrentLineHighlight(bool on);
    // Applies the analyzer's special styles (selection, caret line, search
    // marks, folded text) after the analyzer or its colours changed.
    void ApplySpecialStyles();
    // Called after the text was written to a file.
    void AfterSave();
    // Makes the text the given one by replacing only what lies between
    // their common beginning and end, as one undo step: the caret, the
    // view and the marks outside the change stay where they were.
    void ChangeText(const QString &text);
    // Forgets every step Undo and Redo could take: what the text is now is
    // where undoing stops. A text changed since it was saved stays
    // modified (IsModified) until it is saved or loaded again.
    void ForgetUndoHistory();
    // Changed since the last save or load: the control's own flag, or a
    // change whose history was forgotten.
    bool IsModified() const { return isModified() || FModifiedBeyondHistory; }

    // -- Search marks and incremental search
    TSearchParams SearchParams;
    const QList<QPair<int, int>> &SearchMarks() const { return FSearchMarks; }
    int FindAll(const TSearchParams &params);   // marks every match; returns their number
    void ResetSearchMarks();
    bool GotoSearchMark(bool forward);
    // The first mark that starts at or after a character offset, wrapping to
    // the first mark; -1 without marks.
    int SearchMarkFrom(int charOffset) const;
    // Selects a mark as the current match: drawn apart from the others and
    // scrolled towards the middle of the view.
    void SelectSearchMark(int index);
    // The index of the current match; -1 for none.
    int CurrentSearchMark() const { return FCurrentSearchMark; }
    // Brings a range into view; a line outside the middle half of the view
    // is scrolled to the middle.
    void ScrollRangeToMiddle(int charStart, int charEnd);
    void IncSearchStart();
    void IncSearchStop();
    bool IncSearchActive() const { return FIncSearch; }
    QString IncSearchString() const { return FIncSearchString; }
    void SetIncSearchString(const QString &text);
    bool IncSearchFind(bool forward, bool fromNext);
    // Runs a numbered command; false when it is unknown.
    bool ExecCommand(int command);

    // -- Key mapping
    // The mapping whose keystrokes run the editing commands. It is shared,
    // not copied, so a change to it applies at once; the editor control's
    // own key bindings are off while one is set. Null: the editor
    // control's built-in keys.
    void SetKeyMapping(std::shared_ptr<const TSyntKeyMapping> mapping);
    std::shared_ptr<const TSyntKeyMapping> KeyMapping() const { return FKeyMapping; }
    // Runs a command of a key mapping (an editor control command or a
    // numbered memo command); false when it is unknown.
    bool ExecKeyCommand(int command);

    // -- Synchronized editing, templates, hints
    TSyncEditing *SyncEditing() const { return FSyncEditing.get(); }
    TTemplatePopup *TemplatePopup() const { return FTemplatePopup; }
    void SetTemplatePopup(TTemplatePopup *popup);  // binds (or with null unbinds) the popup
    THintProps HintProps;
    TSyntHintWindow *HintWindow() const { return FHintWindow; }
    void UsePlainHintWindow();
    void UseHTMLHintWindow();
    void HideHint();
    // The hint of the token at the caret (what hovering it shows).
    void ShowHintAtCaret();
    using THintWindowFactory = std::function<TSyntHintWindow *(TSyntaxMemo *memo)>;
    // The HTML hint window class of the IDE; without one, HTML hints are
    // shown in a plain window.
    static void SetHTMLHintWindowFactory(THintWindowFactory factory);

    // -- Events
    std::function<void()> OnCaretPosChanged;
    std::function<void()> OnChange;
    std::function<void(TMemoBookmark *mark, bool &accept)> OnSetBookmark;
    std::function<void(TMemoBookmark *mark, bool &allow)> OnDeleteBookmark;
    // Asked for a character offset while overlays are drawn: append entries,
    // set next to the next offset worth asking (-1: nothing more).
    std::function<void(int offset, QList<TStyleEntry> &entries, int &next)> OnGetStyleEntry;
    std::function<void()> OnExit;
    std::function<bool(const QString &word)> OnCanSyncEdit;
    std::function<void(int line, QList<TGutterObject> &objects)> OnGetGutterImage;
    std::function<bool(QChar c)> OnCheckChar;     // word characters
    // Mouse events; a handler returns true to end the memo's own handling.
    std::function<void(Qt::KeyboardModifiers, QPoint)> OnMouseMove;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    std::function<bool(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> OnMouseDown;
    std::function<bool(QKeyEvent *)> OnKeyDown;
    std::function<void(int tokenIndex, QString &hint)> OnTokenHint;
    std::function<void(int state)> OnIncSearchChange;
    std::function<void()> OnIncSearchWrapped;
    std::function<void(TMemoBookmark *mark, QPoint globalPos)> OnGutterPopup;
    std::function<void(QObject *sender, const QString &fileName, QPoint pos, const QString &link)> OnHelpInsightLink;

    // Repaints the overlays (style entries, brace pair, sync words).
    void InvalidateOverlays();
    bool IsWordChar(QChar c) const;
    // The word around a character offset (word characters of OnCheckChar).
    QString WordAt(int charOffset, int *start = nullptr, int *end = nullptr) const;

    // Indicator numbers used by the memo.
    enum {
        IndOverlayFore = 8,
        IndOverlayBack,
        IndOverlayUnderline,
        IndOverlaySquiggle,
        IndBraceFore,
        IndBraceBack,
        IndSearchFore,
        IndSearchBack,
        IndIncSearch,
        IndSearchCurrent,
        IndMarkFore,
        IndSyncRange,
        IndSyncActive,
        IndSyncInactive,
    };

signals:
    // The memo is being destroyed: whatever watches its events (the popups)
    // lets go now, while it is still a memo.
    void Destroying();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    friend class TMemoBookmark;
    friend class TSyntaxMemoLines;
    friend class TSyncEditing;
    friend class TSyntaxLexer;
    void OnModified(int position, int modificationType, const char *text, int length,
                    int linesAdded, int line);
    void OnUpdateUI(int updated);
    void OnMarginClick(int position, int modifiers, int margin);
    void OnDwellStart(int position, int x, int y);
    void OnDwellEnd(int position, int x, int y);
    void UpdateLineNumberTexts();
    // Width of the line-number band for a text of lineCount lines, and
    // giving the band the width of the present text.
    int LineNumberBandWidth(int lineCount) const;
    void UpdateLineNumberWidth();
    void UpdateMarkVisuals();
    void UpdateOverlays();
    void UpdateSyncButtons();
    void UpdateFoldGlyphs();
    void UpdateCaretLine();
    void DefineImageMarker(int marker, const QImage &image);
    void SetStateMarker(int line);
    // The marker that shows a line's state (-1 none).
    int StateMarkerOf(int line) const;
    // Shows the states of the lines from first to last: at once for a few
    // lines, else (a whole text replaced, every line saved) only for the
    // lines on screen, the rest as they come into view.
    void ShowLineStates(int first, int last);
    // Brings the state markers of the lines on screen up to date.
    void ShowPendingLineStates();
    int MarkerFor(const QString &key, std::function<void(int)> define);
    void ShowHint(const QRect &rect, const QString &text);
    // The hint of the token at the text position close (a Scintilla
    // position, none when negative), placed below it; x and y the point it
    // was asked for.
    void ShowTokenHint(int close, int x, int y);
    // Whether a hint may come up now: the memo's window is in front (no
    // dialog, menu or other window of the program took the user since the
    // mouse came to rest).
    bool HintWelcome() const;
    bool HandleSmartTab();
    void StripTrailingBlanks(int line);
    void ApplyTabWidth();
    // Moves the marks over an edit; returns the marks that moved.
    QList<TMemoBookmark *> AdjustBookmarks(int pos, int length, bool inserted);
    QList<TMemoBookmark *> MarksOfDeletedLines(int pos, int length) const;
    void UpdateLineStates(int line, int linesAdded);
    // Key handling: edits are heard of before they happen (see BeginCapture).
    void HandleKey(QKeyEvent *e);
    void CapturedScintilla(const std::function<void()> &run);
    void BeginCapture();
    void EndCapture();
    void ApplyTextChange(int position, int length, bool inserted, int linesAdded);
    void FinishCapturedEdit();

    TSyntaxAnalyzer *FAnalyzer = nullptr;
    TSyntaxLexer *FLexer = nullptr;
    TSyntaxTextSource *FTextSource = nullptr;
    std::unique_ptr<TSyntaxMemoLines> FLines;
    QList<TMemoBookmark *> FBookmarks;
    std::vector<uchar> FLineStates;
    // Lines whose state markers may not show their state yet (-1: none).
    int FStatesPendingFrom = -1, FStatesPendingTo = -1;
    TMemoOptions FOptions = 0;
    TTabMode FTabMode = tmSpaces;
    int FBlockIndent = 2;
    int FUndoLimit = 32767;
    // The text was changed since its save point when its history was
    // forgotten (which moves the control's save point to the text as it is).
    bool FModifiedBeyondHistory = false;
    bool FShowRightMargin = false;
    int FRightMargin = 80;
    QColor FRightMarginColor = QColor(192, 192, 192);
    TNonPrinted FNonPrinted;
    QString FTabList;
    QList<QPair<int, int>> FSearchMarks;
    int FCurrentSearchMark = -1;
    bool FIncSearch = false;
    std::shared_ptr<const TSyntKeyMapping> FKeyMapping;
    // Keys of a keystroke begun but not yet completed.
    TSyntKeyStroke FPendingKeys;
    // The editor control's handling of a key, through the key mapping when
    // one is set.
    void baseKeyPress(QKeyEvent *e);
    QString FIncSearchString;
    int FIncSearchStart = 0;
    std::unique_ptr<TSyncEditing> FSyncEditing;
    TTemplatePopup *FTemplatePopup = nullptr;
    TSyntHintWindow *FHintWindow = nullptr;
    bool FChangesSuspended = false;
    quint64 FTextRevision = 0;
    bool FCurrentLineHighlight = false;
    bool FMarksDirty = false;
    bool FOverlaysDirty = false;
    bool FInModification = false;
    int FLastCaretLine = -1;
    int FNumberedFirst = -1, FNumberedLast = -1;
    // The measured width of the widest number of FMeasuredDigits digits.
    mutable int FMeasuredDigits = -1;
    mutable int FMeasuredDigitsWidth = 0;
    QHash<QString, int> FMarkers;   // look -> marker number
    int FNextMarker = 0;
    unsigned FFoldBandMarkers = 0;  // marker numbers of the images of marks in band 3
    bool FFoldingEnabled = true;
    // The markers each band shows: band 0 the marks' looks, band 3 the
    // fold buttons (while folding is on) and the looks of marks in band 3.
    void UpdateMarginMasks();
    int FHintLine = -1;
    QList<TGutterObject> FGutterObjects;  // of the line under the last sync button query
    QHash<int, TGutterObject> FSyncButtons;  // line -> button shown there
    QList<TMemoBookmark *> FPendingDoomed;   // marks whose line a running deletion removes
    int FPendingDeleteChars = 0;             // characters of that deletion
    // Edits made while a key is handled, completed once it is.
    struct TCapturedEdit
    {
        int Position = 0;
        int Length = 0;
        bool Inserted = false;
        int LinesBefore = 0;
    };
    int FCapturing = 0;
    TCapturedEdit FCaptured;     // the edit under way, handled when it is done
    int FCapturedCount = 0;      // edits handled while the key was
    bool FCapturedLines = false; // ... and whether lines came or went
    bool FLoading = false;  // a whole text is being loaded: line states are reset after it
};
