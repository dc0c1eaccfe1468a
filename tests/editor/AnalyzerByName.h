#pragma once
// The analyzer of the PHP personality's syntaxes whose lexer has the name,
// for tests driven by a table of analyzer names.

#include "editor/SyntaxParser.h"
#include "php_personality/uPHPSyntaxes.h"

inline TSyntaxAnalyzer *analyzerByName(TPHPSyntaxes &s, const QString &name)
{
    for (TSyntaxAnalyzer *a : {s.phpSyntax.get(), s.htmlSyntax.get(), s.cssSyntax.get(),
                               s.jsSyntax.get(), s.cgSyntax.get()})
        if (a->LexerName == name)
            return a;
    return nullptr;
}
