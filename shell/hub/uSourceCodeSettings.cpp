/*
 * Converts a set of source editor settings to and from component text, and answers questions about
 * its file extensions. Tables pair each stored name with a pointer to its member, and both
 * getAsString and setAsString walk them, so a setting added to a table is written and read alike.
 * loadfromoptions fetches the stored text under the set's TypeName and passes it to setAsString.
 */
#include "shell/hub/uSourceCodeSettings.h"

#include "shell/hub/uComponentText.h"
#include "services/uConfigurationOptions.h"

namespace {

struct TBoolProperty
{
    // The name in the stored text; changing it makes setAsString reject texts saved under the old
    // one.
    const char *name;
    bool TSourceCodeSettings::*member;
};

struct TTextProperty
{
    const char *name;
    QString TSourceCodeSettings::*member;
    // A text whose default is not empty is written also when empty, so an
    // emptied value comes back empty rather than as the default.
    bool writtenWhenEmpty = false;
};

// Stored order: TypeName, Extensions, the twelve switches, SyntaxHighlighter,
// BlockIndent, TabStops.
const TBoolProperty BoolProperties[] = {
    {"cbAutoIndentMode", &TSourceCodeSettings::cbAutoIndentMode},
    {"cbUseTabCharacter", &TSourceCodeSettings::cbUseTabCharacter},
    {"cbSmartTab", &TSourceCodeSettings::cbSmartTab},
    {"cbCursorThroughTab", &TSourceCodeSettings::cbCursorThroughTab},
    {"cbOptimalFill", &TSourceCodeSettings::cbOptimalFill},
    {"cbBackspaceUnindents", &TSourceCodeSettings::cbBackspaceUnindents},
    {"cbKeepTrailingBlanks", &TSourceCodeSettings::cbKeepTrailingBlanks},
    {"cbShowTabCharacter", &TSourceCodeSettings::cbShowTabCharacter},
    {"cbShowSpaceCharacter", &TSourceCodeSettings::cbShowSpaceCharacter},
    {"cbUseSyntaxHighlight", &TSourceCodeSettings::cbUseSyntaxHighlight},
    {"cbShowLineBreaks", &TSourceCodeSettings::cbShowLineBreaks},
    {"cbHighlightCurrentLine", &TSourceCodeSettings::cbHighlightCurrentLine},
};

// Kept apart from the trailing texts because the switches are written between the two groups.
const TTextProperty LeadingTextProperties[] = {
    {"TypeName", &TSourceCodeSettings::TypeName},
    {"Extensions", &TSourceCodeSettings::Extensions},
};

const TTextProperty TrailingTextProperties[] = {
    {"SyntaxHighlighter", &TSourceCodeSettings::SyntaxHighlighter},
    {"BlockIndent", &TSourceCodeSettings::BlockIndent, true},
    {"TabStops", &TSourceCodeSettings::TabStops, true},
};

}  // namespace

QString TSourceCodeSettings::getAsString() const
{
    // The tables are walked in stored order. An empty leading text is left out altogether, while
    // the switches are written whatever their value.
    TComponentTextWriter writer(QStringLiteral("TSourceCodeSettings"));
    for (const TTextProperty &p : LeadingTextProperties)
        if (!(this->*p.member).isEmpty())
            writer.WriteText(QLatin1String(p.name), this->*p.member);
    for (const TBoolProperty &p : BoolProperties)
        writer.WriteBoolean(QLatin1String(p.name), this->*p.member);
    for (const TTextProperty &p : TrailingTextProperties)
        if (!(this->*p.member).isEmpty() || p.writtenWhenEmpty)
            writer.WriteText(QLatin1String(p.name), this->*p.member);
    return writer.Text();
}

void TSourceCodeSettings::setAsString(const QString &text)
{
    TComponentTextReader reader(text);
    // Each property is assigned as it arrives: members the text does not mention keep their
    // present values, and a throw undoes none of the assignments made before it.
    reader.Read([this](const TComponentProperty &property) {
        for (const TBoolProperty &p : BoolProperties) {
            if (property.Name.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0)
                continue;
            if (!property.Value.IsBoolean())
                throw EComponentTextError(QStringLiteral("Invalid property value of %1").arg(property.Name));
            this->*p.member = property.Value.BooleanValue();
            return;
        }
        // Answers false when the name belongs to another entry, so the loops below go on
        // searching; a matching name with a value that is not text throws instead.
        auto setText = [&](const TTextProperty &p) {
            if (property.Name.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0)
                return false;
            if (!property.Value.IsText())
                throw EComponentTextError(QStringLiteral("Invalid property value of %1").arg(property.Name));
            this->*p.member = property.Value.TextValue;
            return true;
        };
        for (const TTextProperty &p : LeadingTextProperties)
            if (setText(p))
                return;
        for (const TTextProperty &p : TrailingTextProperties)
            if (setText(p))
                return;
        // No table knows the name. Both %1 places take it, so an unknown Foo gives "Error reading
        // TSourceCodeSettings.Foo: Property Foo does not exist".
        throw EComponentTextError(
            QStringLiteral("Error reading TSourceCodeSettings.%1: Property %1 does not exist").arg(property.Name));
    });
}

void TSourceCodeSettings::loadfromoptions()
{
    // TypeName is the option's key, so it must be set before the call. When nothing is stored, the
    // current values stay as they are.
    const QString text = GetStringOption(QLatin1String(SourceOptionsCategory), TypeName);
    if (text.trimmed().isEmpty())
        return;
    setAsString(text);
}

QStringList TSourceCodeSettings::ExtensionList() const
{
    // Repeated blanks yield no empty entries: "PHP  Inc " becomes "php" and "inc".
    return Extensions.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool TSourceCodeSettings::HasExtension(const QString &extension) const
{
    // Only blanks and case are evened out; a leading dot counts, so ".php" does not match a listed
    // "php". An empty extension matches nothing.
    const QString wanted = extension.trimmed().toLower();
    return !wanted.isEmpty() && ExtensionList().contains(wanted);
}

QStringList SourceOptionSetNames()
{
    const QString sets = GetStringOption(QLatin1String(SourceOptionsCategory), QLatin1String(SourceOptionsSets));
    // Splitting an empty string would give a list holding one empty name, hence the early return.
    // Names are not trimmed: "a, b" gives "a" and " b".
    if (sets.isEmpty())
        return {};
    return sets.split(QLatin1Char(','));
}
