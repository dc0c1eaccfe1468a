/*
 * Keeps the one process-wide starter in a function-local static, constructed at its first use.
 */
#include "shell/hub/uSelfTestLink.h"

namespace {

TSelfTestStarter &starter()
{
    static TSelfTestStarter value;
    return value;
}

}  // namespace

void SetSelfTestStarter(TSelfTestStarter value)
{
    starter() = std::move(value);
}

const TSelfTestStarter &SelfTestStarter()
{
    return starter();
}
