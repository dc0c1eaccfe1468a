/*
 * Runs a tool window that stacks several pages and shows one at a time: an object tree page, a
 * syntax tree, the code explorer tree, or a widget handed in from outside. The code explorer model
 * keeps each node's expanded state; the view is set from it, and the user's own expanding and
 * collapsing is noted back, with FSyncing telling the two directions apart. A double click in the
 * code tree is packed into a small record and passed to the callback given to ShowCodeExplorer,
 * while the syntax tree moves the caret of its editor directly. Error text is shown under the
 * first root node of the code tree.
 */
#include "shell/toolwindows/uStructure.h"

#include "editor/SyntaxParser.h"
#include "editor/uCodeEditor.h"
#include "language/uCodeExplorerTree.h"
#include "language/uElementInfo.h"
#include "language/uUnitInfo.h"
#include "platform/ImageList.h"
#include "services/Translations.h"
#include "services/uDMLocalization.h"
#include "services/uHelpIntf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uSourceModule.h"
#include "widgets/uThemingSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// Item data role for a syntax node's start offset in the text, written by ShowSyntaxTree and read
// back on a double click.
enum { SyntaxStartRole = Qt::UserRole + 1 };

// Draws a node's picture from the images the PHP personality gives.
class TNodeImageDelegate : public QStyledItemDelegate {
public:
    TNodeImageDelegate(TStructure *window, TCodeExplorerTree *model)
        : QStyledItemDelegate(window), FWindow(window), FModel(model)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class must run first: it fills the option from the model, so an icon set
        // earlier could be overwritten. When there is no image list or the picture is null, the
        // option stays as the base class left it.
        QStyledItemDelegate::initStyleOption(option, index);
        const TImageList *images = FWindow->Images();
        if (!images)
            return;
        const int image = FWindow->NodeImage(FModel->NodeOf(index));
        const QPixmap picture = images->Image(image);
        if (picture.isNull())
            return;
        option->icon = QIcon(picture);
        // The style draws the icon only when this feature flag is set.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = picture.size();
    }

private:
    TStructure *FWindow;
    TCodeExplorerTree *FModel;
};

}  // namespace

TStructure::TStructure(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("Structure"));
    setWindowTitle(QStringLiteral("Structure"));
    lang = new TLanguageTexts(QStringLiteral("Structure"), this);
    lang->setObjectName(QStringLiteral("lang"));
    if (dmlocalization)
        lang->SetDispatcher(dmlocalization->dispatcher);

    pages = new QStackedWidget(this);
    objectTree = new QWidget(pages);
    objectTree->setObjectName(QStringLiteral("objectTree"));
    SyntaxTreeView = new QTreeWidget(pages);
    SyntaxTreeView->setObjectName(QStringLiteral("SyntaxTreeView"));
    SyntaxTreeView->setHeaderHidden(true);
    SyntaxTreeView->setFrameShape(QFrame::NoFrame);
    tree = new QTreeView(pages);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setFrameShape(QFrame::NoFrame);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setExpandsOnDoubleClick(true);
    tree->setUniformRowHeights(true);
    FModel = new TCodeExplorerTree(this);
    FModel->setObjectName(QStringLiteral("CodeExplorerTree"));
    tree->setModel(FModel);
    tree->setItemDelegate(new TNodeImageDelegate(this, FModel));
    pages->addWidget(objectTree);
    pages->addWidget(SyntaxTreeView);
    pages->addWidget(tree);
    pages->setCurrentWidget(tree);
    setWidget(pages);

    connect(tree, &QTreeView::doubleClicked, this, &TStructure::treeDblClick);
    // Qt can also emit activated for a double click, depending on the platform style. Ignoring it
    // while the left button is down keeps one double click from jumping twice.
    connect(tree, &QTreeView::activated, this, [this](const QModelIndex &index) {
        // Enter on a node; a double click arrives as doubleClicked.
        if (!(QApplication::mouseButtons() & Qt::LeftButton))
            treeDblClick(index);
    });
    connect(SyntaxTreeView, &QTreeWidget::itemDoubleClicked, this, &TStructure::SyntaxTreeViewDblClick);
    // The nodes keep their expansion; the view follows them.
    connect(FModel, &TCodeExplorerTree::ExpandRequested, this, [this](const QModelIndex &index) {
        ApplyExpansion(index);
    });
    connect(FModel, &TCodeExplorerTree::UpdateEnded, this, &TStructure::SyncExpansion);
    // Newly inserted rows start collapsed in the view, so each is given the state its node holds,
    // along with its children.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent, int first, int last) {
        for (int row = first; row <= last; ++row)
            ApplyExpansion(FModel->index(row, 0, parent));
    });
    connect(FModel, &QAbstractItemModel::modelReset, this, &TStructure::SyncExpansion);
    // Only changes that did not come from ApplyExpansion are noted in the model.
    connect(tree, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!FSyncing)
            FModel->NoteExpanded(index, true);
    });
    connect(tree, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!FSyncing)
            FModel->NoteExpanded(index, false);
    });
    FormCreate();
}

TStructure::~TStructure()
{
    // Unregisters only if the hub still points at this window, so a window registered in its place
    // is left alone.
    if (TIDEIntf *hub = IDEIntf(); hub && hub->StructureView() == this)
        hub->SetStructureView(nullptr);
}

void TStructure::FormCreate()
{
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Structure_Window")));
    if (ThemeSupport) {
        if (!ThemeSupport->TitleStructure().isEmpty())
            setWindowTitle(ThemeSupport->TitleStructure());
        for (QWidget *w : std::initializer_list<QWidget *>{objectTree, SyntaxTreeView, tree})
            if (QWidget *main = parentWidget())
                if (auto *form = qobject_cast<TMainForm *>(main->window()); form && form->MainMenuBar)
                    w->setFont(form->MainMenuBar->font());
    }
}

void TStructure::FocusContent()
{
    if (QWidget *page = pages->currentWidget(); page && page->isEnabled())
        page->setFocus();
}

// Copies the expanded state of a node and all its descendants from the model to the view. FSyncing
// covers just the setExpanded call, whose expanded and collapsed signals would otherwise be noted
// in the model as the user's doing.
void TStructure::ApplyExpansion(const QModelIndex &index)
{
    const TExplorerNode *node = FModel->NodeOf(index);
    if (!node)
        return;
    FSyncing = true;
    tree->setExpanded(index, node->expanded);
    FSyncing = false;
    for (int row = 0; row < FModel->rowCount(index); ++row)
        ApplyExpansion(FModel->index(row, 0, index));
}

// Walks the whole tree from its roots. It is needed after a model reset, because QTreeView then
// forgets which rows were expanded.
void TStructure::SyncExpansion()
{
    for (int row = 0; row < FModel->rowCount(); ++row)
        ApplyExpansion(FModel->index(row, 0));
}

void TStructure::ShowStructureTree(bool clear)
{
    if (clear)
        FModel->Clear();
    pages->setCurrentWidget(tree);
    if (!isHidden())
        raise();
}

void TStructure::ShowObjectTree()
{
    pages->setCurrentWidget(objectTree);
    if (!isHidden())
        raise();
}

// The parameter hides the member of the same name, so every use of tree here means the foreign
// widget. Adding it to the stack makes the stack its parent; a widget shown before is found by
// indexOf and not added again.
void TStructure::ShowForeignTree(QWidget *tree)
{
    if (!tree)
        return;
    if (pages->indexOf(tree) < 0)
        pages->addWidget(tree);
    tree->show();
    pages->setCurrentWidget(tree);
    // It fills the window at once, not at the next layout pass.
    tree->setGeometry(pages->contentsRect());
    if (!isHidden())
        raise();
}

void TStructure::ShowSyntaxTree(TCodeEditor *editor)
{
    // Remembered even when there is no parser, because the double click handler needs the editor
    // the offsets belong to. A null editor or parser leaves an empty page showing.
    FSyntaxEditor = editor;
    SyntaxTreeView->clear();
    pages->setCurrentWidget(SyntaxTreeView);
    TSyntaxParser *parser = editor ? editor->Parser() : nullptr;
    if (!parser)
        return;
    // A std::function rather than a plain auto lambda, so that it can call itself. A null parent
    // makes a top-level item: a root starting at 0 with a child starting at 40 gives one top-level
    // item holding 0 and one below it holding 40.
    std::function<void(QTreeWidgetItem *, const QList<TSyntaxTreeNode> &)> fill =
        [&](QTreeWidgetItem *parent, const QList<TSyntaxTreeNode> &nodes) {
            for (const TSyntaxTreeNode &node : nodes) {
                auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(SyntaxTreeView);
                item->setText(0, node.Caption);
                item->setData(0, SyntaxStartRole, node.Start);
                fill(item, node.Children);
            }
        };
    fill(nullptr, parser->SyntaxTree());
    SyntaxTreeView->expandToDepth(0);
}

void TStructure::SyntaxTreeViewDblClick(QTreeWidgetItem *item)
{
    if (!item || !FSyntaxEditor)
        return;
    FSyntaxEditor->SetCaretPos(FSyntaxEditor->StrPosToCaretPos(item->data(0, SyntaxStartRole).toInt()));
    FSyntaxEditor->ScrollCaretIntoView();
    FSyntaxEditor->setFocus();
}

// True only when the object tree is showing and the active module is in its design view. Without a
// hub or an active module the answer is false, and the code tree may take over.
bool TStructure::DesignHoldsWindow() const
{
    if (pages->currentWidget() != objectTree)
        return false;
    TIDEIntf *hub = IDEIntf();
    TModule *active = hub ? hub->GetActiveModule() : nullptr;
    return active && active->ActiveViewName() == strsDesign;
}

void TStructure::ShowCodeTreeUnlessDesign()
{
    if (!DesignHoldsWindow())
        pages->setCurrentWidget(tree);
}

// The callback is stored even when the design view keeps its page, so it is ready once the code
// tree is shown.
void TStructure::ShowCodeExplorer(std::function<void(TStructureNodeData *node)> doubleClick)
{
    FDoubleClick = std::move(doubleClick);
    ShowCodeTreeUnlessDesign();
}

void TStructure::SetCodeExplorerImages(TImageList *images, std::function<int(const TExplorerNode *node)> imageIndex)
{
    FImages = images;
    FImageIndex = std::move(imageIndex);
    // Pictures are looked up while painting, so a repaint is enough to show the new ones.
    tree->viewport()->update();
}

int TStructure::NodeImage(const TExplorerNode *node) const
{
    return node && FImageIndex ? FImageIndex(node) : -1;
}

void TStructure::treeDblClick(const QModelIndex &index)
{
    TExplorerNode *node = FModel->NodeOf(index);
    // While a parse runs the elements may be gone: nothing happens.
    if (!node || !FDoubleClick || FModel->Busy())
        return;
    TStructureNodeData data;
    // An element counts only with its parent unit, which supplies the file name. A node with
    // neither an element nor a mark is ignored: an error line with mark 7 still reaches the
    // callback through data.Mark, one with mark 0 does not.
    if (const TElementInfo *element = FModel->Element(node); element && element->parentUnit) {
        data.HasElement = true;
        data.FileName = element->parentUnit->fileName;
        data.Line = element->line;
        data.Column = element->col;
    }
    data.Mark = node->mark;
    if (!data.HasElement && data.Mark == 0)
        return;
    // The record lives on the stack, so the callback may use the pointer only during the call. It
    // can change data.Mark to hand a bookmark back.
    FDoubleClick(&data);
    // The jump's bookmark stays with the node for the next time.
    if (FModel->NodeOf(index) == node)
        node->mark = data.Mark;
}

// Uses root 0 as the errors heading, creating it only when the tree is empty. Its old children are
// deleted first, so a second call replaces the earlier error instead of adding to it.
void TStructure::ShowErrors(const QString &title, const QString &errorText, int errorMark)
{
    if (FModel->RootCount() == 0)
        FModel->AddChild(nullptr, title);
    TExplorerNode *errors = FModel->Root(0);
    errors->kind = 1;
    FModel->SetCaption(errors, title);
    FModel->DeleteChildren(errors);
    TExplorerNode *line = FModel->AddChild(errors, errorText);
    line->kind = 2;
    line->mark = errorMark;
    // Undoes an earlier HideErrors, which hides the heading but keeps it in the tree.
    FModel->SetHidden(errors, false);
    FModel->SetExpanded(errors, true);
    ShowCodeTreeUnlessDesign();
}

void TStructure::HideErrors()
{
    if (FModel->RootCount() > 0)
        FModel->SetHidden(FModel->Root(0), true);
}
