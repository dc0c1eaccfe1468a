#include "services/uStartupTimes.h"

#include <QFile>
#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

double nowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// The process's creation on the boot clock, in ms; -1 when unknown. The
// 22nd field of /proc/self/stat counts clock ticks since boot; the command
// name (field 2) may hold blanks and parentheses, so fields are counted from
// the last ')'.
double launchMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // fields[0] is field 3 (state), so field 22 is fields[19].
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const qulonglong ticks = fields.at(19).toULongLong(&ok);
    const long hz = sysconf(_SC_CLK_TCK);
    if (!ok || hz <= 0)
        return -1;
    return double(ticks) * 1000.0 / double(hz);
}

struct TClock
{
    bool enabled = false;
    double launch = -1;   // boot clock, ms
    double last = -1;     // end of the previous phase, boot clock, ms

    TClock()
    {
        const QByteArray value = qgetenv("TESSALY_STARTUP_TIMES");
        enabled = !value.isEmpty() && value != "0";
        if (enabled) {
            launch = launchMs();
            last = launch;
        }
    }
};

TClock &startClock()
{
    static TClock c;
    return c;
}

}  // namespace

namespace StartupTimes {

bool Enabled()
{
    return startClock().enabled;
}

double SinceLaunch()
{
    const TClock &c = startClock();
    const double launch = c.launch >= 0 ? c.launch : launchMs();
    return launch < 0 ? -1 : nowMs(CLOCK_BOOTTIME) - launch;
}

void Phase(const QString &phase)
{
    TClock &c = startClock();
    if (!c.enabled)
        return;
    const double now = nowMs(CLOCK_BOOTTIME);
    const double since = c.launch >= 0 ? now - c.launch : -1;
    const double step = c.last >= 0 ? now - c.last : -1;
    c.last = now;
    std::fprintf(stderr, "startup: %7.1f ms (+%6.1f ms) %s\n", since, step, qPrintable(phase));
    std::fflush(stderr);
}

}  // namespace StartupTimes
