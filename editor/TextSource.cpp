/*
 * Ties several memos to one shared document: the source keeps their list, passes each analyzer
 * change on to them, and points its lines object at one attached memo at a time.
 */
#include "editor/TextSource.h"

#include "editor/MemoLines.h"
#include "editor/SyntaxMemo.h"

#include <QCoreApplication>
#include <optional>

TSyntaxTextSource::TSyntaxTextSource(QObject *owner)
    : QObject(owner), FLines(std::make_unique<TSyntaxMemoLines>(nullptr))
{
}

TSyntaxTextSource::~TSyntaxTextSource()
{
    // A copy, because letting go of the source may call Detach, which removes entries from FMemos.
    const QList<TSyntaxMemo *> memos = FMemos;
    for (TSyntaxMemo *memo : memos)
        memo->SetTextSource(nullptr);
    // Releasing the document needs a live editor object to talk to
    // Scintilla; when every memo is gone already, a passing one serves.
    std::optional<QsciScintilla> keeper;
    if (QCoreApplication::instance())
        keeper.emplace();
    FDocument = QsciDocument();
}

void TSyntaxTextSource::SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer)
{
    FAnalyzer = analyzer;
    for (TSyntaxMemo *memo : FMemos)
        memo->SetSyntaxAnalyzer(analyzer);
}

void TSyntaxTextSource::Attach(TSyntaxMemo *memo)
{
    if (!FMemos.contains(memo))
        FMemos.append(memo);
    if (!FLines->Memo())
        FLines->SetMemo(memo);
}

void TSyntaxTextSource::Detach(TSyntaxMemo *memo)
{
    FMemos.removeAll(memo);
    // The lines move to the first memo left, or to none.
    if (FLines->Memo() == memo)
        FLines->SetMemo(FMemos.isEmpty() ? nullptr : FMemos.first());
}
