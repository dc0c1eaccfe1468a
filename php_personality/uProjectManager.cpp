/*
 * Shows the open project group as a tree in a dockable window and turns tree gestures, menus and
 * tool buttons into calls on the model. RefreshTree builds nodes anew from the group's projects,
 * while repaintNodes and decorate only update standing nodes. A command runs inside the wrapper
 * made in createActions, which holds the update lock and catches failures, so node pointers taken
 * before the command are dead after it. Expansion flows back into the model through nodeExpanded,
 * and the selection goes to the inspector hook. FUpdateCount and FBuilding decide when a rebuild
 * or a write back may happen.
 */
#include "php_personality/uProjectManager.h"

#include "php_personality/uAddFolder.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectCommands.h"
#include "php_personality/uProjectManagerProperties.h"
#include "platform/ImageList.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/menus/ActionBands.h"
#include "services/Translations.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uFailureGuard.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMetaProperty>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The one window the free functions here work with. The constructor sets it and the destructor
// clears it, so it is null before creation and after destruction, and its users have to test it.
TProjectManager *GWindow = nullptr;

// Kept as a function-local static so that a hook can be set before any window exists and survives
// the window being destroyed and made again. Until SetInspectorHook is called the function is
// empty, which ShowInInspector tests.
std::function<void(TProjectManagerWrapper *)> &inspectorHook()
{
    static std::function<void(TProjectManagerWrapper *)> hook;
    return hook;
}

// The window's own texts (keys of its form, apart from the IDE's).
TLanguageTexts *windowTexts()
{
    return GWindow ? GWindow->lang : nullptr;
}

// Looks the key up in the window's own texts and falls back to the English given by the caller,
// both when there is no window and when the lookup gives an empty text.
QString windowText(const char *key, const char *english)
{
    const QString text = windowTexts() ? windowTexts()->GetText(QString::fromLatin1(key)) : QString();
    return text.isEmpty() ? QString::fromUtf8(english) : text;
}

QString noGroupText()
{
    return windowText("IDS_6", "<No Project Group>");
}

// Runs a command's work; failures reach the user as error boxes, a silent
// abort ends it quietly.
void guarded(const std::function<void()> &work)
{
    RunGuarded(work);
}

// Compares the pointer with the open group's list and never dereferences it, so it may be asked
// about a project that has already been freed. Code that keeps a project pointer across a dialog,
// a timer or a command asks here before using it.
bool projectAlive(const TProject *project)
{
    const TProjectGroup *group = ProjectManagerIntf().projectgroup;
    return project && group && group->projects.contains(const_cast<TProject *>(project));
}

// The tree, with a way to end an in-place edit from outside.
class TProjectTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // A running in-place edit ends without renaming.
    void CancelEdit()
    {
        // closeEditor is for a running edit only, and model calls can arrive here at any time, so
        // a tree that is not being edited is left alone.
        if (state() != QAbstractItemView::EditingState)
            return;
        // RevertModelCache closes the editor without committing it, so
        // TRenameDelegate::setModelData is not called and no rename is queued.
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
};

// The in-place editor of the "File" column; the rename runs once the
// editor has closed, because it rebuilds the tree.
class TRenameDelegate : public QStyledItemDelegate
{
public:
    explicit TRenameDelegate(TProjectManager *window) : QStyledItemDelegate(window), FWindow(window) {}

    // Returning null refuses the edit. That happens for the Path column, for folders and
    // additional files, which have no rename command, and for a node whose rename command is
    // disabled, so the edit key and the menu entry follow the same rule.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != 0)
            return nullptr;
        auto *node = static_cast<TProjectNode *>(FWindow->vtProjectManager->itemFromIndex(index));
        if (!node)
            return nullptr;
        const char *command = node->Data.Kind == pikGroup     ? "ProjectGroupRenameCommand"
                              : node->Data.Kind == pikProject ? "ProjectRenameCommand"
                              : node->Data.Kind == pikFile    ? "UnitRenameCommand"
                                                              : nullptr;
        TAction *action = command ? FWindow->Action(QString::fromLatin1(command)) : nullptr;
        if (!action)
            return nullptr;
        // The enabled state is otherwise as old as the last update of the actions, so it is worked
        // out again for the present selection before it is trusted.
        action->Update();
        if (!action->isEnabled())
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Writes nothing into the tree: the typed text is only handed on to RenameNode, and the node
    // gets its new text when the model has changed and the tree is rebuilt. An unchanged text
    // queues no rename.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *node = static_cast<TProjectNode *>(FWindow->vtProjectManager->itemFromIndex(index));
        const QByteArray property = editor->metaObject()->userProperty().name();
        const QString text = editor->property(property.constData()).toString();
        if (!node || text == node->text(0))
            return;
        // Taken by value because the node may be deleted by a rebuild before the timer fires.
        const TProjectItemData data = node->Data;
        QPointer<TProjectManager> window(FWindow);
        // With FWindow as the context object the call is dropped if the window is destroyed first.
        // The zero delay lets the view finish closing the editor before the tree it belongs to is
        // cleared.
        QTimer::singleShot(0, FWindow, [window, data, text] {
            if (!window)
                return;
            // A node outside the tree that only carries the copied data. RenameNode reads nothing
            // but Data, so it does not need the original node.
            TProjectNode probe(data);
            window->RenameNode(&probe, text);
        });
    }

private:
    TProjectManager *FWindow;
};

// Runs the paint callback on a transparent 16 by 16 pixmap. Coordinates in the callbacks are
// therefore pixels from 0 to 16, and the half values put one-pixel lines on pixel centres.
QPixmap drawn(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // Painting has to be finished before the pixmap is handed out, since the painter is still
    // alive at the return.
    painter.end();
    return pixmap;
}

QPixmap standard(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

}  // namespace

TProjectManager *ProjectManager()
{
    return GWindow;
}

void RegisterProjectManagerWindows()
{
    TToolWindowSpec projects;
    projects.Name = QStringLiteral("ProjectManager");
    projects.Caption = QStringLiteral("Project Manager");
    projects.ThemedTitle = &TThemeSupport::TitleProjectManager;
    // The lambda captures nothing, so the spec can outlive this function. The window it makes
    // belongs to the main form and registers itself as GWindow and as the project view in its
    // constructor.
    projects.Factory = [](QMainWindow *mainForm) -> QDockWidget * { return new TProjectManager(mainForm); };
    projects.CreationRank = 2;
    projects.FreeRank = 2;
    projects.Slot = TDockSlot::RightTop;
    projects.SlotRank = 1;
    projects.RaiseRank = 5;
    projects.Extent = 288;
    projects.Share = 1;
    projects.ViewCommands = {QStringLiteral("ViewProjectManagerCommand")};
    TIDEIntf::RegisterToolWindow(projects);

    // A plain window the refactoring commands fill.
    TToolWindowSpec refactorings;
    // Has no Factory, unlike the spec above.
    refactorings.Name = QStringLiteral("Refactorings");
    refactorings.Caption = QStringLiteral("Refactorings");
    refactorings.CreationRank = 7;
    refactorings.FreeRank = 9;
    refactorings.Slot = TDockSlot::Bottom;
    refactorings.SlotRank = 3;
    TIDEIntf::RegisterToolWindow(refactorings);
}

void RegisterProjectManager()
{
    RegisterProjectCommands();
    TProjectManagerWrapper::RegisterPropertyProvider();
    RegisterProjectManagerWindows();
}

void TProjectManager::SetInspectorHook(std::function<void(TProjectManagerWrapper *)> hook)
{
    // Replaces the former hook. Passing an empty function switches the notification off, because
    // ShowInInspector tests it before calling.
    inspectorHook() = std::move(hook);
}

// ---- Creation ---------------------------------------------------------------------------

TProjectManager::TProjectManager(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("ProjectManager"));
    setWindowTitle(QStringLiteral("Project Manager"));
    // Has to be set before the first RefreshTree at the end of the constructor: noGroupText finds
    // the window's texts through GWindow and would otherwise use the built-in English.
    GWindow = this;
    lang = new TLanguageTexts(QStringLiteral("ProjectManager"), this);
    lang->SetEnglishText(QStringLiteral("IDS_0"), QStringLiteral("Select folder to add"));
    lang->SetEnglishText(QStringLiteral("IDS_1"), QStringLiteral("You must enter a name."));
    lang->SetEnglishText(QStringLiteral("IDS_2"), QStringLiteral("%s' is not a valid identifier."));
    lang->SetEnglishText(QStringLiteral("IDS_6"), QStringLiteral("<No Project Group>"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Project_Manager")));
    // RefreshTree writes to FWrapper->node, so the wrapper must exist before the first rebuild.
    FWrapper = new TProjectManagerWrapper(this);
    FViewMode = 0;
    FUpdateCount = 0;

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(content);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // EndTreeEdit casts this widget back to TProjectTree without a check, so it must be created as
    // that class.
    vtProjectManager = new TProjectTree(content);
    vtProjectManager->setObjectName(QStringLiteral("vtProjectManager"));
    vtProjectManager->setColumnCount(2);
    vtProjectManager->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Path")});
    // The Path column is filled from the start but hidden; DefaultShowPathCommand turns it on and
    // off.
    vtProjectManager->setColumnHidden(1, true);
    vtProjectManager->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In-place editing starts from the edit key or from editItem in the rename commands. A double
    // click is left free for DoubleClickNode, which is also why expanding on double click is
    // turned off below.
    vtProjectManager->setEditTriggers(QAbstractItemView::EditKeyPressed);
    vtProjectManager->setItemDelegate(new TRenameDelegate(this));
    vtProjectManager->setContextMenuPolicy(Qt::CustomContextMenu);
    vtProjectManager->setExpandsOnDoubleClick(false);
    vtProjectManager->header()->setStretchLastSection(true);
    StatusBar = new QStatusBar(content);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->hide();
    layout->addWidget(ToolBar);
    layout->addWidget(vtProjectManager, 1);
    layout->addWidget(StatusBar);
    setWidget(content);

    // This order matters: createActions attaches the image list, and createMenus looks the actions
    // up by name. The tool bar, tree and status bar must exist before both, because the update
    // handlers that run at the end of createActions read their state.
    createImages();
    createActions();
    createMenus();

    connect(vtProjectManager, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    // Expansion is reported to the model as it happens, because RefreshTree throws the nodes away
    // and restores their state from what the model remembers.
    connect(vtProjectManager, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) { nodeExpanded(item, true); });
    connect(vtProjectManager, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { nodeExpanded(item, false); });
    connect(vtProjectManager, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        DoubleClickNode(static_cast<TProjectNode *>(item));
    });
    // A right click on an unselected node selects that node alone, while one inside a multiple
    // selection keeps it, so a command can work on several nodes. On empty space the selection
    // also stays, and the menu follows its first node.
    connect(vtProjectManager, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        if (QTreeWidgetItem *item = vtProjectManager->itemAt(position); item && !item->isSelected())
            SelectNodes({static_cast<TProjectNode *>(item)});
        // Brings enabled states and visibility up to date for the selection just made, before the
        // menu is laid out.
        actions->UpdateActions();
        if (QMenu *menu = PopupMenuFor(FirstNode()))
            menu->popup(vtProjectManager->viewport()->mapToGlobal(position));
    });

    // From here on the model drives this window. It comes after the widgets, actions and menus are
    // made, since a call from the model can rebuild the tree at once.
    SetProjectView(this);
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->RegisterDropTarget(vtProjectManager);
    RefreshTree();
}

// The view and GWindow are cleared only when they still name this object, so destroying an old
// window does not cut off one that has taken its place. The drop target is withdrawn while the
// tree still exists.
TProjectManager::~TProjectManager()
{
    if (ProjectView() == this)
        SetProjectView(nullptr);
    if (TIDEIntf *hub = ExistingIDEIntf())
        hub->UnregisterDropTarget(vtProjectManager);
    if (GWindow == this)
        GWindow = nullptr;
}

void TProjectManager::createImages()
{
    // The position in this list is the image number passed to add() in createActions, so a new
    // picture goes at the end or the numbers there have to change too.
    images = new TImageList(this);
    const QColor frame(0x40, 0x50, 0x70);
    images->Add(drawn([&](QPainter &p) {  // 0 Activate
        p.setPen(QPen(QColor(0x20, 0x80, 0x20), 2));
        p.drawLine(QPointF(3, 8), QPointF(7, 12));
        p.drawLine(QPointF(7, 12), QPointF(13, 4));
    }));
    images->Add(standard(QStyle::SP_FileDialogNewFolder));  // 1 New
    images->Add(drawn([&](QPainter &p) {                    // 2 Remove
        p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 2));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
    }));
    images->Add(standard(QStyle::SP_FileDialogDetailedView));  // 3 Views
    images->Add(standard(QStyle::SP_BrowserReload));           // 4 Sync
    images->Add(drawn([&](QPainter &p) {                       // 5 Expand
        p.setPen(QPen(frame, 1));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    }));
    images->Add(drawn([&](QPainter &p) {  // 6 Collapse
        p.setPen(QPen(frame, 1));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    }));
    images->Add(drawn([&](QPainter &p) {  // 7 Set Main Script
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x90, 0x30));
        p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(13, 8), QPointF(4, 13)}));
    }));

    // The tree's pictures are also addressed by position: decorate uses 0 for a group, 1 for a
    // project, 2 and 4 for a file with and without additional files, 5 for a folder and 15 for the
    // overlay. Additional files get their number from the project class.
    imProjectManager = new TImageList(this);
    const QPixmap file = standard(QStyle::SP_FileIcon);
    // Draws a small window with a title strip. It takes the rectangle as a parameter so that the
    // same picture serves at full size and as a badge on the file icon; the half-pixel inset keeps
    // the strip inside the outline.
    auto form = [&](QPainter &p, const QRectF &r) {
        p.setPen(QPen(frame, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), QColor(0x4a, 0x7c, 0xc8));
    };
    imProjectManager->Add(drawn([&](QPainter &p) {  // 0 group
        p.drawPixmap(QRect(0, 0, 11, 11), standard(QStyle::SP_DirIcon));
        p.drawPixmap(QRect(5, 5, 11, 11), standard(QStyle::SP_DirIcon));
    }));
    imProjectManager->Add(standard(QStyle::SP_DirHomeIcon));  // 1 project
    imProjectManager->Add(drawn([&](QPainter &p) {            // 2 file with a form
        p.drawPixmap(QRect(0, 0, 16, 16), file);
        form(p, QRectF(7.5, 8.5, 8, 7));
    }));
    imProjectManager->Add(drawn([&](QPainter &p) { form(p, QRectF(1.5, 2.5, 13, 11)); }));  // 3 form
    imProjectManager->Add(file);                                                         // 4 file
    imProjectManager->Add(standard(QStyle::SP_DirIcon));                                 // 5 folder
    // Fills positions 6 to 14 with empty pictures. The six images above take 0 to 5, these nine
    // follow, and so the overlay added next lands on 15, where decorate looks for it.
    for (int i = 6; i < 15; ++i)
        imProjectManager->Add(QPixmap());
    imProjectManager->Add(drawn([&](QPainter &p) {  // 15 main script overlay
        p.setPen(QPen(Qt::white, 1));
        p.setBrush(QColor(0x20, 0x90, 0x30));
        p.drawPolygon(QPolygonF({QPointF(8.5, 8.5), QPointF(15.5, 12), QPointF(8.5, 15.5)}));
    }));
}

// Gives null for an unknown name and while the list is not made yet. Several callers here use the
// result untested, so the names they pass must match those in createActions.
TAction *TProjectManager::Action(const QString &name) const
{
    return actions ? actions->Find(name) : nullptr;
}

void TProjectManager::createActions()
{
    actions = new TActionList(QStringLiteral("actions"), this);
    actions->SetImages(images);
    auto group = [] { return ProjectManagerIntf().projectgroup; };
    // Makes one command: the given handler is wrapped so that it runs under the update lock with
    // its failures caught, while the update handler is used as it is. Images below zero mean none.
    auto add = [this](const char *name, const char *caption, int image, TAction::THandler execute,
                      TAction::THandler update) {
        TAction *a = actions->Add(QString::fromLatin1(name));
        a->SetCaption(QString::fromLatin1(caption));
        if (image >= 0)
            a->SetImageIndex(image);
        // The lock is declared outside the guard, so a failing command is caught first and the
        // tree is still rebuilt afterwards. A command that starts another one nests the locks, and
        // the rebuild waits for the outer one to end.
        a->OnExecute = [execute](TAction *action) {
            // Nodes stay whole while a command runs: the tree is rebuilt once
            // it is done.
            TProjectUpdateLock lock;
            guarded([&] { execute(action); });
        };
        a->OnUpdate = std::move(update);
        a->SetShortCutScope(TAction::TShortCutScope::Shown);
        return a;
    };
    auto enabledWhen = [](std::function<bool()> test) {
        return [test](TAction *a) { a->setEnabled(test()); };
    };
    auto always = [](TAction *a) { a->setEnabled(true); };
    // Looks at the first selected node in tree order and is false for an empty selection.
    auto firstKind = [this](TProjectItemKind kind) {
        TProjectNode *first = FirstNode();
        return first && first->Data.Kind == kind;
    };
    // Collects the projects behind the selection, each once and in tree order. Files and folders
    // count for the project they belong to, so two selected files of one project give a list with
    // one entry.
    auto selectedProjects = [this] {
        QList<TProject *> projects;
        for (TProjectNode *node : SelectedNodes())
            if (node->Data.Project && !projects.contains(node->Data.Project))
                projects << node->Data.Project;
        return projects;
    };

    auto activate = [this](TAction *) {
        TProjectNode *first = FirstNode();
        if (first && first->Data.Project)
            activateProject(first->Data.Project);
    };
    add("ProjectActivateCommand", "&Activate", 0, activate, enabledWhen([group] { return group() != nullptr; }));
    // Shows the gallery of new items when there is one. Without a hub or a gallery, or when
    // ShowNewItems returns false, a blank project is made instead.
    auto newProject = [this](TAction *) {
        TRepositoryLink *gallery = ExistingIDEIntf() ? ExistingIDEIntf()->Repository() : nullptr;
        if (!gallery || !gallery->ShowNewItems(true))
            NewBlankProject();
    };
    add("ProjectNewCommand", "&New", 1, newProject, always);
    add(
        "ProjectRemoveCommand", "Remove", 2,
        [this, firstKind](TAction *) {
            // Calls the other command's handler directly with a null action. The handlers of the
            // two commands reached this way must therefore go on ignoring their TAction argument.
            if (firstKind(pikProject))
                Action(QStringLiteral("ProjectRemoveProjectCommand"))->OnExecute(nullptr);
            else if (firstKind(pikFile))
                Action(QStringLiteral("UnitRemoveFromProjectCommand"))->OnExecute(nullptr);
        },
        enabledWhen([firstKind] { return firstKind(pikProject) || firstKind(pikFile); }));
    // Has nothing to execute: the choice is made in the pmViews menu that createMenus hangs on its
    // tool button.
    add("ProjectViewsCommand", "&Views", 3, [](TAction *) {}, enabledWhen([group] { return group() != nullptr; }));
    add("ProjectSyncCommand", "&Sync", 4, [](TAction *) {}, enabledWhen([group] { return group() != nullptr; }))
        ->SetVisible(false);
    add(
        "ProjectExpandCommand", "E&xpand", 5,
        [this](TAction *) {
            if (TProjectNode *first = FirstNode()) {
                first->setExpanded(true);
                vtProjectManager->expandRecursively(vtProjectManager->indexFromItem(first));
            }
        },
        enabledWhen([this] { return FirstNode() != nullptr; }));
    add(
        "ProjectCollapseCommand", "Co&llapse", 6,
        [this](TAction *) {
            TProjectNode *first = FirstNode();
            if (!first)
                return;
            // Closes children before their parent, so nothing inside a collapsed node is left
            // open. Each node that closes reports itself through itemCollapsed, and nodeExpanded
            // stores that for the rebuild after the command.
            const std::function<void(QTreeWidgetItem *)> collapse = [&](QTreeWidgetItem *item) {
                for (int i = 0; i < item->childCount(); ++i)
                    collapse(item->child(i));
                item->setExpanded(false);
            };
            // On the group node the projects are collapsed but the group itself stays open, in
            // line with RefreshTree, which always expands the root.
            if (first->Data.Kind == pikGroup) {
                for (int i = 0; i < first->childCount(); ++i)
                    collapse(first->child(i));
            } else {
                collapse(first);
            }
        },
        enabledWhen([this] { return FirstNode() != nullptr; }));
    add(
        "ProjectSetIndexScript", "Set &Main Script", 7,
        [this](TAction *a) {
            TProjectNode *first = FirstNode();
            if (!first || !first->Data.Project)
                return;
            TProject *project = first->Data.Project;
            const QString file = first->Data.FileName;
            // Works as a toggle: choosing the file that already is the main script clears the
            // setting, and choosing another file replaces it.
            project->SetMainScript(SameFileName(project->MainScript(), file) ? QString() : file);
            RepaintTree();
            a->setEnabled(false);
        },
        enabledWhen([this, firstKind] { return firstKind(pikFile) && SelectedNodes().size() <= 1; }));
    add(
        "ProjectAddCommand", "&Add...", -1,
        [selectedProjects](TAction *) {
            for (TProject *project : selectedProjects())
                if (TIDEIntf *hub = ExistingIDEIntf())
                    hub->AddFilesToProject(project);
        },
        enabledWhen([this, group] { return group() && FirstNode(); }));
    // The work is done by the entries of pmAddNew, which createMenus attaches as this action's
    // menu, so the execute handler is empty. It is hidden unless exactly one node is selected,
    // because the new item goes to one project.
    add("ProjectAddNewCommand", "Add &New", -1, [](TAction *) {}, [this](TAction *a) {
        a->setEnabled(true);
        a->SetVisible(SelectedNodes().size() == 1);
    });
    add(
        "ProjectRemoveFileCommand", "&Remove File...", -1,
        [this](TAction *) {
            if (TProjectNode *first = FirstNode(); first && first->Data.Project)
                ProjectManagerIntf().RemoveFromProject(first->Data.Project);
        },
        [this](TAction *a) {
            a->setEnabled(true);
            a->SetVisible(SelectedNodes().size() == 1);
        });
    add(
        "ProjectRemoveProjectCommand", "R&emove Project", -1,
        [this, selectedProjects](TAction *) {
            // The projects come in tree order, which is the group's order, so the first and last
            // entries mark the range used to choose the next active project.
            TProjectGroup *g = ProjectManagerIntf().projectgroup;
            const QList<TProject *> doomed = selectedProjects();
            if (!g || doomed.isEmpty())
                return;
            // The project that becomes active: the one before the first
            // removed, or, when that was the first of the group, the one
            // after the last removed.
            const int first = int(g->projects.indexOf(doomed.first()));
            const int last = int(g->projects.indexOf(doomed.last()));
            // With projects A, B, C, D, removing B and C gives first = 1 and activates A. Removing
            // A and B gives first = 0 and last = 1, so the entry at 2, C, is taken. Removing all
            // four asks for an index past the end, for which value() gives null: no active
            // project.
            TProject *next = nullptr;
            if (first > 0)
                next = g->projects.value(first - 1);
            else
                next = g->projects.value(last + 1);
            if (doomed.contains(next))
                next = nullptr;
            for (TProject *project : doomed) {
                // Asked again for each entry because removing one project runs code that may free
                // others; a dead pointer is skipped without being read.
                if (!projectAlive(project))
                    continue;
                // The active project is switched before the removal, so the group does not keep
                // pointing to a project that is about to go. Removing a project that is not active
                // leaves the choice alone.
                if (g->FActiveProject == project)
                    g->SetActiveProject(projectAlive(next) ? next : nullptr);
                g->removeProject(project);
            }
        },
        always);
    add(
        "ProjectSaveCommand", "&Save", -1,
        [selectedProjects](TAction *) {
            // A Cancel or a failure leaves the loop as an exception, so the selected projects
            // after that one are not saved.
            for (TProject *project : selectedProjects())
                project->save();
        },
        enabledWhen([this, firstKind] {
            // An unnamed project can be saved even when it is unchanged, because it has no file
            // yet. The test looks at the first selected node only.
            TProjectNode *first = FirstNode();
            return firstKind(pikProject) && first->Data.Project
                   && (first->Data.Project->unnamed || first->Data.Project->Modified());
        }));
    add(
        "ProjectSaveAsCommand", "Save As...", -1,
        [selectedProjects](TAction *) {
            for (TProject *project : selectedProjects())
                project->saveas();
        },
        enabledWhen([this, group] { return group() && FirstNode(); }));
    // Shared by the rename commands of groups, projects and files. It only opens the editor; the
    // rename itself is done by RenameNode once the editor has been committed.
    auto renameFirst = [this](TAction *) {
        TProjectNode *first = FirstNode();
        if (!first)
            return;
        // The command's update lock rebuilds the tree as it ends, which
        // would close an editor opened now: the editor opens on the rebuilt
        // node of the same kind and file.
        const TProjectItemKind kind = first->Data.Kind;
        const QString fileName = first->Data.FileName;
        // The zero timer fires after the command has returned and its lock has rebuilt the tree.
        // The node pointer is dead by then, so the node is searched again by its kind and file
        // name; if it is gone, no editor opens.
        QTimer::singleShot(0, this, [this, kind, fileName] {
            for (QTreeWidgetItemIterator it(vtProjectManager); *it; ++it) {
                auto *node = static_cast<TProjectNode *>(*it);
                if (node->Data.Kind == kind && node->Data.FileName == fileName) {
                    // The editor asks the rename command whether it is enabled, and that depends
                    // on the selection, which the rebuild has emptied. The node has to be selected
                    // before editItem.
                    SelectNodes({node});
                    vtProjectManager->editItem(node, 0);
                    return;
                }
            }
        });
    };
    add("ProjectRenameCommand", "Rena&me", -1, renameFirst, [this, group, firstKind](TAction *a) {
        a->setEnabled(group() && firstKind(pikProject));
        a->SetVisible(SelectedNodes().size() == 1);
    });
    add("ProjectActiveCommand", "Act&ivate", -1, activate, [this](TAction *a) {
        a->setEnabled(true);
        a->SetVisible(SelectedNodes().size() == 1);
    });
    add(
        "ProjectOptionsCommand", "O&ptions...", -1,
        [this](TAction *) {
            TProjectNode *first = FirstNode();
            TAction *parameters = BasePersonality ? BasePersonality->Action(QStringLiteral("RunParametersCommand")) : nullptr;
            if (!first || first->Data.Kind != pikProject || !parameters)
                return;
            // Tells the run parameters command which project it is about, since the selected one
            // need not be active. It is set only for the duration of Execute and reset on the
            // failing path as well, so that a later run of the command does not meet a stale
            // project.
            BasePersonality->FOptionsProject = first->Data.Project;
            try {
                parameters->Execute();
            } catch (...) {
                BasePersonality->FOptionsProject = nullptr;
                throw;
            }
            BasePersonality->FOptionsProject = nullptr;
        },
        [](TAction *a) {
            TAction *parameters = BasePersonality ? BasePersonality->Action(QStringLiteral("RunParametersCommand")) : nullptr;
            // The command belongs to another list, so it is asked to update itself before its
            // state is copied.
            if (parameters)
                parameters->Update();
            a->setEnabled(parameters && parameters->isEnabled());
        });
    add("ProjectGroupAddNewProjectCommand", "Add &New Project...", -1, newProject, always);
    add(
        "ProjectGroupAddExistingProjectCommand", "&Add Existing Project...", -1,
        [](TAction *) {
            if (TIDEIntf *hub = ExistingIDEIntf())
                hub->OpenProjectDialog();
        },
        always);
    add(
        "ProjectGroupSaveCommand", "&Save Project Group", -1,
        [group](TAction *) {
            if (group())
                group()->save(false);
        },
        enabledWhen([group] { return group() && (group()->Modified() || group()->unnamed); }));
    add(
        "ProjectGroupSaveAsCommand", "Sav&e Project Group As...", -1,
        [group](TAction *) {
            if (group())
                group()->saveas(false);
        },
        enabledWhen([group] { return group() != nullptr; }));
    // A group that was never written cannot be renamed. TRenameDelegate asks this same command, so
    // the edit key opens no editor on such a group either.
    add("ProjectGroupRenameCommand", "&Rename", -1, renameFirst,
        enabledWhen([group] { return group() && !group()->unnamed; }));
    add(
        "UnitOpenCommand", "&Open", -1,
        [this](TAction *) {
            TIDEIntf *hub = ExistingIDEIntf();
            if (!hub)
                return;
            // The names are copied before the first file is opened, so the second loop does not
            // depend on nodes while opening files changes the IDE. With several files the last one
            // that opens ends up active.
            QStringList names;
            for (TProjectNode *node : SelectedNodes())
                names << node->Data.FileName;
            for (const QString &name : names)
                if (TModule *module = hub->OpenFile(name, true)) {
                    hub->ActivateModule(module);
                    hub->SetActiveViewIndex(0);
                }
        },
        enabledWhen([this] { return FirstNode() != nullptr; }));
    add(
        "UnitRemoveFromProjectCommand", "&Remove From Project", -1, [this](TAction *) { removeSelectedFiles(); },
        always);
    // Save and Save As of a file need it to be open. The test also makes sure that a hub exists,
    // which the two handlers below rely on.
    auto firstFileOpen = [this] {
        TProjectNode *first = FirstNode();
        TIDEIntf *hub = ExistingIDEIntf();
        return first && hub && hub->FindModule(first->Data.FileName);
    };
    add(
        "UnitSaveCommand", "&Save", -1,
        [this](TAction *) {
            for (TProjectNode *node : SelectedNodes())
                if (TSourceModule *module = ExistingIDEIntf()->FindModule(node->Data.FileName))
                    module->Save();
        },
        enabledWhen(firstFileOpen));
    add(
        "UnitSaveAsCommand", "Sav&e As...", -1,
        [this](TAction *) {
            for (TProjectNode *node : SelectedNodes())
                if (TSourceModule *module = ExistingIDEIntf()->FindModule(node->Data.FileName))
                    module->SaveAs();
        },
        enabledWhen(firstFileOpen));
    add("UnitRenameCommand", "Re&name", -1, renameFirst, [this](TAction *a) {
        a->setEnabled(FirstNode() != nullptr);
        a->SetVisible(SelectedNodes().size() <= 1);
    });
    add(
        "ExternalsOpenCommand", "&Open", -1,
        [this](TAction *) {
            TIDEIntf *hub = ExistingIDEIntf();
            if (!hub)
                return;
            QStringList names;
            // An additional file is opened through the file it belongs to, which is its parent
            // node. The module is then switched to the view it names for additional files, where
            // UnitOpenCommand always takes view 0.
            for (TProjectNode *node : SelectedNodes())
                if (auto *parent = static_cast<TProjectNode *>(node->parent()))
                    names << parent->Data.FileName;
            for (const QString &name : names)
                if (TModule *module = hub->OpenFile(name, true)) {
                    hub->ActivateModule(module);
                    hub->SetActiveViewIndex(module->GetViewIndexForNode(pikAdditionalFile));
                }
        },
        enabledWhen([this] { return FirstNode() != nullptr; }));
    add(
        "DefaultToolbarCommand", "&Toolbar", -1, [this](TAction *) { ToolBar->setVisible(!ToolBar->isVisible()); },
        [this](TAction *a) {
            a->setEnabled(true);
            a->setCheckable(true);
            // Uses isHidden rather than isVisible, so the mark follows the tool bar's own setting
            // and not whether the whole window happens to be on screen.
            a->setChecked(!ToolBar->isHidden());
        });
    add(
        "DefaultShowPathCommand", "S&how Path", -1,
        [this](TAction *) {
            const bool show = vtProjectManager->isColumnHidden(1);
            vtProjectManager->setColumnHidden(1, !show);
            // The File column gets half of the width, but at least 60 pixels: a viewport of 288
            // gives 144, one of 100 gives 60. Without this the last column could be left with
            // hardly any room.
            if (show)
                vtProjectManager->setColumnWidth(0, qMax(60, vtProjectManager->viewport()->width() / 2));
        },
        [this](TAction *a) {
            a->setEnabled(true);
            a->setCheckable(true);
            a->setChecked(!vtProjectManager->isColumnHidden(1));
        });
    add(
        "DefaultStatusBarCommand", "Stat&us Bar", -1,
        [this](TAction *) {
            StatusBar->setVisible(StatusBar->isHidden());
            // The other places refresh the status text only while the bar is shown, so it has to
            // be brought up to date when the bar comes back.
            StatusBar->showMessage(StatusText());
        },
        [this](TAction *a) {
            a->setEnabled(true);
            a->setCheckable(true);
            a->setChecked(!StatusBar->isHidden());
        });
    add("DefaultAutoTrackCommand", "&Auto Track", -1, [](TAction *) {}, always)->SetVisible(false);
    add("DefaultAutoCollapseCommand", "Auto &Collapse", -1, [](TAction *) {}, always)->SetVisible(false);
    // The position in these arrays is the view mode: 0 nested, 1 flat, 2 list. RefreshTree
    // translates the same numbers into the project's sort mode, so both have to change together.
    const char *views[] = {"ViewNestedCommand", "ViewFlatCommand", "ViewListCommand"};
    const char *viewCaptions[] = {"Directory (&Nested)", "Directory (&Flat)", "&List"};
    for (int mode = 0; mode < 3; ++mode)
        add(
            views[mode], viewCaptions[mode], -1, [this, mode](TAction *) { SetViewMode(mode); },
            [this, mode](TAction *a) {
                a->setEnabled(true);
                a->setCheckable(true);
                a->setChecked(FViewMode == mode);
            });
    actions->UpdateActions();
}

void TProjectManager::createMenus()
{
    // Menus made here refresh the commands each time they open, so entries do not show a state
    // left from an earlier selection.
    auto menu = [this](const char *name) {
        auto *m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        connect(m, &QMenu::aboutToShow, actions, &TActionList::UpdateActions);
        return m;
    };
    auto act = [this](const char *name) { return static_cast<QAction *>(Action(QString::fromLatin1(name))); };

    pmProjects = menu("pmProjects");
    connect(pmProjects, &QMenu::aboutToShow, this, [this] {
        // The projects of the group, each making itself active.
        pmProjects->clear();
        if (TProjectGroup *group = ProjectManagerIntf().projectgroup)
            for (TProject *project : group->projects) {
                QAction *item = pmProjects->addAction(QFileInfo(project->FFilename).completeBaseName());
                connect(item, &QAction::triggered, this, [this, project] {
                    // The entries stay in the menu until it is next opened and keep a plain
                    // project pointer, so the project is checked before it is used.
                    if (!projectAlive(project))
                        return;
                    activateProject(project);
                    vtProjectManager->clearSelection();
                    if (TProjectNode *node = ProjectNode(project)) {
                        SelectNodes({node});
                        vtProjectManager->scrollToItem(node, QAbstractItemView::PositionAtCenter);
                    }
                });
            }
    });
    pmViews = menu("pmViews");
    for (const char *name : {"ViewNestedCommand", "ViewFlatCommand", "ViewListCommand"})
        pmViews->addAction(act(name));

    pmAddNew = menu("pmAddNew");
    pmAddNew->setTitle(QStringLiteral("Add &New"));
    // Adds an entry that borrows a command from a personality. The command is looked up by a
    // function at every use rather than stored, so the entry is just disabled while that
    // personality does not exist.
    auto addNewItem = [this](const QString &caption, std::function<TAction *()> target, bool withProject) {
        QAction *item = pmAddNew->addAction(caption);
        connect(pmAddNew, &QMenu::aboutToShow, item, [item, target] {
            TAction *a = target();
            if (a)
                a->Update();
            item->setEnabled(a && a->isEnabled());
        });
        connect(item, &QAction::triggered, this, [this, target, withProject] {
            TAction *a = target();
            if (!a)
                return;
            TProjectNode *first = FirstNode();
            // The command itself knows nothing of this tree, so the selected project is made
            // active around it. Without a selected project, or for entries added with withProject
            // false, it runs with whatever project is active.
            if (withProject && first && first->Data.Project)
                withProjectActive(first->Data.Project, [a] { a->Execute(); });
            else
                a->Execute();
        });
    };
    auto phpAction = [](const char *name) {
        return [name]() -> TAction * { return PHPPersonality() ? PHPPersonality()->Action(QString::fromLatin1(name)) : nullptr; };
    };
    auto baseAction = [](const char *name) {
        return [name]() -> TAction * { return BasePersonality ? BasePersonality->Action(QString::fromLatin1(name)) : nullptr; };
    };
    addNewItem(QStringLiteral("&Unit"), phpAction("FileNewUnitCommand"), true);
    addNewItem(QStringLiteral("&Form"), phpAction("FileNewFormCommand"), true);
    addNewItem(QStringLiteral("&Other..."), baseAction("FileNewOtherCommand"), true);
    addNewItem(QStringLiteral("&Customize..."), baseAction("FileNewCustomizeCommand"), false);
    // Turns the command into a submenu wherever it is added, here in the context menu of projects.
    Action(QStringLiteral("ProjectAddNewCommand"))->setMenu(pmAddNew);

    pmContextProjects = menu("pmContextProjects");
    for (const char *name : {"ProjectAddCommand", "ProjectAddNewCommand"})
        pmContextProjects->addAction(act(name));
    Addfoldertoproject1 = pmContextProjects->addAction(QStringLiteral("Add folder to project..."));
    // A plain action without the wrapper of createActions, so addFolder has to catch failures
    // itself.
    connect(Addfoldertoproject1, &QAction::triggered, this, [this] { addFolder(); });
    for (const char *name : {"ProjectRemoveFileCommand", "ProjectRemoveProjectCommand"})
        pmContextProjects->addAction(act(name));
    pmContextProjects->addSeparator();
    for (const char *name : {"ProjectSaveCommand", "ProjectSaveAsCommand", "ProjectRenameCommand",
                             "ProjectActiveCommand"})
        pmContextProjects->addAction(act(name));
    pmContextProjects->addSeparator();
    pmContextProjects->addAction(act("ProjectOptionsCommand"));

    pmContextProjectGroups = menu("pmContextProjectGroups");
    for (const char *name : {"ProjectGroupAddNewProjectCommand", "ProjectGroupAddExistingProjectCommand",
                             "ProjectGroupSaveCommand", "ProjectGroupSaveAsCommand", "ProjectGroupRenameCommand"})
        pmContextProjectGroups->addAction(act(name));

    // A file's menu names two commands in its own words: the entry runs
    // the command and follows its state.
    auto captioned = [this](QMenu *into, const char *name, const QString &caption) {
        TAction *command = Action(QString::fromLatin1(name));
        QAction *entry = into->addAction(command->icon(), caption);
        entry->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        const auto follow = [command, entry] {
            entry->setEnabled(command->isEnabled());
            entry->setVisible(command->Visible());
        };
        follow();
        connect(command, &QAction::changed, entry, follow);
        connect(entry, &QAction::triggered, command, [command] { command->Execute(); });
    };
    pmContextUnits = menu("pmContextUnits");
    pmContextUnits->addAction(act("UnitOpenCommand"));
    captioned(pmContextUnits, "UnitRemoveFromProjectCommand", QStringLiteral("&Remove From Project..."));
    for (const char *name : {"UnitSaveCommand", "UnitSaveAsCommand", "UnitRenameCommand"})
        pmContextUnits->addAction(act(name));
    captioned(pmContextUnits, "ProjectSetIndexScript", QStringLiteral("Toggle &Main Script"));

    pmContextExternals = menu("pmContextExternals");
    pmContextExternals->addAction(act("ExternalsOpenCommand"));

    pmDefault = menu("pmDefault");
    for (const char *name : {"DefaultToolbarCommand", "DefaultShowPathCommand", "DefaultStatusBarCommand",
                             "DefaultAutoTrackCommand", "DefaultAutoCollapseCommand"})
        pmDefault->addAction(act(name));
    QMenu *views = pmDefault->addMenu(QStringLiteral("&Views"));
    for (const char *name : {"ViewNestedCommand", "ViewFlatCommand", "ViewListCommand"})
        views->addAction(act(name));
    pmDefault->addSeparator();
    pmDefault->addAction(StayonTop1);
    pmDefault->addAction(Dockable1);

    // The tool bar: Activate (with the projects), New, Remove, Views (with
    // the views); then Main Script, Sync, Expand, Collapse.
    auto button = [this](const char *name, QMenu *dropDown, const QString &caption = QString()) {
        TAction *a = Action(QString::fromLatin1(name));
        ToolBar->addAction(a);
        // The caption and the drop-down are put on the button, not on the action, so the same
        // command keeps its own text elsewhere. With MenuButtonPopup a click runs the command and
        // the arrow opens the menu.
        if (auto *tool = qobject_cast<QToolButton *>(ToolBar->widgetForAction(a))) {
            if (!caption.isEmpty())
                tool->setText(caption);
            if (dropDown) {
                tool->setMenu(dropDown);
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
    };
    button("ProjectActivateCommand", pmProjects);
    button("ProjectNewCommand", nullptr);
    button("ProjectRemoveCommand", nullptr);
    button("ProjectViewsCommand", pmViews);
    ToolBar->addSeparator();
    button("ProjectSetIndexScript", nullptr, QStringLiteral("&Main Script"));
    button("ProjectSyncCommand", nullptr);
    button("ProjectExpandCommand", nullptr);
    button("ProjectCollapseCommand", nullptr);

    PopupMenu = menu("PopupMenu");
    TextLabels1 = PopupMenu->addAction(QStringLiteral("Text &Labels"));
    TextLabels1->setCheckable(true);
    // Set before the signal is connected, so the handler does not run at start-up: the tool bar
    // keeps the style given in the constructor and gets a fixed height only at the first toggle.
    TextLabels1->setChecked(true);
    connect(TextLabels1, &QAction::toggled, this, [this](bool captions) {
        ToolBar->setToolButtonStyle(captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        ToolBar->setFixedHeight(captions ? 30 : 24);
    });
    ToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ToolBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { PopupMenu->popup(ToolBar->mapToGlobal(position)); });
    // The buttons follow their commands' state.
    auto *timer = new QTimer(this);
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, [this] {
        if (isVisible())
            actions->UpdateActions();
    });
    timer->start();
}

// ---- The view of the model -------------------------------------------------------------

void TProjectManager::BeginUpdate()
{
    ++FUpdateCount;
}

// Locks nest: going from 2 to 1 does nothing, going from 1 to 0 rebuilds the tree. The count is
// put back to zero after a surplus call, because a negative count would let the next lock pass as
// if the tree were free.
void TProjectManager::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount <= 0) {
        FUpdateCount = 0;
        RefreshTree();
    }
}

// Updates the standing nodes in place, so the selection, the expansion and node pointers survive,
// unlike with RefreshTree. It does nothing under a lock or during a build, since both end by
// decorating the nodes anyway.
void TProjectManager::RepaintTree()
{
    if (FUpdateCount > 0 || FBuilding)
        return;
    if (QTreeWidgetItem *root = vtProjectManager->invisibleRootItem())
        repaintNodes(root);
    vtProjectManager->viewport()->update();
}

void TProjectManager::ResetTree()
{
    // Inside a command the rebuild at the end of the lock does it.
    if (FUpdateCount == 0)
        RefreshTree();
}

void TProjectManager::EndTreeEdit()
{
    static_cast<TProjectTree *>(vtProjectManager)->CancelEdit();
}

void TProjectManager::RefreshTree()
{
    // Holds back selectionChanged and nodeExpanded while nodes are made and expanded. Otherwise a
    // half-built tree would be reported and restored expansion would be written back into the
    // model.
    FBuilding = true;
    // The node it points to is deleted by clear() below.
    FWrapper->node = nullptr;
    TProjectGroup *group = ProjectManagerIntf().projectgroup;
    if (group) {
        // The view mode belongs to the window and is pushed into each project before its files are
        // sorted. sortfiles must run before the nodes are made, because buildChildren reads
        // viewfiles.
        for (TProject *project : group->projects) {
            project->SetSortMode(FViewMode == 0 ? psmNested : FViewMode == 1 ? psmFlat : psmList);
            project->sortfiles();
        }
        if (TProject *active = group->FActiveProject)
            if (TIDEIntf *hub = ExistingIDEIntf())
                hub->SetProjectFileName(ExtractFileName(active->FFilename));
    }
    const QSignalBlocker quiet(vtProjectManager);
    // Deletes the nodes, so from here on any TProjectNode pointer held elsewhere is invalid and
    // the selection is empty.
    vtProjectManager->clear();
    TProjectItemData rootData;
    rootData.Kind = pikGroup;
    rootData.FileName = group ? group->FFilename : noGroupText();
    auto *root = new TProjectNode(rootData);
    vtProjectManager->addTopLevelItem(root);
    if (group)
        for (TProject *project : group->projects) {
            TProjectItemData data;
            data.Kind = pikProject;
            data.Project = project;
            data.FileName = project->FFilename;
            auto *node = new TProjectNode(data);
            root->addChild(node);
            // In list mode the files become direct children in project order, with index -1. Their
            // position under the project then equals their index in files, which FileIndexOf
            // relies on; no other kind of child may be put among them.
            if (project->FSortMode == psmList) {
                for (int i = 0; i < project->files.size(); ++i)
                    addFileNode(node, project, -1, project->files[i]);
            } else {
                buildChildren(node, project, &project->viewfiles);
            }
            node->setExpanded(project->expanded);
        }
    root->setExpanded(true);
    // Decoration waits until the whole tree stands, since a node's picture can depend on its
    // position under its parent.
    repaintNodes(vtProjectManager->invisibleRootItem());
    FBuilding = false;
    actions->UpdateActions();
    if (!StatusBar->isHidden())
        StatusBar->showMessage(StatusText());
}

// Turns a view list into nodes and calls itself for nested lists. An entry counts as a file only
// when it has no nested list and is in the project; anything else becomes a folder node. Here
// files get their real index, as their position among folders says nothing about it.
void TProjectManager::buildChildren(TProjectNode *parent, TProject *project, const TTagStringList *list)
{
    for (int i = 0; i < list->Count(); ++i) {
        const QString &entry = list->Strings(i);
        const TTagStringList *nested = list->Objects(i);
        if (!nested && project->HasFile(entry)) {
            addFileNode(parent, project, project->IndexOfFile(entry), entry);
            continue;
        }
        TProjectItemData data;
        data.Kind = pikFolder;
        data.Project = project;
        // A plain pointer into the project's viewfiles, which owns the lists. It is not to be kept
        // beyond a change of viewfiles.
        data.List = list;
        data.ListIndex = i;
        // A nested folder's key names a file inside it.
        data.FileName = entry.endsWith(QLatin1String("/dummy.txt")) ? ExtractFilePath(entry) : entry;
        auto *node = new TProjectNode(data);
        parent->addChild(node);
        if (nested)
            buildChildren(node, project, nested);
        node->setExpanded(project->expandedfiles.contains(data.FileName));
    }
}

// Adds a file and, beneath it, its additional files. index is the place in project->files, or -1
// when the position under the parent says it; that is why the node joins its parent before
// FileIndexOf is asked.
TProjectNode *TProjectManager::addFileNode(TProjectNode *parent, TProject *project, int index, const QString &fileName)
{
    TProjectItemData data;
    data.Kind = pikFile;
    data.Project = project;
    data.Index = index;
    data.FileName = fileName;
    auto *node = new TProjectNode(data);
    parent->addChild(node);
    const int fileIndex = FileIndexOf(node);
    const int additional = project->getFileAdditionalFileCount(fileIndex);
    for (int k = 0; k < additional; ++k) {
        TProjectItemData extra;
        extra.Kind = pikAdditionalFile;
        extra.Project = project;
        // For an additional file the index counts within its own file, starting at 0. decorate
        // combines it with the parent's file index.
        extra.Index = k;
        extra.FileName = project->getFileAdditionalFile(fileIndex, k);
        node->addChild(new TProjectNode(extra));
    }
    node->setExpanded(project->expandedfiles.contains(fileName));
    return node;
}

// Gives the index in project->files: the stored one if there is one, else the position among the
// siblings, so the third file of a project in list mode gives 2. The result is -1 for null, for
// other kinds of node and for a file node without a parent.
int TProjectManager::FileIndexOf(const TProjectNode *node)
{
    if (!node || node->Data.Kind != pikFile)
        return -1;
    if (node->Data.Index >= 0)
        return node->Data.Index;
    return node->parent() ? node->parent()->indexOfChild(const_cast<TProjectNode *>(node)) : -1;
}

// Bold marks the active project and each project's main script. An empty main script is ruled out
// first, so a project without one has no bold file.
bool TProjectManager::IsBold(const TProjectNode *node) const
{
    const TProjectGroup *group = ProjectManagerIntf().projectgroup;
    if (!node || !group)
        return false;
    if (node->Data.Kind == pikProject)
        return node->Data.Project == group->FActiveProject;
    if (node->Data.Kind == pikFile && node->Data.Project)
        return !node->Data.Project->MainScript().isEmpty()
               && SameFileName(node->Data.Project->MainScript(), node->Data.FileName);
    return false;
}

// A file is missing when it is neither on disk nor open in the IDE, so a new file that was never
// saved does not count. Groups, projects and folders are not tested at all.
bool TProjectManager::IsMissing(const TProjectNode *node)
{
    if (!node || (node->Data.Kind != pikFile && node->Data.Kind != pikAdditionalFile) || node->Data.FileName.isEmpty())
        return false;
    if (QFileInfo::exists(node->Data.FileName))
        return false;
    TIDEIntf *hub = ExistingIDEIntf();
    return !(hub && hub->FindModule(node->Data.FileName));
}

// Works out text, path, picture, flags, font and colour from the node's data and the present
// model. It is run again on the same nodes by RepaintTree, so each property is set in both
// directions and nothing from an earlier state is left over.
void TProjectManager::decorate(TProjectNode *node)
{
    const TProjectItemData &d = node->Data;
    QString text;
    QString path;
    int image = -1;
    switch (d.Kind) {
    case pikGroup:
        text = ProjectManagerIntf().projectgroup ? QFileInfo(d.FileName).completeBaseName() : noGroupText();
        path = ProjectManagerIntf().projectgroup ? ExtractFileDir(d.FileName) : QString();
        image = 0;
        break;
    case pikProject:
        text = QFileInfo(d.FileName).completeBaseName();
        path = ExtractFileDir(d.FileName);
        image = 1;
        break;
    case pikFile:
        text = ExtractFileName(d.FileName);
        path = ExtractFileDir(d.FileName);
        image = d.Project && d.Project->getFileAdditionalFileCount(FileIndexOf(node)) > 0 ? 2 : 4;
        break;
    case pikFolder:
        // The flat view has one level, so a folder shows its path below the project: "/p/app/lib/"
        // in the project folder "/p/app/" gives "lib/". A folder outside the project folder shows
        // its full name. The Path column stays empty here.
        if (d.Project && d.Project->FSortMode == psmFlat) {
            text = d.FileName.startsWith(d.Project->ProjectFolder()) ? d.FileName.mid(d.Project->ProjectFolder().size())
                                                                      : d.FileName;
        } else {
            // The trailing separator has to go first, or the name after the last separator would
            // be empty. "/p/lib/" shows as "lib"; where no name remains, as for "/", the folder is
            // shown as it stands.
            text = ExtractFileName(ExcludeTrailingPathDelimiter(d.FileName));
            if (text.isEmpty())
                text = d.FileName;
            path = ExtractFileDir(ExcludeTrailingPathDelimiter(d.FileName));
        }
        image = 5;
        break;
    case pikAdditionalFile: {
        text = ExtractFileName(d.FileName);
        path = ExtractFileDir(d.FileName);
        const auto *parent = static_cast<const TProjectNode *>(node->parent());
        image = d.Project ? d.Project->getImageIndexForAdditionalFile(FileIndexOf(parent), d.Index) : -1;
        break;
    }
    }
    const bool missing = IsMissing(node);
    node->setText(0, text);
    node->setText(1, path);
    node->setToolTip(0, missing ? d.FileName + QStringLiteral("\nThis file is not on disk: it was moved, renamed or "
                                                              "deleted outside the IDE.")
                                : d.FileName);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Allows editing for the kinds RenameNode can handle. Whether an edit really starts is decided
    // in TRenameDelegate::createEditor.
    if (d.Kind == pikGroup || d.Kind == pikProject || d.Kind == pikFile)
        flags |= Qt::ItemIsEditable;
    node->setFlags(flags);
    const bool bold = IsBold(node);
    QFont font = vtProjectManager->font();
    font.setBold(bold);
    font.setStrikeOut(missing);
    node->setFont(0, font);
    // The default brush gives a file its normal colour again once it is back on disk or open.
    for (int column : {0, 1})
        node->setForeground(column, missing ? vtProjectManager->palette().brush(QPalette::Disabled, QPalette::Text)
                                            : QBrush());
    // A copy, so the overlay painted on it below does not change the picture shared through the
    // image list.
    QPixmap picture = imProjectManager->Image(image);
    if (bold && d.Kind == pikFile && !picture.isNull()) {
        // The main script carries the overlay.
        QPainter painter(&picture);
        imProjectManager->Draw(painter, 0, 0, 15);
    }
    node->setIcon(0, picture.isNull() ? QIcon() : QIcon(picture));
}

// Walks the tree from the given item downwards. The invisible root belongs to the widget and is no
// TProjectNode, so it must be passed over before the cast.
void TProjectManager::repaintNodes(QTreeWidgetItem *item)
{
    if (item != vtProjectManager->invisibleRootItem())
        decorate(static_cast<TProjectNode *>(item));
    for (int i = 0; i < item->childCount(); ++i)
        repaintNodes(item->child(i));
}

// Choosing the current mode again changes nothing, so the tree is not rebuilt and the selection is
// kept. Besides 0 and 1, RefreshTree takes any number as the list view.
void TProjectManager::SetViewMode(int mode)
{
    if (mode == FViewMode)
        return;
    FViewMode = mode;
    RefreshTree();
}

// ---- Nodes and selection ---------------------------------------------------------------

TProjectNode *TProjectManager::GroupNode() const
{
    return static_cast<TProjectNode *>(vtProjectManager->topLevelItem(0));
}

// Compares pointers only and gives null for a project that has no node or while the tree is empty.
TProjectNode *TProjectManager::ProjectNode(const TProject *project) const
{
    TProjectNode *root = GroupNode();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (static_cast<TProjectNode *>(root->child(i))->Data.Project == project)
            return static_cast<TProjectNode *>(root->child(i));
    return nullptr;
}

// Compares the name exactly and gives the first match in tree order, searching all projects. Null
// when no file node has that name.
TProjectNode *TProjectManager::FileNode(const QString &fileName) const
{
    for (QTreeWidgetItemIterator it(vtProjectManager); *it; ++it) {
        auto *node = static_cast<TProjectNode *>(*it);
        if (node->Data.Kind == pikFile && node->Data.FileName == fileName)
            return node;
    }
    return nullptr;
}

QList<TProjectNode *> TProjectManager::SelectedNodes() const
{
    QList<TProjectNode *> nodes;
    // In tree order, as the selection model has it (an item's own flag lags
    // behind while a selection is being corrected).
    const QItemSelectionModel *selection = vtProjectManager->selectionModel();
    for (QTreeWidgetItemIterator it(vtProjectManager); *it; ++it)
        if (selection->isSelected(vtProjectManager->indexFromItem(*it)))
            nodes << static_cast<TProjectNode *>(*it);
    return nodes;
}

TProjectNode *TProjectManager::FirstNode() const
{
    const QList<TProjectNode *> nodes = SelectedNodes();
    return nodes.isEmpty() ? nullptr : nodes.first();
}

// Signals are not held back, so selectionChanged runs while the selection is being put together.
// An empty list just clears the selection.
void TProjectManager::SelectNodes(const QList<TProjectNode *> &nodes)
{
    vtProjectManager->clearSelection();
    for (TProjectNode *node : nodes)
        node->setSelected(true);
    // NoUpdate moves the current item without touching the selection; the default would reduce a
    // multiple selection to this one node.
    if (!nodes.isEmpty())
        vtProjectManager->setCurrentItem(nodes.first(), 0, QItemSelectionModel::NoUpdate);
}

// Folders have no menu of their own and share the window's general one with the empty selection.
QMenu *TProjectManager::PopupMenuFor(const TProjectNode *node) const
{
    if (!node)
        return pmDefault;
    switch (node->Data.Kind) {
    case pikGroup:
        return pmContextProjectGroups;
    case pikProject:
        return pmContextProjects;
    case pikFile:
        return pmContextUnits;
    case pikAdditionalFile:
        return pmContextExternals;
    default:
        return pmDefault;
    }
}

void TProjectManager::selectionChanged()
{
    if (FBuilding)
        return;
    // Only siblings go together: nodes under another parent than the
    // current one leave the selection.
    const QList<TProjectNode *> nodes = SelectedNodes();
    if (nodes.size() > 1) {
        // The current item decides whose siblings stay. If it is not selected itself, the first
        // selected node in tree order takes its place. With a file of project A current, a
        // selected file of project B is dropped.
        QTreeWidgetItem *anchor = vtProjectManager->currentItem();
        if (!anchor || !anchor->isSelected())
            anchor = nodes.first();
        QItemSelection others;
        for (TProjectNode *node : nodes)
            if (node->parent() != anchor->parent()) {
                const QModelIndex index = vtProjectManager->indexFromItem(node);
                others.select(index, index);
            }
        if (!others.isEmpty()) {
            // This change raises the selection signal again, and that nested call does the work
            // below for the corrected selection. Hence the return: going on here would report it
            // twice.
            vtProjectManager->selectionModel()->select(others, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
            return;
        }
    }
    ShowInInspector();
    actions->UpdateActions();
    if (!StatusBar->isHidden())
        StatusBar->showMessage(StatusText());
}

QString TProjectManager::StatusText() const
{
    TProjectNode *first = FirstNode();
    return first ? first->Data.FileName : QString();
}

// One selected node is handed over; with none or several the wrapper's node is null. The hook is
// called in those cases too, so the inspector can clear itself.
void TProjectManager::ShowInInspector()
{
    const QList<TProjectNode *> nodes = SelectedNodes();
    FWrapper->node = nodes.size() == 1 ? nodes.first() : nullptr;
    if (inspectorHook())
        inspectorHook()(FWrapper);
}

void TProjectManager::FocusContent()
{
    TToolWindow::FocusContent();
    if (vtProjectManager->isVisible() && vtProjectManager->isEnabled())
        vtProjectManager->setFocus();
}

// Stores what the user opened or closed, so that RefreshTree can restore it. Calls during a build
// are ignored, because they only echo the stored state.
void TProjectManager::nodeExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (FBuilding || !item)
        return;
    const TProjectItemData &d = static_cast<TProjectNode *>(item)->Data;
    switch (d.Kind) {
    case pikGroup:
        if (TProjectGroup *group = ProjectManagerIntf().projectgroup)
            group->expanded = expanded;
        break;
    case pikProject:
        if (d.Project)
            d.Project->expanded = expanded;
        break;
    case pikFile:
    case pikFolder:
        if (d.Project)
            d.Project->setexpanded(d.FileName, expanded);
        break;
    default:
        break;
    }
}

// ---- Commands -------------------------------------------------------------------------

void TProjectManager::activateProject(TProject *project)
{
    if (TProjectGroup *group = ProjectManagerIntf().projectgroup; group && projectAlive(project)) {
        group->SetActiveProject(project);
        RepaintTree();
    }
}

// Runs work with another project active and puts the former one back, also when work throws. If
// the group or the project is gone, work still runs, with the active project as it is.
void TProjectManager::withProjectActive(TProject *project, const std::function<void()> &work)
{
    TProjectGroup *group = ProjectManagerIntf().projectgroup;
    if (!group || !projectAlive(project)) {
        work();
        return;
    }
    TProject *previous = group->FActiveProject;
    // Turned off before the first switch and on again after the second, so both changes of the
    // active project happen while it is off.
    group->populatechanges = false;
    group->SetActiveProject(project);
    auto restore = [group, previous] {
        // work may have closed the group. The captured pointer is then compared but not used.
        if (ProjectManagerIntf().projectgroup != group)
            return;
        // The former project may have been removed in the meantime; then no project is active.
        group->SetActiveProject(projectAlive(previous) ? previous : nullptr);
        group->populatechanges = true;
    };
    try {
        work();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TProjectManager::removeSelectedFiles()
{
    QList<TProjectNode *> nodes;
    for (TProjectNode *node : SelectedNodes())
        if (node->Data.Kind == pikFile)
            nodes << node;
    if (nodes.isEmpty())
        return;
    QString names;
    QStringList files;
    // Names are collected before anything is removed, since the later loop must not depend on
    // nodes.
    for (TProjectNode *node : nodes) {
        names += ExtractFileName(node->Data.FileName) + QLatin1Char('\n');
        files << node->Data.FileName;
    }
    // One project is enough: selectionChanged keeps only nodes with the same parent together, so
    // the selected files belong to the same project.
    TProject *project = nodes.last()->Data.Project;
    if (MessageDlg(QStringLiteral("Remove these items from the project?\r") + names, mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    for (const QString &file : files)
        if (projectAlive(project) && project->HasFile(file))
            project->removefile(file, false, false);
}

void TProjectManager::addFolder()
{
    TProjectNode *first = FirstNode();
    if (!first || !first->Data.Project)
        return;
    TProject *project = first->Data.Project;
    const QString folder = QFileDialog::getExistingDirectory(this, windowText("IDS_0", "Select folder to add"),
                                                             ExcludeTrailingPathDelimiter(project->ProjectFolder()));
    // An empty answer means that the dialog was cancelled.
    if (folder.isEmpty())
        return;
    guarded([&] { AddFolderToProject(project, IncludeTrailingPathDelimiter(folder)); });
}

void TProjectManager::NewBlankProject()
{
    // Keeps the tree still until the project has been made, activated and marked unchanged, so it
    // is rebuilt once with the final state.
    TProjectUpdateLock lock;
    TProjectManagerIntf &manager = ProjectManagerIntf();
    // projectgroup is used right after without a test, so this call is relied on to have a group
    // open when it returns.
    TProject *project = manager.createNewProject(manager.ProjectClass());
    manager.projectgroup->SetActiveProject(project);
    // Comes last, so that whatever creation and activation marked as a change is dropped and an
    // untouched blank project is not taken for modified work.
    project->SetModified(false);
}

bool TProjectManager::RenameNode(TProjectNode *node, const QString &text)
{
    if (!node)
        return false;
    // A copy, because the rename can rebuild the tree and delete the node before the data is last
    // used.
    const TProjectItemData d = node->Data;
    if (d.FileName.isEmpty() || (d.Kind != pikGroup && d.Kind != pikProject && d.Kind != pikFile))
        return false;
    const QString oldName = d.FileName;
    // A relative name is taken from the old file's folder, and the old extension is always kept.
    // For "/p/main.php", typing "index" or "index.txt" gives "/p/index.php", and "lib/index" gives
    // "/p/lib/index.php".
    const QString typed = ExpandFileName(FromStoredPath(text), ExtractFileDir(oldName));
    const QString newName = ChangeFileExt(typed, ExtractFileExt(oldName));
    // The name comes from what was typed: an empty text (or one ending in a
    // separator) expands to the folder itself, whose name is not a choice.
    const QString base = QFileInfo(ChangeFileExt(ExtractFileName(FromStoredPath(text)), ExtractFileExt(oldName)))
                             .completeBaseName();
    if (base.trimmed().isEmpty()) {
        MessageDlg(windowText("IDS_1", "You must enter a name."), mtError, mbOK, 0);
        return false;
    }
    if (!IsValidFileName(base)) {
        MessageDlg(FormatHubText(windowText("IDS_2", "%s' is not a valid identifier."), {base}), mtError, mbOK, 0);
        return false;
    }
    bool done = false;
    guarded([&] {
        TProjectGroup *group = ProjectManagerIntf().projectgroup;
        if (d.Kind == pikGroup && group)
            group->rename(newName);
        else if (d.Kind == pikProject && projectAlive(d.Project))
            d.Project->rename(newName);
        else if (d.Kind == pikFile && projectAlive(d.Project))
            d.Project->renamefile(oldName, newName);
        // Reached only if no exception came out of the rename. guarded has then already dealt with
        // a failure, and the caller learns of it through false.
        done = true;
    });
    return done;
}

// The open commands work on the selection and not on the node passed in, so the node has to be
// selected, as it is after a double click. Folders and the group do nothing here.
void TProjectManager::DoubleClickNode(TProjectNode *node)
{
    if (!node || !node->Data.Project)
        return;
    switch (node->Data.Kind) {
    case pikProject:
        activateProject(node->Data.Project);
        break;
    case pikFile:
        Action(QStringLiteral("UnitOpenCommand"))->Execute();
        break;
    case pikAdditionalFile:
        Action(QStringLiteral("ExternalsOpenCommand"))->Execute();
        break;
    default:
        break;
    }
}
