#pragma once
// The PHP personality's Tools wizards as commands: each saves all files,
// then shows its wizard modally for the active project (or the active
// module's file).

#include "php_personality/uDeploymentList.h"

class TPHPPersonality;

// The component library as the personality's package registry has it.
TDeploymentLibrary PersonalityDeploymentLibrary(TPHPPersonality *personality);

void ExecuteDeploymentWizard(TPHPPersonality *personality);
void ExecuteI18NWizard(TPHPPersonality *personality);
void ExecuteDocumentationWizard(TPHPPersonality *personality);
