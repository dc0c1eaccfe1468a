#pragma once
// A design component of an open page: its renaming and its deletion change
// the page's code through the page module (the field and its uses, or the
// page class with its global when the root is renamed). Nothing is edited
// while a page is being loaded or emptied.

#include "designer/uDesignComponent.h"

class TPageComponent : public TDesignComponent
{
    Q_OBJECT
public:
    explicit TPageComponent(TDesignForm *owner = nullptr);
    ~TPageComponent() override;

    // The design form's factory for components read from a form file or
    // placed on the page: a TPageComponent with its class information.
    static TDesignComponent *Create(TDesignForm *form, const QString &className);

    void Renamed(const QString &oldName) override;
};
