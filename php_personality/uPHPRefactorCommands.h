#pragma once
// The Refactor commands of the PHP personality and what they share: the
// refactoring engine (TRefactoring), the pending refactorings (queue
// order) and the Refactorings tool window that shows them.
//
// Rename (Ctrl+Shift+E) and Declare Field (Ctrl+Shift+D) work on the active
// PHP editor, and so does Extract Method (Ctrl+Shift+M, on the selection);
// Extract Interface, Extract Superclass, Pull Members Up, Push Members
// Down and Change Parameters (Ctrl+Shift+X) are queued in the
// Refactorings window. Their update handlers run on every idle update;
// the syntax check they need is remembered per text revision of the
// editor, so an unchanged editor is neither read nor checked again.
//
// Applying edits (at once or from the window) goes through the engine's
// ApplyEditOps, which refuses stale edits, deleted files and results that
// do not parse and says why; the files that are not open are then written
// (keeping their line ends and final line break) after a local-history
// copy of each, the open ones are changed in their editors and marked
// modified. An applied refactoring is undone the same way, in all its
// files at once (UndoEditOps), from the Refactorings window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TAction;
class TCodeEditor;
class TEditorOpList;
class TElementInfo;
class TPHPPersonality;
class TRefactoring;
class TRefactorings;
class TRefactoringDialogs;

class TPHPRefactorCommands : public QObject
{
    Q_OBJECT
public:
    explicit TPHPRefactorCommands(TPHPPersonality *personality);
    ~TPHPRefactorCommands() override;

    // Binds the Refactor commands' handlers.
    void Bind();
    TRefactoring *Refactoring();
    std::vector<std::unique_ptr<TEditorOpList>> FPendingRefactorings;

    void RefactorRenameCommandExecute(TAction *action);
    void RefactorRenameCommandUpdate(TAction *action);
    void RefactorDeclareFieldCommandExecute(TAction *action);
    void RefactorDeclareFieldCommandUpdate(TAction *action);

    // Extract Method (applied at once) and the class restructurings and
    // parameter changes (queued in the Refactorings window).
    void RefactorExtractMethodCommandExecute(TAction *action);
    void RefactorExtractMethodCommandUpdate(TAction *action);
    void RefactorExtractInterfaceCommandExecute(TAction *action);
    void RefactorExtractInterfaceCommandUpdate(TAction *action);
    void RefactorExtractSuperclassCommandExecute(TAction *action);
    void RefactorExtractSuperclassCommandUpdate(TAction *action);
    void RefactorPullMembersUpCommandExecute(TAction *action);
    void RefactorPullMembersUpCommandUpdate(TAction *action);
    void RefactorPushMembersDownCommandExecute(TAction *action);
    void RefactorPushMembersDownCommandUpdate(TAction *action);
    void RefactorChangeParamsCommandExecute(TAction *action);
    void RefactorChangeParamsCommandUpdate(TAction *action);

    // Puts a refactoring in the Refactorings window and shows it.
    void QueueRefactoring(int kind, std::unique_ptr<TEditorOpList> list, const QString &newText,
                          const QString &oldTextOrName, TElementInfo *element);
    // Applies the edits and saves the files; false (after a message) when
    // nothing was applied.
    bool ApplyRefactoring(TEditorOpList &list);
    // Puts back what an applied refactoring changed, in every file at once,
    // when none of them changed since; false (after a message) otherwise.
    bool UndoRefactoring(TEditorOpList &list);
    // Writes the lines of a file no editor holds, keeping its line ends,
    // its final line break and its coding (see the source); false with a
    // message when it cannot be written.
    static bool WriteClosedFile(const QString &file, const QStringList &lines, QString *error = nullptr);
    TRefactorings *RefactoringsWindow();
    void ShowRefactoringsWindow();
    // Who answers the refactorings' questions (tests; null: the dialogs).
    void SetDialogs(TRefactoringDialogs *dialogs);
    // A require_once of includeFile in the active PHP editor, written as the
    // path relative to the editor's file with "/" separators, below the
    // file's includes; applied at once. False when there is no active PHP
    // editor, the file is included already or nothing could be applied.
    bool AddRequireOnce(const QString &includeFile);

private:
    // After an application or an undo: marks the changed editors modified
    // and writes the other files, each after its local-history copy.
    void SaveTouchedFiles();
    // The active PHP editor with its file, or null.
    TCodeEditor *ActiveEditor(QString *fileName) const;
    // Loads the active editor into the engine; false when there is none or
    // code insight is not the IDE's own.
    bool LoadActive(int &line, int &col);
    bool HasSyntaxErrors(TCodeEditor *editor);
    // The element under the caret of a loaded, error-free active editor,
    // with the caret; null when the element-based commands have nothing.
    TElementInfo *CheckedElement(int &line, int &col);
    // Queues a restructuring's result, or says why there is none.
    void QueueOrExplain(int kind, std::unique_ptr<TEditorOpList> ops, const QString &newText,
                        const QString &oldText, TElementInfo *element);

    TPHPPersonality *FPersonality;
    std::unique_ptr<TRefactoring> FRefactoring;
    QPointer<TRefactorings> FWindow;
    TRefactoringDialogs *FDialogs = nullptr;
    quint64 FCheckedRevision = 0;
    bool FCheckedErrors = false;
    quint64 FLoadedRevision = 0;
    quint64 FLoadedSerial = 0;
};
