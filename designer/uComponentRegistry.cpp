/*
 * Keeps the palette's pages and entries, their order, what is hidden and which packages are
 * inactive, and saves the order and hiding between sessions. FEntries owns the entries in their
 * present order, while FRegisteredOrder and FRegisteredPages keep the order of registration for
 * Reset. A page is one string, context and caption joined by "=", and entries refer to their page
 * by that whole string. Methods that change something emit Changed once the lists agree again, and
 * views rebuild from it. ReadSettings works on the entries present, so it belongs after their
 * registration.
 */
#include "designer/uComponentRegistry.h"

#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "shell/gallery/uRepositoryItems.h"
#include "services/uAbort.h"
#include "services/uCommon.h"

#include <QHash>

#include <algorithm>

namespace {

const QString keyPalette = QStringLiteral("Palette");

}  // namespace

QString TComponentRegistry::PageContext(const QString &page)
{
    const int eq = page.indexOf(QLatin1Char('='));
    // Without "=" the whole page counts as the context and PageCaption is empty.
    return eq < 0 ? page : page.left(eq);
}

QString TComponentRegistry::PageCaption(const QString &page)
{
    const int eq = page.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : page.mid(eq + 1);
}

bool TComponentRegistry::HasPage(const QString &page) const
{
    return FPages.contains(page);
}

void TComponentRegistry::AddPage(const QString &page)
{
    if (page.isEmpty() || FPages.contains(page))
        return;
    FPages << page;
    emit Changed();
}

void TComponentRegistry::RemovePage(const QString &page)
{
    if (FPages.removeAll(page) > 0)
        emit Changed();
}

void TComponentRegistry::MovePage(const QString &page, const QString &before)
{
    if (page == before || !FPages.removeOne(page))
        return;
    // Looked up after the removal: moving A before C in A, B, C leaves B, C, finds C at 1 and
    // gives B, A, C. An unknown page puts it at the end.
    const int at = FPages.indexOf(before);
    FPages.insert(at < 0 ? FPages.size() : at, page);
    emit Changed();
}

bool TComponentRegistry::RenamePage(const QString &oldPage, const QString &newPage)
{
    const int at = FPages.indexOf(oldPage);
    if (at < 0 || newPage.isEmpty())
        return false;
    FPages[at] = newPage;
    // Entries name their page by its text, so they must change along or PageEntries would no
    // longer find them.
    for (const auto &entry : FEntries)
        if (entry->Page == oldPage)
            entry->Page = newPage;
    emit Changed();
    return true;
}

TPaletteEntry *TComponentRegistry::Register(const TPaletteEntry &entry, int pageOrder)
{
    if (!FPages.contains(entry.Page))
        FPages << entry.Page;
    if (!FRegisteredPages.contains(entry.Page))
        FRegisteredPages << entry.Page;
    auto owned = std::make_unique<TPaletteEntry>(entry);
    // The pointer stays good when FEntries shifts its owners about; it ends with Unregister.
    TPaletteEntry *added = owned.get();
    auto at = FEntries.end();
    qsizetype registeredAt = FRegisteredOrder.size();
    // pageOrder counts only entries of this page: 1 puts the new one before the page's second
    // entry. A negative or too large value leaves both positions at the end. The lists are
    // searched apart because MoveEntry changes FEntries alone, so the same place can lie elsewhere
    // in each.
    if (pageOrder >= 0) {
        int seen = 0;
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
            if ((*it)->Page == entry.Page && seen++ == pageOrder) {
                at = it;
                break;
            }
        seen = 0;
        for (qsizetype i = 0; i < FRegisteredOrder.size(); ++i)
            if (FRegisteredOrder.at(i)->Page == entry.Page && seen++ == pageOrder) {
                registeredAt = i;
                break;
            }
    }
    FEntries.insert(at, std::move(owned));
    FRegisteredOrder.insert(registeredAt, added);
    emit Changed();
    return added;
}

TPaletteEntry *TComponentRegistry::Find(const QString &displayName, const QString &baseClass) const
{
    for (const auto &entry : FEntries)
        if (entry->DisplayName == displayName && (baseClass.isEmpty() || entry->BaseClass == baseClass))
            return entry.get();
    return nullptr;
}

TPaletteEntry *TComponentRegistry::FindAttached(const QObject *attached) const
{
    // A null attached must match nothing, as entries may carry no object.
    for (const auto &entry : FEntries)
        if (attached && entry->Attached == attached)
            return entry.get();
    return nullptr;
}

bool TComponentRegistry::Unregister(TPaletteEntry *entry)
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [entry](const auto &e) { return e.get() == entry; });
    if (it == FEntries.end())
        return false;
    // Taken out while the entry still lives, since the erase below frees it and FRegisteredOrder
    // holds a plain pointer.
    FRegisteredOrder.removeOne(entry);
    FEntries.erase(it);
    emit Changed();
    return true;
}

void TComponentRegistry::MoveEntry(TPaletteEntry *entry, int pageIndex)
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [entry](const auto &e) { return e.get() == entry; });
    if (it == FEntries.end())
        return;
    // Held here so that the erase does not free the entry. Places are counted without it: moving X
    // to 1 in X, Y, Z leaves Y, Z, stops at Z and gives Y, X, Z.
    std::unique_ptr<TPaletteEntry> owned = std::move(*it);
    FEntries.erase(it);
    // In front of the entry now at that place of the page, else behind the
    // page's last entry.
    auto at = FEntries.end();
    auto last = FEntries.end();
    int seen = 0;
    for (auto e = FEntries.begin(); e != FEntries.end(); ++e) {
        if ((*e)->Page != entry->Page)
            continue;
        if (seen++ == pageIndex) {
            at = e;
            break;
        }
        last = e;
    }
    // A page with no other entry leaves last at the end, and the entry goes to the end of the
    // list.
    if (at == FEntries.end() && last != FEntries.end())
        at = std::next(last);
    FEntries.insert(at, std::move(owned));
    emit Changed();
}

QList<TPaletteEntry *> TComponentRegistry::Entries() const
{
    QList<TPaletteEntry *> list;
    for (const auto &entry : FEntries)
        list << entry.get();
    return list;
}

QList<TPaletteEntry *> TComponentRegistry::PageEntries(const QString &page) const
{
    QList<TPaletteEntry *> list;
    for (const auto &entry : FEntries)
        if (entry->Page == page)
            list << entry.get();
    return list;
}

void TComponentRegistry::SetPackageActive(const QString &package, bool active)
{
    // The set holds the inactive packages, so one never mentioned counts as active.
    if (package.isEmpty() || active == !FInactivePackages.contains(package))
        return;
    if (active)
        FInactivePackages.remove(package);
    else
        FInactivePackages.insert(package);
    emit Changed();
}

bool TComponentRegistry::IsPackageActive(const QString &package) const
{
    return !FInactivePackages.contains(package);
}

bool TComponentRegistry::IsAvailable(const TPaletteEntry *entry) const
{
    return entry && (entry->Package.isEmpty() || IsPackageActive(entry->Package));
}

bool TComponentRegistry::IsShown(const TPaletteEntry *entry, const QString &filter) const
{
    return IsAvailable(entry) && !entry->Hidden
           && (filter.isEmpty() || entry->DisplayName.contains(filter, Qt::CaseInsensitive));
}

void TComponentRegistry::Hide(TPaletteEntry *entry)
{
    if (!IsAvailable(entry) || entry->Hidden)
        return;
    entry->Hidden = true;
    emit Changed();
}

void TComponentRegistry::Unhide(TPaletteEntry *entry)
{
    if (!IsAvailable(entry) || !entry->Hidden)
        return;
    // The page may have been removed meanwhile, and the entry would come back without a tab.
    if (!FPages.contains(entry->Page))
        FPages << entry->Page;
    entry->Hidden = false;
    emit Changed();
}

bool TComponentRegistry::HasHiddenEntries(const QStringList &contexts) const
{
    for (const auto &entry : FEntries)
        if (entry->Hidden && IsAvailable(entry.get())
            && contexts.contains(PageContext(entry->Page), Qt::CaseInsensitive))
            return true;
    return false;
}

QString TComponentRegistry::entryKey(const TPaletteEntry *entry)
{
    return entry->Page + QLatin1Char('|') + entry->DisplayName;
}

void TComponentRegistry::sortEntries(const QList<TPaletteEntry *> &order)
{
    // Stable: what the order does not name keeps its place behind what it
    // names; only the order within a page shows.
    QHash<const TPaletteEntry *, qsizetype> rank;
    for (qsizetype i = 0; i < order.size(); ++i)
        rank.insert(order.at(i), i);
    // Unnamed entries all rank order.size(), behind the last named one: with two named, the ranks
    // are 0 and 1, and 2 for the rest.
    std::stable_sort(FEntries.begin(), FEntries.end(), [&rank, &order](const auto &a, const auto &b) {
        return rank.value(a.get(), order.size()) < rank.value(b.get(), order.size());
    });
}

void TComponentRegistry::Reset()
{
    FPages = FRegisteredPages;
    sortEntries(FRegisteredOrder);
    for (const auto &entry : FEntries)
        if (IsAvailable(entry.get()))
            entry->Hidden = false;
    emit Changed();
}

void TComponentRegistry::ReadSettings(const QString &registryRoot)
{
    TRegistry reg;
    if (!reg.OpenKey(registryRoot + keyPalette, false))
        return;
    if (reg.ValueExists(QStringLiteral("Pages"))) {
        // The stored order first, then pages registered since.
        QStringList pages;
        for (const QString &page : reg.ReadString(QStringLiteral("Pages")).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!pages.contains(page))
                pages << page;
        // Removed tells a page taken away from one registered since. Stored A, B with present
        // pages A, C, D and C removed gives A, B, D.
        const QStringList removed = reg.ReadString(QStringLiteral("Removed")).split(QLatin1Char('\n'));
        for (const QString &page : FPages)
            if (!pages.contains(page) && !removed.contains(page))
                pages << page;
        FPages = pages;
    }
    if (reg.ValueExists(QStringLiteral("Order"))) {
        // The stored order of the entries; entries registered since follow
        // those of their page.
        const QStringList stored = reg.ReadString(QStringLiteral("Order")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The entries under each key, in their order (two may share one).
        QHash<QString, QList<TPaletteEntry *>> byKey;
        for (const auto &entry : FEntries)
            byKey[entryKey(entry.get())] << entry.get();
        QList<TPaletteEntry *> order;
        for (const QString &key : stored) {
            const auto found = byKey.find(key);
            // Each stored key takes one entry, so two entries with the same key get their two
            // places in turn; a key with no entry left is passed over.
            if (found != byKey.end() && !found->isEmpty())
                order << found->takeFirst();
        }
        sortEntries(order);
    }
    const QStringList hidden = reg.ReadString(QStringLiteral("Hidden")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Entries of inactive packages keep the state they had.
    for (const auto &entry : FEntries)
        if (IsAvailable(entry.get()))
            entry->Hidden = hidden.contains(entryKey(entry.get()));
    emit Changed();
}

void TComponentRegistry::SaveSettings(const QString &registryRoot) const
{
    TRegistry reg;
    if (!reg.OpenKey(registryRoot + keyPalette, true))
        return;
    QStringList hidden;
    for (const auto &entry : FEntries)
        if (entry->Hidden)
            hidden << entryKey(entry.get());
    // Without this list ReadSettings would take a removed page for a new one and add it again.
    QStringList removed;
    for (const QString &page : FRegisteredPages)
        if (!FPages.contains(page))
            removed << page;
    reg.WriteString(QStringLiteral("Pages"), FPages.join(QLatin1Char('\n')));
    reg.WriteString(QStringLiteral("Removed"), removed.join(QLatin1Char('\n')));
    reg.WriteString(QStringLiteral("Hidden"), hidden.join(QLatin1Char('\n')));
    QStringList order;
    for (const auto &entry : FEntries)
        order << entryKey(entry.get());
    reg.WriteString(QStringLiteral("Order"), order.join(QLatin1Char('\n')));
}

TComponentRegistry &ComponentRegistry()
{
    // Made at the first call, so use during static initialisation elsewhere finds it built.
    static TComponentRegistry registry;
    return registry;
}

bool ExecuteAttachedItem(const TPaletteEntry *entry)
{
    auto *item = entry ? qobject_cast<TRepositoryItem *>(entry->Attached.data()) : nullptr;
    if (!item)
        return false;
    // EAbort ends the action quietly, ESilentException shows its message, and other exceptions go
    // on to the caller. The result says that an item was run, also when it ended in one of these
    // two.
    try {
        item->Execute();
    } catch (const EAbort &) {
    } catch (const ESilentException &e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    return true;
}
