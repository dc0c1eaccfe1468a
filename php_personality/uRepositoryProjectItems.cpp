/*
 * Makes a new PHP project from the gallery: bare, with a first unit, or with a service module. The
 * whole-project items share one course: NewEmptyProject creates the project, the item's Execute
 * adds its content, and MarkUnmodified comes last, so that adding the content does not leave the
 * project marked as changed.
 */
#include "php_personality/uRepositoryProjectItems.h"

#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "shell/hub/uIDEIntf.h"

TRepositoryNewProject::TRepositoryNewProject(QObject *owner) : TRepositoryItem(owner) {}

void TRepositoryNewProject::Execute()
{
    TProjectManagerIntf &manager = ProjectManagerIntf();
    TProject *project = manager.createNewProject(ProjectClass ? ProjectClass : &TPHPProject::staticMetaObject);
    if (project && manager.projectgroup)
        manager.projectgroup->SetActiveProject(project);
}

TRepositoryNewEmptyProject::TRepositoryNewEmptyProject(QObject *owner) : TRepositoryNewProject(owner) {}

void TRepositoryNewEmptyProject::NewEmptyProject()
{
    if (!ReuseProjectGroup)
        IDEIntf()->CloseAll();
    ProjectClass = &TPHPProject::staticMetaObject;
    // The class is named on purpose: a plain Execute() would be the virtual one, which calls this
    // method again without end.
    TRepositoryNewProject::Execute();
}

void TRepositoryNewEmptyProject::MarkUnmodified()
{
    // The new project is reached as the active one, so its activation in
    // TRepositoryNewProject::Execute must come first.
    if (TProject *project = ActiveProject())
        project->SetModified(false);
}

void TRepositoryNewEmptyProject::Execute()
{
    NewEmptyProject();
    MarkUnmodified();
}

TRepositoryNewConsoleApplication::TRepositoryNewConsoleApplication(QObject *owner)
    : TRepositoryNewEmptyProject(owner)
{
}

void TRepositoryNewConsoleApplication::Execute()
{
    NewEmptyProject();
    if (TPHPPersonality *php = PHPPersonality())
        php->NewUnit();
    MarkUnmodified();
}

TRepositoryNewSoapServerApplication::TRepositoryNewSoapServerApplication(QObject *owner)
    : TRepositoryNewEmptyProject(owner)
{
}

// Returns a reference to the one stored hook, so that it can be assigned as well as called; while
// empty, it is passed over.
std::function<void()> &TRepositoryNewSoapServerApplication::NewServiceModule()
{
    static std::function<void()> hook;
    return hook;
}

void TRepositoryNewSoapServerApplication::Execute()
{
    NewEmptyProject();
    if (NewServiceModule())
        NewServiceModule()();
    MarkUnmodified();
}
