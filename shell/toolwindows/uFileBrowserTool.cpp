/*
 * Puts the file browser panel into a tool window and runs the IDE's commands on the entry selected
 * in its tree. The panel reports a double click through a signal and the tree asks for a context
 * menu; both paths first work out whether a command applies, then act through the IDE hub. The
 * selected path is read from the panel at each use, so no copy of it is held here.
 */
#include "shell/toolwindows/uFileBrowserTool.h"

#include "services/uHelpIntf.h"
#include "shell/toolwindows/uFileBrowser.h"
#include "shell/hub/uIDEIntf.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTreeView>

TFileBrowserTool::TFileBrowserTool(QWidget *owner) : TToolWindow(owner)
{
    setObjectName(QStringLiteral("FileBrowser"));
    setWindowTitle(QStringLiteral("File Browser"));
    FileBrowserPanel = new TFileBrowser(this);
    setWidget(FileBrowserPanel);
    OpenWithOstraCommand = new QAction(QStringLiteral("Open with Corvane"), this);
    OpenWithOstraCommand->setObjectName(QStringLiteral("OpenWithOstraCommand"));
    AddToProjectCommand = new QAction(QStringLiteral("Add to Project"), this);
    AddToProjectCommand->setObjectName(QStringLiteral("AddToProjectCommand"));
    connect(OpenWithOstraCommand, &QAction::triggered, this, &TFileBrowserTool::OpenWithOstraCommandExecute);
    connect(AddToProjectCommand, &QAction::triggered, this, &TFileBrowserTool::AddToProjectCommandExecute);
    connect(FileBrowserPanel, &TFileBrowser::TreeDblClick, this, &TFileBrowserTool::FileBrowserPanelTreeDblClick);

    // The commands head the tree's context menu.
    QTreeView *tree = FileBrowserPanel->FTree;
    // With this policy Qt emits customContextMenuRequested rather than showing a menu of the
    // tree's own.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
        // Nothing here follows the selection as it changes, so the enabled states are worked out
        // just before the menu opens.
        OpenWithOstraCommandUpdate();
        AddToProjectCommandUpdate();
        QMenu menu(this);
        menu.addAction(OpenWithOstraCommand);
        menu.addAction(AddToProjectCommand);
        menu.addSeparator();
        menu.addActions(pmDock ? pmDock->actions() : QList<QAction *>());
        menu.exec(tree->viewport()->mapToGlobal(pos));
    });
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_File_Browser")));
}

void TFileBrowserTool::FocusContent()
{
    TToolWindow::FocusContent();
    if (FileBrowserPanel->FTree->isEnabled() && FileBrowserPanel->FTree->isVisible())
        FileBrowserPanel->FTree->setFocus();
}

void TFileBrowserTool::OpenWithOstraCommandUpdate()
{
    // With nothing selected the path is empty and QFileInfo reports no file, so the command is
    // disabled, as it is for a folder.
    OpenWithOstraCommand->setEnabled(QFileInfo(FileBrowserPanel->GetSelectedPath()).isFile());
}

void TFileBrowserTool::OpenWithOstraCommandExecute()
{
    const QString path = FileBrowserPanel->GetSelectedPath();
    if (QFileInfo(path).isFile())
        IDEIntf()->OpenAndActivateFile(path);
}

void TFileBrowserTool::AddToProjectCommandUpdate()
{
    TProjectManagerLink *projects = IDEIntf()->ProjectManager();
    AddToProjectCommand->setEnabled(QFileInfo(FileBrowserPanel->GetSelectedPath()).isFile() && projects
                                    && projects->HasProjectGroup() && projects->ActiveProjectObject());
}

void TFileBrowserTool::AddToProjectCommandExecute()
{
    TProjectManagerLink *projects = IDEIntf()->ProjectManager();
    if (projects && projects->ActiveProjectObject())
        projects->AddFileToProject(projects->ActiveProjectObject(), FileBrowserPanel->GetSelectedPath());
}

void TFileBrowserTool::FileBrowserPanelTreeDblClick()
{
    // For a folder this update disables the action, so the double click opens nothing here.
    OpenWithOstraCommandUpdate();
    if (OpenWithOstraCommand->isEnabled())
        OpenWithOstraCommandExecute();
}
