/*
 * Connects SQL and XML support and the Data Explorer to the IDE hub. RegisterDataExplorerWindow
 * describes the tool window, while CreateCommonPersonality builds the object that registers the
 * syntaxes with their module classes, hooks the design/code toggle and attaches the explorer to
 * its window. The toggle handlers look up the active module on each call and act only on SQL
 * modules.
 */
#include "dataexplorer/uCommonPersonality.h"

#include "dataexplorer/uCommonSyntaxes.h"
#include "dataexplorer/uDataExplorerCommands.h"
#include "dataexplorer/uDatabaseExplorer.h"
#include "dataexplorer/uSQLModule.h"
#include "editor/uCodeEditor.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uStructureSourceModule.h"

#include <QAction>

TCommonPersonality::TCommonPersonality(TIDEIntf *hub, QObject *owner)
    : QObject(owner), xmlSyntax(CreateXMLSyntax()), sqlSyntax(CreateSQLSyntax()), FHub(hub)
{
    setObjectName(QStringLiteral("CommonPersonality"));
}

TCommonPersonality::~TCommonPersonality()
{
    FreeDataExplorer();
}

// Without a hub nothing is registered, so a personality can exist without an IDE around it.
void TCommonPersonality::DataModuleCreate()
{
    if (!FHub)
        return;
    // An XML file's Structure window shows its elements.
    FHub->RegisterSyntax(*xmlSyntax, ModuleClass<TStructureSourceModule>());
    FHub->RegisterSyntax(*sqlSyntax, ModuleClass<TSQLModule>());
    HookToggleDesignCode();
    RegisterDataExplorer(TIDEIntf::ToolWindow(QStringLiteral("DatabaseExplorer")));
}

void TCommonPersonality::HookToggleDesignCode()
{
    // The second lookup is limited to the first item's subtree. If either item or its action is
    // missing, the toggle is left unhooked.
    TActionClientItem *view = FHub->FindMenuItem(4000);
    TActionClientItem *toggle = view ? FHub->FindMenuItem(4950, view) : nullptr;
    QAction *action = toggle ? toggle->Action() : nullptr;
    if (!action)
        return;
    // Both handlers capture this, so the personality has to outlive any call the hub makes to
    // them.
    FHub->AddActionUpdateHandler(action, [this](QAction *a) { ViewToggleDesignCodeCommandUpdate(a); });
    FHub->AddActionExecuteHandler(action, [this](QAction *a) { ViewToggleDesignCodeCommandExecute(a); });
}

void TCommonPersonality::ViewToggleDesignCodeCommandUpdate(QAction *action)
{
    // Only ever enables the action; for other modules its state is left untouched. The cast yields
    // null when there is no active module.
    if (qobject_cast<TSQLModule *>(FHub->GetActiveModule()))
        action->setEnabled(true);
}

void TCommonPersonality::ViewToggleDesignCodeCommandExecute(QAction *)
{
    auto *module = qobject_cast<TSQLModule *>(FHub->GetActiveModule());
    if (!module || !module->FNotebook)
        return;
    // Page 0 leads to view 1, and any other page leads back to view 0. The editor's hint is hidden
    // before its page is left.
    if (module->FNotebook->PageIndex() == 0) {
        if (module->FEditor)
            module->FEditor->HideHint();
        FHub->SetActiveViewIndex(1);
    } else {
        FHub->SetActiveViewIndex(0);
    }
}

TCommonPersonality *CreateCommonPersonality(TIDEIntf *hub)
{
    auto *personality = new TCommonPersonality(hub);
    personality->DataModuleCreate();
    return personality;
}

void RegisterDataExplorerWindow()
{
    RegisterDataExplorerCommands();
    TToolWindowSpec explorer;
    // DataModuleCreate asks for the window by this same name, so the two strings must change
    // together.
    explorer.Name = QStringLiteral("DatabaseExplorer");
    explorer.Caption = QStringLiteral("Data Explorer");
    explorer.ThemedTitle = &TThemeSupport::TitleDataExplorer;
    explorer.CreationRank = 3;
    explorer.FreeRank = 14;
    explorer.Slot = TDockSlot::RightTop;
    explorer.SlotRank = 2;
    explorer.RaiseRank = 4;
    explorer.ViewCommands = {QStringLiteral("ViewDataExplorerCommand")};
    TIDEIntf::RegisterToolWindow(explorer);
}
