/*
 * Runs parses and queries over one code model and keeps them apart with a single atomic flag,
 * FBusy, which a run takes by exchanging false for true. A parse goes from StartParse to Parse on
 * the worker thread and ends in DoParseDone, which a queued signal brings back to the main thread;
 * only there is the flag given back. A query takes the same flag through TQueryRun, is pointed at
 * the current unit and unit list, and frees the flag when it returns. ParseAside sends another
 * file down the same parse path and keeps the edited file's state in FAside, which DoParseDone
 * puts back.
 */
#include "language/uCodeInsight.h"

#include "language/php_language_syntax.h"
#include "language/uCInsightThread.h"
#include "language/uCodeExplorerTree.h"
#include "language/uFillCodeExplorer.h"
#include "language/uPHPFileIncluder.h"
#include "language/uToDoList.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/StringList.h"

namespace {

// A query's run between BeginQuery and EndQuery.
class TQueryRun {
public:
    explicit TQueryRun(TCodeInsight &engine) : FEngine(engine), FRunning(engine.BeginQuery()) {}
    ~TQueryRun()
    {
        // Only a run that took the flag may give it back: a refused one would otherwise clear the
        // flag of the parse or query that holds it.
        if (FRunning)
            FEngine.EndQuery();
    }
    // A copy would call EndQuery a second time, perhaps after another run has taken the flag.
    TQueryRun(const TQueryRun &) = delete;
    TQueryRun &operator=(const TQueryRun &) = delete;
    explicit operator bool() const { return FRunning; }

private:
    TCodeInsight &FEngine;
    bool FRunning;
};

}  // namespace

TCodeInsight::TCodeInsight(QObject *owner)
    : QObject(owner),
      FFuncs(std::make_unique<TCodeInsightFuncs>()),
      FExplorer(std::make_unique<TFillCodeExplorer>()),
      FScanner(std::make_unique<TPHPLexer>()),
      FParser(std::make_unique<TPHPParser>()),
      FUnitList(std::make_unique<TUnitList>()),
      FIncludedNames(std::make_unique<QStringList>())
{
    setObjectName(QStringLiteral("FCodeInsight"));
    // These links last as long as the engine; the unit list and the to-do list are handed over
    // again by PrepareParse before each parse.
    FParser->FScanner = FScanner.get();
    FParser->FIncludedNames = FIncludedNames.get();
    TPHPParser *parser = FParser.get();
    FParser->OnIncludeFile = [parser](TPHPParser *sender, const QString &file, QString &resolved, bool useUnit) {
        parser->IncludeFile(sender, file, resolved, useUnit);
    };
}

TCodeInsight::~TCodeInsight()
{
    // The parse uses everything below: it ends first.
    if (FThread)
        FThread->wait();
    FScanner.reset();
    FParser.reset();
    FIncludedNames.reset();
    FExplorer.reset();
    // The queries take their predefined units back out of the unit list:
    // they go before it.
    FFuncs.reset();
    FUnitList.reset();
    FTodoList.reset();
}

// ---- Setup ----------------------------------------------------------------------

void TCodeInsight::SetFileIncluder(TPHPFileIncluder *includer)
{
    // The includer is not owned. It is kept in three places, as Parse asks it for file dates and
    // the queries read form files through it, so all three change together.
    FIncluder = includer;
    FFuncs->SetFileIncluder(includer);
    FParser->FIncluder = includer;
}

void TCodeInsight::SetExplorerTree(TCodeExplorerTree *tree)
{
    if (FExplorer->FTree == tree)
        return;
    FExplorer->SetTree(tree);
    // The flag is also set while FillCodeExplorer refreshes, so Element() gives null then too; the
    // explorer has ElementUnchecked for that time.
    if (tree)
        tree->SetBusyProbe([this] { return IsBusy(); });
}

void TCodeInsight::SetExplorerSortMode(int mode)
{
    FSortMode = mode;
    if (IsBusy()) {
        // The next refresh applies it.
        FExplorer->FSortMode = mode;
        return;
    }
    FExplorer->SetSortMode(mode);
}

void TCodeInsight::SetExplorerEnabled(bool enabled)
{
    if (IsBusy()) {
        // Both fields take the value, so a later call with the same value finds no change and does
        // not call SetEnabled.
        FExplorer->FEnabled = enabled;
        FExplorerEnabled = enabled;
        return;
    }
    if (enabled != FExplorerEnabled)
        FExplorer->SetEnabled(enabled);
    FExplorerEnabled = enabled;
}

void TCodeInsight::SetExplorerShowFlags(int flags)
{
    // The mask drops bits outside ecAll before the value is narrowed to eight bits.
    FExplorer->FShowFlags = quint8(flags & TFillCodeExplorer::ecAll);
}

void TCodeInsight::SetExplorerDeclSyntax(bool declSyntax)
{
    FExplorer->FDeclSyntax = declSyntax;
}

void TCodeInsight::SetFileName(const QString &fileName)
{
    // A name given while a parse or query runs is dropped, not kept for later: the worker reads
    // FFileName without a lock. The caller has to set it again before the next parse.
    if (!IsBusy())
        FFileName = fileName;
}

void TCodeInsight::SetSource(const QStringList &lines)
{
    if (!IsBusy())
        FScanner->FLines = lines;
}

void TCodeInsight::SetCurrentUnit(TUnitInfo *unit)
{
    // The unit set here holds until the next parse ends, since Parse sets FCurrentUnit itself.
    if (!IsBusy())
        FCurrentUnit = unit;
}

// ---- Parsing ----------------------------------------------------------------------

void TCodeInsight::StartParse()
{
    // A parse is running: the next pause in typing starts another.
    bool idle = false;
    if (!FBusy.compare_exchange_strong(idle, true))
        return;
    // The flag was free, so DoParseDone has already run for this thread and the wait is short. The
    // QPointer turns null once the queued deletion has happened.
    if (FThread)
        FThread->wait();  // ended already; its deletion is still queued
    // Taken before the thread starts, so the worker reads a settled number. The counter starts at
    // 0, which makes the first parse generation 1.
    FParseTick = ++FGenerationCounter;
    auto *thread = new TCInsightThread(this);
    FThread = thread;
    // The signal is emitted in the worker thread; the queued connection moves the call to the main
    // thread's event loop. The busy flag therefore clears only when that loop runs, and blocking
    // on the thread alone would never clear it.
    connect(thread, &QThread::finished, this, &TCodeInsight::DoParseDone, Qt::QueuedConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void TCodeInsight::PrepareParse()
{
    // The same parser object serves every parse, so what it remembers of the last one is cleared
    // before it reads anything.
    FParser->FCurrentFunction = nullptr;
    FParser->FCurrentClass = nullptr;
    FParser->FChainElement = nullptr;
    FParser->FStartPos->line = -1;
    if (FTodoList)
        FTodoList->ClearItems();
    else
        FTodoList = std::make_unique<TTodoList>();
    FIncludedNames->clear();
    FParser->FUnitList = FUnitList.get();
    // Units count as current when their timeStamp equals this tick. Raising it makes those of
    // earlier parses stale until this parse confirms them.
    FUnitList->FCurrentTick = FParseTick;
    FScanner->FTodoList = FTodoList.get();
    if (FTrackVariables) {
        TPHPParser *parser = FParser.get();
        FScanner->OnVariable = [parser](TPHPLexer *sender, const QString &name, int col, int line) {
            parser->LexerVariable(sender, name, col, line);
        };
    } else {
        FScanner->OnVariable = nullptr;
    }
    FScanner->Restart();
}

void TCodeInsight::Parse()
{
    PrepareParse();
    FParser->FGeneration = FParseTick;
    // Looked up before yyparse can bring in a new unit for the same file; it is what a syntax
    // error falls back to.
    TUnitInfo *previous = FUnitList->FindUnit(FFileName);
    if (!FParser->NeedsParse(FFileName)) {
        // Unchanged since the last parse (its includes were confirmed).
        FCurrentUnit = FUnitList->FindUnit(FFileName);
        FParser->FCurrentUnit = FCurrentUnit;
        FParser->FFileName = FFileName;
    } else {
        FParser->FFileName = FFileName;
        int ticks = 0;
        qint64 date = TUnitInfo::DateUnknown;
        // Without an includer the date stays DateUnknown and the ticks stay 0.
        if (FIncluder)
            date = FIncluder->GetFileDate(FFileName, ticks);
        FParser->FFileDate = date;
        FParser->FFileTicks = ticks;
        FScanner->FFileName = FFileName;
        bool failed = false;
        // An exception must not leave the worker thread, which would end the program. It counts as
        // a failed parse, like a syntax error.
        try {
            FParser->yyparse();
        } catch (...) {
            failed = true;
        }
        TUnitInfo *fresh = FParser->FCurrentUnit;
        // If generation 4 parsed well and the text of generation 5 is half typed, the unit of 4 is
        // stamped 5 and the new one is marked for deletion. A file that never parsed well has no
        // previous unit, so it gets the partial one, or null if the parse made none.
        if ((failed || FParser->yynerrs > 0) && previous && previous != fresh) {
            // A syntax error: the file keeps its last good model, which
            // counts as current again; the new one goes.
            if (fresh)
                fresh->markToBeDeleted();
            previous->unitDate = date;
            previous->ticks = ticks;
            previous->timeStamp = FParseTick;
            FParser->FCurrentUnit = previous;
            FCurrentUnit = previous;
        } else {
            FCurrentUnit = fresh;
        }
        // Purged only after FCurrentUnit and the parser point away from the marked unit.
        FUnitList->PurgeDeletedUnits();
        FScanner->FreeStateStack();
    }
    FParsedFileName = FFileName;
    // The predefined library is read here, off the main thread, so the
    // first completion list does not wait for it (queries load it
    // themselves only when no parse has run yet).
    if (FFuncs->LibraryUnit()->Count() == 0)
        FFuncs->LoadPredefinedElements();
    // The predefined units count as current units of this generation.
    FFuncs->LibraryUnit()->timeStamp = FParseTick;
    FFuncs->VariablesUnit()->timeStamp = FParseTick;
}

void TCodeInsight::DoParseDone()
{
    if (FAside) {
        // A parse aside: back to the edited file, quietly.
        const std::unique_ptr<TAsideState> aside = std::move(FAside);
        FFileName = aside->FileName;
        FParsedFileName = aside->ParsedFileName;
        FScanner->FLines = aside->Source;
        // Units are found again by file name, as the parse aside may have purged or replaced the
        // objects the old pointers named.
        FCurrentUnit = aside->CurrentUnitFile.isEmpty() ? nullptr : FUnitList->FindUnit(aside->CurrentUnitFile);
        FExplorer->FUnit = aside->ExplorerUnitFile.isEmpty() ? nullptr : FUnitList->FindUnit(aside->ExplorerUnitFile);
        FExplorer->FFileName = aside->ExplorerFileName;
        // Cleared last, so whoever sees the engine idle also sees the edited file's state.
        FBusy = false;
        return;
    }
    // The explorer's unit is the new one even before its tree is refreshed.
    FExplorer->FUnit = FCurrentUnit;
    FExplorer->FFileName = FParsedFileName;
    // Cleared before the callback, so OnParsed can run queries and refresh the explorer, which
    // would be refused otherwise.
    FBusy = false;
    if (OnParsed)
        OnParsed();
}

void TCodeInsight::FillCodeExplorer()
{
    bool idle = false;
    if (!FBusy.compare_exchange_strong(idle, true))
        return;
    // Gives the flag back on each way out, also when Refresh throws.
    struct TClear {
        std::atomic_bool &busy;
        ~TClear() { busy = false; }
    } clear{FBusy};
    if (!FUnitList)
        return;
    FExplorer->FUnit = FCurrentUnit;
    FExplorer->FFileName = FParsedFileName;
    FExplorer->SetUnitList(FUnitList.get());
    FExplorer->Refresh();
}

bool TCodeInsight::WaitWhileBusy()
{
    return WaitUntil([this] { return !IsBusy(); }, WaitLimit, &FWaitGuard);
}

TUnitInfo *TCodeInsight::ParseAside(const QString &fileName, const QStringList &lines)
{
    // A parse of the edited file may be ending: it ends first.
    if ((IsBusy() && !WaitWhileBusy()) || !FUnitList)
        return nullptr;
    auto aside = std::make_unique<TAsideState>();
    aside->FileName = FFileName;
    aside->ParsedFileName = FParsedFileName;
    aside->CurrentUnitFile = FCurrentUnit ? FCurrentUnit->fileName : QString();
    aside->ExplorerUnitFile = FExplorer->FUnit ? FExplorer->FUnit->fileName : QString();
    aside->ExplorerFileName = FExplorer->FFileName;
    aside->Source = FScanner->FLines;
    FAside = std::move(aside);
    FFileName = fileName;
    FScanner->FLines = lines;
    StartParse();
    // StartParse takes the flag before it returns, and only the event loop can clear it, so an
    // idle engine here means that no parse began. With FAside set, DoParseDone just restores.
    if (!IsBusy()) {
        // Not started: nothing changed but what was set here.
        DoParseDone();
        return nullptr;
    }
    // After a timeout FAside stays set, and DoParseDone restores the edited file when the parse
    // ends at last.
    if (!WaitWhileBusy())
        return nullptr;
    return FUnitList->FindUnit(fileName);
}

// ---- Queries -------------------------------------------------------------------------

bool TCodeInsight::BeginQuery()
{
    // The busy flag first: while a parse runs, the current unit is the
    // parse's to change.
    bool idle = false;
    if (!FBusy.compare_exchange_strong(idle, true))
        return false;
    // The caller does not call EndQuery after a refusal, so the flag is given back here.
    if (!FUnitList || !FCurrentUnit) {
        FBusy = false;
        return false;
    }
    // Handed over for each query, because a parse may have replaced the unit since the last one.
    FFuncs->SetCurrentUnit(FCurrentUnit);
    FFuncs->SetUnitList(FUnitList.get());
    if (FFuncs->LibraryUnit()->Count() == 0)
        FFuncs->LoadPredefinedElements();
    return true;
}

void TCodeInsight::EndQuery()
{
    FBusy = false;
}

void TCodeInsight::GetCompletionList(int line, int column, TStringList &list, const QString &lineText)
{
    if (TQueryRun run{*this})
        FFuncs->GetCompletionList(line, column, list, lineText);
}

void TCodeInsight::GetMemberList(int line, int column, TStringList &list, const QString &expression)
{
    if (TQueryRun run{*this})
        FFuncs->GetMemberList(line, column, list, expression);
}

void TCodeInsight::GetParameterHints(int line, int column, TStringList &list, const QString &expression)
{
    if (TQueryRun run{*this})
        FFuncs->GetParameterHints(line, column, list, expression);
}

void TCodeInsight::FindDeclaration(int line, int column, QString &fileName, int &declColumn, int &declLine,
                                   const QString &expression)
{
    fileName.clear();
    declColumn = -1;
    declLine = -1;
    // The answer is not needed: if the parse still runs, BeginQuery refuses and the cleared
    // results stand.
    WaitWhileBusy();
    if (TQueryRun run{*this})
        FFuncs->FindDeclaration(line, column, fileName, declColumn, declLine, expression);
}

// The flag is free again when the caller gets the element, so the pointer must not be kept across
// a later parse, which may purge its unit.
TElementInfo *TCodeInsight::FindExpressionElement(int line, int column, const QString &text)
{
    TQueryRun run{*this};
    return run ? FFuncs->FindExpressionElement(line, column, text) : nullptr;
}

TElementInfo *TCodeInsight::FindIdentifierElement(int line, int column, const QString &text)
{
    TQueryRun run{*this};
    return run ? FFuncs->FindIdentifierElement(line, column, text) : nullptr;
}

TElementInfo *TCodeInsight::FindExpressionType(int line, int column, const QString &text)
{
    TQueryRun run{*this};
    return run ? FFuncs->FindExpressionType(line, column, text) : nullptr;
}

TElementInfo *TCodeInsight::FindIdentifierType(int line, int column, const QString &text)
{
    TQueryRun run{*this};
    return run ? FFuncs->FindIdentifierType(line, column, text) : nullptr;
}

void TCodeInsight::FindScopeAt(int line, int column, TClassFuncElementInfo *&function,
                               TClassFuncElementInfo *&aClass)
{
    // Cleared before the run, so a refused query does not leave the caller's old pointers in
    // place.
    function = nullptr;
    aClass = nullptr;
    if (TQueryRun run{*this})
        FFuncs->FindScopeAt(line, column, function, aClass);
}

void TCodeInsight::FindScopeWithParamsAt(int line, int column, TClassFuncElementInfo *&function,
                                         TClassFuncElementInfo *&aClass)
{
    function = nullptr;
    aClass = nullptr;
    if (TQueryRun run{*this})
        FFuncs->FindScopeWithParamsAt(line, column, function, aClass);
}

TElementInfo *TCodeInsight::FindClassByKeyword(const QString &keyword, int line, int column)
{
    TQueryRun run{*this};
    return run ? FFuncs->FindClassByKeyword(keyword, line, column) : nullptr;
}

void TCodeInsight::SplitExpression(const QString &expression, QStringList &parts, QString &op)
{
    if (TQueryRun run{*this})
        FFuncs->SplitExpression(expression, parts, op);
}

TElementInfo *TCodeInsight::FollowMemberPath(const QString &className, const QStringList &names)
{
    TQueryRun run{*this};
    return run ? FFuncs->FollowMemberPath(className, names) : nullptr;
}

void TCodeInsight::GetAllElements(std::vector<TElementInfo *> &list)
{
    if (TQueryRun run{*this})
        FFuncs->GetAllElements(list);
}

bool TCodeInsight::InheritsFromObject(TElementInfo *element)
{
    TQueryRun run{*this};
    // A refused query answers false, which the caller cannot tell from a class that does not
    // inherit.
    return run && FFuncs->InheritsFromObject(element);
}
