/*
 * Fills the command table with the project commands of the PHP personality, then says where they
 * appear and which pictures they carry. RegisterProjectCommands first registers the rows under
 * group names; the menu items, tool bar items and pictures that follow refer to a command by the
 * name in the first column of its row. That name is the link between the lists, so renaming a
 * command means changing it in each list that mentions it.
 */
#include "php_personality/uProjectCommands.h"

#include "platform/ImageList.h"
#include "shell/commands/uBaseCommands.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

void RegisterProjectCommands()
{
    using R = TEnableRule;
    // Flags the rows in the last three groups, which are declared without a handler; the rows
    // above them carry 0 in that column.
    constexpr unsigned NH = cfNoHandler;

    RegisterCommandRows("File.SaveProject", {
        {"FileSaveProjectAsCommand", "Sav&e Project As...", "", "", 0, "File", "", R::Project, 0, 0},
    });
    RegisterCommandRows("File.Units", {
        {"FileUseUnitCommand", "Use Unit...", "Alt+F11", "", 0, "File", "", R::Project, 0, 0},
    });
    RegisterCommandRows("View.ProjectManager", {
        {"ViewProjectManagerCommand", "&Project Manager", "Ctrl+Alt+F11", "", 0, "View", "View Project Manager",
         R::Always, 0, 0},
    });
    RegisterCommandRows("View.Units", {
        {"ViewUnitsCommand", "&Units...", "Ctrl+F12", "", 4500, "View", "View Units", R::EditorTabExists, 0, 0},
    });
    // The Project Manager's own commands decide when Add New and Add
    // Existing Project are enabled.
    RegisterCommandRows("Project.Manage", {
        {"ProjectRemovefromProjectCommand", "&Remove from Project...", "", "", 0, "Project", "Remove from Project",
         R::Project, 0, 0},
        {"ProjectAddNewProjectCommand", "Add &New Project...", "", "", 0, "Project", "", R::ProjectManagerCommand, 0,
         0, "ProjectNewCommand"},
        {"ProjectAddExistingProjectCommand", "Add &Existing Project...", "", "", 0, "Project", "",
         R::ProjectManagerCommand, 0, 0, "ProjectGroupAddExistingProjectCommand"},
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

    // Places are kept apart from the rows, so one command can sit in several: ViewUnitsCommand
    // goes into the View menu and onto the View tool bar.
    RegisterCommandItems("Menu.View.ProjectManager", {{"ViewProjectManagerCommand"}});
    RegisterCommandItems("Menu.File.SaveProject", {{"FileSaveProjectAsCommand"}});
    RegisterCommandItems("Menu.File.Units", {{"FileUseUnitCommand"}});
    RegisterCommandItems("Menu.View.Units", {{"ViewUnitsCommand"}});
    // ProjectAddToRepositoryCommand has a place here although its row has no handler. The "-"
    // entry parts the first two commands from the two that add projects.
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

    RegisterCommandPictures("Pictures.Project", {
        // A folder with a red minus.
        {"ProjectRemovefromProjectCommand", [] {
             // The style is asked for its icon when this function is called, so the picture
             // follows the style in use at that moment.
             const QIcon folder = standardIcon(QStyle::SP_DirIcon);
             // The folder icon is captured by reference, so the painting function must run before
             // DrawnPicture returns.
             return DrawnPicture([&folder](QPainter &p) {
                 folder.paint(&p, QRect(0, 0, 16, 16));
                 // A pen two pixels wide, drawn from x 9 to 15 at y 12, puts the minus in the
                 // lower right quarter of the 16 by 16 picture.
                 p.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2));
                 p.drawLine(9, 12, 15, 12);
             });
         }},
    });
    RegisterCommandPictures("Pictures.View.Units", {
        {"ViewUnitsCommand", [] { return standardIcon(QStyle::SP_FileDialogContentsView); }},
    });
}
