#pragma once
// Copies a deployment's jobs into the destination folder on a worker thread
// of its own, reporting each step and its progress to the main thread.
//
// Nothing is ever written outside the destination: every job's place is a
// relative path without "..", the folders below the destination are made
// one by one and a symbolic link met on the way, or in place of a file to
// write, is refused (the job is skipped and listed), and files are opened
// without following a link. Inside a whole-folder job, symbolic links of
// the source are skipped and listed (a link could lead anywhere, or in a
// circle); a single file that is a link is copied as the file it names. A
// file is never written over itself (a destination inside the project),
// and no file is written twice by one run.

#include "php_personality/uDeploymentList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

class TDeploymentCopy : public QThread
{
    Q_OBJECT
public:
    TDeploymentCopy(const QString &destination, const QList<TDeploymentJob> &jobs, QObject *owner = nullptr);
    ~TDeploymentCopy() override;

    // Asks the copy to stop after the file in hand.
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

    // After the end: the files copied, and each skip with its reason.
    int CopiedCount() const { return FCopied; }
    const QStringList &Skipped() const { return FSkipped; }
    // The destination folder could not be made: nothing was copied.
    bool Failed() const { return FFailed; }

signals:
    // A line of the report.
    void Report(const QString &line);
    // done of total files.
    void Progress(int done, int total);

protected:
    void run() override;

private:
    struct TFileCopy
    {
        QString Source;
        // Relative to the destination.
        QString Target;
    };
    struct TPlannedJob
    {
        TDeploymentJob Job;
        QList<TFileCopy> Files;
        QString Folder;
    };

    QList<TPlannedJob> plan();
    void collectFolder(const QString &source, const QString &target, QList<TFileCopy> &files);
    // Makes the folder below the destination, one part at a time; false
    // with the reason when a part is a link or no folder.
    bool makeFolder(const QString &relative, QString &reason);
    bool copyFile(const TFileCopy &file, QString &reason);
    void skip(const QString &what, const QString &reason);

    QString FDestination;
    QList<TDeploymentJob> FJobs;
    std::atomic_bool FCancelled{false};
    int FCopied = 0;
    QStringList FSkipped;
    bool FFailed = false;
};
