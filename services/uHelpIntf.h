#pragma once
// Help contexts: forms name their help topics symbolically ("IDH_Log_Window")
// and get the topic's number from the help constants list, lines of the form
// name=number read from the help folder at start-up.

#include <QString>

#include <functional>

class QAbstractButton;
class TStringList;

// The help constants (created empty; filled by LoadHelpConstants).
TStringList &HelpConstants();
// Replaces the lines of HelpConstants with the lines of the file (an
// unreadable file leaves the list empty).
void LoadHelpConstants(const QString &FileName);
// The number of the first line whose name equals Name (without regard to
// case); 0 when the name is missing or its value is not a number.
int GetHelpContext(const QString &Name);

// Help topics of the IDE's own dialogs and of its product help: one local
// page per topic, <installation root>/help/ide/<topic>.html, shown by the
// viewer the shell sets (the help browser).
QString HelpTopicFile(const QString &topic);
// The viewer gets the page's file name; an empty function removes it.
void SetHelpTopicViewer(std::function<void(const QString &fileName)> viewer);
// Whether the topic's page exists and there is a viewer for it.
bool CanShowHelpTopic(const QString &topic);
// Shows the topic's page; false (and nothing shown) without a viewer or
// without the page.
bool ShowHelpTopic(const QString &topic);
// A Help button that shows the topic: hidden when the topic cannot be shown
// (no viewer, or no page), so no Help button ever does nothing.
void BindHelpButton(QAbstractButton *button, const QString &topic);
