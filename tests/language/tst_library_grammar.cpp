// Every PHP file of the component library the designers render reads with
// the full grammar, the one code insight builds its model with: a file it
// stops at leaves the library's classes unknown, and with them completion
// on a page's components and the descriptions of their properties. A
// failure names the file, the line and the message of the first error;
// the model then holds every class the file declares.

#include "language/dlib.h"
#include "language/uElementInfo.h"
#include "language/php_language_syntax.h"
#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

class tst_library_grammar : public QObject
{
    Q_OBJECT

private slots:
    void everyFileParses_data();
    void everyFileParses();
};

void tst_library_grammar::everyFileParses_data()
{
    QTest::addColumn<QString>("file");
    const QString root = QStringLiteral(TESSALY_LIBRARY_DIR);
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    // The base unit, the form units and the packages at the least.
    QVERIFY2(files.size() >= 20, qPrintable(root));
    for (const QString &file : std::as_const(files))
        QTest::newRow(qPrintable(QDir(root).relativeFilePath(file))) << file;
}

void tst_library_grammar::everyFileParses()
{
    QFETCH(QString, file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());

    TUnitList list;
    TPHPLexer lexer;
    TPHPParser parser;
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FFileName = file;
    QString first;
    parser.OnError = [&](const QString &message, int) {
        if (first.isEmpty())
            first = QStringLiteral("%1:%2: %3").arg(file).arg(lexer.yylineno).arg(message);
    };
    lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int line) {
        parser.LexerVariable(sender, name, col, line);
    };
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
    const int result = parser.yyparse();
    QVERIFY2(first.isEmpty(), qPrintable(first));
    QVERIFY2(result == 0, qPrintable(file + QStringLiteral(": the parse did not end")));

    // The model holds every class the file declares.
    QStringList declared;
    static const QRegularExpression classLine(QStringLiteral("^(?:abstract |final )?class (\\w+)"),
                                              QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : classLine.globalMatch(text))
        declared << m.captured(1);
    QStringList modelled;
    QVERIFY(list.Count() > 0);
    for (const auto &e : list.Items(0)->items())
        if (e->elementType == etClass)
            modelled << e->display;
    QCOMPARE(modelled, declared);
}

TESSALY_TEST(tst_library_grammar)
#include "tst_library_grammar.moc"
