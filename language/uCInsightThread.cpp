#include "language/uCInsightThread.h"

#include "language/uCodeInsight.h"

TCInsightThread::TCInsightThread(TCodeInsight *codeInsight) : FCodeInsight(codeInsight)
{
    setObjectName(QStringLiteral("Code insight"));
}

void TCInsightThread::run()
{
    try {
        FCodeInsight->Parse();
    } catch (...) {
        // The end is handled all the same (the busy flag is cleared there).
    }
}
