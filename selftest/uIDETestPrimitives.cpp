/*
 * Provides the steps the IDE suites are built from: creating and closing modules, answering modal
 * boxes, running commands by name, placing components and picking from the palette. A call that
 * opens a modal box blocks until the box is closed, so the answering helpers are started before it
 * and look for the box from timers queued on the suite. State shared by those timers lives in
 * shared pointers, since most of the helpers return long before the last look. Steps that depend
 * on slower work poll through WaitFor, which stretches the caller's limit for loaded machines.
 * Problems are mostly reported through Check and LogError, and callers still have to handle false
 * or null.
 */
#include "selftest/uIDETestPrimitives.h"

#include "selftest/uAutoTest.h"
#include "selftest/uSelfTestProfile.h"
#include "selftest/uSendKeys.h"
#include "shell/menus/ActionBands.h"
#include "shell/menus/uIDEMenus.h"
#include "services/uAbort.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/browser/uWelcomePage.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/gallery/uRepositoryItems.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTreeWidget>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// True means that the item was found and executed, not that a module came of it; callers that need
// the module ask for the active one afterwards. The error text is used for the check on finding
// the item.
bool RunRepositoryItem(const QString &caption, const QString &error)
{
    TRepositoryItem *item = IDEIntf()->FindRepositoryItem(caption);
    Check(item != nullptr, error);
    if (!item)
        return false;
    item->Execute();
    return true;
}

void NewApplicationItem()
{
    RunRepositoryItem(QStringLiteral("Vorn Application"), QStringLiteral("Cannot find repository item for Vorn Application"));
    Wait(100);
}

void NewUnitItem()
{
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit files"));
    Wait(100);
}

void NewDataModuleItem()
{
    RunRepositoryItem(QStringLiteral("Data Module"), QStringLiteral("Cannot find repository item for Data Module"));
    Wait(100);
}

// Unlike the helpers above, there is no pause at the end, so a caller has to wait for the new page
// itself, as NewDesignedPage does.
void NewFormItem()
{
    RunRepositoryItem(QStringLiteral("Form"), QStringLiteral("Cannot find repository item for Form"));
}

void NewRepositoryItem(const QString &caption)
{
    RunRepositoryItem(caption, QStringLiteral("Cannot find repository item for ") + caption);
}

void NewTextItem(TBaseAutoTest *suite)
{
    // The extension is typed once the item's box is up; the new file is
    // there once the box has gone with the keys typed into it.
    TModule *before = IDEIntf()->GetActiveModule();
    TypeIntoNextModal(suite, QStringLiteral("%a.txt{ENTER}"), 0);
    RunRepositoryItem(QStringLiteral("Text"), QStringLiteral("Cannot find repository item for Text files"));
    // Comparing with the module that was active before keeps an already open file from being taken
    // for the new one. A timeout is not reported here, so the suite's next check has to notice it.
    WaitFor(
        [before] {
            TModule *module = IDEIntf()->GetActiveModule();
            return module && module != before && !KeysPending() && !QApplication::activeModalWidget();
        },
        1000);
}

void CloseActiveModule()
{
    // Only EAbort, the sign of a cancelled action, is swallowed; other exceptions reach the test.
    try {
        IDEIntf()->CloseActiveModule();
    } catch (const EAbort &) {
        // A cancelled question leaves the module open.
    }
}

namespace {

// How often a question box is answered again.
constexpr int kAnswerRetries = 3;

// Runs step while answering up to boxes modal boxes, each once it is up (a
// slow machine puts it up late); stops looking when step returns, so no key
// reaches a window after it.
void runAnswering(TBaseAutoTest *suite, int slot, int boxes, const std::function<void()> &answer,
                  const std::function<void()> &step)
{
    // The variables are shared because a queued look can still fire after this function has
    // returned. The look also holds a pointer to itself in order to queue itself again, a cycle
    // that must be broken by emptying it.
    auto done = std::make_shared<bool>(false);
    auto answered = std::make_shared<int>(0);
    auto last = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    auto retries = std::make_shared<int>(0);
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, slot, boxes, answer, done, answered, last, since, retries, look](void *) {
        // This is the look that was still queued when step ended. It answers nothing and only
        // releases the closure.
        if (*done) {
            *look = nullptr; // breaks the cycle once done
            return;
        }
        QWidget *box = QApplication::activeModalWidget();
        // A box is answered when it differs from the last one, so a box that is slow to close does
        // not get the answer twice. The QPointer turns null when the old box is destroyed, so a
        // new box at the same address still counts as new.
        if (box && box != last->data()) {
            *last = box;
            // The clock and the retry count start afresh with each box, so one stubborn box does
            // not use up the repeats of the next.
            since->start();
            *retries = 0;
            answer();
            if (++*answered >= boxes) {
                *look = nullptr;
                return;
            }
        } else if (box && qobject_cast<QMessageBox *>(box) && AnswerLost(*since) && *retries < kAnswerRetries) {
            // A question box's answer is one key, so typing it again is safe.
            since->start();
            ++*retries;
            // Each repeat is logged, so a run that needed one can be told from a run where the
            // first key arrived.
            LogMessage(QStringLiteral("The box \"%1\" is answered again").arg(box->windowTitle()));
            answer();
        }
        suite->DelayedExecute(50, *look, nullptr, slot);
    };
    suite->DelayedExecute(50, *look, nullptr, slot);
    // The flag is set on both ways out. Without it in the handler, an exception from step would
    // leave the looks running, and they would answer boxes that belong to the next test.
    try {
        step();
    } catch (...) {
        *done = true;
        throw;
    }
    *done = true;
}

// Runs close while answering "No" to up to boxes question boxes.
void closeAnsweringNo(TBaseAutoTest *suite, int slot, int boxes, const std::function<void()> &close)
{
    // One key N is pressed per box, so the questions must be ones that take N as an answer.
    runAnswering(suite, slot, boxes, [] { PressKeyN(nullptr); }, close);
}

void closeAll()
{
    // An EAbort ends Close All early and is swallowed, so modules may still be open afterwards.
    try {
        IDEIntf()->CloseAll();
    } catch (const EAbort &) {
    }
}

}  // namespace

void CloseActiveAnsweringNo(TBaseAutoTest *suite)
{
    closeAnsweringNo(suite, 0, 1, [] { CloseActiveModule(); });
}

// Close All asks about a modified project and then about each of its
// changed pages: every question it asks is answered "No".
constexpr int EveryQuestion = 1000;

void CloseAllAnsweringNo(TBaseAutoTest *suite)
{
    closeAnsweringNo(suite, 0, EveryQuestion, closeAll);
}

void CloseAllAnsweringNoTwice(TBaseAutoTest *suite)
{
    // Differs from CloseAllAnsweringNo only in the timer slot, 1 instead of 0.
    closeAnsweringNo(suite, 1, EveryQuestion, closeAll);
}

bool AnswerLost(const QElapsedTimer &since)
{
    constexpr int answerAgainMs = 2000;
    // An answer counts as lost when the box is still up more than 2000 ms after it was given and
    // no typed keys are waiting. With the keys gone, 1900 ms gives false and 2100 ms true. A timer
    // that was never started gives false.
    return since.isValid() && !KeysPending() && since.elapsed() > answerAgainMs;
}

void RunAnsweringBoxes(TBaseAutoTest *suite, const QString &keys, int boxes, int timerindex,
                       const std::function<void()> &step)
{
    // The same keys are typed into each box that comes up during step, up to the given number of
    // boxes. The keys are captured by value because a look can outlast this call.
    runAnswering(suite, timerindex, boxes, [keys] { SendKeys(keys); }, step);
}

namespace {

// Looks every 100 ms, for at most timeoutMs, for a modal box other than
// ignored and runs the answer on it.
void answerModal(TBaseAutoTest *suite, QWidget *ignored, const QString &what,
                 const std::function<void(QWidget *box)> &answer, int timerindex, int timeoutMs)
{
    // The limit is counted in looks, not on a clock: 5000 ms makes 50 looks, and anything below
    // 100 ms still makes one. Looks that are delayed stretch the real time.
    const int tries = std::max(1, timeoutMs / 100);
    auto left = std::make_shared<int>(tries);
    auto look = std::make_shared<TDelayedProc>();
    // Held as a QPointer, so a box that is destroyed meanwhile leaves null behind, and a later box
    // is not mistaken for it.
    QPointer<QWidget> skip = ignored;
    *look = [suite, skip, what, answer, timerindex, left, look](void *) {
        QWidget *box = QApplication::activeModalWidget();
        if (box && box != skip) {
            *look = nullptr; // breaks the cycle once done
            answer(box);
            return;
        }
        // Reaching this point is an error, because the caller expected a box. The message carries
        // what was to be done with it.
        if (--*left <= 0) {
            LogError(QStringLiteral("No box came up to ") + what);
            *look = nullptr;
            return;
        }
        suite->DelayedExecute(100, *look, nullptr, timerindex);
    };
    suite->DelayedExecute(100, *look, nullptr, timerindex);
}

}  // namespace

void TypeIntoNextModal(TBaseAutoTest *suite, const QString &keys, int timerindex, int timeoutMs)
{
    // No box is ignored here: a modal box that is already up at the first look gets the keys.
    answerModal(suite, nullptr, QStringLiteral("type %1 into").arg(keys), [keys](QWidget *) { SendKeys(keys); },
                timerindex, timeoutMs);
}

void AnswerNextModal(TBaseAutoTest *suite, const std::function<void(QWidget *box)> &answer, int timerindex,
                     int timeoutMs)
{
    // The box that is up at the moment of the call is passed over, so this can be used from inside
    // one box to answer the next one opened above it.
    answerModal(suite, QApplication::activeModalWidget(), QStringLiteral("answer"), answer, timerindex, timeoutMs);
}

void TypeIntoBoxes(TBaseAutoTest *suite, const QList<TBoxAnswer> &answers, int timerindex, int timeoutMs)
{
    const int tries = std::max(1, timeoutMs / 100);
    // The index moves on only when a box matched, so the answers are given strictly in their
    // order. The looks left are refilled after each match, which makes the limit one per box: with
    // 5000 ms, three boxes may take up to 150 looks.
    auto next = std::make_shared<int>(0);
    auto left = std::make_shared<int>(tries);
    // The box the answer before went to, while it is up.
    auto answeredBox = std::make_shared<QPointer<QWidget>>();
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, answers, timerindex, tries, next, left, answeredBox, look](void *) {
        // The answer is a reference into the list that the closure holds by value, so the caller's
        // list may be gone by now.
        const TBoxAnswer &answer = answers.at(*next);
        QWidget *box = QApplication::activeModalWidget();
        // A box that a platform dialog stands in for is no active modal
        // widget; it is found among the windows by its title.
        if (!answer.Title.isEmpty() && (!box || box->windowTitle() != answer.Title))
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->windowTitle() == answer.Title && window->isModal() && window != box)
                    box = window;
        // No title: any box other than the one the answer before went to
        // (for the first answer, the first box that comes).
        const bool match = box && (answer.Title.isEmpty() ? box != answeredBox->data()
                                                          : box->windowTitle() == answer.Title);
        if (match) {
            *answeredBox = box;
            // A function given with the answer takes precedence over its keys, which are then not
            // typed.
            if (answer.Answer)
                answer.Answer(box);
            else
                SendKeys(answer.Keys);
            if (++*next >= answers.size()) {
                *look = nullptr; // breaks the cycle once done
                return;
            }
            *left = tries;
        } else if (--*left <= 0) {
            // The title of the box that is up is logged as well, which shows whether a different
            // box stood in the way or none came.
            LogError(QStringLiteral("No box \"%1\" came up to type %2 into (the box up is \"%3\")")
                         .arg(answer.Title, answer.Keys, box ? box->windowTitle() : QString()));
            *look = nullptr;
            return;
        }
        suite->DelayedExecute(100, *look, nullptr, timerindex);
    };
    // With an empty list nothing is queued, since the first look would reach for an answer that
    // does not exist.
    if (!answers.isEmpty())
        suite->DelayedExecute(100, *look, nullptr, timerindex);
}

void TypeIntoModals(TBaseAutoTest *suite, const QString &keys, int count, int timerindex, int timeoutMs)
{
    // The looks are one budget for all the boxes together and are not refilled: 3000 ms gives 30
    // looks, whether one box comes or five.
    auto left = std::make_shared<int>(std::max(1, timeoutMs / 100));
    auto answered = std::make_shared<int>(0);
    // The box last answered, until it has gone.
    auto pending = std::make_shared<QPointer<QWidget>>();
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, keys, count, timerindex, left, answered, pending, look](void *) {
        QWidget *modal = QApplication::activeModalWidget();
        // The box just answered is left alone while it stays the active modal widget. Once a look
        // finds no modal box, the memory is cleared, so the same widget shown a second time is
        // answered again.
        if (*pending && modal == pending->data()) {
            // Still the box just answered.
        } else if (modal) {
            *pending = modal;
            SendKeys(keys);
            if (++*answered >= count) {
                *look = nullptr;
                return;
            }
        } else {
            *pending = nullptr;
        }
        // Running out of looks is no error here, in contrast to TypeIntoBoxes; count is the most
        // boxes to answer, not the number that must come.
        if (--*left <= 0) {
            *look = nullptr;
            return;
        }
        suite->DelayedExecute(100, *look, nullptr, timerindex);
    };
    suite->DelayedExecute(100, *look, nullptr, timerindex);
}

QString DefaultProjectsDir()
{
    // An empty string stands for both "no personality" and "the personality threw". LetServerRead
    // and DeleteTempFiles do nothing when they get it.
    if (!BasePersonality)
        return {};
    try {
        return BasePersonality->GetDefaultProjectsDir();
    } catch (const std::exception &) {
        return {};
    }
}

void LetServerRead(const QString &folder)
{
    // Files made by root can be closed to a server running under another account. For an ordinary
    // user the modes are left as they are.
    if (::geteuid() != 0 || folder.isEmpty())
        return;
    // Walks from the folder up to, but not including, the root, because another account needs
    // access to every folder on the way. Bits are only added: 0700 becomes 0705, while 0755
    // already has them and is not touched.
    for (QDir dir(folder); !dir.isRoot(); dir.cdUp()) {
        const QByteArray name = QFile::encodeName(dir.absolutePath());
        struct stat st {};
        if (::stat(name.constData(), &st) == 0 && (st.st_mode & 0005) != 0005)
            ::chmod(name.constData(), (st.st_mode & 07777) | 0005);
    }
    // The files below get a fixed mode instead of added bits: the owner may read and write,
    // everyone else may read. An execute bit on a file is lost by this.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        ::chmod(QFile::encodeName(files.next()).constData(), 0644);
}

TWebBrowser *WelcomeBrowser()
{
    // The cast gives null when there is no welcome page or it is of another type, and the null is
    // passed on to the caller.
    auto *welcome = dynamic_cast<TWelcomePageModule *>(IDEIntf()->WelcomePage());
    return welcome ? welcome->Browser() : nullptr;
}

QVariant WelcomePageScript(const QString &script, int ms)
{
    TWebBrowser *browser = WelcomeBrowser();
    if (!browser)
        return {};
    // The script answers through a callback that may come after the wait has given up. Both
    // variables are shared with it, so a late answer does not write into a stack frame that is
    // gone.
    auto result = std::make_shared<QVariant>();
    auto done = std::make_shared<bool>(false);
    browser->RunJavaScript(script, [result, done](const QVariant &value) {
        *result = value;
        *done = true;
    });
    // After a timeout the result is still an invalid QVariant, which cannot be told from a script
    // that answered with one.
    WaitFor([done] { return *done; }, ms);
    return *result;
}

void DeleteTempFiles()
{
    // Both paths are cleaned so that they can be compared as text. The slash added below matters:
    // with the profile /tmp/p1, the folder /tmp/p10/x does not pass, while /tmp/p1/x does. The
    // profile folder itself does not pass either.
    const QString folder = QDir::cleanPath(DefaultProjectsDir());
    const QString profile = QDir::cleanPath(SelfTestProfileFolder());
    // Never the user's own projects: only a folder inside this run's profile.
    if (folder.isEmpty() || profile.isEmpty() || !folder.startsWith(profile + QLatin1Char('/')))
        return;
    QStringList files;
    TIDEIntf::FindFilesRecursive(folder, QStringLiteral("*"), false, true, files);
    // Only files are removed; the folders stay, so code that expects the projects folder still
    // finds it.
    for (const QString &file : std::as_const(files))
        if (QFileInfo(file).isFile())
            QFile::remove(file);
}

// Looks from the most specific owner to the widest: the base personality, the action manager, the
// main window, the other top-level windows, the application and last the hub. The first action
// whose name matches exactly wins, so where a name occurs twice, this order decides which one a
// test runs.
QAction *FindIDEAction(const QString &name)
{
    if (BasePersonality)
        if (TAction *action = BasePersonality->Action(name))
            return action;
    if (TIDEIntf *hub = ExistingIDEIntf()) {
        // The other personalities' commands (the PHP personality's Refactor
        // commands, say) are known to the action manager.
        if (TActionManager *manager = hub->ActionManager())
            if (TAction *action = manager->FindAction(name))
                return action;
        if (TMainFormIntf *form = hub->MainForm())
            for (QAction *action : form->Window()->findChildren<QAction *>(name))
                return action;
    }
    for (QWidget *window : QApplication::topLevelWidgets())
        for (QAction *action : window->findChildren<QAction *>(name))
            return action;
    for (QAction *action : qApp->findChildren<QAction *>(name))
        return action;
    // The other personalities' commands hang below the hub.
    if (TIDEIntf *hub = ExistingIDEIntf())
        for (QAction *action : hub->findChildren<QAction *>(name))
            return action;
    return nullptr;
}

namespace {

// A TAction is told to work out its state anew, since its enabled flag may be stale until then. A
// plain QAction has no such step and is left as it is.
void updateAction(QAction *action)
{
    if (auto *command = qobject_cast<TAction *>(action))
        command->Update();
}

}  // namespace

// A missing command answers false without a log entry, so this can also be used to ask whether a
// command exists in a usable state.
bool IDEActionEnabled(const QString &name)
{
    QAction *action = FindIDEAction(name);
    if (!action)
        return false;
    updateAction(action);
    return action->isEnabled();
}

// False covers two cases: a command that is missing, which is logged, and one that is disabled,
// which is not. True says that the command was run, not what it achieved. If the command opens a
// modal box, the call returns after the box has closed.
bool ExecuteIDEAction(const QString &name)
{
    QAction *action = FindIDEAction(name);
    if (!action) {
        LogError(QStringLiteral("Cannot find the command ") + name);
        return false;
    }
    updateAction(action);
    if (!action->isEnabled())
        return false;
    if (auto *command = qobject_cast<TAction *>(action))
        command->Execute();
    else
        action->trigger();
    return true;
}

TCodeEditor *ActiveEditor()
{
    return IDEIntf()->GetActiveEditor();
}

bool WaitFor(const std::function<bool()> &condition, int ms, const char *file, int line)
{
    // The limit a caller names is what the condition takes on a quiet
    // machine; suites run side by side on a loaded one get three times as
    // long. A condition that holds ends the wait at once.
    const qint64 limit = qint64(ms) * ConditionPatience;
    // Lives until the function returns, so it covers the whole wait on both ways out.
    const TConditionWaitScope scope;
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before any waiting, so one that already holds costs nothing. It is
    // called again about every 50 ms and must therefore bear repeated calls. With ms = 1000 and a
    // patience of three, the limit is 3000 ms.
    while (!condition()) {
        if (waited.elapsed() >= limit) {
            // The caller's file and line are noted as, for example, uFoo.cpp:12, so that a wait
            // that ran out can be traced to its place in a suite.
            NoteRanOutWait(QStringLiteral("%1:%2").arg(QFileInfo(QString::fromUtf8(file)).fileName()).arg(line),
                           waited.elapsed());
            return false;
        }
        Wait(50);
    }
    return true;
}

// Logs an error each time no probe is installed. Polling code such as the wait in NewDesignedPage
// asks PageDesignProbe directly, which keeps the log from filling up.
TPageDesignProbe *PageDesign()
{
    TPageDesignProbe *probe = PageDesignProbe();
    if (!probe)
        LogError(QStringLiteral("The form designer's pages cannot be observed: no page designer is installed"));
    return probe;
}

QWidget *PageDesignForm(TModule *page)
{
    TPageDesignProbe *probe = PageDesign();
    return probe ? probe->DesignForm(page) : nullptr;
}

QWidget *ShowPageDesign(TModule *page)
{
    QWidget *form = PageDesignForm(page);
    // The view is switched only when the page is the active module, because SetActiveViewIndex
    // works on the active one and would change another page's view. The form is returned even if
    // it is still hidden after the wait.
    if (form && !form->isVisible() && page == IDEIntf()->GetActiveModule()) {
        IDEIntf()->SetActiveViewIndex(1);
        WaitFor([form] { return form->isVisible(); }, 2000);
    }
    return form;
}

namespace {

// Chooses the class and clicks the design form at (x, y), pausing between
// the steps as a user's hand does when paced; whether the click was made.
bool clickComponentOnPage(TModule *page, const QString &name, int x, int y, bool paced)
{
    TPageDesignProbe *probe = PageDesign();
    const bool found = probe && probe->ChooseComponentClass(name);
    Check(found, QStringLiteral("Error: Cannot find class ") + name);
    QWidget *form = found ? ShowPageDesign(page) : nullptr;
    // The check passes when the class was not found, so that one cause gives one failed check and
    // not two.
    Check(!found || form, QStringLiteral("Error: no design form to drop ") + name + QStringLiteral(" on"));
    if (!form)
        return false;
    // Without pacing, pending events are still processed between the steps, so the form sees the
    // move before the click.
    const auto pause = [paced](int ms) {
        if (paced)
            Wait(ms);
        else
            ProcessPendingEvents();
    };
    MoveMouseToControl(form, x, y);
    pause(100);
    MouseClick();
    pause(50);
    MoveMouseToControl(form, x + 5, y + 3);
    return true;
}

}  // namespace

void DropComponentOnPage(TModule *page, const QString &name, int x, int y)
{
    // The outcome of the click is not passed on, and the wait is a fixed second. Tests that need
    // the new component's name use DropComponentAndWait instead.
    clickComponentOnPage(page, name, x, y, true);
    Wait(1000);
}

QString DropComponentAndWait(TModule *page, const QString &name, int x, int y, int timeoutMs)
{
    TPageDesignProbe *probe = PageDesign();
    if (!probe)
        return {};
    // The names are taken before the click, as the new component can only be recognised by
    // comparison.
    const QStringList before = probe->ComponentNames(page);
    if (!clickComponentOnPage(page, name, x, y, false))
        return {};
    QString added;
    WaitFor(
        [&] {
            const QStringList now = probe->ComponentNames(page);
            // Exactly one more name is expected: from three components to four. The last name is
            // then taken as the new one, and the wait goes on until it is selected and no longer
            // waiting to be drawn.
            if (now.size() != before.size() + 1)
                return false;
            added = now.last();
            return probe->SelectedComponentName() == added && !probe->ComponentRenderPending(page, added);
        },
        timeoutMs);
    // After a timeout this is empty if no component was added; if one was added but not selected
    // or drawn in time, its name is still returned.
    return added;
}

TModule *NewDesignedPage(bool application, const QString &message)
{
    if (application)
        NewApplicationItem();
    else
        NewFormItem();
    // The page's design comes up some time after the item has run, so the wait asks for the module
    // and its design form together, for up to 20000 ms before patience is added.
    WaitFor([] { return IDEIntf()->GetActiveModule() && PageDesignProbe() &&
                        PageDesignProbe()->DesignForm(IDEIntf()->GetActiveModule()); },
            20000);
    TModule *page = IDEIntf()->GetActiveModule();
    const bool designed = page && PageDesignForm(page);
    Check(designed, message + QStringLiteral(": no new page with a design"));
    return designed ? page : nullptr;
}

// The text alone is not enough: the focus must be in the active editor or in a child of it, which
// shows that the IDE has really moved to the code. The search goes line by line, so a text that
// spans two lines is not found.
bool FocusedEditorHas(const QString &text)
{
    TCodeEditor *editor = ActiveEditor();
    QWidget *focus = QApplication::focusWidget();
    if (!editor || !focus || (focus != editor && !editor->isAncestorOf(focus)))
        return false;
    for (const QString &line : editor->GetLines()->ToStringList())
        if (line.contains(text))
            return true;
    return false;
}

bool OpenClickHandler(TModule *page, const QString &handler, int x, int y, const QString &message)
{
    QWidget *form = ShowPageDesign(page);
    if (!form)
        return false;
    // The whole head of the function is searched for, so a handler Button1Click is not confused
    // with Button1ClickOther, nor with a mere mention of its name.
    const QString head = QStringLiteral("function %1($sender, $params)").arg(handler);
    MoveMouseToControl(form, x, y);
    Wait(100);
    MouseDoubleClick();
    const bool shown = WaitFor([&head] { return FocusedEditorHas(head); }, 15000);
    Check(shown, message + QStringLiteral(": the double click shows no handler ") + handler + QStringLiteral(" in the code"));
    // The three blocks that follow run only after a failure and log the likely reasons: other
    // functions in the code, where the components lie in relation to the click, and which file and
    // widget were active.
    if (!shown && ActiveEditor())
        for (const QString &line : ActiveEditor()->GetLines()->ToStringList())
            if (line.contains(QLatin1String("function ")))
                LogMessage(QStringLiteral("The code has: ") + line.trimmed());
    if (!shown && PageDesignProbe())
        for (const QString &name : PageDesignProbe()->ComponentNames(page)) {
            const QRect r = PageDesignProbe()->ComponentBounds(page, name);
            LogMessage(QStringLiteral("%1 at (%2, %3) %4 x %5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        }
    if (!shown)
        LogMessage(QStringLiteral("Active file %1, focus on %2, components %3")
                       .arg(IDEIntf()->GetActiveFileName(),
                            QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                        : QStringLiteral("nothing"),
                            PageDesignProbe() ? PageDesignProbe()->ComponentNames(page).join(QLatin1Char(' ')) : QString()));
    return shown;
}

bool PickFromPalette(const QString &component)
{
    TPaletteProbe *palettes = PaletteProbe();
    QWidget *frame = palettes ? palettes->PaletteFrame() : nullptr;
    auto *palette = frame ? frame->findChild<QTreeWidget *>(QStringLiteral("Palette")) : nullptr;
    Check(palette != nullptr, QStringLiteral("There is no Tool Palette to pick %1 from").arg(component));
    if (!palette)
        return false;
    QTreeWidgetItem *row = nullptr;
    // The palette is a tree of two levels, categories with their components below. Both loops stop
    // once row is set, so the first match counts, and the text must be equal, not merely
    // contained.
    const auto find = [&] {
        for (int i = 0; i < palette->topLevelItemCount() && !row; ++i)
            for (int j = 0; j < palette->topLevelItem(i)->childCount() && !row; ++j)
                if (palette->topLevelItem(i)->child(j)->text(0) == component)
                    row = palette->topLevelItem(i)->child(j);
        return row != nullptr;
    };
    // The rows may appear late, so the search is repeated; row keeps the result for the code
    // below.
    WaitFor(find, 3000);
    if (!row) {
        QStringList rows;
        for (int i = 0; i < palette->topLevelItemCount(); ++i) {
            rows << palette->topLevelItem(i)->text(0);
            for (int j = 0; j < palette->topLevelItem(i)->childCount(); ++j)
                rows << QStringLiteral("  ") + palette->topLevelItem(i)->child(j)->text(0);
        }
        LogMessage(QStringLiteral("The palette shows: ") + rows.join(QLatin1Char('|')));
    }
    Check(row != nullptr, QStringLiteral("The Tool Palette has no row %1").arg(component));
    if (!row)
        return false;
    // A folded category is opened first with a click on its caption.
    if (QTreeWidgetItem *category = row->parent(); category && !category->isExpanded()) {
        // The category must be scrolled into view before its rectangle is read, because the
        // rectangle is in viewport coordinates and the click goes to that place on the viewport.
        palette->scrollToItem(category);
        MoveMouseToControl(palette->viewport(), 20, palette->visualItemRect(category).center().y());
        Wait(100);
        MouseClick();
        Check(WaitFor([category] { return category->isExpanded(); }, 2000),
              QStringLiteral("A click on the palette's category %1 must open it").arg(category->text(0)));
    }
    // Scrolled again, as opening the category moves the rows below it. The rectangle for the click
    // is read after that, not before.
    palette->scrollToItem(row);
    MoveMouseToControl(palette->viewport(), 20, palette->visualItemRect(row).center().y());
    Wait(100);
    MouseClick();
    // Success means that the row is selected, nothing more; placing the component on a form is
    // left to the caller.
    const bool picked = WaitFor([row] { return row->isSelected(); }, 2000);
    Check(picked, QStringLiteral("A click on the palette's row %1 must select it").arg(component));
    return picked;
}
