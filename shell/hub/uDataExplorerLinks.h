#pragma once
// Implemented by the Data Explorer: the component choices and the selected
// node (TDataExplorerChoicesLink, TDataExplorerSelectionLink,
// uDatabaseExplorer) and the tree as the self-test suites drive it
// (TDataExplorerTreeLink, uDataExplorerTreeAccess).

#include <QString>
#include <QStringList>

class QObject;

// The component classes the Data Explorer offers for dropped fields
// ("Fields:", single-line) and datasets ("Datasets:", multi-line). The
// Data Explorer provides it (TIDEIntf::SetDataExplorerChoices).
class TDataExplorerChoicesLink
{
public:
    virtual ~TDataExplorerChoicesLink() = default;
    // Added when absent.
    virtual void AddComponentChoice(bool multiLine, const QString &className) = 0;
    virtual void RemoveComponentChoice(bool multiLine, const QString &className) = 0;
    // Selects the class; when it is not offered, the first choice.
    virtual void SelectComponentChoice(bool multiLine, const QString &className) = 0;
};

// The Data Explorer's selected node as the form designer reads it when a
// node is dragged onto a page. The Data Explorer provides it
// (TIDEIntf::SetDataExplorerSelection); without it a page accepts no such
// drop. Drags from the explorer's tree carry DataExplorerNodeMimeType.
inline constexpr const char *DataExplorerNodeMimeType = "application/x-tessaly-dataexplorer-node";

class TDataExplorerSelectionLink
{
public:
    // The kinds of node a page makes components of.
    enum TNodeKind { nkNone = 0, nkConnection = 2, nkTable = 4, nkIndexField = 7, nkField = 8 };
    virtual ~TDataExplorerSelectionLink() = default;
    // Whether the object a drag comes from is the explorer's tree.
    virtual bool IsDragSource(const QObject *source) const = 0;
    // The selected node's kind (nkNone when nothing or another kind of
    // node is selected) and its text.
    virtual TNodeKind SelectedKind() const = 0;
    virtual QString SelectedText() const = 0;
    // The table of a selected table, field or index field (else empty).
    virtual QString SelectedTableName() const = 0;
    // Whether the selection belongs to a connection, that connection's
    // parameter of a name (compared without case; empty when absent) and
    // its driver's name ("DevartPostgreSQL", "MYSQL", ...).
    virtual bool HasSelectedConnection() const = 0;
    virtual QString SelectedConnectionParam(const QString &name) const = 0;
    virtual QString SelectedDriverName() const = 0;
    // The component class chosen for dropped fields (single line) and for
    // dropped tables (multi line).
    virtual QString ChosenComponent(bool multiLine) const = 0;
};

// The Data Explorer's tree of drivers and connections as the self-test
// suites drive it from the user's side: nodes found by their texts,
// focused and expanded, the commands of the popup menu the focused node
// offers, and the parameters a connection keeps. The Data Explorer
// provides it (TIDEIntf::SetDataExplorerTree); the drivers are made the
// first time it is asked, as when the window is first shown.
class TDataExplorerTreeLink
{
public:
    virtual ~TDataExplorerTreeLink() = default;
    // The driver nodes' texts in tree order.
    virtual QStringList DriverNames() = 0;
    // The texts of a driver's connection nodes (empty for no such driver).
    virtual QStringList ConnectionNames(const QString &driver) = 0;
    // Focuses and expands the node of the driver, or of its connection
    // when one is named; false when there is no such node.
    virtual bool FocusNode(const QString &driver, const QString &connection = QString()) = 0;
    // Runs a command of the focused node's popup menu, by the command's
    // name ("DriverAddNewConnectionCommand", "ConnectionModifyCommand",
    // "ConnectionDeleteCommand", ...) as a click on its menu item does;
    // false when that menu holds no such command.
    virtual bool RunMenuCommand(const QString &commandName) = 0;
    // A parameter of the named connection (name compared without case;
    // empty when the connection or the parameter is absent).
    virtual QString ConnectionParam(const QString &connection, const QString &name) = 0;
};
