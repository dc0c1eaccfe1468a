/*
 * Declares two scanner and parser pairs over the shared table-driven bases. Each parser pulls
 * tokens from the scanner its FScanner points to, while the generated yyaction bodies run the
 * rules' actions. FScanner starts as null and is dereferenced for every token, so it must be set
 * before parsing, and the scanner must outlive the parse.
 */
#pragma once
// Parser and scanner classes generated from the toy grammars of the tests.

#include "language/dlib.h"
#include "language/dyacclib.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct TToyValue {
    int num = 0;
    QString text;
};

class TToyCalcLexer : public TLexerParserBase {
public:
    TToyValue yylval;
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

class TToyCalcParser : public TTableParser<TToyValue> {
public:
    TToyCalcLexer *FScanner = nullptr;
    QStringList FTrace;
    QHash<QString, int> FVars;

    const TParserTables &yytables() const override;

protected:
    int yylex() override { return FScanner->yylex(); }
    TToyValue yylval() override { return FScanner->yylval; }
    void yyaction(int yyruleno) override;
};

class TToyNestLexer : public TLexerParserBase {
public:
    int yylex() override;

protected:
    void yyaction(int yyruleno) override;
};

class TToyNestParser : public TTableParser<int> {
public:
    TToyNestLexer *FScanner = nullptr;

    const TParserTables &yytables() const override;

protected:
    int yylex() override { return FScanner->yylex(); }
    // The nest scanner carries no token values, so every token counts as 0.
    int yylval() override { return 0; }
    void yyaction(int yyruleno) override;
};
