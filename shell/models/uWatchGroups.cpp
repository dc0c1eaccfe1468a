#include "shell/models/uWatchGroups.h"

#include "platform/IniFile.h"

#include <QSet>

#include <algorithm>

namespace {

const QString WatchesSection = QStringLiteral("Watches");

// The section name a title gives. A section name ends at the first "]",
// and a line break would end it: such characters are written as "%" and
// two hexadecimal digits, so every title reads back (the section is found
// from the title again, never decoded).
QString plainSection(const QString &title)
{
    QString name;
    for (const QChar c : title.trimmed()) {
        if (c == QLatin1Char(']') || c.unicode() < 0x20)
            name += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return QStringLiteral("Watchgroup_") + name;
}

// The sections of the groups with these titles, in order. Sections compare
// without case and titles with case, so "Watches" and "watches" would
// share one: every group whose plain section is still free takes it (so
// files without such twins keep their names), and each other group gets
// its plain section with "%_" and the first number that gives a section
// no other group has. An encoded title never holds "%_", and the same
// titles in the same order always give the same sections, on saving and
// on loading.
QStringList groupSections(const QStringList &titles)
{
    QStringList sections;
    QSet<QString> taken;
    const auto key = [](const QString &section) { return section.toCaseFolded(); };
    for (const QString &title : titles) {
        const QString plain = plainSection(title);
        if (taken.contains(key(plain))) {
            sections << QString();
        } else {
            taken.insert(key(plain));
            sections << plain;
        }
    }
    for (int i = 0; i < sections.size(); ++i) {
        if (!sections.at(i).isEmpty())
            continue;
        const QString plain = plainSection(titles.at(i));
        for (int n = 1;; ++n) {
            const QString candidate = plain + QStringLiteral("%_") + QString::number(n);
            if (!taken.contains(key(candidate))) {
                taken.insert(key(candidate));
                sections[i] = candidate;
                break;
            }
        }
    }
    return sections;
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
    for (const auto &group : FGroups)
        for (const TWatch *watch : group->Watches)
            expressions << watch->FullName;
    return expressions;
}

void TWatchGroups::ResetGroups()
{
    const QString keep = DefaultTitle();
    for (int i = Count() - 1; i >= 0; --i)
        if (FGroups[size_t(i)]->Title != keep && Count() > 1)
            FGroups.erase(FGroups.begin() + i);
    if (IndexOf(keep) < 0) {
        // Only a group of another title was left: it becomes the first.
        FGroups.front()->Title = keep;
    }
    for (const auto &group : FGroups)
        group->Watches.FreeAll();
    emit Changed();
}

void TWatchGroups::SaveToIni(TIniFile &ini) const
{
    QStringList titles;
    for (const auto &group : FGroups)
        titles << group->Title;
    const QStringList sections = groupSections(titles);
    // Entries are read until they end, so none of an earlier save may stay.
    ini.EraseSection(WatchesSection);
    for (const QString &section : sections)
        ini.EraseSection(section);
    ini.WriteInteger(WatchesSection, QStringLiteral("Groups"), Count());
    for (int i = 0; i < Count(); ++i)
        ini.WriteString(WatchesSection, QStringLiteral("group%1").arg(i), titles.at(i));
    for (int g = 0; g < Count(); ++g) {
        const TGroup &group = *FGroups[size_t(g)];
        ini.WriteInteger(sections.at(g), QStringLiteral("Count"), group.Watches.Count());
        for (int i = 0; i < group.Watches.Count(); ++i)
            ini.WriteString(sections.at(g), QStringLiteral("watch%1").arg(i), group.Watches[i]->ToIniString());
    }
}

void TWatchGroups::LoadFromIni(const TIniFile &ini)
{
    QSignalBlocker quiet(this);
    // "Groups" (1 when missing) says how many "group<i>" entries are read,
    // a group's "Count" (0 when missing) how many "watch<i>" entries; a
    // missing title reads as "Watches", a missing or empty watch line adds
    // nothing. Every entry past the last one a section holds reads as that
    // default, so the walk stops there: a count larger than the file (a
    // hand edit, a damaged file) costs nothing.
    const int groups = std::min(ini.ReadInteger(WatchesSection, QStringLiteral("Groups"), 1),
                                ini.NumberedEntriesEnd(WatchesSection, QStringLiteral("group")));
    QStringList titles;
    for (int i = 0; i < groups; ++i)
        titles << ini.ReadString(WatchesSection, QStringLiteral("group%1").arg(i), DefaultTitle());
    const QStringList sections = groupSections(titles);
    ResetGroups();
    for (int i = 0; i < titles.size(); ++i) {
        TGroup *group = Group(AddGroup(titles.at(i)));
        const QString &section = sections.at(i);
        const int count = std::min(ini.ReadInteger(section, QStringLiteral("Count"), 0),
                                   ini.NumberedEntriesEnd(section, QStringLiteral("watch")));
        for (int w = 0; w < count; ++w) {
            const QString line = ini.ReadString(section, QStringLiteral("watch%1").arg(w));
            if (line.isEmpty())
                continue;
            auto *watch = new TWatch(false);
            watch->FromIniString(line);
            // Found by the expression it is stored as.
            watch->Name = watch->FullName;
            group->Watches.Append(watch);
        }
    }
    quiet.unblock();
    emit Changed();
}

TWatchGroups &WatchGroups()
{
    static TWatchGroups *groups = new TWatchGroups;
    return *groups;
}
