/*
 * Attaches the editor hub's behaviour to the base personality's commands and answers the questions
 * that decide when they are enabled. CreateBasePersonality is the entry: it builds the context and
 * the personality, binds the handlers, creates the tool windows, then registers the link and the
 * editor services. From then on an action runs through its handler to the hub, the active module
 * or the active editor, while THubCommandContext reads the current hub state afresh at each
 * question. TBasePersonalityHubLink works the other way round, giving the hub file dialogs with
 * remembered folders and access to the personality's run state. The hub and the global services
 * hold raw pointers, so the OnDestroy closure owns those objects and withdraws them.
 */
#include "shell/commands/uBaseHubCommands.h"
#include "platform/CommandFocus.h"
#include "shell/browser/uAboutDlg.h"
#include "shell/gallery/uNewMenuCommands.h"
#include "shell/toolwindows/uFindInFiles.h"
#include "shell/toolwindows/uHistoryFrame.h"

#include "editor/CodeEditorServices.h"
#include "editor/MemoLines.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/uCodeEditor.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "services/uStartupTimes.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/mainwindow/uIDEDesktops.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPLinks.h"
#include "shell/browser/uIEHintWindow.h"
#include "shell/commands/uLocalServer.h"
#include "shell/toolwindows/uReplaceDialog.h"
#include "shell/commands/uRunCommands.h"
#include "shell/hub/uSourceModule.h"
#include "shell/hub/uSyntaxManager.h"
#include "shell/models/uBreakpoints.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QFileInfo>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>

namespace {

// Null both when no module is active and when the active one is of another kind, such as the
// welcome page, so callers need a single check.
TSourceModule *activeSourceModule(const TIDEIntf *hub)
{
    return qobject_cast<TSourceModule *>(hub->GetActiveModule());
}

// The modules of the current edit window's tabs.
QList<TModule *> tabModules(const TIDEIntf *hub)
{
    // Stays empty without an edit window or a tab strip. A tab that has no module is left out, so
    // the list can be shorter than the strip.
    QList<TModule *> modules;
    TEditWindowIntf *window = hub->CurrentEditWindow();
    TModuleTabStrip *tabs = window ? window->TabSet() : nullptr;
    if (tabs)
        for (int i = 0; i < tabs->TabCount(); ++i)
            if (TModule *m = tabs->TabModule(i))
                modules.append(m);
    return modules;
}

// Runs a command's work inside the failure guard: a failure is shown by
// its message, a cancelled question ends the command quietly.
void guarded(const std::function<void()> &work)
{
    RunGuarded(work);
}

// Changes only the letters a to z and A to Z.
QString plainCase(const QString &text, bool upper)
{
    // Works on UTF-16 units and swaps one for one, so the text keeps its length. For example 'b'
    // (98) becomes 98 - 97 + 65 = 66, which is 'B'; an accented letter or a digit lies outside
    // both ranges and stays as it is.
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (upper && u >= 'a' && u <= 'z')
            c = QChar(u - 'a' + 'A');
        else if (!upper && u >= 'A' && u <= 'Z')
            c = QChar(u - 'A' + 'a');
    }
    return out;
}

}  // namespace

// ---- THubCommandContext ------------------------------------------------------

THubCommandContext::THubCommandContext(TIDEIntf *hub) : FHub(hub)
{
}

// Climbs from the widget that has the command focus to the nearest code editor around it. Null
// means the focus is elsewhere, and the shared edit commands then leave the work to other
// handlers.
TCodeEditor *THubCommandContext::FocusedCodeEditor()
{
    // The editor's viewport may hold the focus for it.
    for (QWidget *w = CommandFocusWidget(); w; w = w->parentWidget()) {
        if (auto *editor = qobject_cast<TCodeEditor *>(w))
            return editor;
        // The climb ends at the window's edge, so an editor that is merely the parent of a focused
        // dialog does not count as focused. The test comes after the cast, so an editor that is
        // itself a window is still found.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool THubCommandContext::HasActiveEditor() const
{
    return FHub->GetActiveEditor() != nullptr;
}

bool THubCommandContext::ActiveEditorCanFocus() const
{
    return FHub->ActiveEditorCanFocus();
}

bool THubCommandContext::ActiveEditorFocused() const
{
    TCodeEditor *editor = FHub->GetActiveEditor();
    // Compares the two editors, because the focus may sit in a code editor other than the hub's
    // active one.
    return editor && FocusedCodeEditor() == editor;
}

bool THubCommandContext::HasActiveProject() const
{
    return FHub->HasActiveProject();
}

bool THubCommandContext::HasActiveProjectOrModule() const
{
    return FHub->HasActiveProjectOrModule();
}

bool THubCommandContext::HasActiveModule() const
{
    return FHub->GetActiveModule() != nullptr;
}

bool THubCommandContext::ActiveIsDocument() const
{
    TModule *m = FHub->GetActiveModule();
    return m && m != FHub->WelcomePage();
}

bool THubCommandContext::SomethingModified() const
{
    // A project's own changes count too: a file added to a project whose
    // files are all saved still needs Save All to reach the project file.
    if (TProjectManagerLink *projects = FHub->ProjectManager(); projects && projects->ProjectsModified())
        return true;
    // A new module counts even when nothing was typed into it, since it has no saved file yet. The
    // welcome page is passed over because it has nothing to save.
    for (TModule *m : tabModules(FHub))
        if (m != FHub->WelcomePage() && (m->IsModified() || m->FIsNew))
            return true;
    return false;
}

int THubCommandContext::EditorTabCount() const
{
    // Counts the tabs that hold a module, the welcome page's tab among them.
    return int(tabModules(FHub).size());
}

bool THubCommandContext::WelcomePageOpen() const
{
    return FHub->WelcomePage() != nullptr;
}

bool THubCommandContext::DebugOpenedModulesExist() const
{
    // Looks through the hub's whole module list, not just the tabs of the current edit window as
    // SomethingModified does.
    for (TModule *m : FHub->Modules())
        if (m->FOpenedWhileDebugging)
            return true;
    return false;
}

bool THubCommandContext::ActiveModuleOpenedWhileDebugging() const
{
    TModule *m = FHub->GetActiveModule();
    return m && m->FOpenedWhileDebugging;
}

bool THubCommandContext::ActiveModuleCanPrint() const
{
    TModule *m = FHub->GetActiveModule();
    return m && m->CanPrint();
}

bool THubCommandContext::ActiveIsSourceModule() const
{
    return activeSourceModule(FHub) != nullptr;
}

bool THubCommandContext::ActiveEditorReadOnly() const
{
    TCodeEditor *editor = FHub->GetActiveEditor();
    return editor && editor->isReadOnly();
}

int THubCommandContext::ActiveEditorTextFormat() const
{
    TCodeEditor *editor = FHub->GetActiveEditor();
    // The result is compared with the tags of the four file format commands, which write the same
    // TextCoding value. -1 stands for no editor or no lines.
    return editor && editor->GetLines() ? editor->GetLines()->TextCoding : -1;
}

bool THubCommandContext::ActiveEditorHasBookmarks() const
{
    TCodeEditor *editor = FHub->GetActiveEditor();
    if (!editor)
        return false;
    // Stops at the first bookmark found. The range 0 to 9 matches the numbers that BindHubCommands
    // binds and that ClearBookmarksCommand removes.
    for (int n = 0; n <= 9; ++n)
        if (editor->FindBookmark(TCodeEditor::BookmarkId(n)))
            return true;
    return false;
}

bool THubCommandContext::FocusedEditor() const
{
    return FocusedCodeEditor() != nullptr;
}

bool THubCommandContext::SearchBarFocused() const
{
    TEditWindowIntf *window = FHub->CurrentEditWindow();
    TSearchBarIntf *bar = window ? window->SearchBar() : nullptr;
    return bar && bar->HasSearchFocus();
}

void THubCommandContext::SearchBarSearchAgain()
{
    TEditWindowIntf *window = FHub->CurrentEditWindow();
    // Asks for the focus again instead of relying on an earlier SearchBarFocused, so a call that
    // comes after the focus has moved does nothing.
    if (TSearchBarIntf *bar = window ? window->SearchBar() : nullptr; bar && bar->HasSearchFocus())
        bar->SearchAgain();
}

bool THubCommandContext::FocusedEditorHasSelection() const
{
    TCodeEditor *editor = FocusedCodeEditor();
    return editor && editor->hasSelectedText();
}

bool THubCommandContext::FocusedEditorCanUndo() const
{
    TCodeEditor *editor = FocusedCodeEditor();
    return editor && editor->isUndoAvailable();
}

bool THubCommandContext::FocusedEditorCanRedo() const
{
    TCodeEditor *editor = FocusedCodeEditor();
    return editor && editor->isRedoAvailable();
}

bool THubCommandContext::FocusedEditorCanPaste() const
{
    TCodeEditor *editor = FocusedCodeEditor();
    // A read-only editor refuses the paste here, before the clipboard is looked at.
    return editor && !editor->isReadOnly() && TBasePersonality::ClipboardHasText();
}

void THubCommandContext::FocusedEditorDo(const QString &command)
{
    // Found anew at the moment of execution, because the focus can have moved since the command
    // was enabled.
    TCodeEditor *editor = FocusedCodeEditor();
    // Tested ahead of the null check below, so that it also works while the focus is outside the
    // code editors.
    if (command == QLatin1String("SearchIncrementalSearchCommand")) {
        // Incremental search works on the active editor.
        if (TCodeEditor *active = FHub->GetActiveEditor())
            active->StartIncrementalSearch();
        return;
    }
    if (!editor)
        return;
    // The names are those of the command table and must match exactly. A name that is not in this
    // chain falls through without effect.
    if (command == QLatin1String("EditUndoCommand"))
        editor->undo();
    else if (command == QLatin1String("EditRedoCommand"))
        editor->redo();
    else if (command == QLatin1String("EditCutCommand"))
        editor->cut();
    else if (command == QLatin1String("EditCopyCommand"))
        editor->copy();
    else if (command == QLatin1String("EditPasteCommand"))
        editor->paste();
    else if (command == QLatin1String("EditDeleteCommand"))
        editor->removeSelectedText();
    else if (command == QLatin1String("EditSelectAllCommand"))
        editor->selectAll(true);
    else if (command == QLatin1String("SearchFindCommand"))
        editor->ShowFind();
    else if (command == QLatin1String("SearchReplaceCommand"))
        editor->ShowReplace();
    else if (command == QLatin1String("SearchAgainCommand"))
        editor->FindNext(true);
    else if (command == QLatin1String("SearchGotoLineNumberCommand"))
        editor->GotoLineNumber();
}

bool THubCommandContext::IsDebugging() const
{
    // The debug session may be missing, which counts as not debugging.
    return FHub->DebugSession() && FHub->DebugSession()->IsDebugging();
}

bool THubCommandContext::IsRecordingMacro() const
{
    return FHub->IsRecordingMacro();
}

bool THubCommandContext::CanPlayMacro() const
{
    return FHub->CanPlayMacro();
}

void THubCommandContext::RegisterOptionsPage(const QString &path, const QMetaObject *frameClass)
{
    FHub->RegisterOptionsPage(path, frameClass);
}

void THubCommandContext::InitHelp()
{
    FHub->InitHelp();
}

bool THubCommandContext::HistoryCanGoBack() const
{
    return FHub->BrowseHistory().CanGoBack();
}

bool THubCommandContext::HistoryCanGoForward() const
{
    return FHub->BrowseHistory().CanGoForward();
}

int THubCommandContext::VisibleFloatingWindows() const
{
    // The main window is passed along for the count; without a menu host the count is made with
    // null in its place.
    return VisibleFloatingWindowCount(FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr);
}

void THubCommandContext::RefreshReopenMenu()
{
    // The hook is tested first because calling an empty function object would throw.
    if (FHub->RefreshReopenMenuHook())
        FHub->RefreshReopenMenuHook()();
}

// ---- TBasePersonalityHubLink ------------------------------------------------

TBasePersonalityHubLink::TBasePersonalityHubLink(TBasePersonality *personality, TIDEIntf *hub)
    : FPersonality(personality), FHub(hub)
{
    // The first Open dialog starts in the projects folder; later ones start where the last
    // successful choice was made.
    FOpenFolder = personality->GetDefaultProjectsDir();
}

void TBasePersonalityHubLink::SetupCodeEditor(TCodeEditor *editor)
{
    if (!editor)
        return;
    // Call this once for an editor: Qt cannot recognise a lambda connection as a duplicate, so a
    // second call would open the menu twice for one click. The popup is the connection's context
    // object, so the connection ends when the popup is destroyed.
    editor->SetKeyMapping(FPersonality->keymapping);
    TPopupActionBar *popup = FPersonality->editorPopup;
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, popup, [editor, popup](const QPoint &pos) {
        // The position arrives in the editor's own coordinates, while a popup menu needs screen
        // coordinates.
        popup->popup(editor->mapToGlobal(pos));
    });
}

// Turns a "description|masks|description|masks" list into Qt's form with ";;" between the entries.
// "Pages|*.php;*.inc" becomes "Pages (*.php *.inc)", and "All files (*.*)|*.*" becomes "All files
// (*.*)". The order of the entries is kept, which PrepareSaveDialog needs to pick one by its
// number.
QString DialogFilterFromPairs(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Steps by pairs; a last description without masks is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString masks = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already names its masks keeps them once.
        if (!description.contains(QLatin1Char('(')))
            description += QStringLiteral(" (%1)").arg(masks);
        else
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed()
                          + QStringLiteral(" (%1)").arg(masks);
        entries.append(description);
    }
    return entries.join(QStringLiteral(";;"));
}

// Gives the number, counted from 1, of the first filter entry found to name the file's extension,
// or current when there is no extension or no match. The comparison is case-sensitive, and of a
// name with several dots it uses the last suffix.
int SelectFilterForFile(const QString &filter, const QString &fileName, int current)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return current;
    const QString extension = QLatin1Char('.') + suffix;
    // The closing ")" or ";" belongs to the search so that ".ph" does not match inside ".php".
    // Descriptions that end in ")" are tried first, and the ";" form is the fallback for an
    // extension followed by further masks.
    qsizetype at = filter.indexOf(extension + QLatin1Char(')'));
    if (at < 0)
        at = filter.indexOf(extension + QLatin1Char(';'));
    if (at < 0)
        return current;
    // An entry takes two bars, so the bars before the match give its number. In "Text
    // (*.txt)|*.txt|Page (*.php)|*.php" the text ".php)" has two bars before it: 2 / 2 + 1 = 2. A
    // match in the mask half has one bar more, and the integer division drops it.
    return int(filter.left(at).count(QLatin1Char('|'))) / 2 + 1;
}

// Tries the proposal's own folder, then the active project's folder, then the last folder used,
// and at the end the default projects folder. An empty folder at one step leads on to the next.
QString TBasePersonalityHubLink::SaveDialogFolder(const QString &proposedName) const
{
    const QString folder = ExtractFileDir(proposedName);
    if (!folder.isEmpty() && folder != QLatin1String("."))
        return folder;
    // A bare name (a file never saved) goes to the active project's folder.
    TProjectManagerLink *projects = FHub->ProjectManager();
    if (projects && projects->HasActiveProject() && !projects->ActiveProjectInitialDir().isEmpty())
        return projects->ActiveProjectInitialDir();
    // The last folder is empty until some dialog or caller has set it.
    return FPersonality->FLastFolder.isEmpty() ? FPersonality->GetDefaultProjectsDir() : FPersonality->FLastFolder;
}

void TBasePersonalityHubLink::PrepareSaveDialog(QFileDialog &dialog, const QString &proposedName)
{
    const QFileInfo info(proposedName);
    const QString folder = SaveDialogFolder(proposedName);
    // Remembered before the dialog is shown, so it stays the last folder even when the user
    // cancels.
    FPersonality->SetLastFolder(folder);
    // The file kinds the editor knows, never the project kinds: a name the
    // IDE proposes keeps the module's own extension.
    const QString pairs = FHub->GetSyntaxManager() ? FHub->GetSyntaxManager()->GetFilter()
                                                   : QStringLiteral("All files (*.*)|*.*");
    // The title drops just the last extension: "a.b.php" gives "Save a.b As".
    dialog.setWindowTitle(QStringLiteral("Save %1 As").arg(info.completeBaseName()));
    dialog.setNameFilters(DialogFilterFromPairs(pairs).split(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added by the dialog when the user types a name without an extension.
    dialog.setDefaultSuffix(info.suffix());
    dialog.setDirectory(folder);
    // The entry that names the file's extension is chosen.
    const int entry = SelectFilterForFile(pairs, info.fileName(), 0);
    // SelectFilterForFile counts from 1 and the list from 0, so entry 2 is entries.at(1). A result
    // of 0 means no match and leaves the dialog's own first entry selected; the upper bound guards
    // the index.
    const QStringList entries = dialog.nameFilters();
    if (entry > 0 && entry <= entries.size())
        dialog.selectNameFilter(entries.at(entry - 1));
    // Choosing an entry gives the name the entry's first extension; the
    // proposal keeps its own.
    dialog.selectFile(info.fileName());
}

// Returns an empty string when the user cancels. The dialog is fully prepared, with folder, filter
// and name, before the hook sees it, so the hook can inspect or change what will be shown.
QString TBasePersonalityHubLink::AskSaveFileName(const QString &proposedName)
{
    QWidget *parent = FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
    QFileDialog dialog(parent);
    PrepareSaveDialog(dialog, proposedName);
    PrepareFileDialog(dialog);
    if (FSaveDialogShown)
        FSaveDialogShown(dialog);
    const QString chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                               ? dialog.selectedFiles().first()
                               : QString();
    // Replaces the folder that PrepareSaveDialog stored, now that the user has settled on a place.
    if (!chosen.isEmpty())
        FPersonality->SetLastFolder(QFileInfo(chosen).path());
    return chosen;
}

// The shared dialog for project and project group files, with the filter chosen by the caller. The
// proposal's folder becomes the last folder, but the folder the user picks is not stored here.
// Cancelling gives an empty string.
QString TBasePersonalityHubLink::askProjectKindFileName(const QString &proposedName, const QString &filter)
{
    const QFileInfo info(proposedName);
    QString folder = ExtractFileDir(proposedName);
    if (!folder.isEmpty())
        FPersonality->SetLastFolder(folder);
    else
        folder = FPersonality->FLastFolder.isEmpty() ? FPersonality->GetDefaultProjectsDir()
                                                     : FPersonality->FLastFolder;
    QWidget *parent = FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
    QFileDialog dialog(parent, QStringLiteral("Save %1 As").arg(info.completeBaseName()),
                       QDir(folder).filePath(info.fileName()), DialogFilterFromPairs(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(info.suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString TBasePersonalityHubLink::AskProjectFileName(const QString &proposedName)
{
    return askProjectKindFileName(proposedName, strsProductName
                                                    + QStringLiteral(" projects (*.phprj)|*.phprj|Any file (*.*)|*.*"));
}

QString TBasePersonalityHubLink::AskProjectGroupFileName(const QString &proposedName)
{
    return askProjectKindFileName(
        proposedName, strsProductName + QStringLiteral(" Project Groups (*.groupproj)|*.groupproj|Any file (*.*)|*.*"));
}

QStringList TBasePersonalityHubLink::AskOpenFileNames(const QString &title, const QString &filter)
{
    return AskOpenFileNamesIn(title, filter, QString());
}

// An empty folder means the remembered one. Several files can be chosen, and cancelling gives an
// empty list.
QStringList TBasePersonalityHubLink::AskOpenFileNamesIn(const QString &title, const QString &filter,
                                                        const QString &folder)
{
    QWidget *parent = FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr;
    QFileDialog dialog(parent, title, folder.isEmpty() ? FOpenFolder : folder, DialogFilterFromPairs(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    PrepareFileDialog(dialog);
    const QStringList chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    // A cancelled dialog leaves the remembered folder alone. All files come from one dialog, so
    // the first one's folder is taken for the next time.
    if (!chosen.isEmpty())
        FOpenFolder = QFileInfo(chosen.first()).path();
    return chosen;
}

void PrepareFileDialog(QFileDialog &dialog)
{
    // Qt's own dialog opens at its small size hint, and its size, type and
    // date columns then show "80....KiB"; a desktop's dialog sizes itself.
    QSize size = dialog.sizeHint().expandedTo(QSize(860, 540));
    // At most nine tenths of the screen's free area. With 800 x 600 available the limit is 720 x
    // 540, so the wished 860 x 540 becomes 720 x 540. The parent's screen is used when there is a
    // parent, so a second monitor gives its own limit.
    if (QScreen *screen = dialog.parentWidget() ? dialog.parentWidget()->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    dialog.resize(size);
    // Qt's own dialog names its detail list "treeView". Where no such child is found, the column
    // setup is skipped.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        // The last column would otherwise take the spare width, which is meant for column 0 with
        // the file names; the remaining columns fit their contents.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QString TBasePersonalityHubLink::ExecutionPointFile() const
{
    return FPersonality->FExecutionPointFile;
}

int TBasePersonalityHubLink::ExecutionPointLine() const
{
    return FPersonality->FExecutionPointLine;
}

void TBasePersonalityHubLink::ClearExecutionPoint()
{
    // File and line are reset together, so a reader does not find a line that belongs to no file.
    FPersonality->FExecutionPointFile.clear();
    FPersonality->FExecutionPointLine = 0;
}

void TBasePersonalityHubLink::StopRunning()
{
    // Runs the handler attached to the Stop command itself, so stopping from the hub takes the
    // same path as the menu. Without the action or a handler nothing happens.
    if (TAction *stop = FPersonality->Action(QStringLiteral("RunStopCommand")); stop && stop->OnExecute)
        stop->OnExecute(stop);
}

void TBasePersonalityHubLink::SetAboutCaption(const QString &caption)
{
    if (TAction *about = FPersonality->Action(QStringLiteral("HelpAboutCommand")))
        about->SetCaption(caption);
}

// The leading "::" reaches the free function, whose name this method hides inside the class.
void TBasePersonalityHubLink::BuildNewMenu()
{
    ::BuildNewMenu(FPersonality, FHub);
}

bool THubCommandContext::ProjectManagerCommandEnabled(const QString &name) const
{
    return ProjectManagerCommandEnabledNow(name);
}

// ---- TBaseCodeEditorServices ------------------------------------------------

TBaseCodeEditorServices::TBaseCodeEditorServices(TBasePersonality *personality, TIDEIntf *hub)
    : FPersonality(personality), FHub(hub)
{
}

QMenu *TBaseCodeEditorServices::BreakpointsMenu()
{
    return FPersonality->pmBreakpoints;
}

bool TBaseCodeEditorServices::MacroRecording()
{
    return FHub->IsRecordingMacro();
}

// Null until ShowReplaceDialog has been called for the first time, so callers must allow for that.
TReplaceDialog *TBaseCodeEditorServices::ReplaceDialog() const
{
    return FReplaceDialog;
}

void TBaseCodeEditorServices::ShowReplaceDialog(TCodeEditor *editor)
{
    // Made at first use and then reused for whichever editor asks. The main window, when there is
    // one, becomes its parent and so its owner.
    if (!FReplaceDialog)
        FReplaceDialog = new TReplaceDialog(FHub->MenuHost() ? FHub->MenuHost()->Window() : nullptr);
    FReplaceDialog->Execute(editor);
}

// ---- Commands ----------------------------------------------------------------

void BindHubCommands(TBasePersonality *p, TIDEIntf *hub)
{
    // Wraps the work so that a failure inside it ends in the guard and not in Qt's event loop. The
    // name is copied into a QString and the work into the closure, so neither has to outlive this
    // call.
    auto on = [p](const char *name, std::function<void(TAction *)> work) {
        p->SetCommandHandler(QString::fromLatin1(name), [work](TAction *a) { guarded([&] { work(a); }); });
    };
    // The save commands call this first, so that an edit still open in the project tree is
    // finished before files are written.
    auto endTreeEdit = [hub] {
        if (hub->ProjectManager())
            hub->ProjectManager()->EndTreeEdit();
    };

    // ---- File
    auto openFiles = [hub](const QString &initialName) {
        // Shared by Open and by Open File at Cursor. The latter passes the name it could not find,
        // which the dialog then proposes.
        TBasePersonalityLink *link = hub->BasePersonality();
        if (!link)
            return;
        // The hub may hold a link of another class, since CreateBasePersonality leaves a link that
        // is already set. The start folder can be steered just for this class.
        auto *ownLink = dynamic_cast<TBasePersonalityHubLink *>(link);
        if (ownLink) {
            if (TSourceModule *m = activeSourceModule(hub); m && !m->FFileName.isEmpty())
                ownLink->FOpenFolder = QFileInfo(m->FFileName).path();
            // The start path now ends in a file name: folder "/site" and name "inc/a.php" give
            // "/site/inc/a.php". QFileDialog takes that as a folder with a proposed name. A
            // successful choice sets FOpenFolder back to a plain folder.
            if (!initialName.isEmpty())
                ownLink->FOpenFolder = QDir(ownLink->FOpenFolder).filePath(initialName);
        }
        const QStringList names = link->AskOpenFileNames(QStringLiteral("Open"), hub->GetOpenDialogFilter());
        if (names.isEmpty())
            return;
        TProjectManagerLink *pm = hub->ProjectManager();
        if (pm)
            pm->BeginUpdate();
        // Closes the update on each way out, the early return for projects and an exception
        // included. Otherwise the project manager would stay in its update state.
        struct EndUpdate
        {
            TProjectManagerLink *pm;
            ~EndUpdate()
            {
                if (pm)
                    pm->EndUpdate();
            }
        } end{pm};
        // One project file among the names is enough to send the whole choice this way. When
        // CloseAllBeforeOpeningProjects answers no, none of the names is opened.
        if (hub->ContainsProjectFile(names)) {
            if (hub->CloseAllBeforeOpeningProjects(names))
                for (const QString &name : names)
                    hub->OpenFile(name, true);
            return;
        }
        // The file chosen last comes to the front, also when it was open
        // already (its tab is then not the last one); when it could not be
        // opened, the last one that could.
        TModule *chosen = nullptr;
        for (const QString &name : names)
            if (TModule *module = hub->OpenFile(name, true))
                chosen = module;
        // Opening one file can change the module list, so the pointer is looked up there before
        // use. The lookup compares addresses and does not touch the module.
        if (chosen && hub->Modules().contains(chosen))
            hub->ActivateModule(chosen);
        else
            hub->ActivateLastModule();
    };
    on("FileOpenCommand", [openFiles](TAction *) { openFiles(QString()); });
    on("FileOpenProjectCommand", [hub](TAction *) { hub->OpenProjectGroupDialog(); });
    on("FileOpenFileAtCursorCommand", [hub, openFiles](TAction *) {
        TCodeEditor *editor = hub->GetActiveEditor();
        if (!editor)
            return;
        const QPoint caret = editor->CaretPos();
        // On an empty line there can be no file name, so the command ends without a dialog.
        if (editor->text(caret.y()).trimmed().isEmpty())
            return;
        const QString name = editor->GetFileNameAtPos(caret);
        if (name.isEmpty())
            return;
        // Tried in order, and the first path that is an existing file wins: the active source
        // file's folder, then the two places under the install root. An absolute name passes
        // through QDir::filePath unchanged.
        QStringList candidates;
        if (TSourceModule *m = activeSourceModule(hub))
            candidates << QFileInfo(m->FFileName).dir().filePath(name);
        candidates << GetInstallRoot() + QLatin1Char('/') + name
                   << GetInstallRoot() + QStringLiteral("/vorn/") + name;
        for (const QString &path : candidates) {
            if (QFileInfo(path).isFile()) {
                if (TModule *module = hub->OpenFile(path, true))
                    hub->ActivateModule(module);
                // An existing file ends the search even when it could not be opened; the dialog
                // below is for names that were found nowhere.
                return;
            }
        }
        openFiles(name);
    });
    on("FileSaveCommand", [hub, endTreeEdit](TAction *) {
        endTreeEdit();
        if (TModule *m = hub->GetActiveModule())
            m->Save();
    });
    on("FileSaveAsCommand", [hub](TAction *) {
        if (TModule *m = hub->GetActiveModule())
            m->SaveAs();
    });
    on("FileSaveAllCommand", [hub, endTreeEdit](TAction *) {
        endTreeEdit();
        hub->SaveAll();
    });
    on("FileCloseCommand", [hub](TAction *) { hub->CloseActiveModule(); });
    on("FileClosePageCommand", [hub](TAction *) { hub->CloseActiveModule(); });
    on("FileCloseAllCommand", [hub](TAction *) { hub->CloseAll(); });
    on("CloseAllOtherPagesCommand", [hub](TAction *) {
        if (TModule *m = hub->GetActiveModule())
            hub->CloseAllOther(m);
    });
    on("CloseAllPagesOpenedWhileDebuggingCommand", [hub](TAction *) { hub->CloseModulesOpenedWhileDebugging(); });
    // The command shows and is checked while the module has the mark, so executing it can simply
    // clear the mark. A module without the mark is no longer closed with the pages opened by the
    // debugger.
    on("OpenedWhileDebuggingCommand", [hub](TAction *) {
        if (TModule *m = hub->GetActiveModule()) {
            m->FOpenedWhileDebugging = false;
            m->RepaintTab();
        }
    });
    on("FilePrintCommand", [hub](TAction *) {
        if (TModule *m = hub->GetActiveModule())
            m->Print();
    });
    on("ReadOnlyCommand", [hub](TAction *) {
        TSourceModule *m = activeSourceModule(hub);
        if (m && m->FEditor) {
            m->FEditor->setReadOnly(!m->FEditor->isReadOnly());
            // The editor services must be registered by the time this runs; CreateBasePersonality
            // does that after the handlers are bound.
            m->FEditor->UpdateStatusBar(CodeEditorServices()->StatusBar());
        }
    });
    // One handler serves all four formats, because the action's tag is the TextCoding value
    // itself. ActiveEditorTextFormat reads it back for the check mark, so the tags in the command
    // table must agree with the coding values.
    for (const char *name : {"FileFormatBigEndianUCS2Command", "FileFormatLittleEndianUCS2Command",
                             "FileFormatUTF8Command", "FileFormatAnsiCommand"})
        on(name, [hub](TAction *a) {
            if (TCodeEditor *editor = hub->GetActiveEditor())
                editor->GetLines()->TextCoding = a->Tag();
        });

    // ---- Project
    on("ProjectAddtoProjectCommand", [hub](TAction *) {
        if (TProjectManagerLink *pm = hub->ProjectManager())
            if (QObject *project = pm->ActiveProjectObject())
                hub->AddFilesToProject(project);
    });

    // Run > Parameters... and Project > Options...: the project's Debugger
    // page.
    for (const char *name : {"RunParametersCommand", "ProjectOptionsCommand"})
        on(name, [hub, p](TAction *) {
            TProjectManagerLink *pm = hub->ProjectManager();
            // A project set in FOptionsProject goes before the active one, so the dialog can be
            // opened for a project that is not active. The project manager is needed in both
            // cases, for the file name in the title.
            QObject *project = p->FOptionsProject;
            if (!project && pm)
                project = pm->ActiveProjectObject();
            if (!project || !pm)
                return;
            hub->ShowOptionsDialog(strsDebugger, false, QStringLiteral("Project"), QString(),
                                   FormatHubText(QStringLiteral("Project Options for %s"),
                                                 {ExtractFileName(pm->ProjectFileName(project))}));
        });

    // ---- Edit
    auto convertCase = [hub](bool upper) {
        // Works on the active editor whether or not it has the focus; without a selection nothing
        // is changed.
        TCodeEditor *editor = hub->GetActiveEditor();
        if (editor && editor->hasSelectedText())
            editor->replaceSelectedText(plainCase(editor->selectedText(), upper));
    };
    on("EditToUpperCaseCommand", [convertCase](TAction *) { convertCase(true); });
    on("EditToLowerCaseCommand", [convertCase](TAction *) { convertCase(false); });
    // Decides line by line: a line that begins with the comment mark, blanks aside, loses it, and
    // another line gets it at column 0. With "//", the line "  //a" becomes "  a" and "b" becomes
    // "//b". A selection that mixes both kinds therefore has each line switched, and blank lines
    // get the mark too.
    on("ToggleCommentCommand", [hub](TAction *) {
        TCodeEditor *editor = hub->GetActiveEditor();
        TSyntaxAnalyzer *analyzer = editor ? editor->GetSyntaxAnalyzer() : nullptr;
        // An empty mark must stop here, because startsWith accepts it for any text and every line
        // would count as commented.
        if (!analyzer || analyzer->LineComment.isEmpty())
            return;
        const QString comment = analyzer->LineComment;
        int fromLine, fromIndex, toLine, toIndex;
        // Read before the loop, since setSelection below replaces the user's selection. The edits
        // stay within their lines, so the line numbers remain valid to the end.
        editor->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        // A negative line means there is no selection; the caret's line is then the whole range.
        if (fromLine < 0) {
            int index;
            editor->getCursorPosition(&fromLine, &index);
            toLine = fromLine;
        }
        // Groups the edits so that one Undo takes back the whole toggle.
        editor->beginUndoAction();
        for (int line = fromLine; line <= toLine; ++line) {
            QString text = editor->text(line);
            QString body = text;
            while (body.endsWith(QLatin1Char('\n')) || body.endsWith(QLatin1Char('\r')))
                body.chop(1);
            const int at = body.indexOf(comment);
            if (body.trimmed().startsWith(comment)) {
                // The mark starts at index at, not at 0, so the indentation in front of it is
                // kept.
                editor->setSelection(line, at, line, at + int(comment.size()));
                editor->removeSelectedText();
            } else {
                editor->insertAt(comment, line, 0);
            }
        }
        editor->endUndoAction();
    });

    // ---- Bookmarks
    auto toggleBookmark = [hub](int n) {
        if (TCodeEditor *editor = hub->GetActiveEditor()) {
            const QPoint caret = editor->CaretPos();
            editor->ToggleBookmark(n, caret.x(), caret.y());
        }
    };
    auto gotoBookmark = [hub](int n) {
        TCodeEditor *editor = hub->GetActiveEditor();
        if (!editor)
            return;
        if (TMemoBookmark *mark = editor->FindBookmark(TCodeEditor::BookmarkId(n))) {
            // The bookmark holds a position in the text, which has to be converted into a caret
            // place before the caret can move there.
            editor->SetCaretPos(editor->StrPosToCaretPos(mark->Position()));
            editor->ScrollCaretIntoView();
        }
    };
    // Each number has two toggling and two jumping actions. The handlers read the number from the
    // action's tag and not from the loop, so the tag in the command table must be the bookmark's
    // number.
    for (int n = 0; n <= 9; ++n) {
        p->SetCommandHandler(QStringLiteral("ToggleBookmark%1Command").arg(n),
                             [toggleBookmark](TAction *a) { toggleBookmark(a->Tag()); });
        p->SetCommandHandler(QStringLiteral("Bookmark91_%1").arg(n),
                             [toggleBookmark](TAction *a) { toggleBookmark(a->Tag()); });
        p->SetCommandHandler(QStringLiteral("GotoBookmark%1Command").arg(n),
                             [gotoBookmark](TAction *a) { gotoBookmark(a->Tag()); });
        p->SetCommandHandler(QStringLiteral("Bookmark92_%1").arg(n),
                             [gotoBookmark](TAction *a) { gotoBookmark(a->Tag()); });
    }
    on("ClearBookmarksCommand", [hub](TAction *) {
        if (TCodeEditor *editor = hub->GetActiveEditor())
            for (int n = 0; n <= 9; ++n)
                editor->RemoveBookmark(TCodeEditor::BookmarkId(n));
    });

    // ---- Macros: while recording, Shift+Ctrl+R reaches only Stop.
    const QKeySequence recordKey(QStringLiteral("Ctrl+Shift+R"));
    // Both actions must be in the command table, as they are used without a null check. Clearing
    // removes all their secondary shortcuts and switching on adds back just recordKey, so another
    // secondary shortcut on them would not survive a recording.
    auto setRecordKey = [p, recordKey](bool on) {
        for (const char *name : {"MacroRecordCommand", "MacroRecordCommandFake"}) {
            TAction *a = p->Action(QString::fromLatin1(name));
            if (on)
                a->AddSecondaryShortCut(recordKey);
            else
                a->ClearSecondaryShortCuts();
        }
    };
    for (const char *name : {"MacroRecordCommand", "MacroRecordCommandFake"})
        on(name, [hub, setRecordKey](TAction *) {
            hub->StartMacroRecording();
            // The key is given up once the recording has really begun. If the start had no effect,
            // Record keeps its key and can be tried again.
            if (hub->IsRecordingMacro())
                setRecordKey(false);
        });
    for (const char *name : {"MacroStopCommand", "MacroStopCommandFake"})
        on(name, [hub, setRecordKey](TAction *) {
            hub->StopMacroRecording();
            setRecordKey(true);
        });
    for (const char *name : {"MacroPlayCommand", "MacroPlayCommandFake"})
        on(name, [hub](TAction *) { hub->PlayMacro(); });

    // ---- Breakpoints of the active source file: Toggle Breakpoint at the
    // caret; Enabled (and its hidden twin) on the mark whose menu is open,
    // else at the caret.
    on("BreakpointToggleCommand", [hub](TAction *) {
        TSourceModule *m = activeSourceModule(hub);
        if (m && m->FEditor) {
            TBreakpointArgs args;
            args.FileName = m->GetFileName();
            args.Line = m->FEditor->CaretPos().y() + 1;
            m->AddBreakpoint(args);
        }
    });
    for (const char *name : {"BreakpointEnabledCommand", "BreakpointEnabledCommandFake"})
        on(name, [hub, p](TAction *) {
            TSourceModule *m = activeSourceModule(hub);
            TCodeEditor *editor = hub->GetActiveEditor();
            if (m && editor)
                if (TBreakpoint *b = BreakpointManager().FindBreakpoint(m->GetFileName(),
                                                                        p->BreakpointCommandLine(editor)))
                    b->SetEnabled(!b->Enabled());
            // Cleared after the line has been asked for, and also when no breakpoint was found. If
            // it stayed set, a later use by shortcut could still be taken for one from the gutter
            // menu.
            p->FGutterPopup = false;
        });

    // ---- View
    on("ViewWelcomePageCommand", [hub](TAction *) { hub->ShowWelcomePage(); });
    // Help Insight for the word at the caret: the editor's own hint at the
    // caret's place.
    on("ViewHelpInsightCommand", [hub](TAction *) {
        if (TCodeEditor *editor = hub->GetActiveEditor())
            editor->ShowHintAtCaret();
    });

    // ---- Help: context help (F1) by what has the focus, and the About box.
    on("HelpSearchContext", [hub, p](TAction *) {
        TCodeEditor *editor = hub->GetActiveEditor();
        if (editor && editor->hasFocus()) {
            if (p->ContextHelp.Editor)
                p->ContextHelp.Editor(editor);
            // A focused editor ends the search for help even when no editor help is attached, so
            // the designer's help does not answer for it.
            return;
        }
        // A window with a page of its own (the "HelpTopic" property of the
        // focused control or one of its parents) shows that page.
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (const QString topic = w->property("HelpTopic").toString(); !topic.isEmpty()) {
                // The nearest topic decides. If its page cannot be shown, the parents' topics are
                // not tried and the designer's help gets its turn.
                if (ShowHelpTopic(topic))
                    return;
                break;
            }
        if (p->ContextHelp.Designer)
            p->ContextHelp.Designer(QApplication::focusWidget());
    });
    on("HelpAboutCommand", [hub](TAction *) {
        TAboutDlg dialog(hub, hub->MainForm() ? hub->MainForm()->Window() : nullptr);
        dialog.exec();
    });

    // ---- The Options dialog
    const QString ide = QStringLiteral("IDE");
    on("ToolsOptionsCommand", [hub, p, ide](TAction *) {
        // The page comes from FLastOptionsPage at the time of the click, while the three commands
        // below go to a fixed page.
        hub->ShowOptionsDialog(p->FLastOptionsPage, false, ide, QString(), QString());
    });
    on("PropertiesCommand", [hub, ide](TAction *) {
        hub->ShowOptionsDialog(strsEditorOptions, false, ide, QString(), QString());
    });
    on("SetupBrowsersCommand", [hub, ide](TAction *) {
        hub->ShowOptionsDialog(strsBrowsers, false, ide, QString(), QString());
    });
    on("FileReopenCustomizeCommand", [hub, ide](TAction *) {
        hub->ShowOptionsDialog(strsReopenMenu, true, ide, QString(), QStringLiteral("Reopen Menu Properties"));
    });
}

TBasePersonality *CreateBasePersonality(TIDEIntf *hub, QObject *owner)
{
    auto context = std::make_unique<THubCommandContext>(hub);
    // Taken before the move below. Moving the unique_ptr does not move the object, so the pointer
    // the personality received stays valid once it owns the context.
    THubCommandContext *ctx = context.get();
    auto *personality = new TBasePersonality(hub, ctx, owner);
    personality->AdoptContext(std::move(context));
    StartupTimes::Phase(QStringLiteral("base personality: commands, menus and tool bars"));

    // Plain text: the first syntax, so the default for unknown files.
    TSyntaxAnalyzer nosyntax(QStringLiteral("no syntax"));
    // Gives Toggle Comment a mark in plain text files as well; with an empty one the command would
    // do nothing there.
    nosyntax.LineComment = QStringLiteral("//");
    nosyntax.AddStandardStyles();
    hub->RegisterSyntax(nosyntax, ModuleClass<TSourceModule>());

    BindHubCommands(personality, hub);
    // Made ahead of BindRunCommands, which is handed the pointer.
    personality->LocalServer = new TLocalServer(hub, personality);
    BindRunCommands(personality, hub, personality->LocalServer);

    // Help Insight hints are HTML pages in every code editor and beside
    // every completion list.
    RegisterHTMLHintWindows();

    // The tool windows in their default layout, and the commands over them,
    // the reopen lists, the history and the desktops.
    if (hub->MenuHost())
        CreateToolWindows(hub->MenuHost()->Window());
    // The tool windows above need a menu host, but their commands are bound with or without one.
    BindToolWindowCommands(personality, hub);
    BindNewMenuCommands(personality, hub);
    BindFindInFiles(personality, hub);
    RegisterHistoryFrame();
    StartupTimes::Phase(QStringLiteral("base personality: tool windows"));

    // The editor tab strip's context menu.
    if (TEditWindowIntf *window = hub->MainEditWindow())
        if (QWidget *strip = window->Window()->findChild<QWidget *>(QStringLiteral("TabSet"))) {
            // The strip is found by its object name, so without a "TabSet" widget there is no tab
            // menu. As in SetupCodeEditor, the popup is the connection's context object.
            TPopupActionBar *popup = personality->pmIDETabset;
            strip->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(strip, &QWidget::customContextMenuRequested, popup,
                             [strip, popup](const QPoint &pos) { popup->popup(strip->mapToGlobal(pos)); });
        }

    std::shared_ptr<TBasePersonalityHubLink> link;
    // A link that the hub already has is left in place. The pointer link then stays null, and the
    // clean-up below tests for that.
    if (!hub->BasePersonality()) {
        link = std::make_shared<TBasePersonalityHubLink>(personality, hub);
        hub->SetBasePersonality(link.get());
    }
    auto services = std::make_shared<TBaseCodeEditorServices>(personality, hub);
    // Stored as a raw pointer, so the shared_ptr has to live on after this function; the closure
    // below sees to that.
    SetCodeEditorServices(services.get());
    // The IDE's help pages (the dialogs' Help buttons, the product help) in
    // the help browser.
    SetHelpTopicViewer(
        [hub](const QString &fileName) { hub->ShowHelpBrowser(QUrl::fromLocalFile(fileName).toString()); });
    // Capturing link and services by value keeps both alive until the personality drops this
    // function. They are withdrawn just when they are still the registered ones, so that a
    // successor's link or services are not cleared by mistake. The help viewer and the history
    // frame are taken back without such a test.
    personality->OnDestroy = [hub, link, services] {
        SetHelpTopicViewer({});
        if (link && hub->BasePersonality() == link.get())
            hub->SetBasePersonality(nullptr);
        if (CodeEditorServices() == services.get())
            SetCodeEditorServices(nullptr);
        UnregisterHistoryFrame();
    };
    return personality;
}
