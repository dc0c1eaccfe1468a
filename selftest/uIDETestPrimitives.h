#pragma once
// Steps almost every suite takes: a new file or project from the New
// gallery, closing what a test opened without saving it, cleaning the
// default projects folder, and finding the IDE's commands by name.

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class TBaseAutoTest;
class TCodeEditor;
class TModule;
class TPageDesignProbe;
class QVariant;
class QWidget;
class TWebBrowser;

void NewApplicationItem();
void NewUnitItem();
void NewDataModuleItem();
void NewFormItem();
void NewRepositoryItem(const QString &caption);
// The "Text" item asks for the extension; the answer ".txt" is armed on
// slot 0 of the suite.
void NewTextItem(TBaseAutoTest *suite);
// Finds and executes a gallery item, logging error when it is missing;
// true when it ran.
bool RunRepositoryItem(const QString &caption, const QString &error);

void CloseActiveModule();
void CloseActiveAnsweringNo(TBaseAutoTest *suite);
// Close All, answering "No" to every question it asks (the project's, then
// each changed page's); the second form looks for the boxes in timer slot 1.
void CloseAllAnsweringNo(TBaseAutoTest *suite);
void CloseAllAnsweringNoTwice(TBaseAutoTest *suite);
// Whether a box answered when since was started, and still up, missed its
// answer: two seconds have passed and no typed key is left to play. Such a
// box is answered again.
bool AnswerLost(const QElapsedTimer &since);
// Runs the step while typing the keys into each of up to boxes modal boxes
// that come up during it, once it is up; stops looking when the step
// returns (also by an exception), so no key reaches a window after it.
void RunAnsweringBoxes(TBaseAutoTest *suite, const QString &keys, int boxes, int timerindex,
                       const std::function<void()> &step);
// Types the keys into the next modal box once it is up (looking every
// 100 ms for at most timeoutMs), so a slow machine does not send them to the
// window underneath; logs an error when no box came.
void TypeIntoNextModal(TBaseAutoTest *suite, const QString &keys, int timerindex, int timeoutMs = 20000);
// Runs the answer on the next modal box once it is up: a box other than
// the one that is active when it is armed, so an answer to a dialog can
// arm the answer to the box that dialog opens. Logs an error when no box
// came within timeoutMs.
void AnswerNextModal(TBaseAutoTest *suite, const std::function<void(QWidget *box)> &answer, int timerindex,
                     int timeoutMs = 20000);
// One answer of a chain: the title of the box and the keys typed into it,
// or (when set) the procedure that answers it.
struct TBoxAnswer
{
    QString Title;
    QString Keys;
    std::function<void(QWidget *box)> Answer = {};
};
// Answers boxes one after another: each answer waits (looking every 100 ms,
// for at most timeoutMs) until the active modal box has its title (without
// a title: any box other than the one the answer before went to; for the
// first answer, the first box that comes), then
// types its keys; a box that did not come is logged as an error and ends
// the chain.
void TypeIntoBoxes(TBaseAutoTest *suite, const QList<TBoxAnswer> &answers, int timerindex, int timeoutMs = 20000);
// Types the keys into each of up to count boxes that come up one after
// another within timeoutMs (one box at a time: the next is answered once the
// one before has gone). Boxes that never come are no error: a step may ask
// fewer questions than it might.
void TypeIntoModals(TBaseAutoTest *suite, const QString &keys, int count, int timerindex, int timeoutMs = 20000);

// Deletes every file below the default projects folder (folders stay),
// and only when that folder lies inside this run's own profile.
void DeleteTempFiles();
QString DefaultProjectsDir();
// Started by root, the local web server's workers run as another user,
// which must reach the served files through the run's private profile
// folders: the folders up to the root get search and read rights for
// others, the files below the folder read rights. Nothing for other users.
void LetServerRead(const QString &folder);
// The browser of the welcome page, where pages run when the IDE is told to
// run them inside itself; null when there is none.
TWebBrowser *WelcomeBrowser();
// Runs the script in the page that browser shows; its value, an invalid
// one when the page gave none within ms.
QVariant WelcomePageScript(const QString &script, int ms = 3000);

// A command of any personality by its name; null when there is none.
QAction *FindIDEAction(const QString &name);
// Updates and runs the command when it is enabled; logs an error naming it
// when it does not exist. Returns whether it ran.
bool ExecuteIDEAction(const QString &name);
// Whether the command exists and is enabled after an update.
bool IDEActionEnabled(const QString &name);

// The code editor of the active tab; null when there is none.
TCodeEditor *ActiveEditor();
// Processes events in steps of 50 ms until the condition holds or
// ms * ConditionPatience have passed; whether it held. ms is what the
// condition takes on a quiet machine.
// A wait that runs out is logged with the place it waits at, which the
// compiler fills in at the caller (by builtins: the checked build's clang
// has no std::source_location).
constexpr int ConditionPatience = 3;
bool WaitFor(const std::function<bool()> &condition, int ms,
             const char *file = __builtin_FILE(), int line = __builtin_LINE());

// ---- Pages of the form designer
// The page designers' probe; logs an error and gives null when there is none.
TPageDesignProbe *PageDesign();
// The design form of a page module (null when it is none).
QWidget *PageDesignForm(TModule *page);
// The page's design form made visible: when it is hidden and the page is
// the active module, its Design view (view 1) is shown.
QWidget *ShowPageDesign(TModule *page);
// Chooses a component as a user does on the Tool Palette: a click on the
// row of that name (found in the categories shown, scrolled into view);
// whether the row is then selected (a failed check when not).
bool PickFromPalette(const QString &component);
// Places a component of the library, by its display name (any case), on
// the page: the class is chosen for placing, as the tool palette does, and
// the design form clicked at (x, y); the mouse then rests at (x + 5, y + 3).
// "Error: Cannot find class " and the name is a failed check.
void DropComponentOnPage(TModule *page, const QString &name, int x, int y);
// The same drop without the pauses of a user's hand: it goes on once the
// page shows the new component (one component more, selected, its picture
// drawn) or after timeoutMs. The new component's name ("" when none came).
QString DropComponentAndWait(TModule *page, const QString &name, int x, int y, int timeoutMs);
// A new page from the gallery (with its project when application is true)
// once its design is up; null, with an error naming message, when none
// came.
TModule *NewDesignedPage(bool application, const QString &message);
// Double-clicks the design form at (x, y), where a button lies: the
// designer writes the button's click handler and shows it in the code, the
// caret in its body. Whether the focused editor shows the handler's head
// (the failure is logged under message).
bool OpenClickHandler(TModule *page, const QString &handler, int x, int y, const QString &message);
// Whether the active editor has the focus and a line containing text.
bool FocusedEditorHas(const QString &text);
