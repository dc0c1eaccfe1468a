/*
 * Joins, splits and compares path names as text, with "/" as the separator. The functions that
 * split a path cut at its last separator; a path without one gives -1, so adding 1 makes the name
 * start at 0. SameFileName compares the keys made by FileNameKey, which calls QDir::cleanPath only
 * when isCleanPath finds something to clean.
 */
#include "platform/Paths.h"

#include <QDir>

namespace {

int lastSeparator(const QString &path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

}  // namespace

QString PathJoin(const QString &first, const QString &second)
{
    if (second.isEmpty())
        return first;
    if (first.isEmpty())
        return second;
    int start = 0;
    while (start < second.size() && second[start] == QLatin1Char('/'))
        ++start;
    const QString head = ExcludeTrailingPathDelimiter(first);
    // The root already ends in a separator; adding one would give "//x" for "/" and "x".
    if (head == QLatin1String("/"))
        return head + second.mid(start);
    return head + QLatin1Char('/') + second.mid(start);
}

QString FromStoredPath(const QString &stored)
{
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

namespace {

// Whether QDir::cleanPath would give the name back unchanged: no empty,
// "." or ".." part and no trailing separator. Most names compared are in
// this form already, and lookups compare one name with many.
bool isCleanPath(const QString &path)
{
    const qsizetype n = path.size();
    qsizetype start = 0;
    // The loop runs one step past the end so that the last part is checked like the others.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && path.at(i) != QLatin1Char('/'))
            continue;
        const qsizetype length = i - start;
        // An empty part is allowed only at the start, where it stands for the root: "/a" is clean,
        // "a/" and "a//b" are not. "/" alone is reported as not clean, and cleanPath returns it
        // unchanged.
        if (length == 0 && start != 0)
            return false;
        if (length == 1 && path.at(start) == QLatin1Char('.'))
            return false;
        if (length == 2 && path.at(start) == QLatin1Char('.') && path.at(start + 1) == QLatin1Char('.'))
            return false;
        start = i + 1;
    }
    return true;
}

}  // namespace

bool SameFileName(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    return FileNameKey(a) == FileNameKey(b);
}

QString FileNameKey(const QString &name)
{
    return isCleanPath(name) ? name : QDir::cleanPath(name);
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    QString result = path;
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString ExtractFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString ExtractFilePath(const QString &path)
{
    return path.left(lastSeparator(path) + 1);
}

QString ExtractFileDir(const QString &path)
{
    const int sep = lastSeparator(path);
    if (sep < 0)
        return {};
    // The folder of "/a" is "/", since cutting before the separator would leave nothing.
    return sep == 0 ? QStringLiteral("/") : path.left(sep);
}

QString ExtractFileExt(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name does not count: "/a.d/file" has no extension. A name that begins with
    // its only dot, such as ".conf", is all extension.
    return dot > lastSeparator(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString &path, const QString &extension)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > lastSeparator(path) ? path.left(dot) : path;
    return stem + extension;
}

QString ExpandFileName(const QString &name, const QString &baseDir)
{
    // With no base folder, a relative name is cleaned but stays relative.
    if (name.startsWith(QLatin1Char('/')) || baseDir.isEmpty())
        return QDir::cleanPath(name);
    return QDir::cleanPath(PathJoin(baseDir, name));
}
