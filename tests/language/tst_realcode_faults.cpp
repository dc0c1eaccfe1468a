// Valid PHP from real code that the engine once rejected, and broken PHP it
// once accepted: "__halt_compiler();" and the data after it, here-documents
// with a quoted label and now-documents, NUL and other unusual characters
// in the text, and "${expr}" inside strings. Every fixture is checked
// against a real PHP (php8.2 -l) and against both grammars: the syntax
// check (error insight) and the full parser that builds the model.

#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/php_language_syntax_tokens.h"
#include "language/uErrorInsight.h"
#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/PHPTestLexer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace php_language_syntax_tokens;

namespace {

QString phpProgram()
{
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    return php.isEmpty() ? testsupport::findProgram(QStringLiteral("php")) : php;
}

// php -l on the text: 0 when it is valid, else the line PHP names.
int phpLint(const QString &text, QString *output)
{
    static int serial = 0;
    const QString file = testsupport::writeFile(
        testsupport::sandboxDir() + QStringLiteral("/lint/f%1.php").arg(++serial), text.toUtf8());
    QProcess p;
    p.start(phpProgram(), {QStringLiteral("-n"), QStringLiteral("-l"), file});
    p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    if (p.exitCode() == 0)
        return 0;
    static const QRegularExpression onLine(QStringLiteral("on line (\\d+)"));
    int line = -1;
    for (const QRegularExpressionMatch &m : onLine.globalMatch(*output))
        line = m.captured(1).toInt();
    return line;
}

// Error insight: 0 when the text is valid, else the line of the error.
int insightLine(const QString &text, QString *message = nullptr)
{
    TErrorInsight insight;
    insight.OnError = [message](TErrorInsight *, const QString &m, int) {
        if (message)
            *message = m;
    };
    insight.SetSource(dlibSplitLines(text));
    return insight.Execute() == 0 ? 0 : insight.ErrorLine();
}

// The full parser as code insight runs it: 0 when the text is valid, else
// the line of the error; the unit built is left in list.
int parserLine(const QString &text, TUnitList &list, QString *message = nullptr)
{
    TPHPLexer lexer;
    TPHPParser parser;
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FFileName = QStringLiteral("/fixture.php");
    int line = 0;
    parser.OnError = [&](const QString &m, int) {
        line = lexer.yylineno;
        if (message)
            *message = m;
    };
    lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int l) {
        parser.LexerVariable(sender, name, col, l);
    };
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
    const int result = parser.yyparse();
    return result == 0 ? 0 : qMax(line, 1);
}

int parserLine(const QString &text, QString *message = nullptr)
{
    TUnitList list;
    return parserLine(text, list, message);
}

// Names of the unit's top-level elements.
QStringList topNames(const TUnitList &list)
{
    QStringList names;
    if (list.Count() > 0)
        for (const auto &e : list.Items(0)->items())
            names << e->display;
    return names;
}

QString nul()
{
    return QString(QChar(u'\0'));
}

}  // namespace

class tst_realcode_faults : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Each row: the text, the line of its error (0: valid) for PHP and the
    // syntax check, and for the full parser (the PHP 5.2 model).
    void againstPhp_data();
    void againstPhp();
    void haltCompilerEndsTheModel();
    void nowdocTokens();
    void dollarBraceTokens();
    void noCharacterEndsTheInput_data();
    void noCharacterEndsTheInput();
    void nulInCodeIsReportedWhereItStands();
};

void tst_realcode_faults::initTestCase()
{
    if (phpProgram().isEmpty())
        QSKIP("php8.2-cli is not installed");
}

void tst_realcode_faults::againstPhp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("errorLine");
    QTest::addColumn<int>("modelErrorLine");

    // __halt_compiler(): what follows the call and its ";" or "?>" is data.
    const QString data = QStringLiteral("binary \x01\x02 data } { ( <?php class X { ?> \"unclosed\n") + nul()
                       + QStringLiteral("\xff more\n");
    QTest::newRow("halt: data after ;") << QStringLiteral("<?php\necho 1;\n__halt_compiler();") + data << 0 << 0;
    QTest::newRow("halt: data after ?>") << QStringLiteral("<?php\nfunction f() {}\n__HALT_COMPILER() ?>") + data << 0 << 0;
    QTest::newRow("halt: blanks and a comment") << QStringLiteral("<?php\n__halt_compiler ( /* x */ ) ;") + data << 0 << 0;
    QTest::newRow("halt: an error before it still counts")
        << QStringLiteral("<?php\n$a = ;\n__halt_compiler();\n") << 2 << 2;
    QTest::newRow("halt: the call needs its ;")
        << QStringLiteral("<?php\n__halt_compiler()\necho 1;\n") << 3 << 3;

    // Here-documents with a quoted label, and now-documents (PHP 5.3). The
    // 5.2 model takes both as here-documents, so only where 5.2 allows a
    // here-document: not as a constant's value.
    QTest::newRow("heredoc: quoted label")
        << QStringLiteral("<?php\n$s = <<<\"EOT\"\nHello $name and {$o->p}\nEOT;\necho $s;\n") << 0 << 0;
    QTest::newRow("nowdoc") << QStringLiteral("<?php\n$s = <<<'EOT'\nNo $vars {$here} or \\n \\' escapes ${x}\nEOTX is no end\nEOT;\necho $s;\n") << 0 << 0;
    QTest::newRow("nowdoc: empty") << QStringLiteral("<?php\n$s = <<<'EOT'\nEOT;\n") << 0 << 0;
    QTest::newRow("nowdoc: b prefix and blanks") << QStringLiteral("<?php\n$s = b<<<  'X'\na\nb\nX;\n") << 0 << 0;
    QTest::newRow("nowdoc: as a class constant")
        << QStringLiteral("<?php\nclass C {\n  const T = <<<'EOT'\ntext\nEOT;\n}\n") << 0 << 3;
    QTest::newRow("nowdoc: error after it")
        << QStringLiteral("<?php\n$s = <<<'EOT'\n$a = ;\nEOT;\n$b = ;\n") << 5 << 5;
    // Labels compare exactly: "eot" is text of "<<<EOT", and "eot" cannot
    // close it.
    QTest::newRow("heredoc: label in other case is text")
        << QStringLiteral("<?php\n$a = <<<EOT\neot\nEOT;\n") << 0 << 0;
    QTest::newRow("heredoc: closed only in other case")
        << QStringLiteral("<?php\n$a = <<<EOT\nx\neot;\necho 1;") << 5 << 5;
    QTest::newRow("nowdoc: label in other case is text")
        << QStringLiteral("<?php\n$a = <<<'Eot'\nEOT\neot\nEot;\n") << 0 << 0;
    QTest::newRow("heredoc: mismatched quotes") << QStringLiteral("<?php\n$s = <<<'EOT\"\nx\nEOT;\n") << 2 << 2;

    // NUL: a character like any other. Inside strings, comments and text
    // outside code it is valid; in code it is an error, and it no longer
    // hides the code after it.
    QTest::newRow("nul: in strings and comments")
        << QStringLiteral("<?php\n$a = 'a%1b';\n$b = \"a%1b$a\";\n$c = <<<EOT\nx%1y\nEOT;\n// c%1\n/* d%1 */\necho $a;\n")
               .arg(nul())
        << 0 << 0;
    QTest::newRow("nul: outside code") << QStringLiteral("<p>%1</p>\n<?php echo 1;\n").arg(nul()) << 0 << 0;
    QTest::newRow("nul: in code") << QStringLiteral("<?php\necho 1;\n%1\necho 2;\n").arg(nul()) << 3 << 3;
    QTest::newRow("nul: string then an error")
        << QStringLiteral("<?php\n$a = 'x%1y';\n$b = ;\n").arg(nul()) << 3 << 3;

    // "${name}" names a variable, "${expr}" holds an expression.
    QTest::newRow("${name}") << QStringLiteral("<?php\necho \"a ${name} b ${name[1]} c\";\n") << 0 << 0;
    QTest::newRow("${call()}") << QStringLiteral("<?php\necho \"a ${foo()} b\";\n") << 0 << 0;
    QTest::newRow("${expr}") << QStringLiteral("<?php\necho \"${$name} ${ 'n' . $m } ${name . 'x'}\";\n") << 0 << 0;
    QTest::newRow("${expr} in a here-document")
        << QStringLiteral("<?php\necho <<<EOT\n${f(1)} and ${name}\nEOT;\n") << 0 << 0;
    QTest::newRow("${expr} broken") << QStringLiteral("<?php\necho \"${foo(}\";\n$x = 1;\n") << 2 << 2;
}

void tst_realcode_faults::againstPhp()
{
    QFETCH(QString, text);
    QFETCH(int, errorLine);
    QFETCH(int, modelErrorLine);
    QString phpOutput, insightMessage, parserMessage;
    QCOMPARE(phpLint(text, &phpOutput) != 0, errorLine != 0);
    if (errorLine != 0)
        QCOMPARE(phpLint(text, &phpOutput), errorLine);
    QVERIFY2(insightLine(text, &insightMessage) == errorLine, qPrintable(insightMessage));
    QVERIFY2(parserLine(text, &parserMessage) == modelErrorLine, qPrintable(parserMessage));
}

void tst_realcode_faults::haltCompilerEndsTheModel()
{
    TUnitList list;
    const QString text = QStringLiteral("<?php\nfunction before() {}\n__halt_compiler();\n<?php function after() {}\n");
    QCOMPARE(parserLine(text, list), 0);
    QCOMPARE(topNames(list), QStringList{QStringLiteral("before")});
}

void tst_realcode_faults::nowdocTokens()
{
    // The text of a now-document is one piece: no variables are scanned in
    // it, and the same rules close it as a here-document.
    QCOMPARE(phptest::scan(QStringLiteral("<?php <<<'A'\n$x {$y}\nA;\n"), false).join(u'|'),
             QStringLiteral("T_START_HEREDOC:<<<'A'\\n|T_ENCAPSED_AND_WHITESPACE:$x {$y}\\n|T_END_HEREDOC:A|';'"));
    QCOMPARE(phptest::scan(QStringLiteral("<?php <<<\"A\"\n$x\nA;\n"), false).join(u'|'),
             QStringLiteral("T_START_HEREDOC:<<<\"A\"\\n|T_VARIABLE:$x|T_ENCAPSED_AND_WHITESPACE:\\n|T_END_HEREDOC:A|';'"));
}

void tst_realcode_faults::dollarBraceTokens()
{
    // A name followed by "}" or "[" is the variable's name; anything else
    // after "${" is code.
    QCOMPARE(phptest::scan(QStringLiteral("<?php \"${a}${a[1]}${a()}\""), false).join(u'|'),
             QStringLiteral("'\"'|T_DOLLAR_OPEN_CURLY_BRACES:${|T_STRING_VARNAME:a|'}'"
                            "|T_DOLLAR_OPEN_CURLY_BRACES:${|T_STRING_VARNAME:a|'['|T_LNUMBER:1|']'|'}'"
                            "|T_DOLLAR_OPEN_CURLY_BRACES:${|T_STRING:a|'('|')'|'}'|'\"'"));
}

void tst_realcode_faults::noCharacterEndsTheInput_data()
{
    QTest::addColumn<int>("code");
    for (int c = 0; c < 256; ++c)
        QTest::newRow(qPrintable(QStringLiteral("0x%1").arg(c, 2, 16, QLatin1Char('0')))) << c;
    // Characters past Latin-1, among them the ones a text run time might
    // take for an end: a byte-order mark, the last code unit, a lone
    // surrogate.
    for (int c : {0x100, 0x416, 0xfeff, 0xfffe, 0xffff, 0xd800, 0xdfff})
        QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')))) << c;
}

void tst_realcode_faults::noCharacterEndsTheInput()
{
    // The character in a single-quoted string, in a double-quoted string,
    // in a comment and outside code; the error two lines further on must
    // be found by every scanner of the engine.
    QFETCH(int, code);
    const QChar c{char16_t(code)};
    QString single = c == u'\'' || c == u'\\' ? QStringLiteral("\\") + c : QString(c);
    QString dq = c == u'"' || c == u'\\' || c == u'$' ? QStringLiteral("\\") + c : QString(c);
    const QString text = QStringLiteral("<p>%1</p><?php\n$a = 'x%2y'; $b = \"x%3y\"; /* %1 */\n$c = 1;\n$d = ;\n")
                             .arg(QString(c), single, dq);
    const QStringList lines = dlibSplitLines(text);
    int expected = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QStringLiteral("$d = ;")))
            expected = i + 1;
    QVERIFY(expected > 0);
    QString message;
    QCOMPARE(insightLine(text, &message), expected);
    QVERIFY2(message.startsWith(QStringLiteral("syntax error, unexpected ';'")), qPrintable(message));
    QCOMPARE(parserLine(text, &message), expected);

    // The scanner alone hands out the string with the character in it.
    const QStringList tokens = phptest::scan(text, false);
    // (The lines are split at CR as at LF, and each line ends with LF.)
    single.replace(u'\r', u'\n').replace(u'\n', QStringLiteral("\\n"));
    QVERIFY2(tokens.contains(QStringLiteral("T_CONSTANT_ENCAPSED_STRING:'x%1y'").arg(single)),
             qPrintable(tokens.join(u'|')));
}

void tst_realcode_faults::nulInCodeIsReportedWhereItStands()
{
    TErrorInsight insight;
    QString message;
    int code = 0;
    insight.OnError = [&](TErrorInsight *, const QString &m, int c) {
        message = m;
        code = c;
    };
    insight.SetSource(dlibSplitLines(QStringLiteral("<?php\necho 1;\n  %1 echo 2;\n").arg(nul())));
    QCOMPARE(insight.Execute(), 1);
    QCOMPARE(message, QStringLiteral("syntax error, unexpected T_BAD_CHARACTER, expecting T_NS_SEPARATOR or $end"));
    QCOMPARE(code, -1);
    QCOMPARE(insight.ErrorLine(), 3);
    QCOMPARE(insight.ErrorCol(), 3);
}

TESSALY_TEST(tst_realcode_faults)
#include "tst_realcode_faults.moc"
