#pragma once
// The code formatter's options: one record per formatting run. The
// constructor sets the formatter's own defaults; LoadFromOptions takes the
// values the user set on the formatter's option pages ("Formatter"
// categories of the options store, whose registered defaults then apply).

#include "editor/uElementInfoCodef.h"

class TOptionValues;

class TCodeFormatterOptions
{
public:
    TCodeFormatterOptions() = default;

    bool ExtraOnOpenBrace = false;   // two indent units inside a brace block
    bool ExtraOnSwitch = false;      // kept with the options; no rule reads it
    bool RemoveDoubleLines = true;   // three line feeds in a row become two
    bool IndentBrace = false;        // braces stand at the indent of their block
    TAddSpaces AssignmentSpacing = asBoth;
    TAddSpaces ComparisonSpacing = asBoth;
    TAddSpaces LogicalSpacing = asBoth;
    TAddSpaces BitwiseSpacing = asBoth;
    TAddSpaces MathOpSpacing = asBoth;
    TAddSpaces ColonSpacing = asAfter;
    TAddSpaces SemicolonSpacing = asNone;
    TAddSpaces CommaSpacing = asAfter;
    TAddSpaces OpenparSpacing = asNone;
    TAddSpaces CloseparSpacing = asNone;
    TAddSpaces OpenBraSpacing = asNone;
    TAddSpaces CloseBraSpacing = asNone;
    TAddSpaces AutoIncSpacing = asNone;  // kept; "++" and "--" never get blanks
    bool BreakSingleIfElse = true;
    TOpenBraceMode OpenBraceMode = obNewLine;
    bool IndentComments = false;  // one-line comments move to CommentsPos
    int CommentsPos = 81;
    bool InitSpacing = false;  // kept with the options; no rule reads it
    bool BreakSingleLineFuncs = false;
    bool BreakCloseBrace = true;  // else/elseif after "}" on a new line

    // Every field from the two "Formatter" categories (general flags and
    // spacing values); a name missing from a category keeps the field.
    void LoadFromOptions(const TOptionValues *flags, const TOptionValues *spacing);
    // The same from the IDE's options store.
    void LoadFromOptionsStore();
};
