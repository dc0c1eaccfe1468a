/*
 * Points a self-test run's environment at a folder tree of its own, below either a given folder or
 * a fresh temporary one. Only the fresh one is marked for removal at exit. Code that reads these
 * variables before the switch still gets the user's folders.
 */
#include "selftest/uSelfTestProfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_profile;
bool g_remove = false;

void removeProfile()
{
    if (g_remove && !g_profile.empty()) {
        // File system errors go into ec, since an exception leaving an atexit handler would end
        // the program through std::terminate.
        std::error_code ec;
        std::filesystem::remove_all(g_profile, ec);
    }
}

}  // namespace

bool PrepareSelfTestProfile(int argc, char **argv)
{
    if (argc < 2 || std::strcmp(argv[1], "-selftest") != 0)
        return false;
    if (const char *given = std::getenv("TESSALY_SELFTEST_PROFILE"); given && *given) {
        std::error_code ec;
        std::filesystem::create_directories(given, ec);
        // Made absolute so that a later change of the working directory cannot shift the profile.
        g_profile = std::filesystem::absolute(given, ec).string();
    } else {
        std::string base = "/tmp";
        if (const char *t = std::getenv("TMPDIR"); t && *t)
            base = t;
        std::string templ = base + "/tessaly-selftest-XXXXXX";
        // mkdtemp replaces the six X's in place, so templ then holds the real folder name.
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            return false;
        }
        g_profile = templ;
        g_remove = true;
        std::atexit(removeProfile);
    }
    // The X server's key stays reachable when the home folder moves.
    if (!std::getenv("XAUTHORITY"))
        if (const char *home = std::getenv("HOME")) {
            // Built from the old HOME, which the loop below replaces.
            const std::string xauth = std::string(home) + "/.Xauthority";
            if (::access(xauth.c_str(), R_OK) == 0)
                ::setenv("XAUTHORITY", xauth.c_str(), 1);
        }
    const std::pair<const char *, const char *> folders[] = {
        {"HOME", "/home"},          {"XDG_CONFIG_HOME", "/config"},  {"XDG_DATA_HOME", "/data"},
        {"XDG_CACHE_HOME", "/cache"}, {"XDG_RUNTIME_DIR", "/runtime"}, {"TMPDIR", "/tmp"},
    };
    // With the profile at /tmp/p, HOME becomes /tmp/p/home and TMPDIR /tmp/p/tmp; child processes
    // inherit them.
    for (const auto &[variable, sub] : folders) {
        const std::string path = g_profile + sub;
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        ::chmod(path.c_str(), 0700);
        ::setenv(variable, path.c_str(), 1);
    }
    ::unsetenv("XDG_CONFIG_DIRS");
    return true;
}

QString SelfTestProfileFolder()
{
    return QString::fromStdString(g_profile);
}
