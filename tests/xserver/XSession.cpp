/*
 * Gives a test program its own screen: it starts Xvfb, connects to it and then starts openbox
 * there. The work is done by startSession, which the file hands to testsupport while globals are
 * set up, so that it runs before the application object is made. Results are kept in g_session,
 * which the accessors at the end of the file read and which stopSession takes down at exit. Order
 * matters: the server must tell its number before DISPLAY can be set, and both must precede the
 * window manager. A step that fails leaves through giveUp, which prints both logs.
 */
#include "tests/xserver/XSession.h"

#include "tests/common/TestHooks.h"
#include "tests/common/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The screen: large enough for the main window and a help window beside it.
constexpr const char *ScreenSize = "1400x1000x24";
// The limit holds for each of the two waits separately, server and window manager, so a slow start
// may take about two minutes. The messages that say "within a minute" repeat this value.
constexpr int SecondsToStart = 60;

// The window manager's settings: one desktop, a new window takes the
// focus, a click focuses and raises, the title bar moves the window, no
// key of the manager's own (every key reaches the program), and margins
// that keep a strip on each side out of the work area.
constexpr const char *OpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy><center>yes</center></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <margins><top>24</top><bottom>32</bottom><left>16</left><right>8</right></margins>
  <keyboard></keyboard>
  <mouse>
    <dragThreshold>1</dragThreshold>
    <doubleClickTime>500</doubleClickTime>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Middle" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Right" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar Top Right Bottom Left TLCorner TRCorner BRCorner BLCorner">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Top"><mousebind button="Left" action="Drag"><action name="Resize"><edge>top</edge></action></mousebind></context>
    <context name="Left"><mousebind button="Left" action="Drag"><action name="Resize"><edge>left</edge></action></mousebind></context>
    <context name="Right"><mousebind button="Left" action="Drag"><action name="Resize"><edge>right</edge></action></mousebind></context>
    <context name="Bottom"><mousebind button="Left" action="Drag"><action name="Resize"><edge>bottom</edge></action></mousebind></context>
    <context name="BRCorner"><mousebind button="Left" action="Drag"><action name="Resize"/></mousebind></context>
    <context name="Close"><mousebind button="Left" action="Click"><action name="Close"/></mousebind></context>
    <context name="Maximize"><mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind></context>
    <context name="Iconify"><mousebind button="Left" action="Click"><action name="Iconify"/></mousebind></context>
  </mouse>
</openbox_config>
)";

// What startSession has set up so far. A pid of 0 and a null Connection mean not started or
// already ended, so stopSession can run at any stage of the start.
struct TSession
{
    pid_t Server = 0;
    pid_t Manager = 0;
    Display *Connection = nullptr;
    std::string Name;
    std::string Logs;
};

TSession g_session;

// Leaves by exit rather than abort, so stopSession still runs once it is registered. A log that
// does not exist yet is left out.
[[noreturn]] void giveUp(const std::string &why)
{
    std::fprintf(stderr, "X-server test: %s\n", why.c_str());
    for (const char *log : {"/Xvfb.log", "/openbox.log"}) {
        QFile file(QString::fromStdString(g_session.Logs + log));
        if (file.open(QIODevice::ReadOnly))
            std::fprintf(stderr, "--- %s\n%s\n", log + 1, file.readAll().constData());
    }
    std::exit(2);
}

// Starts a program whose output goes to the log; it gets SIGTERM from the
// kernel when this process ends, however it ends. A descriptor to keep
// open across exec may be given.
pid_t spawn(const std::vector<std::string> &args, const std::string &log, int keepOpen = -1)
{
    const pid_t pid = xserver::forkChild(log, SIGTERM, keepOpen);
    if (pid < 0)
        giveUp("fork failed: " + std::string(std::strerror(errno)));
    if (pid > 0)
        return pid;
    // Only the child gets here. The pointers lead into args, which stays alive until exec replaces
    // the process; execvp needs the closing null.
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    // Reached only when execvp failed; the text lands in the child's log. It must be _exit: a
    // plain exit would run the handlers copied from the test, and stopSession would then end the
    // test's own server.
    std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
    ::_exit(127);
}

// waitpid answers 0 while the child runs. Once it has ended, the first call reaps it and later
// ones get -1, so the answer stays false.
bool running(pid_t pid)
{
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

// Ends a child: SIGTERM, then SIGKILL when it has not gone within seconds.
void end(pid_t &pid)
{
    // A pid of 0 would make kill signal the test's whole process group.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // 500 rounds of 10 ms give the child about five seconds to go by itself.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        // Not 0 means reaped just now, or -1 because running() reaped it before; either way there
        // is nothing left to wait for.
        if (::waitpid(pid, &status, WNOHANG) != 0) {
            pid = 0;
            return;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
}

void stopSession()
{
    // The connection closes while the server still answers; Xlib ends the process when it finds
    // its server gone. The window manager is a client too and goes before the server for the same
    // reason.
    if (g_session.Connection) {
        XCloseDisplay(g_session.Connection);
        g_session.Connection = nullptr;
    }
    end(g_session.Manager);
    end(g_session.Server);
}

// The display number Xvfb writes to the descriptor once it takes
// connections.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const time_t deadline = std::time(nullptr) + SecondsToStart;
    while (std::time(nullptr) < deadline) {
        // Waiting in slices of 200 ms lets the loop notice a server that died without writing
        // anything, instead of sitting out the full time.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) {
            if (!running(g_session.Server))
                giveUp("Xvfb ended before it took connections");
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // startSession has closed its own copy of the write end, so end of file shows here once
        // the server's copy is gone too.
        if (n <= 0)
            giveUp("Xvfb ended before it took connections");
        // The number ends with a newline: "12\n" is read byte by byte and answered as "12".
        if (c == '\n')
            return number;
        number += c;
    }
    giveUp("Xvfb did not start within a minute");
}

// Whether a window manager runs: it names its check window on the root.
bool managerRuns(Display *display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom area = XInternAtom(display, "_NET_WORKAREA", False);
    bool found = true;
    // Both must be there: without _NET_WORKAREA, workArea() would fall back to the whole screen.
    for (Atom property : {check, area}) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4, False,
                                              AnyPropertyType, &type, &format, &count, &after, &data);
        // A property that is not set is no error to Xlib: the call succeeds with a count of 0.
        if (status != Success || count == 0)
            found = false;
        if (data)
            XFree(data);
    }
    return found;
}

// When this returns, the server and the window manager run and the connection is open; any failure
// on the way has ended the test program.
void startSession()
{
    // Set before anything is started, as giveUp looks for the logs here.
    g_session.Logs = testsupport::sandboxDir().toStdString() + "/xserver";
    QDir().mkpath(QString::fromStdString(g_session.Logs));

    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        giveUp("pipe failed");
    // The child knows the pipe's write end by the same number, and keepOpen spares it from the
    // closing in forkChild.
    g_session.Server = spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", ScreenSize,
                              "-nolisten", "tcp", "-noreset"},
                             g_session.Logs + "/Xvfb.log", pipeFds[1]);
    ::close(pipeFds[1]);
    // Registered before the first wait, so a giveUp from here on also stops the server.
    std::atexit(stopSession);
    g_session.Name = ":" + readDisplayNumber(pipeFds[0]);
    ::close(pipeFds[0]);

    // The program and what it starts use this display alone.
    ::setenv("DISPLAY", g_session.Name.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Scaling set for the user's desktop would make Qt's coordinates differ from the server's
    // pixels, which the tests compare.
    for (const char *name : {"WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "SESSION_MANAGER"})
        ::unsetenv(name);

    g_session.Connection = XOpenDisplay(g_session.Name.c_str());
    if (!g_session.Connection)
        giveUp("cannot connect to " + g_session.Name);

    const std::string config = g_session.Logs + "/rc.xml";
    QFile file(QString::fromStdString(config));
    if (!file.open(QIODevice::WriteOnly) || file.write(OpenboxConfig) < 0)
        giveUp("cannot write " + config);
    // Closing writes out what QFile still buffers, before openbox reads the file.
    file.close();
    g_session.Manager = spawn({"openbox", "--sm-disable", "--config-file", config}, g_session.Logs + "/openbox.log");
    const time_t deadline = std::time(nullptr) + SecondsToStart;
    while (!managerRuns(g_session.Connection)) {
        if (!running(g_session.Manager))
            giveUp("openbox ended at start");
        if (std::time(nullptr) >= deadline)
            giveUp("openbox did not start within a minute");
        ::usleep(20000);
    }
}

// Only the initialiser matters: it registers startSession before main runs.
[[maybe_unused]] const bool g_registered = testsupport::setBeforeApplication(&startSession);

}  // namespace

namespace xserver {

pid_t forkChild(const std::string &log, int deathSignal, int keepOpen)
{
    // Taken before the fork for the child to compare with: a child whose parent has died gets
    // another parent, so getppid would differ.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, deathSignal);
    // The test process went before the request took hold.
    if (::getppid() != parent)
        ::_exit(127);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    if (in >= 0)
        ::dup2(in, 0);
    // Closes the child's copies of the test's descriptors, its X connection among them, and also
    // out and in, which are already duplicated onto 0 to 2. The default keepOpen of -1 matches
    // none.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepOpen)
            ::close(fd);
    return 0;
}

QString displayName()
{
    return QString::fromStdString(g_session.Name);
}

// Null until startSession has connected. The session owns it and closes it at exit, so callers
// must not.
Display *connection()
{
    return g_session.Connection;
}

QString logFolder()
{
    return QString::fromStdString(g_session.Logs);
}

}  // namespace xserver
