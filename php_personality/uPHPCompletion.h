#pragma once
// TPHPCompletionPopups: the completion list and the parameter hint of the
// PHP code editor, filled from code insight.
//
// The completion list offers, after "$obj->" or "Class::", the members of
// what the expression names; after a plain word, the members of "$this"
// (inserted with "$this->" in front) and then the identifiers in scope.
// Methods of classes derived from the component library's base class
// "Object" also give property entries made from their getter and setter
// names (getCaption and setCaption give one "Caption"). Choosing a
// function can add "()" and open the parameter hint. 500 ms after the
// selection settles, the Help Insight page of the selected entry shows in
// the list's tool hint.
//
// The list is asked of the model of the text as it is: when the file was
// changed since its last parse, it is parsed first (the wait is bounded).
//
// While the debugger's Watch Properties dialog is open, the list completes
// its expression box instead (TWatchPropertiesLink of the hub); the dialog
// opens, narrows, closes and steers the list through the hub
// (TCompletionListLink), with the code insight context of the editor the
// list last served.

#include "php_personality/uPHPPersonalityElements.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class TAutoCompletePopup;
class TCodeEditor;
class TElementInfo;
class TIDEIntf;
class TParamCompletionPopup;
class TStringList;

class TPHPCompletionPopups : public QObject, public TCompletionPopups, public TCompletionListLink
{
    Q_OBJECT
public:
    explicit TPHPCompletionPopups(TPHPPersonality *personality);
    ~TPHPCompletionPopups() override;

    TAutoCompletePopup *acPopup;
    TParamCompletionPopup *paramcompletion;
    QTimer *tmPopupHint;
    bool FAutoParent = false;

    // ---- TCompletionPopups
    void Attach(TCodeEditor *editor) override;
    void ApplyOptions() override;

    // ---- TCompletionListLink (the Watch Properties dialog)
    bool IsShowing() const override;
    bool OpenForWatch() override;
    void UpdateList() override;
    void CloseList(bool accept) override;
    void PassKey(int key) override;

    // ---- The popups' events
    void acPopupGetAutoCompleteList(TAutoCompletePopup *sender, QPoint caret, TStringList &list,
                                    QStringList &display);
    void acPopupCheckChar(QChar c, bool &isWord);
    void acPopupBeforeComplete(QString &item);
    void acPopupAfterComplete(const QString &item);
    void acPopupChange();
    void acPopupShow();
    void acPopupCloseUp(bool &accept);
    void acPopupGetFilterString(QString &filter, bool &accept);
    void acPopupAdjustPopupPos(const QRect &aroundRect, QRect &popupRect);
    void tmPopupHintTimer();
    void paramcompletionGetParams(TParamCompletionPopup *sender, const QString &funcName, QPoint caret);

    // Member and identifier completion for the caret of an editor.
    void GetMemberCompletion(TCodeEditor *editor, TStringList &list, const QString &expression);
    void GetIdentifierCompletion(TCodeEditor *editor, TStringList &list, const QString &expression);

    // ---- The rules, without popups
    // Adds the display lines and inserted texts of code insight's entries;
    // entries below thisCount came from the "$this->" list. inherits
    // answers whether an element's class derives from "Object".
    static void AddEntries(const TStringList &work, int thisCount,
                           const std::function<bool(TElementInfo *)> &inherits, TStringList &list,
                           QStringList &display);
    // The property a getter, setter, reader or writer name stands for ("" for
    // none): getCaption() gives Caption, getjsOnClick gives OnClick.
    static QString PropertyName(const QString &entry);
    // The popup delay of the "Delay" option: 1 ms for 0, (d + 1) * 200 ms
    // otherwise.
    static int PopupDelay(int delayOption);
    // The lines of the parameter hint from code insight's answers.
    static QStringList ParameterLines(const QStringList &hints);

    // The parentheses put after an accepted method: a "(" typed right
    // after them (the caret between them, nothing else changed) is
    // stepped over instead of written again, and so is a ")" typed then.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWatchPropertiesLink *WatchDialog() const;
    QPointer<TCodeEditor> FParenEditor;
    QPoint FParenCaret;
    quint64 FParenRevision = 0;

    TPHPPersonality *FPersonality;
    QPointer<TCodeEditor> FEditor;
    QPointer<TIDEIntf> FHub;
};
