#pragma once
// The control the IDE's commands act on.
//
// Commands that follow the focus (Copy, Paste, Undo, Search Again, ...) ask
// for the focused control. While a menu bar navigates its menus from the
// keyboard (Alt, or a menu's accelerator), it holds the keyboard focus
// itself and gives it back to the control that had it when the menu
// closes: for the commands that control is still the focused one, or the
// very menu that offers Copy would show it disabled.

class QWidget;

// The widget with the keyboard focus; while a menu bar holds the focus for
// its keyboard navigation, the control it will give the focus back to.
// Null when no widget of the program has the focus.
QWidget *CommandFocusWidget();

// Starts following the focus changes (CommandFocusWidget starts it too); a
// menu bar calls it when it is made, before it can take the focus.
void FollowCommandFocus();
