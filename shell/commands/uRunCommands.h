#pragma once
// The Run commands that need no debugger: Run Without Debugging (with the
// browser entries of the run buttons' drop-downs) and Project > Syntax
// Check, which runs PHP's own syntax check over every file of the active
// project and shows the result in the Event Log.

#include <QString>
#include <QStringList>

class TBasePersonality;
class TIDEIntf;
class TLocalServer;

// The PHP program of the syntax check: php-cgi of the installation's PHP
// folder when there is one, else php-cgi of this system, else the PHP
// command line; empty when none is installed.
QString SyntaxCheckProgram();
// The arguments that check one file (the php.ini given when not empty; no
// php.ini at all otherwise).
QStringList SyntaxCheckArguments(const QString &program, const QString &phpIni, const QString &fileName);
// The program's output as the Event Log shows it: "<br />" breaks lines,
// bold tags and HTML entities go, lines empty after trimming are dropped.
QStringList CleanSyntaxCheckOutput(const QString &output);
// Whether the file failed the check: judged by the program's exit status
// and its "Errors parsing" or "No syntax errors" line, never by how many
// lines it wrote (a deprecation notice leaves a good file good).
bool SyntaxCheckFailed(int exitCode, const QStringList &cleanedLines);

// Gives Run Without Debugging, Syntax Check and the browser drop-downs of
// the run buttons their work.
void BindRunCommands(TBasePersonality *personality, TIDEIntf *hub, TLocalServer *server);
// Fills the drop-downs of the Debug tool bar's two run buttons: one entry
// per configured browser, a separator, and "Setup Browsers...".
void BuildBrowserMenus(TBasePersonality *personality, TIDEIntf *hub);
// Runs the syntax check over the active project's files; false when a file
// failed (its first red row is then selected in the Event Log).
bool ProjectSyntaxCheck(TIDEIntf *hub, TLocalServer *server);
