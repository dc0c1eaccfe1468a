#pragma once
// The File Browser tool window: the file browser panel with the IDE's
// commands on the selected entry, "Open with Corvane" (also a double click
// on a file; folders only open in the tree) and "Add to Project" (the
// active project).

#include "shell/toolwindows/uToolWindow.h"

class QAction;
class TFileBrowser;

class TFileBrowserTool : public TToolWindow
{
    Q_OBJECT
public:
    explicit TFileBrowserTool(QWidget *owner = nullptr);

    TFileBrowser *FileBrowserPanel;
    QAction *OpenWithOstraCommand;
    QAction *AddToProjectCommand;

    void FocusContent() override;
    void OpenWithOstraCommandUpdate();
    void OpenWithOstraCommandExecute();
    void AddToProjectCommandUpdate();
    void AddToProjectCommandExecute();
    void FileBrowserPanelTreeDblClick();
};
