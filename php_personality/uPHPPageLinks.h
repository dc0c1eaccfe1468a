#pragma once
// What the PHP page modules (form pages, data modules, templated forms and
// mobile pages, each a PHP unit with a form file beside it) plug into the
// PHP personality when they are built: their module classes, which the PHP
// source module's class choice answers for files with a form file, and the
// answers about the active page's designer that the personality's commands
// ask. Until they are installed a PHP file always opens as a plain unit and
// no page has a designer.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class TModule;
class TModuleClass;
class TRepositoryItem;

struct TPHPPageModuleClasses
{
    const TModuleClass *PageModule = nullptr;
    const TModuleClass *DataModule = nullptr;
    const TModuleClass *TemplatedFormModule = nullptr;
    const TModuleClass *MobilePageModule = nullptr;
};

// The classes the page modules installed (all null until then).
TPHPPageModuleClasses &PHPPageModuleClasses();

// The New gallery's items that the page modules make: pages, components and
// the projects built of them. The personality registers them in their places
// among its own items (the gallery, and the Tool Palette's pages of it, show
// them in that order) when the maker is installed before the personality is
// made; installed later, RegisterPageGalleryItems adds them after the others.
enum class TPageGalleryItem
{
    VornApplication,
    FacebookApplication,
    MobileApplication,
    Component,
    DataModule,
    TierlinkClient,
    Form,
    TemplatedForm,
    Frame,
    MobilePage,
};
// Makes the item of a kind with the owner given (null for a kind it does not
// make).
using TPageGalleryItemMaker = std::function<TRepositoryItem *(TPageGalleryItem kind, QObject *owner)>;
// The installed maker (empty until the page modules install it).
TPageGalleryItemMaker &PageGalleryItemMaker();
// Registers, owned by the PHP personality, every item of the maker that the
// gallery does not hold yet; nothing without the personality or the maker.
void RegisterPageGalleryItems();

// The designer of the active page, as the personality's Edit, design and
// view commands ask about it.
class TPageDesignerQueries
{
public:
    virtual ~TPageDesignerQueries() = default;
    virtual bool IsDesignerActive() const = 0;
    virtual bool HasDesignerSelection() const = 0;
    virtual bool IsDesignerBusy() const = 0;
    virtual bool IsDesignSurfaceFocused() const = 0;
    virtual bool CanEditDesignerSelection() const = 0;
    virtual bool CanPasteInDesigner() const = 0;
    virtual bool CanUndoDesigner() const = 0;
    virtual bool CanRedoHTML() const = 0;
    virtual bool HasPageDesigner() const = 0;
    virtual void CopySelection() = 0;
    virtual void CutSelection() = 0;
    virtual void DeleteSelection() = 0;
    // The rest of the shared Edit commands on a page's design.
    virtual bool CanRedoDesigner() const { return false; }
    virtual bool CanSelectAllInDesigner() const { return false; }
    virtual void PasteSelection() {}
    virtual void SelectAllComponents() {}
    virtual void UndoDesigner() {}
    virtual void RedoDesigner() {}
};

// The installed answers (null until the page modules install them).
TPageDesignerQueries *PageDesignerQueries();
void SetPageDesignerQueries(TPageDesignerQueries *queries);

// What the project model asks of an open module of a PHP file: whether it
// is a page, the form file beside it, and the base class and name of its
// page's root component.
class TPageModuleInfo
{
public:
    virtual ~TPageModuleInfo() = default;
    virtual bool IsPageModule(const TModule *module) const = 0;
    virtual QString FormFileName(const TModule *module) const = 0;
    virtual QString BaseClass(const TModule *module) const = 0;
    virtual QString FormName(const TModule *module) const = 0;
    // What an open page holds, as the mobile export warns about it: the
    // PHP event lines (name=handler) of the page and its components, whether
    // a component is a database connection, and the page's own name=value
    // properties. False when the module is no page.
    virtual bool PageFacts(const TModule *module, QStringList &events, bool &hasDataComponents,
                           QStringList &properties) const
    {
        Q_UNUSED(module);
        Q_UNUSED(events);
        Q_UNUSED(hasDataComponents);
        Q_UNUSED(properties);
        return false;
    }
    // Appends the names of the components on the page's form: all of them
    // for the filter "*", else those of that PHP class. Nothing when the
    // module is no page.
    virtual void ComponentNames(const TModule *module, const QString &filter, QStringList &names) const
    {
        Q_UNUSED(module);
        Q_UNUSED(filter);
        Q_UNUSED(names);
    }
    // The value of a property of a component on the page's form (the page
    // itself included); false when there is no such component.
    virtual bool ComponentProperty(const TModule *module, const QString &component, const QString &property,
                                   QString &value) const
    {
        Q_UNUSED(module);
        Q_UNUSED(component);
        Q_UNUSED(property);
        Q_UNUSED(value);
        return false;
    }
    // Adds (or finds) the PHP method for the component selected in the
    // page's designer, shows it in the code view and answers where the
    // caret went. False, with column and line untouched, when the module is
    // no page or nothing is selected.
    virtual bool AddEventToSelection(TModule *module, const QString &handlerName, const QString &body, int &column,
                                     int &line) const
    {
        Q_UNUSED(module);
        Q_UNUSED(handlerName);
        Q_UNUSED(body);
        Q_UNUSED(column);
        Q_UNUSED(line);
        return false;
    }
};

// The installed answers (null until the page modules install them: no open
// module is a page then).
TPageModuleInfo *PageModuleInfo();
void SetPageModuleInfo(TPageModuleInfo *info);
