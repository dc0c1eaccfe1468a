#pragma once
// The base personality's command table: every shared command with its name,
// caption, default shortcut (and secondary shortcuts), help context,
// category, hint, tag and the rule that enables it. The personality creates
// its actions from this table and attaches the execute handlers.
//
// Shortcuts are written in Qt's portable form ("Ctrl+Shift+S"). A command
// "without handler" carries its caption and keys for completeness but does
// nothing; its keys are only shown, never taken from the focused control.

#include <QIcon>
#include <QList>
#include <QString>
#include <functional>

class QPainter;

// When a command is enabled (and, for some, visible or checked).
enum class TEnableRule {
    None,                     // no update handler: enabled only with an execute handler
    Always,
    Editor,                   // the hub has an active code editor
    Project,                  // a project group with an active project
    ProjectOrModule,          // a project is active or a module other than the welcome page is open
    ActiveModule,             // the current edit window has an active module (the welcome page too)
    ActiveDocument,           // the active module is a document (not the welcome page)
    Debugging,                // a debug run is going on
    SomethingModified,        // Save All: a module or the project group is modified
    MoreThanOneTab,           // more than one editor tab
    DebugOpenedPagesExist,    // visible while a module opened by the debugger exists
    ActiveOpenedWhileDebugging,  // visible and checked when the active module has that mark
    ModuleCanPrint,
    ReadOnlyState,            // visible for a source module; checked when its editor is read-only
    EditorTextFormat,         // checked when the active editor's format equals the tag
    SharedUndo,               // the focused code editor can undo, else the shared handlers
    SharedRedo,
    SharedCutCopy,            // a selection in the focused code editor or edit box, else shared handlers
    SharedPaste,
    SharedDelete,
    SharedSelectAll,          // a code editor has the focus, else shared handlers
    Selection,                // a selection as for Cut (no shared handlers)
    SharedSearch,             // a code editor has the focus, else shared handlers
    HistoryBack,
    HistoryForward,
    FloatingWindows,          // at least one visible floating window
    ProjectManagerCommand,    // as the Project Manager window's command after updating it
    ActiveEditorFocused,      // the active editor has the focus
    ActiveEditorCanFocus,
    EditorTabExists,          // an editor tab other than the welcome page
    BookmarksExist,           // the active editor has one of the bookmarks 0 to 9
    MacroRecord,
    MacroStop,
    MacroPlay,
};

enum TCommandFlag : unsigned {
    cfNoHandler = 1u << 0,      // declared without execute handler
    cfInvisible = 1u << 1,      // the action is not visible
    cfAutoCheck = 1u << 2,      // its check mark toggles itself
    cfChecked = 1u << 3,        // checked at first
    cfMacroList = 1u << 4,      // lives in alMacros, not in ActionList
    cfMenuHeader = 1u << 5,     // heads a menu or submenu: opens it, does nothing itself
    cfSection = 1u << 6,        // marks a section's place in the table; its name is the slot
};

struct TCommandDef
{
    const char *name;
    const char *caption;
    const char *shortcut;   // "" for none
    const char *secondary;  // secondary shortcuts separated by ";", "" for none
    int helpContext;
    const char *category;   // "" for none
    const char *hint;       // "" for none
    TEnableRule rule;
    unsigned flags;
    int tag;
    // For TEnableRule::ProjectManagerCommand: the Project Manager window's
    // command whose enabling it follows.
    const char *peer = "";
};

// One entry a section puts into a menu, a tool bar or a context menu: a
// command by name, or "-" for a separator.
enum TCommandItemFlag : unsigned {
    ciHidden = 1u << 0,    // a menu entry that only carries its command's keys
    ciDropDown = 1u << 1,  // a tool-bar button with a drop-down menu
};

struct TCommandItem
{
    const char *name;
    unsigned flags = 0;
};

// ---- Sections
// The subsystems above the shell define their own commands of the base
// personality. The shell's table keeps a marker row (cfSection) where each
// section goes; a subsystem registers the rows of a slot, and the entries it
// puts into the shell's places in menus and tool bars, before the base
// personality is made. Registering a slot again replaces it. A slot nobody
// registered stays empty, and so does a place.
void RegisterCommandRows(const QString &slot, const QList<TCommandDef> &rows);
void RegisterCommandItems(const QString &place, const QList<TCommandItem> &items);
// The entries registered for a place, in their order.
QList<TCommandItem> CommandItems(const QString &place);

// A command's picture, drawn when the base personality is made; the
// pictures of a place join the personality's image list where the shell
// keeps that place (themed images replace them by their position).
struct TCommandPicture
{
    const char *name;
    std::function<QIcon()> draw;
};
void RegisterCommandPictures(const QString &place, const QList<TCommandPicture> &pictures);
QList<TCommandPicture> CommandPictures(const QString &place);

// The whole table in the order of the personality's form, every registered
// section in its place.
const QList<TCommandDef> &BaseCommandTable();
// The entry of a command, null when the table has none.
const TCommandDef *FindBaseCommand(const QString &name);
