/*
 * A front for the code insight engine that passes source, settings and queries on to it almost
 * unchanged. Two calls do more: SetExplorerSettings remembers the sort mode to avoid setting it
 * again, and FindDeclaration turns the engine's answer into a position to open. The engine is
 * created with this object and deleted in its destructor.
 */
#include "php_personality/uPHPCodeInsight.h"

#include "language/uCodeInsight.h"
#include "language/uFillCodeExplorer.h"

TPHPCodeInsight::TPHPCodeInsight(QObject *owner) : QObject(owner), FEngine(new TCodeInsight(this))
{
    setObjectName(QStringLiteral("CodeInsight"));
}

// Deleting in the destructor's body ends the engine while this object's members and its QObject
// base still exist.
TPHPCodeInsight::~TPHPCodeInsight()
{
    // The engine waits for its parse before the objects it uses go.
    delete FEngine;
}

void TPHPCodeInsight::SetFileIncluder(TPHPFileIncluder *includer)
{
    FEngine->SetFileIncluder(includer);
}

void TPHPCodeInsight::SetSource(const QStringList &lines)
{
    FEngine->SetSource(lines);
}

void TPHPCodeInsight::SetFileName(const QString &fileName)
{
    FEngine->SetFileName(fileName);
}

// The sort mode is passed on only when it differs from the last one, while the other settings go
// through on each call. Enabled goes last, once the filter, syntax and sort mode are in place.
void TPHPCodeInsight::SetExplorerSettings(const TCodeExplorerSettings &settings)
{
    FEngine->SetExplorerShowFlags(settings.Filter);
    FEngine->SetExplorerDeclSyntax(settings.DeclarationSyntax);
    if (FSortMode != settings.SortMode) {
        FSortMode = settings.SortMode;
        FEngine->SetExplorerSortMode(settings.SortMode);
    }
    FEngine->SetExplorerEnabled(settings.Enabled);
}

void TPHPCodeInsight::SetExplorerTree(TCodeExplorerTree *tree)
{
    FEngine->SetExplorerTree(tree);
}

// There is one handler at a time: a new one replaces the old.
void TPHPCodeInsight::SetParsedHandler(std::function<void()> handler)
{
    FEngine->OnParsed = std::move(handler);
}

void TPHPCodeInsight::StartParse()
{
    FEngine->StartParse();
}

bool TPHPCodeInsight::IsBusy() const
{
    return FEngine->IsBusy();
}

void TPHPCodeInsight::FillCodeExplorer()
{
    FEngine->FillCodeExplorer();
}

TUnitInfo *TPHPCodeInsight::CurrentUnit() const
{
    return FEngine->CurrentUnit();
}

bool TPHPCodeInsight::FindDeclaration(int line, int column, const QString &word, QString &fileName,
                                      int &targetColumn, int &targetLine)
{
    int declLine = -1;
    int declColumn = -1;
    FEngine->FindDeclaration(line, column, fileName, declColumn, declLine, word);
    // Predefined elements have no file: nothing to open.
    if (declLine < 0 || fileName.isEmpty())
        return false;
    targetColumn = declColumn;
    targetLine = declLine + 1;
    return true;
}

// Line and column go to the engine unshifted, here and in the queries below, so callers must use
// the engine's own numbering.
void TPHPCodeInsight::GetCompletionList(int line, int column, TStringList &list, const QString &lineText)
{
    FEngine->GetCompletionList(line, column, list, lineText);
}

void TPHPCodeInsight::GetMemberList(int line, int column, TStringList &list, const QString &expression)
{
    FEngine->GetMemberList(line, column, list, expression);
}

void TPHPCodeInsight::GetParameterHints(int line, int column, TStringList &list, const QString &expression)
{
    FEngine->GetParameterHints(line, column, list, expression);
}

TElementInfo *TPHPCodeInsight::FindExpressionType(int line, int column, const QString &text)
{
    return FEngine->FindExpressionType(line, column, text);
}

TElementInfo *TPHPCodeInsight::FindExpressionElement(int line, int column, const QString &text)
{
    return FEngine->FindExpressionElement(line, column, text);
}

TElementInfo *TPHPCodeInsight::FollowMemberPath(const QString &className, const QStringList &names)
{
    return FEngine->FollowMemberPath(className, names);
}

bool TPHPCodeInsight::InheritsFromObject(TElementInfo *element)
{
    return FEngine->InheritsFromObject(element);
}
