/*
 * Turns the server's template into the configuration of one user's local web server.
 * WriteApacheConfigFile reads the template, has FillApacheTemplate check the values and replace
 * the placeholders, and only then touches the user's server folder. It copies the installation's
 * configuration files there and writes the generated httpd.conf last. Failures found on the way
 * are raised as ESilentException, so a normal return means that the configuration was written.
 */
#include "shell/hub/uApacheConfig.h"

#include "platform/Paths.h"
#include "services/uCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Refuses a path holding a double quote, a backslash or any character below 32, which includes
// tabs and line breaks. Blanks and non-ASCII letters pass. The text in what only names the kind of
// path in the message.
void checkPath(const QString &what, const QString &path)
{
    for (QChar c : path)
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r') || c.unicode() < 32)
            throw ESilentException(
                QStringLiteral("The local server cannot use the %1 \"%2\": its name holds a character "
                               "that its configuration cannot take")
                    .arg(what, path));
}

QString replaceAll(QString text, const QString &placeholder, const QString &value)
{
    return text.replace(placeholder, value, Qt::CaseInsensitive);
}

}  // namespace

QString FillApacheTemplate(const QString &templateText, const TApacheConfigValues &values)
{
    bool ok = false;
    // Surrounding blanks are tolerated: " 8080 " is accepted as 8080, while an empty text, "0" and
    // "65536" are refused. The parsed number, not the given text, goes into the configuration.
    const int port = values.Port.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw ESilentException(
            QStringLiteral("The local server's port \"%1\" is not a number from 1 to 65535").arg(values.Port));

    const QString serverFolder = ApacheServerFolder(values.UserDataDir);
    const QString documentRoot = IncludeTrailingPathDelimiter(values.DocumentRoot);
    // The folder name is appended without a separator, so UserDataDir has to end in "/". A
    // PHPIniDir that is given is used as it stands.
    const QString phpIniDir =
        values.PHPIniDir.isEmpty() ? values.UserDataDir + QStringLiteral("php") : values.PHPIniDir;
    const QString serverRoot = values.InstallRoot + QStringLiteral("/apache");
    // serverRoot needs no check of its own, being the checked installation folder plus fixed text.
    checkPath(QStringLiteral("installation folder"), values.InstallRoot);
    checkPath(QStringLiteral("folder"), serverFolder);
    checkPath(QStringLiteral("folder"), documentRoot);
    checkPath(QStringLiteral("folder"), phpIniDir);

    QString text = templateText;
    text = replaceAll(text, QStringLiteral("%Vorn_DIR%"), values.InstallRoot);
    text = replaceAll(text, QStringLiteral("%LOG_FOLDER%"), serverFolder + QStringLiteral("logs/"));
    text = replaceAll(text, QStringLiteral("%SERVER_ROOT%"), serverRoot);
    text = replaceAll(text, QStringLiteral("%DOCUMENTROOT%"), documentRoot);
    text = replaceAll(text, QStringLiteral("%PORT%"), QString::number(port));
    text = replaceAll(text, QStringLiteral("%PHP_INI_DIR%"), phpIniDir);
    text = replaceAll(text, QStringLiteral("%PHP_MODULE%"), QString::fromLatin1(ApachePHPModule));
    return text;
}

QString WriteApacheConfigFile(const TApacheConfigValues &values)
{
    const QString confSource = values.InstallRoot + QStringLiteral("/apache/conf/");
    const QString templateName = confSource + QStringLiteral("httpd.template.conf");
    QFile templateFile(templateName);
    if (!templateFile.open(QIODevice::ReadOnly))
        throw ESilentException(QStringLiteral("Cannot open file \"%1\". %2").arg(templateName, templateFile.errorString()));
    const QString templateText = QString::fromUtf8(templateFile.readAll());
    templateFile.close();

    const QString serverFolder = ApacheServerFolder(values.UserDataDir);
    // Fill first: a refused value leaves the server folder as it was.
    const QString text = FillApacheTemplate(templateText, values);

    QDir dir;
    // mkpath also succeeds for folders that already exist, so the function can be run again over
    // an earlier configuration.
    if (!dir.mkpath(serverFolder + QStringLiteral("conf")) || !dir.mkpath(serverFolder + QStringLiteral("logs")))
        throw ESilentException(QStringLiteral("Cannot create the folder \"%1\"").arg(serverFolder));
    // Takes the plain files of the folder, hidden ones and the template itself included, but no
    // subfolders.
    const QFileInfoList files = QDir(confSource).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        const QString target = serverFolder + QStringLiteral("conf/") + file.fileName();
        // QFile::copy does not overwrite, so a copy from an earlier run has to go first. The
        // result of the removal is not looked at: a missing target is normal, and one that could
        // not be removed makes the copy fail.
        QFile::remove(target);
        if (!QFile::copy(file.absoluteFilePath(), target))
            throw ESilentException(QStringLiteral("Cannot create file \"%1\"").arg(target));
    }

    // Written after the copying, so that an httpd.conf among the installation's files cannot
    // replace the generated one. QSaveFile puts the new text in place only at commit, so a failed
    // write does not leave a half-written file.
    const QString configName = serverFolder + QStringLiteral("conf/httpd.conf");
    QSaveFile config(configName);
    if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0 || !config.commit())
        throw ESilentException(QStringLiteral("Cannot create file \"%1\". %2").arg(configName, config.errorString()));
    return serverFolder;
}

// Adds no separator before the name: "/data/" gives "/data/apache/", but "/data" would give
// "/dataapache/".
QString ApacheServerFolder(const QString &userDataDir)
{
    return IncludeTrailingPathDelimiter(userDataDir + QStringLiteral("apache"));
}
