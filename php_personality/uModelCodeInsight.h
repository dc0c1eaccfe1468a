#pragma once
// TModelCodeInsight: code insight that builds the model of a file and of
// the files it includes on a worker thread, from the text copy it was
// given, and answers declaration look-ups from that model. It offers no
// completion, no explorer tree and no Help Insight: those come with the
// full code-insight engine, which takes its place behind TCodeInsightLink.
//
// The parse reads open editors only through the include resolver's hooks,
// which hand it copies taken on the main thread before the parse started;
// the unit list is written by the parse and read by the main thread only
// while no parse runs.

#include "php_personality/uCodeInsightLink.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;
class TUnitList;

class TModelCodeInsight : public QObject, public TCodeInsightLink
{
    Q_OBJECT
public:
    explicit TModelCodeInsight(QObject *owner = nullptr);
    ~TModelCodeInsight() override;

    void SetFileIncluder(TPHPFileIncluder *includer) override { FIncluder = includer; }
    void SetSource(const QStringList &lines) override { FSource = lines; }
    void SetFileName(const QString &fileName) override { FFileName = fileName; }
    void SetExplorerSettings(const TCodeExplorerSettings &settings) override { FExplorer = settings; }
    void SetParsedHandler(std::function<void()> handler) override { FParsed = std::move(handler); }
    void StartParse() override;
    bool IsBusy() const override { return FBusy; }
    void FillCodeExplorer() override {}
    TUnitInfo *CurrentUnit() const override;
    bool FindDeclaration(int line, int column, const QString &word, QString &fileName, int &targetColumn,
                         int &targetLine) override;
    QString HelpInsightXML(int, int, const QString &) override { return QString(); }

    // Waits (with the event loop running) until no parse runs; false when
    // the time limit passed first.
    bool WaitUntilIdle(int timeoutMs);
    const TCodeExplorerSettings &ExplorerSettings() const { return FExplorer; }
    TUnitList *UnitList() const { return FUnits.get(); }

private:
    void ParseDone();

    TPHPFileIncluder *FIncluder = nullptr;
    QStringList FSource;
    QString FFileName;
    TCodeExplorerSettings FExplorer;
    std::function<void()> FParsed;
    std::unique_ptr<TUnitList> FUnits;
    int FGeneration = 0;
    std::atomic_bool FBusy{false};
    QThread *FThread = nullptr;
    TUnitInfo *FCurrent = nullptr;
    QString FParsedFileName;
};
