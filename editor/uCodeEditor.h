#pragma once
// TCodeEditor: the one text editor of the IDE (module tabs, the history
// views, the tag editor, the code-template option page). On top of the
// syntax memo it holds:
//
// - the fixed set-up of gutter, line numbers, line states, hints and caret,
//   and the mapping of the editor options, the per-file-type source settings
//   and the colour scheme onto the memo;
// - the IDE's mark numbering: 90 + n user bookmark n, 998 the debugger's
//   execution point, 999 a highlighted line, 1000 + i find-in-files hits,
//   100000 + n syntax-error marks, 200000 + b breakpoints, 300000 + n
//   places; MarkKindOf names the kind of an id, the one place that knows
//   the ranges;
// - user bookmarks kept in the settings tree per file;
// - each file's text coding, with a ".bom" marker beside files stored as
//   UTF-8 without a byte-order mark;
// - code browsing (Ctrl+hover underlines identifiers, Ctrl+click raises
//   OnCodeBrowse), the status bar texts, small text scanners, and wrappers of
//   the shared search machinery.

#include "editor/SyntaxMemo.h"

#include <QHash>
#include <QPair>
#include <functional>

class TStatusPanels;
class TTemplatePopup;

// The settings of one source file type that the editor applies: the fields
// of a source-code settings set.
struct TSourceSettingsValues
{
    bool cbAutoIndentMode = true;
    bool cbOptimalFill = false;
    bool cbBackspaceUnindents = true;
    bool cbKeepTrailingBlanks = false;
    bool cbUseTabCharacter = false;
    bool cbSmartTab = false;
    QString BlockIndent = QStringLiteral("2");
    bool cbShowTabCharacter = false;
    bool cbShowSpaceCharacter = false;
    bool cbShowLineBreaks = false;
    QString TabStops = QStringLiteral("2");
    bool cbHighlightCurrentLine = true;
};

class TCodeEditor : public TSyntaxMemo
{
    Q_OBJECT
public:
    // Mark id ranges (MarkKindOf reads them).
    enum {
        BookmarkBase = 90,
        ExecutionPointId = 998,
        HighlightLineId = 999,
        SearchResultBase = 1000,
        ErrorMarkBase = 100000,
        BreakpointBase = 200000,
        // Marks from here on only keep a place (the Structure window's
        // jumps); they show nothing.
        PlaceMarkBase = 300000,
    };
    // The kind of mark an id stands for: every id outside the ranges above
    // is Other.
    static TMarkKind MarkKindOf(int id);
    // The id of user bookmark n (0..9).
    static constexpr int BookmarkId(int n) { return BookmarkBase + n; }

    // Gutter images.
    enum { ImageEnabledBreak = 14, ImageDisabledBreak = 15, ImageExecutionPoint = 16 };

    using TCodeBrowseEvent = std::function<void(TCodeEditor *sender, QPoint caretPos, const QString &identifier)>;

    explicit TCodeEditor(QWidget *owner = nullptr);
    ~TCodeEditor() override;

    // The remembered mouse position, reset by the hub to (-1, -1).
    QPoint MousePos = QPoint(-1, -1);
    // Name of the source-settings set last applied (empty at creation).
    QString SourceType() const { return FSourceType; }
    void SetSourceType(const QString &name) { FSourceType = name; }
    TTemplatePopup *GetTemplatePopup() const { return FTemplatePopup; }
    QString FileName() const { return FFileName; }

    // -- Set-up
    void SetupEditor();
    void ApplyEditorOptions();
    void ApplySourceSettings(const TSourceSettingsValues &settings);
    void ApplyColorScheme();
    void ApplyMarkColors();
    TSyntaxAnalyzer *GetSyntaxAnalyzer() const;
    void SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer);
    void ApplyDefaultEncoding();

    // -- Files (failures raise ESilentException with the reason)
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName);
    static int EncodingFromBomFile(const QString &fileName);
    TSyntaxMemoLines *GetLines() const { return Lines(); }
    // The settings-tree key of a file's bookmarks (the path as written).
    static QString BookmarkRegistryKey(const QString &fileName);
    void LoadBookmarks(const QString &key);
    void SaveBookmarks(const QString &key);
    void Print(const QString &title);

    // -- Marks
    int SetBookmarkAt(int n, int column, int line);
    void ToggleBookmark(int n, int column, int line);
    TMemoBookmark *FindBookmark(int id) const;
    void RemoveBookmark(int id);
    void RemoveBreakpointMark(int id);
    void HighlightLine(int position);
    void ClearHighlightLine();
    // The execution point and breakpoint marks take lines from 1, as the
    // debugger and the desktop file count them; a line below 1 is the
    // first, one past the end the last.
    void ShowExecutionPoint(int line);
    int AddSearchResultMark(int i, int offset);
    // An error mark under the token at a caret position; its message is the
    // hint of that token.
    int AddErrorMark(QPoint caretPos, const QString &message = QString());
    void ClearErrorMarks();
    const QList<int> &ErrorTokens() const { return FErrorTokens; }
    // The message of the error marked on a token; empty for none.
    QString ErrorMessageOfToken(int token) const;
    int AddBreakpointMark(int b, int line);
    void SetBreakpointMarkHandlers(int id, void *data, std::function<void(TMemoBookmark *)> deleted,
                                   std::function<void(TMemoBookmark *)> moved);
    void SetBreakpointMarkHint(int id, const QString &text);
    void MoveBreakpointMark(int id, int line);
    void SetBreakpointMarkEnabled(int id, bool enabled);
    void SetBreakpointMarkStyle(int id, bool enabledStyle);

    // -- Text scanning; positions are (column, line), both from 0
    void InsertLineAt(int line, const QString &text);
    QString GetTextBeforePos(QPoint pos) const;
    QString GetExpressionAtPos(QPoint pos, bool upToPos) const;
    QString GetIdentifierAtPos(QPoint pos, bool upToPos) const;
    QString GetFileNameAtPos(QPoint pos) const;
    QPair<QPoint, QPoint> GetSelectionRect() const;
    void ScrollCaretIntoView();

    // -- Search and navigation
    void ShowFind();
    void StartIncrementalSearch();
    void SearchText(const QString &text);
    void FindNext(bool forward);
    void ShowReplace();
    void GotoLineNumber();
    void FindMatchingBracket();

    // -- Status and events
    void UpdateStatusBar(TStatusPanels *bar);
    void DoEditorChange();
    void SetOnCodeBrowse(TCodeBrowseEvent handler) { FOnCodeBrowse = std::move(handler); }
    bool CodeBrowsing() const { return FCodeBrowsing; }
    int HoveredToken() const { return FHoveredToken; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void BookmarkSet(TMemoBookmark *mark, bool &accept);
    void BookmarkDeleted(TMemoBookmark *mark, bool &allow);
    void GetStyleEntry(int offset, QList<TStyleEntry> &entries, int &next);
    void CodeBrowseMove(Qt::KeyboardModifiers modifiers, QPoint point);
    bool CodeBrowseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    bool CanSyncEdit(const QString &word) const;
    bool IsBrowsable(int token) const;
    void GetGutterImage(int line, QList<TGutterObject> &objects);
    const TSyntaxStyle *NamedStyle(const QString &name) const;
    void ApplyStyleToMark(TMemoBookmark *mark, const QString &styleName);
    void ApplyLineBreakMode();
    int LineStartOffset(int line) const;
    // The offset where a line counted from 1 starts.
    int NumberedLineStartOffset(int line) const;

    QString FFileName;
    bool FCodeBrowsing = true;
    TMemoBookmark *FHighlightMark = nullptr;
    QList<int> FErrorTokens;
    QList<QString> FErrorMessages;
    int FHoveredToken = -1;
    TTemplatePopup *FTemplatePopup = nullptr;
    QString FSourceType;
    TCodeBrowseEvent FOnCodeBrowse;
    QHash<int, TSyntaxStyle> FCachedStyles;
};
