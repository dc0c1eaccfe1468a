/*
 * Runs one search job from start to end: in directory mode it walks the folder patterns, otherwise
 * it goes through the file list, and both ways lead to the same scan of a single file. The events
 * of a file are gathered in a local list and moved to the shared queue in one step, which
 * TakeEvents empties from the other side. One mutex guards the queue and the current file name,
 * while Cancel and Done are atomics read without it.
 */
#include "editor/uFileSearchWorker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMutexLocker>
#include <QSet>

#include <iterator>

std::vector<TFileSearchEvent> TFileSearchJob::TakeEvents()
{
    QMutexLocker lock(&FMutex);
    // The swap leaves an empty queue behind and copies no event, so the lock is held only briefly.
    std::vector<TFileSearchEvent> out;
    out.swap(FEvents);
    return out;
}

QString TFileSearchJob::CurrentFile()
{
    QMutexLocker lock(&FMutex);
    return FCurrent;
}

void TFileSearchJob::setCurrent(const QString &fileName)
{
    QMutexLocker lock(&FMutex);
    FCurrent = fileName;
}

void TFileSearchJob::publish(std::vector<TFileSearchEvent> &events)
{
    if (events.empty())
        return;
    QMutexLocker lock(&FMutex);
    if (FEvents.empty())
        FEvents.swap(events);
    else
        std::move(events.begin(), events.end(), std::back_inserter(FEvents));
    events.clear();
}

void TFileSearchJob::Run()
{
    if (DirectoryMode) {
        for (const TPattern &pattern : Patterns) {
            if (Cancel.load())
                break;
            walk(pattern.Folder, pattern.Mask);
        }
    } else {
        for (const TItem &item : Files) {
            if (Cancel.load())
                break;
            scanFile(item.FileName, item.HasText ? &item.Text : nullptr);
        }
    }
    // Stored last, after a cancel too: FFilesFound is filled without the mutex, so another thread
    // may read it only once it has seen Done.
    Done.store(true);
}

// A null text means the file is read from disk. An open file with an empty text still comes as a
// pointer, so its disk copy is not read instead.
void TFileSearchJob::scanFile(const QString &fileName, const QString *text)
{
    setCurrent(fileName);
    std::vector<TFileSearchEvent> events;
    auto collect = [&](const TSearchHit &hit) { events.push_back({fileName, hit, QString()}); };
    if (text) {
        Matcher.Scan(*text, collect, &Cancel);
    } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            events.push_back({fileName, TSearchHit(), file.errorString()});
        } else {
            const QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                events.push_back({fileName, TSearchHit(), file.errorString()});
            else if (Matcher.MayMatchBytes(bytes))
                Matcher.Scan(DecodeSearchedText(bytes), collect, &Cancel);
        }
    }
    publish(events);
}

void TFileSearchJob::walk(const QString &folder, const QString &mask)
{
    if (Cancel.load())
        return;
    const QString base = folder.isEmpty() ? QStringLiteral(".") : folder;
    {
        QDirIterator files(base, QStringList{mask}, QDir::Files | QDir::Hidden | QDir::System);
        while (files.hasNext()) {
            if (Cancel.load())
                return;
            const QString path = files.next();
            scanFile(path, nullptr);
            if (KeepFilesFound) {
                // The check concerns the list of names only: a file matched by two patterns, such
                // as "*.cpp" and "u*.cpp", is scanned for each.
                if (!Check4Duplicates || !FFoundSet.contains(path)) {
                    FFilesFound << path;
                    if (Check4Duplicates)
                        FFoundSet.insert(path);
                }
            }
        }
    }
    if (!RecurseSubFolders)
        return;
    // Folders reached through symbolic links are not entered: a link to a
    // parent would never end.
    QDirIterator folders(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    QStringList subFolders;
    while (folders.hasNext())
        subFolders << folders.next();
    for (const QString &sub : std::as_const(subFolders)) {
        if (Cancel.load())
            return;
        walk(sub, mask);
    }
}
