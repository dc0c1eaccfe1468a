#pragma once
// Help contexts: forms name their help topics symbolically ("IDH_Log_Window")
// and get the topic's number from the help constants list, lines of the form
// name=number read from the help folder at start-up.

#include <QString>

class TStringList;

// The help constants (created empty; filled by LoadHelpConstants).
TStringList &HelpConstants();
// Replaces the lines of HelpConstants with the lines of the file (an
// unreadable file leaves the list empty).
void LoadHelpConstants(const QString &FileName);
// The number of the first line whose name equals Name (without regard to
// case); 0 when the name is missing or its value is not a number.
int GetHelpContext(const QString &Name);
