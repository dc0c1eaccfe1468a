#include "dataexplorer/uUserDataFolder.h"

#include <QDir>
#include <QStandardPaths>

// The one place that decides the folder; it follows the shell's per-user
// data folder service.
QString DataExplorerUserDataDir()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                            .filePath(QStringLiteral("Maravel/Corvane/4.0"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/');
}
