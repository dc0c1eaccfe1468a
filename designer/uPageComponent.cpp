#include "designer/uPageComponent.h"

#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uPHPPageModule.h"

TPageComponent::TPageComponent(TDesignForm *owner)
    : TDesignComponent(owner)
{
}

TPageComponent::~TPageComponent()
{
    // A component deleted from a page that stays loses its field; a page
    // that is closed or read again keeps its code.
    TDesignForm *form = Owner();
    if (!form || form->IsClearing() || DesignServices().IsLoadingForm())
        return;
    if (TPHPPageModule *page = TPHPPageModule::PageOf(form->Module()))
        page->ComponentDeleted(this);
}

TDesignComponent *TPageComponent::Create(TDesignForm *form, const QString &className)
{
    auto *component = new TPageComponent(form);
    component->SetDesignClassName(className);
    component->SetRequires(DesignServices().ComponentUnit(className));
    DesignServices().LoadClassInfo(component);
    return component;
}

void TPageComponent::Renamed(const QString &oldName)
{
    if (DesignServices().IsLoadingForm())
        return;
    TDesignForm *form = PageForm();
    if (TPHPPageModule *page = TPHPPageModule::PageOf(form ? form->Module() : nullptr))
        page->ComponentRenamed(this, oldName);
}
