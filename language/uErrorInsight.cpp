#include "language/uErrorInsight.h"

#include "language/php_language_syntax_error_insight.h"

TErrorInsight::TErrorInsight(QObject *owner)
    : QObject(owner),
      FParser(std::make_unique<TPHPParserErrorInsight>()),
      FScanner(std::make_unique<TPHPLexerErrorInsight>())
{
    FParser->FScanner = FScanner.get();
    FParser->OnError = [this](const QString &message, int code) { ParserError(message, code); };
}

TErrorInsight::~TErrorInsight() = default;

void TErrorInsight::SetSource(const QStringList &lines)
{
    FScanner->FLines = lines;
}

int TErrorInsight::Execute()
{
    FScanner->Restart();
    const int result = FParser->yyparse();
    FScanner->FreeStateStack();
    return result;
}

void TErrorInsight::ParserError(const QString &message, int code)
{
    FErrorCol = FScanner->yycolno - int(FScanner->yytext.size());
    FErrorLine = FScanner->yylineno;
    if (OnError)
        OnError(this, message, code);
}
