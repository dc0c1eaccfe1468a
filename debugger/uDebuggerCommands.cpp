/*
 * Declares the debugger's commands to the IDE as tables: first the rows with caption, key and
 * enable rule, then their places in menus, tool bar and popups, and last their pictures. One call
 * of RegisterDebuggerCommands hands over all of them. The command name is the only link between
 * the tables, so a renamed command has to be changed in each table that lists it. What a command
 * does when it runs is not part of these tables.
 */
#include "debugger/uDebuggerCommands.h"

#include "platform/ImageList.h"
#include "shell/commands/uBaseCommands.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace {

// Asks the application's current style, so a QApplication has to exist when this is called.
QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// Trace Into's and Step Over's arrows above the next line.
QIcon arrowIcon(bool into)
{
    // The flag is captured by value, so the drawing code does not depend on this call's argument
    // still being there.
    return DrawnPicture([into](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x50, 0xA0), 1.6));
        if (into) {
            // Down into the next line.
            p.drawLine(8, 1, 8, 11);
            // Both strokes of the head end at (8, 11), the tip of the shaft, 3 units above the
            // grey line at 14.
            p.drawLine(4, 7, 8, 11);
            p.drawLine(12, 7, 8, 11);
        } else {
            // Over the next line.
            QPainterPath path(QPointF(3, 10));
            // The curve runs from (3, 10) to (13, 9). Its control points at y 1 pull it up without
            // being reached: halfway along it stands at about y 3.
            path.cubicTo(3, 1, 13, 1, 13, 9);
            p.drawPath(path);
            p.drawLine(13, 10, 10, 7);
            p.drawLine(13, 10, 15, 6);
        }
        // A thinner grey pen sets the line of code apart from the arrow; both pictures share it.
        p.setPen(QPen(Qt::darkGray, 1.4));
        p.drawLine(2, 14, 14, 14);
    });
}

}  // namespace

void RegisterDebuggerCommands()
{
    using R = TEnableRule;
    // Short name for the flag that marks a row as having no handler.
    constexpr unsigned NH = cfNoHandler;

    // The View commands of the debug windows.
    RegisterCommandRows("View.DebugWindows", {
        {"ViewBreakpointsCommand", "&Breakpoints", "Ctrl+Alt+B", "", 0, "Debug", "View Breakpoints", R::Always, 0,
         0},
        {"ViewCallStackCommand", "Call &Stack", "Ctrl+Alt+S", "", 0, "Debug", "", R::Always, 0, 0},
        {"ViewWatchesCommand", "&Watches", "Ctrl+Alt+W", "", 0, "Debug", "View Watches", R::Always, 0, 0},
        {"ViewLocalVariablesCommand", "&Local Variables", "Ctrl+Alt+L", "", 0, "Debug", "", R::Always, 0, 0},
        {"ViewGlobalVariablesCommand", "&Global Variables", "Ctrl+Alt+G", "", 0, "", "", R::Always, 0, 0},
    });
    RegisterCommandRows("Run.Debug", {
        {"RunInDebuggerCommand", "&Run", "F9", "", 0, "Run", "Run", R::ProjectOrModule, 0, 0},
    });
    // Show Execution Point and Program Reset take the Debugging rule, as they need a session to
    // act on. Stepping and Run to Cursor take ProjectOrModule, like Run itself, so they are not
    // tied to a session that already runs.
    RegisterCommandRows("Run.Stepping", {
        {"RunStepOverCommand", "&Step Over", "F8", "", 0, "Run", "Step Over", R::ProjectOrModule, 0, 0},
        {"RunStepIntoCommand", "&Trace Into", "F7", "", 0, "Run", "Step Into", R::ProjectOrModule, 0, 0},
        {"RunToCursorCommand", "Run to &Cursor", "F4", "", 0, "Run", "", R::ProjectOrModule, 0, 0},
        {"RunShowExecutionPointCommand", "S&how Execution Point", "", "", 0, "Run", "", R::Debugging, 0, 0},
        {"RunStopCommand", "Program R&eset", "Ctrl+F2", "", 0, "Run", "Stops current debugging action",
         R::Debugging, 0, 0},
        {"WatchAddCommand", "Add &Watch...", "Ctrl+F5", "", 0, "", "", R::ProjectOrModule, 0, 0},
        {"AddWatchAtCursorCommand", "Add &Watch at Cursor", "Ctrl+F5", "", 0, "", "", R::ActiveEditorFocused, 0,
         0},
        {"EvaluateModifyCommand", "&Evaluate/Modify...", "Ctrl+F7", "", 0, "", "", R::Always, 0, 0},
        {"BreakpointAddCommand", "Add &Breakpoint...", "", "", 0, "Breakpoint", "", R::Editor, 0, 0},
    });
    // Offered only by the popup of the breakpoint mark, registered further down; the menu tables
    // here do not list it.
    RegisterCommandRows("Run.BreakpointProperties", {
        {"BreakpointGutterPropertiesCommand", "&Breakpoint Properties...", "", "", 0, "Breakpoint", "", R::Always,
         0, 0},
    });
    // Declared for their captions and keys; the debug windows' own menus do
    // the work.
    RegisterCommandRows("Run.Inactive", {
        {"RunStepOutCommand", "Step &Out", "Shift+F8", "", 0, "Run", "", R::None, NH | cfInvisible, 0},
        {"RunToggleBreakpoint", "To&ggle Breakpoint", "F5", "", 0, "Run", "", R::None, NH, 0},
        {"RunEvaluateModifyCommand", "E&valuate/Modify...", "Ctrl+F7", "", 0, "Run", "", R::None, NH, 0},
    });
    // Each row has the rule None and no handler. Some names, such as BreakpointDeleteCommand and
    // BreakpointPropertiesCommand, are also those of the Breakpoint List window's own commands, so
    // a name found here does not lead to the code that does the work.
    RegisterCommandRows("Debug.Inactive", {
        {"WatchEditCommand", "Edit Watch...", "Ctrl+E", "", 0, "", "", R::None, NH, 0},
        {"WatchEnableCommand", "E&nable Watch", "", "", 0, "", "", R::None, NH, 0},
        {"WatchDeleteCommand", "&Delete Watch", "Ctrl+D", "", 0, "", "", R::None, NH, 0},
        {"WatchEnableAllCommand", "Enab&le All Watches", "", "", 0, "", "", R::None, NH, 0},
        {"WatchDisableAllCommand", "Disa&ble All Watches", "", "", 0, "", "", R::None, NH, 0},
        {"WatchDeleteAllCommand", "Dele&te All Watches", "", "", 0, "", "", R::None, NH, 0},
        {"BreakpointDeleteCommand", "&Delete", "Del", "", 0, "Breakpoint", "", R::None, NH, 0},
        {"BreakpointPropertiesCommand", "P&roperties", "Return", "", 0, "Breakpoint", "", R::None, NH, 0},
        {"BreakpointDeleteAllCommand", "Delete &All", "", "", 0, "Breakpoint", "", R::None, NH, 0},
        {"BreakpointDisableAllCommand", "D&isable All", "", "", 0, "Breakpoint", "", R::None, NH, 0},
        {"BreakpointEnableAllCommand", "&Enable All", "", "", 0, "Breakpoint", "", R::None, NH, 0},
        {"BreakpointEnableDisableCommand", "E&nable", "Ctrl+N", "", 0, "Breakpoint", "", R::None, NH, 0},
    });

    // Items give only the name; caption, key and rule come from the row registered under it above.
    RegisterCommandItems("Menu.View.DebugWindows", {
        {"ViewBreakpointsCommand"},
        {"ViewCallStackCommand"},
        {"ViewWatchesCommand"},
        {"ViewLocalVariablesCommand"},
        {"ViewGlobalVariablesCommand"},
    });
    RegisterCommandItems("Menu.Run.Debug", {{"RunInDebuggerCommand"}});
    // The entry "-" stands for a separator and needs no row. The first one sets the stepping
    // commands apart from what precedes them in the menu.
    RegisterCommandItems("Menu.Run.Stepping", {
        {"-"},
        {"RunStepOverCommand"},
        {"RunStepIntoCommand"},
        {"RunToCursorCommand"},
        {"RunShowExecutionPointCommand"},
        {"RunStopCommand"},
        {"-"},
        {"WatchAddCommand"},
        {"BreakpointAddCommand"},
    });
    // The drop-down of the Debug tool bar offers the debug run's targets.
    RegisterCommandItems("Toolbar.Debug", {
        {"RunInDebuggerCommand", ciDropDown},
        {"RunStopCommand"},
        {"-"},
        {"RunStepIntoCommand"},
        {"RunStepOverCommand"},
    });
    // Evaluate/Modify and Add Watch at Cursor are placed only here; the Run menu's items leave
    // them out.
    RegisterCommandItems("Popup.Editor.Debug", {
        {"EvaluateModifyCommand"},
        {"RunToCursorCommand"},
        {"AddWatchAtCursorCommand"},
    });
    RegisterCommandItems("Popup.BreakpointMark", {{"BreakpointGutterPropertiesCommand"}});

    // Pictures are given as functions, so an icon is made when its function is called and not
    // while the commands are being registered.
    RegisterCommandPictures("Pictures.Run.Debug", {
        {"RunInDebuggerCommand", [] { return standardIcon(QStyle::SP_MediaPlay); }},
    });
    // The argument of arrowIcon picks the drawing: true is the arrow down into the line, false the
    // one curving over it. Swapping them would swap the pictures of Trace Into and Step Over.
    RegisterCommandPictures("Pictures.Run.Stepping", {
        {"RunStopCommand", [] { return standardIcon(QStyle::SP_MediaStop); }},
        {"RunStepIntoCommand", [] { return arrowIcon(true); }},
        {"RunStepOverCommand", [] { return arrowIcon(false); }},
    });
}
