/*
 * Finds a type name or an icon for a file from the MIME type its extension matches, without
 * reading content to decide the type. The icon lookup falls back in steps: the file's own picture,
 * the theme's icons, then Qt's provider.
 */
#include "services/uGetSystemIcon.h"

#include "platform/Paths.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

QMimeType mimeTypeOf(const QString &fileName)
{
    static const QMimeDatabase db;
    return db.mimeTypeForFile(FromStoredPath(fileName), QMimeDatabase::MatchExtension);
}

}  // namespace

QString GetFileTypeName(const QString &FileName)
{
    const QMimeType mime = mimeTypeOf(FileName);
    // The default type, application/octet-stream, means that no extension matched, so its comment
    // must not pass for a real kind.
    if (!mime.isValid() || mime.isDefault())
        return QString();
    return mime.comment().left(80);
}

QIcon GetAssociatedIcon(const QString &FileName)
{
    const QString name = FromStoredPath(FileName);
    const QFileInfo info(name);
    if (info.suffix().compare(QLatin1String("ico"), Qt::CaseInsensitive) == 0 && info.isFile()) {
        QIcon own(name);
        if (!own.isNull())
            return own;
    }
    const QMimeType mime = mimeTypeOf(name);
    if (mime.isValid() && !mime.isDefault()) {
        QIcon themed = QIcon::fromTheme(mime.iconName());
        // Themes often lack the specific icon, so the broader generic name is tried next.
        if (themed.isNull())
            themed = QIcon::fromTheme(mime.genericIconName());
        if (!themed.isNull())
            return themed;
    }
    static const QFileIconProvider provider;
    if (info.isFile() && info.isExecutable())
        return provider.icon(info);
    return provider.icon(QAbstractFileIconProvider::File);
}
