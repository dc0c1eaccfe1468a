/*
 * Keeps the class chosen for placing and signals only real changes, through one shared manager
 * created on first use.
 */
#include "designer/uDesignerManager.h"

void TDesignerManager::SetChosenClass(const QString &className)
{
    if (className == FChosenClass)
        return;
    FChosenClass = className;
    emit ChosenClassChanged(className);
}

TDesignerManager &DesignerManager()
{
    static TDesignerManager manager;
    return manager;
}
