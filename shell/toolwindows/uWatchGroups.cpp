/*
 * Keeps watch expressions in titled groups and moves them to and from an ini file. Groups are
 * found by exact title, and at least one is left at all times: the constructor adds it,
 * DeleteGroup refuses to remove the last, and ResetGroups keeps or renames one. Listeners follow
 * changes through Changed, which loading holds back and sends once at the end. Saving and loading
 * both derive a group's section from its title through groupSection, so a change there makes
 * stored watches unreachable.
 */
#include "shell/toolwindows/uWatchGroups.h"

#include "platform/IniFile.h"

namespace {

const QString WatchesSection = QStringLiteral("Watches");

// The section of a group. A section name ends at the first "]", and a
// line break would end it: such characters are
// written as "%" and two hexadecimal digits, so every title reads back (the
// section is found from the title again, never decoded). Titles without
// them keep their plain section names.
QString groupSection(const QString &title)
{
    // The title "a]b" gives "Watchgroup_a%5Db": the code of "]" is 93, hexadecimal 5D.
    QString name;
    for (const QChar c : title.trimmed()) {
        if (c == QLatin1Char(']') || c.unicode() < 0x20)
            name += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return QStringLiteral("Watchgroup_") + name;
}

}  // namespace

TWatchGroups::TWatchGroups(QObject *owner) : QObject(owner)
{
    AddGroup(DefaultTitle());
}

TWatchGroups::~TWatchGroups() = default;

QString TWatchGroups::DefaultTitle()
{
    return QStringLiteral("Watches");
}

TWatchGroups::TGroup *TWatchGroups::Group(int index) const
{
    // Null for an index out of range. The groups are held by pointer, so a TGroup stays in place
    // when FGroups grows.
    return index >= 0 && index < Count() ? FGroups[size_t(index)].get() : nullptr;
}

int TWatchGroups::IndexOf(const QString &title) const
{
    for (int i = 0; i < Count(); ++i)
        if (FGroups[size_t(i)]->Title == title)
            return i;
    return -1;
}

int TWatchGroups::AddGroup(const QString &title)
{
    const int index = IndexOf(title);
    // A title already present gives back its group without a signal; LoadFromIni relies on this to
    // fill the default group that ResetGroups left.
    if (index >= 0)
        return index;
    auto group = std::make_unique<TGroup>();
    group->Title = title;
    FGroups.push_back(std::move(group));
    emit Changed();
    return Count() - 1;
}

void TWatchGroups::DeleteGroup(int index)
{
    // The last group stays, so ResetGroups can count on a front group.
    if (index < 0 || index >= Count() || Count() == 1)
        return;
    FGroups.erase(FGroups.begin() + index);
    emit Changed();
}

TWatch *TWatchGroups::AddWatch(int group, const QString &expression)
{
    TGroup *g = Group(group);
    if (!g)
        return nullptr;
    auto *watch = new TWatch(false);
    watch->Name = expression;
    watch->FullName = expression;
    g->Watches.Append(watch);
    emit Changed();
    return watch;
}

QStringList TWatchGroups::Expressions() const
{
    QStringList expressions;
    // Group order, then watch order; an expression watched in two groups appears twice.
    for (const auto &group : FGroups)
        for (const TWatch *watch : group->Watches)
            expressions << watch->FullName;
    return expressions;
}

void TWatchGroups::ResetGroups()
{
    const QString keep = DefaultTitle();
    // Runs from the end so that an erase does not shift the groups still to be visited. With only
    // "A" and "B", B goes, Count() is then 1, and A stays to be renamed below.
    for (int i = Count() - 1; i >= 0; --i)
        if (FGroups[size_t(i)]->Title != keep && Count() > 1)
            FGroups.erase(FGroups.begin() + i);
    if (IndexOf(keep) < 0) {
        // Only a group of another title was left: it becomes the first.
        FGroups.front()->Title = keep;
    }
    // The group that was kept still holds its old watches.
    for (const auto &group : FGroups)
        group->Watches.FreeAll();
    emit Changed();
}

void TWatchGroups::SaveToIni(TIniFile &ini) const
{
    ini.WriteInteger(WatchesSection, QStringLiteral("Groups"), Count());
    // Titles are stored unescaped under their index, from group0 upwards; only section names need
    // the escaping.
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(WatchesSection, QStringLiteral("group%1").arg(i), FGroups[size_t(i)]->Title);
    for (const auto &group : FGroups) {
        const QString section = groupSection(group->Title);
        ini.WriteInteger(section, QStringLiteral("Count"), group->Watches.Count());
        for (int i = 0; i < group->Watches.Count(); ++i)
            ini.WriteString(section, QStringLiteral("watch%1").arg(i), group->Watches[i]->ToIniString());
    }
}

void TWatchGroups::LoadFromIni(const TIniFile &ini)
{
    // ResetGroups and AddGroup emit Changed themselves; without the blocker, listeners would see
    // half-loaded groups.
    QSignalBlocker quiet(this);
    // With nothing stored, the defaults give one group with the default title and no watches.
    const int groups = ini.ReadInteger(WatchesSection, QStringLiteral("Groups"), 1);
    ResetGroups();
    for (int i = 0; i < groups; ++i) {
        const QString title = ini.ReadString(WatchesSection, QStringLiteral("group%1").arg(i), DefaultTitle());
        TGroup *group = Group(AddGroup(title));
        const QString section = groupSection(title);
        const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
        for (int w = 0; w < count; ++w) {
            const QString line = ini.ReadString(section, QStringLiteral("watch%1").arg(w));
            // A missing or empty entry is passed over, so a gap in the numbering does not end the
            // loading.
            if (line.isEmpty())
                continue;
            auto *watch = new TWatch(false);
            watch->FromIniString(line);
            // Found by the expression it is stored as.
            watch->Name = watch->FullName;
            group->Watches.Append(watch);
        }
    }
    // Must come before the emit, which would otherwise be swallowed.
    quiet.unblock();
    emit Changed();
}

TWatchGroups &WatchGroups()
{
    // Made at the first call and not deleted, so it remains usable while other static objects are
    // destroyed at exit.
    static TWatchGroups *groups = new TWatchGroups;
    return *groups;
}
