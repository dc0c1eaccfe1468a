#pragma once
// The search bar at the bottom of each edit window. It searches the code
// editor it is attached to for the text in its box: every match is marked
// first, then Search down and Search up step through the marks, searching
// again only when the text changed. Enter searches afresh and keeps the text
// in the history ("HistoryLists"/"Search" of the IDE's settings, most recent
// first) and makes the match from the caret current, as typing does; the
// Search Again command steps on from the box. Typing searches at once: the matches are marked and the first one
// from where the caret stood when the box took the focus becomes current;
// F3 and Shift+F3 step on from the box. The bar itself does not search: it
// sets the text and options of the shared find parameters and calls the
// editor.
//
// When the options panel is too narrow for a check box, the box is hidden
// and its twin in the drop-down menu shows instead.

#include "shell/hub/uEditWindowIntf.h"

#include <QFrame>
#include <QPointer>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TCodeEditor;

class TSearchFrame : public QFrame, public TSearchBarIntf
{
    Q_OBJECT
public:
    explicit TSearchFrame(QWidget *owner = nullptr);

    // ---- Controls
    QWidget *Panel1;
    QComboBox *cbSearchText;
    QToolButton *tbDown, *tbUp, *tbRestart;
    QWidget *pnOptions;
    QCheckBox *cbCaseSensitive, *cbWholeWords, *cbRegularExpression, *cbSearchSelection;
    QWidget *Panel3;
    QLabel *imWrap, *lbWrappedAround, *lbMatchesFound;
    QToolButton *tbDropDown;
    QMenu *pmArrow;
    QToolButton *btnClose;
    // The popup twins of the four options.
    QAction *PopupCaseSensitiveCommand, *PopupWholeWordsCommand, *PopupRegularExpressionCommand,
        *PopupSearchSelectionCommand;

    // ---- TSearchBarIntf
    void SetEditor(TCodeEditor *editor) override;
    void SetSearchText(const QString &text) override;
    void SetSearchSelection(bool selectionOnly) override;
    void HideMatchesFound() override;
    void HideWrappedAround() override;
    void ShowWrappedAround() override;
    void IncrementalSearchChanged(const QString &text) override;
    void FocusSearchText() override;
    bool HasSearchFocus() const override;
    void SearchAgain() override;

    TCodeEditor *Editor() const;
    void UpdateMatchesFound();
    void ApplySearchOptions();
    void Search();
    // The settings key and value of the history.
    static QString HistoryKey();

    void tbDownClick();
    void tbUpClick();
    void tbRestartClick();
    void cbSearchTextEnter();
    // The box's text as the user types it: every match marked, the first
    // from the starting point selected; the history is left alone.
    void SearchAsTyped();
    // Fits the options into the panel's width.
    void pnOptionsResize();
    // Hides the options while the editor runs its incremental search.
    void UpdateOptionActions();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void step(bool forward);
    // Makes the first match from where the search started current (the
    // caret when the box took the focus).
    void selectFromStart();
    QPointer<TCodeEditor> FEditor;
    QList<QCheckBox *> FOptionBoxes;
    QList<QAction *> FPopupTwins;
    // The selection searched by "Search selection" (character offsets).
    int FRangeStart = -1;
    int FRangeEnd = -1;
    // Where typing in the box searches from (character offset); -1 until
    // the box takes the focus.
    int FTypingStart = -1;
};
