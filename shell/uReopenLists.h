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

class QAction;
class QMenu;
class QObject;

class TReopenLists
{
public:
    TReopenLists();
    ~TReopenLists();

    TStringList FReopenFiles;
    TStringList FReopenProjects;

    // ---- Menus (any of them may be absent) ----
    // File > Reopen.
    QPointer<QMenu> FReopenMenu;
    // The drop-down of the Open toolbar button.
    QPointer<QMenu> FReopenDropDown;
    // The base personality's reopen popup (entries with the bare path).
    QPointer<QMenu> FReopenPopup;
    // The Customize... command that ends File > Reopen (kept on rebuilds).
    QPointer<QAction> FCustomizeAction;
    // The owner of the entries' actions.
    QPointer<QObject> FActionOwner;
    // Run with the entry's index (its Tag) when an entry is chosen.
    std::function<void(int index)> OnReopenProject;
    std::function<void(int index)> OnReopenFile;

    // One menu entry: "&0 /path/p.phprj" for project 0, "&A /path/x.php" for
    // the first file with ten projects allowed.
    struct TEntry
    {
        QString Caption;
        QString Path;
        bool Project = false;
        int Index = 0;
    };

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
    void RefreshReopenMenu();
    // The actions of the entries made by the last RefreshReopenMenu.
    const QList<QPointer<QAction>> &EntryActions() const { return FEntryActions; }

private:
    void add(TStringList &list, const QString &fileName, const char *maxOption);
    void clearEntries();

    QList<QPointer<QAction>> FEntryActions;
};
