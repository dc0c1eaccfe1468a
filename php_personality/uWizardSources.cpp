/*
 * Picks the files and the base folder a wizard works on from the project group and the active
 * source module. An active project wins for the file list, but the module wins for the base
 * folder, so the two may come from different places.
 */
#include "php_personality/uWizardSources.h"

#include "php_personality/uProjectManagement.h"
#include "platform/Paths.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"

TWizardSources ActiveWizardSources(TIDEIntf *hub, bool moduleBesideEmptyGroup)
{
    TWizardSources sources;
    const TProjectManagerIntf &projects = ProjectManagerIntf();
    TProject *project = projects.projectgroup ? projects.projectgroup->ActiveProject() : nullptr;
    auto *module = hub ? qobject_cast<TSourceModule *>(hub->GetActiveModule()) : nullptr;
    // A module without a file name is treated below like no module.
    const QString moduleFile = module ? module->GetFileName() : QString();
    if (project) {
        sources.Files = project->files;
        sources.ProjectFile = project->Filename();
    } else if ((!projects.projectgroup || moduleBesideEmptyGroup) && !moduleFile.isEmpty()) {
        sources.Files << moduleFile;
    }
    if (!moduleFile.isEmpty())
        sources.BaseFolder = ExtractFilePath(moduleFile);
    else if (project)
        sources.BaseFolder = IncludeTrailingPathDelimiter(ExtractFileDir(project->Filename()));
    return sources;
}
