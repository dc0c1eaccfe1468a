#pragma once
// Set-up shared by the tests of the Options dialog and its pages: the hub
// with its test edit window, the menu components and the base personality,
// the options store back at its registered defaults with an empty settings
// tree, and helpers that prepare stored settings and read what was written.

#include "tests/shell/HubFixture.h"
#include "tests/shell/SubsystemCommands.h"
#include "tests/shell/MenusFixture.h"
#include "tests/shell/SubsystemParts.h"
#include "platform/Registry.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/menus/uIDEMenus.h"

#include <QMainWindow>
#include <memory>

namespace optionstest {

inline QString Key(const QString &category)
{
    return QString::fromLatin1(OptionsRegistryKey) + category;
}

// Every option back at its registered default, in memory and in the
// settings (written once; later resets write only what a test changed),
// and no other settings of the IDE.
inline void ResetOptions()
{
    PrepareOptions();
    TOptionsManager defaults;
    RegisterOptionCategories(&defaults);
    TOptionsManager *store = GetOptionsManager();
    for (int i = 0; i < defaults.optionlist.size() && i < store->optionlist.size(); ++i) {
        store->optionlist[i]->names = defaults.optionlist[i]->names;
        store->optionlist[i]->values = defaults.optionlist[i]->values;
    }
    store->savetoregistry();
    TRegistry registry;
    for (const char *key : {"HistoryLists", "Syntax", "Palette", "NewMenu"})
        registry.DeleteKey(Key(QString::fromLatin1(key)));
}

// Writes a stored setting and loads the store from the settings again.
inline void PrepareSetting(const QString &category, const QString &name, const QString &value)
{
    TRegistry registry;
    registry.OpenKey(Key(category), true);
    registry.WriteString(name, value);
    GetOptionsManager()->loadfromregistry();
}

// What the settings hold (a null string when nothing).
inline QString Stored(const QString &category, const QString &name)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(Key(category)) || !registry.ValueExists(name))
        return QString();
    return registry.ReadString(name);
}

// The hub with its edit window, the main window's menu components and the
// base personality, as the IDE has them when the Options dialog opens.
struct TOptionsIde
{
    THubFixture ide;
    QMainWindow window;
    TMainFormBands *bands;
    TBasePersonality *personality;

    TOptionsIde()
    {
        ResetOptions();
        bands = new TMainFormBands(&window);
        ide.Hub->SetMenuHost(bands);
        RegisterSubsystemCommands();
        RegisterSubsystemToolWindows();
        personality = CreateBasePersonality(ide.Hub.get());
        ide.Hub->SetBasePersonality(&ide.Base);
    }
    ~TOptionsIde() { delete personality; }
    TIDEIntf *Hub() const { return ide.Hub.get(); }
};

}  // namespace optionstest
