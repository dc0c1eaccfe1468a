// The full PHP scanner against the tokenizer of a real PHP (php8.2-cli):
// for a corpus of PHP 5 compatible files, the tokens the parser sees must
// have the kinds and texts PHP's token_get_all gives, where the two
// languages agree. The known differences are listed below and normalised
// explicitly, never hidden:
//  - magic constants (__LINE__, __FILE__, __CLASS__, __FUNCTION__,
//    __METHOD__) are plain names (T_STRING) here;
//  - PHP 8 calls "::" T_DOUBLE_COLON and splits "&" into two token kinds;
//  - the text of a here-document before its closing line carries the
//    closing label except its last character here (PHP ends it at the line
//    break), and the closing token takes that last character.
// Whitespace, comments, tags and text outside PHP code are not handed to
// the parser, so they are left out of the comparison on both sides; a
// closing tag "?>" is the ";" that PHP's parser reads in its place, which
// the scanner hands out itself.

#include "language/php_language_syntax.h"
#include "language/php_language_syntax_tokens.h"
#include "tests/common/TestSupport.h"
#include "tests/language/PHPTestLexer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

namespace {

QString corpusDir()
{
    return QStringLiteral(TESSALY_LANGUAGE_TEST_DIR "/php_corpus");
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

const char *const kTokenDump =
    "foreach (token_get_all(file_get_contents($argv[1])) as $t) {"
    " echo is_array($t) ? token_name($t[0]) : \"'\" . $t . \"'\", \"\\t\","
    " json_encode(is_array($t) ? $t[1] : $t), \"\\n\"; }";

// Kind and text of every token PHP hands out, in the form of
// phptest::describe.
QStringList phpTokens(const QString &php, const QString &file, QString *error)
{
    QProcess p;
    p.start(php, {QStringLiteral("-r"), QString::fromLatin1(kTokenDump),
                  QStringLiteral("--"), file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
        return {};
    }
    static const QSet<QString> skipped = {
        QStringLiteral("T_WHITESPACE"), QStringLiteral("T_COMMENT"), QStringLiteral("T_DOC_COMMENT"),
        QStringLiteral("T_OPEN_TAG"), QStringLiteral("T_CLOSE_TAG"), QStringLiteral("T_INLINE_HTML")};
    static const QSet<QString> magic = {
        QStringLiteral("T_LINE"), QStringLiteral("T_FILE"), QStringLiteral("T_CLASS_C"),
        QStringLiteral("T_FUNC_C"), QStringLiteral("T_METHOD_C")};
    QStringList out;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        QString name = line.left(tab);
        const QString text = QJsonDocument::fromJson("[" + line.mid(tab + 1).toUtf8() + "]").array().at(0).toString();
        if (name == QStringLiteral("T_CLOSE_TAG") && text.startsWith(QStringLiteral("?>"))) {
            out << QStringLiteral("';'");
            continue;
        }
        if (skipped.contains(name))
            continue;
        if (magic.contains(name))
            name = QStringLiteral("T_STRING");
        else if (name == QStringLiteral("T_DOUBLE_COLON"))
            name = QStringLiteral("T_PAAMAYIM_NEKUDOTAYIM");
        else if (name.startsWith(QStringLiteral("T_AMPERSAND_")))
            name = QStringLiteral("'&'");
        int token = 0;
        if (name.startsWith(u'\''))
            token = name.at(1).unicode();
        out << (token ? phptest::describe(token, text) : phptest::describe(1000, text).replace(
                                                             QStringLiteral("?1000"), name));
    }
    return out;
}

// Our tokens, with the here-document text ended at its line break as PHP
// ends it.
QStringList ourTokens(const QString &text)
{
    using namespace php_language_syntax_tokens;
    TPHPLexer lexer;
    phptest::reset(lexer, text);
    QList<QPair<int, QString>> tokens;
    for (int t = lexer.yylex(); t != 0; t = lexer.yylex())
        tokens.append({t, lexer.yytext});
    QStringList out;
    for (int i = 0; i < tokens.size(); ++i) {
        QString tokenText = tokens.at(i).second;
        if (tokens.at(i).first == T_ENCAPSED_AND_WHITESPACE && i + 1 < tokens.size()
            && tokens.at(i + 1).first == T_END_HEREDOC)
            tokenText.chop(tokens.at(i + 1).second.size() - 1);
        out << phptest::describe(tokens.at(i).first, tokenText);
    }
    return out;
}

}  // namespace

class tst_lexer_php_crosscheck : public QObject {
    Q_OBJECT

private slots:
    void corpus_data();
    void corpus();
};

void tst_lexer_php_crosscheck::corpus_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(corpusDir()).entryList({QStringLiteral("*.php")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << QDir(corpusDir()).filePath(f);
}

void tst_lexer_php_crosscheck::corpus()
{
    QFETCH(QString, file);
    const QString php = testsupport::findProgram(QStringLiteral("php8.2")).isEmpty()
                            ? testsupport::findProgram(QStringLiteral("php"))
                            : testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        QSKIP("php8.2-cli is not installed");
    QString error;
    const QStringList expected = phpTokens(php, file, &error);
    QVERIFY2(!expected.isEmpty(), qPrintable(error));
    const QStringList actual = ourTokens(readText(file));
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i)
        QVERIFY2(actual.at(i) == expected.at(i),
                 qPrintable(QStringLiteral("token %1: ours %2, PHP %3").arg(i).arg(actual.at(i), expected.at(i))));
    QCOMPARE(actual.size(), expected.size());
}

TESSALY_TEST(tst_lexer_php_crosscheck)
#include "tst_lexer_php_crosscheck.moc"
