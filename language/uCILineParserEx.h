#pragma once
// Resolves the expression before the caret to the code element it denotes,
// through the resolving line parser (php_line_language_syntax_ex). The
// caller puts "<?php " + expression + " ;?>" into GetLines, sets the scope
// (the class and function around the caret, the unit and the unit list) and
// runs Parse. An object serves one query.

#include "language/php_line_language_syntax_ex.h"

#include <QString>
#include <QStringList>

#include <memory>

class TCILineParserEx {
public:
    TCILineParserEx();
    ~TCILineParserEx();
    TCILineParserEx(const TCILineParserEx &) = delete;
    TCILineParserEx &operator=(const TCILineParserEx &) = delete;

    // Inputs.
    TComponentClassEvent FOnComponentClass;
    TClassFuncElementInfo *FClass = nullptr;
    TClassFuncElementInfo *FMethod = nullptr;
    TUnitInfo *FCurrentUnit = nullptr;
    const TUnitList *FUnitList = nullptr;

    // Outputs of the last Parse, taken whether or not the text parsed.
    QString FContext;
    bool FIsThis = false;
    TElementInfo *FElement = nullptr;
    // The chain stopped before its last member (see TPHPLineParserEx).
    bool FChainStopped = false;

    // The scanner's input lines.
    QStringList &GetLines();
    // Hands the inputs to the parser and resets its element and flags.
    void Prepare();
    // 0 when the text was accepted, 1 when the parse stopped at a syntax
    // error.
    int Parse();

private:
    std::unique_ptr<TPHPLineParserEx> FParser;
    std::unique_ptr<TPHPLineLexerEx> FLexer;
};
