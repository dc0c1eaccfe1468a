/*
 * Turns a php.ini template into the file PHP is run with. TPHPIniValues::FromOptions() gathers the
 * settings, ExpandPHPIniTemplate() puts them in place of the template's placeholders, and
 * WritePHPIniFile() drives the whole: expand the text, prepare the profiler's output folder, then
 * replace the file. Any step that cannot be done throws an EPHPIniError with a message for the
 * user, and since the file comes last, the former php.ini survives such a failure.
 */
#include "php_personality/uPHPIni.h"

#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "shell/commands/uApacheController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// PHP_EXTENSION_DIR: the folder Debian's PHP loads its extensions from.
#include <main/build-defs.h>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A php.ini directive ends with its line, so a break inside a value would turn the rest of it into
// a directive of its own.
void refuseLineBreaks(const QString &what, const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw EPHPIniError(QStringLiteral("The value of %1 holds a line break; php.ini is not written.").arg(what));
}

void replaceAll(QString &text, const QString &placeholder, const QString &value)
{
    text.replace(placeholder, value, Qt::CaseInsensitive);
}

// The length test keeps the root folder: "/srv/app//" becomes "/srv/app", while "/" stays "/"
// instead of becoming empty.
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

// Creates the profiles folder shared with the workers' group: a folder of
// this user's own (never one someone else made or a link), group-owned by
// the workers, mode 2770 (their files keep the group).
void prepareSharedFolder(const QString &folder, const QString &groupName)
{
    const QByteArray path = QFile::encodeName(folder);
    const QByteArray name = groupName.toLocal8Bit();
    // Looked up before anything is created, so an unknown group leaves no folder behind.
    const struct group *group = ::getgrnam(name.constData());
    if (!group)
        throw EPHPIniError(QStringLiteral("The web server's group \"%1\" does not exist; the profiler has no folder "
                                          "the server can write.")
                               .arg(groupName));
    // Copied at once because getgrnam() answers with storage that a later lookup may overwrite.
    const gid_t gid = group->gr_gid;
    // Makes the parents only; the last folder is left to mkdir(), which creates it closed to
    // others from the start. One that exists already is accepted here and examined below.
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw EPHPIniError(QStringLiteral("Cannot create the profiler's folder \"%1\".").arg(folder));
    // The checks and changes below go through this descriptor, so they all concern the same folder
    // even if the path is replaced meanwhile. O_NOFOLLOW makes the open fail when the last part is
    // a link.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        throw EPHPIniError(QStringLiteral("\"%1\" is not a folder of this user's own; the profiler does not "
                                          "write there.")
                               .arg(folder));
    }
    // The group is set first, so that access opens only once the folder belongs to the workers; -1
    // leaves the owner as it is. Without privileges the user has to be a member of that group, or
    // fchown() fails.
    const bool shared = ::fchown(fd, uid_t(-1), gid) == 0 && ::fchmod(fd, 02770) == 0;
    ::close(fd);
    if (!shared)
        throw EPHPIniError(QStringLiteral("Cannot give the profiler's folder \"%1\" to the web server's group.")
                               .arg(folder));
}

}  // namespace

// The order is also the order of the lines in php.ini: mysqlnd has to be loaded before mysqli and
// pdo_mysql, which build on it.
const QStringList &DatabaseExtensions()
{
    static const QStringList names = {
        QStringLiteral("mysqlnd"),   QStringLiteral("mysqli"),       QStringLiteral("pdo_mysql"),
        QStringLiteral("pgsql"),     QStringLiteral("pdo_pgsql"),    QStringLiteral("sqlite3"),
        QStringLiteral("pdo_sqlite"), QStringLiteral("interbase"),   QStringLiteral("pdo_firebird"),
        QStringLiteral("pdo_dblib"), QStringLiteral("odbc"),         QStringLiteral("pdo_odbc"),
        QStringLiteral("oci8"),      QStringLiteral("pdo_oci"),
    };
    return names;
}

// Names only extensions whose file exists, since PHP warns at startup about one it cannot load.
// With just mysqlnd.so and mysqli.so in the folder, the result is the two lines
// "extension=mysqlnd" and "extension=mysqli"; an empty folder name gives an empty text.
QString DatabaseExtensionLines(const QString &extensionDir)
{
    QStringList lines;
    if (!extensionDir.isEmpty())
        for (const QString &name : DatabaseExtensions())
            if (QFileInfo(QDir(extensionDir).filePath(name + QStringLiteral(".so"))).isFile())
                lines << QStringLiteral("extension=") + name;
    return lines.join(QLatin1Char('\n'));
}

QString SoapExtensionLine(const QString &extensionDir)
{
    const bool installed = !extensionDir.isEmpty() && QFileInfo(QDir(extensionDir).filePath(QStringLiteral("soap.so"))).isFile();
    return installed ? QStringLiteral("extension=soap") : QString();
}

namespace {

// Whether another user can pass through the folder and each folder above it.
bool searchableByOthers(const QString &folder)
{
    // Climbs until a folder fails or the root passes. A temporary folder below a home of mode 0700
    // fails at that home, however open it is itself; a path that cannot be read counts as closed.
    for (QDir dir(folder);; dir.cdUp()) {
        struct stat st {};
        if (::stat(QFile::encodeName(dir.absolutePath()).constData(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
            return false;
        if (dir.isRoot())
            return true;
    }
}

}  // namespace

// An empty result tells the callers to use the xdebug folder in the user's data instead. The user
// id in the name gives each user a separate folder, which prepareSharedFolder() needs because it
// refuses one owned by somebody else.
QString SharedProfilerFolder(const QString &workerGroup)
{
    if (workerGroup.isEmpty())
        return QString();
    // A private temporary folder (TMPDIR of a sandboxed run) is out of the
    // workers' reach: the system's own then.
    QString base = QDir::tempPath();
    if (!searchableByOthers(base) && searchableByOthers(QStringLiteral("/tmp")))
        base = QStringLiteral("/tmp");
    return base + QStringLiteral("/tessaly-profiles-") + QString::number(::geteuid());
}

// Each name serves three times: as the option's key, between percent signs as the placeholder, and
// as the directive written. A name changed here has to change in the template and the stored
// options too.
const QStringList &MbstringOptionNames()
{
    static const QStringList names = {
        QStringLiteral("mbstring.language"),           QStringLiteral("mbstring.internal_encoding"),
        QStringLiteral("mbstring.script_encoding"),    QStringLiteral("mbstring.http_input"),
        QStringLiteral("mbstring.http_output"),        QStringLiteral("mbstring.encoding_translation"),
        QStringLiteral("mbstring.detect_order"),       QStringLiteral("mbstring.substitute_character"),
        QStringLiteral("mbstring.func_overload"),      QStringLiteral("mbstring.strict_detection"),
    };
    return names;
}

// Leaves the Xdebug modes at their defaults; a caller who wants debugging or profiling sets them
// before writing the file.
TPHPIniValues TPHPIniValues::FromOptions()
{
    TPHPIniValues values;
    values.InstallRoot = GetInstallRoot();
    values.UserDataDir = GetUserDataDir();
    const QString charset = QStringLiteral("PHP Charset");
    values.OutputCharset = GetStringOption(charset, QStringLiteral("OutputCharset"));
    values.MbOptionsEnabled = GetBooleanOption(charset, QStringLiteral("mboptionsenabled"));
    for (const QString &name : MbstringOptionNames())
        values.Mbstring << qMakePair(name, GetStringOption(charset, name));
    values.DebuggerPort = GetStringOption(QStringLiteral("Web Server"), QStringLiteral("DebuggerPort"));
    // The server's workers write the profiles; as another user they get a
    // folder shared with their group.
    values.WorkerGroup = TApacheController::WorkerUser();
    values.XdebugOutputDir = SharedProfilerFolder(values.WorkerGroup);
    // Fixed when the program is compiled, from the PHP headers used for the build, and not asked
    // of the PHP that runs.
    values.ExtensionDir = QStringLiteral(PHP_EXTENSION_DIR);
    return values;
}

// All values are checked before the first replacement. The mbstring values are checked only when
// enabled, since otherwise they never reach the text.
QString ExpandPHPIniTemplate(const QString &templateText, const TPHPIniValues &values)
{
    refuseLineBreaks(QStringLiteral("the installation folder"), values.InstallRoot);
    refuseLineBreaks(QStringLiteral("the user data folder"), values.UserDataDir);
    refuseLineBreaks(QStringLiteral("\"PHP Charset\"/\"OutputCharset\""), values.OutputCharset);
    refuseLineBreaks(QStringLiteral("\"Web Server\"/\"DebuggerPort\""), values.DebuggerPort);
    refuseLineBreaks(QStringLiteral("the profiler's folder"), values.XdebugOutputDir);
    refuseLineBreaks(QStringLiteral("PHP's extension folder"), values.ExtensionDir);
    for (const auto &option : values.Mbstring)
        if (values.MbOptionsEnabled)
            refuseLineBreaks(QStringLiteral("\"PHP Charset\"/\"%1\"").arg(option.first), option.second);

    const QString root = withoutTrailingSeparator(values.InstallRoot);
    QString userPath = withoutTrailingSeparator(values.UserDataDir);
    userPath.replace(u'\\', u'/');

    QString text = templateText;
    replaceAll(text, QStringLiteral("%VornPATH%"), root + QLatin1Char('/'));
    replaceAll(text, QStringLiteral("%USERPATH%"), userPath);
    replaceAll(text, QStringLiteral("%CHARSET%"), values.OutputCharset);
    // Walks the known names rather than the given options, so no mbstring placeholder stays behind
    // when an option is missing. If a name is given twice, the last value wins.
    for (const QString &name : MbstringOptionNames()) {
        QString value;
        for (const auto &option : values.Mbstring)
            if (option.first == name)
                value = option.second;
        replaceAll(text, QLatin1Char('%') + name + QLatin1Char('%'),
                   values.MbOptionsEnabled ? name + QStringLiteral(" = ") + value : QString());
    }
    replaceAll(text, QStringLiteral("%EXTPATH%"), root + QStringLiteral("/php/ext"));
    replaceAll(text, QStringLiteral("%DEBUGGERPORT%"), values.DebuggerPort);
    // The fallback has to name the same folder WritePHPIniFile() creates, or Xdebug would be sent
    // to one that nobody made.
    replaceAll(text, QStringLiteral("%XDEBUGOUTPUTDIR%"),
               values.XdebugOutputDir.isEmpty() ? userPath + QStringLiteral("/xdebug")
                                                : withoutTrailingSeparator(values.XdebugOutputDir));
    replaceAll(text, QStringLiteral("%DBEXTENSIONS%"), DatabaseExtensionLines(values.ExtensionDir));
    replaceAll(text, QStringLiteral("%SOAPEXTENSION%"), SoapExtensionLine(values.ExtensionDir));

    // Debug and profile together give "xdebug.mode=debug,profile". With neither, both placeholders
    // become empty and Xdebug is not loaded at all.
    QStringList modes;
    if (values.Xdebug.Debug)
        modes << QStringLiteral("debug");
    if (values.Xdebug.Profile)
        modes << QStringLiteral("profile");
    replaceAll(text, QStringLiteral("%XDEBUGEXTENSION%"),
               modes.isEmpty() ? QString() : QStringLiteral("zend_extension=xdebug.so"));
    replaceAll(text, QStringLiteral("%xdebug.mode%"),
               modes.isEmpty() ? QString() : QStringLiteral("xdebug.mode=") + modes.join(u','));
    return text;
}

QString PHPIniTemplateFile(const QString &installRoot)
{
    return withoutTrailingSeparator(installRoot) + QStringLiteral("/php/php.ini.template");
}

// Runs with and without Xdebug have separate files, so writing one leaves the other untouched.
// Debugging and profiling share a file: the last one written counts.
QString PHPIniFile(const QString &userDataDir, const TXdebugModes &modes)
{
    const QString folder = withoutTrailingSeparator(userDataDir) + QStringLiteral("/php");
    return modes.Any() ? folder + QStringLiteral("/xdebug/php.ini") : folder + QStringLiteral("/php.ini");
}

QString WritePHPIniFile(const TPHPIniValues &values)
{
    const QString templateFile = PHPIniTemplateFile(values.InstallRoot);
    QFile source(templateFile);
    if (!QFileInfo(templateFile).isFile() || !source.open(QIODevice::ReadOnly))
        throw EPHPIniError(
            QStringLiteral("Cannot find \"%1\", you need this file in order to run PHP applications.").arg(templateFile));
    // Expanded before any folder is made, so a refused value leaves the disk as it was.
    const QString text = ExpandPHPIniTemplate(QString::fromUtf8(source.readAll()), values);

    const QString target = PHPIniFile(values.UserDataDir, values.Xdebug);
    QDir().mkpath(QFileInfo(target).path());
    // Xdebug writes its profiles into a folder of the user's own, or one
    // shared with the server's workers only.
    if (!values.XdebugOutputDir.isEmpty() && !values.WorkerGroup.isEmpty()) {
        prepareSharedFolder(withoutTrailingSeparator(values.XdebugOutputDir), values.WorkerGroup);
    } else {
        // Here the folder is for the owner alone. Unlike the shared case, a failure to create it
        // does not stop php.ini from being written.
        const QString outputDir = values.XdebugOutputDir.isEmpty()
                                      ? withoutTrailingSeparator(values.UserDataDir) + QStringLiteral("/xdebug")
                                      : withoutTrailingSeparator(values.XdebugOutputDir);
        if (QDir().mkpath(outputDir))
            QFile::setPermissions(outputDir,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // QSaveFile writes beside the target and replaces it only on commit, so PHP never reads a
    // half-written file and a failed write keeps the old one.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EPHPIniError(QStringLiteral("Cannot write \"%1\".").arg(target));
    return target;
}
