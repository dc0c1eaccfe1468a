// Benchmark of the code-insight queries over a real project: every PHP file
// below a folder is parsed into one code model (includes followed), as the
// background parse builds it; then member lists and find-declaration are
// asked at positions taken from the files themselves, and the time of each
// query is reported as p50 and p90.
//
// Usage: bench_codeinsight FOLDER [POSITIONS]   (200 positions by default)
//
// Member-list positions stand just after "->" or "::" of a chain in the
// code; the expression handed to the query is the line's text up to there.
// Find-declaration positions stand at the end of a called name, of a class
// name after new, or of a member name after "->"; the expression is the
// line's text up to the end of the name. Positions are spread evenly over
// the files in name order, so a run is repeatable.

#include "language/php_language_syntax.h"
#include "language/uCodeInsightFuncs.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/StringList.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Position {
    QString file;
    int line = 0;    // from 0
    int column = 0;  // from 0
    QString expression;
};

struct Timing {
    std::vector<double> ms;
    int answered = 0;

    double percentile(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t at = std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5));
        return sorted[at];
    }
};

QStringList phpFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Candidate positions of one kind in a file's lines.
void collect(const QString &file, const QStringList &lines, const QRegularExpression &pattern, int group,
             std::vector<Position> &out)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.size() > 200)
            continue;
        auto matches = pattern.globalMatch(line);
        while (matches.hasNext()) {
            const auto m = matches.next();
            const int end = int(m.capturedEnd(group));
            out.push_back({file, i, end, line.left(end).trimmed()});
        }
    }
}

// Every n-th candidate so that count positions spread over the project.
std::vector<Position> spread(const std::vector<Position> &all, int count)
{
    std::vector<Position> picked;
    if (all.empty())
        return picked;
    const double step = double(all.size()) / double(count);
    for (int k = 0; k < count && std::size_t(k * step) < all.size(); ++k)
        picked.push_back(all[std::size_t(k * step)]);
    return picked;
}

// Whether the full parser reads the file alone without a syntax error.
bool parsesCleanly(const QStringList &lines)
{
    TUnitList scratch;
    TPHPLexer lexer;
    TPHPParser parser;
    int errors = 0;
    parser.FScanner = &lexer;
    parser.FUnitList = &scratch;
    parser.OnError = [&errors](const QString &, int) { ++errors; };
    lexer.FLines = lines;  // the scanner ends statements at closing tags itself
    lexer.Restart();
    return parser.yyparse() == 0 && errors == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_codeinsight FOLDER [POSITIONS]\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 200;
    const QStringList files = phpFiles(root);

    // The parse, as the background parse does it for each file in turn.
    TUnitList list;
    TPHPFileIncluder includer;
    const int generation = 1;
    list.FCurrentTick = generation;
    int clean = 0;
    QElapsedTimer parseTimer;
    qint64 checkMs = 0;
    parseTimer.start();
    std::vector<Position> memberCandidates, declarationCandidates;
    const QRegularExpression memberPattern(QStringLiteral("(\\$\\w+(->\\w+(\\([^()]*\\))?)*(->|::))"));
    const QRegularExpression declarationPattern(
        QStringLiteral("((\\bnew\\s+\\w+)|(\\$\\w+->\\w+)|(\\b[A-Za-z_]\\w*(?=\\s*\\()))"));
    for (const QString &file : files) {
        QStringList lines;
        if (!TPHPFileIncluder::ReadLines(file, lines))
            continue;
        if (list.FindUnit(file) && list.FindUnit(file)->timeStamp == generation) {
            // Already parsed as an include of an earlier file.
        } else {
            TPHPLexer lexer;
            TPHPParser parser;
            int errors = 0;
            parser.FScanner = &lexer;
            parser.FUnitList = &list;
            parser.FIncluder = &includer;
            parser.FFileName = file;
            parser.FGeneration = generation;
            parser.FFileDate = TPHPFileIncluder::FileDate(file);
            parser.OnIncludeFile = [&parser](TPHPParser *sender, const QString &name, QString &resolved, bool unit) {
                parser.IncludeFile(sender, name, resolved, unit);
            };
            parser.OnError = [&errors](const QString &, int) { ++errors; };
            lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int line) {
                parser.LexerVariable(sender, name, col, line);
            };
            includer.FCurrentFile = file;
            lexer.FFileName = file;
            lexer.FLines = lines;  // the scanner ends statements at closing tags itself
            lexer.Restart();
            parser.yyparse();
        }
        const qint64 beforeCheck = parseTimer.elapsed();
        if (parsesCleanly(lines))
            ++clean;
        checkMs += parseTimer.elapsed() - beforeCheck;
        collect(file, lines, memberPattern, 1, memberCandidates);
        collect(file, lines, declarationPattern, 1, declarationCandidates);
    }
    const double parseSeconds = double(parseTimer.elapsed() - checkMs) / 1000.0;

    TCodeInsightFuncs funcs;
    funcs.LoadPredefinedElements();
    funcs.LibraryUnit()->timeStamp = generation;
    funcs.VariablesUnit()->timeStamp = generation;
    funcs.SetUnitList(&list);

    Timing members, declarations;
    for (const Position &p : spread(memberCandidates, count)) {
        funcs.SetCurrentUnit(list.FindUnit(p.file));
        TStringList result;
        QElapsedTimer t;
        t.start();
        funcs.GetMemberList(p.line, p.column, result, p.expression);
        members.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (result.Count() > 0)
            ++members.answered;
    }
    for (const Position &p : spread(declarationCandidates, count)) {
        funcs.SetCurrentUnit(list.FindUnit(p.file));
        QString file;
        int line = -1, column = -1;
        QElapsedTimer t;
        t.start();
        funcs.FindDeclaration(p.line, p.column, file, column, line, p.expression);
        declarations.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (line >= 0)
            ++declarations.answered;
    }

    int elements = 0;
    for (int i = 0; i < list.Count(); ++i)
        elements += list.Items(i)->Count();
    std::printf("project: %s\n", qPrintable(root));
    std::printf("files: %lld, units: %d (top-level elements %d), parsed without syntax error: %d, parse %.1f s\n",
                qlonglong(files.size()), list.Count(), elements, clean, parseSeconds);
    std::printf("library: %d elements, %d variables\n", funcs.LibraryUnit()->Count(), funcs.VariablesUnit()->Count());
    std::printf("member list:      %zu queries, %d with members, p50 %.3f ms, p90 %.3f ms, max %.3f ms\n",
                members.ms.size(), members.answered, members.percentile(0.5), members.percentile(0.9),
                members.percentile(1.0));
    std::printf("find declaration: %zu queries, %d found, p50 %.3f ms, p90 %.3f ms, max %.3f ms\n",
                declarations.ms.size(), declarations.answered, declarations.percentile(0.5),
                declarations.percentile(0.9), declarations.percentile(1.0));
    return 0;
}
