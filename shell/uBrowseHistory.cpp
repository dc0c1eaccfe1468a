/*
 * Keeps visited file positions as a list with a current place and steps through it as a browser
 * does. An entry is the text "file|line|" with the column as its object. A move sets
 * FBrowseHistoryIndex, opens the place through OnOpenFileAt and then rebuilds both menus. The menu
 * actions carry fixed list indexes, so they must be rebuilt after each change to the list or the
 * current place.
 */
#include "shell/uBrowseHistory.h"

#include <QAction>
#include <QMenu>

TBrowseHistory::TBrowseHistory()
{
    FBrowseHistory.SetCaseSensitive(true);
}

TBrowseHistory::~TBrowseHistory()
{
    // The actions call back into this object, and the menus may outlive it.
    clearActions();
}

void TBrowseHistory::AddBrowseHistoryEntry(const QString &fileName, int column, int line)
{
    const QString entry = fileName + QLatin1Char('|') + QString::number(line) + QLatin1Char('|');
    const int existing = FBrowseHistory.IndexOf(entry);
    // A line visited before moves to the end instead of appearing twice. The column is not part of
    // the text, so the same line at another column is the same entry and takes the new column.
    if (existing >= 0)
        FBrowseHistory.Delete(existing);
    FBrowseHistory.AddObject(entry, column);
    // The newest entry becomes the current one. Entries that lay ahead are not dropped; they now
    // lie behind it.
    FBrowseHistoryIndex = FBrowseHistory.Count() - 1;
    RefreshBrowseHistoryMenus();
}

bool TBrowseHistory::Entry(int index, QString &fileName, int &line, int &column) const
{
    if (index < 0 || index >= FBrowseHistory.Count())
        return false;
    // "file|line|": the file is what stands before the last two bars, so a
    // file name holding a bar stays whole.
    QString entry = FBrowseHistory[index];
    if (entry.endsWith(QLatin1Char('|')))
        entry.chop(1);
    const qsizetype bar = entry.lastIndexOf(QLatin1Char('|'));
    fileName = bar < 0 ? entry : entry.left(bar);
    bool ok = false;
    line = bar < 0 ? 0 : entry.mid(bar + 1).toInt(&ok);
    if (!ok)
        line = 0;
    column = FBrowseHistory.Objects(index).toInt();
    return true;
}

void TBrowseHistory::GotoBrowseHistoryEntry()
{
    QString fileName;
    int line = 0;
    int column = 0;
    if (!Entry(FBrowseHistoryIndex, fileName, line, column))
        return;
    if (OnOpenFileAt)
        OnOpenFileAt(fileName, column - 1, line - 1);
}

bool TBrowseHistory::CanGoBack() const
{
    return FBrowseHistory.Count() > 0 && FBrowseHistoryIndex > 0;
}

bool TBrowseHistory::CanGoForward() const
{
    return FBrowseHistory.Count() > 0 && FBrowseHistoryIndex < FBrowseHistory.Count() - 1;
}

bool TBrowseHistory::Back()
{
    if (!CanGoBack())
        return false;
    --FBrowseHistoryIndex;
    GotoBrowseHistoryEntry();
    RefreshBrowseHistoryMenus();
    return true;
}

bool TBrowseHistory::Forward()
{
    if (!CanGoForward())
        return false;
    ++FBrowseHistoryIndex;
    GotoBrowseHistoryEntry();
    RefreshBrowseHistoryMenus();
    return true;
}

void TBrowseHistory::BrowseHistoryItemClick(int index)
{
    if (index < 0 || index >= FBrowseHistory.Count())
        return;
    // Entries jumped over stay in the list; they only change from one menu to the other.
    FBrowseHistoryIndex = index;
    GotoBrowseHistoryEntry();
    RefreshBrowseHistoryMenus();
}

void TBrowseHistory::clearActions()
{
    // An entry may be rebuilding the menus from its own triggered signal:
    // the actions leave the menus at once and are deleted afterwards.
    for (const QPointer<QAction> &action : std::as_const(FActions)) {
        // Null when the action's owner has already deleted it.
        if (!action)
            continue;
        for (QObject *user : action->associatedObjects())
            if (auto *widget = qobject_cast<QWidget *>(user))
                widget->removeAction(action);
        action->deleteLater();
    }
    FActions.clear();
}

void TBrowseHistory::RefreshBrowseHistoryMenus()
{
    clearActions();
    auto addItem = [this](QMenu *menu, int index) {
        QObject *owner = FActionOwner ? FActionOwner.data() : static_cast<QObject *>(menu);
        QString caption = FBrowseHistory[index];
        caption.replace(QLatin1Char('|'), QLatin1Char(' '));
        // A doubled "&" shows as one; a single one would mark a shortcut letter.
        auto *action = new QAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")), owner);
        action->setData(index);
        action->setProperty("Tag", index);
        // With the action as context, the connection ends when the action is deleted.
        QObject::connect(action, &QAction::triggered, action, [this, index] { BrowseHistoryItemClick(index); });
        FActions.append(action);
        menu->addAction(action);
    };
    auto addEmpty = [this](QMenu *menu) {
        auto *action = new QAction(QString(), menu);
        FActions.append(action);
        menu->addAction(action);
    };
    if (FBrowseBackMenu) {
        // clearActions has already taken the history's actions off the menu, so clear() cannot
        // delete one that is still sending its triggered signal.
        FBrowseBackMenu->clear();
        // The nearest entry comes first in both menus: with five entries and index 2, this one
        // lists 1 and 0, the forward menu 3 and 4.
        for (int i = FBrowseHistoryIndex - 1; i >= 0; --i)
            addItem(FBrowseBackMenu, i);
        // A blank action without effect keeps the menu from being empty.
        if (FBrowseBackMenu->actions().isEmpty())
            addEmpty(FBrowseBackMenu);
    }
    if (FBrowseForwardMenu) {
        FBrowseForwardMenu->clear();
        for (int i = FBrowseHistoryIndex + 1; i < FBrowseHistory.Count(); ++i)
            addItem(FBrowseForwardMenu, i);
        if (FBrowseForwardMenu->actions().isEmpty())
            addEmpty(FBrowseForwardMenu);
    }
}
