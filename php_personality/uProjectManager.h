#pragma once
// The Project Manager tool window: the open project group as a tree (the
// group, its projects, their folders and files, each PHP page's form file
// below its unit), and the commands to activate, add, remove, save and
// rename projects and files, set the main script, open files and add whole
// folders.
//
// The window has no model of its own: it is the model's view
// (TProjectView) and builds its tree again from the model whenever the
// model's update lock returns to zero. Expansion state lives in the model
// (expanded, expandedfiles), so it survives every rebuild; the selection
// does not.
//
// Views: 0 nested folders, 1 one level of folders, 2 plain list (project
// order). Several nodes may be selected, siblings only. A node is renamed
// in place (the group, a project, a file); the rename runs once the editor
// has closed.

#include "php_personality/uProjectManagement.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QPointer>
#include <QTreeWidget>

#include <functional>

class QMainWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class TAction;
class TActionList;
class TImageList;
class TLanguageTexts;
class TProjectManagerWrapper;

enum TProjectItemKind { pikGroup = 0, pikProject = 1, pikFolder = 2, pikFile = 3, pikAdditionalFile = 4 };

// What a tree node stands for.
struct TProjectItemData
{
    TProjectItemKind Kind = pikGroup;
    // For a folder node: the view list that holds the folder's entry.
    const TTagStringList *List = nullptr;
    // The folder's entry in that list (folder nodes).
    int ListIndex = -1;
    TProject *Project = nullptr;
    // For a file node: the file's position in the project's files; -1 for
    // the node's own position among its siblings (list view).
    int Index = -1;
    // The full path the node stands for.
    QString FileName;
};

class TProjectNode : public QTreeWidgetItem
{
public:
    explicit TProjectNode(const TProjectItemData &data) : Data(data) {}
    TProjectItemData Data;
};

class TProjectManager : public TToolWindow, public TProjectView
{
    Q_OBJECT
public:
    explicit TProjectManager(QWidget *owner = nullptr);
    ~TProjectManager() override;

    // ---- Controls
    QToolBar *ToolBar = nullptr;
    QTreeWidget *vtProjectManager = nullptr;
    QStatusBar *StatusBar = nullptr;
    TActionList *actions = nullptr;
    TImageList *images = nullptr;
    TImageList *imProjectManager = nullptr;
    QMenu *pmProjects = nullptr;
    QMenu *pmViews = nullptr;
    QMenu *pmContextProjects = nullptr;
    QMenu *pmContextProjectGroups = nullptr;
    QMenu *pmContextUnits = nullptr;
    QMenu *pmContextExternals = nullptr;
    QMenu *pmDefault = nullptr;
    QMenu *PopupMenu = nullptr;
    QMenu *pmAddNew = nullptr;
    QAction *Addfoldertoproject1 = nullptr;
    QAction *TextLabels1 = nullptr;
    TLanguageTexts *lang = nullptr;

    // ---- State
    int FUpdateCount = 0;
    // 0 nested, 1 flat, 2 list.
    int FViewMode = 0;
    TProjectManagerWrapper *FWrapper = nullptr;

    TAction *Action(const QString &name) const;

    // ---- TProjectView
    void BeginUpdate() override;
    void EndUpdate() override;
    void RepaintTree() override;
    void ResetTree() override;
    void EndTreeEdit() override;

    // ---- Operations
    void RefreshTree();
    void SetViewMode(int mode);
    // Hands the selected node to the object inspector's narrow interface.
    void ShowInInspector();
    void FocusContent() override;

    // The nodes, for the window's commands (and the tests).
    TProjectNode *GroupNode() const;
    TProjectNode *ProjectNode(const TProject *project) const;
    // The first node, in tree order, that stands for the file.
    TProjectNode *FileNode(const QString &fileName) const;
    QList<TProjectNode *> SelectedNodes() const;
    TProjectNode *FirstNode() const;
    // Selects exactly these nodes, the first focused.
    void SelectNodes(const QList<TProjectNode *> &nodes);
    // The file of a node's project that a file node stands for.
    static int FileIndexOf(const TProjectNode *node);
    // Whether the node is drawn bold (the active project, the main script).
    bool IsBold(const TProjectNode *node) const;
    // A file of the project that is neither on disk nor open in the IDE (a
    // new file that is open has not been saved yet; that is no fault). Such
    // a node is drawn greyed and struck through, its tooltip saying why.
    static bool IsMissing(const TProjectNode *node);
    QMenu *PopupMenuFor(const TProjectNode *node) const;

    // The in-place rename of a node with the typed text; false when it was
    // refused (the message was shown).
    bool RenameNode(TProjectNode *node, const QString &text);
    void DoubleClickNode(TProjectNode *node);
    // The text the status bar shows for the first selected node.
    QString StatusText() const;

    // A new project when the New gallery is absent: the gallery's blank
    // project, added to the open group and made active.
    void NewBlankProject();

    // The inspector hook (the object inspector sets it when it exists).
    static void SetInspectorHook(std::function<void(TProjectManagerWrapper *wrapper)> hook);

private:
    void createImages();
    void createActions();
    void createMenus();
    void buildChildren(TProjectNode *parent, TProject *project, const TTagStringList *list);
    TProjectNode *addFileNode(TProjectNode *parent, TProject *project, int index, const QString &fileName);
    void decorate(TProjectNode *node);
    void repaintNodes(QTreeWidgetItem *item);
    void selectionChanged();
    void nodeExpanded(QTreeWidgetItem *item, bool expanded);
    void activateProject(TProject *project);
    // Runs a command with the project active while the group does not tell
    // the rest of the IDE; the previous project comes back afterwards.
    void withProjectActive(TProject *project, const std::function<void()> &work);
    void removeSelectedFiles();
    void addFolder();

    bool FBuilding = false;
};

// The Project Manager window (null when it does not exist).
TProjectManager *ProjectManager();
// Makes the main window's "ProjectManager" tool window this window.
void RegisterProjectManager();
// The PHP personality's tool windows alone: the Project Manager at the top
// of the right side, the Refactorings window in the bottom panel.
void RegisterProjectManagerWindows();
