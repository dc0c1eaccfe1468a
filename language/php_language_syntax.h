#pragma once
// The full PHP scanner (and, with it, the model-building parser): PHP
// source in, tokens of the full grammar out. Besides tokens the scanner
// collects the last doc comment (for the parser to attach to the next
// declaration), the to-do comments, and every variable name it scans
// (OnVariable, so that the parser can record variables).
//
// The rules are in php_language_syntax.l; the generated tables are compiled
// into php_language_syntax.cpp only.

#include "language/dlib.h"
#include "language/dyacclib.h"
#include "language/uElementInfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TPHPFileIncluder;
class TPHPLexer;
class TPHPParser;
class TTodoList;
class TUnitInfo;
class TUnitList;

// Sender, the variable's name with its "$", the scanner column just after
// it and its line.
using TLexerVariableEvent = std::function<void(TPHPLexer *sender, const QString &name, int col, int line)>;

class TPHPLexer : public TLexerParserBase {
public:
    TPHPLexer();
    ~TPHPLexer() override;

    // The value of the token read last. Rules set only its text and type;
    // a rule that sets neither leaves an earlier token's value in it.
    uElementInfo::YYSType yylval;

    quint8 FDocPart = 0;  // 0 none, 1 description, 2 last "@param" line, 3 "@return"
    int FLastDocLine = 99999;  // yylineno when the last doc comment ended
    std::unique_ptr<TNTodoComment> FTodoStart;  // where the current to-do comment began
    bool FTodoFlag = false;  // the comment being scanned is a to-do comment
    TLexerVariableEvent OnVariable;
    QString FFileName;  // the file name recorded with to-do items
    std::unique_ptr<TDocComment> FDocComment;  // pending until the parser takes it
    TTodoList *FTodoList = nullptr;  // not owned

    int yylex() override;

    void BeginDocComment();
    void SetDocCommentPart(int part);
    void AddDocCommentText(const QString &text);
    void AddTodoItem(bool removeLineBreak);
    // Hands the pending doc comment over (nil when there is none).
    std::unique_ptr<TDocComment> TakeDocComment() { return std::move(FDocComment); }

    // Counts of the generated tables (rules, automaton states, start
    // conditions).
    static int RuleCount();
    static int StateCount();
    static int ConditionCount();

protected:
    void yyaction(int yyruleno) override;

    // The members the rules' actions use (see php_language_syntax.l).
    void SetTrad() { dlibCopyText(yylval.trad, yytext); }
    void SetSemType(TSemType type) { yylval.aType = type; }
    void ReportVariable();
    void StartTodoComment();
    void StartPlainComment() { FTodoFlag = false; }
    void TodoCommentEnds(bool removeLineBreak)
    {
        if (FTodoFlag)
            AddTodoItem(removeLineBreak);
    }
    void EndDocComment() { FLastDocLine = yylineno; }
};

// A pending start position: line and column, -1 when none.
class TSourcePos {
public:
    int line = -1;
    int col = -1;
};

// Sender, the include's text as written, out: the resolved file name ("" when
// it was not resolved), whether it is a use_unit include.
using TIncludeFileEvent =
    std::function<void(TPHPParser *sender, const QString &fileName, QString &resolvedName, bool isUseUnit)>;

// The kinds of include statement.
enum TIncludeKind { ikInclude, ikIncludeOnce, ikRequire, ikRequireOnce, ikUseUnit };

// Parses one PHP file with the full grammar and builds its model: a new
// TUnitInfo of the unit list, filled with the file's elements. Every
// include statement is followed: the included file is parsed by a new
// parser object into its own unit of the same list, unless that unit is
// already up to date. Syntax errors go to OnError (normally unassigned)
// and stop the parse; the unit keeps what was built up to there.
class TPHPParser : public TTableParser<uElementInfo::YYSType> {
public:
    using YYSType = uElementInfo::YYSType;

    // Includes nested deeper than this are resolved but not parsed, so that
    // a pathological include chain cannot exhaust the thread's stack.
    static constexpr int MaxIncludeDepth = 200;

    TPHPParser();
    ~TPHPParser() override;

    // Set by the owner before yyparse.
    TPHPLexer *FScanner = nullptr;  // not owned
    TIncludeFileEvent OnIncludeFile;
    TUnitList *FUnitList = nullptr;  // not owned
    QStringList *FIncludedNames = nullptr;  // every include name met; not owned
    TPHPFileIncluder *FIncluder = nullptr;  // not owned
    QString FFileName;
    qint64 FFileDate = -1;
    int FGeneration = 0;
    int FFileTicks = 0;
    int FIncludeDepth = 0;

    // State of the parse.
    bool FChainStarted = false;
    bool FTrackVariables = true;
    TUnitInfo *FCurrentUnit = nullptr;
    TClassFuncElementInfo *FCurrentFunction = nullptr;
    TClassFuncElementInfo *FCurrentClass = nullptr;
    int FPendingModifiers = 0;
    TElementInfo *FChainElement = nullptr;
    std::unique_ptr<TSourcePos> FStartPos;
    // Per open object access chain: whether it follows its own elements.
    std::vector<bool> FChainFrames;

    const TParserTables &yytables() const override;
    // Creates the file's unit, then parses: 0 accepted, 1 aborted.
    int yyparse() override;

    bool NeedsParse(const QString &fileName);
    // Resolves an include and parses the file when its unit is not up to
    // date; the default OnIncludeFile.
    void IncludeFile(TPHPParser *sender, const QString &fileName, QString &resolvedName, bool isUseUnit);
    void CheckIncludesOf(TUnitInfo *unit);
    // The scanner's OnVariable handler.
    void LexerVariable(TPHPLexer *sender, const QString &name, int col, int line);

    // Builder operations of the grammar's actions.
    void MarkStartPos(const QString &tokenText, bool useLength, bool minusOne);
    void SetOpenBracePos(TClassFuncElementInfo *element);
    std::unique_ptr<TElementInfo> NewElement(TElementType kind);
    std::unique_ptr<TClassFuncElementInfo> NewFunctionElement();
    std::unique_ptr<TClassFuncElementInfo> NewClassElement();
    std::unique_ptr<TElementInfo> NewElementAt(const QString &name, int line, TElementType kind, int col);
    void AttachDocComment(TElementInfo *element);
    void AddInclude(const QString &text, TIncludeKind kind);
    void AddIncludedFileName(const QString &text);
    void AddDefine(const QString &text);
    void AddGlobals(const QString &text);
    void BeginFunction(const QString &isReference, const QString &name);
    void BeginMethod(int modifiers, const QString &isReference, const QString &name);
    void EndFunction();
    void BeginClass(const QString &name, bool isInterface, const QString &implements, const QString &extends);
    void EndClass();
    void AddClassField(const YYSType &variable, const YYSType *value);
    void AddClassConstant(const QString &name, const YYSType &value);
    void AddParameter(const QString &typeHint, bool byReference, const QString *defaultValue,
                      const QString &name);
    void NoteReturnType(const YYSType *value);
    void NoteAssignment(const QString &variable, const YYSType &value);
    void BeginVariableChain(const YYSType &value);
    void ResolveChainMember(const YYSType &property, const YYSType &methodOrNot);
    // An object access chain ("$a->b...") opens and closes. A chain opened
    // while another one is being followed (inside an assignment's right
    // side or a call's arguments) resolves nothing, so it cannot move the
    // element the outer chain has reached; a chain that ends outside an
    // assignment lets the next one start.
    void BeginObjectChain(const YYSType &base);
    void EndObjectChain();
    void ClearChain() { FChainElement = nullptr; }
    static TElementVisibility ModifiersToVisibility(int bits);
    static TElementVisibility FlagsToVisibility(int bits);
    static QString SemTypeName(TSemType type);

protected:
    int yylex() override;
    YYSType yylval() override;
    void yyaction(int yyruleno) override;

private:
    // Adds an element to the current class, or to the unit outside one.
    TElementInfo *AddToClassOrUnit(std::unique_ptr<TElementInfo> element);
    TElementInfo *AddToUnit(std::unique_ptr<TElementInfo> element);
};
