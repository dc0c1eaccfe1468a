#pragma once
// The base personality over the hub: the answers its enabling rules get from
// the hub and the code editors, the work of the commands whose hub
// operations exist, the hub's link to the personality and the personality's
// part of the code editor's services.
//
// Commands whose work another part of the IDE brings (tool windows, the
// debugger, the Options dialog, the About box, IDE Insight, find in files,
// the project manager's commands ...) stay without handler here and hence
// disabled; that part gives them their handler when it exists.

#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uHubEditorServices.h"
#include "shell/hub/uHubLinks.h"

#include <QPointer>
#include <memory>

class TCodeEditor;
class QFileDialog;
class TIDEIntf;
class TReplaceDialog;

class THubCommandContext : public TBaseCommandContext
{
public:
    explicit THubCommandContext(TIDEIntf *hub);
    bool ProjectManagerCommandEnabled(const QString &name) const override;

    bool HasActiveEditor() const override;
    bool ActiveEditorCanFocus() const override;
    bool ActiveEditorFocused() const override;
    bool HasActiveProject() const override;
    bool HasActiveProjectOrModule() const override;
    bool HasActiveModule() const override;
    bool ActiveIsDocument() const override;
    bool SomethingModified() const override;
    int EditorTabCount() const override;
    bool WelcomePageOpen() const override;
    bool DebugOpenedModulesExist() const override;
    bool ActiveModuleOpenedWhileDebugging() const override;
    bool ActiveModuleCanPrint() const override;
    bool ActiveIsSourceModule() const override;
    bool ActiveEditorReadOnly() const override;
    int ActiveEditorTextFormat() const override;
    bool ActiveEditorHasBookmarks() const override;
    bool HistoryCanGoBack() const override;
    bool HistoryCanGoForward() const override;
    int VisibleFloatingWindows() const override;
    bool FocusedEditor() const override;
    bool FocusedEditorHasSelection() const override;
    bool FocusedEditorCanUndo() const override;
    bool FocusedEditorCanRedo() const override;
    bool FocusedEditorCanPaste() const override;
    void FocusedEditorDo(const QString &command) override;
    bool SearchBarFocused() const override;
    void SearchBarSearchAgain() override;
    bool IsDebugging() const override;
    bool IsRecordingMacro() const override;
    bool CanPlayMacro() const override;
    void RegisterOptionsPage(const QString &path, const QMetaObject *frameClass) override;
    void InitHelp() override;
    void RefreshReopenMenu() override;

    // The code editor that has the focus (null when the focus is elsewhere).
    static TCodeEditor *FocusedCodeEditor();

private:
    TIDEIntf *FHub;
};

// What the hub asks of the base personality.
class TBasePersonalityHubLink : public TBasePersonalityLink
{
public:
    TBasePersonalityHubLink(TBasePersonality *personality, TIDEIntf *hub);

    // The editor popup menu on every code editor the hub creates.
    void SetupCodeEditor(TCodeEditor *editor) override;
    QString AskSaveFileName(const QString &proposedName) override;
    QString AskProjectFileName(const QString &proposedName) override;
    QString AskProjectGroupFileName(const QString &proposedName) override;
    QStringList AskOpenFileNames(const QString &title, const QString &filter) override;
    QStringList AskOpenFileNamesIn(const QString &title, const QString &filter, const QString &folder) override;
    QString ExecutionPointFile() const override;
    int ExecutionPointLine() const override;
    void ClearExecutionPoint() override;
    // No debug session exists before the debugger does.
    // Runs Program Reset when the debugger gave it its work.
    void StopRunning() override;
    void SetAboutCaption(const QString &caption) override;
    void BuildNewMenu() override;

    // The folder the open dialog starts in.
    QString FOpenFolder;
    // The Save As dialog of a source file as it opens: its folder (the
    // name's own, for a bare name the active project's, else the folder
    // last saved into, else the default projects folder), the editor's file
    // kinds with the entry of the name's extension chosen, and the name.
    void PrepareSaveDialog(QFileDialog &dialog, const QString &proposedName);
    QString SaveDialogFolder(const QString &proposedName) const;
    // Called with the Save As dialog just before it runs (tests answer it).
    std::function<void(QFileDialog &dialog)> FSaveDialogShown;

private:
    // A Save As dialog of a project kind: titled with the name, starting in
    // its folder, one filter.
    QString askProjectKindFileName(const QString &proposedName, const QString &filter);

    TBasePersonality *FPersonality;
    TIDEIntf *FHub;
};

// The code editor's services with the base personality's part: the
// breakpoint marks' menu and the macro recording state.
class TBaseCodeEditorServices : public THubCodeEditorServices
{
public:
    explicit TBaseCodeEditorServices(TBasePersonality *personality, TIDEIntf *hub);
    QMenu *BreakpointsMenu() override;
    bool MacroRecording() override;
    // The shared Replace dialog for the editor.
    void ShowReplaceDialog(TCodeEditor *editor) override;
    TReplaceDialog *ReplaceDialog() const;

private:
    QPointer<TReplaceDialog> FReplaceDialog;
    TBasePersonality *FPersonality;
    TIDEIntf *FHub;
};

// The entry of a "description|masks|..." filter that names the file's
// extension (1 for the first pair): the first entry where the extension
// stands before ")", else before ";" (case-sensitive). A name without
// extension, or an extension the filter does not name, keeps current.
int SelectFilterForFile(const QString &filter, const QString &fileName, int current);

// Converts a filter of "description|masks|description|masks" pairs into
// Qt's ";;"-separated "description (masks)" form.
QString DialogFilterFromPairs(const QString &filter);

// Gives a file dialog of Qt's own (not the desktop's) a size its columns fit
// in: at least 860 x 540 pixels where the screen allows, the name column
// taking what the size, type and date columns leave.
void PrepareFileDialog(QFileDialog &dialog);

// Creates the base personality on the hub: its commands, menus and tool
// bars, the plain-text syntax registered for source modules, the work of
// the commands whose hub operations exist, the hub's link to it (unless the
// hub has one) and its part of the code editor's services.
TBasePersonality *CreateBasePersonality(TIDEIntf *hub, QObject *owner = nullptr);

// Gives the commands whose hub operations exist their execute handlers.
void BindHubCommands(TBasePersonality *personality, TIDEIntf *hub);
