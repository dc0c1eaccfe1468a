/*
 * Keeps a list of visited places and moves a current index through it to serve Back, Forward and
 * the drop-down entries. A move sets FBrowseHistoryIndex first, then opens the place through
 * OnOpenFileAt, then rebuilds the two menus, because both steps read that index. The menu actions
 * carry list indexes in their tags, so a change to the list or to the index has to be followed by
 * RefreshBrowseHistoryMenus.
 */
#include "shell/mainwindow/uBrowseHistory.h"

#include "shell/menus/ActionBands.h"

TBrowseHistory::TBrowseHistory()
{
    FBrowseHistory.SetCaseSensitive(true);
}

TBrowseHistory::~TBrowseHistory()
{
    // With an owner set, the actions are its children and go with it; ownerless ones are deleted
    // here, at once.
    for (const QPointer<TAction> &action : std::as_const(FActions))
        if (action && !FActionOwner)
            delete action.data();
}

void TBrowseHistory::AddBrowseHistoryEntry(const QString &fileName, int column, int line)
{
    // The column is left out of the text, so a second visit to the same file and line counts as
    // equal and only brings its new column.
    const QString entry = fileName + QLatin1Char('|') + QString::number(line) + QLatin1Char('|');
    const int existing = FBrowseHistory.IndexOf(entry);
    if (existing >= 0)
        FBrowseHistory.Delete(existing);
    FBrowseHistory.AddObject(entry, column);
    // Places ahead of the current one are kept: with A, B, C and index 0, adding D gives A, B, C,
    // D and index 3, so A to C now lie behind.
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
    FBrowseHistoryIndex = index;
    GotoBrowseHistoryEntry();
    RefreshBrowseHistoryMenus();
}

void TBrowseHistory::clearActions()
{
    // An entry may be rebuilding the drop-downs from its own handler: the
    // actions are deleted once control returns to the event loop.
    for (const QPointer<TAction> &action : std::as_const(FActions))
        if (action)
            action->deleteLater();
    FActions.clear();
}

void TBrowseHistory::RefreshBrowseHistoryMenus()
{
    TActionClientItem *back = BackMenu ? BackMenu() : nullptr;
    TActionClientItem *forward = ForwardMenu ? ForwardMenu() : nullptr;
    if (back)
        back->Clear();
    if (forward)
        forward->Clear();
    // The menu items go first, then the actions they were showing.
    clearActions();
    auto addItem = [this](TActionClientItem *menu, int index) {
        QString caption = FBrowseHistory[index];
        caption.replace(QLatin1Char('|'), QLatin1Char(' '));
        auto *action = new TAction(QStringLiteral("BrowseHistoryItem"), FActionOwner.data());
        action->SetCaption(EscapeAmpersands(caption));
        action->SetTag(index);
        action->OnExecute = [this](TAction *a) { BrowseHistoryItemClick(a->Tag()); };
        action->OnUpdate = [](TAction *a) { a->setEnabled(true); };
        FActions.append(action);
        menu->Add()->SetAction(action);
    };
    if (back) {
        // Nearest place first: with index 2 of five entries, Back lists 1, 0 and Forward lists 3,
        // 4.
        for (int i = FBrowseHistoryIndex - 1; i >= 0; --i)
            addItem(back, i);
        if (!back->HasItems())
            back->Add();
    }
    if (forward) {
        for (int i = FBrowseHistoryIndex + 1; i < FBrowseHistory.Count(); ++i)
            addItem(forward, i);
        if (!forward->HasItems())
            forward->Add();
    }
    if (OnMenuChanged) {
        if (back)
            OnMenuChanged(back);
        if (forward)
            OnMenuChanged(forward);
    }
}
