/*
 * Puts messages and questions to the user through a replaceable service. The free functions
 * MessageDlg, MessageBox, ShowMessage and InputQuery pass their calls to PromptService(), which
 * returns the installed service or, without one, the built-in service that shows Qt dialogs. A
 * TPromptScript installs itself there while it lives, answers from a queue and records what it was
 * asked. Both services read kButtons to learn which buttons a set of flags means. The help handler
 * and the plain title are shared under g_mutex, and the service pointer is atomic.
 */
#include "platform/Prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <QtDebug>
#include <atomic>

namespace {

// Ties one button flag to the way it is shown. For a standard button Qt supplies the caption and
// role, and ownCaption and ownRole are not read; they serve where standard is NoButton. name is
// the word used in a script's failure messages.
struct ButtonInfo
{
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;  // NoButton: a button of our own
    const char *ownCaption;
    QMessageBox::ButtonRole ownRole;
    const char *name;
};

// In the order the buttons are offered.
const ButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, nullptr, QMessageBox::YesRole, "Yes"},
    {mbNo, QMessageBox::No, nullptr, QMessageBox::NoRole, "No"},
    {mbOK, QMessageBox::Ok, nullptr, QMessageBox::AcceptRole, "OK"},
    {mbCancel, QMessageBox::Cancel, nullptr, QMessageBox::RejectRole, "Cancel"},
    {mbAbort, QMessageBox::Abort, nullptr, QMessageBox::RejectRole, "Abort"},
    {mbRetry, QMessageBox::Retry, nullptr, QMessageBox::AcceptRole, "Retry"},
    {mbIgnore, QMessageBox::Ignore, nullptr, QMessageBox::AcceptRole, "Ignore"},
    {mbAll, QMessageBox::NoButton, "&All", QMessageBox::YesRole, "All"},
    {mbNoToAll, QMessageBox::NoToAll, nullptr, QMessageBox::NoRole, "No to All"},
    {mbYesToAll, QMessageBox::YesToAll, nullptr, QMessageBox::YesRole, "Yes to All"},
    {mbHelp, QMessageBox::Help, nullptr, QMessageBox::HelpRole, "Help"},
};

QString buttonsText(TMsgDlgButtons buttons)
{
    QStringList names;
    for (const ButtonInfo &b : kButtons)
        if (buttons & b.button)
            names << QString::fromLatin1(b.name);
    return names.join(QLatin1Char('|'));
}

// Guards the two variables below, which one thread may set while another reads them. It is not
// recursive, so no handler may be called while it is held.
QMutex g_mutex;
std::function<void(int)> g_helpHandler;
QString g_plainTitle;

QString plainTitle()
{
    QMutexLocker lock(&g_mutex);
    return g_plainTitle.isEmpty() ? QGuiApplication::applicationDisplayName() : g_plainTitle;
}

// The service in use while no other is installed. It shows modal dialogs on the application's
// thread; a call from another thread is passed over there and waits for the answer.
class TDialogPromptService : public TPromptService
{
public:
    TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                            int helpContext) override
    {
        return show(text, QString(), type, buttons, helpContext);
    }

    TModalResult MessageBox(const QString &text, const QString &caption, TMsgDlgType type,
                            TMsgDlgButtons buttons) override
    {
        return show(text, caption, type, buttons, 0);
    }

private:
    // caption: the title; empty, the type's.
    TModalResult show(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons,
                      int helpContext)
    {
        // Widgets need a QApplication. Without one the text goes to the log and the answer is
        // mrCancel, even if no Cancel button was asked for, so callers must be ready for it.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            qWarning().noquote() << "Message without a window:" << text;
            return mrCancel;
        }
        // Widgets may be used only on the application's thread. The caller is blocked until the
        // answer is there, which keeps the captured references valid, but it must not hold a lock
        // that the application's thread may want, or both wait forever. On the application's own
        // thread a blocking call would deadlock, hence the test.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            TModalResult result = mrCancel;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] { result = show(text, caption, type, buttons, helpContext); },
                Qt::BlockingQueuedConnection);
            return result;
        }
        // A Help button with nothing to show would do nothing: it is left
        // out while no help handler is installed.
        bool hasHelpHandler = false;
        {
            QMutexLocker lock(&g_mutex);
            hasHelpHandler = bool(g_helpHandler);
        }
        if (!hasHelpHandler)
            buttons &= ~TMsgDlgButtons(mbHelp);
        // Help does not answer the question, so at least one other button is needed to leave the
        // box: a request for Help alone gets OK too.
        if ((buttons & ~TMsgDlgButtons(mbHelp)) == 0)
            buttons |= mbOK;

        QMessageBox box(QApplication::activeWindow());
        // The array is indexed by the type itself, so its order must match the values of
        // mtWarning, mtError, mtInformation and mtConfirmation, counted from 0. mtCustom has no
        // entry and must be caught before the lookup, as the title choice below does.
        static const char *const captions[] = {"Warning", "Error", "Information", "Confirm"};
        switch (type) {
        case mtWarning: box.setIcon(QMessageBox::Warning); break;
        case mtError: box.setIcon(QMessageBox::Critical); break;
        case mtInformation: box.setIcon(QMessageBox::Information); break;
        case mtConfirmation: box.setIcon(QMessageBox::Question); break;
        case mtCustom: box.setIcon(QMessageBox::NoIcon); break;
        }
        box.setWindowTitle(!caption.isEmpty()    ? caption
                           : type == mtCustom ? plainTitle()
                                              : QString::fromLatin1(captions[type]));
        box.setText(text);

        // Remembers which flag each button was made for. The clicked button comes back as a
        // pointer, and "All" has no standard button by which it could be told.
        QList<QPair<QAbstractButton *, TMsgDlgBtn>> made;
        for (const ButtonInfo &b : kButtons) {
            if (!(buttons & b.button))
                continue;
            QAbstractButton *button =
                b.standard != QMessageBox::NoButton
                    ? static_cast<QAbstractButton *>(box.addButton(b.standard))
                    : box.addButton(QObject::tr(b.ownCaption), b.ownRole);
            made.append({button, b.button});
        }
        // Pressing Escape cancels where a Cancel-like button exists.
        for (TMsgDlgBtn esc : {mbCancel, mbNo, mbAbort, mbOK})
            if (buttons & esc) {
                // Only the first offered of the four gets Escape: Yes, No and Cancel together give
                // Cancel, while Yes and No give No.
                for (const auto &[widget, id] : made)
                    if (id == esc)
                        box.setEscapeButton(widget);
                break;
            }

        for (;;) {
            box.exec();
            QAbstractButton *clicked = box.clickedButton();
            TMsgDlgBtn which = TMsgDlgBtn(0);
            for (const auto &[widget, id] : made)
                if (widget == clicked)
                    which = id;
            // Help is no answer: the handler runs, then the same box is shown again with its
            // question still open.
            if (which == mbHelp) {
                // The handler is copied under the lock and called after its release, so it may
                // itself call SetPromptHelpHandler. It is tested again because it may have been
                // removed while the box was open.
                std::function<void(int)> help;
                {
                    QMutexLocker lock(&g_mutex);
                    help = g_helpHandler;
                }
                if (help)
                    help(helpContext);
                continue;
            }
            // which is still 0 when the box was closed without one of the buttons made here; that
            // counts as Cancel.
            return which ? ModalResultOfButton(which) : mrCancel;
        }
    }

public:
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
            qWarning().noquote() << "Question without a window:" << prompt;
            return false;
        }
        // As in show(), the call moves to the application's thread. value is written from there
        // through the reference, which is sound because this thread waits meanwhile.
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            bool result = false;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] { result = InputQuery(caption, prompt, value); },
                Qt::BlockingQueuedConnection);
            return result;
        }
        QInputDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(value);
        // This reads the window title, so it must come after the title is set and before the
        // dialog is shown.
        FitToCaption(dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // value is touched only on acceptance; after a cancel the caller still has its old text.
        value = dialog.textValue();
        return true;
    }
};

TDialogPromptService g_dialogService;
// Null stands for g_dialogService.
std::atomic<TPromptService *> g_service{nullptr};

}  // namespace

void FitToCaption(QWidget &window)
{
    // The title bar's font is the window manager's, often bold and larger
    // than the window's own; a quarter more, and room for the window icon
    // and three title buttons.
    const QString caption = window.windowTitle();
    if (caption.isEmpty())
        return;
    const int text = window.fontMetrics().horizontalAdvance(caption);
    // A caption 200 pixels wide asks for 200 + 50 + 120 = 370.
    const int wanted = text + text / 4 + 120;
    // A dialog whose layout decides its size (as the input dialog's does)
    // gets a row of no height that is that wide; asking for the size hint
    // first builds a layout that is made on first use.
    (void)window.sizeHint();
    if (QLayout *layout = window.layout()) {
        const QMargins margins = layout->contentsMargins();
        // The layout adds its margins around the row, so they are taken off: 370 with margins of 9
        // on each side makes a row of 352. The layout owns the spacer. Each call adds another row,
        // so call this once per window.
        layout->addItem(new QSpacerItem(wanted - margins.left() - margins.right(), 0, QSizePolicy::Fixed,
                                        QSizePolicy::Fixed));
    } else if (window.minimumWidth() < wanted) {
        // The minimum is only ever raised; a window that already demands more keeps its own.
        window.setMinimumWidth(wanted);
    }
}

TModalResult ModalResultOfButton(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    // Help has no result of its own; show() deals with it before asking for one.
    case mbHelp: return mrNone;
    }
    // Reached by a value that is not exactly one button, such as 0 or several flags together.
    return mrNone;
}

TPromptService::~TPromptService() = default;

TModalResult TPromptService::MessageBox(const QString &text, const QString &, TMsgDlgType type,
                                        TMsgDlgButtons buttons)
{
    // A service that overrides only MessageDlg still answers these calls, but the caption is lost
    // to it.
    return MessageDlg(text, type, buttons, 0);
}

TPromptService *SetPromptService(TPromptService *service)
{
    // Returns the service installed before, or null for the built-in one, so that the caller can
    // put it back. Only the pointer is kept: the service must live until it is replaced.
    return g_service.exchange(service);
}

TPromptService *PromptService()
{
    // The pointer is loaded once, so a switch by another thread between test and return cannot
    // yield null.
    TPromptService *service = g_service.load();
    return service ? service : &g_dialogService;
}

void SetPromptHelpHandler(std::function<void(int helpContext)> handler)
{
    QMutexLocker lock(&g_mutex);
    // An empty function removes the handler, and message boxes then come without a Help button.
    g_helpHandler = std::move(handler);
}

TModalResult MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext)
{
    return PromptService()->MessageDlg(text, type, buttons, helpContext);
}

TModalResult MessageBox(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons)
{
    return PromptService()->MessageBox(text, caption, type, buttons);
}

void SetPlainMessageTitle(const QString &title)
{
    QMutexLocker lock(&g_mutex);
    g_plainTitle = title;
}

void ShowMessage(const QString &text)
{
    // mtCustom gives a box without an icon, titled by plainTitle().
    PromptService()->MessageDlg(text, mtCustom, mbOK, 0);
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    return PromptService()->InputQuery(caption, prompt, value);
}

// --- TPromptScript -------------------------------------------------------

TPromptScript::TPromptScript()
{
    // Scripts may be nested, but must end in the reverse order of their making, because each puts
    // back the service it found.
    FPrevious = SetPromptService(this);
}

TPromptScript::~TPromptScript()
{
    SetPromptService(FPrevious);
}

TPromptScript &TPromptScript::Answer(TModalResult result)
{
    // Answers to messages and to input questions wait in one queue, so they must be scripted in
    // the order in which the prompts will come. The first field tells the two kinds apart.
    FAnswers.append({false, result, false, {}});
    return *this;
}

TPromptScript &TPromptScript::AnswerInput(const QString &text)
{
    FAnswers.append({true, mrOk, true, text});
    return *this;
}

TPromptScript &TPromptScript::CancelInput()
{
    FAnswers.append({true, mrCancel, false, {}});
    return *this;
}

void TPromptScript::SetFailureHandler(std::function<void(const QString &message)> handler)
{
    FFailure = std::move(handler);
}

void TPromptScript::fail(const QString &message)
{
    // Without a handler, qFatal ends the program. With one, the prompt that failed goes on and
    // answers as if cancelled.
    if (FFailure)
        FFailure(message);
    else
        qFatal("%s", qPrintable(message));
}

TModalResult TPromptScript::MessageBox(const QString &text, const QString &caption, TMsgDlgType type,
                                       TMsgDlgButtons buttons)
{
    const TModalResult result = MessageDlg(text, type, buttons, 0);
    // MessageDlg has just appended the record of this question, on failure too, so the last entry
    // exists and lacks only its caption.
    FAsked.last().caption = caption;
    return result;
}

TModalResult TPromptScript::MessageDlg(const QString &text, TMsgDlgType type,
                                       TMsgDlgButtons buttons, int helpContext)
{
    TAsked asked;
    asked.kind = TAsked::Message;
    asked.text = text;
    asked.type = type;
    asked.buttons = buttons;
    asked.helpContext = helpContext;
    // Recorded before the answer is looked up, so an unscripted prompt appears among those asked
    // as well.
    FAsked.append(asked);

    const QString what = QStringLiteral("message \"%1\" [%2]").arg(text, buttonsText(buttons));
    // An answer of the other kind at the head of the queue counts as a missing one and stays in
    // the queue.
    if (FAnswers.isEmpty() || FAnswers.first().input) {
        fail(QStringLiteral("Unscripted prompt: %1").arg(what));
        return mrCancel;
    }
    const TModalResult result = FAnswers.takeFirst().result;
    bool offered = false;
    // The scripted result must belong to a button that was offered: mrYes for a box with OK and
    // Cancel fails. The answer has left the queue by then.
    for (const ButtonInfo &b : kButtons)
        if ((buttons & b.button) && ModalResultOfButton(b.button) == result)
            offered = true;
    if (!offered) {
        fail(QStringLiteral("Scripted result %1 is not a button of %2").arg(result).arg(what));
        return mrCancel;
    }
    return result;
}

bool TPromptScript::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    TAsked asked;
    asked.kind = TAsked::Input;
    asked.text = prompt;
    asked.caption = caption;
    // This is the text the question started with, kept because value may be overwritten below.
    asked.value = value;
    FAsked.append(asked);

    if (FAnswers.isEmpty() || !FAnswers.first().input) {
        fail(QStringLiteral("Unscripted prompt: input \"%1\" / \"%2\"").arg(caption, prompt));
        return false;
    }
    const TAnswer answer = FAnswers.takeFirst();
    // A cancelled input leaves value alone, just as the real dialog does.
    if (answer.accepted)
        value = answer.text;
    return answer.accepted;
}
