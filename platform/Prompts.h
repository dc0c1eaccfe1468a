#pragma once
// Every message box and question of the IDE goes through one prompt service.
// The default service shows a real dialog (QMessageBox, QInputDialog); a test
// installs a TPromptScript that answers the questions in order, without
// timers, and records what was asked.
//
// Prompts belong to the GUI thread. A call from another thread is carried
// over to the GUI thread and waits for the answer there; without a
// QApplication the default service logs the text and answers mrCancel
// (InputQuery: false).

#include <QList>
#include <QString>
#include <functional>

class QWidget;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message dialog; combine them with "|".
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;

inline constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbYesAllNoAllCancel = mbYes | mbYesToAll | mbNo | mbNoToAll | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
inline constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;
inline constexpr TMsgDlgButtons mbAbortIgnore = mbAbort | mbIgnore;

// The result of a modal dialog.
using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

// Makes a window at least as wide as its title bar needs to show the whole
// caption (the window manager cuts a long caption in a narrow dialog).
void FitToCaption(QWidget &window);

// The modal result a button gives (mbHelp gives mrNone).
TModalResult ModalResultOfButton(TMsgDlgBtn button);

class TPromptService
{
public:
    virtual ~TPromptService();
    virtual TModalResult MessageDlg(const QString &text, TMsgDlgType type,
                                    TMsgDlgButtons buttons, int helpContext) = 0;
    // The same question with a title of its own instead of the type's
    // ("Confirm", "Warning", ...); a service that shows no window answers
    // it as MessageDlg.
    virtual TModalResult MessageBox(const QString &text, const QString &caption, TMsgDlgType type,
                                    TMsgDlgButtons buttons);
    // Returns true (and the edited text in value) when the user accepted.
    virtual bool InputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
};

// Installs a service (not owned) and returns the one installed before;
// nullptr restores the default dialogs.
TPromptService *SetPromptService(TPromptService *service);
TPromptService *PromptService();

// Called with the help context when the user presses the Help button of a
// message dialog; the dialog stays open. Empty by default; while it is
// empty a message dialog shows no Help button (never one that does nothing).
void SetPromptHelpHandler(std::function<void(int helpContext)> handler);

TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// A message dialog titled caption.
TModalResult MessageBox(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons);
// A plain message with an OK button (asked as mtCustom with mbOK).
void ShowMessage(const QString &text);
// The title of a plain message without a caption of its own: the product's
// name, as the main window shows it (the application's name until set).
void SetPlainMessageTitle(const QString &title);
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// Answers prompts from a script while it lives, then restores the service
// that was installed before. Answers are used in the order they were added;
// a question without a matching answer (none left, a message answered with
// an input text or the reverse, or a result whose button was not offered)
// goes to the failure handler, which by default ends the process with a
// fatal message so that a test cannot pass over an unexpected question.
class TPromptScript : public TPromptService
{
public:
    struct TAsked
    {
        enum Kind { Message, Input };
        Kind kind = Message;
        QString text;  // message text, or the input prompt
        TMsgDlgType type = mtCustom;
        TMsgDlgButtons buttons = 0;
        int helpContext = 0;
        QString caption;  // input caption, or a message box's title
        QString value;    // input value as offered to the user
    };

    TPromptScript();
    ~TPromptScript() override;
    TPromptScript(const TPromptScript &) = delete;
    TPromptScript &operator=(const TPromptScript &) = delete;

    // The next message dialog returns result.
    TPromptScript &Answer(TModalResult result);
    // The next input query is accepted with text.
    TPromptScript &AnswerInput(const QString &text);
    // The next input query is cancelled.
    TPromptScript &CancelInput();

    const QList<TAsked> &Asked() const { return FAsked; }
    int Remaining() const { return int(FAnswers.size()); }

    // Replaces the default failure handler (a fatal message); after the
    // handler returns the prompt answers mrCancel or false.
    void SetFailureHandler(std::function<void(const QString &message)> handler);

    TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext) override;
    // Answered as MessageDlg; the caption is noted with the question.
    TModalResult MessageBox(const QString &text, const QString &caption, TMsgDlgType type,
                            TMsgDlgButtons buttons) override;
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override;

private:
    struct TAnswer
    {
        bool input = false;
        TModalResult result = mrNone;
        bool accepted = false;
        QString text;
    };
    void fail(const QString &message);

    QList<TAnswer> FAnswers;
    QList<TAsked> FAsked;
    TPromptService *FPrevious = nullptr;
    std::function<void(const QString &)> FFailure;
};
