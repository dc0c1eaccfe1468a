/*
 * Scans PHP text and writes each token as comparable text. scan picks one of two scanners, loads
 * the text through reset and passes each token to describe until yylex returns 0.
 */
#include "tests/language/PHPTestLexer.h"

#include "language/php_language_syntax_tokens.h"

using namespace php_language_syntax_tokens;

#include "tests/language/php_test_lexer_scanner.inc"

namespace phptest {

// Named tokens start at 257, which is index 0 of yytoknames. So 59 gives ';' in quotes, while 256
// lies in neither range and gives ?256.
QString tokenName(int token)
{
    if (token >= 1 && token <= 255)
        return QStringLiteral("'") + QChar(char16_t(token)) + QStringLiteral("'");
    if (token >= 257 && token <= yymaxtoken)
        return QString::fromLatin1(yytoknames[token - 257]);
    return QStringLiteral("?%1").arg(token);
}

QString describe(int token, const QString &text)
{
    QString shown = text;
    shown.replace(u'\n', QStringLiteral("\\n"));
    shown.replace(u'\r', QStringLiteral("\\r"));
    const QString name = tokenName(token);
    // A character token whose text is that character would only repeat itself after the colon.
    if (token < 256 && text.size() == 1 && text.at(0).unicode() == token)
        return name;
    return name + u':' + shown;
}

void reset(TLexerParserBase &lexer, const QString &text)
{
    lexer.FLines = dlibSplitLines(text);
    lexer.Restart();
}

QStringList scan(const QString &text, bool keepSkipped)
{
    QStringList out;
    if (keepSkipped) {
        TPHPTestLexer lexer;
        reset(lexer, text);
        for (int t = lexer.yylex(); t != 0; t = lexer.yylex())
            out << describe(t, lexer.yytext);
    } else {
        TPHPLexer lexer;
        reset(lexer, text);
        for (int t = lexer.yylex(); t != 0; t = lexer.yylex())
            out << describe(t, lexer.yytext);
    }
    return out;
}

}  // namespace phptest
