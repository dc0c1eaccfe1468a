// The main menu as the base personality builds it, found by help context;
// the option pages it registers; the handler lists of shared commands.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "tests/shell/MenuTexts.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/SubsystemParts.h"

#include "editor/uCodeEditor.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/commands/uBaseHubCommands.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uModules.h"

#include <QFile>
#include <QMenuBar>
#include <QTest>

// Checks the menus, tool bars, option pages and shared action handlers of the shell at three
// depths. The handler tests work on a bare TIDEMenus with plain QActions; the menu tests build a
// new TMenusFixture for each run and find items by help context through its hub; offscreenStart
// sets up the real main window and base personality and drives it with keys. Expected orders are
// literal lists, so adding, moving or renaming a command means changing the matching list, in some
// cases in more than one test. In those lists "-" stands for a separator.
class tst_menus : public QObject
{
    Q_OBJECT

private slots:
    void topLevelMenusInOrder();
    void menuTreeByHelpContext_data();
    void menuTreeByHelpContext();
    void menuItemsInOrder_data();
    void menuItemsInOrder();
    void toolbarsMenuIsNotSearched();
    void invisibleItemsCarryShortcuts();
    void renderedMenuBar();
    void optionPagesRegisteredInOrder();
    void sharedHandlers_data();
    void sharedHandlers();
    void sharedHandlersGoWithTheirAction();
    void updateSharedActionBaseTestFirst();
    void offscreenStart();
};

namespace {

QString actionName(const TActionClientItem *item)
{
    return item ? itemName(*item) : QStringLiteral("<none>");
}

// Looks at direct children only and keeps their order. By default hidden items are dropped, which
// is why the Help row further down lists just a separator and HelpAboutCommand although
// HelpSearchContext sits in the same menu.
QStringList childNames(const TActionClientItem *item, bool visibleOnly = true)
{
    QStringList names;
    for (const TActionClientItem *i : item->Items())
        if (!visibleOnly || i->Visible())
            names.append(actionName(i));
    return names;
}

}  // namespace

void tst_menus::topLevelMenusInOrder()
{
    TMenusFixture f;
    QCOMPARE(childNames(f.bands->MainMenu->Items()),
             QStringList({"FileCommand", "EditCommand", "SearchCommand", "ViewCommand", "RefactorCommand",
                          "ProjectCommand", "RunCommand", "ToolsCommand", "WindowCommand", "HelpCommand"}));
}

void tst_menus::menuTreeByHelpContext_data()
{
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("parent");  // "" for the menu bar

    // The rows reach below the first level on purpose: 1010 lies in FileNewCommand, which itself
    // lies in FileCommand, so the search has to descend through submenus to find it.
    const struct
    {
        int hc;
        const char *command;
        const char *parent;
    } rows[] = {
        {1000, "FileCommand", ""},
        {1005, "FileNewCommand", "FileCommand"},
        {1010, "FileNewOtherCommand", "FileNewCommand"},
        {1020, "FileOpenCommand", "FileCommand"},
        {1040, "FileReopenCommand", "FileCommand"},
        {1060, "FileOpenProjectCommand", "FileCommand"},
        {2000, "EditCommand", ""},
        {2010, "EditUndoCommand", "EditCommand"},
        {2020, "EditRedoCommand", "EditCommand"},
        {2030, "EditCutCommand", "EditCommand"},
        {2040, "EditCopyCommand", "EditCommand"},
        {2050, "EditPasteCommand", "EditCommand"},
        {2060, "EditDeleteCommand", "EditCommand"},
        {2070, "EditSelectAllCommand", "EditCommand"},
        {3000, "SearchCommand", ""},
        {4000, "ViewCommand", ""},
        {4500, "ViewUnitsCommand", "ViewCommand"},
        {4560, "ViewDataExplorerCommand", "ViewCommand"},
        {4700, "DesktopSaveCurrentDesktop", "ViewDesktopsCommand"},
        {4900, "ViewToolbarsCommand", "ViewCommand"},
        {5000, "RefactorCommand", ""},
        {7000, "RunCommand", ""},
        {7010, "RunRunCommand", "RunCommand"},
        {9000, "ToolsCommand", ""},
        {10000, "WindowCommand", ""},
        {11000, "HelpCommand", ""},
        {11005, "HelpSearchContext", "HelpCommand"},
    };
    // The help context doubles as the row's name, so a failure in the New submenu is reported as
    // row 1005, and each number should appear once in the table.
    for (const auto &r : rows)
        QTest::addRow("%d", r.hc) << r.hc << QString::fromLatin1(r.command) << QString::fromLatin1(r.parent);
}

void tst_menus::menuTreeByHelpContext()
{
    QFETCH(int, helpContext);
    QFETCH(QString, command);
    QFETCH(QString, parent);
    TMenusFixture f;
    TActionClientItem *item = f.hub.FindMenuItem(helpContext);
    QVERIFY(item);
    QCOMPARE(actionName(item), command);
    QCOMPARE(item->HelpContext(), helpContext);
    const TActionClientItem *up = item->Parent();
    // An entry of the menu bar has the main menu's own root as its parent. That root is mapped to
    // an empty string, the value the rows use for the menu bar, while a deeper item such as 1010
    // yields its parent's command.
    QCOMPARE(up == f.bands->MainMenu->Items() ? QString() : actionName(up), parent);
    // Searching below its parent finds it too; below an unrelated menu not.
    if (!parent.isEmpty())
        QCOMPARE(f.hub.FindMenuItem(helpContext, item->Parent()), item);
    // Tools (9000) serves as the unrelated menu: a search for 1020 that starts there has to come
    // back empty. The row for 9000 is exempt because it would look for the very item the search
    // starts from, and whether that counts as a hit is left open here.
    QVERIFY(!f.hub.FindMenuItem(helpContext, f.hub.FindMenuItem(9000)) || helpContext == 9000);
}

void tst_menus::menuItemsInOrder_data()
{
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("File") << 1000
                          << QStringList{"FileNewCommand", "FileOpenCommand", "FileOpenProjectCommand",
                                         "FileReopenCommand", "-", "FileSaveCommand", "FileSaveAsCommand",
                                         "FileSaveProjectAsCommand", "FileSaveAllCommand", "FileCloseCommand",
                                         "FileCloseAllCommand", "-", "FileUseUnitCommand", "-",
                                         "FilePrintCommand", "-", "FileExitCommand"};
    QTest::newRow("New") << 1005 << QStringList{"FileNewOtherCommand", "-", "FileNewCustomizeCommand"};
    QTest::newRow("Edit") << 2000
                          << QStringList{"EditUndoCommand", "EditRedoCommand", "-", "EditCutCommand",
                                         "EditCopyCommand", "EditPasteCommand", "EditDeleteCommand",
                                         "EditSelectAllCommand", "-", "EditConversionsCommand"};
    QTest::newRow("Search") << 3000
                            << QStringList{"SearchFindCommand", "SearchFindInFilesCommand", "SearchReplaceCommand",
                                           "SearchAgainCommand", "SearchIncrementalSearchCommand", "-",
                                           "SearchIDEInsightCommand", "-", "SearchGotoLineNumberCommand"};
    QTest::newRow("View") << 4000
                          << QStringList{"ViewProjectManagerCommand", "ViewToolPaletteCommand", "ViewMessagesCommand",
                                         "ViewObjectInspectorCommand", "ViewWindowListCommand",
                                         "ViewObjectTreeviewCommand", "ViewDebugWindowsCommand",
                                         "ViewDesktopsCommand", "-", "ViewHelpInsightCommand", "ViewUnitsCommand",
                                         "ViewTemplatesCommand", "ViewFileBrowserCommand", "ViewWelcomePageCommand",
                                         "ViewDataExplorerCommand", "-", "ViewDockEditWindowCommand", "-",
                                         "ViewHistoryCommand", "-", "ViewToolbarsCommand"};
    QTest::newRow("Run") << 7000
                         << QStringList{"RunInDebuggerCommand", "RunRunCommand", "RunParametersCommand", "-",
                                        "RunStepOverCommand", "RunStepIntoCommand", "RunToCursorCommand",
                                        "RunShowExecutionPointCommand", "RunStopCommand", "-", "WatchAddCommand",
                                        "BreakpointAddCommand"};
    QTest::newRow("Tools") << 9000 << QStringList{"ToolsOptionsCommand"};
    // The leading separator belongs to the expectation: childNames lists a separator like other
    // visible items and does not trim one at either end.
    QTest::newRow("Window") << 10000 << QStringList{"-", "WindowNextWindowCommand"};
    QTest::newRow("Help") << 11000 << QStringList{"-", "HelpAboutCommand"};
    // An empty list says that Refactor has no visible children; hidden ones would not be noticed
    // by this row.
    QTest::newRow("Refactor") << 5000 << QStringList{};
}

void tst_menus::menuItemsInOrder()
{
    QFETCH(int, helpContext);
    QFETCH(QStringList, items);
    TMenusFixture f;
    TActionClientItem *menu = f.hub.FindMenuItem(helpContext);
    QVERIFY(menu);
    QCOMPARE(childNames(menu), items);
}

void tst_menus::toolbarsMenuIsNotSearched()
{
    TMenusFixture f;
    TActionClientItem *toolbars = f.hub.FindMenuItem(4900);
    QVERIFY(toolbars);
    // ToolbarsMenu() and the lookup by 4900 have to lead to the same object, since the checks
    // below use that item both as a search start and as the owner of the check items.
    QCOMPARE(f.hub.ToolbarsMenu(), toolbars);
    // One check item per tool bar in creation order, the separator, Customize.
    QCOMPARE(menuCaptions(*toolbars), QStringList({"Standard", "Debug", "Desktop", "Custom", "Personality",
                                                   "Browser", "View", "Component", "-", "&Customize..."}));
    // An item below View > Toolbars is never found, even by its help context.
    toolbars->Item(0)->SetHelpContext(777);
    // The help context 777 was put on the first check item just above, so the item does exist in
    // the tree and the miss comes from the search leaving out the children of this menu.
    QVERIFY(!f.hub.FindMenuItem(777));
    // A search that starts at the Toolbars item itself does reach its children. The exclusion thus
    // concerns only a search that comes down to this menu from above.
    QCOMPARE(f.hub.FindMenuItem(777, toolbars), toolbars->Item(0));
}

void tst_menus::invisibleItemsCarryShortcuts()
{
    TMenusFixture f;
    f.context.editor = true;
    f.updateAll();
    TActionClientItem *edit = f.hub.FindMenuItem(2000);
    QStringList hidden;
    for (TActionClientItem *i : edit->Items())
        if (!i->Visible())
            hidden.append(actionName(i));
    // The order is that of the items in the Edit menu: all ten Toggle entries, 0 to 9, come before
    // the ten Goto entries. With three names in front and three macro commands behind, that makes
    // 26 hidden items, and a new hidden item in Edit has to be added at its exact place.
    QStringList expected{"BreakpointEnabledCommandFake", "ViewNextSource", "ViewPreviousSource"};
    for (int i = 0; i <= 9; ++i)
        expected.append(QStringLiteral("ToggleBookmark%1Command").arg(i));
    for (int i = 0; i <= 9; ++i)
        expected.append(QStringLiteral("GotoBookmark%1Command").arg(i));
    expected << "MacroRecordCommandFake" << "MacroPlayCommandFake" << "MacroStopCommandFake";
    QCOMPARE(hidden, expected);
    // The commands count as invisible but keep working keys (Qt switches off
    // the keys of hidden actions, so the command stays visible to Qt).
    for (const QString &name : {QStringLiteral("GotoBookmark3Command"), QStringLiteral("ViewNextSource")}) {
        // Visible() and isVisible() are two separate answers of the same object. The first is the
        // command's own state, by which menus leave it out; the second is that of QAction, on
        // which Qt's shortcut handling depends.
        TAction *a = f.action(name);
        QVERIFY2(!a->Visible(), qPrintable(name));
        QVERIFY2(a->isVisible(), qPrintable(name));
        QVERIFY2(a->ShortCutCarrier(), qPrintable(name));
    }
    // Once the command can do its work, its key is live.
    QVERIFY(!f.action("GotoBookmark3Command")->HasLiveShortCut());
    // The handler does nothing; that one is set, followed by an update pass, is enough to turn the
    // shortcut from dead to live.
    f.personality->SetCommandHandler(QStringLiteral("GotoBookmark3Command"), [](TAction *) {});
    f.updateAll();
    QVERIFY(f.action("GotoBookmark3Command")->HasLiveShortCut());
    // Topic Search sits hidden in Help, F1 still works.
    QVERIFY(!f.hub.FindMenuItem(11005)->Visible());
    // Tests for F1 among the shortcuts rather than for equality, so the command may carry further
    // keys.
    QVERIFY(f.action("HelpSearchContext")->ShortCuts().contains(QKeySequence(Qt::Key_F1)));
    QVERIFY(f.action("HelpSearchContext")->isVisible());
}

void tst_menus::renderedMenuBar()
{
    TMenusFixture f;
    // The QActions of the menu bar are read directly after this call, with no event loop in
    // between, so the refresh has to be done here first.
    f.bands->MainMenu->FlushRefresh();
    QStringList titles;
    for (QAction *a : f.bands->MainMenuBar->actions())
        titles.append(a->text());
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&Search", "&View", "Refact&or", "&Project", "&Run", "&Tools",
                                  "&Window", "&Help"}));
    // The Edit menu shows its visible items only, its carriers stay out.
    QMenu *edit = f.hub.FindMenuItem(2000)->Menu();
    QVERIFY(edit);
    QStringList shown;
    for (QAction *a : edit->actions())
        shown.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    // These are the ten entries of the Edit row in menuItemsInOrder_data, read here from the QMenu
    // by caption instead of by command name. A change to the visible part of the Edit menu
    // therefore touches both lists.
    QCOMPARE(shown, QStringList({"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "Se&lect All", "-",
                                 "Con&versions"}));
    // The menu shows the shortcut of a command.
    QCOMPARE(f.action("FileSaveCommand")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    f.window->show();
    // The popups below are placed with mapToGlobal relative to this window, so it has to be on
    // screen before they open.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    grabForReview(f.window.get(), QStringLiteral("menus-window"));
    QMenu *file = f.hub.FindMenuItem(1000)->Menu();
    // Updates the commands before the menus open, so that the pictures show their current
    // enabling.
    f.updateAll();
    file->popup(f.window->mapToGlobal(QPoint(0, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    grabForReview(file, QStringLiteral("menus-file"));
    for (int hc : {2000, 4000, 7000}) {
        QMenu *menu = f.hub.FindMenuItem(hc)->Menu();
        menu->popup(f.window->mapToGlobal(QPoint(0, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        grabForReview(menu, QStringLiteral("menus-%1").arg(hc));
        menu->hide();
    }
    file->hide();
}

// The bar in a name separates the levels of the page tree, and a parent is registered before its
// children: "Editor Options|Code Insight" comes ahead of "Editor Options|Code Insight|Templates".
// The list is the order of registration, not an alphabetical one.
void tst_menus::optionPagesRegisteredInOrder()
{
    TMenusFixture f;
    QCOMPARE(f.context.optionPages,
             QStringList({"Environment Options", "Environment Options|Object Inspector",
                          "Environment Options|Tool Palette", "Environment Options|Tool Palette|Colors",
                          "Environment Options|Explorer", "Environment Options|Reopen Menu", "Editor Options",
                          "Editor Options|Source Options", "Editor Options|Color", "Editor Options|Display",
                          "Editor Options|Key Mappings", "Editor Options|Code Insight",
                          "Editor Options|Code Insight|Templates", "Debugger"}));
}

// Each row: the handlers registered in order, "u<n>:<enables>" for an update
// handler and "e<n>" for an execute handler; the update handlers that run and
// the final enabling; the execute handlers that run.
void tst_menus::sharedHandlers_data()
{
    QTest::addColumn<QStringList>("handlers");
    QTest::addColumn<QStringList>("updatesRun");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("executesRun");

    // With no handler registered nothing can enable the action, so it is expected to end up
    // disabled.
    QTest::newRow("no lists") << QStringList{} << QStringList{} << false << QStringList{};
    QTest::newRow("first enables") << QStringList{"u1:1", "u2:1"} << QStringList{"u1"} << true << QStringList{};
    QTest::newRow("second enables") << QStringList{"u1:0", "u2:1", "u3:1"} << QStringList{"u1", "u2"} << true
                                    << QStringList{};
    QTest::newRow("none enables") << QStringList{"u1:0", "u2:0"} << QStringList{"u1", "u2"} << false
                                  << QStringList{};
    QTest::newRow("two executes in order") << QStringList{"e1", "e2"} << QStringList{} << false
                                           << QStringList{"e1", "e2"};
    // Update and execute handlers are mixed in one registration sequence but run in separate
    // passes. The update pass runs u1, which leaves the action off, then u2, which enables it; the
    // execute pass runs e2 before e1, because registration order counts and not the number in the
    // name.
    QTest::newRow("mixed") << QStringList{"e2", "u1:0", "e1", "u2:1"} << QStringList{"u1", "u2"} << true
                           << QStringList{"e2", "e1"};
}

void tst_menus::sharedHandlers()
{
    QFETCH(QStringList, handlers);
    QFETCH(QStringList, updatesRun);
    QFETCH(bool, enabled);
    QFETCH(QStringList, executesRun);

    TIDEMenus hub;
    QAction action(QStringLiteral("EditCutCommand"));
    // The action starts out enabled so that the rows expecting false prove something:
    // UpdateActionHandlers itself has to switch it off when no handler enables it.
    action.setEnabled(true);
    QStringList ran;
    for (const QString &h : handlers) {
        if (h.startsWith(QLatin1Char('u'))) {
            // Splits "u2:1" at the colon into the name "u2", which is recorded when the handler
            // runs, and the flag "1", which decides whether it enables the action.
            const QString name = h.section(QLatin1Char(':'), 0, 0);
            const bool enables = h.section(QLatin1Char(':'), 1) == QLatin1String("1");
            // A handler with flag 0 does not disable anything, it merely leaves the action alone.
            // The pass ends with the first handler that enables it: for u1:0, u2:1, u3:1 the
            // record is u1, u2, and u3 is not called.
            hub.AddActionUpdateHandler(&action, [&ran, name, enables](QAction *a) {
                ran.append(name);
                if (enables)
                    a->setEnabled(true);
            });
        } else {
            // The text is captured by value because the handler runs after the loop, when the
            // loop's reference is gone; the record is captured by reference because it has to
            // collect across handlers.
            hub.AddActionExecuteHandler(&action, [&ran, h](QAction *) { ran.append(h); });
        }
    }
    hub.UpdateActionHandlers(&action);
    QCOMPARE(ran, updatesRun);
    QCOMPARE(action.isEnabled(), enabled);
    // Both passes write to the same record, so it is emptied to keep the names of the update
    // handlers out of the execute comparison.
    ran.clear();
    hub.ExecuteActionHandlers(&action);
    QCOMPARE(ran, executesRun);
}

void tst_menus::sharedHandlersGoWithTheirAction()
{
    TIDEMenus hub;
    int calls = 0;
    {
        // The action lives only in this inner block. Its destruction at the closing brace is the
        // event under test; nothing removes the handler explicitly.
        QAction action;
        hub.AddActionExecuteHandler(&action, [&calls](QAction *) { ++calls; });
        QVERIFY(hub.ActionHandlerLists().HasLists(&action));
        QCOMPARE(hub.ActionHandlerLists().ExecuteHandlerCount(&action), 1);
    }
    // Lists are looked up by the action's address, and this new action may be given the address of
    // the destroyed one. Lists left behind would then be run for an action that never registered a
    // handler.
    QAction other;
    hub.ExecuteActionHandlers(&other);
    QCOMPARE(calls, 0);
    QVERIFY(!hub.ActionHandlerLists().HasLists(&other));
}

void tst_menus::updateSharedActionBaseTestFirst()
{
    TIDEMenus hub;
    QAction action;
    int asked = 0;
    hub.AddActionUpdateHandler(&action, [&asked](QAction *) { ++asked; });
    action.setEnabled(false);
    // A base test of true settles the matter: the action is enabled although it was switched off
    // just before, and the update handler is not asked, so the counter stays at 0.
    hub.UpdateSharedAction(&action, true);
    QVERIFY(action.isEnabled());
    QCOMPARE(asked, 0);
    // With false the decision passes to the update handlers. The one registered here counts its
    // call but does not enable the action, so it ends disabled with the counter at 1.
    hub.UpdateSharedAction(&action, false);
    QVERIFY(!action.isEnabled());
    QCOMPARE(asked, 1);
}

// The IDE as the program builds it: the main window, the localization
// module, the base personality; then shown with a file open.
void tst_menus::offscreenStart()
{
    ensureOptionCategories();
    // The set-up order matters to whoever extends it: the edit window factory is in place before
    // the main form is constructed with a file, and the form exists before the commands are
    // registered and the base personality is created from the hub.
    SetEditWindowFactory([](QWidget *owner) { return new TEditWindow(owner); });
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/work/start.php"),
                                                "<?php\necho 'menus';\n");
    auto *form = new TMainForm({file});
    auto *localization = new Tdmlocalization(form);
    RegisterSubsystemCommands();
    RegisterSubsystemToolWindows();
    TBasePersonality *base = CreateBasePersonality(IDEIntf());
    TIDEIntf *hub = IDEIntf();

    // The main menu by help context.
    for (int hc : {1000, 1005, 1010, 1020, 1040, 1060, 2000, 3000, 4000, 4500, 4560, 4700, 4900, 5000, 7000, 7010,
                   9000, 10000, 11000, 11005})
        QVERIFY2(hub->FindMenuItem(hc), qPrintable(QString::number(hc)));
    QCOMPARE(hub->FindMenuItem(1000)->Parent(), form->FBands->MainMenu->Items());
    // The eight tool bars by tag, in order, after the menu bar.
    QList<int> tags;
    for (TActionBarItem *bar : form->ActionManager->ActionBars())
        tags.append(bar->Tag());
    // Nine tags for nine bars: the menu bar carries 0, the tool bars 1000 to 8000. The same tags
    // are what FindToolbar takes in the checks below, so renumbering a bar affects those too.
    QCOMPARE(tags, QList<int>({0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000}));
    QCOMPARE(form->FPaletteToolbar(), hub->FindToolbar(8000));
    QCOMPARE(form->FUnitsToolbar(), hub->FindToolbar(7000));
    // The option pages in their order.
    QStringList pages;
    for (const auto &page : hub->OptionPages())
        pages.append(page.first);
    // Spot checks on the hub's real list; the full sequence is spelled out in
    // optionPagesRegisteredInOrder. Six pages belong to Environment Options, at indexes 0 to 5, so
    // Editor Options has to be at index 6 of 14.
    QCOMPARE(pages.first(), QStringLiteral("Environment Options"));
    QCOMPARE(pages.mid(6, 1), QStringList({"Editor Options"}));
    QCOMPARE(pages.last(), QStringLiteral("Debugger"));
    QCOMPARE(pages.size(), 14);

    form->resize(1100, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The size is set again after showing, so that the tool bar checks and the picture work with
    // 1100 by 700 even if showing the window changed it.
    form->resize(1100, 700);
    // The active editor may appear only after events have been processed, so this waits for it;
    // the lines below dereference it without a further test.
    QTRY_VERIFY(hub->GetActiveEditor() != nullptr);
    // The editor's context menu and the File menu's state with a file open.
    form->ActionManager->UpdateActions();
    // One file is open, unchanged, and nothing has been started: Save and Close All are available
    // all the same, while stepping is not.
    QVERIFY(base->Action(QStringLiteral("FileSaveCommand"))->isEnabled());
    QVERIFY(base->Action(QStringLiteral("FileCloseAllCommand"))->isEnabled());
    QVERIFY(!base->Action(QStringLiteral("RunStepOverCommand"))->isEnabled());
    // With this policy Qt emits customContextMenuRequested instead of calling the widget's own
    // context menu handler, which lets the shell put up its menu. The tab strip is checked for the
    // same below.
    QCOMPARE(hub->GetActiveEditor()->contextMenuPolicy(), Qt::CustomContextMenu);
    QWidget *strip = form->FMainEditWindow->Window()->findChild<QWidget *>(QStringLiteral("TabSet"));
    QVERIFY(strip);
    QCOMPARE(strip->contextMenuPolicy(), Qt::CustomContextMenu);
    QCoreApplication::processEvents();
    // Showing and arranging the bars hides none of them.
    for (int tag : {1000, 2000, 3000, 4000, 5000, 6000, 7000}) {
        // The state kept by the action client and the visibility of the widget are checked
        // separately, because either could change without the other while the bars are arranged.
        QVERIFY2(hub->FindToolbar(tag)->ActionClient()->Visible(), qPrintable(QString::number(tag)));
        QVERIFY2(hub->FindToolbar(tag)->isVisible(), qPrintable(QString::number(tag)));
    }
    // Bar 8000 is the one returned by FPaletteToolbar(); it is the exception among the eight and
    // is expected to be hidden at this point.
    QVERIFY(!hub->FindToolbar(8000)->isVisible());
    grabForReview(form, QStringLiteral("ide-window"));
    if (qEnvironmentVariableIsSet("TESSALY_GRAB_DIR")) {
        // The casts give both pointers the common type QMenu *, which the braced list needs for
        // its element type to be deduced.
        for (QMenu *menu : {static_cast<QMenu *>(base->editorPopup), static_cast<QMenu *>(base->pmIDETabset)}) {
            menu->popup(form->mapToGlobal(QPoint(100, 100)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            grabForReview(menu, menu->objectName());
            menu->hide();
        }
    }

    // Set on each open module before the typing below changes the text, because form->close() at
    // the end has to succeed with nobody there to answer a save question.
    for (TModule *module : hub->Modules())
        module->FCloseQuietly = true;
    // Keys without a visible menu item work from the editor: Shift+Ctrl+R
    // starts and stops a recording, Ctrl+n goes to bookmark n.
    form->activateWindow();
    // Qt delivers shortcuts only in the active window, so the key presses below depend on this
    // wait and on the focus being in the editor.
    QVERIFY(QTest::qWaitForWindowActive(form));
    TCodeEditor *editor = hub->GetActiveEditor();
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // The same key works as a switch: this press starts the recording, and the second one, after
    // the "x", ends it.
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(hub->IsRecordingMacro());
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(!hub->IsRecordingMacro());
    // Plays the recording, which holds a single typed "x". Typing it turned "<?php" into "x<?php",
    // and playing it adds another behind the first, so the line begins with "xx<".
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->text(0).left(3), QStringLiteral("xx<"));
    editor->setCursorPosition(1, 0);
    editor->ToggleBookmark(3, 0, 1);
    editor->setCursorPosition(0, 0);
    QTest::keyClick(editor, Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(editor->CaretPos().y(), 1);
    editor->undo();
    editor->undo();

    // Closing saves the arrangement.
    QFile::remove(TIDEMenus::ToolbarsFileName());
    QVERIFY(form->close());
    // The file was removed just before closing, so finding it now proves that this close wrote it
    // and that it is not left over from an earlier run.
    QVERIFY(QFile::exists(TIDEMenus::ToolbarsFileName()));
    // The personality goes before the form, the reverse of their creation. The localization module
    // was handed the form when created and gets no delete of its own here.
    delete base;
    delete form;
    Q_UNUSED(localization);
}

TESSALY_TEST(tst_menus)
#include "tst_menus.moc"
