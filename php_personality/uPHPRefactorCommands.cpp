/*
 * Connects the personality's Refactor actions to the refactoring engine and carries the engine's
 * edits into editors and files. An update handler loads the active PHP editor into the engine, or
 * just looks at its element or selection, to decide whether its action is enabled. An execute
 * handler asks the engine for an edit list, which is applied at once or put in the Refactorings
 * window. That window calls back into the same apply and undo methods, so both routes end in
 * SaveTouchedFiles. The engine, the pending lists and the remembered text revisions are shared by
 * the commands, so code that loads the engine must respect the serial check in LoadActive.
 */
#include "php_personality/uPHPRefactorCommands.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uEditorOps.h"
#include "editor/uRefactoring.h"
#include "language/uCodeInsight.h"
#include "language/uElementInfo.h"
#include "language/uPHPFileIncluder.h"
#include "php_personality/uPHPCodeInsight.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uRefactorings.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

// The personality is also the QObject parent, so it deletes this object at the latest when it goes
// itself; FPersonality is a plain pointer that owns nothing.
TPHPRefactorCommands::TPHPRefactorCommands(TPHPPersonality *personality)
    : QObject(personality)
    , FPersonality(personality)
{
}

// Defined here and not in the header because the unique_ptr members need the full types of the
// engine and the edit lists to delete them, and the header only declares those names.
TPHPRefactorCommands::~TPHPRefactorCommands() = default;

// Builds the engine on first use and returns the same one afterwards. The file includer and code
// insight are read from the personality only at that moment, so both have to be in place before
// the first call, which may already come from an idle update.
TRefactoring *TPHPRefactorCommands::Refactoring()
{
    if (!FRefactoring) {
        FRefactoring = std::make_unique<TRefactoring>();
        FRefactoring->SetFileIncluder(FPersonality->FFileIncluder.get());
        // With another kind of code insight the cast gives null and the engine gets none.
        // LoadActive then returns false and the update handlers keep their actions disabled.
        if (auto *insight = dynamic_cast<TPHPCodeInsight *>(FPersonality->FCodeInsight.get()))
            FRefactoring->SetCodeInsight(insight->Engine());
        FRefactoring->SetDialogs(FDialogs);
    }
    return FRefactoring.get();
}

// Works before and after the engine exists: the pointer is kept for Refactoring() to hand over at
// creation, and an engine already built gets it directly. The object is not owned here.
void TPHPRefactorCommands::SetDialogs(TRefactoringDialogs *dialogs)
{
    FDialogs = dialogs;
    if (FRefactoring)
        FRefactoring->SetDialogs(dialogs);
}

void TPHPRefactorCommands::Bind()
{
    // Ties one named action to an execute and an update method. The lambdas capture this object,
    // so it must live as long as the actions can fire.
    auto bind = [this](const char *name, void (TPHPRefactorCommands::*execute)(TAction *),
                       void (TPHPRefactorCommands::*update)(TAction *)) {
        TAction *a = FPersonality->Action(QString::fromLatin1(name));
        // A name the personality has no action for is skipped, and the other commands are still
        // bound.
        if (!a)
            return;
        a->OnExecute = [this, execute](TAction *action) { (this->*execute)(action); };
        a->OnUpdate = [this, update](TAction *action) { (this->*update)(action); };
        // A command with work takes its keys wherever the focus is, the
        // code editor included.
        a->SetShortCutScope(TAction::TShortCutScope::Live);
    };
    bind("RefactorRenameCommand", &TPHPRefactorCommands::RefactorRenameCommandExecute,
         &TPHPRefactorCommands::RefactorRenameCommandUpdate);
    bind("RefactorDeclareFieldCommand", &TPHPRefactorCommands::RefactorDeclareFieldCommandExecute,
         &TPHPRefactorCommands::RefactorDeclareFieldCommandUpdate);
    bind("RefactorExtractMethodCommand", &TPHPRefactorCommands::RefactorExtractMethodCommandExecute,
         &TPHPRefactorCommands::RefactorExtractMethodCommandUpdate);
    bind("RefactorExtractInterfaceCommand", &TPHPRefactorCommands::RefactorExtractInterfaceCommandExecute,
         &TPHPRefactorCommands::RefactorExtractInterfaceCommandUpdate);
    bind("RefactorExtractSuperclassCommand", &TPHPRefactorCommands::RefactorExtractSuperclassCommandExecute,
         &TPHPRefactorCommands::RefactorExtractSuperclassCommandUpdate);
    bind("RefactorPullMembersUpCommand", &TPHPRefactorCommands::RefactorPullMembersUpCommandExecute,
         &TPHPRefactorCommands::RefactorPullMembersUpCommandUpdate);
    bind("RefactorPushMembersDownCommand", &TPHPRefactorCommands::RefactorPushMembersDownCommandExecute,
         &TPHPRefactorCommands::RefactorPushMembersDownCommandUpdate);
    bind("RefactorChangeParamsCommand", &TPHPRefactorCommands::RefactorChangeParamsCommandExecute,
         &TPHPRefactorCommands::RefactorChangeParamsCommandUpdate);
}

TCodeEditor *TPHPRefactorCommands::ActiveEditor(QString *fileName) const
{
    TIDEIntf *hub = FPersonality->Hub();
    // qobject_cast gives null for a null pointer as well as for a module of another class, so a
    // missing hub, no active module and a non-PHP module all end in the same return. fileName is
    // then left as the caller set it.
    auto *module = qobject_cast<TPHPSourceModule *>(hub ? hub->GetActiveModule() : nullptr);
    if (!module || !module->FEditor)
        return nullptr;
    if (fileName)
        *fileName = module->GetFileName();
    return module->FEditor;
}

// Brings the engine up to date with the active editor and returns the caret, both values counted
// as CaretPos counts them. The execute handlers call it before asking for edits, since the engine
// works on the source it holds and not on the editor. On false, line and col are unchanged.
bool TPHPRefactorCommands::LoadActive(int &line, int &col)
{
    QString fileName;
    TCodeEditor *editor = ActiveEditor(&fileName);
    TRefactoring *engine = Refactoring();
    if (!editor || !engine->CodeInsight())
        return false;
    const QPoint caret = editor->CaretPos();
    line = caret.y();
    col = caret.x();
    // The places a refactoring lists are named relative to the file's
    // project (or else the active one).
    TProjectManagerIntf &projects = ProjectManagerIntf();
    TProject *project = projects.findProjectForFile(fileName);
    if (!project)
        project = projects.ActiveProject();
    // Set on each call, ahead of the early return below, because the active project can change
    // while the text and the file stay the same.
    engine->SetProjectFolder(project ? project->ProjectFolder() : QString());
    // Idle updates ask again and again: the text of an unchanged editor
    // that the engine still holds is not read again.
    if (FLoadedRevision == editor->TextRevision() && FLoadedSerial == engine->SourceSerial() &&
        engine->FileName() == fileName)
        return true;
    engine->SetFileName(fileName);
    engine->SetSource(editor->GetLines()->ToStringList());
    FLoadedRevision = editor->TextRevision();
    // Read after SetSource, so that it stands for the text just loaded.
    FLoadedSerial = engine->SourceSerial();
    return true;
}

// The editor must not be null; callers test it, or an element found through it, first. While the
// revision stays the same, repeated idle updates get the stored answer: with revision 12 checked,
// the next call at 12 parses nothing, and an edit that moves it to 13 causes one new parse.
bool TPHPRefactorCommands::HasSyntaxErrors(TCodeEditor *editor)
{
    // One check per text revision of the editor.
    if (editor->TextRevision() != FCheckedRevision) {
        FCheckedRevision = editor->TextRevision();
        FCheckedErrors = TRefactoring::HasSyntaxErrors(editor->GetLines()->ToStringList(), false);
    }
    return FCheckedErrors;
}

void TPHPRefactorCommands::RefactorRenameCommandUpdate(TAction *action)
{
    // The plain caption comes first, so that a disabled action does not go on showing the name of
    // the element the caret was on before.
    action->SetCaption(tr("&Rename..."));
    QString fileName;
    TCodeEditor *editor = ActiveEditor(&fileName);
    TElementInfo *element = editor ? FPersonality->ElementAtCursor() : nullptr;
    // The order matters: the element is tested before its type is read, and the syntax check comes
    // last because it may parse the whole text and needs an editor, which a non-null element
    // implies.
    const bool enabled = element && Refactoring()->CodeInsight() && TRefactoring::IsRenameKind(element->elementType) &&
                         !HasSyntaxErrors(editor);
    action->setEnabled(enabled);
    if (!enabled)
        return;
    QString kind;
    switch (element->elementType) {
    case etFunction: kind = tr("function"); break;
    case etClass: kind = tr("class"); break;
    case etClassFunction: kind = tr("method"); break;
    case etClassField: kind = tr("field"); break;
    case etGlobalVar: kind = tr("global"); break;
    case etLocalVar: kind = tr("variable"); break;
    case etParameter: kind = tr("parameter"); break;
    default: return;
    }
    // With the caret on a method save, this gives: Rename method "save"... The two-argument arg()
    // fills both places in one pass, so a percent sign in the name is not taken for a place
    // marker.
    action->SetCaption(tr("&Rename %1 \"%2\"...").arg(kind, element->display));
}

// The engine fills newName and viewReferences. With viewReferences set, nothing is changed yet and
// the list waits in the window; otherwise the edits are applied straight away.
void TPHPRefactorCommands::RefactorRenameCommandExecute(TAction *)
{
    int line = 0;
    int col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    QString newName;
    bool viewReferences = true;
    std::unique_ptr<TEditorOpList> ops = Refactoring()->Rename(element, newName, viewReferences);
    if (!ops)
        return;
    if (viewReferences) {
        QueueRefactoring(0, std::move(ops), QString(), newName, element);
        return;
    }
    // Taken before the edits are applied, to compare with the files that were changed.
    QString active;
    ActiveEditor(&active);
    if (!ApplyRefactoring(*ops))
        return;
    // A rename that changed other files than the active one stays in the
    // Refactorings window, applied, so that it can be undone there in one
    // step; the active editor's own undo covers the rest.
    const bool elsewhere = std::any_of(ops->AppliedFiles.begin(), ops->AppliedFiles.end(),
                                       [&](const TEditorOpList::TAppliedFile &f) { return f.FileName != active; });
    if (elsewhere) {
        // The plain pointer is taken before the move empties ops. It stays valid when the vector
        // grows, because the vector moves only the unique_ptrs and not the lists they own.
        TEditorOpList *added = ops.get();
        FPendingRefactorings.push_back(std::move(ops));
        TRefactorings *window = RefactoringsWindow();
        window->AddRefactoring(0, *added, QString(), newName, element);
        window->RefreshTree();
    }
}

// Unlike Rename, this needs no element: the engine judges the caret position and the expression
// under it, so the editor has to be loaded on idle updates too.
void TPHPRefactorCommands::RefactorDeclareFieldCommandUpdate(TAction *action)
{
    QString fileName;
    TCodeEditor *editor = ActiveEditor(&fileName);
    int line = 0;
    int col = 0;
    if (!editor || !LoadActive(line, col) || HasSyntaxErrors(editor)) {
        action->setEnabled(false);
        return;
    }
    const QString expression = editor->GetIdentifierAtPos(editor->CaretPos(), false).trimmed();
    action->setEnabled(Refactoring()->CanDeclareField(line, col, expression));
}

void TPHPRefactorCommands::RefactorDeclareFieldCommandExecute(TAction *action)
{
    TCodeEditor *editor = ActiveEditor(nullptr);
    int line = 0;
    int col = 0;
    if (!editor || !LoadActive(line, col))
        return;
    const QString expression = editor->GetIdentifierAtPos(editor->CaretPos(), false).trimmed();
    std::unique_ptr<TEditorOpList> ops = Refactoring()->DeclareField(line, col, expression);
    if (ops)
        ApplyRefactoring(*ops);
    // The action is switched off at once and stays so until the next update handler call judges
    // the new text.
    action->setEnabled(false);
}

// Shared by the commands that apply at once and by the window's OnApply. Saving comes only after
// the engine accepted the list, since SaveTouchedFiles reads the touched files that the engine
// holds from its last run.
bool TPHPRefactorCommands::ApplyRefactoring(TEditorOpList &list)
{
    const TApplyResult result = Refactoring()->ApplyEditOps(list);
    if (!result.Ok) {
        MessageDlg(result.Message, mtWarning, mbOK);
        return false;
    }
    SaveTouchedFiles();
    return true;
}

bool TPHPRefactorCommands::UndoRefactoring(TEditorOpList &list)
{
    const TApplyResult result = Refactoring()->UndoEditOps(list);
    if (!result.Ok) {
        MessageDlg(result.Message, mtWarning, mbOK);
        return false;
    }
    SaveTouchedFiles();
    return true;
}

void TPHPRefactorCommands::SaveTouchedFiles()
{
    TRefactoring *engine = Refactoring();
    TIDEIntf *hub = FPersonality->Hub();
    // TouchedFiles and TouchedLines run in parallel, so the index that names a file also picks its
    // new lines.
    for (int i = 0; i < engine->TouchedFiles.size(); ++i) {
        const QString file = engine->TouchedFiles.at(i);
        if (engine->TouchedEditorFiles.contains(file)) {
            // The new text is already in the editor, so the module is only marked modified and its
            // tab redrawn. Nothing goes to disk here; that is left to the user's save.
            if (auto *module = qobject_cast<TSourceModule *>(hub ? hub->OpenFile(file, false) : nullptr)) {
                module->SetTextModified(true);
                module->RepaintTab();
            }
            continue;
        }
        // A file no editor holds gets its local-history copy first, as a
        // save makes one: the refactoring's change can always be taken back.
        if (hub)
            hub->BackupFile(file);
        QString error;
        // A failed write is reported and the loop goes on, so one locked file does not keep the
        // others from being written.
        if (!WriteClosedFile(file, engine->TouchedLines.at(i), &error))
            MessageDlg(error, mtError, mbOK);
    }
}

bool TPHPRefactorCommands::WriteClosedFile(const QString &file, const QStringList &lines, QString *error)
{
    // The old bytes are read before anything is written, because line ends, final break and coding
    // are all taken from them.
    QFile in(file);
    QByteArray old;
    if (in.open(QIODevice::ReadOnly))
        old = in.readAll();
    in.close();
    // One CR LF anywhere makes the whole file CR LF. Old bytes "x\r\ny\r\n" with the new lines a
    // and b give "a\r\nb\r\n"; had the old file ended without a break, the last one would be left
    // off.
    const QString eol = old.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = lines.join(eol);
    if (old.endsWith('\n'))
        text += eol;
    // The file is written in the coding it was read in: UTF-8 with its
    // ".bom" marker or when its bytes were UTF-8, else the legacy Western
    // code page. Characters that code page cannot hold are not turned into
    // "?": the file becomes UTF-8 and gets the marker.
    const QString marker = TextCoding::BomFileName(file);
    // Plain ASCII is valid UTF-8 too, so such a file takes the UTF-8 path. A lone byte E9 (é in
    // the Western code page) followed by a letter is not valid, so that file is encoded back to
    // the code page unless the new text holds something like an arrow.
    bool utf8 = QFileInfo::exists(marker) || TextCoding::IsValidUtf8(old);
    QByteArray bytes;
    if (!utf8) {
        bool lossless = true;
        bytes = TextCoding::EncodeAnsi(text, ANSI_CHARSET, &lossless);
        if (!lossless) {
            utf8 = true;
            QFile m(marker);
            if (m.open(QIODevice::WriteOnly))
                m.close();
        }
    }
    if (utf8)
        bytes = text.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed open
    // or a short write skips the commit, and the old file stays as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        if (error)
            *error = tr("The file %1 could not be written.").arg(file);
        return false;
    }
    return true;
}

// Creates the window on first use. FWindow is a QPointer, so if the window is destroyed from
// outside it turns null and the next call builds a new one over the same pending list.
TRefactorings *TPHPRefactorCommands::RefactoringsWindow()
{
    if (!FWindow) {
        QDockWidget *dock = TIDEIntf::ToolWindow(QStringLiteral("Refactorings"));
        FWindow = new TRefactorings(&FPendingRefactorings, dock);
        FWindow->OnApply = [this](TEditorOpList &list) { return ApplyRefactoring(list); };
        FWindow->OnUndo = [this](TEditorOpList &list) { return UndoRefactoring(list); };
        FWindow->OnJump = [this](const QString &fileName, int line) {
            TIDEIntf *hub = FPersonality->Hub();
            TModule *module = hub ? hub->OpenFile(fileName, true) : nullptr;
            if (!module)
                return;
            // The code view is brought forward before the active editor is asked for. The line is
            // used as a caret row unchanged, so it counts from 0, with the caret in the first
            // column.
            hub->ActivateModule(module);
            hub->SetActiveViewIndex(0);
            if (TCodeEditor *editor = hub->GetActiveEditor()) {
                editor->SetCaretPos(QPoint(0, line));
                editor->HighlightLine(editor->CaretPosToStrPos(QPoint(0, line)));
            }
        };
        if (dock)
            dock->setWidget(FWindow);
    }
    return FWindow;
}

void TPHPRefactorCommands::ShowRefactoringsWindow()
{
    // The window is fetched first so that the dock already holds it when it is shown. SelectLast
    // follows RefreshTree because it has to choose from the rebuilt tree.
    TRefactorings *window = RefactoringsWindow();
    if (QDockWidget *dock = TIDEIntf::ToolWindow(QStringLiteral("Refactorings")))
        ShowToolWindow(dock, false);
    window->RefreshTree();
    window->SelectLast();
}

// Takes over the list, which stays in FPendingRefactorings while the window works with a reference
// to it. The kinds passed in are 0 rename, 1 change parameters, 2 extract superclass, 3 extract
// interface, 4 push members down and 5 pull members up.
void TPHPRefactorCommands::QueueRefactoring(int kind, std::unique_ptr<TEditorOpList> list, const QString &newText,
                                            const QString &oldTextOrName, TElementInfo *element)
{
    TEditorOpList *added = list.get();
    FPendingRefactorings.push_back(std::move(list));
    TRefactorings *window = RefactoringsWindow();
    window->AddRefactoring(kind, *added, newText, oldTextOrName, element);
    window->RefreshTree();
    ShowRefactoringsWindow();
}

// ---- Extract Method, class restructuring and parameter changes --------------------------------

TElementInfo *TPHPRefactorCommands::CheckedElement(int &line, int &col)
{
    QString fileName;
    TCodeEditor *editor = ActiveEditor(&fileName);
    TElementInfo *element = editor ? FPersonality->ElementAtCursor() : nullptr;
    if (!element || !LoadActive(line, col) || HasSyntaxErrors(editor))
        return nullptr;
    return element;
}

void TPHPRefactorCommands::QueueOrExplain(int kind, std::unique_ptr<TEditorOpList> ops, const QString &newText,
                                          const QString &oldText, TElementInfo *element)
{
    if (ops) {
        QueueRefactoring(kind, std::move(ops), newText, oldText, element);
        return;
    }
    // The refusal belongs to the engine's latest request, so no other request may come between
    // that one and this call. With neither edits nor a reason, the command ends without a message.
    const QString why = Refactoring()->LastRefusal();
    if (!why.isEmpty())
        MessageDlg(why, mtWarning, mbOK);
}

// Looks only at the selection and at whether code insight is there. The text is not loaded or
// parsed here; whether the selected lines can be extracted is decided on execution.
void TPHPRefactorCommands::RefactorExtractMethodCommandUpdate(TAction *action)
{
    TCodeEditor *editor = ActiveEditor(nullptr);
    bool selected = false;
    if (editor) {
        const auto selection = editor->GetSelectionRect();
        selected = selection.first != selection.second;
    }
    action->setEnabled(selected && Refactoring()->CodeInsight());
}

void TPHPRefactorCommands::RefactorExtractMethodCommandExecute(TAction *)
{
    TCodeEditor *editor = ActiveEditor(nullptr);
    int line = 0;
    int col = 0;
    // The caret is not used further on; the call is needed to load the editor's text into the
    // engine.
    if (!editor || !LoadActive(line, col))
        return;
    const auto selection = editor->GetSelectionRect();
    if (selection.first == selection.second)
        return;
    QStringList functionLines;
    // Positions go in as line before column, start before end, the reverse of QPoint's x and y.
    std::unique_ptr<TEditorOpList> ops =
        Refactoring()->ExtractMethod(selection.first.y(), selection.first.x(), selection.second.y(),
                                     selection.second.x(), 4, functionLines);
    // A null list and an empty one both count as no result. The refusal is shown only in that
    // case, since ApplyRefactoring reports its own failure.
    if (ops && ops->Count() > 0)
        ApplyRefactoring(*ops);
    else if (!Refactoring()->LastRefusal().isEmpty())
        MessageDlg(Refactoring()->LastRefusal(), mtWarning, mbOK);
}

void TPHPRefactorCommands::RefactorExtractInterfaceCommandUpdate(TAction *action)
{
    int line = 0, col = 0;
    TElementInfo *element = CheckedElement(line, col);
    action->setEnabled(element && Refactoring()->CanExtractInterface(element, line, col, false));
}

void TPHPRefactorCommands::RefactorExtractInterfaceCommandExecute(TAction *)
{
    int line = 0, col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    QueueOrExplain(3, Refactoring()->ExtractInterface(element, line, 4, col), QString(), QString(), element);
}

void TPHPRefactorCommands::RefactorExtractSuperclassCommandUpdate(TAction *action)
{
    int line = 0, col = 0;
    TElementInfo *element = CheckedElement(line, col);
    action->setEnabled(element && Refactoring()->CanExtractSuperclass(element, line, col, false));
}

void TPHPRefactorCommands::RefactorExtractSuperclassCommandExecute(TAction *)
{
    int line = 0, col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    QueueOrExplain(2, Refactoring()->ExtractSuperclass(element, line, 4, col), QString(), QString(), element);
}

void TPHPRefactorCommands::RefactorPullMembersUpCommandUpdate(TAction *action)
{
    int line = 0, col = 0;
    TElementInfo *element = CheckedElement(line, col);
    action->setEnabled(element && Refactoring()->CanPullMembersUp(element, line, col, false));
}

void TPHPRefactorCommands::RefactorPullMembersUpCommandExecute(TAction *)
{
    int line = 0, col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    // The same engine method serves both directions: true pulls up, and Push Members Down passes
    // false.
    QueueOrExplain(5, Refactoring()->PullPushMembers(element, line, true, 4, col), QString(), QString(), element);
}

void TPHPRefactorCommands::RefactorPushMembersDownCommandUpdate(TAction *action)
{
    int line = 0, col = 0;
    TElementInfo *element = CheckedElement(line, col);
    action->setEnabled(element && Refactoring()->CanPushMembersDown(element, line, col, false));
}

void TPHPRefactorCommands::RefactorPushMembersDownCommandExecute(TAction *)
{
    int line = 0, col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    QueueOrExplain(4, Refactoring()->PullPushMembers(element, line, false, 4, col), QString(), QString(), element);
}

void TPHPRefactorCommands::RefactorChangeParamsCommandUpdate(TAction *action)
{
    int line = 0, col = 0;
    TElementInfo *element = CheckedElement(line, col);
    action->setEnabled(element && Refactoring()->CanChangeParams(element, line, col, false));
}

void TPHPRefactorCommands::RefactorChangeParamsCommandExecute(TAction *)
{
    int line = 0, col = 0;
    TElementInfo *element = FPersonality->ElementAtCursor();
    if (!element || !LoadActive(line, col))
        return;
    QString newText, oldText;
    // The engine call comes first because it fills newText and oldText, which are then queued with
    // the edits for the window.
    std::unique_ptr<TEditorOpList> ops = Refactoring()->ChangeParams(element, line, newText, oldText, col);
    QueueOrExplain(1, std::move(ops), newText, oldText, element);
}

// Loads the engine itself instead of through LoadActive, as it needs neither the caret nor code
// insight.
bool TPHPRefactorCommands::AddRequireOnce(const QString &includeFile)
{
    QString fileName;
    TCodeEditor *editor = ActiveEditor(&fileName);
    if (!editor || includeFile.isEmpty())
        return false;
    // A file never saved has no folder to be relative to.
    QString written = includeFile;
    if (QFileInfo(fileName).isAbsolute())
        written = QDir(QFileInfo(fileName).absolutePath()).relativeFilePath(includeFile);
    written = QDir::fromNativeSeparators(written);
    TRefactoring *engine = Refactoring();
    engine->SetFileName(fileName);
    engine->SetSource(editor->GetLines()->ToStringList());
    std::unique_ptr<TEditorOpList> ops = engine->AddRequireOnce(written);
    // The tests run left to right, so a null or empty list is never applied.
    return ops && ops->Count() > 0 && ApplyRefactoring(*ops);
}
