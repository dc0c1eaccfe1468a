#pragma once
// The full PHP scanner built from the same rules with the skipped tokens
// handed out too, and helpers that turn scans into comparable text.

#include "language/php_language_syntax.h"

#include <QString>
#include <QStringList>

class TPHPTestLexer : public TPHPLexer {
public:
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

namespace phptest {

// "T_NAME" for a named token of the full grammar, "'c'" for a character.
QString tokenName(int token);

// One token as "NAME:text" ("'c'" alone when the text is the character);
// line breaks in the text are written as \n.
QString describe(int token, const QString &text);

// Scans a text to the end and describes every token. With keepSkipped the
// tokens the parser never sees are included.
QStringList scan(const QString &text, bool keepSkipped = true);

// Resets a scanner for a new text, as the owners of scanners do.
void reset(TLexerParserBase &lexer, const QString &text);

}  // namespace phptest
