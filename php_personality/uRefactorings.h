#pragma once
// TRefactorings: the content of the "Refactorings" tool window, which lists
// the refactorings the user asked to preview (renames with "View references
// before refactoring", and the other queued refactorings): per refactoring
// its description, the files it touches and each edit. From here the user
// applies a refactoring, removes it or jumps to the line of an edit.
//
// The window owns nothing: the pending refactorings are the PHP
// personality's list (queue order), which QueueRefactoring fills; the tree
// is rebuilt from it by RefreshTree. Applying goes through the
// personality's edit application, which refuses stale edits, edits of
// deleted files and results that do not parse, and says why.
//
// Ctrl+R, Del and Ctrl+Z (Undo/Redo: an applied refactoring undone in all
// its files at once while they are as it left them, an undone one applied
// again) act only while the window has the focus; elsewhere they are the
// editor's keys.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEditorOpList;
class TElementInfo;

using TPendingRefactorings = std::vector<std::unique_ptr<TEditorOpList>>;

class TRefactorings : public QWidget
{
    Q_OBJECT
public:
    explicit TRefactorings(TPendingRefactorings *pending, QWidget *parent = nullptr);
    ~TRefactorings() override;

    // Applies a refactoring's edits and saves; false with a message shown
    // when nothing was applied.
    std::function<bool(TEditorOpList &list)> OnApply;
    // Puts back what an applied refactoring changed, in all its files at
    // once; false with a message shown when nothing was undone.
    std::function<bool(TEditorOpList &list)> OnUndo;
    // Opens a file at a zero-based line and highlights it.
    std::function<void(const QString &fileName, int line)> OnJump;

    QTreeWidget *vtRefactorings;
    QToolBar *ToolBar;
    QMenu *pmActions;
    QAction *ApplyRefactoringCommand;
    QAction *UndoRefactoringCommand;
    QAction *RemoveRefactoringCommand;
    QAction *RemoveAllRefactoringsCommand;

    // Sets the list's file groups and description (kind: 0 rename, 1 change
    // parameters, 2 extract superclass, 3 extract interface, 4 push members
    // down, 5 pull members up).
    void AddRefactoring(int kind, TEditorOpList &list, const QString &newText, const QString &oldTextOrName,
                        TElementInfo *element);
    void RefreshTree();
    TEditorOpList *GetSelectedRefactoring() const;
    // Also what the hub's close-all runs.
    Q_INVOKABLE void RemoveAll();
    // Every node's text, depth first, empty texts skipped.
    void GetTreeText(QStringList &list) const;
    bool ConfirmDiscard();
    // Selects the last refactoring (the newest).
    void SelectLast();

    void ApplyRefactoringCommandExecute();
    // Undoes the selected applied refactoring, or applies an undone one
    // again.
    void UndoRefactoringCommandExecute();
    void RemoveRefactoringCommandExecute();
    void RemoveAllRefactoringsCommandExecute();
    void UpdateActions();
    void vtRefactoringsDblClick();
    // Puts the tool window's "Stay on Top" and "Dockable" into pmActions
    // below a separator (nothing while the window is not in a tool window).
    void AddDockCommands();

    // The text of an edit node.
    static QString EditText(int kind, const QString &text, const QString &oldText, const QString &newText);

private:
    // Rebuilds the tree with the same refactoring selected.
    void RefreshKeepingSelection();
    TPendingRefactorings *FPending;
};
