#pragma once
// TCodeInsight: the one object through which the IDE reaches the PHP
// language engine for the file being edited. It owns the full parser and
// its scanner, the code model of every file parsed so far (the unit list),
// the queries and the code explorer's filler. Its owner hands it a copy of
// the editor's text and the file name after each pause in typing and
// starts a parse; the parse runs on a background thread (TCInsightThread),
// and when it has ended OnParsed runs on the main thread.
//
// Threads. The busy flag is atomic. It is set on the main thread before the
// parse thread starts and cleared on the main thread when the end of the
// parse is handled (DoParseDone), so from StartParse until then the parser,
// its input, the file name, the current unit and the unit list belong to
// the parse. While the flag is set every query answers its empty result at
// once, a second StartParse is dropped, SetSource and SetFileName do
// nothing, the explorer's setters only store their values, and the tree's
// nodes give no elements. Queries set the flag for their own run as well,
// so no parse can start in the middle of one. Only FindDeclaration waits
// for a running parse, at most WaitLimit ms with the event loop running,
// and that wait is never entered twice.
//
// Generations are a counter: every parse takes the next number, which the
// unit list, the parser and the predefined units get.

#include "language/uCodeInsightFuncs.h"
#include "platform/Waiting.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;
class TCodeExplorerTree;
class TFillCodeExplorer;
class TPHPFileIncluder;
class TPHPLexer;
class TPHPParser;
class TStringList;
class TTodoList;
class TUnitInfo;
class TUnitList;

class TCodeInsight : public QObject {
    Q_OBJECT
public:
    // The longest wait of FindDeclaration for a running parse, in ms.
    static constexpr int WaitLimit = 5000;

    explicit TCodeInsight(QObject *owner = nullptr);
    ~TCodeInsight() override;

    // Runs on the main thread after each background parse.
    std::function<void()> OnParsed;

    // ---- Setup (main thread)
    void SetFileIncluder(TPHPFileIncluder *includer);
    TPHPFileIncluder *FileIncluder() const { return FIncluder; }
    void SetTrackVariables(bool track) { FTrackVariables = track; }
    void SetExplorerTree(TCodeExplorerTree *tree);
    void SetExplorerSortMode(int mode);
    void SetExplorerEnabled(bool enabled);
    // The show bits of the explorer (TFillCodeExplorer::ec...) and whether
    // captions show declarations; stored, applied by the next refresh.
    void SetExplorerShowFlags(int flags);
    void SetExplorerDeclSyntax(bool declSyntax);
    void SetFileName(const QString &fileName);
    // The editor's text (a copy). The scanner ends a statement at every
    // closing tag "?>" in code.
    void SetSource(const QStringList &lines);

    // ---- Parsing
    void StartParse();
    void FillCodeExplorer();
    // Runs the event loop while a parse runs, at most WaitLimit ms; false
    // when the parse is still running (or a wait is running already).
    bool WaitWhileBusy();
    // Parses another file for a search (a refactoring reading a file code
    // insight has not read) and comes back to the edited file: OnParsed
    // does not run, and the file name, the current unit, the source and
    // what the explorer shows stay the edited file's. The other file's
    // unit; null when it could not be parsed in time (or a parse runs).
    TUnitInfo *ParseAside(const QString &fileName, const QStringList &lines);
    bool IsBusy() const { return FBusy.load(); }

    // ---- State other parts read (main thread, while no parse runs)
    TUnitInfo *CurrentUnit() const { return IsBusy() ? nullptr : FCurrentUnit; }
    // Points the queries at another parsed file's unit.
    void SetCurrentUnit(TUnitInfo *unit);
    TUnitList *UnitList() const { return FUnitList.get(); }
    TTodoList *TodoList() const { return FTodoList.get(); }
    TCodeInsightFuncs *Funcs() const { return FFuncs.get(); }
    TFillCodeExplorer *Explorer() const { return FExplorer.get(); }
    int ParseGeneration() const { return FParseTick; }
    QString FileName() const { return FFileName; }

    // ---- Queries (main thread). Each runs only between BeginQuery and
    // EndQuery; when BeginQuery refuses, the list stays as it is, element
    // queries give null and FindDeclaration gives -1, -1 and "".
    void GetCompletionList(int line, int column, TStringList &list, const QString &lineText);
    void GetMemberList(int line, int column, TStringList &list, const QString &expression);
    void GetParameterHints(int line, int column, TStringList &list, const QString &expression);
    void FindDeclaration(int line, int column, QString &fileName, int &declColumn, int &declLine,
                         const QString &expression);
    TElementInfo *FindExpressionElement(int line, int column, const QString &text);
    TElementInfo *FindIdentifierElement(int line, int column, const QString &text);
    TElementInfo *FindExpressionType(int line, int column, const QString &text);
    TElementInfo *FindIdentifierType(int line, int column, const QString &text);
    void FindScopeAt(int line, int column, TClassFuncElementInfo *&function, TClassFuncElementInfo *&aClass);
    void FindScopeWithParamsAt(int line, int column, TClassFuncElementInfo *&function,
                               TClassFuncElementInfo *&aClass);
    TElementInfo *FindClassByKeyword(const QString &keyword, int line, int column);
    void SplitExpression(const QString &expression, QStringList &parts, QString &op);
    TElementInfo *FollowMemberPath(const QString &className, const QStringList &names);
    void GetAllElements(std::vector<TElementInfo *> &list);
    bool InheritsFromObject(TElementInfo *element);

    bool BeginQuery();
    void EndQuery();

private:
    friend class TCInsightThread;
    // The parse thread's work.
    void Parse();
    void PrepareParse();
    void DoParseDone();

    QString FFileName;
    int FSortMode = 0;
    std::unique_ptr<TCodeInsightFuncs> FFuncs;
    bool FTrackVariables = true;
    TPHPFileIncluder *FIncluder = nullptr;
    bool FExplorerEnabled = true;
    std::unique_ptr<TFillCodeExplorer> FExplorer;
    std::unique_ptr<TPHPLexer> FScanner;
    std::unique_ptr<TPHPParser> FParser;
    std::unique_ptr<TUnitList> FUnitList;
    TUnitInfo *FCurrentUnit = nullptr;
    std::unique_ptr<QStringList> FIncludedNames;
    std::atomic_bool FBusy{false};
    std::unique_ptr<TTodoList> FTodoList;
    int FParseTick = 0;
    int FGenerationCounter = 0;
    // The file the last parse was of, for the explorer's file node.
    QString FParsedFileName;
    // What a parse aside puts back when it ends.
    struct TAsideState
    {
        QString FileName;
        QString ParsedFileName;
        QString CurrentUnitFile;
        QString ExplorerUnitFile;
        QString ExplorerFileName;
        QStringList Source;
    };
    std::unique_ptr<TAsideState> FAside;
    QPointer<QThread> FThread;
    TWaitGuard FWaitGuard;
};
