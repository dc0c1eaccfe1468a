/*
 * Drives the IDE's Project Manager window with keystrokes, mouse input and command objects, and
 * judges the result by a text outline of its tree and by the files on disk. A typical test builds
 * a group of new projects, selects nodes by position, runs a command and lets CheckOutline wait
 * for the expected tree. Commands can block inside modal dialogs, so the answers are scheduled as
 * delayed polls before the command starts and stopped once it returns. The tests share one running
 * IDE and one projects folder: the expected numbers in file names rely on DeleteTempFiles running
 * first, and CloseEverything leaves an empty window for the next test.
 */
#include "selftest/uProjectManagementTest.h"

#include "selftest/uIDETestPrimitives.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "editor/uCodeEditor.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "services/uAbort.h"
#include "services/uConfigurationOptions.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Both callers check the result for null before they use it; a new caller should do the same.
TProjectManagerLink *projects()
{
    return IDEIntf()->ProjectManager();
}

// Without a project manager the list is empty, so the import tests fail on their file count
// instead of on a null pointer.
QStringList activeProjectFiles()
{
    return projects() ? projects()->ActiveProjectFiles() : QStringList();
}

// The files of a project of the group, in project order.
QStringList filesOfProject(int index)
{
    TProjectManagerLink *link = projects();
    if (!link)
        return {};
    // value() yields null for an index outside the group, which ends in an empty list below rather
    // than an out-of-range access. The index counts from 0 here, whereas the positions taken by
    // Node count from 1.
    const QList<QObject *> group = link->GroupProjects();
    QObject *project = group.value(index);
    if (!project)
        return {};
    QObject *previous = link->ActiveProjectObject();
    // The files are read through ActiveProjectFiles, which answers for the active project. The
    // wanted project is therefore made active just for the query, and the previous one is put back
    // before returning, or the outline's bold mark would move to another project.
    link->SetActiveProject(project);
    const QStringList files = link->ActiveProjectFiles();
    link->SetActiveProject(previous);
    return files;
}

// cleanPath drops a trailing separator and folds doubled ones, so the result for a folder has no
// slash at its end. Test_ProjectImport and Test_ProjectPerformance append one because WriteSite
// needs it.
QString inProjectsFolder(const QString &name)
{
    return QDir::cleanPath(DefaultProjectsDir() + QLatin1Char('/') + name);
}

// Compares the paths as text: "." and ".." steps and doubled separators are evened out, but the
// disk is not consulted, so links are not followed and a difference in case counts as a
// difference.
bool sameFile(const QString &a, const QString &b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The modal dialog of a class, when it is the one open.
QDialog *openDialog(const char *className)
{
    // The class is matched by its name in Qt's meta-object data, so the dialog's header is not
    // needed here. The cast accepts null, so with no modal widget the result is null and the
    // polling step simply tries again later.
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    return dialog && dialog->inherits(className) ? dialog : nullptr;
}

// Runs a step that answers a dialog once the dialog is open: it is tried
// every quarter second (a loaded machine opens the dialog later) and logs
// the failure when the dialog never comes.
void AnswerWhenOpen(TBaseAutoTest *suite, int slot, std::function<bool()> step, QString failure, int triesLeft = 120)
{
    // One delayed call makes one try, and a failed try schedules the next with the count lowered
    // by one. The callers schedule this before they open the dialog, because the code that opens
    // it may not return until the dialog is answered. Polls that run at the same time are given
    // different slots by the tests.
    suite->DelayedExecute(
        250,
        [suite, slot, step, failure, triesLeft](void *) {
            if (step())
                return;
            // With the default of 120 the first try comes after 250 ms and 120 more may follow:
            // 121 tries in about 30 seconds, plus the time the steps take. The failure is logged
            // when the try made with the count at 0 fails too.
            if (triesLeft > 0)
                AnswerWhenOpen(suite, slot, step, failure, triesLeft - 1);
            else
                LogError(failure);
        },
        nullptr, slot);
}

// The error boxes that come up while a statement runs, closed as they come.
struct TErrorWatch
{
    // Holds one text per closed box, in the order they came up. The tests expect it to be empty.
    QStringList Texts;
    // Set by the test when the watched statements are done. The poll notices it at its next turn,
    // which may come after the test has returned, hence the shared ownership of this object.
    bool Stopped = false;
};

// Starts a poll that runs beside the statements under test and hands back the record it fills. The
// poll function holds a shared pointer to itself so that it can schedule itself again.
std::shared_ptr<TErrorWatch> WatchErrorBoxes(TBaseAutoTest *suite, int slot)
{
    auto watch = std::make_shared<TErrorWatch>();
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, slot, watch, look](void *) {
        // The function and the pointer it captures keep one another alive, so emptying the
        // function is what lets both be freed. It has to happen on the way out, when no further
        // call is scheduled.
        if (watch->Stopped) {
            *look = nullptr;
            return;
        }
        // Just critical message boxes are taken. Questions and file dialogs are left for
        // AnswerInTurn, which can be polling at the same time under another slot.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->icon() == QMessageBox::Critical && box->isVisible()) {
            watch->Texts << box->text();
            // Closing the box lets the statement that is waiting behind it go on; otherwise it
            // would hang there until someone answered.
            box->reject();
        }
        // Scheduled again after a box has been closed too, so a run of several errors is recorded
        // one box per turn.
        suite->DelayedExecute(100, *look, nullptr, slot);
    };
    suite->DelayedExecute(100, *look, nullptr, slot);
    return watch;
}

// The outline of a group of three new applications with project n active.
QString activeIs(int n)
{
    // The star stands where Outline puts it for a bold node. activeIs(2) gives
    // "ProjectGroup1|.Project1|..unit1.php|.Project2*|..unit2.php|.Project3|..unit3.php"; a number
    // outside 1 to 3 would mark no project.
    const auto mark = [n](int project) { return n == project ? QStringLiteral("*") : QString(); };
    return QStringLiteral("ProjectGroup1|.Project1%1|..unit1.php|.Project2%2|..unit2.php|.Project3%3|..unit3.php")
        .arg(mark(1), mark(2), mark(3));
}

}  // namespace

// The common starting point for tests of switching between projects. A newly added project becomes
// the active one, so the third is active at the end; checking that here keeps a failed setup from
// being mistaken for a failure of the command under test.
void TProjectManagementTests::NewThreeApplications()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    CheckOutline(activeIs(3), QStringLiteral("Three applications"));
}

const TAutoTestClass &TProjectManagementTests::Class()
{
    using T = TProjectManagementTests;
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. A new test method has to be entered in this table to belong to the
    // suite, and its name is written out separately from its method pointer, so a rename must
    // touch both.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TProjectManagementTests", {
                                       {"Test_ProjectGroup", &T::Test_ProjectGroup},
                                       {"Test_ProjectActivation", &T::Test_ProjectActivation},
                                       {"Test_ProjectTesting", &T::Test_ProjectTesting},
                                       {"Test_ProjectOperations", &T::Test_ProjectOperations},
                                       {"Test_ProjectRemove", &T::Test_ProjectRemove},
                                       {"Test_Qrep277752", &T::Test_Qrep277752},
                                       {"Test_ProjectSave", &T::Test_ProjectSave},
                                       {"Test_UnitCommands", &T::Test_UnitCommands},
                                       {"Test_UnitSave", &T::Test_UnitSave},
                                       {"Test_IDEInsightProjects", &T::Test_IDEInsightProjects},
                                       {"Test_ProjectManagerViews", &T::Test_ProjectManagerViews},
                                       {"Test_ProjectManagerDefaultFilenames", &T::Test_ProjectManagerDefaultFilenames},
                                       {"Test_ProjectImport", &T::Test_ProjectImport},
                                       {"Test_ProjectPerformance", &T::Test_ProjectPerformance},
                                       {"Test_Qrep279924", &T::Test_Qrep279924},
                                       {"Test_Qrep279543", &T::Test_Qrep279543},
                                       {"Test_Qrep279419", &T::Test_Qrep279419},
                                       {"Test_Qrep279290", &T::Test_Qrep279290},
                                       {"Test_Qrep278749", &T::Test_Qrep278749},
                                       {"Test_Qrep278163", &T::Test_Qrep278163},
                                       {"Test_Qrep278148", &T::Test_Qrep278148},
                                       {"Test_Qrep278028", &T::Test_Qrep278028},
                                       {"Test_Qrep277958", &T::Test_Qrep277958},
                                       {"Test_Qrep277957", &T::Test_Qrep277957},
                                       {"Test_Qrep277783", &T::Test_Qrep277783},
                                   });
    return suiteClass;
}

// ---- The window ------------------------------------------------------------------------

QWidget *TProjectManagementTests::ProjectManagerWindow()
{
    return TIDEIntf::ToolWindow(QStringLiteral("ProjectManager"));
}

// Looked up afresh on each call by object name, and null when the window or the tree is not there.
// The name must match the one given to the tree where the window is built.
QTreeWidget *TProjectManagementTests::ProjectTree()
{
    QWidget *window = ProjectManagerWindow();
    return window ? window->findChild<QTreeWidget *>(QStringLiteral("vtProjectManager")) : nullptr;
}

// The name is the action's object name, not its caption. Null means no such command in the window,
// which RunCommand reports as a failure.
QAction *TProjectManagementTests::ProjectCommand(const QString &name)
{
    QWidget *window = ProjectManagerWindow();
    return window ? window->findChild<QAction *>(name) : nullptr;
}

// Turns a position such as "2.1.1" into a tree item: second project, its first file, that file's
// first child. An empty position is the group's own node. Collapsed nodes are found as well, since
// the children are walked and not the visible rows. The pointer is good until the tree is rebuilt,
// so callers ask again after a command.
QTreeWidgetItem *TProjectManagementTests::Node(const QString &position)
{
    QTreeWidget *tree = ProjectTree();
    QTreeWidgetItem *node = tree ? tree->topLevelItem(0) : nullptr;
    if (position.isEmpty())
        return node;
    for (const QString &step : position.split(QLatin1Char('.'))) {
        // Positions count from 1 and children from 0. Text that is no number converts to 0 and so
        // to index -1, which the range check turns into null; once null, the node stays null
        // through the remaining steps.
        const int index = step.toInt() - 1;
        node = node && index >= 0 && index < node->childCount() ? node->child(index) : nullptr;
    }
    return node;
}

bool TProjectManagementTests::IsSelected(const QString &position)
{
    QTreeWidget *tree = ProjectTree();
    QTreeWidgetItem *node = Node(position);
    return tree && node && tree->selectionModel()->isSelected(tree->indexFromItem(node));
}

// Opens the menu with a real right click rather than by calling the menu's code, so what the user
// would be offered is what gets tested. Null means a missing node or no popup within the wait. The
// caller receives an open menu and has to click an entry or close it.
QMenu *TProjectManagementTests::OpenContextMenu(const QString &position)
{
    QTreeWidget *tree = ProjectTree();
    QTreeWidgetItem *node = Node(position);
    if (!tree || !node)
        return nullptr;
    // The row must be scrolled into view before its rectangle is read, or the click could land
    // outside the visible part of the tree. The rectangle is in the viewport's coordinates, which
    // is why the mouse is moved relative to the viewport and not to the tree.
    tree->scrollToItem(node);
    const QRect rect = tree->visualItemRect(node);
    MoveMouseToControl(tree->viewport(), rect.left() + 20, rect.center().y());
    Wait(100);
    MouseContextClick();
    WaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }, 3000);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Clicks an entry of an open menu, found by its object name. The result says that the click was
// made, not that the command has finished, so the caller still has to wait for the effect. A null
// menu gives false, which lets the result of OpenContextMenu be passed straight in.
bool TProjectManagementTests::ClickMenuEntry(QMenu *menu, const QString &command)
{
    QAction *entry = nullptr;
    if (menu)
        for (QAction *action : menu->actions())
            if (action->objectName() == command)
                entry = action;
    if (!entry || !entry->isEnabled() || !entry->isVisible()) {
        // An entry that is missing, disabled or hidden is not clicked. The menu is closed in that
        // case, because an open popup would catch the mouse and key input meant for the next step.
        if (menu)
            menu->close();
        return false;
    }
    const QRect item = menu->actionGeometry(entry);
    MoveMouseToControl(menu, item.center().x(), item.center().y());
    Wait(100);
    MouseClick();
    return true;
}

// The tree carries a node's file name in the tooltip of its first column, while the visible text
// may leave out the folder or the extension. No node gives an empty text, which then fails the
// caller's comparison.
QString TProjectManagementTests::NodeFileName(const QString &position)
{
    QTreeWidgetItem *node = Node(position);
    return node ? node->toolTip(0) : QString();
}

// Writes the tree as one text, depth first: a dot per level, then the node's text, then a star if
// it is bold, with bars between nodes. An active Project1 holding unit1.php comes out as
// "ProjectGroup1|.Project1*|..unit1.php". With no tree the text is empty.
QString TProjectManagementTests::Outline()
{
    QStringList lines;
    const std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *node, int depth) {
        lines << QString(depth, QLatin1Char('.')) + node->text(0)
                     + (node->font(0).bold() ? QStringLiteral("*") : QString());
        // Children of a collapsed node are left out, so the text depends on what is expanded. A
        // form file such as unit1.xml.php stays hidden under a collapsed unit1.php; tests that
        // want to see it expand the tree first.
        if (node->isExpanded())
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
    };
    if (QTreeWidget *tree = ProjectTree())
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
    return lines.join(QLatin1Char('|'));
}

void TProjectManagementTests::CheckOutline(const QString &expected, const QString &what)
{
    // The tree is rebuilt once a command's update lock is released.
    WaitFor([&] { return Outline() == expected; }, 3000);
    // The outline is read again after the wait, whose own result is ignored. A match is thus
    // confirmed on the current tree, and after a timeout the message shows what the tree finally
    // held.
    const QString actual = Outline();
    Check(actual == expected, QStringLiteral("%1: the Project Manager should show %2 but shows %3").arg(what, expected, actual));
}

// Gives -1 when there is no tree or no group node, so a missing window cannot be taken for an
// empty group, which gives 0.
int TProjectManagementTests::ProjectCount() const
{
    QTreeWidgetItem *root = Node(QString());
    return root ? root->childCount() : -1;
}

// Replaces the selection with the nodes at the given positions, or adds to it. A list holding one
// empty position selects the group node, whereas an empty list without add just clears the
// selection.
void TProjectManagementTests::Select(const QStringList &positions, bool add)
{
    QTreeWidget *tree = ProjectTree();
    if (!tree)
        return;
    if (!add)
        tree->clearSelection();
    QTreeWidgetItem *first = nullptr;
    for (const QString &position : positions) {
        QTreeWidgetItem *node = Node(position);
        // A missing node is reported, but the remaining positions are still selected, so the test
        // goes on with a smaller selection and may report follow-up failures.
        Check(node != nullptr, QStringLiteral("The Project Manager has no node at root.%1").arg(position));
        if (!node)
            continue;
        node->setSelected(true);
        if (!first)
            first = node;
    }
    // NoUpdate moves the current item without touching the selection; with the usual flags, making
    // the first node current could undo the selection of several nodes built just above. When
    // adding, the current item stays where it was.
    if (first && !add)
        tree->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
}

// Runs a command of the window directly. An unknown name is reported as a failure, but a disabled
// command merely gives false; callers that ignore the result notice it by the missing effect in
// the outline. Execute may stay inside a modal dialog, so answers must be scheduled before this
// call.
bool TProjectManagementTests::RunCommand(const QString &name)
{
    auto *command = qobject_cast<TAction *>(ProjectCommand(name));
    Check(command != nullptr, QStringLiteral("The Project Manager has no command ") + name);
    if (!command)
        return false;
    // Refreshes the enabled state for the present selection. Without it the check below could see
    // the state left from an earlier selection.
    command->Update();
    if (!command->isEnabled())
        return false;
    command->Execute();
    return true;
}

std::shared_ptr<TProjectManagementTests::TAnswers> TProjectManagementTests::AnswerInTurn(const QStringList &keys,
                                                                                       int slot)
{
    // The suite whose delayed calls drive the poll is a parameter of the other overload, so that
    // one can also be used with a suite other than this object.
    return AnswerInTurn(this, keys, slot);
}

// Polls every 100 ms and types the next key string into each new modal widget, whatever its kind.
// The returned object is live: it counts the answers given, collects message texts and takes the
// order to stop. Unused answers stay armed until Stopped is set, so a caller has to set it, or
// they would be typed into a later box.
std::shared_ptr<TProjectManagementTests::TAnswers> TProjectManagementTests::AnswerInTurn(TBaseAutoTest *suite,
                                                                                       const QStringList &keys,
                                                                                       int slot)
{
    auto answers = std::make_shared<TAnswers>();
    answers->Keys = keys;
    // A guarded pointer turns null when the box is destroyed, so a new box that happens to get the
    // same address is not taken for the one already answered.
    auto last = std::make_shared<QPointer<QWidget>>();
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, slot, answers, last, look](void *) {
        if (answers->Stopped || answers->Answered >= answers->Keys.size()) {
            *look = nullptr;  // breaks the cycle once done
            return;
        }
        QWidget *box = QApplication::activeModalWidget();
        // A box already answered is still closing: the next answer waits for
        // the next box.
        if (box && box->isVisible() && box != last->data()) {
            *last = box;
            // Texts are collected from message boxes alone. A file dialog uses up an answer
            // without leaving a message, so Messages can be shorter than Answered.
            if (auto *message = qobject_cast<QMessageBox *>(box))
                answers->Messages << message->text();
            // Counted before the keys are sent, so the total already includes this box by the time
            // the keys make it close.
            const QString keys = answers->Keys.at(answers->Answered++);
            // A file dialog whose filters mention .groupproj is the one for the group's name. It
            // gets GroupKeys when these are set, but its place in the list of answers is used up
            // all the same. In Test_Qrep277958 five answers of Enter are given, and the group's
            // dialog receives "twoprojects{ENTER}" in place of one of them.
            auto *files = qobject_cast<QFileDialog *>(box);
            const bool group = files && files->nameFilters().join(QLatin1Char(' ')).contains(QLatin1String(".groupproj"));
            SendKeys(group && !answers->GroupKeys.isEmpty() ? answers->GroupKeys : keys);
        }
        // Scheduled again after the last answer as well; it is the following turn that finds
        // nothing left to do and releases the function.
        suite->DelayedExecute(100, *look, nullptr, slot);
    };
    suite->DelayedExecute(100, *look, nullptr, slot);
    return answers;
}

// The answers must be armed first because the command may not return until its boxes are closed.
// Stopping them afterwards keeps a surplus answer away from the next step, which lets a test list
// more answers than boxes appear.
void TProjectManagementTests::RunCommandAnswering(const QString &name, const QStringList &answers)
{
    auto typed = AnswerInTurn(answers, 0);
    RunCommand(name);
    typed->Stopped = true;
}

// Triggers an item of the Add New menu without opening the menu. The caption is compared as
// stored, with its ampersand, so "&Unit" matches and "Unit" does not. The callers select the
// project that is to receive the file beforehand.
void TProjectManagementTests::AddNewItem(const QString &caption)
{
    QWidget *window = ProjectManagerWindow();
    auto *menu = window ? window->findChild<QMenu *>(QStringLiteral("pmAddNew")) : nullptr;
    QAction *item = nullptr;
    if (menu)
        for (QAction *action : menu->actions())
            if (action->text() == caption)
                item = action;
    Check(item != nullptr, QStringLiteral("The Project Manager's Add New menu has no item ") + caption);
    if (item)
        item->trigger();
}

// Renames the selected node through the editor that the command opens in the tree: wait for the
// editor, type the text, then wait until the rename and its message boxes are over. The result
// carries the messages shown. It is an empty record when the command is disabled or no editor
// appears, so a test for a refused name has to compare the message itself.
std::shared_ptr<TProjectManagementTests::TAnswers> TProjectManagementTests::RenameInPlace(const QString &command,
                                                                                         const QString &text,
                                                                                         const QStringList &answers)
{
    auto typed = std::make_shared<TAnswers>();
    QTreeWidget *tree = ProjectTree();
    if (!tree || !RunCommand(command))
        return typed;
    QLineEdit *editor = nullptr;
    WaitFor(
        [&] {
            // The command's editor is a line edit inside the tree. Hidden ones are passed over, so
            // a leftover of an earlier edit is not picked.
            for (QLineEdit *edit : tree->findChildren<QLineEdit *>())
                if (edit->isVisible())
                    editor = edit;
            return editor != nullptr;
        },
        5000);
    Check(editor != nullptr, command + QStringLiteral(" opened no editor in the tree"));
    if (!editor)
        return typed;
    editor->setFocus();
    // The old name is selected so that the typed text replaces it. This also makes
    // "{BACKSPACE}{ENTER}" enter an empty name, which Test_UnitSave uses.
    editor->selectAll();
    // Armed before the typing, since the closing Enter can bring up the message about a refused
    // name.
    typed = AnswerInTurn(answers, 1);
    // The tree may delete the editor when it closes. The guarded pointer makes that visible, and
    // the wait below tests it for null before asking whether the editor is shown.
    QPointer<QLineEdit> open(editor);
    SendKeys(text);
    // The rename is posted as the editor closes; a mark posted after it
    // tells that it has run (a refused name shows its message first).
    WaitFor([&] { return open.isNull() || !open->isVisible(); }, 5000);
    // Shared ownership, because the posted call may still run after a timeout has ended this
    // method.
    auto renamed = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [renamed] { *renamed = true; });
    // Waits for the listed answers to be used up as well, so that a late message is not missed.
    // Unlike in RunCommandAnswering, one answer too many costs the full wait here.
    WaitFor([&] { return *renamed && typed->Answered == typed->Keys.size() && !QApplication::activeModalWidget(); },
            10000);
    typed->Stopped = true;
    return typed;
}

// Starts a group with one new application and returns when its first file is in the tree, so the
// caller can select "1" and "1.1" at once. The window is brought up first because the check reads
// its tree.
void TProjectManagementTests::NewFormsApplication()
{
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    NewApplicationItem();
    Check(WaitFor([this] { return ProjectCount() == 1 && Node(QStringLiteral("1.1")); }, 10000),
          QStringLiteral("A new application should be the one project of a new group, but the Project Manager shows ")
              + Outline());
}

void TProjectManagementTests::AddProject(const QString &command)
{
    const QString repository = QStringLiteral("Repository");
    // The gallery remembers the last choice; the user's choice comes back.
    const QString category = GetStringOption(repository, QStringLiteral("Category"));
    const QString item = GetStringOption(repository, QStringLiteral("Item"));
    SetStringOption(repository, QStringLiteral("Category"), QStringLiteral("Corvane Projects"));
    SetStringOption(repository, QStringLiteral("Item"), QString());
    // Counted beforehand so that the check works for a group of any size: from two projects the
    // tree must reach three.
    const int before = ProjectCount();
    // In the New Items dialog: from the categories to the items, the item
    // by its initial letter, then OK.
    auto typed = AnswerInTurn({QStringLiteral("{TAB}v{ENTER}")}, 0);
    // Blocks while the New Items dialog is open; the keys armed above choose the item and close
    // it.
    RunCommand(command);
    typed->Stopped = true;
    // Put back after the dialog has closed. Done earlier, the dialog would open on the wrong
    // category and then store its own last choice over the restored one.
    SetStringOption(repository, QStringLiteral("Category"), category);
    SetStringOption(repository, QStringLiteral("Item"), item);
    Check(WaitFor([&] { return ProjectCount() == before + 1; }, 10000),
          QStringLiteral("New Items should add an application to the group, but the Project Manager shows ") + Outline());
}

// Discards whatever is open and answers up to eight questions with No, so unsaved files stay
// unwritten. Tests call it at their end, and a few at their start, to have an empty window.
void TProjectManagementTests::CloseEverything()
{
    auto typed = AnswerInTurn(QStringList(8, QStringLiteral("n")), 0);
    try {
        // A close that is broken off raises EAbort. It is caught so that the answers are still
        // stopped below and the check for a leftover box still runs.
        IDEIntf()->CloseAll();
    } catch (const EAbort &) {
    }
    typed->Stopped = true;
    Check(WaitFor([] { return !QApplication::activeModalWidget(); }, 5000),
          QStringLiteral("A box is still open after closing everything"));
}

// ---- Imports ----------------------------------------------------------------------------

void TProjectManagementTests::WriteSite(const QString &folder, int count)
{
    // The folder must end with a separator, since the names are appended to it as plain text. Page
    // 57 goes to module1/part2/page57.php, because 57 / 50 is 1 and 57 % 5 is 2; page 6 goes to
    // module0/part1/page6.html. A count of 63 gives 54 PHP and 9 HTML pages.
    for (int i = 0; i < count; ++i) {
        const QString sub = folder + QStringLiteral("module%1/part%2/").arg(i / 50).arg(i % 5);
        QDir().mkpath(sub);
        // Every seventh page is HTML, the rest PHP.
        const bool html = i % 7 == 6;
        QFile page(sub + QStringLiteral("page%1.%2").arg(i).arg(html ? QStringLiteral("html") : QStringLiteral("php")));
        if (page.open(QIODevice::WriteOnly))
            page.write(html ? QStringLiteral("<html><body>%1</body></html>\n").arg(i).toUtf8()
                            : QStringLiteral("<?php\nfunction page%1()\n{\n    return %1;\n}\n").arg(i).toUtf8());
    }
    // What the import's masks leave out.
    for (const char *other : {"readme.txt", "module0/style.css", "module0/part1/logo.svg"}) {
        // These three files lie beside and among the pages but are not part of the count, so an
        // import that took them in would exceed the expected number. The folder module0/part1
        // exists from the second page on.
        QFile file(folder + QString::fromLatin1(other));
        if (file.open(QIODevice::WriteOnly))
            file.write("not a page\n");
    }
}

// Adds a blank project, imports the folder into it through the two dialogs and gives back the
// milliseconds taken, or 0 when the project or the command is not found. Whether the right files
// arrived is for the caller to check.
qint64 TProjectManagementTests::ImportFolder(const QString &folder)
{
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    NewRepositoryItem(QStringLiteral("Blank Project"));
    QTreeWidget *tree = ProjectTree();
    Check(tree != nullptr, QStringLiteral("The Project Manager shows no project tree"));
    WaitFor([this] { return ProjectCount() > 0; }, 5000);
    // The new project is expected as the last one of the group. Without a tree or a project the
    // count is -1 or 0, which is no valid position, so Node gives null and the import ends with
    // the error below.
    const QString last = QString::number(ProjectCount());
    if (!Node(last)) {
        LogError(QStringLiteral("The new project is not in the Project Manager"));
        return 0;
    }
    Select({last});
    QAction *addFolder = nullptr;
    // Found by its caption, so the text here has to follow a change of the command's wording,
    // including the three dots.
    for (QAction *action : ProjectManagerWindow()->findChildren<QAction *>())
        if (action->text() == QLatin1String("Add folder to project..."))
            addFolder = action;
    Check(addFolder != nullptr, QStringLiteral("The Project Manager has no \"Add folder to project...\" command"));
    if (!addFolder)
        return 0;

    // The folder is chosen in the folder dialog; then every file the
    // scan found (all ticked) is added and the dialog closed.
    static QString chosen;
    // The folder itself, never its parent: without a trailing separator.
    chosen = QDir::cleanPath(folder);
    // Both answers are scheduled before the command is triggered and wait side by side under
    // separate slots. The second finds no TfrmFolderAddition while the folder dialog is open and
    // keeps trying, which puts the two in order. The folder is kept in a static variable that the
    // capture-free step can read.
    AnswerWhenOpen(this, 0,
                   [] {
                       auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                       if (!dialog)
                           return false;
                       // The folder is set as the dialog's directory and then accepted. accept is
                       // a protected slot of QFileDialog, so it is called by name through the
                       // meta-object.
                       dialog->setDirectory(chosen);
                       // Choose, as the dialog's Choose button does.
                       QMetaObject::invokeMethod(dialog, "accept");
                       return true;
                   },
                   QStringLiteral("The folder dialog did not open"));
    AnswerWhenOpen(this, 1,
                   [] {
                       QDialog *dialog = openDialog("TfrmFolderAddition");
                       if (!dialog)
                           return false;
                       // The button is found by its text. Adding the files leaves the dialog open,
                       // so Escape closes it afterwards; without that the command would not come
                       // to an end.
                       for (QPushButton *button : dialog->findChildren<QPushButton *>())
                           if (button->text() == QLatin1String("Add selected files to project"))
                               button->click();
                       Wait(100);
                       SendKeys(QStringLiteral("{ESC}"));
                       return true;
                   },
                   QStringLiteral("The \"Select files to add\" dialog did not open"));
    // Measures the whole command. The time includes the dialogs and the delays of up to a quarter
    // second before the polls find them, so it is more than the pure time for adding files.
    QElapsedTimer timer;
    timer.start();
    addFolder->trigger();
    const qint64 elapsed = timer.elapsed();
    WaitFor([] { return !QApplication::activeModalWidget(); }, 5000);
    return elapsed;
}

// ---- The tests ----------------------------------------------------------------------------

void TProjectManagementTests::Test_ProjectGroup()
{
    DeleteTempFiles();
    NewFormsApplication();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..unit1.php"), QStringLiteral("A new application"));
    AddProject();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1|..unit1.php|.Project2*|..unit2.php"),
                 QStringLiteral("A second application"));

    // Everything is saved under the proposed names.
    auto typed = AnswerInTurn(QStringList(5, QStringLiteral("{ENTER}")), 0);
    // Five answers, one per proposed name: two units, two projects and the group. The same five
    // files are then looked for on disk.
    IDEIntf()->SaveAll();
    typed->Stopped = true;
    for (const char *name : {"unit1.php", "unit2.php", "Project1.phprj", "Project2.phprj", "ProjectGroup1.groupproj"})
        Check(QFileInfo::exists(inProjectsFolder(QString::fromLatin1(name))),
              QStringLiteral("Save All did not write ") + inProjectsFolder(QString::fromLatin1(name)));

    Select({QString()});
    RunCommandAnswering(QStringLiteral("ProjectGroupSaveAsCommand"), {QStringLiteral("mivo{ENTER}")});
    CheckOutline(QStringLiteral("mivo|.Project1|..unit1.php|.Project2*|..unit2.php"), QStringLiteral("Group saved as"));
    // Read again from the tree after each change of name, so the checks cover both what the window
    // believes and what is on disk.
    QString group = NodeFileName(QString());
    LogMessage(QStringLiteral("The project group is ") + group);
    Check(QFileInfo::exists(group), QStringLiteral("Projectgroup not saved as correctly, file doesn't exists!!"));
    Check(sameFile(group, inProjectsFolder(QStringLiteral("mivo.groupproj"))),
          QStringLiteral("Projectgroup not saved as correctly, filename does not match!!"));

    Select({QString()});
    // Saving as makes a further group file, while renaming has to take the old one away; the check
    // that mivo.groupproj is gone tells the two apart.
    RenameInPlace(QStringLiteral("ProjectGroupRenameCommand"), QStringLiteral("renamed{ENTER}"));
    CheckOutline(QStringLiteral("renamed|.Project1|..unit1.php|.Project2*|..unit2.php"), QStringLiteral("Group renamed"));
    group = NodeFileName(QString());
    LogMessage(QStringLiteral("The project group is ") + group);
    Check(QFileInfo::exists(group), QStringLiteral("Projectgroup not renamed, file doesn't exists!!"));
    Check(sameFile(group, inProjectsFolder(QStringLiteral("renamed.groupproj"))),
          QStringLiteral("Projectgroup not renamed correctly, filename does not match!!"));
    Check(!QFileInfo::exists(inProjectsFolder(QStringLiteral("mivo.groupproj"))),
          QStringLiteral("Projectgroup not renamed correctly, previous projectgroup file still exists!!"));

    CloseEverything();
    // The outline of the empty window is kept as a reference and compared at the end, when the
    // second group has been closed too.
    const QString empty = Outline();
    Check(ProjectCount() == 0, QStringLiteral("After Close All the Project Manager still shows ") + empty);

    // ProjectGroup1.groupproj was written by Save All, and saving the group as mivo left it in the
    // folder. The name is therefore taken, and the group made for the added project is expected to
    // be number 2.
    RunCommandAnswering(QStringLiteral("ProjectGroupAddExistingProjectCommand"), {inProjectsFolder(QStringLiteral("Project2.phprj")) + QStringLiteral("{ENTER}")});
    // A new group, named after the groups already in the folder.
    CheckOutline(QStringLiteral("ProjectGroup2|.Project2*|..unit2.php"), QStringLiteral("An existing project added"));

    Select({QStringLiteral("1")});
    RunCommandAnswering(QStringLiteral("ProjectAddCommand"), {inProjectsFolder(QStringLiteral("unit1.php")) + QStringLiteral("{ENTER}")});
    // unit1.php was added later yet is expected ahead of unit2.php: the tree's order does not
    // follow the order of adding.
    CheckOutline(QStringLiteral("ProjectGroup2|.Project2*|..unit1.php|..unit2.php"), QStringLiteral("A file added"));
    Check(activeProjectFiles().contains(inProjectsFolder(QStringLiteral("unit1.php"))),
          QStringLiteral("unit1.php is not among the project's files: ") + activeProjectFiles().join(QLatin1Char(',')));

    typed = AnswerInTurn(QStringList(3, QStringLiteral("{ENTER}")), 0);
    IDEIntf()->SaveAll();
    typed->Stopped = true;
    CloseEverything();
    CheckOutline(empty, QStringLiteral("Everything closed"));
}

void TProjectManagementTests::Test_ProjectActivation()
{
    NewThreeApplications();

    // The toolbar's Activate, then the context menu's Activate.
    for (const char *command : {"ProjectActivateCommand", "ProjectActiveCommand"})
        for (int n = 1; n <= 3; ++n) {
            // The third project is active at the start and again after each round of three, so
            // going 1, 2, 3 makes every step a real change. A command that did nothing would fail
            // on the first project.
            Select({QString::number(n)});
            RunCommand(QString::fromLatin1(command));
            CheckOutline(activeIs(n), QStringLiteral("%1 on project %2").arg(QString::fromLatin1(command)).arg(n));
        }

    // A double click on a project.
    QTreeWidget *view = ProjectTree();
    for (int n = 1; n <= 3 && view; ++n) {
        // Fetched anew in each round, because activating a project can rebuild the tree and leave
        // older item pointers dangling.
        QTreeWidgetItem *node = Node(QString::number(n));
        if (!node)
            continue;
        const QRect rect = view->visualItemRect(node);
        MoveMouseToControl(view->viewport(), rect.left() + 50, rect.top() + 10);
        Wait(100);
        MouseDoubleClick();
        CheckOutline(activeIs(n), QStringLiteral("A double click on project %1").arg(n));
    }
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectTesting()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    // The beginning shared by the outlines of this test. It stops at the third project, which is
    // active, and the checks append the files that project should have at that point.
    const QString three = QStringLiteral("ProjectGroup1|.Project1|..unit1.php|.Project2|..unit2.php|.Project3*");
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Unit"));
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Form"));
    // The numbers run on through the group: the three applications hold unit1 to unit3, so the new
    // files are unit4 and unit5 although they belong to the third project.
    CheckOutline(three + QStringLiteral("|..unit3.php|..unit4.php|..unit5.php"), QStringLiteral("A unit and a form added"));

    // Two new files removed: the confirmation, then No to saving each.
    Select({QStringLiteral("3.2"), QStringLiteral("3.3")});
    RunCommandAnswering(QStringLiteral("UnitRemoveFromProjectCommand"),
                        {QStringLiteral("y"), QStringLiteral("n"), QStringLiteral("n")});
    CheckOutline(three + QStringLiteral("|..unit3.php"), QStringLiteral("Two unsaved files removed"));

    // The two removed files were not saved, so their names are free and the next unit and form are
    // expected as unit4 and unit5 again.
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Unit"));
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Form"));
    // Nine names to confirm: five units, three projects and the group.
    auto typed = AnswerInTurn(QStringList(9, QStringLiteral("{ENTER}")), 0);
    IDEIntf()->SaveAll();
    typed->Stopped = true;
    const QString saved = three + QStringLiteral("|..unit3.php|..unit4.php|..unit5.php");
    CheckOutline(saved, QStringLiteral("Everything saved"));
    Select({QStringLiteral("3.2"), QStringLiteral("3.3")});
    // Saved and unchanged files need just the confirmation; there is no question about saving, in
    // contrast to the removal of the new files above.
    RunCommandAnswering(QStringLiteral("UnitRemoveFromProjectCommand"), {QStringLiteral("y")});
    CheckOutline(three + QStringLiteral("|..unit3.php"), QStringLiteral("Two saved files removed"));
    Check(QFileInfo::exists(inProjectsFolder(QStringLiteral("unit4.php"))),
          QStringLiteral("Removing a file from the project must not delete it"));

    // New files closed without saving leave the project.
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Unit"));
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Form"));
    // unit4.php and unit5.php are still on disk after leaving the project, so the new files are
    // numbered 6 and 7.
    CheckOutline(three + QStringLiteral("|..unit3.php|..unit6.php|..unit7.php"), QStringLiteral("Another unit and form"));
    auto answered = AnswerInTurn({QStringLiteral("n")}, 0);
    // The form was added last and is the active module, so unit7.php goes first; the second close
    // then takes unit6.php.
    CloseActiveModule();
    answered->Stopped = true;
    CheckOutline(three + QStringLiteral("|..unit3.php|..unit6.php"), QStringLiteral("The new form closed unsaved"));
    answered = AnswerInTurn({QStringLiteral("n")}, 0);
    CloseActiveModule();
    answered->Stopped = true;
    CheckOutline(three + QStringLiteral("|..unit3.php"), QStringLiteral("The new unit closed unsaved"));

    // Remove File... with every file of the project chosen.
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Unit"));
    Select({QStringLiteral("3")});
    AddNewItem(QStringLiteral("&Form"));
    Select({QStringLiteral("3")});
    // Slot 1, as slot 0 is used for the answers armed below, which run at the same time. Selecting
    // the whole list covers the saved unit3.php as well as the two new files.
    AnswerWhenOpen(this, 1,
                   [] {
                       QDialog *dialog = openDialog("TRemoveFromProjectDlg");
                       if (!dialog)
                           return false;
                       if (auto *list = dialog->findChild<QTreeWidget *>())
                           list->selectAll();
                       SendKeys(QStringLiteral("{ENTER}"));
                       return true;
                   },
                   QStringLiteral("The Remove From Project dialog did not open"));
    // This poll answers whatever modal widget it meets, so the Remove From Project dialog itself
    // can use up one of the four answers.
    typed = AnswerInTurn(QStringList(4, QStringLiteral("n")), 0);
    RunCommand(QStringLiteral("ProjectRemoveFileCommand"));
    WaitFor([] { return !QApplication::activeModalWidget(); }, 10000);
    typed->Stopped = true;
    CheckOutline(three, QStringLiteral("Every file removed"));
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectOperations()
{
    DeleteTempFiles();
    NewFormsApplication();
    Select({QStringLiteral("1")});
    if (auto *expand = qobject_cast<TAction *>(ProjectCommand(QStringLiteral("ProjectExpandCommand"))))
        expand->Update();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..unit1.php"), QStringLiteral("Before the project is removed"));
    // No answer is armed here: a new project that has not been changed is expected to go without a
    // question.
    RunCommand(QStringLiteral("ProjectRemoveProjectCommand"));
    CheckOutline(QStringLiteral("ProjectGroup1"), QStringLiteral("After the project is removed"));
    CloseEverything();

    // A project with a modified file asks about it.
    DeleteTempFiles();
    NewFormsApplication();
    // A change of the active page's code, never saved.
    if (TCodeEditor *editor = ActiveEditor())
        editor->InsertLineAt(1, QStringLiteral("// changed"));
    // Makes sure that the insertion took effect. On an unmodified page the question tested below
    // would not appear, and the failure would point to the wrong place.
    TModule *changed = IDEIntf()->GetActiveModule();
    Check(changed && changed->IsModified(), QStringLiteral("The active page should be modified"));
    Select({QStringLiteral("1")});
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..unit1.php"), QStringLiteral("Before the modified project is removed"));
    // No to saving the project, then No to saving the changed page: the
    // page is asked about before it closes with its project.
    auto answered = AnswerInTurn({QStringLiteral("n"), QStringLiteral("n")}, 0);
    RunCommand(QStringLiteral("ProjectRemoveProjectCommand"));
    answered->Stopped = true;
    // Both the number of boxes and the second text are compared, so a missing question and a wrong
    // order are both caught. value(1) gives an empty text when fewer than two messages came, so
    // the check fails without reading past the list.
    Check(answered->Answered == 2 && answered->Messages.value(1).startsWith(QLatin1String("Save changes to ")),
          QStringLiteral("Removing a project with a changed page asks about the project, then the page; asked: ") +
              answered->Messages.join(QLatin1String(" | ")));
    CheckOutline(QStringLiteral("ProjectGroup1"), QStringLiteral("After the modified project is removed"));
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectRemove()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    AddProject();
    Select({QStringLiteral("1")});
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1|..unit1.php|.Project2|..unit2.php|.Project3|..unit3.php|.Project4*|..unit4.php"),
                 QStringLiteral("Four applications"));
    // The two answers stay armed over all three removals and are stopped at the end, so it does
    // not matter which of them asks.
    auto answered = AnswerInTurn(QStringList(2, QStringLiteral("n")), 0);
    RunCommand(QStringLiteral("ProjectRemoveProjectCommand"));
    CheckOutline(QStringLiteral("ProjectGroup1|.Project2|..unit2.php|.Project3|..unit3.php|.Project4*|..unit4.php"),
                 QStringLiteral("The first project removed"));
    // Positions move up after a removal. With Project1 gone, "1" and "2" mean Project2 and
    // Project3; once these are gone as well, "1" is Project4, the active project.
    Select({QStringLiteral("1"), QStringLiteral("2")});
    RunCommand(QStringLiteral("ProjectRemoveProjectCommand"));
    CheckOutline(QStringLiteral("ProjectGroup1|.Project4*|..unit4.php"), QStringLiteral("Two projects removed at once"));
    Select({QStringLiteral("1")});
    RunCommand(QStringLiteral("ProjectRemoveProjectCommand"));
    CheckOutline(QStringLiteral("ProjectGroup1"), QStringLiteral("The last project removed"));
    answered->Stopped = true;
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep277752()
{
    LogMessage(QStringLiteral("Qrep 277752"));
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    // One command serves two kinds of node, and the selection decides what is removed. For the
    // unit, "y" confirms and "n" declines to save the new file. Project1 stays in the tree without
    // files, so "2" still means Project2 afterwards.
    Select({QStringLiteral("1.1")});
    // The tool bar's Remove: a file of the project...
    RunCommandAnswering(QStringLiteral("ProjectRemoveCommand"), {QStringLiteral("y"), QStringLiteral("n")});
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1|.Project2|..unit2.php|.Project3*|..unit3.php"),
                 QStringLiteral("Remove on a unit"));
    // ...then a project.
    Select({QStringLiteral("2")});
    RunCommand(QStringLiteral("ProjectRemoveCommand"));
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1|.Project3*|..unit3.php"), QStringLiteral("Remove on a project"));
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectSave()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    // Saving a project asks for the names of its new files and its own.
    Select({QStringLiteral("1")});
    RunCommandAnswering(QStringLiteral("ProjectSaveCommand"), QStringList(2, QStringLiteral("{ENTER}")));
    Check(QFileInfo::exists(inProjectsFolder(QStringLiteral("Project1.phprj"))), QStringLiteral("Project1 was not saved"));
    Select({QStringLiteral("2"), QStringLiteral("3")});
    // Two projects with one new unit each make four names to confirm. The selection holds both
    // projects, so a single command has to save them both.
    RunCommandAnswering(QStringLiteral("ProjectSaveCommand"), QStringList(4, QStringLiteral("{ENTER}")));
    for (const char *name : {"Project2.phprj", "Project3.phprj", "unit2.php", "unit3.php"})
        Check(QFileInfo::exists(inProjectsFolder(QString::fromLatin1(name))),
              QStringLiteral("Saving two projects did not write ") + QString::fromLatin1(name));

    Select({QStringLiteral("1")});
    RunCommandAnswering(QStringLiteral("ProjectSaveAsCommand"), {QStringLiteral("newproject{ENTER}")});
    // The first project changes its name while the star stays on the third: saving a project under
    // a new name must not activate it.
    CheckOutline(QStringLiteral("ProjectGroup1|.newproject|..unit1.php|.Project2|..unit2.php|.Project3*|..unit3.php"),
                 QStringLiteral("Project saved as"));
    Check(QFileInfo::exists(inProjectsFolder(QStringLiteral("newproject.phprj"))),
          QStringLiteral("Project not saved as newproject.phprj"));

    Select({QStringLiteral("1")});
    RenameInPlace(QStringLiteral("ProjectRenameCommand"), QStringLiteral("otherproject{ENTER}"));
    // The rename runs once the editor has closed and rebuilds the tree.
    CheckOutline(QStringLiteral("ProjectGroup1|.otherproject|..unit1.php|.Project2|..unit2.php|.Project3*|..unit3.php"),
                 QStringLiteral("Project renamed"));
    Select({QStringLiteral("1")});
    // The file name is taken from the node as it is now, and the old file must be gone, since a
    // rename moves the project file instead of writing a second one.
    const QString project = NodeFileName(QStringLiteral("1"));
    LogMessage(QStringLiteral("The project is ") + project);
    Check(QFileInfo::exists(project), QStringLiteral("Project not renamed, file doesn't exists!!"));
    Check(sameFile(project, inProjectsFolder(QStringLiteral("otherproject.phprj"))),
          QStringLiteral("Project not renamed correctly, filename does not match!!"));
    Check(!QFileInfo::exists(inProjectsFolder(QStringLiteral("newproject.phprj"))),
          QStringLiteral("Project not renamed correctly, previous projectgroup file still exists!!"));
    CloseEverything();
}

void TProjectManagementTests::Test_UnitCommands()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    TIDEIntf *hub = IDEIntf();
    // Gives the bare file name of the active module, or an empty text when there is none, so the
    // waits below can poll it while a module is still opening.
    auto active = [hub] {
        TModule *module = hub->GetActiveModule();
        return module ? QFileInfo(module->GetFileName()).fileName() : QString();
    };
    // Open shows a unit's code, the form file's Open its design.
    for (int n = 1; n <= 3; ++n) {
        const QString unit = QStringLiteral("unit%1.php").arg(n);
        Select({QStringLiteral("%1.1").arg(n)});
        RunCommand(QStringLiteral("UnitOpenCommand"));
        Check(WaitFor([&] { return active() == unit && hub->GetActiveViewIndex() == 0; }, 5000),
              QStringLiteral("Open on %1 shows %2 (view %3)").arg(unit, active()).arg(hub->GetActiveViewIndex()));
    }
    for (int n = 1; n <= 3; ++n) {
        const QString unit = QStringLiteral("unit%1.php").arg(n);
        // "%1.1.1" is the form file below the unit. The node is found even when the unit is
        // collapsed. Opening it must keep the unit itself as the active module and change just the
        // view, from index 0 to 1.
        Select({QStringLiteral("%1.1.1").arg(n)});
        RunCommand(QStringLiteral("ExternalsOpenCommand"));
        Check(WaitFor([&] { return active() == unit && hub->GetActiveViewIndex() == 1; }, 5000),
              QStringLiteral("Open on the form of %1 shows %2 (view %3)").arg(unit, active()).arg(hub->GetActiveViewIndex()));
    }
    CloseEverything();
}

void TProjectManagementTests::Test_UnitSave()
{
    DeleteTempFiles();
    NewFormsApplication();
    AddProject();
    AddProject();
    // Only siblings are selected together: the unit of another project
    // leaves the selection, so Save and Save As act on root.1.1 alone, and
    // of the answers typed for them (three, as for both units and a box
    // more) the first alone finds a box.
    Select({QStringLiteral("1.1")});
    Select({QStringLiteral("2.1")}, true);
    // The selection model holds what is selected; an item's own flag can
    // still show a selection the window has just taken back.
    Check(!IsSelected(QStringLiteral("2.1")), QStringLiteral("Units of two projects are selected together"));
    RunCommandAnswering(QStringLiteral("UnitSaveCommand"), QStringList(3, QStringLiteral("{ENTER}")));
    Check(QFileInfo::exists(inProjectsFolder(QStringLiteral("unit1.php"))) && !QFileInfo::exists(inProjectsFolder(QStringLiteral("unit2.php"))),
          QStringLiteral("Save should write unit1.php alone"));
    // Selected again in the same way, because saving may have changed the tree or its selection.
    // Save As has to meet the same situation as Save did.
    Select({QStringLiteral("1.1")});
    Select({QStringLiteral("2.1")}, true);
    RunCommandAnswering(QStringLiteral("UnitSaveAsCommand"),
                        {QStringLiteral("mivo1{ENTER}"), QStringLiteral("mivo2{ENTER}"), QStringLiteral("mivo3{ENTER}")});
    // The one place that changes is left as a marker, so the same outline serves for mivo1.php and
    // newunit.php. The other two units must keep their names throughout.
    const QString saved = QStringLiteral("ProjectGroup1|.Project1|..%1|.Project2|..unit2.php|.Project3*|..unit3.php");
    CheckOutline(saved.arg(QStringLiteral("mivo1.php")), QStringLiteral("Units saved as"));
    Check(QFileInfo::exists(inProjectsFolder(QStringLiteral("mivo1.php"))) &&
              !QFileInfo::exists(inProjectsFolder(QStringLiteral("mivo2.php"))) &&
              !QFileInfo::exists(inProjectsFolder(QStringLiteral("mivo3.php"))),
          QStringLiteral("Save As should write mivo1.php alone"));

    // An empty name is refused and leaves the unit as it was.
    Select({QStringLiteral("1.1")});
    // The typed keys delete the selected name and confirm the empty rest. The single answer closes
    // the message that follows, and the list must hold exactly that one text.
    const QStringList refusal =
        RenameInPlace(QStringLiteral("UnitRenameCommand"), QStringLiteral("{BACKSPACE}{ENTER}"), {QStringLiteral("{ENTER}")})
            ->Messages;
    Check(refusal == QStringList{QStringLiteral("You must enter a name.")},
          QStringLiteral("An empty unit name should be refused with its message, but the boxes said: ") + refusal.join(QLatin1Char('|')));
    CheckOutline(saved.arg(QStringLiteral("mivo1.php")), QStringLiteral("A unit renamed to nothing"));
    Select({QStringLiteral("1.1")});
    RenameInPlace(QStringLiteral("UnitRenameCommand"), QStringLiteral("newunit{ENTER}"));
    CheckOutline(saved.arg(QStringLiteral("newunit.php")), QStringLiteral("A unit renamed"));
    const QString unit = NodeFileName(QStringLiteral("1.1"));
    Check(QFileInfo::exists(unit), QStringLiteral("Unit not renamed, file doesn't exists!!"));
    Check(sameFile(unit, inProjectsFolder(QStringLiteral("newunit.php"))),
          QStringLiteral("Unit not renamed correctly, filename does not match!!"));
    Check(!QFileInfo::exists(inProjectsFolder(QStringLiteral("mivo1.php"))),
          QStringLiteral("Unit not renamed correctly, previous unit file still exists!!"));
    CloseEverything();
}

void TProjectManagementTests::Test_IDEInsightProjects()
{
    NewThreeApplications();
    // Project 3 is active at the start, so choosing 1, 2 and 3 in turn changes the active project
    // in each round.
    for (int n = 1; n <= 3; ++n) {
        const QString name = QStringLiteral("Project%1").arg(n);
        // The search is typed once the window is up; Enter once the filter
        // has made the project's entry (listed by its file name) the
        // current row.
        auto chosen = std::make_shared<bool>(false);
        // Armed before F6 is sent, since the window is modal. While another widget or none is the
        // active modal one, the step gives false and is tried again.
        AnswerWhenOpen(
            this, 0,
            [name, chosen] {
                auto *form = qobject_cast<TIDEInsightForm *>(QApplication::activeModalWidget());
                if (!form)
                    return false;
                SendKeys(name);
                const QString caption = name + QStringLiteral(".phprj");
                const bool listed = WaitFor(
                    [form, caption] {
                        const TIDEInsightItem *item = TIDEInsightForm::ItemOf(form->vdtItems->currentItem());
                        return item && item->Caption == caption;
                    },
                    5000);
                // A missing entry is reported, but Enter is still sent, so that the window gets a
                // chance to close and the test can go on.
                Check(listed, QStringLiteral("IDE Insight does not offer %1 for the search %2").arg(caption, name));
                SendKeys(QStringLiteral("{ENTER}"));
                *chosen = true;
                return true;
            },
            QStringLiteral("IDE Insight did not open"));
        SendKeys(QStringLiteral("{F6}"));
        // The flag is needed besides the check for a modal window: before IDE Insight has opened
        // there is no such window either, and the wait would end too early.
        WaitFor([chosen] { return *chosen && !QApplication::activeModalWidget(); }, 10000);
        CheckOutline(activeIs(n), QStringLiteral("%1 chosen in IDE Insight").arg(name));
    }
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectManagerViews()
{
    DeleteTempFiles();
    NewFormsApplication();
    NewFormItem();
    NewUnitItem();
    NewFormItem();
    // Creates the three nested folders in one call, since the file dialog is given names inside
    // folders that must exist.
    QDir().mkpath(inProjectsFolder(QStringLiteral("folder/structure/other")));
    TIDEIntf *hub = IDEIntf();
    // The typed names are relative, and the dialog is expected to start in the folder of the
    // previous save. "folder/unit4.php", then "structure/unit3.php", then "other/unit2.php" thus
    // lead one level deeper each time, ending in folder/structure/other.
    auto saveActiveAs = [this](const QString &name) {
        auto typed = AnswerInTurn({name + QStringLiteral("{ENTER}")}, 0);
        ExecuteIDEAction(QStringLiteral("FileSaveAsCommand"));
        typed->Stopped = true;
    };
    // Outline skips the children of collapsed nodes, and saving or switching the view can rebuild
    // the tree, so it is expanded again before each check.
    auto expandAll = [] {
        if (QTreeWidget *tree = ProjectTree())
            tree->expandAll();
    };
    saveActiveAs(QStringLiteral("folder/unit4.php"));
    expandAll();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..folder|...unit4.php|....unit4.xml.php|..unit1.php|...unit1.xml.php|"
                                "..unit2.php|...unit2.xml.php|..unit3.php"),
                 QStringLiteral("A form saved in a folder"));
    // unit3.php has no file on disk yet; the path is the name of the module that is already open.
    // It has to be made active because Save As works on the active module.
    hub->ActivateModule(hub->OpenFile(inProjectsFolder(QStringLiteral("unit3.php")), true));
    saveActiveAs(QStringLiteral("structure/unit3.php"));
    expandAll();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..folder|...structure|....unit3.php|...unit4.php|....unit4.xml.php|"
                                "..unit1.php|...unit1.xml.php|..unit2.php|...unit2.xml.php"),
                 QStringLiteral("A unit saved in a nested folder"));
    hub->ActivateModule(hub->OpenFile(inProjectsFolder(QStringLiteral("unit2.php")), true));
    saveActiveAs(QStringLiteral("other/unit2.php"));
    expandAll();
    const QString nested = QStringLiteral(
        "ProjectGroup1|.Project1*|..folder|...structure|....other|.....unit2.php|......unit2.xml.php|....unit3.php|"
        "...unit4.php|....unit4.xml.php|..unit1.php|...unit1.xml.php");
    CheckOutline(nested, QStringLiteral("A form saved in the folder below"));

    // The flat view shows each folder that holds files directly below the project, labelled with
    // its path, while the list view drops the folders and orders the files by name. The nested
    // view shown at the start is restored afterwards.
    RunCommand(QStringLiteral("ViewFlatCommand"));
    expandAll();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..folder/|...unit4.php|....unit4.xml.php|..folder/structure/|"
                                "...unit3.php|..folder/structure/other/|...unit2.php|....unit2.xml.php|..unit1.php|...unit1.xml.php"),
                 QStringLiteral("The flat view"));
    RunCommand(QStringLiteral("ViewListCommand"));
    expandAll();
    CheckOutline(QStringLiteral("ProjectGroup1|.Project1*|..unit1.php|...unit1.xml.php|..unit2.php|...unit2.xml.php|"
                                "..unit3.php|..unit4.php|...unit4.xml.php"),
                 QStringLiteral("The list view"));
    RunCommand(QStringLiteral("ViewNestedCommand"));
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectManagerDefaultFilenames()
{
    DeleteTempFiles();
    NewFormsApplication();
    NewFormItem();
    NewUnitItem();
    NewFormItem();
    AddProject();
    NewFormItem();
    NewUnitItem();
    NewFormItem();
    // Each project has its application's unit and three more files. Numbers run on from the first
    // project to the second: for p = 1 and i = 2 the expected name is unit7.php, as 1 * 4 + 2 + 1
    // is 7.
    for (int p = 0; p < 2; ++p) {
        const QString expected = inProjectsFolder(QStringLiteral("Project%1.phprj").arg(p + 1));
        const QString actual = NodeFileName(QString::number(p + 1));
        Check(sameFile(actual, expected),
              QStringLiteral("Default project filename not correct, should be %1 but is %2").arg(expected, actual));
        const QStringList files = filesOfProject(p);
        Check(files.size() == 4, QStringLiteral("Project%1 should have 4 files but has %2").arg(p + 1).arg(files.join(QLatin1Char(','))));
        for (int i = 0; i < 4; ++i) {
            const QString unit = inProjectsFolder(QStringLiteral("unit%1.php").arg(p * 4 + i + 1));
            // A list that is too short gives an empty name here, so a missing file shows up as a
            // failed comparison.
            const QString file = files.value(i);
            Check(sameFile(file, unit), QStringLiteral("Default unit filename not correct, should be %1 but is %2").arg(unit, file));
        }
    }
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectImport()
{
    DeleteTempFiles();
    CloseEverything();
    const QString folder = inProjectsFolder(QStringLiteral("smallsite")) + QLatin1Char('/');
    // 63 pages are expected in the project, the same number as written; the three files of other
    // types must stay out.
    WriteSite(folder, 63);
    const qint64 importTime = ImportFolder(folder);
    RunCommand(QStringLiteral("ViewListCommand"));
    // Counted through the project and not through the tree, so the chosen view has no influence on
    // the number.
    const int actual = int(activeProjectFiles().size());
    Check(actual == 63, QStringLiteral("Import not succesful, project should have %1 files, but have %2").arg(63).arg(actual));
    LogMessage(QStringLiteral("Adding 63 files to the project took %1 ms").arg(importTime));
    RunCommand(QStringLiteral("ViewNestedCommand"));
    CloseEverything();
}

void TProjectManagementTests::Test_ProjectPerformance()
{
    DeleteTempFiles();
    CloseEverything();
    const QString folder = inProjectsFolder(QStringLiteral("largesite")) + QLatin1Char('/');
    // The same import at a larger size: 946 pages spread over module0 to module18. The times are
    // logged and not compared with a limit, so slowness alone does not fail the test.
    WriteSite(folder, 946);
    const qint64 importTime = ImportFolder(folder);
    const int actual = int(activeProjectFiles().size());
    Check(actual == 946, QStringLiteral("Import not succesful, project should have %1 files, but have %2").arg(946).arg(actual));
    LogMessage(QStringLiteral("Adding 946 files to the project took %1 ms").arg(importTime));
    // Saving asks for the project's and the group's names.
    auto typed = AnswerInTurn(QStringList(2, QStringLiteral("{ENTER}")), 0);
    QElapsedTimer timer;
    timer.start();
    // The imported pages are on disk already, which leaves two names to confirm. The measured time
    // includes the short delays before those boxes are answered.
    IDEIntf()->SaveAll();
    LogMessage(QStringLiteral("Saving everything after the import took %1 ms").arg(timer.elapsed()));
    typed->Stopped = true;
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep279924()
{
    LogMessage(QStringLiteral("Qrep 279924"));
    NewFormsApplication();
    ProjectTree()->clearSelection();
    Select({QString()});
    // The group's context menu, opened on the group as a user does.
    QMenu *menu = OpenContextMenu(QString());
    QAction *save = ProjectCommand(QStringLiteral("ProjectGroupSaveCommand"));
    // Worked out while the menu is still open, since a closed menu is no longer visible. The menu
    // must hold the very action that the window owns, not another one with the same caption.
    const bool offered = save && menu && menu->isVisible() && menu->actions().contains(save) && save->isEnabled();
    if (menu)
        menu->close();
    Check(offered, QStringLiteral("ERROR Qrep279924"));
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep279543()
{
    LogMessage(QStringLiteral("Qrep 279543"));
    DeleteTempFiles();
    NewFormsApplication();
    NewFormItem();
    SendKeys(QStringLiteral("{F12}"));
    // Closing the page may delete its module. The guarded pointer becomes null then, and the wait
    // below tests that before asking the module for its file name.
    QPointer<TModule> page = IDEIntf()->GetActiveModule();
    auto typed = AnswerInTurn({QStringLiteral("{ENTER}")}, 0);
    ExecuteIDEAction(QStringLiteral("FileSaveCommand"));
    typed->Stopped = true;
    SendKeys(QStringLiteral("^{F4}"));
    Check(WaitFor([&page] { return page.isNull() || !IDEIntf()->FindModule(page->GetFileName()); }, 5000),
          QStringLiteral("Ctrl+F4 did not close the page"));
    Select({QStringLiteral("1")});
    QTreeWidgetItem *project = Node(QStringLiteral("1"));
    // The application's own unit and the added form must both remain. A saved page stays in its
    // project when it is closed, unlike the new files in Test_ProjectTesting, which leave when
    // closed unsaved.
    Check(project && project->childCount() == 2, QStringLiteral("ERROR Qrep279543: ") + Outline());
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep279419()
{
    LogMessage(QStringLiteral("Qrep 279419"));
    // The command for a new project has to be available with nothing open, so the window is
    // emptied before the check.
    CloseEverything();
    Check(IDEActionEnabled(QStringLiteral("ProjectNewCommand")), QStringLiteral("ERROR Qrep 279419"));
}

void TProjectManagementTests::Test_Qrep279290()
{
    LogMessage(QStringLiteral("Qrep 279290"));
    DeleteTempFiles();
    // A saved project of one page with its form file, below the projects
    // folder.
    const QString folder = inProjectsFolder(QStringLiteral("reopen"));
    QDir().mkpath(folder);
    const QString page = QStringLiteral("<?php\nrequire_once(\"vorn/vorn.inc.php\");\nuse_unit(\"forms.inc.php\");\n"
                                        "class Reopen1 extends Page\n{\n}\nglobal $application;\nglobal $Reopen1;\n"
                                        "$Reopen1 = new Reopen1($application);\n$Reopen1->loadResource(__FILE__);\n"
                                        "$Reopen1->show();\n?>\n");
    const QString form = QStringLiteral("<?php\n<object class=\"Reopen1\" name=\"Reopen1\" baseclass=\"page\">\n"
                                        "  <property name=\"Name\">Reopen1</property>\n</object>\n?>\n");
    // The project file lists the page alone. The form file lies beside it under the matching name
    // and is expected to appear below the page in the tree. Each file is closed at the end of its
    // round, so the contents are written before the IDE opens them.
    for (const auto &[name, text] : {std::pair{QStringLiteral("reopen_1.php"), page},
                                     std::pair{QStringLiteral("reopen_1.xml.php"), form},
                                     std::pair{QStringLiteral("reopen.phprj"), QStringLiteral("[Files]\nFile=reopen_1.php\n")}}) {
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }
    NewFormsApplication();
    RunCommandAnswering(QStringLiteral("ProjectGroupAddExistingProjectCommand"),
                        {folder + QStringLiteral("/reopen.phprj{ENTER}")});
    WaitFor([this] { return ProjectCount() == 2; }, 5000);
    Select({QStringLiteral("1")});
    // The added project is the second of the group, and "2.1.1" is the form file of its one page.
    // Selecting that node also reports it when it is missing.
    if (QTreeWidgetItem *project = Node(QStringLiteral("2")))
        project->setExpanded(true);
    Select({QStringLiteral("2.1.1")});
    const QString name = QFileInfo(NodeFileName(QStringLiteral("2.1.1"))).fileName();
    Check(name.compare(QStringLiteral("reopen_1.xml.php"), Qt::CaseInsensitive) == 0,
          QStringLiteral("ERROR Qrep 279290: ") + Outline());
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep278749()
{
    LogMessage(QStringLiteral("Qrep 278749"));
    NewApplicationItem();
    for (int i = 0; i < 7; ++i)
        NewFormItem();
    NewUnitItem();
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    Select({QStringLiteral("1")});
    RunCommand(QStringLiteral("ProjectExpandCommand"));
    QTreeWidgetItem *project = Node(QStringLiteral("1"));
    QStringList units;
    // Collects the positions of the project's files, counting from 1 as Node does. Without a
    // project node the list stays empty.
    for (int i = 1; project && i <= project->childCount(); ++i)
        units << QStringLiteral("1.%1").arg(i);
    // Runs under slot 3, apart from the slots 0 and 1 that the answering helpers use, so both
    // kinds of poll can be active together.
    auto errors = WatchErrorBoxes(this, 3);
    bool raised = false;
    try {
        Select(units);
        RunCommand(QStringLiteral("ViewListCommand"));
        // Selected once more because the change of view may rebuild the tree. No file lies in a
        // subfolder here, so the positions hold in both views.
        Select(units);
        // Main Script is for one file: with many selected it does nothing.
        RunCommand(QStringLiteral("ProjectSetIndexScript"));
        // Longer than the watcher's interval of 100 ms, so an error box that comes up late can
        // still be recorded before the watch ends.
        Wait(200);
        RunCommand(QStringLiteral("ViewNestedCommand"));
    } catch (...) {
        // An exception counts as a failure but does not leave the test, so the watch is stopped
        // and everything is closed in that case too.
        raised = true;
    }
    errors->Stopped = true;
    Check(!raised && errors->Texts.isEmpty(), QStringLiteral("ERROR Qrep 278749 ") + errors->Texts.join(QLatin1Char(' ')));
    // Only the active project is bold.
    Check(Outline().count(QLatin1Char('*')) == 1,
          QStringLiteral("Main Script with many files selected marked one: ") + Outline());
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep278163()
{
    LogMessage(QStringLiteral("Qrep 278163"));
    ExecuteIDEAction(QStringLiteral("ViewProjectManagerCommand"));
    NewRepositoryItem(QStringLiteral("Project Group"));
    // A new group holds no project: its node is there, with no children.
    QTreeWidgetItem *root = nullptr;
    WaitFor(
        [&root] {
            // Looked up again on each try, because creating the group can replace the node that an
            // earlier try had seen.
            root = Node(QString());
            return root && root->text(0).startsWith(QLatin1String("ProjectGroup"));
        },
        5000);
    Check(root != nullptr && root->childCount() == 0, QStringLiteral("ERROR Qrep 278163, point 1: ") + Outline());
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep278148()
{
    LogMessage(QStringLiteral("Qrep 278148"));
    NewFormsApplication();
    Select({QStringLiteral("1")});
    auto *options = qobject_cast<TAction *>(ProjectCommand(QStringLiteral("ProjectOptionsCommand")));
    // Just the enabled state is refreshed and read. The command is not executed, as that would
    // open its dialog.
    if (options)
        options->Update();
    Check(options && options->isEnabled(), QStringLiteral("ERROR Qrep 278148"));
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep278028()
{
    LogMessage(QStringLiteral("Qrep 278028"));
    DeleteTempFiles();
    NewFormsApplication();
    Select({QStringLiteral("1")});
    auto errors = WatchErrorBoxes(this, 3);
    bool raised = false;
    try {
        // The project has not been saved at this point, so the rename concerns a name with no file
        // behind it. Save All then has to write the project under the new name, which the last
        // check confirms in the tree and on disk.
        RenameInPlace(QStringLiteral("ProjectRenameCommand"), QStringLiteral("testProject{ENTER}"));
        auto typed = AnswerInTurn(QStringList(3, QStringLiteral("{ENTER}")), 0);
        ExecuteIDEAction(QStringLiteral("FileSaveAllCommand"));
        typed->Stopped = true;
    } catch (...) {
        raised = true;
    }
    errors->Stopped = true;
    Check(!raised && errors->Texts.isEmpty(), QStringLiteral("ERROR Qrep 278028 ") + errors->Texts.join(QLatin1Char(' ')));
    Check(sameFile(NodeFileName(QStringLiteral("1")), inProjectsFolder(QStringLiteral("testProject.phprj")))
              && QFileInfo::exists(inProjectsFolder(QStringLiteral("testProject.phprj"))),
          QStringLiteral("The renamed project was not saved as testProject.phprj: ") + NodeFileName(QStringLiteral("1")));
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep277958()
{
    LogMessage(QStringLiteral("Qrep 277958"));
    DeleteTempFiles();
    NewFormsApplication();
    AddProject(QStringLiteral("ProjectGroupAddNewProjectCommand"));
    // The group's Save asks for the new files' names, the projects' and the
    // group's own.
    Select({QString()});
    // The proposed names, but the group's own is typed.
    auto typed = AnswerInTurn(QStringList(5, QStringLiteral("{ENTER}")), 0);
    // Set after the poll has been scheduled, which is in time because its first turn comes 100 ms
    // later and reads the shared object. The five answers cover two units, two projects and the
    // group.
    typed->GroupKeys = QStringLiteral("twoprojects{ENTER}");
    // Save Project Group from the group's context menu.
    const bool saved = ClickMenuEntry(OpenContextMenu(QString()), QStringLiteral("ProjectGroupSaveCommand"));
    // The click comes back without telling whether the save is done. The file must exist and the
    // last dialog be closed before the answers may be stopped.
    WaitFor([] { return QFileInfo::exists(inProjectsFolder(QStringLiteral("twoprojects.groupproj"))) &&
                            !QApplication::activeModalWidget(); },
            10000);
    typed->Stopped = true;
    Check(saved && QFileInfo::exists(inProjectsFolder(QStringLiteral("twoprojects.groupproj"))),
          QStringLiteral("The group was not saved as twoprojects.groupproj (%1 boxes answered)").arg(typed->Answered));
    CloseEverything();
    TActionClientItem *menu = IDEIntf()->ReopenMenu();
    TAction *reopen = nullptr;
    QStringList captions;
    // Ends at the first entry that names the group's file and has an action. The captions passed
    // on the way are kept for the failure message.
    for (int i = 0; menu && i < menu->Count() && !reopen; ++i)
        if (TActionClientItem *item = menu->Item(i)) {
            // An item with an action shows the action's text.
            const QString caption = item->DisplayCaption();
            captions << caption;
            if (caption.contains(QLatin1String("twoprojects.groupproj")))
                reopen = item->Action();
        }
    Check(reopen != nullptr,
          QStringLiteral("ERROR Qrep 277958: the reopen menu has no twoprojects.groupproj: ") + captions.join(QLatin1Char('|')));
    if (reopen)
        reopen->Execute();
    // The group's files open again: the active module is one of its units.
    const auto activeUnit = [] {
        TModule *module = IDEIntf()->GetActiveModule();
        return module ? module->GetFileName() : QString();
    };
    Check(WaitFor([&] { return activeUnit().startsWith(DefaultProjectsDir()); }, 5000),
          QStringLiteral("ERROR Qrep 277958: the active module is ") + activeUnit());
    // The reopened group must show the same two projects, with the second active as it was when
    // the group was saved.
    CheckOutline(QStringLiteral("twoprojects|.Project1|..unit1.php|.Project2*|..unit2.php"), QStringLiteral("The group reopened"));
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep277957()
{
    LogMessage(QStringLiteral("Qrep 277957"));
    NewApplicationItem();
    // Waits for the command to become enabled, since its state may follow the new application with
    // a delay.
    Check(WaitFor([] { return IDEActionEnabled(QStringLiteral("ProjectAddNewProjectCommand")); }, 3000),
          QStringLiteral("ERROR Qrep 277957"));
    CloseEverything();
}

void TProjectManagementTests::Test_Qrep277783()
{
    LogMessage(QStringLiteral("Qrep 277783"));
    DeleteTempFiles();
    NewFormsApplication();
    Select({QStringLiteral("1.1")});
    // The outline before the attempt is the expected one afterwards: a refused name must leave the
    // tree as it was.
    const QString before = Outline();
    bool raised = false;
    QStringList messages;
    try {
        // The bare extension leaves no name: refused with its message.
        messages = RenameInPlace(QStringLiteral("UnitRenameCommand"), QStringLiteral(".php{ENTER}"),
                                 {QStringLiteral("{ENTER}")})
                       ->Messages;
    } catch (...) {
        raised = true;
    }
    // Exactly one message is expected, the same as for an empty name in Test_UnitSave. A second
    // box or a different text fails the test.
    Check(!raised && messages == QStringList{QStringLiteral("You must enter a name.")},
          QStringLiteral("ERROR Qrep 277783 ") + messages.join(QLatin1Char(' ')));
    CheckOutline(before, QStringLiteral("A unit renamed to its bare extension"));
    CloseEverything();
}
