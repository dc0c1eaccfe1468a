#include "selftest/uCoreTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "platform/Waiting.h"
#include "selftest/uCodeInsightTests.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uInspectorSteps.h"
#include "selftest/uSendKeys.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/toolwindows/uReplaceDialog.h"
#include "shell/options/uEditorOptions.h"
#include "shell/options/uOptionsDlg.h"
#include "shell/options/uSyntaxHighlightingOptions.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uNewMenuCommands.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uStatusPanels.h"
#include "widgets/uVirtualPropTree.h"
#include "shell/toolwindows/uStructure.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QTreeWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

namespace {

// A tool window another part of the IDE registers, by its name.
QDockWidget *registered(const char *name)
{
    return TIDEIntf::ToolWindow(QString::fromLatin1(name));
}

QString focusText()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() + QLatin1Char(':') + QString::fromLatin1(focus->metaObject()->className())
                 : QStringLiteral(":(none)");
}

bool focusedIn(QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    return window && focus && (focus == window || window->isAncestorOf(focus));
}

QString caretText(QPoint caret)
{
    return QStringLiteral("(%1,%2)").arg(caret.x()).arg(caret.y());
}

}  // namespace

const TAutoTestClass &TBasePersonalityTests::Class()
{
    using T = TBasePersonalityTests;
    // Not built, since each checks nothing: Test_Qrep277740,
    // Test_CreateMenus, Test_CreateToolbars, Test_ClassicPalette,
    // Test_Webserver and Test_XSLTransform end at once; Test_Qrep261352,
    // Test_Qrep277713, Test_Qrep278975 and Test_Qrep279537 only log "ERROR
    // Qrep" and their number as information (a failure that is none);
    // Test_Qrep283235 walks the File and Tools menus by position (another
    // menu layout's items) and only logs information, whatever happened.
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TBasePersonalityTests", {
                                     {"Test_Contexts", &T::Test_Contexts},
                                     {"Test_MainMenuBarPaint", &T::Test_MainMenuBarPaint},
                                     {"Test_UpdateContentWindow", &T::Test_UpdateContentWindow},
                                     {"Test_TabGetImageIndex", &T::Test_TabGetImageIndex},
                                     {"Test_ChangeTabset", &T::Test_ChangeTabset},
                                     {"Test_DockWindows", &T::Test_DockWindows},
                                     {"Test_FocusToolWindows", &T::Test_FocusToolWindows},
                                     {"Test_FindInCurrentFile", &T::Test_FindInCurrentFile},
                                     {"Test_Replace", &T::Test_Replace},
                                     {"Test_GotoLine", &T::Test_GotoLine},
                                     {"Test_SearchAgain", &T::Test_SearchAgain},
                                     {"Test_OptionsDialog", &T::Test_OptionsDialog},
                                     {"Test_NewTextFile", &T::Test_NewTextFile},
                                     {"Test_BulkOpen", &T::Test_BulkOpen},
                                     {"Test_Modified", &T::Test_Modified},
                                     {"Test_IDETabSet", &T::Test_IDETabSet},
                                     {"Test_VolatileBookmark", &T::Test_VolatileBookmark},
                                     {"Test_DimensionRecovery", &T::Test_DimensionRecovery},
                                     {"Test_Macros", &T::Test_Macros},
                                     {"Test_VirtualObjectInspector", &T::Test_VirtualObjectInspector},
                                     {"Test_OpenFileAtCursor", &T::Test_OpenFileAtCursor},
                                     {"Test_Bookmarks", &T::Test_Bookmarks},
                                     {"Test_ToggleComment", &T::Test_ToggleComment},
                                     {"Test_Structure", &T::Test_Structure},
                                     {"Test_ViewNextViewPrevious", &T::Test_ViewNextViewPrevious},
                                     {"Test_AboutDlg", &T::Test_AboutDlg},
                                     {"Test_Modules", &T::Test_Modules},
                                     {"Test_IDEInsight_Qrep278872", &T::Test_IDEInsight_Qrep278872},
                                     {"Test_Qrep280033", &T::Test_Qrep280033},
                                     {"Test_Qrep279929", &T::Test_Qrep279929},
                                     {"Test_Qrep279923", &T::Test_Qrep279923},
                                     {"Test_Qrep279809", &T::Test_Qrep279809},
                                     {"Test_Qrep279695", &T::Test_Qrep279695},
                                     {"Test_Qrep279616", &T::Test_Qrep279616},
                                     {"Test_Qrep279593", &T::Test_Qrep279593},
                                     {"Test_Qrep279546", &T::Test_Qrep279546},
                                     {"Test_Qrep279525", &T::Test_Qrep279525},
                                     {"Test_Qrep279507", &T::Test_Qrep279507},
                                     {"Test_Qrep279486", &T::Test_Qrep279486},
                                     {"Test_Qrep279326", &T::Test_Qrep279326},
                                     {"Test_Qrep279003", &T::Test_Qrep279003},
                                     {"Test_Qrep278976", &T::Test_Qrep278976},
                                     {"Test_Qrep278973", &T::Test_Qrep278973},
                                     {"Test_Qrep278555", &T::Test_Qrep278555},
                                     {"Test_Qrep278535", &T::Test_Qrep278535},
                                     {"Test_Qrep278306", &T::Test_Qrep278306},
                                     {"Test_Qrep278223", &T::Test_Qrep278223},
                                     {"Test_Qrep278176", &T::Test_Qrep278176},
                                     {"Test_Qrep278175", &T::Test_Qrep278175},
                                     {"Test_Qrep278174", &T::Test_Qrep278174},
                                     {"Test_Qrep278112", &T::Test_Qrep278112},
                                     {"Test_Qrep278111", &T::Test_Qrep278111},
                                     {"Test_Qrep278027", &T::Test_Qrep278027},
                                     {"Test_Qrep277970", &T::Test_Qrep277970},
                                     {"Test_Qrep277965", &T::Test_Qrep277965},
                                     {"Test_Qrep277939", &T::Test_Qrep277939},
                                     {"Test_Qrep277930", &T::Test_Qrep277930},
                                     {"Test_Qrep277913", &T::Test_Qrep277913},
                                     {"Test_Qrep277912", &T::Test_Qrep277912},
                                     {"Test_Qrep277909", &T::Test_Qrep277909},
                                     {"Test_Qrep277907", &T::Test_Qrep277907},
                                     {"Test_Qrep277799", &T::Test_Qrep277799},
                                     {"Test_Qrep269224", &T::Test_Qrep269224},
                                     {"Test_Qrep266339", &T::Test_Qrep266339},
                                     {"Test_Qrep283663", &T::Test_Qrep283663},
                                 });
    return suiteClass;
}

bool TBasePersonalityTests::LinesContain(TCodeEditor *editor, const QString &text)
{
    if (!editor)
        return false;
    for (int i = 0; i < editor->lines(); ++i)
        if (editor->LineText(i).contains(text))
            return true;
    return false;
}

void TBasePersonalityTests::Test_MainMenuBarPaint()
{
    // The menu bar shows the IDE's menus, in their order.
    TIDEIntf *hub = IDEIntf();
    QWidget *window = hub->MainForm() ? hub->MainForm()->Window() : nullptr;
    auto *bar = window ? window->findChild<TActionMainMenuBar *>() : nullptr;
    Check(bar != nullptr, QStringLiteral("The main window has no menu bar"));
    if (!bar)
        return;
    QStringList shown;
    for (QAction *action : bar->actions())
        if (action->isVisible())
            shown << action->text().remove(QLatin1Char('&'));
    const QStringList expected = {QStringLiteral("File"),    QStringLiteral("Edit"),      QStringLiteral("Search"),
                                  QStringLiteral("View"),    QStringLiteral("Refactor"),  QStringLiteral("Project"),
                                  QStringLiteral("Run"),     QStringLiteral("Component"), QStringLiteral("Tools"),
                                  QStringLiteral("Window"),  QStringLiteral("Help")};
    Check(shown == expected, QStringLiteral("The menu bar must show %1, but shows %2")
                                 .arg(expected.join(QLatin1Char(' ')), shown.join(QLatin1Char(' '))));
}

void TBasePersonalityTests::Test_UpdateContentWindow()
{
    TIDEIntf *hub = IDEIntf();
    NewTextItem(this);
    QWidget *pages = hub->CurrentPageControl();
    hub->ShowToolPanels(false);
    Wait(300);
    Check(pages && !pages->isVisible(), QStringLiteral("The editor's pages must be hidden"));
    hub->ShowToolPanels(true);
    Wait(300);
    Check(pages && pages->isVisible() && ActiveEditor() && ActiveEditor()->isVisible(),
          QStringLiteral("The editor's pages and the editor must be shown again"));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_TabGetImageIndex()
{
    TIDEIntf *hub = IDEIntf();
    QList<QPointer<TModule>> modules;
    auto added = [&] {
        if (TModule *module = hub->GetActiveModule(); module && module != hub->WelcomePage() &&
                                                       !modules.contains(module))
            modules << module;
    };
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit files"));
    added();
    NewTextItem(this);
    added();
    const QPair<const char *, const char *> items[] = {
        {"CSS Stylesheet", "Cannot find repository item for CSS files"},
        {"HTML Page", "Cannot find repository item for HTML Page"},
        {"Javascript", "Cannot find repository item for Javascript files"},
        {"WML Document", "Cannot find repository item for WML files"},
        {"XML File", "Cannot find repository item for XML files"},
        {"XML Schema", "Cannot find repository item for XML Schema files"},
        {"XSL Stylesheet", "Cannot find repository item for XSL Stylesheet"},
        {"XSLT", "Cannot find repository item for XSLT files"},
    };
    for (const auto &[caption, error] : items) {
        RunRepositoryItem(QString::fromLatin1(caption), QString::fromLatin1(error));
        added();
    }
    // Every tab shows the icon of its file's type.
    Check(modules.size() == 10, QStringLiteral("Ten new files must be open, but %1 are").arg(modules.size()));
    for (const QPointer<TModule> &module : std::as_const(modules))
        if (module)
            Check(module->GetImageIndex() >= 0,
                  QStringLiteral("The tab of %1 shows no icon").arg(module->GetFileName()));
    for (int i = 0; i < 10; ++i) {
        ProcessPendingEvents();
        CloseActiveAnsweringNo(this);
    }
    ProcessPendingEvents();
    int open = 0;
    for (const QPointer<TModule> &module : std::as_const(modules))
        open += !module.isNull();
    Check(open == 0, QStringLiteral("%1 of the new files are still open").arg(open));
}

void TBasePersonalityTests::Test_DockWindows()
{
    const TToolWindowSet &w = ToolWindows();
    Check(registered("ObjectInspector"), QStringLiteral("Object Inspector not assigned"));
    Check(registered("ProjectManager"), QStringLiteral("Project Manager not assigned"));
    Check(registered("ToolPalette"), QStringLiteral("Tool Palette not assigned"));
    Check(w.Structure, QStringLiteral("Structure not assigned"));
    Check(w.EventLog, QStringLiteral("Event Log not assigned"));
    Check(registered("BreakpointList"), QStringLiteral("Breakpoint List not assigned"));
    Check(registered("CallStack"), QStringLiteral("Call Stack not assigned"));
    Check(registered("WatchList"), QStringLiteral("Watch List not assigned"));
    Check(registered("LocalVariables"), QStringLiteral("Local Variable not assigned"));
}

void TBasePersonalityTests::Test_FocusToolWindows()
{
    TIDEIntf *hub = IDEIntf();
    const TToolWindowSet &w = ToolWindows();
    // A window whose main control cannot take the focus now (the object
    // inspector without a property list, the call stack without a tree that
    // takes it) is shown but not checked.
    auto inspectorHasList = [] {
        QTreeWidget *list = InspectorActiveList();
        return list && list->isVisible() && list->isEnabled();
    };
    auto callStackTakesFocus = [&w] {
        QDockWidget *stack = registered("CallStack");
        const auto *tree = stack ? stack->findChild<QAbstractItemView *>() : nullptr;
        return tree && tree->isVisible() && tree->isEnabled() && tree->focusPolicy() != Qt::NoFocus;
    };
    struct TStep
    {
        const char *command;
        std::function<QDockWidget *()> window;
        const char *message;
        std::function<bool()> checked = {};
    };
    const TStep steps[] = {
        {"ViewObjectInspectorCommand", [&w] { return registered("ObjectInspector"); },
         "Object Inspector must be focused but instead, this one is focused ", inspectorHasList},
        {"ViewObjectTreeviewCommand", [&w] { return w.Structure.data(); },
         "Structure pane must be focused but instead, this one is focused "},
        {"ViewProjectManagerCommand", [&w] { return registered("ProjectManager"); },
         "Project Manager must be focused but instead, this one is focused "},
        {"ViewToolPaletteCommand", [&w] { return registered("ToolPalette"); },
         "Tool Palette must be focused but instead, this one is focused "},
        {"ViewMessagesCommand", [&w] { return w.Messages.data(); },
         "Messages window must be focused but instead, this one is focused "},
        {"ViewBreakpointsCommand", [&w] { return registered("BreakpointList"); },
         "Breakpoint list must be focused but instead, this one is focused "},
        {"ViewCallStackCommand", [&w] { return registered("CallStack"); },
         "Call stack must be focused but instead, this one is focused ", callStackTakesFocus},
        {"ViewWatchesCommand", [&w] { return registered("WatchList"); },
         "Watches list must be focused but instead, this one is focused "},
        {"ViewLocalVariablesCommand", [&w] { return registered("LocalVariables"); },
         "Local variables must be focused but instead, this one is focused "},
        {"ViewLogWindowCommand", [&w] { return w.EventLog.data(); },
         "Event log window must be focused but instead, this one is focused "},
        {"ViewFileBrowserCommand", [hub] { return FileBrowserWindow(hub, false); },
         "File browser must be focused but instead, this one is focused "},
        {"ViewDataExplorerCommand", [&w] { return registered("DatabaseExplorer"); },
         "Data Explorer must be focused but instead, this one is focused "},
    };
    for (const TStep &step : steps) {
        ExecuteIDEAction(QString::fromLatin1(step.command));
        QDockWidget *window = nullptr;
        WaitFor([&] { window = step.window(); return window && window->isVisible(); }, 5000);
        if (!step.checked || step.checked()) {
            WaitFor([&window] { return focusedIn(window); }, 5000);
            Check(focusedIn(window), QString::fromLatin1(step.message) + focusText());
        }
        if (window && step.command == std::string_view("ViewFileBrowserCommand"))
            window->close();
    }
    CloseActiveModule();
    ExecuteIDEAction(QStringLiteral("ViewWelcomePageCommand"));
}

void TBasePersonalityTests::Test_GotoLine()
{
    NewTextItem(this);
    SendKeys(QStringLiteral("<?php{ENTER}"));
    for (int i = 0; i < 7; ++i)
        SendKeys(QStringLiteral("this is a test{ENTER}"));
    SendKeys(QStringLiteral("?>{UP}{UP}{HOME}"));
    // Every typed key in the editor before the dialog opens: on a slow
    // machine a second may not deliver them all, and the rest would move
    // the caret after the jump.
    WaitUntil([] { return !KeysPending(); }, 60000);
    TypeIntoNextModal(this, QStringLiteral("4{ENTER}"), 0);
    ExecuteIDEAction(QStringLiteral("SearchGotoLineNumberCommand"));
    TCodeEditor *editor = ActiveEditor();
    WaitFor([editor] { return editor && editor->CaretPos().y() == 3; }, 5000);
    const QPoint caret = editor ? editor->CaretPos() : QPoint(-1, -1);
    Check(caret.y() == 3, QStringLiteral("Go to line 4 must put the caret on line 3 (from 0), but it is at ") +
                              caretText(caret));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_OptionsDialog()
{
    AnswerNextModal(
        this,
        [](QWidget *) {
            for (int i = 0; i < 30; ++i)
                SendKeys(QStringLiteral("{DOWN}"));
            for (int i = 0; i < 30; ++i)
                SendKeys(QStringLiteral("{UP}"));
            SendKeys(QStringLiteral("{ENTER}"));
        },
        0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000);
    Check(QApplication::activeModalWidget() == nullptr, QStringLiteral("The Options dialog must be closed"));
}

void TBasePersonalityTests::Test_NewTextFile()
{
    TIDEIntf *hub = IDEIntf();
    NewTextItem(this);
    TModule *module = hub->GetActiveModule();
    Check(module && module->GetFileName().endsWith(QLatin1String(".txt")),
          QStringLiteral("A new text file must be active, but the active file is ") +
              (module ? module->GetFileName() : QString()));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_BulkOpen()
{
    TIDEIntf *hub = IDEIntf();
    QStringList files;
    TIDEIntf::ListFiles(GetTestResourceFolder() + QStringLiteral("/PerformanceOpen/"), QStringLiteral("*.php"), false,
                        files);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i + 1 < files.size(); ++i)
        hub->OpenFile(files.at(i), true);
    hub->ActivateLastModule();
    const qint64 elapsed = timer.elapsed();
    Check(elapsed < 7000, QStringLiteral("Open bulk files took too much time ") + QString::number(elapsed));
    LogMessage(QStringLiteral("Open bulk files took ") + QString::number(elapsed));
    Check(files.size() > 1, QStringLiteral("The PerformanceOpen resources are missing"));
    int open = 0;
    for (int i = 0; i + 1 < files.size(); ++i)
        open += hub->FindModule(files.at(i)) != nullptr;
    Check(open == files.size() - 1, QStringLiteral("%1 of %2 files were opened").arg(open).arg(files.size() - 1));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Modified()
{
    TIDEIntf *hub = IDEIntf();
    DeleteTempFiles();
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    Wait(100);
    QPointer<TModule> module = hub->GetActiveModule();
    Check(module != nullptr, QStringLiteral("Cannot get the current module"));
    if (!module)
        return;
    SendKeys(QStringLiteral("x"));
    Wait(100);
    Check(module->IsModified(), QStringLiteral("The new unit must show as modified"));
    DelayedType(3000, QStringLiteral("unit2000.php{ENTER}"), 1, 0);
    module->Save();
    Wait(2000);
    const QString saved = module ? module->GetFileName() : QString();
    Check(module && !module->IsModified() && QFileInfo(saved).fileName() == QLatin1String("unit2000.php") &&
              QFileInfo::exists(saved),
          QStringLiteral("The unit must be saved as unit2000.php and show as saved, but is ") + saved);
    CloseActiveModule();
}

void TBasePersonalityTests::Test_VolatileBookmark()
{
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    Wait(100);
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("Cannot get the current module"));
    if (!editor)
        return;
    // Enough lines for line 5.
    while (editor->lines() < 7)
        editor->append(QStringLiteral("\n"));
    editor->HighlightLine(editor->CaretPosToStrPos(QPoint(0, 5)));
    Wait(100);
    TMemoBookmark *mark = editor->FindBookmark(TCodeEditor::HighlightLineId);
    Check(mark && mark->Line() == 5, QStringLiteral("Line 5 of the editor must be highlighted"));
    editor->setFocus();
    Wait(100);
    if (QDockWidget *inspector = registered("ObjectInspector")) {
        inspector->show();
        inspector->setFocus();
    }
    Wait(100);
    Check(!editor->hasFocus(), QStringLiteral("The focus must have left the editor"));
    Check(editor->FindBookmark(TCodeEditor::HighlightLineId) == nullptr,
          QStringLiteral("The highlight must be gone once the focus left the editor"));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_DimensionRecovery()
{
    // Each dialog is given a size on its first opening and must come back
    // with it on the second. Use Unit lists the other units of the
    // project, so a new application with a unit besides its page is open
    // meanwhile (the unit active).
    NewDesignedPage(true, QStringLiteral("Dimension recovery"));
    NewUnitItem();
    WaitFor([] { return FocusedEditorHas(QString()); }, 20000);
    const char *commands[] = {"FileNewOtherCommand",  "ToolsOptionsCommand",     "FileUseUnitCommand",
                              "ViewWindowListCommand", "SearchIDEInsightCommand", "ToolsPackagesCommand"};
    static bool answered;
    for (const char *name : commands) {
        const QString command = QString::fromLatin1(name);
        for (int round = 0; round < 2; ++round) {
            answered = false;
            // The dialog is answered once it is up (a dialog that never
            // comes is reported by AnswerNextModal).
            AnswerNextModal(
                this,
                [round, command](QWidget *dialog) {
                    if (dialog && round == 0) {
                        dialog->resize(800, 600);
                    } else if (dialog) {
                        Check(dialog->width() == 800, QStringLiteral("Dialog width must be 800, but is %1 (%2)")
                                                          .arg(dialog->width())
                                                          .arg(command));
                        Check(dialog->height() == 600, QStringLiteral("Dialog height must be 600, but is %1 (%2)")
                                                           .arg(dialog->height())
                                                           .arg(command));
                    }
                    answered = true;
                    SendKeys(QStringLiteral("{ESCAPE}"));
                },
                0);
            const bool ran = ExecuteIDEAction(command);
            Check(ran, QStringLiteral("The command %1 is not available").arg(command));
            if (!ran) {
                timers[0]->stop();
                break;
            }
            Check(WaitFor([] { return answered && !KeysPending() && !QApplication::activeModalWidget(); }, 20000),
                  QStringLiteral("The dialog of %1 must be closed").arg(command));
        }
    }
    ClearDelay();
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Macros()
{
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    // The recording takes what reaches the new unit's editor: wait until it
    // has the focus, and stop recording only once the typed line is there.
    WaitFor([] { return FocusedEditorHas(QString()); }, 10000);
    TCodeEditor *editor = ActiveEditor();
    const int before = editor ? editor->lines() : 0;
    auto typedLines = [editor] {
        int typed = 0;
        if (editor)
            for (int i = 0; i < editor->lines(); ++i)
                typed += editor->LineText(i).contains(QLatin1String("this is a test"));
        return typed;
    };
    ExecuteIDEAction(QStringLiteral("MacroRecordCommand"));
    SendKeys(QStringLiteral("this is a test{ENTER}"));
    WaitFor([&] { return typedLines() == 1 && editor->lines() == before + 1; }, 10000);
    ExecuteIDEAction(QStringLiteral("MacroStopCommand"));
    for (int i = 0; i < 100; ++i)
        ExecuteIDEAction(QStringLiteral("MacroPlayCommand"));
    WaitFor([&] { return typedLines() == 101; }, 10000);
    const int typed = typedLines();
    Check(typed == 101 && editor && editor->lines() == before + 101,
          QStringLiteral("The macro played 100 times must leave 101 lines \"this is a test\", but there are %1")
              .arg(typed));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_AboutDlg()
{
    DelayedType(1000, QStringLiteral("%v"), 1, 1);
    DelayedType(2000, QStringLiteral("{ESCAPE}"), 1, 2);
    DelayedType(3000, QStringLiteral("{ENTER}"), 1, 3);
    ExecuteIDEAction(QStringLiteral("HelpAboutCommand"));
    Wait(2000);
    Check(QApplication::activeModalWidget() == nullptr, QStringLiteral("The About box must be closed"));
}

void TBasePersonalityTests::Test_IDEInsight_Qrep278872()
{
    TIDEIntf *hub = IDEIntf();
    CloseAllAnsweringNo(this);
    DelayedType(800, QStringLiteral("{ESCAPE}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("SearchIDEInsightCommand"));
    bool found = false;
    for (const TInsightCategory &category : std::as_const(hub->InsightCategories()))
        for (const TIDEInsightItem *item : category.Items)
            found = found || item->Caption == QLatin1String("Action1");
    Check(!found, QStringLiteral("Non valid actions found in IDEInsight"));
}

// A new HTML page, the first module tab clicked and its module closed with
// Ctrl+F4 (the new page asks to be saved and is saved under its proposed
// name), what is still open saved and everything closed: no exception, the
// page on disk, nothing left open.
void TBasePersonalityTests::Test_Qrep279929()
{
    TIDEIntf *hub = IDEIntf();
    LogMessage(QStringLiteral("Qrep 279929"));
    const bool welcomeOpen = hub->WelcomePage() != nullptr;
    NewRepositoryItem(QStringLiteral("HTML Page"));
    TModule *page = hub->GetActiveModule();
    Check(page && page != hub->WelcomePage(), QStringLiteral("ERROR Qrep279929: no new HTML page"));
    if (!page || page == hub->WelcomePage())
        return;
    const QString fileName = page->GetFileName();
    // The first module tab of the edit window, clicked: its module becomes
    // the active one (the strip is the widget; the hub's view of it is none).
    TEditWindowIntf *window = hub->CurrentEditWindow();
    QWidget *strip = window && window->Window() ? window->Window()->findChild<QWidget *>(QStringLiteral("TabSet"))
                                                : nullptr;
    TModuleTabStrip *tabs = window ? window->TabSet() : nullptr;
    const bool shown = WaitFor([strip] { return strip && strip->isVisible(); }, 10000);
    Check(shown && tabs && tabs->TabCount() > 0, QStringLiteral("ERROR Qrep279929: the edit window shows no module tabs"));
    if (!shown || !tabs || tabs->TabCount() == 0)
        return;
    QPointer<TModule> first = tabs->TabModule(0);
    MoveMouseToControl(strip, 20, 6);
    MouseClick();
    Check(WaitFor([hub, first] { return first && hub->GetActiveModule() == first; }, 5000),
          QStringLiteral("ERROR Qrep279929: a click on the first tab must make its module the active one"));
    // Ctrl+F4 closes the module of the tab clicked. The new page asks to be
    // saved: Enter answers Yes, and the page, which has no file yet, is
    // saved under its proposed name in the projects folder.
    QPointer<TModule> clicked = hub->GetActiveModule();
    LogMessage(QStringLiteral("The first tab holds %1").arg(clicked == page ? QStringLiteral("the new page")
                                                          : clicked == hub->WelcomePage()
                                                              ? QStringLiteral("the welcome page")
                                                              : QStringLiteral("another module")));
    const auto closeClicked = [&clicked] {
        SendKeys(QStringLiteral("^{F4}"));
        WaitFor([&clicked] { return !clicked && !KeysPending(); }, 20000);
    };
    bool raised = false;
    try {
        if (clicked == page) {
            TypeIntoBoxes(this,
                          {{QString(), QStringLiteral("{ENTER}")},
                           {QString(), QString(),
                            [fileName](QWidget *box) {
                                if (auto *dialog = qobject_cast<QFileDialog *>(box)) {
                                    dialog->selectFile(fileName);
                                    static_cast<QDialog *>(dialog)->accept();
                                }
                            }}},
                          0);
            closeClicked();
        } else {
            RunAnsweringBoxes(this, QStringLiteral("{ENTER}"), 1, 0, closeClicked);
        }
        // What is still open is saved, then everything closes.
        RunAnsweringBoxes(this, QStringLiteral("{ENTER}"), 1, 0, [hub] {
            if (TModule *module = hub->GetActiveModule(); module && module != hub->WelcomePage())
                module->Save();
        });
        RunAnsweringBoxes(this, QStringLiteral("{ENTER}"), 2, 0, [hub] { hub->CloseAll(); });
    } catch (const std::exception &) {
        raised = true;
    }
    int left = 0;
    for (TModule *module : std::as_const(hub->Modules()))
        left += module != hub->WelcomePage();
    Check(!raised && !clicked && QFileInfo::exists(fileName) && left == 0 &&
              QApplication::activeModalWidget() == nullptr,
          QStringLiteral("ERROR Qrep279929: raised %1, the clicked tab's module closed %2, the page saved %3, "
                         "%4 files left open, a box left open %5")
              .arg(raised)
              .arg(!clicked)
              .arg(QFileInfo::exists(fileName))
              .arg(left)
              .arg(QApplication::activeModalWidget() != nullptr));
    QFile::remove(fileName);
    // What is still open of the test's own closes; the welcome page, when
    // the click chose its tab and Ctrl+F4 closed it, comes back, so the tests
    // after this one find the IDE as the run had it.
    for (int i = 0; i < 2; ++i)
        if (TModule *module = hub->GetActiveModule(); module && module != hub->WelcomePage())
            CloseActiveAnsweringNo(this);
    if (welcomeOpen && !hub->WelcomePage())
        ExecuteIDEAction(QStringLiteral("ViewWelcomePageCommand"));
}

void TBasePersonalityTests::Test_Qrep279923()
{
    CloseAllAnsweringNo(this);
    LogMessage(QStringLiteral("Qrep 279923"));
    Check(!IDEActionEnabled(QStringLiteral("ToolsDeplopymentWizardCommand")), QStringLiteral("ERROR Qrep279923"));
}

namespace {

// The band of the main window's tool bar area that holds the main menu bar
// (the control bar); null when there is none.
QToolBar *MainMenuBand(QWidget *window)
{
    auto *bar = window ? window->findChild<TActionMainMenuBar *>() : nullptr;
    if (auto *band = bar ? qobject_cast<QToolBar *>(bar->parentWidget()) : nullptr)
        return band;
    return window ? window->findChild<QToolBar *>(QStringLiteral("MainMenuBand")) : nullptr;
}

// What a double click on the main window's caption does: a window that is
// not maximized is maximized, a maximized one restored. The window is laid
// out anew once its size follows.
void ToggleMaximized(QWidget *window)
{
    const bool maximize = !window->isMaximized();
    window->setWindowState(window->windowState() ^ Qt::WindowMaximized);
    WaitFor([window, maximize] { return window->isMaximized() == maximize; }, 5000);
    ProcessPendingEvents();
}

}  // namespace

// The main window maximized, its right edge dragged and the window restored
// again: the control bar, the band holding the main menu bar, keeps its
// height throughout.
void TBasePersonalityTests::Test_Qrep283663()
{
    LogMessage(QStringLiteral("Qrep 283663"));
    TIDEIntf *hub = IDEIntf();
    QWidget *window = hub->MainForm() ? hub->MainForm()->Window() : nullptr;
    QToolBar *band = MainMenuBand(window);
    Check(band && band->isVisible(), QStringLiteral("ERROR Qrep 283663: the main window has no control bar"));
    if (!band || !band->isVisible())
        return;
    const bool wasMaximized = window->isMaximized();
    const QRect was = window->geometry();
    const int before = band->height();
    QList<int> heights;
    bool raised = false;
    try {
        // The offscreen platform draws no caption and no frame: the double
        // clicks on the caption change the window state as they do, and the
        // drag of the right edge resizes the window as the window system
        // does, to the width from the left edge to the point dropped at
        // (350 pixels to the right of the left edge).
        ToggleMaximized(window);
        heights << band->height();
        LogMessage(QStringLiteral("Original size of ControlBar %1").arg(heights.last()));
        const int wide = window->width();
        window->resize(350, window->height());
        Check(WaitFor([window, wide] { return window->width() < wide; }, 5000),
              QStringLiteral("ERROR Qrep 283663: the maximized window must get narrower, it is %1 pixels wide")
                  .arg(window->width()));
        ProcessPendingEvents();
        heights << band->height();
        ToggleMaximized(window);
        heights << band->height();
        LogMessage(QStringLiteral("Final size of ControlBar %1").arg(heights.last()));
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("Resizing the main window raised: ") + QString::fromUtf8(e.what()));
    }
    const bool unchanged = std::all_of(heights.cbegin(), heights.cend(), [before](int h) { return h == before; });
    LogMessage(unchanged ? QStringLiteral("No error has been reproduced")
                         : QStringLiteral("The size of ControlBar component in MainMenu has increased by %1")
                               .arg(heights.isEmpty() ? 0 : heights.last() - before));
    Check(!raised && heights.size() == 3 && unchanged,
          QStringLiteral("ERROR Qrep 283663: the control bar must stay %1 pixels high; maximized, dragged narrower "
                         "and restored it is %2")
              .arg(before)
              .arg([&heights] {
                  QStringList texts;
                  for (int h : heights)
                      texts << QString::number(h);
                  return texts.join(QStringLiteral(", "));
              }()));
    // The window as the test found it.
    if (window->isMaximized() != wasMaximized)
        ToggleMaximized(window);
    if (!wasMaximized)
        window->setGeometry(was);
    ProcessPendingEvents();
    CloseAllAnsweringNo(this);
}

// A new templated form (its designed template, its form behind it) closes
// with File > Close All, its questions answered with Enter, without an
// error.
void TBasePersonalityTests::Test_Qrep279507()
{
    LogMessage(QStringLiteral("Qrep 279507"));
    RunRepositoryItem(QStringLiteral("Templated Form"), QStringLiteral("Cannot find repository item for Templated Form"));
    Wait(1300);
    DelayedType(1000, QStringLiteral("{ENTER}"), 1, 0);
    DelayedType(2000, QStringLiteral("{ENTER}"), 1, 1);
    bool raised = false;
    try {
        ExecuteIDEAction(QStringLiteral("FileCloseAllCommand"));
    } catch (const std::exception &e) {
        raised = true;
        LogError(QStringLiteral("Closing the templated form raised: ") + QString::fromUtf8(e.what()));
    }
    Check(!raised, QStringLiteral("ERROR Qrep 279507"));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep279486()
{
    LogMessage(QStringLiteral("Qrep 279486"));
    Wait(1400);
    DelayedType(1000, QStringLiteral("{ESCAPE}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("WatchAddCommand"));
    Check(!IDEActionEnabled(QStringLiteral("WatchAddCommand")), QStringLiteral("ERROR Qrep 279486"));
}

void TBasePersonalityTests::Test_Qrep278535()
{
    LogMessage(QStringLiteral("Qrep 278535"));
    CloseAllAnsweringNo(this);
    Wait(2000);
    Check(!IDEActionEnabled(QStringLiteral("FileSaveCommand")), QStringLiteral("ERROR Qrep 278535"));
}

void TBasePersonalityTests::Test_Qrep278174()
{
    LogMessage(QStringLiteral("Qrep 278174"));
    CloseAllAnsweringNo(this);
    Wait(600);
    Check(!IDEActionEnabled(QStringLiteral("SearchIncrementalSearchCommand")), QStringLiteral("ERROR Qrep 278174"));
}

void TBasePersonalityTests::Test_Qrep277907()
{
    LogMessage(QStringLiteral("Qrep 277907"));
    NewUnitItem();
    WaitFor([] { return FocusedEditorHas(QString()); }, 10000);
    bool raised = false;
    try {
        // A line past the end of the file, typed into the Go to Line box
        // once it is up; the jump is over once the keys have arrived and no
        // box is open. A box left open is closed with Escape, twice at most.
        auto typed = std::make_shared<bool>(false);
        AnswerNextModal(
            this,
            [typed](QWidget *) {
                SendKeys(QStringLiteral("1500{ENTER}"));
                *typed = true;
            },
            0);
        SendKeys(QStringLiteral("%g"));
        const auto over = [typed] { return *typed && !KeysPending() && QApplication::activeModalWidget() == nullptr; };
        WaitFor(over, 10000);
        for (int i = 0; i < 2 && QApplication::activeModalWidget(); ++i) {
            SendKeys(QStringLiteral("{ESCAPE}"));
            WaitFor(over, 3000);
        }
    } catch (const std::exception &) {
        raised = true;
    }
    Check(!raised && QApplication::activeModalWidget() == nullptr, QStringLiteral("ERROR Qrep 277907"));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep277799()
{
    TIDEIntf *hub = IDEIntf();
    LogMessage(QStringLiteral("Qrep 277799"));
    NewRepositoryItem(QStringLiteral("Console Application"));
    Wait(600);
    const bool editorActive = ActiveEditor() != nullptr;
    if (editorActive) {
        CloseAllAnsweringNo(this);
        Wait(600);
        NewRepositoryItem(QStringLiteral("Blank Project"));
        Wait(600);
    }
    Check(editorActive && !hub->Modules().isEmpty(), QStringLiteral("ERROR Qrep 277799"));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep269224()
{
    LogMessage(QStringLiteral("Qrep 269224"));
    NewUnitItem();
    WaitFor([] { return FocusedEditorHas(QString()); }, 10000);
    // Keys are delivered one by one from the event loop: each group is
    // typed before the caret's line is read or the next group starts.
    auto type = [](const char *keys) {
        SendKeys(QString::fromLatin1(keys));
        WaitFor([] { return !KeysPending(); }, 10000);
    };
    type("{ENTER}{ENTER}$a = 4;");
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("ERROR Qrep 269224: no editor"));
    if (!editor)
        return;
    const int line = editor->CaretPos().y();
    editor->SetBookmarkAt(1, 1, line);
    for (const char *keys : {"{UP}", "$b = 1;{ENTER}", "$c = 1;{ENTER}"})
        type(keys);
    TMemoBookmark *mark = editor->FindBookmark(TCodeEditor::BookmarkId(1));
    Check(mark && mark->Line() == line + 2,
          QStringLiteral("ERROR Qrep 269224: the bookmark must be on line %1, but is on %2")
              .arg(line + 2)
              .arg(mark ? mark->Line() : -1));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep266339()
{
    LogMessage(QStringLiteral("Qrep 266339"));
    NewUnitItem();
    Wait(400);
    SendKeys(QStringLiteral("$a = 4;"));
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("ERROR Qrep 266339: no editor"));
    if (!editor)
        return;
    const QString copied = QStringLiteral("$a = 4;");
    WaitFor([editor, copied] { return !KeysPending() && LinesContain(editor, copied); }, 10000);
    const int line = editor->CaretPos().y();
    editor->setSelection(line, 0, line, int(editor->LineText(line).size()));
    const QString next = editor->LineText(line + 1);
    // Copy and Paste through the Edit menu's accelerators: each command acts
    // on the editor, and the keys after it reach the editor again.
    QApplication::clipboard()->clear();
    SendKeys(QStringLiteral("%ec"));
    WaitFor([copied] { return QApplication::clipboard()->text() == copied; }, 10000);
    SendKeys(QStringLiteral("{END}"));
    SendKeys(QStringLiteral("{RIGHT}"));
    SendKeys(QStringLiteral("%ep"));
    WaitFor([editor, line, copied] { return !KeysPending() && editor->LineText(line + 1).startsWith(copied); }, 10000);
    Check(QApplication::clipboard()->text() == copied,
          QStringLiteral("ERROR Qrep 266339: Alt+E, C must copy the line, but the clipboard holds ") +
              QApplication::clipboard()->text());
    // The caret went past the line's end to the start of the next line,
    // where the copy is pasted.
    Check(editor->LineText(line) == copied && editor->LineText(line + 1) == copied + next,
          QStringLiteral("ERROR Qrep 266339: the line must be pasted at the start of the next line, but the lines "
                         "are \"%1\" and \"%2\"")
              .arg(editor->LineText(line), editor->LineText(line + 1)));
    Check(focusedIn(editor), QStringLiteral("ERROR Qrep 266339: the editor must have the focus, but it is at ") +
                                 focusText());
    CloseAllAnsweringNo(this);
}

// ---- Searching in the current file

namespace {

// The search bar of the current edit window as a widget (null when none).
QWidget *searchBarWidget()
{
    TEditWindowIntf *window = IDEIntf()->CurrentEditWindow();
    return window ? dynamic_cast<QWidget *>(window->SearchBar()) : nullptr;
}

// Where the editor's selection starts, as (column, line).
QPoint selectionStart(TCodeEditor *editor)
{
    int line = -1, index = -1, lineTo = -1, indexTo = -1;
    editor->getSelection(&line, &index, &lineTo, &indexTo);
    return QPoint(index, line);
}

}  // namespace

void TBasePersonalityTests::TypeThreeLines()
{
    TCodeEditor *editor = ActiveEditor();
    if (!editor)
        return;
    editor->setFocus();
    SendKeys(QStringLiteral("<?php{ENTER}"));
    SendKeys(QStringLiteral("this is a test{ENTER}"));
    SendKeys(QStringLiteral("?>{UP}{UP}{HOME}"));
}

bool TBasePersonalityTests::NewFileOfKind(const QString &kind)
{
    TIDEIntf *hub = IDEIntf();
    TModule *before = hub->GetActiveModule();
    if (kind == QLatin1String("Text"))
        NewTextItem(this);
    else
        RunRepositoryItem(kind, QStringLiteral("Cannot find repository item ") + kind);
    TModule *module = hub->GetActiveModule();
    if (!module || module == before)
        return false;
    hub->SetActiveViewIndex(0);
    return true;
}

void TBasePersonalityTests::FindRound(const QString &where)
{
    ExecuteIDEAction(QStringLiteral("SearchFindCommand"));
    // The text is typed once the search bar is up and holds the focus.
    WaitFor(
        [] {
            QWidget *bar = searchBarWidget();
            QWidget *focus = QApplication::focusWidget();
            return bar && bar->isVisible() && focus && bar->isAncestorOf(focus);
        },
        100);
    SendKeys(QStringLiteral("i{ENTER}"));
    // The search ran once the keys have arrived: an "i" of "this is a test"
    // is the selected match (an earlier round leaves one selected too, so
    // the keys must have arrived first).
    WaitFor(
        [] {
            TCodeEditor *active = ActiveEditor();
            return !KeysPending() && active &&
                   active->selectedText().compare(QLatin1String("i"), Qt::CaseInsensitive) == 0 &&
                   selectionStart(active).y() == 1;
        },
        100);
    TCodeEditor *editor = ActiveEditor();
    const QString selected = editor ? editor->selectedText() : QString();
    const QPoint start = editor ? selectionStart(editor) : QPoint(-1, -1);
    Check(selected.compare(QLatin1String("i"), Qt::CaseInsensitive) == 0 && start.y() == 1,
          QStringLiteral("%1: the search for \"i\" must select an \"i\" on line 1, but selects \"%2\" at %3")
              .arg(where, selected, caretText(start)));
}

void TBasePersonalityTests::EscapeRound(const QString &where, bool typeEscape)
{
    if (typeEscape) {
        SendKeys(QStringLiteral("{ESCAPE}"));
        WaitFor(
            [] {
                QWidget *shown = searchBarWidget();
                return !KeysPending() && (!shown || !shown->isVisible());
            },
            100);
        QWidget *bar = searchBarWidget();
        Check(!bar || !bar->isVisible(), where + QStringLiteral(": Escape must hide the search bar"));
    }
    QPointer<QDockWidget> projects = registered("ProjectManager");
    if (projects) {
        projects->show();
        projects->setFocus();
        if (projects->widget())
            projects->widget()->setFocus();
    }
    // The pause lasts until the Project Manager holds the focus.
    WaitFor(
        [projects] {
            QWidget *focus = QApplication::focusWidget();
            return !projects || (focus && (focus == projects || projects->isAncestorOf(focus)));
        },
        100);
    ProcessPendingEvents();
    // The found match stays selected while the focus is elsewhere.
    TCodeEditor *editor = ActiveEditor();
    const QString selected = editor ? editor->selectedText() : QString();
    Check(selected.compare(QLatin1String("i"), Qt::CaseInsensitive) == 0,
          QStringLiteral("%1: the found \"i\" must stay selected, but the selection is \"%2\"").arg(where, selected));
    if (editor)
        editor->setFocus();
}

void TBasePersonalityTests::RunFindTest(const QString &kind)
{
    TIDEIntf *hub = IDEIntf();
    if (!NewFileOfKind(kind))
        return;
    LogMessage(QStringLiteral("Testing find on ") + kind);
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("A new file of kind %1 must show a code editor").arg(kind));
    if (!editor) {
        CloseActiveAnsweringNo(this);
        return;
    }
    editor->clear();
    editor->SetCaretPos(QPoint(0, 0));
    Wait(100);
    TypeThreeLines();
    // The three lines are there and the caret is back on the first.
    WaitFor(
        [editor] {
            return !KeysPending() && editor->LineText(1) == QLatin1String("this is a test") &&
                   editor->CaretPos().y() == 0;
        },
        1000);
    const QString where = QStringLiteral("Find on ") + kind;
    FindRound(where);
    EscapeRound(where, true);
    FindRound(where);
    EscapeRound(where, false);
    FindRound(where);
    // Each switch's pause lasts until the view shows.
    hub->SetActiveViewIndex(1);
    WaitFor([hub] { return hub->GetActiveViewIndex() == 1; }, 100);
    ProcessPendingEvents();
    hub->SetActiveViewIndex(0);
    WaitFor([hub] { return hub->GetActiveViewIndex() == 0; }, 100);
    ProcessPendingEvents();
    EscapeRound(where + QStringLiteral(" (views switched)"), false);
    FindRound(where + QStringLiteral(" (views switched)"));
    // A second file of the kind comes and goes; the first keeps its match.
    QPointer<TModule> first = hub->GetActiveModule();
    if (NewFileOfKind(kind)) {
        ProcessPendingEvents();
        CloseActiveAnsweringNo(this);
        // Closed once the first file is active again.
        WaitFor([hub, &first] { return hub->GetActiveModule() == first; }, 100);
        ProcessPendingEvents();
    }
    Check(first && hub->GetActiveModule() == first,
          where + QStringLiteral(": the first file must be active again after the second closed"));
    EscapeRound(where + QStringLiteral(" (second file closed)"), false);
    CloseActiveAnsweringNo(this);
    Wait(200);
}

void TBasePersonalityTests::Test_FindInCurrentFile()
{
    for (const char *kind : {"Text", "Unit", "CSS Stylesheet", "HTML Page", "Javascript", "WML Document", "XML File",
                             "XML Schema", "XSL Stylesheet", "XSLT", "SQL Script"})
        RunFindTest(QString::fromLatin1(kind));
}

void TBasePersonalityTests::Test_Replace()
{
    NewTextItem(this);
    TypeThreeLines();
    Wait(1000);
    DelayedExecute(1000, [](void *) { SendKeys(QStringLiteral("i{TAB}A{ENTER}")); }, nullptr, 0);
    ExecuteIDEAction(QStringLiteral("SearchReplaceCommand"));
    // The dialog stays open beside the editor, so the answer comes while
    // the test waits.
    Wait(100);
    Wait(100);
    Wait(1500);
    TReplaceDialog *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TReplaceDialog *>(w); d && d->isVisible())
            dialog = d;
    Check(dialog != nullptr, QStringLiteral("The Replace dialog must be open"));
    if (dialog) {
        Check(dialog->cbFind->currentText() == QLatin1String("i") &&
                  dialog->cbReplace->currentText() == QLatin1String("A"),
              QStringLiteral("The Replace dialog must hold \"i\" and \"A\", but holds \"%1\" and \"%2\"")
                  .arg(dialog->cbFind->currentText(), dialog->cbReplace->currentText()));
        // Enter is Find Next: the first "i" after the caret is selected.
        TCodeEditor *editor = dialog->Editor();
        const QPoint start = editor ? selectionStart(editor) : QPoint(-1, -1);
        Check(editor && editor->selectedText() == QLatin1String("i") && start == QPoint(2, 1),
              QStringLiteral("Find Next must select the \"i\" at (2,1), but the selection is \"%1\" at %2")
                  .arg(editor ? editor->selectedText() : QString(), caretText(start)));
        Check(editor && editor->LineText(1) == QLatin1String("this is a test"),
              QStringLiteral("Find Next must not replace anything, but line 1 is ") +
                  (editor ? editor->LineText(1) : QString()));
        dialog->close();
    }
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_SearchAgain()
{
    NewTextItem(this);
    TypeThreeLines();
    Wait(1000);
    ExecuteIDEAction(QStringLiteral("SearchFindCommand"));
    Wait(100);
    SendKeys(QStringLiteral("i{ENTER}"));
    Wait(100);
    TCodeEditor *editor = ActiveEditor();
    QPoint start = editor ? selectionStart(editor) : QPoint(-1, -1);
    Check(editor && editor->selectedText() == QLatin1String("i") && start == QPoint(2, 1),
          QStringLiteral("The search must select the \"i\" at (2,1), but the selection is at ") + caretText(start));
    ExecuteIDEAction(QStringLiteral("SearchAgainCommand"));
    Wait(100);
    start = editor ? selectionStart(editor) : QPoint(-1, -1);
    Check(editor && editor->selectedText() == QLatin1String("i") && start == QPoint(5, 1),
          QStringLiteral("Search Again must select the \"i\" at (5,1), but the selection is at ") + caretText(start));
    CloseActiveAnsweringNo(this);
}

// ---- Tabs and views

void TBasePersonalityTests::Test_ChangeTabset()
{
    TIDEIntf *hub = IDEIntf();
    TModule *module = hub->CreateModule(QStringLiteral("unit1.php"), ModuleClass<TTestModule>(), true);
    hub->ActivateModule(module);
    module->InsertView(1, QStringLiteral("newtab2"));
    module->InsertView(1, QStringLiteral("newtab1"));
    const QStringList names = module->FNotebook->PageNames();
    Check(names.value(1) == QLatin1String("newtab1") && names.value(2) == QLatin1String("newtab2"),
          QStringLiteral("The views must be newtab1 then newtab2 after the first, but are ") +
              names.join(QLatin1String(", ")));
    auto focusClass = [] {
        QWidget *focus = IDEIntf()->GetActiveControl();
        return focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("(none)");
    };
    hub->SetActiveViewIndex(0);
    Wait(100);
    Check(qobject_cast<TCodeEditor *>(hub->GetActiveControl()) != nullptr,
          QStringLiteral("Active control must be TCodeEditor, not ") + focusClass());
    for (int view = 1; view <= 3; ++view) {
        hub->SetActiveViewIndex(view);
        Wait(100);
    }
    // The last view is shown and the editor, hidden with the first view,
    // no longer holds the focus.
    QWidget *focus = hub->GetActiveControl();
    Check(module->FNotebook->PageIndex() == 3, QStringLiteral("View 3 must be shown, but view %1 is")
                                                   .arg(module->FNotebook->PageIndex()));
    Check(!qobject_cast<TCodeEditor *>(focus), QStringLiteral("Active control must be TPage, not ") + focusClass());
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_IDETabSet()
{
    TIDEIntf *hub = IDEIntf();
    ProcessPendingEvents();
    auto *window = dynamic_cast<TEditWindow *>(hub->CurrentEditWindow());
    TModuleTabStrip *tabs = window ? window->TabSet() : nullptr;
    Check(tabs != nullptr, QStringLiteral("The edit window has no tab strip"));
    if (!tabs)
        return;
    const int before = tabs->TabCount();
    QList<QPointer<TModule>> modules;
    for (int i = 0; i < 100; ++i) {
        TModule *module = hub->CreateModule(QStringLiteral("unit1.php"), ModuleClass<TBlankModule>(), true);
        hub->ActivateModule(module);
        modules << module;
    }
    // The pause lasts until the hundred tabs show.
    WaitFor([tabs, before] { return tabs->TabCount() == before + 100; }, 1000);
    ProcessPendingEvents();
    Check(tabs->TabCount() == before + 100,
          QStringLiteral("100 more tabs must show, but there are %1 for %2").arg(tabs->TabCount()).arg(before));
    int withIcon = 0;
    for (int tab = 0; tab < tabs->TabCount(); ++tab)
        if (qobject_cast<TBlankModule *>(tabs->TabModule(tab)) && window->TabImageIndex(tab) != -1)
            ++withIcon;
    Check(withIcon == 0, QStringLiteral("The tabs of the blank modules show no icon, but %1 do").arg(withIcon));
    for (int i = 0; i < 100; ++i)
        CloseActiveAnsweringNo(this);
    // The pause lasts until every module has gone and its tab with it.
    WaitFor(
        [&modules, tabs, before] {
            return tabs->TabCount() == before &&
                   std::all_of(modules.cbegin(), modules.cend(), [](const QPointer<TModule> &m) { return m.isNull(); });
        },
        1000);
    ProcessPendingEvents();
    int open = 0;
    for (const QPointer<TModule> &module : std::as_const(modules))
        open += !module.isNull();
    Check(open == 0 && tabs->TabCount() == before,
          QStringLiteral("All 100 modules must be closed, but %1 are open and %2 tabs show").arg(open).arg(tabs->TabCount()));
}

// ---- Reported faults that stay mended

void TBasePersonalityTests::Test_Qrep279003()
{
    TIDEIntf *hub = IDEIntf();
    LogMessage(QStringLiteral("Qrep 279003"));
    DeleteTempFiles();
    NewUnitItem();
    Wait(600);
    TCodeEditor *editor = ActiveEditor();
    QPointer<TModule> module = hub->GetActiveModule();
    Check(editor && module, QStringLiteral("ERROR Qrep 279003: no new unit"));
    if (!editor || !module)
        return;
    const QString naira = QString(QChar(0x20A6));
    editor->setText(QStringLiteral("<?php\necho \"%1\";\n?>").arg(naira));
    Wait(300);
    QElapsedTimer timer;
    timer.start();
    // The second arming replaces the first: the save dialog's Enter comes
    // after 3200 ms, the encoding question's after another 3200.
    DelayedType(1000, QStringLiteral("{ENTER}"), 1, 0);
    DelayedType(3200, QStringLiteral("{ENTER}"), 2, 0);
    module->Save();
    const qint64 elapsed = timer.elapsed();
    Check(elapsed > 3000, QStringLiteral("ERROR Qrep 279003: the save took only %1 ms").arg(elapsed));
    // The character was kept: the file holds it in UTF-8.
    const QString saved = module ? module->GetFileName() : QString();
    QFile file(saved);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    Check(bytes.contains(naira.toUtf8()),
          QStringLiteral("ERROR Qrep 279003: the saved file %1 lost the character").arg(saved));
    timers[0]->stop();
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep278976()
{
    LogMessage(QStringLiteral("Qrep 278976"));
    NewUnitItem();
    Wait(600);
    const QString name = QStringLiteral("$abcdef");
    SendKeys(name);
    Wait(350);
    SendKeys(QStringLiteral("{LEFT}"));
    Wait(400);
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("ERROR Qrep 278976: no editor"));
    if (!editor)
        return;
    // The middle of the variable's name, wherever the new unit put it.
    const int line = editor->CaretPos().y();
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN, line, 3);
    const int x = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position));
    const int y = int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) +
                  int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line)) / 2;
    MoveMouseToControl(editor->viewport(), x, y);
    MouseDoubleClick();
    Wait(1000);
    Check(editor->selectedText() == name,
          QStringLiteral("ERROR Qrep 278976: a double click must select %1, but selects \"%2\"")
              .arg(name, editor->selectedText()));
    CloseAllAnsweringNo(this);
}

// ---- Answers inside the Options dialog

namespace {

// The open Options dialog with the page of the category whose caption is
// given selected (null when either is missing).
TBaseOptionsFrame *selectOptionsPage(const QString &caption)
{
    auto *dialog = qobject_cast<TOptionsDlg *>(QApplication::activeModalWidget());
    if (!dialog) {
        LogError(QStringLiteral("The Options dialog is not open"));
        return nullptr;
    }
    const QList<QTreeWidgetItem *> found =
        dialog->tvCategories->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        LogError(QStringLiteral("The Options dialog has no category ") + caption);
        return nullptr;
    }
    dialog->SelectNode(found.first());
    Wait(500);
    return dialog->PageOfNode(found.first());
}

// The encoding the Editor Options page had before a test changed it.
QString savedEncoding;

// Sets the Editor Options page's text encoding to the entry (remembering
// the one it had) and confirms the dialog.
void setEditorEncoding(const QString &entry)
{
    if (auto *page = qobject_cast<TEditorOptionsFrame *>(selectOptionsPage(QStringLiteral("Editor Options")))) {
        savedEncoding = page->cbTextEncoding->currentText();
        const int index = page->cbTextEncoding->findText(entry);
        if (index >= 0)
            page->cbTextEncoding->setCurrentIndex(index);
    }
    SendKeys(QStringLiteral("{ENTER}"));
}

// The undo limit the Editor Options page had before a test set it to 0
// (32767 when its text is no number).
int SavedEditorOptionValue = 32767;

// Sets the Editor Options page's undo limit to 0, remembering it, or back
// to the remembered value; then confirms the dialog.
void setUndoLimit(bool zero)
{
    if (auto *page = qobject_cast<TEditorOptionsFrame *>(selectOptionsPage(QStringLiteral("Editor Options")))) {
        if (zero) {
            bool number = false;
            const int value = page->cbUndoLimit->currentText().toInt(&number);
            SavedEditorOptionValue = number ? value : 32767;
            page->cbUndoLimit->setEditText(QStringLiteral("0"));
        } else {
            page->cbUndoLimit->setEditText(QString::number(SavedEditorOptionValue));
        }
    }
    SendKeys(QStringLiteral("{ENTER}"));
}

}  // namespace

void TBasePersonalityTests::Test_Qrep279593()
{
    LogMessage(QStringLiteral("Qrep 279593"));
    AnswerNextModal(this, [](QWidget *) { setUndoLimit(true); }, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    NewUnitItem();
    WaitFor([] { return FocusedEditorHas(QString()); }, 10000);
    SendKeys(QStringLiteral("   echo \"protocol\";"));
    TCodeEditor *editor = ActiveEditor();
    WaitFor([editor] { return editor && editor->LineText(1).contains(QLatin1String("echo \"protocol\";")); }, 10000);
    // With no undo steps kept, Undo takes nothing back.
    ExecuteIDEAction(QStringLiteral("EditUndoCommand"));
    ProcessPendingEvents();
    const QString line = editor ? editor->LineText(1).trimmed() : QString();
    AnswerNextModal(this, [](QWidget *) { setUndoLimit(false); }, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    Check(line.compare(QLatin1String("echo \"protocol\";"), Qt::CaseInsensitive) == 0,
          QStringLiteral("ERROR Qrep 279593: line 1 must be echo \"protocol\"; but is ") + line);
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep277930()
{
    LogMessage(QStringLiteral("Qrep 277930"));
    AnswerNextModal(this, [](QWidget *) { setEditorEncoding(QStringLiteral("UTF-8")); }, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    const QString before = savedEncoding;
    Wait(400);
    NewUnitItem();
    Wait(200);
    // The editor's pop-up menu opens and closes over the new unit.
    DelayedType(1000, QStringLiteral("f"), 1, 0);
    DelayedType(2000, QStringLiteral("{ESCAPE}"), 2, 2);
    if (TCodeEditor *editor = ActiveEditor(); editor && BasePersonality && BasePersonality->editorPopup)
        BasePersonality->editorPopup->exec(editor->mapToGlobal(QPoint(100, 100)));
    Wait(400);
    // A new file takes the encoding chosen.
    QAction *utf8 = FindIDEAction(QStringLiteral("FileFormatUTF8Command"));
    IDEActionEnabled(QStringLiteral("FileFormatUTF8Command"));
    Check(utf8 && utf8->isChecked(), QStringLiteral("ERROR Qrep 277930 II"));
    const QString restore = before.isEmpty() ? QStringLiteral("ANSI") : before;
    AnswerNextModal(this, [restore](QWidget *) { setEditorEncoding(restore); }, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep279695()
{
    LogMessage(QStringLiteral("Qrep 279695"));
    struct TStyleResult
    {
        bool found = false;
        bool applied[3] = {false, false, false};
        bool cleared[3] = {false, false, false};
        bool original[3] = {false, false, false};
        TSyntaxAnalyzer *source = nullptr;
        int element = -1;
    };
    static TStyleResult result;
    result = TStyleResult();
    AnswerNextModal(
        this,
        [](QWidget *) {
            auto *page = qobject_cast<TSyntaxHighlightingOptions *>(selectOptionsPage(QStringLiteral("Color")));
            const int element = page ? page->cbElement->findText(QStringLiteral("String")) : -1;
            TSyntaxAnalyzer *analyzer = page && page->FPreview ? page->FPreview->GetSyntaxAnalyzer() : nullptr;
            if (element >= 0 && analyzer) {
                result.found = true;
                result.element = element;
                for (const auto &copy : page->smCopy)
                    if (copy.Analyzer.get() == analyzer)
                        result.source = copy.Source;
                page->cbElement->setCurrentIndex(element);
                QCheckBox *boxes[] = {page->cbBold, page->cbItalic, page->cbUnderline};
                auto flag = [element](const TSyntaxAnalyzer *of, int i) {
                    const TSyntaxStyle &style = of->Styles.at(element);
                    return i == 0 ? style.Bold : i == 1 ? style.Italic : style.Underline;
                };
                const TSyntaxAnalyzer *shown = result.source ? result.source : analyzer;
                // The boxes show the element's style.
                WaitFor([&] { return boxes[0]->isChecked() == flag(shown, 0) && boxes[1]->isChecked() == flag(shown, 1) &&
                                     boxes[2]->isChecked() == flag(shown, 2); },
                        3000);
                for (int i = 0; i < 3; ++i) {
                    result.original[i] = flag(shown, i);
                    boxes[i]->click();
                    // The sample shows the style the box gave.
                    WaitFor([&] { return flag(analyzer, i) == boxes[i]->isChecked(); }, 3000);
                    result.applied[i] = boxes[i]->isChecked() == !result.original[i] &&
                                        flag(analyzer, i) == boxes[i]->isChecked();
                    boxes[i]->click();
                    result.cleared[i] = flag(analyzer, i) == result.original[i];
                    ProcessPendingEvents();
                }
            }
            SendKeys(QStringLiteral("{ESCAPE}"));
        },
        0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    Check(result.found, QStringLiteral("ERROR Qrep 279695: the Color page has no element String"));
    const char *names[] = {"bold", "italic", "underline"};
    for (int i = 0; i < 3 && result.found; ++i) {
        Check(result.applied[i], QStringLiteral("ERROR Qrep 279695: the %1 box must change the sample's String style")
                                     .arg(QLatin1String(names[i])));
        Check(result.cleared[i], QStringLiteral("ERROR Qrep 279695: clearing the %1 box must restore the style")
                                     .arg(QLatin1String(names[i])));
    }
}

// ---- Tests on a new form page

namespace {

// The line of a numbered bookmark of the editor; -1 when it is not set.
int bookmarkLine(TCodeEditor *editor, int n)
{
    TMemoBookmark *mark = editor ? editor->FindBookmark(TCodeEditor::BookmarkId(n)) : nullptr;
    return mark ? mark->Line() : -1;
}

}  // namespace

// Open File at Cursor opens the library unit named under the caret, again
// and again, from each of a new page's inclusions; each unit closes back to
// the page. A name it could not place would open the Open dialog instead:
// that dialog is closed and reported.
void TBasePersonalityTests::Test_OpenFileAtCursor()
{
    constexpr int StepTimeout = 15000;
    TIDEIntf *hub = IDEIntf();
    NewFormItem();
    TModule *page = nullptr;
    WaitFor(
        [hub, &page] {
            page = hub->GetActiveModule();
            return page && ActiveEditor() && ActiveEditor()->lines() > 5;
        },
        StepTimeout);
    Check(page && ActiveEditor(), QStringLiteral("A new form page has no code editor"));
    if (!page || !ActiveEditor())
        return;
    hub->SetActiveViewIndex(0);
    bool failed = false;
    for (const QPoint caret : {QPoint(17, 3), QPoint(18, 4), QPoint(19, 5)}) {
        TCodeEditor *editor = ActiveEditor();
        if (!editor || failed)
            break;
        const QString line = editor->LineText(caret.y());
        const QString unit = line.section(QLatin1Char('"'), 1, 1);
        Check(!unit.isEmpty(), QStringLiteral("Line %1 of a new form page must name a unit, but is \"%2\"")
                                   .arg(caret.y())
                                   .arg(line));
        if (unit.isEmpty())
            break;
        editor->SetCaretPos(caret);
        for (int round = 1; round <= 11 && !failed; ++round) {
            const QString step = QStringLiteral("Open File at Cursor on \"%1\" (round %2)").arg(line).arg(round);
            static QString unplaced;
            unplaced.clear();
            // Only a name the command cannot place brings up a box.
            AnswerNextModal(
                this,
                [](QWidget *box) {
                    unplaced = box->windowTitle();
                    SendKeys(QStringLiteral("{ESCAPE}"));
                },
                0, StepTimeout);
            ExecuteIDEAction(QStringLiteral("FileOpenFileAtCursorCommand"));
            TModule *opened = nullptr;
            WaitFor(
                [hub, page, &opened] {
                    opened = hub->GetActiveModule();
                    return (opened && opened != page) || !unplaced.isEmpty();
                },
                StepTimeout);
            for (QTimer *timer : timers)
                timer->stop();
            ClearDelay();
            const QString name = opened && opened != page ? QFileInfo(opened->GetFileName()).fileName() : QString();
            if (name != unit) {
                failed = true;
                LogError(step + QStringLiteral(" must open %1, but opened \"%2\"%3")
                                    .arg(unit, name,
                                         unplaced.isEmpty() ? QString()
                                                            : QStringLiteral(" and showed \"%1\"").arg(unplaced)));
            }
            WaitFor([] { return !QApplication::activeModalWidget(); }, StepTimeout);
            if (opened && opened != page) {
                CloseActiveModule();
                const bool back = WaitFor([hub, page] { return hub->GetActiveModule() == page; }, StepTimeout);
                if (!back) {
                    failed = true;
                    LogError(step + QStringLiteral(": closing %1 must bring back the page").arg(name));
                }
            }
            if (ActiveEditor() && ActiveEditor()->CaretPos() != caret) {
                failed = true;
                LogError(step + QStringLiteral(": the page's caret must stay at %1, but is at %2")
                                    .arg(caretText(caret), caretText(ActiveEditor()->CaretPos())));
            }
        }
    }
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_Bookmarks()
{
    DeleteTempFiles();
    NewFormItem();
    Wait(500);
    TIDEIntf *hub = IDEIntf();
    hub->SetActiveViewIndex(0);
    Wait(100);
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("A new form page has no code editor"));
    if (!editor)
        return;
    // Each step: the caret, the operation, then the lines bookmarks 1 and
    // 2 must stand on (-1: not set).
    enum TOperation { Set1, Set2, Toggle1, Clear };
    struct TStep
    {
        QPoint Caret;
        TOperation Operation;
        int Line1, Line2;
    };
    const TStep steps[] = {
        {{5, 5}, Set1, 5, -1},    {{8, 8}, Set1, 8, -1},     {{8, 8}, Set2, 8, 8},   {{10, 10}, Toggle1, 10, 8},
        {{3, 3}, Toggle1, 3, 8}, {{3, 3}, Toggle1, -1, 8}, {{3, 3}, Clear, -1, -1},
    };
    int number = 0;
    for (const TStep &step : steps) {
        ++number;
        editor->SetCaretPos(step.Caret);
        switch (step.Operation) {
        case Set1:
            editor->SetBookmarkAt(1, step.Caret.x(), step.Caret.y());
            break;
        case Set2:
            editor->SetBookmarkAt(2, step.Caret.x(), step.Caret.y());
            break;
        case Toggle1:
            editor->ToggleBookmark(1, step.Caret.x(), step.Caret.y());
            break;
        case Clear:
            ExecuteIDEAction(QStringLiteral("ClearBookmarksCommand"));
            break;
        }
        Wait(100);
        const int line1 = bookmarkLine(editor, 1);
        const int line2 = bookmarkLine(editor, 2);
        Check(line1 == step.Line1 && line2 == step.Line2,
              QStringLiteral("Bookmark step %1: bookmarks 1 and 2 must be on lines %2 and %3, but are on %4 and %5")
                  .arg(number)
                  .arg(step.Line1)
                  .arg(step.Line2)
                  .arg(line1)
                  .arg(line2));
    }
    editor->SetCaretPos(QPoint(0, 0));
    for (int n = 0; n <= 9; ++n)
        editor->ToggleBookmark(n, 0, n);
    Wait(100);
    for (int n = 0; n <= 9; ++n)
        Check(bookmarkLine(editor, n) == n,
              QStringLiteral("Bookmark %1 must be on line %1, but is on %2").arg(n).arg(bookmarkLine(editor, n)));
    for (int n = 0; n <= 9; ++n) {
        ExecuteIDEAction(QStringLiteral("GotoBookmark%1Command").arg(n));
        const QPoint caret = editor->CaretPos();
        Check(caret == QPoint(0, n), QStringLiteral("Goto bookmark failed, caret should be at (0,%1) but is at (%2,%3)")
                                         .arg(n)
                                         .arg(caret.x())
                                         .arg(caret.y()));
    }
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_ToggleComment()
{
    NewFormItem();
    Wait(500);
    IDEIntf()->SetActiveViewIndex(0);
    Wait(100);
    TCodeEditor *editor = ActiveEditor();
    Check(editor != nullptr, QStringLiteral("A new form page has no code editor"));
    if (!editor)
        return;
    editor->SetCaretPos(QPoint(5, 5));
    const QString plain = QStringLiteral("use_unit(\"stdctrls.inc.php\");");
    const QString commented = QStringLiteral("//") + plain;
    const auto checkLine = [editor](const QString &expected) {
        const QString actual = editor->LineText(editor->CaretPos().y());
        Check(actual == expected, QStringLiteral("Current line must be \"%1\", but is \"%2\"").arg(expected, actual));
    };
    checkLine(plain);
    ExecuteIDEAction(QStringLiteral("ToggleCommentCommand"));
    Wait(100);
    checkLine(commented);
    ExecuteIDEAction(QStringLiteral("ToggleCommentCommand"));
    Wait(100);
    checkLine(plain);
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_ViewNextViewPrevious()
{
    TIDEIntf *hub = IDEIntf();
    // Next then previous comes back to the module it started from, and next
    // alone leaves it when another one is open.
    // Each command's pause lasts until the tab it goes to is active (what
    // the user sees) and what the switch posted has been handled.
    const auto nextAndBack = [hub](const QString &step) {
        TModule *start = hub->GetActiveModule();
        ExecuteIDEAction(QStringLiteral("ViewNextSource"));
        WaitFor([hub, start] { return hub->Modules().size() < 2 || hub->GetActiveModule() != start; }, 100);
        ProcessPendingEvents();
        TModule *next = hub->GetActiveModule();
        ExecuteIDEAction(QStringLiteral("ViewPreviousSource"));
        WaitFor([hub, start] { return hub->GetActiveModule() == start; }, 100);
        ProcessPendingEvents();
        Check(hub->Modules().size() < 2 || next != start,
              step + QStringLiteral(": View Next Source must leave the active module"));
        Check(hub->GetActiveModule() == start,
              step + QStringLiteral(": View Previous Source must come back to the module View Next Source left"));
    };
    for (int round = 1; round <= 10; ++round) {
        NewTextItem(this);
        QPointer<TModule> text = hub->GetActiveModule();
        nextAndBack(QStringLiteral("Round %1, text file").arg(round));
        RunRepositoryItem(QStringLiteral("Form"), QStringLiteral("Cannot find repository item for Forms"));
        QPointer<TModule> form = hub->GetActiveModule();
        nextAndBack(QStringLiteral("Round %1, form page").arg(round));
        // The two new files close, whichever tab closing the first one
        // activated; the welcome page stays.
        for (const QPointer<TModule> &module : {form, text}) {
            if (!module || module == hub->WelcomePage())
                continue;
            hub->ActivateModule(module);
            CloseActiveAnsweringNo(this);
            // Closed once its tab is gone.
            WaitFor([hub, &module] { return !module || !hub->Modules().contains(module.data()); }, 100);
            ProcessPendingEvents();
        }
    }
}

void TBasePersonalityTests::Test_Qrep277965()
{
    LogMessage(QStringLiteral("Qrep 277965"));
    NewRepositoryItem(QStringLiteral("SOAP Server Application"));
    Wait(500);
    Check(IDEIntf()->GetActiveModule() != nullptr, QStringLiteral("ERROR Qrep 277965"));
    CloseAllAnsweringNo(this);
}

namespace {

// The Structure view's text against a fixed reference of "Structure/".
void checkStructure(const QString &reference)
{
    QFile file(GetTestResourcePath(QStringLiteral("Structure/") + reference));
    if (!file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("Reference file not found: Structure/") + reference);
        LogMultiline(QStringLiteral("actual"), TCodeInsightTests::StructureText());
        return;
    }
    const QString expected = QString::fromUtf8(file.readAll()).trimmed();
    WaitFor([&expected] { return TCodeInsightTests::StructureText() == expected; }, 3000);
    const QString actual = TCodeInsightTests::StructureText();
    Check(actual == expected, QStringLiteral("The Structure view differs from Structure/") + reference);
    if (actual != expected)
        LogFileComparison(QStringLiteral("Structure view"), actual, expected, reference);
}

}  // namespace

void TBasePersonalityTests::Test_Structure()
{
    NewFormItem();
    Wait(1000);
    IDEIntf()->SetActiveViewIndex(0);
    Wait(1000);
    checkStructure(QStringLiteral("newform_tree.txt"));
    Wait(100);
    CloseActiveAnsweringNo(this);
    TIDEIntf *hub = IDEIntf();
    hub->OpenFile(GetTestResourceFolder() + QStringLiteral("/ErrorInsight/drupal/includes/common.php"), true);
    Wait(1000);
    checkStructure(QStringLiteral("drupal_includes_common.txt"));
    // Only the opened file closes, never the welcome page.
    if (TModule *module = hub->GetActiveModule(); module && module != hub->WelcomePage())
        CloseActiveModule();
}

// ---- The tool windows each kind of module shows

namespace {

// The texts of an item view's rows, two blanks deeper per level.
QString itemViewText(QAbstractItemView *view)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return QString();
    QStringList lines;
    std::function<void(const QModelIndex &, int)> walk = [&](const QModelIndex &parent, int depth) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            lines << QString(depth * 2, QLatin1Char(' ')) + index.data().toString();
            walk(index, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString StructureWindowState()
{
    auto *view = dynamic_cast<TStructure *>(IDEIntf()->StructureView());
    QWidget *shown = view && view->pages ? view->pages->currentWidget() : nullptr;
    if (!shown)
        return QStringLiteral("(none)");
    if (shown == view->tree)
        return QStringLiteral("code explorer\n") + TCodeInsightTests::StructureText();
    if (shown == view->SyntaxTreeView)
        return QStringLiteral("syntax tree\n") + itemViewText(view->SyntaxTreeView);
    auto *rows = qobject_cast<QAbstractItemView *>(shown);
    return QStringLiteral("object tree\n") + itemViewText(rows ? rows : shown->findChild<QAbstractItemView *>());
}

namespace {

// The main status bar's panels, separated by "|".
QString statusBarState()
{
    QStatusBar *bar = IDEIntf()->GetStatusBar();
    QStringList panels;
    for (int i = 0; bar && i < StatusPanelCount(bar); ++i)
        panels << StatusPanelText(bar, i);
    return panels.join(QLatin1Char('|'));
}

}  // namespace

void TBasePersonalityTests::CheckContexts(const QString &context, bool close)
{
    TIDEIntf *hub = IDEIntf();
    WaitFor([hub] { return hub->GetActiveModule() != nullptr; }, 3000);
    TModule *module = hub->GetActiveModule();
    Check(module != nullptr, QStringLiteral("Contexts %1: no module is active").arg(context));
    if (!module)
        return;
    TToolWindowsLink *tools = hub->ToolWindows();
    TObjectInspectorProbe *inspector = ObjectInspectorProbe();
    const bool page = context == QLatin1String("phppage");
    const QStringList views = module->FNotebook ? module->FNotebook->PageNames() : QStringList();
    for (int i = 0; i < views.size(); ++i) {
        hub->SetActiveViewIndex(i);
        const QString view = views.at(i);
        const QString where = QStringLiteral("Contexts %1, view %2 (%3)").arg(context).arg(i).arg(view);
        const bool code = view == QLatin1String("Code");
        const bool history = view == QLatin1String("History");
        // The palette offers components on a design, the gallery elsewhere.
        const QString expectedCategory =
            view == QLatin1String("Design") ? QStringLiteral("Components") : QStringLiteral("Repository");
        WaitFor([&] { return tools && tools->PaletteCategory() == expectedCategory; }, 3000);
        const QString category = tools ? tools->PaletteCategory() : QString();
        Check(category == expectedCategory,
              where + QStringLiteral(": the tool palette must show %1, but shows %2").arg(expectedCategory, category));
        // The Structure window explains the code of a code view and is
        // empty on the file's history.
        if (code || history) {
            const QString file = QFileInfo(module->GetFileName()).fileName();
            const QString expected = code ? QStringLiteral("code explorer\n") + file : QStringLiteral("code explorer\n");
            WaitFor([&] { return code ? StructureWindowState().startsWith(expected) : StructureWindowState() == expected; }, 3000);
            const QString structure = StructureWindowState();
            Check(code ? structure.startsWith(expected) : structure == expected,
                  where + QStringLiteral(": the Structure window must show the code explorer %1, but shows %2")
                              .arg(code ? file : QStringLiteral("empty"), structure));
        }
        // A page's inspector lists its design in every view; other modules
        // inspect nothing.
        if (inspector) {
            const QStringList pages = {QStringLiteral("Properties"), QStringLiteral("Events"),
                                       QStringLiteral("Javascript")};
            WaitFor(
                [&] {
                    const QString name = inspector->InspectedName();
                    return page ? inspector->PageNames() == pages && PageDesign() &&
                                      name.startsWith(PageDesign()->PageName(module))
                                : name.isEmpty();
                },
                3000);
            Check(!page || inspector->PageNames() == pages,
                  where + QStringLiteral(": the Object Inspector must show the tabs %1, but shows %2")
                              .arg(pages.join(QLatin1Char(',')), inspector->PageNames().join(QLatin1Char(','))));
            const QString inspected = inspector->InspectedName();
            Check(page ? inspected.startsWith(PageDesign() ? PageDesign()->PageName(module) : QStringLiteral("?"))
                       : inspected.isEmpty(),
                  where + QStringLiteral(": the Object Inspector must inspect %1, but inspects \"%2\"")
                              .arg(page ? QStringLiteral("the page") : QStringLiteral("nothing"), inspected));
        }
        for (const char *name : {"MacroPlayCommand", "MacroRecordCommand", "MacroStopCommand"})
            IDEActionEnabled(QString::fromLatin1(name));
        // The status bar tells the caret's place and the editing mode of a
        // code view, and that a history is read only; macros record in code.
        QStatusBar *bar = hub->GetStatusBar();
        if (code || history)
            WaitFor(
                [&] {
                    return bar && StatusPanelText(bar, 2) == (code ? QLatin1String("Insert") : QLatin1String("ReadOnly")) &&
                           StatusPanelText(bar, 1).contains(QLatin1String(": "));
                },
                3000);
        if (code || history) {
            const QString mode = bar ? StatusPanelText(bar, 2) : QString();
            const QString expectedMode = code ? QStringLiteral("Insert") : QStringLiteral("ReadOnly");
            Check(mode == expectedMode && bar && StatusPanelText(bar, 1).contains(QLatin1String(": ")),
                  where + QStringLiteral(": the status bar must show the caret and %1, but shows %2")
                              .arg(expectedMode, statusBarState()));
        }
        Check(IDEActionEnabled(QStringLiteral("MacroRecordCommand")) == code,
              where + (code ? QStringLiteral(": macros must record in a code view")
                            : QStringLiteral(": macros record only in a code view")));
    }
    if (close)
        CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_Contexts()
{
    ExecuteIDEAction(QStringLiteral("FileNewUnitCommand"));
    CheckContexts(QStringLiteral("phpunit"), true);
    // The gallery's Form item runs the PHP personality's New Form command
    // (the base personality's command of that name does nothing).
    NewFormItem();
    CheckContexts(QStringLiteral("phppage"), true);
    CheckContexts(QStringLiteral("welcome"), false);
}

void TBasePersonalityTests::Test_VirtualObjectInspector()
{
    TObjectInspectorProbe *inspector = ObjectInspectorProbe();
    Check(inspector != nullptr, QStringLiteral("The Object Inspector is not there"));
    if (!inspector)
        return;
    const QStringList before = inspector->PageNames();
    const int pagesBefore = inspector->PageCount();
    const QStringList five = {QStringLiteral("Tab1"), QStringLiteral("Tab2"), QStringLiteral("Tab3"),
                              QStringLiteral("Tab4"), QStringLiteral("Tab5")};
    inspector->SetPageNames(five);
    Wait(100);
    const auto checkTabs = [inspector](const QStringList &expected, int pages, const QString &step) {
        Check(inspector->PageNames() == expected,
              QStringLiteral("%1: the tabs must be %2, but are %3")
                  .arg(step, expected.join(QLatin1Char(',')), inspector->PageNames().join(QLatin1Char(','))));
        Check(inspector->PageCount() == pages,
              QStringLiteral("%1: %2 pages must stand behind the tabs, but %3 do")
                  .arg(step)
                  .arg(pages)
                  .arg(inspector->PageCount()));
        Check(inspector->ActivePage() == 0,
              QStringLiteral("%1: the first tab must be selected, but tab %2 is").arg(step).arg(inspector->ActivePage()));
    };
    const int pages = std::max(pagesBefore, 5);
    checkTabs(five, pages, QStringLiteral("Five names"));
    // Fewer names: the tabs follow, the pages stay.
    const QStringList four = {QStringLiteral("Alder"), QStringLiteral("Birch"), QStringLiteral("Cedar"),
                              QStringLiteral("Larch")};
    inspector->SetPageNames(four);
    Wait(100);
    checkTabs(four, pages, QStringLiteral("Four other names"));
    // As many names as before changes nothing.
    inspector->SetPageNames({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                             QStringLiteral("Four")});
    Wait(100);
    checkTabs(four, pages, QStringLiteral("Four names again"));
    // The tabs the test found come back (a different number first when
    // they were four, which would change nothing).
    if (before.size() == four.size())
        inspector->SetPageNames(five);
    inspector->SetPageNames(before);
}

void TBasePersonalityTests::Test_Modules()
{
    TIDEIntf *hub = IDEIntf();
    const int before = int(hub->Modules().size());
    // Each item opens a new module of its own and makes it active.
    const auto opens = [this, hub](const QString &caption, const QString &error, int round) {
        TModule *previous = hub->GetActiveModule();
        bool ran = false;
        if (caption == QLatin1String("Text")) {
            // The item asks for the extension.
            TypeIntoNextModal(this, QStringLiteral("%a.txt{ENTER}"), 0);
            ran = RunRepositoryItem(caption, error);
        } else {
            ran = RunRepositoryItem(caption, error);
        }
        TModule *module = hub->GetActiveModule();
        Check(!ran || (module && module != previous && module != hub->WelcomePage()),
              QStringLiteral("Round %1: %2 must open a new module").arg(round).arg(caption));
    };
    // Each item runs to its end before it returns (the Text item's box
    // answered); what a module posted when it opened or closed is handled
    // before the next step.
    for (int round = 1; round <= 40; ++round) {
        opens(QStringLiteral("Text"), QStringLiteral("Cannot find repository item for Text files"), round);
        ProcessPendingEvents();
        opens(QStringLiteral("Form"), QStringLiteral("Cannot find repository item for Forms"), round);
        ProcessPendingEvents();
        opens(QStringLiteral("HTML Page"), QStringLiteral("Cannot find repository item for Pages"), round);
        for (int i = 0; i < 3; ++i) {
            ProcessPendingEvents();
            CloseActiveAnsweringNo(this);
        }
        // A close may end on a step it posted: the count is read once it is
        // back, or at the limit.
        WaitFor([hub, before] { return int(hub->Modules().size()) == before; }, 100);
        const int open = int(hub->Modules().size());
        Check(open == before, QStringLiteral("Round %1: %2 modules must be open again, but %3 are")
                                  .arg(round)
                                  .arg(before)
                                  .arg(open));
        if (open != before)
            break;
    }
}

// ---- Reported faults of the deployment wizard and the Data Explorer

void TBasePersonalityTests::Test_Qrep278176()
{
    TIDEIntf *hub = IDEIntf();
    LogMessage(QStringLiteral("Qrep 278176"));
    DeleteTempFiles();
    NewApplicationItem();
    Wait(500);
    TModule *module = hub->GetActiveModule();
    Check(module != nullptr, QStringLiteral("ERROR Qrep 278176: no new application"));
    if (!module)
        return;
    TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 0);
    module->Save();
    Wait(300);
    // The wizard saves everything first (its save boxes take Enter); on the
    // wizard itself Enter goes to the next page and Escape leaves it. The
    // answers never wait inside themselves: an answer can run while the key
    // player waits for a window's activation, and keys typed there reach
    // the program only after the answer returns. So the answer to the
    // wizard types Enter and returns, and the file list is read once the
    // wizard shows it (looking every 100 ms), then Escape typed.
    static QString wizardTitle;
    static QStringList projectFiles;
    static QPointer<QWidget> wizard;
    static int looksLeft = 0;
    wizardTitle.clear();
    projectFiles.clear();
    static TDelayedProc readFiles;
    readFiles = [this](void *) {
        auto *files = wizard ? wizard->findChild<QTreeWidget *>(QStringLiteral("lvFilesInProject")) : nullptr;
        if (wizard && (!files || files->topLevelItemCount() == 0) && --looksLeft > 0) {
            DelayedExecute(100, readFiles, nullptr, 2);
            return;
        }
        if (files)
            for (int i = 0; i < files->topLevelItemCount(); ++i)
                projectFiles << files->topLevelItem(i)->text(0);
        if (wizard)
            SendKeys(QStringLiteral("{ESCAPE}"));
    };
    static std::function<void(QWidget *)> answer;
    answer = [this](QWidget *box) {
        if (!box->windowTitle().contains(QLatin1String("Deployment"))) {
            SendKeys(QStringLiteral("{ENTER}"));
            AnswerNextModal(this, answer, 2);
            return;
        }
        wizardTitle = box->windowTitle();
        wizard = box;
        looksLeft = 30000 * ConditionPatience / 100;
        SendKeys(QStringLiteral("{ENTER}"));
        DelayedExecute(100, readFiles, nullptr, 2);
    };
    AnswerNextModal(this, answer, 2);
    bool raised = false;
    try {
        ExecuteIDEAction(QStringLiteral("ToolsDeplopymentWizardCommand"));
    } catch (const std::exception &) {
        raised = true;
    }
    Check(!raised && !wizardTitle.isEmpty() && QApplication::activeModalWidget() == nullptr,
          QStringLiteral("ERROR Qrep 278176: the deployment wizard must open and close without an error"));
    const QString unit = QFileInfo(module->GetFileName()).fileName();
    Check(projectFiles.contains(unit), QStringLiteral("ERROR Qrep 278176: the wizard must list %1, but lists %2")
                                           .arg(unit, projectFiles.join(QLatin1String(", "))));
    answer = nullptr;
    readFiles = nullptr;
    CloseAllAnsweringNo(this);
}

namespace {

// Set by the answer to the Add New Connection dialog: 1 when its driver
// was the expected one.
int DialogCheckResult = 0;
QString ExpectedDriverName;

// The Data Explorer shown, its tree as the tests drive it (null, with an
// error, when there is none).
TDataExplorerTreeLink *shownDataExplorer()
{
    ExecuteIDEAction(QStringLiteral("ViewDataExplorerCommand"));
    Wait(500);
    TDataExplorerTreeLink *tree = IDEIntf()->DataExplorerTree();
    if (!tree)
        LogError(QStringLiteral("The Data Explorer's tree is not there"));
    return tree;
}

// The MySQL driver's node text ("" when the tree has none).
QString mySQLDriver(TDataExplorerTreeLink *tree)
{
    for (const QString &driver : tree->DriverNames())
        if (driver.compare(QLatin1String("MYSQL"), Qt::CaseInsensitive) == 0)
            return driver;
    return QString();
}

// The text of a message box ("" for any other box).
QString boxText(QWidget *box)
{
    auto *message = qobject_cast<QMessageBox *>(box);
    return message ? message->text() : QString();
}

// Clicks the box's push button of that caption (its mnemonic left out);
// false when it has none.
bool clickButton(QWidget *box, const QString &caption)
{
    for (QPushButton *button : box->findChildren<QPushButton *>())
        if (button->text().remove(QLatin1Char('&')) == caption && button->isEnabled()) {
            button->click();
            return true;
        }
    LogError(QStringLiteral("The box %1 has no button %2").arg(box->windowTitle(), caption));
    return false;
}

// Every played key delivered.
void keysDelivered()
{
    WaitFor([] { return !KeysPending(); }, 10000);
}

}  // namespace

void TBasePersonalityTests::Test_Qrep278973()
{
    LogMessage(QStringLiteral("Qrep 278973, 278974"));
    TDataExplorerTreeLink *tree = shownDataExplorer();
    if (!tree)
        return;
    const QStringList drivers = tree->DriverNames();
    // The ten server drivers; SQLite files follow where the system's SQL
    // framework has their driver.
    const bool listed = drivers.size() == 10 || (drivers.size() == 11 && drivers.last() == QLatin1String("SQLITE"));
    Check(listed, QStringLiteral("ERROR Qrep 278973, 278974 --> ten drivers must be listed, but are ") +
                      drivers.join(QLatin1String(", ")));
    for (const QString &driver : drivers) {
        tree->FocusNode(driver);
        Wait(100);
        DialogCheckResult = 0;
        ExpectedDriverName = driver;
        // The dialog offers the driver whose node is focused.
        AnswerNextModal(
            this,
            [](QWidget *box) {
                auto *providers = box->findChild<QComboBox *>(QStringLiteral("cbProviderName"));
                DialogCheckResult =
                    providers && providers->currentText().compare(ExpectedDriverName, Qt::CaseInsensitive) == 0;
                SendKeys(QStringLiteral("{ESCAPE}"));
            },
            0);
        const bool ran = tree->RunMenuCommand(QStringLiteral("DriverAddNewConnectionCommand"));
        Check(ran && DialogCheckResult == 1, QStringLiteral("ERROR Qrep 278973, 278974 --> wrong value on driver ") + driver);
        if (!ran)
            timers[0]->stop();
    }
}

void TBasePersonalityTests::Test_Qrep278112()
{
    LogMessage(QStringLiteral("Qrep 278112"));
    TDataExplorerTreeLink *tree = shownDataExplorer();
    if (!tree)
        return;
    const QString driver = mySQLDriver(tree);
    Check(!driver.isEmpty() && tree->FocusNode(driver), QStringLiteral("ERROR Qrep 278112: no MySQL driver"));
    if (driver.isEmpty())
        return;
    const QString name = QStringLiteral("DeleteMe");
    TypeIntoNextModal(this, name + QStringLiteral("{ENTER}"), 0);
    tree->RunMenuCommand(QStringLiteral("DriverAddNewConnectionCommand"));
    Wait(400);
    tree->FocusNode(driver);
    const bool found = tree->ConnectionNames(driver).contains(name);
    QString port;
    if (found) {
        tree->FocusNode(driver, name);
        Wait(200);
        // Modify Connection: Advanced..., where the port becomes 3307; then OK.
        static bool advanced;
        advanced = false;
        AnswerNextModal(
            this,
            [this](QWidget *dialog) {
                AnswerNextModal(
                    this,
                    [](QWidget *box) {
                        auto *grid = box->findChild<TVirtualPropTree *>();
                        QTreeWidgetItem *row = grid ? grid->FindRow(QStringLiteral("Port")) : nullptr;
                        if (row) {
                            grid->setCurrentItem(row);
                            Wait(200);
                            grid->EditRow(row);
                            Wait(200);
                            QWidget *editor = grid->ActiveEditor();
                            auto *edit = qobject_cast<QLineEdit *>(editor);
                            if (!edit && editor)
                                edit = editor->findChild<QLineEdit *>();
                            if (edit)
                                edit->selectAll();
                            SendKeys(QStringLiteral("3307{ENTER}"));
                            keysDelivered();
                            Wait(200);
                        } else {
                            LogError(QStringLiteral("The Advanced Properties dialog has no row Port"));
                        }
                        advanced = true;
                        clickButton(box, QStringLiteral("OK"));
                    },
                    1);
                SendKeys(QStringLiteral("%v"));
                WaitFor([] { return advanced; }, 20000);
                Wait(400);
                clickButton(dialog, QStringLiteral("OK"));
            },
            0);
        tree->RunMenuCommand(QStringLiteral("ConnectionModifyCommand"));
        WaitFor([&] { return tree->ConnectionParam(name, QStringLiteral("Port")) == QLatin1String("3307"); }, 5000);
        port = tree->ConnectionParam(name, QStringLiteral("Port"));
        // Delete Connection asks first.
        TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 0);
        tree->RunMenuCommand(QStringLiteral("ConnectionDeleteCommand"));
        Wait(400);
        Check(!tree->ConnectionNames(driver).contains(name),
              QStringLiteral("ERROR Qrep 278112: the connection %1 must be deleted").arg(name));
    }
    Check(found && port == QLatin1String("3307"),
          QStringLiteral("ERROR Qrep 278112: the connection %1 must be found with the port 3307, but its port is \"%2\"")
              .arg(name, port));
}

void TBasePersonalityTests::Test_Qrep277909()
{
    LogMessage(QStringLiteral("Qrep 277909"));
    TDataExplorerTreeLink *tree = shownDataExplorer();
    if (!tree)
        return;
    const QString driver = mySQLDriver(tree);
    if (driver.isEmpty() || !tree->FocusNode(driver))
        return;
    const QStringList before = tree->ConnectionNames(driver);
    // The driver's own default name is in use: the dialog's OK is refused
    // with a message, which Enter closes.
    static QString refusal;
    refusal.clear();
    AnswerNextModal(
        this,
        [this](QWidget *) {
            AnswerNextModal(
                this,
                [](QWidget *box) {
                    refusal = boxText(box);
                    SendKeys(QStringLiteral("{ENTER}"));
                },
                2);
            SendKeys(QStringLiteral("MYSQLCONNECTION{ENTER}"));
            keysDelivered();
        },
        0);
    bool raised = false;
    try {
        tree->RunMenuCommand(QStringLiteral("DriverAddNewConnectionCommand"));
        Wait(400);
    } catch (const std::exception &) {
        raised = true;
    }
    QDockWidget *window = registered("DatabaseExplorer");
    Check(!raised && QApplication::activeModalWidget() == nullptr && window && window->isVisible(),
          QStringLiteral("ERROR Qrep 277909: the Data Explorer must stay open without an error"));
    Check(refusal == QLatin1String("Connection name already in use"),
          QStringLiteral("ERROR Qrep 277909: a name in use must be refused, but the message is \"%1\"").arg(refusal));
    Check(tree->ConnectionNames(driver) == before,
          QStringLiteral("ERROR Qrep 277909: the connections must stay %1, but are %2")
              .arg(before.join(QLatin1String(", ")), tree->ConnectionNames(driver).join(QLatin1String(", "))));
}
