#pragma once
// The part of find in files that runs on a worker thread: it reads and scans
// the files of one search (a list of files, some with their text already
// taken from open editors, or the files of folder patterns) and leaves its
// hits, read errors and the file being read in a shared job that the main
// thread looks at now and then. Setting Cancel stops it between two files
// and inside long scans.

#include "editor/uFileSearchScan.h"

#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// A hit, or a file that could not be read (Error set, no hit).
struct TFileSearchEvent
{
    QString FileName;
    TSearchHit Hit;
    QString Error;
};

class TFileSearchJob
{
public:
    struct TItem
    {
        QString FileName;
        bool HasText = false;  // Text is the file's editor text
        QString Text;
    };
    // A folder with a file mask (wildcards "*" and "?").
    struct TPattern
    {
        QString Folder;
        QString Mask;
    };

    // ---- Set before the run
    TFileSearchMatcher Matcher;
    bool DirectoryMode = false;
    std::vector<TItem> Files;        // list mode
    std::vector<TPattern> Patterns;  // directory mode
    bool RecurseSubFolders = true;
    bool KeepFilesFound = true;
    bool Check4Duplicates = true;

    // ---- Shared while it runs
    std::atomic_bool Cancel{false};
    std::atomic_bool Done{false};

    // Takes the events gathered since the last call.
    std::vector<TFileSearchEvent> TakeEvents();
    QString CurrentFile();
    // After Done: the files the directory search scanned.
    QStringList FilesFound() const { return FFilesFound; }

    // The run itself (on the worker thread).
    void Run();

private:
    void scanFile(const QString &fileName, const QString *text);
    void walk(const QString &folder, const QString &mask);
    void publish(std::vector<TFileSearchEvent> &events);
    void setCurrent(const QString &fileName);

    QMutex FMutex;
    std::vector<TFileSearchEvent> FEvents;
    QString FCurrent;
    QStringList FFilesFound;
    QSet<QString> FFoundSet;
};
