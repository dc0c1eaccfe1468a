#pragma once
// The Data Explorer tool window's content: the component choices for
// dropped fields and tables above the explorer's tree. The shell creates
// the dockable window ("DatabaseExplorer"); RegisterDataExplorer puts this
// content into it. The drivers and connections are made and the
// connections file is read once, when the window is first shown or an SQL
// file needs a connection; every change to the set of connections writes
// the file. The component choices are the hub's Data Explorer choices
// (the component-library packages fill them); the selected node is the
// hub's Data Explorer selection, which pages read when a node of the tree
// is dropped on them.

#include "shell/hub/uHubLinks.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QDockWidget;
class TDataExplorerFrame;
class TDataExplorerTreeAccess;
class TKldSQLConnection;

class TDatabaseExplorer : public QWidget, public TDataExplorerChoicesLink, public TDataExplorerSelectionLink {
    Q_OBJECT
public:
    explicit TDatabaseExplorer(QWidget *parent = nullptr);
    ~TDatabaseExplorer() override;

    TDataExplorerFrame *Frame() const { return FFrame; }
    // The component class made for a dropped field, and for a dropped table.
    QComboBox *cbSingleLine = nullptr;
    QComboBox *cbMultiline = nullptr;

    void LoadOnce();
    bool Loaded() const { return FLoaded; }
    TKldSQLConnection *FindConnection(const QString &name) const;
    void DataExplorerConnectionsUpdated();
    void FocusContent();

    // The component choices (TDataExplorerChoicesLink).
    void AddComponentChoice(bool multiLine, const QString &className) override;
    void RemoveComponentChoice(bool multiLine, const QString &className) override;
    void SelectComponentChoice(bool multiLine, const QString &className) override;

    // The selected node as pages read it when it is dropped on them
    // (TDataExplorerSelectionLink).
    bool IsDragSource(const QObject *source) const override;
    TNodeKind SelectedKind() const override;
    QString SelectedText() const override;
    QString SelectedTableName() const override;
    bool HasSelectedConnection() const override;
    QString SelectedConnectionParam(const QString &name) const override;
    QString SelectedDriverName() const override;
    QString ChosenComponent(bool multiLine) const override;

    // The tree as the self-test suites drive it (TDataExplorerTreeLink).
    TDataExplorerTreeLink *TreeAccess() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A right-click beside the tree (the component lists' labels) shows
    // the popup menu of the selected node, as on the tree.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TDataExplorerFrame *FFrame = nullptr;
    std::unique_ptr<TDataExplorerTreeAccess> FTreeAccess;
    bool FLoaded = false;
};

// The explorer of the running IDE (null before RegisterDataExplorer).
TDatabaseExplorer *DataExplorer();
// Fills the shell's Data Explorer window (when it exists) with the
// explorer; without the window the explorer lives unseen under parent.
TDatabaseExplorer *RegisterDataExplorer(QDockWidget *window, QWidget *parent = nullptr);
void FreeDataExplorer();
