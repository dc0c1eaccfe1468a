#pragma once
// What the design-time component model asks of the component library's
// registries (the PHP personality keeps them): whether a property is a
// Boolean one, the size of a property's value list, the layout managers,
// the page-loading flag and the class information of a new component.
//
// The model reaches them through this narrow interface only. The PHP
// personality's answers are the default (PHPDesignServices); tests and
// later designer parts may install others.

#include <QRect>
#include <QString>
#include <functional>

class TDesignComponent;
class TDesignForm;

class TDesignServices
{
public:
    virtual ~TDesignServices() = default;

    // The property's registered value list is exactly "false" and "true".
    virtual bool IsBooleanProperty(TDesignComponent *component, const QString &propertyName) = 0;
    // The number of entries of the value list registered under the class
    // and the property (or under the first ancestor that has one); -1 when
    // none is registered.
    virtual int PropertyValueCount(TDesignComponent *component, const QString &propertyName) = 0;
    // A layout manager of that name is registered.
    virtual bool IsLayoutManager(const QString &layoutType) = 0;
    virtual void RealignParentLayout(const QString &layoutType, TDesignComponent *moved) = 0;
    virtual void RealignContainerLayout(const QString &layoutType, TDesignComponent *container,
                                        const QRect &oldBounds) = 0;
    // A page is being loaded (set around a whole page load).
    virtual bool IsLoadingForm() const = 0;
    virtual void SetLoadingForm(bool loading) = 0;
    // The unit file of a library class ("" when unknown).
    virtual QString ComponentUnit(const QString &className) = 0;
    // Fills the component's lists from its class's information.
    virtual void LoadClassInfo(TDesignComponent *component) = 0;
    // The design form of an open page, among those the page of from
    // includes, whose name is pageName; null when none.
    virtual TDesignForm *FindIncludedDesignForm(TDesignForm *from, const QString &pageName) = 0;
    // Where a component class is looked for, for a message about a class
    // that was not found (the installed packages' files).
    virtual QString ClassSearchPlaces() { return QStringLiteral("the installed component packages"); }
};

// The installed services: the installed ones, else the PHP personality's.
TDesignServices &DesignServices();
// Installs services (null goes back to the PHP personality's); the caller
// keeps ownership.
void SetDesignServices(TDesignServices *services);

// How the PHP personality's services find the design form of an included
// page: the page modules install it (none until then).
using TIncludedDesignFormFinder = std::function<TDesignForm *(TDesignForm *from, const QString &pageName)>;
void SetIncludedDesignFormFinder(TIncludedDesignFormFinder finder);

// Sets the loading flag for its lifetime and restores the former value.
class TLoadingFormGuard
{
public:
    TLoadingFormGuard();
    ~TLoadingFormGuard();
    TLoadingFormGuard(const TLoadingFormGuard &) = delete;
    TLoadingFormGuard &operator=(const TLoadingFormGuard &) = delete;

private:
    bool FWasLoading;
};
