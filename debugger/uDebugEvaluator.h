#pragma once
// The debugger's answer to the hub's question "what is this expression's
// value in the paused script of this file?" (hints over the code while
// debugging). It asks the session itself, so the variables windows need
// not be open; the session checks the expression's variables against the
// context it reads at that moment.

#include "shell/hub/uHubLinks.h"

#include <functional>

class TDebugger;

class TDebugEvaluator : public TDebugEvaluatorLink
{
public:
    // debugger: the debugger of the running debug session, null when none.
    explicit TDebugEvaluator(std::function<TDebugger *()> debugger) : FDebugger(std::move(debugger)) {}

    // The answer: the print_r text of a valid result; no value for a
    // failed evaluation, for undefined variables, and at once when no
    // session stands in the file.
    void Evaluate(const QString &fileName, const QString &expression,
                  std::function<void(bool hasValue, const QString &value)> answer) override;

private:
    std::function<TDebugger *()> FDebugger;
};
