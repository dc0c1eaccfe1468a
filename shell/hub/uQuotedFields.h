#pragma once
// The comma-separated lines of the desktop file's breakpoint and watch
// entries ("'index.php',12,'',0,'',1"). Text fields stand in single quotes;
// a quote inside a field is written twice, so a condition such as f(1,2) or
// $a['x,y'] is read back whole. Lines written before fields were quoted
// this way (quotes never doubled, commas inside fields not protected) are
// still read as they always were: when a line does not parse as quoted
// fields, it is split at every comma and the text fields lose their first
// and last character.

#include <QList>
#include <QString>
#include <QStringList>

// A text field in single quotes, inner quotes doubled.
QString QuoteField(const QString &text);

// The fields of a line. textFields names the positions (from 0) that hold
// quoted text; their quotes are removed. minFields is the number of fields a
// well-formed line has at least; a quoted reading with fewer fields, an
// unterminated quote or text after a closing quote falls back to the plain
// comma split.
QStringList SplitQuotedFields(const QString &line, const QList<int> &textFields, int minFields);

// A whole number of a field; the default when the field is not one.
int FieldToInt(const QString &field, int defaultValue);
