/*
 * Keeps two replaceable callbacks, one that creates a component and one that tells whether it can
 * be placed, and forwards calls to them.
 */
#include "shell/hub/uPHPComponentCreation.h"

namespace {

TPHPComponentCreator &Creator()
{
    static TPHPComponentCreator creator;
    return creator;
}

std::function<bool()> &Placeable()
{
    static std::function<bool()> placeable;
    return placeable;
}

}  // namespace

void SetPHPComponentCreator(TPHPComponentCreator creator)
{
    Creator() = std::move(creator);
}

QObject *CreatePHPComponent(const QString &displayName)
{
    // Calling an empty std::function throws std::bad_function_call, so it is tested first.
    return Creator() ? Creator()(displayName) : nullptr;
}

void SetPHPComponentPlaceable(std::function<bool()> placeable)
{
    Placeable() = std::move(placeable);
}

bool CanCreatePHPComponent()
{
    return Placeable() && Placeable()();
}
