/*
 * Converts the spacing choices between their stored numbers and the enum members of the property
 * object, and connects that object to its page. A single table names the member, option and
 * fallback for each choice, and both directions walk it. The page's init() loads the object before
 * the tree shows it, and store() saves to the category fetched there.
 */
#include "editor/uCodefOptionsSpacing.h"

#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"
#include "widgets/uVirtualPropTree.h"

namespace {

struct TSpacingOption
{
    TCodefOptionsSpacing::TAddSpaces TCodefOptionsSpacing::*member;
    const char *option;
    // Used when the text is no number or the number is out of range. Each one equals the initial
    // value of its member in the class, so change both together.
    int fallback;
};

const TSpacingOption SpacingOptions[] = {
    {&TCodefOptionsSpacing::Set__spacing__for__colons, "codefColonSpacing", 2},
    {&TCodefOptionsSpacing::Set__spacing__for__semicolons, "codefSemicolonSpacing", 0},
    {&TCodefOptionsSpacing::Set__spacing__for__commas, "codefCommaSpacing", 2},
    {&TCodefOptionsSpacing::Set__spacing__for__assignment__operators, "codefAssignmentSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__comparison__operators, "codefComparisonSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__logical__operators, "codefLogicalSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__bitwise__operators, "codefBitwiseSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__math_operators, "codefMathOpSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__auto__increment__operators, "codefAutoIncSpacing", 3},
    {&TCodefOptionsSpacing::Set__spacing__for__open__parenthesis, "codefOpenparSpacing", 0},
    {&TCodefOptionsSpacing::Set__spacing__for__close__parenthesis, "codefCloseparSpacing", 0},
    {&TCodefOptionsSpacing::Set__spacing__for__open__bracket, "codefOpenBraSpacing", 0},
    {&TCodefOptionsSpacing::Set__spacing__for__close__bracket, "codefCloseBraSpacing", 0},
};

}  // namespace

// With a null category the members keep what they hold.
void TCodefOptionsSpacing::LoadFrom(const TOptionValues *category)
{
    if (!category)
        return;
    for (const TSpacingOption &s : SpacingOptions) {
        int value = OptionTextToInt(category->getStringValue(QString::fromLatin1(s.option)), s.fallback);
        // A number outside the four choices counts as no number.
        if (value < asNone || value > asBoth)
            value = s.fallback;
        // The value is now between 0 and 3, so the cast gives a named choice. For
        // codefCommaSpacing, "1" gives asBefore, while "7" falls back to 2, asAfter.
        this->*s.member = TAddSpaces(value);
    }
}

// Writes the plain enum number, which LoadFrom reads back unchanged.
void TCodefOptionsSpacing::StoreTo(TOptionValues *category) const
{
    if (!category)
        return;
    for (const TSpacingOption &s : SpacingOptions)
        category->addValue(QString::fromLatin1(s.option), int(this->*s.member));
}

TcodefOptionsFrameSpacing::TcodefOptionsFrameSpacing(QWidget *parent)
    : TCodefOptionsPage(QStringLiteral("vtSpacing"), parent)
{
    setObjectName(QStringLiteral("codefOptionsFrameSpacing"));
    vtSpacing = Tree;
    Options = new TCodefOptionsSpacing(this);
}

void TcodefOptionsFrameSpacing::init()
{
    TBaseOptionsFrame::init();
    FFormatterValues = FormatterSpacingOptionValues();
    Options->LoadFrom(FFormatterValues);
    vtSpacing->SetInspectedObject(Options);
    vtSpacing->FitNameColumn();
}

void TcodefOptionsFrameSpacing::store()
{
    TBaseOptionsFrame::store();
    // Without an earlier init() the category is null and nothing is written.
    Options->StoreTo(FFormatterValues);
}
