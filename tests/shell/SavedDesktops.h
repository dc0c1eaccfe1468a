#pragma once
// For the tests that save and load desktops: the option categories the
// desktops read, and a clean user data folder after each case.

#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"

#include <QDir>

inline void registerDesktopOptions()
{
    if (!GetOptionsManager()->getoptionvalues(QStringLiteral("Desktop")))
        RegisterOptionCategories();
}

inline void removeSavedDesktops()
{
    QDir folder(GetUserDataDir());
    for (const QString &name : folder.entryList({QStringLiteral("*.dst")}, QDir::Files))
        folder.remove(name);
}
