// Benchmark of the background parse as the IDE runs it, over a real
// project, in one run:
// - the time to parse every PHP file below a folder through the
//   code-insight engine, one file after the other, each parse on the
//   engine's own thread and each followed by the refresh of the Structure
//   tree on the main thread (as the personality's parse-done handler does);
// - the longest stall of the main thread meanwhile: a 1 ms timer on the
//   main thread notes the longest gap between two of its ticks (on a busy
//   machine this includes the time the system gives other processes; the
//   longest refresh of the Structure tree, the main thread's own work
//   after a parse, is reported beside it);
// - the time from the "->" keystroke to the member list: what the
//   completion list does when it opens after "->" (the file's text without
//   the expression being completed is parsed on the engine's thread, the
//   main thread waits for it with its event loop running, then the member
//   list is asked), at positions spread over the project, as p50 and p90.
//
// Usage: bench_background_parse FOLDER [POSITIONS]   (100 positions by default)
//
// Member-list positions stand just after "->" of a chain in the code.

#include "language/uCodeExplorerTree.h"
#include "language/uCodeInsight.h"
#include "language/uPHPFileIncluder.h"
#include "platform/StringList.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Position {
    QString file;
    int line = 0;    // from 0
    int column = 0;  // from 0
    QString expression;
};

double percentile(std::vector<double> ms, double p)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    const std::size_t at = std::min(ms.size() - 1, std::size_t(p * double(ms.size() - 1) + 0.5));
    return ms[at];
}

QStringList phpFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Processor time of the calling thread, in nanoseconds.
qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The longest gap between two ticks of a 1 ms timer of the main thread, by
// the clock and by the main thread's processor time (what it worked
// between two ticks, which other processes of a busy machine do not add
// to).
class TStallMeter {
public:
    TStallMeter()
    {
        FTimer.setInterval(1);
        FTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const qint64 now = FClock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            FLongest = std::max(FLongest, now - FLast);
            FLongestCpu = std::max(FLongestCpu, cpu - FLastCpu);
            FLast = now;
            FLastCpu = cpu;
        });
    }
    void Start()
    {
        FClock.start();
        FLast = 0;
        FLongest = 0;
        FLastCpu = threadCpuNs();
        FLongestCpu = 0;
        FTimer.start();
    }
    void Stop() { FTimer.stop(); }
    double LongestMs() const { return double(FLongest) / 1e6; }
    double LongestCpuMs() const { return double(FLongestCpu) / 1e6; }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLast = 0;
    qint64 FLongest = 0;
    qint64 FLastCpu = 0;
    qint64 FLongestCpu = 0;
};

// Runs the event loop until the engine is idle.
void waitIdle(TCodeInsight &engine)
{
    while (engine.IsBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_background_parse FOLDER [POSITIONS]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    const QStringList files = phpFiles(root);

    TPHPFileIncluder includer;
    TCodeInsight engine;
    TCodeExplorerTree tree;
    engine.SetFileIncluder(&includer);
    engine.SetExplorerTree(&tree);
    // The main thread's own work after each parse (the longest), apart from
    // stalls the machine's load causes.
    double longestFill = 0;
    std::vector<double> fillCpu;
    engine.OnParsed = [&engine, &longestFill, &fillCpu] {
        QElapsedTimer t;
        t.start();
        const qint64 cpu = threadCpuNs();
        engine.FillCodeExplorer();
        longestFill = std::max(longestFill, double(t.nsecsElapsed()) / 1e6);
        fillCpu.push_back(double(threadCpuNs() - cpu) / 1e6);
    };

    // The whole project, file after file.
    std::vector<Position> candidates;
    const QRegularExpression memberPattern(QStringLiteral("(\\$\\w+(->\\w+(\\([^()]*\\))?)*->)"));
    QHash<QString, QStringList> texts;
    TStallMeter stall;
    QElapsedTimer whole;
    stall.Start();
    whole.start();
    for (const QString &file : files) {
        QStringList lines;
        if (!TPHPFileIncluder::ReadLines(file, lines))
            continue;
        texts.insert(file, lines);
        includer.FCurrentFile = file;
        engine.SetFileName(file);
        engine.SetSource(lines);
        engine.StartParse();
        waitIdle(engine);
    }
    const double parseSeconds = double(whole.elapsed()) / 1000.0;
    stall.Stop();
    const double parseStall = stall.LongestMs();
    const double parseStallCpu = stall.LongestCpuMs();

    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QStringList &lines = it.value();
        for (int i = 0; i < lines.size(); ++i) {
            const QString &line = lines.at(i);
            if (line.size() > 200)
                continue;
            auto matches = memberPattern.globalMatch(line);
            while (matches.hasNext()) {
                const auto m = matches.next();
                const int end = int(m.capturedEnd(1));
                candidates.push_back({it.key(), i, end, line.left(end).trimmed()});
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Position &a, const Position &b) {
        return a.file != b.file ? a.file < b.file : (a.line != b.line ? a.line < b.line : a.column < b.column);
    });
    std::vector<Position> picked;
    const double step = candidates.empty() ? 0 : double(candidates.size()) / double(count);
    for (int k = 0; k < count && std::size_t(k * step) < candidates.size(); ++k)
        picked.push_back(candidates[std::size_t(k * step)]);

    // "->" typed at each position: the text before the expression is parsed,
    // then the member list is asked.
    std::vector<double> listMs;
    int answered = 0;
    stall.Start();
    for (const Position &p : picked) {
        QStringList partial = texts.value(p.file);
        const QString before = partial.at(p.line).left(p.column);
        const qsizetype cut = before.size() - (before.endsWith(p.expression) ? p.expression.size() : 0);
        partial[p.line] = before.left(cut);
        QElapsedTimer t;
        t.start();
        includer.FCurrentFile = p.file;
        engine.SetFileName(p.file);
        engine.SetSource(partial);
        engine.StartParse();
        waitIdle(engine);
        TStringList result;
        engine.GetMemberList(p.line, p.column, result, p.expression);
        listMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (result.Count() > 0)
            ++answered;
        // The whole text again, as after the next pause in typing.
        engine.SetSource(texts.value(p.file));
        engine.StartParse();
        waitIdle(engine);
    }
    stall.Stop();

    std::printf("files: %lld\n", static_cast<long long>(texts.size()));
    std::printf("background parse of the whole project: %.2f s\n", parseSeconds);
    std::printf("longest main-thread stall while parsing: %.1f ms (its own work: %.1f ms of processor time)\n",
                parseStall, parseStallCpu);
    std::printf("longest Structure refresh after a parse (main thread): %.1f ms\n", longestFill);
    std::printf("Structure refresh, processor time: p50 %.2f ms, p90 %.2f ms, max %.2f ms\n",
                percentile(fillCpu, 0.5), percentile(fillCpu, 0.9),
                fillCpu.empty() ? 0.0 : *std::max_element(fillCpu.begin(), fillCpu.end()));
    std::printf("\"->\" keystroke to member list: %zu positions, %d answered, p50 %.2f ms, p90 %.2f ms\n",
                listMs.size(), answered, percentile(listMs, 0.5), percentile(listMs, 0.9));
    std::printf("longest main-thread stall while completing: %.1f ms\n", stall.LongestMs());
    return 0;
}
