/*
 * Connects the run and syntax check commands to their work and fills the browser drop-downs of the
 * run buttons. BindRunCommands is the entry point: it sets the command handlers, then has
 * BuildBrowserMenus make an entry per named browser, which copies its command's handler and
 * carries the browser's number in its Tag. ProjectSyntaxCheck saves the project and runs PHP's
 * lint mode over one file at a time, stopping at the first that fails. The small functions before
 * it choose the program, build its arguments and judge its output.
 */
#include "shell/commands/uRunCommands.h"

#include "platform/ColorText.h"
#include "platform/Prompts.h"
#include "platform/StringList.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uConfigurationOptions.h"
#include "services/Translations.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uAplExec.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/mainwindow/uIDEDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/commands/uLocalServer.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace {

// A TColor holds blue in its high byte and red in its low one, the reverse of the usual RGB
// notation.
constexpr TColor clBlueText = 0xFF0000;
constexpr TColor clRedText = 0x0000FF;
constexpr TColor clBlackText = 0x000000;

// A command's failure is shown by its message (the failure guard); a
// cancelled question ends it quietly.
void guarded(const std::function<void()> &work)
{
    RunGuarded(work);
}

// A text of the base personality's own table (English built in).
QString personalityText(const char *key, const char *english)
{
    TLanguageTexts *lang = ::BasePersonality ? ::BasePersonality->lang : nullptr;
    if (!lang)
        return QString::fromUtf8(english);
    // The English text is registered only when the table has nothing for the key, so a translation
    // already there wins.
    if (lang->GetText(QString::fromLatin1(key)).isEmpty())
        lang->SetEnglishText(QString::fromLatin1(key), QString::fromUtf8(english));
    return lang->GetText(QString::fromLatin1(key));
}

bool isCgi(const QString &program)
{
    // Only the file name counts: "/usr/bin/php-cgi8.2" matches, "/opt/php-cgi/php" does not.
    return QFileInfo(program).fileName().startsWith(QLatin1String("php-cgi"));
}

QString quoted(const QString &text)
{
    // For the command line shown in the log only; the process gets its arguments as a list and
    // needs no quotes.
    return text.contains(QLatin1Char(' ')) || text.isEmpty() ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

}  // namespace

QString SyntaxCheckProgram()
{
    const QString own = GetInstallRoot() + QStringLiteral("/php/php-cgi");
    if (QFileInfo(own).isExecutable())
        return own;
    // The first name found on the PATH wins, so any php-cgi is preferred to a plain php. An empty
    // result makes ProjectSyntaxCheck raise.
    for (const char *name : {"php-cgi8.2", "php-cgi", "php8.2", "php"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QStringList SyntaxCheckArguments(const QString &program, const QString &phpIni, const QString &fileName)
{
    QStringList arguments;
    // php-cgi would print HTTP headers first.
    if (isCgi(program))
        arguments << QStringLiteral("-q");
    if (phpIni.isEmpty())
        arguments << QStringLiteral("-n");
    else
        arguments << QStringLiteral("-c") << phpIni;
    arguments << QStringLiteral("-l") << fileName;
    return arguments;
}

QStringList CleanSyntaxCheckOutput(const QString &output)
{
    QString text = output;
    // Tags go before entities are decoded, so an escaped "&lt;b&gt;" quoted from the source
    // survives as the text "<b>".
    text.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    text.remove(QStringLiteral("<b>"));
    text.remove(QStringLiteral("</b>"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Has to come last: "&amp;lt;" stands for the text "&lt;", and decoding the ampersand first
    // would turn it into "<".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Only the carriage return is cut and blank lines are dropped; indentation stays as PHP
        // printed it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

bool SyntaxCheckFailed(int exitCode, const QStringList &cleanedLines)
{
    bool errors = false, passed = false;
    for (const QString &line : cleanedLines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("Errors parsing")))
            errors = true;
        else if (trimmed.startsWith(QLatin1String("No syntax errors")))
            passed = true;
    }
    // Success needs all three: exit code 0, a "No syntax errors" line and no "Errors parsing"
    // line. Empty output with exit code 0 therefore counts as failed.
    return errors || exitCode != 0 || !passed;
}

bool ProjectSyntaxCheck(TIDEIntf *hub, TLocalServer *server)
{
    // PHP reads the files from disk, so they are saved before the check.
    hub->SaveAll();
    const QStringList files = hub->ProjectManager() ? hub->ProjectManager()->ActiveProjectFiles() : QStringList();
    TEventLog *log = ToolWindows().EventLog;
    if (log)
        hub->ShowToolWindow(log, true);
    // Written afresh for each check; without a server or its hook the path is empty, and PHP runs
    // with -n.
    const QString phpIni = server && server->WritePHPIni ? server->WritePHPIni() : QString();
    hub->ClearEventLog();
    const QString program = SyntaxCheckProgram();
    if (program.isEmpty())
        throw ESilentException(QStringLiteral("PHP is not installed: the syntax check needs php-cgi or php."));

    // Answers the row of the new line in the log window, or -1 when the text went through the hub
    // and there is no row to select.
    auto logLine = [hub, log](const QString &text, TColor color) {
        if (log)
            return log->AddLine(text, color);
        hub->LogEvent(text, color);
        return -1;
    };
    int firstRed = -1;
    for (const QString &file : files) {
        logLine(FormatHubText(personalityText("IDS_56", "Syntax Checking %s"), {file}), clBlueText);
        const QStringList arguments = SyntaxCheckArguments(program, phpIni, file);
        QStringList shown{quoted(program)};
        for (const QString &argument : arguments)
            shown << quoted(argument);
        logLine(shown.join(QLatin1Char(' ')), clBlueText);

        TAplExec exec;
        exec.AplName = program;
        exec.AplParams = arguments;
        exec.WaitForEnd = true;
        exec.WaitTimeoutMs = 60000;
        exec.ShowType = TShowType::stHide;
        // Starts from the IDE's own environment so that PHP keeps the other variables; just this
        // one is replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Only the IDE's php.ini applies.
        environment.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
        exec.Environment = environment;
        exec.Execute();
        // Execute waits at most 60000 ms, so a program still running here has used up its time and
        // is closed.
        const bool timedOut = exec.IsRunning();
        if (timedOut)
            exec.Close(1000);
        const QStringList lines = CleanSyntaxCheckOutput(exec.Output());
        // A timeout fails the file whatever it printed, and the exit code of the closed program is
        // then not consulted.
        const bool failed = timedOut || SyntaxCheckFailed(exec.ExitCode(), lines);
        for (const QString &line : lines) {
            // Every line of a failing file is red, and the first of them is remembered for the
            // selection at the end.
            const int row = logLine(line, failed ? clRedText : clBlackText);
            if (failed && firstRed < 0)
                firstRed = row;
        }
        if (failed) {
            // A failure without output would leave nothing to select, so a message of our own
            // takes the place of the red line.
            if (lines.isEmpty())
                firstRed = logLine(timedOut ? QStringLiteral("The syntax check of %1 took too long.").arg(file)
                                            : QStringLiteral("The syntax check of %1 failed.").arg(file),
                                   clRedText);
            break;
        }
    }
    // Row 0 is a valid row; -1 means that no red line was recorded.
    if (firstRed >= 0 && log) {
        log->stringgrid->setCurrentCell(firstRed, 0);
        log->stringgrid->selectRow(firstRed);
    }
    return firstRed < 0;
}

void BuildBrowserMenus(TBasePersonality *p, TIDEIntf *hub)
{
    // The debug run's drop-down: its entries run the button's own command
    // for a browser.
    TActionClientItem *run = hub->RunWithDebugButton();
    TActionClientItem *runWithout = hub->RunButton();
    const TStringList browsers = [] {
        TStringList list;
        list.SetText(GetStringOption(QStringLiteral("Browsers"), QStringLiteral("Browsers")));
        return list;
    }();
    // The entries made before leave their menus now and go later: one of
    // them may be running this rebuild.
    static QList<QPointer<TAction>> entries;
    // The entries are children of their personality and may have died with it; the QPointer is
    // then null and is skipped. The list is static, so it also covers entries made for an earlier
    // personality.
    for (const QPointer<TAction> &a : std::as_const(entries))
        if (a)
            a->deleteLater();
    entries.clear();
    if (run)
        run->Clear();
    if (runWithout)
        runWithout->Clear();

    auto entry = [p](const QString &commandName, const QString &caption, int tag) {
        // The entry copies the handler its command has at this moment, so handlers must be set
        // before the menus are built. When the command is not found, the entry has no handler and
        // its update keeps it disabled.
        TAction *command = p->Action(commandName);
        auto *a = new TAction(QString(), static_cast<QObject *>(p));
        a->SetCaption(caption);
        a->SetTag(tag);
        a->OnExecute = command ? command->OnExecute : TAction::THandler();
        a->OnUpdate = [command](TAction *self) { self->setEnabled(command && command->isEnabled()); };
        entries.append(a);
        return a;
    };
    int n = 0;
    for (int i = 0; i < browsers.Count(); ++i) {
        const QString name = browsers.Names(i);
        if (name.isEmpty())
            continue;
        // Counts only named lines: with a nameless line between two browsers, the entries still
        // get the tags 1 and 2. Tag 0 is left for the selected browser.
        ++n;
        if (run)
            run->Add()->SetAction(entry(run->Action() ? run->Action()->Name() : QString(),
                                        FormatHubText(personalityText("IDS_30", "Debug using %s"), {name}), n));
        if (runWithout)
            runWithout->Add()->SetAction(
                entry(QStringLiteral("RunRunCommand"), FormatHubText(personalityText("IDS_31", "Run using %s"), {name}), n));
    }
    TAction *setup = p->Action(QStringLiteral("SetupBrowsersCommand"));
    for (TActionClientItem *button : {run, runWithout}) {
        if (!button)
            continue;
        // The separator is needed only below browser entries. The setup command is shared by both
        // menus and is not added to the entries list, so a rebuild never deletes it.
        if (n > 0)
            button->Add()->SetCaption(QStringLiteral("-"));
        if (setup)
            button->Add()->SetAction(setup);
        RefreshItemMenu(button);
    }
}

void BindRunCommands(TBasePersonality *p, TIDEIntf *hub, TLocalServer *server)
{
    p->SetCommandHandler(QStringLiteral("RunRunCommand"), [server](TAction *a) {
        // The Tag is read from the action passed in, so the one handler serves the button and its
        // entries: Tag 2 runs the second browser, no action the selected one. The server is held
        // by plain pointer and must live as long as the handler.
        guarded([&] { server->RunWithoutDebugging(a ? a->Tag() : 0); });
    });
    p->SetCommandHandler(QStringLiteral("ProjectSyntaxCheckCommand"),
                         [hub, server](TAction *) { guarded([&] { ProjectSyntaxCheck(hub, server); }); });
    // The hub outlives a personality (tests make several in turn): a hook
    // left by a freed personality does nothing.
    hub->SetBuildBrowserMenusHook([guard = QPointer<TBasePersonality>(p), hub] {
        if (guard)
            BuildBrowserMenus(guard, hub);
    });
    // Order matters: BuildBrowserMenus asks the hub for the toolbar buttons and copies the
    // handlers set above, so both must be in place before it runs.
    hub->FindRunToolbarButtons();
    BuildBrowserMenus(p, hub);
}
