#include "language/UCILineParser.h"

#include "language/php_line_language_syntax.h"

TCILineParser::TCILineParser()
    : FParser(std::make_unique<TPHPLineParser>()), FLexer(std::make_unique<TPHPLineLexer>())
{
    FParser->FScanner = FLexer.get();
}

TCILineParser::~TCILineParser()
{
    FLexer.reset();
    FParser.reset();
}

QStringList &TCILineParser::GetLines()
{
    return FLexer->FLines;
}

void TCILineParser::Clear()
{
    FParser->FPartLists.clear();
    FParts.clear();
}

int TCILineParser::Parse()
{
    Clear();
    FLexer->Restart();
    // No error event: the first syntax error ends the parse silently, and
    // the lists keep what the actions built up to there.
    const int result = FParser->yyparse();
    // Every finished chain pops back below its own list, so the list after
    // the final level is the last chain opened at the outermost level, or,
    // inside an unclosed argument list, the innermost chain being read.
    FParser->FLevel += 1;
    const int level = FParser->FLevel;
    if (level >= 0 && level < int(FParser->FPartLists.size())) {
        FParts = *FParser->FPartLists[std::size_t(level)];
        FOperator = FParser->FOperator;
    } else {
        FOperator.clear();
    }
    FLexer->FreeStateStack();
    return result;
}
