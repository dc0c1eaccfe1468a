#include "designer/uPageModules.h"

#include "designer/uObjectTreeFrame.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uTemplateComponents.h"
#include "designer/uPageDesignCommands.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPackageHTMLEditView.h"
#include "designer/uPageDesignProbe.h"
#include "designer/uRepositoryPHPItems.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uProjectManagement.h"
#include "platform/CommandFocus.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"

#include <QApplication>
#include <QPointer>
#include <QUndoStack>

namespace {

// What the project model asks about an open module of a PHP file.
class TPageInfo : public TPageModuleInfo
{
public:
    bool IsPageModule(const TModule *module) const override { return page(module) != nullptr; }
    QString FormFileName(const TModule *module) const override
    {
        const TPHPPageModule *p = page(module);
        return p ? p->FormFileName() : QString();
    }
    QString BaseClass(const TModule *module) const override
    {
        const TPHPPageModule *p = page(module);
        return p ? p->GetBaseClass() : QString();
    }
    QString FormName(const TModule *module) const override
    {
        const TPHPPageModule *p = page(module);
        return p ? p->PageName() : QString();
    }

    bool PageFacts(const TModule *module, QStringList &events, bool &hasDataComponents,
                   QStringList &properties) const override
    {
        const TPHPPageModule *p = page(module);
        if (!p || !p->FDesignForm)
            return false;
        hasDataComponents = false;
        if (TDesignComponent *root = p->FDesignForm->RootComponent()) {
            events << root->Events().ToStringList();
            properties << root->Properties().ToStringList();
        }
        for (TDesignComponent *component : p->FDesignForm->Components()) {
            events << component->Events().ToStringList();
            hasDataComponents = hasDataComponents ||
                                component->DesignClassName().compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0;
        }
        return true;
    }

    void ComponentNames(const TModule *module, const QString &filter, QStringList &names) const override
    {
        const TPHPPageModule *p = page(module);
        if (!p || !p->FDesignForm)
            return;
        const bool all = filter == QLatin1String("*");
        for (TDesignComponent *component : p->FDesignForm->Components())
            if (all || component->DesignClassName().compare(filter, Qt::CaseInsensitive) == 0)
                names << component->Name();
    }

    bool ComponentProperty(const TModule *module, const QString &component, const QString &property,
                           QString &value) const override
    {
        const TPHPPageModule *p = page(module);
        if (!p || !p->FDesignForm)
            return false;
        TDesignComponent *root = p->FDesignForm->RootComponent();
        TDesignComponent *found = root && root->Name().compare(component, Qt::CaseInsensitive) == 0
                                      ? root
                                      : p->FDesignForm->FindComponent(component);
        if (!found)
            return false;
        value = found->PropertyText(property);
        return true;
    }

    bool AddEventToSelection(TModule *module, const QString &handlerName, const QString &body, int &column,
                             int &line) const override
    {
        TPHPPageModule *p = TPHPPageModule::PageOf(module);
        TFormDesigner *designer = p && p->FDesignSurface ? p->FDesignSurface->FormDesigner() : nullptr;
        const QList<TDesignComponent *> selection = designer ? designer->Selection() : QList<TDesignComponent *>();
        auto *component = selection.isEmpty() ? nullptr : qobject_cast<TPHPComponent *>(selection.first());
        return component && component->CreateEventHandler(handlerName, body, column, line);
    }

private:
    static const TPHPPageModule *page(const TModule *module)
    {
        return qobject_cast<const TPHPPageModule *>(module);
    }
};

// The active page's designer, as the shared Edit commands ask about it: the
// commands act on components while the page's Design view is shown.
class TPageQueries : public TPageDesignerQueries
{
public:
    explicit TPageQueries(TIDEIntf *hub)
        : FHub(hub)
    {
    }
    // A templated form's Design view is its designed template: the Edit
    // commands act there through the HTML designer (with the components of
    // the tags they touch), not on the form behind it. A read-only design
    // (its form file could not be read) offers the commands nothing.
    bool IsDesignerActive() const override
    {
        TPHPPageModule *p = activePage();
        return p && p->FNotebook && p->FNotebook->PageIndex() == 1 && p->FDesignForm && p->ShowsDesignSurface()
            && !p->FormFileDamaged();
    }
    bool HasDesignerSelection() const override
    {
        TFormDesigner *d = designer();
        return d && !d->Selection().isEmpty();
    }
    bool IsDesignerBusy() const override
    {
        TPHPPageModule *p = activePage();
        return p && p->FDesignForm && p->FDesignForm->IsDesignerBusy();
    }
    bool IsDesignSurfaceFocused() const override
    {
        TPHPPageModule *p = activePage();
        return IsDesignerActive() && p->FDesignSurface && p->FDesignSurface->isAncestorOf(CommandFocusWidget());
    }
    // On the object tree (while it has the focus) its own Delete decides;
    // elsewhere a selection of the designer.
    bool CanEditDesignerSelection() const override
    {
        TObjectTreeFrame *tree = ExistingObjectTreeFrame();
        QWidget *focused = CommandFocusWidget();
        if (IsDesignerActive() && tree && focused && tree->isAncestorOf(focused))
            return tree->Designer() == designer() && tree->UpdateDeleteAction();
        return HasDesignerSelection();
    }
    bool CanPasteInDesigner() const override
    {
        TFormDesigner *d = designer();
        return d && d->CanPaste();
    }
    // The design's undo while the design has the keyboard and is not in
    // the middle of a change: typed into the object inspector, Undo is
    // its value's.
    bool CanUndoDesigner() const override
    {
        TFormDesigner *d = designer();
        return d && IsDesignSurfaceFocused() && !IsDesignerBusy() && d->UndoStack()->canUndo();
    }
    bool CanRedoDesigner() const override
    {
        TFormDesigner *d = designer();
        return d && d->UndoStack()->canRedo();
    }
    // Select All picks every component only while the design has the
    // keyboard: typed into the object inspector, Ctrl+A is its value's.
    bool CanSelectAllInDesigner() const override { return IsDesignSurfaceFocused(); }
    bool CanRedoHTML() const override { return false; }
    bool HasPageDesigner() const override { return activePage() != nullptr; }
    void CopySelection() override
    {
        if (TFormDesigner *d = designer())
            d->CopySelection();
    }
    void CutSelection() override
    {
        if (TFormDesigner *d = designer())
            d->CutSelection();
    }
    void DeleteSelection() override
    {
        if (TFormDesigner *d = designer())
            d->DeleteSelection();
    }
    void PasteSelection() override
    {
        if (TFormDesigner *d = designer())
            d->Paste();
    }
    void SelectAllComponents() override
    {
        if (TFormDesigner *d = designer())
            d->SelectAll();
    }
    void UndoDesigner() override
    {
        if (TFormDesigner *d = designer())
            d->UndoStack()->undo();
    }
    void RedoDesigner() override
    {
        if (TFormDesigner *d = designer())
            d->UndoStack()->redo();
    }

    // The designer of the active page while its Design view is shown.
    TFormDesigner *designer() const
    {
        TPHPPageModule *p = activePage();
        return IsDesignerActive() && p->FDesignSurface ? p->FDesignSurface->FormDesigner() : nullptr;
    }

private:
    TPHPPageModule *activePage() const
    {
        return TPHPPageModule::PageOf(FHub ? FHub->GetActiveModule() : nullptr);
    }
    TIDEIntf *FHub;
};

}  // namespace

TPHPPageModule *NewPage(TIDEIntf *hub, const TModuleClass *moduleClass, const QString &fileName)
{
    TPHPPersonality *php = PHPPersonality();
    if (!hub || !moduleClass)
        return nullptr;
    const QString name = !fileName.isEmpty() ? fileName : php ? php->FreeUnitFileName() : QString();
    if (name.isEmpty())
        return nullptr;
    auto *page = TPHPPageModule::PageOf(hub->CreateModule(name, moduleClass, true));
    if (!page)
        return nullptr;
    // The code it starts with is no change of the user's (the page is new
    // all the same).
    page->SetTextModified(false);
    if (TProject *project = ActiveProject())
        ProjectManagerIntf().addFileToProject(project, name);
    hub->ActivateModule(page);
    return page;
}

void RegisterPageModules(TIDEIntf *hub)
{
    // The packages' HTML editor edits in our HTML designer's control.
    if (TPHPPersonality *php = PHPPersonality())
        php->HTMLEditViewFactory = [](QWidget *parent) { return new TPackageHTMLEditView(parent); };
    TPHPPageModuleClasses &classes = PHPPageModuleClasses();
    classes.PageModule = ModuleClass<TPHPPageModule>();
    classes.DataModule = ModuleClass<TPHPDataModule>();
    classes.TemplatedFormModule = ModuleClass<TPHPTemplatedFormModule>();
    classes.MobilePageModule = ModuleClass<TPHPMobilePageModule>();
    static TPageInfo info;
    SetPageModuleInfo(&info);
    static TPageQueries *queries = nullptr;
    delete queries;
    queries = new TPageQueries(hub);
    SetPageDesignerQueries(queries);

    if (hub) {
        // What the self-test suites observe of pages and drive of their code.
        static TPageDesignAccess designAccess;
        static TPageCodeEdits codeEdits;
        static THTMLDesignAccess htmlAccess;
        SetPageDesignProbe(&designAccess);
        SetHTMLDesignProbe(&htmlAccess);
        SetDesignerSourceEdits(&codeEdits);
        // A component of the library on the active page's designer.
        SetPHPComponentCreator([](const QString &displayName) -> QObject * {
            TPHPPageModule *page = TPHPPageModule::PageOf(IDEIntf()->GetActiveModule());
            if (!page || !page->FDesignSurface || DesignServices().ComponentUnit(displayName).isEmpty())
                return nullptr;
            // A templated form shown in its Design view takes the component
            // into its template as well, at the caret.
            if (auto *templated = qobject_cast<TPHPTemplatedFormModule *>(page);
                templated && templated->DesignViewShowing() && templated->FTemplateModule
                && templated->FTemplateModule->DesignerFrame())
                return templated->FTemplateModule->DesignerFrame()->Components()->InsertComponent(displayName);
            return page->FDesignSurface->PlaceComponent(displayName);
        });
        // The Designer option page: every open page's surface takes the
        // options again (after whatever else listens to the page); wrapped
        // once per hub.
        static QPointer<TIDEIntf> wrapped;
        if (wrapped != hub) {
            wrapped = hub;
            std::function<void()> others = hub->OptionHooks().ApplyDesignerOptions;
            hub->OptionHooks().ApplyDesignerOptions = [hub, others] {
                if (others)
                    others();
                for (TModule *module : hub->Modules()) {
                    if (TPHPPageModule *page = TPHPPageModule::PageOf(module); page && page->FDesignSurface)
                        page->FDesignSurface->ApplyOptions();
                    // The open HTML designers (an HTML file's, a templated
                    // form's template) take the grid and snap too.
                    if (THTMLSourceModule *html = THTMLPersonality::HTMLModuleOf(module))
                        if (THTMLDesignerFrame *frame = html->DesignerFrame())
                            frame->ApplyDesignerOptions();
                }
            };
        }
    }

    // Cross-page references: the included pages' design forms by name.
    SetIncludedDesignFormFinder([](TDesignForm *from, const QString &pageName) -> TDesignForm * {
        TPHPPageModule *page = TPHPPageModule::PageOf(from ? from->Module() : nullptr);
        if (!page)
            return nullptr;
        for (int i = 0; i < page->FIncludedFiles.Count(); ++i)
            if (auto *other = qobject_cast<TPHPPageModule *>(page->FIncludedFiles.Objects(i).value<QObject *>()))
                if (other->FDesignForm && other->FDesignForm->Name().compare(pageName, Qt::CaseInsensitive) == 0)
                    return other->FDesignForm.get();
        return nullptr;
    });

    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return;
    auto bind = [php, hub](const char *name, const TModuleClass *moduleClass) {
        TAction *action = php->Action(QString::fromLatin1(name));
        if (!action)
            return;
        action->OnExecute = [hub, moduleClass](TAction *) { NewPage(hub, moduleClass); };
        action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
    };
    bind("FileNewFormCommand", classes.PageModule);
    bind("FileNewDataModuleCommand", classes.DataModule);
    bind("FileNewTemplatedFormCommand", classes.TemplatedFormModule);
    // The gallery's items of pages, components and the projects made of them.
    RegisterPHPRepositoryItems(hub);
    BindPageDesignCommands(php, [] { return queries ? queries->designer() : nullptr; });
}
