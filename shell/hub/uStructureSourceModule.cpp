/*
 * Shows the editor's syntax tree in the Structure window while the Code view is active, and
 * otherwise, or without hub, structure view or editor, falls back to TSourceModule.
 */
#include "shell/hub/uStructureSourceModule.h"

#include "editor/uCodeEditor.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"

TStructureSourceModule::TStructureSourceModule(QWidget *owner)
    : TSourceModule(owner)
{
}

void TStructureSourceModule::UpdateStructureView()
{
    TStructureViewLink *structure = Hub() ? Hub()->StructureView() : nullptr;
    if (ActiveViewName() != strsCode || !structure || !FEditor) {
        TSourceModule::UpdateStructureView();
        return;
    }
    structure->ShowSyntaxTree(FEditor);
}
