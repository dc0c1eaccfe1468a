#pragma once
// The two code-insight popups of a memo: the completion list
// (TAutoCompletePopup) and the parameter hint (TParamCompletionPopup), on a
// common base (TPopupControl) that attaches a popup to one memo at a time.
//
// Neither popup ever takes the focus from the memo: both are frameless
// tool windows shown without activation, and the keys that steer the
// completion list (arrows, page keys, Enter, Tab, Escape) are taken from
// the memo by an event filter while the list shows. Typing goes on in the
// memo and narrows the list to the entries that start with the word typed
// since the list opened.
//
// The completion list shows formatted display lines, two columns of styled
// text: in a display line "\sN\" switches to style N of Styles and "\t\"
// moves to the next column. Items holds the text inserted for each entry
// (with the entry's object), DisplayItems its display line, index for
// index. Next to the list a tool hint may show a description of the
// selected entry; the hint window comes from the factory the program
// registers (the IDE's HTML tool hint), else a plain text one.
//
// The lists open by themselves after a start expression is typed ("->" and
// "::" for the completion list, "(" for the parameter hint) once their
// delay has passed with the caret still there, and on the keys Ctrl+Space
// and Shift+Ctrl+Space.

#include "platform/StringList.h"

#include <QColor>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QTimer;
class TAutoCompletePopup;
class TPopupControl;
class TSyntaxMemo;

// One style of the formatted lines.
struct TPopupStyle {
    QString Name;
    bool Bold = false;
    bool Italic = false;
    QColor Color;  // invalid: the text colour
};

// A run of text of one style in one column of a formatted line.
struct TFormattedRun {
    int Column = 0;
    int Style = -1;  // -1: the plain style
    QString Text;
};
// Splits a formatted display line into its runs.
QList<TFormattedRun> ParseFormattedLine(const QString &line);
// The text of a formatted line without its tags (columns joined by a tab).
QString PlainFormattedText(const QString &line);

// The hint window beside a popup. This plain one shows the text of a
// formatted line; the IDE registers an HTML one (SetToolHintFactory).
class TPopupToolHint : public QFrame {
    Q_OBJECT
public:
    explicit TPopupToolHint(TPopupControl *popup, QWidget *owner = nullptr);

    TPopupControl *Popup() const { return FPopup; }
    // Shows the hint at a rectangle (global coordinates) with a text.
    virtual void ActivateHint(const QRect &rect, const QString &text);
    // The size the hint asks for (the popup places it with this size).
    virtual QSize HintSize(const QString &text) const;
    // Hides the hint and forgets its text.
    virtual void ReleaseHint();
    QString Caption() const { return FCaption; }

protected:
    QString FCaption;

private:
    TPopupControl *FPopup;
    QPointer<QLabel> FLabel;
};

class TPopupControl : public QObject {
    Q_OBJECT
public:
    using TToolHintFactory = std::function<TPopupToolHint *(TPopupControl *popup)>;
    // The tool hint class of the program (every popup made later uses it).
    static void SetToolHintFactory(TToolHintFactory factory);

    explicit TPopupControl(QObject *owner = nullptr);
    ~TPopupControl() override;

    TSyntaxMemo *Memo() const;
    // Attaches the popup to a memo (closing it when it shows elsewhere).
    void SetMemo(TSyntaxMemo *memo);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    // ms from the start expression to the popup.
    int Delay() const { return FDelay; }
    void SetDelay(int ms);
    // The window of the popup (made on first use).
    QFrame *Window();
    bool IsShowing() const;
    virtual void CloseUp(bool accept) = 0;
    // The tool hint (made through the registered factory on first use).
    TPopupToolHint *ToolHint();
    // Shows the tool hint with a text beside the popup, at its asked size.
    void ShowToolHint(const QString &text);
    void HideToolHint();
    // Where a tool hint of a size goes: right of the popup, or left of it
    // when it fits there and not on the right.
    QRect ToolHintRect(QSize size);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A key pressed in the memo; true when the popup took it.
    virtual bool MemoKey(class QKeyEvent *key) = 0;
    // A character typed into the memo (after it was inserted).
    virtual void CharAdded(QChar c) = 0;
    // The memo's text changed.
    virtual void TextChanged() {}
    virtual void CreateWindow(QFrame *window) = 0;
    // Whether a delayed opening still fits the caret.
    virtual void DelayElapsed() = 0;
    void StartDelay();
    void StopDelay();
    // Places the window below the caret's line, at x (memo viewport), on
    // the screen.
    void PlaceBelowCaret(int caretX, QSize size);
    QString TextBeforeCaret() const;

    QPointer<TSyntaxMemo> FMemo;
    QFrame *FWindow = nullptr;
    QTimer *FDelayTimer = nullptr;
    QPoint FDelayCaret;

private:
    void Detach();
    bool FEnabled = true;
    int FDelay = 1;
    TPopupToolHint *FToolHint = nullptr;
    QList<QMetaObject::Connection> FConnections;
};

class TAutoCompletePopup : public TPopupControl {
    Q_OBJECT
public:
    explicit TAutoCompletePopup(QObject *owner = nullptr);
    ~TAutoCompletePopup() override;

    // Texts to insert (with each entry's object) and their display lines.
    TStringList Items;
    QStringList DisplayItems;
    QList<TPopupStyle> Styles;
    // The popup opens by itself after one of these is typed.
    QStringList StartExpressions{QStringLiteral("::"), QStringLiteral("->")};
    int ItemHeight = 15;
    int Width = 300;
    int Height = 100;

    // Events (the sender is the popup).
    std::function<void(TAutoCompletePopup *, QPoint caret, TStringList &list, QStringList &display)>
        OnGetAutoCompleteList;
    std::function<void(TAutoCompletePopup *, QChar c, bool &isWord)> OnCheckChar;
    std::function<void(TAutoCompletePopup *, QString &item)> OnBeforeComplete;
    std::function<void(TAutoCompletePopup *, const QString &item)> OnAfterComplete;
    std::function<void(TAutoCompletePopup *)> OnChange;
    std::function<void(TAutoCompletePopup *)> OnShow;
    std::function<void(TAutoCompletePopup *, bool &accept)> OnCloseUp;
    std::function<void(TAutoCompletePopup *, QString &filter, bool &accept)> OnGetFilterString;
    std::function<void(const QRect &aroundRect, QRect &popupRect)> OnAdjustPopupPos;

    // Opens the list at the caret now; false when it has no entry.
    bool Execute();
    void CloseUp(bool accept) override;
    // Inserts the selected entry and closes the list.
    void Complete();
    // Narrows the open list again (the filter may come from elsewhere than
    // the memo, OnGetFilterString); closes it when nothing is left.
    void UpdateFilter() { Refilter(); }
    // The list of entries (made with the window), to pass keys to.
    QListWidget *ListWidget() const { return FList; }
    // The selected entry's index in Items, -1 without one.
    int SelectedIndex() const;
    void SelectIndex(int itemIndex);
    // The entries shown, as indexes into Items.
    const QList<int> &Shown() const { return FShown; }
    // The word typed since the list opened (what it is narrowed to).
    QString Filter() const { return FFilter; }
    bool IsWordChar(QChar c) const;

protected:
    bool MemoKey(QKeyEvent *key) override;
    void CharAdded(QChar c) override;
    void TextChanged() override;
    void CreateWindow(QFrame *window) override;
    void DelayElapsed() override;

private:
    void Refilter();
    void Fill();
    void MoveSelection(int delta);
    int WordStartBeforeCaret() const;

    QListWidget *FList = nullptr;
    QList<int> FShown;
    QString FFilter;
    int FStart = 0;  // character offset where the word being completed starts
    bool FCompleting = false;
};

class TParamCompletionPopup : public TPopupControl {
    Q_OBJECT
public:
    explicit TParamCompletionPopup(QObject *owner = nullptr);

    // The declarations offered (one per line), filled by OnGetParams.
    QStringList Params;
    QString Separator = QStringLiteral(",");
    QColor BackgroundColor = QColor(0xFF, 0xFF, 0xE1);

    // funcName: the expression the open bracket follows ("$a->b").
    std::function<void(TParamCompletionPopup *, const QString &funcName, QPoint caret)> OnGetParams;

    // Opens the hint for the call around the caret; false when there is none.
    bool Execute();
    void CloseUp(bool accept) override;
    // The index of the parameter the caret is in (0 for the first).
    int CurrentParameter() const { return FCurrent; }
    // The text the hint shows (lines of declarations).
    QString Text() const;

protected:
    bool MemoKey(QKeyEvent *key) override;
    void CharAdded(QChar c) override;
    void TextChanged() override;
    void CreateWindow(QFrame *window) override;
    void DelayElapsed() override;

private:
    // The open bracket of the call around the caret (a character offset),
    // -1 when the caret is in none.
    int OpenBracket() const;
    QString ExpressionBefore(int bracket) const;
    void Refresh();

    QLabel *FLabel = nullptr;
    int FBracket = -1;
    int FCurrent = 0;
};
