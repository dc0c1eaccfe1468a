#pragma once
// The Options dialog: a tree of the registered option pages of one context
// ("IDE" or "Project") on the left, the page of the selected node on the
// right. A page is created (and filled from the options store) when its
// node is first selected; OK stores every page that was created, in the
// order their nodes were created, and then writes the whole store; Cancel
// stores nothing.
//
// Paths are captions joined by "|" ("Editor Options|Display"); a node whose
// path is not registered (an intermediate node such as "Formatter") shows
// its caption as a header. Entries registered without a page class are not
// shown.

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TBaseOptionsFrame;

class TOptionsDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOptionsDlg(QWidget *parent = nullptr);
    ~TOptionsDlg() override;

    // ---- controls
    QWidget *pnCategories;
    QTreeWidget *tvCategories;
    QSplitter *splitter;
    QStackedWidget *nbPages;
    QLabel *lbHeader;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    // ---- state
    // The caption of the node to select when the tree is built.
    QString startpage;
    // The name of a control to focus on the first page created.
    QString focuscontrol;
    // The context whose pages are shown.
    QString context = QStringLiteral("IDE");

    // Hides the tree: the dialog shows the start page alone and keeps the
    // size it shows with (the user cannot resize it).
    void HideTree();

    // Builds the tree from the hub's registrations (done when the dialog
    // is shown; callable before for tests).
    void BuildTree();
    // The node of an accumulated path ("Editor Options|Display"), null when
    // none.
    QTreeWidgetItem *NodeOfPath(const QString &path) const;
    // The page a node carries (null before it was created).
    TBaseOptionsFrame *PageOfNode(QTreeWidgetItem *node) const;
    // Every page created, in the order of their nodes.
    QList<TBaseOptionsFrame *> Pages() const;
    // Selects a node as the user does (its page is created on first
    // selection).
    void SelectNode(QTreeWidgetItem *node);
    // The full path of a node (captions from the root joined by "|").
    static QString NodePath(const QTreeWidgetItem *node);
    // The help context of the page shown last.
    int CurrentHelpContext() const { return FHelpContext; }

    // OK: asks every created page to check its values (a refusal is shown
    // and the dialog stays), stores them and writes the store; then closes
    // with Accepted. Returns whether it closed.
    bool btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void nodeSelected(QTreeWidgetItem *node);
    // Grows the dialog when a new page needs more room than it has.
    void FitPage(QWidget *page);
    void btnHelpClick();

    // Accumulated paths (each segment followed by "|", lower case) in the
    // order the nodes were created.
    QList<QPair<QString, QTreeWidgetItem *>> pathnodes;
    QHash<QTreeWidgetItem *, TBaseOptionsFrame *> FPages;
    bool FFixedBorder = false;
    QWidget *FNoPage;
    int FHelpContext = 0;
    bool FBuilt = false;
};
