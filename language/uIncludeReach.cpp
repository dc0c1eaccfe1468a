/*
 * Works out which files lead to given root files through their include statements. Candidates
 * gathers the files to start from, IncludesOf asks the code model what one file includes, and
 * Reaching turns those answers round and walks back from the roots. Files are matched by Key,
 * while the lists handed out keep the names as given. The answers of IncludesOf are remembered in
 * FIncludes, so a later change to a file is not seen by the same object.
 */
#include "language/uIncludeReach.h"

#include "language/uElementInfo.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

TIncludeReach::TIncludeReach(TPHPFileIncluder *includer, TUnitOfFile unitOfFile)
    : FIncluder(includer)
    , FUnitOfFile(std::move(unitOfFile))
{
}

QString TIncludeReach::Key(const QString &fileName)
{
    // Names compare as the rest of the refactoring compares them.
    return QFileInfo(fileName).absoluteFilePath().toLower();
}

bool TIncludeReach::SameFile(const QString &a, const QString &b)
{
    return Key(a) == Key(b);
}

bool TIncludeReach::IsSourceFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("php") || suffix == QLatin1String("inc");
}

QStringList TIncludeReach::Candidates() const
{
    QStringList files;
    if (!FIncluder)
        return files;
    QStringList project;
    QStringList open;
    FIncluder->GetProjectFiles(project);
    FIncluder->GetOpenFiles(open);
    QSet<QString> seen;
    for (const QStringList *list : {&project, &open})
        for (const QString &file : *list) {
            if (!IsSourceFile(file))
                continue;
            // The project list is gone through first, so a file that is also open keeps the
            // project's spelling of its name.
            const QString key = Key(file);
            if (seen.contains(key))
                continue;
            seen.insert(key);
            files << file;
        }
    return files;
}

bool TIncludeReach::ReadLines(const QString &fileName, QStringList &lines) const
{
    lines.clear();
    if (FIncluder && FIncluder->GetFileText(fileName, lines))
        return true;
    return TPHPFileIncluder::ReadLines(fileName, lines);
}

QStringList TIncludeReach::IncludesOf(const QString &fileName)
{
    const QString key = Key(fileName);
    const auto known = FIncludes.constFind(key);
    if (known != FIncludes.constEnd())
        return *known;
    FIncludes.insert(key, QStringList());  // a file met again while it is read
    QStringList result;
    QStringList lines;
    TUnitInfo *unit = FUnitOfFile && ReadLines(fileName, lines) ? FUnitOfFile(fileName, lines) : nullptr;
    if (unit) {
        for (const TElementInfo *include : unit->includes) {
            QString path = include->value;
            if (path.isEmpty() && FIncluder) {
                // ResolveInclude takes relative names from the folder of FCurrentFile, so this has
                // to be set before the call.
                FIncluder->FCurrentFile = fileName;
                path = FIncluder->ResolveInclude(include->display,
                                                 include->extraInfo.startsWith(QLatin1String("use_unit")));
            }
            if (!path.isEmpty() && !result.contains(path))
                result << path;
        }
    }
    // Replaces the empty entry made above. A file without a unit keeps an empty list and is not
    // tried again.
    FIncludes.insert(key, result);
    return result;
}

// With a including b, b including c and c as the root, includedBy holds c: b and b: a, so the walk
// reaches b, then a.
QStringList TIncludeReach::Reaching(const QStringList &roots, const QStringList &candidates)
{
    // Every file met from the candidates with the files it includes, then
    // a walk back from the roots along the includes.
    QHash<QString, QStringList> includedBy;
    QSet<QString> read;
    QStringList queue = candidates;
    while (!queue.isEmpty()) {
        const QString file = queue.takeFirst();
        const QString key = Key(file);
        // Also ends the loop when files include each other.
        if (read.contains(key))
            continue;
        read.insert(key);
        const QStringList includes = IncludesOf(file);
        for (const QString &included : includes) {
            includedBy[Key(included)] << key;
            // Queued even when it is no candidate, so a chain through such a file is still
            // followed; the result takes only candidates.
            queue << included;
        }
    }
    QSet<QString> reached;
    QStringList work;
    for (const QString &root : roots) {
        reached.insert(Key(root));
        work << Key(root);
    }
    while (!work.isEmpty()) {
        const QString key = work.takeLast();
        for (const QString &by : std::as_const(includedBy[key]))
            if (!reached.contains(by)) {
                reached.insert(by);
                work << by;
            }
    }
    QStringList result;
    for (const QString &file : candidates) {
        const QString key = Key(file);
        if (!reached.contains(key))
            continue;
        // The roots were put into reached to start the walk, so they have to be sorted out here.
        const bool isRoot = std::any_of(roots.begin(), roots.end(), [&](const QString &r) { return Key(r) == key; });
        if (!isRoot)
            result << file;
    }
    return result;
}
