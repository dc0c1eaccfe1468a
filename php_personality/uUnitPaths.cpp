/*
 * Works out the text by which one PHP file names another in use_unit, both for a new path and for
 * a file that changes its folder. The work is done on strings; the disk is asked only whether a
 * file exists.
 */
#include "php_personality/uUnitPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString UnitPathFor(const QString &fileName, const QString &unitFile)
{
    if (fileName.isEmpty() || !QDir::isAbsolutePath(unitFile))
        return unitFile;
    return QDir::fromNativeSeparators(QFileInfo(fileName).absoluteDir().relativeFilePath(unitFile));
}

QStringList RebasedUseUnits(const QStringList &lines, const QString &oldFolder, const QString &newFolder,
                            const QString &libraryFolder)
{
    if (oldFolder.isEmpty() || newFolder.isEmpty() || QDir::cleanPath(oldFolder) == QDir::cleanPath(newFolder))
        return lines;
    // Matches a quoted literal without backslash, dollar sign or inner quotes, closed by the quote
    // that opened it. Capture 2 is the bare path, the only part replaced.
    static const QRegularExpression call(QStringLiteral("\\buse_unit\\s*\\(\\s*([\"'])([^\"'\\\\$]+)\\1\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QDir from(oldFolder);
    const QDir to(newFolder);
    const QDir library(libraryFolder);
    QStringList result = lines;
    for (QString &line : result) {
        if (!line.contains(QLatin1String("use_unit"), Qt::CaseInsensitive))
            continue;
        QString rewritten;
        qsizetype done = 0;
        QRegularExpressionMatchIterator it = call.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString unit = m.captured(2);
            if (QDir::isAbsolutePath(unit))
                continue;
            // For example, "../lib/u.php" used in /p/a means /p/lib/u.php; seen from /p/b/c it is
            // written "../../lib/u.php".
            const QString target = QDir::cleanPath(from.filePath(unit));
            if (!QFileInfo(target).isFile() || (!libraryFolder.isEmpty() && QFileInfo(library.filePath(unit)).isFile()))
                continue;
            // The variable done marks how far the line has been copied. A skipped match leaves it
            // alone, so its text goes along with the next piece or the tail.
            rewritten += line.mid(done, m.capturedStart(2) - done) +
                         QDir::fromNativeSeparators(to.relativeFilePath(target));
            done = m.capturedEnd(2);
        }
        if (done > 0)
            line = rewritten + line.mid(done);
    }
    return result;
}
