#pragma once
// The View commands of the designer's windows (Tool Palette, Object
// Inspector) in the base personality: their rows of the command table and
// their places in the View menu. Registered with the windows, before the
// base personality is made.

void RegisterDesignerViewCommands();
