// Find in files beside grep: the engine searches a folder tree for a whole
// word (case-sensitive, *.php, sub-folders) the way the IDE's directory
// search does, and `grep -rnw --include=*.php` searches the same tree in the
// same run. Each is run several times after a warm-up; the best times are
// compared. While the engine runs, a 5 ms timer on the main thread measures
// the longest gap of the event loop (the window's answering time).
//
//   bench_findinfiles FOLDER [WORD] [RUNS]
//   (bench/make_find_tree.sh makes a tree of 5,000+ PHP files)

#include "editor/uFileSearch.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_findinfiles FOLDER [WORD] [RUNS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString word = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("getInstance");
    const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

    int files = 0;
    for (QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();
         it.next())
        ++files;

    auto runGrep = [&](int *lines) {
        QProcess grep;
        grep.start(QStringLiteral("grep"), {QStringLiteral("-rnw"), QStringLiteral("--include=*.php"), word, folder});
        grep.waitForFinished(-1);
        *lines = int(grep.readAllStandardOutput().count('\n'));
    };
    auto runEngine = [&](qint64 *maxGap) {
        TFileSearch search;
        search.fileextension = QStringLiteral(".php");
        search.StrToFind = word;
        search.CaseSensitive = true;
        search.WholeWords = true;
        search.RecurseSubFolders = true;
        search.SearchFile = search.CompleteMask(folder + QStringLiteral("/"));
        int hits = 0;
        bool done = false;
        search.OnFindString = [&](int, const QString &, const QString &, int, int, const QString &) { ++hits; };
        search.OnFinish = [&] { done = true; };
        QElapsedTimer gap;
        *maxGap = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            *maxGap = std::max(*maxGap, gap.restart());
        });
        gap.start();
        ticker.start();
        search.RunSearch(swDirectories);
        while (!done)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        return hits;
    };

    int grepLines = 0;
    runGrep(&grepLines);  // warm the file cache
    qint64 gap = 0;
    runEngine(&gap);
    qint64 bestGrep = -1;
    qint64 bestEngine = -1;
    qint64 worstGap = 0;
    int engineHits = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        runGrep(&grepLines);
        const qint64 g = t.nsecsElapsed();
        t.restart();
        engineHits = runEngine(&gap);
        const qint64 e = t.nsecsElapsed();
        bestGrep = bestGrep < 0 ? g : std::min(bestGrep, g);
        bestEngine = bestEngine < 0 ? e : std::min(bestEngine, e);
        worstGap = std::max(worstGap, gap);
    }
    std::printf("tree: %s (%d PHP files), word '%s'\n", qPrintable(folder), files, qPrintable(word));
    std::printf("grep -rnw: %.1f ms, %d lines\n", bestGrep / 1e6, grepLines);
    std::printf("engine:    %.1f ms, %d hits\n", bestEngine / 1e6, engineHits);
    std::printf("ratio engine/grep: %.2f\n", double(bestEngine) / double(bestGrep));
    std::printf("longest event-loop gap during the engine's runs: %lld ms\n", worstGap);
    return 0;
}
