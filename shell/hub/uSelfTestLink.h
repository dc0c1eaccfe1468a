#pragma once
// The self-test runner as the main window sees it: the runner (an upper
// subsystem) installs its starter from the main block; the main window's
// first showing asks it when the command line starts with "-selftest".

#include <QStringList>
#include <functional>

// Answers whether it takes the start (the run then begins a little later on
// the main thread).
using TSelfTestStarter = std::function<bool(const QStringList &parameters)>;

void SetSelfTestStarter(TSelfTestStarter starter);
// Empty while no runner was installed.
const TSelfTestStarter &SelfTestStarter();
