#pragma once
// The text a parse of PHP code is given: ";" is put before every real
// closing tag "?>", so that a closing tag ends the statement before it as in
// PHP itself, although the scanners skip closing tags. A "?>" inside a
// string, a block comment or a here-document, or outside PHP code, is left
// alone, so the columns of errors there stay right.

#include <QStringList>

QStringList EndStatementsAtClosingTags(const QStringList &lines);
