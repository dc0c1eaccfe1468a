/*
 * Keeps two lists of paths, newest first, and turns them into menu entries. An add or removal that
 * alters a list ends in changed(), which stores both lists and then calls OnChanged, the hook for
 * rebuilding the menus. RefreshReopenMenu drops the previous entry actions and makes new ones from
 * MenuEntries. An entry's action carries only an index into its list, so menus left standing after
 * a list change would point at the wrong paths.
 */
#include "shell/hub/uReopenLists.h"

#include "shell/menus/ActionBands.h"
#include "services/uConfigurationOptions.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

const QString Reopen = QStringLiteral("Reopen");

}  // namespace

TReopenLists::TReopenLists()
{
    // File names here are case-sensitive: "A.php" and "a.php" are two files.
    FReopenFiles.SetCaseSensitive(true);
    FReopenProjects.SetCaseSensitive(true);
}

TReopenLists::~TReopenLists()
{
    // An action already deleted elsewhere reads as null here, and deleting null does nothing.
    for (const QPointer<TAction> &action : std::as_const(FEntryActions))
        delete action.data();
}

void TReopenLists::LoadReopenLists()
{
    // Loading bypasses changed(): nothing is written back and OnChanged is not called, so the
    // menus need a refresh of their own afterwards.
    FReopenFiles.SetText(GetStringOption(Reopen, QStringLiteral("Files")));
    FReopenProjects.SetText(GetStringOption(Reopen, QStringLiteral("Projects")));
}

void TReopenLists::SaveReopenLists()
{
    SetStringOption(Reopen, QStringLiteral("Files"), FReopenFiles.Text());
    SetStringOption(Reopen, QStringLiteral("Projects"), FReopenProjects.Text());
    GetOptionsManager()->savetoregistry();
}

void TReopenLists::changed()
{
    // Stored before the callback runs, so a handler that reads the options finds the new lists.
    SaveReopenLists();
    if (OnChanged)
        OnChanged();
}

void TReopenLists::add(TStringList &list, const QString &fileName, const char *maxOption)
{
    // A path that is not an existing file is ignored, and a name already listed keeps its
    // position; neither case saves or rebuilds.
    if (!QFileInfo(fileName).isFile() || list.IndexOf(fileName) >= 0)
        return;
    list.Insert(0, fileName);
    // With a limit of 10 and ten entries stored, the insert makes 11, so the last one, the oldest,
    // goes.
    if (list.Count() > GetIntegerOption(Reopen, QString::fromLatin1(maxOption)))
        list.Delete(list.Count() - 1);
    changed();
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
    // The files are searched first; a name in both lists loses only its file entry in one call.
    int index = FReopenFiles.IndexOf(fileName);
    if (index >= 0) {
        FReopenFiles.Delete(index);
    } else {
        index = FReopenProjects.IndexOf(fileName);
        if (index < 0)
            return false;
        FReopenProjects.Delete(index);
    }
    changed();
    return true;
}

QList<TReopenLists::TEntry> TReopenLists::MenuEntries() const
{
    QList<TEntry> entries;
    for (int i = 0; i < FReopenProjects.Count(); ++i)
        entries.append({QStringLiteral("&") + QChar(48 + i) + QLatin1Char(' ') + EscapeAmpersands(FReopenProjects[i]),
                        FReopenProjects[i], true, i});
    const int maxProjects = GetIntegerOption(Reopen, QStringLiteral("MaxProjects"));
    // The shortcut letters continue after the project digits: with maxProjects 10 the first file
    // gets code 10 + 0 + 55 = 65, "A", and the second 66, "B".
    for (int i = 0; i < FReopenFiles.Count(); ++i)
        entries.append({QStringLiteral("&") + QChar(maxProjects + i + 55) + QLatin1Char(' ') +
                            EscapeAmpersands(FReopenFiles[i]),
                        FReopenFiles[i], false, i});
    return entries;
}

void TReopenLists::clearEntries()
{
    // An entry may be rebuilding the menus from its own handler: the actions
    // are deleted once control returns to the event loop.
    for (const QPointer<TAction> &action : std::as_const(FEntryActions))
        if (action)
            action->deleteLater();
    FEntryActions.clear();
}

void TReopenLists::RefreshReopenMenu(TActionClientItem *menu, TActionClientItem *dropDown, QMenu *popup,
                                     TAction *customize)
{
    if (menu)
        menu->Clear();
    if (dropDown)
        dropDown->Clear();
    if (popup)
        popup->clear();
    // The menus have dropped their items by now, before the actions behind them are scheduled for
    // deletion.
    clearEntries();

    auto separator = [](TActionClientItem *parent) {
        if (parent)
            parent->Add()->SetCaption(QStringLiteral("-"));
    };
    bool separated = false;
    for (const TEntry &entry : MenuEntries()) {
        if (!entry.Project && !separated) {
            separated = true;
            separator(menu);
            separator(dropDown);
        }
        // The factory may be unset or return null; both lead to the plain action below. Caption
        // and tag are set afterwards for either kind.
        TAction *action = MakeEntryAction ? MakeEntryAction(entry) : nullptr;
        if (!action) {
            action = new TAction(QString(), static_cast<QObject *>(nullptr));
            // Copied out because the entry belongs to a temporary list that is gone when the
            // action runs.
            const int index = entry.Index;
            const bool project = entry.Project;
            action->OnExecute = [this, index, project](TAction *) {
                if (project && OnReopenProject)
                    OnReopenProject(index);
                else if (!project && OnReopenFile)
                    OnReopenFile(index);
            };
            action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        }
        action->SetCaption(entry.Caption);
        action->SetTag(entry.Index);
        FEntryActions.append(action);
        if (menu)
            menu->Add()->SetAction(action);
        if (dropDown)
            dropDown->Add()->SetAction(action);
        if (popup) {
            QAction *item = popup->addAction(EscapeAmpersands(entry.Path));
            item->setProperty("Tag", entry.Index);
            // The popup item can outlive the action, so it holds a guarded pointer and does
            // nothing once the action is deleted.
            QPointer<TAction> target(action);
            QObject::connect(item, &QAction::triggered, item, [target] {
                if (target)
                    target->Execute();
            });
        }
    }
    // Without any file the loop never placed the separator after the projects, so it is added
    // here.
    if (!separated) {
        separator(menu);
        separator(dropDown);
    }
    separator(menu);
    if (menu && customize)
        menu->Add()->SetAction(customize);
}
