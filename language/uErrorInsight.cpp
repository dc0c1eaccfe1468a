/*
 * Checks PHP text with a scanner and parser pair and puts parser messages into readable words.
 * SetSource hands the lines to the scanner, Execute restarts it and runs the parser, and an error
 * comes back through ParserError, which records the position and then calls the owner's handler.
 * That handler gets the parser's own wording; ReadableSyntaxMessage is a separate step for whoever
 * displays it.
 */
#include "language/uErrorInsight.h"

#include "language/php_language_syntax_error_insight.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

TErrorInsight::TErrorInsight(QObject *owner)
    : QObject(owner),
      FParser(std::make_unique<TPHPParserErrorInsight>()),
      FScanner(std::make_unique<TPHPLexerErrorInsight>())
{
    FParser->FScanner = FScanner.get();
    // The callback captures this, which outlives the parser's use of it because the object owns
    // the parser and, as a QObject, cannot be copied.
    FParser->OnError = [this](const QString &message, int code) { ParserError(message, code); };
}

// Defined here, where the parser and scanner types are complete: the header only declares them,
// and unique_ptr needs the full type to delete.
TErrorInsight::~TErrorInsight() = default;

void TErrorInsight::SetSource(const QStringList &lines)
{
    FScanner->FLines = lines;
}

int TErrorInsight::Execute()
{
    // The restart lets one object run several checks. The stored error position is not reset, so
    // after a result of 0 it is still that of an earlier error.
    FScanner->Restart();
    const int result = FParser->yyparse();
    FScanner->FreeStateStack();
    return result;
}

void TErrorInsight::ParserError(const QString &message, int code)
{
    // The scanner's column lies just after the token: three characters ending before column 8
    // start at 8 - 3 = 5. Both fields are set before the handler runs, so it can read them.
    FErrorCol = FScanner->yycolno - int(FScanner->yytext.size());
    FErrorLine = FScanner->yylineno;
    if (OnError)
        OnError(this, message, code);
}

namespace {

// What a scanner token's name stands for in PHP text.
QString readableToken(const QString &token)
{
    if (token.startsWith(u'\''))
        return token;
    static const QHash<QString, QString> names = {
        {QStringLiteral("$end"), QStringLiteral("end of file")},
        {QStringLiteral("T_STRING"), QStringLiteral("identifier")},
        {QStringLiteral("T_VARIABLE"), QStringLiteral("variable")},
        {QStringLiteral("T_LNUMBER"), QStringLiteral("number")},
        {QStringLiteral("T_DNUMBER"), QStringLiteral("number")},
        {QStringLiteral("T_CONSTANT_ENCAPSED_STRING"), QStringLiteral("quoted string")},
        {QStringLiteral("T_ENCAPSED_AND_WHITESPACE"), QStringLiteral("string content")},
        {QStringLiteral("T_START_HEREDOC"), QStringLiteral("heredoc")},
        {QStringLiteral("T_END_HEREDOC"), QStringLiteral("heredoc end")},
        {QStringLiteral("T_INLINE_HTML"), QStringLiteral("HTML text")},
        {QStringLiteral("T_OPEN_TAG"), QStringLiteral("'<?php'")},
        {QStringLiteral("T_OPEN_TAG_WITH_ECHO"), QStringLiteral("'<?='")},
        {QStringLiteral("T_CLOSE_TAG"), QStringLiteral("'?>'")},
        {QStringLiteral("T_OBJECT_OPERATOR"), QStringLiteral("'->'")},
        {QStringLiteral("T_DOUBLE_COLON"), QStringLiteral("'::'")},
        {QStringLiteral("T_PAAMAYIM_NEKUDOTAYIM"), QStringLiteral("'::'")},
        {QStringLiteral("T_DOUBLE_ARROW"), QStringLiteral("'=>'")},
        {QStringLiteral("T_NS_SEPARATOR"), QStringLiteral("'\\'")},
        {QStringLiteral("T_ELLIPSIS"), QStringLiteral("'...'")},
        {QStringLiteral("T_INC"), QStringLiteral("'++'")},
        {QStringLiteral("T_DEC"), QStringLiteral("'--'")},
        {QStringLiteral("T_IS_EQUAL"), QStringLiteral("'=='")},
        {QStringLiteral("T_IS_NOT_EQUAL"), QStringLiteral("'!='")},
        {QStringLiteral("T_IS_IDENTICAL"), QStringLiteral("'==='")},
        {QStringLiteral("T_IS_NOT_IDENTICAL"), QStringLiteral("'!=='")},
        {QStringLiteral("T_IS_SMALLER_OR_EQUAL"), QStringLiteral("'<='")},
        {QStringLiteral("T_IS_GREATER_OR_EQUAL"), QStringLiteral("'>='")},
        {QStringLiteral("T_BOOLEAN_AND"), QStringLiteral("'&&'")},
        {QStringLiteral("T_BOOLEAN_OR"), QStringLiteral("'||'")},
        {QStringLiteral("T_CONCAT_EQUAL"), QStringLiteral("'.='")},
        {QStringLiteral("T_PLUS_EQUAL"), QStringLiteral("'+='")},
        {QStringLiteral("T_MINUS_EQUAL"), QStringLiteral("'-='")},
        {QStringLiteral("T_DOLLAR_OPEN_CURLY_BRACES"), QStringLiteral("'${'")},
        {QStringLiteral("T_CURLY_OPEN"), QStringLiteral("'{$'")},
        {QStringLiteral("T_DIR"), QStringLiteral("'__DIR__'")},
        {QStringLiteral("T_FILE"), QStringLiteral("'__FILE__'")},
        {QStringLiteral("T_LINE"), QStringLiteral("'__LINE__'")},
    };
    // The table goes first, since T_STRING would also fit the keyword pattern below and come out
    // as 'string'.
    const auto it = names.constFind(token);
    if (it != names.constEnd())
        return it.value();
    // The other scanner tokens are key words: T_ECHO is "echo", T_ENDFOREACH
    // "endforeach", T_REQUIRE_ONCE "require_once".
    static const QRegularExpression keyword(QStringLiteral("^T_([A-Z_]+)$"));
    const QRegularExpressionMatch match = keyword.match(token);
    if (match.hasMatch())
        return u'\'' + match.captured(1).toLower() + u'\'';
    return token;
}

}  // namespace

QString ReadableSyntaxMessage(const QString &message)
{
    // The quoted-character alternative is needed for a quoted blank, which a run of non-blanks
    // cannot match. A message with more than two expected symbols does not fit and is returned
    // unchanged.
    static const QRegularExpression form(
        QStringLiteral("^(syntax error, unexpected )(\\S+|'.')(?:, expecting (\\S+|'.')(?: or (\\S+|'.'))?)?$"));
    const QRegularExpressionMatch match = form.match(message);
    if (!match.hasMatch())
        return message;
    QString readable = match.captured(1) + readableToken(match.captured(2));
    QStringList expected;
    for (int i = 3; i <= 4; ++i)
        if (match.capturedLength(i) > 0)
            expected << match.captured(i);
    // all_of is true for an empty list, hence the separate test. "unexpected T_ECHO, expecting ','
    // or ';'" keeps its hint, while "expecting T_STRING" is dropped; one such name among two drops
    // both.
    const bool plain = !expected.isEmpty() && std::all_of(expected.begin(), expected.end(), [](const QString &e) {
        return e.size() == 3 && e.startsWith(u'\'') && e.endsWith(u'\'');
    });
    if (plain)
        readable += QStringLiteral(", expecting ") + expected.join(QStringLiteral(" or "));
    return readable;
}
