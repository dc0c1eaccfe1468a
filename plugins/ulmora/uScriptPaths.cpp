#include "plugins/ulmora/uScriptPaths.h"

#include <QDir>
#include <QFileInfo>

QString ScriptRelativePath(const QString &scriptFile, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (scriptFile.isEmpty())
        return QDir::fromNativeSeparators(absolute);
    const QDir folder = QFileInfo(scriptFile).absoluteDir();
    return QDir::fromNativeSeparators(folder.relativeFilePath(absolute));
}

QString ScriptAbsolutePath(const QString &scriptFile, const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QString normal = QDir::fromNativeSeparators(path);
    if (QDir::isAbsolutePath(normal) || scriptFile.isEmpty())
        return QDir::cleanPath(QFileInfo(normal).absoluteFilePath());
    return QDir::cleanPath(QFileInfo(scriptFile).absoluteDir().filePath(normal));
}
