#include "selftest/uCoreTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "platform/Waiting.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uSendKeys.h"
#include "shell/mainwindow/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/toolwindows/uMessages.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>

namespace {

TCodeEditor *activeEditor()
{
    return IDEIntf()->GetActiveEditor();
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
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TBasePersonalityTests", {
                                     {"Test_MainMenuBarPaint", &T::Test_MainMenuBarPaint},
                                     {"Test_UpdateContentWindow", &T::Test_UpdateContentWindow},
                                     {"Test_TabGetImageIndex", &T::Test_TabGetImageIndex},
                                     {"Test_DockWindows", &T::Test_DockWindows},
                                     {"Test_FocusToolWindows", &T::Test_FocusToolWindows},
                                     {"Test_GotoLine", &T::Test_GotoLine},
                                     {"Test_OptionsDialog", &T::Test_OptionsDialog},
                                     {"Test_NewTextFile", &T::Test_NewTextFile},
                                     {"Test_BulkOpen", &T::Test_BulkOpen},
                                     {"Test_Modified", &T::Test_Modified},
                                     {"Test_VolatileBookmark", &T::Test_VolatileBookmark},
                                     {"Test_DimensionRecovery", &T::Test_DimensionRecovery},
                                     {"Test_Macros", &T::Test_Macros},
                                     {"Test_AboutDlg", &T::Test_AboutDlg},
                                     {"Test_IDEInsight_Qrep278872", &T::Test_IDEInsight_Qrep278872},
                                     {"Test_Qrep279923", &T::Test_Qrep279923},
                                     {"Test_Qrep279486", &T::Test_Qrep279486},
                                     {"Test_Qrep278535", &T::Test_Qrep278535},
                                     {"Test_Qrep278174", &T::Test_Qrep278174},
                                     {"Test_Qrep277907", &T::Test_Qrep277907},
                                     {"Test_Qrep277799", &T::Test_Qrep277799},
                                     {"Test_Qrep269224", &T::Test_Qrep269224},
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
    // The menu bar shows the IDE's menus, File first.
    TIDEIntf *hub = IDEIntf();
    TActionClientItem *file = hub->FindMenuItem(1000);
    Check(file != nullptr, QStringLiteral("The main menu has no File menu"));
    if (file) {
        const QString caption = (file->Action() ? file->Action()->text() : file->Caption()).remove(QLatin1Char('&'));
        Check(caption == QLatin1String("File"), QStringLiteral("The File menu must be captioned File, but is ") + caption);
    }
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
    Check(pages && pages->isVisible() && activeEditor() && activeEditor()->isVisible(),
          QStringLiteral("The editor's pages and the editor must be shown again"));
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_TabGetImageIndex()
{
    TIDEIntf *hub = IDEIntf();
    QList<QPointer<TModule>> modules;
    auto added = [&] {
        if (TModule *module = hub->GetActiveModule(); module && module != hub->FWelcomePage &&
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
    Wait(100);
    // Every tab shows the icon of its file's type.
    Check(modules.size() == 10, QStringLiteral("Ten new files must be open, but %1 are").arg(modules.size()));
    for (const QPointer<TModule> &module : std::as_const(modules))
        if (module)
            Check(module->GetImageIndex() >= 0,
                  QStringLiteral("The tab of %1 shows no icon").arg(module->GetFileName()));
    Wait(1000);
    for (int i = 0; i < 10; ++i) {
        DelayedType(100, QStringLiteral("n"), 1, 0);
        CloseActiveModule();
        Wait(300);
    }
    int open = 0;
    for (const QPointer<TModule> &module : std::as_const(modules))
        open += !module.isNull();
    Check(open == 0, QStringLiteral("%1 of the new files are still open").arg(open));
}

void TBasePersonalityTests::Test_DockWindows()
{
    const TToolWindowSet &w = ToolWindows();
    Check(w.ObjectInspector, QStringLiteral("Object Inspector not assigned"));
    Check(w.ProjectManager, QStringLiteral("Project Manager not assigned"));
    Check(w.ToolPalette, QStringLiteral("Tool Palette not assigned"));
    Check(w.Structure, QStringLiteral("Structure not assigned"));
    Check(w.EventLog, QStringLiteral("Event Log not assigned"));
    Check(w.BreakpointList, QStringLiteral("Breakpoint List not assigned"));
    Check(w.CallStack, QStringLiteral("Call Stack not assigned"));
    Check(w.WatchList, QStringLiteral("Watch List not assigned"));
    Check(w.LocalVariables, QStringLiteral("Local Variable not assigned"));
}

void TBasePersonalityTests::Test_FocusToolWindows()
{
    const TToolWindowSet &w = ToolWindows();
    struct TStep
    {
        const char *command;
        QDockWidget *window;
        const char *message;
    };
    const TStep steps[] = {
        {"ViewProjectManagerCommand", w.ProjectManager, "Project Manager must be focused but instead, this one is focused "},
        {"ViewMessagesCommand", w.Messages, "Messages window must be focused but instead, this one is focused "},
        {"ViewBreakpointsCommand", w.BreakpointList, "Breakpoint list must be focused but instead, this one is focused "},
        {"ViewWatchesCommand", w.WatchList, "Watches list must be focused but instead, this one is focused "},
        {"ViewLocalVariablesCommand", w.LocalVariables,
         "Local variables must be focused but instead, this one is focused "},
        {"ViewLogWindowCommand", w.EventLog, "Event log window must be focused but instead, this one is focused "},
        {"ViewDataExplorerCommand", w.DataExplorer, "Data Explorer must be focused but instead, this one is focused "},
    };
    for (const TStep &step : steps) {
        ExecuteIDEAction(QString::fromLatin1(step.command));
        Wait(100);
        Check(focusedIn(step.window), QString::fromLatin1(step.message) + focusText());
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
    Wait(1000);
    DelayedExecute(1000, [](void *) { SendKeys(QStringLiteral("4{ENTER}")); }, nullptr, 0);
    ExecuteIDEAction(QStringLiteral("SearchGotoLineNumberCommand"));
    Wait(100);
    TCodeEditor *editor = activeEditor();
    const QPoint caret = editor ? editor->CaretPos() : QPoint(-1, -1);
    Check(caret.y() == 3, QStringLiteral("Go to line 4 must put the caret on line 3 (from 0), but it is at ") +
                              caretText(caret));
    Wait(2000);
    CloseActiveAnsweringNo(this);
}

void TBasePersonalityTests::Test_OptionsDialog()
{
    DelayedExecute(
        500,
        [](void *) {
            for (int i = 0; i < 30; ++i)
                SendKeys(QStringLiteral("{DOWN}"));
            for (int i = 0; i < 30; ++i)
                SendKeys(QStringLiteral("{UP}"));
            SendKeys(QStringLiteral("{ENTER}"));
        },
        nullptr, 0);
    ExecuteIDEAction(QStringLiteral("ToolsOptionsCommand"));
    Wait(1000);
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
    TCodeEditor *editor = activeEditor();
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
    if (QDockWidget *inspector = ToolWindows().ObjectInspector) {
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
    // with it on the second.
    const char *commands[] = {"FileNewOtherCommand", "ToolsOptionsCommand", "ViewWindowListCommand",
                              "SearchIDEInsightCommand"};
    for (const char *name : commands) {
        const QString command = QString::fromLatin1(name);
        const int delay = command == QLatin1String("ToolsPackagesCommand") ? 6000 : 2000;
        for (int round = 0; round < 2; ++round) {
            DelayedExecute(
                delay,
                [round, command](void *) {
                    QWidget *dialog = QApplication::activeModalWidget();
                    Check(dialog != nullptr, QStringLiteral("No dialog is open for ") + command);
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
                    SendKeys(QStringLiteral("{ESCAPE}"));
                },
                nullptr, 0);
            const bool ran = ExecuteIDEAction(command);
            Check(ran, QStringLiteral("The command %1 is not available").arg(command));
            if (!ran) {
                timers[0]->stop();
                break;
            }
            Wait(1000);
        }
    }
}

void TBasePersonalityTests::Test_Macros()
{
    RunRepositoryItem(QStringLiteral("Unit"), QStringLiteral("Cannot find repository item for Unit"));
    Wait(1000);
    TCodeEditor *editor = activeEditor();
    const int before = editor ? editor->lines() : 0;
    ExecuteIDEAction(QStringLiteral("MacroRecordCommand"));
    Wait(1000);
    SendKeys(QStringLiteral("this is a test{ENTER}"));
    Wait(1000);
    ExecuteIDEAction(QStringLiteral("MacroStopCommand"));
    Wait(1000);
    for (int i = 0; i < 100; ++i)
        ExecuteIDEAction(QStringLiteral("MacroPlayCommand"));
    Wait(1000);
    int typed = 0;
    if (editor)
        for (int i = 0; i < editor->lines(); ++i)
            typed += editor->LineText(i).contains(QLatin1String("this is a test"));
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
    for (const TInsightCategory &category : std::as_const(hub->FInsightCategories))
        for (const TIDEInsightItem *item : category.Items)
            found = found || item->Caption == QLatin1String("Action1");
    Check(!found, QStringLiteral("Non valid actions found in IDEInsight"));
}

void TBasePersonalityTests::Test_Qrep279923()
{
    CloseAllAnsweringNo(this);
    LogMessage(QStringLiteral("Qrep 279923"));
    Check(!IDEActionEnabled(QStringLiteral("ToolsDeplopymentWizardCommand")), QStringLiteral("ERROR Qrep279923"));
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
    Wait(400);
    bool raised = false;
    try {
        DelayedType(1000, QStringLiteral("1500{ENTER}"), 1, 0);
        DelayedType(2600, QStringLiteral("{ESCAPE}"), 2, 2);
        SendKeys(QStringLiteral("%g"));
        Wait(6000);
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
    const bool editorActive = activeEditor() != nullptr;
    if (editorActive) {
        CloseAllAnsweringNo(this);
        Wait(600);
        NewRepositoryItem(QStringLiteral("Blank Project"));
        Wait(600);
    }
    Check(editorActive && !hub->FModules.isEmpty(), QStringLiteral("ERROR Qrep 277799"));
    CloseAllAnsweringNo(this);
}

void TBasePersonalityTests::Test_Qrep269224()
{
    LogMessage(QStringLiteral("Qrep 269224"));
    NewUnitItem();
    Wait(400);
    SendKeys(QStringLiteral("{ENTER}"));
    Wait(200);
    SendKeys(QStringLiteral("{ENTER}"));
    Wait(200);
    SendKeys(QStringLiteral("$a = 4;"));
    Wait(200);
    TCodeEditor *editor = activeEditor();
    Check(editor != nullptr, QStringLiteral("ERROR Qrep 269224: no editor"));
    if (!editor)
        return;
    const int line = editor->CaretPos().y();
    editor->SetBookmarkAt(1, 1, line);
    for (const char *keys : {"{UP}", "$b = 1;{ENTER}", "$c = 1;{ENTER}"}) {
        SendKeys(QString::fromLatin1(keys));
        Wait(200);
    }
    TMemoBookmark *mark = editor->FindBookmark(TCodeEditor::BookmarkBase + 1);
    Check(mark && mark->Line() == line + 2,
          QStringLiteral("ERROR Qrep 269224: the bookmark must be on line %1, but is on %2")
              .arg(line + 2)
              .arg(mark ? mark->Line() : -1));
    CloseAllAnsweringNo(this);
}
