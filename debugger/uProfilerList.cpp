#include "debugger/uProfilerList.h"

TProfFunc::TProfFunc(const QString &file, const QString &name, const QString &displayName)
    : file(file), name(name), displayName(displayName)
{
}

TProfFunc::~TProfFunc()
{
    qDeleteAll(instances);
}

TProfInstance *TProfFunc::AddInstance()
{
    auto *instance = new TProfInstance(this);
    instances.append(instance);
    return instance;
}
