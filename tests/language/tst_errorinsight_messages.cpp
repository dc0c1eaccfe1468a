// Error insight on its own: what it accepts and rejects, the messages and
// codes of syntax errors, their positions, and that only the first error of
// a text is reported.

#include "language/dlib.h"
#include "language/uErrorInsight.h"
#include "tests/common/TestSupport.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Runs the check and keeps what it reported, so a test can compare the return value, the messages
// and the codes of one run. The callback holds a pointer to this object, so a Check must not be
// copied or moved.
struct Check {
    TErrorInsight insight;
    QStringList messages;
    QList<int> codes;

    Check()
    {
        insight.OnError = [this](TErrorInsight *, const QString &message, int code) {
            messages << message;
            codes << code;
        };
    }

    // The lists are emptied first, so they describe the last run alone, while the insight object
    // is kept and carries its state from run to run. The result is 0 for accepted text and 1 for
    // text with an error.
    int run(const QString &text)
    {
        messages.clear();
        codes.clear();
        insight.SetSource(dlibSplitLines(text));
        // The callback fills the lists during this call, so they are complete when it returns.
        return insight.Execute();
    }
};

}  // namespace

class tst_errorinsight_messages : public QObject {
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void rejected_data();
    void rejected();
    void readable_data();
    void readable();
    void onlyFirstError();
    void stackOverflow();
    void reusedForManyChecks();
    void editorTextUnchanged();
};

void tst_errorinsight_messages::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no php code") << "<html><body>plain</body></html>";
    // Text without a character of code is valid, as is pure HTML.
    QTest::newRow("empty") << "";
    // There is no semicolon: the closing tag ends the echo statement.
    QTest::newRow("statement ended by the closing tag") << "<?php echo 1 ?>";
    QTest::newRow("closing tag on its own line") << "<?php\n$a = 1\n?>\n<p>x</p>";
    QTest::newRow("closure with use") << "<?php $f = function($a) use ($b, &$c) { return $a; };";
    QTest::newRow("short ternary") << "<?php $a = $b ?: $c;";
    QTest::newRow("label") << "<?php\nend:\necho 1;";
    QTest::newRow("static class name") << "<?php class C { static function f() { return new static; } }";
    QTest::newRow("__DIR__ is a name") << "<?php include __DIR__ . '/a.php';";
    // If the tag inside either string ended the PHP code, the rest of the line would be taken for
    // HTML and the string would stay open.
    QTest::newRow("?> inside a string") << "<?php echo '?>' . \"?>\";";
    QTest::newRow("heredoc") << "<?php $s = <<<EOT\nHello {$name} and $x[1]\nEOT;\necho $s;";
}

void tst_errorinsight_messages::accepted()
{
    QFETCH(QString, text);
    Check c;
    // The return value and the callback are checked separately, as either could report an error
    // without the other.
    QCOMPARE(c.run(text), 0);
    QVERIFY2(c.messages.isEmpty(), qPrintable(c.messages.join(u'\n')));
}

void tst_errorinsight_messages::rejected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("code");
    // Lines and columns both count from 1 here: in "$a = ;" on the second line the semicolon is
    // the sixth character, giving 2 and 6. In these rows the code is 1 where the message names a
    // character and -1 where it names a token or $end.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("col");
    QTest::newRow("unexpected character") << "<?php\n$a = ;" << "syntax error, unexpected ';'" << 1 << 2 << 6;
    // The last line ends with its semicolon in column 9, and the end of input is reported at
    // column 11, so the column can lie beyond the text.
    QTest::newRow("end of input") << "<?php\nif ($a) {\n  echo 1;" << "syntax error, unexpected $end" << -1 << 3 << 11;
    QTest::newRow("one expected symbol") << "<?php\nclass A { const ; }" << "syntax error, unexpected ';', expecting T_STRING" << 1 << 2 << 17;
    QTest::newRow("two expected symbols") << "<?php\necho 1\necho 2;" << "syntax error, unexpected T_ECHO, expecting ',' or ';'" << -1 << 3 << 1;
    // "namespace" passes as an ordinary name, so it is the second name, Foo at column 11, that is
    // unexpected.
    QTest::newRow("namespace declaration") << "<?php\nnamespace Foo;" << "syntax error, unexpected T_STRING" << -1 << 2 << 11;
    // The error is at Bar in column 10, behind the backslash, not at Foo in column 6.
    QTest::newRow("qualified name") << "<?php\n$a = Foo\\Bar::x();" << "syntax error, unexpected T_STRING" << -1 << 2 << 10;
    QTest::newRow("goto") << "<?php\ngoto end;" << "syntax error, unexpected T_STRING" << -1 << 2 << 6;
    QTest::newRow("column after ?> in a string") << "<?php $a = '?>'; $b = ;" << "syntax error, unexpected ';'" << 1 << 1 << 23;
    // The text has no semicolon; the closing tag in column 12 counts as one and is reported as
    // such.
    QTest::newRow("error at a closing tag") << "<?php $a = ?>" << "syntax error, unexpected ';'" << 1 << 1 << 12;
}

void tst_errorinsight_messages::rejected()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, code);
    QFETCH(int, line);
    QFETCH(int, col);
    Check c;
    c.insight.SetFileName(QStringLiteral("/x/a.php"));
    QCOMPARE(c.run(text), 1);
    QCOMPARE(c.messages.size(), 1);
    // The rows may give just the start of a message, so the pattern below checks that what follows
    // is well formed: at most two expected symbols, joined by "or".
    QVERIFY2(c.messages.at(0).startsWith(message), qPrintable(c.messages.at(0)));
    static const QRegularExpression form(
        QStringLiteral("^syntax error, unexpected \\S+(, expecting \\S+( or \\S+)?)?$"));
    QVERIFY2(form.match(c.messages.at(0)).hasMatch(), qPrintable(c.messages.at(0)));
    QCOMPARE(c.codes.at(0), code);
    QCOMPARE(c.insight.ErrorLine(), line);
    QCOMPARE(c.insight.ErrorCol(), col);
    // The file name was set before the source and is still there after the run.
    QCOMPARE(c.insight.FileName(), QStringLiteral("/x/a.php"));
}

void tst_errorinsight_messages::readable_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("readable");
    // The part after "expecting" is kept when it lists plain characters and dropped in the rows
    // where it lists token names.
    QTest::newRow("guessed key word tokens dropped")
        << "syntax error, unexpected ';', expecting T_DIR or T_NS_SEPARATOR" << "syntax error, unexpected ';'";
    QTest::newRow("plain characters kept") << "syntax error, unexpected T_ECHO, expecting ',' or ';'"
                                           << "syntax error, unexpected 'echo', expecting ',' or ';'";
    QTest::newRow("one character expected") << "syntax error, unexpected ';', expecting '='"
                                            << "syntax error, unexpected ';', expecting '='";
    QTest::newRow("end of input") << "syntax error, unexpected $end" << "syntax error, unexpected end of file";
    QTest::newRow("identifier") << "syntax error, unexpected T_STRING, expecting T_VARIABLE"
                                << "syntax error, unexpected identifier";
    QTest::newRow("operator token") << "syntax error, unexpected T_DOUBLE_ARROW" << "syntax error, unexpected '=>'";
    // Text that is not a syntax error message passes through unchanged.
    QTest::newRow("other text as it is") << "stack overflow" << "stack overflow";
}

void tst_errorinsight_messages::readable()
{
    QFETCH(QString, message);
    QFETCH(QString, readable);
    QCOMPARE(ReadableSyntaxMessage(message), readable);
}

void tst_errorinsight_messages::onlyFirstError()
{
    Check c;
    QCOMPARE(c.run(QStringLiteral("<?php\n$a = ;\n$b = ;\nclass {")), 1);
    QCOMPARE(c.messages.size(), 1);
    QCOMPARE(c.insight.ErrorLine(), 2);
}

void tst_errorinsight_messages::stackOverflow()
{
    Check c;
    // The parentheses are balanced, so the nesting depth of 11000 is the sole reason for the
    // failure. Its message lacks the "syntax error" form and has code 0.
    const QString text = QStringLiteral("<?php $a = ") + QString(11000, u'(') + u'1' + QString(11000, u')') + u';';
    QCOMPARE(c.run(text), 1);
    QCOMPARE(c.messages, QStringList({"yyparse stack overflow"}));
    QCOMPARE(c.codes, QList<int>({0}));
}

void tst_errorinsight_messages::reusedForManyChecks()
{
    Check c;
    // The open string and, below, the open comment end their texts in the middle of a construct.
    // The valid text after each shows that the next run starts afresh. An open comment by itself
    // is accepted.
    QCOMPARE(c.run(QStringLiteral("<?php $s = \"unterminated {$x")), 1);
    QCOMPARE(c.run(QStringLiteral("<?php echo 1;")), 0);
    QCOMPARE(c.run(QStringLiteral("<?php /* open comment")), 0);
    QCOMPARE(c.run(QStringLiteral("<?php echo 2;")), 0);
    QVERIFY(c.messages.isEmpty());
}

void tst_errorinsight_messages::editorTextUnchanged()
{
    const QStringList lines = {QStringLiteral("<?php echo 1 ?>")};
    // The text ends with a closing tag in place of a semicolon, which the check has to treat
    // specially; the caller's lines must come out as they went in.
    const QStringList copy = lines;
    Check c;
    c.insight.SetSource(lines);
    QCOMPARE(c.insight.Execute(), 0);
    QCOMPARE(lines, copy);
}

TESSALY_TEST(tst_errorinsight_messages)
#include "tst_errorinsight_messages.moc"
