#pragma once
// Find in files: shows the Find in Files dialog, then searches the files of
// the active project, of the project group, the open files or folder trees
// for a text and reports each hit through OnFindString.
//
// The files are read and scanned on a worker thread, so the window keeps
// answering; the text of files open in editors is taken on the main thread
// before the worker starts (unsaved edits are what is searched). Hits come
// back to the main thread in batches; a small progress window shows the
// file being read and the hit count, and closing it cancels the search.
// Execute returns once the search has started; Busy() stays true until
// OnFinish has been raised.

#include "editor/uFileSearchWorker.h"
#include "editor/uProgressDlg.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>

class QTimer;
class TFindDlg;
class TProgressDlg;

enum TProcTarget { ptProject, ptOpen, ptProjectGroup };
// Where a search looks (the dialog's choice).
enum TSearchWhere { swProject, swOpen, swDirectories, swProjectGroup };

class TFileSearch : public QObject
{
    Q_OBJECT
public:
    explicit TFileSearch(QObject *owner = nullptr);
    ~TFileSearch() override;

    // ---- Properties
    QString fileextension;
    QString RegistryKey;
    QString StrToFind;
    bool Stop = false;
    bool KeepFilesFound = true;
    QString SearchFile;
    bool Check4Duplicates = true;
    bool RecurseSubFolders = true;
    QStringList FilesFound() const { return FFilesFound; }

    int HitCount = 0;
    bool CaseSensitive = false;
    bool WholeWords = false;
    bool RegExp = false;  // remembered from the dialog; the search takes plain text only
    bool GroupResults = false;
    bool SeparateTab = false;
    bool Busy() const { return FBusy; }

    // ---- Events (all raised on the main thread)
    std::function<void()> OnStart;
    std::function<void()> OnFinish;
    std::function<void(int stringPos, const QString &sourceName, const QString &searchFor, int lineNumber,
                       int colNumber, const QString &line)>
        OnFindString;
    std::function<QString()> OnNeedProjectName;
    std::function<bool(const QString &fileName)> OnIsFileOpen;
    std::function<void(QStringList &list, TProcTarget target)> OnNeedFileList;
    // The current text of an open file (its editor's, unsaved edits
    // included).
    std::function<void(QString &source, const QString &fileName)> OnNeedFileInStream;
    // A file that could not be read; the search goes on without it.
    std::function<void(const QString &fileName, const QString &error)> OnReadError;
    // Asked of a test instead of running the dialog modally: fill the dialog
    // and answer whether it was confirmed.
    std::function<bool(TFindDlg &dialog)> OnRunDialog;

    // The dialog, then the search.
    void Execute();
    // The dialog's own part: shows it and, on OK, starts the search.
    void Search(TFindDlg &dialog);
    // Starts a search with the properties as they are (StrToFind,
    // SearchFile, the flags). Raises ESilentException for an empty text or
    // a regular expression that does not compile.
    void RunSearch(TSearchWhere where);
    // The folder patterns a mask stands for.
    QList<TFileSearchJob::TPattern> PatternsOf(const QString &mask) const;
    // The mask with the default extension appended when it names none.
    QString CompleteMask(const QString &mask) const;

    // Cancels the running search (as closing the progress window does).
    void Cancel();
    TProgressDlg *ProgressDialog() const { return FProgress; }
    TFindDlg *Dialog() const { return FDialog; }

private:
    void start(std::unique_ptr<TFileSearchJob> job);
    void poll();
    void finish();
    void deliver(std::vector<TFileSearchEvent> &events);

    bool FBusy = false;
    QStringList FFilesFound;
    QPointer<TProgressDlg> FProgress;
    TFindDlg *FDialog = nullptr;
    std::shared_ptr<TFileSearchJob> FJob;
    std::thread FThread;
    QTimer *FPoll = nullptr;
};
