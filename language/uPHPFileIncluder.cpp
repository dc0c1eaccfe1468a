#include "language/uPHPFileIncluder.h"

#include "language/dlib.h"
#include "language/uElementInfo.h"
#include "language/uUnitList.h"
#include "platform/Paths.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString withoutQuotes(QString name)
{
    name.remove(u'"');
    name.remove(u'\'');
    return name;
}

}  // namespace

TPHPFileIncluder::TPHPFileIncluder(const QString &phpIniLocation) : FPHPIniLocation(phpIniLocation)
{
    if (!FPHPIniLocation.isEmpty())
        LoadIncludePath();
}

TPHPFileIncluder::~TPHPFileIncluder() = default;

void TPHPFileIncluder::SetPHPIniLocation(const QString &location)
{
    FPHPIniLocation = location;
    if (!FPHPIniLocation.isEmpty())
        LoadIncludePath();
}

void TPHPFileIncluder::SetRootDir(const QString &folder)
{
    FRootDir = AddTrailingBackslash(folder);
}

QString TPHPFileIncluder::LoadIncludePath()
{
    QString iniFile;
    if (FPHPIniLocation.isEmpty())
        iniFile = PathJoin(QCoreApplication::applicationDirPath(), QStringLiteral("php/php.ini"));
    else if (isFile(FPHPIniLocation))
        iniFile = FPHPIniLocation;
    else
        iniFile = PathJoin(FPHPIniLocation, QStringLiteral("php.ini"));
    QStringList lines;
    if (!isFile(iniFile) || !ReadLines(iniFile, lines))
        throw EIncludePathError(QStringLiteral("Can not load php.ini file"));

    // The first line that starts with the setting is the one PHP uses (a
    // commented-out line starts with ";"); its value is the quoted text.
    QString value;
    for (const QString &line : std::as_const(lines)) {
        if (!line.startsWith(QStringLiteral("include_path")))
            continue;
        const QString text = line.trimmed();
        const qsizetype quote = text.indexOf(u'"');
        if (quote >= 0) {
            value = text.mid(quote + 1);
            value.chop(1);
        }
        break;
    }
    FIncludePath.clear();
    QStringList parts;
    Explode(value, parts, QStringLiteral(":"));
    for (const QString &part : std::as_const(parts))
        if (!part.isEmpty())
            FIncludePath.append(part);
    return value;
}

QString TPHPFileIncluder::FindIncludeFile(const QString &name, bool isUseUnit) const
{
    // Names written with Windows separators name the same files here.
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(n) && isFile(n))
        return QDir::cleanPath(n);
    // A use_unit name is looked for as the library's use_unit looks for it
    // when the page runs: below the library's root first, then like any
    // other include. The IDE itself names a unit of the user's own (a
    // component of the New Component wizard) relative to the page.
    if (isUseUnit && !FRootDir.isEmpty() && !QDir::isAbsolutePath(n)) {
        const QString path = QDir::cleanPath(FRootDir + n);
        if (isFile(path))
            return path;
    }
    // Relative names: the including file's folder first, then every folder
    // of the include path ("." is that same folder; other relative entries
    // are taken from it too, since the working folder is never used).
    const QString folder = ExtractFileDir(FCurrentFile);
    const bool haveFolder = QDir::isAbsolutePath(folder);
    if (haveFolder) {
        const QString path = ExpandFileName(n, folder);
        if (isFile(path))
            return path;
    }
    for (const QString &entry : FIncludePath) {
        if (entry == QStringLiteral("."))
            continue;
        QString base = entry;
        base.replace(u'\\', u'/');
        if (!QDir::isAbsolutePath(base)) {
            if (!haveFolder)
                continue;
            base = ExpandFileName(base, folder);
        }
        const QString path = ExpandFileName(n, base);
        if (isFile(path))
            return path;
    }
    return QString();
}

QString TPHPFileIncluder::ResolveInclude(const QString &name, bool isUseUnit) const
{
    return FindIncludeFile(withoutQuotes(name), isUseUnit);
}

void TPHPFileIncluder::LoadInclude(const QString &name, bool isUseUnit, QString &resolved, QStringList &lines)
{
    QString path = ResolveInclude(name, isUseUnit);
    if (!path.isEmpty()) {
        lines.clear();
        try {
            // A file no hook knows is read from disk, as LoadFile reads it.
            if (!GetFileText(path, lines) && !ReadLines(path, lines))
                lines.clear();
        } catch (...) {
            path.clear();
        }
    }
    resolved = path;
}

qint64 TPHPFileIncluder::GetFileDate(const QString &fileName, int &ticks)
{
    if (OnGetFileDate) {
        qint64 date = 0;
        OnGetFileDate(this, fileName, ticks, date);
        return date;
    }
    ticks = 0;
    return FileDate(fileName);
}

bool TPHPFileIncluder::LoadFile(const QString &fileName, QStringList &lines, int &ticks, qint64 &date)
{
    if (OnGetFileText) {
        bool handled = false;
        lines.clear();
        // No editor-lines slot: the hook hands over a snapshot.
        OnGetFileText(this, fileName, handled, ticks, date, nullptr, lines);
        if (handled)
            return true;
        // A file the hook does not know is read from disk.
    }
    lines.clear();
    if (!isFile(fileName))
        return false;
    try {
        if (!ReadLines(fileName, lines))
            return false;
    } catch (...) {
        return false;
    }
    date = FileDate(fileName);
    ticks = 0;
    return true;
}

bool TPHPFileIncluder::GetFileText(const QString &fileName, QStringList &lines)
{
    if (!OnGetFileText)
        return false;
    bool handled = false;
    int ticks = 0;
    qint64 date = -1;
    OnGetFileText(this, fileName, handled, ticks, date, nullptr, lines);
    return handled;
}

bool TPHPFileIncluder::GetEditableLines(const QString &fileName, QStringList &lines, TEditorLines *&editorLines)
{
    editorLines = nullptr;
    if (!OnGetFileText)
        return false;
    bool handled = false;
    int ticks = 0;
    qint64 date = -1;
    OnGetFileText(this, fileName, handled, ticks, date, &editorLines, lines);
    return handled;
}

void TPHPFileIncluder::GetProjectFiles(QStringList &list)
{
    if (OnGetProjectFiles)
        OnGetProjectFiles(this, list);
}

void TPHPFileIncluder::GetOpenFiles(QStringList &list)
{
    list.clear();
    if (OnGetOpenFiles)
        OnGetOpenFiles(this, list);
}

bool TPHPFileIncluder::GetFormText(const QString &fileName, QStringList &lines)
{
    if (!OnGetFormText)
        return false;
    OnGetFormText(this, fileName, lines);
    return true;
}

qint64 TPHPFileIncluder::FileDate(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QFileInfo(fileName).lastModified().toMSecsSinceEpoch();
}

bool TPHPFileIncluder::ReadLines(const QString &fileName, QStringList &lines)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    lines = dlibSplitLines(DecodeText(f.readAll()));
    return true;
}
