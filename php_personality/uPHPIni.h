#pragma once
// The php.ini the IDE writes for PHP: the template below the installation
// root ("php/php.ini.template") with its placeholders filled from the
// options, written into the user data folder.
//
// Placeholders (replaced wherever they stand, letter case ignored, in this
// order): %VornPATH% (the installation root with a trailing "/"),
// %USERPATH% (the user data folder without one), %CHARSET%, the ten
// mbstring ones ("%mbstring.language%" becomes "mbstring.language = " and
// the option; all ten become nothing while the mbstring options are off),
// %EXTPATH%, %DEBUGGERPORT%, and the two Xdebug ones, %XDEBUGEXTENSION%
// and %xdebug.mode%, which load Xdebug with the modes asked for, and only
// when one is; %XDEBUGOUTPUTDIR%, the folder Xdebug writes profiles into;
// %DBEXTENSIONS%, one "extension=" line for each database extension of
// PHP's extension folder (DatabaseExtensions(), in that order);
// %SOAPEXTENSION%, the line that loads PHP's soap extension when it is
// installed (the library's SOAP service answers through it).
//
// A value from the options that holds a line break is refused: it would
// add directives of its own to the file.

#include <QList>
#include <QPair>
#include <QString>

#include <stdexcept>

class EPHPIniError : public std::runtime_error
{
public:
    explicit EPHPIniError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

// The Xdebug modes a php.ini is written for.
struct TXdebugModes
{
    bool Debug = false;
    bool Profile = false;
    // The port the debugger listens on (Debug); empty: "Web Server"/
    // "DebuggerPort". A debugger set to port 0 listens on a port the system
    // chooses, and only that port is the one PHP must connect to.
    QString DebuggerPort;
    bool Any() const { return Debug || Profile; }
};

struct TPHPIniValues
{
    QString InstallRoot;  // without a trailing separator
    QString UserDataDir;  // with a trailing separator
    QString OutputCharset;
    bool MbOptionsEnabled = false;
    // The ten mbstring options, name and value, in the placeholders' order.
    QList<QPair<QString, QString>> Mbstring;
    QString DebuggerPort;
    TXdebugModes Xdebug;
    // Where Xdebug writes profiles. Empty: the user's own folder
    // (%USERPATH%/xdebug, mode 0700). A server whose workers run as another
    // user is given a folder they can write: owned by this user, shared
    // with the workers' group (WorkerGroup) and closed to everyone else.
    QString XdebugOutputDir;
    QString WorkerGroup;
    // PHP's extension folder; the database extensions installed there are
    // loaded.
    QString ExtensionDir;

    // The values the options store holds now, with the installation root
    // and the user data folder.
    static TPHPIniValues FromOptions();
};

// The mbstring option names in the order their placeholders are replaced.
const QStringList &MbstringOptionNames();

// The database extensions of the data explorer's drivers, in loading order
// (a driver's base before the extensions that need it): MySQL, PostgreSQL,
// SQLite, Firebird, SQL Server, ODBC and Oracle.
const QStringList &DatabaseExtensions();
// The "extension=" lines of the database extensions that lie in the folder.
QString DatabaseExtensionLines(const QString &extensionDir);
// "extension=soap" when the folder holds PHP's soap extension, else nothing.
QString SoapExtensionLine(const QString &extensionDir);
// The profiles folder of a server whose workers run as another user: below
// the temporary folder (the workers cannot reach into this user's home), or
// below "/tmp" when the workers cannot pass through the temporary folder;
// empty when the workers are this user.
QString SharedProfilerFolder(const QString &workerGroup);

// The template text with every placeholder replaced. Raises EPHPIniError
// for a value holding a line break.
QString ExpandPHPIniTemplate(const QString &templateText, const TPHPIniValues &values);

// The template's path: the installation root + "/php/php.ini.template".
QString PHPIniTemplateFile(const QString &installRoot);
// Where the php.ini goes: the user data folder + "php/php.ini"; a php.ini
// that loads Xdebug goes to "php/xdebug/php.ini" beside it, so that the
// embedded engine's own never does.
QString PHPIniFile(const QString &userDataDir, const TXdebugModes &modes);

// Loads the template, fills it and writes the php.ini (replacing the file
// in one step); creates the folders, and Xdebug's output folder
// (%USERPATH%/xdebug, the user's own, or XdebugOutputDir shared with the
// workers' group; a shared folder that exists but is not a folder of this
// user's own is refused). Returns the written file. Raises
// EPHPIniError when the template is missing ("Cannot find "%s", you need
// this file in order to run PHP applications."), a value is refused or the
// file cannot be written.
QString WritePHPIniFile(const TPHPIniValues &values);
