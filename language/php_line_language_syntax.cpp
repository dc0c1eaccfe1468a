/*
 * Builds the line scanner and line parser around their generated tables and supplies the list
 * handling for the grammar's actions. PushLevel opens a part list and AddPart fills the one FLevel
 * points at, so a level must be open before a part can be kept.
 */
#include "language/php_line_language_syntax.h"

#include "language/php_line_language_syntax_tokens.h"

using namespace php_line_language_syntax_tokens;

// ---------------------------------------------------------------------------
// TPHPLineLexer

#include "language/php_line_language_syntax_scanner.inc"

int TPHPLineLexer::RuleCount()
{
    return php_line_language_syntax_scanner_info::yyrulecount;
}

int TPHPLineLexer::StateCount()
{
    return php_line_language_syntax_scanner_info::yystatecount;
}

// ---------------------------------------------------------------------------
// TPHPLineParser

#include "language/php_line_language_syntax_parser.inc"

void TPHPLineParser::PushLevel()
{
    FPartLists.push_back(std::make_unique<QStringList>());
    // Jumps to the newest list even after pops: with three lists and FLevel at 0, a push makes it
    // 3.
    FLevel = int(FPartLists.size()) - 1;
}

void TPHPLineParser::AddPart(const YYSType &a, const YYSType &b, bool join)
{
    // A part with no current list (after more pops than pushes) has nowhere
    // to go.
    if (FLevel < 0 || FLevel >= int(FPartLists.size()))
        return;
    FPartLists[std::size_t(FLevel)]->append(join ? a.trad + b.trad : a.trad);
}
