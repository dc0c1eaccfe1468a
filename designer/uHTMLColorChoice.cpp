/*
 * Holds the program's single colour choice, empty until set; setting it replaces both functions
 * together.
 */
#include "designer/uHTMLColorChoice.h"

namespace {
THTMLColorChoice &Installed()
{
    static THTMLColorChoice choice;
    return choice;
}
}  // namespace

void SetHTMLColorChoice(const THTMLColorChoice &choice)
{
    Installed() = choice;
}

const THTMLColorChoice &HTMLColorChoice()
{
    return Installed();
}
