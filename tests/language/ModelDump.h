#pragma once
// Parses PHP files into the code model the way code insight does, and dumps
// the model as text for comparison with golden text.

#include "language/php_language_syntax.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitList.h"

#include <QString>
#include <QStringList>

namespace modeldump {

// One element per line, children indented: kind, name and the fields that
// are set, positions as line:col.
QString dumpUnit(const TUnitInfo &unit, const QString &root = QString());
// Every unit of the list in list order, file names relative to root.
QString dumpList(const TUnitList &list, const QString &root = QString());

// A top-level parse of one file as code insight runs it: the scanner ends
// statements at closing tags and reports variables, includes are followed
// through the includer.
struct Parse {
    TUnitList list;
    TPHPFileIncluder includer;
    TPHPLexer lexer;
    TPHPParser parser;
    QStringList includedNames;
    int generation = 1;

    Parse();
    // Parses the text as the file fileName; returns yyparse's result.
    int run(const QString &fileName, const QString &text);
    // Parses the file from disk.
    int runFile(const QString &fileName);
};

}  // namespace modeldump
