#pragma once
// File-name helpers. Paths use "/"; stored paths written elsewhere with "\"
// separators are turned into "/" by FromStoredPath when they are read.
// Nothing here consults or changes the process's working folder: the IDE
// never changes it (other threads resolve paths at the same time), so
// relative names are always expanded against an explicit folder.

#include <QString>

// Joins path parts with exactly one "/" between them; empty parts are
// skipped. A later part that begins with "/" does not restart the path:
// PathJoin("/opt/x", "/themes") is "/opt/x/themes".
QString PathJoin(const QString &first, const QString &second);
template <typename... More>
QString PathJoin(const QString &first, const QString &second, const More &...more)
{
    return PathJoin(PathJoin(first, second), more...);
}

// A path as stored in a settings, project or desktop file, "\" or "/"
// separated, in the form used here ("/" separated).
QString FromStoredPath(const QString &stored);

// Whether two names denote the same file name: compared with case (file
// names are case-sensitive here), after removing "." parts, doubled
// separators and a trailing separator. The disk is not consulted.
bool SameFileName(const QString &a, const QString &b);
// The form in which SameFileName compares names: two names are the same
// file name exactly when their keys are equal.
QString FileNameKey(const QString &name);

QString IncludeTrailingPathDelimiter(const QString &path);
// Removes trailing "/" separators, but keeps the root "/".
QString ExcludeTrailingPathDelimiter(const QString &path);

// "/a/b/c.txt": name "c.txt", path "/a/b/", dir "/a/b", extension ".txt".
QString ExtractFileName(const QString &path);
QString ExtractFilePath(const QString &path);
QString ExtractFileDir(const QString &path);
// The extension with its dot, from the last "." of the file name; "" when
// the name has no ".".
QString ExtractFileExt(const QString &path);
// Replaces the extension (give it with its dot; "" removes it).
QString ChangeFileExt(const QString &path, const QString &extension);

// An absolute, cleaned path: name itself when absolute, else name below
// baseDir (which must be absolute).
QString ExpandFileName(const QString &name, const QString &baseDir);
