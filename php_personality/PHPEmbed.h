#pragma once
// A small layer of our own over the PHP embedding library (libphp8.2-embed):
// the engine (TPHPEngine) and the script runner (TpsvPHP) that the PHP
// personality owns.
//
// The library holds one interpreter per process and is not thread-safe, so
// one engine serves the whole process from one thread of its own (the
// engine thread), started with the first engine start and stopped when the
// application ends. Callers on the main thread wait for a run with the
// event loop running, so a slow script never stops the window.
//
// Every run is one PHP request: the globals it creates are gone after it;
// its output and its errors are collected for it alone; a fatal error or
// exit() ends that run only.
//
// The script runner keeps a collection of named variables: each is handed
// to the script (in $_SERVER), and after the run each takes the value of the
// script's global of the same name, when the script left one. So a caller
// registers inputs with values and outputs by name alone. The collection is
// kept from run to run; a caller that needs a clean set empties it first.
//
// The engine reads only the php.ini folder it is given (no scan of the
// system's additional .ini folder, which would load Xdebug and other
// extensions into the IDE); errors never go into the output.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <stdexcept>

enum TPHPErrorType {
    etError,
    etWarning,
    etParse,
    etNotice,
    etCoreError,
    etCoreWarning,
    etCompileError,
    etCompileWarning,
    etUserError,
    etUserWarning,
    etUserNotice,
    etUnknown,
};

// One error the engine reported during a run, in the engine's 8-bit text.
struct TPHPScriptError
{
    TPHPErrorType Type = etUnknown;
    QByteArray Text;
    QByteArray FileName;
    int Line = 0;
};

// A variable handed to a script; the script sees it in $_SERVER.
struct TPHPVariable
{
    QByteArray Name;
    QByteArray Value;
};

struct TPHPRunResult
{
    QByteArray Output;
    // The globals the script left under the names of the run's variables
    // (scalars as text, booleans as "1" and "0"; null, arrays and objects
    // read as empty text).
    QList<TPHPVariable> Globals;
    QList<TPHPScriptError> Errors;
    int ExitStatus = 0;
    // The run started (false when the request could not start).
    bool Started = false;
};

// The version of the embedded PHP engine ("8.2.7").
QString PHPEngineVersion();

class EPHPEngineError : public std::runtime_error
{
public:
    explicit EPHPEngineError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
};

class TPHPEngine : public QObject
{
    Q_OBJECT
public:
    using TScriptErrorEvent = std::function<void(TPHPEngine *sender, const QByteArray &text, TPHPErrorType type,
                                                 const QByteArray &fileName, int line)>;

    explicit TPHPEngine(QObject *owner = nullptr);
    ~TPHPEngine() override;

    // Where the engine library would be loaded from. The library is linked
    // into the program here, so the folder is kept but not read.
    QString DLLFolder;
    // The folder holding the php.ini the engine reads.
    QString IniPath;
    bool ReportDLLError = false;
    TScriptErrorEvent OnScriptError;

    // Starts the process's engine with IniPath (once per process: a later
    // start, also by another TPHPEngine, keeps the running engine). Raises
    // EPHPEngineError when the engine cannot start.
    void StartupEngine();
    bool EngineActive() const;
    // The php.ini file the running engine read ("" when none).
    static QString LoadedIniFile();

    // Runs a script as one request and reports its errors through
    // OnScriptError (in order) after the run. Starts the engine first when
    // needed. With a time limit (milliseconds, 0 for none) a script still
    // running after it ends with the engine's time-out error at its next
    // statement.
    TPHPRunResult RunFile(const QString &fileName, const QList<TPHPVariable> &variables, int timeLimitMs = 0);
};

class TpsvPHP : public QObject
{
    Q_OBJECT
public:
    explicit TpsvPHP(QObject *owner = nullptr);

    TPHPEngine *Engine = nullptr;
    // The variables of the runs (see above).
    QList<TPHPVariable> Variables;
    // Sets the variable of that name (added when new).
    void SetVariable(const QByteArray &name, const QByteArray &value);
    // The value of a variable ("" when there is none of that name).
    QByteArray VariableValue(const QByteArray &name) const;

    // Runs the script and returns what it printed; afterwards each variable
    // holds the script's global of its name, when it left one.
    QByteArray RunFile(const QString &fileName, int timeLimitMs = 0);
    // The result of the last run.
    const TPHPRunResult &LastResult() const { return FLastResult; }

private:
    TPHPRunResult FLastResult;
};
