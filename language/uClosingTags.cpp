#include "language/uClosingTags.h"

#include "language/php_language_syntax_tokens.h"
#include "language/uPHPQuietLexer.h"

#include <QList>

using namespace php_language_syntax_tokens;

namespace {

// The PHP scanner rules with every token handed out, closing tags included.
class TPHPTagLexer : public TPHPQuietLexer {
public:
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

}  // namespace

#include "language/php_tag_lexer_scanner.inc"

QStringList EndStatementsAtClosingTags(const QStringList &lines)
{
    TPHPTagLexer lexer;
    lexer.FLines = lines;
    lexer.Restart();
    // Line (0-based) and column (0-based) of every "?>" that closes code.
    QList<QPair<int, int>> tags;
    for (int t = lexer.yylex(); t != 0; t = lexer.yylex()) {
        if (t == T_CLOSE_TAG && lexer.yytext.startsWith(QStringLiteral("?>")))
            tags.append({lexer.yylineno - 1, lexer.yycolno - lexer.yyleng() - 1});
    }
    QStringList out = lines;
    for (int i = int(tags.size()) - 1; i >= 0; --i) {
        const auto &[line, col] = tags.at(i);
        if (line >= 0 && line < out.size() && col >= 0 && col <= out.at(line).size())
            out[line].insert(col, u';');
    }
    return out;
}
