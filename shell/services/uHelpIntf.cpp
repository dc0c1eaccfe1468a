/*
 * Keeps one name=number list shared by loading and lookup, so a lookup made before anything is
 * loaded finds no name and gives 0.
 */
#include "shell/services/uHelpIntf.h"

#include "platform/StringList.h"

TStringList &HelpConstants()
{
    // Created by the first call.
    static TStringList constants;
    return constants;
}

void LoadHelpConstants(const QString &FileName)
{
    TStringList &list = HelpConstants();
    list.Clear();
    list.LoadFromFile(FileName);
}

int GetHelpContext(const QString &Name)
{
    const TStringList &list = HelpConstants();
    const int i = list.IndexOfName(Name);
    if (i < 0)
        return 0;
    bool ok = false;
    const int value = list.ValueFromIndex(i).trimmed().toInt(&ok);
    return ok ? value : 0;
}
