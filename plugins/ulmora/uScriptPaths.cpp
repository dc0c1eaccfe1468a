/*
 * Turns chosen paths into the form a page stores and back, and brings files from outside the
 * page's folder into it. ScriptServedPath returns the relative path of a file IsInScriptFolder
 * accepts; for other files it takes a name from ServedCopyName and copies the file unless that
 * name is already present. Names are settled by comparing SHA-256 hashes, so picking the same
 * outside file twice reuses the first copy.
 */
#include "plugins/ulmora/uScriptPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ScriptRelativePath(const QString &scriptFile, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (scriptFile.isEmpty())
        return QDir::fromNativeSeparators(absolute);
    const QDir folder = QFileInfo(scriptFile).absoluteDir();
    // For the page /site/a/page.html, /site/img/b.png becomes "../img/b.png".
    return QDir::fromNativeSeparators(folder.relativeFilePath(absolute));
}

QString ScriptAbsolutePath(const QString &scriptFile, const QString &path)
{
    // Resolving "" would give the page's folder itself, so an unset path stays empty.
    if (path.isEmpty())
        return QString();
    const QString normal = QDir::fromNativeSeparators(path);
    if (QDir::isAbsolutePath(normal) || scriptFile.isEmpty())
        return QDir::cleanPath(QFileInfo(normal).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(scriptFile).absoluteDir().filePath(normal));
}

namespace {

QByteArray ContentHash(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

}  // namespace

bool IsInScriptFolder(const QString &scriptFile, const QString &path)
{
    if (scriptFile.isEmpty() || path.isEmpty())
        return false;
    const QString relative = ScriptRelativePath(scriptFile, path);
    // The slash in "../" keeps a file named "..notes" inside the folder. On Windows
    // relativeFilePath returns an absolute path for a file on another drive, hence the last test.
    return !relative.startsWith(QLatin1String("../")) && relative != QLatin1String("..") &&
           !QDir::isAbsolutePath(relative);
}

QString ServedCopyName(const QString &scriptFile, const QString &path)
{
    const QDir folder = QFileInfo(scriptFile).absoluteDir();
    const QFileInfo source(path);
    const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    const QString stem = source.completeBaseName();
    const QByteArray hash = ContentHash(path);
    for (int n = 1;; ++n) {
        // With "a.b.png" taken by other content, the next try is "a.b-2.png": only the last suffix
        // is split off.
        const QString name = n == 1 ? source.fileName() : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix);
        const QString target = folder.filePath(name);
        // An empty hash means the source could not be read; only a free name will do then.
        if (!QFileInfo::exists(target) || (!hash.isEmpty() && ContentHash(target) == hash))
            return name;
    }
}

QString ScriptServedPath(const QString &scriptFile, const QString &path, QString *error)
{
    if (scriptFile.isEmpty()) {
        if (error)
            *error = QStringLiteral("the page has no file yet");
        return QString();
    }
    if (IsInScriptFolder(scriptFile, path))
        return ScriptRelativePath(scriptFile, path);
    const QString name = ServedCopyName(scriptFile, path);
    const QString target = QFileInfo(scriptFile).absoluteDir().filePath(name);
    if (!QFileInfo::exists(target) && !QFile::copy(path, target)) {
        if (error)
            *error = QStringLiteral("cannot copy %1 to %2").arg(path, target);
        return QString();
    }
    return name;
}
