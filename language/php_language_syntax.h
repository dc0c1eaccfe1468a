#pragma once
// The full PHP scanner (and, with it, the model-building parser): PHP
// source in, tokens of the full grammar out. Besides tokens the scanner
// collects the last doc comment (for the parser to attach to the next
// declaration), the to-do comments, and every variable name it scans
// (OnVariable, so that the parser can record variables).
//
// The rules are in php_language_syntax.l; the generated tables are compiled
// into php_language_syntax.cpp only.

#include "language/dlib.h"
#include "language/uElementInfo.h"

#include <QString>

#include <functional>
#include <memory>

class TPHPLexer;
class TTodoList;

// Sender, the variable's name with its "$", the scanner column just after
// it and its line.
using TLexerVariableEvent = std::function<void(TPHPLexer *sender, const QString &name, int col, int line)>;

class TPHPLexer : public TLexerParserBase {
public:
    TPHPLexer();
    ~TPHPLexer() override;

    // The value of the token read last. Rules set only its text and type;
    // a rule that sets neither leaves an earlier token's value in it.
    uElementInfo::YYSType yylval;

    quint8 FDocPart = 0;  // 0 none, 1 description, 2 last "@param" line, 3 "@return"
    int FLastDocLine = 99999;  // yylineno when the last doc comment ended
    std::unique_ptr<TNTodoComment> FTodoStart;  // where the current to-do comment began
    bool FTodoFlag = false;  // the comment being scanned is a to-do comment
    TLexerVariableEvent OnVariable;
    QString FFileName;  // the file name recorded with to-do items
    std::unique_ptr<TDocComment> FDocComment;  // pending until the parser takes it
    TTodoList *FTodoList = nullptr;  // not owned

    int yylex() override;

    void BeginDocComment();
    void SetDocCommentPart(int part);
    void AddDocCommentText(const QString &text);
    void AddTodoItem(bool removeLineBreak);
    // Hands the pending doc comment over (nil when there is none).
    std::unique_ptr<TDocComment> TakeDocComment() { return std::move(FDocComment); }

    // Counts of the generated tables (rules, automaton states, start
    // conditions).
    static int RuleCount();
    static int StateCount();
    static int ConditionCount();

protected:
    void yyaction(int yyruleno) override;

    // The members the rules' actions use (see php_language_syntax.l).
    void SetTrad() { yylval.trad = yytext; }
    void SetSemType(TSemType type) { yylval.aType = type; }
    void ReportVariable();
    void StartTodoComment();
    void StartPlainComment() { FTodoFlag = false; }
    void TodoCommentEnds(bool removeLineBreak)
    {
        if (FTodoFlag)
            AddTodoItem(removeLineBreak);
    }
    void EndDocComment() { FLastDocLine = yylineno; }
};
