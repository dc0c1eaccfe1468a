/*
 * Keeps the lists of recently used files and projects, stores them as options and builds the
 * reopen menus from them. A change made through the add and remove methods saves both lists and
 * then rebuilds the menus, so the indexes held by the menu actions match the lists again. Code
 * that edits the public lists directly has to call RefreshReopenMenu itself. A chosen entry
 * reports only its index, through OnReopenProject or OnReopenFile.
 */
#include "shell/uReopenLists.h"

#include "shell/uConfigurationOptions.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString Reopen = QStringLiteral("Reopen");

// A path shown in a menu: "&" would underline the next letter.
QString menuText(const QString &path)
{
    return QString(path).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

TReopenLists::TReopenLists()
{
    // File names here are case-sensitive: "A.php" and "a.php" are two files.
    FReopenFiles.SetCaseSensitive(true);
    FReopenProjects.SetCaseSensitive(true);
}

// The entries' handlers capture this object, so their actions are taken out of the menus before it
// goes.
TReopenLists::~TReopenLists()
{
    clearEntries();
}

void TReopenLists::LoadReopenLists()
{
    FReopenFiles.SetText(GetStringOption(Reopen, QStringLiteral("Files")));
    FReopenProjects.SetText(GetStringOption(Reopen, QStringLiteral("Projects")));
}

void TReopenLists::SaveReopenLists()
{
    SetStringOption(Reopen, QStringLiteral("Files"), FReopenFiles.Text());
    SetStringOption(Reopen, QStringLiteral("Projects"), FReopenProjects.Text());
    GetOptionsManager()->savetoregistry();
}

void TReopenLists::add(TStringList &list, const QString &fileName, const char *maxOption)
{
    // A name already listed keeps its place; it is not moved to the top. Folders and missing files
    // are turned away here as well.
    if (!QFileInfo(fileName).isFile() || list.IndexOf(fileName) >= 0)
        return;
    list.Insert(0, fileName);
    // At most one entry is dropped per call, from the end, where the oldest stands.
    if (list.Count() > GetIntegerOption(Reopen, QString::fromLatin1(maxOption)))
        list.Delete(list.Count() - 1);
    SaveReopenLists();
    RefreshReopenMenu();
}

void TReopenLists::AddReopenFile(const QString &fileName)
{
    add(FReopenFiles, fileName, "MaxFiles");
}

void TReopenLists::AddReopenProject(const QString &fileName)
{
    add(FReopenProjects, fileName, "MaxProjects");
}

bool TReopenLists::RemoveFromReopenLists(const QString &fileName)
{
    // Files are searched first, so a name found in both lists loses only its file entry in this
    // call.
    int index = FReopenFiles.IndexOf(fileName);
    if (index >= 0) {
        FReopenFiles.Delete(index);
    } else {
        index = FReopenProjects.IndexOf(fileName);
        if (index < 0)
            return false;
        FReopenProjects.Delete(index);
    }
    SaveReopenLists();
    RefreshReopenMenu();
    return true;
}

QList<TReopenLists::TEntry> TReopenLists::MenuEntries() const
{
    QList<TEntry> entries;
    // Code 48 is the digit 0, so projects get the access keys 0, 1, 2 and so on.
    for (int i = 0; i < FReopenProjects.Count(); ++i)
        entries.append({QStringLiteral("&") + QChar(48 + i) + QLatin1Char(' ') + menuText(FReopenProjects[i]),
                        FReopenProjects[i], true, i});
    const int maxProjects = GetIntegerOption(Reopen, QStringLiteral("MaxProjects"));
    // With MaxProjects at 10 the first file gets 10 + 0 + 55 = 65, the letter A, and the second
    // gets B. The sum uses the limit and not the present number of projects, so the letters stay
    // put as projects come and go.
    for (int i = 0; i < FReopenFiles.Count(); ++i)
        entries.append({QStringLiteral("&") + QChar(maxProjects + i + 55) + QLatin1Char(' ') +
                            menuText(FReopenFiles[i]),
                        FReopenFiles[i], false, i});
    return entries;
}

void TReopenLists::clearEntries()
{
    // An entry may be rebuilding the menus from its own triggered signal:
    // the actions leave the menus at once and are deleted afterwards.
    for (const QPointer<QAction> &action : std::as_const(FEntryActions)) {
        // The pointer is null when the action's owner has already deleted it.
        if (!action)
            continue;
        for (QObject *user : action->associatedObjects())
            if (auto *widget = qobject_cast<QWidget *>(user))
                widget->removeAction(action);
        action->deleteLater();
    }
    FEntryActions.clear();
}

void TReopenLists::RefreshReopenMenu()
{
    if (!FReopenMenu)
        return;
    // This must precede the clear() calls: QMenu::clear deletes actions the menu owns and no other
    // widget shows, which could destroy an action while its own triggered signal is still running.
    clearEntries();
    // Separators belong to the menu and go with clear(); the Customize
    // command belongs to the personality and stays.
    FReopenMenu->clear();
    if (FReopenPopup)
        FReopenPopup->clear();
    if (FReopenDropDown)
        FReopenDropDown->clear();

    // Set once the separator ahead of the first file has been added.
    bool separated = false;
    for (const TEntry &entry : MenuEntries()) {
        if (!entry.Project && !separated) {
            separated = true;
            FReopenMenu->addSeparator();
            if (FReopenDropDown)
                FReopenDropDown->addSeparator();
        }
        // The menu becomes the parent when no separate owner is set.
        auto *action = new QAction(entry.Caption, FActionOwner ? FActionOwner.data() : FReopenMenu.data());
        action->setData(entry.Index);
        action->setProperty("Tag", entry.Index);
        // The index counts within the entry's own list, so project 0 and file 0 both occur and the
        // flag tells them apart.
        const int index = entry.Index;
        const bool project = entry.Project;
        QObject::connect(action, &QAction::triggered, action, [this, index, project] {
            if (project && OnReopenProject)
                OnReopenProject(index);
            else if (!project && OnReopenFile)
                OnReopenFile(index);
        });
        FEntryActions.append(action);
        FReopenMenu->addAction(action);
        if (FReopenDropDown)
            FReopenDropDown->addAction(action);
        if (FReopenPopup) {
            // The popup has its own items because it shows the bare path. Each one triggers the
            // main action, so both routes end in the same handler.
            QAction *item = FReopenPopup->addAction(menuText(entry.Path));
            item->setData(entry.Index);
            item->setProperty("Tag", entry.Index);
            QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
        }
    }
    // With no files listed the loop added no separator, so it is added here.
    if (!separated) {
        FReopenMenu->addSeparator();
        if (FReopenDropDown)
            FReopenDropDown->addSeparator();
    }
    FReopenMenu->addSeparator();
    if (FCustomizeAction)
        FReopenMenu->addAction(FCustomizeAction);
}
