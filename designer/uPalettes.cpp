#include "designer/uPalettes.h"

#include "designer/uClassicPaletteFrame.h"
#include "designer/uComponentRegistry.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uDesignerManager.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPaletteToolList.h"
#include "designer/uPropertyCategories.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "php_personality/uNewComponent.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/ImageList.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"
#include "shell/hub/uPHPComponentCreation.h"
#include "shell/menus/ActionBands.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/menus/uDockToolBar.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

namespace {

const QString components = QStringLiteral("Components");
const QString phpComponent = QStringLiteral("TPHPComponent");

QPointer<TToolPalette> &toolPalette()
{
    static QPointer<TToolPalette> content;
    return content;
}

QPointer<TClassicPaletteFrame> &classicPalette()
{
    static QPointer<TClassicPaletteFrame> frame;
    return frame;
}

QIcon iconOf(const QImage *bitmap)
{
    return bitmap && !bitmap->isNull() ? QIcon(QPixmap::fromImage(*bitmap)) : QIcon();
}

// The registry as the hub's designer library, and the palettes' contexts
// as the hub sets them.
class TPaletteLibrary : public TDesignerLibraryLink, public TToolPaletteLink
{
public:
    explicit TPaletteLibrary(TIDEIntf *hub) : FHub(hub) {}

    void RegisterPaletteComponent(const QString &page, const QString &className, bool iconic,
                                  const QImage *bitmap) override
    {
        TPaletteEntry entry;
        entry.ClassName = className;
        entry.DisplayName = className;
        entry.Page = components + QLatin1Char('=') + page;
        entry.BaseClass = phpComponent;
        entry.Iconic = iconic;
        entry.Icon = iconOf(bitmap);
        ComponentRegistry().Register(entry);
    }
    void UnregisterPaletteComponent(const QString &page, const QString &className) override
    {
        TComponentRegistry &registry = ComponentRegistry();
        for (TPaletteEntry *entry : registry.PageEntries(components + QLatin1Char('=') + page))
            if (entry->DisplayName == className)
                registry.Unregister(entry);
    }
    void ReadPaletteRegInfo(const QString &) override
    {
        ComponentRegistry().ReadSettings(QString::fromLatin1(OptionsRegistryKey));
    }
    void ReloadFormDesigners() override;
    void AddPropertyToCategory(const QString &category, const QString &propertyName) override
    {
        // Filed for the design components' properties; the inspector
        // offers the category in its View menu.
        PropertyCategories().AddProperty(category, propertyName);
        if (TObjectInspectorFrm *frame = ObjectInspectorFrame())
            frame->AddCategoryName(category);
    }
    void RegisterHTMLPaletteItem(const QString &page, const QString &name, int pageOrder, bool iconic,
                                 const QImage *bitmap) override
    {
        TPaletteEntry entry;
        entry.ClassName = name;
        entry.DisplayName = name;
        entry.Page = QStringLiteral("HTML=") + page;
        entry.Iconic = iconic;
        entry.Icon = iconOf(bitmap);
        ComponentRegistry().Register(entry, pageOrder);
    }
    bool CanPlaceHTMLElement() const override
    {
        THTMLPersonality *html = THTMLPersonality::Instance();
        return html && html->GetActiveEditControl();
    }
    bool PlaceHTMLElement(const QString &name) override
    {
        if (!CanPlaceHTMLElement())
            return false;
        // Placed as a palette click places it: chosen, then inserted.
        DesignerManager().SetChosenClass(name);
        const bool placed = InsertChosenHTMLElement();
        if (!placed)
            DesignerManager().ClearChosenClass();
        return placed;
    }
    bool UnregisterPHPComponent(const QString &displayName) override
    {
        TComponentRegistry &registry = ComponentRegistry();
        return registry.Unregister(registry.Find(displayName, phpComponent));
    }
    void RegisterRepositoryItem(TRepositoryItem *item) override
    {
        if (!item || ComponentRegistry().FindAttached(item))
            return;
        TPaletteEntry entry;
        entry.DisplayName = item->Caption;
        entry.Page = QStringLiteral("Repository=") + item->Category;
        entry.Attached = item;
        if (FHub && FHub->RepositorySmallImages())
            entry.Icon = QIcon(FHub->RepositorySmallImages()->Image(item->ImageIndex));
        ComponentRegistry().Register(entry);
    }
    void UnregisterRepositoryItem(TRepositoryItem *item) override
    {
        ComponentRegistry().Unregister(ComponentRegistry().FindAttached(item));
    }
    QList<TDesignedComponent> ActivePageComponents() const override;
    void SelectDesignedComponent(QObject *component) override;

    QString PaletteCategory() const override
    {
        return toolPalette() ? toolPalette()->Frame()->Palette->Category() : QString();
    }
    bool PaletteNonVisualOnly() const override
    {
        return toolPalette() && toolPalette()->Frame()->Palette->NonVisualOnly();
    }
    void SetPaletteCategory(const QString &category, bool nonVisualOnly) override
    {
        if (toolPalette()) {
            toolPalette()->Frame()->ClearFilter();
            toolPalette()->Frame()->Palette->SetCategory(category, nonVisualOnly);
        }
        if (classicPalette()) {
            classicPalette()->beFilter->clear();
            classicPalette()->SetPaletteSelection(category);
        }
        DesignerManager().RefreshPalettes();
    }
private:
    TIDEIntf *FHub;
};

// What the self-test suites observe of the packages and the Tool Palette.
class TPaletteAccess : public TPaletteProbe
{
public:
    int InstalledPackageCount() const override
    {
        return PHPPersonality() ? PHPPersonality()->FPackages.Count() : 0;
    }
    int DisabledPackageCount() const override
    {
        return PHPPersonality() ? PHPPersonality()->FDisabledPackages.Count() : 0;
    }
    QWidget *PaletteFrame() const override
    {
        return toolPalette() ? toolPalette()->Frame() : nullptr;
    }
    void SetClickedRow(int row) override
    {
        if (!toolPalette())
            return;
        TToolPaletteFrame *frame = toolPalette()->Frame();
        frame->SetClickedItem(frame->Palette->Rows().value(row, nullptr));
        frame->UpdatePopupMenu();
    }
    QColor PaletteRowColor(int row, bool text) const override
    {
        if (!toolPalette())
            return {};
        const TPaletteToolList *list = toolPalette()->Frame()->Palette;
        return list->RowColor(list->Rows().value(row, nullptr), text);
    }
};

// The active page when its Design view shows.
TPHPPageModule *designedPage()
{
    TIDEIntf *hub = ExistingIDEIntf();
    TPHPPageModule *page = hub ? TPHPPageModule::PageOf(hub->GetActiveModule()) : nullptr;
    return page && page->FDesignSurface && page->DesignViewShowing() ? page : nullptr;
}

QList<TDesignerLibraryLink::TDesignedComponent> TPaletteLibrary::ActivePageComponents() const
{
    QList<TDesignedComponent> list;
    TPHPPageModule *page = designedPage();
    TDesignForm *form = page ? page->FDesignForm.get() : nullptr;
    if (!form)
        return list;
    auto add = [&list](QObject *object, const TDesignComponent *component) {
        TDesignedComponent designed;
        designed.Component = object;
        designed.Name = component->Name();
        designed.ClassName = component->DesignClassName();
        if (const TPaletteEntry *entry = ComponentRegistry().Find(designed.ClassName, phpComponent);
            entry && !entry->Icon.isNull())
            designed.Icon = entry->Icon.pixmap(16, 16).toImage();
        list << designed;
    };
    // The page itself stands for its root component.
    if (const TDesignComponent *root = form->RootComponent())
        add(form, root);
    for (TDesignComponent *component : form->Components())
        add(component, component);
    return list;
}

void TPaletteLibrary::ReloadFormDesigners()
{
    // Every page is saved and shows its code; its designer is dropped and
    // made again from the form files when its Design view shows next, with
    // the component classes the packages give then. A page whose save did
    // not happen (refused, cancelled) keeps its designer: dropping it would
    // lose the design.
    if (FHub && TPHPPageModule::PageOf(FHub->GetActiveModule()))
        FHub->SetActiveViewIndex(0);
    const QList<TModule *> modules = FHub ? FHub->Modules() : QList<TModule *>();
    for (TModule *module : modules) {
        QPointer<TPHPPageModule> page = TPHPPageModule::PageOf(module);
        if (!page || !page->FDesignForm)
            continue;
        if (page->FNotebook && page->FNotebook->PageIndex() != 0)
            page->FNotebook->SetPageIndex(0);
        try {
            page->Save();
        } catch (...) {
            continue;
        }
        if (page && !page->FIsNew && !page->IsModified())
            page->FreeDesigner();
    }
}

void TPaletteLibrary::SelectDesignedComponent(QObject *component)
{
    TPHPPageModule *page = designedPage();
    if (!page || !component)
        return;
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    if (component == page->FDesignForm.get())
        designer->ClearSelection();
    else if (auto *design = qobject_cast<TDesignComponent *>(component); design && design->Owner() == page->FDesignForm.get())
        designer->Select(design);
}

// F1 on a designer, the palette or an object inspector row: the reference
// page of the selected component's class (the palette's selected entry,
// else the designer's selection), else of the page's own base class; for
// an inspector row, at the row's property (a JavaScript event with the
// "js" prefix).
void designerHelp(QWidget *focused)
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return;
    // Class names only: the name becomes part of a file path.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A row of the object inspector: the property's entry on the reference
    // page of the selected component's class.
    for (QWidget *w = focused; w; w = w->parentWidget())
        if (auto *inspector = qobject_cast<TObjectInspectorFrm *>(w)) {
            TFormDesigner *designer = inspector->FollowedDesigner();
            TPHPPageModule *page = designedPage();
            if (!designer || !page)
                return;
            TDesignComponent *selected = designer->SelectedComponent();
            const QString className = selected ? selected->DesignClassName() : page->GetBaseClass();
            // "Font.Size": the entry of Font.
            QString member = inspector->GetPropertyPath().section(QLatin1Char('.'), 0, 0);
            const bool javaScript =
                inspector->PageNames().value(inspector->ActivePage()) == strsJavascript;
            const QString prefix = javaScript ? QStringLiteral("js") : QString();
            if (javaScript && member.startsWith(prefix))
                member.remove(0, prefix.size());
            if (name.match(className).hasMatch() && (member.isEmpty() || name.match(member).hasMatch()))
                php->ShowLibraryHelp(className, member, prefix);
            return;
        }
    QString className;
    for (QWidget *w = focused; w && className.isEmpty(); w = w->parentWidget())
        if (auto *frame = qobject_cast<TToolPaletteFrame *>(w)) {
            if (const TPaletteEntry *entry = frame->Palette->ItemEntry(frame->Palette->SelectedButton()))
                className = entry->ClassName;
            if (className.isEmpty())
                return;
        }
    if (className.isEmpty()) {
        TPHPPageModule *page = designedPage();
        if (!page || !focused || !page->FDesignSurface->isAncestorOf(focused))
            return;
        TDesignComponent *selected = page->FDesignSurface->FormDesigner()->SelectedComponent();
        className = selected ? selected->DesignClassName() : page->GetBaseClass();
    }
    if (name.match(className).hasMatch())
        php->ShowLibraryHelp(className, QString(), QString());
}

}  // namespace

TToolPalette *ToolPaletteContent()
{
    return toolPalette();
}

TClassicPaletteFrame *ClassicPalette()
{
    return classicPalette();
}

void RegisterPalettes(TIDEIntf *hub)
{
    if (!hub)
        return;
    static TPaletteLibrary *library = nullptr;
    delete library;
    library = new TPaletteLibrary(hub);
    hub->SetDesignerLibrary(library);
    static TPaletteAccess paletteAccess;
    SetPaletteProbe(&paletteAccess);

    if (QDockWidget *window = TIDEIntf::ToolWindow(QStringLiteral("ToolPalette"))) {
        delete toolPalette().data();
        toolPalette() = new TToolPalette(window);
        hub->OptionHooks().ApplyToolPaletteSettings = [](bool keep) {
            if (toolPalette())
                toolPalette()->ApplySettings(keep);
        };
        hub->SetToolPaletteLink(library);
    }
    if (TDockToolBar *bar = hub->FindToolbar(8000)) {
        delete classicPalette().data();
        classicPalette() = new TClassicPaletteFrame(bar);
        classicPalette()->setMinimumSize(400, 50);
        bar->SetHostedWidget(classicPalette(), nullptr);
    }
    hub->SetReadPaletteSettingsHook([](const QString &, const QString &root) { ComponentRegistry().ReadSettings(root); });
    hub->SetSavePaletteSettingsHook([](const QString &root) { ComponentRegistry().SaveSettings(root); });
    hub->SetResetPaletteHook([] { ComponentRegistry().Reset(); });

    SetPHPComponentPlaceable([] { return designedPage() != nullptr; });
    TNewComponentForm::PalettePages() = [] {
        QStringList captions;
        for (const QString &page : ComponentRegistry().Pages())
            if (TComponentRegistry::PageContext(page) == components)
                captions << TComponentRegistry::PageCaption(page);
        return captions;
    };
    // Help > Topic Search (F1) asks the designers about a focused designer,
    // palette or object inspector row (the hub keeps only a link to the
    // base personality, so the personality itself is asked for).
    if (TBasePersonality *base = ::BasePersonality)
        base->ContextHelp.Designer = designerHelp;
}
