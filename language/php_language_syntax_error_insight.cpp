/*
 * Compiles the generated scanner and parser tables into one unit and reports how many rules the
 * scanner has.
 */
#include "language/php_language_syntax_error_insight.h"

#include "language/php_language_syntax_error_insight_tokens.h"

using namespace php_language_syntax_error_insight_tokens;

#include "language/php_language_syntax_error_insight_scanner.inc"
#include "language/php_language_syntax_error_insight_parser.inc"

int TPHPLexerErrorInsight::RuleCount()
{
    return php_language_syntax_error_insight_scanner_info::yyrulecount;
}
