// The HTML designer's DTD reader on generated texts, timed (run by hand:
// bin/bench_dtd [--rounds N] [--wide] [COUNT...]).
//
// With --wide, each text is one attribute list of COUNT distinct
// attributes (15,000 to 120,000 by default), all read; the time per
// attribute stays level when each is looked up at once among those read.
//
// Each text declares a chain of parameter entities that expands just past
// the reader's bound of one declaration, then COUNT attribute lists using
// it (7,500 to 60,000 by default), one a line: the first ones are refused
// for their own size, the rest for the bound of the whole file, each with
// its line counted. Prints the best of N rounds (3 by default) by the clock
// and by processor time, in milliseconds and microseconds per declaration;
// a reader that grows with the text keeps the time per declaration level.

#include "designer/uHTMLDTD.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The fixture of the file bound: seven levels, each four times the one
// before (16 Ki attributes, past 64 Ki characters), then the lists.
QString dtdText(int count)
{
    QString text = QStringLiteral("<!ENTITY % a0 \"x CDATA #IMPLIED\">\n");
    for (int i = 1; i <= 6; ++i)
        text += QStringLiteral("<!ENTITY % a%1 \"%a%2;%a%2;%a%2;%a%2;\">\n").arg(i).arg(i - 1);
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<!ATTLIST e %a6;>\n");
    return text;
}

// One list of count distinct attributes.
QString wideText(int count)
{
    QString text = QStringLiteral("<!ATTLIST e");
    for (int i = 0; i < count; ++i)
        text += QStringLiteral(" a%1 CDATA #IMPLIED").arg(i);
    return text + QStringLiteral(">\n");
}

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int rounds = 3;
    bool wide = false;
    for (;;) {
        if (arguments.size() >= 2 && arguments.first() == QLatin1String("--rounds")) {
            rounds = std::max(1, arguments.at(1).toInt());
            arguments = arguments.mid(2);
        } else if (!arguments.isEmpty() && arguments.first() == QLatin1String("--wide")) {
            wide = true;
            arguments = arguments.mid(1);
        } else {
            break;
        }
    }
    QList<int> counts;
    for (const QString &argument : arguments)
        if (const int count = argument.toInt(); count > 0)
            counts << count;
    if (counts.isEmpty())
        counts = wide ? QList<int>{15000, 30000, 60000, 120000} : QList<int>{7500, 15000, 30000, 60000};

    const char *unit = wide ? "attributes" : "declarations";
    const char *per = wide ? "us per attr" : "us per decl";
    std::printf("%12s %10s %12s %10s %12s\n", unit, "clock ms", per, "cpu ms", per);
    for (const int count : counts) {
        const QString text = wide ? wideText(count) : dtdText(count);
        double bestClock = -1, bestCpu = -1;
        for (int round = 0; round < rounds; ++round) {
            THTMLDTD dtd;
            QElapsedTimer timer;
            const double cpu = processorSeconds();
            timer.start();
            dtd.LoadFromText(text);
            const double clock = double(timer.nsecsElapsed()) / 1e6;
            const double used = (processorSeconds() - cpu) * 1e3;
            if (wide && dtd.ElementAttributes(QStringLiteral("e")).size() != count) {
                std::fprintf(stderr, "the list was not read whole\n");
                return 1;
            }
            if (!wide && dtd.Error().isEmpty()) {
                std::fprintf(stderr, "the declarations were read: the text no longer reaches the bound\n");
                return 1;
            }
            bestClock = bestClock < 0 ? clock : std::min(bestClock, clock);
            bestCpu = bestCpu < 0 ? used : std::min(bestCpu, used);
        }
        std::printf("%12d %10.1f %12.2f %10.1f %12.2f\n", count, bestClock, bestClock * 1e3 / count, bestCpu,
                    bestCpu * 1e3 / count);
        std::fflush(stdout);
    }
    return 0;
}
