#pragma once
// What the PHP personality and its source modules ask of code insight: the
// text and name of the file to parse, a background parse with a handler on
// the main thread when it is done, the model of the file parsed, the code
// explorer's settings, tree and filling, and the queries behind
// completion, parameter hints, declaration jumps and Help Insight.
//
// The personality creates its code insight once (TPHPPersonality::
// SetCodeInsightFactory chooses which); the IDE's own is TPHPCodeInsight
// over the language engine's TCodeInsight.
//
// Every query answers its empty result (an empty list, null, false) while
// a parse runs; only FindDeclaration waits for it, with a time limit.

#include <QString>
#include <QStringList>

#include <functional>

class TCodeExplorerTree;
class TCodeInsight;
class TElementInfo;
class TPHPFileIncluder;
class TStringList;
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
    // The Structure window's tree (null: none).
    virtual void SetExplorerTree(TCodeExplorerTree *tree) = 0;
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

    // ---- Queries (positions from 0); list entries carry their elements.
    virtual void GetCompletionList(int line, int column, TStringList &list, const QString &lineText) = 0;
    virtual void GetMemberList(int line, int column, TStringList &list, const QString &expression) = 0;
    virtual void GetParameterHints(int line, int column, TStringList &list, const QString &expression) = 0;
    virtual TElementInfo *FindExpressionType(int line, int column, const QString &text) = 0;
    virtual TElementInfo *FindExpressionElement(int line, int column, const QString &text) = 0;
    virtual TElementInfo *FollowMemberPath(const QString &className, const QStringList &names) = 0;
    // Whether the element's class derives from the component library's
    // base class "Object".
    virtual bool InheritsFromObject(TElementInfo *element) = 0;

    // The language engine behind this link, for the parts that need its
    // other queries (scopes, expression parts, all elements); null when the
    // code insight in use has none. Its queries keep the rule above.
    virtual TCodeInsight *Engine() const { return nullptr; }
};
