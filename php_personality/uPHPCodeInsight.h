#pragma once
// TPHPCodeInsight: the IDE's code insight behind TCodeInsightLink, the
// language engine's TCodeInsight (background parse, model, queries, code
// explorer). The explorer's sort mode is handed on only when it changes,
// so the delayed update of every pause in typing refreshes the tree
// instead of rebuilding it.

#include "php_personality/uCodeInsightLink.h"

#include <QObject>

#include <memory>
#include <optional>

class TCodeInsight;

class TPHPCodeInsight : public QObject, public TCodeInsightLink
{
    Q_OBJECT
public:
    explicit TPHPCodeInsight(QObject *owner = nullptr);
    ~TPHPCodeInsight() override;

    TCodeInsight *Engine() const override { return FEngine; }

    void SetFileIncluder(TPHPFileIncluder *includer) override;
    void SetSource(const QStringList &lines) override;
    void SetFileName(const QString &fileName) override;
    void SetExplorerSettings(const TCodeExplorerSettings &settings) override;
    void SetExplorerTree(TCodeExplorerTree *tree) override;
    void SetParsedHandler(std::function<void()> handler) override;
    void StartParse() override;
    bool IsBusy() const override;
    void FillCodeExplorer() override;
    TUnitInfo *CurrentUnit() const override;
    bool FindDeclaration(int line, int column, const QString &word, QString &fileName, int &targetColumn,
                         int &targetLine) override;
    void GetCompletionList(int line, int column, TStringList &list, const QString &lineText) override;
    void GetMemberList(int line, int column, TStringList &list, const QString &expression) override;
    void GetParameterHints(int line, int column, TStringList &list, const QString &expression) override;
    TElementInfo *FindExpressionType(int line, int column, const QString &text) override;
    TElementInfo *FindExpressionElement(int line, int column, const QString &text) override;
    TElementInfo *FollowMemberPath(const QString &className, const QStringList &names) override;
    bool InheritsFromObject(TElementInfo *element) override;

private:
    TCodeInsight *FEngine;
    std::optional<int> FSortMode;
};
