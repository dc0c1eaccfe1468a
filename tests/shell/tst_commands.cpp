// The base personality's commands: the table's captions, keys, help
// contexts and categories, the enabling rules, the keys no two enabled
// commands share, and the shared edit commands on plain edit boxes.

#include "tests/common/TestSupport.h"
#include "tests/shell/SubsystemCommands.h"

#include "tests/shell/HubFixture.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/SubsystemParts.h"
#include "editor/MemoLines.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/options/uEditorOptions.h"
#include "shell/hub/uSyntaxManager.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTest>
#include <functional>

// Checks the command table itself and the actions built from it. Most tests use TMenusFixture,
// whose context has plain fields for module, editor, selection and so on, so a rule can be tried
// without opening anything. The tests with the hub use THubMenus, where the same rules see real
// modules and editors. In both, enabled states are read after an update, since changing the
// context alone does not refresh an action. A slot ending in _data supplies the rows for the test
// of the same name.
class tst_commands : public QObject
{
    Q_OBJECT

private slots:
    void namesAreUnique();
    void captionsKeysAndHelpContexts_data();
    void captionsKeysAndHelpContexts();
    void categories_data();
    void categories();
    void nothingOpen_data();
    void nothingOpen();
    void rulesFollowTheContext_data();
    void rulesFollowTheContext();
    void noSharedLiveKeys_data();
    void noSharedLiveKeys();
    void keysThatStayWithTheFocusedControl();
    void ctrlF5GoesWhereTheFocusIs();
    void menuHeadersDoNothing();
    void commandsWithoutWorkStayDisabled();
    void sharedEditOnEditBox();
    void sharedEditHandsOver();
    void searchCommandsOnlyInTheEditor();
    void newMenuLocalizedOnlyWhenDefault();
    void xslProducer();
    void helpInsightWithoutStyleSheet();
    void nothingOpenWithTheHub_data();
    void nothingOpenWithTheHub();
    void fileCommandsWithTheHub();
    void editorCommands();
    void keyboardMacro();
    void dialogFilter();
    void commandsWaitingForTheirParts();
};

namespace {

// Gives every command of the table that has no work yet a handler that does
// nothing, except those with a flag of skip.
void giveEveryCommandWork(TBasePersonality &personality, unsigned skip)
{
    // A command without a handler stays disabled whatever its rule says, so the tests of the rules
    // first fill the gaps. Handlers already present are kept, and commands with a flag from skip
    // are left as they are.
    for (const TCommandDef &def : BaseCommandTable()) {
        const QString name = QString::fromLatin1(def.name);
        if (!personality.HasCommandHandler(name) && !(def.flags & skip))
            personality.SetCommandHandler(name, [](TAction *) {});
    }
}

// The hub with its test edit window, a main window with the menu components
// and the base personality created on the hub.
struct THubMenus
{
    // Members are destroyed in reverse order, after the destructor body. The personality is
    // deleted in that body, so it goes while the hub and the window still exist.
    THubFixture ide;
    QMainWindow window;
    TMainFormBands *bands;
    TBasePersonality *personality;

    THubMenus()
    {
        PrepareOptions();
        bands = new TMainFormBands(&window);
        // The menu host and the subsystems' registrations come before the personality, so that it
        // is created with them already in place.
        ide.Hub->SetMenuHost(bands);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        personality = CreateBasePersonality(ide.Hub.get());
    }
    ~THubMenus() { delete personality; }
    TAction *action(const char *name) const { return personality->Action(QString::fromLatin1(name)); }
    // Runs the enabling rules once, now. Tests call it after a change and before they read
    // enabled, visible or checked states.
    void update() const { bands->ActionManager->UpdateActions(); }
    // Shows the edit window and gives the active editor the focus.
    bool focusEditor()
    {
        // Needs an open file. The result is false if the window does not become active in time or
        // there is no active editor, so callers wrap the call in QVERIFY instead of going on with
        // a wrong focus.
        ide.Window->show();
        ide.Window->activateWindow();
        if (!QTest::qWaitForWindowActive(ide.Window.get()))
            return false;
        TCodeEditor *editor = ide.Hub->GetActiveEditor();
        if (!editor)
            return false;
        editor->setFocus();
        // Waits until the command context itself sees the editor as focused, because that is what
        // the rules ask, and focus can arrive only after events have been processed.
        return QTest::qWaitFor([editor] { return THubCommandContext::FocusedCodeEditor() == editor; });
    }
};

}  // namespace

void tst_commands::namesAreUnique()
{
    QSet<QString> names;
    // Two entries with one name would make a lookup by name ambiguous. The second check compares
    // addresses: FindBaseCommand has to return the entry of the table itself, not an equal copy,
    // and so the table must not be rebuilt between calls.
    for (const TCommandDef &def : BaseCommandTable()) {
        const QString name = QString::fromLatin1(def.name);
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        QCOMPARE(FindBaseCommand(name), &def);
    }
    // An unknown name gives null, so a caller with a name from elsewhere has to test the result
    // before using it.
    QVERIFY(!FindBaseCommand(QStringLiteral("NoSuchCommand")));
}

void tst_commands::captionsKeysAndHelpContexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keys");  // all keys, "; " separated, portable text
    QTest::addColumn<int>("helpContext");
    QTest::addColumn<QString>("hint");

    // A sample of the table rather than the whole of it. In several rows the expected caption is
    // the command's own name. Close and Close Page both carry Ctrl+F4, which works because Close
    // Page has its key only where it is shown; keysThatStayWithTheFocusedControl checks that.
    const struct
    {
        const char *name, *caption, *keys;
        int hc;
        const char *hint;
    } rows[] = {
        {"FileOpenCommand", "&Open...", "Ctrl+O", 1020, "Open"},
        {"FileOpenProjectCommand", "Open Pro&ject...", "Ctrl+F11", 1060, "Open Project"},
        {"FileSaveAllCommand", "Sa&ve All", "Ctrl+Shift+S", 0, "Save All"},
        {"FileCloseCommand", "&Close", "Ctrl+F4", 0, "Close"},
        {"FileClosePageCommand", "&Close Page", "Ctrl+F4", 0, ""},
        {"FileNewOtherCommand", "&Other...", "", 1010, "New Items"},
        {"EditRedoCommand", "&Redo", "Ctrl+Shift+Z", 2020, "Redo"},
        {"EditDeleteCommand", "&Delete", "Ctrl+Del", 2060, "Delete"},
        {"ToggleCommentCommand", "Toggle Com&ment", "Ctrl+/", 0, ""},
        {"SearchIDEInsightCommand", "IDE Insight...", "Ctrl+.; F6", 0, ""},
        {"SearchGotoLineNumberCommand", "&Go to Line Number...", "Alt+K", 0, "Go to Line Number"},
        {"ViewObjectTreeviewCommand", "&Structure", "Alt+Shift+F11", 0, "View Object Treeview"},
        {"ViewUnitsCommand", "&Units...", "Ctrl+F12", 4500, "View Units"},
        {"ViewDataExplorerCommand", "Data E&xplorer", "", 4560, "View Data Explorer"},
        {"DesktopSaveCurrentDesktop", "&Save Desktop...", "", 4700, "Save current desktop"},
        {"BrowseBackCommand", "&Back", "Alt+Left", 0, "Back"},
        {"RunRunCommand", "Run Without &Debugging", "Ctrl+Shift+F9", 7010, "Run Without Debugging"},
        {"RunStopCommand", "Program R&eset", "Ctrl+F2", 0, "Stops current debugging action"},
        {"WatchAddCommand", "Add &Watch...", "Ctrl+F5", 0, ""},
        {"BreakpointEnabledCommandFake", "BreakpointEnabledCommandFake", "Shift+F5", 0, ""},
        {"ToggleBookmark7Command", "Toggle Bookmark &7", "Ctrl+Shift+7", 0, ""},
        {"GotoBookmark0Command", "Bookmark &0", "Ctrl+0", 0, ""},
        {"MacroRecordCommand", "MacroRecordCommand", "Ctrl+Shift+R", 0, "Record Macro"},
        {"MacroPlayCommandFake", "MacroPlayCommandFake", "Ctrl+Shift+P", 0, ""},
        {"HelpSearchContext", "Topic &Search", "F1", 11005, "Help Search"},
        {"HelpAboutCommand", "&About", "", 0, "Corvane"},
        {"HelpIndexCommand", "&Index", "", 11020, ""},
        {"ProjectExpandCommand", "ProjectExpandCommand", "Ctrl+Shift+=", 0, ""},
        {"BreakpointPropertiesCommand", "P&roperties", "Return", 0, ""},
        {"HelpCloseCommand", "HelpCloseCommand", "Esc", 0, ""},
        {"FileCommand", "&File", "", 1000, ""},
        {"ViewToolbarsCommand", "Toolba&rs", "", 4900, ""},
        {"WindowCommand", "&Window", "", 10000, ""},
    };
    // The command name doubles as the row name, so a failure names the command and a single row
    // can be run alone.
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.caption)
                              << QString::fromLatin1(r.keys) << r.hc << QString::fromLatin1(r.hint);
}

void tst_commands::captionsKeysAndHelpContexts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, keys);
    QFETCH(int, helpContext);
    QFETCH(QString, hint);
    TMenusFixture f;
    TAction *a = f.action(name);
    QVERIFY(a);
    QCOMPARE(a->Caption(), caption);
    QStringList texts;
    // Portable text is the same on every platform and in every language, unlike the native form.
    // The keys are joined in the order of the action's list, so Ctrl+. followed by F6 must give
    // "Ctrl+.; F6" and not the reverse.
    for (const QKeySequence &k : a->ShortCuts())
        texts.append(k.toString(QKeySequence::PortableText));
    QCOMPARE(texts.join(QStringLiteral("; ")), keys);
    QCOMPARE(a->HelpContext(), helpContext);
    QCOMPARE(a->Hint(), hint);
}

void tst_commands::categories_data()
{
    // Each row lists a category completely. A command added to or moved between these categories
    // needs its row changed too; a category without a row is not checked.
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("commands");
    QTest::newRow("File") << "File"
                          << QStringList{"FileOpenCommand", "FileOpenProjectCommand", "FileSaveCommand",
                                         "FileSaveAsCommand", "FileSaveProjectAsCommand", "FileSaveAllCommand",
                                         "FileCloseCommand", "FileCloseAllCommand", "FileUseUnitCommand",
                                         "FilePrintCommand", "FileExitCommand"};
    QTest::newRow("Edit") << "Edit"
                          << QStringList{"EditConversionsCommand", "EditUndoCommand", "EditRedoCommand",
                                         "EditCutCommand", "EditCopyCommand", "EditPasteCommand",
                                         "EditDeleteCommand", "EditSelectAllCommand", "EditToUpperCaseCommand",
                                         "EditToLowerCaseCommand"};
    QTest::newRow("Search") << "Search"
                            << QStringList{"SearchFindCommand", "SearchReplaceCommand", "SearchAgainCommand",
                                           "SearchIncrementalSearchCommand", "SearchGotoLineNumberCommand",
                                           "SearchFindInFilesCommand"};
    QTest::newRow("Debug") << "Debug"
                           << QStringList{"ViewBreakpointsCommand", "ViewCallStackCommand", "ViewWatchesCommand",
                                          "ViewLocalVariablesCommand", "ViewLogWindowCommand"};
    QTest::newRow("Run") << "Run"
                         << QStringList{"RunInDebuggerCommand", "RunRunCommand", "RunParametersCommand",
                                        "RunStepOverCommand", "RunStepIntoCommand", "RunToCursorCommand",
                                        "RunShowExecutionPointCommand", "RunStopCommand", "RunStepOutCommand",
                                        "RunToggleBreakpoint", "RunEvaluateModifyCommand"};
    QTest::newRow("Breakpoint") << "Breakpoint"
                                << QStringList{"BreakpointAddCommand", "BreakpointToggleCommand",
                                               "BreakpointEnabledCommand",
                                               "BreakpointGutterPropertiesCommand", "BreakpointDeleteCommand",
                                               "BreakpointPropertiesCommand", "BreakpointDeleteAllCommand",
                                               "BreakpointDisableAllCommand", "BreakpointEnableAllCommand",
                                               "BreakpointEnableDisableCommand"};
    QTest::newRow("Project") << "Project"
                             << QStringList{"ProjectAddtoProjectCommand", "ProjectRemovefromProjectCommand",
                                            "ProjectAddNewProjectCommand", "ProjectAddExistingProjectCommand",
                                            "ProjectSyntaxCheckCommand", "ProjectOptionsCommand",
                                            "ProjectAddToRepositoryCommand", "ProjectViewSourceCommand"};
    QTest::newRow("History") << "History" << QStringList{"BrowseBackCommand", "BrowseForwardCommand"};
    QTest::newRow("Window") << "Window" << QStringList{"WindowNextWindowCommand"};
    QTest::newRow("Tools") << "Tools"
                           << QStringList{"ToolsOptionsCommand", "ToolsRepositoryCommand", "ToolsConfigureCommand"};
    QTest::newRow("Help") << "Help"
                          << QStringList{"HelpSearchContext", "HelpAboutCommand", "HelpIndexCommand",
                                         "HelpSearchCommand", "HelpTableOfContentsCommand"};
    QTest::newRow("View")
        << "View"
        << QStringList{"ViewDebugWindowsCommand", "ViewDesktopsCommand", "ViewHistoryCommand", "ViewToolbarsCommand",
                       "ViewProjectManagerCommand", "ViewToolPaletteCommand", "ViewMessagesCommand",
                       "ViewMessageViewCommand", "ViewObjectInspectorCommand", "ViewObjectTreeviewCommand",
                       "ViewDataExplorerCommand", "ViewTemplatesCommand", "ViewFileBrowserCommand",
                       "ViewWelcomePageCommand", "ViewUnitsCommand", "ViewHelpInsightCommand",
                       "ViewDockEditWindowCommand", "ViewToolbarsCustomizeCommand", "ViewWindowListCommand",
                       "ViewNextSource", "ViewPreviousSource", "DesktopSaveCurrentDesktop", "DesktopDeleteCommand",
                       "DesktopSetDebugDesktop", "ViewNewEditWindowCommand"};
}

void tst_commands::categories()
{
    QFETCH(QString, category);
    QFETCH(QStringList, commands);
    QStringList found;
    for (const TCommandDef &def : BaseCommandTable())
        if (QString::fromLatin1(def.category) == category)
            found.append(QString::fromLatin1(def.name));
    // Both lists are sorted, so the order of the table and of the rows doesn't matter. A missing,
    // extra or doubled name still makes them differ.
    found.sort();
    commands.sort();
    QCOMPARE(found, commands);
}

// With no file open and no project.
void tst_commands::nothingOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // These need a module, a project, an editor or a running program, and none is there. The
    // second loop holds the opposite cases: commands that work without an open file, and a menu
    // header.
    for (const char *name : {"FileSaveCommand", "RunInDebuggerCommand", "RunRunCommand", "RunStepOverCommand",
                             "RunStepIntoCommand", "RunToCursorCommand", "WatchAddCommand", "AddWatchAtCursorCommand",
                             "FileSaveProjectAsCommand", "RunStopCommand", "EditCutCommand", "SearchFindCommand"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
    for (const char *name : {"FileNewCommand", "FileCommand", "FileExitCommand", "ViewToolbarsCustomizeCommand"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
}

void tst_commands::nothingOpen()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    TMenusFixture f;
    // Give every command its work, so only the rule decides.
    giveEveryCommandWork(*f.personality, cfMenuHeader);
    // The context is left as the fixture creates it, with nothing set, so the update judges each
    // command for an empty IDE.
    f.updateAll();
    QCOMPARE(f.action(name)->isEnabled(), enabled);
}

void tst_commands::rulesFollowTheContext_data()
{
    // The state is a list of words joined by plus signs, which the test turns into the fields of
    // the context. Many rules appear twice, once on each side of their condition, so a rule that
    // is constantly true or constantly false fails one of the two rows.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");  // what the context reports
    QTest::addColumn<bool>("enabled");
    QTest::newRow("Save with a module") << "FileSaveCommand" << "module" << true;
    QTest::newRow("Save with a project") << "FileSaveCommand" << "project" << true;
    QTest::newRow("Save As project without project") << "FileSaveProjectAsCommand" << "module" << false;
    QTest::newRow("Run with a module") << "RunInDebuggerCommand" << "module" << true;
    QTest::newRow("Program Reset while debugging") << "RunStopCommand" << "debugging" << true;
    QTest::newRow("Toggle Breakpoint with an editor") << "BreakpointToggleCommand" << "editor" << true;
    // The welcome page counts as a tab but not as a unit. Alone it gives one tab, too few for
    // Close Other Pages; with a second page both commands become enabled.
    QTest::newRow("Units with only the welcome page") << "ViewUnitsCommand" << "welcome" << false;
    QTest::newRow("Units with a page") << "ViewUnitsCommand" << "welcome+page" << true;
    QTest::newRow("Close other pages with one tab") << "CloseAllOtherPagesCommand" << "welcome" << false;
    QTest::newRow("Close other pages with two tabs") << "CloseAllOtherPagesCommand" << "welcome+page" << true;
    // Record, Stop and Play follow the recording state: Record and Stop are never enabled
    // together, and Play needs a finished recording, given here by canplay.
    QTest::newRow("Record with an editor") << "MacroRecordCommandFake" << "editor" << true;
    QTest::newRow("Record while recording") << "MacroRecordCommandFake" << "editor+recording" << false;
    QTest::newRow("Stop while recording") << "MacroStopCommandFake" << "editor+recording" << true;
    QTest::newRow("Stop without recording") << "MacroStopCommandFake" << "editor" << false;
    QTest::newRow("Play after a recording") << "MacroPlayCommandFake" << "editor+canplay" << true;
    QTest::newRow("Add Watch at Cursor unfocused") << "AddWatchAtCursorCommand" << "editor" << false;
    QTest::newRow("Add Watch at Cursor focused") << "AddWatchAtCursorCommand" << "focused" << true;
    QTest::newRow("Cut in the editor with a selection") << "EditCutCommand" << "focused+selection" << true;
    QTest::newRow("Cut in the editor without selection") << "EditCutCommand" << "focused" << false;
    QTest::newRow("Find in the editor") << "SearchFindCommand" << "focused" << true;
    QTest::newRow("Upper case with a selection") << "EditToUpperCaseCommand" << "focused+selection" << true;
    // Closing accepts the welcome page, while Save As and Close All do not, since it is no file to
    // be saved and Close All leaves it open.
    QTest::newRow("Close with the welcome page") << "FileCloseCommand" << "welcome" << true;
    QTest::newRow("Close Page with a module") << "FileClosePageCommand" << "module" << true;
    QTest::newRow("Save As with the welcome page") << "FileSaveAsCommand" << "welcome" << false;
    QTest::newRow("Save As with a module") << "FileSaveAsCommand" << "module" << true;
    QTest::newRow("Close All with the welcome page") << "FileCloseAllCommand" << "welcome" << false;
    QTest::newRow("Close All with a project") << "FileCloseAllCommand" << "project" << true;
    QTest::newRow("Close All with a module") << "FileCloseAllCommand" << "module" << true;
}

void tst_commands::rulesFollowTheContext()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    QFETCH(bool, enabled);
    TMenusFixture f;
    giveEveryCommandWork(*f.personality, cfMenuHeader);
    const QStringList flags = state.split(QLatin1Char('+'));
    f.context.module = flags.contains(QStringLiteral("module"));
    f.context.project = flags.contains(QStringLiteral("project"));
    f.context.debugging = flags.contains(QStringLiteral("debugging"));
    // A focused editor is also an open one, so "focused" sets both fields and the rows need not
    // name "editor" as well.
    f.context.editor = flags.contains(QStringLiteral("editor")) || flags.contains(QStringLiteral("focused"));
    f.context.editorFocused = flags.contains(QStringLiteral("focused"));
    f.context.recording = flags.contains(QStringLiteral("recording"));
    f.context.canPlay = flags.contains(QStringLiteral("canplay"));
    f.context.selection = flags.contains(QStringLiteral("selection"));
    f.context.welcome = flags.contains(QStringLiteral("welcome"));
    // Adds up the tabs from the words: "welcome" gives 1, "welcome+page" gives 2, and "module"
    // alone leaves 0. A new row for a rule that looks at tabs has to name them this way.
    f.context.tabs = (f.context.welcome ? 1 : 0) + (flags.contains(QStringLiteral("page")) ? 1 : 0);
    f.updateAll();
    QCOMPARE(f.action(name)->isEnabled(), enabled);
}

void tst_commands::noSharedLiveKeys_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("keyMapping");
    // Five mappings times five states make 25 rows. The first mapping is empty and keeps the keys
    // of the table as they are; the others go through a preset.
    const QStringList mappings = {QString(), "Default keymapping", "IDE classic", "Visual Studio (TM) emulation",
                                  "BRIEF emulation"};
    for (const QString &mapping : mappings) {
        // Without a mapping the row keeps its plain name; otherwise the name of the mapping is
        // added, so that the 25 row names stay distinct.
        const QString suffix = mapping.isEmpty() ? QString() : QStringLiteral(", ") + mapping;
        QTest::newRow(qPrintable("nothing open" + suffix)) << "" << mapping;
        QTest::newRow(qPrintable("module" + suffix)) << "module" << mapping;
        QTest::newRow(qPrintable("editor focused" + suffix)) << "focused" << mapping;
        QTest::newRow(qPrintable("recording" + suffix)) << "focused+recording" << mapping;
        QTest::newRow(qPrintable("debugging a project" + suffix)) << "focused+project+debugging+canplay" << mapping;
    }
}

// Walks every command of every linked list: no key may belong to two enabled
// commands at once, or Qt runs neither.
void tst_commands::noSharedLiveKeys()
{
    // Commands with cfNoHandler are left without work here, unlike in the tests above: they are
    // never enabled, so a key they share with another command is no clash.
    QFETCH(QString, state);
    QFETCH(QString, keyMapping);
    TMenusFixture f;
    giveEveryCommandWork(*f.personality, cfMenuHeader | cfNoHandler);
    // Each preset of command keys (after the Visual Studio one, which moves
    // the most keys) leaves one command per key.
    if (!keyMapping.isEmpty()) {
        // Going through a second preset also checks that keys moved by the first are put back. A
        // key left over from it would show up below as owned by two commands.
        SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("SpeedSetting"),
                        QStringLiteral("Visual Studio (TM) emulation"));
        ApplyKeyMapping();
        SetStringOption(QStringLiteral("Editor Options"), QStringLiteral("SpeedSetting"), keyMapping);
        ApplyKeyMapping();
    }
    // Skipping empty parts turns the state of the "nothing open" rows into an empty list, so that
    // every field below becomes false.
    const QStringList flags = state.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    f.context.module = flags.contains(QStringLiteral("module"));
    f.context.project = flags.contains(QStringLiteral("project"));
    f.context.debugging = flags.contains(QStringLiteral("debugging"));
    f.context.editor = flags.contains(QStringLiteral("focused"));
    f.context.editorFocused = f.context.editor;
    f.context.recording = flags.contains(QStringLiteral("recording"));
    f.context.canPlay = flags.contains(QStringLiteral("canplay"));
    // Two tabs with an editor, so that the commands which need another page are enabled as well
    // and their keys take part in the comparison.
    f.context.tabs = f.context.editor ? 2 : 0;
    f.updateAll();

    // Maps each live key to the command that holds it. A second command with the same key finds
    // the entry and fails with both names in the message.
    QMap<QString, QString> owner;
    int live = 0;
    for (TAction *a : f.manager()->AllActions()) {
        // Actions whose keys cannot fire at the moment are passed over. Two commands may therefore
        // share a key as long as their conditions exclude each other.
        if (!a->HasLiveShortCut())
            continue;
        ++live;
        for (const QKeySequence &k : a->ShortCuts()) {
            const QString key = k.toString(QKeySequence::PortableText);
            QVERIFY2(!owner.contains(key),
                     qPrintable(QStringLiteral("%1 of %2 and %3").arg(key, owner.value(key), a->Name())));
            owner.insert(key, a->Name());
        }
    }
    // Routers listen for keys of their own, outside the actions, so they go into the same map: a
    // routed key must not belong to a live action, nor to a second router.
    for (TShortcutRouter *r : f.personality->ShortcutRouters()) {
        if (!r->IsEnabled())
            continue;
        const QString key = r->Key().toString(QKeySequence::PortableText);
        QVERIFY2(!owner.contains(key), qPrintable(QStringLiteral("%1 routed and of %2").arg(key, owner.value(key))));
        owner.insert(key, QStringLiteral("router"));
    }
    // Guards against a test that passes because nothing was live. Even with no file open at least
    // 16 commands must have a working key.
    QVERIFY2(live > 15, qPrintable(QString::number(live)));
}

void tst_commands::keysThatStayWithTheFocusedControl()
{
    TMenusFixture f;
    // Their keys, among them Del, Return and Esc, mean something else in other controls. Bound to
    // the whole application they would take these keys away from whatever has the focus.
    for (const char *name : {"BreakpointDeleteCommand", "BreakpointPropertiesCommand", "HelpCloseCommand",
                             "WatchDeleteCommand", "WatchEditCommand", "RunToggleBreakpoint",
                             "RunEvaluateModifyCommand", "FileClosePageCommand", "BreakpointEnabledCommand",
                             "MacroRecordCommand", "MacroStopCommand", "MacroPlayCommand"}) {
        TAction *a = f.action(QString::fromLatin1(name));
        QVERIFY2(a->ShortCutScope() == TAction::TShortCutScope::Shown, name);
        // In Qt a widget shortcut fires only while a widget that holds the action has the focus,
        // so the key works in the window that shows the command and nowhere else.
        QCOMPARE(a->shortcutContext(), Qt::WidgetShortcut);
    }
    // The counterpart: Close works from anywhere in the application. Its Ctrl+F4 is also the key
    // of Close Page, which is limited to its own widget.
    QCOMPARE(f.action("FileCloseCommand")->shortcutContext(), Qt::ApplicationShortcut);
}

void tst_commands::ctrlF5GoesWhereTheFocusIs()
{
    TMenusFixture f;
    QStringList ran;
    // Both handlers only note that they ran, so the order of the notes shows which command the
    // router picked.
    f.personality->SetCommandHandler(QStringLiteral("WatchAddCommand"), [&ran](TAction *) { ran << "add"; });
    f.personality->SetCommandHandler(QStringLiteral("AddWatchAtCursorCommand"), [&ran](TAction *) { ran << "cursor"; });
    // One router serves the key for both commands. With two live actions on Ctrl+F5 Qt would call
    // the key ambiguous and run neither.
    QCOMPARE(f.personality->ShortcutRouters().size(), 1);
    TShortcutRouter *router = f.personality->ShortcutRouters().first();
    QCOMPARE(router->Key(), QKeySequence(QStringLiteral("Ctrl+F5")));

    QVERIFY(!router->Activate());  // nothing open: Add Watch... is disabled
    // A module without editor focus leads to Add Watch, and with the focus in an editor the same
    // key leads to Add Watch at Cursor. No update is called in between, so Activate has to judge
    // the context of the moment.
    f.context.module = true;
    QVERIFY(router->Activate());
    f.context.editor = true;
    f.context.editorFocused = true;
    QVERIFY(router->Activate());
    // Two entries for three calls: the first Activate returned false and ran nothing.
    QCOMPARE(ran, QStringList({"add", "cursor"}));
}

void tst_commands::menuHeadersDoNothing()
{
    TMenusFixture f;
    for (const TCommandDef &def : BaseCommandTable()) {
        // A header exists to open its submenu. It has no handler and Execute returns false, yet it
        // has to stay enabled, or the commands below it could not be reached.
        if (!(def.flags & cfMenuHeader))
            continue;
        TAction *a = f.action(QString::fromLatin1(def.name));
        QVERIFY2(!a->OnExecute, def.name);
        QVERIFY2(!a->Execute(), def.name);
    }
    f.updateAll();
    QVERIFY(f.action("FileCommand")->isEnabled());
    QVERIFY(f.action("HelpCommand")->isEnabled());
}

void tst_commands::commandsWithoutWorkStayDisabled()
{
    TMenusFixture f;
    // The context is as generous as possible, so that a waiting command is disabled for lack of a
    // handler and not because its rule says no.
    f.context.module = true;
    f.context.project = true;
    f.context.editor = true;
    f.updateAll();
    const QStringList waiting = f.personality->CommandsWithoutHandler();
    QVERIFY(waiting.contains(QStringLiteral("FileSaveCommand")));
    // Cut has its shared edit work from the start, and a menu header needs none; neither may be
    // reported as waiting.
    QVERIFY(!waiting.contains(QStringLiteral("EditCutCommand")));
    QVERIFY(!waiting.contains(QStringLiteral("FileCommand")));
    for (const QString &name : waiting)
        QVERIFY2(!f.action(name)->isEnabled(), qPrintable(name));
    // Declared without handler: never enabled.
    QVERIFY(!f.action("HelpTableOfContentsCommand")->isEnabled());
    QVERIFY(!f.action("dummyaction")->isEnabled());
    // This command is also hidden, not just disabled, so that it takes no place in a menu.
    QVERIFY(!f.action("RunStepOutCommand")->Visible());
}

void tst_commands::sharedEditOnEditBox()
{
    TMenusFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // The box becomes the central widget and belongs to the window from then on, so the test does
    // not delete it.
    auto *box = new QLineEdit(QStringLiteral("hello world"), f.window.get());
    f.window->setCentralWidget(box);
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    box->setFocus();
    // Focus may arrive a little after setFocus, so the test waits for it. The shared edit commands
    // act on the focused control and would otherwise find no edit box.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    // Paste depends on the clipboard, which belongs to the whole desktop; emptying it makes the
    // disabled state below certain.
    QGuiApplication::clipboard()->clear();
    f.updateAll();
    QVERIFY(!f.action("EditCopyCommand")->isEnabled());
    QVERIFY(!f.action("EditPasteCommand")->isEnabled());
    // Selects the five letters of hello. Copy puts them on the clipboard, Delete leaves " world",
    // and Paste at position 0 restores the full text, so the three commands are checked as one
    // chain.
    box->setSelection(0, 5);
    f.updateAll();
    QVERIFY(f.action("EditCopyCommand")->isEnabled());
    QVERIFY(f.action("EditCopyCommand")->Execute());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
    QVERIFY(f.action("EditDeleteCommand")->Execute());
    QCOMPARE(box->text(), QStringLiteral(" world"));
    // Paste inserts at the cursor, so its place is set explicitly instead of relying on where
    // Delete left it.
    box->setCursorPosition(0);
    f.updateAll();
    QVERIFY(f.action("EditPasteCommand")->isEnabled());
    QVERIFY(f.action("EditPasteCommand")->Execute());
    QCOMPARE(box->text(), QStringLiteral("hello world"));
    // Undo is the code editor's: an edit box does not enable it.
    QVERIFY(!f.action("EditUndoCommand")->isEnabled());
}

void tst_commands::sharedEditHandsOver()
{
    TMenusFixture f;
    // Copy has no fixed owner: any part of the IDE may add an update and an execute handler for
    // it. The test sets up two such parts and watches which of them gets asked.
    TAction *copy = f.action("EditCopyCommand");
    QStringList ran;
    bool designerSelection = false;
    f.hub.AddActionUpdateHandler(copy, [&](QAction *a) {
        ran << "designer update";
        a->setEnabled(designerSelection);
    });
    f.hub.AddActionUpdateHandler(copy, [&](QAction *a) {
        ran << "html update";
        a->setEnabled(true);
    });
    f.hub.AddActionExecuteHandler(copy, [&](QAction *) { ran << "designer copy"; });
    f.hub.AddActionExecuteHandler(copy, [&](QAction *) { ran << "html copy"; });

    // The handlers hold a reference to this variable, so setting it after they were added still
    // has an effect.
    designerSelection = true;
    copy->Update();
    QVERIFY(copy->isEnabled());
    // The update ends with the first handler that enables the action; the second one is not asked.
    // If it were, a later handler could disable again what the first had allowed.
    QCOMPARE(ran, QStringList({"designer update"}));
    ran.clear();
    copy->trigger();
    // Executing differs from updating: both handlers run, in the order they were added. A handler
    // for a shared command therefore has to check for itself whether it is the one concerned.
    QCOMPARE(ran, QStringList({"designer copy", "html copy"}));

    // With the editor focused and a selection, the editor copies itself.
    ran.clear();
    f.context.editor = f.context.editorFocused = f.context.selection = true;
    QVERIFY(copy->Execute());
    QVERIFY(ran.isEmpty());
    // A focused editor with a selection takes the command before the added handlers. The fixture's
    // context records it here, and the handlers are not called.
    QCOMPARE(f.context.editorCommands, QStringList({"EditCopyCommand"}));
}

void tst_commands::searchCommandsOnlyInTheEditor()
{
    TMenusFixture f;
    // Find is the opposite of Copy: it belongs to the editor alone. Without a focused editor the
    // added handler is not used as a substitute, and with one the editor gets the command
    // directly.
    TAction *find = f.action("SearchFindCommand");
    int asked = 0;
    f.hub.AddActionExecuteHandler(find, [&](QAction *) { ++asked; });
    find->trigger();
    QCOMPARE(asked, 0);
    f.context.editor = f.context.editorFocused = true;
    QVERIFY(find->Execute());
    QCOMPARE(f.context.editorCommands, QStringList({"SearchFindCommand"}));
    // Still zero after the successful Execute, so the handler was passed over in both cases.
    QCOMPARE(asked, 0);
}

void tst_commands::newMenuLocalizedOnlyWhenDefault()
{
    ensureOptionCategories();
    // The list has to be set before the fixture is built, since creating the personality is what
    // translates it. This one differs from the default and so must stay as the user left it.
    SetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items"), QStringLiteral("Form|Unit"));
    {
        // The block ends the first fixture before the option is changed, so the second one starts
        // from the new list.
        TMenusFixture f;
        QCOMPARE(GetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items")), QStringLiteral("Form|Unit"));
    }
    SetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items"),
                    QStringLiteral("Package|Unit|Vorn Application|Form|Separator"));
    TMenusFixture f;
    // The default list is recognised as a whole and its four captions are replaced by their
    // localized texts in the same order. Separator is a mark and not a caption, so it stays as it
    // is.
    QCOMPARE(GetStringOption(QStringLiteral("NewMenu"), QStringLiteral("Items")),
             QStringList({strsPackage, strsBigUnit, strsYarrowApplication, strsForm}).join(QLatin1Char('|'))
                 + QStringLiteral("|Separator"));
}

void tst_commands::xslProducer()
{
    // A small style sheet with one template: for the root element help it writes the text of name
    // into a paragraph. The expected page can therefore be worked out by hand.
    const QString sheet = testsupport::writeFile(
        QDir::tempPath() + QStringLiteral("/hi.xsl"),
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"html\"/>"
        "<xsl:template match=\"/help\"><p><xsl:value-of select=\"name\"/></p></xsl:template>"
        "</xsl:stylesheet>");
    TXSLPageProducer producer;
    producer.SetXSLFile(sheet);
    producer.SetXML("<help><name>strlen &amp;$x</name></help>");
    QString page, error;
    QVERIFY2(producer.Content(page, error), qPrintable(error));
    // The XML parser turns &amp; into a plain ampersand and the HTML output escapes it again, so
    // it appears once escaped and not twice. Line breaks around the output depend on the
    // serializer, hence the trimming.
    QCOMPARE(page.trimmed(), QStringLiteral("<p>strlen &amp;$x</p>"));
    // Malformed XML is reported, never half transformed.
    producer.SetXML("<help><name>x</help>");
    // The end tag of name is missing. Content reports this by returning false and filling in
    // error, so callers can show the reason instead of a page.
    QVERIFY(!producer.Content(page, error));
    QVERIFY(!error.isEmpty());
    // No external entity is read.
    const QString secret = testsupport::writeFile(QDir::tempPath() + QStringLiteral("/secret.txt"), "SECRET");
    producer.SetXML(QStringLiteral("<!DOCTYPE help [<!ENTITY s SYSTEM \"file://%1\">]><help><name>&s;</name></help>")
                        .arg(secret)
                        .toUtf8());
    // The return value is ignored on purpose: the producer may refuse the document or leave the
    // entity empty, and both are fine as long as the text of the other file is not in the page.
    producer.Content(page, error);
    QVERIFY(!page.contains(QStringLiteral("SECRET")));
}

void tst_commands::helpInsightWithoutStyleSheet()
{
    TMenusFixture f;
    // Without the style sheet the page says why.
    const QString file = f.personality->TransformHelpInsight(QStringLiteral("<help>a &$b & $c</help>"));
    // A file of this IDE only (another IDE running writes its own).
    QVERIFY2(file.startsWith(GetTempDirectory()) && file.endsWith(QStringLiteral(".html")), qPrintable(file));
    // The page goes to the temporary directory and must not end up among the user's own data.
    QVERIFY(!file.startsWith(GetUserDataDir()));
    QFile page(file);
    QVERIFY(page.open(QIODevice::ReadOnly));
    // (The PHP personality's tests install the style sheet into the same
    // installation root; when it is there the page is its output.)
    if (!QFileInfo::exists(GetInstallRoot() + QStringLiteral("/ObjRepos/HelpInsight.xsl")))
        QVERIFY(QString::fromUtf8(page.readAll()).contains(QStringLiteral("HelpInsight.xsl")));
    // A bare ampersand is not valid XML, so both are escaped before the text reaches the producer;
    // in the expected result the blank between the second one and $c is gone as well.
    QCOMPARE(QString::fromUtf8(f.personality->producer.XML()), QStringLiteral("<help>a &amp;$b &amp;$c</help>"));
}

// Every command of the table with no module and no project open, against
// the command tables: only what can do something is enabled. Save As, Close,
// Close Page and Close All have nothing to act on then and are disabled too.
void tst_commands::nothingOpenWithTheHub_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("enabled");
    // The commands that may be enabled with nothing open. Every other command of the table is
    // expected to be disabled, so a new command that works without a file has to be entered here.
    const QSet<QString> enabled = {
        "FileNewOtherCommand", "FileNewCustomizeCommand", "FileOpenCommand", "FileOpenProjectCommand",
        "FileReopenItemCommand", "FileReopenProjectCommand", "FileReopenCustomizeCommand", "FileExitCommand",
        "PropertiesCommand", "SearchFindInFilesCommand", "SearchIDEInsightCommand", "ViewProjectManagerCommand",
        "ViewToolPaletteCommand", "ViewMessagesCommand", "ViewMessageViewCommand", "ViewObjectInspectorCommand",
        "ViewObjectTreeviewCommand", "ViewBreakpointsCommand", "ViewCallStackCommand", "ViewWatchesCommand",
        "ViewLocalVariablesCommand", "ViewGlobalVariablesCommand", "ViewLogWindowCommand",
        "ViewDataExplorerCommand", "ViewTemplatesCommand", "ViewFileBrowserCommand", "ViewWelcomePageCommand",
        "ViewDockEditWindowCommand", "ViewToolbarsCustomizeCommand", "ViewWindowListCommand", "ViewNextSource",
        "ViewPreviousSource", "DesktopSaveCurrentDesktop", "DesktopDeleteCommand", "DesktopSetDebugDesktop",
        "EvaluateModifyCommand", "BreakpointEnabledCommand", "BreakpointEnabledCommandFake",
        "BreakpointGutterPropertiesCommand", "SetupBrowsersCommand", "ToolsOptionsCommand", "HelpSearchContext",
        "HelpAboutCommand"};
    for (const TCommandDef &def : BaseCommandTable()) {
        const QString name = QString::fromLatin1(def.name);
        // Menu headers are enabled as a rule and need no entry above. EditConversionsCommand is
        // the exception: it is a header but follows a condition, and with no editor it is
        // disabled.
        const bool header = (def.flags & cfMenuHeader) && name != QLatin1String("EditConversionsCommand");
        QTest::newRow(def.name) << name << (header || enabled.contains(name));
    }
}

void tst_commands::nothingOpenWithTheHub()
{
    QFETCH(QString, name);
    QFETCH(bool, enabled);
    // A complete hub for each command of the table. That costs time, but no row can be influenced
    // by what another one changed.
    THubMenus f;
    f.update();
    TAction *action = f.personality->Action(name);
    QVERIFY(action);
    // A command whose work a later part of the IDE brings stays disabled
    // until then.
    const bool header = FindBaseCommand(name)->flags & cfMenuHeader;
    // The set says what the rule allows; the second half asks whether there is work to do. A
    // command in the set without a handler is expected to be disabled now, and the row turns by
    // itself to enabled once a handler is registered.
    QCOMPARE(action->isEnabled(), enabled && (header || f.personality->HasCommandHandler(name)));
    // Commands that show only for a module are out of sight.
    for (const char *hidden : {"CloseAllPagesOpenedWhileDebuggingCommand", "OpenedWhileDebuggingCommand",
                               "ReadOnlyCommand", "ViewMessagesPopupCommand"})
        if (name == QLatin1String(hidden))
            QVERIFY(!action->Visible());
}

void tst_commands::fileCommandsWithTheHub()
{
    THubMenus f;
    // The plain-text syntax is the hub's first, hence its default.
    QCOMPARE(f.ide.Hub->GetDefaultSyntax()->LexerName, QStringLiteral("no syntax"));
    const QString folder = TestFolder(QStringLiteral("menus-files"));
    const QString a = testsupport::writeFile(folder + QStringLiteral("/a.txt"), "alpha\n");
    const QString b = testsupport::writeFile(folder + QStringLiteral("/b.txt"), "beta\n");
    // File > Open opens every chosen file and activates the last.
    f.ide.Base.FOpenNames = {a, b};
    // The names set above are what the open dialog would return, so the command runs its full
    // course without a dialog on screen.
    QVERIFY(f.action("FileOpenCommand")->Execute());
    QCOMPARE(f.ide.Hub->Modules().size(), 2);
    QCOMPARE(f.ide.Hub->GetActiveFileName(), b);
    f.update();
    QVERIFY(f.action("FileSaveCommand")->isEnabled());
    QVERIFY(f.action("FileCloseCommand")->isEnabled());
    QVERIFY(f.action("CloseAllOtherPagesCommand")->isEnabled());
    QVERIFY(f.action("ReadOnlyCommand")->Visible());
    // Neither file has been changed yet. Save is enabled nevertheless, since it only needs an open
    // module, while Save All needs something unsaved.
    QVERIFY(!f.action("FileSaveAllCommand")->isEnabled());
    // The check mark is compared with the coding of the active editor, not with a fixed value, so
    // the test holds whichever coding the file was opened with.
    QCOMPARE(f.action("FileFormatAnsiCommand")->isChecked(),
             f.ide.Hub->GetActiveEditor()->GetLines()->TextCoding == 0);
    // An edit enables Save All; Save writes the file.
    f.ide.Hub->GetActiveEditor()->insertAt(QStringLiteral("x"), 0, 0);
    // The edit alone does not change the state of Save All; it is the update that looks at the
    // modules again.
    f.update();
    QVERIFY(f.action("FileSaveAllCommand")->isEnabled());
    QVERIFY(f.action("FileSaveCommand")->Execute());
    QCOMPARE(ReadText(b), QStringLiteral("xbeta\n"));
    // Read Only toggles the editor.
    QVERIFY(f.action("ReadOnlyCommand")->Execute());
    QVERIFY(f.ide.Hub->GetActiveEditor()->isReadOnly());
    f.update();
    QVERIFY(f.action("ReadOnlyCommand")->isChecked());
    // Close closes the active tab, Close All the rest.
    QVERIFY(f.action("FileCloseCommand")->Execute());
    // No question is prepared in this test, and none is needed: b was saved above and a was never
    // changed.
    QCOMPARE(f.ide.Hub->Modules().size(), 1);
    QVERIFY(f.action("FileCloseAllCommand")->Execute());
    QCOMPARE(f.ide.Hub->Modules().size(), 0);
    f.update();
    // With the last file closed the commands return to their empty state: Save is disabled and
    // Read Only is hidden again.
    QVERIFY(!f.action("FileSaveCommand")->isEnabled());
    QVERIFY(!f.action("ReadOnlyCommand")->Visible());
}

void tst_commands::editorCommands()
{
    THubMenus f;
    const QString folder = TestFolder(QStringLiteral("menus-editor"));
    const QString file = testsupport::writeFile(folder + QStringLiteral("/e.txt"),
                                                "one Ä two\n// two\nthree\n");
    QVERIFY(f.ide.Open(file));
    // The editing commands ask for a focused editor and not just an open one; without this step
    // the states below would be those of an edit window in the background.
    QVERIFY(f.focusEditor());
    TCodeEditor *editor = f.ide.Hub->GetActiveEditor();
    f.update();
    QVERIFY(f.action("SearchFindCommand")->isEnabled());
    QVERIFY(f.action("EditSelectAllCommand")->isEnabled());
    QVERIFY(!f.action("EditCopyCommand")->isEnabled());

    // Upper case changes only a to z.
    editor->setSelection(0, 0, 0, 9);
    f.update();
    QVERIFY(f.action("EditCopyCommand")->isEnabled());
    QVERIFY(f.action("EditToUpperCaseCommand")->Execute());
    // The selection covers the nine characters of the first line. The letter outside a to z passes
    // through unchanged.
    QCOMPARE(editor->text(0), QStringLiteral("ONE Ä TWO\n"));
    // Selects the line again, so that Copy does not depend on what the conversion left selected.
    editor->setSelection(0, 0, 0, 9);
    QVERIFY(f.action("EditCopyCommand")->Execute());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ONE Ä TWO"));
    f.update();
    QVERIFY(f.action("EditUndoCommand")->isEnabled());

    // Toggle Comment over three lines of which only the middle one is
    // commented.
    editor->setSelection(0, 1, 2, 2);
    // The selection starts and ends in the middle of a line, yet whole lines are meant. Each line
    // is toggled on its own: the first and third gain //, and "// two" loses it and keeps its
    // blank.
    QVERIFY(f.action("ToggleCommentCommand")->Execute());
    QCOMPARE(editor->text(0), QStringLiteral("//ONE Ä TWO\n"));
    QCOMPARE(editor->text(1), QStringLiteral(" two\n"));
    QCOMPARE(editor->text(2), QStringLiteral("//three\n"));

    // Bookmarks: toggle 3 on line 2, go there from elsewhere, clear.
    editor->setCursorPosition(2, 1);
    f.update();
    QVERIFY(!f.action("ClearBookmarksCommand")->isEnabled());
    QVERIFY(f.action("ToggleBookmark3Command")->Execute());
    // Bookmark n is stored under BookmarkBase + n, so the marker to look for is the one at offset
    // 3.
    QVERIFY(editor->FindBookmark(TCodeEditor::BookmarkBase + 3));
    editor->setCursorPosition(0, 0);
    QVERIFY(f.action("GotoBookmark3Command")->Execute());
    QCOMPARE(editor->CaretPos().y(), 2);
    f.update();
    QVERIFY(f.action("ClearBookmarksCommand")->isEnabled());
    QVERIFY(f.action("ClearBookmarksCommand")->Execute());
    QVERIFY(!editor->FindBookmark(TCodeEditor::BookmarkBase + 3));

    // The personality's link gives each editor its context menu.
    TBasePersonalityHubLink link(f.personality, f.ide.Hub.get());
    // Qt's own context menu is replaced by a signal, to which the personality can answer with its
    // menu.
    link.SetupCodeEditor(editor);
    QCOMPARE(editor->contextMenuPolicy(), Qt::CustomContextMenu);
    link.SetAboutCaption(QStringLiteral("&About Corvane"));
    QCOMPARE(f.action("HelpAboutCommand")->Caption(), QStringLiteral("&About Corvane"));
}

void tst_commands::keyboardMacro()
{
    THubMenus f;
    const QString folder = TestFolder(QStringLiteral("menus-macro"));
    // The file is a single empty line, so whatever stands in it at the end was either typed or
    // played back.
    QVERIFY(f.ide.Open(testsupport::writeFile(folder + QStringLiteral("/m.txt"), "\n")));
    QVERIFY(f.focusEditor());
    TCodeEditor *editor = f.ide.Hub->GetActiveEditor();
    f.update();
    TAction *record = f.action("MacroRecordCommandFake");
    TAction *stop = f.action("MacroStopCommandFake");
    TAction *play = f.action("MacroPlayCommandFake");
    QVERIFY(record->isEnabled());
    QVERIFY(!stop->isEnabled());
    // Nothing has been recorded yet, so there is nothing to play.
    QVERIFY(!play->isEnabled());
    QVERIFY(record->Execute());
    QVERIFY(f.ide.Hub->IsRecordingMacro());
    // While recording Shift+Ctrl+R reaches only Stop.
    QVERIFY(record->ShortCuts().isEmpty());
    QVERIFY(f.action("MacroRecordCommand")->ShortCuts().isEmpty());
    // Typed as real key events, because the recorder has to catch what passes through the editor;
    // setting the text directly would bypass it.
    QTest::keyClicks(editor, QStringLiteral("ab"));
    f.update();
    QVERIFY(stop->isEnabled());
    QVERIFY(!record->isEnabled());
    QVERIFY(stop->Execute());
    QVERIFY(!f.ide.Hub->IsRecordingMacro());
    // The key returns to Record as soon as the recording ends. One combination thus starts and
    // stops a recording, and it belongs to one of the two commands at a time.
    QCOMPARE(record->ShortCuts(), QList<QKeySequence>({QKeySequence(QStringLiteral("Ctrl+Shift+R"))}));
    f.update();
    QVERIFY(play->isEnabled());
    QVERIFY(play->Execute());
    // The first ab was typed during the recording; playing it back at the caret adds the second.
    QCOMPARE(editor->text(0), QStringLiteral("abab\n"));
}

void tst_commands::commandsWaitingForTheirParts()
{
    THubMenus f;
    // Taken once at the start: it lists the commands whose handlers have not been registered.
    // Registering one for a command checked below as waiting means changing this test too.
    const QStringList waiting = f.personality->CommandsWithoutHandler();
    // What the hub can do has its handler ...
    for (const char *name : {"FileOpenCommand", "FileOpenProjectCommand", "FileOpenFileAtCursorCommand",
                             "FileSaveCommand", "FileSaveAsCommand", "FileSaveAllCommand", "FileCloseCommand",
                             "FileClosePageCommand", "FileCloseAllCommand", "CloseAllOtherPagesCommand",
                             "FilePrintCommand", "FileExitCommand", "ReadOnlyCommand", "EditToUpperCaseCommand",
                             "ToggleCommentCommand", "ClearBookmarksCommand", "MacroPlayCommandFake",
                             "ViewWelcomePageCommand", "ViewToolbarsCustomizeCommand", "ToolsOptionsCommand",
                             "PropertiesCommand", "SetupBrowsersCommand", "FileReopenCustomizeCommand"})
        QVERIFY2(!waiting.contains(QString::fromLatin1(name)), name);
    // ... the rest waits for its part of the IDE, disabled meanwhile.
    QVERIFY(waiting.contains(QStringLiteral("RunInDebuggerCommand")));
    QVERIFY(waiting.contains(QStringLiteral("RunStepOverCommand")));
    const QString folder = TestFolder(QStringLiteral("menus-waiting"));
    // With a file open many rules would allow their command. If a waiting one is still disabled
    // after the update, it is the lack of a handler that keeps it so.
    QVERIFY(f.ide.Open(testsupport::writeFile(folder + QStringLiteral("/w.txt"), "w\n")));
    f.update();
    for (const QString &name : waiting)
        QVERIFY2(!f.personality->Action(name)->isEnabled(), qPrintable(name));
}

void tst_commands::dialogFilter()
{
    // The input is a chain of caption and mask pairs separated by bars. Qt wants the masks in
    // brackets behind the caption, parted by blanks, and the filters parted by two semicolons. The
    // closing bar must not produce an empty filter at the end.
    QCOMPARE(DialogFilterFromPairs(QStringLiteral("Corvane File (*.php;*.txt)|*.php;*.txt|Text (*.txt)|*.txt|")),
             QStringLiteral("Corvane File (*.php *.txt);;Text (*.txt)"));
    // A caption that does not name its mask gets it added in brackets, since that is where Qt's
    // file dialog reads it from.
    QCOMPARE(DialogFilterFromPairs(QStringLiteral("Any|*.*")), QStringLiteral("Any (*.*)"));
}

// The moc file has to be included after the class, because it holds the code Q_OBJECT needs for a
// class declared in a source file instead of a header.
TESSALY_TEST(tst_commands)
#include "tst_commands.moc"
