#include "language/dyacclib.h"

TBaseParser::TBaseParser() = default;

TBaseParser::~TBaseParser() = default;

void TBaseParser::yyerror(const QString &message, int code)
{
    if (OnError)
        OnError(message, code);
}

bool TBaseParser::yyact(int state, int sym, int &act)
{
    const TParserTables &t = yytables();
    FHistoryCount = 0;
    if (state < 0 || state >= t.stateCount)
        return false;
    for (int k = t.actionStart[state]; k < t.actionStart[state + 1]; ++k) {
        const TParserAction &entry = t.actions[k];
        if (entry.sym == sym) {
            act = entry.act;
            return true;
        }
        FHistory[3] = FHistory[2];
        FHistory[2] = FHistory[1];
        FHistory[1] = FHistory[0];
        FHistory[0] = entry.sym;
        ++FHistoryCount;
    }
    return false;
}

bool TBaseParser::yygoto(int state, int nonterminal, int &target) const
{
    const TParserTables &t = yytables();
    if (state < 0 || state >= t.stateCount)
        return false;
    for (int k = t.gotoStart[state]; k < t.gotoStart[state + 1]; ++k) {
        if (t.gotos[k].sym == nonterminal) {
            target = t.gotos[k].act;
            return true;
        }
    }
    return false;
}

QString TBaseParser::yytokname(int sym) const
{
    if (sym >= 1 && sym <= 255) {
        if (sym >= 32)
            return QStringLiteral("'") + QChar(char16_t(sym)) + QStringLiteral("'");
        if (sym == 9)
            return QStringLiteral("'\\t'");
        return QStringLiteral("'\\0x%1'").arg(QString::number(sym, 16).toUpper().rightJustified(2, u'0'));
    }
    switch (sym) {
    case 0:
        return QStringLiteral("$end");
    case -1:
        return QStringLiteral("$accept");
    case yyerrortoken:
        return QStringLiteral("$error");
    default:
        break;
    }
    if (sym < -1)
        return QStringLiteral("unknown");
    const TParserTables &t = yytables();
    if (sym - 257 < t.tokenCount)
        return QString::fromLatin1(t.tokenNames[sym - 257]);
    return QStringLiteral("unknown token");
}

QString TBaseParser::yysyntaxmessage() const
{
    QString message = QStringLiteral("syntax error, unexpected %1").arg(yytokname(yychar));
    const int k = FHistoryCount < 2 ? FHistoryCount : 2;
    if (k == 2) {
        message += QStringLiteral(", expecting %1").arg(yytokname(FHistory[1]));
        message += QStringLiteral(" or %1").arg(yytokname(FHistory[0]));
    } else if (k == 1) {
        message += QStringLiteral(", expecting %1").arg(yytokname(FHistory[0]));
    }
    return message;
}
