#pragma once
// The PHP personality's project commands in the base personality: their
// rows of the command table (Save Project As, Use Unit, Units, the Project
// menu's project commands, Run Parameters and the project tree's keys) and
// where they go in the File, View, Project and Run menus and on the
// Standard and View tool bars. Registered before the base personality is
// made; the personality attaches the handlers.

void RegisterProjectCommands();
