#pragma once
// The hub's CreatePHPComponent: places a component of the PHP component
// library, by its display name, on the active page's form designer (at the
// designer's default place, selected) and returns it; null without an
// active designer or for a name the library does not register. The page
// designers (an upper subsystem) install how from the main block; the New
// gallery's wizards and the self-tests call it.

#include <QString>
#include <functional>

class QObject;

using TPHPComponentCreator = std::function<QObject *(const QString &displayName)>;

void SetPHPComponentCreator(TPHPComponentCreator creator);
QObject *CreatePHPComponent(const QString &displayName);
// Whether a page is shown in its Design view, where a component can be
// placed (false until the designers say how to tell).
void SetPHPComponentPlaceable(std::function<bool()> placeable);
bool CanCreatePHPComponent();
