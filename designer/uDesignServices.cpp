/*
 * Answers the design model's questions from the PHP personality's registries, with plain fallback
 * answers when there is no personality. DesignServices returns the installed services, else one
 * shared default object, so callers should ask it anew instead of keeping the reference across a
 * change. The finder for included pages is a separate global, and TLoadingFormGuard holds the
 * loading flag over a scope through the same interface.
 */
#include "designer/uDesignServices.h"

#include "designer/uDesignComponent.h"
#include "php_personality/uPHPPersonalityElements.h"

namespace {

TIncludedDesignFormFinder GFinder;

// The PHP personality's registries; without a personality every answer is
// "none".
class TPHPDesignServices : public TDesignServices
{
public:
    bool IsBooleanProperty(TDesignComponent *component, const QString &propertyName) override
    {
        TPHPPersonality *php = PHPPersonality();
        return php && component && php->IsBooleanProperty(component, component->DesignClassName(), propertyName);
    }
    int PropertyValueCount(TDesignComponent *component, const QString &propertyName) override
    {
        TPHPPersonality *php = PHPPersonality();
        if (!php || !component)
            return -1;
        // A registered list without entries answers 0, which callers can tell from the -1 for no
        // list at all.
        const TPHPPersonality::TValueList list =
            php->FindPropertyEntry(component, component->DesignClassName(), propertyName);
        return list ? list->Count() : -1;
    }
    bool IsLayoutManager(const QString &layoutType) override
    {
        TPHPPersonality *php = PHPPersonality();
        return php && !layoutType.isEmpty() && php->FLayoutManagerList.IndexOf(layoutType) >= 0;
    }
    void RealignParentLayout(const QString &layoutType, TDesignComponent *moved) override
    {
        TPHPPersonality *php = PHPPersonality();
        // Only a parent that is itself a design component has properties to lay out by; without
        // one no layout is asked for.
        TDesignComponent *parent = moved ? GetDesignComponent(moved->parentWidget()) : nullptr;
        if (php && parent)
            php->RealignParentLayout(layoutType, moved, parent->Properties().ToStringList());
    }
    void RealignContainerLayout(const QString &layoutType, TDesignComponent *container,
                                const QRect &oldBounds) override
    {
        if (TPHPPersonality *php = PHPPersonality(); php && container)
            php->RealignContainerLayout(layoutType, container, container->Properties().ToStringList(), oldBounds);
    }
    bool IsLoadingForm() const override
    {
        TPHPPersonality *php = PHPPersonality();
        return php ? php->FLoadingForm : FLoading;
    }
    void SetLoadingForm(bool loading) override
    {
        // With a personality both flags are written, because IsLoadingForm reads the personality's
        // flag when there is one and this object's own copy otherwise.
        if (TPHPPersonality *php = PHPPersonality())
            php->FLoadingForm = loading;
        FLoading = loading;
    }
    QString ComponentUnit(const QString &className) override
    {
        TPHPPersonality *php = PHPPersonality();
        return php ? php->ComponentUnit(className) : QString();
    }
    void LoadClassInfo(TDesignComponent *component) override
    {
        if (TPHPPersonality *php = PHPPersonality(); php && component)
            php->LoadClassInfo(component);
    }
    TDesignForm *FindIncludedDesignForm(TDesignForm *from, const QString &pageName) override
    {
        return GFinder ? GFinder(from, pageName) : nullptr;
    }
    QString ClassSearchPlaces() override
    {
        TPHPPersonality *php = PHPPersonality();
        if (!php || php->FPackages.Count() == 0)
            return TDesignServices::ClassSearchPlaces();
        QStringList files;
        for (int i = 0; i < php->FPackages.Count(); ++i)
            files << php->FPackages.Names(i);
        return QStringLiteral("the installed component packages (%1; Component > Install Packages adds one)")
            .arg(files.join(QStringLiteral(", ")));
    }

private:
    bool FLoading = false;
};

TDesignServices *GInstalled = nullptr;

}  // namespace

TDesignServices &DesignServices()
{
    static TPHPDesignServices php;
    return GInstalled ? *GInstalled : php;
}

void SetDesignServices(TDesignServices *services)
{
    // Only the pointer is kept, so the services must outlive their use here or be taken out with
    // null first.
    GInstalled = services;
}

void SetIncludedDesignFormFinder(TIncludedDesignFormFinder finder)
{
    GFinder = std::move(finder);
}

TLoadingFormGuard::TLoadingFormGuard()
    : FWasLoading(DesignServices().IsLoadingForm())
{
    // Guards nest: an inner one finds the flag already true and writes true back, so the flag
    // falls back only when the outermost guard ends.
    DesignServices().SetLoadingForm(true);
}

TLoadingFormGuard::~TLoadingFormGuard()
{
    DesignServices().SetLoadingForm(FWasLoading);
}
