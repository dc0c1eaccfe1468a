#pragma once
// The base personality's commands over the New gallery and the finder
// tools: File > New (built from the option "NewMenu"/"Items" in front of
// Other...), File > New > Other... (the New Items dialog), File > New >
// Customize..., the base gallery items (Project Group, Text, SQL Script),
// Search > IDE Insight, View > File Browser, View > Templates' window and
// Project > Add New Project / Add Existing Project (the Project Manager
// window's commands).

class QDockWidget;
class QString;
class TBasePersonality;
class TIDEIntf;

void BindNewMenuCommands(TBasePersonality *personality, TIDEIntf *hub);
// Rebuilds the entries of File > New in front of Other... (the main window
// asks when it is first shown, Customize... after OK).
void BuildNewMenu(TBasePersonality *personality, TIDEIntf *hub);
// Shows IDE Insight and runs the chosen entry.
void ShowIDEInsight(TIDEIntf *hub);
// The File Browser tool window, created on first use.
QDockWidget *FileBrowserWindow(TIDEIntf *hub, bool create);
// Whether the Project Manager window's command of that name is enabled
// now (false without the window).
bool ProjectManagerCommandEnabledNow(const QString &name);
