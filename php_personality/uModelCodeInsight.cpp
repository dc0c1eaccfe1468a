/*
 * Parses one file on a worker thread into a unit list and looks names up in the result. StartParse
 * copies the source and file name, clears the file's old model and starts the thread; ParseDone
 * then runs on this object's thread, publishes the unit and calls the handler. FBusy is set from
 * the start of a parse until ParseDone, and while it is set CurrentUnit gives null and StartParse
 * does nothing.
 */
#include "php_personality/uModelCodeInsight.h"

#include "language/dlib.h"
#include "language/php_language_syntax.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "language/uUnitList.h"
#include "platform/Waiting.h"

#include <QThread>

TModelCodeInsight::TModelCodeInsight(QObject *owner)
    : QObject(owner), FUnits(std::make_unique<TUnitList>())
{
    setObjectName(QStringLiteral("FCodeInsight"));
}

// The worker uses the unit list through a plain pointer, so it must have ended before the members
// are destroyed.
TModelCodeInsight::~TModelCodeInsight()
{
    if (FThread) {
        FThread->wait();
        delete FThread;
    }
}

TUnitInfo *TModelCodeInsight::CurrentUnit() const
{
    return FBusy ? nullptr : FCurrent;
}

void TModelCodeInsight::StartParse()
{
    if (FBusy)
        return;
    if (FThread) {
        FThread->wait();
        delete FThread;
        FThread = nullptr;
    }
    // The file is parsed afresh: its earlier model goes, and with it every
    // model marked stale by an earlier parse.
    FCurrent = nullptr;
    for (int i = 0; i < FUnits->Count(); ++i)
        if (FUnits->Items(i)->fileName == FFileName)
            FUnits->Items(i)->markToBeDeleted();
    FUnits->PurgeDeletedUnits();

    FBusy = true;
    const int generation = ++FGeneration;
    // The worker gets its own copies; a later SetSource or SetFileName affects only the next
    // parse.
    const QStringList lines = FSource;  // the scanner ends statements at closing tags itself
    const QString fileName = FFileName;
    TUnitList *units = FUnits.get();
    TPHPFileIncluder *includer = FIncluder;
    FParsedFileName = fileName;
    FThread = QThread::create([units, includer, lines, fileName, generation] {
        TPHPLexer lexer;
        TPHPParser parser;
        parser.FScanner = &lexer;
        parser.FUnitList = units;
        parser.FIncluder = includer;
        parser.OnIncludeFile = [&parser](TPHPParser *sender, const QString &file, QString &resolved, bool useUnit) {
            parser.IncludeFile(sender, file, resolved, useUnit);
        };
        lexer.OnVariable = [&parser](TPHPLexer *sender, const QString &name, int col, int line) {
            parser.LexerVariable(sender, name, col, line);
        };
        units->FCurrentTick = generation;
        parser.FGeneration = generation;
        parser.FFileName = fileName;
        // Without an includer the file date stays at -1 and the ticks at 0.
        parser.FFileDate = -1;
        parser.FFileTicks = 0;
        if (includer) {
            int ticks = 0;
            parser.FFileDate = includer->GetFileDate(fileName, ticks);
            parser.FFileTicks = ticks;
        }
        lexer.FFileName = fileName;
        lexer.FLines = lines;
        lexer.Restart();
        // An exception must not leave the thread function, as that would end the program.
        try {
            parser.yyparse();
        } catch (...) {
            // A model that could not be finished keeps what was built.
        }
        lexer.FreeStateStack();
    });
    FThread->setObjectName(QStringLiteral("Code insight"));
    // The queued connection brings ParseDone to this object's thread, so it needs a running event
    // loop there.
    connect(FThread, &QThread::finished, this, &TModelCodeInsight::ParseDone, Qt::QueuedConnection);
    FThread->start();
}

void TModelCodeInsight::ParseDone()
{
    if (FThread && !FThread->isFinished())
        return;
    FCurrent = FUnits->FindUnit(FParsedFileName);
    // Cleared before the handler is called, so that the handler can read CurrentUnit or start
    // another parse.
    FBusy = false;
    if (FParsed)
        FParsed();
}

bool TModelCodeInsight::WaitUntilIdle(int timeoutMs)
{
    static TWaitGuard guard;
    return WaitUntil([this] { return !FBusy; }, timeoutMs, &guard);
}

// Looks the word up by name alone; line and column are not used. During a parse it waits up to
// 5000 ms and then gives up. The output arguments are written only when it returns true.
bool TModelCodeInsight::FindDeclaration(int, int, const QString &word, QString &fileName, int &targetColumn,
                                        int &targetLine)
{
    if (FBusy && !WaitUntilIdle(5000))
        return false;
    TUnitInfo *unit = CurrentUnit();
    const QString name = word.trimmed();
    if (!unit || name.isEmpty())
        return false;
    const TElementInfo *element = FUnits->FindIdInScope(name, unit);
    if (!element || !element->parentUnit)
        return false;
    fileName = element->parentUnit->fileName;
    targetColumn = element->col;
    targetLine = element->line;
    return true;
}
