#pragma once
// The predefined PHP library file of code insight, "php/functions.xml"
// below the installation root: PHP's own functions, classes, interfaces and
// predefined variables. The build writes it from the reflection of the PHP
// the IDE runs with (tools/phplibrary.php, where its layout is shown).
//
// The file is read line by line with fixed tag lengths, not by an XML
// parser: every line is trimmed of blanks and control characters; "<class>",
// "<function>" and "<variable>" lines start records, whose lines are cut by
// fixed lengths. Classes, interfaces and functions go to the library unit,
// variables to the variables unit; a function named "Class::name" after the
// record of its class becomes that class's member. Elements have no parent
// and no unit (a declaration lookup of one gives no file), an empty doc
// comment filled from the record, and their doc comment counts as processed.

#include <QString>
#include <QStringList>

class TUnitInfo;

// <folder of the program>/../php/functions.xml
QString PredefinedLibraryFileName();

// Adds the records of the lines to the two units. A record cut short by the
// end of the lines ends the reading; what was read until then stays.
void ReadPredefinedLibrary(const QStringList &lines, TUnitInfo *library, TUnitInfo *variables);

// Reads the file (UTF-8, else Windows-1252); false when it does not exist.
bool LoadPredefinedLibrary(const QString &fileName, TUnitInfo *library, TUnitInfo *variables);
