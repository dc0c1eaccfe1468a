// Speed of the PHP language engine over real files: the scanner alone, error
// insight (the syntax check) and the full parser (the model builder, the way
// code insight runs it, includes not followed), each in MB/s of file bytes.
//
//   bench_language [--rounds N] [--only scanner|insight|parser] FILE...
//
// Each pass runs over every file; the best of N rounds counts (default 5),
// by the clock and by the processor time the process used (the second
// figure is steadier on a busy machine). Files a pass rejects are named,
// since a rejected file ends its parse early and would flatter the figures.
// The last line gives the peak resident memory of the process.

#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/uErrorInsight.h"
#include "language/uToDoList.h"
#include "language/uUnitList.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

struct Source {
    QString name;
    QString text;
    qint64 bytes = 0;
};

using Clock = std::chrono::steady_clock;

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 1e100;
    double cpu = 1e100;
};

// Runs pass over every source, rounds times; returns the best round's
// seconds. pass returns the syntax error of a rejected source ("" when it
// was accepted).
using Pass = std::function<QString(const Source &)>;

Timing measure(const std::vector<Source> &sources, int rounds, const char *label, const Pass &pass)
{
    Timing best;
    for (int r = 0; r < rounds; ++r) {
        QStringList rejected;
        const auto start = Clock::now();
        const double cpuStart = processorSeconds();
        for (const Source &s : sources) {
            const QString error = pass(s);
            if (!error.isEmpty())
                rejected << s.name + QStringLiteral(": ") + error;
        }
        best.cpu = qMin(best.cpu, processorSeconds() - cpuStart);
        best.wall = qMin(best.wall, std::chrono::duration<double>(Clock::now() - start).count());
        if (r == 0)
            for (const QString &name : std::as_const(rejected))
                std::fprintf(stderr, "%s rejected: %s\n", label, qPrintable(name));
    }
    return best;
}

QString scanAll(const Source &s)
{
    static TPHPLexer lexer;
    lexer.FLines = dlibSplitLines(s.text);
    lexer.Restart();
    while (lexer.yylex() != 0) {
    }
    lexer.FreeStateStack();
    return QString();
}

QString checkSyntax(const Source &s)
{
    static TErrorInsight insight;
    static QString message;
    insight.OnError = [](TErrorInsight *sender, const QString &m, int) {
        message = QStringLiteral("%1:%2: %3").arg(sender->ErrorLine()).arg(sender->ErrorCol()).arg(m);
    };
    insight.SetSource(dlibSplitLines(s.text));
    message.clear();
    return insight.Execute() == 0 ? QString() : message.isEmpty() ? QStringLiteral("aborted") : message;
}

QString parseModel(const Source &s)
{
    // One unit list per file: the model of a file is built anew each time.
    TUnitList list;
    TTodoList todo;
    TPHPLexer lexer;
    TPHPParser parser;
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FFileName = s.name;
    parser.FGeneration = 1;
    list.FCurrentTick = 1;
    lexer.FFileName = s.name;
    lexer.FTodoList = &todo;
    lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int line) {
        parser.LexerVariable(sender, name, col, line);
    };
    QString message;
    parser.OnError = [&message, &lexer](const QString &m, int) {
        message = QStringLiteral("%1:%2: %3").arg(lexer.yylineno).arg(lexer.yycolno - lexer.yyleng()).arg(m);
    };
    lexer.FLines = dlibSplitLines(s.text);
    lexer.Restart();
    const int result = parser.yyparse();
    lexer.FreeStateStack();
    return result == 0 ? QString() : message.isEmpty() ? QStringLiteral("aborted") : message;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int rounds = 5;
    QString only;
    std::vector<Source> sources;
    qint64 total = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = qMax(1, args.at(++i).toInt());
        } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
            only = args.at(++i);
        } else {
            QFile f(a);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(a));
                return 2;
            }
            const QByteArray bytes = f.readAll();
            sources.push_back({a, DecodeText(bytes), bytes.size()});
            total += bytes.size();
        }
    }
    if (sources.empty()) {
        std::fprintf(stderr, "usage: bench_language [--rounds N] [--only scanner|insight|parser] FILE...\n");
        return 2;
    }
    const double mb = double(total) / 1e6;
    std::printf("%zu files, %.2f MB, best of %d rounds\n", sources.size(), mb, rounds);
    auto report = [&](const char *label, const Pass &pass) {
        const Timing t = measure(sources, rounds, label, pass);
        std::printf("%-14s %8.3f s %8.2f MB/s   cpu %8.3f s %8.2f MB/s\n", label, t.wall, mb / t.wall, t.cpu,
                    mb / t.cpu);
        std::fflush(stdout);
    };
    if (only.isEmpty() || only == QLatin1String("scanner"))
        report("scanner", scanAll);
    if (only.isEmpty() || only == QLatin1String("insight"))
        report("error insight", checkSyntax);
    if (only.isEmpty() || only == QLatin1String("parser"))
        report("full parser", parseModel);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory    %8.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
