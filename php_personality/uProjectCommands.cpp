#include "php_personality/uProjectCommands.h"

#include "shell/commands/uBaseCommands.h"

void RegisterProjectCommands()
{
    using R = TEnableRule;
    constexpr unsigned NH = cfNoHandler;

    RegisterCommandRows("File.SaveProject", {
        {"FileSaveProjectAsCommand", "Sav&e Project As...", "", "", 0, "File", "", R::Project, 0, 0},
    });
    RegisterCommandRows("File.Units", {
        {"FileUseUnitCommand", "Use Unit...", "Alt+F11", "", 0, "File", "", R::Project, 0, 0},
    });
    RegisterCommandRows("View.Units", {
        {"ViewUnitsCommand", "&Units...", "Ctrl+F12", "", 4500, "View", "View Units", R::EditorTabExists, 0, 0},
    });
    RegisterCommandRows("Project.Manage", {
        {"ProjectRemovefromProjectCommand", "&Remove from Project...", "", "", 0, "Project", "Remove from Project",
         R::Project, 0, 0},
        {"ProjectAddNewProjectCommand", "Add &New Project...", "", "", 0, "Project", "", R::ProjectManagerCommand, 0,
         0},
        {"ProjectAddExistingProjectCommand", "Add &Existing Project...", "", "", 0, "Project", "",
         R::ProjectManagerCommand, 0, 0},
    });
    RegisterCommandRows("Project.Options", {
        {"ProjectOptionsCommand", "&Options...", "Ctrl+Shift+F11", "", 0, "Project", "", R::Project, 0, 0},
    });
    RegisterCommandRows("Run.Parameters", {
        {"RunParametersCommand", "&Parameters...", "", "", 0, "Run", "", R::Project, 0, 0},
    });
    // Declared for their captions and keys only.
    RegisterCommandRows("New.Project", {
        {"FileNewProjectCommand", "&Application", "", "", 0, "", "", R::None, NH, 0},
    });
    RegisterCommandRows("Project.Tree", {
        {"ProjectExpandCommand", "ProjectExpandCommand", "Ctrl+Shift+=", "", 0, "", "", R::None, NH, 0},
        {"ProjectCollapseCommand", "ProjectCollapseCommand", "Ctrl+Shift+Num+/", "", 0, "", "", R::None, NH, 0},
    });
    RegisterCommandRows("Project.Repository", {
        {"ProjectAddToRepositoryCommand", "Add &to Repository...", "", "", 0, "Project", "", R::None, NH, 0},
        {"ProjectViewSourceCommand", "&View Source", "", "", 0, "Project", "", R::None, NH, 0},
    });

    RegisterCommandItems("Menu.File.SaveProject", {{"FileSaveProjectAsCommand"}});
    RegisterCommandItems("Menu.File.Units", {{"FileUseUnitCommand"}});
    RegisterCommandItems("Menu.View.Units", {{"ViewUnitsCommand"}});
    RegisterCommandItems("Menu.Project.Manage", {
        {"ProjectRemovefromProjectCommand"},
        {"ProjectAddToRepositoryCommand"},
        {"-"},
        {"ProjectAddNewProjectCommand"},
        {"ProjectAddExistingProjectCommand"},
    });
    RegisterCommandItems("Menu.Project.Options", {{"ProjectOptionsCommand"}});
    RegisterCommandItems("Menu.Run.Parameters", {{"RunParametersCommand"}});
    RegisterCommandItems("Toolbar.Standard.Project", {{"ProjectRemovefromProjectCommand"}});
    RegisterCommandItems("Toolbar.View", {{"ViewUnitsCommand"}});
}
