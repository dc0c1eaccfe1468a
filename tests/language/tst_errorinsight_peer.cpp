// Error insight against a real PHP (php8.2 -l): snippets valid in both
// PHP 5.3 and PHP 8.2 are accepted by both; broken snippets are rejected by
// both, on the same line. Namespaces, which the syntax check does not know,
// are checked on their own in tst_errorinsight_messages.

#include "language/dlib.h"
#include "language/uErrorInsight.h"
#include "tests/common/TestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Version 8.2 is preferred and a plain "php" is the fallback. An empty result means that neither
// was found, and initTestCase then skips the tests.
QString phpProgram()
{
    const QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    return php.isEmpty() ? testsupport::findProgram(QStringLiteral("php")) : php;
}

// php -l on the text: 0 when it is valid, else the line PHP names.
int phpLint(const QString &php, const QString &name, const QString &text, QString *output)
{
    // The row's name becomes the file name, so the snippet of a failed row can be told from the
    // others in the lint directory.
    const QString file = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/lint/") + name + QStringLiteral(".php"),
                                                text.toUtf8());
    QProcess p;
    // -n makes PHP ignore php.ini, so settings of the machine do not change the verdict; -l checks
    // the syntax without running the snippet.
    p.start(php, {QStringLiteral("-n"), QStringLiteral("-l"), file});
    p.waitForFinished(60000);
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // The exit code decides validity. The output is parsed just for the line number and is handed
    // back for the failure message.
    if (p.exitCode() == 0)
        return 0;
    // The message ends with the line of the error ("Unclosed '{' on line 2
    // in ... on line 3" names the opening line first).
    static const QRegularExpression onLine(QStringLiteral("on line (\\d+)"));
    // Stays -1 when PHP fails without naming a line. That is neither 0 nor positive, so snippets()
    // fails for valid and broken rows alike.
    int line = -1;
    // Later matches overwrite earlier ones, leaving the last line number named.
    for (const QRegularExpressionMatch &m : onLine.globalMatch(*output))
        line = m.captured(1).toInt();
    return line;
}

// Our check: 0 when valid, else the line of the error.
int ours(const QString &text, QString *message)
{
    // A new object for each snippet, so no state passes from one row to the next. The message is
    // written just when an error is reported and otherwise stays as the caller set it.
    TErrorInsight insight;
    insight.OnError = [message](TErrorInsight *, const QString &m, int) { *message = m; };
    insight.SetSource(dlibSplitLines(text));
    // Execute has to come first, since ErrorLine describes the run it made. The result has the
    // same meaning as that of phpLint, so the two can be compared directly.
    return insight.Execute() == 0 ? 0 : insight.ErrorLine();
}

}  // namespace

// Each row goes through phpLint and ours, and their verdicts are compared, so the expected error
// lines come from PHP and are not written down here.
class tst_errorinsight_peer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void snippets_data();
    void snippets();

private:
    // Path of the PHP program, found once and used for each row.
    QString FPhp;
};

void tst_errorinsight_peer::initTestCase()
{
    FPhp = phpProgram();
    // A skip in initTestCase leaves out the whole class, so a machine without PHP reports skipped
    // tests and not failures.
    if (FPhp.isEmpty())
        QSKIP("php8.2-cli is not installed");
}

void tst_errorinsight_peer::snippets_data()
{
    QTest::addColumn<QString>("text");
    // States what both checkers must say. For a broken row neither the line nor the message is
    // given, only that the lines agree.
    QTest::addColumn<bool>("valid");
    // Valid in both languages.
    QTest::newRow("class") << "<?php\nclass A {\n  public $x = 1;\n  const C = 'c';\n  function f($a, $b = 2) { return $a + $b; }\n}\n" << true;
    QTest::newRow("closure") << "<?php\n$f = function($a) use ($b, &$c) { return $a * $b; };\necho $f(2);\n" << true;
    QTest::newRow("alternative syntax") << "<?php\nif ($a): echo 1; elseif ($b): echo 2; else: echo 3; endif;\nwhile (0): endwhile;\nforeach ($x as $y): endforeach;\n" << true;
    QTest::newRow("foreach and strings") << "<?php\nforeach ($arr as $k => &$v) { echo \"$k={$v}\\n\", '$k', `ls`; }\n" << true;
    QTest::newRow("heredoc") << "<?php\n$s = <<<EOT\nHello {$name} and $list[1] and $o->p\nEOT;\necho $s;\n" << true;
    QTest::newRow("try catch") << "<?php\ntry { throw new Exception('x'); }\ncatch (RuntimeException $e) {}\ncatch (Exception $e) { echo $e->getMessage(); }\n" << true;
    // Code stands between HTML twice, and the first echo is ended by its closing tag.
    QTest::newRow("html around code") << "<html><body><?php echo 'hi' ?></body></html>\n<?php echo 2;\n" << true;
    QTest::newRow("switch") << "<?php\nswitch ($x) {\n  case 1:\n  case 2: break;\n  default: echo 'd';\n}\n" << true;
    QTest::newRow("interface and abstract") << "<?php\ninterface I { const C = 1; function m(array $a = array()); }\nabstract class B implements I { abstract protected function n(); }\n" << true;
    QTest::newRow("operators") << "<?php\n$a = $b ? $c : $d; $e = $f ?: $g; $h = !$i && $j || $k and $l or $m xor $n;\n$o .= $p . $q; $r <<= 1; $s = $t instanceof U;\n" << true;
    QTest::newRow("list and arrays") << "<?php\nlist($a, list($b)) = array(1, array(2));\n$c = array('a' => 1, 'b' => array(2, 3),);\n" << true;
    QTest::newRow("static and global") << "<?php\nfunction &ref(&$x) { static $c = 0, $d; global $g; return $x; }\n" << true;
    QTest::newRow("loops") << "<?php\nwhile (true) { if ($i++ > 3) break; continue; }\ndo { $i--; } while ($i > 0);\nfor ($i = 0, $j = 1; $i < 10; $i++, $j--);\n" << true;
    QTest::newRow("members") << "<?php\necho A::B, A::$c, A::d(), $o->p->q(1)->r[2], $o->$name, $$var;\n" << true;
    // A closing tag ends a line comment and the PHP code with it, so the paragraph below is HTML.
    QTest::newRow("comment ending code") << "<?php // comment ?>\n<p>html</p>\n" << true;
    QTest::newRow("statement ended by a closing tag") << "<?php\necho 1\n?>\n" << true;
    // Both comment styles, "//" and "#", hide the end of a statement that has no semicolon; the
    // tag has to end the comment and the statement.
    QTest::newRow("closing tag after a comment ends the statement") << "<?php\necho 1 // note ?>\n<p>x</p>\n<?php echo 2 # n ?>\n" << true;
    QTest::newRow("casts") << "<?php\n$x = (int) '1' + (float) '2' . (string) 3 . (bool) 0;\n$y = (array) $x; $z = (object) $y;\n" << true;
    QTest::newRow("label") << "<?php\nstart:\necho 1;\n" << true;
    QTest::newRow("new static and self") << "<?php\nclass C { static function f() { return new static(); } function g() { return new self; } }\n" << true;
    // Covers nullable, union and static return types on functions, methods, interface methods and
    // a closure with a use list.
    QTest::newRow("return types") << "<?php\nfunction f(array $a): ?int { return 1; }\nclass D { public static function m(): static { return new static(); }\n  function n(): int|string|null { return 1; } }\ninterface I { function o(): array; }\n$g = function($x) use ($f): D { return new D(); };\n" << true;
    QTest::newRow("isset empty unset") << "<?php\nif (isset($a, $b[1]) && !empty($c)) { unset($a, $b); }\n" << true;

    // Broken in both, the error on the same line.
    QTest::newRow("missing operand") << "<?php\n$a = 1;\n$b = ;\n" << false;
    QTest::newRow("parameter list") << "<?php\nfunction f( {\n}\n" << false;
    QTest::newRow("method without name") << "<?php\nclass A {\n  public function\n}\n" << false;
    QTest::newRow("unclosed block") << "<?php\nif ($a) {\necho 1;" << false;
    QTest::newRow("two strings") << "<?php\necho 'a' 'b';\n" << false;
    QTest::newRow("unclosed array") << "<?php\n$x = array(1, 2;\n" << false;
    QTest::newRow("return type without a type") << "<?php\nfunction f():\n{\n}\n" << false;
    QTest::newRow("for header") << "<?php\nfor ($i = 0; $i < 3) {}\n" << false;
    QTest::newRow("foreach without as") << "<?php\nforeach ($a => $b) {}\n" << false;
    QTest::newRow("missing semicolon") << "<?php\nwhile ($a) {\n  echo 1\n}\n" << false;
    QTest::newRow("class without name") << "<?php\nclass { }\n" << false;
    QTest::newRow("dangling operator") << "<?php\n$a = 1 +;\n" << false;
    QTest::newRow("return without semicolon") << "<?php\nfunction f() {\n  return 1\n}\n" << false;
    QTest::newRow("unclosed parenthesis") << "<?php\n$a = (1;\n" << false;
    QTest::newRow("double else") << "<?php\nif ($a) echo 1; else else echo 2;\n" << false;
    QTest::newRow("extra brace") << "<?php\nfunction f() {}\n}\n" << false;
    QTest::newRow("error after a string holding ?>") << "<?php\necho '?>';\necho 'x' 1;\n" << false;
}

void tst_errorinsight_peer::snippets()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QString phpOutput, message;
    // The spaces of the row's name are replaced to make a plain file name.
    const int phpLine = phpLint(FPhp, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'), text, &phpOutput);
    const int ourLine = ours(text, &message);
    if (valid) {
        QVERIFY2(phpLine == 0, qPrintable(phpOutput));
        QVERIFY2(ourLine == 0, qPrintable(message));
    } else {
        // Must be positive and not merely different from 0, because -1 means PHP failed without
        // naming a line.
        QVERIFY2(phpLine > 0, qPrintable(phpOutput));
        QVERIFY2(ourLine > 0, "accepted by error insight");
        // Our line was compared with 0 before, so a difference here means that both reject the
        // snippet but place the error differently; the text shows both messages.
        QVERIFY2(ourLine == phpLine,
                 qPrintable(QStringLiteral("line %1 (%2), PHP: %3").arg(ourLine).arg(message, phpOutput.trimmed())));
    }
}

TESSALY_TEST(tst_errorinsight_peer)
#include "tst_errorinsight_peer.moc"
