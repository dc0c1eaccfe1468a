#pragma once
// Scanner classes generated from the toy rule files of the tests.

#include "language/dlib.h"

enum TToyToken : int {
    TOK_IF = 257,
    TOK_EQ,
    TOK_ASSIGN,
    TOK_AB,
    TOK_ID,
    TOK_ELSE,
    TOK_NUM,
    TOK_REAL,
    TOK_DIRECTIVE,
    TOK_HASH,
    TOK_TAG,
    TOK_COMMENT,
    TOK_DASH,
    TOK_STRING,
    TOK_WHITESPACE,
    TOK_NEWLINE,
    TOK_X_AT_END,
};

class TToyScanner : public TLexerParserBase {
public:
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

// 257 rules: the last one is beyond what the run time can mark.
class TManyRulesScanner : public TLexerParserBase {
public:
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

// The start conditions of the toy scanner, as its tables number them.
namespace toy_conditions {
int initial();
int comment();
int tag();
int loose();
}  // namespace toy_conditions
