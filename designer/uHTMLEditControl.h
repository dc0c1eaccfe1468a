#pragma once
// THTMLEditControl: the WYSIWYG editing control of the HTML designer. It is
// a web page in editing mode (the document's design mode and the browser's
// editing commands) shown in one of the IDE's browsers, so the web engine
// loads with the first designer, never at start-up.
//
// The document is served to the page by the "tsedit" scheme: the page's
// own address is that of its file's folder, so pictures and style sheets
// beside the file load by their relative addresses (never from outside that
// folder). Our editing script runs in the page and reports back through the
// web channel bridge: the page is ready, the document changed, the
// selection moved (with the state of the formatting commands at the caret).
//
// The engine answers asynchronously. The queries the designer's users call
// are synchronous: each runs a function of our editing script and waits for
// its answer. A slow page is not a dead one: the wait goes on while the
// process that runs the page lives, up to a long limit (the patience), with
// the busy cursor after a short while; the user's keys and clicks are held
// meanwhile (delivered once the answer is there), so no command of theirs
// runs in the middle of a read. It ends at once when that process ends.
// Each call reports whether it got its answer (LastAnswer, LastFailure):
// a caller never takes a stand-in for an answer the page did not give.
// The toolbar reads the command states the page last reported instead, so
// updating it never waits.
//
// Our editing aids (tag glyphs, the display of zero-width borders, the
// grid) are style rules and marks of our script that the document source
// (DocumentSource) leaves out; elements are addressed by handles that our
// script keeps beside the document, never by attributes written into it.

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QImage;
class QMenu;
class QSize;

// Each call to the page and its answer, each report of the page and when it
// was handled, and the designer's steps that follow them, with times in
// milliseconds (HTMLEditLogTime); off unless asked for with
// QT_LOGGING_RULES="tessaly.htmledit.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcHTMLEdit)
qint64 HTMLEditLogTime();
class TWebBrowser;
class THTMLEditBridge;

// A handle of one element of the document (0: none). Handles stay valid
// until the document is loaded again.
using THTMLElement = int;

// An element of the document with its tag name (as TagName gives it) and
// its id (empty for none).
struct THTMLNamedElement
{
    THTMLElement Element = 0;
    QString TagName;
    QString Id;
};

// What the page last reported about the caret's formatting.
struct THTMLCommandState
{
    // Command name ("bold", "insertOrderedList", ...) -> enabled / state.
    QHash<QString, bool> Enabled;
    QHash<QString, bool> State;
    // Command name -> value ("formatBlock", "fontName", "fontSize").
    QHash<QString, QString> Value;
    // 1 left, 2 center, 3 right, 4 justify, 0 none.
    int Alignment = 0;
    // The selected element's tag name (upper case), empty without one.
    QString SelectedTag;
    bool InTable = false;
    bool AbsolutePosition = false;
};

// The defaults of a table made by InsertTable.
struct THTMLTableDefaults
{
    int Width = 300;
    bool WidthPercent = false;
    int Border = 1;
    int CellSpacing = 1;
    int CellPadding = 1;
};

// How the page answered the last call of the control.
enum class TPageAnswer {
    Answered,
    // There is no page to ask: no web engine, or the document is still
    // loading.
    NoPage,
    // The page did not answer within the patience; it may still carry the
    // call out later.
    NotAnswering,
    // The process that ran the page ended: it answers nothing more until a
    // document is loaded again.
    PageGone,
};

class THTMLEditControl : public QWidget
{
    Q_OBJECT
public:
    explicit THTMLEditControl(QWidget *parent = nullptr);
    ~THTMLEditControl() override;

    // How long a call waits for the page's answer while the page's process
    // lives (milliseconds); past it the page counts as not answering.
    static constexpr int AnswerPatience = 30000;
    // How long LoadDocument may take before WaitReady gives up.
    static constexpr int LoadTimeout = 30000;
    // A wait shows the busy cursor once it has taken this long.
    static constexpr int BusyCursorDelay = 300;
    // Once the page has been silent this long, a notice shows that the IDE
    // waits for it, with a way to stop waiting (TPageWaitNotice): stopping
    // is answered as the patience running out (NotAnswering).
    static constexpr int NoticeDelay = 2000;

    // The patience of this control's calls (AnswerPatience unless set).
    int Patience() const { return FPatience; }
    void SetPatience(int milliseconds) { FPatience = milliseconds; }
    // How the page answered the last call, and why there was no answer,
    // worded as the end of a sentence ("the editing page has not answered
    // for 30 seconds"); empty when it answered.
    TPageAnswer LastAnswer() const { return FLastAnswer; }
    QString LastFailure() const;
    // How many calls went without an answer so far: a caller that makes
    // several reads compares it before and after them.
    int UnansweredCalls() const { return FUnanswered; }

    // ---- Document
    // Loads html as the document; baseFolder is the folder its relative
    // addresses are read from (empty: none). The control is busy until the
    // page reports itself ready; the modified state is cleared.
    void LoadDocument(const QString &html, const QString &baseFolder);
    QString BaseFolder() const { return FBaseFolder; }
    void SetBaseFolder(const QString &folder);
    // Whether the page is still loading the document.
    bool Busy() const;
    // Waits until the page is ready, at most timeoutMs, and no longer than
    // the page's process lives; false when it is not ready.
    bool WaitReady(int timeoutMs = LoadTimeout);
    // Whether the engine could be loaded at all.
    bool HasEngine() const;
    // The document as source text (lower-case names, quoted attributes,
    // empty elements terminated), without our editing aids; none when the
    // page did not answer.
    std::optional<QString> DocumentSource();
    // The same, of the document as it was loaded (before any edit).
    std::optional<QString> OriginalSource();
    // Whether the document changed since it was loaded or last marked
    // unmodified, as far as the page's change reports have come in. They
    // come after the change: a change made just now (typed, or made by a
    // call) may not be reported yet.
    bool IsModified() const { return FModified; }
    void SetModified(bool modified);
    // Asks the page whether its document changed (every change made before
    // counts, reported or not); none when it did not answer. IsModified
    // follows the answer.
    std::optional<bool> ReadModified();

    // ---- Design mode
    // Browse mode: the page is shown as it is, not editable.
    bool BrowseMode() const { return FBrowseMode; }
    void SetBrowseMode(bool browse);

    // ---- Editing commands (the browser's editing commands by name)
    // The commands and the other edits below answer whether the page did
    // them; false also when it did not answer (LastAnswer tells which).
    bool ExecCommand(const QString &command, const QString &value = QString());
    // The last reported state of the caret's formatting.
    const THTMLCommandState &CommandState() const { return FState; }
    bool CanExecute(const QString &command) const;
    bool IsCommandOn(const QString &command) const;
    QString CommandValue(const QString &command) const;
    // Asks the page for the state now; false without answer.
    bool RefreshCommandState();
    // The block formats the style list offers ("Normal", "Heading 1", ...),
    // and their tags.
    static QStringList BlockFormatNames();
    static QString BlockFormatTag(const QString &name);
    bool SetBlockFormat(const QString &name);

    // Clipboard and selection.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanDelete() const;
    bool Cut();
    bool Copy();
    bool Paste();
    bool DeleteSelection();
    bool SelectAll();
    // Puts the caret at the end of the body (or of the element).
    bool PlaceCaretAtEnd(THTMLElement element = 0);
    // Types text at the caret as the user would (one edit step).
    bool InsertText(const QString &text);
    // Selects the first occurrence of text inside the body's text.
    bool SelectText(const QString &text);

    // ---- Elements
    // The queries below answer an empty value without an answer as well;
    // LastAnswer tells it apart.
    THTMLElement SelectedElement();
    // Every element of the document in document order with its tag name
    // and id, read in one query; none when the page did not answer.
    std::optional<QList<THTMLNamedElement>> NamedElements();
    // The elements of a tag name (any case; "php" finds the component tags).
    QList<THTMLElement> ElementsByTagName(const QString &tagName);
    THTMLElement ElementById(const QString &id);
    // Upper case, as the browser reports it; a component tag reads "PHP".
    QString TagName(THTMLElement element);
    QString Id(THTMLElement element);
    QString OuterHTML(THTMLElement element);
    bool SetOuterHTML(THTMLElement element, const QString &html);
    QString InnerHTML(THTMLElement element);
    bool SetInnerHTML(THTMLElement element, const QString &html);
    // The attribute's value; none when the element lacks it.
    std::optional<QString> Attribute(THTMLElement element, const QString &name);
    bool SetAttribute(THTMLElement element, const QString &name, const QString &value);
    bool RemoveAttribute(THTMLElement element, const QString &name);
    QString StyleText(THTMLElement element);
    bool SetStyleText(THTMLElement element, const QString &css);
    // Selects the element as a whole (a control selection).
    bool SelectElement(THTMLElement element);
    // Inserts a new element at the caret (attributes as source text, for
    // example "type=\"text\""), selects it and answers it.
    THTMLElement InsertElement(const QString &tagName, const QString &attributes = QString(),
                               const QString &innerHTML = QString());
    // Appends a new child element (for example an option of a list).
    THTMLElement AppendChild(THTMLElement parent, const QString &tagName, const QString &innerHTML = QString());
    // The class selectors of the document's style sheets ("header" for a
    // rule ".header"), in sheet and rule order.
    QStringList StyleSheetClassNames();

    // ---- Tables
    void SetNewTableDefaults(const THTMLTableDefaults &defaults) { FTableDefaults = defaults; }
    // Inserts a table of rows x columns at the caret with the new-table
    // defaults, selects it and answers it.
    THTMLElement InsertTable(int rows, int columns);
    int TableRows(THTMLElement table);
    int TableColumns(THTMLElement table);
    // Adds or removes rows and cells at the end; the content of the rows
    // and cells kept is kept.
    bool ResizeTable(THTMLElement table, int rows, int columns);
    // Row, cell and column operations at the caret.
    bool InsertRow(bool above);
    bool DeleteRow();
    bool MoveRow(bool up);
    bool InsertCell();
    bool DeleteCell();
    bool InsertColumn(bool left);
    bool DeleteColumn();

    // ---- Editing aids (never part of the document source)
    bool ShowTagGlyphs() const { return FTagGlyphs; }
    void SetShowTagGlyphs(bool show);
    bool ShowZeroBorders() const { return FZeroBorders; }
    void SetShowZeroBorders(bool show);
    bool ShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool show);
    int GridX() const { return FGridX; }
    int GridY() const { return FGridY; }
    void SetGrid(int x, int y);
    bool SnapToGrid() const { return FSnapToGrid; }
    // Sizing a component tag by its handle follows the grid when set.
    void SetSnapToGrid(bool snap);
    // Toggles absolute positioning of the selected element.
    bool ToggleAbsolutePosition();
    // Puts the aids back after the page changed by itself.
    void RefreshBehaviors();

    // ---- Undo of the page's own edits
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    // Inserts markup at the caret, in place of the selection, as one edit
    // the page's Undo takes back.
    bool InsertHTML(const QString &html);
    // The selection as markup (the document source's way of writing it)
    // and as text; none when the page did not answer.
    struct TFragment
    {
        QString Html;
        QString Text;
    };
    std::optional<TFragment> SelectionFragment();

    // ---- Component tags ("<class:php id=Name>" elements of a template)
    // Their ids in document order; none when the page did not answer.
    std::optional<QStringList> PHPIds();
    // The picture drawn in the tag of that id (ids compare without regard
    // to case), stretched over it, with the size the tag takes when it
    // sets none; a tag whose picture is not resizable shows no size
    // handle. The page keeps it until the document is loaded again.
    void SetElementPicture(const QString &id, const QImage &picture, const QSize &size, bool resizable);
    void ClearElementPicture(const QString &id);

    // ---- The general query, for what the methods above do not cover: runs
    // the editing script's function with the arguments (passed as JSON, so
    // no text is ever spliced into the script) and waits for its answer.
    // ok (when given) tells whether the answer came (LastAnswer why not).
    QVariant Call(const QString &function, const QVariantList &args = {}, bool *ok = nullptr);

    // The menu a right click on the page (or the menu key) shows; none by
    // default, and then the page shows no menu at all.
    QMenu *ContextMenu() const;
    void SetContextMenu(QMenu *menu);

    // The browser (its page widget takes the keys).
    TWebBrowser *Browser() const { return FBrowser; }
    QWidget *PageWidget() const;

signals:
    // The document changed (typing, a command, an attribute set).
    void Changed();
    // The page reported the caret or the selection moved.
    void SelectionChanged();
    // The document is loaded and editable.
    void Ready();
    void MouseDown();
    void MouseUp();
    void KeyUp();
    // A component tag was double-clicked, sized by its handle (its new
    // size), or dragged to another place (element: its new element).
    void ElementDoubleClicked(THTMLElement element, const QString &id);
    void ElementResized(THTMLElement element, const QString &id, int width, int height);
    void ElementDragEnded(THTMLElement element, const QString &id);

private:
    friend class THTMLEditBridge;
    void ensureBrowser();
    void pageReady(int document);
    void pageChanged(int document, int changes);
    void noteChanges(int changes);
    void pageState(int document, const QVariantMap &state);
    void applyAids();
    // Emits a signal of a report of the document: at once outside nested
    // waits, else once the outermost has returned (while the document is
    // still the one reported on).
    void emitOutsideWaits(int document, std::function<void()> signal);
    void runAsync(const QString &function, const QVariantList &args);
    // A command's call, then the page's command state; LastAnswer stays
    // the command's.
    bool commandCall(const QString &function, const QVariantList &args = {});
    void noteAnswer(TPageAnswer answer);

    TWebBrowser *FBrowser = nullptr;
    THTMLEditBridge *FBridge = nullptr;
    QPointer<QMenu> FContextMenu;
    int FDocument = 0;
    int FReadyDocument = -1;
    QString FBaseFolder;
    bool FModified = false;
    // The page's count of changes of its document: the highest it reported,
    // and the one it had when the document was last marked unmodified.
    int FChangesSeen = 0;
    int FCleanChanges = 0;
    bool FBrowseMode = false;
    bool FTagGlyphs = false;
    bool FZeroBorders = true;
    bool FShowGrid = true;
    bool FSnapToGrid = false;
    int FGridX = 8;
    int FGridY = 8;
    THTMLTableDefaults FTableDefaults;
    THTMLCommandState FState;
    int FPatience = AnswerPatience;
    // How long the page had been silent when the user stopped waiting for
    // the last call (-1: the wait was not stopped by the user).
    int FSilentWhenStopped = -1;
    TPageAnswer FLastAnswer = TPageAnswer::Answered;
    struct TPageSilence;
    std::shared_ptr<TPageSilence> FSilence;
    int FUnanswered = 0;
};

// The "tsedit" scheme that serves the documents of the editing controls;
// registered by the main block before the application object exists (the
// engine takes its schemes when it loads).
void RegisterHTMLEditScheme();
