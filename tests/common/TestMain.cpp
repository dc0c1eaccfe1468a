// Shared main of every test executable. Before Qt starts, the process moves
// into a fresh sandbox: HOME, the XDG folders and TMPDIR point below a new
// temporary folder and the offscreen platform is used, so no test reads or
// writes the real user's files or settings. A program of the X-server test
// set then starts a display of its own and runs on it.

#include "tests/common/TestSupport.h"
#include "tests/common/TestHooks.h"

#include "platform/Prompts.h"
#include "services/uFailureGuard.h"

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::map<std::string, testsupport::TestFactory> &tests()
{
    static std::map<std::string, testsupport::TestFactory> map;
    return map;
}

std::string g_sandbox;

void (*&beforeApplication())()
{
    static void (*step)() = nullptr;
    return step;
}

// Offscreen, a real dialog would wait for a click that never comes and the
// test would hang until its time-out: a question no test scripted fails at
// once, naming the text.
class TUnscriptedPromptService : public TPromptService
{
public:
    TModalResult MessageDlg(const QString &text, TMsgDlgType, TMsgDlgButtons, int) override
    {
        qFatal("unscripted question: %s", qPrintable(text));
        return mrCancel;
    }
    bool InputQuery(const QString &caption, const QString &prompt, QString &) override
    {
        qFatal("unscripted input query: %s / %s", qPrintable(caption), qPrintable(prompt));
        return false;
    }
};

void makeDir(const std::string &path, mode_t mode)
{
    std::filesystem::create_directories(path);
    ::chmod(path.c_str(), mode);
}

void enterSandbox()
{
    std::string base = "/tmp";
    if (const char *t = std::getenv("TMPDIR"); t && *t)
        base = t;
    std::string templ = base + "/tessaly-test-XXXXXX";
    if (!::mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    g_sandbox = templ;
    const std::pair<const char *, const char *> dirs[] = {
        {"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"},
        {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"},
        {"XDG_RUNTIME_DIR", "/runtime"}, {"TMPDIR", "/tmp"},
    };
    for (const auto &[var, sub] : dirs) {
        const std::string path = g_sandbox + sub;
        makeDir(path, 0700);
        ::setenv(var, path.c_str(), 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("XDG_CONFIG_DIRS");
    ::unsetenv("XDG_DATA_DIRS");
    // The web engine's own sandbox cannot run as root.
    if (::geteuid() == 0)
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

void leaveSandbox()
{
    if (g_sandbox.empty() || std::getenv("TESSALY_KEEP_SANDBOX"))
        return;
    std::error_code ec;
    std::filesystem::remove_all(g_sandbox, ec);
}

}  // namespace

namespace testsupport {

bool registerTest(const char *name, TestFactory factory)
{
    tests()[name] = std::move(factory);
    return true;
}

bool setBeforeApplication(void (*step)())
{
    beforeApplication() = step;
    return true;
}

QString sandboxDir()
{
    return QString::fromStdString(g_sandbox);
}

}  // namespace testsupport

int main(int argc, char **argv)
{
    enterSandbox();
    std::atexit(leaveSandbox);
    if (beforeApplication())
        beforeApplication()();

    // First argument: the test class to run (all when absent). The rest go
    // to Qt Test (test function names, -v2, ...).
    std::string only;
    int first = 1;
    if (argc > 1 && argv[1][0] != '-') {
        only = argv[1];
        first = 2;
    }
    // Events are delivered inside the IDE's failure guard, as in the
    // program: a failure that reaches it shows its message, which a test
    // that did not script it fails on.
    TGuardedApplication app(argc, argv);
    TUnscriptedPromptService unscripted;
    SetPromptService(&unscripted);
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = first; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    int failures = 0;
    bool ran = false;
    for (auto &[name, factory] : tests()) {
        if (!only.empty() && name != only)
            continue;
        ran = true;
        std::unique_ptr<QObject> test = factory();
        failures += QTest::qExec(test.get(), args);
    }
    if (!ran) {
        std::fprintf(stderr, "no test class named %s\n", only.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
