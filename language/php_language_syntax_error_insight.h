#pragma once
// The syntax-check parser and scanner of error insight: the PHP 5.3 grammar
// (php_language_syntax_error_insight.y) over the PHP scanner rules with this
// grammar's token numbers and no side effects.

#include "language/dyacclib.h"
#include "language/uPHPQuietLexer.h"

namespace php_language_syntax_error_insight {
// The values of this grammar are single integers, and they stay 0.
using YYSType = int;
}  // namespace php_language_syntax_error_insight

class TPHPLexerErrorInsight : public TPHPQuietLexer {
public:
    int yylex() override;

    static int RuleCount();

protected:
    void yyaction(int yyruleno) override;
};

class TPHPParserErrorInsight : public TTableParser<php_language_syntax_error_insight::YYSType> {
public:
    TPHPLexerErrorInsight *FScanner = nullptr;  // not owned

    const TParserTables &yytables() const override;

protected:
    int yylex() override { return FScanner ? FScanner->yylex() : 0; }
    php_language_syntax_error_insight::YYSType yylval() override { return 0; }
    void yyaction(int yyruleno) override;
};
