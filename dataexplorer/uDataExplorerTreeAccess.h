#pragma once
// The Data Explorer's tree as the self-test suites reach it through the hub
// (TDataExplorerTreeLink): nodes found by their texts, focused and expanded
// as a click would, and the commands of the popup menu the focused node
// offers, run as a click on their menu items would.

#include "shell/hub/uHubLinks.h"

class TDatabaseExplorer;
class QModelIndex;

class TDataExplorerTreeAccess : public TDataExplorerTreeLink
{
public:
    explicit TDataExplorerTreeAccess(TDatabaseExplorer *explorer) : FExplorer(explorer) {}

    QStringList DriverNames() override;
    QStringList ConnectionNames(const QString &driver) override;
    bool FocusNode(const QString &driver, const QString &connection) override;
    bool RunMenuCommand(const QString &commandName) override;
    QString ConnectionParam(const QString &connection, const QString &name) override;

private:
    // The children's texts of a node of the loaded tree.
    QStringList ChildTexts(const QModelIndex &node);

    TDatabaseExplorer *FExplorer;
};
