#pragma once
// The editor settings of one source file type (tabs, indentation, which
// highlighter, which marks to show). They live in option category
// "Source Options": "Sets" lists the type names joined by ",", and each type
// name is a value holding its settings in component text form.
//
// The properties are public members named as they are stored; the stored
// text lists them in the order declared here.

#include <QString>
#include <QStringList>

class TSourceCodeSettings
{
public:
    QString TypeName;
    // Extensions without dots, separated by blanks ("php php3").
    QString Extensions;
    bool cbAutoIndentMode = true;
    bool cbUseTabCharacter = false;
    bool cbSmartTab = false;
    bool cbCursorThroughTab = true;
    bool cbOptimalFill = false;
    bool cbBackspaceUnindents = true;
    bool cbKeepTrailingBlanks = false;
    bool cbShowTabCharacter = false;
    bool cbShowSpaceCharacter = false;
    bool cbUseSyntaxHighlight = true;
    bool cbShowLineBreaks = false;
    bool cbHighlightCurrentLine = true;
    // Lexer name of the syntax analyzer to use.
    QString SyntaxHighlighter;
    // As typed; the editor reads them as numbers.
    QString BlockIndent = QStringLiteral("2");
    QString TabStops = QStringLiteral("2");

    // The stored text: the component text form, CR LF line ends; texts only
    // when not empty (BlockIndent and TabStops, whose defaults are not
    // empty, always), every boolean always.
    QString getAsString() const;
    // Sets every property the text names (TypeName included); the others
    // keep their values. Raises EComponentTextError for text that is not in
    // the component form or names an unknown property; what was read before
    // the fault is kept.
    void setAsString(const QString &text);
    // Reads the text stored under TypeName in "Source Options" and applies it
    // with setAsString; an empty or missing text changes nothing.
    void loadfromoptions();

    // The extensions as a list, lower case ("PHP  php3" gives php, php3).
    QStringList ExtensionList() const;
    // Whether the extension (without its dot, any case) is one of the
    // extensions, compared as whole items.
    bool HasExtension(const QString &extension) const;
};

// Name of the option category and of its list of type names.
inline constexpr const char *SourceOptionsCategory = "Source Options";
inline constexpr const char *SourceOptionsSets = "Sets";

// The type names of "Sets", split at "," exactly (blanks are kept; an empty
// "Sets" gives no names).
QStringList SourceOptionSetNames();
