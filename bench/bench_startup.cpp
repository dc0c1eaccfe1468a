// Start-up benchmark: the time from launching an editor with a file to its
// window showing that file, for the IDE and for Geany, in one run and on one
// X server (run it under xvfb-run). Not a test: it only reports figures.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" bin/bench_startup \
//       --ide build-rel/bin/Tessaly [--geany /usr/bin/geany] [--file F] [--runs N]
//
// Without --file an 80 kB PHP file is written into a fresh folder. Each run
// starts one program and waits for a top-level window that is viewable and
// whose title names the file, then for the next time the program draws into
// that window (an X damage report): the file is shown. The program is then
// ended (SIGTERM). The programs take turns, so a disturbance of the machine
// hits both; every program has a home (settings) folder of its own for the
// whole benchmark, so the first run of each also shows its first-start
// cost. With --phases the IDE's start-up phases of its last run are printed
// (TESSALY_STARTUP_TIMES).
//
// A start without a file (--no-file), or any start with --watch, is watched
// after the first paint: when the window became usable (every poke from
// then on answered within 100 ms), the longest answer, how often the window
// was taken off the screen, and at the end the memory of the program and
// of the processes it started.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

struct TProgram
{
    std::string label;
    std::vector<std::string> argv;                        // without the file
    std::vector<std::pair<std::string, std::string>> env;  // set in the child
    std::string log;                                     // standard error goes here ("" none)
};

int damageEvent = 0;
int damageError = 0;

// The title of a window: _NET_WM_NAME (UTF-8) or else WM_NAME.
std::string titleOf(Display *dpy, Window w)
{
    static const Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success
        && data) {
        title.assign(reinterpret_cast<char *>(data), count);
        XFree(data);
    }
    if (title.empty()) {
        char *name = nullptr;
        if (XFetchName(dpy, w, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;  // windows come and go while they are looked at
}

pid_t launch(const TProgram &program, const std::string &file)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    for (const auto &[name, value] : program.env)
        setenv(name.c_str(), value.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    if (program.log.empty()) {
        dup2(null, STDERR_FILENO);
    } else {
        const int log = open(program.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log >= 0 ? log : null, STDERR_FILENO);
    }
    std::vector<char *> args;
    for (const std::string &a : program.argv)
        args.push_back(const_cast<char *>(a.c_str()));
    if (!file.empty())
        args.push_back(const_cast<char *>(file.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Whether a window is an ordinary top-level window (not a splash screen,
// menu or tool tip).
bool isNormalWindow(Display *dpy, Window w, const XWindowAttributes &attributes)
{
    if (attributes.override_redirect)
        return false;
    static const Atom typeAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    static const Atom normal = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool result = true;  // a window without a type is a normal one
    if (XGetWindowProperty(dpy, w, typeAtom, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) == Success
        && data) {
        if (count > 0)
            result = reinterpret_cast<Atom *>(data)[0] == normal;
        XFree(data);
    }
    return result;
}

// What one run measured: launch to the window drawn, and for a start
// without a file the IDE's own report of its welcome page being complete
// and what the window did after its first paint: when it became usable
// (from then on every poke was answered within UsableAnswer ms), the
// longest answer after the first paint, and how often the window was
// taken off the screen (unmapped) after it.
struct TRunTimes
{
    double Painted = 0;
    std::optional<double> WelcomeComplete;
    std::optional<double> Usable;
    double LongestAnswer = 0;
    int Unmapped = 0;
    // At the end of the watch: the program's own memory and that of the
    // processes it started (proportional set size, MB), and the program's
    // resident set size (MB, shared libraries counted whole).
    double OwnMemory = 0;
    double ChildMemory = 0;
    double OwnResident = 0;
};

// The resident set size of a process in MB (0 when unreadable).
double rssOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// The proportional set size of a process in MB (0 when unreadable).
double pssOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Pss:", 0) == 0)
            return std::atof(line.c_str() + 4) / 1024.0;
    return 0;
}

// The processes below pid (children, their children ...).
std::vector<pid_t> descendantsOf(pid_t pid)
{
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto &entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0])))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2)
            children[parent].push_back(std::atoi(name.c_str()));
    }
    std::vector<pid_t> result, todo{pid};
    while (!todo.empty()) {
        const pid_t next = todo.back();
        todo.pop_back();
        for (pid_t child : children[next]) {
            result.push_back(child);
            todo.push_back(child);
        }
    }
    return result;
}

constexpr double UsableAnswer = 100;
constexpr double PingInterval = 20;

// The milliseconds since launch of a start-up phase in the IDE's log.
std::optional<double> phaseTime(const std::string &log, const std::string &phase)
{
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("startup:", 0) != 0 || line.find(phase) == std::string::npos)
            continue;
        return std::atof(line.c_str() + 8);
    }
    return std::nullopt;
}

// Starts the program with the file (or none) and returns the milliseconds
// until its window showing the file (without a file: its first normal
// top-level window) was drawn; nothing when that did not happen in time (or
// the program ended). With waitPhase, the program runs on until its log
// names that phase (20 s at most). With observe, the window is watched
// after its first paint (until the phase and a second more, or three
// seconds, whichever is later): every 20 ms it is told that a pixel of it
// was uncovered (a synthetic Expose event, which a program answers by
// drawing that pixel again from its window's thread), the poke counting as
// answered once the window draws; and its unmaps are counted. (A window
// manager's ping would be the plain question, but the IDE's toolkit leaves
// a ping unanswered under a bare X server.)
std::optional<TRunTimes> timeOne(Display *dpy, const TProgram &program, const std::string &file,
                                 const std::string &waitPhase = std::string(), bool observe = false)
{
    const std::string name = fs::path(file).filename().string();
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True);  // nothing left over from the previous run

    std::set<Window> watched;
    std::map<Window, Damage> damages;
    auto watch = [&](Window w) {
        if (!watched.insert(w).second)
            return;
        XSelectInput(dpy, w, PropertyChangeMask | StructureNotifyMask);
        damages[w] = XDamageCreate(dpy, w, XDamageReportNonEmpty);
    };
    auto showsFile = [&](Window w) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, w, &attributes) || attributes.map_state != IsViewable)
            return false;
        // Without a file: a normal window of a main window's size (helper
        // windows of a browser engine are small or short-lived).
        if (file.empty())
            return attributes.width >= 400 && attributes.height >= 300 && isNormalWindow(dpy, w, attributes);
        return titleOf(dpy, w).find(name) != std::string::npos;
    };

    const double start = nowMs();
    const pid_t pid = launch(program, file);
    Window shown = None;  // viewable and named after the file; waiting for its drawing
    std::optional<TRunTimes> result;
    // Observing: the pokes sent (time sent, time answered or -1).
    struct TPing
    {
        double Sent;
        double Answered = -1;
    };
    std::vector<TPing> pings;
    double nextPing = 0;
    double observeUntil = 0;
    // When the window came back after it had been taken off the screen.
    double backOnScreen = 0;
    double nextLogLook = 0;
    while (nowMs() - start < 60000) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return std::nullopt;
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            Window w = None;
            if (e.type == CreateNotify && e.xcreatewindow.parent == root)
                watch(w = e.xcreatewindow.window);
            else if (e.type == MapNotify)
                w = e.xmap.window;
            else if ((e.type == UnmapNotify && e.xunmap.window == shown)
                     || (e.type == DestroyNotify && e.xdestroywindow.window == shown)) {
                if (result && e.type == UnmapNotify)
                    ++result->Unmapped;
                shown = None;  // a passing window: look again
            } else if (e.type == PropertyNotify)
                w = e.xproperty.window;
            else if (e.type == damageEvent + XDamageNotify) {
                const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&e);
                XDamageSubtract(dpy, d->damage, None, None);
                if (!result && shown != None && d->drawable == shown)
                    result = TRunTimes{nowMs() - start};
                else if (result && shown != None && d->drawable == shown)
                    // The window drew: its thread answers the pokes sent so far.
                    for (TPing &p : pings)
                        if (p.Answered < 0)
                            p.Answered = nowMs() - start;
            }
            if (w != None && watched.count(w) && shown == None && showsFile(w)) {
                shown = w;
                // What was drawn before it showed the file does not count.
                if (!result)
                    XDamageSubtract(dpy, damages[w], None, None);
                else
                    backOnScreen = nowMs() - start;
            }
        }
        if (result && !observe)
            break;
        if (result && observe) {
            const double now = nowMs() - start;
            if (observeUntil == 0)
                observeUntil = result->Painted + 3000;
            if (!waitPhase.empty() && !result->WelcomeComplete && now >= nextLogLook) {
                nextLogLook = now + 50;
                result->WelcomeComplete = phaseTime(program.log, waitPhase);
                if (result->WelcomeComplete)
                    observeUntil = std::max(observeUntil, *result->WelcomeComplete + 1000);
            }
            const bool waitingForPhase = !waitPhase.empty() && !result->WelcomeComplete && now < 20000;
            if (now >= observeUntil && !waitingForPhase)
                break;
            // While the window is off the screen there is nothing to poke:
            // it is usable only once it is back.
            if (now >= nextPing && shown != None) {
                nextPing = now + PingInterval;
                pings.push_back({now});
                XEvent e{};
                e.xexpose.type = Expose;
                e.xexpose.window = shown;
                e.xexpose.width = 1;
                e.xexpose.height = 1;
                XSendEvent(dpy, shown, False, ExposureMask, &e);
                XFlush(dpy);
            }
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(dpy), &fds);
        timeval timeout{0, 2000};
        select(ConnectionNumber(dpy) + 1, &fds, nullptr, nullptr, &timeout);
    }
    for (const auto &[w, d] : damages)
        XDamageDestroy(dpy, d);
    XSelectInput(dpy, root, NoEventMask);
    XSync(dpy, True);
    if (result && observe) {
        result->OwnMemory = pssOf(pid);
        result->OwnResident = rssOf(pid);
        for (pid_t child : descendantsOf(pid))
            result->ChildMemory += pssOf(child);
        // Usable from the first poke after which none took longer than
        // UsableAnswer (one never answered counts as longer).
        const double end = nowMs() - start;
        double usable = std::max(result->Painted, backOnScreen);
        for (const TPing &p : pings) {
            const double answer = (p.Answered < 0 ? end : p.Answered) - p.Sent;
            if (getenv("BENCH_STALLS") && answer > UsableAnswer)
                std::printf("    stall: poke at %7.1f ms answered after %7.1f ms\n", p.Sent, answer);
            result->LongestAnswer = std::max(result->LongestAnswer, answer);
            if (answer > UsableAnswer)
                usable = p.Sent + answer;
        }
        result->Usable = usable;
    }
    if (result && !waitPhase.empty() && !program.log.empty() && !result->WelcomeComplete) {
        while (nowMs() - start < 20000 && waitpid(pid, nullptr, WNOHANG) != pid) {
            result->WelcomeComplete = phaseTime(program.log, waitPhase);
            if (result->WelcomeComplete)
                break;
            usleep(5000);
        }
    }
    stop(pid);
    return result;
}

std::string writeSampleFile(const fs::path &folder)
{
    fs::create_directories(folder);
    const fs::path file = folder / "orders.php";
    std::ofstream out(file);
    out << "<?php\n/**\n * Order handling for the shop.\n */\n\n";
    for (int i = 0; out.tellp() < 80 * 1024; ++i) {
        out << "class Order" << i << " extends BaseOrder\n{\n"
            << "    private $items = array();\n    protected $total" << i << " = 0;\n\n"
            << "    public function addItem($name, $price, $qty = 1)\n    {\n"
            << "        if ($qty <= 0) {\n"
            << "            throw new InvalidArgumentException('Quantity must be positive');\n        }\n"
            << "        $this->items[] = array('name' => $name, 'price' => $price, 'qty' => $qty);\n"
            << "        $this->total" << i << " += $price * $qty;\n        return $this;\n    }\n\n"
            << "    public function render()\n    {\n        $html = '<ul>';\n"
            << "        foreach ($this->items as $item) {\n"
            << "            $html .= sprintf('<li>%s x %d</li>', htmlspecialchars($item['name']), $item['qty']);\n"
            << "        }\n        return $html . '</ul>';\n    }\n}\n\n";
    }
    return file.string();
}

void report(const std::string &label, std::vector<double> times, const char *unit = "ms")
{
    if (times.empty()) {
        std::printf("%-8s no run showed the file\n", label.c_str());
        return;
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2]
                                            : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("%-8s best %7.1f %s  median %7.1f %s  worst %7.1f %s  (%zu runs)\n", label.c_str(), times.front(), unit,
                median, unit, times.back(), unit, times.size());
}

}  // namespace

int main(int argc, char **argv)
{
    std::string ide, baseline, geany = "/usr/bin/geany", file;
    int runs = 7;
    bool phases = false;
    bool noFile = false;
    bool watch = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--ide")
            ide = next();
        else if (a == "--geany")
            geany = next();
        else if (a == "--file")
            file = next();
        else if (a == "--runs")
            runs = std::max(1, std::atoi(next().c_str()));
        else if (a == "--phases")
            phases = true;
        else if (a == "--no-file")
            noFile = true;
        else if (a == "--watch")
            watch = true;
        else if (a == "--baseline")
            baseline = next();
        else {
            std::fprintf(stderr,
                         "usage: %s --ide PATH [--baseline PATH] [--geany PATH] [--file FILE | --no-file] [--runs N] "
                         "[--phases] [--watch]\n",
                         argv[0]);
            return 2;
        }
    }
    if (ide.empty() || access(ide.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_startup: the IDE program is missing (--ide)\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_startup: no X display (run it under xvfb-run)\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    if (!XDamageQueryExtension(dpy, &damageEvent, &damageError)) {
        std::fprintf(stderr, "bench_startup: the X server has no DAMAGE extension\n");
        return 2;
    }

    char folderTemplate[] = "/tmp/bench-startup-XXXXXX";
    if (!mkdtemp(folderTemplate)) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path folder = folderTemplate;
    if (noFile) {
        file.clear();
        std::printf("no file: the IDE shows its welcome page, Geany an empty document\n");
    } else {
        if (file.empty())
            file = writeSampleFile(folder / "project");
        file = fs::absolute(file).string();
        std::printf("file: %s (%ju bytes)\n", file.c_str(), std::uintmax_t(fs::file_size(file)));
    }

    const fs::path ideHome = folder / "ide-home";
    const fs::path runtime = folder / "ide-runtime";
    fs::create_directories(ideHome);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    TProgram tessaly{"IDE",
                     {ide},
                     {{"HOME", ideHome.string()},
                      {"XDG_CONFIG_HOME", (ideHome / ".config").string()},
                      {"XDG_DATA_HOME", (ideHome / ".local/share").string()},
                      {"XDG_CACHE_HOME", (ideHome / ".cache").string()},
                      {"XDG_RUNTIME_DIR", runtime.string()}},
                     ""};
    if (geteuid() == 0)
        tessaly.env.push_back({"QTWEBENGINE_DISABLE_SANDBOX", "1"});
    std::vector<TProgram> programs{tessaly};
    // Another build of the IDE (the one before a change), with a home of
    // its own.
    if (!baseline.empty()) {
        const fs::path home = folder / "baseline-home";
        fs::create_directories(home);
        TProgram before = tessaly;
        before.label = "IDE-base";
        before.argv = {baseline};
        const fs::path baseRuntime = folder / "baseline-runtime";
        fs::create_directories(baseRuntime);
        fs::permissions(baseRuntime, fs::perms::owner_all);
        for (auto &[name, value] : before.env) {
            if (value.rfind(ideHome.string(), 0) == 0)
                value = home.string() + value.substr(ideHome.string().size());
            if (name == "XDG_RUNTIME_DIR")
                value = baseRuntime.string();  // an IDE of its own, not a second instance
        }
        programs.push_back(before);
    }
    // Without a file the IDE reports when its welcome page is complete.
    if (noFile)
        for (TProgram &program : programs) {
            program.env.push_back({"TESSALY_STARTUP_TIMES", "1"});
            program.log = (folder / (program.label + ".log")).string();
        }
    if (access(geany.c_str(), X_OK) == 0)
        programs.push_back({"Geany", {geany, "-i", "-c", (folder / "geany-config").string()}, {}, ""});
    else
        std::printf("Geany not found at %s: the IDE runs alone\n", geany.c_str());

    std::map<std::string, std::vector<double>> times, welcome, usable, longest, own, children, resident;
    // A start without a file is always watched after its first paint.
    const bool observe = noFile || watch;
    std::map<std::string, int> unmapped;
    const std::string welcomePhase = "welcome page complete";
    for (int run = 1; run <= runs; ++run) {
        for (TProgram &program : programs) {
            const bool last = run == runs;
            if (phases && last && &program == &programs.front() && program.log.empty()) {
                program.env.push_back({"TESSALY_STARTUP_TIMES", "1"});
                program.log = (folder / "IDE.log").string();
            }
            // The IDE builds report their welcome page complete.
            const std::optional<TRunTimes> t =
                timeOne(dpy, program, file, noFile && program.label != "Geany" ? welcomePhase : "", observe);
            if (t) {
                times[program.label].push_back(t->Painted);
                std::printf("run %d %-8s %7.1f ms", run, program.label.c_str(), t->Painted);
                if (t->Usable) {
                    usable[program.label].push_back(*t->Usable);
                    longest[program.label].push_back(t->LongestAnswer);
                    unmapped[program.label] += t->Unmapped;
                    std::printf("  usable %7.1f ms  longest answer %6.1f ms  unmapped %d  memory %.0f MB + %.0f MB "
                                "(resident %.0f MB)",
                                *t->Usable, t->LongestAnswer, t->Unmapped, t->OwnMemory, t->ChildMemory,
                                t->OwnResident);
                    own[program.label].push_back(t->OwnMemory);
                    resident[program.label].push_back(t->OwnResident);
                    children[program.label].push_back(t->ChildMemory);
                }
                if (t->WelcomeComplete) {
                    welcome[program.label].push_back(*t->WelcomeComplete);
                    std::printf("  welcome page complete %7.1f ms", *t->WelcomeComplete);
                }
                std::printf("\n");
            } else {
                std::printf("run %d %-8s did not show the window\n", run, program.label.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf(noFile ? "\nlaunch to the first paint of the main window:\n"
                       : "\nlaunch to the window showing the file:\n");
    for (const TProgram &program : programs)
        report(program.label, times[program.label]);
    if (observe) {
        std::printf("\nlaunch to usable (every poke from then on answered within %.0f ms):\n", UsableAnswer);
        for (const TProgram &program : programs)
            report(program.label, usable[program.label]);
        std::printf("\nlongest answer to a poke after the first paint:\n");
        for (const TProgram &program : programs)
            report(program.label, longest[program.label]);
        std::printf("\nthe window unmapped after its first paint:\n");
        for (const TProgram &program : programs)
            std::printf("%-8s %d times in %zu runs\n", program.label.c_str(), unmapped[program.label],
                        times[program.label].size());
        std::printf("\nmemory at the end of the watch (proportional set size, MB): the program's own\n");
        for (const TProgram &program : programs)
            report(program.label, own[program.label], "MB");
        std::printf("the program's own resident set\n");
        for (const TProgram &program : programs)
            report(program.label, resident[program.label], "MB");
        std::printf("the processes it started (the web engine's)\n");
        for (const TProgram &program : programs)
            report(program.label, children[program.label], "MB");
    }
    if (noFile) {
        std::printf("\nlaunch to the welcome page complete (the IDE's own report):\n");
        for (const TProgram &program : programs)
            if (program.label != "Geany")
                report(program.label, welcome[program.label]);
    }
    if (phases) {
        std::printf("\nIDE start-up phases (last run):\n");
        std::ifstream log(folder / "IDE.log");
        for (std::string line; std::getline(log, line);)
            if (line.rfind("startup:", 0) == 0)
                std::printf("  %s\n", line.c_str());
    }
    XCloseDisplay(dpy);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
