/*
 * Carries out the gallery's PHP items: some run a command of the personality, others build a
 * project or pages directly, and one generates a REST client from a wizard.
 * RegisterPHPRepositoryItems installs the function that makes an item for each gallery kind and
 * then registers the items. The project items make the empty project first, then its pages, and
 * mark it unmodified last. Library components go onto pages through PlaceLibraryComponent, which
 * returns null when the library lacks the class, so the callers go on without the component.
 */
#include "designer/uRepositoryPHPItems.h"

#include "designer/uDesignComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "designer/uTierlinkClient.h"
#include "designer/uTierlinkWizard.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/Prompts.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/menus/ActionBands.h"

#include <QFileInfo>
#include <QMainWindow>

namespace {

// Null when there is no hub or no menu host; the dialogs then open without a parent.
QWidget *MainWindow()
{
    TIDEIntf *hub = IDEIntf();
    return hub && hub->MenuHost() ? hub->MenuHost()->Window() : nullptr;
}

// A new page of a page kind under the first free "unitN.php".
TPHPPageModule *NewPageOf(const TModuleClass *moduleClass, const QString &fileName = QString())
{
    return NewPage(IDEIntf(), moduleClass, fileName);
}

// A new data module with one library component at the bounds (when the
// library has it); the module, or null.
TPHPPageModule *NewDataModuleWith(const QString &className, const QRect &bounds)
{
    // The page is returned even if the component could not be placed; its modified flag is then
    // left as NewPage set it.
    TPHPPageModule *page = NewPageOf(PHPPageModuleClasses().DataModule);
    // The component (its field and unit) is part of the code the new page
    // starts with.
    if (page && PlaceLibraryComponent(page, className, bounds))
        page->SetTextModified(false);
    return page;
}

// The bounds the gallery gives a component it places: left 30, top 20,
// right 62, bottom 52.
const QRect KComponentBounds(QPoint(30, 20), QPoint(61, 51));

}  // namespace

// ---- Items that run a command ----------------------------------------------------

TRepositoryPHPCommandItem::TRepositoryPHPCommandItem(const QString &command, QObject *owner)
    : TRepositoryItem(owner)
    , FCommand(command)
{
}

void TRepositoryPHPCommandItem::Execute()
{
    // The action is looked up when the item runs, not when it is made, so a missing personality or
    // command makes the item do nothing.
    if (TPHPPersonality *php = PHPPersonality())
        if (TAction *action = php->Action(FCommand))
            action->Execute();
}

TRepositoryNewComponent::TRepositoryNewComponent(QObject *owner)
    : TRepositoryPHPCommandItem(QStringLiteral("ComponentNewVornComponent"), owner)
{
}

TRepositoryNewForm::TRepositoryNewForm(QObject *owner)
    : TRepositoryPHPCommandItem(QStringLiteral("FileNewFormCommand"), owner)
{
}

TRepositoryNewDataModule::TRepositoryNewDataModule(QObject *owner)
    : TRepositoryPHPCommandItem(QStringLiteral("FileNewDataModuleCommand"), owner)
{
}

TRepositoryNewTemplatedForm::TRepositoryNewTemplatedForm(QObject *owner)
    : TRepositoryPHPCommandItem(QStringLiteral("FileNewTemplatedFormCommand"), owner)
{
}

// ---- Mobile page ---------------------------------------------------------------

TRepositoryNewMobilePage::TRepositoryNewMobilePage(QObject *owner) : TRepositoryItem(owner) {}

void TRepositoryNewMobilePage::Execute()
{
    NewPageOf(PHPPageModuleClasses().MobilePageModule);
}

// ---- Projects ------------------------------------------------------------------

TRepositoryNewYarrowApplication::TRepositoryNewYarrowApplication(QObject *owner)
    : TRepositoryNewEmptyProject(owner)
{
}

void TRepositoryNewYarrowApplication::Execute()
{
    // The project has to exist before the page is made, and MarkUnmodified follows both so that a
    // fresh project does not start out as changed.
    NewEmptyProject();
    NewPageOf(PHPPageModuleClasses().PageModule);
    MarkUnmodified();
}

TRepositoryNewFacebookApplication::TRepositoryNewFacebookApplication(QObject *owner)
    : TRepositoryNewEmptyProject(owner)
{
}

void TRepositoryNewFacebookApplication::Execute()
{
    NewEmptyProject();
    TPHPPageModule *dataModule = NewDataModuleWith(QStringLiteral("FBApplication"), KComponentBounds);
    TPHPPageModule *form = NewPageOf(PHPPageModuleClasses().PageModule);
    // Either page may be null, and the include needs both. AddRequireOnce is told only which file
    // to include, not where; it is called right after the page that needs the include was made, as
    // in the Tierlink item, so keep this order.
    if (dataModule && form)
        if (TPHPPersonality *php = PHPPersonality()) {
            php->AddRequireOnce(dataModule->FFileName);
            // The include is part of the code the new page starts with.
            form->SetTextModified(false);
        }
    MarkUnmodified();
}

TRepositoryNewMobileApplication::TRepositoryNewMobileApplication(QObject *owner)
    : TRepositoryNewEmptyProject(owner)
{
}

void TRepositoryNewMobileApplication::Execute()
{
    NewEmptyProject();
    NewPageOf(PHPPageModuleClasses().MobilePageModule);
    MarkUnmodified();
}

// ---- Tierlink REST client --------------------------------------------------------

TRepositoryNewTierlinkClient::TRepositoryNewTierlinkClient(QObject *owner) : TRepositoryItem(owner) {}

std::function<int(QDialog *dialog)> &TRepositoryNewTierlinkClient::ShowDialog()
{
    // Callers get a reference, so assigning to it replaces how Execute runs the dialog. Execute
    // goes on only if the function returns QDialog::Accepted.
    static std::function<int(QDialog *)> show = [](QDialog *dialog) { return dialog->exec(); };
    return show;
}

// Runs in stages, each of which can end it: the wizard, the generator, then either a JavaScript
// file or a PHP unit, and for PHP optionally a data module that uses the unit. What earlier stages
// made stays when a later one stops.
void TRepositoryNewTierlinkClient::Execute()
{
    TIDEIntf *hub = IDEIntf();
    TPHPPersonality *php = PHPPersonality();
    if (!hub || !php)
        return;
    TTierlinkClientSettings settings;
    {
        // The settings are copied out so that the dialog is destroyed before the generator runs.
        TTierlinkWizard dialog(MainWindow());
        if (ShowDialog()(&dialog) != QDialog::Accepted)
            return;
        settings = dialog.Settings();
    }
    // Compared in lower case, so "PHP" and "php" are the same; any other language ends here,
    // before the generator starts.
    const QString language = settings.Language.toLower();
    if (language != QLatin1String("php") && language != QLatin1String("javascript"))
        return;

    // The run has to live to the end of this method, because its output is read again below for
    // the class names.
    TProxyGeneratorRun run;
    if (!run.Run(settings, MainWindow())) {
        // A run can fail without a message; then nothing is shown and nothing is made.
        if (!run.Message().isEmpty())
            MessageDlg(run.Message(), mtError, mbOK);
        return;
    }

    if (language == QLatin1String("javascript")) {
        // The JavaScript proxy opens in the editor of its file kind.
        const QString name = php->FreeFileName(QStringLiteral("ClientClassUnit"), QStringLiteral(".js"));
        auto *module = qobject_cast<TSourceModule *>(hub->CreateModule(name, hub->ModuleClassForFile(name), true));
        if (!module)
            return;
        // A module without an editor gets no text but is still added to the project and activated.
        if (module->FEditor)
            module->FEditor->GetLines()->SetText(run.OutputText());
        // Without an active project the file is only opened.
        if (TProject *project = ActiveProject())
            ProjectManagerIntf().addFileToProject(project, name);
        hub->ActivateModule(module);
        return;
    }

    const QString unitName = php->FreeFileName(QStringLiteral("ClientClassUnit"), QStringLiteral(".php"));
    TSourceModule *unit = php->NewUnit(unitName);
    if (!unit || !unit->FEditor)
        return;
    // The proxy is the unit's text (the temporary file goes with the run).
    unit->FEditor->GetLines()->SetText(run.OutputText());
    // With pure PHP code the proxy unit is the whole result: no client module and no connection
    // component.
    if (settings.PurePHPCode)
        return;

    // The names come from the generated text itself, so the members added to the client module
    // match the classes the proxy really declares.
    const QStringList classes = ProxyClassNames(run.OutputLines());
    TPHPPageModule *client =
        NewPageOf(PHPPageModuleClasses().DataModule, php->FreeFileName(QStringLiteral("ClientModuleUnit"), QStringLiteral(".php")));
    if (!client)
        return;
    // Called while the client module is the page just made; the include brings in the proxy
    // classes its members refer to.
    php->AddRequireOnce(unit->FFileName);
    // The members go inside the client module's class, wherever the
    // parser finds its last member.
    php->AddClassMembers(client->FFileName, client->FEditor, client->PageName(), ClientModuleMembers(classes));

    if (TDesignComponent *connection =
            PlaceLibraryComponent(client, QStringLiteral("VqRestConnection"), QRect(QPoint(60, 20), QPoint(91, 51)))) {
        // The password stays out of the page's form file, which is kept in
        // plain text beside the unit: the connection asks for it at run time.
        const QList<std::pair<QString, QString>> values = {{QStringLiteral("Host"), settings.Host},
                                                           {QStringLiteral("Port"), settings.Port},
                                                           {QStringLiteral("UserName"), settings.UserName}};
        // An empty setting is skipped, so the component keeps its own value for that property.
        for (const auto &[name, value] : values)
            if (!value.isEmpty())
                connection->SetPropertyValue(name, value);
    }
}

// ---- Placing components -----------------------------------------------------------

TDesignComponent *PlaceLibraryComponent(TPHPPageModule *page, const QString &className, const QRect &bounds)
{
    TPHPPersonality *php = PHPPersonality();
    if (!page || !php)
        return nullptr;
    // Design-time classes are loaded before the lookup, since FComponentClasses is searched by
    // name right after and a class not listed there ends the method with null.
    php->LoadDesignTime();
    if (php->FComponentClasses.IndexOfName(className) < 0)
        return nullptr;
    TDesignComponent *component = page->PlaceComponent(className, nullptr, bounds.topLeft());
    // PlaceComponent receives only the top left corner, so the size is set here. QRect corners are
    // inclusive: (30,20) to (61,51) gives 32x32.
    if (component)
        component->SetBounds(bounds);
    return component;
}

// ---- Registration -----------------------------------------------------------------

void InstallPageGalleryItems()
{
    // Assigning replaces whatever maker was set before. Each call makes a new item for the given
    // owner.
    PageGalleryItemMaker() = [](TPageGalleryItem kind, QObject *owner) -> TRepositoryItem * {
        switch (kind) {
        case TPageGalleryItem::VornApplication:
            return new TRepositoryNewYarrowApplication(owner);
        case TPageGalleryItem::FacebookApplication:
            return new TRepositoryNewFacebookApplication(owner);
        case TPageGalleryItem::MobileApplication:
            return new TRepositoryNewMobileApplication(owner);
        case TPageGalleryItem::Component:
            return new TRepositoryNewComponent(owner);
        case TPageGalleryItem::DataModule:
            return new TRepositoryNewDataModule(owner);
        case TPageGalleryItem::TierlinkClient:
            return new TRepositoryNewTierlinkClient(owner);
        case TPageGalleryItem::Form:
        case TPageGalleryItem::Frame:
            // A frame is made as a form page.
            return new TRepositoryNewForm(owner);
        case TPageGalleryItem::TemplatedForm:
            return new TRepositoryNewTemplatedForm(owner);
        case TPageGalleryItem::MobilePage:
            return new TRepositoryNewMobilePage(owner);
        }
        // Reached only for a kind the switch does not name; a new kind needs a case above or it
        // yields null.
        return nullptr;
    };
}

void RegisterPHPRepositoryItems(TIDEIntf *hub)
{
    // Without a hub or the PHP personality nothing is registered, so the personality has to exist
    // before this is called.
    if (!hub || !PHPPersonality())
        return;
    // The maker is installed first so that it is in place when the gallery items are registered.
    InstallPageGalleryItems();
    RegisterPageGalleryItems();

    // The SOAP server application's data module with its "Service".
    TRepositoryNewSoapServerApplication::NewServiceModule() = [] {
        // Returns nothing to the caller; the module is made with its component at the gallery's
        // usual bounds.
        NewDataModuleWith(QStringLiteral("Service"), KComponentBounds);
    };
}
