// The scanner generator as a build step: clear messages for faulty rule
// files, and the same output for the same input.

#include "tests/common/TestSupport.h"
#include "tests/language/GeneratorRun.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

using generatorrun::readAll;
using generatorrun::RunResult;
using generatorrun::runPython;

// The extra arguments go after the rule file and "-o output", so a caller passes complete option
// and value pairs, such as "-D" followed by "EXTRA". The result carries the exit code and the
// error text, and the tests check those before they read the output file.
RunResult runGenerator(const QString &ruleFile, const QString &output, const QStringList &extra = {})
{
    return runPython(QStringList{QStringLiteral(TESSALY_SCANNERGEN), ruleFile, QStringLiteral("-o"), output} +
                     extra);
}

}  // namespace

// Tests that write their own rule files do so in a subdirectory of the sandbox named after the
// test, so a file left by one cannot be taken for the result of another. The class is declared in
// a .cpp file, which is why the .moc include at the end is needed.
class tst_scanner_generator : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a data slot with its test by the "_data" suffix and runs the test once for
    // each row. Renaming one without the other breaks the pair, and QFETCH then finds no data.
    void faultyRuleFiles_data();
    void faultyRuleFiles();
    void sameInputSameOutput();
    void conditionsAndRuleCount();
    void variants();
    void faultyVariants_data();
    void faultyVariants();
};

// A row pairs a rule file with a piece of the expected message. Where the piece starts with a
// number, as in ":4: error:", it also pins the line reported; the other rows check the wording
// alone.
void tst_scanner_generator::faultyRuleFiles_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("message");
    const QByteArray head = "%class TX\n%x STR\n%%\n";
    QTest::newRow("no class") << QByteArray("%%\n\"a\" ;\n") << QStringLiteral(":1: error: missing %class");
    QTest::newRow("no rules section") << QByteArray("%class TX\n")
                                      << QStringLiteral("missing '%%' before the rules");
    QTest::newRow("undefined name") << head + "{FOO}+  ;\n" << QStringLiteral(":4: error: undefined name {FOO}");
    // The definition of A contains {A}, so replacing names by their text would never come to an
    // end.
    QTest::newRow("self reference") << QByteArray("%class TX\nA a{A}\n%%\n{A} ;\n")
                                    << QStringLiteral("refers to itself");
    QTest::newRow("empty match") << head + "\"a\" ;\n[a-z]*  ;\n"
                                 << QStringLiteral(":5: error: the pattern matches the empty text");
    QTest::newRow("undeclared condition") << head + "<NOPE>\"a\"  ;\n"
                                          << QStringLiteral(":4: error: undeclared condition 'NOPE'");
    QTest::newRow("unterminated action") << head + "\"a\"  { yyreturn(1);\n\"b\" ;\n"
                                         << QStringLiteral(":4: error: unterminated action");
    // The two bytes are the UTF-8 form of U+0416, which is 1046. Each byte alone is below 256, so
    // the error appears only if the file is decoded before the limit is checked.
    QTest::newRow("character above 255") << head + QByteArray("\"\xd0\x96\"  ;\n")
                                         << QStringLiteral("above 255");
    QTest::newRow("two slashes") << head + "a/b/c  ;\n" << QStringLiteral("one '/' only");
    QTest::newRow("reversed repetition") << head + "a{3,1}  ;\n"
                                         << QStringLiteral("maximum below its minimum");
    QTest::newRow("reversed range") << head + "[z-a]  ;\n" << QStringLiteral("reversed range");
    QTest::newRow("unbalanced parenthesis") << head + "(ab  ;\n" << QStringLiteral("missing ')'");
    // A bar in place of an action means "same as the next rule", and the last rule has no next
    // one.
    QTest::newRow("shared action at the end") << head + "\"a\"  |\n"
                                              << QStringLiteral("cannot share the next rule's action");
    QTest::newRow("unknown directive") << QByteArray("%class TX\n%option yylineno\n%%\n")
                                       << QStringLiteral(":2: error: unknown directive %option");
}

void tst_scanner_generator::faultyRuleFiles()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, message);
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/faulty");
    const QString file = testsupport::writeFile(dir + QStringLiteral("/rules.l"), rules);
    const QString out = dir + QStringLiteral("/rules_scanner.inc");
    // All rows use the same output path, so an older file has to go first. Otherwise the last
    // check could fail because of something this run did not write.
    QFile::remove(out);
    const RunResult r = runGenerator(file, out);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
    // The message begins with the path exactly as it was passed in, followed by the line number in
    // the rows that expect one.
    QVERIFY2(r.errors.startsWith(file), qPrintable(r.errors));
    // A failed run must leave no output, since a build that compares time stamps could take such a
    // file as up to date.
    QVERIFY(!QFile::exists(out));
}

void tst_scanner_generator::sameInputSameOutput()
{
    const QString rules = QStringLiteral(TESSALY_LANGUAGE_TEST_DIR) + QStringLiteral("/toy_scanner.l");
    const QString out = testsupport::sandboxDir() + QStringLiteral("/toy_scanner.inc");
    QCOMPARE(runGenerator(rules, out).exitCode, 0);
    const QByteArray first = readAll(out);
    // Without this check two empty outputs would compare equal and the test would pass.
    QVERIFY(!first.isEmpty());
    // Removing the first output makes the second run write the file anew, so the final comparison
    // cannot read the old bytes.
    QVERIFY(QFile::remove(out));
    QCOMPARE(runGenerator(rules, out).exitCode, 0);
    QCOMPARE(readAll(out), first);
}

void tst_scanner_generator::conditionsAndRuleCount()
{
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/conditions");
    // Exclusive (%x) and inclusive (%s) conditions are mixed on purpose: both kinds share one
    // numbering in the order of declaration. The step of two leaves room for the odd number that
    // the run time uses at the start of a line.
    const QString file = testsupport::writeFile(
        dir + QStringLiteral("/c.l"),
        "%class TC\n%x A\n%s B\n%x C\n%%\n\"a\" ;\n<A,C>\"b\" ;\n<*>\"c\" ;\n");
    const QString out = dir + QStringLiteral("/c_scanner.inc");
    const RunResult r = runGenerator(file, out);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    const QByteArray text = readAll(out);
    // The predefined condition is 2; declared ones follow in even numbers.
    QVERIFY(text.contains("INITIAL = 2,"));
    QVERIFY(text.contains("A = 4,"));
    QVERIFY(text.contains("B = 6,"));
    // The line feed directly after the 8 shows that C is the last entry of the list, with no comma
    // behind it.
    QVERIFY(text.contains("C = 8\n"));
    // A rule counts once however many conditions it names, so "<A,C>" and "<*>" add one each.
    QVERIFY(text.contains("// 3 rules,"));
    QVERIFY(text.contains("int TC::yylex()"));
    QVERIFY(text.contains("void TC::yyaction(int yyruleno)"));
}

void tst_scanner_generator::variants()
{
    // One rule file, several scanners: the class is given on the command
    // line and -D switches sections on.
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/variants");
    const QString file = testsupport::writeFile(
        dir + QStringLiteral("/v.l"),
        "%class TV\n%ifdef SKIP\n%skip 7\n%endif\n%%\n\"a\" ;\n%ifdef EXTRA\n\"b\" ;\n%ifndef MORE\n\"c\" ;\n"
        "%else\n\"d\" ;\n\"e\" ;\n%endif\n%endif\n\"f\" { yyreturn(1); }\n");
    const QString out = dir + QStringLiteral("/v_scanner.inc");
    RunResult r = runGenerator(file, out);
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    QByteArray text = readAll(out);
    QVERIFY(text.contains("// 2 rules,"));
    QVERIFY(text.contains("int TV::yylex()"));
    // SKIP is not set, so the %skip line is left out and the table holds a single zero. The next
    // run sets it and finds the 7 there.
    QVERIFY(text.contains("yyskip[] = {0};"));
    // Lines left out keep the numbering of the lines after them.
    QVERIFY(text.contains("#line 16 "));
    r = runGenerator(file, out, {QStringLiteral("--class"), QStringLiteral("TOther"), QStringLiteral("-D"),
                                 QStringLiteral("EXTRA"), QStringLiteral("-D"), QStringLiteral("SKIP")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    text = readAll(out);
    QVERIFY(text.contains("// 4 rules,"));
    QVERIFY(text.contains("int TOther::yylex()"));
    // The name from the command line has to replace the one in the file throughout, not just in
    // the definition of yylex.
    QVERIFY(!text.contains("TV::"));
    QVERIFY(text.contains("yyskip[] = {7};"));
    // The same output file is written again. With MORE set, the %ifndef branch drops out and its
    // %else branch counts: a, b, d, e and f.
    r = runGenerator(file, out, {QStringLiteral("-D"), QStringLiteral("EXTRA"), QStringLiteral("-D"), QStringLiteral("MORE")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.errors));
    QVERIFY(readAll(out).contains("// 5 rules,"));
    QVERIFY(readAll(out).contains("constexpr int yyrulecount = 5;"));
}

void tst_scanner_generator::faultyVariants_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing endif") << QByteArray("%class TX\n%%\n%ifdef A\n\"a\" ;\n")
                                   << QStringLiteral(":3: error: %ifdef without %endif");
    QTest::newRow("stray endif") << QByteArray("%class TX\n%%\n%endif\n") << QStringLiteral(":3: error: %endif without %ifdef");
    QTest::newRow("second else") << QByteArray("%class TX\n%%\n%ifdef A\n%else\n%else\n%endif\n")
                                 << QStringLiteral(":5: error: %else without %ifdef");
    QTest::newRow("no name") << QByteArray("%class TX\n%%\n%ifndef\n%endif\n") << QStringLiteral(":3: error: %ifndef takes one name");
}

void tst_scanner_generator::faultyVariants()
{
    QFETCH(QByteArray, rules);
    QFETCH(QString, message);
    // The directory differs from that of faultyRuleFiles because both tests call their rule file
    // rules.l.
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/faulty_variants");
    const QString file = testsupport::writeFile(dir + QStringLiteral("/rules.l"), rules);
    const RunResult r = runGenerator(file, dir + QStringLiteral("/rules_scanner.inc"));
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.errors.contains(message), qPrintable(r.errors));
}

TESSALY_TEST(tst_scanner_generator)
#include "tst_scanner_generator.moc"
