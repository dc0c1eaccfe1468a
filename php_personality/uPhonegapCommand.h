#pragma once
// Tools > Wizard for PhoneGap: shows the mobile export wizard for the
// active project and gives it what it needs of the IDE: the project's
// files, what its open pages hold, and the export runner, which marks each
// page in its form file while the IDE's local server renders it.

#include <memory>

class TExportProcess;
class TfrmPhonegapWizard;
class TIDEIntf;
class TProject;

// The export of a project for Android or iOS from the installed template,
// each page marked in its form file while the local server renders it.
std::unique_ptr<TExportProcess> CreateExportProcess(bool android, TProject *project);

// Sets the wizard up for a project (files, application name, registry key,
// callbacks).
void SetupPhonegapWizard(TfrmPhonegapWizard &wizard, TIDEIntf *hub, TProject *project);

// The command: the wizard for the active project, shown modally.
void ToolsPhoneGapWizardCommandExecute(TIDEIntf *hub);
