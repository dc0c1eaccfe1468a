// The code formatter over a corpus of real PHP files in one run: the
// formatting speed (bytes of input per second, best of N rounds by the
// clock and by processor time, which a busy machine disturbs less; reading
// and writing not timed), and for every file whether a second formatting
// of the output changes nothing and whether php -l accepts the output.
//
//   bench_formatter [--rounds N] [--php PATH] [--out DIR] [--speed-only] FILE...
//   bench_formatter --print FILE...
//   bench_formatter --select --package NAME FILE...
//
// --print writes the formatted text of the files to standard output
// instead; --select lists the files (as "package path" lines, the package
// given by --package) that php -l and both grammars of the language engine
// (the syntax check and the full grammar) accept: how the corpus list was
// chosen. The formatter runs with the registered defaults of the
// "Formatter" option pages, as in the IDE. See bench/run_formatter.sh.

#include "editor/uCodeFormatter.h"
#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/uErrorInsight.h"
#include "language/uUnitList.h"
#include "platform/TextEncoding.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>

namespace {

double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        text = QString::fromLatin1(bytes);
    return text;
}

struct Result {
    int code = 0;
    QString output;
};

Result format(const QString &text)
{
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    formatter.SetSourceText(text);
    Result r;
    r.code = formatter.Format();
    r.output = formatter.FFormattedText;
    return r;
}

bool phpAccepts(const QString &php, const QString &file, QString *message)
{
    QProcess p;
    p.start(php, {QStringLiteral("-n"), QStringLiteral("-l"), file});
    if (!p.waitForFinished(60000)) {
        *message = QStringLiteral("php -l did not finish");
        return false;
    }
    *message = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return p.exitCode() == 0;
}

bool engineAccepts(const QString &text)
{
    int errors = 0;
    TErrorInsight check;
    check.OnError = [&errors](TErrorInsight *, const QString &, int) { ++errors; };
    check.SetSource(dlibSplitLines(text));
    if (check.Execute() != 0 || errors != 0)
        return false;
    TUnitList list;
    TPHPLexer lexer;
    TPHPParser parser;
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FFileName = QStringLiteral("/corpus/file.php");
    parser.OnIncludeFile = [](TPHPParser *, const QString &, QString &resolved, bool) { resolved.clear(); };
    parser.OnError = [&errors](const QString &, int) { ++errors; };
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
    return parser.yyparse() == 0 && errors == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RegisterOptionCategories(GetOptionsManager());

    int rounds = 3;
    bool print = false;
    bool select = false;
    bool speedOnly = false;
    QString package;
    QString php = QStringLiteral("php8.2");
    QString outDir;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--rounds") && i + 1 < args.size())
            rounds = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QStringLiteral("--php") && i + 1 < args.size())
            php = args.at(++i);
        else if (args.at(i) == QStringLiteral("--out") && i + 1 < args.size())
            outDir = args.at(++i);
        else if (args.at(i) == QStringLiteral("--print"))
            print = true;
        else if (args.at(i) == QStringLiteral("--speed-only"))
            speedOnly = true;
        else if (args.at(i) == QStringLiteral("--select"))
            select = true;
        else if (args.at(i) == QStringLiteral("--package") && i + 1 < args.size())
            package = args.at(++i);
        else
            files << args.at(i);
    }
    QTextStream out(stdout);
    if (files.isEmpty()) {
        out << "usage: bench_formatter [--rounds N] [--php PATH] [--out DIR] [--print] FILE...\n";
        return 2;
    }

    QStringList texts;
    qint64 bytes = 0;
    for (const QString &f : files) {
        texts << readText(f);
        bytes += QFileInfo(f).size();
    }

    if (select) {
        for (int i = 0; i < files.size(); ++i) {
            QString message;
            if (engineAccepts(texts.at(i)) && phpAccepts(php, files.at(i), &message))
                out << package << ' ' << files.at(i) << '\n';
        }
        return 0;
    }

    if (print) {
        for (int i = 0; i < files.size(); ++i) {
            const Result r = format(texts.at(i));
            out << r.output;
            if (r.code != 0)
                out << "\n==== " << files.at(i) << ": result " << r.code << "\n";
        }
        return 0;
    }

    // Speed: the best of N rounds over all files.
    QList<Result> results;
    double best = -1;
    double bestCpu = -1;
    for (int round = 0; round < rounds; ++round) {
        QList<Result> these;
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = processorSeconds();
        for (const QString &text : std::as_const(texts))
            these << format(text);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const double cpu = processorSeconds() - cpuStart;
        if (best < 0 || seconds < best)
            best = seconds;
        if (bestCpu < 0 || cpu < bestCpu)
            bestCpu = cpu;
        results = these;
    }
    const QString cpuText = QStringLiteral("; cpu %1 s, %2 MB/s")
                                .arg(bestCpu, 0, 'f', 3)
                                .arg(double(bytes) / 1e6 / bestCpu, 0, 'f', 2);

    if (speedOnly) {
        out << QStringLiteral("formatter: %1 s for %2 bytes (best of %3), %4 MB/s\n")
                   .arg(best, 0, 'f', 3).arg(bytes).arg(rounds).arg(double(bytes) / 1e6 / best, 0, 'f', 2)
                   .chopped(1)
            << cpuText << '\n';
        return 0;
    }

    QTemporaryDir tmp;
    const QString dir = outDir.isEmpty() ? tmp.path() : outDir;
    QDir().mkpath(dir);
    int formatted = 0, refused = 0, syntaxErrors = 0, rejectedByPhp = 0, notIdempotent = 0;
    for (int i = 0; i < files.size(); ++i) {
        const Result &r = results.at(i);
        if (r.code == -1) {
            ++syntaxErrors;
            out << "syntax check refused: " << files.at(i) << "\n";
            continue;
        }
        if (r.code != 0) {
            ++refused;
            out << "not formatted: " << files.at(i) << "\n";
            continue;
        }
        ++formatted;
        const Result again = format(r.output);
        if (again.code != 0 || again.output != r.output) {
            ++notIdempotent;
            out << "not idempotent: " << files.at(i) << "\n";
        }
        const QString name = QStringLiteral("%1/%2-%3").arg(dir).arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(files.at(i)).fileName());
        QFile f(name);
        if (f.open(QIODevice::WriteOnly))
            f.write(r.output.toUtf8());
        f.close();
        QString message;
        if (!phpAccepts(php, name, &message)) {
            ++rejectedByPhp;
            out << "php -l rejects the output of " << files.at(i) << ": " << message << "\n";
        }
    }
    out << QStringLiteral("files %1, %2 bytes; formatted %3, not formatted %4, syntax check refused %5\n")
               .arg(files.size()).arg(bytes).arg(formatted).arg(refused).arg(syntaxErrors);
    out << QStringLiteral("formatter: %1 s for the corpus (best of %2), %3 MB/s\n")
               .arg(best, 0, 'f', 3).arg(rounds).arg(double(bytes) / 1e6 / best, 0, 'f', 2)
               .chopped(1)
        << cpuText << '\n';
    out << QStringLiteral("php -l rejects %1 outputs; %2 outputs not idempotent\n").arg(rejectedByPhp).arg(notIdempotent);
    out.flush();
    return rejectedByPhp == 0 && notIdempotent == 0 && refused == 0 ? 0 : 1;
}
