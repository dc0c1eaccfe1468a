/*
 * Shows the pending refactorings as a tree of three levels, refactoring, file and edit, and runs
 * the commands on the selected one. Nodes carry the refactoring's position in the shared pending
 * list, and edit nodes also a plain pointer to their edit, so the tree must be rebuilt whenever
 * that list changes. A command turns the selection into a list entry, passes it to a callback or
 * removes it, and then rebuilds the tree. Applying, undoing and jumping are done by the callbacks;
 * one that is not set is skipped.
 */
#include "php_personality/uRefactorings.h"

#include "editor/uEditorOps.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "platform/Prompts.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Node data: the refactoring's index, and for edit nodes the edit.
constexpr int RoleList = Qt::UserRole;
// Set on edit nodes only. Refactoring and file nodes read back as a null pointer, which is how the
// double click tells them apart.
constexpr int RoleOp = Qt::UserRole + 1;

}  // namespace

// The pending list must exist already and outlive the widget: the UpdateActions call at the end
// reads it, and so does every later refresh. That call comes last because it needs all four
// actions.
TRefactorings::TRefactorings(TPendingRefactorings *pending, QWidget *parent)
    : QWidget(parent)
    , FPending(pending)
{
    setObjectName(QStringLiteral("Refactorings"));
    vtRefactorings = new QTreeWidget(this);
    vtRefactorings->setObjectName(QStringLiteral("vtRefactorings"));
    vtRefactorings->setHeaderHidden(true);
    vtRefactorings->setContextMenuPolicy(Qt::CustomContextMenu);
    vtRefactorings->setSelectionMode(QAbstractItemView::SingleSelection);

    auto makeAction = [this](const QString &caption, const QString &hint, const QKeySequence &keys,
                             QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), caption, this);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            // The keys are the editor's elsewhere.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // A shortcut limited to a widget and its children works through the widgets the action was
        // added to. Adding it here makes the keys work with the focus in the tree.
        addAction(a);
        return a;
    };
    ApplyRefactoringCommand = makeAction(tr("&Apply Refactoring"), tr("Apply Refactoring"),
                                         QKeySequence(QStringLiteral("Ctrl+R")), QStyle::SP_DialogApplyButton);
    UndoRefactoringCommand = makeAction(tr("&Undo/Redo"), tr("Undo Refactoring"),
                                        QKeySequence(QStringLiteral("Ctrl+Z")), QStyle::SP_ArrowBack);
    RemoveRefactoringCommand = makeAction(tr("&Remove"), tr("Remove Refactoring"), QKeySequence(Qt::Key_Delete),
                                          QStyle::SP_DialogDiscardButton);
    RemoveAllRefactoringsCommand =
        makeAction(tr("R&emove All"), tr("Remove All Refactorings"), QKeySequence(), QStyle::SP_TrashIcon);
    ApplyRefactoringCommand->setObjectName(QStringLiteral("ApplyRefactoringCommand"));
    UndoRefactoringCommand->setObjectName(QStringLiteral("UndoRefactoringCommand"));
    RemoveRefactoringCommand->setObjectName(QStringLiteral("RemoveRefactoringCommand"));
    RemoveAllRefactoringsCommand->setObjectName(QStringLiteral("RemoveAllRefactoringsCommand"));

    ToolBar = new QToolBar(this);
    ToolBar->setIconSize(QSize(16, 16));
    for (QAction *a : {ApplyRefactoringCommand, UndoRefactoringCommand, RemoveRefactoringCommand,
                       RemoveAllRefactoringsCommand})
        ToolBar->addAction(a);
    pmActions = new QMenu(this);
    pmActions->addActions({ApplyRefactoringCommand, UndoRefactoringCommand, RemoveRefactoringCommand,
                           RemoveAllRefactoringsCommand});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(vtRefactorings);

    connect(ApplyRefactoringCommand, &QAction::triggered, this, &TRefactorings::ApplyRefactoringCommandExecute);
    connect(UndoRefactoringCommand, &QAction::triggered, this, &TRefactorings::UndoRefactoringCommandExecute);
    connect(RemoveRefactoringCommand, &QAction::triggered, this, &TRefactorings::RemoveRefactoringCommandExecute);
    connect(RemoveAllRefactoringsCommand, &QAction::triggered, this,
            &TRefactorings::RemoveAllRefactoringsCommandExecute);
    connect(vtRefactorings, &QTreeWidget::itemSelectionChanged, this, &TRefactorings::UpdateActions);
    connect(vtRefactorings, &QTreeWidget::itemDoubleClicked, this, [this] { vtRefactoringsDblClick(); });
    connect(vtRefactorings, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Right click selects.
        if (QTreeWidgetItem *item = vtRefactorings->itemAt(pos))
            vtRefactorings->setCurrentItem(item);
        UpdateActions();
        // Done at each popup and not in the constructor, because the widget may be placed in its
        // tool window only after it was built.
        AddDockCommands();
        pmActions->popup(vtRefactorings->viewport()->mapToGlobal(pos));
    });
    UpdateActions();
}

TRefactorings::~TRefactorings() = default;

void TRefactorings::AddDockCommands()
{
    // The tool window's own "Stay on Top" and "Dockable" follow the
    // refactoring commands, below a separator, once the window is docked
    // in its tool window.
    auto *window = qobject_cast<TToolWindow *>(parentWidget());
    if (!window)
        return;
    // The state of the two commands is refreshed at every call, whereas the entries are added
    // once. The check below keeps a second popup from adding another separator and pair.
    window->StayOnTopCommandUpdate();
    window->DockableCommandUpdate();
    if (pmActions->actions().contains(window->StayonTop1))
        return;
    pmActions->addSeparator();
    pmActions->addAction(window->StayonTop1);
    pmActions->addAction(window->Dockable1);
}

// The old text sits in a different parameter for each kind: a replaced line has it in oldText and
// its new text in text, a replaced piece of text has it in text and its new text in newText.
// Replacing "  foo();" by "  bar();" as a line gives "foo(); -> bar();". Both texts go into one
// arg call, so a "%2" inside the user's code is not taken for a marker. The outer trim drops the
// trailing blank when the new text is empty.
QString TRefactorings::EditText(int kind, const QString &text, const QString &oldText, const QString &newText)
{
    switch (kind) {
    case TEditorOp::InsertLine:
        return text.trimmed();
    case TEditorOp::DeleteLine:
        return oldText.trimmed();
    case TEditorOp::ReplaceLine:
        return QStringLiteral("%1 -> %2").arg(oldText.trimmed(), text.trimmed()).trimmed();
    case TEditorOp::ReplaceText:
        return QStringLiteral("%1 -> %2").arg(text.trimmed(), newText.trimmed()).trimmed();
    default:
        return QString();
    }
}

// Only prepares the list; it neither puts it into the pending list nor redraws the tree. The file
// groups are built before the element is checked, so a list without an element still has its files
// but an empty description.
void TRefactorings::AddRefactoring(int kind, TEditorOpList &list, const QString &newText,
                                   const QString &oldTextOrName, TElementInfo *element)
{
    list.BuildFileGroups();
    if (!element) {
        list.Description.clear();
        return;
    }
    const QString n = element->display;
    const QString f = element->parentUnit ? QFileInfo(element->parentUnit->fileName).fileName() : QString();
    const QString c = element->parent ? element->parent->display : QString();
    const QString rename1 = tr("Rename %1 %2 to %3 in %4");
    // The longer form is for members and names the class before the file, as in "Rename method
    // save to store in Cart, cart.php".
    const QString rename2 = tr("Rename %1 %2 to %3 in %4, %5");
    // Stays empty when the kind does not fit the element, such as extracting a superclass from a
    // function.
    QString d;
    switch (kind) {
    case 0:
        // For a rename oldTextOrName holds the new name, since the old one comes from the element.
        // For changed parameters it holds the old parameters and newText the new ones.
        switch (element->elementType) {
        case etFunction: d = rename1.arg(tr("function"), n, oldTextOrName, f); break;
        case etClass: d = rename1.arg(tr("class"), n, oldTextOrName, f); break;
        case etClassFunction: d = rename2.arg(tr("method"), n, oldTextOrName, c, f); break;
        case etClassField: d = rename2.arg(tr("field"), n, oldTextOrName, c, f); break;
        case etGlobalVar: d = rename1.arg(tr("global"), n, oldTextOrName, f); break;
        case etLocalVar: d = rename1.arg(tr("variable"), n, oldTextOrName, f); break;
        case etParameter: d = rename1.arg(tr("parameter"), n, oldTextOrName, f); break;
        default: break;
        }
        break;
    case 1:
        if (element->elementType == etFunction)
            d = tr("Change parameters of %1 %2 from %3 to %4 in %5").arg(tr("function"), n, oldTextOrName, newText, f);
        else if (element->elementType == etClassFunction)
            d = tr("Change parameters of %1 %2 from %3 to %4 in %5, %6")
                    .arg(tr("method"), n, oldTextOrName, newText, c, f);
        break;
    case 2:
        if (element->elementType == etClass)
            d = tr("Extract Superclass from %1").arg(n.trimmed());
        break;
    case 3:
        if (element->elementType == etClass)
            d = tr("Extract Interface from %1").arg(n.trimmed());
        break;
    case 4: d = tr("Push Members Down"); break;
    case 5: d = tr("Pull Members Up"); break;
    default: break;
    }
    list.Description = d;
}

// Clearing the tree loses the selection, so callers that want to keep it go through
// RefreshKeepingSelection. Top-level nodes are created in list order, which makes a refactoring's
// row equal to its position in the pending list.
void TRefactorings::RefreshTree()
{
    vtRefactorings->clear();
    for (int i = 0; i < int(FPending->size()); ++i) {
        TEditorOpList *list = (*FPending)[std::size_t(i)].get();
        auto *root = new QTreeWidgetItem(vtRefactorings, {list->Description.trimmed()});
        root->setData(0, RoleList, i);
        root->setIcon(0, style()->standardIcon(list->Applied ? QStyle::SP_DialogApplyButton
                                                             : QStyle::SP_FileDialogDetailedView));
        for (const TEditorOpFileGroup &group : list->FileGroups()) {
            auto *file = new QTreeWidgetItem(root, {QFileInfo(group.FileName).fileName().trimmed()});
            file->setData(0, RoleList, i);
            file->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
            for (TEditorOp *op : group.Ops) {
                auto *edit = new QTreeWidgetItem(file, {EditText(op->Kind, op->Text, op->OldText, op->NewText)});
                // File and edit nodes carry the position too, so a command works from whichever
                // level is selected.
                edit->setData(0, RoleList, i);
                // The node does not own the edit. The pointer is good only while the refactoring
                // stays in the pending list.
                edit->setData(0, RoleOp, QVariant::fromValue<void *>(op));
            }
        }
    }
    vtRefactorings->expandAll();
    UpdateActions();
}

TEditorOpList *TRefactorings::GetSelectedRefactoring() const
{
    const QList<QTreeWidgetItem *> selected = vtRefactorings->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int index = selected.first()->data(0, RoleList).toInt();
    // The tree can be older than the list: position 2 with two refactorings left gives null
    // instead of reading past the end.
    return index >= 0 && index < int(FPending->size()) ? (*FPending)[std::size_t(index)].get() : nullptr;
}

// Asks nothing, even when some refactorings are not applied; the question belongs to the command.
// The refresh afterwards gets rid of the nodes that point to the deleted edits.
void TRefactorings::RemoveAll()
{
    while (!FPending->empty())
        FPending->pop_back();
    RefreshTree();
}

void TRefactorings::GetTreeText(QStringList &list) const
{
    list.clear();
    // A std::function and not a plain lambda, because the walk has to call itself by name.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        if (!item->text(0).isEmpty())
            list << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < vtRefactorings->topLevelItemCount(); ++i)
        walk(vtRefactorings->topLevelItem(i));
}

// Anything but a yes keeps the refactoring.
bool TRefactorings::ConfirmDiscard()
{
    return MessageDlg(tr("Refactoring not yet applied. Are you sure you want to close the refactoring?"),
                      mtConfirmation, mbYesNo) == mrYes;
}

// Works on the tree and not on the pending list, so a newly queued refactoring needs a RefreshTree
// first.
void TRefactorings::SelectLast()
{
    if (const int n = vtRefactorings->topLevelItemCount(); n > 0) {
        vtRefactorings->clearSelection();
        vtRefactorings->setCurrentItem(vtRefactorings->topLevelItem(n - 1));
        vtRefactorings->topLevelItem(n - 1)->setSelected(true);
    }
    UpdateActions();
}

void TRefactorings::UpdateActions()
{
    const TEditorOpList *list = GetSelectedRefactoring();
    const bool selected = list != nullptr;
    ApplyRefactoringCommand->setEnabled(selected);
    // An applied refactoring is undone while its files are as it left them
    // (the undo checks); an undone one is applied again.
    UndoRefactoringCommand->setEnabled(list && ((list->Applied && !list->AppliedFiles.isEmpty()) || list->Undone));
    RemoveRefactoringCommand->setEnabled(selected);
    // Depends on the list alone, so everything can be removed without a selection.
    RemoveAllRefactoringsCommand->setEnabled(!FPending->empty());
}

void TRefactorings::ApplyRefactoringCommandExecute()
{
    TEditorOpList *list = GetSelectedRefactoring();
    if (!list)
        return;
    // Apply stays enabled for an applied refactoring, so this check is what keeps its edits from
    // being applied twice.
    if (list->Applied) {
        ShowMessage(tr("The refactoring has been applied already."));
        return;
    }
    if (OnApply)
        OnApply(*list);
    // The callback's result is not needed: it reports failures itself, and the tree is rebuilt
    // either way to show the icon and commands for the current state.
    RefreshKeepingSelection();
}

void TRefactorings::UndoRefactoringCommandExecute()
{
    TEditorOpList *list = GetSelectedRefactoring();
    if (!list)
        return;
    // One command serves both directions. The branches exclude each other, so an undo is not
    // followed by a redo in the same call, and the redo takes the same path as a first apply.
    if (list->Applied) {
        if (OnUndo)
            OnUndo(*list);
    } else if (list->Undone) {
        if (OnApply)
            OnApply(*list);
    }
    RefreshKeepingSelection();
}

void TRefactorings::RefreshKeepingSelection()
{
    // The position must be read before the rebuild deletes the nodes. Afterwards the refactoring's
    // top node is selected, even if one of its files or edits was selected before.
    const int index = vtRefactorings->selectedItems().isEmpty()
                          ? -1
                          : vtRefactorings->selectedItems().first()->data(0, RoleList).toInt();
    RefreshTree();
    if (index >= 0 && index < vtRefactorings->topLevelItemCount())
        vtRefactorings->topLevelItem(index)->setSelected(true);
    UpdateActions();
}

void TRefactorings::RemoveRefactoringCommandExecute()
{
    TEditorOpList *list = GetSelectedRefactoring();
    // Only a refactoring that is not applied needs a confirmation; this includes one that was
    // undone, as long as its Applied flag is off.
    if (!list || !(list->Applied || ConfirmDiscard()))
        return;
    for (auto it = FPending->begin(); it != FPending->end(); ++it) {
        if (it->get() == list) {
            // Erasing deletes the refactoring and invalidates the iterator, so the loop must end
            // here and list must not be used again.
            FPending->erase(it);
            break;
        }
    }
    RefreshTree();
}

void TRefactorings::RemoveAllRefactoringsCommandExecute()
{
    // One refactoring that is not applied is enough for the question, which is asked once for all
    // of them. An empty list counts as all applied and asks nothing.
    const bool allApplied =
        std::all_of(FPending->begin(), FPending->end(), [](const auto &l) { return l->Applied; });
    if (allApplied || ConfirmDiscard())
        RemoveAll();
}

void TRefactorings::vtRefactoringsDblClick()
{
    const QList<QTreeWidgetItem *> selected = vtRefactorings->selectedItems();
    if (selected.isEmpty())
        return;
    // The cast must name the same type whose address RefreshTree stored as a plain pointer.
    // Refactoring and file nodes give null here and do not jump, and neither do inserted lines.
    auto *op = static_cast<TEditorOp *>(selected.first()->data(0, RoleOp).value<void *>());
    if (!op || op->Kind == TEditorOp::InsertLine)
        return;
    if (OnJump)
        OnJump(op->FileName, op->Line);
}
