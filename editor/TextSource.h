#pragma once
// A text shared by several memos (further views of one module): one
// document, one lines object and one syntax analyzer for all of them.

#include <QList>
#include <QObject>
#include <Qsci/qscidocument.h>
#include <memory>

class TSyntaxAnalyzer;
class TSyntaxMemo;
class TSyntaxMemoLines;

class TSyntaxTextSource : public QObject
{
    Q_OBJECT
public:
    explicit TSyntaxTextSource(QObject *owner = nullptr);
    ~TSyntaxTextSource() override;

    QsciDocument Document() const { return FDocument; }
    TSyntaxMemoLines *Lines() const { return FLines.get(); }
    TSyntaxAnalyzer *SyntaxAnalyzer() const { return FAnalyzer; }
    // Gives every attached memo the analyzer.
    void SetSyntaxAnalyzer(TSyntaxAnalyzer *analyzer);
    const QList<TSyntaxMemo *> &Memos() const { return FMemos; }

private:
    friend class TSyntaxMemo;
    void Attach(TSyntaxMemo *memo);
    void Detach(TSyntaxMemo *memo);

    QsciDocument FDocument;
    std::unique_ptr<TSyntaxMemoLines> FLines;
    TSyntaxAnalyzer *FAnalyzer = nullptr;
    QList<TSyntaxMemo *> FMemos;
};
