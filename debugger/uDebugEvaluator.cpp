/*
 * Passes an expression to the debugger for the script standing in a file and hands the printed
 * result to a callback.
 */
#include "debugger/uDebugEvaluator.h"

#include "debugger/uXDebugger.h"
#include "shell/models/uWatches.h"

void TDebugEvaluator::Evaluate(const QString &fileName, const QString &expression,
                               std::function<void(bool hasValue, const QString &value)> answer)
{
    TDebugger *debugger = FDebugger ? FDebugger() : nullptr;
    auto *xdebugger = qobject_cast<TXDebugger *>(debugger);
    // Only a TXDebugger can be asked for its session beforehand; any other debugger gets the
    // request unchecked.
    if (!debugger || (xdebugger && !xdebugger->FindSession(fileName))) {
        answer(false, QString());
        return;
    }
    // Set before the request, so that the handler is in place when the answer comes.
    debugger->SetEvaluateHandler(fileName, [answer](QObject *, TWatch *watch, bool &) {
        if (watch->Valid)
            answer(true, watch->PrintR());
        else
            answer(false, QString());
    });
    debugger->Evaluate(fileName, expression, false);
}
