#pragma once
// TStructure: the Structure tool window. It holds three views of which the
// active module shows one: the form designer's object tree (a page the
// designer fills; empty until then), the syntax tree of files whose
// analyzer marks blocks for it (JavaScript, CSS), and the code explorer's
// tree of a PHP file (TCodeExplorerTree, filled by code insight).
//
// It is the hub's Structure view (TStructureViewLink). The code explorer's
// tree reads code elements only through the tree, which gives none while a
// parse runs; a double click while a parse runs does nothing. The window
// shows the nodes the tree shows and follows their expansion. A parse
// result that arrives while the active page shows its design fills the code
// explorer's tree behind the object tree.

#include "shell/hub/uHubLinks.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QPointer>

#include <functional>

class QStackedWidget;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TCodeEditor;
class TCodeExplorerTree;
class TImageList;
class TLanguageTexts;

class TStructure : public TToolWindow, public TStructureViewLink {
    Q_OBJECT
public:
    explicit TStructure(QWidget *owner = nullptr);
    ~TStructure() override;

    QStackedWidget *pages = nullptr;
    QWidget *objectTree = nullptr;
    QTreeWidget *SyntaxTreeView = nullptr;
    QTreeView *tree = nullptr;
    TLanguageTexts *lang = nullptr;

    void FormCreate();
    void FocusContent() override;

    // Shows the code explorer's tree, emptied first when clear is set (the
    // hub's "show the Structure tree").
    void ShowStructureTree(bool clear);
    // A tree another window made (the SQL module's query structure) fills
    // the window and comes to the front; the window holds it until its
    // maker deletes it.
    void ShowForeignTree(QWidget *tree);
    // Brings the form designer's object tree view to the front (what the
    // designers put into objectTree).
    void ShowObjectTree();

    // ---- TStructureViewLink
    void ShowSyntaxTree(TCodeEditor *editor) override;
    void ShowCodeExplorer(std::function<void(TStructureNodeData *node)> doubleClick) override;
    void ShowErrors(const QString &title, const QString &errorText, int errorMark) override;
    void HideErrors() override;
    TCodeExplorerTree *CodeExplorerTree() override { return FModel; }
    void SetCodeExplorerImages(TImageList *images,
                               std::function<int(const TExplorerNode *node)> imageIndex) override;

    // The node handlers (also what a double click and Enter run).
    void treeDblClick(const QModelIndex &index);
    void SyntaxTreeViewDblClick(QTreeWidgetItem *item);
    int NodeImage(const TExplorerNode *node) const;
    TImageList *Images() const { return FImages; }

private:
    // A parse of the page's code ends at its own time, often after the page
    // has switched to its design. Its result fills the code explorer's tree
    // but leaves the object tree in front while the active page shows its
    // design; the code tree comes back when the page's code is shown.
    bool DesignHoldsWindow() const;
    void ShowCodeTreeUnlessDesign();
    void SyncExpansion();
    void ApplyExpansion(const QModelIndex &index);

    TCodeExplorerTree *FModel = nullptr;
    std::function<void(TStructureNodeData *node)> FDoubleClick;
    QPointer<TImageList> FImages;
    std::function<int(const TExplorerNode *node)> FImageIndex;
    QPointer<TCodeEditor> FSyntaxEditor;
    bool FSyncing = false;
};
