#include "shell/uStructureSourceModule.h"

#include "editor/uCodeEditor.h"
#include "shell/services/uDMLocalization.h"
#include "shell/uHubLinks.h"
#include "shell/uIDEIntf.h"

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
