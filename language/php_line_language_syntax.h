#pragma once
// The line scanner and the line parser: the expression that ends at the
// caret, cut into the links of its access chain. For "$a->b->c(" the
// parser yields the parts "$a", "b" and "c(" and the operator "->"; for an
// unfinished call such as "foo($x->y" the chain of the innermost open
// argument ("$x", "y").
//
// The scanner has the rules of the full PHP scanner without doc comments,
// to-do comments and variable reports. The grammar is derived at build time
// from the full grammar (tools/linegrammar.py): its actions open one part
// list per chain ("level") in the order the chains open; TCILineParser
// (UCILineParser) picks the list that belongs to the end of the text.

#include "language/dlib.h"
#include "language/dyacclib.h"
#include "language/uElementInfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TPHPLineLexer : public TLexerParserBase {
public:
    // The value of the token read last. Names, variables, numbers, strings
    // and the "->" and "::" operators set its text; other tokens leave the
    // value of the token before them in it.
    uElementInfo::YYSType yylval;

    int yylex() override;

    // Counts of the generated tables (rules, automaton states).
    static int RuleCount();
    static int StateCount();

protected:
    void yyaction(int yyruleno) override;

    // The members the PHP scanner rules call (php_language_syntax.l): only
    // the token value is kept; nothing else is recorded.
    void SetTrad() { yylval.trad = yytext; }
    void SetSemType(TSemType type) { yylval.aType = type; }
    void ReportVariable() {}
    void StartTodoComment() {}
    void StartPlainComment() {}
    void TodoCommentEnds(bool) {}
    void BeginDocComment() {}
    void SetDocCommentPart(int) {}
    void AddDocCommentText(const QString &) {}
    void EndDocComment() {}
};

class TPHPLineParser : public TTableParser<uElementInfo::YYSType> {
public:
    using YYSType = uElementInfo::YYSType;

    TPHPLineLexer *FScanner = nullptr;  // not owned

    // Index into FPartLists of the current list; -1 when none is current.
    int FLevel = -1;
    // The last access operator an action recorded ("->" or "::"), or "NEW"
    // after a bare new.
    QString FOperator;
    // One list per level opened during the parse, in opening order.
    std::vector<std::unique_ptr<QStringList>> FPartLists;

    const TParserTables &yytables() const override;

    // Opens a new empty list and makes it current.
    void PushLevel();
    // Steps to the list opened before the current one (in opening order,
    // which need not be the enclosing chain's list).
    void PopLevel() { --FLevel; }
    // Appends a's text to the current list, or a's text followed by b's.
    void AddPart(const YYSType &a) { AddPart(a, YYSType(), false); }
    void AddPart(const YYSType &a, const YYSType &b, bool join);

protected:
    int yylex() override { return FScanner ? FScanner->yylex() : 0; }
    YYSType yylval() override { return FScanner ? FScanner->yylval : YYSType(); }
    void yyaction(int yyruleno) override;
};
