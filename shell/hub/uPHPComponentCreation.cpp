#include "shell/hub/uPHPComponentCreation.h"

namespace {

TPHPComponentCreator &Creator()
{
    static TPHPComponentCreator creator;
    return creator;
}

}  // namespace

void SetPHPComponentCreator(TPHPComponentCreator creator)
{
    Creator() = std::move(creator);
}

QObject *CreatePHPComponent(const QString &displayName)
{
    return Creator() ? Creator()(displayName) : nullptr;
}
