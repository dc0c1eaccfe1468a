#pragma once
// The syntax analyzers of the PHP personality: PHP, HTML, CSS, JavaScript
// and CacheGrind (profiler output, shown without highlighting). Each comes
// with its file extensions, the thirty shared styles, its token rules, key
// words, blocks and the sub-analyzer switches.
//
// The sub-analyzer rules exist on the definitions from the start, but point
// at nothing: the personality registers each analyzer with the hub, which
// keeps a copy, and then links the copies with LinkPHPSyntaxes.

#include "editor/SyntaxAnalyzer.h"

#include <memory>

// Token types shared by the five analyzers (0 to 8), then each one's own.
enum TPHPTokenType {
    ttUnknown = 0,
    ttComment = 1,
    ttIdentifier = 2,
    ttSymbol = 3,
    ttString = 4,
    ttIntegerConst = 5,
    ttFloatConst = 6,
    ttHexConst = 7,
    ttCharConst = 8,
    // PHP
    ttCodeStart = 9,
    ttCodeEnd = 10,
    // HTML
    ttText = 9,
    ttOpenTag = 10,
    ttCloseTag = 11,
    // CSS
    ttDelimiter = 9,
    // JavaScript
    ttPreprocessor = 9,
};

std::unique_ptr<TSyntaxAnalyzer> CreatePHPSyntax();
std::unique_ptr<TSyntaxAnalyzer> CreateHTMLSyntax();
std::unique_ptr<TSyntaxAnalyzer> CreateCSSSyntax();
std::unique_ptr<TSyntaxAnalyzer> CreateJSSyntax();
std::unique_ptr<TSyntaxAnalyzer> CreateCacheGrindSyntax();

// Nests the analyzers: HTML's first sub-analyzer becomes JavaScript, then
// PHP's first sub-analyzer becomes HTML. Null arguments are left out.
void LinkPHPSyntaxes(TSyntaxAnalyzer *php, TSyntaxAnalyzer *html, TSyntaxAnalyzer *js);

// The five analyzers, created and linked, for users that do not go through
// the hub's registration (tests, previews).
struct TPHPSyntaxes
{
    TPHPSyntaxes();
    std::unique_ptr<TSyntaxAnalyzer> phpSyntax;
    std::unique_ptr<TSyntaxAnalyzer> htmlSyntax;
    std::unique_ptr<TSyntaxAnalyzer> cssSyntax;
    std::unique_ptr<TSyntaxAnalyzer> jsSyntax;
    std::unique_ptr<TSyntaxAnalyzer> cgSyntax;
};
