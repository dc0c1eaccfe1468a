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

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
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

// Starts the program with the file and returns the milliseconds until its
// window showing the file was drawn; nothing when that did not happen in
// time (or the program ended).
std::optional<double> timeOne(Display *dpy, const TProgram &program, const std::string &file)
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
        return titleOf(dpy, w).find(name) != std::string::npos;
    };

    const double start = nowMs();
    const pid_t pid = launch(program, file);
    Window shown = None;  // viewable and named after the file; waiting for its drawing
    std::optional<double> result;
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
            else if (e.type == PropertyNotify)
                w = e.xproperty.window;
            else if (e.type == damageEvent + XDamageNotify) {
                const auto *d = reinterpret_cast<XDamageNotifyEvent *>(&e);
                XDamageSubtract(dpy, d->damage, None, None);
                if (shown != None && d->drawable == shown) {
                    result = nowMs() - start;
                    break;
                }
            }
            if (w != None && watched.count(w) && shown == None && showsFile(w)) {
                shown = w;
                // What was drawn before it showed the file does not count.
                XDamageSubtract(dpy, damages[w], None, None);
            }
        }
        if (result)
            break;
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

void report(const std::string &label, std::vector<double> times)
{
    if (times.empty()) {
        std::printf("%-8s no run showed the file\n", label.c_str());
        return;
    }
    std::sort(times.begin(), times.end());
    const double median = times.size() % 2 ? times[times.size() / 2]
                                            : (times[times.size() / 2 - 1] + times[times.size() / 2]) / 2;
    std::printf("%-8s best %7.1f ms  median %7.1f ms  worst %7.1f ms  (%zu runs)\n", label.c_str(), times.front(),
                median, times.back(), times.size());
}

}  // namespace

int main(int argc, char **argv)
{
    std::string ide, geany = "/usr/bin/geany", file;
    int runs = 7;
    bool phases = false;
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
        else {
            std::fprintf(stderr, "usage: %s --ide PATH [--geany PATH] [--file FILE] [--runs N] [--phases]\n",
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
    if (file.empty())
        file = writeSampleFile(folder / "project");
    file = fs::absolute(file).string();
    std::printf("file: %s (%ju bytes)\n", file.c_str(), std::uintmax_t(fs::file_size(file)));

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
    if (access(geany.c_str(), X_OK) == 0)
        programs.push_back({"Geany", {geany, "-i", "-c", (folder / "geany-config").string()}, {}, ""});
    else
        std::printf("Geany not found at %s: the IDE runs alone\n", geany.c_str());

    std::map<std::string, std::vector<double>> times;
    for (int run = 1; run <= runs; ++run) {
        for (TProgram &program : programs) {
            const bool last = run == runs;
            if (phases && last && &program == &programs.front()) {
                program.env.push_back({"TESSALY_STARTUP_TIMES", "1"});
                program.log = (folder / "phases.log").string();
            }
            const std::optional<double> t = timeOne(dpy, program, file);
            if (t) {
                times[program.label].push_back(*t);
                std::printf("run %d %-6s %7.1f ms\n", run, program.label.c_str(), *t);
            } else {
                std::printf("run %d %-6s did not show the file\n", run, program.label.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf("\nlaunch to the window showing the file:\n");
    for (const TProgram &program : programs)
        report(program.label, times[program.label]);
    if (phases) {
        std::printf("\nIDE start-up phases (last run):\n");
        std::ifstream log(folder / "phases.log");
        for (std::string line; std::getline(log, line);)
            if (line.rfind("startup:", 0) == 0)
                std::printf("  %s\n", line.c_str());
    }
    XCloseDisplay(dpy);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
