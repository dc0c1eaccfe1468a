#pragma once
// Accelerator letters in the menus of the action bars.
//
// A main-menu accelerator letter runs the first enabled item that carries it,
// even where other items share the letter (the Edit menu's "&Paste" and
// "Add &Public Property..."). A plain menu would only move the highlight
// from one such item to the next and run none of them.

class QMenu;

// The menu's accelerator letters work so from now on.
void RunFirstItemOnAccelerator(QMenu *menu);
