#pragma once
// What the PHP personality and its source modules ask of code insight: the
// text and name of the file to parse, a background parse with a handler on
// the main thread when it is done, the model of the file parsed, the code
// explorer's settings and filling, and the look-ups behind declaration
// jumps and Help Insight hints.
//
// The personality creates its code insight once (TPHPPersonality::
// SetCodeInsightFactory chooses which); TModelCodeInsight is the one the
// IDE has until the full code-insight engine takes its place.

#include <QString>
#include <QStringList>

#include <functional>

class TPHPFileIncluder;
class TUnitInfo;

// The "Code Explorer" options as code insight's explorer filler takes them.
struct TCodeExplorerSettings
{
    int SortMode = 0;
    bool DeclarationSyntax = true;
    // ecFields 0x01, ecMethods 0x02, ecClasses 0x04, ecInterfaces 0x08,
    // ecProcedures 0x10, ecVarConstants 0x20, ecUses 0x40.
    int Filter = 0x7F;
    bool Enabled = true;
};

class TCodeInsightLink
{
public:
    virtual ~TCodeInsightLink() = default;

    virtual void SetFileIncluder(TPHPFileIncluder *includer) = 0;
    // A copy of the editor's text, taken on the main thread.
    virtual void SetSource(const QStringList &lines) = 0;
    virtual void SetFileName(const QString &fileName) = 0;
    virtual void SetExplorerSettings(const TCodeExplorerSettings &settings) = 0;
    // Runs on the main thread after every finished parse.
    virtual void SetParsedHandler(std::function<void()> handler) = 0;
    // Parses the source in the background; nothing while a parse runs.
    virtual void StartParse() = 0;
    virtual bool IsBusy() const = 0;
    // Refreshes the Structure window's tree from the file last parsed.
    virtual void FillCodeExplorer() = 0;
    // The model of the file last parsed; null while a parse runs and before
    // the first one. Valid until the next StartParse.
    virtual TUnitInfo *CurrentUnit() const = 0;
    // The declaration of a word at a position (line and column from 0):
    // its file and its column and line (from 1). Waits, with a time limit,
    // while a parse runs; false when nothing is known of the word.
    virtual bool FindDeclaration(int line, int column, const QString &word, QString &fileName, int &targetColumn,
                                 int &targetLine) = 0;
    // The Help Insight XML of the expression at a position ("" for none).
    virtual QString HelpInsightXML(int line, int column, const QString &expression) = 0;
};
