/*
 * Holds the IDE's command definitions and merges the fixed rows with the rows that subsystems
 * register at run time. The fixed table contains marker rows that name a section; registration
 * stores a list under such a name and marks the merged table stale. The next lookup rebuilds it,
 * putting each registered list where its marker stands, and indexes the result by command name.
 * Menu items and pictures are kept beside it under place names of their own and never enter the
 * table. All of this lives in one object shared by the whole process, so registrations outlast
 * whoever made them.
 */
#include "shell/commands/uBaseCommands.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <cstring>

namespace {

using R = TEnableRule;

// Short names keep the rows below readable. Flags are bits, so a row can join several with |, as
// ToolsRepositoryCommand does with NH | cfInvisible.
constexpr unsigned NH = cfNoHandler;
// A header row is still an ordinary row: it has its own enable rule (EditConversionsCommand needs
// a selection) and can be found by name like the others.
constexpr unsigned HDR = cfMenuHeader;
// A row with this flag is a marker, not a command. Only its name counts, its other texts stay
// empty, and the row itself does not reach the merged table.
constexpr unsigned SECTION = cfSection;

// The fixed rows, in the order the merged table keeps. A shortcut is no unique key here:
// MacroRecordCommand and MacroStopCommand both carry Ctrl+Shift+R and differ in their enable
// rules. The number closing a row tells the members of a family apart: ToggleBookmark7Command and
// GotoBookmark7Command both hold 7, the four FileFormat rows hold 0 to 3. Since 0 is a real value
// there (bookmark 0, ANSI), it cannot be read as "not set".
const QList<TCommandDef> &table()
{
    // Built once, on the first call, and constant afterwards; rebuild() copies from it, so each
    // rebuild starts from the same rows. To add a place for a subsystem's commands, put a SECTION
    // row where they belong; its name must equal the registered slot exactly, letter case
    // included.
    static const QList<TCommandDef> commands = {
        // ---- Menu headers and submenu holders
        {"FileCommand", "&File", "", "", 1000, "", "", R::Always, HDR, 0},
        {"FileNewCommand", "&New", "", "", 1005, "", "", R::Always, HDR, 0},
        {"FileReopenCommand", "&Reopen", "", "", 1040, "", "", R::Always, HDR, 0},
        {"EditCommand", "&Edit", "", "", 2000, "", "", R::Always, HDR, 0},
        {"SearchCommand", "&Search", "", "", 3000, "", "", R::Always, HDR, 0},
        {"ViewCommand", "&View", "", "", 4000, "", "", R::Always, HDR, 0},
        {"ViewDebugWindowsCommand", "&Debug Windows", "", "", 0, "View", "", R::Always, HDR, 0},
        {"ViewDesktopsCommand", "Des&ktops", "", "", 0, "View", "", R::Always, HDR, 0},
        {"ViewHistoryCommand", "Histor&y", "", "", 0, "View", "", R::Always, HDR, 0},
        {"ViewToolbarsCommand", "Toolba&rs", "", "", 4900, "View", "", R::Always, HDR, 0},
        {"RefactorCommand", "Refact&or", "", "", 5000, "", "", R::Always, HDR, 0},
        {"ProjectCommand", "&Project", "", "", 0, "", "", R::Always, HDR, 0},
        {"RunCommand", "&Run", "", "", 7000, "", "", R::Always, HDR, 0},
        {"ToolsCommand", "&Tools", "", "", 9000, "", "", R::Always, HDR, 0},
        {"WindowCommand", "&Window", "", "", 10000, "", "", R::Always, HDR, 0},
        {"HelpCommand", "&Help", "", "", 11000, "", "", R::Always, HDR, 0},
        {"EditConversionsCommand", "Con&versions", "", "", 0, "Edit", "", R::Selection, HDR, 0},

        // ---- File
        {"FileNewOtherCommand", "&Other...", "", "", 1010, "", "New Items", R::Always, 0, 0},
        {"FileNewCustomizeCommand", "&Customize...", "", "", 0, "", "", R::Always, 0, 0},
        {"FileOpenCommand", "&Open...", "", "Ctrl+O", 1020, "File", "Open", R::Always, 0, 0},
        {"FileOpenProjectCommand", "Open Pro&ject...", "Ctrl+F11", "", 1060, "File", "Open Project", R::Always, 0, 0},
        {"FileOpenFileAtCursorCommand", "Open File &at Cursor", "Ctrl+Return", "", 0, "", "Open File at Cursor",
         R::Editor, 0, 0},
        {"FileReopenItemCommand", "FileReopenItemCommand", "", "", 0, "", "", R::Always, 0, 0},
        {"FileReopenProjectCommand", "FileReopenProjectCommand", "", "", 0, "", "", R::Always, 0, 0},
        {"FileReopenCustomizeCommand", "&Properties...", "", "", 0, "", "", R::Always, 0, 0},
        {"FileSaveCommand", "&Save", "Ctrl+S", "", 0, "File", "Save", R::ProjectOrModule, 0, 0},
        // Save As, Close and Close All would do nothing with nothing open, so
        // they are enabled only when there is something to save or close.
        {"FileSaveAsCommand", "Save &As...", "", "", 0, "File", "Save As", R::ActiveDocument, 0, 0},
        {"File.SaveProject", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"FileSaveAllCommand", "Sa&ve All", "Ctrl+Shift+S", "", 0, "File", "Save All", R::SomethingModified, 0, 0},
        {"FileCloseCommand", "&Close", "", "Ctrl+F4", 0, "File", "Close", R::ActiveModule, 0, 0},
        {"FileClosePageCommand", "&Close Page", "Ctrl+F4", "", 0, "", "", R::ActiveModule, 0, 0},
        {"FileCloseAllCommand", "C&lose All", "", "", 0, "File", "Close All", R::ProjectOrModule, 0, 0},
        {"CloseAllOtherPagesCommand", "Close All &Other Pages", "Ctrl+Shift+F4", "", 0, "", "", R::MoreThanOneTab,
         0, 0},
        {"CloseAllPagesOpenedWhileDebuggingCommand", "C&lose All Pages Opened While Debugging", "", "", 0, "", "",
         R::DebugOpenedPagesExist, 0, 0},
        {"OpenedWhileDebuggingCommand", "Opened &While Debugging", "", "", 0, "", "",
         R::ActiveOpenedWhileDebugging, 0, 0},
        {"File.Units", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"FilePrintCommand", "&Print...", "", "", 0, "File", "Print", R::ModuleCanPrint, 0, 0},
        {"FileExitCommand", "E&xit", "", "", 0, "File", "Exit", R::Always, 0, 0},
        {"ReadOnlyCommand", "R&ead Only", "", "", 0, "", "", R::ReadOnlyState, 0, 0},
        {"FileFormatBigEndianUCS2Command", "Big Endian UCS-2", "", "", 0, "", "", R::EditorTextFormat, 0, 2},
        {"FileFormatLittleEndianUCS2Command", "Little Endian UCS-2", "", "", 0, "", "", R::EditorTextFormat, 0, 1},
        {"FileFormatUTF8Command", "UTF8", "", "", 0, "", "", R::EditorTextFormat, 0, 3},
        {"FileFormatAnsiCommand", "ANSI", "", "", 0, "", "", R::EditorTextFormat, 0, 0},
        {"PropertiesCommand", "P&roperties", "", "", 0, "", "", R::Always, 0, 0},

        // ---- Edit
        {"EditUndoCommand", "&Undo", "Ctrl+Z", "", 2010, "Edit", "Undo", R::SharedUndo, 0, 0},
        {"EditRedoCommand", "&Redo", "Ctrl+Shift+Z", "", 2020, "Edit", "Redo", R::SharedRedo, 0, 0},
        {"EditCutCommand", "Cu&t", "Ctrl+X", "", 2030, "Edit", "Cut", R::SharedCutCopy, 0, 0},
        {"EditCopyCommand", "&Copy", "Ctrl+C", "", 2040, "Edit", "Copy", R::SharedCutCopy, 0, 0},
        {"EditPasteCommand", "&Paste", "Ctrl+V", "", 2050, "Edit", "Paste", R::SharedPaste, 0, 0},
        {"EditDeleteCommand", "&Delete", "Ctrl+Del", "", 2060, "Edit", "Delete", R::SharedDelete, 0, 0},
        {"EditSelectAllCommand", "Se&lect All", "Ctrl+A", "", 2070, "Edit", "Select All", R::SharedSelectAll, 0, 0},
        {"EditToUpperCaseCommand", "To &Upper Case", "", "", 0, "Edit", "", R::Selection, 0, 0},
        {"EditToLowerCaseCommand", "To &Lower Case", "", "", 0, "Edit", "", R::Selection, 0, 0},
        {"ToggleCommentCommand", "Toggle Com&ment", "Ctrl+/", "", 0, "", "", R::Editor, 0, 0},

        // ---- Search
        {"SearchFindCommand", "&Find...", "Ctrl+F", "", 0, "Search", "Find", R::SharedSearch, 0, 0},
        {"SearchReplaceCommand", "&Replace...", "Ctrl+R", "", 0, "Search", "Replace", R::SharedSearch, 0, 0},
        {"SearchAgainCommand", "&Search Again", "F3", "", 0, "Search", "Search Again", R::SharedSearch, 0, 0},
        {"SearchIncrementalSearchCommand", "&Incremental Search", "Ctrl+E", "", 0, "Search", "Incremental Search",
         R::SharedSearch, 0, 0},
        {"SearchGotoLineNumberCommand", "&Go to Line Number...", "Alt+K", "", 0, "Search", "Go to Line Number",
         R::SharedSearch, 0, 0},
        {"SearchFindInFilesCommand", "Fin&d in Files...", "Ctrl+Shift+F", "", 0, "Search", "Find in Files",
         R::Always, 0, 0},
        {"SearchIDEInsightCommand", "IDE Insight...", "Ctrl+.", "F6", 0, "", "", R::Always, 0, 0},

        // ---- View and Window
        {"View.ProjectManager", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"View.ToolPalette", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewMessagesCommand", "&Messages", "", "", 0, "View", "View Messages Window", R::Always, 0, 0},
        {"ViewMessageViewCommand", "Message &View", "", "", 0, "View", "", R::Always, 0, 0},
        {"View.ObjectInspector", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewObjectTreeviewCommand", "&Structure", "Shift+Alt+F11", "", 0, "View", "View Object Treeview",
         R::Always, 0, 0},
        {"View.DebugWindows", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewLogWindowCommand", "&Event Log", "Ctrl+Alt+V", "", 0, "Debug", "View Log Window", R::Always, 0, 0},
        {"View.DataExplorer", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewTemplatesCommand", "T&emplates", "", "", 0, "View", "", R::Always, 0, 0},
        {"ViewFileBrowserCommand", "File &Browser", "", "", 0, "View", "", R::Always, 0, 0},
        {"ViewWelcomePageCommand", "Welco&me Page", "", "", 0, "View", "", R::Always, 0, 0},
        {"View.Units", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewHelpInsightCommand", "&Help Insight", "Ctrl+Shift+H", "", 0, "View", "", R::ActiveEditorCanFocus, 0,
         0},
        {"ViewDockEditWindowCommand", "Dock Edit Window", "", "", 0, "View", "", R::Always,
         cfAutoCheck | cfChecked, 0},
        {"ViewToolbarsCustomizeCommand", "&Customize...", "", "", 0, "View", "", R::Always, 0, 0},
        {"ViewWindowListCommand", "Window List...", "Alt+0", "", 0, "View", "", R::Always, 0, 0},
        {"ViewNextSource", "View &Next Source", "Ctrl+Tab", "", 0, "View", "View Next Source", R::Always, 0, 0},
        {"ViewPreviousSource", "View Previous &Source", "Ctrl+Shift+Tab", "", 0, "View", "View Previous Source",
         R::Always, 0, 0},
        {"DesktopSaveCurrentDesktop", "&Save Desktop...", "", "", 4700, "View", "Save current desktop", R::Always,
         0, 0},
        {"DesktopDeleteCommand", "Dele&te...", "", "", 0, "View", "", R::Always, 0, 0},
        {"DesktopSetDebugDesktop", "Set &Debug Desktop...", "", "", 0, "View", "Set Debug Desktop", R::Always, 0,
         0},
        {"BrowseBackCommand", "&Back", "Alt+Left", "Alt+Left", 0, "History", "Back", R::HistoryBack, 0, 0},
        {"BrowseForwardCommand", "&Forward", "Alt+Right", "Alt+Right", 0, "History", "Forward", R::HistoryForward,
         0, 0},
        {"WindowNextWindowCommand", "&Next Window", "Alt+End", "", 0, "Window", "", R::FloatingWindows, 0, 0},

        // ---- Project
        {"ProjectAddtoProjectCommand", "&Add to Project...", "Shift+F11", "", 0, "Project", "Add to Project",
         R::Project, 0, 0},
        {"Project.Manage", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ProjectSyntaxCheckCommand", "&Syntax Check", "Ctrl+F9", "", 0, "Project", "", R::Project, 0, 0},
        {"Project.Options", "", "", "", 0, "", "", R::None, SECTION, 0},

        // ---- Run and debugger
        {"Run.Debug", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"RunRunCommand", "Run Without &Debugging", "Ctrl+Shift+F9", "", 7010, "Run", "Run Without Debugging",
         R::ProjectOrModule, 0, 0},
        {"Run.Parameters", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"Run.Stepping", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"BreakpointToggleCommand", "Toggle Brea&kpoint", "F5", "", 0, "Breakpoint", "", R::Editor, 0, 0},
        {"BreakpointEnabledCommand", "&Enabled", "Shift+F5", "", 0, "Breakpoint", "", R::Always, 0, 0},
        // The hidden twin only carries Shift+F5 for the gutter menu's
        // Enabled; like the macro twins it has no category, so the Customize
        // dialog never offers it (its caption is its internal name).
        {"BreakpointEnabledCommandFake", "BreakpointEnabledCommandFake", "Shift+F5", "", 0, "", "", R::Always, 0,
         0},
        {"Run.BreakpointProperties", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"SetupBrowsersCommand", "Setup Browsers...", "", "", 0, "", "", R::Always, 0, 0},

        // ---- Bookmarks
        {"ToggleBookmark0Command", "Toggle Bookmark &0", "Ctrl+Shift+0", "", 0, "", "", R::Editor, 0, 0},
        {"ToggleBookmark1Command", "Toggle Bookmark &1", "Ctrl+Shift+1", "", 0, "", "", R::Editor, 0, 1},
        {"ToggleBookmark2Command", "Toggle Bookmark &2", "Ctrl+Shift+2", "", 0, "", "", R::Editor, 0, 2},
        {"ToggleBookmark3Command", "Toggle Bookmark &3", "Ctrl+Shift+3", "", 0, "", "", R::Editor, 0, 3},
        {"ToggleBookmark4Command", "Toggle Bookmark &4", "Ctrl+Shift+4", "", 0, "", "", R::Editor, 0, 4},
        {"ToggleBookmark5Command", "Toggle Bookmark &5", "Ctrl+Shift+5", "", 0, "", "", R::Editor, 0, 5},
        {"ToggleBookmark6Command", "Toggle Bookmark &6", "Ctrl+Shift+6", "", 0, "", "", R::Editor, 0, 6},
        {"ToggleBookmark7Command", "Toggle Bookmark &7", "Ctrl+Shift+7", "", 0, "", "", R::Editor, 0, 7},
        {"ToggleBookmark8Command", "Toggle Bookmark &8", "Ctrl+Shift+8", "", 0, "", "", R::Editor, 0, 8},
        {"ToggleBookmark9Command", "Toggle Bookmark &9", "Ctrl+Shift+9", "", 0, "", "", R::Editor, 0, 9},
        {"GotoBookmark0Command", "Bookmark &0", "Ctrl+0", "", 0, "", "", R::Editor, 0, 0},
        {"GotoBookmark1Command", "Bookmark &1", "Ctrl+1", "", 0, "", "", R::Editor, 0, 1},
        {"GotoBookmark2Command", "Bookmark &2", "Ctrl+2", "", 0, "", "", R::Editor, 0, 2},
        {"GotoBookmark3Command", "Bookmark &3", "Ctrl+3", "", 0, "", "", R::Editor, 0, 3},
        {"GotoBookmark4Command", "Bookmark &4", "Ctrl+4", "", 0, "", "", R::Editor, 0, 4},
        {"GotoBookmark5Command", "Bookmark &5", "Ctrl+5", "", 0, "", "", R::Editor, 0, 5},
        {"GotoBookmark6Command", "Bookmark &6", "Ctrl+6", "", 0, "", "", R::Editor, 0, 6},
        {"GotoBookmark7Command", "Bookmark &7", "Ctrl+7", "", 0, "", "", R::Editor, 0, 7},
        {"GotoBookmark8Command", "Bookmark &8", "Ctrl+8", "", 0, "", "", R::Editor, 0, 8},
        {"GotoBookmark9Command", "Bookmark &9", "Ctrl+9", "", 0, "", "", R::Editor, 0, 9},
        {"ClearBookmarksCommand", "Clear &Bookmarks", "", "", 0, "", "", R::BookmarksExist, 0, 0},

        // ---- Macros (alMacros)
        {"MacroRecordCommand", "MacroRecordCommand", "", "Ctrl+Shift+R", 0, "", "Record Macro", R::MacroRecord,
         cfMacroList, 0},
        {"MacroStopCommand", "Stop Recording Macro", "", "Ctrl+Shift+R", 0, "", "", R::MacroStop, cfMacroList, 0},
        {"MacroPlayCommand", "Playback Macro", "", "Ctrl+Shift+P", 0, "", "", R::MacroPlay, cfMacroList, 0},
        {"MacroRecordCommandFake", "MacroRecordCommandFake", "", "Ctrl+Shift+R", 0, "", "", R::MacroRecord,
         cfMacroList, 0},
        {"MacroStopCommandFake", "MacroStopCommandFake", "", "Ctrl+Shift+R", 0, "", "", R::MacroStop, cfMacroList,
         0},
        {"MacroPlayCommandFake", "MacroPlayCommandFake", "", "Ctrl+Shift+P", 0, "", "", R::MacroPlay, cfMacroList,
         0},

        // ---- Tools and Help
        {"ToolsOptionsCommand", "&Options...", "", "", 0, "Tools", "Options", R::Always, 0, 0},
        {"HelpSearchContext", "Topic &Search", "F1", "", 11005, "Help", "Help Search", R::Always, 0, 0},
        {"HelpAboutCommand", "&About", "", "", 0, "Help", "Corvane", R::Always, 0, 0},

        // ---- Declared without execute handler
        {"New.Forms", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"New.Project", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"RepaintControlCommand", "&Repaint", "Ctrl+Shift+F12", "", 0, "", "", R::None, NH, 0},
        {"EditAutoCompleteCommand", "AutoComplete", "", "", 0, "", "", R::None, NH, 0},
        {"Project.Tree", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"SearchFindMatchingBracket", "Find &Matching Bracket", "Ctrl+F3", "", 0, "", "", R::None, NH, 0},
        {"FileCloseAllOtherPagesCommand", "&Close All Other Pages", "", "", 0, "", "", R::None, NH, 0},
        {"ViewNewEditWindowCommand", "&New Edit Window", "", "", 0, "View", "", R::None, NH, 0},
        {"Project.Repository", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"Run.Inactive", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ToolsRepositoryCommand", "&Repository...", "", "", 0, "Tools", "", R::None, NH | cfInvisible, 0},
        {"ToolsConfigureCommand", "Configure &Tools...", "", "", 0, "Tools", "", R::None, NH | cfInvisible, 0},
        {"HelpIndexCommand", "&Index", "", "", 11020, "Help", "", R::None, NH, 0},
        {"HelpSearchCommand", "&Search", "", "", 0, "Help", "", R::None, NH, 0},
        {"HelpTableOfContentsCommand", "&Table of Commands", "", "", 0, "Help", "", R::None, NH, 0},
        {"HelpCloseCommand", "HelpCloseCommand", "Esc", "", 0, "", "", R::None, NH, 0},
        {"dummyaction", "dummyaction", "", "", 0, "", "", R::None, NH, 0},
        {"Debug.Inactive", "", "", "", 0, "", "", R::None, SECTION, 0},
        {"ViewMessagesPopupCommand", "&View Messages", "", "", 0, "", "", R::ReadOnlyState, NH, 0},
    };
    return commands;
}

// The sections the subsystems registered, and the table with them in their
// places (rebuilt when a section changes).
struct TSections
{
    // Registered rows by section name. A name that no marker in the fixed table carries is stored
    // here all the same, but its rows never show up in the merged table.
    QHash<QString, QList<TCommandDef>> rows;
    // Menu items by place; they are read back directly, so changing them needs no rebuild.
    QHash<QString, QList<TCommandItem>> items;
    // Pictures by place, handled in the same way as the items.
    QHash<QString, QList<TCommandPicture>> pictures;
    // The merged table. FindBaseCommand hands out pointers to its elements, so these are good only
    // until the next rebuild.
    QList<TCommandDef> table;
    // Command name to position in the merged table. The positions fit only the table they were
    // made from, so both are always renewed together.
    QHash<QString, int> index;
    // Starts as true so that the first lookup builds the table even when no section was ever
    // registered.
    bool stale = true;
};

// Gives access to the one shared state. Being created on first use, it is ready even for a
// registration that runs while other static objects are still being initialised. No lock guards
// it, so calls that register and calls that look up must not overlap in different threads.
TSections &sections()
{
    static TSections s;
    return s;
}

// Builds the merged table and its index from scratch. A section with two registered rows moves
// everything behind it: FileSaveAsCommand is at position 26 and the File.SaveProject marker
// follows, so FileSaveAllCommand lands at 27 when the section is empty and at 29 when it holds two
// rows.
void rebuild()
{
    TSections &s = sections();
    // From here on, element pointers handed out earlier are no longer valid. The index has to be
    // emptied as well, or names of rows that a subsystem has since replaced would still lead to
    // positions in the new table.
    s.table.clear();
    s.index.clear();
    // table() is the function with the fixed rows, s.table the merged result. Only the fixed rows
    // are searched for markers: a registered row that carries cfSection itself is copied as it is
    // and not expanded.
    for (const TCommandDef &def : table()) {
        // The marker is replaced by its rows, in the order they were registered. A section nobody
        // registered gives an empty list, so the marker vanishes without leaving a gap.
        if (def.flags & cfSection)
            s.table.append(s.rows.value(QString::fromLatin1(def.name)));
        else
            s.table.append(def);
    }
    // Runs over the finished table, so registered rows are found just like fixed ones. When two
    // rows share a name, both stay in the table but the later one takes the index entry, and
    // lookups by name return that one.
    for (int i = 0; i < s.table.size(); ++i)
        s.index.insert(QString::fromLatin1(s.table[i].name), i);
    // Cleared only after table and index agree again; until the next changed section, lookups use
    // them without further work.
    s.stale = false;
}

// Tells whether two lists name the same commands in the same order. Captions, shortcuts, rules and
// flags are not compared, so lists that differ only in those count as the same. Two empty lists
// are the same too.
bool sameNames(const QList<TCommandDef> &a, const QList<TCommandDef> &b)
{
    // Must come first: the loop below runs to the size of a and uses the same position in b.
    if (a.size() != b.size())
        return false;
    // Compares the text of the names, not their addresses, because equal names may be stored in
    // different places. Every row therefore needs a name that is not null.
    for (int i = 0; i < a.size(); ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0)
            return false;
    return true;
}

}  // namespace

// Sets the rows of one section, replacing the list it had rather than adding to it. With A, B
// registered, another A, B changes nothing, while B, A or A alone takes its place and leads to a
// rebuild. A subsystem must therefore pass all rows of its section in one call.
void RegisterCommandRows(const QString &slot, const QList<TCommandDef> &rows)
{
    TSections &s = sections();
    // Each IDE a process makes registers again: the same rows keep the
    // table (and the entries handed out) as they are.
    const auto it = s.rows.constFind(slot);
    // The test against cend() has to stand first, since a slot registered for the first time has
    // no list to compare. Because only names and order decide, new captions or rules for an
    // unchanged list of names do not take effect here.
    if (it != s.rows.cend() && sameNames(*it, rows))
        return;
    // The iterator from above must not be used after this, as inserting can reorganise the hash.
    s.rows.insert(slot, rows);
    // Only marks the table; the work waits for the next lookup. Many sections registered in a row
    // thus cost one rebuild, and entries handed out before stay usable until that lookup.
    s.stale = true;
}

// Sets the items of a place. Unlike the rows, they are replaced without comparing, so the last
// registration wins and an empty list clears the place.
void RegisterCommandItems(const QString &place, const QList<TCommandItem> &items)
{
    sections().items.insert(place, items);
}

// Returns a list of its own to the caller, which a later registration does not change. A place
// without a registration gives an empty list, the same answer as one registered empty.
QList<TCommandItem> CommandItems(const QString &place)
{
    return sections().items.value(place);
}

// Same rule as for the items: the new list replaces the old one whole, and the command table is
// not touched.
void RegisterCommandPictures(const QString &place, const QList<TCommandPicture> &pictures)
{
    sections().pictures.insert(place, pictures);
}

// Empty for an unknown place. The caller must ask again to see pictures registered after this
// call.
QList<TCommandPicture> CommandPictures(const QString &place)
{
    return sections().pictures.value(place);
}

// The way to the merged table that also brings it up to date. The returned reference stays valid
// for the life of the process, but its content changes when a later call rebuilds. Code walking
// through the table should not register changed sections and look commands up in the same loop.
const QList<TCommandDef> &BaseCommandTable()
{
    if (sections().stale)
        rebuild();
    return sections().table;
}

// Looks a command up by its exact name, letter case included; null when there is none. Marker
// names such as "File.Units" are not found by virtue of the marker, since it is dropped in the
// merge. Keep the name rather than the pointer across registrations.
const TCommandDef *FindBaseCommand(const QString &name)
{
    // Has to come before the index is read: this call may rebuild, and only then do the positions
    // in the index match the table.
    const QList<TCommandDef> &t = BaseCommandTable();
    const QHash<QString, int> &index = sections().index;
    const auto it = index.constFind(name);
    // The address is that of the element in the shared table, not of a copy, so the caller does
    // not own it and must not delete it.
    return it == index.cend() ? nullptr : &t[*it];
}
