/*
 * Wraps one run of the resolving parser: Parse hands over the scope through Prepare, restarts the
 * lexer, parses, and copies the results out. The text must be in GetLines before that, because the
 * parser reads from this lexer.
 */
#include "language/uCILineParserEx.h"

TCILineParserEx::TCILineParserEx()
    : FParser(std::make_unique<TPHPLineParserEx>()), FLexer(std::make_unique<TPHPLineLexerEx>())
{
    FParser->FScanner = FLexer.get();
}

TCILineParserEx::~TCILineParserEx()
{
    FLexer.reset();
    FParser.reset();
}

QStringList &TCILineParserEx::GetLines()
{
    return FLexer->FLines;
}

void TCILineParserEx::Prepare()
{
    // Clears what an earlier run found, so a text with nothing to resolve yields a null element.
    FParser->FElement = nullptr;
    FParser->FIsThis = false;
    FParser->FChainStopped = false;
    FParser->FInArguments = 0;
    FParser->FClass = FClass;
    FParser->FMethod = FMethod;
    FParser->FUnitList = FUnitList;
    FParser->FCurrentUnit = FCurrentUnit;
    FParser->FOnComponentClass = FOnComponentClass;
}

int TCILineParserEx::Parse()
{
    Prepare();
    FLexer->Restart();
    const int result = FParser->yyparse();
    FContext = FParser->FContext;
    FIsThis = FParser->FIsThis;
    FElement = FParser->FElement;
    FChainStopped = FParser->FChainStopped;
    FLexer->FreeStateStack();
    return result;
}
