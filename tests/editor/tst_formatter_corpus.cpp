// The formatter over real PHP (formatter_corpus.txt: files of Debian's PHP
// packages that php and the language engine accept), with the registered
// option defaults as in the IDE. For every file: the formatter formats it,
// formatting the result again changes nothing, the result has the same
// tokens as the input for real PHP's tokenizer (token_get_all; whitespace,
// and the blanks inside comments and outside text, aside), and real
// php -l accepts the result. Files of packages that are not installed are
// skipped; without any, or without php, the test is skipped.

#include "editor/uCodeFormatter.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// Compares the tokens of pairs of files (input, output) as php sees them,
// each pair on a line of the list file; prints one line per difference.
const char *const kCompareScript = R"PHP(<?php
function tokens($file) {
    $out = array();
    foreach (token_get_all(file_get_contents($file)) as $t) {
        if (is_array($t)) { $name = token_name($t[0]); $text = $t[1]; } else { $name = $t; $text = $t; }
        if ($name === 'T_WHITESPACE') continue;
        if (in_array($name, array('T_COMMENT', 'T_DOC_COMMENT', 'T_INLINE_HTML', 'T_OPEN_TAG', 'T_CLOSE_TAG'))) {
            $text = preg_replace('/\s+/', '', $text);
            if ($text === '') continue;
        }
        $out[] = $name . ' ' . $text;
    }
    return $out;
}
foreach (file($argv[1], FILE_IGNORE_NEW_LINES) as $line) {
    list($in, $out) = explode("\t", $line);
    $a = tokens($in);
    $b = tokens($out);
    $n = max(count($a), count($b));
    for ($i = 0; $i < $n; $i++) {
        $x = isset($a[$i]) ? $a[$i] : '(end)';
        $y = isset($b[$i]) ? $b[$i] : '(end)';
        if ($x !== $y) {
            echo $in, ": token ", $i, ": ", json_encode($x), " became ", json_encode($y), "\n";
            break;
        }
    }
}
)PHP";

struct TCorpusFile {
    QString package;
    QString path;
};

QList<TCorpusFile> corpus()
{
    QList<TCorpusFile> files;
    QFile f(QStringLiteral(TESSALY_EDITOR_TEST_DIR "/formatter_corpus.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 2)
            files.append({parts.at(0), parts.at(1)});
    }
    return files;
}

// The text of a file, and whether it was UTF-8 (else it is read and written
// byte for byte).
QString readText(const QString &path, bool *utf8)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = f.readAll();
    const QString text = QString::fromUtf8(bytes);
    *utf8 = text.toUtf8() == bytes;
    return *utf8 ? text : QString::fromLatin1(bytes);
}

int format(const QString &text, QString *result)
{
    TCodeFormatter formatter;
    formatter.ShowErrors = false;
    formatter.SetSourceText(text);
    const int code = formatter.Format();
    *result = formatter.FFormattedText;
    return code;
}

}  // namespace

class tst_formatter_corpus : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void corpusKeepsCode();
};

void tst_formatter_corpus::initTestCase()
{
    RegisterOptionCategories(GetOptionsManager());
}

void tst_formatter_corpus::corpusKeepsCode()
{
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        QSKIP("php8.2 is not installed");
    QList<TCorpusFile> files;
    for (const TCorpusFile &f : corpus()) {
        if (QFileInfo::exists(f.path))
            files << f;
    }
    if (files.isEmpty())
        QSKIP("none of the corpus's Debian packages is installed");

    const QString dir = testsupport::sandboxDir() + QStringLiteral("/formatted");
    QVERIFY(QDir().mkpath(dir));
    QStringList failures;
    QStringList pairs;
    QStringList outputs;
    qint64 bytes = 0;
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i).path;
        bool utf8 = true;
        const QString text = readText(path, &utf8);
        bytes += text.size();
        QString formatted;
        const int code = format(text, &formatted);
        if (code != 0) {
            failures << QStringLiteral("%1: not formatted (%2)").arg(path).arg(code);
            continue;
        }
        QString again;
        if (format(formatted, &again) != 0 || again != formatted)
            failures << QStringLiteral("%1: formatting the result again changes it").arg(path);
        const QString out = QStringLiteral("%1/%2-%3").arg(dir).arg(i, 4, 10, QLatin1Char('0')).arg(QFileInfo(path).fileName());
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(utf8 ? formatted.toUtf8() : formatted.toLatin1());
        f.close();
        pairs << path + u'\t' + out;
        outputs << out;
    }

    // The tokens, as php sees them, in one php run.
    const QString script = dir + QStringLiteral("/compare.php");
    const QString list = dir + QStringLiteral("/pairs.txt");
    testsupport::writeFile(script, kCompareScript);
    testsupport::writeFile(list, pairs.join(u'\n').toUtf8() + '\n');
    QProcess compare;
    compare.start(php, {QStringLiteral("-n"), QStringLiteral("-d"), QStringLiteral("extension=tokenizer"),
                        QStringLiteral("-d"), QStringLiteral("memory_limit=-1"), script, list});
    QVERIFY(compare.waitForFinished(300000));
    QCOMPARE(compare.exitCode(), 0);
    const QString differences = QString::fromUtf8(compare.readAllStandardOutput()).trimmed();
    if (!differences.isEmpty())
        failures << differences.split(u'\n');

    // php -l on every result, a few at a time.
    int next = 0;
    QList<QPair<QProcess *, QString>> running;
    while (next < outputs.size() || !running.isEmpty()) {
        while (running.size() < 3 && next < outputs.size()) {
            auto *p = new QProcess(this);
            p->start(php, {QStringLiteral("-n"), QStringLiteral("-l"), outputs.at(next)});
            running.append({p, outputs.at(next)});
            ++next;
        }
        auto [p, file] = running.takeFirst();
        QVERIFY(p->waitForFinished(60000));
        if (p->exitCode() != 0)
            failures << QStringLiteral("php -l rejects %1: %2").arg(file, QString::fromUtf8(p->readAllStandardOutput()).trimmed());
        delete p;
    }

    qInfo("%d corpus files, %lld characters", int(files.size()), bytes);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

TESSALY_TEST(tst_formatter_corpus)
#include "tst_formatter_corpus.moc"
