#include "language/php_language_syntax.h"

#include "language/php_language_syntax_tokens.h"
#include "language/uToDoList.h"

using namespace php_language_syntax_tokens;

// ---------------------------------------------------------------------------
// TPHPLexer

#include "language/php_language_syntax_scanner.inc"

int TPHPLexer::RuleCount()
{
    return php_language_syntax_scanner_info::yyrulecount;
}

int TPHPLexer::StateCount()
{
    return php_language_syntax_scanner_info::yystatecount;
}

int TPHPLexer::ConditionCount()
{
    return php_language_syntax_scanner_info::yyconditioncount;
}

TPHPLexer::TPHPLexer() : FTodoStart(std::make_unique<TNTodoComment>()) {}

TPHPLexer::~TPHPLexer() = default;

void TPHPLexer::ReportVariable()
{
    if (OnVariable)
        OnVariable(this, yytext, yycolno, yylineno);
}

void TPHPLexer::StartTodoComment()
{
    FTodoFlag = true;
    FTodoStart->beginLine = yylineno;
    FTodoStart->beginCol = yycolno;
}

void TPHPLexer::BeginDocComment()
{
    FDocComment = std::make_unique<TDocComment>();
    FDocPart = 1;
}

void TPHPLexer::SetDocCommentPart(int part)
{
    FDocPart = quint8(part);
    if (part == 2 && FDocComment)
        FDocComment->pars.append(QString());
}

void TPHPLexer::AddDocCommentText(const QString &text)
{
    if (!FDocComment)
        return;
    switch (FDocPart) {
    case 1:
        FDocComment->desc += u' ' + text;
        break;
    case 2:
        if (FDocComment->pars.isEmpty())
            FDocComment->pars.append(QString());
        FDocComment->pars.last() += u' ' + text;
        break;
    case 3:
        FDocComment->return_ += u' ' + text;
        break;
    default:
        break;
    }
}

void TPHPLexer::AddTodoItem(bool removeLineBreak)
{
    if (!FTodoList)
        return;
    QString text = yytext;
    if (removeLineBreak) {
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        else if (text.endsWith(u'\n'))
            text.chop(1);
    }
    FTodoList->AddItem(FTodoStart->beginLine, FTodoStart->beginCol - 1, FFileName, text);
}
