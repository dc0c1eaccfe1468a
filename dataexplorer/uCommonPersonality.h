#pragma once
// The common personality: registers the SQL and XML file kinds with the hub
// (SQL files open in the SQL module), gives the View menu's design/code
// toggle its work for SQL modules, and puts the data explorer into the
// shell's Data Explorer window.

#include <QObject>

#include <memory>

class QAction;
class TIDEIntf;
class TSyntaxAnalyzer;

class TCommonPersonality : public QObject {
    Q_OBJECT
public:
    explicit TCommonPersonality(TIDEIntf *hub, QObject *owner = nullptr);
    ~TCommonPersonality() override;

    std::unique_ptr<TSyntaxAnalyzer> xmlSyntax;
    std::unique_ptr<TSyntaxAnalyzer> sqlSyntax;

    void DataModuleCreate();
    void HookToggleDesignCode();
    // For an active SQL module: enabled; otherwise as the other handlers set it.
    void ViewToggleDesignCodeCommandUpdate(QAction *action);
    // Code view: to Design; any other view: to Code.
    void ViewToggleDesignCodeCommandExecute(QAction *action);

private:
    TIDEIntf *FHub;
};

// Creates the common personality after the PHP personality (main block).
TCommonPersonality *CreateCommonPersonality(TIDEIntf *hub);
// The Data Explorer's tool window (a plain window the common personality
// fills), tabbed with the Project Manager on the right; before the main
// window.
void RegisterDataExplorerWindow();
