/*
 * Joins the mobile export wizard to the IDE. The command sets up a modal wizard whose callbacks
 * hold the hub and project pointers, so both must outlive the dialog. When the wizard starts an
 * export, the runner first settles unsaved changes, then creates a process for the chosen
 * platform, connects its report and progress to the wizard and runs it to the end. The process
 * lives only for that run, while the wizard holds a plain pointer to it for cancelling.
 */
#include "php_personality/uPhonegapCommand.h"

#include "php_personality/uExportProcess.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPhonegapWizard.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/commands/uLocalServer.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "services/uAbort.h"
#include "services/uCommon.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>

#include <memory>

namespace {

// Appended unchanged to the URL of a page, so that URL must not carry a query of its own.
const QString ExportQuery = QStringLiteral("?restore_session=1&XDEBUG_SESSION_STOP&XDEBUG_PROFILE_STOP=1");

TModule *openModule(TIDEIntf *hub, const QString &fileName)
{
    if (!hub)
        return nullptr;
    for (TModule *module : std::as_const(hub->Modules()))
        if (SameFileName(module->GetFileName(), fileName))
            return module;
    return nullptr;
}

// The export reads the saved files: changes in open files of the project
// are saved only when the user says so. False: the export is cancelled.
bool saveModifiedFiles(TIDEIntf *hub, const QStringList &files)
{
    // The modified modules are gathered first, so the user is asked once for all of them and not
    // at all when nothing has changed.
    QList<TModule *> modified;
    for (const QString &file : files)
        if (TModule *module = openModule(hub, file); module && module->IsModified())
            modified << module;
    if (modified.isEmpty())
        return true;
    const TModalResult answer = MessageDlg(
        QStringLiteral("Some files of the project have changes that are not saved. The export reads the saved "
                       "files.\nSave the changes now?"),
        mtConfirmation, mbYesNoCancel);
    if (answer == mrCancel)
        return false;
    // After "No" the result is still true and the export uses the text on disk. Save may throw
    // EAbort, which runExport treats as a cancelled export; modules saved before that stay saved.
    if (answer == mrYes)
        for (TModule *module : std::as_const(modified))
            module->Save();
    return true;
}

void runExport(TIDEIntf *hub, TProject *project, TfrmPhonegapWizard *wizard, const TExportSettings &chosen)
{
    TExportSettings settings = chosen;
    // Saving a new page gives it its name: the start page is followed to it.
    QPointer<TModule> start = openModule(hub, settings.IndexPage);
    // Stays false when EAbort leaves the try block, so a cancelled file-name dialog ends the same
    // way as the Cancel answer.
    bool saved = false;
    try {
        saved = saveModifiedFiles(hub, project->files);
    } catch (const EAbort &) {
        // A file-name dialog was cancelled.
    }
    if (!saved) {
        wizard->AddReportLine(QStringLiteral("Export cancelled"));
        return;
    }
    if (start)
        settings.IndexPage = start->GetFileName();
    std::unique_ptr<TExportProcess> process = CreateExportProcess(wizard->rbAndroid->isChecked(), project);
    process->Report = [wizard](const QString &line) { wizard->AddReportLine(line); };
    process->Progress = [wizard](int done, int total) { wizard->SetProgress(done, total); };
    // Must come before Generate, because the wizard's reject() can cancel a running export only
    // through this pointer.
    wizard->SetRunningExport(process.get());
    process->Generate(settings);
    wizard->SetExportComplete(process->Complete());
}

}  // namespace

std::unique_ptr<TExportProcess> CreateExportProcess(bool android, TProject *project)
{
    std::unique_ptr<TExportProcess> process;
    if (android)
        process = std::make_unique<TAndroidTemplate>();
    else
        process = std::make_unique<TiOSTemplate>();
    process->SourcePath = IncludeTrailingPathDelimiter(
        PathJoin(GetInstallRoot(), android ? QStringLiteral("mobile/android_structure")
                                           : QStringLiteral("mobile/ios_structure")));
    process->AssetsPath = android ? QStringLiteral("assets/www/") : QStringLiteral("www/");
    // The entries are read from SourcePath, so the path has to be set first.
    process->SourceFiles = TExportProcess::TemplateEntries(process->SourcePath);
    process->ActiveProjectFiles = project ? project->files : QStringList();
    // Held by the callback through a shared pointer: the object that marks a page is also the one
    // that unmarks it, and it lives as long as the callback does.
    auto marks = std::make_shared<TFormFileExportMark>();
    process->GetModule = [marks](const QString &page, const QString &value) {
        if (value == QLatin1String("1"))
            marks->Mark(page);
        else
            marks->Unmark(page);
    };
    TLocalServer *server = BasePersonality ? BasePersonality->LocalServer : nullptr;
    process->PrepareServer = [server](const QString &page) {
        if (!server)
            throw ESilentException(QStringLiteral("There is no local web server"));
        server->PrepareLocalServer(page);
    };
    process->GetURL = [server](const QString &page) {
        return server ? server->GetLocalServerURL(page) + ExportQuery : QString();
    };
    return process;
}

void SetupPhonegapWizard(TfrmPhonegapWizard &wizard, TIDEIntf *hub, TProject *project)
{
    if (!project)
        return;
    wizard.ProjectFiles = project->files;
    wizard.edApplicationName->setText(QFileInfo(project->Filename()).completeBaseName());
    wizard.RegistryBaseKey = TIDEIntf::GetRegistryKey();
    wizard.IndexPageProvider = [project](QStringList &files) {
        files = project->files;
        // A main script that is not in the list gives -1, which becomes 0, the first page.
        return std::max(0, int(files.indexOf(project->MainScript())));
    };
    // Only open pages can be examined. For others the result is false, and the wizard writes no
    // warnings about them.
    wizard.PageChecker = [hub](const QString &page, QStringList &events, bool &hasData, QStringList &properties) {
        TPageModuleInfo *info = PageModuleInfo();
        TModule *module = openModule(hub, page);
        return info && module && info->PageFacts(module, events, hasData, properties);
    };
    wizard.ExportRunner = [hub, project](TfrmPhonegapWizard *w, const TExportSettings &settings) {
        runExport(hub, project, w, settings);
    };
}

void ToolsPhoneGapWizardCommandExecute(TIDEIntf *hub)
{
    TProject *project = ActiveProject();
    if (!project)
        return;
    QWidget *window = hub && hub->MenuHost() ? hub->MenuHost()->Window() : nullptr;
    TfrmPhonegapWizard wizard(window);
    SetupPhonegapWizard(wizard, hub, project);
    wizard.exec();
}
