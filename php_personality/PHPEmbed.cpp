#include "php_personality/PHPEmbed.h"

#include "platform/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

#include <pthread.h>

// The engine's C headers.
#include <sapi/embed/php_embed.h>
#include <Zend/zend_exceptions.h>
#include <Zend/zend_execute.h>
#include <Zend/zend_stream.h>
#include <main/php_variables.h>

// Exported by the engine, declared in none of its headers.
extern "C" char *php_ini_opened_path;

QString PHPEngineVersion()
{
    return QStringLiteral(PHP_VERSION);
}

namespace {

// ---- The engine thread ------------------------------------------------------------

struct TJob
{
    std::function<void()> Work;
    // Called on the engine thread once the work is done, before Done is
    // set (so its waiter is still there to be told).
    std::function<void()> Finished;
    std::atomic_bool Done{false};
};

// The engine's own thread, a POSIX thread rather than a QThread: stopping
// it waits until the thread has ended for good, after the libraries the
// engine used (OpenSSL, ...) have released what they keep for the thread.
// A QThread's wait returns before that, and the process's exit then tore
// those libraries down while the thread was still releasing (a double free
// as the IDE quit).
class TEngineThread
{
public:
    TEngineThread() = default;
    TEngineThread(const TEngineThread &) = delete;
    TEngineThread &operator=(const TEngineThread &) = delete;

    bool Start()
    {
        pthread_attr_t attributes;
        pthread_attr_init(&attributes);
        // Room for the engine's own recursion (deeply nested arrays, regular
        // expressions).
        pthread_attr_setstacksize(&attributes, 32 * 1024 * 1024);
        FStarted = pthread_create(&FThread, &attributes, &TEngineThread::Entry, this) == 0;
        pthread_attr_destroy(&attributes);
        if (FStarted)
            pthread_setname_np(FThread, "PHP engine");
        return FStarted;
    }

    void Post(const std::shared_ptr<TJob> &job)
    {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FQueue.push_back(job);
        }
        FWake.notify_one();
    }

    // Runs lastJob after what is queued, then waits until the thread has
    // ended.
    void Stop(const std::shared_ptr<TJob> &lastJob)
    {
        {
            std::lock_guard<std::mutex> guard(FLock);
            FQueue.push_back(lastJob);
            FStopping = true;
        }
        FWake.notify_one();
        if (FStarted)
            pthread_join(FThread, nullptr);
        FStarted = false;
    }

private:
    static void *Entry(void *self)
    {
        static_cast<TEngineThread *>(self)->Run();
        return nullptr;
    }

    void Run()
    {
        for (;;) {
            std::shared_ptr<TJob> job;
            bool last = false;
            {
                std::unique_lock<std::mutex> guard(FLock);
                FWake.wait(guard, [this] { return !FQueue.empty(); });
                job = FQueue.front();
                FQueue.pop_front();
                last = FStopping && FQueue.empty();
            }
            job->Work();
            if (job->Finished)
                job->Finished();
            job->Done = true;
            if (last)
                return;
        }
    }

    pthread_t FThread{};
    bool FStarted = false;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::shared_ptr<TJob>> FQueue;
    bool FStopping = false;
};

TEngineThread *GThread = nullptr;
std::atomic_bool GActive{false};
QString GLoadedIni;
QMutex GStartLock;

// Set when the running script is to stop at its next statement.
std::atomic_bool GInterruptRequested{false};
void (*GOriginalInterrupt)(zend_execute_data *) = nullptr;

// Asks the running script to stop at its next statement with the engine's
// time-out error; a script blocked inside one call (a sleep, a socket
// read) stops once that call returns. The engine's own time-out flag is
// left alone: a profiling signal arriving while it is set makes the engine
// end the whole process, and the IDE must outlive any script.
void InterruptRun()
{
    GInterruptRequested = true;
    zend_atomic_bool_store_ex(&EG(vm_interrupt), true);
}

// The engine's check at its next statement (engine thread).
void EngineInterrupt(zend_execute_data *execute)
{
    if (GInterruptRequested.exchange(false)) {
        const zend_long seconds = EG(timeout_seconds);
        zend_error_noreturn(E_ERROR, "Maximum execution time of " ZEND_LONG_FMT " second%s exceeded", seconds,
                            seconds == 1 ? "" : "s");
    }
    if (GOriginalInterrupt)
        GOriginalInterrupt(execute);
}

// Runs work on the engine thread and returns when it is done. The main
// thread keeps its event loop running meanwhile (unless told not to);
// other threads block. With a time limit the run is interrupted once that
// much time has passed.
// The main thread's loop is a nested wait (platform/Waiting.h): inside an
// event's delivery (a value set in the object inspector renders its
// component here) it holds the user's keys and clicks until the run is
// over, and what frees or rebuilds is put off until then, so no command of
// the user's (a click on the form, closing the page) runs in the middle of
// the caller.
void RunOnEngine(std::function<void()> work, bool processEvents, int timeLimitMs = 0)
{
    auto job = std::make_shared<TJob>();
    job->Work = std::move(work);
    const bool mainThread = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    const auto done = [&job] { return job->Done.load(); };
    if (processEvents && mainThread) {
        const TNestedWaitScope scope;
        const TInputHold hold(scope.Nested());
        // The loop ends the moment the run does (a design-time render waits
        // here for every component), not at the next look of a poll.
        QEventLoop loop;
        job->Finished = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, [] { InterruptRun(); });
        if (timeLimitMs > 0)
            limit.start(timeLimitMs);
        GThread->Post(job);
        if (!job->Done)
            loop.exec(hold.Flags());
        // An application that is ending leaves the loop early.
        WaitUntil(done, -1);
        return;
    }
    GThread->Post(job);
    QElapsedTimer clock;
    clock.start();
    bool interrupted = false;
    while (!job->Done) {
        if (timeLimitMs > 0 && !interrupted && clock.elapsed() > timeLimitMs) {
            InterruptRun();
            interrupted = true;
        }
        QThread::usleep(200);
    }
}

// ---- What the engine calls (engine thread only) ------------------------------------

TPHPRunResult *GCurrent = nullptr;
const QList<TPHPVariable> *GVariables = nullptr;
void (*GOriginalErrorCb)(int, zend_string *, const uint32_t, zend_string *) = nullptr;
QStringList GStartupMessages;

// The embedding library's own settings, and ours: errors are collected per
// run and never printed into the output or a log.
char GIniEntries[] =
    "html_errors=0\n"
    "display_errors=0\n"
    "display_startup_errors=0\n"
    "log_errors=0\n"
    "register_argc_argv=1\n"
    "implicit_flush=1\n"
    "output_buffering=0\n"
    "max_execution_time=0\n"
    "max_input_time=-1\n"
    // A script's own set_time_limit() ends the script, never the process:
    // without a hard time-out the engine arms no second timer that would.
    "hard_timeout=0\n";
QByteArray GIniFolder;

size_t EngineWrite(const char *text, size_t length)
{
    if (GCurrent)
        GCurrent->Output.append(text, qsizetype(length));
    return length;
}

void EngineFlush(void *)
{
}

void EngineLogMessage(const char *message, int)
{
    GStartupMessages << QString::fromLocal8Bit(message);
}

void EngineServerVariables(zval *trackVars)
{
    php_import_environment_variables(trackVars);
    if (!GVariables)
        return;
    for (const TPHPVariable &v : *GVariables)
        php_register_variable_safe(v.Name.constData(), v.Value.constData(), size_t(v.Value.size()), trackVars);
}

TPHPErrorType ErrorType(int type)
{
    switch (type) {
    case E_ERROR:
    case E_RECOVERABLE_ERROR:
        return etError;
    case E_WARNING:
        return etWarning;
    case E_PARSE:
        return etParse;
    case E_NOTICE:
        return etNotice;
    case E_CORE_ERROR:
        return etCoreError;
    case E_CORE_WARNING:
        return etCoreWarning;
    case E_COMPILE_ERROR:
        return etCompileError;
    case E_COMPILE_WARNING:
        return etCompileWarning;
    case E_USER_ERROR:
        return etUserError;
    case E_USER_WARNING:
        return etUserWarning;
    case E_USER_NOTICE:
        return etUserNotice;
    default:
        return etUnknown;
    }
}

void EngineError(int type, zend_string *fileName, const uint32_t line, zend_string *message)
{
    const int kind = type & E_ALL;
    const bool fatal = kind & (E_ERROR | E_CORE_ERROR | E_COMPILE_ERROR | E_USER_ERROR | E_PARSE);
    // An error silenced by "@" or by error_reporting is no error of the run.
    if (GCurrent && (fatal || (EG(error_reporting) & kind))) {
        TPHPScriptError error;
        error.Type = ErrorType(kind);
        error.Text = message ? QByteArray(ZSTR_VAL(message), qsizetype(ZSTR_LEN(message))) : QByteArray();
        error.FileName = fileName ? QByteArray(ZSTR_VAL(fileName), qsizetype(ZSTR_LEN(fileName))) : QByteArray();
        error.Line = int(line);
        GCurrent->Errors << error;
    }
    // The engine's own handling ends the run on fatal errors.
    GOriginalErrorCb(type, fileName, line, message);
}

bool StartEngine(QString &failure)
{
#ifdef SIGPIPE
    // Sockets a script opens must not end the IDE when the peer goes.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    zend_signal_startup();
    sapi_startup(&php_embed_module);
    php_embed_module.ini_entries = GIniEntries;
    php_embed_module.php_ini_path_override = GIniFolder.data();
    php_embed_module.php_ini_ignore_cwd = 1;
    php_embed_module.ub_write = EngineWrite;
    php_embed_module.flush = EngineFlush;
    php_embed_module.log_message = EngineLogMessage;
    php_embed_module.register_server_variables = EngineServerVariables;
    if (php_embed_module.startup(&php_embed_module) == FAILURE) {
        failure = GStartupMessages.join(u'\n');
        return false;
    }
    GOriginalErrorCb = zend_error_cb;
    zend_error_cb = EngineError;
    GOriginalInterrupt = zend_interrupt_function;
    zend_interrupt_function = EngineInterrupt;
    const char *ini = php_ini_opened_path;
    GLoadedIni = ini ? QString::fromLocal8Bit(ini) : QString();
    return true;
}

// The globals of the finished script under the names of the variables; a
// fatal error or exit() leaves the symbol table to the request's end.
void ReadGlobals(const QList<TPHPVariable> &variables, TPHPRunResult &result)
{
    zend_try
    {
        for (const TPHPVariable &v : variables) {
            zval *value = zend_hash_str_find(&EG(symbol_table), v.Name.constData(), size_t(v.Name.size()));
            if (!value)
                continue;
            if (Z_TYPE_P(value) == IS_INDIRECT)
                value = Z_INDIRECT_P(value);
            ZVAL_DEREF(value);
            QByteArray text;
            switch (Z_TYPE_P(value)) {
            case IS_UNDEF:
                continue;
            case IS_FALSE:
                text = "0";
                break;
            case IS_NULL:
            case IS_ARRAY:
            case IS_OBJECT:
            case IS_RESOURCE:
                break;
            default: {
                zend_string *s = zval_get_string(value);
                text = QByteArray(ZSTR_VAL(s), qsizetype(ZSTR_LEN(s)));
                zend_string_release(s);
            }
            }
            result.Globals << TPHPVariable{v.Name, text};
        }
    }
    zend_end_try();
}

void RunScript(const QByteArray &path, const QList<TPHPVariable> &variables, TPHPRunResult &result,
               int timeLimitMs)
{
    GCurrent = &result;
    GVariables = &variables;
    // The process's working folder is never changed.
    SG(options) |= SAPI_OPTION_NO_CHDIR;
    SG(request_info).argc = 0;
    SG(request_info).argv = nullptr;
    zend_try
    {
        if (php_request_startup() == SUCCESS) {
            result.Started = true;
            // The status of the run before does not carry over.
            EG(exit_status) = 0;
            // What the time-out message names.
            EG(timeout_seconds) = timeLimitMs > 0 ? qMax(1, (timeLimitMs + 999) / 1000) : 0;
            zend_atomic_bool_store_ex(&EG(timed_out), false);
            GInterruptRequested = false;
            SG(headers_sent) = 1;
            SG(request_info).no_headers = 1;
            zend_file_handle handle;
            zend_stream_init_filename(&handle, path.constData());
            php_execute_script(&handle);
            zend_destroy_file_handle(&handle);
        }
    }
    zend_end_try();
    if (result.Started)
        ReadGlobals(variables, result);
    result.ExitStatus = EG(exit_status);
    php_request_shutdown(nullptr);
    // Nothing of the run's time-out is left set between runs.
    zend_atomic_bool_store_ex(&EG(timed_out), false);
    GInterruptRequested = false;
    GCurrent = nullptr;
    GVariables = nullptr;
}

void StopEngineAtExit()
{
    if (!GThread)
        return;
    auto job = std::make_shared<TJob>();
    job->Work = [] {
        if (GActive) {
            php_module_shutdown();
            sapi_shutdown();
        }
        GActive = false;
    };
    GThread->Stop(job);
    delete GThread;
    GThread = nullptr;
}

}  // namespace

// ---- TPHPEngine ------------------------------------------------------------

TPHPEngine::TPHPEngine(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("phpengine"));
}

TPHPEngine::~TPHPEngine() = default;

bool TPHPEngine::EngineActive() const
{
    return GActive;
}

QString TPHPEngine::LoadedIniFile()
{
    return GLoadedIni;
}

void TPHPEngine::StartupEngine()
{
    QMutexLocker locker(&GStartLock);
    if (GActive)
        return;
    if (!GThread) {
        auto thread = std::make_unique<TEngineThread>();
        if (!thread->Start())
            throw EPHPEngineError(QStringLiteral("Cannot start the PHP engine: no thread for it"));
        GThread = thread.release();
        if (QCoreApplication::instance())
            qAddPostRoutine(StopEngineAtExit);
    }
    GIniFolder = QFile::encodeName(QDir::cleanPath(IniPath));
    // Only the IDE's php.ini: the system's additional .ini folder is not
    // scanned while the engine starts (the variable is read only then). The
    // main thread waits without running events meanwhile, so no program it
    // starts sees the change.
    const QByteArray scanDir = qgetenv("PHP_INI_SCAN_DIR");
    const bool hadScanDir = qEnvironmentVariableIsSet("PHP_INI_SCAN_DIR");
    qputenv("PHP_INI_SCAN_DIR", QByteArray());
    QString failure;
    bool started = false;
    RunOnEngine([&] { started = StartEngine(failure); }, false);
    if (hadScanDir)
        qputenv("PHP_INI_SCAN_DIR", scanDir);
    else
        qunsetenv("PHP_INI_SCAN_DIR");
    if (!started)
        throw EPHPEngineError(QStringLiteral("Cannot start the PHP engine") +
                              (failure.isEmpty() ? QString() : QStringLiteral(": ") + failure));
    GActive = true;
}

TPHPRunResult TPHPEngine::RunFile(const QString &fileName, const QList<TPHPVariable> &variables, int timeLimitMs)
{
    if (!GActive)
        StartupEngine();
    TPHPRunResult result;
    const QByteArray path = QFile::encodeName(fileName);
    // The run reads its own copy: the caller's list may change while the
    // event loop runs during the wait.
    const QList<TPHPVariable> copy = variables;
    RunOnEngine([&] { RunScript(path, copy, result, timeLimitMs); }, true, timeLimitMs);
    if (OnScriptError)
        for (const TPHPScriptError &error : std::as_const(result.Errors))
            OnScriptError(this, error.Text, error.Type, error.FileName, error.Line);
    return result;
}

// ---- TpsvPHP ---------------------------------------------------------------

TpsvPHP::TpsvPHP(QObject *owner)
    : QObject(owner)
{
    setObjectName(QStringLiteral("phpexec"));
}

void TpsvPHP::SetVariable(const QByteArray &name, const QByteArray &value)
{
    for (TPHPVariable &v : Variables)
        if (v.Name == name) {
            v.Value = value;
            return;
        }
    Variables << TPHPVariable{name, value};
}

QByteArray TpsvPHP::VariableValue(const QByteArray &name) const
{
    for (const TPHPVariable &v : Variables)
        if (v.Name == name)
            return v.Value;
    return QByteArray();
}

QByteArray TpsvPHP::RunFile(const QString &fileName, int timeLimitMs)
{
    if (!Engine)
        throw EPHPEngineError(QStringLiteral("No PHP engine"));
    FLastResult = Engine->RunFile(fileName, Variables, timeLimitMs);
    for (const TPHPVariable &global : std::as_const(FLastResult.Globals))
        for (TPHPVariable &v : Variables)
            if (v.Name == global.Name)
                v.Value = global.Value;
    return FLastResult.Output;
}
