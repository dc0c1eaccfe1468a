/*
 * Fills the formatter's option fields from two sets of named values, one for flags and one for
 * spacing. Each value passes through a small reader that overwrites its field only when the set
 * exists and holds the name, so a field without a stored value keeps what it had. Loading
 * therefore updates the options in place and does not reset them first.
 */
#include "editor/uCodeFormatterOptions.h"

#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"

#include <algorithm>

namespace {

void readBool(const TOptionValues *values, const char *name, bool &field)
{
    if (values && values->indexOfName(QString::fromLatin1(name)) >= 0)
        field = values->getBooleanValue(QString::fromLatin1(name));
}

// Text that is not a whole number leaves the field alone, while a number out of range is pulled to
// the nearer bound: with 0 to 1000, "1500" gives 1000, "-5" gives 0 and "abc" changes nothing.
void readInt(const TOptionValues *values, const char *name, int low, int high, int &field)
{
    if (!values || values->indexOfName(QString::fromLatin1(name)) < 0)
        return;
    bool ok = false;
    const int v = values->getStringValue(QString::fromLatin1(name)).trimmed().toInt(&ok);
    if (ok)
        field = std::clamp(v, low, high);
}

void readSpaces(const TOptionValues *values, const char *name, TAddSpaces &field)
{
    // Starting from the current value makes a missing or unreadable entry write the same setting
    // back.
    int v = int(field);
    readInt(values, name, asNone, asBoth, v);
    field = TAddSpaces(v);
}

}  // namespace

void TCodeFormatterOptions::LoadFromOptions(const TOptionValues *flags, const TOptionValues *spacing)
{
    readBool(flags, "codefExtraOnOpenBrace", ExtraOnOpenBrace);
    readBool(flags, "codefExtraOnSwitch", ExtraOnSwitch);
    readBool(flags, "codefRemoveDoubleLines", RemoveDoubleLines);
    readBool(flags, "codefIndentBrace", IndentBrace);
    readBool(flags, "codefBreakSingleIfElse", BreakSingleIfElse);
    // The enum goes through an int because readInt fills an int reference; its clamp keeps a
    // stored number between the two modes before the cast back.
    int mode = int(OpenBraceMode);
    readInt(flags, "codefOpenBraceMode", obNewLine, obSameLine, mode);
    OpenBraceMode = TOpenBraceMode(mode);
    readBool(flags, "codefIndentComments", IndentComments);
    readInt(flags, "codefCommentsPos", 0, 1000, CommentsPos);
    readBool(flags, "codefInitSpacing", InitSpacing);
    readBool(flags, "codefBreakSingleLineFuncs", BreakSingleLineFuncs);
    readBool(flags, "codefBreakCloseBrace", BreakCloseBrace);

    readSpaces(spacing, "codefAssignmentSpacing", AssignmentSpacing);
    readSpaces(spacing, "codefComparisonSpacing", ComparisonSpacing);
    readSpaces(spacing, "codefLogicalSpacing", LogicalSpacing);
    readSpaces(spacing, "codefBitwiseSpacing", BitwiseSpacing);
    readSpaces(spacing, "codefMathOpSpacing", MathOpSpacing);
    readSpaces(spacing, "codefAutoIncSpacing", AutoIncSpacing);
    readSpaces(spacing, "codefSemicolonSpacing", SemicolonSpacing);
    readSpaces(spacing, "codefColonSpacing", ColonSpacing);
    readSpaces(spacing, "codefCommaSpacing", CommaSpacing);
    readSpaces(spacing, "codefOpenparSpacing", OpenparSpacing);
    readSpaces(spacing, "codefCloseparSpacing", CloseparSpacing);
    readSpaces(spacing, "codefOpenBraSpacing", OpenBraSpacing);
    readSpaces(spacing, "codefCloseBraSpacing", CloseBraSpacing);
}

void TCodeFormatterOptions::LoadFromOptionsStore()
{
    TOptionsManager *manager = GetOptionsManager();
    LoadFromOptions(FormatterFlagsOptionValues(manager), FormatterSpacingOptionValues(manager));
}
