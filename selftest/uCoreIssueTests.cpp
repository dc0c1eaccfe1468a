// The core suite's regression cases on a designed page and on the dialogs
// its commands open: each reproduces one reported fault and checks the
// state it must leave, waiting for each step's effect instead of a fixed
// time.
#include "selftest/uCoreTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"

#include "selftest/uAutoTest.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uInspectorSteps.h"
#include "selftest/uSendKeys.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/models/uBreakpoints.h"
#include "shell/toolwindows/uEventLog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <exception>
#include <memory>

namespace {

constexpr int StepTimeout = 15000;

// The new application's page once its design is up; null (with the error)
// when none came.
TModule *NewApplicationPage(const QString &message)
{
    return NewDesignedPage(true, message);
}

// Drops the component at (x, y) and waits until the page holds it; its
// name, or empty (with the error) when it did not come.
QString DropAndWait(TModule *page, const QString &className, const QString &message, int x = 10, int y = 10)
{
    TPageDesignProbe *probe = PageDesign();
    if (!page || !probe)
        return {};
    const QStringList before = probe->ComponentNames(page);
    DropComponentOnPage(page, className, x, y);
    QStringList after;
    WaitFor(
        [&] {
            after = probe->ComponentNames(page);
            return after.size() > before.size();
        },
        StepTimeout);
    Check(after.size() == before.size() + 1, message + QStringLiteral(": dropping a %1 must add one component, the page holds %2")
                                                 .arg(className, after.join(QLatin1Char(' '))));
    return after.size() == before.size() + 1 ? after.last() : QString();
}

// Clicks the design form at (15, 12), on the component dropped at (10, 10),
// and waits until the designer selects it.
bool SelectDropped(TModule *page, const QString &name, const QString &message)
{
    QWidget *form = ShowPageDesign(page);
    TPageDesignProbe *probe = PageDesign();
    if (!form || !probe)
        return false;
    MoveMouseToControl(form, 15, 12);
    MouseClick();
    const bool selected = WaitFor([probe, name] { return probe->SelectedComponentName() == name; }, StepTimeout);
    Check(selected, message + QStringLiteral(": a click on %1 must select it, but %2 is selected")
                                  .arg(name, probe->SelectedComponentName()));
    return selected;
}

// Ends every answer still armed on the suite's slots (one whose box never
// came included), so none fires into the next step.
void StopAnswers(TBaseAutoTest *suite)
{
    for (QTimer *timer : suite->timers)
        timer->stop();
    suite->ClearDelay();
}

// A box that came up during a step: its title, what it asked (a
// question's text; for a file dialog, the name of the file it proposed),
// and the box while it lives.
struct TBoxSeen
{
    QString Title;
    QString Text;
    QPointer<QWidget> Box;
};

QString BoxText(QWidget *box)
{
    if (auto *question = qobject_cast<QMessageBox *>(box))
        return question->text();
    if (auto *files = qobject_cast<QFileDialog *>(box))
        return QFileInfo(files->selectedFiles().value(0)).fileName();
    return {};
}

// Runs the step while every modal box that comes up during it is noted
// and answered with Enter once it is up, as the Enters a script arms
// answer them; the boxes in the order they came.
QList<TBoxSeen> RunAnsweringEnter(TBaseAutoTest *suite, int slot, const std::function<void()> &step)
{
    auto seen = std::make_shared<QList<TBoxSeen>>();
    auto done = std::make_shared<bool>(false);
    auto since = std::make_shared<QElapsedTimer>();
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, slot, seen, done, since, look](void *) {
        if (*done) {
            *look = nullptr; // breaks the cycle once done
            return;
        }
        QWidget *box = QApplication::activeModalWidget();
        if (box && (seen->isEmpty() || seen->last().Box != box)) {
            seen->append({box->windowTitle(), BoxText(box), box});
            since->start();
            SendKeys(QStringLiteral("{ENTER}"));
        } else if (box && qobject_cast<QMessageBox *>(box) && AnswerLost(*since)) {
            // A question's answer is one key, so typing it again is safe.
            since->start();
            LogMessage(QStringLiteral("The box \"%1\" is answered again").arg(box->windowTitle()));
            SendKeys(QStringLiteral("{ENTER}"));
        }
        suite->DelayedExecute(50, *look, nullptr, slot);
    };
    suite->DelayedExecute(50, *look, nullptr, slot);
    try {
        step();
    } catch (...) {
        *done = true;
        throw;
    }
    *done = true;
    return *seen;
}

// The boxes as "title: text" lines, and whether each has gone.
QStringList BoxLines(const QList<TBoxSeen> &boxes, bool *allGone)
{
    QStringList lines;
    for (const TBoxSeen &box : boxes) {
        lines << box.Title + QStringLiteral(": ") + box.Text;
        if (box.Box && box.Box->isVisible())
            *allGone = false;
    }
    return lines;
}

// Whether every typed key has arrived and the active editor shows the text.
bool TypedInEditor(const QString &text)
{
    return !KeysPending() && TBasePersonalityTests::LinesContain(ActiveEditor(), text);
}

}  // namespace

// The Forms dialog (the Use Unit dialog in its forms mode) of a new
// application lists the application's page.
void TBasePersonalityTests::CheckFormsListed(const QString &number)
{
    LogMessage(number);
    NewApplicationPage(QStringLiteral("ERROR Qrep ") + number);
    static int rows;
    rows = -1;
    AnswerNextModal(
        this,
        [](QWidget *box) {
            if (auto *list = box->findChild<QListWidget *>()) {
                WaitFor([list] { return list->count() > 0; }, StepTimeout);
                rows = 0;
                for (int i = 0; i < list->count(); ++i)
                    rows += list->isRowHidden(i) ? 0 : 1;
            }
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        0);
    ExecuteIDEAction(QStringLiteral("ViewFormsCommand"));
    WaitFor([] { return rows >= 0 && !QApplication::activeModalWidget(); }, StepTimeout);
    Check(rows > 0, QStringLiteral("ERROR Qrep %1: the Forms dialog must list the new page, it shows %2 rows")
                        .arg(number)
                        .arg(rows));
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep277912()
{
    CheckFormsListed(QStringLiteral("277912"));
}

void TBasePersonalityTests::Test_Qrep277913()
{
    CheckFormsListed(QStringLiteral("277913"));
}

// An event handler is written by a double click on the event's value in
// the object inspector.
void TBasePersonalityTests::Test_Qrep277939()
{
    const QString message = QStringLiteral("ERROR Qrep 277939");
    LogMessage(QStringLiteral("Qrep 277939"));
    TModule *page = NewApplicationPage(message);
    const QString button = DropAndWait(page, QStringLiteral("Button"), message);
    if (!button.isEmpty() && SelectDropped(page, button, message)) {
        // The inspector is shown first: an earlier step may have hidden its
        // window.
        ExecuteIDEAction(QStringLiteral("ViewObjectInspectorCommand"));
        WaitFor([] { return InspectorFrame() && InspectorFrame()->isVisible(); }, StepTimeout);
        Check(SetInspectorPage(1), message + QStringLiteral(": the object inspector has no events page"));
        WaitFor([] { return !InspectorValuePoint(InspectorActiveList(), QStringLiteral("OnClick")).isNull(); },
                StepTimeout);
        QTreeWidget *events = InspectorActiveList();
        WaitFor([events] { return events && events->isVisible(); }, StepTimeout);
        if (PointAtInspectorRow(QStringLiteral("OnClick"), message)) {
            MouseDoubleClick();
            const bool written =
                WaitFor([] { return LinesContain(ActiveEditor(), QStringLiteral("($sender, $params)")); }, StepTimeout);
            Check(written, message + QStringLiteral(": a double click on OnClick must write the click handler"));
            if (!written && events) {
                // Where the double click went, for the log.
                const QPoint at = InspectorValuePoint(events, QStringLiteral("OnClick"));
                const QPoint global = events->viewport()->mapToGlobal(at);
                QWidget *under = QApplication::widgetAt(global);
                QWidget *dock = events->window();
                LogMessage(QStringLiteral("The events grid: visible %1, viewport %2x%3, value column at %4 width %5, "
                                          "point (%6,%7), under it %8, window %9 active %10, modal %11, popup %12, "
                                          "focus %13, selected %14")
                               .arg(events->isVisible())
                               .arg(events->viewport()->width())
                               .arg(events->viewport()->height())
                               .arg(events->columnViewportPosition(1))
                               .arg(events->columnWidth(1))
                               .arg(at.x())
                               .arg(at.y())
                               .arg(under ? under->objectName() + QLatin1Char(':') + QString::fromLatin1(under->metaObject()->className())
                                          : QStringLiteral("nothing"))
                               .arg(QString::fromLatin1(dock->metaObject()->className()))
                               .arg(dock->isActiveWindow())
                               .arg(QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle()
                                                                      : QStringLiteral("none"))
                               .arg(QApplication::activePopupWidget() ? QString::fromLatin1(QApplication::activePopupWidget()->metaObject()->className())
                                                                      : QStringLiteral("none"))
                               .arg(QApplication::focusWidget() ? QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                                : QStringLiteral("none"))
                               .arg(PageDesign() ? PageDesign()->SelectedComponentName() : QString()));
            }
        }
        SetInspectorPage(0);
    }
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

// Use Unit on a new application's page includes a unit of its project by
// the unit's path relative to the page.
void TBasePersonalityTests::Test_Qrep279809()
{
    const QString message = QStringLiteral("ERROR Qrep279809");
    LogMessage(QStringLiteral("Qrep 279809"));
    TIDEIntf *hub = IDEIntf();
    TModule *page = NewApplicationPage(message);
    TProjectManagerLink *projects = hub->ProjectManager();
    QObject *project = projects ? projects->GroupProjects().value(0) : nullptr;
    Check(project != nullptr, message + QStringLiteral(": the new application has no project"));
    if (!page || !project) {
        CloseAllAnsweringNo(this);
        return;
    }
    const QString unit = GetTestResourcePath(QStringLiteral("Core\\tempForm.php"));
    projects->AddFileToProject(project, unit);
    const bool added = WaitFor([projects, unit] { return projects->ActiveProjectFiles().contains(unit); }, StepTimeout);
    Check(added, message + QStringLiteral(": the project must hold ") + unit);
    static bool picked;
    picked = false;
    AnswerNextModal(
        this,
        [](QWidget *box) {
            // The filter picks the first matching row; Enter takes it.
            if (auto *filter = box->findChild<QLineEdit *>())
                filter->setFocus();
            SendKeys(QStringLiteral("tempForm"));
            auto *files = box->findChild<QListWidget *>();
            WaitFor([files] {
                return !KeysPending() && files && files->currentItem() && !files->currentItem()->isHidden() &&
                       files->currentItem()->text().contains(QLatin1String("tempForm"));
            }, StepTimeout);
            picked = true;
            SendKeys(QStringLiteral("{ENTER}"));
        },
        0);
    ExecuteIDEAction(QStringLiteral("FileUseUnitCommand"));
    WaitFor([] { return picked && !KeysPending() && !QApplication::activeModalWidget(); }, StepTimeout);
    StopAnswers(this);
    hub->SetActiveViewIndex(0);
    QString written = unit;
    if (QFileInfo(page->GetFileName()).isAbsolute())
        written = QDir(QFileInfo(page->GetFileName()).absolutePath()).relativeFilePath(unit);
    const QString expected = QStringLiteral("require_once(\"%1\");").arg(written);
    const bool included = WaitFor(
        [expected] { return ActiveEditor() && ActiveEditor()->lines() > 2 && ActiveEditor()->LineText(2).trimmed() == expected; },
        StepTimeout);
    Check(included, message + QStringLiteral(": line 2 of the page must be %1, but is %2")
                                  .arg(expected, ActiveEditor() ? ActiveEditor()->LineText(2).trimmed() : QString()));
    CloseAllAnsweringNo(this);
}

// The New Vorn Component dialog offers the library's base classes as
// ancestors.
void TBasePersonalityTests::Test_Qrep277970()
{
    LogMessage(QStringLiteral("Qrep 277970"));
    NewApplicationPage(QStringLiteral("ERROR Qrep 277970"));
    static QStringList missing;
    static bool answered;
    missing.clear();
    answered = false;
    AnswerNextModal(
        this,
        [](QWidget *box) {
            auto *ancestors = box->findChild<QComboBox *>(QStringLiteral("cbAncestorType"));
            for (const char *name : {"Component", "Control", "CustomControl", "FocusControl", "GraphicControl"})
                if (!ancestors || ancestors->findText(QString::fromLatin1(name)) < 0)
                    missing << QString::fromLatin1(name);
            answered = true;
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        0);
    ExecuteIDEAction(QStringLiteral("ComponentNewVornComponent"));
    WaitFor([] { return answered && !QApplication::activeModalWidget(); }, StepTimeout);
    Check(answered && missing.isEmpty(),
          QStringLiteral("ERROR Qrep 277970: the New Vorn Component dialog must offer the ancestors; missing: ") +
              (answered ? missing.join(QStringLiteral(", ")) : QStringLiteral("the dialog")));
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

// Saving a new page under the name 1 does not name its class 1.
void TBasePersonalityTests::Test_Qrep278027()
{
    const QString message = QStringLiteral("ERROR Qrep 278027");
    LogMessage(QStringLiteral("Qrep 278027"));
    DeleteTempFiles();
    TModule *page = NewApplicationPage(message);
    if (page) {
        TypeIntoNextModal(this, QStringLiteral("1{ENTER}"), 0);
        page->Save();
        const bool saved =
            WaitFor([page] { return QFileInfo(page->GetFileName()).completeBaseName() == QLatin1String("1"); }, StepTimeout);
        Check(saved, message + QStringLiteral(": the page must be saved as 1, it is ") + page->GetFileName());
        // The designer takes the keys again as a user's click on the form
        // gives it them back after the save dialog.
        if (QWidget *form = ShowPageDesign(page)) {
            MoveMouseToControl(form, form->width() - 20, form->height() - 20);
            MouseClick();
            WaitFor([form] { return QApplication::focusWidget() && form->window()->isActiveWindow(); }, StepTimeout);
        }
        SendKeys(QStringLiteral("{F12}"));
        WaitFor([] { return !KeysPending() && ActiveEditor() && ActiveEditor()->isVisible(); }, StepTimeout);
        Check(ActiveEditor() && ActiveEditor()->isVisible(), message + QStringLiteral(": F12 must show the page's code"));
        Check(!LinesContain(ActiveEditor(), QStringLiteral("class 1")),
              message + QStringLiteral(": the page's class must not be named 1"));
    }
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

// A new application saved and then closed with File > Close All, every
// question answered with Enter: the page is saved under the name its save
// dialog proposes; Close All asks about the unsaved project (and saves it
// under its proposed name) and closes every module and the project, the
// saved files staying on disk.
void TBasePersonalityTests::Test_Qrep278111()
{
    const QString message = QStringLiteral("ERROR Qrep 278111");
    LogMessage(QStringLiteral("Qrep 278111"));
    DeleteTempFiles();
    TIDEIntf *hub = IDEIntf();
    TModule *page = NewApplicationPage(message);
    TProjectManagerLink *projects = hub->ProjectManager();
    if (!page || !projects) {
        CloseAllAnsweringNo(this);
        return;
    }
    bool raised = false;
    QList<TBoxSeen> saving, closing;
    QString unit, project;
    try {
        saving = RunAnsweringEnter(this, 0, [] { ExecuteIDEAction(QStringLiteral("FileSaveCommand")); });
        unit = page->GetFileName();
        project = projects->ActiveProjectFileName();
        closing = RunAnsweringEnter(this, 0, [] { ExecuteIDEAction(QStringLiteral("FileCloseAllCommand")); });
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("Saving and closing the application raised: ") + QString::fromUtf8(e.what()));
    }
    StopAnswers(this);
    bool allGone = true;
    const QStringList saved = BoxLines(saving, &allGone);
    const QStringList closed = BoxLines(closing, &allGone);
    // The page's save dialog proposed the name it was saved under; Close All
    // asked about the project, which was never saved, and its save dialog
    // proposed the project's file name. Nothing else was asked.
    const QFileInfo unitFile(unit);
    const QFileInfo projectFile(project);
    const QStringList expectedSave = {QStringLiteral("Save %1 As: %2").arg(unitFile.completeBaseName(), unitFile.fileName())};
    const QStringList expectedClose = {
        QStringLiteral("Confirm: Save changes to project %1?").arg(projectFile.completeBaseName()),
        QStringLiteral("Save %1 As: %2").arg(projectFile.completeBaseName(), projectFile.fileName())};
    Check(!raised, message);
    Check(saved == expectedSave, message + QStringLiteral(": the save must ask \"%1\", it asked \"%2\"")
                                               .arg(expectedSave.join(QStringLiteral("\", \"")),
                                                    saved.join(QStringLiteral("\", \""))));
    Check(closed == expectedClose, message + QStringLiteral(": Close All must ask \"%1\", it asked \"%2\"")
                                                 .arg(expectedClose.join(QStringLiteral("\", \"")),
                                                      closed.join(QStringLiteral("\", \""))));
    Check(allGone && !QApplication::activeModalWidget(),
          message + QStringLiteral(": every box must be answered and gone"));
    int left = 0;
    for (TModule *module : std::as_const(hub->Modules()))
        left += module != hub->WelcomePage();
    Check(left == 0 && !projects->HasActiveProject(),
          message + QStringLiteral(": Close All must close every module (%1 left) and the project").arg(left));
    const QString form = unitFile.path() + QLatin1Char('/') + unitFile.completeBaseName() + QStringLiteral(".xml.php");
    for (const QString &file : {unit, form, project})
        Check(QFileInfo(file).isFile() && QFileInfo(file).size() > 0,
              message + QStringLiteral(": the saved file %1 must be on disk").arg(file));
    CloseAllAnsweringNo(this);
}

// A page in its design view offers no incremental search.
void TBasePersonalityTests::Test_Qrep278175()
{
    LogMessage(QStringLiteral("Qrep 278175"));
    TModule *page = NewApplicationPage(QStringLiteral("ERROR Qrep 278175"));
    QWidget *form = page ? ShowPageDesign(page) : nullptr;
    if (form) {
        WaitFor([form] { return form->isVisible(); }, StepTimeout);
        Check(!IDEActionEnabled(QStringLiteral("SearchIncrementalSearchCommand")), QStringLiteral("ERROR Qrep 278175"));
    }
    CloseAllAnsweringNo(this);
}

// The object inspector's options open (and close with Enter) on a new page.
void TBasePersonalityTests::Test_Qrep278306()
{
    LogMessage(QStringLiteral("278306"));
    NewDesignedPage(false, QStringLiteral("ERROR Qrep 278306"));
    static QString title;
    title.clear();
    bool raised = false;
    try {
        AnswerNextModal(
            this,
            [](QWidget *box) {
                title = box->windowTitle();
                SendKeys(QStringLiteral("{ENTER}"));
            },
            0);
        IDEIntf()->ShowOptionsDialog(QStringLiteral("Object Inspector"), true, QStringLiteral("IDE"), QString(),
                                     QString());
        WaitFor([] { return !title.isEmpty() && !QApplication::activeModalWidget(); }, StepTimeout);
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("The object inspector's options raised: ") + QString::fromUtf8(e.what()));
    }
    Check(!raised && !title.isEmpty(), QStringLiteral("ERROR Qrep 278306"));
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

// The Items row of a dropped pop-up menu, clicked twice: the first click
// makes it the current row, which shows its "..." button under the mouse;
// the second opens the modal Items Editor, which the armed Escape closes
// without changing the items.
void TBasePersonalityTests::Test_Qrep278223()
{
    const QString message = QStringLiteral("ERROR Qrep 278223");
    LogMessage(QStringLiteral("Qrep 278223"));
    TModule *page = NewApplicationPage(message);
    TPageDesignProbe *probe = PageDesign();
    const QString menu = DropAndWait(page, QStringLiteral("PopupMenu"), message);
    if (!menu.isEmpty() && SelectDropped(page, menu, message)) {
        ExecuteIDEAction(QStringLiteral("ViewObjectInspectorCommand"));
        WaitFor([] { return InspectorFrame() && InspectorFrame()->isVisible(); }, StepTimeout);
        Check(SetInspectorPage(0), message + QStringLiteral(": the object inspector has no properties page"));
        WaitFor([] { return !InspectorValuePoint(InspectorActiveList(), QStringLiteral("Items")).isNull(); },
                StepTimeout);
        const QString before = probe->ComponentProperty(page, menu, QStringLiteral("Items"));
        if (PointAtInspectorEllipsis(QStringLiteral("Items"), message)) {
            static QString caption;
            caption.clear();
            AnswerNextModal(
                this,
                [](QWidget *box) {
                    caption = box->windowTitle();
                    SendKeys(QStringLiteral("{ESCAPE}"));
                },
                0);
            Wait(100);
            MouseClick();
            Wait(100);
            MouseClick();
            const bool closed = WaitFor([] { return !caption.isEmpty() && !QApplication::activeModalWidget(); },
                                        StepTimeout);
            Check(caption == QLatin1String("Items Editor"),
                  message + QStringLiteral(": the second click must open the Items Editor, it opened \"%1\"")
                                .arg(caption));
            if (caption.isEmpty()) {
                // Where the clicks went, for the log.
                QTreeWidget *list = InspectorActiveList();
                const QPoint at = InspectorEllipsisPoint(list, QStringLiteral("Items"));
                QTreeWidgetItem *current = list ? list->currentItem() : nullptr;
                QWidget *under = list ? list->viewport()->childAt(at) : nullptr;
                LogMessage(QStringLiteral("The grid: viewport %1x%2, value column at %3 width %4, point (%5,%6), "
                                          "current row %7, under the point %8")
                               .arg(list ? list->viewport()->width() : -1)
                               .arg(list ? list->viewport()->height() : -1)
                               .arg(list ? list->columnViewportPosition(1) : -1)
                               .arg(list ? list->columnWidth(1) : -1)
                               .arg(at.x())
                               .arg(at.y())
                               .arg(current ? current->text(0) : QStringLiteral("none"))
                               .arg(under ? QString::fromLatin1(under->metaObject()->className())
                                          : QStringLiteral("the viewport")));
            }
            Check(closed, message + QStringLiteral(": Escape must close the Items Editor, %1 is still open")
                                        .arg(QApplication::activeModalWidget()
                                                 ? QApplication::activeModalWidget()->windowTitle()
                                                 : QStringLiteral("no dialog")));
            const QString after = probe->ComponentProperty(page, menu, QStringLiteral("Items"));
            Check(after == before, message + QStringLiteral(": Escape must leave the items as they were (%1), they are %2")
                                                 .arg(before, after));
        }
    }
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

// A label deleted on the design form comes back with Undo.
void TBasePersonalityTests::Test_Qrep278555()
{
    const QString message = QStringLiteral("ERROR Qrep 278555");
    LogMessage(QStringLiteral("Qrep 278555"));
    TModule *page = NewApplicationPage(message);
    TPageDesignProbe *probe = PageDesign();
    const QString label = DropAndWait(page, QStringLiteral("Label"), message);
    if (!label.isEmpty() && SelectDropped(page, label, message)) {
        SendKeys(QStringLiteral("{DELETE}"));
        Check(WaitFor([&] { return !probe->ComponentNames(page).contains(label); }, StepTimeout),
              message + QStringLiteral(": Delete must remove ") + label);
        ExecuteIDEAction(QStringLiteral("EditUndoCommand"));
        Check(WaitFor([&] { return probe->ComponentNames(page).count(label) == 1; }, StepTimeout),
              message + QStringLiteral(": Undo must bring back one %1, the page holds %2")
                            .arg(label, probe->ComponentNames(page).join(QLatin1Char(' '))));
    }
    CloseAllAnsweringNo(this);
}

// A page whose button's handler was just written saves without an error.
void TBasePersonalityTests::Test_Qrep279525()
{
    const QString message = QStringLiteral("ERROR Qrep 279525");
    LogMessage(QStringLiteral("Qrep 279525"));
    DeleteTempFiles();
    TModule *page = NewApplicationPage(message);
    const QString button = DropAndWait(page, QStringLiteral("Button"), message);
    if (!button.isEmpty() && OpenClickHandler(page, button + QStringLiteral("Click"), 15, 12, message)) {
        const QString statement = QStringLiteral("echo \"ok\";");
        SendKeys(statement);
        WaitFor([statement] { return TypedInEditor(statement); }, StepTimeout);
        bool raised = false;
        try {
            RunAnsweringBoxes(this, QStringLiteral("{ENTER}"), 3, 0,
                              [] { ExecuteIDEAction(QStringLiteral("FileSaveCommand")); });
        } catch (const std::exception &e) {
            raised = true;
            LogError(QStringLiteral("Saving the page raised: ") + QString::fromUtf8(e.what()));
        }
        Check(!raised && QFileInfo::exists(page->GetFileName()) && !page->IsModified(),
              message + QStringLiteral(": the page must be saved, it is ") + page->GetFileName());
    }
    StopAnswers(this);
    CloseAllAnsweringNo(this);
}

namespace {

// The tool palette's list, its window active and the list clicked at
// (20, 5) as a user does before typing a search; null when there is none.
QTreeWidget *ClickToolPalette()
{
    TPaletteProbe *probe = PaletteProbe();
    QWidget *frame = probe ? probe->PaletteFrame() : nullptr;
    auto *palette = frame ? frame->findChild<QTreeWidget *>(QStringLiteral("Palette")) : nullptr;
    if (!palette)
        return nullptr;
    palette->window()->activateWindow();
    WaitFor([palette] { return palette->window()->isActiveWindow(); }, StepTimeout);
    MoveMouseToControl(palette->viewport(), 20, 5);
    MouseClick();
    // A click focuses the list, as the window system gives it the focus.
    palette->setFocus(Qt::MouseFocusReason);
    WaitFor([palette] { return palette->hasFocus(); }, StepTimeout);
    return palette;
}

// "Vorn App" typed into the tool palette with nothing open finds the New
// gallery's Vorn Application, and Enter creates it; whether its page came.
bool NewApplicationFromPalette(const QString &message)
{
    TIDEIntf *hub = IDEIntf();
    QTreeWidget *palette = ClickToolPalette();
    Check(palette != nullptr, message + QStringLiteral(": there is no tool palette"));
    if (!palette)
        return false;
    // The palette's own search field: dialogs of the main window have a
    // field of that name too, whose text never changes here.
    QWidget *frame = PaletteProbe() ? PaletteProbe()->PaletteFrame() : nullptr;
    auto *filter = frame ? frame->findChild<QLineEdit *>(QStringLiteral("beFilter")) : nullptr;
    SendKeys(QStringLiteral("Vorn App"));
    WaitFor([filter] { return !KeysPending() && (!filter || filter->text() == QLatin1String("Vorn App")); }, StepTimeout);
    SendKeys(QStringLiteral("{ENTER}"));
    const bool created = WaitFor(
        [hub] { return hub->GetActiveModule() && PageDesignProbe() && PageDesignProbe()->DesignForm(hub->GetActiveModule()); },
        30000);
    Check(created, message + QStringLiteral(": \"Vorn App\" and Enter in the tool palette must create a Vorn application"));
    return created;
}

}  // namespace

// The palette's search for a New gallery item and Enter create it without
// an error.
void TBasePersonalityTests::Test_Qrep279326()
{
    LogMessage(QStringLiteral("Qrep 279326"));
    CloseAllAnsweringNo(this);
    bool raised = false;
    try {
        NewApplicationFromPalette(QStringLiteral("ERROR Qrep 279326"));
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("Creating from the tool palette raised: ") + QString::fromUtf8(e.what()));
    }
    Check(!raised, QStringLiteral("ERROR Qrep 279326"));
    CloseAllAnsweringNo(this);
}

// After an application made from the palette, the New gallery's HTML page
// opens without an error.
void TBasePersonalityTests::Test_Qrep279546()
{
    LogMessage(QStringLiteral("Qrep 279546"));
    CloseAllAnsweringNo(this);
    TIDEIntf *hub = IDEIntf();
    bool raised = false;
    try {
        if (NewApplicationFromPalette(QStringLiteral("ERROR Qrep 279546"))) {
            TModule *page = hub->GetActiveModule();
            if (RunRepositoryItem(QStringLiteral("HTML Page"), QStringLiteral("Cannot find repository item for Pages")))
                Check(WaitFor([hub, page] { return hub->GetActiveModule() && hub->GetActiveModule() != page; }, 30000),
                      QStringLiteral("ERROR Qrep 279546: no HTML page came"));
        }
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("The HTML page after the palette's application raised: ") + QString::fromUtf8(e.what()));
    }
    Check(!raised, QStringLiteral("ERROR Qrep 279546"));
    CloseAllAnsweringNo(this);
}

// A breakpoint set in a button's handler stays the only one when another
// button is dropped on the page afterwards (the designer rewrites the code).
void TBasePersonalityTests::Test_Qrep280033()
{
    const QString message = QStringLiteral("ERROR Qrep280033");
    DeleteTempFiles();
    auto *breakpoints = dynamic_cast<TBreakpointManager *>(IDEIntf()->Breakpoints());
    Check(breakpoints != nullptr, message + QStringLiteral(": there is no breakpoint list"));
    if (!breakpoints)
        return;
    breakpoints->DeleteAll();
    TModule *page = NewDesignedPage(false, message);
    const QString button = DropAndWait(page, QStringLiteral("Button"), message, 120, 80);
    if (!button.isEmpty() && OpenClickHandler(page, button + QStringLiteral("Click"), 128, 85, message)) {
        const QString statement = QStringLiteral("echo \"hi!\";");
        SendKeys(statement);
        WaitFor([statement] { return TypedInEditor(statement); }, StepTimeout);
        SendKeys(QStringLiteral("{F5}"));
        Check(WaitFor([breakpoints] { return !KeysPending() && breakpoints->Count() == 1; }, StepTimeout),
              message + QStringLiteral(": F5 must set a breakpoint"));
        SendKeys(QStringLiteral("{F12}"));
        QWidget *form = PageDesignForm(page);
        WaitFor([form] { return !KeysPending() && form && form->isVisible(); }, StepTimeout);
        DropAndWait(page, QStringLiteral("Button"), message, 260, 80);
        Check(breakpoints->Count() == 1,
              message + QStringLiteral(": the breakpoint list must hold one breakpoint, it holds %1").arg(breakpoints->Count()));
    }
    CloseAllAnsweringNo(this);
    breakpoints->DeleteAll();
}

namespace {

// Whether a cell of the event log's first column contains the text.
bool EventLogHas(const QString &text)
{
    TEventLog *log = ToolWindows().EventLog;
    QTableWidget *grid = log ? log->stringgrid : nullptr;
    if (!grid)
        return false;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QTableWidgetItem *cell = grid->item(row, 0); cell && cell->text().contains(text))
            return true;
    return false;
}

// Runs the project's syntax check, answering the save questions it asks
// first with Enter, and waits until the event log shows its verdict.
void RunSyntaxCheck(TBaseAutoTest *suite)
{
    TypeIntoModals(suite, QStringLiteral("{ENTER}"), 3, 0);
    ExecuteIDEAction(QStringLiteral("ProjectSyntaxCheckCommand"));
    WaitFor([] { return EventLogHas(QStringLiteral("No syntax errors")) || EventLogHas(QStringLiteral("Errors parsing")); },
            30000);
    StopAnswers(suite);
}

}  // namespace

// The syntax check of a page whose handler misses a semicolon reports it,
// and once the semicolon is typed it reports no syntax errors.
void TBasePersonalityTests::Test_Qrep279616()
{
    const QString message = QStringLiteral("ERROR Qrep 279616");
    LogMessage(QStringLiteral("Qrep 279616"));
    DeleteTempFiles();
    TModule *page = NewApplicationPage(message);
    const QString button = DropAndWait(page, QStringLiteral("Button"), message);
    const QString handler = button + QStringLiteral("Click");
    if (!button.isEmpty() && OpenClickHandler(page, handler, 15, 12, message)) {
        const QString statement = QStringLiteral("echo \"hello\"");
        SendKeys(statement);
        WaitFor([statement] { return TypedInEditor(statement); }, StepTimeout);
        RunSyntaxCheck(this);
        Check(EventLogHas(QStringLiteral("Errors parsing")),
              message + QStringLiteral(": the syntax check must report the missing semicolon"));
        SendKeys(QStringLiteral("{F12}"));
        QWidget *form = PageDesignForm(page);
        WaitFor([form] { return !KeysPending() && form && form->isVisible(); }, StepTimeout);
        if (OpenClickHandler(page, handler, 15, 12, message)) {
            SendKeys(QStringLiteral("{END};"));
            // The semicolon ends the statement whether the handler opens with
            // the caret on the statement's line or on the line below it.
            const QRegularExpression ended(QRegularExpression::escape(statement) + QStringLiteral("\\s*;"));
            WaitFor(
                [&ended] {
                    TCodeEditor *editor = ActiveEditor();
                    return !KeysPending() && editor &&
                           ended.match(editor->GetLines()->ToStringList().join(QLatin1Char('\n'))).hasMatch();
                },
                StepTimeout);
            RunSyntaxCheck(this);
            Check(EventLogHas(QStringLiteral("No syntax errors")),
                  message + QStringLiteral(": the syntax check must report no syntax errors once the semicolon is typed"));
        }
    }
    CloseAllAnsweringNo(this);
}
