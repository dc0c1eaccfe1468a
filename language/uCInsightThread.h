#pragma once
// TCInsightThread: the background parse of code insight. One thread per
// parse: it runs TCodeInsight::Parse and ends; its finished signal reaches
// the engine on the main thread (DoParseDone), and the thread object is
// deleted there afterwards. A parse that throws still ends the same way.

#include <QThread>

class TCodeInsight;

class TCInsightThread : public QThread {
    Q_OBJECT
public:
    explicit TCInsightThread(TCodeInsight *codeInsight);

protected:
    void run() override;

private:
    TCodeInsight *FCodeInsight;
};
