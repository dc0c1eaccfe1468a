#pragma once
// The Data Explorer's View command in the base personality: its row of the
// command table and its place in the View menu. Registered with the window,
// before the base personality is made.

void RegisterDataExplorerCommands();
