/*
 * Copies a list of deployment jobs into a destination folder on a worker thread. run() makes the
 * destination, has plan() turn the jobs into single files with relative targets, then hands them
 * one at a time to copyFile(), which walks down from the destination by open descriptors instead
 * of full paths. Refused or failed items go into FSkipped and the run goes on with the next one.
 * Apart from the atomic cancel flag, the results are plain members written by the worker, so they
 * are for reading after the thread has finished.
 */
#include "php_personality/uDeploymentCopy.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed when it goes out of scope.
class TFd
{
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { reset(); }
    // A copy would close the same number twice, the second time perhaps hitting a file opened
    // since.
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    int get() const { return FFd; }
    void reset(int fd = -1)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }

private:
    int FFd;
};

// Takes the error as a number because work done in between, such as building a string, may change
// errno.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

TDeploymentCopy::TDeploymentCopy(const QString &destination, const QList<TDeploymentJob> &jobs, QObject *owner)
    : QThread(owner), FDestination(QDir::cleanPath(destination)), FJobs(jobs)
{
}

TDeploymentCopy::~TDeploymentCopy()
{
    // The thread has to end before the members go, as run() still uses them. The wait can last
    // until the file in hand is done, since copyFile() does not look at the flag.
    FCancelled = true;
    wait();
}

void TDeploymentCopy::skip(const QString &what, const QString &reason)
{
    FSkipped << QStringLiteral("%1: %2").arg(what, reason);
    emit Report(QStringLiteral("Skipped %1: %2").arg(what, reason));
}

// Adds the files below source to files, going down into subfolders. Folders are not recorded
// themselves, so an empty one is not recreated. With the target "vorn/js", sub/a.js becomes
// "vorn/js/sub/a.js"; with an empty target the path starts with "/", which plan() removes. A
// cancel leaves the list partial.
void TDeploymentCopy::collectFolder(const QString &source, const QString &target, QList<TFileCopy> &files)
{
    // System brings in broken links, sockets and the like, which would otherwise be missing from
    // the skipped list. Without NoDotAndDotDot the recursion would not end.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (FCancelled)
            return;
        // Tested first, because isDir() and isFile() follow a link and answer for what it points
        // to.
        if (entry.isSymLink()) {
            skip(entry.filePath(), QStringLiteral("a symbolic link is not copied"));
            continue;
        }
        const QString targetPath = target + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            collectFolder(entry.filePath(), targetPath, files);
        else if (entry.isFile())
            files << TFileCopy{entry.filePath(), targetPath};
        else
            skip(entry.filePath(), QStringLiteral("not a regular file"));
    }
}

QList<TDeploymentCopy::TPlannedJob> TDeploymentCopy::plan()
{
    QList<TPlannedJob> planned;
    for (const TDeploymentJob &job : std::as_const(FJobs)) {
        TPlannedJob step;
        step.Job = job;
        QString folder;
        // An empty destination means the top folder and is kept apart here, because
        // SafeRelativePath() gives null for an empty path as well as for a refused one.
        if (!job.Destination.isEmpty()) {
            folder = TDeploymentList::SafeRelativePath(job.Destination);
            if (folder.isNull()) {
                skip(job.Source(), QStringLiteral("its place %1 would leave the destination").arg(job.Destination));
                continue;
            }
        }
        step.Folder = folder;
        const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
        if (job.WholeFolder) {
            const QFileInfo info(job.Source());
            if (info.isSymLink()) {
                skip(job.Source(), QStringLiteral("a symbolic link is not copied"));
                continue;
            }
            if (!info.isDir()) {
                skip(job.Source(), QStringLiteral("the folder does not exist"));
                continue;
            }
            collectFolder(job.Source(), folder, step.Files);
            // Files of the top level sit directly in the job's folder.
            for (TFileCopy &file : step.Files)
                if (file.Target.startsWith(QLatin1Char('/')))
                    file.Target.remove(0, 1);
        } else {
            step.Files << TFileCopy{job.Source(), prefix + job.Name};
        }
        planned << step;
    }
    return planned;
}

bool TDeploymentCopy::copyFile(const TFileCopy &file, QString &reason)
{
    // The folders below the destination, each opened without following a
    // link, so no part of the way can lead outside.
    TFd folder(::open(native(FDestination).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        reason = systemReason(errno);
        return false;
    }
    // The last part is the file name, those before it are folders: "vorn/js/a.js" walks through
    // vorn and js, then writes a.js there.
    const QStringList parts = file.Target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString walked = FDestination;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray part = QFile::encodeName(parts[i]);
        walked += QLatin1Char('/') + parts[i];
        // An existing entry is no error yet; the open that follows decides whether it is a real
        // folder.
        if (::mkdirat(folder.get(), part.constData(), 0755) != 0 && errno != EEXIST) {
            reason = QStringLiteral("Error creating folder %1: %2").arg(walked, systemReason(errno));
            return false;
        }
        const int next = ::openat(folder.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            const int error = errno;
            reason = error == ELOOP || error == ENOTDIR
                         ? QStringLiteral("%1 is a symbolic link or no folder").arg(walked)
                         : QStringLiteral("Error creating folder %1: %2").arg(walked, systemReason(error));
            return false;
        }
        folder.reset(next);
    }

    TFd source(::open(native(file.Source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceStat {};
    if (source.get() < 0 || ::fstat(source.get(), &sourceStat) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (!S_ISREG(sourceStat.st_mode)) {
        reason = QStringLiteral("not a regular file");
        return false;
    }
    const QByteArray name = QFile::encodeName(parts.last());
    // O_TRUNC is left out on purpose: if the target is the source itself, it would be emptied
    // before the check below could notice. The mode given here is cut by the umask and ignored for
    // an existing file, so the permission bits are set again after the copy.
    TFd target(::openat(folder.get(), name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                        sourceStat.st_mode & 0777));
    if (target.get() < 0) {
        const int error = errno;
        reason = error == ELOOP ? QStringLiteral("the destination is a symbolic link") : systemReason(error);
        return false;
    }
    struct stat targetStat {};
    if (::fstat(target.get(), &targetStat) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (!S_ISREG(targetStat.st_mode)) {
        reason = QStringLiteral("the destination is not a regular file");
        return false;
    }
    // Device and inode identify a file whatever path led to it, so hard links are caught too.
    if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino) {
        reason = QStringLiteral("the destination is the file itself");
        return false;
    }
    if (::ftruncate(target.get(), 0) != 0) {
        reason = systemReason(errno);
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            reason = systemReason(errno);
            return false;
        }
        if (got == 0)
            break;
        // write() may take less than it was given: with 65536 bytes read and 40000 written, the
        // next round writes the remaining 25536.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(target.get(), buffer + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                reason = systemReason(errno);
                return false;
            }
            written += put;
        }
    }
    ::fchmod(target.get(), sourceStat.st_mode & 0777);
    return true;
}

void TDeploymentCopy::run()
{
    if (!QDir().mkpath(FDestination) || !QFileInfo(FDestination).isDir()) {
        FFailed = true;
        emit Report(QStringLiteral("Error creating output folder %1").arg(FDestination));
        return;
    }
    const QList<TPlannedJob> planned = plan();
    int total = 0;
    for (const TPlannedJob &step : planned)
        total += int(step.Files.size());
    int done = 0;
    emit Progress(0, total);
    // Relative targets written so far. Two jobs can meet at one target, such as two project files
    // of the same name flattened to the top; the first wins. A failed copy is not entered, so a
    // later job may still fill the place.
    QSet<QString> written;
    for (const TPlannedJob &step : planned) {
        bool folderFailed = false;
        for (const TFileCopy &file : step.Files) {
            if (FCancelled) {
                emit Report(QStringLiteral("Cancelled: %1 of %2 files copied").arg(done).arg(total));
                return;
            }
            const QString target = FDestination + QLatin1Char('/') + file.Target;
            QString reason;
            if (written.contains(file.Target)) {
                skip(file.Source, QStringLiteral("%1 was written by this deployment already").arg(target));
            } else if (copyFile(file, reason)) {
                written.insert(file.Target);
                ++FCopied;
                if (!step.Job.WholeFolder)
                    emit Report(QStringLiteral("Copied %1 to %2").arg(file.Source, target));
            } else {
                folderFailed = true;
                FSkipped << QStringLiteral("%1: %2").arg(file.Source, reason);
                emit Report(QStringLiteral("ERROR! Copying %1 to %2: %3").arg(file.Source, target, reason));
            }
            // Skipped and failed files count as well, so an uncancelled run ends at total.
            emit Progress(++done, total);
        }
        if (step.Job.WholeFolder)
            emit Report(QStringLiteral("Copied folder %1 to %2%3")
                            .arg(step.Job.Source(), FDestination + QLatin1Char('/') + step.Folder,
                                 folderFailed ? QStringLiteral(" (with errors)") : QString()));
    }
}
