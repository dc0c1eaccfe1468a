/*
 * Runs a find-in-files search on a worker thread and reports its results on the main thread.
 * Execute shows the dialog and copies its options, RunSearch turns them into a job, and start
 * launches the thread with a progress window. From then on a timer polls the job, passes its
 * events to the handlers and, once the job is done, lets finish join the thread and clean up. The
 * two threads share only the job object, and FBusy keeps a second search from starting before the
 * first has ended.
 */
#include "editor/uFileSearch.h"

#include "editor/FileLabel.h"
#include "editor/HistoryComboBox.h"
#include "editor/RegControls.h"
#include "editor/uFindDlg.h"
#include "editor/uProgressDlg.h"
#include "platform/Registry.h"
#include "services/uCommon.h"

#include <QApplication>
#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

TFileSearch::TFileSearch(QObject *owner)
    : QObject(owner)
{
    FPoll = new QTimer(this);
    FPoll->setInterval(50);
    connect(FPoll, &QTimer::timeout, this, &TFileSearch::poll);
}

// The cancel flag is set before the join, or the destructor would wait for the whole search. The
// join is needed because destroying a joinable std::thread terminates the program.
TFileSearch::~TFileSearch()
{
    if (FJob)
        FJob->Cancel.store(true);
    if (FThread.joinable())
        FThread.join();
    delete FProgress.data();
}

void TFileSearch::Execute()
{
    TFindDlg dialog(QApplication::activeWindow(), RegistryKey);
    // FDialog points at a local object, so it is reset on both ways out, by return and by
    // exception.
    FDialog = &dialog;
    try {
        Search(dialog);
    } catch (...) {
        FDialog = nullptr;
        throw;
    }
    FDialog = nullptr;
}

void TFileSearch::Search(TFindDlg &dialog)
{
    HitCount = 0;
    if (OnNeedProjectName && !OnNeedProjectName().isEmpty())
        dialog.SearchProject->setEnabled(true);
    // A handler, when set, takes the place of showing the dialog, and its result counts as the
    // confirmation.
    const bool confirmed = OnRunDialog ? OnRunDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!confirmed)
        return;
    const QString text = dialog.FileSearchText->currentText();
    if (text.isEmpty())
        throw ESilentException(QStringLiteral("Cannot search for null strings"));
    {
        TRegistry reg;
        if (reg.OpenKey(RegistryKey + QStringLiteral("FindInFiles\\options"), true))
            reg.WriteString(QStringLiteral("extension"), fileextension);
    }
    // The options are copied because the search goes on after Execute has returned and the dialog
    // is gone.
    SearchFile = CompleteMask(dialog.DirSpec->currentText());
    StrToFind = text;
    GroupResults = dialog.rcbGroupResults->isChecked();
    SeparateTab = dialog.rcbSeparateTab->isChecked();
    RecurseSubFolders = dialog.IncludeSubDirs->isChecked();
    CaseSensitive = dialog.cbFileCaseSense->isChecked();
    WholeWords = dialog.cbFileWholeWords->isChecked();
    RegExp = dialog.cbFileRegExp->isChecked();
    dialog.FileSearchText->AddToHistory();
    dialog.DirSpec->AddToHistory();

    if (dialog.SearchProject->isChecked())
        RunSearch(swProject);
    else if (dialog.SearchOpen->isChecked())
        RunSearch(swOpen);
    else if (dialog.SearchDirectory->isChecked())
        RunSearch(swDirectories);
    else if (dialog.SearchProjectGroup->isChecked())
        RunSearch(swProjectGroup);
}

QString TFileSearch::CompleteMask(const QString &mask) const
{
    QString out = mask;
    // A folder picked with Browse comes without a trailing separator; it
    // means the files in that folder, not names starting with its name in
    // its parent.
    if (!out.isEmpty() && !out.endsWith(u'/') && !out.contains(u';') && QFileInfo(out).isDir())
        out += u'/';
    const QString name = out.mid(out.lastIndexOf(u'/') + 1);
    if (!name.contains(u'.'))
        out += QStringLiteral("*") + fileextension;
    return out;
}

QList<TFileSearchJob::TPattern> TFileSearch::PatternsOf(const QString &mask) const
{
    QList<TFileSearchJob::TPattern> out;
    QString previousFolder;
    bool first = true;
    for (const QString &part : mask.split(u';')) {
        const QString full = first ? part : previousFolder + part;
        first = false;
        if (full.isEmpty())
            continue;
        const qsizetype slash = full.lastIndexOf(u'/');
        TFileSearchJob::TPattern pattern;
        pattern.Folder = slash >= 0 ? full.left(slash + 1) : QString();
        // Without a slash the index is -1, so the mask starts at 0 and takes the whole part.
        pattern.Mask = full.mid(slash + 1);
        previousFolder = pattern.Folder;
        if (!pattern.Mask.isEmpty())
            out << pattern;
    }
    return out;
}

void TFileSearch::RunSearch(TSearchWhere where)
{
    if (FBusy)
        return;
    auto job = std::make_unique<TFileSearchJob>();
    QString error;
    // Preparing the matcher comes first, so that text it rejects throws before any search state
    // has changed.
    if (!job->Matcher.Prepare(StrToFind, CaseSensitive, WholeWords, &error))
        throw ESilentException(error);
    HitCount = 0;
    Stop = false;
    if (where == swDirectories) {
        FFilesFound.clear();
        job->DirectoryMode = true;
        for (const TFileSearchJob::TPattern &pattern : PatternsOf(SearchFile))
            job->Patterns.push_back(pattern);
        job->RecurseSubFolders = RecurseSubFolders;
        job->KeepFilesFound = KeepFilesFound;
        job->Check4Duplicates = Check4Duplicates;
    } else {
        if (!OnNeedFileList)
            return;
        QStringList list;
        OnNeedFileList(list, where == swProject ? ptProject : where == swOpen ? ptOpen : ptProjectGroup);
        // Open files are read from their editors here, on the main thread.
        // A file two projects of the group share is searched once.
        QSet<QString> listed;
        for (const QString &fileName : std::as_const(list)) {
            if (Check4Duplicates) {
                // Cleaning the path makes different spellings equal: "lib/../a.inc" and "a.inc"
                // get the same key.
                const QString key = QDir::cleanPath(fileName);
                if (listed.contains(key))
                    continue;
                listed.insert(key);
            }
            TFileSearchJob::TItem item;
            item.FileName = fileName;
            const bool open = OnIsFileOpen && OnIsFileOpen(fileName);
            if (open && OnNeedFileInStream) {
                item.HasText = true;
                OnNeedFileInStream(item.Text, fileName);
            } else if (where == swOpen) {
                // When only open files are searched, one without editor text is left out. In the
                // other modes it joins the job by name alone.
                continue;
            }
            job->Files.push_back(std::move(item));
        }
    }
    start(std::move(job));
}

void TFileSearch::start(std::unique_ptr<TFileSearchJob> job)
{
    // Set before OnStart, so a handler that asks for another search is turned away by RunSearch.
    FBusy = true;
    if (OnStart)
        OnStart();
    delete FProgress.data();
    FProgress = new TProgressDlg(QApplication::activeWindow());
    FProgress->lbText->setText(QStringLiteral("Text: ") + StrToFind);
    FProgress->HitLabel->setText(QStringLiteral("Found: 0"));
    connect(FProgress, &TProgressDlg::CancelRequested, this, &TFileSearch::Cancel);
    FProgress->show();
    FJob = std::shared_ptr<TFileSearchJob>(std::move(job));
    // The thread holds its own reference, so the job outlives Run whatever happens to FJob.
    std::shared_ptr<TFileSearchJob> running = FJob;
    FThread = std::thread([running] { running->Run(); });
    FPoll->start();
}

// Only raises the flag. The search ends later, when poll sees the job done and calls finish.
void TFileSearch::Cancel()
{
    if (FJob)
        FJob->Cancel.store(true);
}

// A read error goes to its own handler and doesn't count as a hit. The label is refreshed once per
// batch, not per hit.
void TFileSearch::deliver(std::vector<TFileSearchEvent> &events)
{
    for (const TFileSearchEvent &event : events) {
        if (!event.Error.isEmpty()) {
            if (OnReadError)
                OnReadError(event.FileName, event.Error);
            continue;
        }
        ++HitCount;
        if (OnFindString)
            OnFindString(event.Hit.Position, event.FileName, StrToFind, event.Hit.Line, event.Hit.Column,
                         event.Hit.LineText);
    }
    if (FProgress && !events.empty())
        FProgress->HitLabel->setText(QStringLiteral("Found: %1").arg(HitCount));
}

void TFileSearch::poll()
{
    if (!FJob)
        return;
    // A handler may run the event loop (a message box); the timer must not
    // deliver the same batch twice meanwhile.
    FPoll->stop();
    const bool done = FJob->Done.load();
    // Events that arrive after this point aren't lost: the next poll or finish takes them.
    std::vector<TFileSearchEvent> events = FJob->TakeEvents();
    deliver(events);
    if (FProgress)
        FProgress->lbSearching->SetFileName(FJob->CurrentFile());
    if (done)
        finish();
    else if (FJob)
        FPoll->start();
}

// After the join the worker adds nothing more, so the second TakeEvents gets the complete rest.
void TFileSearch::finish()
{
    if (FThread.joinable())
        FThread.join();
    // Moving the pointer out leaves FJob null, so a poll or Cancel during the handlers below does
    // nothing.
    std::shared_ptr<TFileSearchJob> job = std::move(FJob);
    std::vector<TFileSearchEvent> rest = job->TakeEvents();
    deliver(rest);
    FFilesFound = job->FilesFound();
    Stop = job->Cancel.load();
    if (FProgress) {
        // The connection is cut before the window is hidden, so closing it can't call Cancel any
        // more. deleteLater leaves the deletion to the event loop.
        disconnect(FProgress, nullptr, this, nullptr);
        FProgress->hide();
        FProgress->deleteLater();
        FProgress = nullptr;
    }
    // Cleared before OnFinish, so that its handler can start the next search.
    FBusy = false;
    if (OnFinish)
        OnFinish();
}
