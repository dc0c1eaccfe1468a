#pragma once
// The local web server's configuration: the template
// "apache/conf/httpd.template.conf" below the installation root, with its
// placeholders (any letter case) filled in, written to the user's server
// folder "<user data folder>apache/conf/httpd.conf" beside the logs folder.
//
//   %Vorn_DIR%      the installation root
//   %LOG_FOLDER%    the user's server folder followed by "/logs/"
//   %SERVER_ROOT%   the installation root followed by "/apache"
//   %DOCUMENTROOT%  the folder served (with its trailing "/")
//   %PORT%          the port, 1 to 65535
//   %PHP_INI_DIR%   the user data folder followed by "php"
//   %PHP_MODULE%    the server's PHP module
//
// The template writes every path in double quotes; a path that holds a
// double quote, a backslash or a line break cannot be written safely and is
// refused, as is a port out of range.

#include <QString>

struct TApacheConfigValues
{
    QString InstallRoot;   // without a trailing "/"
    QString UserDataDir;   // with a trailing "/"
    QString DocumentRoot;  // the folder to serve
    QString Port;
    // The folder of the php.ini the server's PHP reads; empty: the IDE's
    // php.ini without the debugger ("<user data>/php").
    QString PHPIniDir;
};

// The PHP module of Debian's apache2.
inline constexpr const char *ApachePHPModule = "/usr/lib/apache2/modules/libphp8.2.so";

// Fills the template's text (placeholders replaced without regard to case).
// Raises ESilentException for a bad port or a path that cannot be written.
QString FillApacheTemplate(const QString &templateText, const TApacheConfigValues &values);

// Reads the template, creates the server's "conf" and "logs" folders,
// copies the files of the installation's "apache/conf" folder into "conf",
// writes "conf/httpd.conf" and returns the server folder (with a trailing
// "/"). Raises ESilentException when a file cannot be read or written.
QString WriteApacheConfigFile(const TApacheConfigValues &values);

// The server folder of a user data folder (given with its trailing "/"):
// "<user data folder>apache/".
QString ApacheServerFolder(const QString &userDataDir);
