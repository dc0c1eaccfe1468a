/*
 * Opens the deployment, I18N and documentation wizards for the PHP personality. The commands save
 * the open files before gathering input, pass that input to the dialog through Setup and then
 * block in exec until it closes. A null personality is tolerated: the helpers then save nothing
 * and give no parent window.
 */
#include "php_personality/uToolsWizards.h"

#include "php_personality/uDeploymentWizard.h"
#include "php_personality/uI18NWizard.h"
#include "php_personality/uPHPDocInterface.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "php_personality/uWizardSources.h"
#include "platform/Paths.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/uIDEMenus.h"
#include "services/uCommon.h"

#include <QFileInfo>
#include <QMainWindow>

namespace {

// Walks from the personality over the hub to the menu host and gives null at the first missing
// link; the wizard then opens without a parent.
QWidget *mainWindow(TPHPPersonality *personality)
{
    TIDEIntf *hub = personality ? personality->Hub() : nullptr;
    return hub && hub->MenuHost() ? hub->MenuHost()->Window() : nullptr;
}

void saveAll(TPHPPersonality *personality)
{
    if (personality && personality->Hub())
        personality->Hub()->SaveAll();
}

} // namespace

TDeploymentLibrary PersonalityDeploymentLibrary(TPHPPersonality *personality)
{
    TDeploymentLibrary library;
    library.Folder = GetInstallRoot() + QStringLiteral("/vorn/");
    // Without a personality only the folder is filled in and the three lookups stay unset.
    if (!personality)
        return library;
    // The lookups capture the bare pointer, so the library must not be used after the personality
    // is gone.
    library.UnitOf = [personality](const QString &className) { return personality->ComponentUnit(className); };
    library.PackageOf = [personality](const QString &className) {
        return QFileInfo(personality->ComponentPackage(className)).fileName();
    };
    library.AssetsOf = [personality](const QString &className) { return personality->ComponentAssets(className); };
    return library;
}

void ExecuteDeploymentWizard(TPHPPersonality *personality)
{
    saveAll(personality);
    // The units and assets of the components come from the packages.
    if (personality)
        personality->RegisterPackages();
    const TWizardSources sources = ActiveWizardSources(personality ? personality->Hub() : nullptr, true);
    TfrmDeploymentWizard wizard(mainWindow(personality));
    // With no project file the folder is passed as an empty text.
    wizard.Setup(sources.Files, sources.ProjectFile.isEmpty() ? QString() : ExtractFilePath(sources.ProjectFile),
                 PersonalityDeploymentLibrary(personality));
    wizard.exec();
}

void ExecuteI18NWizard(TPHPPersonality *personality)
{
    saveAll(personality);
    const TWizardSources sources = ActiveWizardSources(personality ? personality->Hub() : nullptr, false);
    TfrmI18NWizard wizard(mainWindow(personality));
    // The folder comes from the sources here, not from the project file as in the deployment
    // wizard.
    wizard.Setup(sources.Files, sources.BaseFolder);
    wizard.exec();
}

void ExecuteDocumentationWizard(TPHPPersonality *personality)
{
    // The project is tested before saving, so without one the command does nothing at all.
    TProject *project = ActiveProject();
    if (!project)
        return;
    saveAll(personality);
    TfrmPHPDocInterface dialog(mainWindow(personality));
    dialog.Setup(project->Filename());
    dialog.exec();
}
