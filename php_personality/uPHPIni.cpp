#include "php_personality/uPHPIni.h"

#include "shell/services/uCommon.h"
#include "shell/services/uConfigurationOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

void refuseLineBreaks(const QString &what, const QString &value)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        throw EPHPIniError(QStringLiteral("The value of %1 holds a line break; php.ini is not written.").arg(what));
}

void replaceAll(QString &text, const QString &placeholder, const QString &value)
{
    text.replace(placeholder, value, Qt::CaseInsensitive);
}

QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

}  // namespace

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
    return values;
}

QString ExpandPHPIniTemplate(const QString &templateText, const TPHPIniValues &values)
{
    refuseLineBreaks(QStringLiteral("the installation folder"), values.InstallRoot);
    refuseLineBreaks(QStringLiteral("the user data folder"), values.UserDataDir);
    refuseLineBreaks(QStringLiteral("\"PHP Charset\"/\"OutputCharset\""), values.OutputCharset);
    refuseLineBreaks(QStringLiteral("\"Web Server\"/\"DebuggerPort\""), values.DebuggerPort);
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
    const QString text = ExpandPHPIniTemplate(QString::fromUtf8(source.readAll()), values);

    const QString target = PHPIniFile(values.UserDataDir, values.Xdebug);
    QDir().mkpath(QFileInfo(target).path());
    // Xdebug writes its profiles into a folder of the user's own.
    const QString outputDir = withoutTrailingSeparator(values.UserDataDir) + QStringLiteral("/xdebug");
    if (QDir().mkpath(outputDir))
        QFile::setPermissions(outputDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw EPHPIniError(QStringLiteral("Cannot write \"%1\".").arg(target));
    return target;
}
