#pragma once
// The proxy generator's one job: read the connection INI file named by the
// first argument, connect to the Tierlink server it describes, and write the
// PHP or JavaScript client proxy into the file it names.
//
// Failures are reported as EBrenvikError with the exit status of the
// program (see ExitStatus); nothing is ever shown in a window, and the
// password of the INI file is never written to the output, to standard
// error or to any other file.

#include "Brenvik/uTierlinkConnection.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

class QTextStream;

// The program's exit statuses.
namespace ExitStatus {
constexpr int Success = 0;
constexpr int Failure = 1;           // an unexpected error
constexpr int NoArgument = 2;        // no INI file named
constexpr int BadIniFile = 3;        // the INI file is missing or unreadable
constexpr int UnknownLanguage = 4;   // a language other than php and javascript
constexpr int NoConnection = 5;      // the server cannot be reached, bad connection settings
constexpr int LoginRefused = 6;      // the server refused the user name and password
constexpr int BadMetadata = 7;       // the server's class metadata cannot be read
constexpr int OutputFailed = 8;      // the proxy file cannot be written
}  // namespace ExitStatus

class EBrenvikError : public std::runtime_error
{
public:
    EBrenvikError(int exitStatus, const QString &message);
    int ExitStatus() const { return FExitStatus; }
    QString Message() const { return FMessage; }

private:
    int FExitStatus;
    QString FMessage;
};

class TMainModule
{
public:
    // The connection starts with its design-time parameters.
    TMainModule();

    // Does the whole job for the program's arguments (without the program
    // name; only the first is used). Raises EBrenvikError.
    void DataModuleCreate(const QStringList &arguments);

    // Runs the job and reports a failure on `errors` as one line
    // "Brenvik: <message>"; returns the exit status. "--help", "-h" and
    // "-?" print the usage on `output` (when given) and do nothing else.
    int Run(const QStringList &arguments, QTextStream &errors, QTextStream *output = nullptr);
    // The usage text.
    static QString Usage();

    TTierlinkConnection connection;
};
