#pragma once
// The base personality's command table: every shared command with its name,
// caption, default shortcut (and secondary shortcuts), help context,
// category, hint, tag and the rule that enables it. The personality creates
// its actions from this table and attaches the execute handlers.
//
// Shortcuts are written in Qt's portable form ("Ctrl+Shift+S"). A command
// "without handler" carries its caption and keys for completeness but does
// nothing; its keys are only shown, never taken from the focused control.

#include <QList>
#include <QString>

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
};

// The whole table in the order of the personality's form.
const QList<TCommandDef> &BaseCommandTable();
// The entry of a command, null when the table has none.
const TCommandDef *FindBaseCommand(const QString &name);
