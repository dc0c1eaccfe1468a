#pragma once
// The hub's lists of recently closed files and projects behind File >
// Reopen, the Open button's drop-down and the base personality's reopen
// popup. Newest first; stored in the options "Reopen"/"Files" and
// "Reopen"/"Projects", one path a line, at most "MaxFiles" and
// "MaxProjects" entries. File names keep their case and compare with it.

#include "platform/StringList.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class TAction;
class TActionClientItem;

class TReopenLists
{
public:
    TReopenLists();
    ~TReopenLists();

    TStringList FReopenFiles;
    TStringList FReopenProjects;

    // One menu entry: "&0 /path/p.phprj" for project 0, "&A /path/x.php" for
    // the first file with ten projects allowed.
    struct TEntry
    {
        QString Caption;
        QString Path;
        bool Project = false;
        int Index = 0;
    };

    // ---- Menus ----
    // The action of an entry: made by MakeEntryAction (the IDE gives it the
    // reopen commands' handlers), else a plain action that runs
    // OnReopenProject or OnReopenFile with the entry's index. The entries'
    // actions are freed when the menus are rebuilt.
    std::function<TAction *(const TEntry &entry)> MakeEntryAction;
    std::function<void(int index)> OnReopenProject;
    std::function<void(int index)> OnReopenFile;
    // Called after a list changed, to rebuild the menus.
    std::function<void()> OnChanged;

    void LoadReopenLists();
    // Stores both lists in their options and writes the options store.
    void SaveReopenLists();
    // Puts an existing file that is not yet listed at the top, dropping the
    // oldest entry when the list grows too long; saves and rebuilds the menu.
    void AddReopenFile(const QString &fileName);
    void AddReopenProject(const QString &fileName);
    // Removes the name from the files, or else from the projects; saves and
    // rebuilds when something was removed. Returns whether it was.
    bool RemoveFromReopenLists(const QString &fileName);

    // The entries of the menus in order: projects, then files.
    QList<TEntry> MenuEntries() const;
    // Fills File > Reopen (projects, a separator, files, a separator and
    // the Customize command), the Open button's drop-down (projects, a
    // separator, files) and the reopen popup (the bare paths). Any of them
    // may be absent.
    void RefreshReopenMenu(TActionClientItem *menu, TActionClientItem *dropDown, QMenu *popup,
                           TAction *customize);
    // The actions of the entries made by the last RefreshReopenMenu.
    const QList<QPointer<TAction>> &EntryActions() const { return FEntryActions; }

private:
    void add(TStringList &list, const QString &fileName, const char *maxOption);
    void changed();
    void clearEntries();

    QList<QPointer<TAction>> FEntryActions;
};
