#pragma once
// The debugger's own commands in the base personality: their rows of the
// command table (run, step, watch and breakpoint commands) and where they
// go in the Run menu, on the Debug tool bar and in the editor's and the
// breakpoint marks' context menus. Registered before the base personality
// is made; the debug control attaches the handlers later.

void RegisterDebuggerCommands();
