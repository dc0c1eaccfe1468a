// The code editor on large PHP files, beside plain QScintilla with its HTML
// lexer and with no lexer, in one run.
//
// Real PHP (every .php file below a folder, /usr/share/php by default) is
// joined to documents of 100 KB, 1 MB and 10 MB. Each editor and size runs
// in a process of its own (so resident memory is its own) and measures:
//
// - load: the editor's own file load; the peers read the file, decode it
//   and are handed the text;
// - first screen: from the start of the load until the first screen is
//   painted with its styles;
// - whole document styled (Scintilla asked to style everything);
// - resident memory above the editor's empty state, the whole text styled;
// - a keystroke (typing "x", painting included) at 50 positions spread over
//   the text: median, 90th percentile and maximum, and paints per keystroke;
// - a keystroke that opens a comment ("*" after "/") in the middle;
// - on a fresh load: the caret moved by tenths of the text down to its end
//   (Ctrl+End last), each move painted: the slowest move and all moves,
//   by the clock and by the process's processor time (which a busy
//   machine disturbs less; keystrokes report it too);
// - on a fresh load: the whole text replaced by a changed copy (setText, as
//   reverting or reloading a file changed outside does) up to its first
//   screen painted, and the memory after the load and after the replace.
//
// The same case also runs on a file of doc comments (`/** ... */` with tags
// before each function) of the middle size; its figures are the "doc
// comments" rows of that size.
//
// Each case runs several times, the editors taking turns, and every figure
// is the median of its runs (the machine may be shared). With --baseline,
// another build's program runs the code editor's cases as the column
// "base" (figures it does not know read "crash").
//
// Run from an optimized build tree:
//   bench_editor [--source DIR] [--sizes 100k,1m,10m] [--editors ours,html,none] [--runs 3]
//                [--baseline OTHER/bench_editor] [--doc-comments no]

#include "editor/SyntaxParser.h"
#include "editor/TextSource.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPSyntaxes.h"
#include "services/uRegisteredOptions.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

using SB = QsciScintillaBase;

double ResidentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2)
        return 0;
    return parts.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Counts the paints of the text area.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// One editor under test.
class TBenchEditor
{
public:
    virtual ~TBenchEditor() = default;
    virtual QsciScintilla *Widget() const = 0;
    virtual void Load(const QString &fileName) = 0;
};

class TOurEditor : public TBenchEditor
{
public:
    TOurEditor()
    {
        FSource = std::make_unique<TSyntaxTextSource>();
        FEditor = std::make_unique<TCodeEditor>();
        FEditor->SetTextSource(FSource.get());
        FEditor->SetSyntaxAnalyzer(FSyntaxes.phpSyntax.get());
        FEditor->ApplyEditorOptions();
    }
    ~TOurEditor() override
    {
        FEditor.reset();
        FSource.reset();
    }
    QsciScintilla *Widget() const override { return FEditor.get(); }
    void Load(const QString &fileName) override { FEditor->LoadFromFile(fileName); }

private:
    TPHPSyntaxes FSyntaxes;
    std::unique_ptr<TSyntaxTextSource> FSource;
    std::unique_ptr<TCodeEditor> FEditor;
};

class TPlainEditor : public TBenchEditor
{
public:
    explicit TPlainEditor(bool htmlLexer)
    {
        FEditor = std::make_unique<QsciScintilla>();
        FEditor->setUtf8(true);
        if (htmlLexer) {
            FEditor->setLexer(new QsciLexerHTML(FEditor.get()));
            FEditor->setFolding(QsciScintilla::BoxedTreeFoldStyle);
        }
        FEditor->setMarginLineNumbers(1, true);
        FEditor->setMarginWidth(1, QStringLiteral("0000000"));
    }
    QsciScintilla *Widget() const override { return FEditor.get(); }
    void Load(const QString &fileName) override
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(fileName));
        FEditor->setText(QString::fromUtf8(f.readAll()));
    }

private:
    std::unique_ptr<QsciScintilla> FEditor;
};

std::unique_ptr<TBenchEditor> MakeEditor(const QString &kind)
{
    std::unique_ptr<TBenchEditor> e;
    if (kind == QLatin1String("ours"))
        e = std::make_unique<TOurEditor>();
    else
        e = std::make_unique<TPlainEditor>(kind == QLatin1String("html"));
    e->Widget()->resize(1000, 700);
    e->Widget()->show();
    e->Widget()->activateWindow();
    e->Widget()->setFocus();
    QCoreApplication::processEvents();
    return e;
}

// Processes events until the editor stops painting; returns the paints.
int Settle(TPaintCounter &counter)
{
    const int before = counter.Paints;
    QCoreApplication::processEvents();
    for (int i = 0; i < 10; ++i) {
        const int p = counter.Paints;
        QCoreApplication::processEvents();
        if (counter.Paints == p)
            break;
    }
    return counter.Paints - before;
}

void Type(QWidget *w, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// The first non-blank column of a line.
int Indent(QsciScintilla *w, int line)
{
    return int(w->SendScintilla(SB::SCI_GETLINEINDENTATION, line)) > 0
               ? int(w->SendScintilla(SB::SCI_GETLINEINDENTPOSITION, line) - w->SendScintilla(SB::SCI_POSITIONFROMLINE, line))
               : 0;
}

void MoveTo(QsciScintilla *w, int line, int column)
{
    w->setCursorPosition(line, column);
    w->ensureCursorVisible();
}

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The process's processor time in ms: a busy machine adds to the clock's
// figures, not to this.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// One editor kind on one file; prints "name value" lines.
int RunCase(const QString &fileName, const QString &kind)
{
    QTextStream out(stdout);
    auto report = [&](const char *name, double value) { out << name << ' ' << value << Qt::endl; };
    {
        std::unique_ptr<TBenchEditor> e = MakeEditor(kind);
        QsciScintilla *w = e->Widget();
        TPaintCounter counter;
        w->viewport()->installEventFilter(&counter);
        const double base = ResidentMB();

        QElapsedTimer t;
        t.start();
        e->Load(fileName);
        report("load", Ms(t));
        Settle(counter);
        report("first_screen", Ms(t));
        const int lines = w->lines();
        const long visibleEnd = w->SendScintilla(SB::SCI_POSITIONFROMLINE,
                                                 std::min<long>(lines - 1, w->SendScintilla(SB::SCI_LINESONSCREEN)));
        report("first_screen_styled", w->SendScintilla(SB::SCI_GETENDSTYLED) >= visibleEnd ? 1 : 0);

        t.restart();
        w->SendScintilla(SB::SCI_COLOURISE, 0, -1);
        report("whole_styled", Ms(t));
        Settle(counter);
        report("memory", ResidentMB() - base);

        std::vector<double> keys;
        std::vector<double> keysCpu;
        std::vector<double> paints;
        for (int i = 0; i < 50; ++i) {
            const int line = int((2 * i + 1) * qint64(lines) / 100);
            MoveTo(w, line, Indent(w, line));
            Settle(counter);
            t.restart();
            const double cpu = CpuMs();
            Type(w, Qt::Key_X, QStringLiteral("x"));
            const int p = Settle(counter);
            keys.push_back(Ms(t));
            keysCpu.push_back(CpuMs() - cpu);
            paints.push_back(p);

        }
        report("paints_per_key_max", *std::max_element(paints.begin(), paints.end()));
        report("key_median", Percentile(keys, 0.5));
        report("key_p90", Percentile(keys, 0.9));
        report("key_cpu_median", Percentile(keysCpu, 0.5));
        report("key_cpu_p90", Percentile(keysCpu, 0.9));
        report("key_max", *std::max_element(keys.begin(), keys.end()));
        report("key_over_50", double(std::count_if(keys.begin(), keys.end(), [](double v) { return v > 50; })));
        report("key_over_100", double(std::count_if(keys.begin(), keys.end(), [](double v) { return v > 100; })));
        report("paints_per_key", Percentile(paints, 0.5));

        const int middle = lines / 2;
        MoveTo(w, middle, Indent(w, middle));
        Type(w, Qt::Key_Slash, QStringLiteral("/"));
        Settle(counter);
        t.restart();
        Type(w, Qt::Key_Asterisk, QStringLiteral("*"));
        Settle(counter);
        report("comment_key", Ms(t));
    }
    {
        std::unique_ptr<TBenchEditor> e = MakeEditor(kind);
        QsciScintilla *w = e->Widget();
        TPaintCounter counter;
        w->viewport()->installEventFilter(&counter);
        e->Load(fileName);
        Settle(counter);
        const int lines = w->lines();
        double slowest = 0, all = 0, cpuSlowest = 0, cpuAll = 0;
        for (int k = 1; k <= 10; ++k) {
            QElapsedTimer t;
            t.start();
            const double cpu = CpuMs();
            if (k == 10) {
                QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QCoreApplication::sendEvent(w, &end);
            } else {
                MoveTo(w, int(k * qint64(lines) / 10), 0);
            }
            Settle(counter);
            const double ms = Ms(t);
            slowest = std::max(slowest, ms);
            all += ms;
            cpuSlowest = std::max(cpuSlowest, CpuMs() - cpu);
            cpuAll += CpuMs() - cpu;
        }
        report("jump_max", slowest);
        report("jump_all", all);
        report("jump_cpu_max", cpuSlowest);
        report("jump_cpu_all", cpuAll);
    }
    {
        // The whole text replaced (what reverting or reloading a changed
        // file does): the editor's text set anew, to its first screen.
        std::unique_ptr<TBenchEditor> e = MakeEditor(kind);
        QsciScintilla *w = e->Widget();
        TPaintCounter counter;
        w->viewport()->installEventFilter(&counter);
        const double base = ResidentMB();
        e->Load(fileName);
        Settle(counter);
        report("loaded_memory", ResidentMB() - base);
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(fileName));
        QString text = QString::fromUtf8(f.readAll());
        text.replace(0, 5, QStringLiteral("<?PHP"));  // changed, as after an outside edit
        QElapsedTimer t;
        t.start();
        w->setText(text);
        Settle(counter);
        report("replace", Ms(t));
        text.clear();
        report("replaced_memory", ResidentMB() - base);
    }
    return 0;
}

// About `size` bytes of PHP that is doc comments and little else.
QByteArray DocComments(qint64 size)
{
    QByteArray doc("<?php\n");
    for (int i = 0; doc.size() < size; ++i) {
        doc += "/**\n * Returns the entry " + QByteArray::number(i) + " of the list, or null.\n *\n";
        doc += " * @param int $index the position, from 0\n * @param bool $strict whether a miss throws\n";
        doc += " * @return Entry|null the entry\n * @see List::get()\n */\n";
        doc += "function entry" + QByteArray::number(i) + "($index, $strict = false) {}\n\n";
    }
    return doc;
}

// ---------------------------------------------------------------------------
// The documents

qint64 SizeOf(const QString &text)
{
    const QString s = text.toLower();
    if (s.endsWith(QLatin1Char('k')))
        return s.chopped(1).toLongLong() * 1000;
    if (s.endsWith(QLatin1Char('m')))
        return s.chopped(1).toLongLong() * 1000 * 1000;
    return s.toLongLong();
}

// Real PHP joined (in a fixed order, again from the start when the files run
// out) to at least `size` bytes, cut after the line that reaches it. Files
// that are not UTF-8 are read as Latin-1, so the document is valid UTF-8.
QByteArray JoinPhp(const QStringList &files, qint64 size)
{
    QByteArray doc;
    for (int i = 0; doc.size() < size && !files.isEmpty(); i = (i + 1) % int(files.size())) {
        QFile f(files.at(i));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        QString text = QString::fromUtf8(bytes);
        if (text.contains(QChar::ReplacementCharacter))
            text = QString::fromLatin1(bytes);
        doc += text.toUtf8();
        if (!doc.endsWith('\n'))
            doc += '\n';
    }
    const qsizetype cut = doc.indexOf('\n', std::min<qint64>(size, doc.size()) - 1);
    if (cut >= 0)
        doc.truncate(cut + 1);
    return doc;
}

QString Figure(const std::map<QString, double> &m, const char *name, int decimals = 1)
{
    const auto it = m.find(QString::fromLatin1(name));
    return it == m.end() ? QStringLiteral("crash") : QString::number(it->second, 'f', decimals);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Another build's benchmark program (the one before a change), run for the
// "base" column as its own "ours".
QString BaselineProgram;

// Runs one case in a process of its own and returns its figures. A case
// that hangs (or styles for ever) is stopped; its missing figures read
// "crash".
std::vector<std::pair<QString, double>> RunChild(const QString &dir, const QString &editor, QStringList args,
                                                 bool *crashed = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The editor reads the options of a settings tree of its own.
    const QString home = dir + QStringLiteral("/home-") + editor;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QString program = QCoreApplication::applicationFilePath();
    if (editor == QLatin1String("base")) {
        program = BaselineProgram;
        args.last() = QStringLiteral("ours");
    }
    p.start(program, args);
    if (!p.waitForFinished(15 * 60 * 1000)) {
        p.kill();
        p.waitForFinished(-1);
    }
    std::vector<std::pair<QString, double>> figures;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures.emplace_back(QString::fromLatin1(parts.at(0)), parts.at(1).toDouble());
    }
    if (crashed)
        *crashed = p.exitStatus() == QProcess::CrashExit;
    return figures;
}

int RunAll(const QString &source, const QStringList &sizes, const QStringList &editors, int runs, bool docComments)
{
    QStringList files;
    QDirIterator it(source, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    if (files.isEmpty()) {
        fprintf(stderr, "no PHP files below %s\n", qPrintable(source));
        return 1;
    }
    QTemporaryDir dir;
    QTextStream out(stdout);
    out << "PHP from " << source << " (" << files.size() << " files)" << Qt::endl;
    // results[size][editor][figure]: the median of the runs
    std::map<QString, std::map<QString, std::map<QString, double>>> results;
    for (const QString &size : sizes) {
        const QString fileName = dir.filePath(QStringLiteral("doc-%1.php").arg(size));
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write(JoinPhp(files, SizeOf(size))) < 0)
            return 1;
        f.close();
        std::map<QString, std::map<QString, std::vector<double>>> samples;
        for (int run = 0; run < runs; ++run) {
            for (const QString &editor : editors) {
                bool crashed = false;
                for (const auto &[name, value] : RunChild(dir.path(), editor, {QStringLiteral("--case"), fileName, editor}, &crashed))
                    samples[editor][name].push_back(value);
                out << size << ' ' << editor << " run " << (run + 1) << (crashed ? " crashed" : " done") << Qt::endl;
            }
        }
        for (const auto &[editor, figures] : samples)
            for (const auto &[figure, values] : figures)
                results[size][editor][figure] = Median(values);
    }
    // Doc comments: one file of the middle size asked for.
    if (docComments) {
        const QString size = sizes.value(sizes.size() / 2, QStringLiteral("1m"));
        const QString fileName = dir.filePath(QStringLiteral("doc-comments-%1.php").arg(size));
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly) || f.write(DocComments(SizeOf(size))) < 0)
            return 1;
        f.close();
        std::map<QString, std::map<QString, std::vector<double>>> samples;
        for (int run = 0; run < runs; ++run)
            for (const QString &editor : editors) {
                for (const auto &[name, value] : RunChild(dir.path(), editor, {QStringLiteral("--case"), fileName, editor}))
                    samples[editor][QStringLiteral("doc_") + name].push_back(value);
                out << "doc comments " << size << ' ' << editor << " run " << (run + 1) << Qt::endl;
            }
        for (const auto &[editor, figures] : samples)
            for (const auto &[figure, values] : figures)
                results[size][editor][figure] = Median(values);
    }
    struct Row
    {
        const char *label;
        QString (*format)(const std::map<QString, double> &);
    };
    const Row rows[] = {
        {"load, ms", [](const auto &m) { return Figure(m, "load"); }},
        {"first screen styled, ms", [](const auto &m) { return Figure(m, "first_screen"); }},
        {"whole document styled, ms", [](const auto &m) { return Figure(m, "whole_styled"); }},
        {"keystroke median (p90), ms",
         [](const auto &m) { return Figure(m, "key_median") + QStringLiteral(" (") + Figure(m, "key_p90") + QStringLiteral(")"); }},
        {"keystroke processor time median (p90), ms",
         [](const auto &m) { return Figure(m, "key_cpu_median", 2) + QStringLiteral(" (") + Figure(m, "key_cpu_p90", 2) + QStringLiteral(")"); }},
        {"slowest keystroke, ms", [](const auto &m) { return Figure(m, "key_max"); }},
        {"keystrokes over 50 ms (of 50)", [](const auto &m) { return Figure(m, "key_over_50", 0); }},
        {"keystrokes over 100 ms (of 50)", [](const auto &m) { return Figure(m, "key_over_100", 0); }},
        {"paints per keystroke (most)",
         [](const auto &m) { return Figure(m, "paints_per_key", 0) + QStringLiteral(" (") + Figure(m, "paints_per_key_max", 0) + QStringLiteral(")"); }},
        {"keystroke opening a comment, ms", [](const auto &m) { return Figure(m, "comment_key"); }},
        {"caret jump by tenths, slowest (all), ms",
         [](const auto &m) { return Figure(m, "jump_max") + QStringLiteral(" (") + Figure(m, "jump_all") + QStringLiteral(")"); }},
        {"caret jump by tenths, processor time, slowest (all), ms",
         [](const auto &m) { return Figure(m, "jump_cpu_max") + QStringLiteral(" (") + Figure(m, "jump_cpu_all") + QStringLiteral(")"); }},
        {"memory above base, styled, MB", [](const auto &m) { return Figure(m, "memory"); }},
        {"whole text replaced to its first screen, ms", [](const auto &m) { return Figure(m, "replace"); }},
        {"memory above base, loaded (replaced), MB",
         [](const auto &m) { return Figure(m, "loaded_memory") + QStringLiteral(" (") + Figure(m, "replaced_memory") + QStringLiteral(")"); }},
        {"doc comments: first screen, ms", [](const auto &m) { return Figure(m, "doc_first_screen"); }},
        {"doc comments: whole document styled, ms", [](const auto &m) { return Figure(m, "doc_whole_styled"); }},
        {"doc comments: keystroke median (slowest), ms",
         [](const auto &m) { return Figure(m, "doc_key_median") + QStringLiteral(" (") + Figure(m, "doc_key_max") + QStringLiteral(")"); }},
    };
    for (const QString &size : sizes) {
        out << Qt::endl << "### " << size << Qt::endl << Qt::endl << "| |";
        for (const QString &editor : editors)
            out << ' ' << editor << " |";
        out << Qt::endl << "|---|";
        for (int i = 0; i < editors.size(); ++i)
            out << "---|";
        out << Qt::endl;
        for (const Row &row : rows) {
            // Rows no editor measured at this size are left out.
            bool measured = false;
            for (const QString &editor : editors)
                measured = measured || !row.format(results[size][editor]).contains(QLatin1String("crash"))
                           || results[size][editor].empty();
            if (!measured)
                continue;
            out << "| " << row.label << " |";
            for (const QString &editor : editors)
                out << ' ' << row.format(results[size][editor]) << " |";
            out << Qt::endl;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--case")) {
        RegisterOptionCategories();
        return RunCase(args.at(2), args.at(3));
    }
    QString source = QStringLiteral("/usr/share/php");
    QStringList sizes = {QStringLiteral("100k"), QStringLiteral("1m"), QStringLiteral("10m")};
    QStringList editors = {QStringLiteral("ours"), QStringLiteral("html"), QStringLiteral("none")};
    int runs = 3;
    bool docComments = true;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--source"))
            source = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--sizes"))
            sizes = args.at(i + 1).split(QLatin1Char(','));
        else if (args.at(i) == QLatin1String("--editors"))
            editors = args.at(i + 1).split(QLatin1Char(','));
        else if (args.at(i) == QLatin1String("--runs"))
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--baseline"))
            BaselineProgram = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--doc-comments"))
            docComments = args.at(i + 1) != QLatin1String("no");
    }
    if (!BaselineProgram.isEmpty() && !editors.contains(QLatin1String("base")))
        editors.insert(1, QStringLiteral("base"));
    return RunAll(source, sizes, editors, runs, docComments);
}
